// The long jobs of the window over its list (an import, an export, a
// replace, a copy, a clear or a cut of many cells, a large paste): run at
// once when short, else on the thread pool behind the progress sheet, whose
// Cancel leaves the document, the clipboard and any file as they were.
//
// A job over the document's own list only reads it on the pool: what it
// changes is written on the window's thread once it has ended, as one step.
// Meanwhile the window-modal sheet keeps the user's hands off the list, and
// the tables, which only read it too, may go on painting.
#include "window/QVDocument.h"

#include "document/QVListDocument.h"
#include "io/sheets/QVProgressSheet.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVCountedString.h"
#include "platform/QVFormat.h"
#include "platform/QVProgress.h"
#include "platform/QVUndoManager.h"
#include "values/QVDurations.h"
#include "values/gui/QVAlert.h"
#include "values/gui/QVEventAdditions.h"
#include "values/gui/QVSheetPresenter.h"
#include "window/QVDocumentCommands.h"
#include "window/QVQuickSearch.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// While a job reads the list on the pool, the window takes no click, key
// or shortcut that could change the list under it: from the job's start,
// not only once its window-modal sheet shows. Typing goes on in the quick
// search field alone, which changes the filter and not the list (a search
// asked meanwhile waits for the job).
class LongJobInputGuard : public QObject
{
public:
    LongJobInputGuard(QWidget *window, QWidget *typing) : QObject(window), mWindow(window), mTyping(typing)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (!QVEventAdditions::isPointerOrKeyEvent(type) && type != QEvent::ShortcutOverride &&
            type != QEvent::ContextMenu && type != QEvent::DragEnter && type != QEvent::DragMove &&
            type != QEvent::Drop)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        const bool inWindow = widget ? widget->window() == mWindow
                                     : mWindow && watched == mWindow->windowHandle();
        if (!inWindow)
            return false;
        if (widget && widget == mTyping && !commandKey(event))
            return false;
        // Overridden, a key runs none of the window's shortcuts; it is
        // then dropped as a key.
        event->accept();
        return true;
    }

private:
    static bool commandKey(QEvent *event)
    {
        const auto *key = dynamic_cast<QKeyEvent *>(event);
        return key && (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    }

    QPointer<QWidget> mWindow;
    QPointer<QWidget> mTyping;
};

} // namespace

// The tie between a job of the pool and its window. The window's thread
// runs the job's short parts for it while the window is there; once the
// window goes, the job is cancelled and told at once that no part runs any
// more, and the window waits for it to end before the list it reads goes
// with the window. (A blocking call to the window's thread would wait for
// ever once that thread waits for the job.)
class QVLongJobTie
{
public:
    explicit QVLongJobTie(std::shared_ptr<QVProgress> progress) : mProgress(std::move(progress)) {}

    // From the pool: runs `work` on the window's thread and waits for it;
    // nothing once the window has gone.
    void runOnWindowThread(const std::shared_ptr<QVLongJobTie> &self, const std::function<void()> &work)
    {
        struct Part
        {
            bool started = false;
            bool done = false;
        };
        auto part = std::make_shared<Part>();
        {
            std::lock_guard lock(mMutex);
            if (mWindowGone)
                return;
        }
        QMetaObject::invokeMethod(
            qApp,
            [self, part, work] {
                {
                    std::lock_guard lock(self->mMutex);
                    if (self->mWindowGone) {
                        part->done = true;
                        self->mCondition.notify_all();
                        return;
                    }
                    part->started = true;
                }
                work();
                std::lock_guard lock(self->mMutex);
                part->done = true;
                self->mCondition.notify_all();
            },
            Qt::QueuedConnection);
        std::unique_lock lock(mMutex);
        // A part that has started reads what the job holds: the job waits
        // for its end.
        mCondition.wait(lock, [&] { return part->done || (mWindowGone && !part->started); });
    }

    void jobEnded()
    {
        std::lock_guard lock(mMutex);
        mEnded = true;
        mCondition.notify_all();
    }

    bool hasEnded() const
    {
        std::lock_guard lock(mMutex);
        return mEnded;
    }

    // From the window's thread, as the window goes: the job is cancelled,
    // runs no part from now on, and has ended when this returns.
    void windowGoes()
    {
        mProgress->cancel();
        std::unique_lock lock(mMutex);
        mWindowGone = true;
        mCondition.notify_all();
        mCondition.wait(lock, [this] { return mEnded; });
    }

private:
    std::shared_ptr<QVProgress> mProgress;
    mutable std::mutex mMutex;
    std::condition_variable mCondition;
    bool mWindowGone = false;
    bool mEnded = false;
};

namespace {

// The tie of the job the pool runs on this thread, if any.
thread_local std::shared_ptr<QVLongJobTie> *tCurrentTie = nullptr;

// Runs `work` on the window's thread for a job of the pool, which waits
// for it: the short part of a long job that changes the list, between the
// parts worked out on the pool. At once when already there; not at all
// once the window has gone.
void runOnWindowThread(const std::function<void()> &work)
{
    if (QThread::currentThread() == qApp->thread())
        work();
    else if (tCurrentTie)
        (*tCurrentTie)->runOnWindowThread(*tCurrentTie, work);
    else
        QMetaObject::invokeMethod(qApp, work, Qt::BlockingQueuedConnection);
}

// The first part of a job whose last part is known only once it has run
// (the refresh of the step it makes): its steps are the job's own, and a
// quarter of the bar is kept for the last part. Cancelling the job cancels
// it. Advanced from several threads.
class LeadingJobPart final : public QVProgress
{
public:
    explicit LeadingJobPart(QVProgress &whole) : mWhole(whole) {}

protected:
    void progressed(qint64 completed, qint64 total) override
    {
        const qint64 whole = total + total / 3;
        if (mWhole.total() < whole)
            mWhole.setTotal(whole);
        qint64 told = mTold.load();
        while (completed > told && !mTold.compare_exchange_weak(told, completed)) {
        }
        if (completed > told)
            mWhole.advance(completed - told);
        if (mWhole.isCancelled())
            cancel();
    }

private:
    QVProgress &mWhole;
    std::atomic<qint64> mTold{0};
};

// A later part of a job: its steps fill a share of what is left of the
// bar. The step it refreshes is made: Cancel no longer stops it.
class TrailingJobPart final : public QVProgress
{
public:
    TrailingJobPart(QVProgress &whole, qint64 parts) : mWhole(whole)
    {
        if (mWhole.total() <= 0)
            mWhole.setTotal(1000);
        mRoom = std::max<qint64>(0, mWhole.total() - mWhole.completed()) / std::max<qint64>(1, parts);
    }

protected:
    void progressed(qint64 completed, qint64 total) override
    {
        const qint64 share = total > 0 ? std::min(mRoom, mRoom * completed / total) : 0;
        qint64 told = mTold.load();
        while (share > told && !mTold.compare_exchange_weak(told, share)) {
        }
        if (share > told)
            mWhole.advance(share - told);
    }

private:
    QVProgress &mWhole;
    qint64 mRoom = 0;
    std::atomic<qint64> mTold{0};
};

// Applies a step of the document on the window's thread, its refresh held
// when the job runs on the pool (see QVListDocument::holdRefreshes).
template <typename Apply> auto applyHoldingRefresh(QVListDocument &document, bool hold, Apply apply)
{
    document.holdRefreshes(hold);
    auto applied = apply();
    document.holdRefreshes(false);
    return applied;
}

// Works out, then installs, each part of the refresh the document holds:
// worked out on this thread (the pool's) while the list only is read,
// installed on the window's. Over a short list, all at once.
void refreshHeldParts(const QPointer<QVDocument> &window, QVListDocument *document, QVProgress &whole)
{
    for (;;) {
        qint64 parts = 0;
        runOnWindowThread([&] {
            if (window && document->hasHeldRefresh())
                parts = document->heldRefreshParts();
        });
        if (parts == 0)
            return;
        TrailingJobPart part(whole, parts);
        const std::shared_ptr<QVListDocument::RefreshPlan> plan = document->planHeldRefresh(&part);
        runOnWindowThread([&] {
            if (window)
                document->applyRefreshPlan(*plan);
        });
    }
}

} // namespace

void QVDocument::runLongJob(const QString &message, bool longJob, std::function<void(QVProgress &)> job,
                            std::function<void(bool cancelled)> finished)
{
    if (!longJob) {
        QVProgress progress;
        job(progress);
        finished(false);
        return;
    }
    std::shared_ptr<QVProgress> progress = mLongJobProgress ? mLongJobProgress() : nullptr;
    if (!progress)
        progress = std::make_shared<QVProgress>();
    auto *sheet = new QVProgressSheet(message, mWindow.get(), progress);
    mProgressSheet = sheet;
    auto tie = std::make_shared<QVLongJobTie>(progress);
    std::erase_if(mLongJobTies, [](const std::shared_ptr<QVLongJobTie> &held) { return held->hasEnded(); });
    mLongJobTies.push_back(tie);
    QVQuickSearch *search = mCommands ? mCommands->quickSearch() : nullptr;
    QPointer<LongJobInputGuard> guard = new LongJobInputGuard(mWindow.get(), search ? &search->field() : nullptr);
    QPointer<QVDocument> self(this);
    sheet->start(
        [tie, job = std::move(job)](QVProgress &progress) mutable {
            tCurrentTie = &tie;
            job(progress);
            tCurrentTie = nullptr;
            // What the job holds goes before the window learns of its end.
            job = {};
            tie->jobEnded();
        },
        [self, guard, finished = std::move(finished)](bool cancelled) {
            delete guard.data();
            finished(cancelled);
            if (self)
                self->longJobDidEnd();
        });
}

void QVDocument::runJobInSteps(const QString &message, const QString &counts, qint64 total,
                               std::function<bool(QVProgress &)> step,
                               std::function<void(bool cancelled)> finished)
{
    auto *sheet =
        new QVProgressSheet(message, mWindow.get(), mLongJobProgress ? mLongJobProgress() : nullptr);
    mProgressSheet = sheet;
    sheet->progress().setTotal(total);
    sheet->setCountsFormat(counts);
    QPointer<QVDocument> self(this);
    sheet->startSteps(std::move(step), [self, finished = std::move(finished)](bool cancelled) {
        finished(cancelled);
        if (self)
            self->longJobDidEnd();
    });
}

bool QVDocument::isRunningLongJob() const
{
    return mProgressSheet && !mProgressSheet->hasEnded();
}

void QVDocument::closeAfterLongJob(std::function<void(bool closed)> done)
{
    // Stopped as its Cancel would: what it had not made is left as it was,
    // what it had made stays (a close then asks whether to save it).
    mProgressSheet->progress().cancel();
    mClosesAfterLongJob.push_back(std::move(done));
}

void QVDocument::longJobDidEnd()
{
    if (mClosesAfterLongJob.empty())
        return;
    // A job the last one started in its turn is stopped as well.
    if (isRunningLongJob()) {
        mProgressSheet->progress().cancel();
        return;
    }
    auto waiting = std::exchange(mClosesAfterLongJob, {});
    canCloseDocument([waiting](bool closed) {
        for (const auto &done : waiting)
            if (done)
                done(closed);
    });
}

void QVDocument::abandonLongJobs()
{
    // A job of the pool stops reading the list before the list goes; one of
    // this thread stops with its sheet.
    if (mProgressSheet)
        mProgressSheet->progress().cancel();
    for (const std::shared_ptr<QVLongJobTie> &tie : std::exchange(mLongJobTies, {}))
        tie->windowGoes();
}

void QVDocument::checkColumnType(const QString &identifier, quint32 type,
                                 std::function<void(const ColumnTypeCheck *check)> done)
{
    const QVColumnPtr column = endEditing() ? mDocument->list().columnWithIdentifier(identifier) : nullptr;
    if (!column) {
        if (done)
            done(nullptr);
        return;
    }
    // The duration formats are read here, once, before another thread
    // looks at them.
    const bool durations = column->type() == QVColumn::Text && type == QVColumn::Number;
    if (durations)
        QVDurations::sharedManager().loadDurations();
    auto check = std::make_shared<ColumnTypeCheck>();
    QPointer<QVDocument> self(this);
    runLongJob(
        QVLocalized::text("Type_Check_Progression"), isLongJobOverStoredRows(),
        [column, type, durations, check](QVProgress &progress) {
            check->lossless =
                column->canChangeTypeWithoutLoss(type, 0, durations ? &check->durations : nullptr, &progress);
        },
        [self, identifier, check, done = std::move(done)](bool cancelled) {
            if (!self || !done)
                return;
            const bool there = self->mDocument->list().columnWithIdentifier(identifier) != nullptr;
            done(!cancelled && there ? check.get() : nullptr);
        });
}

void QVDocument::convertColumnType(const QString &identifier, quint32 type, const QVFormatterPtr &formatter,
                                   std::function<void(bool converted)> ended)
{
    const quint32 location =
        endEditing() ? mDocument->list().indexOfColumnWithIdentifier(identifier) : quint32(-1);
    if (location >= mDocument->list().numberOfVisibleColumns()) {
        if (ended)
            ended(false);
        return;
    }
    if (!isLongJobOverStoredRows()) {
        const bool converted = mDocument->commitColumnType(location, type, formatter);
        if (ended)
            ended(converted);
        return;
    }
    // The values are converted and sorted on the pool; the window's thread
    // installs them as the step of the change; the rows are then sorted
    // again, and the totals worked out, on the pool, and installed.
    auto converted = std::make_shared<bool>(false);
    QVListDocument *document = mDocument.get();
    QPointer<QVDocument> self(this);
    runLongJob(
        QVLocalized::text("Type_Change_Progression"), true,
        [self, converted, document, location, type, formatter](QVProgress &progress) {
            std::shared_ptr<QVListDocument::ColumnTypePlan> plan;
            {
                LeadingJobPart lead(progress);
                plan = document->planColumnType(location, type, formatter, &lead);
            }
            if (!plan || progress.isCancelled())
                return;
            // The Cancel is read again where it is pressed: one that came
            // while the change waited for the window's thread still stops it.
            runOnWindowThread([&] {
                if (self && !progress.isCancelled())
                    *converted = applyHoldingRefresh(
                        *document, true, [&] { return document->applyColumnTypePlan(std::move(*plan)); });
            });
            refreshHeldParts(self, document, progress);
        },
        [self, converted, ended = std::move(ended)](bool) {
            if (self && ended)
                ended(*converted);
        });
}

void QVDocument::updateRows(const QString &message, std::function<bool()> current,
                            std::function<void(bool cancelled)> done)
{
    // Every stored row is sorted and searched, whatever the rows shown now.
    if (!isLongJobOverStoredRows()) {
        mDocument->updateTableViewRows(true);
        if (done)
            done(false);
        return;
    }
    auto rows = std::make_shared<QVIntegerArray>();
    const QVListDocument *document = mDocument.get();
    // The filter as it is now: typing on goes on changing the document's.
    QVRowPipelineOptions options;
    options.quickSearchWords = mDocument->rowOptions().quickSearchWords;
    options.quickSearchFlags = mDocument->rowOptions().quickSearchFlags;
    QPointer<QVDocument> self(this);
    runLongJob(
        message, true,
        [rows, document, options](QVProgress &progress) { *rows = document->planDisplayedRows(options, &progress); },
        [self, rows, current = std::move(current), done = std::move(done)](bool cancelled) {
            if (!self)
                return;
            if (!cancelled && (!current || current()))
                self->mDocument->updateTableViewRowsWithPlan(std::move(*rows), true);
            if (done)
                done(cancelled);
        });
}

bool QVDocument::isLongJobOverList() const
{
    return qint64(mDocument->list().numberOfDisplayedRows()) >= kLongJobRows;
}

bool QVDocument::isLongJobOverStoredRows() const
{
    return qint64(mDocument->list().numberOfRecordedRows()) >= kLongJobRows;
}

bool QVDocument::isLongJobOverSelection() const
{
    const QVDocumentSelection &selection = mDocument->selection();
    const qint64 rows = mDocument->list().numberOfDisplayedRows();
    qint64 cells = qint64(selection.columns.size()) * rows;
    for (const QRect &rect : selection.cells)
        cells += qint64(rect.width()) *
                 std::max<qint64>(0, std::min<qint64>(rect.bottom(), rows - 1) - rect.top() + 1);
    return cells >= kLongJobCells;
}

void QVDocument::clearSelection(std::function<void(bool cleared)> done)
{
    if (!endEditing())
        return;
    if (!mDocument->canClear()) {
        mDocument->beep();
        return;
    }
    QPointer<QVDocument> self(this);
    auto plan = std::make_shared<std::shared_ptr<QVListDocument::ClearPlan>>();
    const QVListDocument *document = mDocument.get();
    runLongJob(
        QVLocalized::text("Effacer_Progression"), isLongJobOverSelection(),
        [plan, document](QVProgress &progress) { *plan = document->planClearSelection(&progress); },
        [self, plan, done = std::move(done)](bool cancelled) {
            if (!self)
                return;
            const bool cleared = !cancelled && *plan && self->mDocument->applyClearPlan(std::move(**plan));
            if (done)
                done(cleared);
        });
}

void QVDocument::copyCells(std::function<void(std::optional<QVClipboardContents> contents)> done)
{
    if (!endEditing())
        return;
    QPointer<QVDocument> self(this);
    auto copied = std::make_shared<std::optional<QVClipboardContents>>();
    const QVListDocument *document = mDocument.get();
    runLongJob(
        QVLocalized::text("Copier_Progression"), isLongJobOverSelection(),
        [copied, document](QVProgress &progress) { *copied = document->copyCells(&progress); },
        [self, copied, done = std::move(done)](bool cancelled) {
            if (self && done)
                done(cancelled ? std::nullopt : std::move(*copied));
        });
}

void QVDocument::cutCells(std::function<void(std::optional<QVClipboardContents> contents)> done)
{
    if (!endEditing())
        return;
    QPointer<QVDocument> self(this);
    auto contents = std::make_shared<std::optional<QVClipboardContents>>();
    QVListDocument *document = mDocument.get();
    const bool longJob = isLongJobOverSelection();
    runLongJob(
        QVLocalized::text("Couper_Progression"), longJob,
        [self, contents, document, longJob](QVProgress &progress) {
            std::shared_ptr<QVListDocument::CutPlan> plan;
            {
                LeadingJobPart lead(progress);
                plan = document->planCutCells(&lead);
            }
            if (!plan || progress.isCancelled())
                return;
            // The Cancel is read again where it is pressed: one that came
            // while the change waited for the window's thread still stops it.
            runOnWindowThread([&] {
                if (self && !progress.isCancelled())
                    *contents = applyHoldingRefresh(*document, longJob,
                                                    [&] { return document->applyCutPlan(std::move(*plan)); });
            });
            refreshHeldParts(self, document, progress);
        },
        [self, contents, done = std::move(done)](bool) {
            if (self && done)
                done(std::move(*contents));
        });
}

void QVDocument::replaceCells(const QVFindOptions &options, bool everyCell,
                              std::function<void(qint32 count)> done)
{
    if (!endEditing())
        return;
    QPointer<QVDocument> self(this);
    // The plan holds what it writes by identity; the list it read stays the
    // document's until the window's thread writes it.
    auto plan = std::make_shared<std::shared_ptr<QVListDocument::ReplacePlan>>();
    const QVListDocument *document = mDocument.get();
    runLongJob(
        QVLocalized::text("QVFind_Replace_Progression"),
        everyCell ? isLongJobOverList() : isLongJobOverSelection(),
        [plan, document, options, everyCell](QVProgress &progress) {
            *plan = document->planReplaceCells(options, everyCell, &progress);
        },
        [self, plan, done = std::move(done)](bool cancelled) {
            if (!self)
                return;
            const qint32 count =
                cancelled || !*plan ? -1 : self->mDocument->applyReplacePlan(std::move(**plan));
            if (done)
                done(count);
        });
}

void QVDocument::pasteCells(const QVClipboardContents &contents, std::function<void(bool pasted)> done)
{
    if (!endEditing())
        return;
    // What the job reads is the size of what is pasted, not of the list:
    // a copy of this program's counts its cells, a text its characters
    // (a few per cell).
    const qint64 cells =
        contents.copied ? qint64(contents.copied->count()) : qint64(contents.text.size()) / 4;
    QPointer<QVDocument> self(this);
    struct Pasting
    {
        bool pasted = false;
        QVError error;
        QVListDocument::PasteReport report;
    };
    auto pasting = std::make_shared<Pasting>();
    QVListDocument *document = mDocument.get();
    const bool longJob = cells >= kLongJobCells;
    runLongJob(
        QVLocalized::text("Coller_Progression"), longJob,
        [self, pasting, document, contents, longJob](QVProgress &progress) {
            std::shared_ptr<QVListDocument::PastePlan> plan;
            {
                LeadingJobPart lead(progress);
                plan = document->planPasteCells(contents, &lead);
            }
            if (!plan || progress.isCancelled())
                return;
            // The Cancel is read again where it is pressed: one that came
            // while the change waited for the window's thread still stops it.
            runOnWindowThread([&] {
                if (self && !progress.isCancelled())
                    pasting->pasted = applyHoldingRefresh(*document, longJob, [&] {
                        return document->applyPastePlan(*plan, &pasting->error, &pasting->report);
                    });
            });
            refreshHeldParts(self, document, progress);
        },
        [self, pasting, done = std::move(done)](bool) {
            if (!self)
                return;
            if (!pasting->pasted && !pasting->error.isNull())
                self->sheetPresenter().beginAlert(QVAlert::errorAlert(pasting->error), {});
            if (pasting->pasted)
                self->reportPaste(pasting->report);
            if (done)
                done(pasting->pasted);
        });
}

void QVDocument::reportPaste(const QVListDocument::PasteReport &report)
{
    if (report.unreadableValues <= 0)
        return;
    // Told as the import tells the fields it could not read; the cells
    // stay empty, and Undo gives every value back.
    const QString columns = report.unreadableColumns.join(QStringLiteral(", "));
    sheetPresenter().beginAlert(
        QVAlert::withButtons(
            QVAlert::Style::Informational,
            QVLocalizedCount(report.unreadableValues, "QVPaste_Valeur_Illisible",
                             "QVPaste_Valeurs_Illisibles"),
            qvFormat(QVLocalizedString(QString::fromLatin1(report.unreadableColumns.size() == 1
                                                               ? "QVPaste_Colonne_Illisible"
                                                               : "QVPaste_Colonnes_Illisibles")),
                     {columns}),
            QVAlert::okButtonTitle()),
        {});
}

void QVDocument::runUndoStep(bool redo)
{
    QVUndoManager &manager = mDocument->undoManager();
    // One long job at a time: the step waits for none.
    if (mProgressSheet && !mProgressSheet->hasEnded())
        return;
    for (const quint32 family : {3u, 5u})
        if (const QVDesignFamily *designs = designFamily(family);
            designs && designs->endEditingBeforeUndoStep)
            designs->endEditingBeforeUndoStep();
    const bool longJob = isLongJobOverStoredRows();
    applyHoldingRefresh(*mDocument, longJob, [&] {
        if (redo)
            manager.redo();
        else
            manager.undo();
        return true;
    });
    runHeldRefresh();
}

void QVDocument::runRowsCommand(const std::function<void()> &command)
{
    // Under a job of its own (a paste's refresh), the command is made at once.
    const bool longJob = isLongJobOverStoredRows() && !isRunningLongJob();
    applyHoldingRefresh(*mDocument, longJob, [&] {
        command();
        return true;
    });
    if (longJob)
        runHeldRefresh();
}

void QVDocument::runHeldRefresh()
{
    if (!mDocument->hasHeldRefresh())
        return;
    QVListDocument *document = mDocument.get();
    QPointer<QVDocument> self(this);
    runLongJob(
        QVLocalized::text("Refresh_Progression"), true,
        [self, document](QVProgress &progress) { refreshHeldParts(self, document, progress); }, [](bool) {});
}
