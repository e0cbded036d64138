#pragma once
// The sheet of a long import or export: a progress bar and a Cancel button
// over the window while the job runs on the thread pool. The job reads the
// sheet's progress (QVProgress) and stops at its next step once Cancel is
// clicked (or Escape, or Ctrl+. typed); `finished` runs on the window's
// thread when the job has ended, after the sheet has closed. Short jobs
// never show it: the sheet appears only when the job still runs after a
// moment.
//
// A job that must stay on the window's thread (printing paints through
// the window's own drawing code) runs in steps instead: the event loop
// turns between short slices of steps, so the window keeps drawing and the
// sheet reads its keys and button while the job goes on.

#include "platform/QVProgress.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QTimer;

class QVProgressSheet : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char *kObjectName = "QVProgressSheet";
    static constexpr int kShowDelayMs = 400;

    // `progress`: the job's own (tests pass one that records or holds the
    // job); a plain one when none is given.
    QVProgressSheet(const QString &message, QWidget *parent, std::shared_ptr<QVProgress> progress = nullptr);
    ~QVProgressSheet() override;

    QVProgress &progress() { return *mProgress; }
    // Runs the job; the sheet deletes itself once `finished` has run.
    void start(std::function<void(QVProgress &)> job, std::function<void(bool cancelled)> finished);

    // Runs a job of the window's thread: `step` does one step and answers
    // false when none is left. The sheet shows at once, window-modal, so
    // that nothing changes what the job reads; `finished` as for start.
    void startSteps(std::function<bool(QVProgress &)> step, std::function<void(bool cancelled)> finished);
    // How long a slice of steps lasts before the events waiting are
    // handled (40 ms; tests make it one step with 0).
    static void setStepSliceMs(qint64 milliseconds);
    // The counts under the bar: a format of the string tables whose "%1$@"
    // is the count of steps done and "%2$@" the count to do (pages
    // printed of pages to print); empty shows none.
    void setCountsFormat(const QString &format);

    // Runs the event loop until the job has ended (tests, benchmarks).
    void waitForEnd();
    bool hasEnded() const { return mEnded; }

    // Escape, and closing the sheet, ask the job to stop: the sheet goes
    // once the job has ended.
    void reject() override;
    // Ctrl+. stops the job as Escape does, wherever the sheet's keyboard is.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void update();
    void end();
    void runSlice();

    std::function<void(bool cancelled)> mFinished;
    std::function<bool(QVProgress &)> mStep;
    bool mEnded = false;

    std::shared_ptr<QVProgress> mProgress;
    QLabel *mLabel = nullptr;
    QLabel *mCounts = nullptr;
    QString mCountsFormat;
    QProgressBar *mBar = nullptr;
    QLabel *mPercent = nullptr;
    QTimer *mTimer = nullptr;
    QTimer *mStepTimer = nullptr;
};
