#pragma once
// The record-sheet viewer (display type 5): one page of the list laid out
// on the current sheet. It shares the label editor's canvas for the page,
// zoom, rulers and contour, and offers none of its editing: a click
// selects nothing, typed keys beep, paste and drops are refused.
//
// Loading cuts the pages once (QVSheetPages, from the document's tables);
// showing a page builds that page alone (QVSheetPage) and paints it with
// the one sheet page painter, which printing and PDF use too. Its cost is
// the page shown, whatever the list's length.

#include "designs/QVLabelGraphicScrollView.h"
#include "designs/QVLabelGraphicView.h"
#include "sheets/QVSheetPage.h"

#include <memory>

class QVSheet;
using QVSheetPtr = std::shared_ptr<QVSheet>;

class QVSheetViewerGraphicView : public QVLabelGraphicView
{
    Q_OBJECT
public:
    explicit QVSheetViewerGraphicView(QWidget *parent = nullptr);
    ~QVSheetViewerGraphicView() override;

    QString rulersUserDefaultsKey() const override
    {
        return QStringLiteral("QVGraphicViewSheetViewer - Rulers");
    }
    QString borderDrawUserDefaultsKey() const override
    {
        return QStringLiteral("QVGraphicViewSheetViewer - Contour");
    }
    // Both sheet views draw the contour in the editor's colour.
    QString borderColorUserDefaultsKey() const override
    {
        return QStringLiteral("QVGraphicViewSheetEditor - Contour - Color");
    }
    // The settings read, the grid never shown.
    void applyViewerDefaults();

    bool editingView() const override { return false; }
    QList<QVLabelGraphicPtr> graphics() const override { return mPage.graphics(); }
    QVDesign *design() const override;

    // --- the page, from the sheet's print settings
    void adjustLabelSize() override;
    QSizeF contentSize() const override { return labelSize(); }
    QPainterPath paperPath() const override;

    // --- loading and paging
    // Cuts the pages of the current sheet again and shows `page` (brought
    // into range).
    void load(quint32 page);
    void load() { load(1); }
    // Builds and shows the page at pageIndex from the last cut.
    void loadPage();
    quint32 pageIndex() const { return mPageIndex; }
    // Nothing outside 1 … page count.
    void setPageIndex(quint32 index);
    quint32 pageNumber() const { return mPages ? mPages->pageNumber() : 0; }
    const QVSheetPage &page() const { return mPage; }
    const QVSheetPages *pages() const { return mPages.get(); }

    void paintCanvas(QPainter &painter, const QRectF &area) override;

signals:
    // After every page shown: the page count and the page.
    void pageItemsDidChange(qint64 pageCount, qint64 pageIndex);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QVSheetPtr mSheet; // the sheet of the last cut, kept while its pages show
    std::unique_ptr<QVSheetPages> mPages;
    QVSheetPage mPage;
    quint32 mPageIndex = 0;
};

// The sheet viewer's scroll view: the label editor's.
class QVSheetViewerGraphicScrollView : public QVLabelGraphicScrollView
{
    Q_OBJECT
public:
    using QVLabelGraphicScrollView::QVLabelGraphicScrollView;
};
