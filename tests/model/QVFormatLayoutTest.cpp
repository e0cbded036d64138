// The rules that recompute a label page format when one of its values is
// typed: the worked examples, a page of 7 labels, a label wider than the
// page, margins and gaps that leave no room, and counts that never go
// below zero.
#include "model/QVFormatLayout.h"

#include <gtest/gtest.h>

namespace {

QVFormatGrid page24()
{
    QVFormatGrid g;
    g.pageWidth = 600;
    g.pageHeight = 800;
    g.labelWidth = 190;
    g.labelHeight = 95;
    g.count = 24;
    return g;
}

} // namespace

TEST(QVFormatLayout, TheWorkedExampleCentresThreeColumnsOfEightRows)
{
    QVFormatGrid g = page24();
    QVFormatLayout::adjustFormatParameters(g);
    EXPECT_EQ(g.columns, 3);
    EXPECT_EQ(g.rows, 8);
    EXPECT_DOUBLE_EQ(g.marginV, 20);
    EXPECT_NEAR(g.marginH, 15.00015, 1e-9);
    EXPECT_EQ(g.spaceH, 0);
    EXPECT_EQ(g.spaceV, 0);

    // A left margin of 60 points leaves room for two columns: 2 × 12.
    g.marginH = 60;
    QVFormatLayout::adjustTypedValue(g, QVFormatLayout::TypedValue::MarginH, true);
    EXPECT_EQ(g.columns, 2);
    EXPECT_EQ(g.rows, 12);
    EXPECT_EQ(g.marginV, 0);
    EXPECT_EQ(g.spaceV, 0);
    EXPECT_EQ(g.marginH, 60);
}

TEST(QVFormatLayout, CountsFollowTheLabelNumberAndThePage)
{
    const struct
    {
        const char *name;
        double pageWidth, labelWidth;
        int count;
        int columns, rows;
    } cases[] = {
        // 7 is divisible neither by 3 nor by 2.
        {"seven labels", 600, 190, 7, 1, 7},
        {"a label wider than the page", 600, 700, 24, 0, 0},
        {"no label count", 600, 190, 0, 0, 0},
        {"more labels than a page takes", 600, 190, 10001, 0, 0},
        {"the greatest count", 600, 190, 10000, 2, 5000},
    };
    for (const auto &c : cases) {
        QVFormatGrid g = page24();
        g.pageWidth = c.pageWidth;
        g.labelWidth = c.labelWidth;
        g.count = c.count;
        QVFormatLayout::adjustFormatParameters(g);
        EXPECT_EQ(g.columns, c.columns) << c.name;
        EXPECT_EQ(g.rows, c.rows) << c.name;
    }
}

TEST(QVFormatLayout, TypedMarginsAndGapsFollowTheirOwnRules)
{
    // Gaps share what the margins leave.
    QVFormatGrid g = page24();
    QVFormatLayout::adjustFormatParameters(g);
    g.marginH = 10;
    QVFormatLayout::adjustTypedValue(g, QVFormatLayout::TypedValue::MarginH, true);
    EXPECT_NEAR(g.spaceH, (600 - 3 * 189.9999 - 20) / 2, 1e-9);
    g = page24();
    QVFormatLayout::adjustFormatParameters(g);
    g.marginV = 10;
    QVFormatLayout::adjustTypedValue(g, QVFormatLayout::TypedValue::MarginV, true);
    EXPECT_NEAR(g.spaceV, (800 - 760 - 20) / 7.0, 1e-9);
    // A column gap recentres the grid.
    g = page24();
    QVFormatLayout::adjustFormatParameters(g);
    g.spaceH = 5;
    QVFormatLayout::adjustTypedValue(g, QVFormatLayout::TypedValue::SpaceH, true);
    EXPECT_NEAR(g.marginH, (600 - 3 * 189.9999 - 10) / 2, 1e-9);
    EXPECT_EQ(g.columns, 3);

    // A single row: a top margin or a row gap changes nothing.
    QVFormatGrid one = page24();
    one.count = 3;
    one.pageHeight = 150;
    QVFormatLayout::adjustFormatParameters(one);
    ASSERT_EQ(one.rows, 1);
    for (const auto typed : {QVFormatLayout::TypedValue::MarginV, QVFormatLayout::TypedValue::SpaceV}) {
        QVFormatGrid g2 = one;
        (typed == QVFormatLayout::TypedValue::MarginV ? g2.marginV : g2.spaceV) = 30;
        const QVFormatGrid before = g2;
        QVFormatLayout::adjustTypedValue(g2, typed, true);
        EXPECT_EQ(g2, before);
    }
}

TEST(QVFormatLayout, AMarginBeyondHalfThePageChangesNothingAndNoCountGoesNegative)
{
    const QVFormatLayout::TypedValue all[] = {
        QVFormatLayout::TypedValue::MarginH, QVFormatLayout::TypedValue::MarginV,
        QVFormatLayout::TypedValue::SpaceH, QVFormatLayout::TypedValue::SpaceV};
    for (const auto typed : all) {
        for (const bool previewValid : {true, false}) {
            QVFormatGrid g = page24();
            QVFormatLayout::adjustFormatParameters(g);
            switch (typed) {
            case QVFormatLayout::TypedValue::MarginH:
                g.marginH = 400; // beyond half of 600
                break;
            case QVFormatLayout::TypedValue::MarginV:
                g.marginV = 500; // beyond half of 800
                break;
            case QVFormatLayout::TypedValue::SpaceH:
                g.spaceH = 5000;
                break;
            case QVFormatLayout::TypedValue::SpaceV:
                g.spaceV = 5000;
                break;
            }
            QVFormatLayout::adjustTypedValue(g, typed, previewValid);
            EXPECT_GE(g.columns, 0);
            EXPECT_GE(g.rows, 0);
            EXPECT_GE(g.marginV, 0);
            EXPECT_GE(g.marginH, 0);
            if (g.columns > 0 && g.rows > 0) {
                EXPECT_EQ(g.columns * g.rows, 24) << int(typed) << previewValid;
            }
        }
    }
    // The left margin beyond half the page leaves the grid as it was.
    QVFormatGrid g = page24();
    QVFormatLayout::adjustFormatParameters(g);
    g.marginH = 400;
    QVFormatGrid expected = g;
    QVFormatLayout::adjustTypedValue(g, QVFormatLayout::TypedValue::MarginH, true);
    EXPECT_EQ(g, expected);
}

// Each typed margin and gap by its own steps, with the asymmetries between
// the two directions, and the fresh layout that comes first when the
// preview showed the format as not fitting. Worked by hand on a page of
// 600 by 800 points.
TEST(QVFormatLayout, EachTypedValueFollowsItsStepsAndAsymmetries)
{
    using T = QVFormatLayout::TypedValue;
    // The grid the worked example's left margin of 60 leaves: 2 × 12.
    const auto twoByTwelve = [] {
        QVFormatGrid g = page24();
        QVFormatLayout::adjustFormatParameters(g);
        g.marginH = 60;
        QVFormatLayout::adjustTypedValue(g, T::MarginH, true);
        return g;
    };
    const auto laidOut = [](int count, double labelWidth) {
        QVFormatGrid g = page24();
        g.count = count;
        g.labelWidth = labelWidth;
        QVFormatLayout::adjustFormatParameters(g);
        return g;
    };
    const struct
    {
        const char *name;
        QVFormatGrid grid;
        T typed;
        double value;
        bool previewValid;
        int columns, rows;
        double marginH, marginV, spaceH, spaceV;
    } cases[] = {
        // The left margin has no stop for a single column: the gap takes
        // what is left.
        {"left margin, one column", laidOut(7, 190), T::MarginH, 100, true, 1, 7, 100, 67.5, 210.0001, 0},
        // The top margin has a step for a grid that fits with one margin.
        {"top margin, room for one margin", laidOut(24, 190), T::MarginV, 30, true, 3, 8, 15.00015, 30, 0, 0},
        // Too tall: fewer rows, recentred, the typed margin replaced.
        {"top margin, too tall", laidOut(24, 190), T::MarginV, 100, true, 4, 6, 15.00015, 115, 0, 0},
        // The column gap's step for a leftover of at most a point.
        {"column gap, a leftover under a point", laidOut(24, 200), T::SpaceH, 0.1, true, 3, 8, 0.00015, 20, 0,
         0},
        // Too wide: two columns, recentred vertically with no row gap.
        {"column gap, too wide", laidOut(24, 190), T::SpaceH, 20, true, 2, 12, 15.00015, 0, 20, 0},
        {"column gap, one column", laidOut(7, 190), T::SpaceH, 30, true, 1, 7, 205.00005, 67.5, 30, 0},
        {"row gap that fits", laidOut(24, 190), T::SpaceV, 5, true, 3, 8, 15.00015, 2.5, 0, 5},
        // Too tall: the largest count that fits (7) reduced to a divisor.
        {"row gap, too tall", laidOut(24, 190), T::SpaceV, 10, true, 4, 6, 15.00015, 115, 0, 0},
        // The preview showed the 2 × 12 grid as not fitting: laid out
        // afresh first, the typed margin kept, the label's own width.
        {"top margin after a grid that did not fit", twoByTwelve(), T::MarginV, 10, false, 3, 8, 15.00015, 10,
         0, 20.0 / 7},
        {"top margin on that grid as it stands", twoByTwelve(), T::MarginV, 10, true, 3, 8, 60, 20, 0, 0},
        {"column gap after a grid that did not fit", laidOut(24, 190), T::SpaceH, 5, false, 3, 8, 10, 20, 5,
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QVFormatGrid g = c.grid;
        switch (c.typed) {
        case T::MarginH:
            g.marginH = c.value;
            break;
        case T::MarginV:
            g.marginV = c.value;
            break;
        case T::SpaceH:
            g.spaceH = c.value;
            break;
        case T::SpaceV:
            g.spaceV = c.value;
            break;
        }
        QVFormatLayout::adjustTypedValue(g, c.typed, c.previewValid);
        EXPECT_EQ(g.columns, c.columns);
        EXPECT_EQ(g.rows, c.rows);
        EXPECT_NEAR(g.marginH, c.marginH, 1e-9);
        EXPECT_NEAR(g.marginV, c.marginV, 1e-9);
        EXPECT_NEAR(g.spaceH, c.spaceH, 1e-9);
        EXPECT_NEAR(g.spaceV, c.spaceV, 1e-9);
    }
}

TEST(QVFormatLayout, ReducingToADivisor)
{
    const int cases[][3] = {{3, 24, 3}, {3, 7, 1}, {5, 12, 4}, {0, 12, 1}, {-3, 12, 1}, {12, 12, 12}};
    for (const auto &c : cases)
        EXPECT_EQ(QVFormatLayout::reduceToDivisor(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}
