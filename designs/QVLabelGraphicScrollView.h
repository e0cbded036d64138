#pragma once
// The scroll view of the graphic editors and viewers: it scrolls and zooms
// the canvas it holds (25 to 800 %) through the canvas's paint transform,
// never by resizing it; it shows our own rulers in its margins, and the
// zoom pop-up beside its horizontal scroll bar.

#include <QAbstractScrollArea>
#include <QPointer>

class QComboBox;
class QVRulerView;

class QVLabelGraphicScrollView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr float kMinimumFactor = 0.25f;
    static constexpr float kMaximumFactor = 8.0f;
    // Room around the sheet, pixels.
    static constexpr int kMargin = 0;

    // Takes `canvas` as the widget filling its viewport.
    explicit QVLabelGraphicScrollView(QWidget *canvas, QWidget *parent = nullptr);
    ~QVLabelGraphicScrollView() override;

    QWidget *documentView() const { return mCanvas; }
    float scaleFactor() const { return mScaleFactor; }
    // Clamped to 0.25 … 8; the same factor changes nothing.
    void setScaleFactor(float factor);
    // The size of what is scrolled, points.
    void setContentSize(const QSizeF &points);
    QSizeF contentSize() const { return mContentSize; }
    // The scrolled offset, pixels.
    QPointF offset() const;
    // Scrolls so that a rectangle of points is visible.
    void scrollToVisible(const QRectF &points);

    // The zoom pop-up: items tagged with their percentage.
    QComboBox *scaleMenu() const { return mScaleMenu; }
    void selectScale(int percent);

    bool rulersVisible() const { return mRulersVisible; }
    void setRulersVisible(bool visible);
    QVRulerView *horizontalRuler() const { return mHorizontalRuler; }
    QVRulerView *verticalRuler() const { return mVerticalRuler; }

    QSize sizeHint() const override { return {640, 480}; }

signals:
    // The user chose a zoom from the pop-up (percent).
    void scaleChosen(int percent);
    void didScroll();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;

private:
    void updateScrollBars();
    void layoutChildren();

    QPointer<QWidget> mCanvas;
    QComboBox *mScaleMenu = nullptr;
    QVRulerView *mHorizontalRuler = nullptr;
    QVRulerView *mVerticalRuler = nullptr;
    float mScaleFactor = 1.0f;
    QSizeF mContentSize{595.28, 841.89};
    bool mRulersVisible = false;
};
