/*
 * Opens a list document in a window with a record sheet as its current sheet, and draws a sheet
 * view into an image whose pixels a test can read. The page factories belong to QVDocument as a
 * whole, not to one window, so they are installed before the window is made and withdrawn after it
 * is closed. The accessors reach everything through the opened window and hold only while the
 * fixture lives. Tests switch to the editor or the viewer first, which also runs the pending
 * events.
 */
#pragma once
// A document window with its record-sheet pages over the grid's test list
// (or a list of the test's own), its sheet on A4 paper.

#include "../labels/LabelWindowFixture.h"

#include "model/QVSheet.h"
#include "sheets/QVDocumentSheet.h"
#include "sheets/QVSheetEditorGraphicView.h"
#include "sheets/QVSheetViewerGraphicView.h"

#include <QImage>
#include <QPainter>

namespace SheetTest {

inline QVPrintInfo a4(double scaling = 1, double margin = 36)
{
    QVPrintInfo info;
    info.setPaperSize(QVPrintInfo::a4Size());
    info.setOrientation(QVPrintInfo::Portrait);
    info.setScalingFactor(scaling);
    info.setLeftMargin(margin);
    info.setRightMargin(margin);
    info.setTopMargin(margin);
    info.setBottomMargin(margin);
    return info;
}

struct SheetWindow
{
    LabelTest::Settings settings;
    std::unique_ptr<DocumentTest::OpenedWindow> opened;

    explicit SheetWindow(quint32 rows = 40, QVDesign::Graphics graphics = {}, const QVPrintInfo &info = a4())
        : SheetWindow(GridTest::makeDocument({.rows = rows}), std::move(graphics), info)
    {
    }
    // Over a list of the test's own.
    SheetWindow(std::unique_ptr<QVListDocument> made, QVDesign::Graphics graphics,
                const QVPrintInfo &info = a4())
    {
        QVDocumentSheet::installPages();
        auto sheet = std::make_shared<QVSheet>();
        sheet->setSheetName(QStringLiteral("Fiche"));
        sheet->setSheetPrintInfo(&info);
        sheet->setSheetGraphics(std::move(graphics));
        opened = std::make_unique<DocumentTest::OpenedWindow>(std::move(made));
        list().setCurrentSheet(sheet);
        // Setting up the sheet is not an edit of the test's: it starts from a sheet that counts as
        // unmodified.
        list().setCurrentSheetDirty(false);
    }
    ~SheetWindow()
    {
        // The window goes first, while the factories behind its pages are still registered. Empty
        // ones then replace them, so that a later test in the same process does not inherit these
        // pages.
        opened.reset();
        QVDocument::setDisplayPageFactory(5, {});
        QVDocument::setDisplayPageFactory(6, {});
        QVDocument::setDesignFamilyFactory(5, {});
    }
    QVDocument &doc() { return opened->doc(); }
    QVList &list() { return opened->list(); }
    QVUndoManager &undo() { return opened->core().undoManager(); }
    QVDocumentSheet &side() { return *QVDocumentSheet::of(doc()); }
    QVSheetEditorGraphicView &canvas() { return side().sheetGraphicView(); }
    QVSheetViewerGraphicView &viewer() { return side().sheetViewerGraphicView(); }
    QVDesignController &controller() { return side().controller(); }
    void settle()
    {
        QCoreApplication::processEvents();
        // Closes the undo group left open by the events just run, so that the test's next edit is
        // not merged into it.
        undo().closeImplicitGroup();
    }
    void showEditor()
    {
        doc().qvSetDisplayTypeUI32(QVDisplayType::SheetEditor);
        settle();
        canvas().setGuides(false, false, false, 0);
    }
    void showViewer()
    {
        doc().qvSetDisplayTypeUI32(QVDisplayType::SheetViewer);
        settle();
    }
    // The canvas drawn in points into an image of the page's size.
    QImage render(QVLabelGraphicView &view)
    {
        const QSizeF page = view.labelSize();
        QImage image(page.toSize(), QImage::Format_ARGB32);
        // A new QImage has undefined contents; on black, whatever the canvas leaves unpainted
        // shows up the same way each time.
        image.fill(Qt::black);
        QPainter painter(&image);
        view.paintCanvas(painter, QRectF(QPointF(0, 0), page));
        return image;
    }
};

} // namespace SheetTest
