#pragma once
// The label viewer (display type 3): one page of labels at a time, each
// label the current design filled with one row's values. The viewer keeps
// what the screen adds to the pages: the page shown and its cells (light
// records it paints and hit-tests, not widgets), the zoom, the scrolling
// and the contour. What the pages are and how they paint is its page
// renderer's (QVLabelPageRenderer), which printing and tests use as well.
//
// The viewer edits nothing: it selects, moves and creates nothing and
// registers no undo step.

#include "graphics/QVGraphicView.h"
#include "graphics/QVLabelGraphic.h"
#include "labels/QVLabelPageRenderer.h"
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
class QVList;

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
    void setDesignSource(std::function<const QVLabel *()> source);
    const QVLabel *design() const;
    void setLabelFormatInLabelOrientation(const std::optional<QVariantMap> &format, quint32 orientation);
    const std::optional<QVariantMap> &labelFormat() const { return mRenderer.labelFormat(); }
    quint32 labelOrientation() const { return mRenderer.labelOrientation(); }
    quint32 poseNumber() const { return mRenderer.poseNumber(); }
    void setPoseNumber(quint32 number) { mRenderer.setPoseNumber(number); }
    quint32 poseStart() const { return mRenderer.poseStart(); }
    void setPoseStart(quint32 start) { mRenderer.setPoseStart(start); }
    // The rows to print; by default the document's rowsForLabels.
    void setRowsSource(std::function<QVIntegerArray()> source) { mRowsSource = std::move(source); }
    // The list the tokens read; by default the document's.
    void setList(QVList *list);
    // The pages of the last load: what printing copies to print them.
    const QVLabelPageRenderer &renderer() const { return mRenderer; }

    // --- loading and paging
    // Reads the rows again, paginates, brings `page` into range, lays it out.
    void load(qint64 page);
    void load() { load(1); }
    // Lays out the page of pageIndex from the rows of the last load.
    void loadPage();
    qint64 pageIndex() const { return mRenderer.pagination().pageIndex; }
    // Nothing outside 1 … page count.
    void setPageIndex(qint64 index);
    qint64 pageNumber() const { return mRenderer.pageCount(); }
    // Labels per page at the last load.
    quint32 labelNumber() const { return mLabelFormatLabelNumber; }
    const QVLabelPagination &pagination() const { return mRenderer.pagination(); }
    const QList<QVLabelViewerGraphicLabelView> &labelViews() const { return mLabelViews; }
    qint64 rowCount() const { return mRenderer.rows().numberOfItems(); }

    // The cells of any page of the last load, filled.
    QList<QVLabelViewerGraphicLabelView> cellsForPage(qint64 page) const;
    QSizeF pageSize() const { return mRenderer.pageSize(); }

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
    // The renderer's list document, list and design: the document's unless
    // others were set.
    void configureRenderer();

    std::function<const QVLabel *()> mDesignSource;
    std::function<QVIntegerArray()> mRowsSource;
    QVList *mList = nullptr; // not owned
    quint32 mLabelFormatLabelNumber = 0;
    QVLabelPageRenderer mRenderer;
    QList<QVLabelViewerGraphicLabelView> mLabelViews;
    int mScale = 100;
};
