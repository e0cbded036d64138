#pragma once
// The label viewer (display type 3): one page of labels at a time, each
// label the current design filled with one row's values. The pages are
// arithmetic (QVLabelViewerLayout): the viewer keeps the rows to print,
// the pagination and the cells of the page shown, nothing per row. The
// cells are light records the page paints and hit-tests, not widgets. One
// page painter serves the screen, printing and tests.
//
// The viewer edits nothing: it selects, moves and creates nothing and
// registers no undo step.

#include "graphics/QVGraphicView.h"
#include "graphics/QVLabelGraphic.h"
#include "labels/QVLabelViewerLayout.h"
#include "values/QVIntegerArray.h"

#include <QPainterPath>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <optional>

class QVDesign;
class QVLabelGraphicScrollView;
class QVLabel;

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

class QVLabelViewerGraphicView : public QVGraphicView
{
    Q_OBJECT
public:
    explicit QVLabelViewerGraphicView(QWidget *parent = nullptr);
    ~QVLabelViewerGraphicView() override;

    // --- user-defaults keys
    static QString rulersUserDefaultsKey() { return QStringLiteral("QVGraphicViewLabelViewer - Rulers"); }
    static QString borderDrawUserDefaultsKey() { return QStringLiteral("QVGraphicView - Contour"); }
    static QString borderColorUserDefaultsKey()
    {
        return QStringLiteral("QVGraphicViewLabelEditor - Contour - Color");
    }
    void applyUserDefaults();
    void toggleBorder();
    void toggleRuler();

    // --- what graphics ask
    bool editingView() const override { return false; }

    // --- configuration
    // The design whose graphics fill the labels (the list's current label
    // when none is given).
    void setDesignSource(std::function<const QVLabel *()> source) { mDesignSource = std::move(source); }
    const QVLabel *design() const;
    void setLabelFormatInLabelOrientation(const std::optional<QVariantMap> &format, quint32 orientation);
    const std::optional<QVariantMap> &labelFormat() const { return mLabelFormat; }
    quint32 labelOrientation() const { return mLabelOrientation; }
    quint32 poseNumber() const { return mLabelPoseNumber; }
    void setPoseNumber(quint32 number) { mLabelPoseNumber = number ? number : 1; }
    quint32 poseStart() const { return mLabelPoseStart; }
    void setPoseStart(quint32 start) { mLabelPoseStart = start ? start : 1; }
    // The rows to print; by default the document's rowsForLabels.
    void setRowsSource(std::function<QVIntegerArray()> source) { mRowsSource = std::move(source); }

    // --- loading and paging
    // Reads the rows again, paginates, brings `page` into range, lays it out.
    void load(qint64 page);
    void load() { load(1); }
    // Lays out the page of pageIndex from the rows of the last load.
    void loadPage();
    qint64 pageIndex() const { return mPagination.pageIndex; }
    // Nothing outside 1 … page count.
    void setPageIndex(qint64 index);
    qint64 pageNumber() const { return mPagination.pageNumber; }
    // Labels per page at the last load.
    quint32 labelNumber() const { return mLabelFormatLabelNumber; }
    const QVLabelPagination &pagination() const { return mPagination; }
    const QList<QVLabelViewerGraphicLabelView> &labelViews() const { return mLabelViews; }
    qint64 rowCount() const { return mLabelRows.numberOfItems(); }

    // The cells of any page of the last load, filled (printing lays its
    // pages out through it, one at a time).
    QList<QVLabelViewerGraphicLabelView> cellsForPage(qint64 page);
    QSizeF pageSize() const;

    // --- drawing: the one page painter
    struct PaintOptions
    {
        bool border = false;
        QColor borderColor{Qt::blue};
    };
    static void paintPage(QPainter &painter, const QSizeF &pageSize,
                          const QList<QVLabelViewerGraphicLabelView> &cells, const QVDesign *design,
                          const PaintOptions &options);
    static void paintCell(QPainter &painter, const QVLabelViewerGraphicLabelView &cell,
                          const QVDesign *design, const PaintOptions &options);

    // --- zoom and scrolling, in the scroll view that holds the viewer
    qint16 scale() const override { return qint16(mScale); }
    void setScale(int percent);
    QTransform pointsToWidget() const override;
    QVLabelGraphicScrollView *scrollView() const;
    bool rulersVisible() const override;
    void setRulersVisible(bool visible);

    // The cell at a point of the page; null for none.
    const QVLabelViewerGraphicLabelView *cellAtPoint(const QPointF &point) const;

    // What a double click on a filled cell asks: the list shown at that row.
    std::function<void(qint32 row)> displayRowForLabel;

signals:
    // After every layout: the page count and the page shown.
    void pageItemsDidChange(qint64 pageCount, qint64 pageIndex);
    // A Ctrl-click on a cell of page 1 asks the pose start there.
    void poseStartRequested(quint32 position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void report();
    void updateContentSize();

    std::function<const QVLabel *()> mDesignSource;
    std::function<QVIntegerArray()> mRowsSource;
    std::optional<QVariantMap> mLabelFormat;
    quint32 mLabelOrientation = 0;
    quint32 mLabelPoseNumber = 1;
    quint32 mLabelPoseStart = 1;
    quint32 mLabelFormatLabelNumber = 0;
    QVIntegerArray mLabelRows;
    QVLabelPagination mPagination;
    QList<QVLabelViewerGraphicLabelView> mLabelViews;
    int mScale = 100;
};
