/*
 * Checks the quick search, which splits a typed text into words and keeps the rows whose content
 * matches them. A typical test builds a small list with the fixtures, fills a column, sets its
 * formatter and calls quick(), which passes all the rows through the cells search or the lines
 * search and returns those left. Decimal numbers and dates are matched on the text their formatter
 * shows, so the formatter has to be in place before the search runs. Two larger tests work out the
 * expected rows from that shown text instead of listing them. One test needs no list and checks
 * the local time arithmetic of QVLocalDays by itself.
 */
#include "QVListFixtures.h"

#include "model/QVColumnPattern.h"
#include "model/QVLocalDays.h"
#include "support/ZoneScope.h"
#include "values/QVDateArray.h"
#include "values/QVDateFormatter.h"
#include "values/QVNumberFormatter.h"
#include "values/QVTextFolding.h"

using namespace QVListFixtures;
using Rows = std::vector<qint32>;

namespace {

// The two searches differ once several words are typed: Cells wants them all in one cell, Lines
// accepts them spread over the cells of a row. They also treat digits in dates differently, so a
// test either loops over both or names the one it means.
enum class Mode
{
    Cells,
    Lines
};

// The search removes the rows that do not match from the array it is given, so a new array of all
// rows is built for each call and read back afterwards. Row numbers start at 0.
Rows quick(const QVList &list, const QString &text, Mode mode)
{
    QVQuickSearchItems words = QVQuickSearchItem::itemsWithFilterString(text);
    QVIntegerArray rows = allRows(list);
    if (mode == Mode::Cells)
        list.quickSearchInCellsInRows(words, rows);
    else
        list.quickSearchInLinesInRows(words, rows);
    return toVector(rows);
}

// The formatter is held by the list's pattern for the column, not by the column, and is looked up
// by identifier, so the column must already be in the list. Tests that keep their own pointer can
// still ask the same formatter for the shown text.
void useFormatter(QVList &list, const QVColumn &column, QVFormatterPtr formatter)
{
    list.columnPatternWithIdentifier(column.identifier())->setFormatter(std::move(formatter));
}

TEST(QuickSearch, WordsAreSplitAtSpacesAndNumbersAreRecognised)
{
    // Leading, trailing and doubled spaces must give no empty words, hence exactly 3. The count is
    // asserted, not just expected, because the lines after it index words 0 to 2.
    const auto words = QVQuickSearchItem::itemsWithFilterString(u"  dupont  12.5 x "_qs);
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0].type, QVQuickSearchItem::Word);
    EXPECT_EQ(words[1].type, QVQuickSearchItem::NumberWord);
    EXPECT_EQ(words[1].stringValue, u"12.5"_qs);
    EXPECT_EQ(words[2].stringValue, u"x"_qs);
}

struct QuickSearchTextCase
{
    const char16_t *cell;
    const char16_t *word;
    bool found;
};

TEST(QuickSearch, TextCellsMatchWordBeginningsBlindToCaseAndAccents)
{
    // A word may begin after an apostrophe or a hyphen, so ecole is found in L'École and ETI in
    // Saint-Étienne. In Préécole it stands in mid-word and does not count. Two cases cover a word
    // longer than the cell and a cell without text.
    const QuickSearchTextCase cases[] = {{u"L'École du port", u"ecole", true},
                                         {u"Préécole", u"ecole", false},
                                         {u"Saint-Étienne", u"ETI", true},
                                         {u"abc", u"abcd", false},
                                         {u"Port", u"port", true},
                                         {u"", u"a", false}};
    for (const QuickSearchTextCase &c : cases) {
        auto list = listWithRows(1);
        addColumn(*list, QVColumn::Text, {QString::fromUtf16(c.cell)});
        for (Mode mode : {Mode::Cells, Mode::Lines})
            EXPECT_EQ(quick(*list, QString::fromUtf16(c.word), mode).size(), c.found ? 1u : 0u)
                << QString::fromUtf16(c.cell).toStdString();
    }
}

TEST(QuickSearch, CellsModeWantsEveryWordInOneCellLinesModeInTheRow)
{
    auto list = listWithRows(3);
    addColumn(*list, QVColumn::Text, {u"Dupont"_qs, u"Dupont Paris"_qs, u"Martin"_qs});
    addColumn(*list, QVColumn::Text, {u"Paris"_qs, u""_qs, u"Paris"_qs});
    // Row 0 has the two words in two columns, so only the lines search joins them. Row 1 has both
    // in one cell and passes either search; row 2 lacks Dupont.
    EXPECT_EQ(quick(*list, u"dupont paris"_qs, Mode::Cells), (Rows{1}));
    EXPECT_EQ(quick(*list, u"dupont paris"_qs, Mode::Lines), (Rows{0, 1}));
    EXPECT_EQ(quick(*list, u"paris"_qs, Mode::Lines), (Rows{0, 1, 2}));
}

TEST(QuickSearch, NumberWords)
{
    auto list = listWithRows(9);
    // A word that is a whole number is compared with the whole part of the cell: 12 finds 12.0,
    // 12.5 and 12.99, but not 11.99, nor 120.0 although its text begins with 12. The sign counts,
    // so -12 finds rows 5 and 6 and 12 finds neither. The empty cell in row 7 is found by none of
    // the words.
    const QVColumnPtr numbers = addColumn(
        *list, QVColumn::Number, {12.0, 12.5, 12.99, 11.99, 120.0, -12.0, -12.5, kEmpty, 16777216.0});
    auto formatter = QVNumberFormatter::defaultFormatter();
    formatter->setDecimalSeparator(u","_qs);
    formatter->setThousandSeparator(u" "_qs);
    useFormatter(*list, *numbers, formatter);
    struct Case
    {
        QString word;
        Rows found;
    };
    // 16777216 is 2 to the power 24, above which single precision loses the odd whole numbers:
    // 16777217 would round to it and find row 8.
    const Case cases[] = {{u"12"_qs, {0, 1, 2}},
                          {u"-12"_qs, {5, 6}},
                          // Double precision: 16777217 is another number.
                          {u"16777217"_qs, {}},
                          {u"16777216"_qs, {8}}};
    for (const Case &c : cases)
        for (Mode mode : {Mode::Cells, Mode::Lines})
            EXPECT_EQ(quick(*list, c.word, mode), c.found) << c.word.toStdString();
}

TEST(QuickSearch, DecimalWordsMatchTheShownTextWithoutGrouping)
{
    auto list = listWithRows(4);
    const QVColumnPtr numbers = addColumn(*list, QVColumn::Number, {12.5, 1212.5, 12.25, 13.5});
    auto formatter = QVNumberFormatter::defaultFormatter();
    formatter->setDecimalSeparator(u","_qs);
    formatter->setThousandSeparator(u" "_qs);
    useFormatter(*list, *numbers, formatter);
    // The expectations below depend on grouping and on two decimals, so this text is asserted
    // first. Without its space 1 212,50 reads 1212,50 and does not begin with 12,5, while 12.5,
    // shown as 12,50, does.
    ASSERT_EQ(formatter->stringForObjectValue(1212.5), u"1 212,50"_qs);
    EXPECT_EQ(quick(*list, u"12,5"_qs, Mode::Cells), (Rows{0}));
    EXPECT_EQ(quick(*list, u"12,2"_qs, Mode::Lines), (Rows{2}));
}

// What a decimal word finds, worked out from each value's shown text: a word
// that reads as a number finds the cell equal to it, and the cells whose text
// begins with the word once grouping separators and spaces are taken out.
Rows decimalOracle(const QVNumberFormatter &formatter, const std::vector<double> &values, const QString &word)
{
    QVariant read;
    std::optional<double> number;
    // The word is read with the default number formatter, not the column's own, so the format
    // under test has no say in whether it is a number. Reading can succeed and still give no value
    // or NaN; number then stays unset and the answer is no rows.
    if (QVColumn::defaultFormatterForType(QVColumn::Number)->getObjectValueForString(&read, word, nullptr) &&
        read.isValid() && !std::isnan(read.toDouble()))
        number = read.toDouble();
    Rows found;
    if (!number)
        return found;
    for (size_t r = 0; r < values.size(); ++r) {
        QString shown = formatter.stringForObjectValue(values[r]);
        // Only the shown text loses its separators; the word is compared as typed. With a space
        // for grouping, 1 234,50 becomes 1234,50, which begins with 1234,5. Plain spaces are
        // removed as well, but only when grouping is in use.
        if (formatter.hasThousandSeparators() && !formatter.thousandSeparator().isEmpty()) {
            shown.remove(formatter.thousandSeparator());
            shown.remove(QLatin1Char(' '));
        }
        // Equality is needed beside the prefix because a format may hide decimals: under ,0 the
        // value 12.5 is shown without its fraction, yet a word read as 12.5 still has to find it.
        if (values[r] == *number || QVStringAdditions::qvHasCaseInsensitivePrefix(shown, word))
            found.push_back(qint32(r));
    }
    return found;
}

TEST(QuickSearch, DecimalWordsFindWhatTheTextShowsUnderEveryFormat)
{
    // Many values sit where rounding changes the text: to two decimals 12.499 shows as 12.50 and
    // 1234.996 as 1235.00, so the number's own digits cannot decide the match. -0.004 rounds to
    // zero while being negative, and 1e300 is far beyond the integer types. Leading zeros do not
    // make a floating literal octal, so 0012.5 is a second 12.5.
    const std::vector<double> values = {12.5,      12.54,
                                        12.499,    1212.5,
                                        1234.5,    1234.56,
                                        1233.999,  1234.996,
                                        -12.5,     -1234.5,
                                        -0.004,    0.5,
                                        0.05,      0.0,
                                        12.0,      125.0,
                                        kEmpty,    99.995,
                                        100.0,     1234567.5,
                                        -0.5,      1e300,
                                        -1234.996, 0.996,
                                        0012.5,    std::numeric_limits<double>::infinity()};
    struct Case
    {
        const char16_t *format;
        const char16_t *decimal;
        const char16_t *grouping;
        std::vector<const char16_t *> words;
    };
    // Formats are written with a comma for grouping and a point for decimals, whatever separators
    // are then set: ,0.00 with a decimal comma and a space shows 1234.5 as 1 234,50. The last case
    // has a letter as decimal separator, so its words 12a5 and 12A5 differ only in case, and an
    // empty grouping separator.
    const Case cases[] = {
        {u",0.00;0.00;-,0.00",
         u".",
         u",",
         {u"12.5", u"1234.5", u"1235.0", u"-12.5", u"0.0", u"12.", u"1,234.5"}},
        {u",0.00", u",", u" ", {u"12,5", u"1234,5", u"-1234,5", u"1212,5", u"0,5", u"99,9", u"1234,99"}},
        {u"#.00", u".", u",", {u".5", u".05", u"12.5", u"1.0", u"-.5", u"1234.99"}},
        {u"0000.0", u".", u",", {u"0012.5", u"12.5", u"1235.0", u"0000.5", u"-0012.5"}},
        {u"\u20AC,0.00", u".", u",", {u"\u20AC12.5", u"12.5", u"\u20AC1234.5", u"-\u20AC12.5"}},
        {u"0.00 %", u".", u",", {u"12.5", u"12.50%", u"100.0"}},
        {u"0.00;0;(0.00)", u".", u",", {u"(12.5", u"12.5", u"(0.0", u"0.0"}},
        {u",0.00", u",", u".", {u"1.234,5", u"1234,5", u"12,5"}},
        {u",0", u".", u",", {u"12.5", u"1234.5", u"1235.0"}},
        {u"#,##0.000", u"a", u"", {u"12a5", u"12A5", u"1234a99"}},
    };
    for (const Case &c : cases) {
        auto list = listWithRows(quint32(values.size()));
        QVariantList cells;
        for (double v : values)
            cells.append(v);
        const QVColumnPtr numbers = addColumn(*list, QVColumn::Number, cells);
        auto formatter = QVNumberFormatter::defaultFormatter();
        formatter->setFormat(QString::fromUtf16(c.format));
        formatter->setDecimalSeparator(QString::fromUtf16(c.decimal));
        formatter->setThousandSeparator(QString::fromUtf16(c.grouping));
        useFormatter(*list, *numbers, formatter);
        for (const char16_t *w : c.words) {
            const QString word = QString::fromUtf16(w);
            const Rows expected = decimalOracle(*formatter, values, word);
            for (Mode mode : {Mode::Cells, Mode::Lines})
                EXPECT_EQ(quick(*list, word, mode), expected)
                    << QString::fromUtf16(c.format).toStdString() << " " << word.toStdString();
        }
    }
}

TEST(QuickSearch, DecimalWordsUnderPlainFormats)
{
    struct Case
    {
        const char16_t *format;
        double value;
        const char16_t *word;
        bool found;
    };
    // These results are written by hand, independently of decimalOracle. The match starts at the
    // first character shown: 12.54 under 0000.0 shows 0012.5, which 0012.5 finds and 12.5 does
    // not. A euro sign or an opening parenthesis in front has the same effect.
    const Case cases[] = {{u"#.00", 0.5, u".5", true},
                          {u"#.00", 1.5, u".5", false},
                          {u"0000.0", 12.54, u"0012.5", true},
                          {u"0000.0", 12.54, u"12.5", false},
                          {u"0.00", 1234.996, u"1235.0", true},
                          {u"0.00", 1234.996, u"1234.9", false},
                          {u"0.00;0;(0.00)", -12.54, u"12.5", false},
                          {u"0.00;0;-0.00", -12.54, u"-12.5", true},
                          {u"\u20AC,0.00", 12.54, u"\u20AC12.5", true},
                          {u"\u20AC,0.00", 12.54, u"12.5", false}};
    for (const Case &c : cases) {
        auto list = listWithRows(1);
        const QVColumnPtr numbers = addColumn(*list, QVColumn::Number, {c.value});
        auto formatter = QVNumberFormatter::defaultFormatter();
        formatter->setFormat(QString::fromUtf16(c.format));
        formatter->setDecimalSeparator(u"."_qs);
        useFormatter(*list, *numbers, formatter);
        EXPECT_EQ(quick(*list, QString::fromUtf16(c.word), Mode::Cells).size(), c.found ? 1u : 0u)
            << QString::fromUtf16(c.format).toStdString() << " " << c.value;
    }
}

TEST(QuickSearch, DateWordsFindWhatTheTextShowsAcrossDaysAndZones)
{
    // Instants around midnights and time-zone changes, some a hair before a
    // second that the millisecond rounding reaches, and the null date.
    std::vector<double> instants = {QVDateArray::kNullTimeInterval, -3e9, 0.0, 2.5e10};
    // Intervals count from 1 January 2001 UTC: 978307200 seconds are the 11323 days from 1970 to
    // that date, taken off the Unix time.
    const double base = QDateTime(QDate(2012, 3, 20), QTime(0, 0), Qt::UTC).toSecsSinceEpoch() - 978307200.0;
    // The step is 18397 seconds, a little over a fifth of a day, so the time of day drifts from
    // one day to the next instead of repeating. The 250 days run from 20 March to late November
    // 2012, across spring and autumn clock changes.
    for (double t = base; t < base + 250 * 86400.0; t += 86400.0 / 5 + 1117.0)
        instants.push_back(t);
    for (double day = base; day < base + 250 * 86400.0; day += 86400.0 * 7)
        for (double offset : {-14.0 * 3600, -11.0 * 3600, -3600.0, -0.0004, -0.0006, 0.0, 3600.0})
            instants.push_back(day + offset);
    const char16_t *formats[] = {u"%d/%m/%Y",          u"%A %e %B %Y, day %j week %W",
                                 u"%d/%m/%y %H:%M:%S", u"%e %b %I %p",
                                 u"%d %H:%M %Z",       u"%x"};
    const char16_t *words[] = {u"05", u"5", u"1", u"2012", u"00", u"23", u"59", u"sun", u"mar", u"12"};
    for (const char *zone :
         {"Europe/Paris", "America/New_York", "Australia/Lord_Howe", "Africa/Casablanca"}) {
        // Declared first in the block, so the zone holds while the list, the formatters and the
        // expected texts are made and is given back after they are destroyed.
        const ZoneScope scope(zone);
        auto list = listWithRows(quint32(instants.size()));
        const QVColumnPtr dates = addColumn(*list, QVColumn::Date, {});
        // The intervals go in as raw doubles. Passing them as QDateTime values would round them to
        // milliseconds and lose the offsets of a fraction of one. They are added in the order of
        // instants, so row r and shown[r] are the same instant.
        auto cells = std::make_unique<QVDateArray>();
        for (double t : instants)
            cells->appendTimeInterval(t);
        dates->changeContenu(std::move(cells));
        for (const char16_t *format : formats) {
            const auto formatter = std::make_shared<QVDateFormatter>(QString::fromUtf16(format), false);
            useFormatter(*list, *dates, formatter);
            std::vector<QString> shown;
            for (double t : instants)
                shown.push_back(formatter->stringForObjectValue(QVDateArray::dateTimeFromTimeInterval(t)));
            for (const char16_t *w : words) {
                const QString word = QString::fromUtf16(w);
                for (Mode mode : {Mode::Cells, Mode::Lines}) {
                    Rows expected;
                    for (size_t r = 0; r < shown.size(); ++r) {
                        // A word of digits follows the numeric rule in lines mode only; in cells
                        // mode it is a word beginning like the others. The oracle has to choose
                        // per mode, or 5 would be expected in the wrong rows.
                        const bool numeric = mode == Mode::Lines && QVStringAdditions::isNumeric(word);
                        if (!shown[r].isEmpty() &&
                            (numeric ? QVStringAdditions::qvFindWordNumeric(shown[r], word)
                                     : QVStringAdditions::qvFindWordBeginningWith(shown[r], word)))
                            expected.push_back(qint32(r));
                    }
                    EXPECT_EQ(quick(*list, word, mode), expected)
                        << zone << " " << QString::fromUtf16(format).toStdString() << " "
                        << word.toStdString();
                }
            }
        }
    }
}

TEST(QuickSearch, LocalDaysSeeShortSpellsOfAnotherOffset)
{
    // Summer time for the 20 days from the 100th day of each year: some years
    // the spell lies inside one block of days with the same offset at its ends.
    const ZoneScope scope("XST0XDT,J100/0,J120/0");
    QVLocalDays days;
    const double start = QDateTime(QDate(2010, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch() - 978307200.0;
    // Four checks a day over 8 times 365 days go through the spell, 10 to 30 April, in each of the
    // 8 years. An offset taken for a whole block from its two ends would be an hour short inside
    // it.
    for (double t = start; t < start + 8 * 365 * 86400.0; t += 6 * 3600.0) {
        const QDateTime local = QVDateArray::dateTimeFromTimeInterval(t);
        // Wall-clock seconds count the local date and time as if they were UTC: 00:00:05 local on
        // 2 January 1970 is 86405, whatever the zone's offset.
        const qint64 expected =
            QDate(1970, 1, 1).daysTo(local.date()) * 86400 + local.time().msecsSinceStartOfDay() / 1000;
        ASSERT_EQ(days.wallClockSecondsOf(t), expected) << t;
    }
}

TEST(QuickSearch, DateWordsAreDigitBoundInLinesModeOnly)
{
    auto list = listWithRows(2);
    const QVColumnPtr dates = addColumn(*list, QVColumn::Date, {day(2010, 5, 15), QVariant()});
    useFormatter(*list, *dates, std::make_shared<QVDateFormatter>(u"%d/%m/%Y"_qs, false));
    // The cell shows 15/05/2010. In lines mode a number must stand whole between non-digits, so 5
    // is found neither in 15 nor in 05, while 05 is found. In cells mode the beginning is enough,
    // so 1 finds 15. Row 1 has no date and is not found.
    EXPECT_EQ(quick(*list, u"5"_qs, Mode::Lines), (Rows{}));
    EXPECT_EQ(quick(*list, u"05"_qs, Mode::Lines), (Rows{0}));
    EXPECT_EQ(quick(*list, u"1"_qs, Mode::Cells), (Rows{0}));
    EXPECT_EQ(quick(*list, u"2010"_qs, Mode::Cells), (Rows{0}));
}

// Formula columns that follow the display order are left out too: that is
// tested with real formulas in tests/document.
TEST(QuickSearch, HiddenColumnsAreNeverSearched)
{
    auto list = listWithRows(2);
    addColumn(*list, QVColumn::Text, {u"a"_qs, u"b"_qs});
    // This column comes straight from the list, not through the fixture's addColumn. Row 0 does
    // hold the word, so finding nothing shows that the column was skipped; the search for b shows
    // that the other column was still read.
    const QVColumnPtr hidden = list->addColumnOfDataType(QVColumn::Text);
    hidden->setObjectValueAtLocation(u"secret"_qs, 0);
    for (Mode mode : {Mode::Cells, Mode::Lines}) {
        EXPECT_EQ(quick(*list, u"secret"_qs, mode), (Rows{}));
        EXPECT_EQ(quick(*list, u"b"_qs, mode), (Rows{1}));
    }
}

TEST(QuickSearch, RowsKeepTheirOrderAndTheListKeepsItsText)
{
    auto list = listWithRows(4);
    addColumn(*list, QVColumn::Text, {u"x1"_qs, u"y"_qs, u"x2"_qs, u"x3"_qs});
    QVQuickSearchItems words = QVQuickSearchItem::itemsWithFilterString(u"x"_qs);
    QVIntegerArray rows;
    for (qint32 r : {3, 1, 0, 2})
        rows.appendInt(r);
    // The rows are given out of order on purpose: dropping row 1, which holds y, must leave 3, 0,
    // 2 and not a sorted list. The search also returns the filtered rows, which quick() does not
    // use.
    EXPECT_EQ(toVector(list->quickSearchInCellsInRows(words, rows)), (Rows{3, 0, 2}));
    list->setQuickSearchFilterString(u"x"_qs);
    list->setQuickSearchRecentSearches({u"x"_qs, u"y"_qs});
    EXPECT_EQ(list->quickSearchFilterString(), u"x"_qs);
    EXPECT_EQ(list->quickSearchRecentSearches().size(), 2);
}

} // namespace
