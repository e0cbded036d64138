/*
 * Takes a label viewer's pages from the Print command to paper or a PDF file. The command sets up
 * a printer, lets a dialog adjust it or goes on at once, turns the chosen range into a job, and
 * drives that job page by page, first in a plain loop and then in steps under a progress sheet.
 * The file a print may go to is proposed before the dialog, and its folder remembered after
 * acceptance. The time limit, the printer hook and the forced printer answer are process-wide, so
 * a change holds for later prints too.
 */
#include "labels/QVPrintOperation.h"

#include "labels/QVLabelViewerGraphicView.h"
#include "labels/QVPrintFile.h"
#include "labels/QVPrintJob.h"
#include "model/QVLabel.h"
#include "platform/QVBundle.h"
#include "platform/QVFileManager.h"
#include "platform/QVProgress.h"
#include "platform/QVUserDefaults.h"
#include "values/gui/QVKeyState.h"
#include "values/gui/QVSheetPresenter.h"
#include "window/QVDocument.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// A run printed within this time prints at once, without the progress
// sheet.
qint64 gAtOnceMs = 60;

// The label pages as the viewer lays them out, one at a time: nothing is
// kept from page to page. A viewer gone meanwhile stops the run.
QVPrintJob::PagePainter labelPagePainter(QVLabelViewerGraphicView &view, const QPrinter &printer)
{
    // The viewer is watched through a QPointer, but the printer is held by plain reference and
    // must outlive this closure; labelPrintJob hands both to the same job.
    return [viewer = QPointer<QVLabelViewerGraphicView>(&view), &printer](QPainter &painter, qint64 page) {
        if (!viewer)
            return false;
        // Points to the printer's pixels.
        const QRectF paper = printer.paperRect(QPrinter::Point);
        const QRect pixels = printer.paperRect(QPrinter::DevicePixel).toRect();
        // Cells are painted in points, so one scale serves any resolution: at 1200 dots per inch,
        // paper 595 points wide covers about 9917 pixels, a factor of about 16.67.
        painter.scale(pixels.width() / paper.width(), pixels.height() / paper.height());
        const QList<QVLabelViewerGraphicLabelView> cells = viewer->cellsForPage(page);
        QVLabelViewerGraphicView::paintPage(painter, viewer->pageSize(), cells, viewer->design(),
                                            {false, {}});
        return true;
    };
}

std::function<void(QPrinter &)> &printerDestination()
{
    static std::function<void(QPrinter &)> destination;
    return destination;
}

std::optional<bool> &installedPrinterForTesting()
{
    static std::optional<bool> installed;
    return installed;
}

} // namespace

bool QVPrintOperation::hasInstalledPrinter()
{
    if (installedPrinterForTesting())
        return *installedPrinterForTesting();
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void QVPrintOperation::setInstalledPrinterForTesting(std::optional<bool> installed)
{
    installedPrinterForTesting() = installed;
}

void QVPrintOperation::proposeOutputFile(QPrinter &printer, const QVDocument *document)
{
    const bool toFile =
        QVUserDefaults::boolValueForKeyInDefaultValue(QLatin1String(kOutputToFileKey), false);
    if (hasInstalledPrinter() && !toFile)
        return;
    // The dialog would otherwise start in the home folder each time.
    QString folder;
    if (document && !document->filePath().isEmpty())
        folder = QFileInfo(document->filePath()).absolutePath();
    // Each fallback runs only while no existing folder has been found, so a document whose folder
    // is gone falls through to the remembered one. The home folder comes last and is not checked.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QVUserDefaults::stringValueForKeyInDefaultValue(QLatin1String(kOutputFolderKey), QString());
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QVFileManager::sharedManager().documentsFolderPath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QString name = document ? document->displayName() : QString();
    // A name, not a path.
    name.replace(u'/', u'-');
    if (name.isEmpty())
        name = QVLocalized::text("Sans titre");
    printer.setOutputFileName(QDir(folder).filePath(name + QStringLiteral(".pdf")));
}

void QVPrintOperation::rememberOutputFile(const QPrinter &printer)
{
    // The PDF format can be set without a file name, so both are tested. A print to a real printer
    // stores false but keeps the remembered folder.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    QVUserDefaults::setBoolValueForKey(toFile, QLatin1String(kOutputToFileKey));
    if (toFile)
        QVUserDefaults::setStringValueForKey(QFileInfo(printer.outputFileName()).absolutePath(),
                                             QLatin1String(kOutputFolderKey));
}

bool QVPrintOperation::refuseWithoutPrinter(const QPrinter &printer, QVDocument *document)
{
    // Without a printer the toolkit's printer is a PDF file without a name,
    // which prints nothing and says nothing.
    const bool noFile = printer.outputFileName().isEmpty();
    // Any output file name settles it. Without one, the PDF format has nowhere to write, and
    // another format needs an installed printer.
    const bool nowhere = noFile && (printer.outputFormat() == QPrinter::PdfFormat || !hasInstalledPrinter());
    if (!nowhere)
        return false;
    const QVAlert alert = QVAlert::withButtons(
        QVAlert::Style::Warning, QVLocalized::text("QVPrint_No_Printer_Title"),
        QVLocalized::text("QVPrint_No_Printer_Message"), QVAlert::okButtonTitle());
    if (document)
        document->sheetPresenter().beginAlert(alert, {});
    else
        QVSheetPresenter::application().beginAlert(alert, {});
    return true;
}

void QVPrintOperation::setPrinterDestination(std::function<void(QPrinter &printer)> destination)
{
    printerDestination() = std::move(destination);
}

void QVPrintOperation::applyPrinterDestination(QPrinter &printer)
{
    if (printerDestination())
        printerDestination()(printer);
}

void QVPrintOperation::setPrintAtOnceMs(qint64 milliseconds)
{
    gAtOnceMs = milliseconds;
}

void QVPrintOperation::runPrintJob(std::shared_ptr<QVPrintJob> job, QVDocument *document,
                                   std::function<void(bool printed)> done)
{
    // A print into a file that could not be written says why, once, over
    // the document's window; the file it would have replaced is whole.
    const QPointer<QVDocument> window(document);
    // Holding the job here keeps it alive until its failure has been read. A run without a
    // recorded failure, or whose document is gone, raises no alert, yet `done` still gets its
    // answer.
    const auto finish = [done, job, window](bool printed) {
        if (!printed && window && !job->failure().isNull())
            window->sheetPresenter().beginAlert(QVPrintFile::alertFor(job->failure()), {});
        if (done)
            done(printed);
    };
    if (!job->begin()) {
        finish(false);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    bool failed = false;
    // The clock is read before each page, so a slow page can overrun the limit. With a limit of 0
    // and a document no page is printed here; without a document the loop runs to the end or to a
    // failure.
    while (!failed && !job->atEnd() && (!document || clock.elapsed() < gAtOnceMs))
        failed = !job->printNextPage();
    if (failed || job->atEnd() || !document) {
        // The job's finish runs first, as the argument, so a failure it records is there when the
        // alert is decided.
        finish(job->finish());
        return;
    }
    // The rest behind the progress sheet: the window goes on drawing, and
    // the sheet's Cancel (Escape, Ctrl+.) stops the run.
    document->runJobInSteps(
        QVLocalized::text("QVPrint_Progress"), QVLocalized::text("QVPrint_Progress_Pages"), job->pageCount(),
        [job](QVProgress &progress) {
            const bool printed = job->printNextPage();
            // The advance is a difference, so the first step also counts the pages from the loop
            // above: with 4 printed there and nothing completed yet, the fifth advances by 5.
            progress.advance(job->pagesPrinted() - progress.completed());
            return printed && !job->atEnd();
        },
        [job, finish](bool cancelled) {
            if (cancelled) {
                job->cancel();
                finish(false);
                return;
            }
            finish(job->finish());
        });
}

void QVPrintOperation::configureLabelPrinter(QPrinter &printer, const QVLabelViewerGraphicView &view)
{
    QSizeF paper = view.pageSize();
    if (paper.isEmpty())
        if (const QVLabel *label = view.design())
            paper = label->labelPrintInfo().paperSize();
    // A size with either side at zero or below counts as empty. The last fallback is A4: 210 mm /
    // 25.4 * 72 gives 595.2756 points.
    if (paper.isEmpty())
        paper = {595.2756, 841.8898};
    printer.setFullPage(true);
    // ExactMatch keeps odd label formats; a fuzzy match could swap in a standard size a few points
    // off.
    const QPageSize size(paper, QPageSize::Point, QString(), QPageSize::ExactMatch);
    printer.setPageLayout(
        QPageLayout(size, paper.width() > paper.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(), QPageLayout::Point));
    if (view.document())
        printer.setDocName(view.document()->displayName());
}

std::shared_ptr<QVPrintJob> QVPrintOperation::labelPrintJob(QVLabelViewerGraphicView &view,
                                                            std::shared_ptr<QPrinter> printer, qint64 from,
                                                            qint64 to)
{
    const qint64 count = view.pageNumber();
    if (count == 0)
        return nullptr;
    // From here 1 <= from <= to <= count, with requests outside pulled in, not refused: of 5
    // pages, 7 to 9 prints page 5, and 4 to 2 prints page 4. The early return for 0 pages matters
    // because std::clamp needs its low bound not above its high one.
    from = std::clamp<qint64>(from < 1 ? 1 : from, 1, count);
    to = to < 1 ? count : std::clamp<qint64>(to, from, count);
    // Built before the printer is moved into the job, since the pointer is null after the move.
    QVPrintJob::PagePainter paint = labelPagePainter(view, *printer);
    return std::make_shared<QVPrintJob>(std::move(printer), from, to, std::move(paint));
}

bool QVPrintOperation::printLabelPages(const QVLabelViewerGraphicView &view, QPrinter &printer, qint64 from,
                                       qint64 to)
{
    // The caller's printer, not owned here.
    const std::shared_ptr<QVPrintJob> job =
        labelPrintJob(const_cast<QVLabelViewerGraphicView &>(view),
                      std::shared_ptr<QPrinter>(&printer, [](QPrinter *) {}), from, to);
    bool printed = false;
    // Without a document the run ends before runPrintJob returns, so the callback can write to
    // this local. With no job it stays false.
    if (job)
        runPrintJob(job, nullptr, [&printed](bool done) { printed = done; });
    return printed;
}

void QVPrintOperation::print_op_labelgraphicview(QVLabelViewerGraphicView *view, QVList *, QWidget *window,
                                                 std::function<void(bool)> done)
{
    if (!view || view->pageNumber() == 0) {
        if (done)
            done(false);
        return;
    }
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    configureLabelPrinter(*printer, *view);
    printer->setFromTo(1, int(std::min<qint64>(view->pageNumber(), INT_MAX)));
    applyPrinterDestination(*printer);
    QPointer<QVLabelViewerGraphicView> target(view);
    const auto run = [printer, target, done](bool accepted) {
        if (!accepted || !target) {
            if (done)
                done(false);
            return;
        }
        const bool range = printer->printRange() == QPrinter::PageRange;
        const std::shared_ptr<QVPrintJob> job =
            labelPrintJob(*target, printer, range ? printer->fromPage() : 1, range ? printer->toPage() : 0);
        if (!job) {
            if (done)
                done(false);
            return;
        }
        runPrintJob(job, target->document(), done);
    };
    if (QVKeyState::current().keyboardModifiers() & Qt::AltModifier) {
        // Only this path needs the refusal: before the dialog, proposeOutputFile sets a file name
        // when no printer is installed.
        if (refuseWithoutPrinter(*printer, view->document())) {
            if (done)
                done(false);
            return;
        }
        run(true);
        return;
    }
    proposeOutputFile(*printer, view->document());
    // Applied again because proposeOutputFile may have set a file name since the first call; the
    // hook has the last word before the dialog.
    applyPrinterDestination(*printer);
    auto *dialog = new QPrintDialog(printer.get(), window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog->setMinMax(1, int(std::min<qint64>(view->pageNumber(), INT_MAX)));
    // The signal comes for acceptance and cancelling alike, so a cancelled dialog still reaches
    // `done` with false. The captured shared pointer keeps alive the printer, which the dialog
    // knows only by raw pointer.
    QObject::connect(dialog, &QDialog::finished, dialog, [run, printer](int result) {
        if (result == QDialog::Accepted)
            rememberOutputFile(*printer);
        run(result == QDialog::Accepted);
    });
    dialog->open();
}
