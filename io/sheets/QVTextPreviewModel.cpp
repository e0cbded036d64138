/*
 * Turns the first data lines of a parsed text file into the rows, titles and cell marks of an
 * import preview, and serves them to a Qt table view. contentsOf does the reading and judging
 * without touching a model; setContents then installs its result, and the model's other methods
 * answer from that stored copy, so a change of options shows only once new contents are computed
 * and set. Marks sit in one flat array, row after row, parallel to the shown cells, and both the
 * colours and the tooltips come from it.
 */
#include "io/sheets/QVTextPreviewModel.h"

#include "io/sheets/QVShownText.h"

#include "io/QVImportPairing.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "values/QVClock.h"

#include <QColor>

QVTextPreviewModel::QVTextPreviewModel(QObject *parent) : QAbstractTableModel(parent) {}

QVTextPreviewModel::Contents QVTextPreviewModel::contentsOf(const QVFileParser &parser,
                                                            const QVTextImportOptions &options,
                                                            const QVList *target, int rows, Marks *marks,
                                                            qsizetype columns)
{
    const QVImportMapping &mapping = options.mapping;
    struct Shown
    {
        // Place of the field in the file's line, which differs from the preview column once a
        // field is off: with fields 0 and 2 on, preview column 1 reads field 2.
        qint32 fieldIndex;
        quint32 type;
    };
    std::vector<Shown> shown;
    Contents contents;
    bool datesShown = false;
    for (const QVImportMapping::Field &field : mapping.fields()) {
        if (!field.on)
            continue;
        // Counted before the limit is tested, so fieldsOn tells how many fields are on even when
        // fewer are shown: with 130 on and a limit of 100, it ends at 130 with 100 titles.
        if (contents.fieldsOn++ >= columns)
            continue;
        quint32 type = field.type;
        QString title = field.typedTitle.isEmpty() ? field.title : field.typedTitle;
        // With a target, its column decides both type and title, and the field's own are ignored.
        if (target) {
            type = target->typeOfColumnWithIdentifier(field.templateIdentifier);
            title = target->titleOfColumnWithIdentifier(field.templateIdentifier);
        }
        shown.push_back({field.fieldIndex, type});
        datesShown = datesShown || type == QVColumn::Date;
        contents.titles.append(qvShownText(std::move(title)));
    }
    // The readers of the other date orders are made once for all the cells.
    const std::optional<QVTextImportOptions::OtherDateOrders> others =
        datesShown ? std::optional<QVTextImportOptions::OtherDateOrders>(std::in_place, options)
                   : std::nullopt;
    Marks counted;
    const quint32 first = mapping.firstDataLine() - 1;
    const quint32 end = std::min(parser.lineCount(), first + quint32(std::max(0, rows)));
    // The test keeps the unsigned subtraction from wrapping to a huge reservation when the data
    // starts past the end of the file.
    contents.rows.reserve(end > first ? end - first : 0);
    QStringList fields;
    for (quint32 line = first; line < end; ++line) {
        contents.lineNumbers.push_back(line + 1);
        parser.fieldsAtLine(line, fields);
        QStringList row;
        row.reserve(qsizetype(shown.size()));
        for (const Shown &column : shown) {
            // A line shorter than the others gives an empty value here, so each row still has one
            // cell and one mark per shown column, as markAt's arithmetic requires.
            QString value = column.fieldIndex < fields.size() ? fields[column.fieldIndex] : QString();
            quint8 mark = Plain;
            // Text columns and blank values are neither judged nor counted; they stay Plain.
            if (column.type != QVColumn::Text && !value.trimmed().isEmpty()) {
                switch (QVImportPairing::fateOfValue(mapping, value, column.type)) {
                case QVImportPairing::Fate::Lost:
                    ++counted.unreadable;
                    mark = Unreadable;
                    break;
                case QVImportPairing::Fate::Replaced:
                    ++counted.replaced;
                    mark = Replaced;
                    break;
                case QVImportPairing::Fate::Kept:
                    if (column.type != QVColumn::Date)
                        break;
                    // Most dates are read from their digits; the others in full
                    // (a year of two digits among them). Each kind of mark is
                    // counted; a year of two digits read after today, which
                    // says more than another order would, shows.
                    if (const std::optional<QVImportMapping::DigitsDate> day = mapping.dateOfDigits(value)) {
                        // others holds a value here, since a shown column of type Date is what set
                        // datesShown.
                        if (others->readDifferently(value, *day)) {
                            ++counted.ambiguous;
                            mark = Ambiguous;
                        }
                    } else {
                        const std::optional<QVariant> read = mapping.readValue(value, column.type);
                        if (others->readDifferently(value, read)) {
                            ++counted.ambiguous;
                            mark = Ambiguous;
                        }
                        // Runs after the test of other orders and overwrites its mark, so one cell
                        // can add to both counts while showing only AfterToday. A date equal to
                        // today is not marked.
                        if (read && read->toDateTime().toLocalTime().date() > QVClock::today() &&
                            mapping.writesTwoDigitYear(value)) {
                            ++counted.afterToday;
                            mark = AfterToday;
                        }
                    }
                    break;
                }
            }
            contents.marks.push_back(mark);
            // The value is moved from only now, once judged: the marks rest on the file's text,
            // not on the form made for display.
            row.append(qvShownText(std::move(value)));
        }
        contents.rows.push_back(std::move(row));
    }
    if (marks)
        *marks = counted;
    return contents;
}

void QVTextPreviewModel::setContents(Contents contents)
{
    // The swap has to happen between these two calls, which make attached views drop their indexes
    // and ask again for the row and column counts.
    beginResetModel();
    mContents = std::move(contents);
    endResetModel();
}

QVTextPreviewModel::Mark QVTextPreviewModel::markAt(int row, int column) const
{
    // With 3 columns, row 2, column 1 is mark 2 * 3 + 1 = 7. The column needs its own bound, as
    // column 3 of row 0 would otherwise land on the first cell of row 1.
    const size_t at = size_t(row) * size_t(mContents.titles.size()) + size_t(column);
    return row >= 0 && column >= 0 && column < mContents.titles.size() && at < mContents.marks.size()
               ? Mark(mContents.marks[at])
               : Plain;
}

int QVTextPreviewModel::rowCount(const QModelIndex &parent) const
{
    // Cells have no children in a table model, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(mContents.rows.size());
}

int QVTextPreviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(mContents.titles.size());
}

QVariant QVTextPreviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= mContents.rows.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::UserRole:
        // Line breaks kept in a field show as such in the cell.
        return mContents.rows[size_t(index.row())].value(index.column());
    case Qt::BackgroundRole:
        switch (markAt(index.row(), index.column())) {
        case Unreadable:
            return QColor(255, 205, 205);
        case Ambiguous:
            return QColor(255, 240, 175);
        case Replaced:
            return QColor(255, 215, 160);
        case AfterToday:
            return QColor(205, 225, 255);
        default:
            return QVariant();
        }
    case Qt::ForegroundRole:
        // The marked backgrounds are light whatever the theme.
        return markAt(index.row(), index.column()) != Plain ? QVariant(QColor(Qt::black)) : QVariant();
    case Qt::ToolTipRole:
        switch (markAt(index.row(), index.column())) {
        case Unreadable:
            return QVLocalizedString(QStringLiteral("Import_Illisible"));
        case Ambiguous:
            return QVLocalizedString(QStringLiteral("Import_Date_Ambigue"));
        case Replaced:
            return QVLocalizedString(QStringLiteral("Import_Remplacee"));
        case AfterToday:
            return QVLocalizedString(QStringLiteral("Import_Date_Apres_Aujourdhui"));
        default:
            return QVariant();
        }
    default:
        return QVariant();
    }
}

QVariant QVTextPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return mContents.titles.value(section);
    // Rows are headed by their line number in the file, not by their position in the preview.
    return size_t(section) < mContents.lineNumbers.size() ? QVariant(mContents.lineNumbers[size_t(section)])
                                                          : QVariant();
}
