#pragma once
// The small panel of four picture buttons that fades in over a resting
// column title: sort by the column, search on it, edit its title, select
// it. The buttons slide in from four sides while the panel fades in, and
// out while it fades away; their pictures come from the current theme.
//
// The panel only signals its buttons; whoever opened it connects them, and
// once the fade-out has begun it signals nothing more. It deletes itself
// at the end of its fade-out. Events reaching it while it fades are dropped.
// It takes the pointer on its buttons alone.

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>

class QGraphicsOpacityEffect;
class QToolButton;

class QVColumnActionPanel : public QWidget
{
    Q_OBJECT
public:
    // Seconds of the fades, and of one step of them.
    static constexpr double kFadeDuration = 0.5;
    static constexpr int kStepMilliseconds = 100;
    // How far the buttons slide.
    static constexpr int kButtonDelta = 14;
    static constexpr int kButtonStep = 3;

    // Opens over `host`'s window, centred on `centre` (window coordinates),
    // and fades in.
    QVColumnActionPanel(QWidget *host, qint32 column, const QPoint &centre);
    ~QVColumnActionPanel() override;

    qint32 column() const { return mColumnIndex; }
    QToolButton *sortButton() const { return mButtons[0]; }
    QToolButton *searchButton() const { return mButtons[1]; }
    QToolButton *editButton() const { return mButtons[2]; }
    QToolButton *selectButton() const { return mButtons[3]; }
    bool isFading() const { return mFadeTimer.isActive(); }
    bool isFadingOut() const { return mFadingOut; }
    qreal alphaValue() const { return mAlpha; }

    void fadeInWithDuration(double seconds);
    void fadeOutWithDuration(double seconds);
    // Fades out over the usual time, then goes.
    void fadeOut() { fadeOutWithDuration(kFadeDuration); }

signals:
    void sortAction(qint32 column);
    void searchAction(qint32 column);
    void editAction(qint32 column);
    void selectAction(qint32 column);

protected:
    bool event(QEvent *event) override;

private:
    void fadeInOneStep();
    void fadeOutOneStep();
    void moveButtons(int delta);
    void setAlpha(qreal alpha);
    void setButtonsTransparent(bool transparent);
    void takeThePointerOnTheButtonsOnly();

    qint32 mColumnIndex;
    std::array<QToolButton *, 4> mButtons{};
    std::array<QPoint, 4> mPlaces;
    QGraphicsOpacityEffect *mOpacity;
    QTimer mFadeTimer;
    qreal mAlpha = 0;
    qreal mStepSize = 0.2;
    int mPendingInButtonDelta = 0;
    int mPendingOutButtonDelta = 0;
    bool mFadingOut = false;
};
