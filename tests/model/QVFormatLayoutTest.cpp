// The rules that recompute a label page format when one of its values is
// typed: the worked examples, a page of 7 labels, a label wider than the
// page, and margins and gaps that change only themselves.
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

    // A left margin of 60 points is that margin alone: the grid keeps its
    // three columns of eight rows and its top margin (it runs past the
    // page's right edge, which the preview shows), rather than two columns
    // of twelve rows that run past its bottom.
    g.marginH = 60;
    QVFormatLayout::adjustTypedValue(g, QVFormatLayout::TypedValue::MarginH);
    EXPECT_EQ(g.columns, 3);
    EXPECT_EQ(g.rows, 8);
    EXPECT_DOUBLE_EQ(g.marginV, 20);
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

// Each margin and gap typed changes only itself, in either direction and
// whether the grid fits or not; a format that holds no labels keeps no
// columns and rows.
TEST(QVFormatLayout, ATypedMarginOrGapChangesOnlyItself)
{
    const QVFormatLayout::TypedValue all[] = {
        QVFormatLayout::TypedValue::MarginH, QVFormatLayout::TypedValue::MarginV,
        QVFormatLayout::TypedValue::SpaceH, QVFormatLayout::TypedValue::SpaceV};
    for (const auto typed : all) {
        for (const double value : {0.0, 10.0, 85.0, 400.0, 5000.0}) {
            QVFormatGrid g = page24();
            QVFormatLayout::adjustFormatParameters(g);
            double *field = typed == QVFormatLayout::TypedValue::MarginH   ? &g.marginH
                            : typed == QVFormatLayout::TypedValue::MarginV ? &g.marginV
                            : typed == QVFormatLayout::TypedValue::SpaceH  ? &g.spaceH
                                                                           : &g.spaceV;
            *field = value;
            const QVFormatGrid expected = g;
            QVFormatLayout::adjustTypedValue(g, typed);
            EXPECT_EQ(g, expected) << int(typed) << " " << value;
        }
    }
    QVFormatGrid none = page24();
    none.count = 0;
    none.columns = 3;
    none.rows = 8;
    QVFormatLayout::adjustTypedValue(none, QVFormatLayout::TypedValue::SpaceH);
    EXPECT_EQ(none.columns, 0);
    EXPECT_EQ(none.rows, 0);
}

TEST(QVFormatLayout, ReducingToADivisor)
{
    const int cases[][3] = {{3, 24, 3}, {3, 7, 1}, {5, 12, 4}, {0, 12, 1}, {-3, 12, 1}, {12, 12, 12}};
    for (const auto &c : cases)
        EXPECT_EQ(QVFormatLayout::reduceToDivisor(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}
