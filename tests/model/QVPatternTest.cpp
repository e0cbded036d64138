/*
 * Checks column patterns, which hold how a column is shown, and the presentation that keeps them
 * as an ordered visible set and a hidden one. Edits made through the list must reach both the
 * visible pattern and the one the column itself holds, so several tests read the two. Hiding a
 * column notes the visible order of that moment, from which its place is worked out when it is
 * shown again. Copies and archives must carry the hidden patterns as well.
 */
#include "model/QVList.h"
#include "platform/QVKeyedArchiver.h"
#include "values/QVNumberFormatter.h"
#include "values/QVTextFormatter.h"

#include <gtest/gtest.h>

namespace {

// A list of three visible columns of the given types.
struct ThreeColumns
{
    QVList list;
    QStringList identifiers;
    explicit ThreeColumns(std::initializer_list<quint32> types = {0, 16, 32})
    {
        for (quint32 type : types) {
            QVList::ColumnRecord record;
            record.columnType = type;
            list.addColumnFromDictionary(record);
            // Kept from the start, because visible indexes shift as soon as a test hides or moves
            // a column.
            identifiers.append(record.column->identifier());
        }
    }
};

TEST(ColumnPattern, NewPatternsByType)
{
    struct Case
    {
        quint32 type;
        quint32 alignment;
    };
    // Only the alignment of the cells and the formatter depend on the type here; the width, header
    // alignment and total are the same for the three.
    for (const Case c : {Case{16, 1}, Case{32, 2}, Case{0, 0}}) {
        const auto pattern = QVColumnPattern::patternOfDataType(c.type, QStringLiteral("Rang 1"));
        EXPECT_EQ(pattern->width(), 100.0f);
        EXPECT_EQ(pattern->alignment(), c.alignment);
        EXPECT_EQ(pattern->headerAlignment(), 2u);
        EXPECT_EQ(pattern->totalType(), 0u);
        EXPECT_TRUE(QVColumnFormatters::formatterFitsType(pattern->formatter().get(), c.type));
    }
}

TEST(ColumnPattern, AFormatterOfAnotherTypeIsReplaced)
{
    auto pattern = QVColumnPattern::patternOfDataType(QVColumn::Text, QStringLiteral("Rang 1"));
    EXPECT_TRUE(dynamic_cast<QVTextFormatter *>(pattern->formatter().get()));
    // Though it reads like a getter, this call changes the pattern: a formatter that does not fit
    // the type is replaced by one that does.
    pattern->formatterForType(QVColumn::Number);
    EXPECT_TRUE(dynamic_cast<QVNumberFormatter *>(pattern->formatter().get()));
}

TEST(ColumnPattern, AttributesAndCopies)
{
    QVColumnPattern pattern(QVColumn::Number, QStringLiteral("Rang 2"));
    EXPECT_FALSE(pattern.currentPatternAttributes());
    pattern.setCurrentPatternAttribute(QStringLiteral("k"), 3);
    EXPECT_EQ(pattern.currentPatternAttribute(QStringLiteral("k")).toInt(), 3);
    // Taking the last own attribute leaves none, not an empty set.
    pattern.setCurrentPatternAttribute(QStringLiteral("k"), QVariant());
    EXPECT_FALSE(pattern.currentPatternAttributes());
    const auto copy = pattern.mutableCopy();
    // The copy has its own formatter, so changing the format of one leaves the other alone, while
    // the shared identifier ties both to the same column.
    EXPECT_NE(copy->formatter(), pattern.formatter());
    EXPECT_EQ(copy->identifier(), pattern.identifier());
}

TEST(ListPattern, WidthsHaveMinimums)
{
    ThreeColumns fixture({16, 16});
    QVList &list = fixture.list;
    auto score = std::make_shared<QVNumberFormatter>();
    // The format decides the minimum width, so it is in place before the widths are set.
    score->setFormat(QStringLiteral("Score"));
    list.setFormatterOfColumnAtIndex(score, 1);
    struct Case
    {
        float width;
        quint32 index;
        float stored;
    };
    // The minimum is 40, or 70 for the Score format: 12 is raised to 40, and 50 is kept in column
    // 0 but raised to 70 in column 1.
    for (const Case c : {Case{12, 0, 40}, Case{50, 1, 70}, Case{50, 0, 50}}) {
        list.setWidthOfColumnAtIndex(c.width, c.index);
        EXPECT_EQ(list.widthOfColumnAtIndex(c.index), c.stored);
        EXPECT_EQ(list.columnAtIndex(c.index)->columnPattern()->width(), c.stored);
    }
}

TEST(ListPattern, HiddenColumnsComeBackNearTheirPlace)
{
    ThreeColumns fixture;
    QVList &list = fixture.list;
    const QStringList &ids = fixture.identifiers;
    list.removeColumnPatternAtIndex(1);
    QVPatternPtr pattern = list.currentPattern();
    // The noted order is that of the moment of hiding and includes the hidden column itself,
    // joined with asterisks.
    EXPECT_EQ(pattern->hiddenColumnPatternWithIdentifier(ids[1])->columnsMaskOrder(), ids.join('*'));
    list.moveColumnFromTo(1, 0); // the third before the first
    // The third column, which followed the hidden one, now stands at 0, so 0 is the place just
    // before it.
    EXPECT_EQ(pattern->columnUnmaskOrder(ids[1]), 0u);
    // With the first and third gone too, it goes last.
    ThreeColumns other;
    other.list.removeColumnPatternAtIndex(1);
    // The indexes close up after each removal: index 1 is now the third column, and index 0 then
    // takes the first.
    other.list.removeColumnPatternAtIndex(1);
    other.list.removeColumnPatternAtIndex(0);
    EXPECT_EQ(other.list.currentPattern()->columnUnmaskOrder(other.identifiers[1]), 0u);
    EXPECT_EQ(other.list.numberOfVisibleColumns(), 0u);
    // Showing clears the order and leaves the hidden set.
    QVColumnPatternPtr hidden = pattern->hiddenColumnPatternWithIdentifier(ids[1]);
    // The place is asked for while the noted order still exists, as inserting clears it. The
    // pattern inserted is the hidden one itself, not a copy, which is why its order can be checked
    // afterwards.
    list.insertColumnPatternAtIndex(hidden, pattern->columnUnmaskOrder(ids[1]));
    EXPECT_TRUE(hidden->columnsMaskOrder().isNull());
    EXPECT_FALSE(pattern->hiddenColumnPatternWithIdentifier(ids[1]));
    EXPECT_EQ(list.identifierOfColumnAtIndex(0), ids[1]);
}

TEST(ListPattern, ChangingTheTypeSetsFormatterAndAlignmentInBothPatterns)
{
    struct Case
    {
        quint32 type;
        bool duration;
        quint32 alignment;
    };
    // The alignment follows the formatter as well as the type: type 16 gives 1, but 0 when its
    // formatter shows a duration.
    for (const Case c : {Case{16, false, 1}, Case{16, true, 0}, Case{32, false, 2}}) {
        ThreeColumns fixture({0});
        QVList &list = fixture.list;
        QVFormatterPtr formatter;
        if (c.duration) {
            auto duration = std::make_shared<QVNumberFormatter>();
            duration->setFormat(QStringLiteral("Duration") + QChar(0x20));
            formatter = duration;
            // Makes sure the format was really taken as a duration; otherwise the case would not
            // test what it is meant to.
            ASSERT_TRUE(duration->type() & QVNumberFormatter::Duration);
        }
        // In two of the cases the formatter is null, and the list has to supply one that fits the
        // new type.
        list.setTypeOfColumnAtIndex(c.type, 0, nullptr, formatter, nullptr, 4);
        EXPECT_EQ(list.typeOfColumnAtIndex(0), c.type);
        EXPECT_EQ(list.alignmentOfColumnAtIndex(0), c.alignment);
        EXPECT_EQ(list.columnAtIndex(0)->columnPattern()->alignment(), c.alignment);
        EXPECT_TRUE(QVColumnFormatters::formatterFitsType(list.formatterOfColumnAtIndex(0).get(), c.type));
    }
}

TEST(ListPattern, PresentationCopiesHoldCopiesOfHiddenPatterns)
{
    ThreeColumns fixture;
    fixture.list.removeColumnPatternAtIndex(2);
    const QVPatternPtr original = fixture.list.currentPattern();
    const QVPatternPtr copy = original->mutableCopy();
    const QString id = fixture.identifiers[2];
    ASSERT_TRUE(copy->hiddenColumnPatternWithIdentifier(id));
    // Were the hidden patterns shared, a change made to one in the copy would show up in the
    // original too.
    EXPECT_NE(copy->hiddenColumnPatternWithIdentifier(id), original->hiddenColumnPatternWithIdentifier(id));
    // Only the visible patterns are counted, so two of the three.
    EXPECT_EQ(copy->count(), 2u);
}

TEST(ListPattern, BestKnownPatternAndEmptyPattern)
{
    QVList list;
    const QVColumnPtr unseen = list.addColumnOfDataType(QVColumn::Date);
    unseen->columnPattern()->setWidth(77);
    // The column was never shown, so its own pattern is the best one known. It comes back as a
    // copy, which the caller can change without touching the column.
    const QVColumnPatternPtr best = list.defaultPatternForColumnWithIdentifier(unseen->identifier());
    EXPECT_EQ(best->width(), 77.0f);
    EXPECT_NE(best, unseen->columnPattern());
    list.addColumnOfDataType(QVColumn::Text);
    // Despite its name this presentation shows each column of the list, in the order of their
    // numbers here.
    const QVPatternPtr all = list.emptyPattern();
    EXPECT_EQ(all->columnsOrder(), QStringLiteral("Rang 1*Rang 2"));
    // Neither column has been put on view, so index 0 names none and the answer is 0, unsorted.
    EXPECT_EQ(list.sortOrderOfColumnAtIndex(0), 0);
}

TEST(ListPattern, ArchiveRoundTripOfAPresentation)
{
    ThreeColumns fixture;
    fixture.list.removeColumnPatternAtIndex(0);
    // With the first column hidden, index 0 is the one of type 16; the formatter checks at the end
    // count the same way.
    fixture.list.setWidthOfColumnAtIndex(120, 0);
    const QVPatternPtr pattern = fixture.list.currentPattern();
    const QByteArray data = QVKeyedArchiver::archivedDataWithRootObject(QVCodingPtr(pattern));
    QVKeyedUnarchiver reader(data);
    const auto read = reader.decodeRootObjectOfClass<QVPattern>(QStringLiteral("QVPattern"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->columnsOrder(), pattern->columnsOrder());
    EXPECT_EQ(read->columnPatternAtIndex(0)->width(), 120.0f);
    EXPECT_EQ(read->currentFont(), pattern->currentFont());
    ASSERT_TRUE(read->hiddenColumnPatternWithIdentifier(fixture.identifiers[0]));
    // If the noted order were lost in the archive, a hidden column could not find its place again
    // after reading.
    EXPECT_EQ(read->hiddenColumnPatternWithIdentifier(fixture.identifiers[0])->columnsMaskOrder(),
              fixture.identifiers.join('*'));
    EXPECT_TRUE(QVColumnFormatters::formatterFitsType(read->columnPatternAtIndex(0)->formatter().get(), 16));
    EXPECT_TRUE(QVColumnFormatters::formatterFitsType(read->columnPatternAtIndex(1)->formatter().get(), 32));
}

} // namespace
