/*
 * Runs a four-button overlay from its creation through a fade-in to its own deletion. The
 * constructor places the buttons and starts the fade-in; one timer, connected to a single step
 * function at a time, drives opacity and button offset together in either direction. The button
 * arrays share one index order, from 0 for sort to 3 for select. While the timer runs, the buttons
 * let the mouse through to the panel, whose event() swallows it. The fade-out ends in
 * deleteLater(), so a pointer kept to the panel goes stale after it.
 */
#include "controls/QVColumnActionPanel.h"

#include "appearance/QVAmbianceManager.h"
#include "values/gui/QVEventAdditions.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QRegion>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kButtonSide = 26;
// Three buttons across plus one slide at either end, 3 * 26 + 2 * 14 = 106, so a button pushed
// fully outward just reaches the edge and is not clipped.
constexpr int kPanelSide = 3 * kButtonSide + 2 * QVColumnActionPanel::kButtonDelta;

// The buttons' pictures, normal and pressed, and the direction each slides
// out to: sort down, search up, edit right, select left.
struct ButtonLook
{
    const char *image;
    const char *pressed;
    QPoint outward;
};
constexpr std::array<ButtonLook, 4> kLooks{{
    {"HC_Sort.tiff", "HC_Sort_a.tiff", {0, 1}},
    {"HC_Search.tiff", "HC_Search_a.tiff", {0, -1}},
    {"HC_Edit.tiff", "HC_Edit_a.tiff", {1, 0}},
    {"HC_Select.tiff", "HC_Select_a.tiff", {-1, 0}},
}};

QIcon buttonIcon(const ButtonLook &look)
{
    QVAmbianceManager &manager = QVAmbianceManager::sharedManager();
    QIcon icon;
    const QImage image = manager.imageWithName(QString::fromLatin1(look.image));
    const QImage pressed = manager.imageWithName(QString::fromLatin1(look.pressed));
    // A picture that could not be had is left out of the icon; the button itself is still made and
    // still works.
    if (!image.isNull())
        icon.addPixmap(QPixmap::fromImage(image), QIcon::Normal, QIcon::Off);
    if (!pressed.isNull())
        icon.addPixmap(QPixmap::fromImage(pressed), QIcon::Active, QIcon::On);
    return icon;
}

} // namespace

QVColumnActionPanel::QVColumnActionPanel(QWidget *host, qint32 column, const QPoint &centre)
    : QWidget(host->window()), mColumnIndex(column)
{
    setObjectName(QStringLiteral("QVColumnActionPanel"));
    setAttribute(Qt::WA_TranslucentBackground);
    resize(kPanelSide, kPanelSide);
    move(centre - QPoint(kPanelSide / 2, kPanelSide / 2));
    // The places of the buttons, around the centre; the fades move them
    // from there and back.
    const int middle = (kPanelSide - kButtonSide) / 2;
    const int near = kButtonDelta;
    const int far = kPanelSide - kButtonSide - kButtonDelta;
    // In the order of kLooks. With middle 40, near 14 and far 66, sort rests at (40, 66) and
    // starts its slide 14 lower, at (40, 80).
    mPlaces = {QPoint(middle, far), QPoint(middle, near), QPoint(far, middle), QPoint(near, middle)};
    const char *names[] = {"mSortButton", "mSearchButton", "mEditButton", "mSelectButton"};
    for (size_t i = 0; i < mButtons.size(); ++i) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(names[i]));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIcon(buttonIcon(kLooks[i]));
        button->setIconSize(QSize(kButtonSide - 4, kButtonSide - 4));
        button->setGeometry(QRect(mPlaces[i], QSize(kButtonSide, kButtonSide)));
        mButtons[i] = button;
    }
    connect(mButtons[0], &QToolButton::clicked, this, [this] { emit sortAction(mColumnIndex); });
    connect(mButtons[1], &QToolButton::clicked, this, [this] { emit searchAction(mColumnIndex); });
    connect(mButtons[2], &QToolButton::clicked, this, [this] { emit editAction(mColumnIndex); });
    connect(mButtons[3], &QToolButton::clicked, this, [this] { emit selectAction(mColumnIndex); });
    // Must exist before the fade starts, since setAlpha() uses it unchecked.
    mOpacity = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(mOpacity);
    show();
    raise();
    fadeInWithDuration(kFadeDuration);
}

QVColumnActionPanel::~QVColumnActionPanel() = default;

void QVColumnActionPanel::setAlpha(qreal alpha)
{
    mAlpha = alpha;
    mOpacity->setOpacity(alpha);
}

// Moves relative to the current positions: a positive delta goes outward, a negative one back
// towards the places.
void QVColumnActionPanel::moveButtons(int delta)
{
    for (size_t i = 0; i < mButtons.size(); ++i)
        mButtons[i]->move(mButtons[i]->pos() + kLooks[i].outward * delta);
    takeThePointerOnTheButtonsOnly();
}

void QVColumnActionPanel::takeThePointerOnTheButtonsOnly()
{
    // Only the buttons show: between them the pointer reaches what lies
    // under the panel, the title above all, which an Alt+click sorts by.
    QRegion buttons;
    for (QToolButton *button : mButtons)
        buttons += button->geometry();
    // The mask clips painting as well as the pointer, so it has to be rebuilt after every move or
    // the buttons would be cut at their old places.
    setMask(buttons);
}

void QVColumnActionPanel::fadeInWithDuration(double seconds)
{
    mFadeTimer.stop();
    // Drops the step function of an earlier fade; otherwise both would run on each tick.
    mFadeTimer.disconnect();
    setAlpha(0);
    mPendingInButtonDelta = kButtonDelta;
    for (size_t i = 0; i < mButtons.size(); ++i)
        mButtons[i]->move(mPlaces[i] + kLooks[i].outward * kButtonDelta);
    takeThePointerOnTheButtonsOnly();
    // Opacity per tick: 0.5 s at 100 ms gives 5 ticks of 0.2. The lower bound of 1 makes a zero or
    // very short duration finish on the first tick instead of dividing by zero.
    mStepSize = 1.0 / std::max(1.0, seconds / (kStepMilliseconds / 1000.0));
    connect(&mFadeTimer, &QTimer::timeout, this, &QVColumnActionPanel::fadeInOneStep);
    setButtonsTransparent(true);
    mFadeTimer.start(kStepMilliseconds);
}

void QVColumnActionPanel::setButtonsTransparent(bool transparent)
{
    for (QToolButton *button : mButtons)
        button->setAttribute(Qt::WA_TransparentForMouseEvents, transparent);
}

void QVColumnActionPanel::fadeInOneStep()
{
    qreal alpha = mAlpha + mStepSize;
    // The tolerance absorbs rounding in the repeated additions, which could otherwise cost an
    // extra tick.
    if (alpha >= 1 - 1e-9) {
        mFadeTimer.stop();
        setButtonsTransparent(false);
        alpha = 1;
    }
    if (mPendingInButtonDelta > 0) {
        // The last step is cut to what remains: 14 pixels go as 3, 3, 3, 3 and 2, which fills the
        // five ticks of the usual fade.
        const int step = std::min(mPendingInButtonDelta, kButtonStep);
        moveButtons(-step);
        mPendingInButtonDelta -= step;
    }
    setAlpha(alpha);
}

void QVColumnActionPanel::fadeOutWithDuration(double seconds)
{
    // From here on the panel tells nobody anything.
    disconnect(this, &QVColumnActionPanel::sortAction, nullptr, nullptr);
    disconnect(this, &QVColumnActionPanel::searchAction, nullptr, nullptr);
    disconnect(this, &QVColumnActionPanel::editAction, nullptr, nullptr);
    disconnect(this, &QVColumnActionPanel::selectAction, nullptr, nullptr);
    mFadingOut = true;
    mFadeTimer.stop();
    mFadeTimer.disconnect();
    setAlpha(1);
    mPendingOutButtonDelta = kButtonDelta;
    mStepSize = 1.0 / std::max(1.0, seconds / (kStepMilliseconds / 1000.0));
    connect(&mFadeTimer, &QTimer::timeout, this, &QVColumnActionPanel::fadeOutOneStep);
    setButtonsTransparent(true);
    mFadeTimer.start(kStepMilliseconds);
}

void QVColumnActionPanel::fadeOutOneStep()
{
    const qreal alpha = mAlpha - mStepSize;
    if (mPendingOutButtonDelta > 0) {
        const int step = std::min(mPendingOutButtonDelta, kButtonStep);
        moveButtons(step);
        mPendingOutButtonDelta -= step;
    }
    if (alpha <= 1e-9) {
        mFadeTimer.stop();
        setAlpha(0);
        hide();
        // Deferred because this runs inside a signal of mFadeTimer, a member that an immediate
        // delete would destroy while it is still emitting.
        deleteLater();
        return;
    }
    setAlpha(alpha);
}

bool QVColumnActionPanel::event(QEvent *event)
{
    // While a fade runs, the pointer and the keys reach nothing.
    if (mFadeTimer.isActive() && QVEventAdditions::isPointerOrKeyEvent(event->type()))
        return true;
    return QWidget::event(event);
}
