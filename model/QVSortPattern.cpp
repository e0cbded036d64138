/*
 * Edits, orders, compares and archives the per-column sort and break settings of a pattern. The
 * methods share the entry vector mColumns, held by shared pointer, and mColumnsSortedNumber, which
 * setSortOrderOfColumn uses both as the number of keys and as the source of the next rank. Orders
 * set by index, by identifier or by toggling end up in setSortOrderOfColumn, while rank moves go
 * through setSortRankOfColumnAtIndex. Appending an entry that is already sorted bypasses both, so
 * the count has to be brought up to date afterwards, as initWithCoder does through
 * adjustColumnsSortedNumber.
 */
#include "model/QVSortPattern.h"

#include "platform/QVKeyedArchiver.h"

#include <algorithm>

namespace {

const QVRegisterClass<QVSortPattern> registerSortPattern(QStringLiteral("QVSortPattern"),
                                                         {QStringLiteral("QVSortPattern"),
                                                          QStringLiteral("NSObject")});

} // namespace

// Rebuilt entry by entry because mColumns holds shared pointers: a memberwise copy would let edits
// of the copy reach the original's columns. The count is carried over by hand, since pushing
// entries does not touch it.
std::shared_ptr<QVSortPattern> QVSortPattern::mutableCopy() const
{
    auto copy = std::make_shared<QVSortPattern>(mName);
    for (const QVSortColumnPatternPtr &column : mColumns)
        copy->mColumns.push_back(column->mutableCopy());
    copy->mColumnsSortedNumber = mColumnsSortedNumber;
    return copy;
}

void QVSortPattern::addColumnWithIdentifier(const QString &identifier)
{
    mColumns.push_back(QVSortColumnPattern::sortColumnPatternWithIdentifier(identifier, 0, 0));
}

// The count stays as it was. After adding keys of rank 1 and 2 to an empty pattern it is still 0,
// and the next column switched on would also get rank 1, so call adjustColumnsSortedNumber() once
// the entries are in.
void QVSortPattern::addColumnWithIdentifierInSortOrderInSortRank(const QString &identifier, qint32 order,
                                                                 quint32 rank)
{
    mColumns.push_back(QVSortColumnPattern::sortColumnPatternWithIdentifier(identifier, order, rank));
}

qint32 QVSortPattern::sortOrderOfColumnAtIndex(quint32 index) const
{
    return index < mColumns.size() ? mColumns[index]->sortOrder() : 0;
}

quint32 QVSortPattern::sortRankOfColumnAtIndex(quint32 index) const
{
    return index < mColumns.size() ? mColumns[index]->sortRank() : 0;
}

quint32 QVSortPattern::breakMaskOfColumnAtIndex(quint32 index) const
{
    return index < mColumns.size() ? mColumns[index]->breakMask() : 0;
}

void QVSortPattern::setBreakMaskOfColumnAtIndex(quint32 mask, quint32 index)
{
    if (index < mColumns.size())
        mColumns[index]->setBreakMask(mask);
}

quint32 QVSortPattern::breakTypeOfColumnAtIndex(quint32 index) const
{
    return index < mColumns.size() ? mColumns[index]->breakType() : 0;
}

void QVSortPattern::setBreakTypeOfColumnAtIndex(quint32 type, quint32 index)
{
    if (index < mColumns.size())
        mColumns[index]->setBreakType(type);
}

// Past the end the answer is an invalid variant, which isEqual also takes to mean that there is no
// break value.
QVariant QVSortPattern::breakValueOfColumnAtIndex(quint32 index) const
{
    return index < mColumns.size() ? mColumns[index]->breakValue() : QVariant();
}

void QVSortPattern::setBreakValueOfColumnAtIndex(const QVariant &value, quint32 index)
{
    if (index < mColumns.size())
        mColumns[index]->setBreakValue(value);
}

// The column must be one of this pattern's entries. With A, B, C ranked 1, 2, 3, setting B to 0
// moves C to rank 2, gives B rank 0 and leaves a count of 2; switching B on again makes it the
// last key, rank 3. A change between two orders other than 0 keeps rank and count.
void QVSortPattern::setSortOrderOfColumn(qint32 order, QVSortColumnPattern &column)
{
    const qint32 old = column.sortOrder();
    quint32 rank = column.sortRank();
    if (old == 0 && order != 0) {
        ++mColumnsSortedNumber;
        rank = mColumnsSortedNumber;
    } else if (old != 0 && order == 0) {
        const quint32 removed = column.sortRank();
        // When the removed key was the last one, no rank lies above it and the loop can be
        // skipped.
        if (removed < mColumnsSortedNumber)
            for (const QVSortColumnPatternPtr &other : mColumns)
                if (other->sortRank() > removed)
                    other->setSortRank(other->sortRank() - 1);
        // The count is unsigned, so taking 1 from 0 would wrap to a huge number.
        if (mColumnsSortedNumber > 0)
            --mColumnsSortedNumber;
        rank = 0;
    } else if (old == 0 && order == 0) {
        // An unsorted entry must not keep a rank, or it would take part in the renumbering of the
        // others.
        rank = 0;
    }
    column.setSortRank(rank);
    column.setSortOrder(order);
}

void QVSortPattern::setSortOrderOfColumnAtIndex(qint32 order, quint32 index)
{
    if (index < mColumns.size())
        setSortOrderOfColumn(order, *mColumns[index]);
}

void QVSortPattern::setSortOrderOfColumnWithIdentifier(qint32 order, const QString &identifier)
{
    setSortOrderOfColumnAtIndex(order, indexOfColumnWithIdentifier(identifier));
}

qint32 QVSortPattern::toggleSortOrderOfColumnWithIdentifier(const QString &identifier)
{
    const QVSortColumnPatternPtr column = columnWithIdentifier(identifier);
    if (!column)
        return 0;
    // The orders run 0, -1, 1, 0: from 0 the subtraction gives -1, from -1 it gives -2, which
    // wraps to 1, and from 1 it gives 0.
    qint32 order = column->sortOrder() - 1;
    if (order <= -2)
        order = 1;
    setSortOrderOfColumn(order, *column);
    return order;
}

// Moves a key and shifts those between its old and new place by one. With A, B, C, D ranked 1 to
// 4, moving D to 2 makes B 3 and C 4; moving A to 3 instead makes B 1 and C 2. Pass a rank within
// 1..count to keep the ranks without gap.
void QVSortPattern::setSortRankOfColumnAtIndex(quint32 rank, quint32 index)
{
    if (index >= mColumns.size())
        return;
    QVSortColumnPattern &column = *mColumns[index];
    const quint32 old = column.sortRank();
    // If either rank is 0 there is no place to move from or to, so just this entry's rank is
    // written; order and count stay as they are.
    if (old >= 1 && rank >= 1) {
        for (const QVSortColumnPatternPtr &other : mColumns) {
            // Rank 0 means unranked and must not be shifted into the numbered range.
            if (other.get() == &column || other->sortRank() == 0)
                continue;
            const quint32 r = other->sortRank();
            if (rank < old && r >= rank && r <= old)
                other->setSortRank(r + 1);
            else if (rank >= old && r >= old && r <= rank)
                other->setSortRank(r - 1);
        }
    }
    column.setSortRank(rank);
}

void QVSortPattern::setSortRankOfColumnWithIdentifier(quint32 rank, const QString &identifier)
{
    setSortRankOfColumnAtIndex(rank, indexOfColumnWithIdentifier(identifier));
}

void QVSortPattern::adjustColumnsSortedNumber()
{
    mColumnsSortedNumber =
        quint32(std::count_if(mColumns.begin(), mColumns.end(),
                              [](const QVSortColumnPatternPtr &c) { return c->sortOrder() != 0; }));
}

// The vector is new but the entries are shared, so changing one changes the pattern. The stable
// sort keeps entry order among equal ranks: ranks 0, 2, 0, 1 give entries 0, 2, 3, 1.
std::vector<QVSortColumnPatternPtr> QVSortPattern::columnsSortedForSorts() const
{
    std::vector<QVSortColumnPatternPtr> sorted = mColumns;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QVSortColumnPatternPtr &a, const QVSortColumnPatternPtr &b) {
                         return a->sortRank() < b->sortRank();
                     });
    return sorted;
}

std::vector<QVSortColumnPatternPtr> QVSortPattern::columnsSortedForBreaks() const
{
    std::vector<QVSortColumnPatternPtr> sorted = mColumns;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QVSortColumnPatternPtr &a, const QVSortColumnPatternPtr &b) {
                         // Reading rank 0 as the largest value sends unranked entries to the end:
                         // ranks 0, 2, 0, 1 give entries 3, 1, 0, 2.
                         const quint32 ra = a->sortRank() == 0 ? 0xFFFFFFFFu : a->sortRank();
                         const quint32 rb = b->sortRank() == 0 ? 0xFFFFFFFFu : b->sortRank();
                         return ra < rb;
                     });
    return sorted;
}

// Walks both vectors with two cursors that step over entries of order 0, so unsorted columns,
// their break settings and the pattern's name do not count.
bool QVSortPattern::isEqual(const QVSortPattern &other) const
{
    auto nextSorted = [](const std::vector<QVSortColumnPatternPtr> &columns, size_t from) {
        while (from < columns.size() && columns[from]->sortOrder() == 0)
            ++from;
        return from;
    };
    size_t j = nextSorted(other.mColumns, 0);
    for (size_t i = nextSorted(mColumns, 0); i < mColumns.size(); i = nextSorted(mColumns, i + 1)) {
        if (j >= other.mColumns.size())
            return false;
        const QVSortColumnPattern &a = *mColumns[i];
        const QVSortColumnPattern &b = *other.mColumns[j];
        // Two missing break values agree, a missing and a present one do not. Values that cannot
        // be ordered against each other do not compare as 0 and so differ.
        const bool valuesAgree =
            a.breakValue().isValid() == b.breakValue().isValid() &&
            (!a.breakValue().isValid() || QVariant::compare(a.breakValue(), b.breakValue()) == 0);
        if (a.sortOrder() != b.sortOrder() || a.sortRank() != b.sortRank() ||
            a.breakMask() != b.breakMask() || a.breakType() != b.breakType() || !valuesAgree ||
            a.identifier() != b.identifier())
            return false;
        j = nextSorted(other.mColumns, j + 1);
    }
    // The other pattern must be used up too; otherwise it has further keys that this one lacks.
    return j >= other.mColumns.size();
}

// The three break fields are the mask, the type in hexadecimal and the value as text, which is
// empty for an invalid value.
QString QVSortPattern::description() const
{
    QString text = QStringLiteral("QVSortPattern \"%1\" (%2 sorted)\n").arg(mName).arg(mColumnsSortedNumber);
    for (const QVSortColumnPatternPtr &column : mColumns)
        text += QStringLiteral("  %1 order %2 rank %3 break %4/%5/%6\n")
                    .arg(column->identifier())
                    .arg(column->sortOrder())
                    .arg(column->sortRank())
                    .arg(column->breakMask())
                    .arg(column->breakType(), 0, 16)
                    .arg(column->breakValue().toString());
    return text;
}

void QVSortPattern::encodeWithCoder(QVKeyedArchiver &coder) const
{
    // A null name is passed as an invalid variant, which keeps it apart from an empty one.
    coder.encodeObjectForKey(mName.isNull() ? QVariant() : QVariant(mName), kNameKey);
    QVariantList columns;
    for (const QVSortColumnPatternPtr &column : mColumns)
        columns.append(qvVariantFromObject(column));
    coder.encodeObjectForKey(QVariant(columns), kColumnsKey);
    coder.encodeIntForKey(qint32(mColumnsSortedNumber), kColumnsSortedNumberKey);
}

void QVSortPattern::initWithCoder(QVKeyedUnarchiver &coder)
{
    mName = coder.containsValueForKey(kNameKey) ? coder.decodeStringForKey(kNameKey) : QString();
    mColumns.clear();
    for (const QVariant &item : coder.decodeArrayForKey(kColumnsKey)) {
        QVSortColumnPatternPtr column = qvObjectFromVariant<QVSortColumnPattern>(item);
        if (!column)
            throw QVArchiveException(QVArchiveException::BadValue,
                                     QStringLiteral("QVSortPattern: an entry is not a sort column pattern"));
        mColumns.push_back(std::move(column));
    }
    coder.decodeIntForKey(kColumnsSortedNumberKey); // recounted below, whatever was stored
    // Needed before any order is changed, because setSortOrderOfColumn derives the next rank from
    // this count.
    adjustColumnsSortedNumber();
}
