/*
 * Checks the row count label of the scroll view and the way scrolling is passed on. The count
 * tests compare the French text for shown and stored rows, its digit grouping and the fixed width
 * of its label, which exists only after installLineCount(). The scrolling tests set the scroll bar
 * ranges by hand, since the views have no content, then look at which bar moves or which signal is
 * sent.
 */
#include "controls/QVScrollView.h"
#include "support/TestNames.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLocale>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

struct CountCase
{
    int shown;
    int total;
    const char *text;
};

class LineCount : public ::testing::TestWithParam<CountCase>
{
};

// The tests run in French, the language the keys are written in.
TEST_P(LineCount, TextOfShownAndStoredRows)
{
    QVScrollView view;
    view.installLineCount();
    view.updateLineCountInLineNumber(GetParam().shown, GetParam().total);
    EXPECT_EQ(view.lineCountLabel()->text(), QString::fromUtf8(GetParam().text));
}

// No shown rows gives an empty text, whatever is stored. Equal counts leave out the total, with
// "ligne" for 1 and "lignes" above it, and a smaller count reads "12 sur 40".
INSTANTIATE_TEST_SUITE_P(Table, LineCount,
                         ::testing::Values(CountCase{0, 12, ""}, CountCase{0, 0, ""},
                                           CountCase{1, 12, "1 sur 12"}, CountCase{1, 1, "1 ligne"},
                                           CountCase{7, 7, "7 lignes"}, CountCase{12, 40, "12 sur 40"}),
                         TestNames::by<CountCase>([](const CountCase &c) -> std::string {
                             // Test names must be unique within the suite, so each pair of counts
                             // may appear only once in the table.
                             return std::to_string(c.shown) + " of " + std::to_string(c.total);
                         }));

TEST(ScrollView, CountOfRowsAlone)
{
    EXPECT_TRUE(QVScrollView::lineCountText(0).isEmpty());
    EXPECT_EQ(QVScrollView::lineCountText(1), QStringLiteral("1 ligne"));
    EXPECT_EQ(QVScrollView::lineCountText(3), QStringLiteral("3 lignes"));
}

// Large counts group their digits as the running language (French here)
// writes them, whatever the user's locale.
TEST(ScrollView, LargeCountsGroupTheirDigitsAsTheRunningLanguageDoes)
{
    const QLocale before;
    // U+202F is the narrow no-break space, so this reads as 1 000 000.
    const QString million = QStringLiteral("1\u202F000\u202F000");
    for (const QLocale &locale :
         {QLocale(QLocale::French, QLocale::France), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(locale);
        // In the second round the default locale is American English, where following it would
        // give commas: 1,000,000.
        EXPECT_EQ(QVScrollView::lineCountText(1000000), million + QStringLiteral(" lignes"));
        EXPECT_EQ(QVScrollView::lineCountText(12000, 1000000),
                  QStringLiteral("12\u202F000 sur ") + million);
    }
    // The default locale is shared by the whole process, and the label width test below formats
    // its numbers with it.
    QLocale::setDefault(before);
}

TEST(ScrollView, LabelKeepsTheWidthOfTheLongestCount)
{
    QVScrollView view;
    view.installLineCount();
    QLabel *label = view.lineCountLabel();
    ASSERT_TRUE(label);
    const int width = label->maximumWidth();
    // The longest text provided for has seven digits on both sides of " sur ".
    EXPECT_GE(width, QFontMetrics(label->font())
                         .horizontalAdvance(QLocale().toString(9999999) + QStringLiteral(" sur ") +
                                            QLocale().toString(9999999)));
    view.updateLineCountInLineNumber(1, 1);
    EXPECT_EQ(label->maximumWidth(), width);
    // Equal minimum and maximum fix the width, so a short text such as "1 ligne" does not shrink
    // the label.
    EXPECT_EQ(label->minimumWidth(), width);
    view.installLineCount(); // a second call makes no other label
    EXPECT_EQ(view.lineCountLabel(), label);
    EXPECT_EQ(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST(ScrollView, WheelOverTheLockedViewScrollsTheMainOne)
{
    QVScrollView locked, main;
    for (QVScrollView *view : {&locked, &main}) {
        view->resize(200, 200);
        view->verticalScrollBar()->setRange(0, 1000);
    }
    locked.setScrollViewUnlocked(&main);
    // An angle of -120 is one notch of a common wheel, towards the user, which raises the scroll
    // bar's value.
    QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(locked.viewport(), &wheel);
    EXPECT_GT(main.verticalScrollBar()->value(), 0);
    // The locked view has the same range and could have scrolled, so staying at 0 shows that the
    // event was handed over.
    EXPECT_EQ(locked.verticalScrollBar()->value(), 0);
}

TEST(ScrollView, ToldOfHorizontalScrollsOnly)
{
    QVScrollView view;
    view.resize(200, 200);
    // A scroll bar clamps its value to its range, so without these ranges it would stay at 0 and
    // there would be no scroll to report.
    view.horizontalScrollBar()->setRange(0, 500);
    view.verticalScrollBar()->setRange(0, 500);
    QSignalSpy spy(&view, &QVScrollView::horizontallyScrolled);
    view.verticalScrollBar()->setValue(40);
    EXPECT_EQ(spy.count(), 0);
    view.horizontalScrollBar()->setValue(40);
    EXPECT_EQ(spy.count(), 1);
}

} // namespace
