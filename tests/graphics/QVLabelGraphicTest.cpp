// The graphics' fields: defaults of each class, capabilities, the keys the
// archive writes under their conditions, what reading gives back, copies.
#include "GraphicsTestSupport.h"

#include "graphics/QVLabelCircle.h"
#include "graphics/QVLabelGroup.h"
#include "graphics/QVLabelImage.h"
#include "graphics/QVLabelLine.h"
#include "graphics/QVLabelPolygon.h"
#include "graphics/QVLabelRectangle.h"
#include "graphics/QVLabelRectangleRounded.h"
#include "graphics/QVLabelShape.h"
#include "graphics/QVLabelStar.h"
#include "graphics/QVLabelText.h"
#include "graphics/QVLabelTriangle.h"
#include "graphics/QVLabelTriangleRight.h"
#include "platform/QVKeyedArchiver.h"

#include <plist/plist.h>

#include <QSet>

using namespace GraphicsTest;

namespace {

// The keys the archive of a graphic holds for the graphic itself.
QSet<QString> archivedKeys(const QVLabelGraphicPtr &graphic)
{
    // The archive is read back with libplist and not with the unarchiver, so the set shows the
    // keys as they were written, including one that the reader would ignore.
    const QByteArray data =
        QVKeyedArchiver::archivedDataWithRootObject(std::static_pointer_cast<QVCoding>(graphic));
    plist_t root = nullptr;
    plist_from_memory(data.constData(), uint32_t(data.size()), &root);
    uint64_t uid = 0;
    // In a keyed archive "$top" holds a UID under "root", which is an index into the "$objects"
    // array. The graphic's own dictionary is the entry at that index; objects it refers to are
    // entries of their own, so their keys don't mix with its keys.
    plist_get_uid_val(plist_dict_get_item(plist_dict_get_item(root, "$top"), "root"), &uid);
    plist_t object = plist_array_get_item(plist_dict_get_item(root, "$objects"), uint32_t(uid));
    QSet<QString> keys;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(object, &it);
    for (;;) {
        char *key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(object, it, &key, &value);
        // libplist reports the end of the dictionary with a null key, so this is the loop's way
        // out.
        if (!key)
            break;
        // "$class" is the archiver's reference to the class description. It is left out so that
        // the expected sets name fields only.
        if (QLatin1String(key) != QLatin1String("$class"))
            keys.insert(QString::fromUtf8(key));
        // The iteration hands over each key as allocated memory that the caller frees. The value
        // still belongs to the tree and must not be freed here.
        free(key);
    }
    free(it);
    // Frees the whole tree, and with it the dictionary just read. The keys stay valid because
    // QString::fromUtf8 copied them.
    plist_free(root);
    return keys;
}

// Archives the graphic and decodes it again from the bytes alone. The root is asked for under the
// name "QVLabelGraphic" whatever T is, and the result can be null, so callers test it before use.
template <typename T> std::shared_ptr<T> roundTrip(const std::shared_ptr<T> &graphic)
{
    const QByteArray data =
        QVKeyedArchiver::archivedDataWithRootObject(std::static_pointer_cast<QVCoding>(graphic));
    QVKeyedUnarchiver unarchiver(data);
    return unarchiver.decodeRootObjectOfClass<T>(QStringLiteral("QVLabelGraphic"));
}

// Builds an expected set to compare with archivedKeys(). As both are sets, the order of the names
// doesn't matter, and the tests can combine them with + and -.
QSet<QString> keys(std::initializer_list<const char *> names)
{
    QSet<QString> set;
    for (const char *name : names)
        set.insert(QString::fromLatin1(name));
    return set;
}

} // namespace

TEST(QVLabelGraphic, DefaultsOfANewGraphic)
{
    QVLabelGraphic graphic;
    EXPECT_EQ(graphic.fill(), 0u);
    EXPECT_EQ(graphic.stroke(), 0x10000u);
    EXPECT_EQ(graphic.strokeLineWidth(), 1);
    EXPECT_EQ(graphic.strokeColor(), QColor(Qt::black));
    EXPECT_EQ(graphic.fillColor(), QColor(Qt::white));
    // A new graphic has a first fill colour but no second one. The gradient shapes below set both.
    EXPECT_FALSE(graphic.fillColor2().isValid());
    EXPECT_EQ(graphic.shadow(), 0u);
    EXPECT_EQ(graphic.shadowAngle(), 315);
    EXPECT_EQ(graphic.shadowOffset(), 6);
    EXPECT_EQ(graphic.shadowBlur(), 10);
    EXPECT_EQ(graphic.shadowOpacity(), 75);
    EXPECT_EQ(graphic.opacity(), 100);
    EXPECT_EQ(graphic.rotation(), 0);
    EXPECT_EQ(graphic.fillImageColorAlpha(), 50);
    EXPECT_EQ(graphic.bounds(), QRectF(0, 0, 1, 1));
    EXPECT_TRUE(graphic.bezierPath().isEmpty());

    // The shapes' look: a gradient from blue to pale green at 50 degrees
    // with the default shadow.
    for (const QVLabelGraphicPtr &shape : {QVLabelGraphicPtr(std::make_shared<QVLabelRectangle>()),
                                           QVLabelGraphicPtr(std::make_shared<QVLabelCircle>()),
                                           QVLabelGraphicPtr(std::make_shared<QVLabelTriangle>()),
                                           QVLabelGraphicPtr(std::make_shared<QVLabelTriangleRight>()),
                                           QVLabelGraphicPtr(std::make_shared<QVLabelPolygon>()),
                                           QVLabelGraphicPtr(std::make_shared<QVLabelStar>()),
                                           QVLabelGraphicPtr(std::make_shared<QVLabelRectangleRounded>())}) {
        // The same checks run for seven classes, so the class name is added to a failure's message
        // to tell which one broke.
        SCOPED_TRACE(shape->archiveClassName().toStdString());
        EXPECT_EQ(shape->fill(), 2u);
        EXPECT_EQ(shape->fillAngle(), 50);
        EXPECT_EQ(shape->fillColor(), QColor(89, 139, 236));
        EXPECT_EQ(shape->fillColor2(), QColor(215, 255, 224));
        // Only the presence of a shadow is required, not a particular value.
        EXPECT_NE(shape->shadow(), 0u);
        EXPECT_EQ(shape->stroke(), 0x10000u);
    }
    EXPECT_EQ(QVLabelPolygon().sides(), 5u);
    EXPECT_EQ(QVLabelStar().sides(), 5u);
    EXPECT_EQ(QVLabelRectangleRounded().radius(), 5);
    // A line, a text, a picture and a group keep the plain look, with no
    // frame for the last three.
    QVLabelLine line;
    EXPECT_EQ(line.stroke(), 0x10000u);
    EXPECT_EQ(line.shadow(), 0u);
    EXPECT_EQ(QVLabelText().stroke(), 0u);
    EXPECT_EQ(QVLabelImage().stroke(), 0u);
    EXPECT_EQ(QVLabelImage().imageZoom(), 1);
    EXPECT_EQ(QVLabelGroup().stroke(), 0u);
}

// Each row pairs a new graphic with ten expected answers, written as a string of 1 and 0, and with
// its knob mask. For example "0111000000" for the line means that it can be stroked, shadowed and
// made opaque or not, and nothing else in the list.
TEST(QVLabelGraphic, CapabilitiesOfEachClass)
{
    struct Row
    {
        QVLabelGraphicPtr graphic;
        const char *answers; // fill stroke shadow opacify rotate mask valign natural editable grouped
        quint32 knobMask;
    };
    // The rows differ in few places: the star doesn't rotate though the polygon does, only the
    // picture can be masked, only the text is editable and aligns vertically, and only the group
    // is grouped. The line's mask 0x102 has just bits 1 and 8 set, where the others have all 32.
    const Row rows[] = {
        {std::make_shared<QVLabelGraphic>(), "1111000100", 0xFFFFFFFF},
        {std::make_shared<QVLabelRectangle>(), "1111100100", 0xFFFFFFFF},
        {std::make_shared<QVLabelCircle>(), "1111100100", 0xFFFFFFFF},
        {std::make_shared<QVLabelTriangle>(), "1111100100", 0xFFFFFFFF},
        {std::make_shared<QVLabelTriangleRight>(), "1111100100", 0xFFFFFFFF},
        {std::make_shared<QVLabelLine>(), "0111000000", 0x102},
        {std::make_shared<QVLabelPolygon>(), "1111100100", 0xFFFFFFFF},
        {std::make_shared<QVLabelRectangleRounded>(), "1111100100", 0xFFFFFFFF},
        {std::make_shared<QVLabelStar>(), "1111000100", 0xFFFFFFFF},
        {std::make_shared<QVLabelText>(), "1111101110", 0xFFFFFFFF},
        {std::make_shared<QVLabelImage>(), "0111110100", 0xFFFFFFFF},
        {std::make_shared<QVLabelGroup>(), "0000000101", 0xFFFFFFFF},
    };
    for (const Row &row : rows) {
        // The questions are put through the base class, so the answers must come from the object's
        // real class.
        const QVLabelGraphic &g = *row.graphic;
        SCOPED_TRACE(g.archiveClassName().toStdString());
        // The order must be that of the characters in each row's string, since the two are matched
        // by index alone.
        const bool answers[] = {g.canFill(),    g.canStroke(), g.canShadow(),        g.canOpacify(),
                                g.canRotate(),  g.canMask(),   g.canVerticalAlign(), g.hasNaturalSize(),
                                g.isEditable(), g.isGrouped()};
        // The 10 is the length of both the array and the strings. A new capability needs an entry
        // in the array, a character in each row and a higher bound here.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(answers[i], row.answers[i] == '1') << "answer " << i;
        EXPECT_EQ(g.knobMask(), row.knobMask);
        EXPECT_TRUE(g.canLock());
        EXPECT_FALSE(g.isMasked());
        EXPECT_FALSE(g.canHorizontalAlign());
        EXPECT_FALSE(g.hasListParameters());
    }
}

TEST(QVLabelGraphic, LockAndInvisibility)
{
    QVLabelRectangle rectangle;
    // A value with one bit set and one with three are tried: both lock the graphic, and a locked
    // graphic can't be deleted.
    for (quint32 lock : {1u, 7u}) {
        rectangle.setLock(lock);
        EXPECT_TRUE(rectangle.isLocked());
        EXPECT_FALSE(rectangle.canDelete());
    }
    rectangle.setLock(0);
    EXPECT_TRUE(rectangle.canDelete());

    struct Case
    {
        quint32 fill, stroke;
        float opacity;
        bool invisible;
    };
    // Zero opacity hides a shape even with a fill and a stroke; otherwise it takes no fill and no
    // stroke together. The rectangle keeps its default shadow in all cases, so the second one also
    // shows that a shadow alone doesn't make it visible. An opacity of 1 is still visible.
    for (const Case &c : {Case{1, 0x10000, 0, true}, Case{0, 0, 100, true}, Case{1, 0, 100, false},
                          Case{0, 0x10000, 100, false}, Case{0, 0x10001, 1, false}}) {
        QVLabelRectangle shape;
        shape.setFill(c.fill);
        shape.setStroke(c.stroke);
        shape.setOpacity(c.opacity);
        EXPECT_EQ(shape.isInvisible(), c.invisible) << c.fill << " " << c.stroke << " " << c.opacity;
    }
    // A line never is; a text is when its text is blank too; a group when
    // all its children are.
    QVLabelLine line;
    line.setOpacity(0);
    EXPECT_FALSE(line.isInvisible());
    QVLabelText text;
    // A new text has no stroke and no fill, so its contents alone decide here, and spaces, tabs
    // and line breaks count as blank.
    text.setContents(QStringLiteral("  \n\t "));
    EXPECT_TRUE(text.isInvisible());
    text.setContents(QStringLiteral(" a "));
    EXPECT_FALSE(text.isInvisible());
    auto hidden = std::make_shared<QVLabelRectangle>();
    hidden->setOpacity(0);
    QVLabelGroup group;
    group.setGraphics({hidden});
    EXPECT_TRUE(group.isInvisible());
    // One visible child is enough to make the group visible. graphics() gives access to the
    // group's own list, so the append takes effect at once.
    group.graphics().append(std::make_shared<QVLabelRectangle>());
    EXPECT_FALSE(group.isInvisible());
    EXPECT_FALSE(QVLabelImage().isInvisible());
}

TEST(QVLabelGraphicArchive, KeysAreWrittenUnderTheirConditions)
{
    const QSet<QString> always = keys(
        {"QVLabel_Bounds", "QVLabel_Proportions", "QVLabel_Opacity", "QVLabel_Rotation", "QVLabel_Lock"});
    // A new graphic has no fill and no shadow but does have a stroke, which must be removed to
    // leave the five unconditional keys.
    auto bare = std::make_shared<QVLabelGraphic>();
    bare->setStroke(0);
    EXPECT_EQ(archivedKeys(bare), always);

    // The default stroke is kept, so three stroke keys, three fill keys and six shadow keys join
    // the five: 17 in all. No second fill colour is written for this fill.
    auto colour = std::make_shared<QVLabelGraphic>();
    colour->setFill(1);
    colour->setShadow(1);
    EXPECT_EQ(archivedKeys(colour),
              always + keys({"QVLabel_Fill", "QVLabel_Fill_Color", "QVLabel_Fill_Angle", "QVLabel_Stroke",
                             "QVLabel_Stroke_Color", "QVLabel_Stroke_Width", "QVLabel_Shadow",
                             "QVLabel_Shadow_Color", "QVLabel_Shadow_Angle", "QVLabel_Shadow_Offset",
                             "QVLabel_Shadow_Blur", "QVLabel_Shadow_Opacity"}));

    // A named picture keeps its name and no picture; an embedded one both.
    auto named = std::make_shared<QVLabelGraphic>();
    named->setStroke(0);
    named->setFill(4);
    named->setFillImageOrigin(1);
    named->setFillImageName(QStringLiteral("Bois.jpg"));
    // The picture is set even though the origin is 1, which proves that the origin, and not a lack
    // of data, keeps the picture out of the archive.
    named->setFillImage(quarteredPicture(QSize(4, 4)));
    const QSet<QString> picture = always + keys({"QVLabel_Fill", "QVLabel_Fill_Color", "QVLabel_Fill_Angle",
                                                 "QVLabel_Fill_Image_Origin", "QVLabel_Fill_Image_Name",
                                                 "QVLabel_Fill_Image_Position", "QVLabel_Fill_Image_Alpha"});
    EXPECT_EQ(archivedKeys(named), picture);
    named->setFillImageOrigin(0);
    EXPECT_EQ(archivedKeys(named), picture + keys({"QVLabel_Fill_Image"}));
    // With fill 3 the picture's keys stay and only the alpha goes, so the alpha is tied to fill 4.
    named->setFill(3);
    EXPECT_EQ(archivedKeys(named),
              picture + keys({"QVLabel_Fill_Image"}) - keys({"QVLabel_Fill_Image_Alpha"}));

    // The text's vertical alignment; the line's direction.
    auto text = std::make_shared<QVLabelText>();
    // An empty text writes no contents key; it appears once there are contents.
    EXPECT_EQ(archivedKeys(text), always + keys({"QVLabel_Vertical_Align"}));
    text->setContents(QStringLiteral("Bonjour"));
    EXPECT_TRUE(archivedKeys(text).contains(QStringLiteral("QVLabel_Contents")));
    EXPECT_TRUE(archivedKeys(std::make_shared<QVLabelLine>())
                    .contains(QStringLiteral("QVLabelLine_StartsAtLowerLeft")));
}

TEST(QVLabelGraphicArchive, ReadingDoesNotStartFromTheDefaults)
{
    // Without stroke, fill and shadow only the five unconditional keys are written, so every other
    // value checked below comes from the reader.
    auto bare = std::make_shared<QVLabelGraphic>();
    bare->setStroke(0);
    bare->setBounds(QRectF(10, 20, 30.5, 40));
    bare->setOpacity(80);
    bare->setRotation(12);
    const auto back = roundTrip(bare);
    // Stops the test here if decoding failed, as the lines below dereference the result.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->bounds(), QRectF(10, 20, 30.5, 40));
    // The fill colour, stroke colour and line width come back unset or 0, where a new graphic has
    // white, black and 1.
    EXPECT_FALSE(back->fillColor().isValid());
    EXPECT_EQ(back->strokeLineWidth(), 0);
    EXPECT_FALSE(back->strokeColor().isValid());
    // The shadow's fields and the image alpha do fall back to the values of a new graphic,
    // although their keys are absent.
    EXPECT_EQ(back->shadowColor(), QColor(Qt::black));
    EXPECT_EQ(back->shadowAngle(), 315);
    EXPECT_EQ(back->shadowOffset(), 6);
    EXPECT_EQ(back->shadowBlur(), 10);
    EXPECT_EQ(back->shadowOpacity(), 75);
    EXPECT_EQ(back->fillImageColorAlpha(), 50);
    EXPECT_EQ(back->opacity(), 80);
    EXPECT_EQ(back->rotation(), 12);
}

TEST(QVLabelGraphic, CopiesShareTheCanvasOrNot)
{
    CanvasOnDocument on;
    auto rectangle = on.canvas->add(std::make_shared<QVLabelRectangle>());
    rectangle->setBounds(QRectF(5, 6, 70, 80));
    rectangle->setStrokeColor(QColor(10, 20, 30));
    rectangle->setRotation(33);
    const QVLabelGraphicPtr copy = rectangle->copy();
    // copy() stays attached to the original's canvas, while the mutable copy below belongs to
    // none.
    EXPECT_EQ(copy->graphicView(), on.canvas.get());
    const auto detached = rectangle->mutableCopyAs<QVLabelRectangle>();
    ASSERT_TRUE(detached);
    EXPECT_EQ(detached->graphicView(), nullptr);
    for (const QVLabelGraphicPtr &c : {copy, QVLabelGraphicPtr(detached)}) {
        EXPECT_EQ(c->bounds(), rectangle->bounds());
        EXPECT_EQ(c->strokeColor(), QColor(10, 20, 30));
        EXPECT_EQ(c->rotation(), 33);
        EXPECT_EQ(c->archiveClassName(), QStringLiteral("QVLabelRectangle"));
    }
    // Through the base the designs use.
    const QVCodingPtr other = QVMutableCopying::mutableCopyOf(rectangle);
    // The cast checks that the real class survives a copy made through the base, and the next
    // check that it is a new object and not the same one shared.
    ASSERT_TRUE(std::dynamic_pointer_cast<QVLabelRectangle>(other));
    EXPECT_NE(other.get(), rectangle.get());

    // Order in the canvas's graphics.
    on.canvas->mGraphics.clear();
    QList<QVLabelGraphicPtr> four;
    for (int i = 0; i < 4; ++i)
        four.append(std::make_shared<QVLabelRectangle>());
    for (const auto &g : four)
        on.canvas->mGraphics.append(g);
    // Appending straight to the list gives the graphics no view, so the two that are compared get
    // theirs by hand.
    four[3]->setGraphicView(on.canvas.get());
    four[1]->setGraphicView(on.canvas.get());
    // Index 3 comes after index 1, which gives 1, and the reverse order gives -1.
    EXPECT_EQ(four[3]->compareWithOrder(*four[1]), 1);
    EXPECT_EQ(four[1]->compareWithOrder(*four[3]), -1);
}
