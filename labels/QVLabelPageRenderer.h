#pragma once
// A page of labels without any window: the design (the label), the list
// its texts read and the rows to print, the page format and the poses. It
// cuts the rows into pages by arithmetic (QVLabelViewerLayout), so page p
// of a million rows costs what page 1 of ten does, and paints any page in
// points into a painter. The label viewer paints its pages through one,
// and printing, PDF output and the tests through their own; none of them
// needs the viewer.
//
// Each filled cell holds copies of the design's graphics, their tokens
// merged with the cell's row and the page; the design is never changed.

#include "labels/QVLabelViewerLayout.h"
#include "values/QVIntegerArray.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QPainter;
class QVDesign;
class QVLabel;
class QVLabelGraphic;
class QVList;
class QVMergeContext;
using QVLabelGraphicPtr = std::shared_ptr<QVLabelGraphic>;

// One label position of a page: where it lies, which row it shows and the
// design's graphics merged with that row. An empty cell has no graphics.
struct QVLabelViewerGraphicLabelView
{
    QRectF frame;
    quint32 labelNumber = 0; // 1-based on the page, across then down
    qint32 row = -1;         // the stored row, -1 for an empty cell
    QPainterPath outline;    // the label's shape in the frame; empty for an empty cell
    quint32 orientation = 0;
    QList<QVLabelGraphicPtr> graphics; // front to back
    bool isEmpty() const { return row < 0; }
    // The turn of a label of orientation 1 about the cell's centre.
    QTransform affineTransform() const;
};

// What a page shows besides the labels: the screen's contour of each
// filled label (printing draws none).
struct QVLabelPagePaintOptions
{
    bool border = false;
    QColor borderColor{Qt::blue};
};

class QVLabelPageRenderer
{
public:
    using PaintOptions = QVLabelPagePaintOptions;

    QVLabelPageRenderer();
    // For a document: its list, its current label and the names its texts'
    // functions give, unless others are set.
    explicit QVLabelPageRenderer(QVMergeContext *document);
    ~QVLabelPageRenderer();
    QVLabelPageRenderer(const QVLabelPageRenderer &);
    QVLabelPageRenderer &operator=(const QVLabelPageRenderer &);

    // --- what the labels show
    // The document the pages are for: the default list and design, and the
    // document's name and current task for the texts' functions (none
    // without one). Not owned: it outlives the renderer's pages (a print
    // behind its window's progress sheet ends with the window).
    void setMergeContext(QVMergeContext *document) { mDocument = document; }
    QVMergeContext *mergeContext() const { return mDocument; }
    // The list the texts' fields read; the document's by default.
    void setList(QVList *list) { mList = list; }
    QVList *list() const;
    // The design whose graphics fill the labels; the document's current
    // label by default. A source is asked at each page.
    void setDesign(std::shared_ptr<const QVLabel> design);
    void setDesignSource(std::function<const QVLabel *()> source) { mDesignSource = std::move(source); }
    const QVLabel *design() const;
    // The page format (none: no page) and the labels' orientation.
    void setLabelFormat(const std::optional<QVariantMap> &format, quint32 orientation);
    const std::optional<QVariantMap> &labelFormat() const { return mLabelFormat; }
    quint32 labelOrientation() const { return mLabelOrientation; }
    QSizeF pageSize() const;
    // Labels each row fills, and the first position used on page 1; 0
    // counts as 1.
    quint32 poseNumber() const { return mPoseNumber; }
    void setPoseNumber(quint32 number) { mPoseNumber = number ? number : 1; }
    quint32 poseStart() const { return mPoseStart; }
    void setPoseStart(quint32 start) { mPoseStart = start ? start : 1; }

    // --- the rows and their pages
    // The stored rows to print, in order; paginate() again after.
    void setRows(QVIntegerArray rows) { mRows = std::move(rows); }
    const QVIntegerArray &rows() const { return mRows; }
    // Cuts the rows into pages of the format with the poses; `page`,
    // brought into 1 … page count, is the pagination's index.
    const QVLabelPagination &paginate(qint64 page = 1);
    const QVLabelPagination &pagination() const { return mPagination; }
    // Nothing outside 1 … page count.
    void setPageIndex(qint64 index);
    qint64 pageCount() const { return mPagination.pageNumber; }
    // The stored row of the first filled label of a page, by arithmetic;
    // -1 when the page shows none.
    qint32 firstRowOfPage(qint64 page) const;

    // --- painting
    // The cells of a page of the last pagination, filled; none outside
    // 1 … page count.
    QList<QVLabelViewerGraphicLabelView> cellsForPage(qint64 page) const;
    // Page `page` in points from the painter's origin: white, then its
    // labels.
    void paintPage(QPainter &painter, qint64 page, const PaintOptions &options = {}) const;
    // A page of cells already laid out (the viewer keeps the cells of the
    // page it shows).
    static void paintCells(QPainter &painter, const QSizeF &pageSize,
                           const QList<QVLabelViewerGraphicLabelView> &cells, const QVDesign *design,
                           const PaintOptions &options = {});
    static void paintCell(QPainter &painter, const QVLabelViewerGraphicLabelView &cell,
                          const QVDesign *design, const PaintOptions &options = {});

private:
    QVMergeContext *mDocument = nullptr;
    QVList *mList = nullptr; // not owned
    std::function<const QVLabel *()> mDesignSource;
    std::optional<QVariantMap> mLabelFormat;
    quint32 mLabelOrientation = 0;
    quint32 mPoseNumber = 1;
    quint32 mPoseStart = 1;
    QVIntegerArray mRows;
    QVLabelPagination mPagination;
};
