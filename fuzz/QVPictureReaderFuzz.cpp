// Feeds arbitrary bytes to the one reader of pictures from outside (files
// put on labels, pasted pictures, pictures in documents and stores): it
// answers a picture or nothing, never crashes, never unpacks past its
// bound, and the SVG it hands on to be drawn names nothing outside itself.
#include "values/gui/QVSafeImageReader.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QXmlStreamReader>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QGuiApplication &application()
{
    static int argc = 1;
    static char name[] = "QVPictureReaderFuzz";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

// Every reference the SVG keeps is to itself or to a data: URI, and it
// keeps no instruction nor document type.
void checkNamesNothingOutside(const QByteArray &svg)
{
    QXmlStreamReader reader(svg);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::ProcessingInstruction:
            std::abort();
        case QXmlStreamReader::StartElement:
            for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                if (attribute.name().compare(u"href", Qt::CaseInsensitive) != 0)
                    continue;
                const QStringView value = attribute.value().trimmed();
                if (!value.startsWith(u'#') && !value.startsWith(u"data:", Qt::CaseInsensitive))
                    std::abort();
            }
            break;
        default:
            break;
        }
    }
    // What was written again reads again.
    if (reader.hasError())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    application();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    constexpr qint64 kLimit = 1 << 20;
    bool tooLarge = false;
    if (const std::optional<QByteArray> unpacked = QVSafeImageReader::unpack(bytes, kLimit, &tooLarge)) {
        if (unpacked->size() > kLimit || tooLarge)
            std::abort();
        if (const std::optional<QByteArray> safe = QVSafeImageReader::withoutOutsideReferences(*unpacked))
            checkNamesNothingOutside(*safe);
    }
    if (const std::optional<QByteArray> safe = QVSafeImageReader::withoutOutsideReferences(bytes))
        checkNamesNothingOutside(*safe);
    QVSafeImageReader reader(bytes);
    const QImage image = reader.read();
    if (!image.isNull() && reader.outcome() != QVSafeImageReader::Outcome::Readable)
        std::abort();
    if (qint64(image.width()) * image.height() * 4 > qint64(QImageReader::allocationLimit()) * 1024 * 1024)
        std::abort();
    return 0;
}
