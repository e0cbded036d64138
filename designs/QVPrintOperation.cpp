#include "designs/QVPrintOperation.h"

#include "designs/QVPrintFile.h"
#include "designs/QVPrintJob.h"
#include "model/QVLabel.h"
#include "platform/QVBundle.h"
#include "platform/QVFileManager.h"
#include "platform/QVProgress.h"
#include "platform/QVUserDefaults.h"
#include "values/gui/QVKeyState.h"
#include "values/gui/QVPrintInfoAdditions.h"
#include "values/gui/QVSheetPresenter.h"
#include "window/QVDocumentHost.h"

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

// A run that looks done within this time prints at once, without the
// progress sheet.
qint64 gAtOnceMs = 60;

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

void QVPrintOperation::proposeOutputFile(QPrinter &printer, const QVDocumentHost *document)
{
    const bool toFile = QVUserDefaults::boolValueForKeyInDefaultValue(QLatin1String(kOutputToFileKey), false);
    if (hasInstalledPrinter() && !toFile)
        return;
    // The dialog would otherwise start in the home folder each time.
    QString folder;
    if (document && !document->filePath().isEmpty())
        folder = QFileInfo(document->filePath()).absolutePath();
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
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    QVUserDefaults::setBoolValueForKey(toFile, QLatin1String(kOutputToFileKey));
    if (toFile)
        QVUserDefaults::setStringValueForKey(QFileInfo(printer.outputFileName()).absolutePath(),
                                             QLatin1String(kOutputFolderKey));
}

bool QVPrintOperation::refuseWithoutPrinter(const QPrinter &printer, QVDocumentHost *document)
{
    // Without a printer the toolkit's printer is a PDF file without a name,
    // which prints nothing and says nothing.
    const bool noFile = printer.outputFileName().isEmpty();
    const bool nowhere = noFile && (printer.outputFormat() == QPrinter::PdfFormat || !hasInstalledPrinter());
    if (!nowhere)
        return false;
    const QVAlert alert =
        QVAlert::withButtons(QVAlert::Style::Warning, QVLocalized::text("QVPrint_No_Printer_Title"),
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

void QVPrintOperation::runPrintJob(std::shared_ptr<QVPrintJob> job, QVDocumentHost *document,
                                   std::function<void(bool printed)> done)
{
    // A print into a file that could not be written says why, once, over
    // the document's window; the file it would have replaced is whole.
    const QPointer<QVDocumentHost> window(document);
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
    // Pages print at once only while the whole run looks short: the pages
    // left, at the pace of those printed so far, must end within the time
    // given. A run of many pages goes behind the sheet after its first one
    // rather than holding the window for all that time.
    const auto looksShort = [&] {
        if (!document)
            return true;
        const qint64 printed = job->pagesPrinted();
        const qint64 spent = clock.elapsed();
        if (printed == 0)
            return gAtOnceMs > 0;
        const qint64 left = job->pageCount() - printed;
        return double(spent) + double(spent) / double(printed) * double(left) < double(gAtOnceMs);
    };
    while (!failed && !job->atEnd() && looksShort())
        failed = !job->printNextPage();
    if (failed || job->atEnd() || !document) {
        finish(job->finish());
        return;
    }
    // The rest behind the progress sheet: the window goes on drawing, and
    // the sheet's Cancel (Escape, Ctrl+.) stops the run.
    document->runJobInSteps(
        QVLocalized::text("QVPrint_Progress"), QVLocalized::text("QVPrint_Progress_Pages"), job->pageCount(),
        [job](QVProgress &progress) {
            const bool printed = job->printNextPage();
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

void QVPrintOperation::setUpPrinter(QPrinter &printer, const QVPrintInfo &info)
{
    printer.setFullPage(true);
    printer.setPageLayout(QVPrintInfoAdditions::qvPageLayout(info));
}
