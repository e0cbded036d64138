// The window's long jobs over a large list: the export of a million rows, a
// replace, a clear or a cut of many cells, a large paste and large imports
// (cards made into a new list, a text file appended to the list) run behind
// the progress sheet, whose bar follows the job and whose Cancel leaves the
// document and the files as they were. A window closed while one runs
// waits for its end, and one destroyed stops it first: no job reads a list
// that is gone.
// The job is held part way (support/ProgressGate.h) so that the sheet is
// surely up when the test clicks Cancel.
#include "../graphics/PrintToFile.h"
#include "ImportFixture.h"

#include "designs/QVPrintOperation.h"
#include "document/QVClipboardContents.h"
#include "document/QVDocumentFiles.h"
#include "io/QVExportOptions.h"
#include "io/sheets/QVProgressSheet.h"
#include "io/sheets/QVTextMappingSheet.h"
#include "io/sheets/QVVCardMappingSheet.h"
#include "model/QVBreakLine.h"
#include "model/QVList.h"
#include "model/QVQuickSearchItem.h"
#include "model/QVSortPattern.h"
#include "platform/QVBundle.h"
#include "platform/QVSaveFile.h"
#include "platform/QVUndoManager.h"
#include "support/ProgressGate.h"
#include "window/QVCellsMimeData.h"
#include "window/QVDocumentCommands.h"
#include "window/QVQuickSearch.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace ImportTest;

namespace {

// A name and an amount on each of `rows` rows, filled column by column;
// the names by `names`, of the row's number.
std::shared_ptr<QVList> largeList(quint32 rows, const char *names = "ligne %1")
{
    auto list = std::make_shared<QVList>();
    const auto columns = addShownColumns(*list, {QVColumn::Text, QVColumn::Number}, {"Nom", "Montant"});
    for (const QVColumnPtr &column : columns)
        column->beginAppendingRows();
    for (quint32 r = 0; r < rows; ++r) {
        columns[0]->addRow(QString::fromLatin1(names).arg(r));
        columns[1]->addRow(double(r) / 4);
    }
    for (const QVColumnPtr &column : columns)
        column->endAppendingRows();
    list->addRowsWithoutColumns(rows);
    return list;
}

struct LargeWindow
{
    QTemporaryDir folder;
    QVScriptedSheetPresenter presenter;
    std::unique_ptr<QVDocument> document;
    // The progress of the next long job; none: a plain one.
    std::shared_ptr<ProgressGate> gate;

    explicit LargeWindow(quint32 rows) : LargeWindow(largeList(rows)) {}
    explicit LargeWindow(std::shared_ptr<QVList> list)
    {
        document = showList(std::move(list), presenter);
        document->setLongJobProgress([this]() -> std::shared_ptr<QVProgress> { return gate; });
    }
    QStringList entries() const
    {
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

// How the user stops a job: the sheet's Cancel, Escape or Ctrl+.
enum class Stop
{
    Button,
    Escape,
    CtrlPeriod
};

// Waits until the job holds at the gate with its sheet up and its bar moved,
// stops it from the sheet, then lets the job go on to its end.
void cancelHeldJob(QVDocument &document, ProgressGate &gate, Stop stop = Stop::Button)
{
    const QPointer<QVProgressSheet> sheet = document.progressSheet();
    ASSERT_FALSE(sheet.isNull()) << "a long job shows the progress sheet";
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.reached() && sheet->isVisible(); }, 30000));
    EXPECT_TRUE(sheet->isModal());
    auto *bar = sheet->findChild<QProgressBar *>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() > 0; }, 5000));
    EXPECT_LT(bar->value(), bar->maximum());
    // The percentage reads beside the bar, where its fill never covers it.
    auto *percent = sheet->findChild<QLabel *>(QStringLiteral("percent"));
    ASSERT_NE(percent, nullptr);
    EXPECT_FALSE(bar->isTextVisible());
    EXPECT_TRUE(percent->isVisible());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+%$")).match(percent->text()).hasMatch())
        << percent->text().toStdString();
    EXPECT_FALSE(percent->geometry().intersects(bar->geometry()));
    // The window with its sheet over it, when the grabs folder is asked for.
    if (const QString folder = qEnvironmentVariable("QUIREL_GRAB_DIR"); !folder.isEmpty()) {
        QImage image = document.mainWindow().grab().toImage();
        QPainter painter(&image);
        painter.drawPixmap(document.mainWindow().mapFromGlobal(sheet->mapToGlobal(QPoint(0, 0))),
                           sheet->grab());
        painter.end();
        image.save(QDir(folder).filePath(
            QStringLiteral("long-job-%1.png").arg(sheet->findChild<QLabel *>()->text().left(12))));
    }
    QPushButton *cancel = sheet->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel);
    ASSERT_NE(cancel, nullptr);
    if (stop == Stop::Escape)
        QTest::keyClick(sheet.data(), Qt::Key_Escape);
    else if (stop == Stop::CtrlPeriod)
        QTest::keyClick(sheet.data(), Qt::Key_Period, Qt::ControlModifier);
    else
        QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(gate.isCancelled());
    gate.open();
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The export of the list as tab-separated text, with its titles, to
// Liste.txt in the window's folder.
QVExportOptions tabTextExport(const LargeWindow &window)
{
    QVExportOptions options;
    options.format = QVExportOptions::TabText;
    options.header = true;
    options.path = window.folder.filePath(QStringLiteral("Liste.txt"));
    return options;
}

} // namespace

TEST(LongJobs, AMillionRowsExportShowsItsProgressAndCancelLeavesNoFileAndTheOldOneWhole)
{
    constexpr quint32 kRows = 1000000;
    LargeWindow window(kRows);
    ASSERT_EQ(window.document->listDocument().list().numberOfDisplayedRows(), kRows);
    // With the mark the export gives its pages, so that an old site is one
    // it made and may replace.
    const QByteArray old = "<meta name=\"Generator\" content=\"Quirel\">\nl'ancien fichier\n";
    struct Case
    {
        int format;
        const char *name;
    };
    for (const Case &c :
         {Case{QVExportOptions::TabText, "Liste.txt"}, Case{QVExportOptions::HTMLPage, "Liste.html"},
          Case{QVExportOptions::HTMLSite, "Liste.site"}}) {
        for (const bool existing : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (existing ? " over an old one" : " new"));
            QVExportOptions options;
            options.format = c.format;
            options.header = true;
            options.path = window.folder.filePath(QString::fromLatin1(c.name));
            // An old file, or an old site's folder with its page.
            const QString oldFile = c.format == QVExportOptions::HTMLSite
                                        ? options.path + u'/' + QVHTMLExport::pageNameOfSite(options.path)
                                        : options.path;
            if (existing) {
                QDir().mkpath(QFileInfo(oldFile).path());
                writeInto(window.folder, qPrintable(QDir(window.folder.path()).relativeFilePath(oldFile)),
                          old);
            }
            const QStringList before = window.entries();

            // Held at a tenth of its rows, then cancelled from the sheet.
            window.gate = std::make_shared<ProgressGate>(kRows / 10);
            std::optional<bool> written;
            window.document->exportList(options, [&written](bool done) { written = done; });
            cancelHeldJob(*window.document, *window.gate);
            ASSERT_TRUE(QTest::qWaitFor([&] { return written.has_value(); }, 60000));
            EXPECT_FALSE(*written);
            // Nothing new beside it, and what was there is whole.
            EXPECT_EQ(window.entries(), before);
            EXPECT_EQ(QFileInfo::exists(oldFile), existing);
            if (existing) {
                EXPECT_EQ(contentsOf(oldFile), old);
            }
            // A cancelled export says nothing.
            EXPECT_EQ(window.presenter.requests().size(), 0);
            // The next case starts from an empty folder.
            if (c.format == QVExportOptions::HTMLSite)
                QDir(options.path).removeRecursively();
            else
                QFile::remove(options.path);
            ASSERT_TRUE(window.entries().isEmpty());
        }
    }

    // Let go, the same export writes every row.
    window.gate.reset();
    const QVExportOptions options = tabTextExport(window);
    std::optional<bool> written;
    window.document->exportList(options, [&written](bool done) { written = done; });
    EXPECT_NE(window.document->progressSheet(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return written.has_value(); }, 120000));
    EXPECT_TRUE(*written);
    const QByteArray text = contentsOf(options.path);
    EXPECT_EQ(text.count('\n'), qsizetype(kRows)) << "the titles and every row";
    EXPECT_TRUE(text.contains("\nligne 999999\t")) << text.right(40).toStdString();
}

// A Cancel that comes once the export has written its file, before the
// window heard it end, cannot take the file back: the export says it was
// written, as it was, rather than that it stopped and left things as they were.
TEST(LongJobs, ACancelTooLateForTheExportToStopSaysTheFileWasWritten)
{
    LargeWindow window(QVDocument::kLongJobRows + 10000);
    const QVExportOptions options = tabTextExport(window);
    std::optional<bool> written;
    window.document->exportList(options, [&written](bool done) { written = done; });
    const QPointer<QVProgressSheet> sheet = window.document->progressSheet();
    ASSERT_FALSE(sheet.isNull());
    // The window's thread hears nothing while the job writes its file to
    // the end; then the sheet's Cancel (what its button, Escape and Ctrl+.
    // do), before the window has heard the job end.
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(options.path) && waited.elapsed() < 60000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(QFileInfo::exists(options.path));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_FALSE(sheet.isNull());
    sheet->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return written.has_value(); }, 60000));
    EXPECT_TRUE(*written);
    EXPECT_GT(QFileInfo(options.path).size(), 0);
    EXPECT_EQ(window.presenter.requests().size(), 0);
}

namespace {

// The reports of a long job that writes the file `name` in the window's
// folder through its hidden file: at each, whether the hidden file held
// every one of the file's `size` bytes, and whether what stood at the path
// was still there (`oldInPlace`). gate() holds the job at the first report
// after every byte was written (not the one that wrote the last) or, with
// `atFullBar`, at the bar full. Jobs report from several threads.
class FinalWriteWatch
{
public:
    struct Report
    {
        qint64 completed = 0;
        qint64 total = 0;
        bool allWritten = false;
        bool oldInPlace = false;
    };

    FinalWriteWatch(const LargeWindow &window, const QString &name, qint64 size,
                    std::function<bool()> oldInPlace)
        : mWindow(window), mScratchName(QVSaveFile::scratchNamePattern(name)), mSize(size),
          mOldInPlace(std::move(oldInPlace))
    {
    }

    std::shared_ptr<ProgressGate> gate(bool atFullBar)
    {
        reports.clear();
        return std::make_shared<ProgressGate>([this, atFullBar](qint64 completed, qint64 total) {
            std::lock_guard lock(mTold);
            Report report{completed, total, false, mOldInPlace()};
            for (const QString &name : mWindow.entries())
                if (mScratchName.match(name).hasMatch())
                    report.allWritten = QFileInfo(mWindow.folder.filePath(name)).size() == mSize;
            const bool afterLastWrite = !reports.empty() && reports.back().allWritten;
            reports.push_back(report);
            return atFullBar ? total > 0 && completed == total
                             : afterLastWrite && report.allWritten && completed < total;
        });
    }
    // The reports after the last byte was written, the old file still in
    // place and the bar not yet full.
    qint64 movesAfterTheLastByte() const
    {
        qint64 after = 0;
        for (size_t k = 1; k < reports.size(); ++k)
            if (reports[k - 1].allWritten && reports[k].oldInPlace && reports[k].completed < reports[k].total)
                ++after;
        return after;
    }

    std::vector<Report> reports;

private:
    const LargeWindow &mWindow;
    const QRegularExpression mScratchName;
    const qint64 mSize;
    const std::function<bool()> mOldInPlace;
    std::mutex mTold;
};

// Waits for the job to hold at the window's gate (it must, before `ended`),
// clicks the sheet's Cancel and lets the job go on.
void cancelAtTheGate(LargeWindow &window, const std::function<bool()> &ended)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.gate->reached() || ended(); }, 60000));
    ASSERT_TRUE(window.gate->reached()) << "the job ended without such a report";
    const QPointer<QVProgressSheet> sheet = window.document->progressSheet();
    ASSERT_FALSE(sheet.isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->isVisible(); }, 5000));
    sheet->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    window.gate->open();
}

} // namespace

// Once every byte of a long export is handed to its file, the bar goes on
// moving while the disk takes them, and a Cancel heard until the new file
// takes the old one's place leaves the old file whole (or none, where there
// was none), with nothing beside it, and the export says nothing.
TEST(LongJobs, ALongExportsBarMovesUntilTheFileIsInPlaceAndACancelUpToThenKeepsTheOldFile)
{
    LargeWindow window(quint32(QVDocument::kLongJobRows) + 10000);
    const QVExportOptions options = tabTextExport(window);
    // The bytes the export writes, once let go.
    std::optional<bool> written;
    window.document->exportList(options, [&written](bool done) { written = done; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return written.has_value(); }, 60000));
    ASSERT_TRUE(*written);
    const QByteArray expected = contentsOf(options.path);
    ASSERT_FALSE(expected.isEmpty());
    const QByteArray old = "l'ancien fichier\n";
    bool existing = true;
    FinalWriteWatch watch(window, QStringLiteral("Liste.txt"), expected.size(), [&] {
        return existing ? contentsOf(options.path) == old : !QFileInfo::exists(options.path);
    });
    for (const bool over : {true, false}) {
        existing = over;
        SCOPED_TRACE(existing ? "over an old file" : "new");
        QFile::remove(options.path);
        if (existing)
            writeInto(window.folder, "Liste.txt", old);
        const QStringList before = window.entries();
        // Held at the first report after every byte was handed to the file.
        window.gate = watch.gate(false);
        written.reset();
        window.document->exportList(options, [&written](bool done) { written = done; });
        cancelAtTheGate(window, [&] { return written.has_value(); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return written.has_value(); }, 60000));
        EXPECT_FALSE(*written);
        EXPECT_EQ(window.entries(), before);
        if (existing) {
            EXPECT_EQ(contentsOf(options.path), old);
        }
        EXPECT_EQ(window.presenter.requests().size(), 0) << "a cancelled export says nothing";
        window.gate.reset();

        // The bar moved after the last byte was handed over, the old file
        // still in place, as the disk took them.
        EXPECT_GE(watch.movesAfterTheLastByte(), 1);
    }
}

TEST(LongJobs, AReplaceOverEveryCellOfALongListCancelsToNothingOrIsOneStep)
{
    LargeWindow window(quint32(QVDocument::kLongJobRows) + 10000);
    QVListDocument &document = window.document->listDocument();
    document.undoManager().removeAllActions();
    const QVFindOptions options{QStringLiteral("ligne 1"), QStringLiteral("rang 1"),
                                QVFindOptions::BeginsWith, false};
    const QVColumnPtr names = document.list().columnAtIndex(0);
    const auto namesNow = [&names] {
        QStringList texts;
        for (quint32 r = 0; r < names->nombre(); ++r)
            texts.append(names->objectValueAtLocation(r).toString());
        return texts;
    };
    const QStringList before = namesNow();

    window.gate = std::make_shared<ProgressGate>(20000);
    std::optional<qint32> count;
    window.document->replaceCells(options, true, [&count](qint32 replaced) { count = replaced; });
    cancelHeldJob(*window.document, *window.gate, Stop::CtrlPeriod);
    ASSERT_TRUE(QTest::qWaitFor([&] { return count.has_value(); }, 60000));
    EXPECT_EQ(*count, -1);
    EXPECT_EQ(namesNow(), before);
    EXPECT_FALSE(document.undoManager().canUndo());

    // Let go: "ligne 1", "ligne 10" to "ligne 19", ... "ligne 10000" to
    // "ligne 19999", as one step.
    window.gate.reset();
    count.reset();
    window.document->replaceCells(options, true, [&count](qint32 replaced) { count = replaced; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return count.has_value(); }, 60000));
    EXPECT_EQ(*count, 11111);
    EXPECT_EQ(names->objectValueAtLocation(12345).toString(), QStringLiteral("rang 12345"));
    EXPECT_EQ(names->objectValueAtLocation(23456).toString(), QStringLiteral("ligne 23456"));
    QCoreApplication::processEvents();
    document.undoManager().undo();
    EXPECT_EQ(namesNow(), before);
    EXPECT_FALSE(document.undoManager().canUndo());
}

TEST(LongJobs, ALargePasteCancelsToNothingOrIsOneStep)
{
    constexpr quint32 kRows = 60000;
    LargeWindow window(kRows);
    QVListDocument &document = window.document->listDocument();
    document.undoManager().removeAllActions();
    // Every row anew: a name and an amount, pasted at the first cell.
    QString text;
    for (quint32 r = 0; r < kRows; ++r)
        text += QStringLiteral("rang %1\t%2\n").arg(r).arg(r);
    text.chop(1);
    QVClipboardContents contents;
    contents.text = text;
    ASSERT_GE(qint64(text.size()) / 4, QVDocument::kLongJobCells) << "long enough for the sheet";
    QVDocumentSelection first;
    first.cells = {QRect(0, 0, 1, 1)};
    document.setSelection(first);
    const QVColumnPtr names = document.list().columnAtIndex(0);
    const QString before = names->objectValueAtLocation(kRows - 1).toString();

    window.gate = std::make_shared<ProgressGate>(20000);
    std::optional<bool> pasted;
    window.document->pasteCells(contents, [&pasted](bool done) { pasted = done; });
    cancelHeldJob(*window.document, *window.gate, Stop::Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pasted.has_value(); }, 60000));
    EXPECT_FALSE(*pasted);
    EXPECT_EQ(names->objectValueAtLocation(kRows - 1).toString(), before);
    EXPECT_FALSE(document.undoManager().canUndo());
    EXPECT_EQ(window.presenter.requests().size(), 0) << "a cancelled paste says nothing";

    window.gate.reset();
    pasted.reset();
    window.document->pasteCells(contents, [&pasted](bool done) { pasted = done; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return pasted.has_value(); }, 60000));
    EXPECT_TRUE(*pasted);
    EXPECT_EQ(names->objectValueAtLocation(kRows - 1).toString(), QStringLiteral("rang %1").arg(kRows - 1));
    EXPECT_DOUBLE_EQ(document.list().columnAtIndex(1)->objectValueAtLocation(7).toDouble(), 7.0);
    EXPECT_EQ(document.list().numberOfRecordedRows(), kRows) << "no row added";
    QCoreApplication::processEvents();
    document.undoManager().undo();
    EXPECT_EQ(names->objectValueAtLocation(kRows - 1).toString(), before);
    EXPECT_FALSE(document.undoManager().canUndo());
}

namespace {

// The Edit menu's item of that title key, validated as when the menu
// shows, then chosen; false when it is disabled.
bool chooseEditItem(QVDocument &document, const char *titleKey)
{
    QMenu *edit = document.commands().menuNamed(QStringLiteral("menuEdit"));
    if (!edit)
        return false;
    document.commands().validateMenu(*edit);
    for (QAction *action : edit->actions())
        if (action->text() == QVLocalizedString(QString::fromUtf8(titleKey))) {
            if (!action->isEnabled())
                return false;
            action->trigger();
            return true;
        }
    return false;
}

// Both columns' cells, each as text.
QStringList cellsOf(const QVList &list)
{
    QStringList cells;
    for (quint32 c = 0; c < 2; ++c) {
        const QVColumnPtr column = list.columnAtIndex(c);
        for (quint32 r = 0; r < column->nombre(); ++r)
            cells << column->objectValueAtLocation(r).toString();
    }
    return cells;
}

bool allEmpty(const QVList &list)
{
    for (quint32 c = 0; c < 2; ++c) {
        const QVColumnPtr column = list.columnAtIndex(c);
        for (quint32 r = 0; r < column->nombre(); ++r)
            if (!column->isEmptyAtLocation(r))
                return false;
    }
    return true;
}

// Runs the answers and the event loop until the job holds at the gate.
void waitUntilHeld(QVScriptedSheetPresenter &presenter, ProgressGate &gate)
{
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            presenter.deliverAnswers();
            return gate.reached();
        },
        120000));
}

} // namespace

// Copy, Clear and Cut of two whole columns of a long list, chosen in the
// Edit menu, run behind the progress sheet: its Cancel leaves every cell and
// the clipboard as they were; let go, the copy fills the clipboard, and
// clear and cut empty the cells as one step (the cut's cells on the
// clipboard), which undo gives back.
TEST(LongJobs, CopyClearAndCutOfLongColumnsFromTheMenuCancelToNothingOrAreOneStep)
{
    constexpr quint32 kRows = 60000;
    LargeWindow window(kRows);
    QVListDocument &document = window.document->listDocument();
    QVDocumentSelection columns;
    columns.columns = {0, 1};
    ASSERT_GE(qint64(kRows) * 2, QVDocument::kLongJobCells) << "long enough for the sheet";
    const QStringList before = cellsOf(document.list());
    QGuiApplication::clipboard()->setText(QStringLiteral("ce qui était là"));

    // A copy first: behind the sheet too, it changes nothing but the
    // clipboard, which its Cancel leaves.
    document.selectAndAnnounce(columns);
    // A copy of so many data cells keeps each column's values (a step
    // each) and makes its text when the clipboard is read.
    window.gate = std::make_shared<ProgressGate>(1);
    ASSERT_TRUE(chooseEditItem(*window.document, "Copier"));
    cancelHeldJob(*window.document, *window.gate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.document->progressSheet(); }, 60000));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ce qui était là"));
    window.gate.reset();
    ASSERT_TRUE(chooseEditItem(*window.document, "Copier"));
    EXPECT_NE(window.document->progressSheet(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.document->progressSheet(); }, 60000));
    EXPECT_EQ(QGuiApplication::clipboard()->text().count(QLatin1Char('\n')), qsizetype(kRows - 1));
    EXPECT_EQ(cellsOf(document.list()), before);
    QGuiApplication::clipboard()->setText(QStringLiteral("ce qui était là"));

    for (const char *command : {"Effacer", "Couper"}) {
        SCOPED_TRACE(command);
        document.undoManager().removeAllActions();
        document.selectAndAnnounce(columns);
        window.gate = std::make_shared<ProgressGate>(20000);
        ASSERT_TRUE(chooseEditItem(*window.document, command));
        cancelHeldJob(*window.document, *window.gate);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.document->progressSheet(); }, 60000));
        EXPECT_EQ(cellsOf(document.list()), before);
        EXPECT_FALSE(document.undoManager().canUndo());
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ce qui était là"));

        window.gate.reset();
        document.selectAndAnnounce(columns);
        ASSERT_TRUE(chooseEditItem(*window.document, command));
        EXPECT_NE(window.document->progressSheet(), nullptr) << "a long clear or cut shows the sheet";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.document->progressSheet(); }, 60000));
        EXPECT_TRUE(allEmpty(document.list()));
        for (quint32 c = 0; c < 2; ++c)
            EXPECT_TRUE(document.list().columnAtIndex(c)->isIndexConsistent());
        EXPECT_EQ(document.undoManager().undoActionName(), QVLocalizedString(QString::fromLatin1(command)));
        if (QByteArrayView(command) == "Couper") {
            const QString text = QGuiApplication::clipboard()->text();
            EXPECT_TRUE(text.startsWith(QStringLiteral("ligne 0\t"))) << text.left(40).toStdString();
            EXPECT_EQ(text.count(QLatin1Char('\n')), qsizetype(kRows - 1));
        }
        QCoreApplication::processEvents();
        document.undoManager().undo();
        EXPECT_EQ(cellsOf(document.list()), before);
        EXPECT_FALSE(document.undoManager().canUndo());
    }
}

// A whole column cut, then pasted back from the Edit menu: the paste runs
// behind the progress sheet, whose Cancel leaves the column empty as the cut
// left it; let go, it puts every cell back as one step, from the values the
// cut kept, without making the copy's cells.
TEST(LongJobs, ACutColumnPastedBackFromTheMenuCancelsToNothingOrIsOneStep)
{
    constexpr quint32 kRows = 120000;
    LargeWindow window(kRows);
    QVListDocument &document = window.document->listDocument();
    QVDocumentSelection amounts;
    amounts.columns = {1};
    const QStringList before = cellsOf(document.list());
    document.selectAndAnnounce(amounts);
    ASSERT_TRUE(chooseEditItem(*window.document, "Couper"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.document->progressSheet(); }, 60000));
    const QVClipboardContents cut = QVCellsMimeData::contentsOf(QGuiApplication::clipboard()->mimeData());
    ASSERT_TRUE(cut.copied);
    const QStringList emptied = cellsOf(document.list());
    ASSERT_NE(emptied, before);
    document.undoManager().removeAllActions();

    document.selectAndAnnounce(amounts);
    window.gate = std::make_shared<ProgressGate>(kRows / 2);
    ASSERT_TRUE(chooseEditItem(*window.document, "Coller"));
    cancelHeldJob(*window.document, *window.gate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.document->progressSheet(); }, 60000));
    EXPECT_EQ(cellsOf(document.list()), emptied);
    EXPECT_FALSE(document.undoManager().canUndo());
    EXPECT_EQ(window.presenter.requests().size(), 0) << "a cancelled paste says nothing";

    window.gate.reset();
    document.selectAndAnnounce(amounts);
    ASSERT_TRUE(chooseEditItem(*window.document, "Coller"));
    EXPECT_NE(window.document->progressSheet(), nullptr) << "a long paste shows the sheet";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.document->progressSheet(); }, 60000));
    EXPECT_EQ(cellsOf(document.list()), before);
    EXPECT_TRUE(document.list().columnAtIndex(1)->isIndexConsistent());
    EXPECT_FALSE(cut.copied->isMade()) << "pasted from the values it kept";
    EXPECT_EQ(document.undoManager().undoActionName(), QVLocalizedString(QStringLiteral("Coller")));
    QCoreApplication::processEvents();
    document.undoManager().undo();
    EXPECT_EQ(cellsOf(document.list()), emptied);
    EXPECT_FALSE(document.undoManager().canUndo());
}

// A replace in the selected cells of long columns runs behind the sheet
// too, as a replace over every cell does.
TEST(LongJobs, AReplaceInLongSelectedColumnsShowsTheSheet)
{
    LargeWindow window(60000);
    QVListDocument &document = window.document->listDocument();
    document.undoManager().removeAllActions();
    QVDocumentSelection columns;
    columns.columns = {0, 1};
    document.selectAndAnnounce(columns);
    const QStringList before = cellsOf(document.list());
    const QVFindOptions options{QStringLiteral("ligne 2"), QStringLiteral("rang 2"),
                                QVFindOptions::BeginsWith, false};
    window.gate = std::make_shared<ProgressGate>(20000);
    std::optional<qint32> count;
    window.document->replaceCells(options, false, [&count](qint32 replaced) { count = replaced; });
    cancelHeldJob(*window.document, *window.gate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return count.has_value(); }, 60000));
    EXPECT_EQ(*count, -1);
    EXPECT_EQ(cellsOf(document.list()), before);

    window.gate.reset();
    count.reset();
    window.document->replaceCells(options, false, [&count](qint32 replaced) { count = replaced; });
    EXPECT_NE(window.document->progressSheet(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return count.has_value(); }, 60000));
    // "ligne 2", "ligne 20" to "ligne 29", ... "ligne 20000" to "ligne 29999".
    EXPECT_EQ(*count, 11111);
    EXPECT_EQ(document.list().columnAtIndex(0)->objectValueAtLocation(23456).toString(),
              QStringLiteral("rang 23456"));
    EXPECT_TRUE(document.list().columnAtIndex(0)->isIndexConsistent());
    QCoreApplication::processEvents();
    document.undoManager().undo();
    EXPECT_EQ(cellsOf(document.list()), before);
}

// Cards made into a new list: read, then built, behind the progress sheet;
// Cancel leaves no document and no file. Let go, the list is made.
TEST(LongJobs, AVCardImportRunsBehindTheProgressSheetAndCancelMakesNothing)
{
    constexpr int kCards = 80000;
    QByteArray cards;
    for (int k = 0; k < kCards; ++k)
        cards += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Nom " + QByteArray::number(k) + "\r\nEMAIL:n" +
                 QByteArray::number(k) + "@ici.fr\r\nEND:VCARD\r\n";
    Program program;
    std::shared_ptr<ProgressGate> gate;
    program.controller.setDocumentFactory([&](QVDocumentController::Opening opening) {
        auto document = std::make_unique<QVDocument>(std::move(opening), &program.controller);
        document->setSheetPresenter(&program.presenter);
        document->setLongJobProgress([&gate]() -> std::shared_ptr<QVProgress> { return gate; });
        return document;
    });
    const QString path = program.write("Carnet.vcf", cards);
    ASSERT_GE(QFileInfo(path).size(), 4 * 1024 * 1024) << "large enough for the sheet";

    // The build's bar counts thousandths (the cards read, then the
    // columns' indexes): held a fifth of the way.
    gate = std::make_shared<ProgressGate>(200);
    program.presenter.answerSheet(QVVCardMappingSheet::kObjectName, int(QDialog::Accepted));
    program.controller.openDocument(path);
    waitUntilHeld(program.presenter, *gate);
    ASSERT_NE(program.front(), nullptr);
    cancelHeldJob(*program.front(), *gate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.controller.documents().empty(); }, 60000));
    EXPECT_FALSE(QFileInfo::exists(program.folder.filePath(QStringLiteral("Carnet.quirel"))));

    // Let go.
    gate.reset();
    program.presenter.answerSheet(QVVCardMappingSheet::kObjectName, int(QDialog::Accepted));
    program.controller.openDocument(path);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            program.presenter.deliverAnswers();
            return program.front() && program.front()->listDocument().list().numberOfRecordedRows() == kCards;
        },
        120000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QFileInfo::exists(program.folder.filePath(QStringLiteral("Carnet.quirel"))); }, 60000));
}

// A large text file opened as a new list is first read and indexed behind
// the progress sheet, whose bar moves at each pass over the file; Cancel
// there closes the window before any sheet asks about its fields, and
// leaves no document beside the file.
TEST(LongJobs, ALargeTextFilesFirstReadingMovesTheBarAndCancelMakesNothing)
{
    QByteArray bytes = "Nom;Ville;Montant\n";
    for (int line = 0; bytes.size() < 5 * 1024 * 1024; ++line)
        bytes += "client " + QByteArray::number(line) + ";Ville " + QByteArray::number(line % 97) + ";" +
                 QByteArray::number(line) + "\n";
    Program program;
    std::shared_ptr<ProgressGate> gate;
    program.controller.setDocumentFactory([&](QVDocumentController::Opening opening) {
        auto document = std::make_unique<QVDocument>(std::move(opening), &program.controller);
        document->setSheetPresenter(&program.presenter);
        document->setLongJobProgress([&gate]() -> std::shared_ptr<QVProgress> { return gate; });
        return document;
    });
    const QString path = program.write("Clients.csv", bytes);
    // Held once the file is read and its first passes made.
    gate = std::make_shared<ProgressGate>(2);
    program.controller.openDocument(path);
    waitUntilHeld(program.presenter, *gate);
    ASSERT_NE(program.front(), nullptr);
    EXPECT_TRUE(program.presenter.requests().isEmpty()) << "no sheet before the file is read";
    cancelHeldJob(*program.front(), *gate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.controller.documents().empty(); }, 60000));
    EXPECT_TRUE(program.presenter.requests().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(program.folder.filePath(QStringLiteral("Clients.quirel"))));
}

// A large text file appended to the open list: the rows are made behind
// the progress sheet, whose Cancel leaves the list as it was; let go, they
// are appended as one step.
TEST(LongJobs, ATextImportIntoTheListRunsBehindTheProgressSheetAndCancelChangesNothing)
{
    constexpr quint32 kLines = 400000;
    LargeWindow window(2);
    QVListDocument &document = window.document->listDocument();
    document.undoManager().removeAllActions();
    QByteArray bytes;
    for (quint32 line = 0; line < kLines; ++line)
        bytes += "importée " + QByteArray::number(line) + ";" + QByteArray::number(line) + "\n";
    const QString path = writeInto(window.folder, "Ajout.csv", bytes);
    ASSERT_GE(QFileInfo(path).size(), 4 * 1024 * 1024);

    window.gate = std::make_shared<ProgressGate>(kLines / 5);
    window.presenter.answerSheet(QVTextMappingSheet::kObjectName, int(QDialog::Accepted));
    window.document->importFile(path);
    waitUntilHeld(window.presenter, *window.gate);
    cancelHeldJob(*window.document, *window.gate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.document->progressSheet(); }, 60000));
    QCoreApplication::processEvents();
    EXPECT_EQ(document.list().numberOfRecordedRows(), 2u);
    EXPECT_FALSE(document.undoManager().canUndo());

    window.gate.reset();
    window.presenter.answerSheet(QVTextMappingSheet::kObjectName, int(QDialog::Accepted));
    window.document->importFile(path);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            window.presenter.deliverAnswers();
            return document.list().numberOfRecordedRows() == kLines + 2;
        },
        120000));
    EXPECT_EQ(document.list().columnAtIndex(0)->objectValueAtLocation(kLines + 1).toString(),
              QStringLiteral("importée %1").arg(kLines - 1));
    QCoreApplication::processEvents();
    document.undoManager().undo();
    EXPECT_EQ(document.list().numberOfRecordedRows(), 2u);
}

// A type change of a long column from the Column menu's command: every row
// checked, then converted on the thread pool behind the progress sheet.
// Cancel leaves the column as it was; let go, the column holds what the
// plain change gives (values and order), as one step that undo gives back.
TEST(LongJobs, ALongColumnsTypeChangeRunsBehindTheSheetAndIsThePlainChange)
{
    constexpr quint32 kRows = quint32(QVDocument::kLongJobRows) + 10000;
    LargeWindow window(kRows);
    QVListDocument &document = window.document->listDocument();
    document.undoManager().removeAllActions();
    QVDocumentSelection amounts;
    amounts.columns = {1};
    document.selectAndAnnounce(amounts);
    const QVColumnPtr column = document.list().columnAtIndex(1);
    const auto sampleOf = [](const QVColumn &of) {
        QStringList values{QString::number(of.type())};
        for (quint32 r = 0; r < of.nombre(); r += 997)
            values << of.objectValueAtLocation(r).toString();
        for (quint32 k = 0; k < of.nombre(); k += 991)
            values << QString::number(of.index().intAtLocation(k));
        return values;
    };
    const auto sample = [&] { return sampleOf(*column); };
    const QStringList before = sample();

    window.gate = std::make_shared<ProgressGate>(20000);
    window.document->changeColumnTypeOfSelectedColumn(QVColumn::Text);
    waitUntilHeld(window.presenter, *window.gate);
    cancelHeldJob(*window.document, *window.gate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.document->progressSheet(); }, 60000));
    EXPECT_EQ(sample(), before);
    EXPECT_FALSE(document.undoManager().canUndo());

    window.gate.reset();
    window.document->changeColumnTypeOfSelectedColumn(QVColumn::Text);
    // The step made, its rows and totals are still worked out behind the
    // sheet: the job's end is awaited.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return column->type() == QVColumn::Text && !window.document->progressSheet(); }, 60000));
    QCoreApplication::processEvents();
    // The plain change of the same list, in place on the window's thread.
    QVListDocument plain(largeList(kRows));
    ASSERT_TRUE(plain.commitColumnType(1, QVColumn::Text));
    EXPECT_EQ(sample(), sampleOf(*plain.list().columnAtIndex(1)));
    EXPECT_EQ(document.list().alignmentOfColumnAtIndex(1), plain.list().alignmentOfColumnAtIndex(1));
    document.undoManager().undo();
    EXPECT_EQ(sample(), before);
    EXPECT_FALSE(document.undoManager().canUndo());
}

// A Cancel that comes once a job has worked out its change, while the
// window has not yet made it, still stops it: the change is made on the
// window's thread, where the Cancel is read again just before. Here the
// window's thread is kept busy as the job ends its work, as on a loaded
// machine, and the Cancel comes before the change is made.
TEST(LongJobs, ACancelComingAsTheJobEndsItsWorkMakesNoChange)
{
    // At the job's first step the window's thread is held a while, then
    // Cancel is pressed: by then the job waits to make its change.
    class LateCancel final : public QVProgress
    {
    protected:
        void progressed(qint64, qint64) override
        {
            if (mPosted.exchange(true))
                return;
            QMetaObject::invokeMethod(
                qApp,
                [this] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                    cancel();
                },
                Qt::QueuedConnection);
        }

    private:
        std::atomic<bool> mPosted{false};
    };

    constexpr quint32 kRows = quint32(QVDocument::kLongJobRows) + 10000;
    LargeWindow window(kRows);
    QVListDocument &document = window.document->listDocument();
    document.undoManager().removeAllActions();
    // The job cancelled late: the type change's second (its first reads
    // the column), the cut's only one.
    int jobs = 0;
    int lateJob = 0;
    window.document->setLongJobProgress([&]() -> std::shared_ptr<QVProgress> {
        return ++jobs == lateJob ? std::make_shared<LateCancel>() : std::make_shared<QVProgress>();
    });
    const auto cancelledLate = [&](int job, const std::function<void()> &command) {
        jobs = 0;
        lateJob = job;
        command();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                window.presenter.deliverAnswers();
                return jobs >= job && !window.document->progressSheet();
            },
            60000));
        QCoreApplication::processEvents();
    };
    const auto amounts = [&] { return document.list().columnAtIndex(1); };
    QVDocumentSelection selection;
    selection.columns = {1};
    document.selectAndAnnounce(selection);
    cancelledLate(2, [&] { window.document->changeColumnTypeOfSelectedColumn(QVColumn::Text); });
    EXPECT_EQ(amounts()->type(), quint32(QVColumn::Number));
    EXPECT_FALSE(document.undoManager().canUndo());

    // Both columns: cells enough for the cut to be a long job.
    selection.columns = {0, 1};
    document.selectAndAnnounce(selection);
    const QVariant name = document.list().columnAtIndex(0)->objectValueAtLocation(7);
    const QVariant amount = amounts()->objectValueAtLocation(7);
    cancelledLate(1, [&] { window.document->commands().cut(); });
    EXPECT_EQ(document.list().columnAtIndex(0)->objectValueAtLocation(7), name);
    EXPECT_EQ(amounts()->objectValueAtLocation(7), amount);
    EXPECT_FALSE(document.undoManager().canUndo());
}

// The quick search of a long list, typed then Return: the rows are worked
// out on the thread pool behind the progress sheet and are those of the
// plain rebuilding. Cancel gives back the rows, the filter and the field as
// they were; of two searches typed one after the other, the last one's rows
// show.
TEST(LongJobs, ALongListsQuickSearchRunsBehindTheSheetAndCancelKeepsTheRows)
{
    constexpr quint32 kRows = quint32(QVDocument::kLongJobRows) + 10000;
    LargeWindow window(kRows);
    QVListDocument &document = window.document->listDocument();
    QVQuickSearch &search = *window.document->commands().quickSearch();
    search.setSearchesCells(true);
    const auto rows = [&document] {
        std::vector<qint32> shown;
        for (quint32 r = 0; r < document.list().currentRows().numberOfItems(); ++r)
            shown.push_back(document.list().currentRows().intAtLocation(r));
        return shown;
    };
    const std::vector<qint32> all = rows();
    const auto type = [&](const QString &text) {
        search.field().selectAll();
        QTest::keyClicks(&search.field(), text);
        QTest::keyClick(&search.field(), Qt::Key_Return);
    };

    window.gate = std::make_shared<ProgressGate>(1);
    type(QStringLiteral("ligne 5"));
    waitUntilHeld(window.presenter, *window.gate);
    cancelHeldJob(*window.document, *window.gate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.document->progressSheet(); }, 60000));
    EXPECT_EQ(rows(), all);
    EXPECT_TRUE(search.field().text().isEmpty());
    EXPECT_TRUE(document.rowOptions().quickSearchWords.empty());

    // A second search typed while the first is worked out waits for it
    // (one search at a time reads the list on the pool, and none writes
    // under it); only the second's rows show.
    window.gate = std::make_shared<ProgressGate>(1);
    type(QStringLiteral("ligne 5"));
    waitUntilHeld(window.presenter, *window.gate);
    const QPointer<QVProgressSheet> first = window.document->progressSheet();
    ASSERT_FALSE(first.isNull());
    type(QStringLiteral("ligne 7"));
    QTest::qWait(50);
    EXPECT_EQ(window.document->progressSheet(), first.data());
    EXPECT_EQ(rows(), all);
    window.gate->open();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return rows().size() < all.size() && !window.document->progressSheet(); }, 60000));
    QTest::qWait(100);
    // The plain rebuilding of the same search.
    QVListDocument plain(largeList(kRows));
    plain.rowOptions().quickSearchWords = QVQuickSearchItem::itemsWithFilterString(QStringLiteral("ligne 7"));
    plain.rowOptions().quickSearchFlags = QVRowPipelineOptions::kQuickSearchCells;
    plain.updateTableViewRows(true);
    std::vector<qint32> expected;
    for (quint32 r = 0; r < plain.list().currentRows().numberOfItems(); ++r)
        expected.push_back(plain.list().currentRows().intAtLocation(r));
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(search.field().text(), QStringLiteral("ligne 7"));
}

// While a job reads a long list on the pool, before its sheet shows as
// after, the window's keys and shortcuts change nothing (Ctrl+Z undoes
// nothing under the job), but typing goes on in the quick search field;
// once the job has ended, the window answers them again.
TEST(LongJobs, WhileAJobReadsTheListTheWindowTakesNoKeysButTheQuickSearchs)
{
    LargeWindow window(quint32(QVDocument::kLongJobRows) + 10000);
    QVListDocument &document = window.document->listDocument();
    QVQuickSearch &search = *window.document->commands().quickSearch();
    QVDocumentSelection amounts;
    amounts.columns = {1};
    document.selectAndAnnounce(amounts);
    document.undoManager().removeAllActions();
    const float width = document.list().widthOfColumnAtIndex(1);
    ASSERT_TRUE(document.commitColumnWidth(width + 40));
    ASSERT_TRUE(document.undoManager().canUndo());

    window.gate = std::make_shared<ProgressGate>(1);
    QTest::keyClicks(&search.field(), QStringLiteral("ligne 5"));
    QTest::keyClick(&search.field(), Qt::Key_Return);
    waitUntilHeld(window.presenter, *window.gate);
    window.document->tableView().setFocus();
    QTest::keyClick(&window.document->mainWindow(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(document.undoManager().canUndo());
    EXPECT_EQ(document.list().widthOfColumnAtIndex(1), width + 40);
    QTest::keyClick(&search.field(), Qt::Key_7);
    EXPECT_EQ(search.field().text(), QStringLiteral("ligne 57"));

    window.gate->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.document->progressSheet(); }, 60000));
    QTest::qWait(50);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.document->progressSheet(); }, 60000));
    window.document->tableView().setFocus();
    QTest::keyClick(&window.document->mainWindow(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(document.list().widthOfColumnAtIndex(1), width);
}

// File > Save of a long list: the file is written on the thread pool behind
// the progress sheet, whose bar follows the bytes written; Cancel leaves the
// old file whole, nothing else beside it, and the document changed. Let go,
// the file holds the bytes the plain writer gives the same list, and the
// document is saved.
TEST(LongJobs, SavingALongListRunsBehindTheSheetWritesThePlainBytesAndCancelKeepsTheOldFile)
{
    LargeWindow window(quint32(QVDocument::kLongJobRows) + 10000);
    QVListDocument &document = window.document->listDocument();
    const QString path = window.folder.filePath(QStringLiteral("Liste.quirel"));
    ASSERT_TRUE(document.saveToFile(path).isNull());
    const QByteArray old = contentsOf(path);
    ASSERT_TRUE(document.commitCellValue(7, 0, QStringLiteral("changée")));
    ASSERT_TRUE(window.document->isDocumentEdited());

    std::optional<bool> saved;
    const qsizetype asked = window.presenter.requests().size();
    window.gate = std::make_shared<ProgressGate>(old.size() / 3);
    window.document->qvSaveDocument([&saved](bool done) { saved = done; });
    EXPECT_FALSE(saved.has_value()) << "the window's thread is not held by the writing";
    waitUntilHeld(window.presenter, *window.gate);
    cancelHeldJob(*window.document, *window.gate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.has_value(); }, 60000));
    EXPECT_FALSE(*saved);
    EXPECT_EQ(contentsOf(path), old);
    EXPECT_EQ(window.entries(), QStringList{QStringLiteral("Liste.quirel")});
    EXPECT_TRUE(window.document->isDocumentEdited());
    EXPECT_EQ(window.presenter.requests().size(), asked) << "a cancelled save says nothing more";

    window.gate.reset();
    saved.reset();
    window.document->qvSaveDocument([&saved](bool done) { saved = done; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.has_value(); }, 60000));
    EXPECT_TRUE(*saved);
    EXPECT_FALSE(window.document->isDocumentEdited());
    const QString plain = window.folder.filePath(QStringLiteral("plain"));
    ASSERT_TRUE(QVDocumentFiles::writeList(document.list(), plain).isNull());
    const QByteArray bytes = contentsOf(path);
    EXPECT_NE(bytes, old);
    EXPECT_TRUE(bytes == contentsOf(plain)) << "the file is the plain writer's, byte for byte";
}

// The end of a long save: once every byte is handed to the file, the disk
// takes them before the new file replaces the old one, with the bar still
// moving and Cancel still heard; the bar is full only once the file is in
// its place. A Cancel before then leaves the old file whole, nothing beside
// it and the document changed; one that comes with the bar full is too
// late, and the save says the file was saved, as it was.
TEST(LongJobs, ALongSavesBarMovesUntilTheFileIsInPlaceAndACancelUpToThenKeepsTheOldFile)
{
    LargeWindow window(quint32(QVDocument::kLongJobRows) + 10000);
    QVListDocument &document = window.document->listDocument();
    const QString path = window.folder.filePath(QStringLiteral("Liste.quirel"));
    ASSERT_TRUE(document.saveToFile(path).isNull());
    // Saved once from the window, the list holds what the window records
    // in it (its dividers): the plain writer then writes the same bytes.
    ASSERT_TRUE(document.commitCellValue(7, 0, QStringLiteral("changée")));
    std::optional<bool> saved;
    window.document->qvSaveDocument([&saved](bool done) { saved = done; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.has_value(); }, 60000));
    ASSERT_TRUE(*saved);
    QTemporaryDir elsewhere;
    const QString plain = elsewhere.filePath(QStringLiteral("plain"));
    struct Case
    {
        const char *name;
        // Held at the first report after every byte was written (not the
        // one that wrote the last), or at the bar full.
        bool atFullBar;
        bool saved;
    };
    for (const Case c : {Case{"cancelled once every byte is written", false, false},
                         Case{"cancelled with the bar full", true, true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(document.commitCellValue(7, 0, QString::fromLatin1(c.name)));
        ASSERT_TRUE(window.document->isDocumentEdited());
        document.prepareToSave();
        ASSERT_TRUE(QVDocumentFiles::writeList(document.list(), plain).isNull());
        const QByteArray expected = contentsOf(plain);
        const QByteArray before = contentsOf(path);
        FinalWriteWatch watch(window, QStringLiteral("Liste.quirel"), expected.size(),
                              [&] { return contentsOf(path) == before; });
        window.gate = watch.gate(c.atFullBar);
        saved.reset();
        const qsizetype asked = window.presenter.requests().size();
        window.document->qvSaveDocument([&saved](bool done) { saved = done; });
        cancelAtTheGate(window, [&] { return saved.has_value(); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return saved.has_value(); }, 60000));
        EXPECT_EQ(*saved, c.saved);
        EXPECT_EQ(contentsOf(path), c.saved ? expected : before);
        EXPECT_EQ(window.document->isDocumentEdited(), !c.saved);
        EXPECT_EQ(window.entries(), QStringList{QStringLiteral("Liste.quirel")});
        EXPECT_EQ(window.presenter.requests().size(), asked) << "a cancelled or a saved save says nothing";
        window.gate.reset();

        // The bar went in pieces, and it moved after the last byte was
        // written, the old file still in place, as the disk took them.
        const std::vector<FinalWriteWatch::Report> &reports = watch.reports;
        ASSERT_FALSE(reports.empty());
        for (size_t k = 1; k < reports.size(); ++k) {
            EXPECT_LE(reports[k].completed - reports[k - 1].completed, qint64(2) << 20);
        }
        EXPECT_GE(watch.movesAfterTheLastByte(), 1);
        if (c.saved) {
            EXPECT_FALSE(reports.back().oldInPlace) << "full only once the file is in place";
        }
    }
}

// The first save of a large imported list, beside the file: behind the
// progress sheet too. Cancelled, the window keeps the list, untitled and
// changed, and no document is left beside the file; let go, the document
// is saved there.
TEST(LongJobs, TheFirstSaveOfALargeImportedListRunsBehindTheSheet)
{
    constexpr quint32 kLines = quint32(QVDocument::kLongJobRows) + 10000;
    QByteArray bytes = "Nom;Montant\n";
    for (quint32 line = 0; line < kLines; ++line)
        bytes += "client " + QByteArray::number(line) + ";" + QByteArray::number(line) + "\n";
    Program program;
    std::shared_ptr<ProgressGate> gate;
    // The indexes the file holds are made by the build, which tells each
    // one's step, not at the start of the save, where its bar would stand.
    int deferredWhenShown = -1;
    program.controller.setDocumentFactory([&](QVDocumentController::Opening opening) {
        auto document = std::make_unique<QVDocument>(std::move(opening), &program.controller);
        document->setSheetPresenter(&program.presenter);
        QObject::connect(
            document.get(), &QVDocument::importedListShown, [&deferredWhenShown, made = document.get()] {
                const auto &columns = made->listDocument().list().columns();
                deferredWhenShown = int(std::count_if(columns.begin(), columns.end(),
                                                      [](const auto &c) { return c->isIndexDeferred(); }));
            });
        // The gate holds the save, once the list is there.
        document->setLongJobProgress([&gate, made = document.get()]() -> std::shared_ptr<QVProgress> {
            return made->listDocument().list().numberOfRecordedRows() > 0 ? gate : nullptr;
        });
        return document;
    });
    const QString path = program.write("Clients.csv", bytes);
    const QString beside = program.folder.filePath(QStringLiteral("Clients.quirel"));

    gate = std::make_shared<ProgressGate>(bytes.size() / 4);
    program.presenter.answerSheet(QVTextMappingSheet::kObjectName, int(QDialog::Accepted));
    program.controller.openDocument(path);
    waitUntilHeld(program.presenter, *gate);
    ASSERT_NE(program.front(), nullptr);
    QVDocument &window = *program.front();
    EXPECT_EQ(window.listDocument().list().numberOfRecordedRows(), kLines)
        << "the list shows while it is saved";
    EXPECT_EQ(deferredWhenShown, 0);
    cancelHeldJob(window, *gate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.progressSheet(); }, 60000));
    QCoreApplication::processEvents();
    ASSERT_EQ(program.controller.documents().size(), 1u);
    EXPECT_EQ(window.listDocument().list().numberOfRecordedRows(), kLines);
    EXPECT_TRUE(window.filePath().isEmpty());
    EXPECT_TRUE(window.isDocumentEdited());
    EXPECT_FALSE(QFileInfo::exists(beside));
    program.controller.removeDocument(&window);
    QCoreApplication::processEvents();

    gate.reset();
    program.presenter.answerSheet(QVTextMappingSheet::kObjectName, int(QDialog::Accepted));
    program.controller.openDocument(path);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            program.presenter.deliverAnswers();
            return program.front() && program.front()->filePath() == beside;
        },
        120000));
    EXPECT_FALSE(program.front()->isDocumentEdited());
}

namespace {

// A long list in groups: a group written as a number (sorted, with a
// subtotal after each group), a name, an amount summed and a quantity
// counted.
std::shared_ptr<QVList> groupedLargeList(quint32 rows)
{
    auto list = std::make_shared<QVList>();
    const auto columns =
        addShownColumns(*list, {QVColumn::Text, QVColumn::Text, QVColumn::Number, QVColumn::Number},
                        {"Groupe", "Nom", "Montant", "Quantité"});
    for (const QVColumnPtr &column : columns)
        column->beginAppendingRows();
    for (quint32 r = 0; r < rows; ++r) {
        columns[0]->addRow(QString::number((r * 7) % 11));
        columns[1]->addRow(QStringLiteral("ligne %1").arg(r));
        columns[2]->addRow(double(r % 97) / 4);
        columns[3]->addRow(double(1 + r % 5));
    }
    for (const QVColumnPtr &column : columns)
        column->endAppendingRows();
    list->addRowsWithoutColumns(rows);
    list->setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalTitle, 0);
    list->setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, 2);
    list->setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalCount, 3);
    auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("par groupe"));
    sort->addColumnWithIdentifierInSortOrderInSortRank(columns[0]->identifier(), -1, 1);
    sort->setBreakMaskOfColumnAtIndex(QVBreakLine::Subtotal, 0);
    sort->adjustColumnsSortedNumber();
    list->setCurrentSort(sort);
    return list;
}

// What the list shows, by column place: types, totals, sorted indexes,
// then each displayed row's cells or break values.
QString shownByPlace(const QVList &list)
{
    QStringList lines;
    for (const QVColumnPtr &column : list.columns()) {
        QStringList index;
        for (quint32 k = 0; k < column->index().numberOfItems(); k += 7)
            index << QString::number(column->index().intAtLocation(k));
        lines << QString::number(column->type()) + QLatin1Char(' ') + column->total().toString() +
                     QLatin1Char(' ') + index.join(QLatin1Char(','));
    }
    const QVIntegerArray &rows = list.currentRows();
    for (quint32 p = 0; p < rows.numberOfItems(); ++p) {
        const qint32 entry = rows.intAtLocation(p);
        QStringList cells;
        if (entry >= 0) {
            for (const QVColumnPtr &column : list.columns())
                cells << column->objectValueAtLocation(quint32(entry)).toString();
        } else {
            const QVBreakLinePtr line = list.currentBreaks()->breakLineAtPosition(quint32(-qint64(entry)));
            for (const QVColumnPtr &column : list.columns())
                cells << line->breakValues().value(column->identifier()).toString();
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

// The list's sort, its main key's break rows made `mask`.
std::shared_ptr<QVSortPattern> withBreaks(const QVList &list, quint32 mask)
{
    std::shared_ptr<QVSortPattern> sort = list.currentSort()->mutableCopy();
    sort->setBreakMaskOfColumnAtIndex(mask, 0);
    return sort;
}

} // namespace

// Over a long list in groups, the cut of two whole columns, their paste
// back, the change of type of the sorted column and the sort's break rows
// turned off and on, each undone and redone from the Edit menu's actions,
// make their step on the window's thread and work out the rows, totals and
// break values it changes behind the progress sheet: those are announced
// while the sheet is up, never after it has gone. Each leaves the list as
// the plain step does.
TEST(LongJobs, ALongStepsTotalsAndBreakValuesAreWorkedOutBehindTheSheetAsThePlainStepMakesThem)
{
    constexpr quint32 kRows = quint32(QVDocument::kLongJobRows) + 10000;
    ASSERT_GE(qint64(kRows) * 2, QVDocument::kLongJobCells) << "two columns are long enough for the sheet";
    LargeWindow window(groupedLargeList(kRows));
    QVListDocument &document = window.document->listDocument();
    document.undoManager().removeAllActions();
    QVListDocument plain(groupedLargeList(kRows));
    plain.updateTableView(true);
    ASSERT_EQ(shownByPlace(document.list()), shownByPlace(plain.list()));

    // Whether each total and break value announced came behind the sheet.
    std::vector<bool> behindSheet;
    QObject::connect(&document, &QVListDocument::changed, [&](const QVDocumentChange &change) {
        if (change.kind != QVDocumentChange::Totals && change.kind != QVDocumentChange::BreakValues)
            return;
        const QVProgressSheet *sheet = window.document->progressSheet();
        behindSheet.push_back(sheet && !sheet->hasEnded());
    });
    const auto selectAmountsAndQuantities = [](QVListDocument &of) {
        QVDocumentSelection selection;
        selection.columns = {2, 3};
        of.selectAndAnnounce(selection);
    };
    std::optional<QVClipboardContents> cut, plainCut;
    bool answered = false;
    const auto answer = [&answered] { answered = true; };
    const QString groups = document.list().columnAtIndex(0)->identifier();
    struct Step
    {
        const char *name;
        std::function<void()> window;
        std::function<void()> plain;
    };
    const Step steps[] = {
        {"cut",
         [&] {
             selectAmountsAndQuantities(document);
             window.document->cutCells([&](std::optional<QVClipboardContents> contents) {
                 cut = std::move(contents);
                 answer();
             });
         },
         [&] {
             selectAmountsAndQuantities(plain);
             plainCut = plain.cutCells();
         }},
        {"cut undone", [&] { window.document->undoAction()->trigger(); },
         [&] { plain.undoManager().undo(); }},
        {"cut redone", [&] { window.document->redoAction()->trigger(); },
         [&] { plain.undoManager().redo(); }},
        {"pasted back",
         [&] {
             selectAmountsAndQuantities(document);
             ASSERT_TRUE(cut);
             window.document->pasteCells(*cut, [&](bool) { answer(); });
         },
         [&] {
             selectAmountsAndQuantities(plain);
             ASSERT_TRUE(plainCut);
             plain.pasteCells(*plainCut);
         }},
        {"paste undone", [&] { window.document->undoAction()->trigger(); },
         [&] { plain.undoManager().undo(); }},
        {"paste redone", [&] { window.document->redoAction()->trigger(); },
         [&] { plain.undoManager().redo(); }},
        {"groups made numbers",
         [&] {
             window.document->convertColumnType(groups, QVColumn::Number, nullptr, [&](bool) { answer(); });
         },
         [&] { plain.commitColumnType(0, QVColumn::Number); }},
        {"type undone", [&] { window.document->undoAction()->trigger(); },
         [&] { plain.undoManager().undo(); }},
        {"type redone", [&] { window.document->redoAction()->trigger(); },
         [&] { plain.undoManager().redo(); }},
        // The sort and its break rows, changed from the sort-and-search
        // pane's commands: the rows and break rows are worked out behind
        // the sheet too.
        {"subtotals off", [&] { document.commitUseSort(withBreaks(document.list(), 0)); },
         [&] { plain.commitUseSort(withBreaks(plain.list(), 0)); }},
        {"subtotals on", [&] { document.commitUseSort(withBreaks(document.list(), QVBreakLine::Subtotal)); },
         [&] { plain.commitUseSort(withBreaks(plain.list(), QVBreakLine::Subtotal)); }},
        {"running sums too",
         [&] {
             document.commitUseSort(
                 withBreaks(document.list(), QVBreakLine::Subtotal | QVBreakLine::RunningSum));
         },
         [&] {
             plain.commitUseSort(withBreaks(plain.list(), QVBreakLine::Subtotal | QVBreakLine::RunningSum));
         }},
        {"breaks undone", [&] { window.document->undoAction()->trigger(); },
         [&] { plain.undoManager().undo(); }},
        {"breaks redone", [&] { window.document->redoAction()->trigger(); },
         [&] { plain.undoManager().redo(); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        behindSheet.clear();
        answered = false;
        step.window();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.document->progressSheet(); }, 120000));
        QCoreApplication::processEvents();
        step.plain();
        EXPECT_FALSE(behindSheet.empty()) << "the step's totals are worked out again";
        EXPECT_EQ(std::count(behindSheet.begin(), behindSheet.end(), false), 0)
            << "totals or break values announced once the sheet had gone, or with none";
        const QStringList shown = shownByPlace(document.list()).split(QLatin1Char('\n'));
        const QStringList plainShown = shownByPlace(plain.list()).split(QLatin1Char('\n'));
        const auto differs = std::mismatch(shown.begin(), shown.end(), plainShown.begin(), plainShown.end());
        EXPECT_TRUE(differs.first == shown.end() && differs.second == plainShown.end())
            << "not what the plain step shows, from line " << (differs.first - shown.begin()) << ": "
            << (differs.first == shown.end() ? std::string() : differs.first->toStdString()) << " | "
            << (differs.second == plainShown.end() ? std::string() : differs.second->toStdString());
        EXPECT_EQ(document.undoManager().undoActionName(), plain.undoManager().undoActionName());
    }
    EXPECT_EQ(document.list().columnAtIndex(0)->type(), quint32(QVColumn::Number));
}

namespace {

// What a person would see of the list: the columns' types, some cells and
// the order of the rows shown.
QStringList sampleOfList(const QVList &list)
{
    QStringList sample;
    for (const QVColumnPtr &column : list.columns()) {
        sample << QString::number(column->type());
        for (quint32 r = 0; r < column->nombre(); r += 99991)
            sample << column->objectValueAtLocation(r).toString();
    }
    const QVIntegerArray &rows = list.currentRows();
    for (quint32 p = 0; p < rows.numberOfItems(); p += 99989)
        sample << QString::number(rows.intAtLocation(p));
    return sample;
}

// A long job over a list of a million rows, started as the window starts
// it. `held`: at how many of its steps the gate holds it (none: a job of
// the window's thread, which no gate may hold).
struct LongJobCase
{
    const char *name;
    std::optional<qint64> held;
    std::function<void(LargeWindow &)> start;
    bool asksToSave = false;        // what it had made, or the edit before it, is asked about
    bool made = false;              // it had made its change when the close came
    const char *names = "ligne %1"; // of the list's first column
};

// The steps of a type change over a million rows once its values are
// converted: the rest of its bar is the rows sorted again and the totals.
constexpr qint64 kLongJobRowsHeldAfterTheChange = 1000001;

std::vector<LongJobCase> longJobCases()
{
    const auto selectColumn = [](LargeWindow &window, int column) {
        QVDocumentSelection selection;
        selection.columns = {column};
        window.document->listDocument().selectAndAnnounce(selection);
    };
    return {
        {"type change", 20000,
         [](LargeWindow &window) {
             const QString amounts = window.document->listDocument().list().columnAtIndex(1)->identifier();
             window.document->convertColumnType(amounts, QVColumn::Text);
         }},
        // The texts read first, to learn whether each becomes a number.
        {"type check", 20000,
         [selectColumn](LargeWindow &window) {
             selectColumn(window, 0);
             window.document->changeColumnTypeOfSelectedColumn(QVColumn::Number);
         },
         false, false, "%1"},
        {"cut", 20000,
         [selectColumn](LargeWindow &window) {
             selectColumn(window, 1);
             window.document->cutCells();
         }},
        {"paste", 20000,
         [](LargeWindow &window) {
             QString text;
             for (quint32 r = 0; r < 200000; ++r)
                 text += QStringLiteral("rang %1\t%2\n").arg(r).arg(r);
             QVClipboardContents contents;
             contents.text = text;
             QVDocumentSelection first;
             first.cells = {QRect(0, 0, 1, 1)};
             window.document->listDocument().setSelection(first);
             window.document->pasteCells(contents);
         }},
        // Held once the values are converted, while the rows are sorted
        // again and the totals worked out: Cancel no longer stops that part,
        // which is awaited; the change made is asked about.
        {"rows sorted again after a type change", kLongJobRowsHeldAfterTheChange,
         [](LargeWindow &window) {
             QVListDocument &document = window.document->listDocument();
             // The sort of a long list is a job of its own, ungated.
             auto gate = std::exchange(window.gate, nullptr);
             document.commitUseSort(document.list().sortPatternUsingColumnInCompleCurrentPatten(1, false));
             ASSERT_TRUE(QTest::qWaitFor(
                 [&] {
                     return !window.document->progressSheet() || window.document->progressSheet()->hasEnded();
                 },
                 60000));
             window.gate = std::move(gate);
             document.undoManager().removeAllActions();
             document.undoManager().markSaved();
             const QString amounts = document.list().columnAtIndex(1)->identifier();
             window.document->convertColumnType(amounts, QVColumn::Text);
         },
         true, true},
        {"quick search", 1,
         [](LargeWindow &window) {
             QVQuickSearch &search = *window.document->commands().quickSearch();
             search.setSearchesCells(true);
             QTest::keyClicks(&search.field(), QStringLiteral("ligne 5"));
             QTest::keyClick(&search.field(), Qt::Key_Return);
         }},
        {"export", 100000,
         [](LargeWindow &window) {
             QVExportOptions options;
             options.format = QVExportOptions::TabText;
             options.path = window.folder.filePath(QStringLiteral("Liste.txt"));
             window.document->exportList(options);
         }},
        {"save", 100000,
         [](LargeWindow &window) {
             QVListDocument &document = window.document->listDocument();
             auto gate = std::exchange(window.gate, nullptr);
             ASSERT_TRUE(
                 document.saveToFile(window.folder.filePath(QStringLiteral("Liste.quirel"))).isNull());
             ASSERT_TRUE(document.commitCellValue(7, 0, QStringLiteral("changée")));
             window.gate = std::move(gate);
             window.document->qvSaveDocument();
         },
         true},
    };
}

} // namespace

// Closing the window while a long job runs over a million rows: the window
// stays while the job runs; the close cancels it, as its Cancel would, and
// goes on once it has ended, asking about nothing but a change the person
// made (a save cancelled so leaves the old file and asks). Nothing is lost:
// the list the window showed is the one it had.
TEST(LongJobs, ClosingTheWindowWhileALongJobRunsWaitsForItsEnd)
{
    constexpr quint32 kRows = 1000000;
    for (const LongJobCase &c : longJobCases()) {
        SCOPED_TRACE(c.name);
        LargeWindow window(largeList(kRows, c.names));
        const QStringList before = sampleOfList(window.document->listDocument().list());
        window.gate = std::make_shared<ProgressGate>(*c.held);
        c.start(window);
        waitUntilHeld(window.presenter, *window.gate);
        ASSERT_TRUE(window.document->progressSheet() && !window.document->progressSheet()->hasEnded());
        const QByteArray saved = contentsOf(window.folder.filePath(QStringLiteral("Liste.quirel")));
        if (c.asksToSave)
            window.presenter.answerAlert(QString(), QVAlert::AlternateReturn); // "Ne pas enregistrer"
        std::optional<bool> closed;
        window.document->canCloseDocument([&closed](bool done) { closed = done; });
        window.presenter.deliverAnswers();
        EXPECT_FALSE(closed.has_value()) << "the close waits for the job";
        EXPECT_TRUE(window.document->mainWindow().isVisible());
        EXPECT_TRUE(window.gate->isCancelled());
        window.gate->open();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                window.presenter.deliverAnswers();
                return closed.has_value();
            },
            120000));
        EXPECT_TRUE(*closed);
        EXPECT_TRUE(!window.document->progressSheet() || window.document->progressSheet()->hasEnded());
        EXPECT_FALSE(window.document->mainWindow().isVisible());
        EXPECT_EQ(window.presenter.requests().size(), c.asksToSave ? 1 : 0);
        if (c.made) {
            EXPECT_EQ(window.document->listDocument().list().columnAtIndex(1)->type(),
                      quint32(QVColumn::Text));
        } else {
            EXPECT_EQ(sampleOfList(window.document->listDocument().list()), before);
        }
        // A cancelled export or save leaves the files as they were.
        EXPECT_FALSE(QFileInfo::exists(window.folder.filePath(QStringLiteral("Liste.txt"))));
        EXPECT_EQ(contentsOf(window.folder.filePath(QStringLiteral("Liste.quirel"))), saved);
    }
}

// A print of many pages through the Print command holds the window for its
// first page at most, however short the time a print may take at once: the
// pages left, at that page's pace, could never print within it, and go
// behind the progress sheet, whose count starts from there. Its Cancel
// leaves nothing in the folder.
TEST(LongJobs, APrintOfManyPagesGoesBehindTheSheetAfterItsFirstPage)
{
    LargeWindow window(quint32(QVDocument::kLongJobRows) + 10000);
    PrintToFile print(QStringLiteral("liste.pdf"));
    // As the program prints: pages at once while the print looks short.
    QVPrintOperation::setPrintAtOnceMs(60);
    qint64 first = -1;
    window.gate = std::make_shared<ProgressGate>([&first](qint64 completed, qint64) {
        if (first < 0 && completed > 0)
            first = completed;
        return false;
    });
    print.print(*window.document);
    const QPointer<QVProgressSheet> sheet = window.document->progressSheet();
    ASSERT_FALSE(sheet.isNull()) << "the print goes behind the sheet";
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_GT(sheet->progress().total(), 1000);
    // One page a slice: the first slice's count holds the pages printed
    // before the sheet came, and its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first > 0; }, 60000));
    EXPECT_LE(first, 2) << "pages printed at once before the sheet";
    sheet->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return print.printed.has_value(); }, 60000));
    EXPECT_FALSE(*print.printed);
    EXPECT_EQ(print.entries(), QStringList());
}

// Closing the window while a million rows print behind the sheet, on the
// window's thread: the print stops, leaves no file, and the window closes.
// A window destroyed while it prints stops the print alike.
TEST(LongJobs, ClosingOrDestroyingTheWindowWhileItPrintsStopsThePrint)
{
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "closed");
        LargeWindow window(1000000);
        PrintToFile print(QStringLiteral("liste.pdf"));
        print.print(*window.document);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return window.document->progressSheet() && window.document->progressSheet()->isVisible(); },
            120000));
        if (destroyed) {
            window.document.reset();
            QTest::qWait(100);
        } else {
            std::optional<bool> closed;
            window.document->canCloseDocument([&closed](bool done) { closed = done; });
            EXPECT_FALSE(closed.has_value());
            EXPECT_TRUE(window.document->mainWindow().isVisible());
            ASSERT_TRUE(QTest::qWaitFor([&] { return closed.has_value(); }, 60000));
            EXPECT_TRUE(*closed);
            EXPECT_EQ(print.printed, std::optional<bool>(false));
            EXPECT_FALSE(window.document->mainWindow().isVisible());
        }
        EXPECT_EQ(print.entries(), QStringList());
    }
}

// A window destroyed while its long job runs (the program ending, a test's
// teardown): the job is cancelled and has ended by the time the window has
// gone, so that none reads the list once it is freed (the sanitizers'
// build tells a read of freed memory).
TEST(LongJobs, AWindowDestroyedWhileItsLongJobRunsLeavesNoJobReadingIt)
{
    constexpr quint32 kRows = 1000000;
    for (const LongJobCase &c : longJobCases()) {
        SCOPED_TRACE(c.name);
        LargeWindow window(largeList(kRows, c.names));
        auto gate = std::make_shared<ProgressGate>(*c.held, true);
        window.gate = gate;
        c.start(window);
        waitUntilHeld(window.presenter, *gate);
        window.document.reset();
        EXPECT_TRUE(gate->isCancelled());
        // Had the job gone on, it would read the freed list now.
        gate->open();
        QTest::qWait(200);
        EXPECT_FALSE(QFileInfo::exists(window.folder.filePath(QStringLiteral("Liste.txt"))));
    }
}
