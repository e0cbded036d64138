/*
 * Shows a bundled HTML page in a window built once by the constructor, and prints it. The page is
 * read when the window comes on screen from hidden, and printing works on a copy of the text then
 * held by the browser. The page layout is made on demand by printInfo(), handed out by value and
 * replaced through setPrintInfo(), so the page setup sheet, the paper size and the printing all
 * share one layout. The dialogs go through sheetPresenter(), and their answers come back later in
 * callbacks.
 */
#include "services/QVReleaseNotesWindow.h"

#include "designs/QVPrintFile.h"
#include "platform/QVBundle.h"
#include "services/QVNotesBrowser.h"
#include "services/QVWindowPlacement.h"
#include "values/gui/QVSheetPresenter.h"
#include "values/gui/QVWindowAdditions.h"
#include "values/gui/QVWindowSheetPresenter.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QTextFrame>

using QVLocalized::text;

// The first call makes widgets, so the QApplication must exist by then. The window is never
// deleted, so its destructor does not run at program exit, after the application object has gone.
QVReleaseNotesWindow &QVReleaseNotesWindow::sharedWindow()
{
    static QVReleaseNotesWindow *window = new QVReleaseNotesWindow; // lives for the whole run
    return *window;
}

QVReleaseNotesWindow::QVReleaseNotesWindow()
{
    mWindow = std::make_unique<QMainWindow>();
    mWindow->setObjectName(QStringLiteral("QVReleaseNotesWindow"));
    mWindow->setWindowTitle(text("QVReleaseNotes_Window_Title"));
    // The main window takes ownership of the browser as its central widget; mWebView stays usable
    // just as long as mWindow lives.
    mWebView = new QVNotesBrowser;
    mWebView->setObjectName(QStringLiteral("releaseNotes"));
    mWindow->setCentralWidget(mWebView);

    QMenu *file = mWindow->menuBar()->addMenu(text("Fichier"));
    QAction *pageSetup =
        file->addAction(text("QVReleaseNotes_Menu_Page_Setup"), this, &QVReleaseNotesWindow::runPageLayout);
    pageSetup->setObjectName(QStringLiteral("actionPageSetup"));
    pageSetup->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    QAction *print =
        file->addAction(text("QVReleaseNotes_Menu_Print"), this, &QVReleaseNotesWindow::printDocument);
    print->setObjectName(QStringLiteral("actionPrint"));
    print->setShortcut(QKeySequence::Print);
    file->addSeparator();
    // Closing just hides the window, as it is not set to delete itself on close: mWindow stays
    // valid, and the next showing reads the page again.
    QAction *close = file->addAction(text("Fermer"), mWindow.get(), &QWidget::close);
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    QVWindowAdditions::closeOnEscape(mWindow.get());
    mWindow->resize(720, 640);
}

QVReleaseNotesWindow::~QVReleaseNotesWindow()
{
    // The presenter was made on mWindow, so it goes before the window does.
    mOwnPresenter.reset();
}

void QVReleaseNotesWindow::showReleaseNotesWindow()
{
    // A window already visible is just brought forward: reading the page again would lose the
    // reader's place in the text.
    if (!mWindow->isVisible())
        loadPage();
    QVWindowPlacement::centerOnFirstShow(mWindow.get());
    mWindow->show();
    mWindow->raise();
    mWindow->activateWindow();
}

void QVReleaseNotesWindow::loadPage()
{
    // Counted before the file is looked for, so an attempt that finds no page counts too.
    ++mLoadCount;
    const QString path = QVBundle::mainBundle().pathForResourceOfType(QStringLiteral("QVReleaseNotes"),
                                                                      QStringLiteral("html"));
    QFile page(path);
    // A missing page shows no notes.
    if (path.isEmpty() || !page.open(QIODevice::ReadOnly)) {
        mWebView->clear();
        return;
    }
    // The bytes are decoded here, so a charset named inside the page has no say: the file must be
    // UTF-8.
    mWebView->setHtml(QString::fromUtf8(page.readAll()));
}

QPageLayout QVReleaseNotesWindow::printInfo()
{
    // Starts from the paper of a default-made printer. The units are set first because
    // setMargins() reads its numbers in the current units, and the printer's minimum margins are
    // cleared so that they can't get in the way of the 72 points (one inch). On A4, 595 by 842
    // points, that leaves 451 by 698 for the text.
    if (!mPrintInfo) {
        QPrinter shared;
        QPageLayout layout = shared.pageLayout();
        layout.setUnits(QPageLayout::Point);
        layout.setMinimumMargins(QMarginsF());
        layout.setMargins(QMarginsF(72, 72, 72, 72));
        mPrintInfo = std::make_unique<QPageLayout>(layout);
    }
    // A copy: a caller that changes it must hand it back to setPrintInfo() for the change to
    // count.
    return *mPrintInfo;
}

void QVReleaseNotesWindow::setPrintInfo(const QPageLayout &layout)
{
    mPrintInfo = std::make_unique<QPageLayout>(layout);
}

QSizeF QVReleaseNotesWindow::paperSize()
{
    // The whole sheet, margins included, turned as the orientation says: A4 gives 595 by 842 in
    // portrait and 842 by 595 in landscape.
    return printInfo().fullRect(QPageLayout::Point).size();
}

void QVReleaseNotesWindow::setPaperSize(const QSizeF &points)
{
    // Works on a copy of the current layout so that the orientation and margins carry over. The
    // size is that of the upright sheet, and one within a few points of a standard size becomes
    // that standard size.
    QPageLayout layout = printInfo();
    layout.setPageSize(QPageSize(points, QPageSize::Point));
    setPrintInfo(layout);
}

void QVReleaseNotesWindow::setSheetPresenter(QVSheetPresenter *presenter)
{
    mPresenter = presenter;
}

QVSheetPresenter &QVReleaseNotesWindow::sheetPresenter()
{
    // A presenter that was set comes first. The window's own is made on first need and kept while
    // another is set, so setting null brings it back.
    if (mPresenter)
        return *mPresenter;
    if (!mOwnPresenter)
        mOwnPresenter = std::make_unique<QVWindowSheetPresenter>(mWindow.get());
    return *mOwnPresenter;
}

void QVReleaseNotesWindow::runPageLayout()
{
    // A sheet of our own: the system's page setup serves only printers it
    // knows, and the notes are often printed to a file.
    auto *dialog = new QDialog(mWindow.get());
    dialog->setObjectName(QStringLiteral("QVReleaseNotesPageSetup"));
    // The dialog deletes itself once closed, which is why the callback below holds its boxes by
    // guarded pointers.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(text("QVReleaseNotes_Page_Setup_Title"));
    auto *form = new QFormLayout(dialog);
    auto *paper = new QComboBox;
    paper->setObjectName(QStringLiteral("paperSize"));
    const QPageLayout current = printInfo();
    for (QPageSize::PageSizeId id : {QPageSize::A4, QPageSize::Letter, QPageSize::Legal, QPageSize::A5,
                                     QPageSize::A3, QPageSize::B5, QPageSize::Executive}) {
        const QPageSize size(id);
        paper->addItem(size.name(), int(id));
        // Compares the dimensions and not the identifiers, so a layout whose size was given in
        // points still finds its entry. With no match, the first entry, A4, stays current.
        if (current.pageSize().isEquivalentTo(size))
            paper->setCurrentIndex(paper->count() - 1);
    }
    auto *orientation = new QComboBox;
    orientation->setObjectName(QStringLiteral("orientation"));
    orientation->addItem(text("QVReleaseNotes_Portrait"), int(QPageLayout::Portrait));
    orientation->addItem(text("QVReleaseNotes_Landscape"), int(QPageLayout::Landscape));
    orientation->setCurrentIndex(current.orientation() == QPageLayout::Landscape ? 1 : 0);
    form->addRow(text("QVReleaseNotes_Paper_Size"), paper);
    form->addRow(text("QVReleaseNotes_Orientation"), orientation);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QVAlert::okButtonTitle());
    buttons->button(QDialogButtonBox::Cancel)->setText(QVAlert::cancelButtonTitle());
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // The answer may come after this object or the dialog has gone. The guarded pointers are then
    // null and the callback leaves the layout alone.
    QPointer<QVReleaseNotesWindow> self(this);
    QPointer<QComboBox> paperBox(paper), orientationBox(orientation);
    sheetPresenter().beginSheet(dialog, [self, paperBox, orientationBox](int result) {
        if (!self || result != QDialog::Accepted || !paperBox || !orientationBox)
            return;
        // Read again instead of reusing `current`, so that a layout set while the sheet was up
        // isn't undone; the margins carry over and only the paper and orientation change.
        QPageLayout layout = self->printInfo();
        layout.setPageSize(QPageSize(QPageSize::PageSizeId(paperBox->currentData().toInt())));
        layout.setOrientation(QPageLayout::Orientation(orientationBox->currentData().toInt()));
        self->setPrintInfo(layout);
    });
}

void QVReleaseNotesWindow::printDocument()
{
    // The dialog keeps a bare pointer to the printer and this method returns before the user
    // answers. The callback's share keeps the printer alive until then.
    auto printer = std::make_shared<QPrinter>();
    // Set before the dialog is made, so that it opens on the notes' paper and orientation.
    printer->setPageLayout(printInfo());
    auto *dialog = new QPrintDialog(printer.get(), mWindow.get());
    dialog->setObjectName(QStringLiteral("QVReleaseNotesPrint"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QVReleaseNotesWindow> self(this);
    sheetPresenter().beginSheet(dialog, [self, printer](int result) {
        if (self && result == QDialog::Accepted)
            self->printOnPrinter(*printer);
    });
}

bool QVReleaseNotesWindow::printOnPrinter(QPrinter &printer)
{
    // Set again even after the print dialog, so a paper or margins chosen there give way to the
    // notes' own layout.
    printer.setPageLayout(printInfo());
    // A copy laid out on the printer itself, one page the size of the
    // printable area: the text wraps at the width of the paper less its
    // margins, and the print draws it unscaled inside those margins.
    std::unique_ptr<QTextDocument> document(mWebView->document()->clone());
    // Comes before the page size, so that fonts and lines are measured at the printer's
    // resolution, the same unit as the page size given below.
    document->documentLayout()->setPaintDevice(&printer);
    QTextFrameFormat root = document->rootFrame()->frameFormat();
    // The document's own margin would be added to the paper's and narrow the text further.
    root.setMargin(0);
    document->rootFrame()->setFrameFormat(root);
    // In printer pixels: Letter, 612 by 792 points, less 72 on each side is 468 by 648 points, so
    // 3900 by 5400 pixels at 600 dpi.
    document->setPageSize(printer.pageLayout().paintRectPixels(printer.resolution()).size());
    // Into a file: the old one stays whole unless the new one is.
    QVPrintFile file(printer);
    if (file.ready())
        document->print(&printer);
    // finish() is called only when the file was ready, and is told whether the printer ended
    // without error. Both ways of failing return false, but an alert appears only when there is a
    // failure text to show.
    if (!file.ready() || !file.finish(printer.printerState() != QPrinter::Error)) {
        if (!file.failure().isNull())
            sheetPresenter().beginAlert(QVPrintFile::alertFor(file.failure()), {});
        return false;
    }
    return true;
}
