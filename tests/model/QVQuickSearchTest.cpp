#include "QVListFixtures.h"

#include "model/QVColumnPattern.h"
#include "values/QVDateFormatter.h"
#include "values/QVNumberFormatter.h"

using namespace QVListFixtures;
using Rows = std::vector<qint32>;

namespace {

class OrderFormula : public QVColumnFormula
{
public:
    explicit OrderFormula(qint32 flags = 0) : mFlags(flags) {}
    qint32 relationType() const override { return kCompiled; }
    qint32 relationFlags() const override { return mFlags; }
    QString formule() const override { return QString(); }
    std::shared_ptr<QVColumnFormula> mutableCopyFormula() const override
    {
        return std::make_shared<OrderFormula>(mFlags);
    }
    QString archiveClassName() const override { return QStringLiteral("OrderFormula"); }
    void encodeWithCoder(QVKeyedArchiver &) const override {}
    void initWithCoder(QVKeyedUnarchiver &) override {}

private:
    qint32 mFlags;
};

enum class Mode
{
    Cells,
    Lines
};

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

void useFormatter(QVList &list, const QVColumn &column, QVFormatterPtr formatter)
{
    list.columnPatternWithIdentifier(column.identifier())->setFormatter(std::move(formatter));
}

TEST(QuickSearch, WordsAreSplitAtSpacesAndNumbersAreRecognised)
{
    const auto words = QVQuickSearchItem::itemsWithFilterString(u"  dupont  12.5 x "_qs);
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0].type, QVQuickSearchItem::Word);
    EXPECT_EQ(words[1].type, QVQuickSearchItem::NumberWord);
    EXPECT_EQ(words[1].stringValue, u"12.5"_qs);
    EXPECT_EQ(words[2].stringValue, u"x"_qs);
}

struct TextCase
{
    const char16_t *cell;
    const char16_t *word;
    bool found;
};

TEST(QuickSearch, TextCellsMatchWordBeginningsBlindToCaseAndAccents)
{
    const TextCase cases[] = {{u"L'École du port", u"ecole", true},
                              {u"Préécole", u"ecole", false},
                              {u"Saint-Étienne", u"ETI", true},
                              {u"abc", u"abcd", false},
                              {u"Port", u"port", true},
                              {u"", u"a", false}};
    for (const TextCase &c : cases) {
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
    EXPECT_EQ(quick(*list, u"dupont paris"_qs, Mode::Cells), (Rows{1}));
    EXPECT_EQ(quick(*list, u"dupont paris"_qs, Mode::Lines), (Rows{0, 1}));
    EXPECT_EQ(quick(*list, u"paris"_qs, Mode::Lines), (Rows{0, 1, 2}));
}

TEST(QuickSearch, NumberWords)
{
    auto list = listWithRows(9);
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
    ASSERT_EQ(formatter->stringForObjectValue(1212.5), u"1 212,50"_qs);
    EXPECT_EQ(quick(*list, u"12,5"_qs, Mode::Cells), (Rows{0}));
    EXPECT_EQ(quick(*list, u"12,2"_qs, Mode::Lines), (Rows{2}));
}

TEST(QuickSearch, DateWordsAreDigitBoundInLinesModeOnly)
{
    auto list = listWithRows(2);
    const QVColumnPtr dates = addColumn(*list, QVColumn::Date, {day(2010, 5, 15), QVariant()});
    useFormatter(*list, *dates, std::make_shared<QVDateFormatter>(u"%d/%m/%Y"_qs, false));
    EXPECT_EQ(quick(*list, u"5"_qs, Mode::Lines), (Rows{}));
    EXPECT_EQ(quick(*list, u"05"_qs, Mode::Lines), (Rows{0}));
    EXPECT_EQ(quick(*list, u"1"_qs, Mode::Cells), (Rows{0}));
    EXPECT_EQ(quick(*list, u"2010"_qs, Mode::Cells), (Rows{0}));
}

TEST(QuickSearch, HiddenAndOrderDependentColumnsAreNeverSearched)
{
    auto list = listWithRows(2);
    addColumn(*list, QVColumn::Text, {u"a"_qs, u"b"_qs});
    const QVColumnPtr hidden = list->addColumnOfDataType(QVColumn::Text);
    hidden->setObjectValueAtLocation(u"secret"_qs, 0);
    const QVColumnPtr previous = addColumn(*list, QVColumn::Text, {u"prev"_qs, u"today"_qs});
    previous->setRelation(std::make_shared<OrderFormula>(QVColumnFormula::kReadsPreviousRow));
    const QVColumnPtr running = addColumn(*list, QVColumn::Text, {u"num"_qs, u""_qs});
    running->setRelation(std::make_shared<OrderFormula>(QVColumnFormula::kReadsRowNumber));
    const QVColumnPtr today = addColumn(*list, QVColumn::Text, {u""_qs, u"today"_qs});
    today->setRelation(std::make_shared<OrderFormula>(QVColumnFormula::kReadsToday));
    for (Mode mode : {Mode::Cells, Mode::Lines}) {
        EXPECT_EQ(quick(*list, u"secret"_qs, mode), (Rows{}));
        EXPECT_EQ(quick(*list, u"prev"_qs, mode), (Rows{}));
        EXPECT_EQ(quick(*list, u"num"_qs, mode), (Rows{}));
        EXPECT_EQ(quick(*list, u"today"_qs, mode), (Rows{1}));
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
    EXPECT_EQ(toVector(list->quickSearchInCellsInRows(words, rows)), (Rows{3, 0, 2}));
    list->setQuickSearchFilterString(u"x"_qs);
    list->setQuickSearchRecentSearches({u"x"_qs, u"y"_qs});
    EXPECT_EQ(list->quickSearchFilterString(), u"x"_qs);
    EXPECT_EQ(list->quickSearchRecentSearches().size(), 2);
}

} // namespace
