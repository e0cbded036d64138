// Feeds arbitrary bytes to the reader of archived graphics (the editors'
// pasteboard, and the graphics inside designs and documents): whatever the
// input, reading answers graphics or nothing, and what it answers can be
// drawn, copied, merged and archived again without crash, hang or runaway
// memory, and reads back as many graphics.
#include "graphics/QVLabelGraphicsArchive.h"
#include "graphics/QVLabelGroup.h"
#include "graphics/QVLabelText.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>

namespace {

QApplication &application()
{
    static int argc = 1;
    static char name[] = "QVLabelGraphicsFuzz";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

void exercise(const QVLabelGraphicPtr &graphic, QPainter &painter)
{
    graphic->drawingBounds();
    graphic->drawInViewIsSelected(painter, nullptr, true);
    graphic->drawInvisible(painter, nullptr);
    graphic->hitTestIsSelected(QPointF(10, 10), true);
    graphic->knobUnderPoint(QPointF(0, 0));
    const QVLabelGraphicPtr copy = graphic->mutableCopyGraphic();
    if (const auto text = std::dynamic_pointer_cast<QVLabelText>(copy))
        text->adjustTextStorage(nullptr, 0, 2, 1);
    if (const auto group = std::dynamic_pointer_cast<QVLabelGroup>(copy))
        group->adjustTextStorage(nullptr, 0, 2, 1);
    copy->drawInViewIsSelected(painter, nullptr, false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    application();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QVLabelGraphicPtr> graphics = QVLabelGraphicsArchive::graphicsWithData(bytes);
    if (graphics.isEmpty())
        return 0;
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (const QVLabelGraphicPtr &graphic : graphics)
        exercise(graphic, painter);
    painter.end();
    // What was read writes back, and reads back as many graphics.
    QByteArray again;
    try {
        again = QVLabelGraphicsArchive::archivedDataWithGraphics(graphics);
    } catch (...) {
        std::abort();
    }
    if (QVLabelGraphicsArchive::graphicsWithData(again).size() != graphics.size())
        std::abort();
    return 0;
}
