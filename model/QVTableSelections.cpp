/*
 * Keeps a list of cell rectangles that can be added to, searched, moved, read from delimited text
 * and archived. Adding and extending finish with groupSelections, whereas removing, moving and
 * reading text do not. The list holds shared pointers: addSelections takes the caller's own
 * objects, so a later move or extension reaches them too, while addSelection and mutableCopy
 * create new ones. Searches follow list order, which sortSelections changes to top row, then left
 * column.
 */
#include "model/QVTableSelections.h"

#include "model/QVColumn.h"
#include "model/QVColumnFormatters.h"
#include "platform/QVKeyedArchiver.h"
#include "values/QVTextFolding.h"

#include <algorithm>
#include <limits>

namespace {

const QVRegisterClass<QVTableSelections> registerTableSelections(QStringLiteral("QVTableSelections"),
                                                                 {QStringLiteral("QVTableSelections"),
                                                                  QStringLiteral("NSObject")});

} // namespace

QVTableSelections::QVTableSelections(const QString &text) : QVTableSelections()
{
    makeSelectionsWithString(text);
}

void QVTableSelections::addSelection(const QRect &cells)
{
    // An empty rectangle contains no cell, yet it would count as an entry in singleCellSelection
    // and as an edge in cells().
    if (cells.width() <= 0 || cells.height() <= 0)
        return;
    mSelections.push_back(std::make_shared<QVTableSelection>(cells));
    groupSelections();
}

void QVTableSelections::addSelections(const std::vector<QVTableSelectionPtr> &selections)
{
    mSelections.reserve(mSelections.size() + selections.size());
    for (const QVTableSelectionPtr &selection : selections)
        if (selection && !selection->cells().isEmpty())
            mSelections.push_back(selection);
    groupSelections();
}

void QVTableSelections::removeSelection(const QVTableSelection *selection)
{
    // Matches the object's address, so another selection with the same rectangle stays.
    std::erase_if(mSelections,
                  [selection](const QVTableSelectionPtr &item) { return item.get() == selection; });
}

void QVTableSelections::extendLastSelection(const QPoint &cell)
{
    if (mSelections.empty())
        return;
    // The last selection is the one at the end of the list now, so a sort can change which one
    // grows.
    mSelections.back()->extendSelection(cell);
    groupSelections();
}

QVTableSelectionPtr QVTableSelections::selectionAtRowAtColumn(qint32 row, qint32 column) const
{
    // Where selections overlap, the earliest in the list is returned.
    for (const QVTableSelectionPtr &selection : mSelections)
        if (selection->containsCell(row, column))
            return selection;
    return nullptr;
}

bool QVTableSelections::emptySelectionAtRowInColumnOriginInColumnSize(qint32 row, qint32 firstColumn,
                                                                      qint32 count) const
{
    if (count <= 0)
        return true;
    // The sums are made in 64 bits so that a span near the 32-bit limit cannot wrap. First column
    // 2 with count 3 covers columns 2 to 4, and last is 5.
    const qint64 last = qint64(firstColumn) + count; // exclusive
    for (const QVTableSelectionPtr &selection : mSelections) {
        const QRect &cells = selection->cells();
        if (row < cells.y() || qint64(row) >= qint64(cells.y()) + cells.height())
            continue;
        // Both ends are exclusive. For columns 2 to 4, a selection starting at column 5 does not
        // touch the span, nor does one of width 2 starting at column 0, which ends at 2.
        if (qint64(cells.x()) < last && qint64(cells.x()) + cells.width() > firstColumn && cells.width() > 0)
            return false;
    }
    return true;
}

QVTableSelectionPtr QVTableSelections::singleCellSelection() const
{
    if (mSelections.size() != 1)
        return nullptr;
    // Two separate single cells give null, as does one larger rectangle.
    const QRect &cells = mSelections.front()->cells();
    return cells.width() == 1 && cells.height() == 1 ? mSelections.front() : nullptr;
}

QRect QVTableSelections::cells() const
{
    if (mSelections.empty())
        return QRect();
    if (mSelections.size() == 1)
        return mSelections.front()->cells();
    // The edges start at opposite extremes so that the first selection sets all four. A 2 by 1
    // selection at column 1, row 2 and a 1 by 5 one at column 4, row 0 give left 1, top 0, right 5
    // and bottom 5, hence 4 by 5 at (1, 0). The box may include cells that no selection holds.
    qint64 left = std::numeric_limits<qint64>::max(), top = left;
    qint64 right = std::numeric_limits<qint64>::min(), bottom = right;
    for (const QVTableSelectionPtr &selection : mSelections) {
        const QRect &cells = selection->cells();
        left = std::min<qint64>(left, cells.x());
        top = std::min<qint64>(top, cells.y());
        right = std::max<qint64>(right, qint64(cells.x()) + cells.width());
        bottom = std::max<qint64>(bottom, qint64(cells.y()) + cells.height());
    }
    return QRect(qint32(left), qint32(top), qint32(right - left), qint32(bottom - top));
}

void QVTableSelections::sortSelections()
{
    // Selections with the same top left cell keep their relative order, because the sort is
    // stable.
    std::stable_sort(mSelections.begin(), mSelections.end(),
                     [](const QVTableSelectionPtr &a, const QVTableSelectionPtr &b) {
                         return a->comparePosition(*b) < 0;
                     });
}

void QVTableSelections::selectionsMoveDown(qint32 n)
{
    // All rectangles shift by the same amount, so their positions relative to each other stay as
    // they were and no regrouping follows. A negative n moves them up.
    for (const QVTableSelectionPtr &selection : mSelections)
        selection->selectionMoveDown(n);
}

void QVTableSelections::selectionsMoveRight(qint32 n)
{
    for (const QVTableSelectionPtr &selection : mSelections)
        selection->selectionMoveRight(n);
}

void QVTableSelections::shiftRightSelections(qint32 n)
{
    for (const QVTableSelectionPtr &selection : mSelections)
        selection->shiftRightSelection(n);
}

void QVTableSelections::makeSelectionsWithStringInFieldSeparator(const QString &text,
                                                                 const QString &separator)
{
    // Nothing is cleared here or later; cells read from the text join the selections already in
    // the list.
    if (text.isEmpty() || separator.isEmpty())
        return;
    QString lines = text;
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // One pass from left to right: CR LF ends become one line end, and runs
    // of blank lines are halved rather than removed.
    lines.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
    // Line ends at either end are cut off because each would add a row holding one empty field.
    // With two fields per line, "a;b" plus a final line end would then fail the width check below
    // and be refused whole.
    qsizetype start = 0, end = lines.size();
    while (start < end && lines.at(start) == QLatin1Char('\n'))
        ++start;
    while (end > start && lines.at(end - 1) == QLatin1Char('\n'))
        --end;
    const QStringList rows = lines.mid(start, end - start).split(QLatin1Char('\n'));
    if (rows.isEmpty())
        return;
    const qsizetype fieldsPerLine = rows.first().split(separator).size();
    if (fieldsPerLine < 1)
        return;
    // Every row is split and checked before any selection is made, so text with uneven rows adds
    // nothing instead of only its first rows.
    std::vector<QStringList> fields;
    fields.reserve(size_t(rows.size()));
    for (const QString &row : rows) {
        fields.push_back(row.split(separator));
        if (fields.back().size() != fieldsPerLine)
            return;
    }

    const QVFormatterPtr numbers = QVColumn::defaultFormatterForType(QVColumn::Number);
    const QVFormatterPtr dates = QVColumnFormatters::naturalDateFormatter();
    for (qint32 i = 0; i < qint32(fields.size()); ++i)
        for (qint32 j = 0; j < qint32(fieldsPerLine); ++j) {
            // A blank field makes no selection but still uses up its column: "a;;c" split at ";"
            // gives cells in columns 0 and 2.
            const QString field = QVStringAdditions::trimBlanks(fields[size_t(i)].at(j));
            if (field.isEmpty())
                continue;
            // QRect takes the column first, while the setters below take the row first.
            auto selection = std::make_shared<QVTableSelection>(QRect(j, i, 1, 1));
            selection->setCellStringValueAtRowAtColumn(field, i, j);
            QVariant value;
            // The text is kept in any case; a number and a date are added when the field also
            // reads as one.
            if (numbers && numbers->getObjectValueForString(&value, field, nullptr) && value.isValid()) {
                bool ok = false;
                const double number = value.toDouble(&ok);
                if (ok)
                    selection->setCellNumberValueAtRowAtColumn(number, i, j);
            }
            // The variant is reused from the number attempt, so its type is checked to keep a
            // leftover number from being taken for a date.
            if (dates && dates->getObjectValueForString(&value, field, nullptr) &&
                value.typeId() == QMetaType::QDateTime)
                selection->setCellDateValueAtRowAtColumn(value.toDateTime(), i, j);
            // Appended directly, because addSelection would build a new selection from the
            // rectangle alone and lose the values just set.
            mSelections.push_back(std::move(selection));
        }
}

std::shared_ptr<QVTableSelections> QVTableSelections::mutableCopy() const
{
    auto copy = std::make_shared<QVTableSelections>();
    // Only rectangles are copied, not the values. Going through addSelection leaves out empty ones
    // and runs the grouping again on the copy.
    for (const QVTableSelectionPtr &selection : mSelections)
        copy->addSelection(selection->cells());
    return copy;
}

QString QVTableSelections::description() const
{
    QStringList items;
    for (const QVTableSelectionPtr &selection : mSelections)
        items << selection->description();
    return QStringLiteral("<QVTableSelections>\n  (%1)\n").arg(items.join(QStringLiteral(",\n")));
}

void QVTableSelections::encodeWithCoder(QVKeyedArchiver &coder) const
{
    // Whole selection objects are archived, so unlike in mutableCopy their copied values go along.
    QVariantList selections;
    for (const QVTableSelectionPtr &selection : mSelections)
        selections.append(qvVariantFromObject(selection));
    coder.encodeObjectForKey(QVariant(selections), kSelectionsKey);
}

void QVTableSelections::initWithCoder(QVKeyedUnarchiver &coder)
{
    // Items are gathered in a local list first, so one wrong item throws before the present
    // selections are touched.
    std::vector<QVTableSelectionPtr> selections;
    for (const QVariant &item : coder.decodeArrayForKey(kSelectionsKey)) {
        QVTableSelectionPtr selection = qvObjectFromVariant<QVTableSelection>(item);
        if (!selection)
            throw QVArchiveException(QVArchiveException::BadValue,
                                     QStringLiteral("QVTableSelections: an item is not a cell selection"));
        selections.push_back(std::move(selection));
    }
    setSelections(selections);
}
