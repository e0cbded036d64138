/*
 * Drives a two-pane split view through restores, limits, collapses, resizes, clicks and drags, and
 * compares the pane sizes it reports with sums worked out by hand. The fixture builds a fresh
 * window for each test; most tests then call show() first, because sizes asked for earlier are
 * held until the first showing. Animations and delayed saves run on a manual clock, so they
 * progress when a test advances it, not while events are processed. Saved sizes go through the
 * user defaults, which outlive the window and are therefore cleaned by key around a test.
 */
#include "controls/QVSplitView.h"
#include "controls/QVSplitDragView.h"

#include "platform/QVUserDefaults.h"
#include "values/gui/QVTimers.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window holding a split view of two panes; the view is 600 pixels along
// the split and its divider 10 thick, so the panes share 590.
class QVSplitViewTest : public ::testing::Test
{
protected:
    // Every test starts from no saved size, whatever a test before it (or
    // this one, run again) saved, and leaves none.
    void SetUp() override
    {
        forgetSavedSizes();
        build(Qt::Horizontal);
    }
    void TearDown() override
    {
        // The window goes before the keys are removed, so that anything the view might still write
        // while it is destroyed would be removed too.
        window.reset();
        forgetSavedSizes();
    }
    static void forgetSavedSizes()
    {
        for (const char *name : {"float", "saved", "held"})
            QVUserDefaults::removeObjectForKey(key(name));
    }

    // A second call replaces the first window: assigning the pointer deletes the old one with its
    // split view, and split then points to the new view. Pointers to the old view or its panes
    // must not be kept across it.
    void build(Qt::Orientation orientation)
    {
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        split = new QVSplitView(orientation);
        // The layout gives the view to the window as its parent, so the window deletes it and
        // split is only a borrowed pointer.
        layout->addWidget(split);
        split->addWidget(new QWidget);
        split->addWidget(new QWidget);
        split->qvSetDividerThickness(10);
    }

    // The window is square, so the length along the split is 600 for either orientation. The
    // ASSERT leaves only this helper when it fails, not the test that called it.
    void show()
    {
        window->resize(600, 600);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The width is the length along the split only in a horizontal view, so this helper suits only
    // those. Processing the events lets the layout pass the new size on before the caller reads
    // the panes.
    void resizeTo(int extent, int across = 600)
    {
        window->resize(extent, across);
        QCoreApplication::processEvents();
        ASSERT_EQ(split->width(), extent);
    }

    QList<int> sizes() const { return split->sizes(); }
    static QString key(const char *name)
    {
        return QStringLiteral("QVSplitViewTest %1").arg(QLatin1String(name));
    }

    // Declared before the window, so it exists before the view is built and is destroyed after it.
    QVManualTimerFactory clock;
    std::unique_ptr<QWidget> window;
    QVSplitView *split = nullptr;
};

TEST_F(QVSplitViewTest, RestoringAnEndPaneKeepsItsSizeAsFarAsTheOtherPanesLimitsAllow)
{
    show();
    split->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(0, 0, 100, 400);
    split->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(1, 0, 150, 0);
    struct Case
    {
        int size;
        bool startAtEnd;
        QList<int> expected;
    } cases[] = {
        {200, true, {200, 390}},  // pane 0 gets it, the last pane gives way
        {500, true, {400, 190}},  // capped by pane 0's maximum
        {50, true, {100, 490}},   // raised to pane 0's minimum
        {300, false, {290, 300}}, // the last pane gets it, pane 0 gives way
        {500, false, {100, 490}}, // pane 0 keeps its minimum
        {100, false, {400, 190}}, // pane 0 capped by its maximum, the last pane takes the rest
    };
    // In the last case pane 1 asks for 100 and its minimum makes that 150; pane 0 would then have
    // 440, is held at 400, and the 40 left over go back to pane 1, giving 190. A maximum of one
    // pane can thus push the other above the size asked for.
    for (const Case &c : cases) {
        split->qvRestoreSubviewsSizeInStartAtEnd(c.size, c.startAtEnd);
        EXPECT_EQ(sizes().first(), c.expected.first()) << c.size << ' ' << c.startAtEnd;
        if (c.expected.first() + c.expected.last() == 590) {
            EXPECT_EQ(sizes(), c.expected) << c.size << ' ' << c.startAtEnd;
        }
    }
}

TEST_F(QVSplitViewTest, RestoringOnePaneOrAProportion)
{
    show();
    split->qvRestoreSubviewSizeInSubviewSize(0, 120);
    EXPECT_EQ(sizes(), (QList<int>{120, 470}));
    split->qvRestoreSubviewSizeInSubviewSize(1, 90);
    EXPECT_EQ(sizes(), (QList<int>{500, 90}));
    split->qvRestoreSubviewSizeInSubviewProportion(0, 0.25);
    // A quarter of 590 is 147.5, which rounds up to 148; the other pane gets the remaining 442.
    EXPECT_EQ(sizes(), (QList<int>{148, 442}));
}

TEST_F(QVSplitViewTest, TheLastPaneGivesWayOnResizeUnlessToldOtherwise)
{
    show();
    split->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(1, 0, 200, 0);
    split->qvRestoreSubviewsSizeInStartAtEnd(200, true);
    resizeTo(500);
    EXPECT_EQ(sizes(), (QList<int>{200, 290}));
    // 290 pixels are left to share: 200 for the last pane's minimum and 90 for pane 0.
    resizeTo(300); // the last pane stops at its minimum, pane 0 gives the rest
    EXPECT_EQ(sizes(), (QList<int>{90, 200}));
    // Growing does not give pane 0 its former 200 back: the last pane takes all 400 new pixels.
    resizeTo(700);
    EXPECT_EQ(sizes(), (QList<int>{90, 600}));

    // From here pane 0 absorbs the change, so the 100 pixels added next take it from 90 to 190.
    split->qvSetStartReductionAtEnd(false);
    resizeTo(800);
    EXPECT_EQ(sizes(), (QList<int>{190, 600}));
}

TEST_F(QVSplitViewTest, AMaximumOfZeroIsNoCap)
{
    show();
    resizeTo(8000, 50);
    split->qvRestoreSubviewsSizeInStartAtEnd(100, true);
    // 8000 less the divider's 10 and pane 0's 100 leaves 7890, which the last pane may fill since
    // its maximum is 0.
    EXPECT_EQ(sizes(), (QList<int>{100, 7890}));
}

TEST_F(QVSplitViewTest, CollapsingAPaneLeavesItsMinimumAndRemembersItsSize)
{
    show();
    split->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(1, 0, 120, 0);
    split->qvRestoreSubviewsSizeInStartAtEnd(200, true);
    QSignalSpy resized(split, &QVSplitView::ztSplitViewDidCollapsed);

    split->qvCollapseSubView(0);
    EXPECT_EQ(sizes(), (QList<int>{0, 590}));
    EXPECT_TRUE(split->qvIsCollapsedSubView(0));
    EXPECT_TRUE(split->isSubviewCollapsed(split->widget(0)));
    // The remembered size is the one from before the collapse, not the current 0; the argument
    // true asks for pane 0's, false for the last pane's.
    EXPECT_EQ(split->qvSaveSubviewsSBC(true), 200);
    EXPECT_GE(resized.count(), 1);

    // A collapsed pane stays collapsed when the view is resized.
    resizeTo(700);
    EXPECT_EQ(sizes(), (QList<int>{0, 690}));
    // Back to 600, so that the sums below are out of 590 again.
    resizeTo(600);

    split->qvUnCollapseSubView(0);
    EXPECT_EQ(sizes(), (QList<int>{200, 390}));

    split->qvCollapseSubView(1); // a pane with a minimum keeps it
    EXPECT_EQ(sizes(), (QList<int>{470, 120}));
    EXPECT_FALSE(split->qvIsCollapsedSubView(1));
    // Even a collapse stopped at the minimum remembers the size before it, 390 and not 120.
    EXPECT_EQ(split->qvSaveSubviewsSBC(false), 390);

    // Indexes other than 0 and 1 are ignored.
    split->qvCollapseSubView(2);
    EXPECT_FALSE(split->qvIsCollapsedSubView(2));
    EXPECT_EQ(sizes(), (QList<int>{470, 120}));
}

TEST_F(QVSplitViewTest, ReopeningWithoutARememberedSizeTakesTheDefaultOrHalf)
{
    show();
    split->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(0, 150, 0, 0);
    // A size of 0 closes the pane here because its minimum is 0, and leaves no size to reopen at,
    // so the default of 150 decides.
    split->qvRestoreSubviewsSizeInStartAtEnd(0, true);
    ASSERT_TRUE(split->qvIsCollapsedSubView(0));
    split->qvUnCollapseSubView(0);
    EXPECT_EQ(sizes().first(), 150);

    split->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(0, 0, 0, 0);
    split->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(1, 0, 0, 200);
    // Sets the last pane's remembered size to 0; otherwise reopening could bring back an earlier
    // size instead of reaching the fallback of half the room.
    split->qvRestoreSubviewsSBCWithFloatInStartAtEnd(0, false);
    split->qvRestoreSubviewsSizeInStartAtEnd(0, false);
    ASSERT_TRUE(split->qvIsCollapsedSubView(1));
    split->qvUnCollapseSubView(1); // half of 590, capped by the maximum
    EXPECT_EQ(sizes().last(), 200);
}

TEST_F(QVSplitViewTest, AnAnimatedCollapseRunsOnTheClockWithoutHoldingTheCaller)
{
    show();
    split->qvRestoreSubviewsSizeInStartAtEnd(290, true);
    QSignalSpy ended(split, &QVSplitView::splitViewAnimationDidEnd);
    split->qvCollapseSubViewInSaveInAnimate(0, true, true);
    EXPECT_TRUE(split->isSplitterAnimating());
    // The call has returned and the clock has not moved, so the pane still has its full size.
    EXPECT_EQ(sizes().first(), 290);
    clock.advance(150);
    EXPECT_TRUE(split->isSplitterAnimating());
    // The middle of the way from 290 to 0 is 145; the wide bounds below avoid depending on the
    // exact frame or curve.
    const int halfway = sizes().first();
    EXPECT_GT(halfway, 100);
    EXPECT_LT(halfway, 190);
    // A whole duration on top of the 150 already elapsed passes the end for certain, and the end
    // must still be signalled just once.
    clock.advance(QVSplitView::kAnimationDuration);
    EXPECT_FALSE(split->isSplitterAnimating());
    EXPECT_EQ(sizes(), (QList<int>{0, 590}));
    EXPECT_EQ(ended.count(), 1);

    split->qvUnCollapseSubViewInAnimate(0, true);
    clock.advance(QVSplitView::kAnimationDuration + 20);
    // The animated collapse was asked to save, so the reopening finds 290 again.
    EXPECT_EQ(sizes(), (QList<int>{290, 300}));
}

TEST_F(QVSplitViewTest, ADoubleClickOnTheDividerCollapsesAndReopensTheCollapsiblePane)
{
    show();
    split->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(0, 0, 100, 0);
    split->qvRestoreSubviewsSizeInStartAtEnd(250, true);
    QSignalSpy will(split, &QVSplitView::ztSplitViewWillDoubleClicInDevider);
    QSignalSpy did(split, &QVSplitView::ztSplitViewDidCollapsed);
    // Handle 0 of a QSplitter is always hidden; the divider between the two panes is handle 1.
    QSplitterHandle *divider = split->handle(1);
    // In the divider's own coordinates, so the point stays right after the divider has moved.
    const QPoint middle = divider->rect().center();

    QTest::mouseDClick(divider, Qt::LeftButton, Qt::NoModifier, middle);
    // Pane 0 has a minimum of 100 and the last pane has none, so the last one is the pane to
    // close.
    EXPECT_EQ(split->collapsiblePane(), 1);
    EXPECT_EQ(sizes(), (QList<int>{590, 0}));
    QTest::mouseDClick(divider, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_EQ(sizes(), (QList<int>{250, 340}));
    EXPECT_EQ(will.count(), 2);
    EXPECT_GE(did.count(), 2);

    // Both panes with a minimum: only the question is asked ...
    split->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(1, 0, 100, 0);
    // The earlier clicks left signals in this spy; only those of the next click may count.
    did.clear();
    QTest::mouseDClick(divider, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_EQ(will.count(), 3);
    EXPECT_EQ(did.count(), 0);
    EXPECT_EQ(sizes(), (QList<int>{250, 340}));

    // ... unless the answer clears a minimum for this very click.
    QObject::connect(split, &QVSplitView::ztSplitViewWillDoubleClicInDevider, split, [](QVSplitView *view) {
        // The slot runs directly inside the signal, before the view picks the pane to close, so
        // pane 0 has lost its minimum by then and closes.
        view->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(0, 0, 0, 0);
    });
    QTest::mouseDClick(divider, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_EQ(sizes(), (QList<int>{0, 590}));
}

TEST_F(QVSplitViewTest, SizesAreRestoredFromTheKeyOrFromTheDefaults)
{
    show();
    split->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(0, 0, 80, 0);
    split->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(1, 170, 0, 0);
    struct Case
    {
        const char *key;
        QVariant stored; // invalid: nothing stored
        bool startAtEnd;
        QList<int> expected;
    } cases[] = {
        {"absent", QVariant(), true, {420, 170}}, // the last pane's default
        {"pane 0", QVariant(260.0), true, {260, 330}},
        {"last pane", QVariant(260.0), false, {330, 260}},
        {"as text", QVariant(QStringLiteral("140")), true, {140, 450}},
        {"zero", QVariant(0.0), true, {80, 510}}, // a stored 0 gives the pane its minimum
    };
    for (const Case &c : cases) {
        if (c.stored.isValid())
            QVUserDefaults::setObjectValueForKey(c.stored, key(c.key));
        split->qvRestoreSubviewsSizeWithKeyInStartAtEnd(key(c.key), c.startAtEnd);
        EXPECT_EQ(sizes(), c.expected) << c.key;
        // The restore also adopts the key and the side, which later saves then use.
        EXPECT_EQ(split->userDefaultsKey(), key(c.key));
        EXPECT_EQ(split->startSaveAtEnd(), c.startAtEnd);
    }
}

TEST_F(QVSplitViewTest, AFloatKeptByTheWindowIsRestoredAndForgetsTheKey)
{
    show();
    split->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(0, 220, 50, 0);
    // Set so that there is a key to forget: the restores from a float that follow must write
    // nothing under it.
    split->setUserDefaultsKey(key("float"));
    split->qvRestoreSubviewsSizeWithFloatInStartAtEnd(-1, true); // none kept: the default
    EXPECT_EQ(sizes().first(), 220);
    EXPECT_TRUE(split->userDefaultsKey().isEmpty());
    split->qvRestoreSubviewsSizeWithFloatInStartAtEnd(0, true); // 0 is kept: the minimum
    EXPECT_EQ(sizes().first(), 50);
    split->qvRestoreSubviewsSizeWithFloatInStartAtEnd(333, false);
    EXPECT_EQ(sizes().last(), 333);
    EXPECT_FALSE(QVUserDefaults::objectForKey(key("float")).isValid());

    // Without defaults, half the room.
    split->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(0, 0, 0, 0);
    split->qvRestoreSubviewsSizeWithFloatInStartAtEnd(-1, false);
    EXPECT_EQ(sizes(), (QList<int>{295, 295}));
}

TEST_F(QVSplitViewTest, TheSavedSizeIsZeroForAPaneOfTwoOrLess)
{
    show();
    struct Case
    {
        int size;
        double saved;
    } cases[] = {{0, 0}, {2, 0}, {3, 3}, {300, 300}};
    for (const Case &c : cases) {
        split->qvRestoreSubviewSizeInSubviewSize(0, c.size);
        ASSERT_EQ(sizes().first(), c.size);
        EXPECT_EQ(split->qvSaveSubviewsSize(true), c.saved) << c.size;
        // The two limits differ: a pane of 2 is saved as 0 yet does not count as collapsed.
        EXPECT_EQ(split->qvIsCollapsedSubView(0), c.size < 2) << c.size;
    }
    // Pane 0 still has the 300 of the last case.
    split->qvSaveSubviewsSizeWithKeyStartAtEnd(key("saved"), true);
    EXPECT_EQ(QVUserDefaults::doubleValueOf(QVUserDefaults::objectForKey(key("saved"))), 300);
}

TEST_F(QVSplitViewTest, CollapseAndRestoresSaveAtOnceDragsAndResizesOnceSettled)
{
    show();
    split->qvRestoreSubviewsSizeWithKeyInStartAtEnd(key("held"), true);
    auto stored = [&] { return QVUserDefaults::doubleValueOf(QVUserDefaults::objectForKey(key("held"))); };
    // Nothing was stored, so the pane took half of 590, and the restore itself wrote that size.
    EXPECT_EQ(stored(), 295);

    split->qvCollapseSubView(0);
    EXPECT_EQ(stored(), 0);
    split->qvCollapseSubView(0); // already collapsed: nothing moves, the size is still saved
    EXPECT_EQ(stored(), 0);
    split->qvUnCollapseSubView(0);
    EXPECT_EQ(stored(), 295);

    // The drag makes pane 0 340 wide and the resize leaves it so, the last pane taking the growth.
    // Neither writes at once: the old 295 stays stored until the full delay has passed on the
    // clock.
    split->resizeSubviewsWithDelta(45);
    resizeTo(700);
    EXPECT_EQ(sizes().first(), 340);
    EXPECT_EQ(stored(), 295);
    clock.advance(QVSplitView::kSaveDelay - 1);
    EXPECT_EQ(stored(), 295);
    clock.advance(1);
    EXPECT_EQ(stored(), 340);
}

TEST_F(QVSplitViewTest, ASizeRestoredBeforeTheFirstShowingHoldsAtThatShowing)
{
    window->resize(150, 150); // not the size it will have
    // 200 would not even fit in the present 150, so the request has to be kept and applied at the
    // real size.
    split->qvRestoreSubviewsSizeInStartAtEnd(200, false);
    show();
    EXPECT_EQ(sizes(), (QList<int>{390, 200}));
}

TEST_F(QVSplitViewTest, OperationsAskedBeforeTheFirstShowingRunThenInTheirOrder)
{
    split->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(0, 0, 0, 0);
    split->qvRestoreSubviewsSizeInStartAtEnd(250, true);
    // Run after the restore, the collapse finds 250 to remember; in the opposite order the pane
    // would end up open.
    split->qvCollapseSubView(0);
    show();
    EXPECT_EQ(sizes(), (QList<int>{0, 590}));
    EXPECT_EQ(split->qvSaveSubviewsSBC(true), 250);
    split->qvUnCollapseSubView();
    EXPECT_EQ(sizes(), (QList<int>{250, 340}));
}

TEST_F(QVSplitViewTest, TheGripRefusesMovesThatBreakALimit)
{
    show();
    split->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(0, 0, 0, 300);
    split->qvRestoreSubviewsSizeInStartAtEnd(200, true);
    struct Case
    {
        double delta;
        // The size after the move, except that 39 marks a move that must be refused and leave the
        // previous size.
        int pane0;
    } cases[] = {
        {0, 200},   {-160, 40},            // down to 40 ...
        {-1.5, 39}, {-1, 40},              // ... never under (a fraction moves whole pixels)
        {300, 40},  {260, 300},            // pane 0's maximum
        {1, 300},   {-250, 50}, {539, 50}, // the last pane at 40, never under
    };
    int pane0 = 200;
    for (const Case &c : cases) {
        // A move that breaks a limit is dropped whole, not shortened: 300 from 40 would reach 340,
        // over the maximum of 300, and pane 0 stays at 40. Likewise 539 from 50 would leave the
        // last pane 1 pixel.
        split->resizeSubviewsWithDelta(c.delta);
        const int expected = c.pane0 == 39 ? pane0 : c.pane0;
        EXPECT_EQ(sizes().first(), expected) << c.delta;
        pane0 = sizes().first();
    }
}

TEST_F(QVSplitViewTest, TheGripMovesTheDividerBeyondTwoPixelsAndReportsDoubleClicks)
{
    // Replaces the horizontal view that SetUp made; it must come before show() and before split is
    // used.
    build(Qt::Vertical);
    show();
    split->qvRestoreSubviewsSizeInStartAtEnd(200, true);
    auto *grip = new QVSplitDragView(split->widget(1));
    grip->setGeometry(0, 0, 20, 20);
    grip->setSplitView(split);
    grip->show();
    QSignalSpy doubled(grip, &QVSplitDragView::doubleClicked);
    const QPoint middle(10, 10);

    QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::mouseMove(grip, middle + QPoint(0, 2));
    EXPECT_EQ(sizes().first(), 200);
    // The distance counts from the press, so the two pixels that moved nothing are not lost: 200
    // becomes 230.
    QTest::mouseMove(grip, middle + QPoint(0, 30));
    EXPECT_EQ(sizes().first(), 230);
    QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, middle + QPoint(0, 30));

    QTest::mouseDClick(grip, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_EQ(doubled.count(), 1);
    // The grip only reports the double click; unlike one on the divider, it closes no pane.
    EXPECT_EQ(sizes().first(), 230);
}

TEST_F(QVSplitViewTest, ADividerOfNoThicknessCannotBeGrabbed)
{
    show();
    split->qvRestoreSubviewsSizeInStartAtEnd(200, true);
    split->qvSetDividerThickness(0);
    EXPECT_EQ(split->handleWidth(), 0);
    EXPECT_FALSE(split->handle(1)->isEnabled());
    split->qvRestoreOriginalDividerThickness();
    // The original thickness depends on the style, so it is compared with the handle's width, not
    // with a number.
    EXPECT_EQ(split->dividerThickness(), split->handleWidth());
    EXPECT_TRUE(split->handle(1)->isEnabled());
}

} // namespace
