/*
 * Checks the settings a list keeps beside its cells: a preferences dictionary read through typed
 * getters, the saved window frame, comment, note and passwords, and the label designs, with sample
 * rows tested along the way. The tests build their own lists and share nothing but QVUserDefaults,
 * which the window frame lookup falls back on. Within a test the order of calls matters, as a
 * lookup answers according to what was stored or removed just before.
 */
#include "model/QVList.h"
#include "platform/QVUserDefaults.h"

#include <gtest/gtest.h>

namespace {

TEST(ListPreferences, ANewListStartsItsDictionaryWithTheFirstSetting)
{
    QVList list;
    EXPECT_EQ(list.intPreferencesForKeyInDefaultValue(QString(QVList::kOutlineViewSortOrderTaskKey), -1), -1);
    list.setIntPreferencesForKey(3, QString(QVList::kOutlineViewSortOrderTaskKey));
    EXPECT_EQ(list.intPreferencesForKeyInDefaultValue(QString(QVList::kOutlineViewSortOrderTaskKey), -1), 3);
    // The integer stored above made the dictionary, but this key is still missing from it, so the
    // caller's 150 comes back.
    EXPECT_FLOAT_EQ(
        list.floatPreferencesForKeyInDefaultValue(QString(QVList::kSplitViewSourceSBCKey), 150.0f), 150.0f);
    list.setFloatPreferencesForKey(12.5f, QString(QVList::kSplitViewSourceSBCKey));
    EXPECT_FLOAT_EQ(
        list.floatPreferencesForKeyInDefaultValue(QString(QVList::kSplitViewSourceSBCKey), 150.0f), 12.5f);
    // Setting nothing leaves an empty dictionary, not an absent one as in a new list.
    list.setPreferences(std::nullopt);
    ASSERT_TRUE(list.preferences());
    EXPECT_TRUE(list.preferences()->isEmpty());
}

TEST(ListPreferences, WindowFrames)
{
    QVList list;
    list.saveWindowFrame(QStringLiteral("10 10 300 200 0 0 1440 900 "));
    EXPECT_EQ(list.loadWindowFrame(QStringLiteral("/tmp/a.quirel")),
              QStringLiteral("10 10 300 200 0 0 1440 900 "));
    // A null string takes the key out instead of storing an empty frame; only then can the lookups
    // below reach the user defaults.
    list.saveWindowFrame(QString());
    EXPECT_FALSE(list.preferences()->contains(QString(QVList::kWindowFrameKey)));
    QVUserDefaults::setStringValueForKey(QStringLiteral("1 2 3 4"),
                                         QStringLiteral("NSWindow Frame /tmp/a.quirel"));
    QVUserDefaults::setStringValueForKey(QStringLiteral("5 6 7 8"),
                                         QStringLiteral("NSWindow Frame Sans titre"));
    EXPECT_EQ(list.loadWindowFrame(QStringLiteral("/tmp/a.quirel")), QStringLiteral("1 2 3 4"));
    EXPECT_EQ(list.loadWindowFrame(QString()), QStringLiteral("5 6 7 8"));
    // This path has no entry of its own, so the lookup goes on to the untitled one.
    EXPECT_EQ(list.loadWindowFrame(QStringLiteral("/tmp/other.quirel")), QStringLiteral("5 6 7 8"));
    QVUserDefaults::removeObjectForKey(QStringLiteral("NSWindow Frame Sans titre"));
    EXPECT_TRUE(list.loadWindowFrame(QString()).isEmpty());
}

TEST(ListPreferences, SampleRowsUseTheTenSamplesInTurn)
{
    QVList list;
    for (quint32 type : {0u, 16u, 32u}) {
        QVList::ColumnRecord record;
        record.columnType = type;
        list.addColumnFromDictionary(record);
    }
    // Twelve rows over ten samples: rows 10 and 11 take the samples of rows 0 and 1 again, which
    // is why those pairs compare equal below.
    list.populateWithTypeInLines(1, 12);
    ASSERT_EQ(list.numberOfRecordedRows(), 12u);
    EXPECT_EQ(list.numberOfDisplayedRows(), 12u);
    EXPECT_TRUE(list.isConsistent());
    for (const QVColumnPtr &column : list.columns()) {
        EXPECT_EQ(column->compareRows(0, 10), 0) << column->type();
        EXPECT_EQ(column->compareRows(1, 11), 0) << column->type();
        EXPECT_TRUE(column->containsData()) << column->type();
        EXPECT_NE(column->compareRows(0, 1), 0) << column->type();
    }
    QVList empty;
    empty.addColumnOfDataType(QVColumn::Text);
    // Type 2 adds the rows but leaves their cells empty.
    empty.populateWithTypeInLines(2, 12);
    EXPECT_EQ(empty.numberOfRecordedRows(), 12u);
    EXPECT_FALSE(empty.columns().front()->containsData());
}

TEST(ListPreferences, CommentNoteAndPasswords)
{
    QVList list;
    list.setPassword(QStringLiteral("secret"));
    list.setModelPassword(list.password());
    EXPECT_EQ(list.modelPassword(), QStringLiteral("secret"));
    QVAttributedRun run;
    run.length = 5;
    list.setComment(QVAttributedString{QStringLiteral("hello"), {run}});
    EXPECT_EQ(list.comment()->string, QStringLiteral("hello"));
    EXPECT_FALSE(list.note());
}

TEST(ListDesigns, LabelsAndSheetsByNameAndIdentifier)
{
    QVList list;
    auto make = [](const char *name, const char *id) {
        auto label = std::make_shared<QVLabel>();
        label->setLabelName(QString::fromLatin1(name));
        label->setLabelID(QString::fromLatin1(id));
        return label;
    };
    list.addLabel(make("b", "1"));
    list.addLabel(make("a", "2"));
    list.addLabel(make("b", "3")); // replaces the first in place
    ASSERT_EQ(list.labels().size(), 2u);
    // The designs read back as a, then b, although b was added first.
    EXPECT_EQ(list.labels()[0]->labelName(), QStringLiteral("a"));
    EXPECT_EQ(list.labels()[1]->labelID(), QStringLiteral("3"));
    // The name alone does not find a design; the identifier must match too.
    EXPECT_FALSE(list.labelWithNameInLabelID(QStringLiteral("a"), QString()));
    EXPECT_TRUE(list.labelWithNameInLabelID(QStringLiteral("a"), QStringLiteral("2")));
    list.removeLabelWithNameInLabelID(QStringLiteral("a"), QStringLiteral("2"));
    EXPECT_EQ(list.labels().size(), 1u);
    const QVLabelPtr design = make("c", "4");
    list.setCurrentLabel(design);
    // The list keeps its own copy, so later changes to the design passed in do not reach it.
    EXPECT_NE(list.currentLabel(), design);
    EXPECT_EQ(list.currentLabel()->labelName(), QStringLiteral("c"));
}

} // namespace
