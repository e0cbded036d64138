/*
 * Presents the fields of a text import as a table whose rows are handed in whole by setRows().
 * Edits, ticks and drops are not stored here: they go out through callbacks, and the table changes
 * when the owner calls setRows() again. Whether fillsColumns() holds changes the meaning of two
 * columns: the target is then a menu rather than an editable title, and the type an image rather
 * than a menu. data(), setData(), flags() and choicesOf() each make this distinction and must
 * agree on it.
 */
#include "io/sheets/QVTextFieldsModel.h"

#include "io/sheets/QVShownText.h"

#include "model/QVColumn.h"
#include "platform/QVBundle.h"
#include "values/gui/QVImageCache.h"

#include <QDataStream>
#include <QFont>
#include <QMimeData>
#include <QPainter>

QVTextFieldsModel::QVTextFieldsModel(QObject *parent) : QAbstractTableModel(parent) {}

QList<QVTextFieldsModel::Choice> QVTextFieldsModel::typeChoices()
{
    // The order is that of the list as shown, and the values are the QVColumn type numbers that
    // titleOfType() looks up.
    return {{QVLocalized::text("Import_Type_Texte"), quint32(QVColumn::Text)},
            {QVLocalized::text("Import_Type_Nombre"), quint32(QVColumn::Number)},
            {QVLocalized::text("Import_Type_Date"), quint32(QVColumn::Date)}};
}

namespace {

QString titleOfType(quint32 type)
{
    for (const QVTextFieldsModel::Choice &choice : QVTextFieldsModel::typeChoices())
        if (choice.value.toUInt() == type)
            return choice.title;
    // A type outside the three choices has no title.
    return QString();
}

} // namespace

QString QVTextFieldsModel::typeTitle(quint32 type)
{
    return titleOfType(type);
}

QPixmap QVTextFieldsModel::typeImage(quint32 type, bool error)
{
    QVImageCache &cache = QVImageCache::sharedCache();
    // A type that is neither number nor date gets the text image.
    const QImage image = cache.imageWithName(QString::fromLatin1(type == QVColumn::Number ? "Nombres"
                                                                 : type == QVColumn::Date ? "Dates"
                                                                                          : "Texte"));
    // A null pixmap tells data() to show the type's title instead.
    if (image.isNull())
        return QPixmap();
    if (!error)
        return QPixmap::fromImage(image);
    // The alert image beside the type's, of the same height.
    const QImage alert = cache.imageWithName(QStringLiteral("i_alert"));
    const int gap = 2;
    // Sizes here are in pixels, but the painter works in units divided by the pixel ratio. A 32 by
    // 32 image at ratio 2 makes a 66 by 32 canvas; each image is drawn 16 by 16, the alert at x =
    // 16 + 2 / 2 = 17. The ratio must be set before the painter is opened.
    QImage both(image.width() * 2 + gap, image.height(), QImage::Format_ARGB32_Premultiplied);
    both.setDevicePixelRatio(image.devicePixelRatio());
    // A new QImage holds undefined pixels, which would show in the gap, and in the right half when
    // the alert image is missing.
    both.fill(Qt::transparent);
    QPainter painter(&both);
    const qreal ratio = image.devicePixelRatio();
    const QSizeF side = QSizeF(image.size()) / ratio;
    painter.drawImage(QRectF(QPointF(0, 0), side), image);
    if (!alert.isNull())
        painter.drawImage(QRectF(QPointF(side.width() + gap / ratio, 0), side), alert);
    painter.end();
    return QPixmap::fromImage(both);
}

void QVTextFieldsModel::setRows(QList<Row> rows, QList<Choice> targets, QList<Choice> types)
{
    // The same rows changed in place keep the view (and an editor that
    // handed in the change) as they are; other rows are a new table.
    const bool sameShape = rows.size() == mRows.size() && targets.isEmpty() == mTargets.isEmpty();
    // Shortened once on entry, so no later paint or measure meets the full text.
    for (Row &row : rows) {
        row.example = qvShownText(std::move(row.example));
        row.title = qvShownText(std::move(row.title));
    }
    // The reset must begin before the members change and end after, since the view drops its
    // indexes and editors with it. Compared beforehand, the shape is the row count and whether
    // there are targets at all.
    if (!sameShape)
        beginResetModel();
    mRows = std::move(rows);
    mTargets = std::move(targets);
    mTypes = std::move(types);
    if (!sameShape)
        endResetModel();
    else if (!mRows.isEmpty())
        emit dataChanged(index(0, 0), index(int(mRows.size()) - 1, TypeColumn));
}

void QVTextFieldsModel::setHeaderTitles(const QStringList &titles)
{
    // Equal titles send no signal, which spares the header a needless refresh.
    if (titles == mHeaderTitles)
        return;
    mHeaderTitles = titles;
    emit headerDataChanged(Qt::Horizontal, 0, TypeColumn);
}

const QList<QVTextFieldsModel::Choice> &QVTextFieldsModel::choicesOf(int column) const
{
    // A reference is returned, so the empty list has to outlive the call.
    static const QList<Choice> none;
    // An empty list means "not a menu" to the delegate. The types are a menu only when the fields
    // do not fill columns.
    if (column == TypeColumn)
        return fillsColumns() ? none : mTypes;
    if (column == TargetColumn)
        return mTargets;
    return none;
}

int QVTextFieldsModel::rowCount(const QModelIndex &parent) const
{
    // A table has no rows beneath a cell, so a valid parent answers 0.
    return parent.isValid() ? 0 : int(mRows.size());
}

int QVTextFieldsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : TypeColumn + 1;
}

QVariant QVTextFieldsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= mRows.size())
        return QVariant();
    const Row &row = mRows[index.row()];
    // A value that matches no choice shows the first choice's title, just as the delegate's editor
    // then selects the first item.
    const auto titleOfChoice = [this](int column, const QVariant &value) {
        for (const Choice &choice : choicesOf(column))
            if (choice.value == value)
                return choice.title;
        return choicesOf(column).isEmpty() ? QString() : choicesOf(column).front().title;
    };
    switch (index.column()) {
    case FieldColumn:
        if (role == Qt::DisplayRole)
            return row.label;
        // Into columns, "Ne pas importer" says a field is left out. A field
        // the shown line lacks has no box to click.
        if (role == Qt::CheckStateRole && !fillsColumns() && row.switchable)
            return row.on ? Qt::Checked : Qt::Unchecked;
        break;
    case ExampleColumn:
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return row.example;
        // "Sans valeur" is no value of the file.
        if (role == Qt::FontRole && row.exampleMissing) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        break;
    case TargetColumn:
        if (fillsColumns()) {
            if (role == Qt::DisplayRole)
                return titleOfChoice(TargetColumn, row.target);
            if (role == kChoiceRole || role == Qt::EditRole)
                return row.target;
        } else if (role == Qt::DisplayRole || role == Qt::EditRole) {
            return row.title;
        }
        break;
    case TypeColumn:
        if (fillsColumns()) {
            if (!row.typeShown)
                break;
            // Fetched before the role is tested, because two roles depend on it: with an image the
            // decoration answers and the text stays empty, without one the title is the text.
            const QPixmap image = typeImage(row.type, row.typeError);
            if (role == Qt::DecorationRole && !image.isNull())
                return image;
            if (role == Qt::DisplayRole && image.isNull())
                return titleOfType(row.type);
            if (role == Qt::ToolTipRole)
                return row.typeError ? QVLocalized::text("Import_Type_Erreur") : titleOfType(row.type);
            break;
        }
        if (role == Qt::DisplayRole)
            return titleOfChoice(TypeColumn, row.type);
        if (role == kChoiceRole || role == Qt::EditRole)
            return row.type;
        break;
    default:
        break;
    }
    return QVariant();
}

// Passes the change to the callback for its column and emits no dataChanged itself. True means the
// edit was accepted, not that the row already differs.
bool QVTextFieldsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= mRows.size())
        return false;
    const int row = index.row();
    switch (index.column()) {
    case FieldColumn:
        // Mirrors data() and flags(): a box that is not shown or that belongs to an inert row
        // cannot be toggled by a direct call either.
        if (role != Qt::CheckStateRole || !onToggled || fillsColumns() || !mRows[row].switchable ||
            mRows[row].inert)
            return false;
        // Only the full check counts as on: 2 turns the field on, 0 turns it off.
        onToggled(row, value.toInt() == Qt::Checked);
        return true;
    case TargetColumn:
        if (role != Qt::EditRole && role != kChoiceRole)
            return false;
        if (fillsColumns() && onTargetChosen)
            onTargetChosen(row, value.toString());
        else if (!fillsColumns() && onTitleEdited)
            onTitleEdited(row, value.toString());
        return true;
    case TypeColumn:
        if ((role != Qt::EditRole && role != kChoiceRole) || fillsColumns() || !onTypeChosen)
            return false;
        onTypeChosen(row, value.toUInt());
        return true;
    default:
        return false;
    }
}

Qt::ItemFlags QVTextFieldsModel::flags(const QModelIndex &index) const
{
    // An invalid index stands for the empty space around the rows; accepting drops there lets a
    // row be moved after the last one.
    if (!index.isValid())
        return mDragsRows ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    const Qt::ItemFlags drop = mDragsRows ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    // A row is dragged once the press has selected it: only the rows that
    // are on can move. A row switched off is still selected where it goes,
    // so that the user sees where it went.
    const Qt::ItemFlags drag = mDragsRows ? Qt::ItemIsSelectable | (index.row() < mRows.size() &&
                                                                         mRows[index.row()].on
                                                                     ? Qt::ItemIsDragEnabled
                                                                     : Qt::NoItemFlags)
                                          : Qt::NoItemFlags;
    // An inert row gives up everything, dragging, dropping and selection included, whatever was
    // computed above.
    if (index.row() < mRows.size() && mRows[index.row()].inert)
        return Qt::NoItemFlags;
    const bool switchable = index.row() >= mRows.size() || mRows[index.row()].switchable;
    switch (index.column()) {
    case FieldColumn:
        // The box is offered under the same conditions as data() gives a check state.
        return Qt::ItemIsEnabled | (fillsColumns() || !switchable ? Qt::NoItemFlags : Qt::ItemIsUserCheckable) |
               drag | drop;
    case TargetColumn:
        return Qt::ItemIsEnabled | Qt::ItemIsEditable | drag | drop;
    case TypeColumn:
        // Where the type is an image it cannot be edited, matching the refusal in setData().
        return (fillsColumns() ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsEditable) | drag | drop;
    default:
        return Qt::ItemIsEnabled | drag | drop;
    }
}

QVariant QVTextFieldsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A section without a title gets an empty string from value(), not an out-of-range access.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return mHeaderTitles.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// ---- dragging rows

QStringList QVTextFieldsModel::mimeTypes() const
{
    return {QString::fromLatin1(kDragType)};
}

QMimeData *QVTextFieldsModel::mimeData(const QModelIndexList &indexes) const
{
    if (!mDragsRows || indexes.isEmpty())
        return nullptr;
    // The dragged rows, after the model that holds them: a drop reads only
    // drags of its own table.
    QList<int> rows;
    // The view hands over one index per selected cell, so a row comes several times. Cells in rows
    // 2, 2, 2, 5 give the list 2, 5, and draggedRow() later takes 2.
    for (const QModelIndex &index : indexes)
        if (!rows.contains(index.row()))
            rows.append(index.row());
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The address serves only as a mark to compare and is never followed. It is widened to 64 bits
    // so that the stream has one layout; draggedRow() must read in this same order.
    out << quint64(quintptr(this)) << rows;
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(kDragType), bytes);
    return data;
}

std::optional<int> QVTextFieldsModel::draggedRow(const QMimeData *data) const
{
    if (!mDragsRows || !data || !data->hasFormat(QString::fromLatin1(kDragType)))
        return std::nullopt;
    // The bytes are checked before use: a short stream, another model's mark, an empty list or a
    // row no longer in the table all mean no drag of ours.
    QDataStream in(data->data(QString::fromLatin1(kDragType)));
    quint64 from = 0;
    QList<int> rows;
    in >> from >> rows;
    // The first dragged row decides.
    if (in.status() != QDataStream::Ok || from != quint64(quintptr(this)) || rows.isEmpty() || rows.front() < 0 ||
        rows.front() >= mRows.size())
        return std::nullopt;
    return rows.front();
}

bool QVTextFieldsModel::drop(const QMimeData *data, int row, const QModelIndex &parent, bool test) const
{
    const std::optional<int> dragged = draggedRow(data);
    if (!dragged || !onDropped)
        return false;
    // Onto a row: between the rows, at it; past the rows: after the last.
    const int dropRow = row >= 0 ? row : parent.isValid() ? parent.row() : int(mRows.size());
    return onDropped(*dragged, dropRow, test);
}

bool QVTextFieldsModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                        const QModelIndex &parent) const
{
    // Another action is refused without asking the callback. The test flag asks whether the move
    // would be allowed, without carrying it out.
    return action == Qt::MoveAction && drop(data, row, parent, true);
}

bool QVTextFieldsModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                     const QModelIndex &parent)
{
    // Goes through the same drop() as the test did, so the row lands at the place that was asked
    // about.
    if (action == Qt::MoveAction)
        drop(data, row, parent, false);
    // The sheet has moved the row and given the rows anew: the view must not
    // take the dragged row away as it does after a move.
    return false;
}
