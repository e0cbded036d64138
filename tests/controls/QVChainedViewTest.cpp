// Chained panes: "#" titles, opening and closing, the stack's height, and
// drops by synthetic drag events carrying a pane's own drag data: the target
// and its mark, the places where a pane would not move, foreign drags
// refused, and the move told to the delegate.
#include "controls/QVChainedView.h"
#include "controls/QVChainedDropFrame.h"
#include "controls/QVChainedViewController.h"

#include <QDragEnterEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace ChainedViewTest {

// The content's height is what sets a pane's size: the tests expect a pane to take kTitleHeight
// plus contentHeight in the stack. The content is made without a parent and handed to the
// controller.
std::unique_ptr<QVChainedViewController> pane(const QString &title, int contentHeight)
{
    auto *content = new QWidget;
    content->resize(200, contentHeight);
    return std::make_unique<QVChainedViewController>(title, content);
}

// The title is split at "#": the first part shows while the pane is open, the second while it is
// closed, and a third is ignored. Without a "#" the one title serves both states.
struct TitleCase
{
    const char *title;
    const char *open;
    const char *closed;
    // Differs from `open` for "#Fermé": the new pane shows the raw "#Fermé", closing gives
    // "Fermé", and reopening keeps "Fermé" because the open part is empty.
    const char *reopened; // an empty open part leaves the closed title
};

class ChainedTitleTest : public testing::TestWithParam<TitleCase>
{
};

TEST_P(ChainedTitleTest, TheTitleFollowsTheDisclosure)
{
    const TitleCase &c = GetParam();
    QVChainedView stack;
    auto made = pane(QString::fromUtf8(c.title), 40);
    // The raw pointer must be taken before the move, which leaves `made` empty. It stays usable
    // because the stack keeps the controller.
    QVChainedViewController *p = made.get();
    stack.addView(std::move(made));
    EXPECT_EQ(p->titleField()->text(), QString::fromUtf8(c.open));
    // The action reads the button's state, so the state has to be set before the action is run by
    // hand.
    p->setDisclosureButtonState(0);
    p->disclosureButtonAction();
    EXPECT_EQ(p->titleField()->text(), QString::fromUtf8(c.closed));
    p->setDisclosureButtonState(1);
    p->disclosureButtonAction();
    EXPECT_EQ(p->titleField()->text(), QString::fromUtf8(c.reopened));
}

INSTANTIATE_TEST_SUITE_P(Titles, ChainedTitleTest,
                         testing::Values(TitleCase{"Tri#Tri (replié)", "Tri", "Tri (replié)", "Tri"},
                                         TitleCase{"Colonnes", "Colonnes", "Colonnes", "Colonnes"},
                                         TitleCase{"#Fermé", "#Fermé", "Fermé", "Fermé"},
                                         TitleCase{"Ouvert#Fermé#Troisième", "Ouvert", "Fermé", "Ouvert"}));

// Three panes with contents 40, 60 and 30 high, in a stack 240 wide. The expected positions and
// mark rectangles below are all worked out from these numbers.
struct Stack
{
    QVChainedView stack;
    // Not owned: the controllers belong to `stack`, and the pointers keep the order in which the
    // panes were added.
    QVChainedViewController *panes[3];

    Stack()
    {
        stack.resize(240, 10);
        const int heights[] = {40, 60, 30};
        for (int i = 0; i < 3; ++i) {
            auto made = pane(QStringLiteral("Volet %1#Volet %1 replié").arg(i), heights[i]);
            panes[i] = made.get();
            stack.addView(std::move(made));
        }
        // The stack starts only 10 high; this call brings it to the sum of its panes, 3 *
        // kTitleHeight + 130.
        stack.adjustViewHeight();
    }
    int top(int i) const { return panes[i]->view()->y(); }
};

TEST(ChainedView, PanesStackWithoutGapsAndClosingMovesThoseBelowUp)
{
    Stack s;
    const int title = QVChainedViewController::kTitleHeight;
    EXPECT_EQ(s.top(0), 0);
    EXPECT_EQ(s.top(1), title + 40);
    // Two titles plus the contents above: 40 + 60 = 100.
    EXPECT_EQ(s.top(2), 2 * title + 100);
    EXPECT_EQ(s.stack.height(), 3 * title + 130);
    // The first pane has nothing above it to be separated from. The stack is never shown, so
    // isHidden() is asked, which tells an explicit hide from a parent that is merely not visible.
    EXPECT_TRUE(s.panes[0]->separationLine()->isHidden());
    EXPECT_FALSE(s.panes[1]->separationLine()->isHidden());

    s.panes[1]->disclosureButton()->click();
    EXPECT_EQ(s.panes[1]->disclosureButtonState(), 0);
    EXPECT_EQ(s.panes[1]->viewHeight(), title);
    // Closing takes the 60 of pane 1's content out of the layout: pane 2 goes from 2 * title + 100
    // to 2 * title + 40, and the stack shrinks by the same 60.
    EXPECT_EQ(s.top(2), 2 * title + 40);
    EXPECT_EQ(s.stack.height(), 3 * title + 70);
    // A closed pane keeps its whole frame, its content hidden.
    EXPECT_EQ(s.panes[1]->view()->height(), title + 60);
    EXPECT_TRUE(s.panes[1]->contentView()->isHidden());

    s.panes[1]->disclosureButton()->click();
    EXPECT_EQ(s.top(2), 2 * title + 100);
    EXPECT_EQ(s.stack.height(), 3 * title + 130);
}

// Closing a pane first needs the window's current edit to end, even when the field lies outside
// the stack, as here. If the field refuses, the click must leave the button's state at 1.
TEST(ChainedView, AnEditThatRefusesToEndKeepsThePaneOpen)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new QLineEdit;
    field->setInputMask(QStringLiteral("99"));
    layout->addWidget(field);
    auto *stack = new QVChainedView;
    layout->addWidget(stack);
    auto made = pane(QStringLiteral("Volet"), 40);
    QVChainedViewController *p = made.get();
    stack->addView(std::move(made));
    stack->adjustViewHeight();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    field->setFocus();
    field->setText(QStringLiteral("1")); // the mask wants two digits
    // Without the focus no edit would be under way, and the first click would close the pane.
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
    p->disclosureButton()->click();
    EXPECT_EQ(p->disclosureButtonState(), 1);
    field->setText(QStringLiteral("12"));
    p->disclosureButton()->click();
    EXPECT_EQ(p->disclosureButtonState(), 0);
}

struct MoveRecorder : QVChainedViewDelegate
{
    std::vector<std::pair<int, int>> moves;
    void qvChainedViewDidMoveSubViewFromIndexToIndex(QVChainedView &, int from, int to) override
    {
        moves.emplace_back(from, to);
    }
};

// Hands a drag event to the stack itself. Sent through the application, an
// accepted drag would become the toolkit's drop target, a pointer it keeps
// after the stack is gone and follows for the next test's drag events.
void deliver(QWidget &stack, QEvent &event)
{
    // event() is protected in QWidget but public in QObject; the call is virtual, so the stack's
    // own handler still runs.
    static_cast<QObject &>(stack).event(&event);
}

// Sends a drag of `data` over the stack at `point`: enter, then move.
// Answers the drop action of the move (IgnoreAction when refused).
Qt::DropAction dragOver(QVChainedView &stack, QMimeData &data, QPoint point)
{
    QDragEnterEvent enter(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    deliver(stack, enter);
    QDragMoveEvent move(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    deliver(stack, move);
    // A drop event carries a proposed action from the start, even if nobody accepts it, so
    // acceptance has to be checked before the action means anything.
    return move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
}

TEST(ChainedView, DropTargetsTheirMarkAndThePlacesWhereAPaneWouldNotMove)
{
    Stack s;
    MoveRecorder recorder;
    s.stack.setOwnDelegate(&recorder);
    const int title = QVChainedViewController::kTitleHeight;
    struct Case
    {
        int dragged;
        QPoint point;
        // An insertion index counted with the dragged pane still in place. A pane therefore stays
        // put for its own index and for the next one: pane 1 is refused for targets 1 and 2.
        int target; // -1: refused
        // Six high and centred on the boundary, hence the 3 taken off its y. Before pane 0 it
        // starts at -3, half outside the stack.
        QRect mark;
    };
    // Full heights of panes 0 and 1, so h0 is the top of pane 1 and h0 + h1 the top of pane 2.
    const int h0 = title + 40, h1 = title + 60;
    const Case cases[] = {
        // the upper half of pane 2: before it
        {0, QPoint(50, h0 + h1 + 5), 2, QRect(0, h0 + h1 - 3, 240, 6)},
        // the lower half of pane 1: after it
        {0, QPoint(50, h0 + h1 - 5), 2, QRect(0, h0 + h1 - 3, 240, 6)},
        // the upper half of pane 0
        {2, QPoint(50, 5), 0, QRect(0, -3, 240, 6)},
        // just above or just below itself: it would stay
        {1, QPoint(50, h0 + 5), -1, QRect()},
        {1, QPoint(50, h0 - 5), -1, QRect()},
        {1, QPoint(50, h0 + h1 - 5), -1, QRect()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.point.y());
        // A refused move leaves an earlier mark standing, so each case starts without one;
        // otherwise the nullptr check for refusals could meet a leftover.
        s.stack.removeDropMarkFrame();
        QVChainedViewMimeData data(s.panes[c.dragged]);
        const QPoint point = c.point;
        const Qt::DropAction action = dragOver(s.stack, data, point);
        if (c.target < 0) {
            EXPECT_EQ(action, Qt::IgnoreAction);
            EXPECT_EQ(s.stack.dropMark(), nullptr);
            continue;
        }
        EXPECT_EQ(action, Qt::MoveAction);
        ASSERT_NE(s.stack.dropMark(), nullptr);
        EXPECT_EQ(s.stack.dropMark()->geometry(), c.mark);
        QDropEvent drop(QPointF(point), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        deliver(s.stack, drop);
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_EQ(s.stack.dropMark(), nullptr);
        ASSERT_FALSE(recorder.moves.empty());
        // The cases share one stack and count on its first order: the second again expects pane 0
        // to come from index 0. A drop thus reports the move to the delegate, and this recorder
        // reorders nothing.
        EXPECT_EQ(recorder.moves.back(), std::make_pair(c.dragged, c.target));
        s.stack.adjustViewHeight();
    }
}

TEST(ChainedView, APointInNoPaneTargetsTheTopWithTheMarkAroundTheStack)
{
    Stack s;
    // Room under the last pane that no pane covers.
    s.stack.setFixedHeight(s.stack.height() + 20);
    // 15 below the end of the last pane, inside the 20 added.
    const QPoint below(50, s.stack.height() - 5);
    QVChainedViewMimeData last(s.panes[2]);
    EXPECT_EQ(dragOver(s.stack, last, below), Qt::MoveAction);
    ASSERT_NE(s.stack.dropMark(), nullptr);
    // With no boundary to mark, the frame surrounds the whole stack. The target is index 0, which
    // pane 2 can move to but pane 0 already holds.
    EXPECT_EQ(s.stack.dropMark()->geometry(), s.stack.rect());
    s.stack.removeDropMarkFrame();
    // Pane 0 would not move there.
    QVChainedViewMimeData first(s.panes[0]);
    EXPECT_EQ(dragOver(s.stack, first, below), Qt::IgnoreAction);
}

TEST(ChainedView, AMarkShownEarlierStaysWhereThePaneWouldNotMove)
{
    Stack s;
    const int title = QVChainedViewController::kTitleHeight;
    QVChainedViewMimeData data(s.panes[1]);
    EXPECT_EQ(dragOver(s.stack, data, QPoint(50, 5)), Qt::MoveAction);
    ASSERT_NE(s.stack.dropMark(), nullptr);
    const QRect shown = s.stack.dropMark()->geometry();
    // A move without a new enter, as when the same drag goes on. The point lies in the upper half
    // of pane 1 itself, so the target is its own index.
    QDragMoveEvent stay(QPoint(50, title + 40 + 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    deliver(s.stack, stay);
    EXPECT_FALSE(stay.isAccepted());
    ASSERT_NE(s.stack.dropMark(), nullptr);
    EXPECT_EQ(s.stack.dropMark()->geometry(), shown);
    // Leaving takes the mark down, whereas the refused move did not.
    QDragLeaveEvent leave;
    deliver(s.stack, leave);
    EXPECT_EQ(s.stack.dropMark(), nullptr);
}

TEST(ChainedView, DragsThatAreNotPanesOfThisStackAreRefused)
{
    Stack s;
    Stack other;
    MoveRecorder recorder;
    s.stack.setOwnDelegate(&recorder);
    QMimeData text;
    text.setText(QStringLiteral("Volet 1"));
    QMimeData named;
    // The right type name with bytes under it, but in a plain QMimeData that refers to no pane:
    // the format alone must not be enough.
    named.setData(QString::fromLatin1(QVChainedViewMimeData::kPboardType),
                  QByteArray(QVChainedViewMimeData::kPboardType));
    // A real pane's drag data, but the pane belongs to another stack.
    QVChainedViewMimeData foreign(other.panes[0]);
    for (QMimeData *data : {&text, &named, static_cast<QMimeData *>(&foreign)}) {
        QDragEnterEvent enter(QPoint(50, 5), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        deliver(s.stack, enter);
        EXPECT_FALSE(enter.isAccepted());
        // The drop is sent although the enter was refused, so the drop handler has to make its own
        // check.
        QDropEvent drop(QPointF(50, 5), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        deliver(s.stack, drop);
        EXPECT_FALSE(drop.isAccepted());
    }
    EXPECT_TRUE(recorder.moves.empty());
    // A pane that may only be copied is refused too.
    QVChainedViewMimeData own(s.panes[0]);
    QDragEnterEvent copy(QPoint(50, 200), Qt::CopyAction, &own, Qt::LeftButton, Qt::NoModifier);
    deliver(s.stack, copy);
    EXPECT_FALSE(copy.isAccepted());
}

TEST(ChainedView, TheMarkIsAThreePointBlackLineAcrossTheBoundary)
{
    QWidget parent;
    // Declared after its parent, so it is destroyed first and the parent never deletes an object
    // that lives on the stack.
    QVChainedDropFrame mark(QRect(0, 0, 100, 6), false, &parent);
    QImage image(100, 6, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // DrawChildren without DrawWindowBackground keeps the white fill wherever the mark paints
    // nothing.
    mark.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixelColor(50, 3), QColor(Qt::black));
    // A line three thick centred in six rows spans 1.5 to 4.5: rows 2 and 3 lie wholly inside and
    // row 0 outside. Rows 1 and 4 are only partly covered and are not checked.
    EXPECT_EQ(image.pixelColor(50, 2), QColor(Qt::black));
    // The line stops short of both ends, so the outer columns stay white even in a row it crosses.
    EXPECT_EQ(image.pixelColor(1, 3), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(98, 3), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(50, 0), QColor(Qt::white));
}

} // namespace ChainedViewTest
