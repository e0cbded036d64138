// Searching the list: each entry of a search becomes a test of one row,
// and the rows the sort gave go through the tests in chunks, side by side on
// the application's pool, the kept rows of each chunk then put back together
// in their order. Operators 1 to 10 answer from the column's sorted index: a
// bisection gives the run of the index they keep, which for numbers and
// dates is a range of the cells' sort keys, tested on the values themselves;
// partial dates are compared date by date; substrings are scanned on the
// folded units of the cells, last, on the rows the other tests left.
#include "model/QVList.h"

#include "model/QVColumnOrder.h"
#include "model/QVLocalDays.h"
#include "platform/QVPoolChunks.h"
#include "platform/QVProgress.h"
#include "values/QVDateAdditions.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVStringArray.h"
#include "values/QV_DateSearch.h"

#include <cstring>
#include <memory>
#include <vector>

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
    const auto span = [](quint32 from, quint32 to) { return QVRange{from, to > from ? to - from : 0}; };
    // The index orders the empty number or date before every other value
    // (an empty text is a text like any other), and a criterion that does
    // not read stands for the empty value: the ranges take them in as the
    // order says.
    switch (entry.searchOperator()) {
    case QVSearchColumnPattern::Equal:
        return {a, true};
    case QVSearchColumnPattern::Different:
        return {a, false};
    case QVSearchColumnPattern::Less:
        return {span(0, p), true};
    case QVSearchColumnPattern::AtMost:
        return {span(0, pk), true};
    case QVSearchColumnPattern::Greater:
        return {span(pk, n), true};
    case QVSearchColumnPattern::AtLeast:
        return {span(p, n), true};
    case QVSearchColumnPattern::Between:
    case QVSearchColumnPattern::NotBetween: {
        // From the smaller bound's first equal value to the larger bound's
        // last, whichever order the bounds were typed in.
        const QVRange b = column.findValueInIndex(entry.maxValueForSearch());
        const QVRange between = span(std::min(p, b.location), std::max(pk, b.location + b.length));
        return {between, entry.searchOperator() == QVSearchColumnPattern::Between};
    }
    case QVSearchColumnPattern::BeginsWith:
    case QVSearchColumnPattern::NotBeginsWith: {
        // A criterion that is text, an empty one included, begins every text
        // it is the start of, as the sort reads letters (accents and case
        // aside); without a criterion nothing begins so.
        const QVariant &value = entry.minValueForSearch();
        QVRange run{p, 0};
        if (column.type() == QVColumn::Text && value.metaType().id() == QMetaType::QString) {
            const QString text = value.toString();
            run = text.isEmpty() ? QVRange{0, n} : column.findBeginsWithInIndex(text);
        }
        return {run, entry.searchOperator() == QVSearchColumnPattern::BeginsWith};
    }
    default:
        return {{0, n}, true};
    }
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

// A test of one row, asked of many rows at once.
class RowTest
{
public:
    virtual ~RowTest() = default;
    // Keeps, in order and in place, the rows of rows[0, count) the test
    // accepts (every one a stored row); answers how many.
    virtual quint32 keep(qint32 *rows, quint32 count) const = 0;
};

// Keeps the rows where `accepts(row)`, without a branch per row.
template <typename Accepts> quint32 keepWhere(qint32 *rows, quint32 count, const Accepts &accepts)
{
    quint32 out = 0;
    for (quint32 k = 0; k < count; ++k) {
        const qint32 row = rows[k];
        rows[out] = row;
        out += accepts(quint32(row)) ? 1 : 0;
    }
    return out;
}

// Nothing, or everything.
class ConstantTest final : public RowTest
{
public:
    explicit ConstantTest(bool keeps) : mKeeps(keeps) {}
    quint32 keep(qint32 *, quint32 count) const override { return mKeeps ? count : 0; }

private:
    bool mKeeps;
};

// Numbers and dates: an index run between two run boundaries holds exactly
// the cells whose sort key lies between the keys of its first and last
// entries, so the run is tested on the values, a cell at a time in the
// order of the rows, with no table by row.
class KeyRangeTest final : public RowTest
{
public:
    KeyRangeTest(const double *values, bool dates, std::uint64_t low, std::uint64_t high, bool inside)
        : mValues(values), mDates(dates), mLow(low), mSpan(high - low), mInside(inside)
    {
    }
    quint32 keep(qint32 *rows, quint32 count) const override
    {
        return mDates ? keepKeys(rows, count, [](double v) { return QVColumnOrder::dateKey(v); })
                      : keepKeys(rows, count, [](double v) { return QVColumnOrder::numberKey(v); });
    }

private:
    template <typename Key> quint32 keepKeys(qint32 *rows, quint32 count, Key key) const
    {
        const double *values = mValues;
        const std::uint64_t low = mLow, span = mSpan;
        const bool inside = mInside;
        return keepWhere(rows, count,
                         [&](quint32 row) { return (key(values[row]) - low <= span) == inside; });
    }

    const double *mValues;
    bool mDates;
    std::uint64_t mLow;
    std::uint64_t mSpan;
    bool mInside;
};

// Texts: the index positions themselves. A short run is marked in a table
// by row, so that a row costs one byte to look up; a long one is looked up
// in the column's inverse table, kept from one search to the next.
class IndexRangeTest final : public RowTest
{
public:
    IndexRangeTest(const QVColumn &column, QVRange range, bool inside)
        : mColumn(column), mFrom(range.location), mEnd(quint64(range.location) + range.length),
          mInside(inside)
    {
        const quint32 n = column.nombre();
        if (range.length <= n / 8) {
            mMarks.assign(n, 0);
            const qint32 *index = column.index().constData();
            const quint32 end = quint32(std::min<quint64>(mEnd, column.index().numberOfItems()));
            for (quint32 k = range.location; k < end; ++k)
                mMarks[quint32(index[k]) >> 1] = 1;
        } else {
            // Made here, once, rather than by the first thread to ask.
            column.locationOfRowInIndex(0);
        }
    }
    quint32 keep(qint32 *rows, quint32 count) const override
    {
        if (!mMarks.empty()) {
            const std::uint8_t wanted = mInside ? 1 : 0;
            return keepWhere(rows, count, [&](quint32 row) { return mMarks[row] == wanted; });
        }
        return keepWhere(rows, count, [&](quint32 row) {
            const qint32 position = mColumn.locationOfRowInIndex(row);
            const bool within = position >= 0 && quint32(position) >= mFrom && quint64(position) < mEnd;
            return within == mInside;
        });
    }

private:
    const QVColumn &mColumn;
    quint32 mFrom;
    quint64 mEnd;
    bool mInside;
    std::vector<std::uint8_t> mMarks;
};

// Operators 1 to 10 as a test; nothing for a column they cannot read so.
std::unique_ptr<RowTest> rangeTest(const QVColumn &column, const QVSearchColumnPattern &entry)
{
    const Kept kept = keptRange(column, entry);
    if (column.type() == QVColumn::Text)
        return std::make_unique<IndexRangeTest>(column, kept.range, kept.inside);
    const bool dates = column.type() == QVColumn::Date;
    const double *values = nullptr;
    if (const auto *numbers = dynamic_cast<const QVDoubleArray *>(column.contenu()); numbers && !dates)
        values = numbers->constData();
    else if (const auto *cells = dynamic_cast<const QVDateArray *>(column.contenu()); cells && dates)
        values = cells->constData();
    if (!values)
        return std::make_unique<IndexRangeTest>(column, kept.range, kept.inside);
    const QVIntegerArray &index = column.index();
    const quint64 end =
        std::min<quint64>(quint64(kept.range.location) + kept.range.length, index.numberOfItems());
    if (end <= kept.range.location)
        return std::make_unique<ConstantTest>(!kept.inside);
    const auto keyAt = [&](quint64 k) {
        const double value = values[quint32(index.constData()[k]) >> 1];
        return dates ? QVColumnOrder::dateKey(value) : QVColumnOrder::numberKey(value);
    };
    return std::make_unique<KeyRangeTest>(values, dates, keyAt(kept.range.location), keyAt(end - 1),
                                          kept.inside);
}

// Partial dates compared cell by cell (components 0 of a criterion match
// anything). An empty cell has no day to compare: only the negative
// operators keep it, and those that compare no day (9 to 12), which keep
// every cell.
class DateRuleTest final : public RowTest
{
public:
    DateRuleTest(const double *cells, qint32 op, const QV_DateSearch &a, std::optional<QV_DateSearch> b)
        : mCells(cells), mOp(op), mA(a), mB(std::move(b))
    {
    }
    quint32 keep(qint32 *rows, quint32 count) const override
    {
        const bool keepsEmpty = mOp == QVSearchColumnPattern::Different ||
                                mOp == QVSearchColumnPattern::NotBetween ||
                                mOp > QVSearchColumnPattern::NotBetween;
        QVLocalDays days; // of this chunk's thread
        return keepWhere(rows, count, [&](quint32 row) {
            if (QVColumnOrder::dateKey(mCells[row]) == 0)
                return keepsEmpty;
            const QVLocalDays::Day day = days.dayOf(mCells[row]);
            const int y = day.year, m = day.month, d = day.day;
            if (mB) {
                const bool between =
                    QVDateAdditions::compareDatePartsForSearch(mA.yearOfCommonEra(), mA.monthOfYear(),
                                                               mA.dayOfMonth(), y, m, d, 6) &&
                    QVDateAdditions::compareDatePartsForSearch(mB->yearOfCommonEra(), mB->monthOfYear(),
                                                               mB->dayOfMonth(), y, m, d, 4);
                return mOp == QVSearchColumnPattern::Between ? between : !between;
            }
            return QVDateAdditions::compareDatePartsForSearch(mA.yearOfCommonEra(), mA.monthOfYear(),
                                                              mA.dayOfMonth(), y, m, d, mOp);
        });
    }

private:
    const double *mCells;
    qint32 mOp;
    QV_DateSearch mA;
    std::optional<QV_DateSearch> mB;
};

// Whether a text contains a part, case ignored, as QVColumnOrder::containsText
// says: the part folded once, each unit of the text folded once, through a
// table of all 65,536 units, and a place tried only where the first unit
// matches.
class ContainsTest final : public RowTest
{
public:
    ContainsTest(const QVStringArray &strings, const QString &part, bool inside)
        : mStrings(strings), mInside(inside)
    {
        const QVector<char16_t> &fold = foldTable();
        for (const QChar c : part)
            mPart.push_back(fold[c.unicode()]);
    }
    quint32 keep(qint32 *rows, quint32 count) const override
    {
        const char16_t *fold = foldTable().constData();
        const char16_t *part = mPart.data();
        const quint32 m = quint32(mPart.size());
        const char16_t first = part[0];
        return keepWhere(rows, count, [&](quint32 row) {
            quint32 length = 0;
            const char16_t *text = mStrings.charactersAtLocationIoLength(row, &length);
            bool found = false;
            for (quint32 s = 0; !found && s + m <= length; ++s) {
                if (fold[text[s]] != first)
                    continue;
                quint32 i = 1;
                while (i < m && fold[text[s + i]] == part[i])
                    ++i;
                found = i == m;
            }
            return found == mInside;
        });
    }

private:
    static const QVector<char16_t> &foldTable()
    {
        static const QVector<char16_t> table = [] {
            QVector<char16_t> units(0x10000);
            for (quint32 u = 0; u < 0x10000; ++u)
                units[qsizetype(u)] = QVColumnOrder::foldedUnit(char16_t(u));
            return units;
        }();
        return table;
    }

    const QVStringArray &mStrings;
    bool mInside;
    std::vector<char16_t> mPart;
};

// The tests of the search's entries, cheapest first, as the entries say
// them; tests that cannot keep a row are met first.
std::vector<std::unique_ptr<RowTest>> testsOfEntries(const std::vector<Entry> &entries)
{
    std::vector<std::unique_ptr<RowTest>> tests;
    for (const auto &[entry, column] : entries) {
        const qint32 op = entry->searchMask();
        if (op >= QVSearchColumnPattern::Equal && op <= QVSearchColumnPattern::NotBeginsWith &&
            !entry->isRangeWithoutBounds())
            tests.push_back(rangeTest(*column, *entry));
    }
    for (const auto &[entry, column] : entries) {
        if (!entry->isDateRule() || column->type() != QVColumn::Date)
            continue;
        const auto *dates = dynamic_cast<const QVDateArray *>(column->contenu());
        const qint32 op = entry->searchOperator();
        const std::optional<QV_DateSearch> a = partsCriterion(entry->minValueForSearch());
        if (!a || !dates)
            continue;
        if (op == QVSearchColumnPattern::Between || op == QVSearchColumnPattern::NotBetween) {
            if (const std::optional<QV_DateSearch> b = partsCriterion(entry->maxValueForSearch()))
                tests.push_back(std::make_unique<DateRuleTest>(dates->constData(), op, *a, b));
        } else {
            tests.push_back(std::make_unique<DateRuleTest>(dates->constData(), op, *a, std::nullopt));
        }
    }
    for (const auto &[entry, column] : entries) {
        const qint32 op = entry->searchMask();
        if ((op != QVSearchColumnPattern::Contains && op != QVSearchColumnPattern::NotContains) ||
            column->type() != QVColumn::Text)
            continue;
        const QVariant &value = entry->minValueForSearch();
        if (!value.isValid() || value.isNull() || !value.canConvert<QString>())
            continue;
        const QString text = value.toString();
        const bool inside = op == QVSearchColumnPattern::Contains;
        const auto *strings = dynamic_cast<const QVStringArray *>(column->contenu());
        if (text.isEmpty()) {
            // Nothing contains the empty text.
            if (inside)
                tests.push_back(std::make_unique<ConstantTest>(false));
            continue;
        }
        if (strings)
            tests.push_back(std::make_unique<ContainsTest>(*strings, text, inside));
    }
    return tests;
}

// Rows a chunk holds, and the fewest rows worth more than one chunk.
constexpr quint32 kChunkRows = 1 << 15;

// Keeps, in order, the rows that are stored rows of the list and pass every test.
void keepRowsPassingTests(QVIntegerArray &rows, quint32 rowCount,
                          const std::vector<std::unique_ptr<RowTest>> &tests, QVProgress *progress)
{
    const quint32 count = rows.numberOfItems();
    if (progress)
        progress->setTotal(count);
    if (tests.empty() || count == 0)
        return;
    auto *entries = static_cast<qint32 *>(rows.pointerToLocation(0));
    const quint32 chunks = (count + kChunkRows - 1) / kChunkRows;
    std::vector<quint32> kept(chunks, 0);
    const auto work = [&](int c) {
        qint32 *chunk = entries + quint64(c) * kChunkRows;
        const quint32 size = std::min<quint32>(kChunkRows, count - quint32(c) * kChunkRows);
        // Once cancelled, the chunks left keep nothing.
        if (QVProgress::isCancelled(progress))
            return;
        quint32 left = keepWhere(chunk, size, [rowCount](quint32 row) { return row < rowCount; });
        for (size_t t = 0; t < tests.size() && left > 0; ++t)
            left = tests[t]->keep(chunk, left);
        kept[size_t(c)] = left;
        if (progress)
            progress->advance(size);
    };
    if (chunks == 1)
        work(0);
    else
        QVPoolChunks::run(int(chunks), QVPoolChunks::helpersFor(7), work);
    // Each chunk's rows after the previous chunks' ones.
    quint32 at = kept[0];
    for (quint32 c = 1; c < chunks; ++c) {
        if (kept[c] > 0)
            std::memmove(entries + at, entries + quint64(c) * kChunkRows, kept[c] * sizeof(qint32));
        at += kept[c];
    }
    rows.setLength(at);
}

} // namespace

void QVList::setCurrentSearch(QVSearchPatternPtr search)
{
    mCurrentSearch = search ? std::move(search) : QVSearchPattern::searchPatternWithName(localizedSans());
}

void QVList::searchInRowsUsingSearchPattern(QVIntegerArray &rows, const QVSearchPattern *search,
                                            QVProgress *progress) const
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
    if (entries.empty() || rows.numberOfItems() == 0)
        return;
    keepRowsPassingTests(rows, mNumberOfRecordedRows, testsOfEntries(entries), progress);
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
