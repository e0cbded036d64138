#pragma once
// The sheet of a long import or export: a progress bar and a Cancel button
// over the window while the job runs on the thread pool. The job reads the
// sheet's progress (QVProgress) and stops at its next step once Cancel is
// clicked; `finished` runs on the window's thread when the job has ended,
// after the sheet has closed. Short jobs never show it: the sheet appears
// only when the job still runs after a moment.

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

    // Runs the event loop until the job has ended (tests, benchmarks).
    void waitForEnd();
    bool hasEnded() const { return mEnded; }

    // Escape asks the job to stop, as Cancel does: the sheet stays until
    // the job has stopped, so that nothing is left running behind it.
    void reject() override;

private:
    void update();
    void end();

    std::function<void(bool cancelled)> mFinished;
    bool mEnded = false;

    std::shared_ptr<QVProgress> mProgress;
    QLabel *mLabel = nullptr;
    QProgressBar *mBar = nullptr;
    QTimer *mTimer = nullptr;
};
