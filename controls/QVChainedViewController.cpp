/*
 * Builds a pane's widgets, opens and closes its content and starts its drag. Whether the pane is
 * open is held in the disclosure button's checked flag alone. A toggle leaves the view's frame
 * unchanged: viewHeight leaves out the hidden content, and the difference from the stored
 * mViewHeight is passed down the chain of next panes by moveOriginY. The stack then takes its new
 * height from the panes. Because viewHeight overwrites mViewHeight, the old value must be read
 * before it is called.
 */
#include "controls/QVChainedViewController.h"

#include "controls/QVChainedDragView.h"
#include "controls/QVChainedView.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDrag>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Re-lays the pane's parts when its view is resized.
class PaneView : public QWidget
{
public:
    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // Empty until the pane's constructor has built the parts that the callback lays out.
        if (resized)
            resized();
    }
};

} // namespace

QVChainedViewController::QVChainedViewController(const QString &title, QWidget *content)
{
    auto *view = new PaneView;
    mView = view;
    mView->setObjectName(QStringLiteral("QVChainedPane"));
    mSeparationLine = new QFrame(mView);
    mSeparationLine->setFrameShape(QFrame::HLine);
    mSeparationLine->setFrameShadow(QFrame::Sunken);
    mDisclosureButton = new QToolButton(mView);
    mDisclosureButton->setCheckable(true);
    mDisclosureButton->setChecked(true);
    mDisclosureButton->setAutoRaise(true);
    mDisclosureButton->setArrowType(Qt::DownArrow);
    mDisclosureButton->setFocusPolicy(Qt::TabFocus);
    mTitle = new QLabel(title, mView);
    QFont bold = mTitle->font();
    bold.setBold(true);
    mTitle->setFont(bold);
    mDragView = new QVChainedDragView(mView);
    mDragView->setChainedView(this);
    mContentView = content;
    int contentHeight = 0;
    if (content) {
        content->setParent(mView);
        contentHeight = std::max(0, content->height());
        // Content with a layout, or without a height, may grow to its size hint: a layout with
        // height 30 and hint 80 gives 80. Other content keeps the height it came with.
        if (content->layout() || contentHeight == 0)
            contentHeight = std::max(contentHeight, content->sizeHint().height());
    }
    mContentViewHeight = std::max(0, contentHeight);
    mView->resize(std::max(200, content ? content->sizeHint().width() : 200),
                  kTitleHeight + mContentViewHeight);
    view->resized = [this] { layoutParts(); };
    // Qt emits clicked for the user's press but not for setChecked, so code that changes the state
    // must call disclosureButtonAction itself.
    connect(mDisclosureButton, &QToolButton::clicked, this, [this](bool) { disclosureButtonAction(); });
    // The title has to be split first, because setting the state shows one of its parts.
    initializeTitle();
    setDisclosureButtonState(1);
    // A hidden widget gets its resize event only when it is shown, so the parts are placed once by
    // hand.
    layoutParts();
}

QVChainedViewController::~QVChainedViewController()
{
    // Takes the title line's widgets and the content with it, as they are its children. Qt also
    // removes the view from the stack's widget if it is still there.
    delete mView;
}

void QVChainedViewController::layoutParts()
{
    // At width 200 without indent the title runs from 22 to 178 and the grip starts at 182, 4 from
    // the right edge and 4 from the top.
    const int w = mView->width(), x = mIndent;
    mSeparationLine->setGeometry(x, 0, std::max(0, w - x), 2);
    mDisclosureButton->setGeometry(x + 3, 3, 16, 16);
    mDragView->move(w - QVChainedDragView::kSide - 4, (kTitleHeight - QVChainedDragView::kSide) / 2);
    mTitle->setGeometry(x + 22, 0, std::max(0, w - x - 22 - QVChainedDragView::kSide - 8), kTitleHeight);
    // The content fills the frame below the title even while hidden, which makes its height the
    // right amount for viewHeight to subtract.
    if (mContentView)
        mContentView->setGeometry(x, kTitleHeight, std::max(0, w - x),
                                  std::max(0, mView->height() - kTitleHeight));
}

QWidget *QVChainedViewController::firstKeyView() const
{
    // The chosen key views are guarded pointers, so once such a widget is destroyed the default
    // takes its place.
    return mFirstKeyView ? mFirstKeyView.data() : mDisclosureButton;
}

QWidget *QVChainedViewController::lastKeyView() const
{
    if (mLastKeyView)
        return mLastKeyView;
    return mContentView ? mContentView : mDisclosureButton;
}

int QVChainedViewController::disclosureButtonState() const
{
    return mDisclosureButton->isChecked() ? 1 : 0;
}

void QVChainedViewController::setDisclosureButtonState(int state)
{
    // Changes the flag, the arrow and the text only; the content and the panes below wait for
    // disclosureButtonAction.
    mDisclosureButton->setChecked(state == 1);
    disclosureButtonStateChanged(state);
}

void QVChainedViewController::disclosureButtonStateChanged(int state)
{
    mDisclosureButton->setArrowType(state == 1 ? Qt::DownArrow : Qt::RightArrow);
    if (state == 1)
        setTitleDisclosureOn();
    else
        setTitleDisclosureOff();
}

void QVChainedViewController::setTitleDisclosureOn()
{
    if (!mTitleDisclosureOn.isEmpty())
        mTitle->setText(mTitleDisclosureOn);
}

void QVChainedViewController::setTitleDisclosureOff()
{
    if (!mTitleDisclosureOff.isEmpty())
        mTitle->setText(mTitleDisclosureOff);
}

void QVChainedViewController::initializeTitle()
{
    const QString text = mTitle->text();
    if (text.isEmpty())
        return;
    // "Open#Closed" gives the two texts and shows "Open" at once, so the separator isn't seen by
    // the user.
    const QStringList parts = text.split(u'#');
    if (parts.size() < 2)
        return;
    if (!parts[0].isEmpty())
        mTitleDisclosureOn = parts[0];
    if (!parts[1].isEmpty())
        mTitleDisclosureOff = parts[1];
    if (parts.size() > 2 && !parts[2].isEmpty())
        mTitleThirdValue = parts[2];
    setTitleDisclosureOn();
}

bool QVChainedViewController::shouldSetDisclosureButtonOff()
{
    // Only an edit in this pane's own window can hold the pane open. Without a focus widget, or
    // with the focus in another window, closing is allowed.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus->window() != mView->window())
        return true;
    const bool editing = qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus) ||
                         qobject_cast<QPlainTextEdit *>(focus) || qobject_cast<QAbstractSpinBox *>(focus);
    if (!editing)
        return true;
    // An edit that holds an unacceptable value refuses to end.
    if (auto *line = qobject_cast<QLineEdit *>(focus); line && !line->hasAcceptableInput())
        return false;
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(focus); spin && !spin->hasAcceptableInput())
        return false;
    // Taking the focus away ends the edit before its field may be hidden with the content.
    mView->setFocus(Qt::OtherFocusReason);
    return true;
}

void QVChainedViewController::disclosureButtonAction()
{
    // The button has already flipped when this runs, so a refusal must check it again. After a
    // click, the title and arrow haven't been touched yet.
    if (disclosureButtonState() == 0 && !shouldSetDisclosureButtonOff()) {
        mDisclosureButton->setChecked(true);
        return;
    }
    // The stored height is from before the toggle; viewHeight would already measure the new state.
    // With a title of 22 and content of 100, closing moves the panes below by 22 - 122 = -100 and
    // opening by +100.
    const int old = mViewHeight;
    if (disclosureButtonState() == 1) {
        setTitleDisclosureOn();
        mDisclosureButton->setArrowType(Qt::DownArrow);
        const int now = viewHeight();
        // The content is shown only after the panes below have made room; when closing it is
        // hidden before they move up. Either way it isn't visible while they overlap it.
        if (mNextView)
            mNextView->moveOriginY(now - old);
        if (mContentView)
            mContentView->show();
    } else {
        setTitleDisclosureOff();
        mDisclosureButton->setArrowType(Qt::RightArrow);
        if (mContentView)
            mContentView->hide();
        const int now = viewHeight();
        if (mNextView)
            mNextView->moveOriginY(now - old);
    }
    // Comes last, when the panes have their new places. A pane outside a stack has no height to
    // pass on.
    if (mStack)
        mStack->adjustViewHeight();
}

int QVChainedViewController::viewHeight()
{
    int height = mView->height();
    if (mContentView && disclosureButtonState() != 1)
        height -= mContentView->height();
    mViewHeight = std::max(0, height);
    return mViewHeight;
}

// Changes the frame alone. The stored height and the panes below follow when the stack's
// viewDidChangeFrame is called.
void QVChainedViewController::setViewHeight(int height)
{
    mView->resize(mView->width(), std::max(0, height));
}

void QVChainedViewController::changeHeight(int delta)
{
    const QRect frame = mView->geometry();
    // The bottom edge stays put: y 100 and height 50 with a delta of 20 become y 80 and height 70.
    mView->setGeometry(frame.x(), frame.y() - delta, frame.width(), std::max(0, frame.height() + delta));
}

void QVChainedViewController::moveOriginY(int delta)
{
    // Recurses to the end of the chain, so the next links must be right; a negative delta moves
    // the panes up.
    if (mNextView)
        mNextView->moveOriginY(delta);
    mView->move(mView->x(), mView->y() + delta);
}

void QVChainedViewController::moveRight(int delta)
{
    // The indent adds up over calls, and layoutParts takes it off the widths, so the right edge
    // stays within the view.
    mIndent += delta;
    layoutParts();
}

void QVChainedViewController::moveSubViewRightInMoveSizeInReduceWith(QWidget *view, int delta, bool reduce)
{
    if (!view)
        return;
    const QRect frame = view->geometry();
    // For x 10, width 100 and a delta of 20, reducing gives x 30 and width 80 with the right edge
    // still at 110; otherwise the right edge moves to 130.
    view->setGeometry(frame.x() + delta, frame.y(),
                      reduce ? std::max(0, frame.width() - delta) : frame.width(), frame.height());
}

void QVChainedViewController::hideSeparationLine(bool hide)
{
    mSeparationLine->setVisible(!hide);
}

QPixmap QVChainedViewController::draggingImage() const
{
    return mView->grab(mView->rect());
}

void QVChainedViewController::startDragOperation(QMouseEvent *event, const QSize &dragOffset)
{
    // Qt disposes of the drag object when the drag is over, and the drag owns its data, so neither
    // is deleted here.
    auto *drag = new QDrag(mDragView);
    drag->setMimeData(new QVChainedViewMimeData(this));
    drag->setPixmap(draggingImage());
    // The press is mapped from the grip to the pane, so the picture sits under the pointer as the
    // pane did: (7, 7) on a grip at (182, 4) gives (189, 11).
    const QPoint at = mDragView->mapTo(mView, event->position().toPoint());
    drag->setHotSpot(at + QPoint(dragOffset.width(), dragOffset.height()));
    // The pane stays where it is until the stack's delegate moves it.
    drag->exec(Qt::MoveAction);
}
