#include "io/sheets/QVProgressSheet.h"

#include "platform/QVBundle.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

QVProgressSheet::QVProgressSheet(const QString &message, QWidget *parent,
                                 std::shared_ptr<QVProgress> progress)
    : QDialog(parent), mProgress(progress ? std::move(progress) : std::make_shared<QVProgress>())
{
    setObjectName(QLatin1String(kObjectName));
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    mLabel = new QLabel(message, this);
    layout->addWidget(mLabel);
    mBar = new QProgressBar(this);
    mBar->setRange(0, 1000);
    mBar->setMinimumWidth(320);
    layout->addWidget(mBar);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QVLocalizedString(QStringLiteral("Annuler")));
    connect(buttons, &QDialogButtonBox::rejected, this, &QVProgressSheet::reject);
    layout->addWidget(buttons);
    mTimer = new QTimer(this);
    mTimer->setInterval(100);
    connect(mTimer, &QTimer::timeout, this, &QVProgressSheet::update);
}

QVProgressSheet::~QVProgressSheet() = default;

void QVProgressSheet::reject()
{
    mProgress->cancel();
}

void QVProgressSheet::update()
{
    const qint64 total = mProgress->total();
    mBar->setValue(total > 0 ? int(mProgress->completed() * 1000 / total) : 0);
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

void QVProgressSheet::end()
{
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
    while (!mEnded)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}
