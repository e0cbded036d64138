// The list's rows: stored and displayed rows, values at displayed rows and
// the cell edit records of undo.
#include "model/QVList.h"

#include "values/QVDateArray.h"

#include <QDateTime>

#include <cmath>

// Keeps the map from displayed rows to stored rows in step with the cells of the columns. Each
// entry of mCurrentRows is either a stored row's number, zero or more, or a negative number that
// names a break line. Reads at a displayed position go through this map first, then to the column
// or to mCurrentBreaks. Adding or deleting stored rows has to change the columns,
// mNumberOfRecordedRows and the entries together, because the entries are row numbers that shift.
// mNumberOfDisplayedRows mirrors the map's length and is refreshed wherever that length changes.
void QVList::setCurrentRows(const QVIntegerArray &rows)
{
    mCurrentRows = rows;
    mNumberOfDisplayedRows = mCurrentRows.numberOfItems();
}

void QVList::setCurrentRows(QVIntegerArray &&rows)
{
    mCurrentRows = std::move(rows);
    mNumberOfDisplayedRows = mCurrentRows.numberOfItems();
}

void QVList::setCurrentRows(std::nullopt_t)
{
    mCurrentRows.setLength(0);
    mNumberOfDisplayedRows = 0;
}

// The columns grow first, so the new stored row has its cells by the time the map refers to it.
void QVList::addRow(quint32 p)
{
    for (const QVColumnPtr &column : mColumns)
        column->addRow();
    addRowWithoutColumns(p);
}

// Numbers and displays a new stored row but leaves the columns alone, so the caller has to give
// them their cell, as addRow does. The stored row goes last whatever p is; p only places it in the
// display.
void QVList::addRowWithoutColumns(quint32 p)
{
    ++mNumberOfRecordedRows;
    mCurrentRows.insertRowAtLocation(p);
    // A p past the end means the last place. With 3 rows displayed and p = 9, the map now holds 4
    // entries and the new number goes to min(9, 3) = 3.
    const quint32 at = std::min(p, mCurrentRows.numberOfItems() - 1);
    mCurrentRows.setIntAtLocation(qint32(mNumberOfRecordedRows - 1), at);
    mNumberOfDisplayedRows = mCurrentRows.numberOfItems();
}

void QVList::addRowsWithoutColumns(quint32 count)
{
    const quint32 shown = mCurrentRows.numberOfItems();
    mCurrentRows.setLength(shown + count);
    // The pointer is taken only once the array has its final length. With 3 rows displayed, 5
    // stored and count = 2, entries 3 and 4 become 5 and 6.
    auto *entries = static_cast<qint32 *>(mCurrentRows.pointerToLocation(0));
    for (quint32 k = 0; k < count; ++k)
        entries[shown + k] = qint32(mNumberOfRecordedRows + k);
    mNumberOfRecordedRows += count;
    mNumberOfDisplayedRows = mCurrentRows.numberOfItems();
}

// The entry is expected to be negative, the break line's number with its sign changed; a value of
// zero or more would be read as a stored row. No stored row is added.
void QVList::addBreakRow(quint32 p, qint32 entry)
{
    mCurrentRows.insertRowAtLocation(p);
    mCurrentRows.setIntAtLocation(entry, std::min(p, mCurrentRows.numberOfItems() - 1));
    mNumberOfDisplayedRows = mCurrentRows.numberOfItems();
}

// Removes the row's cells for good, whether or not the row is displayed, and closes the gap in the
// numbering.
void QVList::deleteRecordedRow(qint32 r)
{
    if (r < 0 || quint32(r) >= mNumberOfRecordedRows)
        return;
    for (const QVColumnPtr &column : mColumns)
        column->deleteRowAtLocation(quint32(r));
    --mNumberOfRecordedRows;
    const quint32 shown = mCurrentRows.locationOfInt(r);
    if (shown != kQVNotFound)
        mCurrentRows.deleteRowAtLocation(shown);
    auto *entries = static_cast<qint32 *>(mCurrentRows.pointerToLocation(0));
    const quint32 count = mCurrentRows.numberOfItems();
    // Stored rows after r have moved down by one. Deleting row 2 turns the entries 4, 2, -1, 0
    // into 3, -1, 0. Break entries stay as they are, since r is at least 0 and they are below it.
    for (quint32 p = 0; p < count; ++p)
        if (entries[p] > r)
            --entries[p];
    mNumberOfDisplayedRows = count;
}

// Deletes the stored row behind the position, not just its display. A break row is left in place;
// deleteBreakRow removes those.
void QVList::deleteDisplayedRow(quint32 p)
{
    if (p >= mCurrentRows.numberOfItems())
        return;
    const qint32 entry = mCurrentRows.intAtLocation(p);
    if (entry >= 0)
        deleteRecordedRow(entry);
}

// The sign of the entry is not tested, so p must be a break row's position: a stored row would
// leave the display while its cells stayed in the columns.
void QVList::deleteBreakRow(quint32 p)
{
    if (p >= mCurrentRows.numberOfItems())
        return;
    mCurrentRows.deleteRowAtLocation(p);
    mNumberOfDisplayedRows = mCurrentRows.numberOfItems();
}

void QVList::removeAllRows()
{
    mNumberOfRecordedRows = 0;
    setCurrentRows(std::nullopt);
    for (const QVColumnPtr &column : mColumns)
        column->removeAllRows();
}

qint32 QVList::whereIsRecordedDisplayedRow(quint32 p) const
{
    return p < mCurrentRows.numberOfItems() ? mCurrentRows.intAtLocation(p) : -1;
}

qint32 QVList::whereIsDisplayedRecordedRow(qint32 r) const
{
    const quint32 location = mCurrentRows.locationOfInt(r);
    return location == kQVNotFound ? -1 : qint32(location);
}

// Here r is a stored row, not a displayed one. Columns without a valid value are left out of the
// map, so setColumnsValuesForRow given this map leaves their cells untouched.
QVariantMap QVList::columnsValuesForRow(quint32 r) const
{
    QVariantMap values;
    if (r >= mNumberOfRecordedRows)
        return values;
    for (const QVColumnPtr &column : mColumns) {
        const QVariant value = column->objectValueAtLocation(r);
        if (value.isValid())
            values.insert(column->identifier(), value);
    }
    return values;
}

void QVList::setColumnsValuesForRow(const QVariantMap &values, quint32 r)
{
    if (r >= mNumberOfRecordedRows)
        return;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        if (const QVColumnPtr column = columnWithIdentifier(it.key()))
            column->setObjectValueAtLocation(it.value(), r);
}

// --- formulas

QVColumnFormulaPtr QVList::relationOfColumnAtIndex(quint32 visibleIndex) const
{
    const QVColumnPtr column = columnAtIndex(visibleIndex);
    return column ? column->relation() : nullptr;
}

QVColumnFormulaPtr QVList::relationOfColumnWithIdentifier(const QString &identifier) const
{
    const QVColumnPtr column = columnWithIdentifier(identifier);
    return column ? column->relation() : nullptr;
}

qint32 QVList::relationTypeOfColumnAtIndex(quint32 visibleIndex) const
{
    const QVColumnPtr column = columnAtIndex(visibleIndex);
    return column ? column->relationType() : 0;
}

void QVList::setRelationOfColumnAtIndex(const QVColumnFormulaPtr &relation, quint32 visibleIndex)
{
    const QVColumnPtr column = columnAtIndex(visibleIndex);
    if (!column)
        return;
    column->setRelation(relation);
    // A missing relation counts as no formula. Only in that state or after a compile error are the
    // cells emptied below; otherwise they keep their values.
    const qint32 state = relation ? relation->relationType() : QVColumnFormula::kNoFormula;
    if (state != QVColumnFormula::kNoFormula && state != QVColumnFormula::kCompileError)
        return;
    const QVariant empty = column->emptyValue();
    // The loop goes over displayed rows, so stored rows outside the display keep their values, and
    // setObjectValueForColumnRow passes over break rows.
    for (quint32 p = 0; p < mNumberOfDisplayedRows; ++p)
        setObjectValueForColumnRow(empty, *column, p);
}

// --- values at displayed rows

QVariant QVList::objectValueForIdentifierRow(const QVIdentifier &identifier, quint32 p) const
{
    // A break row shows what its break line gives for the displayed column.
    if (p < mCurrentRows.numberOfItems() && mCurrentRows.intAtLocation(p) < 0)
        return mCurrentBreaks->objectValueForIdentifierInBreak(
            identifier, quint32(-qint64(mCurrentRows.intAtLocation(p))));
    return identifier.data() ? objectValueForColumnRow(*identifier.data(), p) : QVariant();
}

QVariant QVList::objectValueForColumnRow(const QVColumn &column, quint32 p) const
{
    if (p >= mCurrentRows.numberOfItems())
        return QVariant();
    const qint32 entry = mCurrentRows.intAtLocation(p);
    if (entry < 0) // the value stored in the break line for the column
        return mCurrentBreaks->objectValueForColumnInBreak(column, quint32(-qint64(entry)));
    // A column can have fewer cells than there are stored rows, since addRowsWithoutColumns
    // numbers rows before the columns have them.
    if (quint32(entry) >= column.nombre())
        return QVariant();
    return column.objectValueAtLocation(quint32(entry));
}

// Looks upwards for the nearest stored row, skipping break rows. With entries 4, -1, 7 and p = 2,
// position 1 is skipped and the cell of stored row 4 is answered. A break row, or a row with no
// stored row above it, gets an invalid value.
QVariant QVList::objectValueForColumnPreviousRow(const QVColumn &column, quint32 p) const
{
    if (whereIsRecordedDisplayedRow(p) < 0)
        return QVariant();
    for (quint32 q = p; q > 0; --q) {
        const qint32 entry = mCurrentRows.intAtLocation(q - 1);
        if (entry >= 0)
            return quint32(entry) < column.nombre() ? column.objectValueAtLocation(quint32(entry))
                                                    : QVariant();
    }
    return QVariant();
}

void QVList::setObjectValueForColumnRow(const QVariant &value, QVColumn &column, quint32 p)
{
    const qint32 entry = whereIsRecordedDisplayedRow(p);
    if (entry >= 0)
        column.setObjectValueAtLocation(value, quint32(entry));
}

QString QVList::stringForRowColumn(quint32 p, quint32 visibleIndex) const
{
    // A position past the end also gives a negative entry, and so gets the break row text.
    const qint32 entry = whereIsRecordedDisplayedRow(p);
    if (entry < 0)
        return QString(kBreakRowText);
    const QVColumnPatternPtr pattern = columnPatternAtIndex(visibleIndex);
    const QVColumnPtr column = pattern ? columnWithIdentifier(pattern->identifier()) : nullptr;
    if (!column || quint32(entry) >= column->nombre())
        return QString();
    if (!pattern->formatter())
        return column->objectValueAtLocation(quint32(entry)).toString();
    return column->stringValueAtLocationFormatter(quint32(entry), pattern->formatter().get());
}

QString QVList::stringForPreviousRowColumn(quint32 p, quint32 visibleIndex) const
{
    if (whereIsRecordedDisplayedRow(p) < 0)
        return QString();
    for (quint32 q = p; q > 0; --q)
        if (mCurrentRows.intAtLocation(q - 1) >= 0)
            return stringForRowColumn(q - 1, visibleIndex);
    return QString();
}

// Cells are separated by tabs and the line ends with a newline; a break row is its single text
// without tabs.
QString QVList::stringForRow(quint32 p) const
{
    if (whereIsRecordedDisplayedRow(p) < 0)
        return QString(kBreakRowText) + QLatin1Char('\n');
    QStringList cells;
    const quint32 count = numberOfVisibleColumns();
    for (quint32 i = 0; i < count; ++i)
        cells.append(stringForRowColumn(p, i));
    return cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
}

bool QVList::shouldEditForIdentifierRow(const QVIdentifier &identifier, quint32 p) const
{
    return identifier.data() && identifier.data()->relationType() == 0 && whereIsRecordedDisplayedRow(p) >= 0;
}

QVariant QVList::totalForIdentifier(const QVIdentifier &identifier) const
{
    return identifier.data() ? identifier.data()->total() : QVariant();
}

bool QVList::valuesEqual(const QVColumn &column, const QVariant &a, const QVariant &b)
{
    switch (column.type()) {
    case QVColumn::Number: {
        const double x = a.toDouble();
        const double y = b.toDouble();
        // NaN differs from itself in a plain comparison, so without the first test setting NaN
        // over NaN would count as a change.
        return (std::isnan(x) && std::isnan(y)) || x == y;
    }
    case QVColumn::Date:
        return QVDateArray::timeIntervalFromDateTime(a.toDateTime()) ==
               QVDateArray::timeIntervalFromDateTime(b.toDateTime());
    default:
        return a.toString() == b.toString();
    }
}

// Changes nothing itself: it answers a record to hand to cellValueFromDictionary, or nothing when
// the edit would leave the cell as it is. The record holds the stored row, so reordering the
// display does not affect it, but renumbering stored rows does.
std::optional<QVList::CellEditRecord>
QVList::prepareToSetObjectValueForIdentifierRow(const QVariant &value, const QVIdentifierPtr &identifier,
                                                quint32 p) const
{
    const qint32 entry = whereIsRecordedDisplayedRow(p);
    if (entry < 0 || !identifier || !identifier->data())
        return std::nullopt;
    const QVColumn &column = *identifier->data();
    const QVariant newValue = value.isValid() ? value : column.emptyValue();
    if (valuesEqual(column, column.objectValueAtLocation(quint32(entry)), newValue))
        return std::nullopt;
    return CellEditRecord{newValue, identifier->data(), quint32(entry), identifier};
}

// Swaps the cell and the record, so the same call serves to do, undo and redo. With 5 in the cell
// and 8 in the record, one call leaves 8 and 5, and a second restores them.
void QVList::cellValueFromDictionary(CellEditRecord &record)
{
    if (!record.column || record.location >= record.column->nombre())
        return;
    QVariant previous = record.column->objectValueAtLocation(record.location);
    record.column->setObjectValueAtLocation(record.value, record.location);
    record.value = previous.isValid() ? previous : record.column->emptyValue();
}

void QVList::cellLocationFromDictionary(const CellEditRecord &record, quint32 *row, quint32 *column) const
{
    if (row)
        *row = mCurrentRows.locationOfInt(qint32(record.location));
    if (column)
        *column = record.column ? indexOfColumnWithIdentifier(record.column->identifier()) : kQVNotFound;
}

// --- many rows at once

namespace {

// Ascending stored rows below `count`, without repeats.
std::vector<quint32> validRows(const std::vector<quint32> &rows, quint32 count)
{
    std::vector<quint32> valid;
    valid.reserve(rows.size());
    // The input must already be ascending, as it is filtered and not sorted. With count = 8, the
    // rows 2, 5, 3, 5, 9 give 2, 5.
    for (const quint32 r : rows)
        if (r < count && (valid.empty() || r > valid.back()))
            valid.push_back(r);
    return valid;
}

} // namespace

// Takes many rows out with one renumbering pass and answers their cells by column, in the form
// insertRecordedRows accepts. Their displayed positions are not part of the answer.
QVList::StoredRowsValues QVList::deleteRecordedRows(const std::vector<quint32> &requested)
{
    StoredRowsValues values;
    const std::vector<quint32> rows = validRows(requested, mNumberOfRecordedRows);
    if (rows.empty())
        return values;
    for (const QVColumnPtr &column : mColumns)
        values.columns.emplace_back(column, column->takeRowsAtLocations(rows));
    // Stored row -> its number once the others are gone; -1 for those taken.
    std::vector<qint32> renumbered(mNumberOfRecordedRows);
    qint32 taken = 0;
    // t follows r through the ascending rows. With 5 stored rows and rows 1 and 3 taken,
    // renumbered is 0, -1, 1, -1, 2.
    for (quint32 r = 0, t = 0; r < mNumberOfRecordedRows; ++r) {
        if (t < rows.size() && rows[t] == r) {
            renumbered[r] = -1;
            ++t;
            ++taken;
        } else {
            renumbered[r] = qint32(r) - taken;
        }
    }
    mNumberOfRecordedRows -= quint32(rows.size());
    auto *entries = static_cast<qint32 *>(mCurrentRows.pointerToLocation(0));
    const quint32 count = mCurrentRows.numberOfItems();
    quint32 out = 0;
    // Compacts the map in place: out never passes p, so no entry is overwritten before it is read.
    // Break entries are copied unchanged.
    for (quint32 p = 0; p < count; ++p) {
        const qint32 entry = entries[p];
        if (entry < 0)
            entries[out++] = entry;
        else if (quint32(entry) < renumbered.size() && renumbered[quint32(entry)] >= 0)
            entries[out++] = renumbered[quint32(entry)];
    }
    mCurrentRows.setLength(out);
    mNumberOfDisplayedRows = out;
    return values;
}

// The requested numbers are those the rows will have after the insertion, which is what makes this
// the inverse of deleteRecordedRows for the cells. The new rows are not displayed here; the caller
// adds them to the map, as addRows does.
void QVList::insertRecordedRows(const std::vector<quint32> &requested, const StoredRowsValues &values)
{
    std::vector<quint32> rows;
    rows.reserve(requested.size());
    // Each place must be reachable once the earlier rows are in. With 3 stored rows, 3 and 4 are
    // accepted together, but 4 alone would leave a gap at 3. One refused place cancels the whole
    // call before anything changes.
    for (std::size_t i = 0; i < requested.size(); ++i)
        if (requested[i] <= mNumberOfRecordedRows + quint32(i) &&
            (rows.empty() || requested[i] > rows.back()))
            rows.push_back(requested[i]);
    if (rows.size() != requested.size() || rows.empty())
        return; // places that the rows cannot end at
    for (const QVColumnPtr &column : mColumns) {
        const QVContaining *kept = nullptr;
        for (const auto &[owner, cells] : values.columns)
            if (owner == column)
                kept = cells.get();
        column->insertRowsAtLocations(rows, kept);
    }
    // Old stored row -> new number.
    std::vector<qint32> renumbered(mNumberOfRecordedRows);
    // Runs until every old row has its number. With 3 old rows and new ones at 1 and 3, the old
    // rows become 0, 2 and 4.
    for (quint32 r = 0, t = 0, old = 0; old < mNumberOfRecordedRows; ++r) {
        if (t < rows.size() && rows[t] == r)
            ++t;
        else
            renumbered[old++] = qint32(r);
    }
    mNumberOfRecordedRows += quint32(rows.size());
    auto *entries = static_cast<qint32 *>(mCurrentRows.pointerToLocation(0));
    for (quint32 p = 0; p < mCurrentRows.numberOfItems(); ++p)
        if (entries[p] >= 0 && quint32(entries[p]) < renumbered.size())
            entries[p] = renumbered[quint32(entries[p])];
}

// The stored rows are appended, so no existing number changes, and p places the block in the
// display only. With entries 2, 0, 1, p = 1 and count = 2, the display becomes 2, 3, 4, 0, 1.
void QVList::addRows(quint32 p, quint32 count)
{
    if (count == 0)
        return;
    const quint32 first = mNumberOfRecordedRows;
    std::vector<quint32> rows(count);
    for (quint32 i = 0; i < count; ++i)
        rows[i] = first + i;
    insertRecordedRows(rows, {});
    const quint32 shown = mCurrentRows.numberOfItems();
    const quint32 at = std::min(p, shown);
    QVIntegerArray displayed(shown + count);
    auto *to = static_cast<qint32 *>(displayed.pointerToLocation(0));
    const qint32 *from = mCurrentRows.constData();
    std::copy(from, from + at, to);
    for (quint32 i = 0; i < count; ++i)
        to[at + i] = qint32(first + i);
    std::copy(from + at, from + shown, to + at + count);
    setCurrentRows(std::move(displayed));
}
