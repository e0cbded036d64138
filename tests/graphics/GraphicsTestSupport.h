#pragma once
// What the graphics' tests share: a small canvas (the graphic view the
// label and sheet editors will be) over a real document window, with the
// design's changed flag, a zoom and a page of its own; rendering of
// graphics into images through the one drawing of each graphic; and
// probes of pixels.

#include "../table/GridTestList.h"

#include "app/QVDocumentController.h"
#include "graphics/QVGraphicView.h"
#include "graphics/QVLabelGraphic.h"
#include "graphics/QVLabelList.h"
#include "graphics/QVLabelRenderingView.h"
#include "model/QVSheet.h"
#include "platform/QVUndoManager.h"
#include "window/QVDocument.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace GraphicsTest {

// A canvas that holds its graphics and counts what graphics ask of it.
class TestCanvas : public QVGraphicView
{
public:
    explicit TestCanvas(QVDocument *document = nullptr, QWidget *parent = nullptr) : QVGraphicView(parent)
    {
        setDocument(document, document);
        resize(400, 300);
    }

    QList<QVLabelGraphicPtr> graphics() const override { return mGraphics; }
    bool isEditorDirty() const override { return mDirty; }
    void setEditorDirty(bool dirty) override { mDirty = dirty; }
    qint16 scale() const override { return mScale; }
    QSizeF labelDocumentSize() const override { return mPage; }
    bool offersColumnTokens() const override { return !mSheet; }
    QVLabelGraphic *creatingGraphic() const override { return mCreating; }
    void invalidateGraphic(QVLabelGraphic *graphic) override
    {
        ++mInvalidations;
        QVGraphicView::invalidateGraphic(graphic);
    }
    void updateInspector() override { ++mInspectorUpdates; }
    void updateRulers() override { ++mRulerUpdates; }

    // Puts a graphic in front (index 0) and makes this its canvas.
    template <typename T> std::shared_ptr<T> add(std::shared_ptr<T> graphic)
    {
        mGraphics.prepend(graphic);
        graphic->setGraphicView(this);
        return graphic;
    }
    void select(const QVLabelGraphicPtr &graphic) { setSelectedGraphics({graphic}); }

    QList<QVLabelGraphicPtr> mGraphics;
    bool mDirty = false;
    qint16 mScale = 100;
    QSizeF mPage{300, 400};
    bool mSheet = false;
    QVLabelGraphic *mCreating = nullptr;
    int mInvalidations = 0;
    int mInspectorUpdates = 0;
    int mRulerUpdates = 0;

protected:
    // The canvas's drawing: from the last graphic to the first, each
    // clipped to its drawing bounds, then the knobs of the selection.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setTransform(pointsToWidget());
        for (qsizetype i = mGraphics.size() - 1; i >= 0; --i) {
            QVLabelGraphic &graphic = *mGraphics[i];
            painter.save();
            painter.setClipRect(graphic.drawingBounds(), Qt::IntersectClip);
            if (graphic.isInvisible() && !graphicIsSelected(&graphic) && editingGraphic() != &graphic)
                graphic.drawInvisible(painter, this);
            else
                graphic.drawInViewIsSelected(painter, this, false);
            painter.restore();
        }
        for (const QVLabelGraphicPtr &graphic : selectedGraphics())
            graphic->drawHandlesInView(painter, this);
    }
};

// A document window over the grid's test list, and a canvas on it.
struct CanvasOnDocument
{
    std::unique_ptr<QVDocument> document;
    std::unique_ptr<TestCanvas> canvas;

    explicit CanvasOnDocument(quint32 rows = 12)
    {
        QVDocumentController::Opening opening;
        opening.document = GridTest::makeDocument({.rows = rows});
        document = std::make_unique<QVDocument>(std::move(opening));
        canvas = std::make_unique<TestCanvas>(document.get());
        undo().removeAllActions();
    }
    QVUndoManager &undo() { return document->listDocument().undoManager(); }
    QVList &list() { return document->listDocument().editableList(); }
    // Ends the step being recorded, as the end of the event does.
    void endEvent() { undo().closeImplicitGroup(); }
};

// The graphics drawn into an image of `size` pixels at `scale` pixels per
// point, on white or on transparency.
inline QImage render(const QList<QVLabelGraphicPtr> &graphics, QSize size, qreal scale = 1,
                     bool transparent = false, QVGraphicView *view = nullptr, bool selected = false)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(transparent ? Qt::transparent : Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    for (qsizetype i = graphics.size() - 1; i >= 0; --i)
        graphics[i]->drawInViewIsSelected(painter, view, selected);
    painter.end();
    return image;
}

inline QImage render(const QVLabelGraphicPtr &graphic, QSize size, qreal scale = 1, bool transparent = false)
{
    return render(QList<QVLabelGraphicPtr>{graphic}, size, scale, transparent);
}

// The colour of a pixel, unpremultiplied.
inline QColor pixel(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Whether two colours agree within `tolerance` on each component (0-255).
inline bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

inline ::testing::AssertionResult colourIs(const QImage &image, int x, int y, const QColor &expected,
                                           int tolerance = 3)
{
    const QColor found = pixel(image, x, y);
    if (near(found, expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "at (" << x << ", " << y << ") found rgba(" << found.red() << ", " << found.green() << ", "
           << found.blue() << ", " << found.alpha() << "), expected rgba(" << expected.red() << ", "
           << expected.green() << ", " << expected.blue() << ", " << expected.alpha() << ")";
}

// A picture of `size` points, one pixel per point, in quarters of four
// colours (red top-left, green top-right, blue bottom-left, yellow
// bottom-right), so that where it lands can be read back.
inline QImage quarteredPicture(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    const int w = size.width(), h = size.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool right = x >= w / 2, bottom = y >= h / 2;
            image.setPixel(x, y,
                           !right && !bottom  ? qRgb(255, 0, 0)
                           : right && !bottom ? qRgb(0, 255, 0)
                           : !right           ? qRgb(0, 0, 255)
                                              : qRgb(255, 255, 0));
        }
    image.setDevicePixelRatio(1);
    return image;
}

// The identifier of a column of the list by its title.
inline QString columnNamed(QVList &list, const QString &title)
{
    for (const QVColumnPtr &column : list.columns())
        if (column->titre() == title)
            return column->identifier();
    return {};
}

// An A4 sheet whose list block holds the titles and one row of the grid's
// list: a page a row, for prints of many pages.
inline std::shared_ptr<QVSheet> pageARowSheet()
{
    auto sheet = std::make_shared<QVSheet>();
    QVPrintInfo info;
    info.setPaperSize(QVPrintInfo::a4Size());
    sheet->setSheetPrintInfo(&info);
    auto block = std::make_shared<QVLabelList>();
    block->setBounds(QRectF(36, 60, 523, 110));
    sheet->setSheetGraphics(QVDesign::Graphics{block});
    return sheet;
}

} // namespace GraphicsTest
