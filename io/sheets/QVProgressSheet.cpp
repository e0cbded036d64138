/*
 * Polls a shared QVProgress on a timer to draw a bar, a percentage and optional counts while a job
 * runs elsewhere. A pool job from start() posts its end back to the window's thread, and a stepped
 * job from startSteps() is driven by a zero-interval timer through runSlice(). Both ways meet in
 * end(), which hides the sheet, tells the caller and schedules deletion. Cancelling only marks the
 * progress; the sheet stays until the job has noticed.
 */
#include "io/sheets/QVProgressSheet.h"

#include "platform/QVBundle.h"
#include "platform/QVFormat.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A slice of steps of a job of the window's thread lasts about this long;
// the events waiting are then handled.
qint64 gSliceMs = 40;

} // namespace

QVProgressSheet::QVProgressSheet(const QString &message, QWidget *parent,
                                 std::shared_ptr<QVProgress> progress)
    : QDialog(parent), mProgress(progress ? std::move(progress) : std::make_shared<QVProgress>())
{
    setObjectName(QLatin1String(kObjectName));
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    mLabel = new QLabel(message, this);
    layout->addWidget(mLabel);
    // The percentage beside the bar, never under its fill, whatever the
    // style draws inside a bar.
    auto *barRow = new QHBoxLayout;
    mBar = new QProgressBar(this);
    mBar->setRange(0, 1000);
    mBar->setMinimumWidth(320);
    mBar->setTextVisible(false);
    barRow->addWidget(mBar, 1);
    mPercent = new QLabel(this);
    mPercent->setObjectName(QStringLiteral("percent"));
    mPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for the widest text is kept from the start, so the bar does not change width as the
    // digits grow.
    mPercent->setMinimumWidth(mPercent->fontMetrics().horizontalAdvance(QStringLiteral("100 %")));
    barRow->addWidget(mPercent);
    layout->addLayout(barRow);
    mCounts = new QLabel(this);
    mCounts->setObjectName(QStringLiteral("counts"));
    mCounts->hide();
    layout->addWidget(mCounts);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QVLocalizedString(QStringLiteral("Annuler")));
    connect(buttons, &QDialogButtonBox::rejected, this, &QVProgressSheet::reject);
    layout->addWidget(buttons);
    mTimer = new QTimer(this);
    mTimer->setInterval(100);
    // This is the class's own update(), which hides QWidget's repaint slots of that name. Polling
    // lets the job count from its thread without touching a widget.
    connect(mTimer, &QTimer::timeout, this, &QVProgressSheet::update);
}

QVProgressSheet::~QVProgressSheet() = default;

void QVProgressSheet::update()
{
    const qint64 total = mProgress->total();
    const qint64 completed = mProgress->completed();
    // In thousandths, multiplied before dividing: 37 of 120 gives 308, shown as 30%. A total still
    // at 0 shows an empty bar instead of dividing by it.
    mBar->setValue(total > 0 ? int(completed * 1000 / total) : 0);
    mPercent->setText(QStringLiteral("%1%").arg(QLocale().toString(mBar->value() / 10)));
    if (!mCountsFormat.isEmpty()) {
        mCounts->setText(qvFormat(mCountsFormat, {qvFigure(completed), qvFigure(total)}));
    }
}

void QVProgressSheet::setCountsFormat(const QString &format)
{
    mCountsFormat = format;
    mCounts->setVisible(!format.isEmpty());
    update();
}

void QVProgressSheet::reject()
{
    // QDialog::reject() is not called, as it would close the sheet while the job still runs; end()
    // hides it later.
    mProgress->cancel();
}

void QVProgressSheet::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is masked out so that the keypad's period counts too; another modifier held
    // with Ctrl does not match.
    if (event->key() == Qt::Key_Period && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        mProgress->cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

void QVProgressSheet::start(std::function<void(QVProgress &)> job,
                            std::function<void(bool cancelled)> finished)
{
    mFinished = std::move(finished);
    // The sheet shows only for a job that lasts.
    QTimer::singleShot(kShowDelayMs, this, [this] {
        if (!mEnded) {
            update();
            open();
        }
    });
    mTimer->start();
    // The sheet may be deleted while the job runs, so the pool thread only carries this pointer
    // and it is tested on the window's thread.
    QPointer<QVProgressSheet> self(this);
    QThreadPool::globalInstance()->start([self, progress = mProgress, job = std::move(job)] {
        job(*progress);
        // The progress is the job's as much as the sheet's: it outlives a
        // sheet closed with its window.
        QMetaObject::invokeMethod(
            qApp,
            [self] {
                if (self)
                    self->end();
            },
            Qt::QueuedConnection);
    });
}

void QVProgressSheet::startSteps(std::function<bool(QVProgress &)> step,
                                 std::function<void(bool cancelled)> finished)
{
    mFinished = std::move(finished);
    mStep = std::move(step);
    mStepTimer = new QTimer(this);
    // An interval of 0 fires again on each turn of the event loop, so waiting events get in
    // between slices.
    mStepTimer->setInterval(0);
    connect(mStepTimer, &QTimer::timeout, this, &QVProgressSheet::runSlice);
    update();
    open();
    mTimer->start();
    mStepTimer->start();
}

void QVProgressSheet::setStepSliceMs(qint64 milliseconds)
{
    gSliceMs = milliseconds;
}

void QVProgressSheet::runSlice()
{
    QElapsedTimer clock;
    clock.start();
    // At least one step a slice; none once the job is cancelled.
    bool more = !mProgress->isCancelled();
    while (more) {
        more = mStep(*mProgress);
        // The clock is read after the step, so a slice length of 0 gives exactly one step.
        if (mProgress->isCancelled() || clock.elapsed() >= gSliceMs)
            break;
    }
    if (more && !mProgress->isCancelled())
        return;
    mStepTimer->stop();
    // What the job held goes once it has told its end.
    const auto step = std::exchange(mStep, {});
    end();
}

void QVProgressSheet::end()
{
    // Set before anything else, so that the delayed opening in start() cannot show the sheet again
    // if the callback turns the event loop. Deletion is deferred because the sheet's own code is
    // still on the stack.
    mEnded = true;
    mTimer->stop();
    const bool cancelled = mProgress->isCancelled();
    hide();
    if (mFinished)
        mFinished(cancelled);
    deleteLater();
}

void QVProgressSheet::waitForEnd()
{
    // Needs start() or startSteps() first, since only end() lets the loop finish.
    while (!mEnded)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}
