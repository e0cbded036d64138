// Searching the list: the entries of a search filter the rows the sort gave,
// cheapest step first. Operators 1 to 10 are ranges of the column's sorted
// index (a bisection and one pass over the rows); partial dates are compared
// date by date; substrings are scanned last, on the rows that are left.
#include "model/QVList.h"

#include "model/QVColumnOrder.h"
#include "model/QVLocalDays.h"
#include "values/QVDateAdditions.h"
#include "values/QVDateArray.h"
#include "values/QV_DateSearch.h"

namespace {

using Entry = std::pair<QVSearchColumnPatternPtr, const QVColumn *>;

// The index range an operator of 1 to 10 keeps, and whether it keeps the
// rows inside it or outside.
struct Kept
{
    QVRange range;
    bool inside;
};

Kept keptRange(const QVColumn &column, const QVSearchColumnPattern &entry)
{
    const quint32 n = column.index().numberOfItems();
    const QVRange a = column.findValueInIndex(entry.minValueForSearch());
    const quint32 p = a.location;
    const quint32 pk = a.location + a.length;
    // An empty number or date has no value to order: it sorts first in the
    // index, and the ordering operators start after the empty cells. Empty
    // text is a text like any other and keeps its place.
    const quint32 first = column.type() == QVColumn::Text ? 0 : column.findValueInIndex(QVariant()).length;
    const auto ordered = [first](quint32 from, quint32 to) {
        from = std::max(from, first);
        return QVRange{from, to > from ? to - from : 0};
    };
    switch (entry.searchOperator()) {
    case QVSearchColumnPattern::Equal:
        return {a, true};
    case QVSearchColumnPattern::Different:
        return {a, false};
    case QVSearchColumnPattern::Less:
        return {ordered(0, p), true};
    case QVSearchColumnPattern::AtMost:
        return {ordered(0, pk), true};
    case QVSearchColumnPattern::Greater:
        return {ordered(pk, n), true};
    case QVSearchColumnPattern::AtLeast:
        return {ordered(p, n), true};
    case QVSearchColumnPattern::Between:
    case QVSearchColumnPattern::NotBetween: {
        // From the smaller bound's first equal value to the larger bound's
        // last, whichever order the bounds were typed in.
        const QVRange b = column.findValueInIndex(entry.maxValueForSearch());
        const quint32 from = std::min(p, b.location);
        const quint32 to = std::max(pk, b.location + b.length);
        // Not between keeps what lies outside the whole range, empty cells included.
        if (entry.searchOperator() == QVSearchColumnPattern::NotBetween)
            return {{from, to - from}, false};
        return {ordered(from, to), true};
    }
    case QVSearchColumnPattern::BeginsWith:
    case QVSearchColumnPattern::NotBeginsWith: {
        const QVariant &value = entry.minValueForSearch();
        const QVRange run = column.type() == QVColumn::Text && value.metaType().id() == QMetaType::QString
                                ? column.findBeginsWithFromRange(value.toString(), a)
                                : QVRange{p, 0};
        return {run, entry.searchOperator() == QVSearchColumnPattern::BeginsWith};
    }
    default:
        return {{0, n}, true};
    }
}

// Keeps the rows whose index position lies inside (or outside) the range. A
// short range is marked in a table by row number, so that the pass over the
// rows reads one byte per row instead of the row's index position.
void keepRowsOfRange(const QVColumn &column, QVIntegerArray &rows, bool inside, QVRange range)
{
    const quint32 n = column.nombre();
    if (range.length > n / 8) {
        column.keepRowsInsideRange(rows, inside, range);
        return;
    }
    std::vector<std::uint8_t> marks(n, 0);
    const qint32 *index = column.index().constData();
    const quint32 end =
        std::min<quint64>(quint64(range.location) + range.length, column.index().numberOfItems());
    for (quint32 k = range.location; k < end; ++k)
        marks[quint32(index[k]) >> 1] = 1;
    const std::uint8_t wanted = inside ? 1 : 0;
    auto *entries = static_cast<qint32 *>(rows.pointerToLocation(0));
    quint32 out = 0;
    for (quint32 k = 0, count = rows.numberOfItems(); k < count; ++k) {
        const qint32 row = entries[k];
        if (row >= 0 && quint32(row) < n && marks[quint32(row)] == wanted)
            entries[out++] = row;
    }
    rows.setLength(out);
}

// A converted date criterion as a date to compare part by part.
std::optional<QV_DateSearch> partsCriterion(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QV_DateSearch>())
        return value.value<QV_DateSearch>();
    if (value.metaType().id() == QMetaType::QDateTime) {
        const QDate day = value.toDateTime().date();
        if (day.isValid())
            return QV_DateSearch(QVDateAdditions::yearOfCommonEra(day), day.month(), day.day());
    }
    return std::nullopt;
}

// Partial dates compared cell by cell (components 0 of a criterion match
// anything). An empty cell has no day to compare: only the negative
// operators keep it, as they do in the index.
void keepRowsWithDateRule(const QVColumn &column, QVIntegerArray &rows, qint32 op, const QV_DateSearch &a,
                          const QV_DateSearch *b)
{
    const bool keepsEmpty = op == QVSearchColumnPattern::Different || op == QVSearchColumnPattern::NotBetween;
    const auto *dates = dynamic_cast<const QVDateArray *>(column.contenu());
    if (!dates)
        return;
    const double *cells = dates->constData();
    const quint32 count = column.nombre();
    QVLocalDays days;
    auto *entries = static_cast<qint32 *>(rows.pointerToLocation(0));
    quint32 out = 0;
    for (quint32 k = 0, n = rows.numberOfItems(); k < n; ++k) {
        const qint32 row = entries[k];
        if (row < 0 || quint32(row) >= count)
            continue;
        if (QVColumnOrder::dateKey(cells[row]) == 0) {
            if (keepsEmpty)
                entries[out++] = row;
            continue;
        }
        const QVLocalDays::Day day = days.dayOf(cells[row]);
        const int y = day.year, m = day.month, d = day.day;
        bool keep;
        if (b) {
            const bool between = QVDateAdditions::compareDatePartsForSearch(
                                     a.yearOfCommonEra(), a.monthOfYear(), a.dayOfMonth(), y, m, d, 6) &&
                                 QVDateAdditions::compareDatePartsForSearch(
                                     b->yearOfCommonEra(), b->monthOfYear(), b->dayOfMonth(), y, m, d, 4);
            keep = op == QVSearchColumnPattern::Between ? between : !between;
        } else {
            keep = QVDateAdditions::compareDatePartsForSearch(a.yearOfCommonEra(), a.monthOfYear(),
                                                              a.dayOfMonth(), y, m, d, op);
        }
        if (keep)
            entries[out++] = row;
    }
    rows.setLength(out);
}

} // namespace

void QVList::setCurrentSearch(QVSearchPatternPtr search)
{
    mCurrentSearch = search ? std::move(search) : QVSearchPattern::searchPatternWithName(localizedSans());
}

void QVList::searchInRowsUsingSearchPattern(QVIntegerArray &rows, const QVSearchPattern *search) const
{
    if (!search || search->numberOfColumns() == 0)
        return;
    // Converted criteria and date-rule flags stay on this copy.
    const std::shared_ptr<QVSearchPattern> prepared = search->mutableCopy();
    std::vector<Entry> entries;
    for (const QVSearchColumnPatternPtr &entry : prepared->columns()) {
        const QVColumnPtr column = columnWithIdentifier(entry->identifier());
        // An entry whose column is gone has nothing to say about the rows.
        if (!column || column->nombre() != mNumberOfRecordedRows || column->isAppendingRows())
            continue;
        if (entry->prepareForSearchInList(column->type(), this))
            entries.emplace_back(entry, column.get());
    }
    if (entries.empty())
        return;

    for (const auto &[entry, column] : entries) {
        if (rows.numberOfItems() == 0)
            return;
        const qint32 op = entry->searchMask();
        if (op >= QVSearchColumnPattern::Equal && op <= QVSearchColumnPattern::NotBeginsWith) {
            const Kept kept = keptRange(*column, *entry);
            keepRowsOfRange(*column, rows, kept.inside, kept.range);
        }
    }

    for (const auto &[entry, column] : entries) {
        if (rows.numberOfItems() == 0)
            return;
        if (!entry->isDateRule() || column->type() != QVColumn::Date)
            continue;
        const qint32 op = entry->searchOperator();
        const std::optional<QV_DateSearch> a = partsCriterion(entry->minValueForSearch());
        if (!a)
            continue;
        if (op == QVSearchColumnPattern::Between || op == QVSearchColumnPattern::NotBetween) {
            const std::optional<QV_DateSearch> b = partsCriterion(entry->maxValueForSearch());
            if (b)
                keepRowsWithDateRule(*column, rows, op, *a, &*b);
        } else {
            keepRowsWithDateRule(*column, rows, op, *a, nullptr);
        }
    }

    for (const auto &[entry, column] : entries) {
        if (rows.numberOfItems() == 0)
            return;
        const qint32 op = entry->searchMask();
        if ((op != QVSearchColumnPattern::Contains && op != QVSearchColumnPattern::NotContains) ||
            column->type() != QVColumn::Text)
            continue;
        const QVariant &value = entry->minValueForSearch();
        if (!value.isValid() || value.isNull() || !value.canConvert<QString>())
            continue;
        const QString text = value.toString();
        const bool inside = op == QVSearchColumnPattern::Contains;
        if (text.isEmpty()) {
            // Nothing contains the empty text.
            if (inside)
                rows.setLength(0);
            continue;
        }
        column->keepRowsWithSubstringInside(rows, text, inside);
    }
}

void QVList::expandSearchPattern(QVSearchPattern &search) const
{
    search.expandWithIdentifiers(identifiersOfColumns());
}

QVSearchPatternPtr QVList::emptySearchPattern()
{
    sortColumnsByTitle();
    QVSearchPatternPtr search = QVSearchPattern::searchPatternWithName(localizedSans());
    for (const QVColumnPtr &column : mColumns)
        search->addColumnWithIdentifier(column->identifier());
    return search;
}
