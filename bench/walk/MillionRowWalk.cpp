// A walk through a list of 1,000,000 rows and 8 columns in its window, in
// German, as a person would take it: a text file written here (Kunden.csv)
// is imported, then the list is sorted by town, given subtotal break rows,
// searched, quick-searched, its postcode column changes type, is cut and
// pasted back, each of these undone and redone, and the list is saved,
// exported and printed. Each step is timed from its command until it has
// been answered, and measured three ways:
//
// - hold_ms: the longest time the window's thread did not turn its event
//   loop outside the progress sheet (a timer ticking every millisecond on it
//   measures the gaps between its ticks; a gap with the sheet up at both of
//   its ends is the sheet's, reported apart as sheet_ms: a sheet shown and
//   not painted);
// - bar_ms: for the long jobs, the longest time their bar did not move (the
//   job's progress, told through the window's progress interface, read as
//   the bar's thousandths; from the job's start to its end); back counts the
//   times the bar went back;
// - cancel_ms: the job run again and cancelled at a quarter, half and three
//   quarters of its time, as the sheet's Annuler does: the longest time from
//   the moment asked until the job has ended and no sheet is left; kept is
//   "yes" when the list then shows what it showed before (and no file was
//   left), each time, or, for a cut or a paste cancelled once made, shows
//   it made as one step.
//
// The Edit menu opened right after the cut and after the paste is a step of
// its own (its items validated), and so are the undo and the redo of the
// type change, the cut and the paste.
//
//   quirel_walk_bench [ROWS] [--keep DIR]
// ROWS is 1,000,000 by default. Offscreen unless QT_QPA_PLATFORM says
// otherwise; settings in a scratch folder. The last lines give the longest
// hold of all outside a sheet and the longest time a bar stood still.
#include "app/QVDocumentController.h"
#include "designs/QVPrintOperation.h"
#include "document/QVListDocument.h"
#include "editors/QVEditor_Task.h"
#include "editors/QVEditor_Task_Column_Facette.h"
#include "editors/QVEditor_Task_Column_Facette_Sort_Search.h"
#include "editors/QVEditor_Task_Sort_Search_Controls.h"
#include "io/QVExportOptions.h"
#include "io/sheets/QVProgressSheet.h"
#include "io/sheets/QVTextMappingSheet.h"
#include "model/QVColumn.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVProgress.h"
#include "platform/QVUndoManager.h"
#include "table/QVTableHeaderView.h"
#include "table/QVTablePair.h"
#include "table/QVTableView.h"
#include "values/gui/QVKeyState.h"
#include "values/gui/QVScriptedSheetPresenter.h"
#include "window/QVDocument.h"
#include "window/QVDocumentCommands.h"
#include "window/QVQuickSearch.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace {

QElapsedTimer gClock;

qint64 now()
{
    return gClock.nsecsElapsed();
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

// --- the file

// Eight columns as a German customer list writes them: names, a street, a
// postcode with its leading zero (a text), a town, a birthday, an amount
// with a decimal comma and a quantity.
QString writeCustomers(const QString &folder, quint32 rows)
{
    static const char *const names[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber",
                                        "Meyer",  "Wagner",  "Becker",    "Schulz",  "Hoffmann"};
    static const char *const first[] = {"Anna", "Jürgen", "Lena", "Max", "Sören", "Petra", "Uwe", "Käthe"};
    static const char *const streets[] = {"Hauptstraße", "Bahnhofstraße", "Gartenweg", "Schulstraße",
                                          "Am Markt"};
    static const char *const towns[] = {"Berlin",   "Hamburg", "München",    "Köln",   "Dresden",
                                        "Nürnberg", "Leipzig", "Düsseldorf", "Bremen", "Saarbrücken"};
    const QString path = QDir(folder).filePath(QStringLiteral("Kunden.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    std::mt19937 random(84);
    std::uniform_int_distribution<int> name(0, 9), given(0, 7), street(0, 4), house(1, 199), town(0, 9),
        plz(1000, 99999), day(1, 28), month(1, 12), year(1930, 2005), cents(0, 9999999), quantity(0, 500);
    QByteArray chunk = "Name;Vorname;Straße;PLZ;Ort;Geburtstag;Betrag;Menge\n";
    char buffer[160];
    for (quint32 r = 0; r < rows; ++r) {
        const int c = cents(random);
        const int n = std::snprintf(buffer, sizeof buffer, "%s;%s;%s %d;%05d;%s;%02d.%02d.%d;%d,%02d;%d\n",
                                    names[name(random)], first[given(random)], streets[street(random)],
                                    house(random), plz(random), towns[town(random)], day(random),
                                    month(random), year(random), c / 100, c % 100, quantity(random));
        chunk.append(buffer, n);
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return path;
}

// --- what is measured

// The progress of one long job: when its bar (thousandths) moved last, the
// longest it stood still, from the job's start until its end.
class TimedProgress final : public QVProgress
{
public:
    TimedProgress() : mStart(now()), mLastMove(mStart) {}

    void ended(qint64 at)
    {
        std::lock_guard lock(mMutex);
        if (mEnd >= 0)
            return;
        mEnd = at;
        noteStill(at, -1);
        mLongest = std::max(mLongest, at - mLastMove);
    }
    bool hasEnded() const
    {
        std::lock_guard lock(mMutex);
        return mEnd >= 0;
    }
    qint64 longestStill() const
    {
        std::lock_guard lock(mMutex);
        return mLongest;
    }
    int backs() const
    {
        std::lock_guard lock(mMutex);
        return mBacks;
    }
    qint64 end() const
    {
        std::lock_guard lock(mMutex);
        return mEnd;
    }

protected:
    void progressed(qint64 completed, qint64 total) override
    {
        if (total <= 0)
            return;
        const qint64 thousandths = std::min<qint64>(1000, completed * 1000 / total);
        const qint64 at = now();
        std::lock_guard lock(mMutex);
        if (mEnd >= 0)
            return;
        if (thousandths > mShown) {
            noteStill(at, thousandths);
            mLongest = std::max(mLongest, at - mLastMove);
            mLastMove = at;
            mShown = thousandths;
        } else if (thousandths < mShown) {
            ++mBacks;
            mShown = thousandths;
        }
    }

private:
    // Where a bar stood still past the bar's limit: from which thousandth
    // to which (-1: the job's end), at what time of the job.
    void noteStill(qint64 at, qint64 to) const
    {
        constexpr qint64 kLimit = 250'000'000;
        if (at - mLastMove <= kLimit)
            return;
        std::fprintf(stderr, "bar still %.0f ms from %lld/1000 to %s, %.0f ms into the job\n",
                     double(at - mLastMove) / 1e6, qlonglong(mShown),
                     to < 0 ? "the job's end" : qPrintable(QString::number(to) + QStringLiteral("/1000")),
                     double(mLastMove - mStart) / 1e6);
    }

    mutable std::mutex mMutex;
    qint64 mStart;
    qint64 mLastMove;
    qint64 mShown = 0;
    qint64 mLongest = 0;
    qint64 mEnd = -1;
    int mBacks = 0;
};

struct StepFigures
{
    QString name;
    double answerMs = 0;
    double holdMs = 0;
    double sheetMs = 0;
    int jobs = 0;
    double barMs = -1;
    int backs = 0;
    double cancelMs = -1;
    std::optional<bool> kept;
};

// --- the window

// The window's thread: the gaps between the ticks of a timer on it, the
// jobs' ends as their sheets end, and a cancel asked at a given moment.
class Walk : public QObject
{
public:
    QTemporaryDir folder;
    QVScriptedSheetPresenter presenter;
    QVDocumentController controller;
    QVDocument *window = nullptr;
    std::vector<std::shared_ptr<TimedProgress>> jobs;
    std::vector<StepFigures> figures;

    Walk()
    {
        presenter.installAsApplicationPresenter();
        controller.setDocumentFactory([this](QVDocumentController::Opening opening) {
            auto document = std::make_unique<QVDocument>(std::move(opening), &controller);
            document->setSheetPresenter(&presenter);
            document->setLongJobProgress([this]() -> std::shared_ptr<QVProgress> {
                auto progress = std::make_shared<TimedProgress>();
                jobs.push_back(progress);
                return progress;
            });
            mOpened = document.get();
            return document;
        });
        mTimer.setInterval(1);
        connect(&mTimer, &QTimer::timeout, this, [this] { tick(); });
    }

    QVListDocument &core() { return window->listDocument(); }

    bool sheetShows() const
    {
        const QVDocument *shown = window ? window : mOpened;
        const QVProgressSheet *sheet = shown ? shown->progressSheet() : nullptr;
        return sheet && sheet->isVisible() && !sheet->hasEnded();
    }
    bool jobRunning() const
    {
        const QVDocument *shown = window ? window : mOpened;
        return shown && shown->progressSheet() && !shown->progressSheet()->hasEnded();
    }

    void settle()
    {
        for (int k = 0; k < 3; ++k)
            QCoreApplication::processEvents();
        presenter.deliverAnswers();
    }

    // Runs the event loop until `answered` holds and no job is left.
    bool waitFor(const std::function<bool()> &answered, double seconds = 600)
    {
        QElapsedTimer clock;
        clock.start();
        while (!(answered() && !jobRunning())) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
            presenter.deliverAnswers();
            if (clock.elapsed() > qint64(seconds * 1000))
                return false;
        }
        return true;
    }

    // One step: `command` run, then the event loop until `answered`.
    StepFigures measure(const QString &name, const std::function<void()> &command,
                        const std::function<bool()> &answered)
    {
        StepFigures step;
        step.name = name;
        const size_t firstJob = jobs.size();
        startProbe();
        const qint64 start = now();
        command();
        if (!waitFor(answered))
            std::fprintf(stderr, "%s: not answered\n", qPrintable(name));
        step.answerMs = ms(now() - start);
        stopProbe();
        step.holdMs = ms(mHold);
        step.sheetMs = ms(mSheetGap);
        for (size_t k = firstJob; k < jobs.size(); ++k) {
            jobs[k]->ended(now());
            ++step.jobs;
            step.barMs = std::max(step.barMs, ms(jobs[k]->longestStill()));
            step.backs += jobs[k]->backs();
        }
        return step;
    }

    // The same command cancelled at each of `fractions` of `duration`:
    // the longest time from the moment asked until the job has ended, and
    // whether `unchanged` held each time once it had. `restore` runs
    // between runs when a run was not stopped. `unchanged` also brings the
    // list back where it can (undoing a step made), and runs after a run
    // whose job ended before its Cancel too, uncounted.
    void cancelled(StepFigures &step, double duration, const std::function<void()> &command,
                   const std::function<bool()> &unchanged, const std::function<void()> &restore = {})
    {
        bool kept = true;
        double longest = 0;
        for (const double fraction : {0.25, 0.5, 0.75}) {
            const size_t firstJob = jobs.size();
            const qint64 due = now() + qint64(duration * fraction * 1e6);
            mCancelAt = due;
            mCancelAsked = -1;
            mCancelWaited = 0;
            startProbe();
            command();
            waitFor([this] { return mCancelAsked >= 0; });
            const qint64 ended = now();
            stopProbe();
            mCancelAt = -1;
            const bool missed = std::exchange(mCancelMissed, false);
            if (mCancelAsked < 0 || jobs.size() == firstJob || missed) {
                std::fprintf(stderr, "%s: no job to cancel at %.2f\n", qPrintable(step.name), fraction);
                // Not counted, but a job that ended before its Cancel came
                // has made its step: the list is brought back all the same,
                // or the next run (and the steps after this one) would start
                // from it (a cut made twice puts empty cells on the
                // clipboard, and its paste gives back none of the column).
                settle();
                if (!unchanged() && restore)
                    restore();
                continue;
            }
            longest = std::max(longest, ms(ended - due));
            settle();
            const bool same = unchanged();
            kept = kept && same;
            if (!same && restore)
                restore();
            step.holdMs = std::max(step.holdMs, ms(mHold));
        }
        step.cancelMs = longest;
        step.kept = kept;
    }

    void record(const StepFigures &step)
    {
        figures.push_back(step);
        std::printf("%-24s %9.0f %8.1f %8.1f %4d %8.1f %4d %9.1f %5s\n", qPrintable(step.name), step.answerMs,
                    step.holdMs, step.sheetMs, step.jobs, step.barMs, step.backs, step.cancelMs,
                    step.kept ? (*step.kept ? "yes" : "NO") : "-");
        std::fflush(stdout);
    }

    QVDocument *opened() const { return mOpened; }

private:
    void startProbe()
    {
        mHold = 0;
        mSheetGap = 0;
        mLast = now();
        mSheetAtLast = sheetShows();
        mTimer.start();
    }
    void stopProbe()
    {
        tick();
        mTimer.stop();
    }
    void tick()
    {
        const qint64 at = now();
        const bool sheet = sheetShows();
        if (sheet && mSheetAtLast)
            mSheetGap = std::max(mSheetGap, at - mLast);
        else
            mHold = std::max(mHold, at - mLast);
        mLast = at;
        mSheetAtLast = sheet;
        // A job has ended once no sheet of its own runs.
        const QVDocument *shown = window ? window : mOpened;
        const QVProgressSheet *running = shown && jobRunning() ? shown->progressSheet() : nullptr;
        for (const std::shared_ptr<TimedProgress> &job : jobs)
            if (!job->hasEnded() &&
                (!running || &const_cast<QVProgressSheet *>(running)->progress() != job.get()))
                job->ended(at);
        if (mCancelAt >= 0 && mCancelAsked < 0 && at >= mCancelAt && running) {
            mCancelAsked = at;
            const_cast<QVProgressSheet *>(running)->reject();
        }
        if (mCancelAt >= 0 && mCancelAsked < 0 && at >= mCancelAt && !running && mCancelWaited++ > 2000) {
            mCancelAsked = at; // nothing left to cancel: the job had ended
            mCancelMissed = true;
        }
    }

    QTimer mTimer;
    qint64 mLast = 0;
    qint64 mHold = 0;
    qint64 mSheetGap = 0;
    bool mSheetAtLast = false;
    qint64 mCancelAt = -1;
    qint64 mCancelAsked = -1;
    int mCancelWaited = 0;
    bool mCancelMissed = false;
    QVDocument *mOpened = nullptr;
};

// What the list shows, in short: each column's type, total and a sample of
// its values and sorted index, the displayed rows, and the grid's cells of
// one row in 9,973, of the last row and of every fiftieth break row.
QStringList snapshotOf(const QVListDocument &core)
{
    const QVList &list = core.list();
    QStringList out;
    for (const QVColumnPtr &column : list.columns()) {
        out << QString::number(column->type()) + u':' + column->total().toString();
        for (quint32 r = 0; r < column->nombre(); r += 997)
            out << column->objectValueAtLocation(r).toString();
        const QVIntegerArray &index = column->index();
        for (quint32 k = 0; k < index.numberOfItems(); k += 991)
            out << QString::number(index.intAtLocation(k));
    }
    const QVIntegerArray &rows = list.currentRows();
    quint64 sum = 0;
    for (quint32 p = 0; p < rows.numberOfItems(); ++p)
        sum = sum * 1000003u + quint64(qint64(rows.intAtLocation(p)));
    out << QString::number(rows.numberOfItems()) << QString::number(sum);
    const quint32 columns = core.numberOfGridColumns();
    const quint32 gridRows = core.numberOfGridRows();
    quint32 breaks = 0;
    for (quint32 r = 0; r < gridRows; ++r) {
        const bool isBreak = r < rows.numberOfItems() && rows.intAtLocation(r) < 0;
        if (r % 9973 == 0 || r + 1 == gridRows || (isBreak && breaks++ % 50 == 0))
            for (quint32 c = 0; c < columns; ++c)
                out << core.gridCellText(c, r);
    }
    return out;
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

int columnTitled(const QVList &list, const QString &title)
{
    for (quint32 c = 0; c < list.numberOfVisibleColumns(); ++c)
        if (list.titleOfColumnAtIndex(c) == title)
            return int(c);
    return -1;
}

void selectColumn(Walk &walk, int column)
{
    QVDocumentSelection selection;
    selection.columns = {column};
    walk.core().selectAndAnnounce(selection);
    walk.settle();
}

QVEditor_Task_Column_Facette_Sort_Search *sortSearchPane(Walk &walk)
{
    auto *task = qobject_cast<QVEditor_Task *>(walk.window->qvEditor());
    if (!task)
        return nullptr;
    task->selectTabViewItemWithIdentifier(QStringLiteral("1"));
    task->columnFacetteTableView().selectRow(int(QVEditor_Task_Column_Facette::kSort_Search) - 1);
    walk.settle();
    return dynamic_cast<QVEditor_Task_Column_Facette_Sort_Search *>(task->columnFacetteEditor());
}

// The undo and redo of the last step, each measured.
void undoRedo(Walk &walk, const QString &of, const QStringList &before, const QStringList &after)
{
    QVUndoManager &undo = walk.core().undoManager();
    const size_t undos = undo.undoStepCount();
    StepFigures step = walk.measure(
        QStringLiteral("undo ") + of, [&] { walk.window->undoAction()->trigger(); },
        [&] { return undo.undoStepCount() < undos; });
    step.kept = snapshotOf(walk.core()) == before;
    walk.record(step);
    step = walk.measure(
        QStringLiteral("redo ") + of, [&] { walk.window->redoAction()->trigger(); },
        [&] { return undo.undoStepCount() == undos; });
    step.kept = snapshotOf(walk.core()) == after;
    walk.record(step);
}

// The Edit menu about to show: its items validated.
void openEditMenu(Walk &walk, const QString &after)
{
    auto *menu = walk.window->mainWindow().findChild<QMenu *>(QStringLiteral("menuEdit"));
    if (!menu)
        return;
    StepFigures step = walk.measure(
        QStringLiteral("Bearbeiten after ") + after, [&] { emit menu->aboutToShow(); }, [] { return true; });
    walk.record(step);
    emit menu->aboutToHide();
}

int run(quint32 rows)
{
    Walk walk;
    std::printf("rows %u\n", rows);
    std::printf("%-24s %9s %8s %8s %4s %8s %4s %9s %5s\n", "step", "answer_ms", "hold_ms", "sheet_ms", "jobs",
                "bar_ms", "back", "cancel_ms", "kept");
    const QString csv = writeCustomers(walk.folder.path(), rows);

    // --- import: the mapping sheet answered by script, the list built and
    // saved beside the file behind the progress sheet.
    walk.presenter.answerSheet(QLatin1String(QVTextMappingSheet::kObjectName), int(QDialog::Accepted));
    bool imported = false;
    StepFigures step = walk.measure(
        QStringLiteral("import"),
        [&] {
            walk.controller.openDocument(csv);
            if (QVDocument *document = walk.opened())
                QObject::connect(document, &QVDocument::importDidEnd, [&imported](bool) { imported = true; });
        },
        [&] { return imported; });
    walk.window = walk.opened();
    if (!walk.window || walk.core().list().numberOfRecordedRows() != rows) {
        std::fprintf(stderr, "the file was not imported\n");
        return 1;
    }
    walk.window->mainWindow().resize(1200, 760);
    walk.window->showTaskEditor(QStringLiteral("1"));
    walk.settle();
    // The import's Cancel is left to the import's own bench: cancelled
    // imports' windows would stay in this walk's way.
    walk.record(step);
    QVList &list = walk.core().editableList();
    const int town = columnTitled(list, QStringLiteral("Ort"));
    const int plz = columnTitled(list, QStringLiteral("PLZ"));
    if (town < 0 || plz < 0) {
        std::fprintf(stderr, "no Ort or PLZ column\n");
        return 1;
    }

    // --- sort by town: a click on its title.
    QVTablePair &tables = walk.window->tables();
    const auto [townTable, townColumn] = tables.tableColumnOfLocation(quint32(town));
    step = walk.measure(
        QStringLiteral("sort"), [&] { emit townTable->headerView()->sortRequested(townColumn); },
        [] { return true; });
    walk.record(step);

    // --- a subtotal after each town, from the column pane's break menu.
    selectColumn(walk, town);
    QVEditor_Task_Column_Facette_Sort_Search *pane = sortSearchPane(walk);
    if (!pane) {
        std::fprintf(stderr, "no sort and search pane\n");
        return 1;
    }
    step = walk.measure(
        QStringLiteral("breaks"),
        [&] { QVEditor_Task_Sort_Search_Controls::chooseItem(pane->controls().breakMaskPopup(), 1); },
        [&] { return list.currentBreaks() && list.hasComputedBreaks(); });
    walk.record(step);

    // --- search: the towns holding "erl", then none.
    pane = sortSearchPane(walk);
    const quint32 all = list.numberOfDisplayedRows();
    step = walk.measure(
        QStringLiteral("search"),
        [&] {
            QVEditor_Task_Sort_Search_Controls::chooseItem(pane->controls().operatorPopup(), 11);
            // The operator alone may sort and search again behind its sheet.
            walk.waitFor([] { return true; });
            pane = sortSearchPane(walk);
            pane->controls().minimumField().setText(QStringLiteral("erl"));
            emit pane->controls().minimumField().editingFinished();
        },
        [&] { return list.numberOfDisplayedRows() < all; });
    walk.record(step);
    step = walk.measure(
        QStringLiteral("search cleared"),
        [&] {
            pane = sortSearchPane(walk);
            QVEditor_Task_Sort_Search_Controls::chooseItem(pane->controls().operatorPopup(), 0);
        },
        [&] { return list.numberOfDisplayedRows() == all; });
    walk.record(step);

    // --- quick search: typed in the toolbar's field, then Return.
    QVQuickSearch &quick = *walk.window->commands().quickSearch();
    quick.setSearchesCells(true);
    const QStringList unfiltered = snapshotOf(walk.core());
    const auto typeQuick = [&] {
        quick.field().setFocus();
        for (const QChar c : QStringLiteral("Köln")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(&quick.field(), &press);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(&quick.field(), &enter);
    };
    step = walk.measure(QStringLiteral("quick search"), typeQuick,
                        [&] { return list.numberOfDisplayedRows() < all; });
    const double quickMs = step.answerMs;
    const auto clearQuick = [&] {
        quick.clear();
        walk.waitFor([&] { return list.numberOfDisplayedRows() == all; });
    };
    clearQuick();
    walk.cancelled(
        step, quickMs, typeQuick,
        [&] {
            const bool same = snapshotOf(walk.core()) == unfiltered && quick.field().text().isEmpty();
            return same;
        },
        clearQuick);
    walk.record(step);

    // --- the postcodes' type: text to numbers (or back), from the Column
    // menu's command: read, then converted, behind the sheet.
    walk.core().undoManager().removeAllActions();
    selectColumn(walk, plz);
    const QVColumnPtr postcodes = list.columnAtIndex(quint32(plz));
    const quint32 fromType = postcodes->type();
    const quint32 toType = fromType == QVColumn::Text ? QVColumn::Number : QVColumn::Text;
    const QStringList beforeType = snapshotOf(walk.core());
    const auto changeType = [&] { walk.window->changeColumnTypeOfSelectedColumn(toType); };
    step =
        walk.measure(QStringLiteral("type change"), changeType, [&] { return postcodes->type() == toType; });
    const QStringList afterType = snapshotOf(walk.core());
    undoRedo(walk, QStringLiteral("type change"), beforeType, afterType);
    walk.core().undoManager().undo();
    walk.waitFor([&] { return postcodes->type() == fromType; });
    // Cancelled once the change is made (its rows and totals then worked
    // out), it is one step whole.
    walk.cancelled(step, step.answerMs, changeType, [&] {
        const QStringList shown = snapshotOf(walk.core());
        const bool same = (postcodes->type() == fromType && shown == beforeType) ||
                          (walk.core().undoManager().undoStepCount() == 1 && shown == afterType);
        if (postcodes->type() != fromType) {
            walk.window->undoAction()->trigger();
            walk.waitFor([&] { return postcodes->type() == fromType; });
        }
        return same;
    });
    walk.record(step);
    walk.core().undoManager().removeAllActions();

    // --- cut of the postcodes, then pasted back, from the Edit menu.
    selectColumn(walk, plz);
    const QStringList beforeCut = snapshotOf(walk.core());
    QVUndoManager &undo = walk.core().undoManager();
    const auto cut = [&] { walk.window->commands().cut(); };
    step = walk.measure(QStringLiteral("cut"), cut, [&] { return undo.canUndo(); });
    const double cutMs = step.answerMs;
    const QStringList afterCut = snapshotOf(walk.core());
    undoRedo(walk, QStringLiteral("cut"), beforeCut, afterCut);
    undo.undo();
    walk.waitFor([] { return true; });
    undo.removeAllActions();
    // Cancelled once the cut is made, it is one step whole.
    walk.cancelled(step, cutMs, cut, [&] {
        const QStringList shown = snapshotOf(walk.core());
        const bool same =
            (!undo.canUndo() && shown == beforeCut) || (undo.undoStepCount() == 1 && shown == afterCut);
        while (undo.canUndo()) {
            undo.undo();
            walk.waitFor([] { return true; });
        }
        undo.removeAllActions();
        return same;
    });
    // The cut that stays, whose cells the paste puts back.
    walk.waitFor([] { return true; });
    cut();
    walk.waitFor([&] { return undo.canUndo(); });
    walk.record(step);
    openEditMenu(walk, QStringLiteral("cut"));

    selectColumn(walk, plz);
    const QStringList cutShown = snapshotOf(walk.core());
    const size_t undosBeforePaste = undo.undoStepCount();
    const auto paste = [&] { walk.window->commands().paste(); };
    step =
        walk.measure(QStringLiteral("paste"), paste, [&] { return undo.undoStepCount() > undosBeforePaste; });
    const double pasteMs = step.answerMs;
    const QStringList afterPaste = snapshotOf(walk.core());
    // The first item that differs, and how many do: the first sample of a
    // column is its stored row 0, whether that row alone or the whole
    // column differs.
    qsizetype differing = 0, first = -1;
    for (qsizetype k = 0; k < std::min(afterPaste.size(), beforeCut.size()); ++k)
        if (afterPaste[k] != beforeCut[k] && differing++ == 0)
            first = k;
    if (first >= 0)
        std::fprintf(stderr, "paste: item %lld of %lld: %s, before the cut %s (%lld items differ)\n",
                     qlonglong(first), qlonglong(beforeCut.size()), qPrintable(afterPaste[first]),
                     qPrintable(beforeCut[first]), qlonglong(differing));
    std::printf("%-24s %9.2f (paste / cut, at most 2)%s\n", "paste_to_cut", pasteMs / cutMs,
                afterPaste == beforeCut ? "" : "  THE PASTE DID NOT GIVE THE CUT CELLS BACK");
    undoRedo(walk, QStringLiteral("paste"), cutShown, afterPaste);
    undo.undo();
    walk.waitFor([] { return true; });
    selectColumn(walk, plz);
    walk.cancelled(step, pasteMs, paste, [&] {
        const QStringList shown = snapshotOf(walk.core());
        const bool same = (undo.undoStepCount() == undosBeforePaste && shown == cutShown) ||
                          (undo.undoStepCount() == undosBeforePaste + 1 && shown == afterPaste);
        while (undo.undoStepCount() > undosBeforePaste) {
            undo.undo();
            walk.waitFor([] { return true; });
        }
        selectColumn(walk, plz);
        return same;
    });
    walk.record(step);
    paste();
    walk.waitFor([&] { return undo.undoStepCount() > undosBeforePaste; });
    openEditMenu(walk, QStringLiteral("paste"));

    // --- File > Save.
    const QString saved = walk.window->filePath();
    walk.core().markEdited();
    std::optional<bool> done;
    const auto save = [&] {
        done.reset();
        walk.window->qvSaveDocument([&done](bool ok) { done = ok; });
    };
    step = walk.measure(QStringLiteral("save"), save, [&] { return done.has_value(); });
    walk.core().markEdited();
    {
        QFile file(saved);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        const QStringList entries = entriesOf(walk.folder.path());
        walk.cancelled(step, step.answerMs, save, [&] {
            QFile again(saved);
            again.open(QIODevice::ReadOnly);
            const bool same = again.readAll() == bytes && entriesOf(walk.folder.path()) == entries;
            walk.core().markEdited();
            return same;
        });
    }
    walk.record(step);

    // --- export as ";"-separated text.
    QVExportOptions options;
    options.path = QDir(walk.folder.path()).filePath(QStringLiteral("Kunden-Export.csv"));
    options.header = true;
    const auto exportList = [&] {
        done.reset();
        walk.window->exportList(options, [&done](bool ok) { done = ok; });
    };
    step = walk.measure(QStringLiteral("export"), exportList, [&] { return done.has_value(); });
    QFile::remove(options.path);
    {
        const QStringList entries = entriesOf(walk.folder.path());
        walk.cancelled(
            step, step.answerMs, exportList,
            [&] {
                const QStringList now = entriesOf(walk.folder.path());
                if (now != entries)
                    std::fprintf(stderr, "export: left %s\n", qPrintable(now.join(u' ')));
                return now == entries;
            },
            [&] { QFile::remove(options.path); });
    }
    walk.record(step);

    // --- print into a PDF file (Alt held: no dialog), stopped after 3 s.
    const QString pdf = QDir(walk.folder.path()).filePath(QStringLiteral("Kunden.pdf"));
    QVPrintOperation::setPrinterDestination([pdf](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    });
    {
        const QStringList entries = entriesOf(walk.folder.path());
        step = StepFigures();
        step.name = QStringLiteral("print");
        const auto print = [&] {
            QVFixedKeyState alt;
            alt.modifiers = Qt::AltModifier;
            QVKeyState::setCurrent(&alt);
            done.reset();
            walk.window->printDocument([&done](bool ok) { done = ok; });
            QVKeyState::setCurrent(nullptr);
        };
        walk.cancelled(
            step, 4000 / 0.75, print, [&] { return entriesOf(walk.folder.path()) == entries; },
            [&] { QFile::remove(pdf); });
        walk.record(step);
    }

    double hold = 0;
    double bar = 0;
    double cancel = 0;
    for (const StepFigures &figures : walk.figures) {
        hold = std::max(hold, figures.holdMs);
        bar = std::max(bar, figures.barMs);
        cancel = std::max(cancel, figures.cancelMs);
    }
    std::printf("longest hold outside a sheet: %.1f ms (at most 100)\n", hold);
    std::printf("longest bar standing still:   %.1f ms (at most 250)\n", bar);
    std::printf("longest cancel:               %.1f ms (at most 200)\n", cancel);
    while (!walk.controller.documents().empty())
        walk.controller.removeDocument(walk.controller.documents().front().get());
    QCoreApplication::processEvents();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("HOME", home.path().toUtf8());
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quirel"));
    QCoreApplication::setApplicationName(QStringLiteral("QuirelWalk"));
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("German"));
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    QVEditor_Task::installFactory();
    gClock.start();
    const quint32 rows = argc > 1 ? quint32(QString::fromLocal8Bit(argv[1]).toUInt()) : 1000000u;
    return run(rows > 0 ? rows : 1000000u);
}
