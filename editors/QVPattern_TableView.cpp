/*
 * Shows a list of titles and, in a colour mode, fills each row with a colour of the current style
 * and takes colours dropped on it. Painting goes from row to entry, from the entry's identifier to
 * an attribute key, and from the key to a colour read through mList; a drop follows the same path
 * to the key but writes through mDocument. Entries come from the owner when one is set, otherwise
 * from the last setEntries(). Without a list no row is coloured, and without a document a drop
 * changes no style.
 */
#include "editors/QVPattern_TableView.h"

#include "document/QVListDocument.h"
#include "model/QVList.h"
#include "model/QVStyleAttributes.h"
#include "values/gui/QVColorAdditions.h"
#include "window/QVDocumentHost.h"

#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QStandardItemModel>

QVPattern_TableView::QVPattern_TableView(QWidget *parent) : QTableView(parent)
{
    mModel = new QStandardItemModel(0, 1, this);
    setModel(mModel);
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    // Fixed sections keep the rows at kRowHeight, whatever their contents.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the next control; the arrows move in the list.
    setTabKeyNavigation(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DropOnly);
    // Programmatic refills raise mSelecting to keep this signal quiet; selectRow() does not, so a
    // row selected by a dragged colour is announced like a click.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!mSelecting)
            emit rowSelectionDidChange(selectedRow());
    });
}

QVPattern_TableView::~QVPattern_TableView() = default;

void QVPattern_TableView::setEntries(const QList<QVariantMap> &entries)
{
    mEntries = entries;
    // Read before the model changes, because removing rows can alter the selection.
    const int selected = selectedRow();
    // Shrinking the model and selecting again may both fire selectionChanged. As the flag mutes
    // them, a caller that depends on the selection has to read selectedRow() after a refill.
    mSelecting = true;
    mModel->setRowCount(int(entries.size()));
    for (int row = 0; row < entries.size(); ++row) {
        auto *item = new QStandardItem(entries[row].value(QStringLiteral("Title")).toString());
        item->setData(entries[row].value(QStringLiteral("Identifier")), Qt::UserRole);
        item->setEditable(false);
        mModel->setItem(row, 0, item);
    }
    // The row number is kept, not the identifier: if row 2 was selected, whatever entry is now
    // third gets selected. A number past the new end is not selected again.
    if (selected >= 0 && selected < entries.size())
        QTableView::selectRow(selected);
    mSelecting = false;
    viewport()->update();
}

int QVPattern_TableView::numberOfRows() const
{
    return mModel->rowCount();
}

void QVPattern_TableView::setDisplayMode(quint32 mode)
{
    // Values above 3 fall back to None, so the rest of the class only meets the four known modes.
    mDisplayMode = mode <= Line ? mode : None;
    viewport()->update();
}

QString QVPattern_TableView::attributeKey(int identifier, quint32 mode)
{
    using A = QVStyleAttributes;
    // Rows: the components 1 to 7; columns: background, text, line.
    static const QLatin1StringView none;
    struct Keys
    {
        QLatin1StringView background, text, line;
    };
    // The order of these lines is the numbering of the components: identifier 4 in mode Line reads
    // the fourth line and gives kTotalLineColor, while identifier 2 in mode Text gives an empty
    // key. Inserting a line would renumber those after it.
    static const Keys keys[] = {
        {A::kBackgroundColor, A::kForegroundColor, none},
        {A::kAlternateBackgroundColor, none, none},
        {A::kColumnHeaderBackgroundColor, A::kColumnHeaderForegroundColor, A::kColumnHeaderLineColor},
        {A::kTotalBackgroundColor, A::kTotalForegroundColor, A::kTotalLineColor},
        {A::kCumulBackgroundColor, A::kCumulForegroundColor, A::kCumulLineColor},
        {A::kSousTotalBackgroundColor, A::kSousTotalForegroundColor, A::kSousTotalLineColor},
        {A::kLigneVideBackgroundColor, none, A::kLigneVideLineColor},
    };
    if (identifier < 1 || identifier > 7)
        return QString();
    const Keys &row = keys[identifier - 1];
    switch (mode) {
    case Background:
        return QString(row.background);
    case Text:
        return QString(row.text);
    case Line:
        return QString(row.line);
    default:
        return QString();
    }
}

QVariantMap QVPattern_TableView::entryOfRow(int row) const
{
    if (row < 0)
        return {};
    // The owner is asked for any row from 0 up, with no upper limit checked here, and mEntries is
    // then not consulted.
    if (mOwner)
        return mOwner->patternTableViewEntry(*this, row);
    return row < mEntries.size() ? mEntries[row] : QVariantMap();
}

std::optional<QColor> QVPattern_TableView::rowColor(int row) const
{
    if (mDisplayMode == None || !mList)
        return std::nullopt;
    const QVariantMap entry = entryOfRow(row);
    if (entry.isEmpty())
        return std::nullopt;
    // An identifier that is missing or not a number converts to 0, for which attributeKey()
    // returns an empty key, so the row stays unpainted.
    const QString key = attributeKey(entry.value(QStringLiteral("Identifier")).toInt(), mDisplayMode);
    if (key.isEmpty())
        return std::nullopt;
    const std::optional<QVColorValue> value = QVStyleAttributes::colorOf(mList->currentStyleAttribute(key));
    if (!value)
        return std::nullopt;
    return QVColorAdditions::qvColorFromValue(*value);
}

int QVPattern_TableView::selectedRow() const
{
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void QVPattern_TableView::selectRow(int row)
{
    if (row < 0 || row >= numberOfRows()) {
        clearSelection();
        return;
    }
    QTableView::selectRow(row);
}

QRect QVPattern_TableView::rowRect(int row) const
{
    // The position already takes scrolling into account; the width is that of the whole viewport,
    // not of the column.
    return QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row));
}

void QVPattern_TableView::paintEvent(QPaintEvent *event)
{
    // The fills go down before the base class draws, so that titles and the selection come out on
    // top. The block also ends this painter before the base class opens its own on the same
    // viewport.
    if (mDisplayMode != None && numberOfRows() > 0) {
        QPainter painter(viewport());
        const int first = qMax(0, rowAt(event->rect().top()));
        // rowAt() gives -1 below the last row. With 5 rows of 20 and an area reaching down to y =
        // 199, the result is -1 and the last row painted becomes 4.
        int last = rowAt(event->rect().bottom());
        if (last < 0)
            last = numberOfRows() - 1;
        for (int row = first; row <= last; ++row)
            if (const std::optional<QColor> color = rowColor(row))
                painter.fillRect(rowRect(row), *color);
    }
    QTableView::paintEvent(event);
    // A line along the bottom of each row; a plain table draws none.
    if (mDisplayMode != None && numberOfRows() > 0) {
        QPainter painter(viewport());
        const QColor grid = palette().color(QPalette::Mid);
        const int first = qMax(0, rowAt(event->rect().top()));
        int last = rowAt(event->rect().bottom());
        if (last < 0)
            last = numberOfRows() - 1;
        for (int row = first; row <= last; ++row) {
            const QRect r = rowRect(row);
            // bottom() is the last pixel inside the row: a row at y = 0 with height 20 gets its
            // line at y = 19, so the next row's fill is left intact.
            painter.fillRect(QRect(r.x(), r.bottom(), r.width(), 1), grid);
        }
    }
}

// Shared by drag enter and drag move; returns whether the pointer was over a row with a colour in
// hand. The event is ignored below the last row, which shows the user that a drop there has no
// effect.
bool QVPattern_TableView::acceptColorDrag(QDropEvent *event)
{
    const QMimeData *mime = event->mimeData();
    if (!mime || !mime->hasColor()) {
        event->ignore();
        return false;
    }
    const int row = rowAt(event->position().toPoint().y());
    if (row < 0) {
        event->ignore();
        return false;
    }
    if (selectedRow() != row) {
        selectRow(row);
    }
    // Called on each move over a row, not just when the row changes, so the owner must cope with
    // repeated calls for the same one.
    if (mOwner)
        mOwner->patternTableViewLoadFacetteEditor(*this, row);
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

void QVPattern_TableView::dragEnterEvent(QDragEnterEvent *event)
{
    // Entering is accepted for a colour anywhere, so that moving over rows
    // is then asked row by row.
    if (event->mimeData() && event->mimeData()->hasColor()) {
        event->acceptProposedAction();
        acceptColorDrag(event);
        // acceptColorDrag() may just have ignored the event because no row was under the pointer.
        // It is accepted again, since Qt sends no further moves to a widget that refused the
        // enter.
        event->accept();
        return;
    }
    event->ignore();
}

void QVPattern_TableView::dragMoveEvent(QDragMoveEvent *event)
{
    acceptColorDrag(event);
}

void QVPattern_TableView::dragLeaveEvent(QDragLeaveEvent *event)
{
    event->accept();
}

void QVPattern_TableView::dropEvent(QDropEvent *event)
{
    const QMimeData *mime = event->mimeData();
    if (!mime || !mime->hasColor() || numberOfRows() == 0) {
        event->ignore();
        return;
    }
    // Data that does not convert to a colour yields an invalid QColor, which is refused below.
    QColor color = qvariant_cast<QColor>(mime->colorData());
    if (!color.isValid()) {
        event->ignore();
        return;
    }
    // A dropped colour is always opaque.
    color.setAlphaF(1.0);
    const int row = rowAt(event->position().toPoint().y());
    if (row < 0) {
        event->ignore();
        return;
    }
    const QVariantMap entry = entryOfRow(row);
    if (entry.isEmpty()) {
        event->ignore();
        return;
    }
    // Selects the row before the style changes, so listeners learn of the selection first.
    selectRow(row);
    event->setDropAction(Qt::CopyAction);
    event->accept();
    const QString key = attributeKey(entry.value(QStringLiteral("Identifier")).toInt(), mDisplayMode);
    // The drop has already been accepted here. In mode None, or on a component without such a
    // colour (identifier 2 in mode Text), it ends as a mere selection.
    if (key.isEmpty() || !mDocument)
        return;
    mDocument->listDocument().changeCurrentPatternAttribute(
        key, QVariant::fromValue(QVColorAdditions::qvColorValueFromColor(color)));
}
