// Colours dropped on the grid's rows and grid lines: which style attributes
// each place takes (a table of places over a list with every kind of row),
// each drop one undoable step, and nothing recorded where nothing changes.
#include "document/QVListDocument.h"

#include "../model/QVListFixtures.h"
#include "model/QVBreakLine.h"
#include "model/QVList.h"
#include "model/QVStyle.h"
#include "model/QVStyleAttributes.h"
#include "platform/QVBundle.h"
#include "platform/QVUndoManager.h"
#include "support/TestNames.h"

#include <gtest/gtest.h>

using namespace QVListFixtures;
using A = QVStyleAttributes;

namespace {

const QVColorValue kDropped = QVColorValue::rgb(0.8, 0.2, 0.1);

// A list whose displayed rows are spelled by `layout`: d a data row, s a
// subtotal, c a running sum, e an empty line, p a page break; with a total
// row after them when `total`.
std::unique_ptr<QVListDocument> styleColorsDocument(const char *layout, bool total = true)
{
    const QString rows = QString::fromLatin1(layout);
    auto doc = std::make_unique<QVListDocument>(
        std::shared_ptr<QVList>(listWithRows(quint32(rows.count(u'd'))).release()));
    addColumn(doc->editableList(), QVColumn::Number, {});
    if (total)
        doc->editableList().setTotalTypeOfColumnAtIndex(16, 0);
    doc->updateTableView(true);
    for (qsizetype p = 0; p < rows.size(); ++p) {
        quint32 mask = 0;
        switch (rows[p].unicode()) {
        case u's':
            mask = QVBreakLine::Subtotal;
            break;
        case u'c':
            mask = QVBreakLine::RunningSum;
            break;
        case u'e':
            mask = QVBreakLine::EmptyLine;
            break;
        case u'p':
            mask = QVBreakLine::PageBreak;
            break;
        default:
            continue;
        }
        EXPECT_TRUE(doc->commitAddBreak(quint32(p), mask)) << layout << " at " << p;
    }
    doc->undoManager().removeAllActions();
    return doc;
}

QString keysOf(const QVListDocument::StyleAttributeValues &values)
{
    QStringList keys;
    for (const auto &[key, value] : values)
        keys << QString(key).remove(QStringLiteral("kQVListPatternAttribute"));
    return keys.join(u' ');
}

struct RowColorCase
{
    const char *layout;
    quint32 row;
    bool onValue;
    bool shift;
    // Alternate rows every n rows (0: off).
    int alternateEvery;
    const char *keys;
};

class RowColorTest : public testing::TestWithParam<RowColorCase>
{
};

TEST_P(RowColorTest, TheRowKindUnderTheDropTakesTheColour)
{
    const RowColorCase &c = GetParam();
    std::unique_ptr<QVListDocument> doc = styleColorsDocument(c.layout);
    doc->editableList().setCurrentStyleAttribute(QString(A::kAlternateBackground), c.alternateEvery > 0);
    if (c.alternateEvery > 0)
        doc->editableList().setCurrentStyleAttribute(QString(A::kAlternateBackgroundFrequence),
                                                     qint64(c.alternateEvery));
    EXPECT_EQ(keysOf(doc->rowColorAttributes(c.row, kDropped, c.onValue, c.shift)),
              QString::fromLatin1(c.keys))
        << c.layout << " row " << c.row;
}

INSTANTIATE_TEST_SUITE_P(
    Places, RowColorTest,
    testing::Values(
        // the total row follows the displayed rows
        RowColorCase{"dddd", 4, true, false, 0, "TotalForeground TotalForegroundColor"},
        RowColorCase{"dddd", 4, false, false, 0, "TotalBackground TotalBackgroundColor"},
        RowColorCase{"dddd", 5, false, false, 0, ""},
        RowColorCase{"ddsd", 2, true, false, 0, "SousTotalForeground SousTotalForegroundColor"},
        RowColorCase{"ddsd", 2, false, false, 0, "SousTotalBackground SousTotalBackgroundColor"},
        RowColorCase{"ddcd", 2, true, false, 0, "CumulForeground CumulForegroundColor"},
        RowColorCase{"ddcd", 2, false, false, 0, "CumulBackground CumulBackgroundColor"},
        // an empty line takes its background wherever the colour lands, not with Shift
        RowColorCase{"dded", 2, true, false, 0, "LigneVideBackground LigneVideBackgroundColor"},
        RowColorCase{"dded", 2, false, true, 0, ""}, RowColorCase{"ddpd", 2, false, false, 0, ""},
        // a data row takes the colour alone, its switch left as it is
        RowColorCase{"dddd", 1, true, false, 0, "ForegroundColor"},
        // without alternate rows, beside the text is the alternate colour
        RowColorCase{"dddd", 1, false, false, 0, "AlternateBackgroundColor"},
        // every 3 rows: rows 2, 5, 8 of a group are the alternate ones
        RowColorCase{"dddddddd", 5, false, false, 3, "AlternateBackgroundColor"},
        RowColorCase{"dddddddd", 4, false, false, 3, "BackgroundColor"},
        RowColorCase{"dddddddd", 0, false, false, 3, "BackgroundColor"},
        // a break row at 3 starts a new group: 6 is its third row
        RowColorCase{"dddsdddd", 6, false, false, 3, "AlternateBackgroundColor"},
        RowColorCase{"dddsdddd", 5, false, false, 3, "BackgroundColor"},
        // a frequency out of 2 to 10 counts as 10
        RowColorCase{"dddddddddddd", 9, false, false, 40, "AlternateBackgroundColor"},
        RowColorCase{"dddddddddddd", 8, false, false, 40, "BackgroundColor"}),
    TestNames::by<RowColorCase>([](const RowColorCase &c) -> std::string {
        return std::string(c.layout) + " row " + std::to_string(c.row) +
               (c.onValue ? " text" : " background") + (c.shift ? " shift" : "") +
               (c.alternateEvery ? " every " + std::to_string(c.alternateEvery) : "");
    }));

TEST(StyleColors, ARowDropIsOneStepUndoneAndRedone)
{
    std::unique_ptr<QVListDocument> doc = styleColorsDocument("ddsd");
    QVList &list = doc->editableList();
    const QVariant before = list.currentStyleAttribute(QString(A::kSousTotalBackgroundColor));
    const bool switchBefore = A::isOn(list.currentStyleAttribute(QString(A::kSousTotalBackground)));
    int styleChanges = 0;
    QObject::connect(doc.get(), &QVListDocument::changed, [&styleChanges](const QVDocumentChange &change) {
        styleChanges += change.kind == QVDocumentChange::Style ? 1 : 0;
    });

    ASSERT_TRUE(doc->commitRowColor(2, kDropped, false, false));
    EXPECT_EQ(list.currentStyleAttribute(QString(A::kSousTotalBackgroundColor)).value<QVColorValue>(),
              kDropped);
    EXPECT_TRUE(A::isOn(list.currentStyleAttribute(QString(A::kSousTotalBackground))));
    EXPECT_TRUE(list.isCurrentStyleDirty());
    EXPECT_EQ(styleChanges, 1);
    EXPECT_EQ(doc->undoManager().undoActionName(),
              QVBundle::mainBundle().localizedStringForKeyValueTable(QStringLiteral("couleur")));

    doc->undoManager().undo();
    EXPECT_EQ(list.currentStyleAttribute(QString(A::kSousTotalBackgroundColor)), before);
    EXPECT_EQ(A::isOn(list.currentStyleAttribute(QString(A::kSousTotalBackground))), switchBefore);
    EXPECT_FALSE(list.isCurrentStyleDirty());
    doc->undoManager().redo();
    EXPECT_EQ(list.currentStyleAttribute(QString(A::kSousTotalBackgroundColor)).value<QVColorValue>(),
              kDropped);
    EXPECT_EQ(styleChanges, 3);

    // The same colour again changes nothing and records nothing.
    doc->undoManager().removeAllActions();
    EXPECT_FALSE(doc->commitRowColor(2, kDropped, false, false));
    EXPECT_FALSE(doc->undoManager().canUndo());
    // Nor does a place that takes no colour.
    EXPECT_FALSE(doc->commitRowColor(2 + 10, kDropped, false, false));
    EXPECT_FALSE(doc->undoManager().canUndo());
}

TEST(StyleColors, TheGridLinesTakeTheColourAlone)
{
    std::unique_ptr<QVListDocument> doc = styleColorsDocument("dd", false);
    QVList &list = doc->editableList();
    list.setCurrentStyleAttribute(QString(A::kGridVerticalLine), false);
    const QVariant before = list.currentStyleAttribute(QString(A::kGridVerticalLineColor));
    ASSERT_TRUE(doc->commitGridLineColor(kDropped));
    EXPECT_FALSE(A::isOn(list.currentStyleAttribute(QString(A::kGridVerticalLine))));
    EXPECT_EQ(list.currentStyleAttribute(QString(A::kGridVerticalLineColor)).value<QVColorValue>(), kDropped);
    doc->undoManager().undo();
    EXPECT_EQ(list.currentStyleAttribute(QString(A::kGridVerticalLineColor)), before);
}

TEST(StyleColors, AnEditThatRefusesToEndStopsTheDrop)
{
    std::unique_ptr<QVListDocument> doc = styleColorsDocument("dd", false);
    doc->setEditingGate([] { return false; });
    EXPECT_FALSE(doc->commitGridLineColor(kDropped));
    EXPECT_FALSE(doc->commitRowColor(0, kDropped, true, false));
    EXPECT_FALSE(doc->undoManager().canUndo());
}

} // namespace
