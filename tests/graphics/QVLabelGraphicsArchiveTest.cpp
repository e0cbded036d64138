// Keyed archives of graphics: every class comes back (nested groups,
// masked pictures, both kinds of token), a design read and written again
// gives the same bytes, old archives are read as they were meant, and
// damaged or hostile ones fail cleanly or draw nothing.
#include "GraphicsTestSupport.h"
#include "support/TestPaths.h"

#include "graphics/QVLabelCircle.h"
#include "graphics/QVLabelGraphicsArchive.h"
#include "graphics/QVLabelGroup.h"
#include "graphics/QVLabelImage.h"
#include "graphics/QVLabelLine.h"
#include "graphics/QVLabelPolygon.h"
#include "graphics/QVLabelRectangle.h"
#include "graphics/QVLabelRectangleRounded.h"
#include "graphics/QVLabelStar.h"
#include "graphics/QVLabelText.h"
#include "graphics/QVLabelTextAttachmentCell.h"
#include "graphics/QVLabelTextFunctionAttachmentCell.h"
#include "graphics/QVLabelTriangle.h"
#include "graphics/QVLabelTriangleRight.h"
#include "graphics/QVPicture.h"
#include "model/QVLabel.h"
#include "model/QVListArchive.h"
#include "model/QVPreferredLabels.h"
#include "model/QVPreferredSheets.h"
#include "model/QVSheet.h"
#include "platform/QVKeyedArchiver.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <plist/plist.h>

using namespace GraphicsTest;

namespace {

// One graphic of every class, with values away from their defaults.
QList<QVLabelGraphicPtr> everyGraphic()
{
    // The order of this list is a contract: EveryClassComesBack picks graphics by index, 0 for the
    // rectangle, 4 for the line, 5 to 7 for polygon, star and rounded rectangle, 8 for the text, 9
    // for the picture and 10 for the outer group. It uses static casts there, so a new graphic
    // belongs at the end; one put in the middle would shift the indexes and cast objects to the
    // wrong class.
    QList<QVLabelGraphicPtr> graphics;
    auto rectangle = std::make_shared<QVLabelRectangle>();
    rectangle->setBounds(QRectF(10, 20, 30.5, 40));
    rectangle->setFill(4);
    rectangle->setFillImage(quarteredPicture(QSize(8, 6)));
    rectangle->setFillImagePosition(4);
    rectangle->setFillImageColorAlpha(30);
    rectangle->setStroke(0x10002);
    rectangle->setStrokeWidth(2.5f);
    rectangle->setStrokeColor(QColor(10, 20, 30, 40));
    rectangle->setShadowAngle(100);
    rectangle->setShadowBlur(3);
    rectangle->setRotation(22.5f);
    rectangle->setLock(1);
    rectangle->setProportions(1);
    graphics << rectangle;
    auto circle = std::make_shared<QVLabelCircle>();
    circle->setOpacity(45);
    graphics << circle;
    graphics << std::make_shared<QVLabelTriangle>() << std::make_shared<QVLabelTriangleRight>();
    auto line = std::make_shared<QVLabelLine>();
    line->setBounds(QRectF(0, 0, 30, 40));
    line->setStartsAtLowerLeft(true);
    graphics << line;
    auto polygon = std::make_shared<QVLabelPolygon>();
    polygon->setSides(7);
    auto star = std::make_shared<QVLabelStar>();
    star->setSides(11);
    auto rounded = std::make_shared<QVLabelRectangleRounded>();
    rounded->setRadius(12.5f);
    graphics << polygon << star << rounded;

    auto text = std::make_shared<QVLabelText>();
    text->setBounds(QRectF(5, 5, 120, 40));
    text->setVerticalAlign(2);
    auto column = std::make_shared<QVLabelTextAttachmentCell>();
    column->setColumnIdentifier(QStringLiteral("col-1"));
    column->setTitle(QStringLiteral("Nom"));
    column->setTextColor(Qt::red);
    auto function = std::make_shared<QVLabelTextFunctionAttachmentCell>();
    function->setFunctionCode(0x20001);
    function->setTitle(QStringLiteral("Page"));
    // The run lengths must add up to the length of the string: "M. " is 3, the first U+FFFC 1, ",
    // p. " 5 and the last U+FFFC 1, which makes 10. U+FFFC is the character that stands in for an
    // attachment, so runs 1 and 3, each one character long, carry the cells.
    QVAttributedString contents;
    contents.string = QStringLiteral("M. \uFFFC, p. \uFFFC");
    QVAttributedRun plain{.length = 3};
    plain.hasFont = true;
    plain.font = QVFontValue{QStringLiteral("Helvetica"), 12, 0};
    plain.hasParagraphStyle = true;
    plain.paragraphStyle.alignment = QVParagraphStyleValue::Centre;
    // Copied once the font and paragraph style are in place, so the four runs share them and
    // differ in length and attachment alone.
    QVAttributedRun first = plain, between = plain, second = plain;
    first.length = 1;
    first.hasAttachment = true;
    first.attachment.cell = column;
    between.length = 5;
    second.length = 1;
    second.hasAttachment = true;
    second.attachment.cell = function;
    contents.runs = {plain, first, between, second};
    text->setContents(contents);
    graphics << text;

    auto picture = std::make_shared<QVLabelImage>();
    picture->setBounds(QRectF(0, 0, 50, 40));
    picture->setImage(quarteredPicture(QSize(50, 40)));
    picture->setStroke(0x10000);
    picture->setOpacity(60);
    auto mask = std::make_shared<QVLabelRectangleRounded>();
    mask->setBounds(QRectF(5, 5, 30, 30));
    // Stroke and opacity are set on the picture before the mask goes on. EveryClassComesBack takes
    // the mask off the copy and expects 0x10000 and 60 again, so the picture's own values have to
    // survive both the masking and the archive.
    picture->maskWithGraphic(mask);
    picture->setImageZoom(1.25f);
    graphics << picture;

    auto inner = std::make_shared<QVLabelGroup>();
    // Two levels deep: the outer group holds this one and a line. The test reads the inner group
    // at index 0 of the outer and the circle at index 1 of the inner, so the order of members
    // counts at both levels.
    inner->setGraphics({std::make_shared<QVLabelRectangle>(), std::make_shared<QVLabelCircle>()});
    inner->setBoundsGroup(QRectF(0, 0, 1, 1));
    auto outer = std::make_shared<QVLabelGroup>();
    outer->setGraphics({inner, std::make_shared<QVLabelLine>()});
    outer->setBoundsGroup(QRectF(1, 2, 3, 4));
    graphics << outer;
    return graphics;
}

// The property list of an archive changed by `change`.
QByteArray edited(const QByteArray &archive, const std::function<void(plist_t objects)> &change)
{
    // Parses the archive, lets the callback alter the tree in place and writes a new binary
    // property list; the input bytes stay as they were, so one archive can be edited several ways.
    // It must be a readable keyed archive, whose "$objects" entry is the flat table in which
    // objects refer to each other by index (UID). That table belongs to the root, so the callback
    // must not free it.
    plist_t root = nullptr;
    plist_from_memory(archive.constData(), uint32_t(archive.size()), &root);
    change(plist_dict_get_item(root, "$objects"));
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    // QByteArray copies the bytes here, which is why libplist's own buffer can be freed on the
    // next line.
    const QByteArray result(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    plist_free(root);
    return result;
}

// Every object dictionary that holds `key`.
void forEachObjectWithKey(plist_t objects, const char *key,
                          const std::function<void(plist_t object)> &function)
{
    // Walks the flat table rather than the object graph, so nested objects are found without
    // following references. The callback gets the node itself, not a copy, and may replace or
    // remove the very key that was searched for, since the walk goes by array index.
    for (uint32_t i = 0; i < plist_array_get_size(objects); ++i) {
        plist_t object = plist_array_get_item(objects, i);
        // The type is tested first because the table also holds plain values such as strings,
        // numbers and data; its first entry in a keyed archive is the string "$null".
        if (plist_get_node_type(object) == PLIST_DICT && plist_dict_get_item(object, key))
            function(object);
    }
}

// Objects in a keyed archive point to a shared class record through their "$class" reference, so
// changing the one record that names `from` turns all objects of that class into `to`. The object
// dictionaries themselves are not touched.
void renameClass(plist_t objects, const char *from, const char *to)
{
    for (uint32_t i = 0; i < plist_array_get_size(objects); ++i) {
        // Entries that are no dictionary, or have no class name, give null here and fall through
        // the rest of the loop.
        plist_t name = plist_dict_get_item(plist_array_get_item(objects, i), "$classname");
        char *text = nullptr;
        if (name)
            plist_get_string_val(name, &text);
        // `text` stays null for entries without a name, so it has to be tested before the
        // comparison; the free at the end of the loop accepts null too.
        if (text && QLatin1String(text) == QLatin1String(from)) {
            plist_set_string_val(name, to);
            // The record also lists the class with its ancestors under "$classes". That list is
            // replaced as well, down to the new name and NSObject; otherwise it would still name
            // the old class and its real base classes, and a reader could fall back on one of
            // them.
            plist_t chain = plist_new_array();
            plist_array_append_item(chain, plist_new_string(to));
            plist_array_append_item(chain, plist_new_string("NSObject"));
            plist_dict_set_item(plist_array_get_item(objects, i), "$classes", chain);
        }
        free(text);
    }
}

// The CRC-32 that PNG puts after each chunk, worked out bit by bit with the reflected polynomial
// 0xEDB88320. It starts with all bits set and inverts the result, so no bytes at all give
// ~0xFFFFFFFF, which is 0.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (char c : bytes) {
        // The cast matters where char is signed: a byte such as 0x89 would otherwise widen to
        // 0xFFFFFF89 and disturb the upper 24 bits of the sum.
        crc ^= quint8(c);
        // One round for each bit. 0 - (crc & 1) is a mask made without a branch: a low bit of 1
        // wraps round to 0xFFFFFFFF and lets the polynomial through, a low bit of 0 gives 0 and
        // leaves just the shift.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// The start of a PNG file that says it is `width` by `height` pixels.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    // The chunk starts with its type because the CRC covers type and data but not the length in
    // front of them. Signature, length, chunk and CRC make 8 + 4 + 17 + 4 = 33 bytes, and the
    // zeros bring the file to 97, however large a picture it announces.
    QByteArray chunk("IHDR");
    char size[8];
    // PNG stores its numbers with the high byte first, so width and height are written that way
    // whatever the machine's own order.
    qToBigEndian(width, size);
    qToBigEndian(height, size + 4);
    // The explicit 5 is needed: the string holds zero bytes, and an append without a length would
    // stop at the first of them. The values say 8 bits a sample and colour with alpha, with the
    // standard compression and filter and no interlacing.
    chunk.append(size, 8).append("\x08\x06\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    char length[4], crc[4];
    // The length counts the data without the type: 4 bytes of width, 4 of height and the 5 that
    // follow.
    qToBigEndian(quint32(13), length);
    qToBigEndian(crc32(chunk), crc);
    png.append(length, 4).append(chunk).append(crc, 4);
    return png + QByteArray(64, '\0');
}

} // namespace

TEST(QVLabelGraphicsArchive, EveryClassComesBack)
{
    const QList<QVLabelGraphicPtr> graphics = everyGraphic();
    const QByteArray data = QVLabelGraphicsArchive::archivedDataWithGraphics(graphics);
    QString error;
    const QList<QVLabelGraphicPtr> back = QVLabelGraphicsArchive::graphicsWithData(data, &error);
    // An assertion that stops the test, because the loop and the casts below index into `back`; a
    // failed read gives an empty list, and the reader's error is then printed.
    ASSERT_EQ(back.size(), graphics.size()) << error.toStdString();
    for (qsizetype i = 0; i < graphics.size(); ++i) {
        SCOPED_TRACE(graphics[i]->archiveClassName().toStdString());
        EXPECT_EQ(back[i]->archiveClassName(), graphics[i]->archiveClassName());
        EXPECT_EQ(back[i]->bounds(), graphics[i]->bounds());
        EXPECT_EQ(back[i]->fill(), graphics[i]->fill());
        EXPECT_EQ(back[i]->stroke(), graphics[i]->stroke());
        EXPECT_EQ(back[i]->rotation(), graphics[i]->rotation());
        EXPECT_EQ(back[i]->opacity(), graphics[i]->opacity());
        // Drawn, they look the same.
        const QImage a = render(graphics[i], QSize(140, 80)), b = render(back[i], QSize(140, 80));
        // Compares whole images, so a value that has no check of its own still shows up if it
        // changes the drawing. The 140 by 80 surface leaves room for the widest graphic of the
        // list, the text, which reaches from 5 to 125.
        EXPECT_EQ(a, b);
    }
    // The loop compared what all graphics share; from here on come the values that belong to
    // single classes or that it left out, each against what everyGraphic() set.
    const auto rectangle = std::static_pointer_cast<QVLabelRectangle>(back[0]);
    EXPECT_EQ(rectangle->strokeColor(), QColor(10, 20, 30, 40));
    EXPECT_EQ(rectangle->strokeLineWidth(), 2.5f);
    EXPECT_EQ(rectangle->fillImage().size(), QSize(8, 6));
    EXPECT_EQ(rectangle->fillImageColorAlpha(), 30);
    EXPECT_EQ(rectangle->lock(), 1u);
    EXPECT_EQ(rectangle->proportions(), 1u);
    EXPECT_TRUE(std::static_pointer_cast<QVLabelLine>(back[4])->startsAtLowerLeft());
    EXPECT_EQ(std::static_pointer_cast<QVLabelPolygon>(back[5])->sides(), 7u);
    EXPECT_EQ(std::static_pointer_cast<QVLabelStar>(back[6])->sides(), 11u);
    EXPECT_EQ(std::static_pointer_cast<QVLabelRectangleRounded>(back[7])->radius(), 12.5f);
    const auto text = std::static_pointer_cast<QVLabelText>(back[8]);
    EXPECT_EQ(text->verticalAlign(), 2u);
    EXPECT_EQ(text->contents().string, QStringLiteral("M. \uFFFC, p. \uFFFC"));
    // The cast is a dynamic one because an attachment's cell may be either kind of token. It gives
    // null, and the assertion fails, if the column token came back as something else.
    const auto column =
        std::dynamic_pointer_cast<QVLabelTextAttachmentCell>(text->contents().runs[1].attachment.cell);
    ASSERT_TRUE(column);
    EXPECT_EQ(column->columnIdentifier(), QStringLiteral("col-1"));
    EXPECT_EQ(column->textColor(), QColor(Qt::red));
    const auto function = std::dynamic_pointer_cast<QVLabelTextFunctionAttachmentCell>(
        text->contents().runs[3].attachment.cell);
    ASSERT_TRUE(function);
    EXPECT_EQ(function->functionCode(), 0x20001u);
    EXPECT_TRUE(text->contents().runs[0].hasParagraphStyle);
    const auto picture = std::static_pointer_cast<QVLabelImage>(back[9]);
    ASSERT_TRUE(std::dynamic_pointer_cast<QVLabelRectangleRounded>(picture->maskGraphic()));
    EXPECT_EQ(picture->imageZoom(), 1.25f);
    // The picture's own box must still be 50 by 40 although its mask covers just 30 by 30 from (5,
    // 5), so both boxes have to come through the archive.
    EXPECT_EQ(picture->ownBounds(), QRectF(0, 0, 50, 40));
    EXPECT_EQ(picture->image().size(), QSize(50, 40));
    // Unmasked on purpose before the next two checks, so that they read the picture's own opacity
    // and stroke.
    picture->maskWithGraphic(nullptr);
    EXPECT_EQ(picture->opacity(), 60);
    EXPECT_EQ(picture->stroke(), 0x10000u);
    const auto outer = std::static_pointer_cast<QVLabelGroup>(back[10]);
    ASSERT_EQ(outer->graphics().size(), 2);
    const auto inner = std::dynamic_pointer_cast<QVLabelGroup>(outer->graphics()[0]);
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->graphics().size(), 2);
    EXPECT_TRUE(std::dynamic_pointer_cast<QVLabelCircle>(inner->graphics()[1]));
}

// Every kind of graphic in a label and in a sheet comes back whole through a
// document saved and read again, and through the favourites files.
TEST(QVLabelGraphicsArchive, EveryKindTravelsInDesignsThroughTheDocumentAndTheStores)
{
    const QList<QVLabelGraphicPtr> every = everyGraphic();
    // The yardstick for the whole test: what comes back from the document and from the stores is
    // archived again and compared with these bytes, so a difference in one value of one graphic is
    // enough to fail. The assertion after it keeps an empty archive from serving as the yardstick.
    const QByteArray expected = QVLabelGraphicsArchive::archivedDataWithGraphics(every);
    ASSERT_FALSE(expected.isEmpty());
    QVDesign::Graphics graphics;
    for (const QVLabelGraphicPtr &graphic : every)
        graphics << graphic;
    auto label = std::make_shared<QVLabel>();
    label->setLabelName(QStringLiteral("Adresses"));
    label->setLabelGraphics(graphics);
    auto sheet = std::make_shared<QVSheet>();
    sheet->setSheetName(QStringLiteral("Relevé"));
    sheet->setSheetGraphics(graphics);
    // What a design holds, archived as the graphics alone.
    const auto archivedGraphics = [](const std::optional<QVDesign::Graphics> &held) {
        QList<QVLabelGraphicPtr> back;
        if (held)
            for (const QVCodingPtr &object : *held)
                back << std::dynamic_pointer_cast<QVLabelGraphic>(object);
        // A design without graphics counts as -1, which no list size equals. It therefore fails
        // here, although `back` is then empty and 0 would have matched a design with an empty
        // list.
        EXPECT_EQ(back.size(), held ? held->size() : -1);
        EXPECT_FALSE(back.contains(nullptr));
        // A null in the list means an object that was no graphic. It is not handed to the
        // archiver; the empty result cannot equal `expected`, so the caller's comparison fails
        // too.
        return back.contains(nullptr) ? QByteArray() : QVLabelGraphicsArchive::archivedDataWithGraphics(back);
    };

    CanvasOnDocument on;
    on.list().addLabel(label);
    on.list().addSheet(sheet);
    // The whole list goes out to bytes and into a new QVList, so the checks below look at what was
    // read and not at the objects added above.
    const std::shared_ptr<QVList> read = listWithArchivedData(archivedDataWithList(on.list()));
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->labelWithName(QStringLiteral("Adresses")));
    ASSERT_TRUE(read->sheetWithName(QStringLiteral("Relevé")));
    EXPECT_EQ(archivedGraphics(read->labelWithName(QStringLiteral("Adresses"))->labelGraphics()), expected);
    EXPECT_EQ(archivedGraphics(read->sheetWithName(QStringLiteral("Relevé"))->sheetGraphics()), expected);

    QTemporaryDir folder;
    auto &labels = QVPreferredLabels::sharedManager();
    // The managers are shared by the whole process, so the path is moved to the temporary folder
    // before a design is added.
    labels.setFilePath(folder.filePath(QStringLiteral("QVLabels.plist")));
    // Clears designs the shared manager may still hold from elsewhere, without which the count of
    // 1 expected below would not hold. The sheets get the same treatment.
    labels.setDesigns({});
    ASSERT_TRUE(labels.addLabel(label));
    auto &sheets = QVPreferredSheets::sharedManager();
    sheets.setFilePath(folder.filePath(QStringLiteral("QVSheets.plist")));
    sheets.setDesigns({});
    ASSERT_TRUE(sheets.addDesign(sheet));
    // Reads the file itself instead of asking the manager, so the comparison covers what reached
    // the disk and not what the manager still has in memory.
    const auto fromFile = [](const QString &path) {
        QFile file(path);
        // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and
        // cannot be used in a function that returns one.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    };
    const auto labelsBack = QVDesignStore<QVLabel>::designsFromArchive(fromFile(labels.filePath()));
    const auto sheetsBack = QVDesignStore<QVSheet>::designsFromArchive(fromFile(sheets.filePath()));
    // Both sizes are asserted before front() is called, which is undefined on an empty container.
    ASSERT_EQ(labelsBack.size(), 1u);
    ASSERT_EQ(sheetsBack.size(), 1u);
    EXPECT_EQ(archivedGraphics(labelsBack.front()->labelGraphics()), expected);
    EXPECT_EQ(archivedGraphics(sheetsBack.front()->sheetGraphics()), expected);
}

TEST(QVLabelGraphicsArchive, ReadAndWrittenAgainGivesTheSameBytes)
{
    const QByteArray first = QVLabelGraphicsArchive::archivedDataWithGraphics(everyGraphic());
    const QByteArray second =
        QVLabelGraphicsArchive::archivedDataWithGraphics(QVLabelGraphicsArchive::graphicsWithData(first));
    const QByteArray third =
        QVLabelGraphicsArchive::archivedDataWithGraphics(QVLabelGraphicsArchive::graphicsWithData(second));
    // Byte equality is asked of the second and third archives, both written from graphics that had
    // themselves been read. The first, written from graphics built in memory, has to agree with
    // the second in length.
    EXPECT_EQ(second, third);
    EXPECT_EQ(first.size(), second.size());
    // A picture read from a file is written as that file.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    quarteredPicture(QSize(64, 48)).save(&buffer, "JPEG");
    auto picture = std::make_shared<QVLabelImage>();
    // The picture gets both the decoded image and the bytes it came from. Finding those bytes
    // unbroken in the archive shows that they were passed through and not encoded afresh.
    picture->setImageData(QVPicture::imageFromData(jpeg), jpeg);
    const QByteArray archive = QVLabelGraphicsArchive::archivedDataWithGraphics({picture});
    EXPECT_TRUE(archive.contains(jpeg));
}

TEST(QVLabelGraphicsArchive, OldArchivesReadAsMeant)
{
    auto polygon = std::make_shared<QVLabelPolygon>();
    auto star = std::make_shared<QVLabelStar>();
    auto picture = std::make_shared<QVLabelImage>();
    const QByteArray archive = QVLabelGraphicsArchive::archivedDataWithGraphics({polygon, star, picture});
    // Each case edits the same archive, and edited() returns a new one each time, so the changes
    // do not add up from case to case. The numbers after the callback are what must be read:
    // polygon sides, star sides and zoom.
    const struct
    {
        const char *what;
        std::function<void(plist_t)> change;
        quint32 polygonSides, starSides;
        float zoom;
    } cases[] = {
        {"sides 12, zoom 0",
         [](plist_t objects) {
             // 12 is one above the 11 and 2 one below the 3 that the last case accepts. Numbers
             // outside that range are not moved to the nearest limit: both shapes are expected to
             // read 5, and a zoom of 0 to read 1.
             forEachObjectWithKey(objects, "QVLabelPolygon_Sides", [](plist_t o) {
                 plist_dict_set_item(o, "QVLabelPolygon_Sides", plist_new_uint(12));
             });
             forEachObjectWithKey(objects, "QVLabelStar_Sides", [](plist_t o) {
                 plist_dict_set_item(o, "QVLabelStar_Sides", plist_new_uint(2));
             });
             forEachObjectWithKey(objects, "QVLabelImage_Zoom", [](plist_t o) {
                 plist_dict_set_item(o, "QVLabelImage_Zoom", plist_new_real(0));
             });
         },
         5, 5, 1},
        {"no keys",
         [](plist_t objects) {
             // The keys are taken out altogether, which must lead to the same values as a number
             // out of range: 5 sides and a zoom of 1. The star's key stays, so its 5 is the number
             // it was archived with.
             forEachObjectWithKey(objects, "QVLabelPolygon_Sides",
                                  [](plist_t o) { plist_dict_remove_item(o, "QVLabelPolygon_Sides"); });
             forEachObjectWithKey(objects, "QVLabelImage_Zoom",
                                  [](plist_t o) { plist_dict_remove_item(o, "QVLabelImage_Zoom"); });
         },
         5, 5, 1},
        {"sides 3 and 11",
         [](plist_t objects) {
             // Both ends of the accepted range, which must come back unchanged.
             forEachObjectWithKey(objects, "QVLabelPolygon_Sides", [](plist_t o) {
                 plist_dict_set_item(o, "QVLabelPolygon_Sides", plist_new_uint(3));
             });
             forEachObjectWithKey(objects, "QVLabelStar_Sides", [](plist_t o) {
                 plist_dict_set_item(o, "QVLabelStar_Sides", plist_new_uint(11));
             });
         },
         3, 11, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        const auto back = QVLabelGraphicsArchive::graphicsWithData(edited(archive, c.change), &error);
        ASSERT_EQ(back.size(), 3) << error.toStdString();
        EXPECT_EQ(std::static_pointer_cast<QVLabelPolygon>(back[0])->sides(), c.polygonSides);
        EXPECT_EQ(std::static_pointer_cast<QVLabelStar>(back[1])->sides(), c.starSides);
        EXPECT_EQ(std::static_pointer_cast<QVLabelImage>(back[2])->imageZoom(), c.zoom);
    }
    // A fill-4 graphic without its picture opacity reads 50; list
    // parameters are kept only by classes that have them.
    auto rectangle = std::make_shared<QVLabelRectangle>();
    rectangle->setFill(4);
    // Any stored value other than 50 would do: with 20 set here, reading 50 later shows that it
    // comes from the missing key and not from the graphic that was written.
    rectangle->setFillImageColorAlpha(20);
    const auto read = QVLabelGraphicsArchive::graphicsWithData(
        edited(QVLabelGraphicsArchive::archivedDataWithGraphics({rectangle}), [](plist_t objects) {
            forEachObjectWithKey(objects, "QVLabel_Fill_Image_Alpha", [](plist_t o) {
                plist_dict_remove_item(o, "QVLabel_Fill_Image_Alpha");
                // Gives a rectangle a key that its class does not keep, so the 0 expected below
                // shows that the value was passed over on reading.
                plist_dict_set_item(o, "QVLabel_List_Parameters", plist_new_uint(0x1202));
            });
        }));
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0]->fillImageColorAlpha(), 50);
    EXPECT_EQ(read[0]->listParameters(), 0u);
}

TEST(QVLabelGraphicsArchive, HostileArchivesFailCleanlyOrDrawNothing)
{
    const QByteArray archive = QVLabelGraphicsArchive::archivedDataWithGraphics(everyGraphic());
    QString error;
    // A class nobody knows.
    EXPECT_TRUE(
        QVLabelGraphicsArchive::graphicsWithData(
            edited(archive, [](plist_t objects) { renameClass(objects, "QVLabelCircle", "QVEvilGraphic"); }),
            &error)
            .isEmpty());
    // Besides returning nothing, a refused read has to say why.
    EXPECT_FALSE(error.isEmpty());
    // Not an archive, or nothing.
    EXPECT_TRUE(QVLabelGraphicsArchive::graphicsWithData(QByteArray("bplist00garbage"), &error).isEmpty());
    EXPECT_TRUE(QVLabelGraphicsArchive::graphicsWithData(QByteArray(), &error).isEmpty());
    // A root that is no array of graphics.
    EXPECT_TRUE(QVLabelGraphicsArchive::graphicsWithData(
                    QVKeyedArchiver::archivedDataWithRootObject(QVariant(QStringLiteral("x"))), &error)
                    .isEmpty());

    // A picture name that is no bare file name is a missing picture.
    auto named = std::make_shared<QVLabelRectangle>();
    named->setFill(3);
    named->setFillImageOrigin(2);
    named->setFillImageName(QStringLiteral("../../etc/passwd"));
    // Shadow and stroke are switched off so that the fill alone could leave a mark; a white pixel
    // then means that no picture was drawn.
    named->setShadow(0);
    named->setStroke(0);
    const auto readNamed =
        QVLabelGraphicsArchive::graphicsWithData(QVLabelGraphicsArchive::archivedDataWithGraphics({named}));
    ASSERT_EQ(readNamed.size(), 1);
    struct Catalogue : QVNamedPictureSource
    {
        // Counts both kinds of request. The source would gladly answer with a 10 by 10 picture, so
        // a count of 0 shows that the name was turned down before the source was asked.
        int asked = 0;
        QSizeF imageSize(quint32, const QString &) override { return ++asked, QSizeF(10, 10); }
        QImage image(quint32, const QString &, const QSizeF &) override
        {
            return ++asked, QImage(10, 10, QImage::Format_ARGB32);
        }
    } catalogue;
    // The source is set for the whole class and lives on this test's stack, so it must be taken
    // away again before the test ends. The check in between is an EXPECT for that reason: an
    // ASSERT would return early and leave the pointer dangling.
    QVLabelGraphic::setNamedPictureSource(&catalogue);
    EXPECT_TRUE(colourIs(render(readNamed[0], QSize(20, 20)), 5, 5, Qt::white, 0));
    QVLabelGraphic::setNamedPictureSource(nullptr);
    EXPECT_EQ(catalogue.asked, 0);

    // A picture that says it is 100000 pixels square is missing; the rest
    // of the archive reads.
    auto huge = std::make_shared<QVLabelImage>();
    huge->setBounds(QRectF(0, 0, 20, 20));
    huge->setImage(quarteredPicture(QSize(4, 4)));
    // At four bytes a pixel such a picture would need 40,000,000,000 bytes, while the file that
    // announces it is 97 bytes long.
    const QByteArray claim = pngClaiming(100000, 100000);
    const QByteArray hugeArchive =
        edited(QVLabelGraphicsArchive::archivedDataWithGraphics({huge}), [&](plist_t objects) {
            forEachObjectWithKey(objects, "NSTIFFRepresentation", [&](plist_t rep) {
                // A new node for each representation, because the dictionary it is put in takes
                // ownership of it; the bytes are copied out of `claim`.
                plist_t data = plist_new_data(claim.constData(), uint64_t(claim.size()));
                plist_dict_set_item(rep, "NSTIFFRepresentation", data);
            });
        });
    const auto readHuge = QVLabelGraphicsArchive::graphicsWithData(hugeArchive, &error);
    ASSERT_EQ(readHuge.size(), 1) << error.toStdString();
    // Still one graphic, but with a null image: the picture's data is lost, not the graphic that
    // holds it.
    EXPECT_TRUE(std::static_pointer_cast<QVLabelImage>(readHuge[0])->image().isNull());
    EXPECT_TRUE(colourIs(render(readHuge[0], QSize(20, 20)), 10, 10, Qt::white, 0));
    // A size that is no number is refused by the archive itself.
    EXPECT_TRUE(QVLabelGraphicsArchive::graphicsWithData(
                    edited(QVLabelGraphicsArchive::archivedDataWithGraphics({huge}),
                           [](plist_t objects) {
                               // "NSReps" picks out the image object itself, whereas
                               // "NSTIFFRepresentation" above picks out its representation. A bad
                               // size there costs the whole archive, unlike the oversized data,
                               // which costs just the picture.
                               forEachObjectWithKey(objects, "NSReps", [](plist_t image) {
                                   plist_dict_set_item(image, "NSSize", plist_new_string("{nan, 1}"));
                               });
                           }),
                    &error)
                    .isEmpty());

    // Values beyond any page are brought in range; bounds that are no
    // rectangle are empty.
    auto wild = std::make_shared<QVLabelRectangle>();
    const auto readWild = QVLabelGraphicsArchive::graphicsWithData(
        edited(QVLabelGraphicsArchive::archivedDataWithGraphics({wild}), [](plist_t objects) {
            forEachObjectWithKey(objects, "QVLabel_Bounds", [](plist_t o) {
                // The results expected below: a width of 1e30 comes down to 1000, a blur that is
                // no number becomes 0, and an opacity of -5 rises to 0.
                plist_dict_set_item(o, "QVLabel_Stroke_Width", plist_new_real(1e30));
                plist_dict_set_item(o, "QVLabel_Shadow_Blur", plist_new_real(std::nan("")));
                plist_dict_set_item(o, "QVLabel_Opacity", plist_new_real(-5));
            });
            // Bounds are not held in the graphic's dictionary but as strings in the table, in the
            // form "{{x, y}, {width, height}}". They are therefore found by their opening "{{" and
            // not by a key, and each string of that shape is replaced.
            for (uint32_t i = 0; i < plist_array_get_size(objects); ++i) {
                plist_t o = plist_array_get_item(objects, i);
                char *text = nullptr;
                if (plist_get_node_type(o) == PLIST_STRING)
                    plist_get_string_val(o, &text);
                if (text && QLatin1String(text).startsWith(QLatin1String("{{")))
                    plist_set_string_val(o, "{{1e300, 0}, {1, 1}}");
                free(text);
            }
        }));
    ASSERT_EQ(readWild.size(), 1);
    EXPECT_EQ(readWild[0]->bounds(), QRectF());
    EXPECT_EQ(readWild[0]->strokeLineWidth(), 1000);
    EXPECT_EQ(readWild[0]->shadowBlur(), 0);
    EXPECT_EQ(readWild[0]->opacity(), 0);
    // The image is thrown away; the point is that drawing these values comes to an end.
    render(readWild[0], QSize(20, 20));
}

TEST(QVLabelGraphicsArchive, GraphicsThatHoldThemselvesAreRefused)
{
    auto picture = std::make_shared<QVLabelImage>();
    // The mask is needed so that the archive has a mask entry, which selfHolding can then turn
    // back on the picture.
    picture->maskWithGraphic(std::make_shared<QVLabelRectangle>());
    auto group = std::make_shared<QVLabelGroup>();
    group->setGraphics({picture});
    const QByteArray archive = QVLabelGraphicsArchive::archivedDataWithGraphics({group});

    // The group's child made the group itself; the picture's mask made the
    // picture itself.
    const auto selfHolding = [&](const char *arrayKey, const char *maskKey) {
        return edited(archive, [&](plist_t objects) {
            // An object's index in the table is also its UID, so the loop positions found here can
            // be used directly as references. The archive holds one group and one picture, so each
            // search has a single match.
            uint32_t groupUID = 0, pictureUID = 0;
            for (uint32_t i = 0; i < plist_array_get_size(objects); ++i) {
                plist_t o = plist_array_get_item(objects, i);
                if (plist_get_node_type(o) != PLIST_DICT)
                    continue;
                if (plist_dict_get_item(o, "QVLabelGroup_Graphics"))
                    groupUID = i;
                if (plist_dict_get_item(o, "QVLabelImage_Mask_Graphic"))
                    pictureUID = i;
            }
            // A null key leaves that part alone, so each loop can be tried by itself and then both
            // together.
            if (arrayKey) {
                uint64_t array = 0;
                plist_get_uid_val(plist_dict_get_item(plist_array_get_item(objects, groupUID), arrayKey),
                                  &array);
                // Two steps are needed: the group's entry is a UID that leads to an array record,
                // and the members' own UIDs stand in that record under "NS.objects".
                plist_t members =
                    plist_dict_get_item(plist_array_get_item(objects, uint32_t(array)), "NS.objects");
                // The group is added after the picture, not in its place: [picture] becomes
                // [picture, group]. That is why the lenient reader below still finds one member
                // once the group has left itself out.
                plist_array_append_item(members, plist_new_uid(groupUID));
            }
            if (maskKey)
                plist_dict_set_item(plist_array_get_item(objects, pictureUID), maskKey,
                                    plist_new_uid(pictureUID));
        });
    };
    QString error;
    // The ordinary reader gives up the whole archive for one cycle and reports an error; it does
    // not return the part that could be read.
    EXPECT_TRUE(
        QVLabelGraphicsArchive::graphicsWithData(selfHolding("QVLabelGroup_Graphics", nullptr), &error)
            .isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(
        QVLabelGraphicsArchive::graphicsWithData(selfHolding(nullptr, "QVLabelImage_Mask_Graphic"), &error)
            .isEmpty());
    // Read by a reader that allows cycles, the group leaves itself out and
    // the picture stays unmasked.
    QVKeyedUnarchiver lenient(selfHolding("QVLabelGroup_Graphics", "QVLabelImage_Mask_Graphic"));
    const QVariantList root =
        lenient.decodeTopObjectOfClasses({QStringLiteral("NSArray"), QStringLiteral("QVLabelGraphic")})
            .toList();
    // value(0) gives an empty variant when the list has no elements, so a failed decode ends at
    // the assertion below and not in an access past the end.
    const auto readGroup = qvObjectFromVariant<QVLabelGroup>(root.value(0));
    ASSERT_TRUE(readGroup);
    ASSERT_EQ(readGroup->graphics().size(), 1);
    const auto readPicture = std::dynamic_pointer_cast<QVLabelImage>(readGroup->graphics()[0]);
    ASSERT_TRUE(readPicture);
    EXPECT_FALSE(readPicture->isMasked());
    // Drawing has to finish, which it could not do by following a group that still contained
    // itself.
    render(readGroup, QSize(10, 10));
}

// The seeds of the graphics' fuzz target (fuzz/QVLabelGraphicsFuzz.cpp):
// written with QUIREL_WRITE_REFERENCES=1, replayed by every test run.
TEST(QVLabelGraphicsArchive, FuzzSeeds)
{
    const QString folder = quirelTestData(QStringLiteral("/graphics/corpus"));
    const QByteArray every = QVLabelGraphicsArchive::archivedDataWithGraphics(everyGraphic());
    auto huge = std::make_shared<QVLabelImage>();
    huge->setImage(quarteredPicture(QSize(4, 4)));
    const QByteArray claim = pngClaiming(100000, 100000);
    auto named = std::make_shared<QVLabelRectangle>();
    named->setFill(3);
    named->setFillImageOrigin(1);
    named->setFillImageName(QStringLiteral("../x"));
    auto group = std::make_shared<QVLabelGroup>();
    group->setGraphics({std::make_shared<QVLabelText>()});
    // The seeds are built on each run, even when nothing is written, so the edits have to keep
    // working on what the archiver produces today.
    const struct
    {
        const char *name;
        QByteArray data;
    } seeds[] = {
        {"every-graphic.bplist", every},
        {"unknown-class.bplist",
         edited(every, [](plist_t objects) { renameClass(objects, "QVLabelStar", "QVEvilGraphic"); })},
        {"dotdot-name.bplist", QVLabelGraphicsArchive::archivedDataWithGraphics({named})},
        {"huge-picture.bplist",
         edited(QVLabelGraphicsArchive::archivedDataWithGraphics({huge}),
                [&](plist_t objects) {
                    forEachObjectWithKey(objects, "NSTIFFRepresentation", [&](plist_t rep) {
                        plist_dict_set_item(rep, "NSTIFFRepresentation",
                                            plist_new_data(claim.constData(), uint64_t(claim.size())));
                    });
                })},
        {"wild-values.bplist",
         edited(every,
                [](plist_t objects) {
                    forEachObjectWithKey(objects, "QVLabel_Opacity", [](plist_t o) {
                        // Opacity serves as the key that finds the graphics, nested ones included;
                        // four values are then replaced in each. These are huge but finite, unlike
                        // the NaN in the test above.
                        plist_dict_set_item(o, "QVLabel_Opacity", plist_new_real(1e300));
                        plist_dict_set_item(o, "QVLabel_Rotation", plist_new_real(-1e300));
                        plist_dict_set_item(o, "QVLabel_Shadow", plist_new_uint(1));
                        plist_dict_set_item(o, "QVLabel_Shadow_Blur", plist_new_real(1e9));
                    });
                })},
        {"self-group.bplist",
         edited(QVLabelGraphicsArchive::archivedDataWithGraphics({group}),
                [](plist_t objects) {
                    for (uint32_t i = 0; i < plist_array_get_size(objects); ++i) {
                        plist_t o = plist_array_get_item(objects, i);
                        if (plist_get_node_type(o) != PLIST_DICT ||
                            !plist_dict_get_item(o, "QVLabelGroup_Graphics"))
                            continue;
                        // The same two steps as in selfHolding: from the group's UID to its array
                        // record, then the group's own index `i` is added to the members, so the
                        // group holds a text and itself.
                        uint64_t array = 0;
                        plist_get_uid_val(plist_dict_get_item(o, "QVLabelGroup_Graphics"), &array);
                        plist_array_append_item(
                            plist_dict_get_item(plist_array_get_item(objects, uint32_t(array)), "NS.objects"),
                            plist_new_uid(i));
                    }
                })},
    };
    // Any text that is not empty switches writing on, "0" included; unset and empty both mean that
    // the files are only looked for.
    const bool write = !qEnvironmentVariableIsEmpty("QUIREL_WRITE_REFERENCES");
    for (const auto &seed : seeds) {
        SCOPED_TRACE(seed.name);
        const QString path = folder + u'/' + QLatin1String(seed.name);
        if (write) {
            // Creates missing parent folders as well and does no harm if the folder is already
            // there.
            QDir().mkpath(folder);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(seed.data);
            // A file just written needs no check, so a writing run skips the one below.
            continue;
        }
        // Only the presence of the file is checked here, not its content. After a change to the
        // format or to everyGraphic() this still passes with the old seeds, and they have to be
        // written again by hand.
        EXPECT_TRUE(QFile::exists(path)) << "run with QUIREL_WRITE_REFERENCES=1 to write the seeds";
    }
}
