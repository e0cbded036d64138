// The quick search: the words of the toolbar's search field filter the rows
// left by the sort and the search. Number and date cells are matched through
// their displayed text, so each distinct value of such a column is formatted
// and matched against all the words once per filtering; rows then read the
// answer of their value.
//
// Two things keep the formatting down to what a word can find:
//  - a date format that shows only the day (or only the local wall-clock
//    time) is written from the local day (or time) read off the buffer with
//    QVLocalDays, without a time-zone lookup per value; with a day-only
//    format the answers are kept by local day in a table, so a column of
//    timestamps costs one text per day;
//  - a decimal word under a number format whose written form can be
//    foreseen is only tried on the values whose integer part can be the
//    word's, compared arithmetically; the text stays the judge of a match.
#include "model/QVList.h"

#include "model/QVColumnFormatters.h"
#include "model/QVColumnPattern.h"
#include "model/QVLocalDays.h"
#include "platform/QVProgress.h"
#include "values/QVDateArray.h"
#include "values/QVDateFormatter.h"
#include "values/QVDoubleArray.h"
#include "values/QVNumberFormatter.h"
#include "values/QVStringArray.h"
#include "values/QVTextFolding.h"

#include <QDateTime>

#include <bit>
#include <cmath>
#include <typeinfo>

namespace {

// Words beyond this many are matched without the per-value memory.
constexpr size_t kMaxMemoWords = 31;

enum class Mode
{
    Cells,
    Lines
};

struct Word
{
    QString text;
    bool searchable = false; // a word or a number word
    bool numeric = false;    // only the digits 0 to 9
    std::optional<double> number;
};

// How the answers of a date column are kept, by what its format shows.
enum class DateKeying
{
    Instant,   // anything else: each cell value is written as it is
    WallClock, // the local date and time, no zone: written from the wall clock
    Day        // the local date only: written and kept by local day
};

DateKeying dateKeyingOf(const QVFormatter *formatter)
{
    // A formatter of another class may write dates its own way.
    if (!formatter || typeid(*formatter) != typeid(QVDateFormatter))
        return DateKeying::Instant;
    using C = QVDateFormatter::Conversion;
    DateKeying keying = DateKeying::Day;
    for (const int code : static_cast<const QVDateFormatter *>(formatter)->formatDictionary()) {
        switch (code) {
        case C::ShortWeekday:
        case C::Weekday:
        case C::ShortMonth:
        case C::Month:
        case C::Day:
        case C::DayUnpadded:
        case C::Fraction:
        case C::DayOfYear:
        case C::DayOfYearUnpadded:
        case C::MonthNumber:
        case C::MonthNumberUnpadded:
        case C::WeekdayNumber:
        case C::Week:
        case C::ShortYear:
        case C::Year:
            break;
        case C::Hour:
        case C::HourUnpadded:
        case C::Hour12:
        case C::Hour12Unpadded:
        case C::Minute:
        case C::Second:
        case C::Meridiem:
            keying = DateKeying::WallClock;
            break;
        default:
            // The zone, and the locale's formats, which may show anything.
            return DateKeying::Instant;
        }
    }
    return keying;
}

// The local wall-clock time as a date-time in UTC: the formatter writes the
// same fields from it as from the local date-time, without asking the zone.
QDateTime wallClockDateTime(qint64 localSeconds)
{
    const qint64 seconds = localSeconds % 86400 < 0 ? localSeconds % 86400 + 86400 : localSeconds % 86400;
    const qint64 day = (localSeconds - seconds) / 86400;
    return QDateTime(QDate::fromJulianDay(day + 2440588),
                     QTime::fromMSecsSinceStartOfDay(int(seconds * 1000)), Qt::UTC);
}

char16_t folded(QChar c)
{
    return c.toCaseFolded().unicode();
}

bool foldsToDigit(QChar c)
{
    const char16_t f = folded(c);
    return f >= u'0' && f <= u'9';
}

// The magnitudes of one section's values whose text may begin with a
// decimal word: all, none, or those from low to high.
struct DecimalWindow
{
    enum Kind
    {
        None,
        All,
        Range
    } kind = All;
    double low = 0;
    double high = 0;

    bool admits(double magnitude) const
    {
        return kind == All || (kind == Range && magnitude >= low && magnitude <= high);
    }
};

// Which values of a number column may show a text beginning with a decimal
// word, foreseen from the format's sections. A section writes its prefix,
// the integer digits (grouped or not), the decimal separator and the
// fraction, and its suffix; the grouping separators and spaces are taken out
// before the word is compared. When the decimal separator, the grouping
// separator and the suffixes cannot be mistaken for digits or for each other,
// a text that begins with prefix + A + separator (A the word's digits before
// its separator) has the integer digits A, so the value lies within one of
// A. Anything less plain admits every value.
struct DecimalFilter
{
    DecimalWindow positive;
    DecimalWindow negative;

    bool admits(double value) const
    {
        if (std::isnan(value))
            return false; // written as nothing
        if (value == 0 || std::isinf(value))
            return true;
        if (value > 0)
            return positive.admits(value);
        // A negative value too small to show is written by the positive section.
        return -value < 1 || negative.admits(-value);
    }

    static DecimalFilter forWord(const QVNumberFormatter *formatter, const QString &word)
    {
        DecimalFilter filter;
        if (!formatter || typeid(*formatter) != typeid(QVNumberFormatter) ||
            formatter->type() == QVNumberFormatter::Duration)
            return filter;
        const QString separator = formatter->decimalSeparator();
        const QString grouping = formatter->thousandSeparator();
        const bool removes = formatter->hasThousandSeparators() && !grouping.isEmpty();
        if (separator.isEmpty() || separator[0] == QLatin1Char(' ') || foldsToDigit(separator[0]))
            return filter;
        for (const QChar c : grouping)
            if (foldsToDigit(c) || folded(c) == folded(separator[0]))
                return filter;
        const QVNumberFormatPattern &pattern = formatter->pattern();
        for (const QString &suffix : {pattern.positive().suffix, pattern.negative().suffix})
            for (const QChar c : suffix)
                if (foldsToDigit(c))
                    return filter;
        const auto window = [&](const QVNumberFormatPattern::Section &section) {
            QString prefix = section.prefix;
            if (removes) {
                prefix.remove(grouping);
                prefix.remove(QLatin1Char(' '));
            }
            const QStringView text(word);
            if (!section.hasDigits || prefix.size() >= text.size())
                return DecimalWindow{QStringView(prefix).startsWith(text, Qt::CaseInsensitive)
                                         ? DecimalWindow::All
                                         : DecimalWindow::None};
            if (!text.startsWith(prefix, Qt::CaseInsensitive))
                return DecimalWindow{DecimalWindow::None};
            const QStringView rest = text.mid(prefix.size());
            qsizetype digits = 0;
            while (digits < rest.size() && rest[digits] >= u'0' && rest[digits] <= u'9')
                ++digits;
            if (digits == rest.size() || folded(rest[digits]) != folded(separator[0]))
                return DecimalWindow{DecimalWindow::All};
            const double integer = digits == 0 ? 0.0 : rest.left(digits).toString().toDouble();
            return DecimalWindow{DecimalWindow::Range, integer * (1 - 1e-9) - 1, integer * (1 + 1e-9) + 1};
        };
        filter.positive = window(pattern.positive());
        filter.negative = window(pattern.negative());
        return filter;
    }
};

class SearchedColumn
{
public:
    SearchedColumn(const QVColumn &column, QVFormatterPtr formatter, const std::vector<Word> &words,
                   Mode mode)
        : mColumn(column), mType(column.type()), mFormatter(std::move(formatter)), mWords(words), mMode(mode)
    {
        if (mType == QVColumn::Text)
            mStrings = dynamic_cast<const QVStringArray *>(column.contenu());
        if (mType == QVColumn::Number) {
            mNumbers = dynamic_cast<const QVDoubleArray *>(column.contenu());
            mNumberFormatter = dynamic_cast<const QVNumberFormatter *>(mFormatter.get());
            // Split each word at this column's decimal separator once.
            const QString separator = mNumberFormatter ? mNumberFormatter->decimalSeparator() : QString();
            for (const Word &word : words)
                mParts.push_back(separator.isEmpty() ? 0 : int(word.text.count(separator)) + 1);
            for (size_t w = 0; w < words.size() && w < 32; ++w) {
                if (words[w].searchable && words[w].number && mNumberFormatter)
                    mNumberTests.push_back(numberTest(*words[w].number, mParts[w] == 1, 1u << w));
                mFilters.push_back(mParts[w] == 2 ? DecimalFilter::forWord(mNumberFormatter, words[w].text)
                                                  : DecimalFilter{});
                if (mParts[w] == 2)
                    mDecimalWords |= 1u << w;
            }
        }
        if (mType == QVColumn::Date) {
            mDates = dynamic_cast<const QVDateArray *>(column.contenu());
            mKeying = dateKeyingOf(mFormatter.get());
        }
    }

    // Whether rows read their answers as masks of all the words at once.
    bool memoized() const { return mType != QVColumn::Text && mWords.size() <= kMaxMemoWords; }

    // Bit w set when word w matches the cell of the stored row (words that
    // are not searchable never do here).
    quint32 maskOfRow(quint32 row)
    {
        if (mType == QVColumn::Number && mNumbers) {
            // Equal and integer words need no text; decimal words read the
            // shown text, made once per distinct value.
            const double value = mNumbers->doubleAtLocation(row);
            quint32 mask = 0;
            for (const NumberTest &test : mNumberTests)
                if (value >= test.low && value <= test.high)
                    mask |= test.bit;
            // Only values that may show a decimal word are written.
            bool admitted = false;
            for (quint32 rest = mDecimalWords & ~mask; rest && !admitted; rest &= rest - 1)
                admitted = mFilters[size_t(std::countr_zero(rest))].admits(value);
            if (admitted)
                mask |= cachedMask(std::bit_cast<quint64>(value), [&] {
                    quint32 decimals = 0;
                    for (size_t w = 0; w < mWords.size() && w < 32; ++w)
                        if ((mDecimalWords >> w) & 1u && matchesNumber(row, value, w))
                            decimals |= 1u << w;
                    return decimals;
                });
            return mask;
        }
        if (mType == QVColumn::Date && mDates) {
            const double interval = mDates->timeIntervalAtLocation(row);
            // The null date lies far before kWallClockRange: it is written as
            // the formatter has it.
            if (mKeying != DateKeying::Instant && std::fabs(interval) <= QVLocalDays::kWallClockRange) {
                const qint64 local = mDays.wallClockSecondsOf(interval);
                if (mKeying == DateKeying::Day)
                    return maskOfDay(local >= 0 ? local / 86400 : -((-local + 86399) / 86400));
                return cachedMask(std::bit_cast<quint64>(interval), [&] {
                    return maskOfDateText(mFormatter->stringForObjectValue(wallClockDateTime(local)));
                });
            }
            return cachedMask(std::bit_cast<quint64>(interval), [&] { return computeMask(row); });
        }
        return computeMask(row);
    }

    // One word alone, for text cells and long word lists.
    bool matchesWord(quint32 row, size_t w)
    {
        if (w < 32 && memoized())
            return (maskOfRow(row) >> w) & 1u;
        return computeWord(row, w);
    }

private:
    // The values a number word finds without its text, from low to high:
    // the word's number itself, and for an integer word every number of its
    // unit (the floor, or for a negative word the ceiling, equal to the
    // word's), as matchesNumber has it.
    struct NumberTest
    {
        double low;
        double high;
        quint32 bit;
    };
    static NumberTest numberTest(double number, bool integer, quint32 bit)
    {
        // From 2^52 on every double is a whole number: its unit is itself.
        if (!integer || !(std::fabs(number) < 4503599627370496.0))
            return {number, number, bit};
        if (number < 0) {
            const double ceiling = std::ceil(number);
            return {std::nextafter(ceiling - 1, 0.0), ceiling, bit};
        }
        const double floor = std::floor(number);
        return {floor, std::nextafter(floor + 1, 0.0), bit};
    }

    // The answers by local day, in a table grown to take the days met;
    // bit 31 (never a word's, see kMaxMemoWords) marks a day answered.
    quint32 maskOfDay(qint64 day)
    {
        constexpr quint32 kKnown = 1u << 31;
        qint64 at = day - mDayBase;
        if (at < 0 || at >= qint64(mDayMasks.size())) {
            const qint64 size = qint64(mDayMasks.size());
            const qint64 margin = std::max<qint64>(1024, size);
            const qint64 low = size == 0 ? day - margin : std::min(mDayBase, day - margin);
            const qint64 high = size == 0 ? day + margin : std::max(mDayBase + size, day + margin);
            std::vector<quint32> table(size_t(high - low), 0);
            std::copy(mDayMasks.begin(), mDayMasks.end(), table.begin() + (mDayBase - low));
            mDayMasks.swap(table);
            mDayBase = low;
            at = day - low;
        }
        quint32 &slot = mDayMasks[size_t(at)];
        if (!(slot & kKnown))
            slot = kKnown | maskOfDateText(mFormatter->stringForObjectValue(wallClockDateTime(day * 86400)));
        return slot & ~kKnown;
    }

    quint32 maskOfDateText(const QString &text) const
    {
        quint32 mask = 0;
        const size_t count = std::min(mWords.size(), size_t(32));
        for (size_t w = 0; w < count; ++w)
            if (matchesDateText(text, mWords[w]))
                mask |= 1u << w;
        return mask;
    }

    bool matchesDateText(const QString &text, const Word &word) const
    {
        if (!word.searchable || text.isEmpty())
            return false;
        return mMode == Mode::Lines && word.numeric
                   ? QVStringAdditions::qvFindWordNumeric(text, word.text)
                   : QVStringAdditions::qvFindWordBeginningWith(text, word.text);
    }

    // A memory of masks by value (open addressing, grown at half load):
    // dates repeat, and a value's text is made once however many rows hold it.
    template <typename Compute> quint32 cachedMask(quint64 key, Compute compute)
    {
        if (mCache.empty())
            mCache.resize(size_t(1) << mCacheBits);
        for (size_t i = slotOf(key);; i = (i + 1) & (mCache.size() - 1)) {
            Slot &slot = mCache[i];
            if (slot.used && slot.key == key)
                return slot.mask;
            if (!slot.used) {
                slot = {key, compute(), true};
                const quint32 mask = slot.mask;
                if (++mCacheCount * 2 > mCache.size())
                    growCache();
                return mask;
            }
        }
    }
    size_t slotOf(quint64 key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - mCacheBits)); }
    void growCache()
    {
        std::vector<Slot> old(size_t(1) << ++mCacheBits);
        old.swap(mCache);
        for (const Slot &slot : old) {
            if (!slot.used)
                continue;
            size_t i = slotOf(slot.key);
            while (mCache[i].used)
                i = (i + 1) & (mCache.size() - 1);
            mCache[i] = slot;
        }
    }

    quint32 computeMask(quint32 row)
    {
        quint32 mask = 0;
        const size_t count = std::min(mWords.size(), size_t(32));
        for (size_t w = 0; w < count; ++w)
            if (computeWord(row, w))
                mask |= 1u << w;
        return mask;
    }

    // The cell's text as its formatter shows it, made once per row.
    const QString &cellText(quint32 row)
    {
        if (mTextRow != qint64(row)) {
            mText = mColumn.stringValueAtLocationFormatter(row, mFormatter.get());
            mTextRow = row;
        }
        return mText;
    }

    bool computeWord(quint32 row, size_t w)
    {
        const Word &word = mWords[w];
        if (!word.searchable)
            return false;
        switch (mType) {
        case QVColumn::Text:
            return mStrings &&
                   QVCFCharactersFindWordBeginningWith(mStrings->stringViewAtLocation(row), word.text);
        case QVColumn::Number:
            return mNumbers && matchesNumber(row, mNumbers->doubleAtLocation(row), w);
        case QVColumn::Date:
            return mFormatter && matchesDateText(cellText(row), word);
        default:
            return false;
        }
    }

    bool matchesNumber(quint32 row, double value, size_t w)
    {
        const Word &word = mWords[w];
        if (!word.searchable || !word.number || !mNumberFormatter)
            return false;
        // Compared in double precision: 16777217 is not 16777216.
        const double number = *word.number;
        if (value == number)
            return true;
        switch (mParts[w]) {
        case 1:
            // An integer word finds every number of its unit: 12 finds 12.5, -12 finds -12.5.
            if (std::isnan(value))
                return false;
            return number < 0 ? std::ceil(value) == std::ceil(number)
                              : std::floor(value) == std::floor(number);
        case 2: {
            QString shown = cellText(row);
            const QString grouping = mNumberFormatter->thousandSeparator();
            if (mNumberFormatter->hasThousandSeparators() && !grouping.isEmpty()) {
                shown.remove(grouping);
                shown.remove(QLatin1Char(' '));
            }
            return QVStringAdditions::qvHasCaseInsensitivePrefix(shown, word.text);
        }
        default:
            return false;
        }
    }

    const QVColumn &mColumn;
    quint32 mType;
    QVFormatterPtr mFormatter;
    const QVNumberFormatter *mNumberFormatter = nullptr;
    const std::vector<Word> &mWords;
    Mode mMode;
    const QVStringArray *mStrings = nullptr;
    const QVDoubleArray *mNumbers = nullptr;
    std::vector<int> mParts;
    std::vector<NumberTest> mNumberTests; // words that have a number, but for their text
    std::vector<DecimalFilter> mFilters;  // by word, for decimal words
    const QVDateArray *mDates = nullptr;
    DateKeying mKeying = DateKeying::Instant;
    QVLocalDays mDays;
    std::vector<quint32> mDayMasks;
    qint64 mDayBase = 0;
    quint32 mDecimalWords = 0;
    struct Slot
    {
        quint64 key = 0;
        quint32 mask = 0;
        bool used = false;
    };
    int mCacheBits = 10;
    size_t mCacheCount = 0;
    std::vector<Slot> mCache;
    qint64 mTextRow = -1;
    QString mText;
};

bool isOrderDependent(const QVColumn &column)
{
    const QVColumnFormulaPtr &formula = column.relation();
    return formula && formula->relationType() == QVColumnFormula::kCompiled &&
           (formula->relationFlags() &
            (QVColumnFormula::kReadsPreviousRow | QVColumnFormula::kReadsRowNumber)) != 0;
}

std::vector<Word> prepareWords(QVQuickSearchItems &items)
{
    const QVFormatterPtr reader = QVColumn::defaultFormatterForType(QVColumn::Number);
    std::vector<Word> words;
    words.reserve(items.size());
    for (QVQuickSearchItem &item : items) {
        QVariant number;
        item.numberValue.reset();
        if (reader && reader->getObjectValueForString(&number, item.stringValue, nullptr) &&
            number.isValid() && !std::isnan(number.toDouble()))
            item.numberValue = number.toDouble();
        Word word;
        word.text = item.stringValue;
        word.searchable = item.type == QVQuickSearchItem::Word || item.type == QVQuickSearchItem::NumberWord;
        word.numeric = QVStringAdditions::isNumeric(word.text);
        word.number = item.numberValue;
        words.push_back(std::move(word));
    }
    return words;
}

} // namespace

namespace {

// A step of `progress` per row passed, told a stride at a time; once it is
// cancelled the rows are left part way.
template <typename Keep>
void keepRows(QVIntegerArray &rows, quint32 rowCount, QVProgress *progress, Keep keep)
{
    auto *entries = static_cast<qint32 *>(rows.pointerToLocation(0));
    const quint32 count = rows.numberOfItems();
    if (progress)
        progress->setTotal(count);
    QVProgressSteps steps(progress, 4096);
    quint32 out = 0;
    for (quint32 k = 0; k < count; ++k) {
        const qint32 row = entries[k];
        if (row >= 0 && quint32(row) < rowCount && keep(quint32(row)))
            entries[out++] = row;
        if (progress && !steps.step())
            break;
    }
    rows.setLength(out);
}

std::vector<SearchedColumn> searchedColumns(const QVList &list, const std::vector<Word> &words, Mode mode)
{
    std::vector<SearchedColumn> columns;
    for (const QVColumnPtr &column : list.columns()) {
        if (!list.isColumnVisible(*column) || isOrderDependent(*column) ||
            column->nombre() != list.numberOfRecordedRows() || column->isAppendingRows())
            continue;
        QVFormatterPtr formatter;
        if (column->type() == QVColumn::Number || column->type() == QVColumn::Date) {
            const QVColumnPatternPtr pattern = list.columnPatternWithIdentifier(column->identifier());
            if (pattern && QVColumnFormatters::formatterFitsType(pattern->formatter().get(), column->type()))
                formatter = pattern->formatter();
        }
        columns.emplace_back(*column, formatter, words, mode);
    }
    return columns;
}

} // namespace

QVIntegerArray &QVList::quickSearchInCellsInRows(QVQuickSearchItems &items, QVIntegerArray &rows,
                                                 QVProgress *progress) const
{
    const std::vector<Word> words = prepareWords(items);
    std::vector<SearchedColumn> columns = searchedColumns(*this, words, Mode::Cells);
    // Words that are neither words nor number words count as found.
    quint32 all = 0;
    for (size_t w = 0; w < words.size() && w < 32; ++w)
        if (words[w].searchable)
            all |= 1u << w;
    keepRows(rows, mNumberOfRecordedRows, progress, [&](quint32 row) {
        for (SearchedColumn &column : columns) {
            if (column.memoized()) {
                if ((column.maskOfRow(row) & all) == all)
                    return true;
                continue;
            }
            bool every = true;
            for (size_t w = 0; w < words.size() && every; ++w)
                every = !words[w].searchable || column.matchesWord(row, w);
            if (every)
                return true;
        }
        return false;
    });
    return rows;
}

QVIntegerArray &QVList::quickSearchInLinesInRows(QVQuickSearchItems &items, QVIntegerArray &rows,
                                                 QVProgress *progress) const
{
    const std::vector<Word> words = prepareWords(items);
    for (const Word &word : words)
        if (!word.searchable) {
            // Such a word is found in no line.
            rows.setLength(0);
            return rows;
        }
    std::vector<SearchedColumn> columns = searchedColumns(*this, words, Mode::Lines);
    const bool memo = words.size() <= kMaxMemoWords;
    const quint32 all = memo ? (words.size() == 32 ? 0xFFFFFFFFu : (1u << words.size()) - 1) : 0;
    keepRows(rows, mNumberOfRecordedRows, progress, [&](quint32 row) {
        if (memo) {
            quint32 found = 0;
            for (SearchedColumn &column : columns) {
                found |= column.maskOfRow(row);
                if ((found & all) == all)
                    return true;
            }
            return all == 0;
        }
        for (size_t w = 0; w < words.size(); ++w) {
            bool found = false;
            for (SearchedColumn &column : columns)
                if ((found = column.matchesWord(row, w)))
                    break;
            if (!found)
                return false;
        }
        return true;
    });
    return rows;
}
