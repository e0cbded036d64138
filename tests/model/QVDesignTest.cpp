// Label and record-sheet designs: their fields, archive, older forms,
// print settings, copies, names and order.
#include "model/QVFormats.h"
#include "model/QVLabel.h"
#include "model/QVSheet.h"
#include "platform/QVBundle.h"
#include "tests/formula/FormulaDocumentHelpers.h"
#include "tests/model/QVDesignFixtures.h"
#include "tests/model/QVListArchiveNodes.h"

#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace QVDesignFixtures;

// Sizes are in points: 595.28 is the width of an A4 page, 210 mm × 72 / 25.4. The map holds just
// four keys, so a design must carry a format as given, without expecting the remaining sizes.
QVariantMap labelFormat()
{
    return {{QString(QVFormats::kNameKey), QStringLiteral("Planche de 21")},
            {QString(QVFormats::kPageSizeHKey), 595.28},
            {QString(QVFormats::kLabelSizeHKey), 180.0},
            {QString(QVFormats::kLabelNumberKey), 21}};
}

// Every field set, with the embedded pictures the conditions write.
template <typename Design> std::shared_ptr<Design> fullDesign()
{
    // The accent in the name takes text outside ASCII through the archive and back.
    auto d = design<Design>(QStringLiteral("Étiquette 2"), QStringLiteral("ID-1"), QVDesign::kOriginList);
    d->setDesignFlags(0x42);
    d->setDesignFormat(labelFormat());
    d->setDesignOrientation(1);
    // A local copy, so the changes below leave the shared print information alone. The design is
    // handed its address and must keep a copy of its own, since this one is gone when the function
    // returns.
    QVPrintInfo info = QVPrintInfo::sharedPrintInfo();
    info.setPaperName(QStringLiteral("A4"));
    // A key with no accessor of its own; EveryFieldRoundTrips looks it up again to show that
    // attributes not known by name survive the archive.
    info.setAttribute(QStringLiteral("QVTestUnknownKey"), QStringLiteral("kept"));
    d->setDesignPrintInfo(&info);
    d->setDesignGraphics(QVDesign::Graphics{graphic("front"), graphic("back")});
    // The choice of fill decides what the archive holds. This one keeps colours, picture and
    // opacity together; with kFillImage the opacity would not be written and 75 would read back as
    // 50.
    d->setFill(QVDesign::kFillColorImage);
    d->setFillColor(QVColorValue::rgb(1, 0.5, 0));
    d->setFillColor2(QVColorValue::grey(0.25));
    d->setFillAngle(30);
    d->setFillImage(QVariant(QByteArray("picture")));
    d->setFillImageName(QStringLiteral("fond.png"));
    // Origin 0 means the picture itself is embedded. With a built-in or personal origin the
    // archive holds the name alone and the bytes set above would be lost, so the comparison after
    // reading would fail.
    d->setFillImageOrigin(0);
    d->setFillImagePosition(3);
    // Differs from the default of 50, so an opacity that is not written or not read shows up as a
    // difference.
    d->setFillImageColorAlpha(75);
    d->setStroke(QVDesign::kStrokeFrameImage);
    d->setStrokeImage(QVariant(QByteArray("frame")));
    d->setStrokeImageName(QStringLiteral("cadre.png"));
    d->setStrokeImageOrigin(0);
    return d;
}

// Compares through the getters, so it serves both a design read from an archive and a mutable
// copy. The ASSERT lines leave this function only: the calling test goes on, marked as failed, and
// the fields after the failed line are not compared. A field added to the designs needs a line
// here, or its loss goes unnoticed.
template <typename Design> void expectSameFields(const Design &a, const Design &b)
{
    EXPECT_EQ(a.designName(), b.designName());
    EXPECT_EQ(a.designFlags(), b.designFlags());
    EXPECT_EQ(a.designWorkingFlags(), b.designWorkingFlags());
    EXPECT_EQ(a.designID(), b.designID());
    EXPECT_EQ(a.designFormat(), b.designFormat());
    EXPECT_EQ(a.designOrientation(), b.designOrientation());
    EXPECT_EQ(a.designPrintInfo(), b.designPrintInfo());
    // Graphics that were never set and an empty list are different states, and the archive tells
    // them apart, so presence is compared before content.
    ASSERT_EQ(a.designGraphics().has_value(), b.designGraphics().has_value());
    if (a.designGraphics()) {
        // Must hold before the loop, which indexes both lists with the same i.
        ASSERT_EQ(a.designGraphics()->size(), b.designGraphics()->size());
        // The lists hold pointers, and reading or copying makes new objects, so the pointers
        // differ even when all is well. The values inside are compared instead.
        for (qsizetype i = 0; i < a.designGraphics()->size(); ++i)
            EXPECT_EQ(valueOf(a.designGraphics()->at(i)), valueOf(b.designGraphics()->at(i)));
    }
    EXPECT_EQ(a.fill(), b.fill());
    EXPECT_EQ(a.fillColor(), b.fillColor());
    EXPECT_EQ(a.fillColor2(), b.fillColor2());
    EXPECT_EQ(a.fillAngle(), b.fillAngle());
    EXPECT_EQ(a.fillImage(), b.fillImage());
    EXPECT_EQ(a.fillImageName(), b.fillImageName());
    EXPECT_EQ(a.fillImageOrigin(), b.fillImageOrigin());
    EXPECT_EQ(a.fillImagePosition(), b.fillImagePosition());
    EXPECT_EQ(a.fillImageColorAlpha(), b.fillImageColorAlpha());
    EXPECT_EQ(a.stroke(), b.stroke());
    EXPECT_EQ(a.strokeImage(), b.strokeImage());
    EXPECT_EQ(a.strokeImageName(), b.strokeImageName());
    EXPECT_EQ(a.strokeImageOrigin(), b.strokeImageOrigin());
}

// The keys of the root object of an archive.
QSet<QString> archivedKeys(const QByteArray &data)
{
    QVListArchiveNodes nodes(data);
    QSet<QString> keys;
    plist_t root = nodes.rootObject();
    plist_dict_iter it = nullptr;
    // libplist allocates the iterator and leaves it to the caller to release, hence the free after
    // the loop.
    plist_dict_new_iter(root, &it);
    char *key = nullptr;
    plist_t value = nullptr;
    // Each step hands back a newly allocated key, which the loop must free, and a value that still
    // belongs to the dictionary and must not be freed. A null key marks the end.
    for (plist_dict_next_item(root, it, &key, &value); key; plist_dict_next_item(root, it, &key, &value)) {
        keys.insert(QString::fromUtf8(key));
        free(key);
        // Cleared so that the loop condition never sees the pointer just freed.
        key = nullptr;
    }
    free(it);
    // The keyed archiver adds this reference to the class description to an object's dictionary.
    // It is not a field of the design, so the expected sets need not name it.
    keys.remove(QStringLiteral("$class"));
    return keys;
}

// Each TYPED_TEST below runs once for labels and once for sheets, taking the class under test from
// TypeParam::Design. Another kind of design needs a traits type with that member, added to
// DesignKinds.
template <typename Traits> class DesignOfEachKind : public ::testing::Test
{
};
using DesignKinds = ::testing::Types<LabelTraits, SheetTraits>;
// Has to stand before the first TYPED_TEST of the suite, which takes its list of types from here.
TYPED_TEST_SUITE(DesignOfEachKind, DesignKinds);

TYPED_TEST(DesignOfEachKind, NewDesignIsUntitledWithHalfOpaquePicture)
{
    using Design = typename TypeParam::Design;
    const Design made;
    EXPECT_EQ(made.designName(), QStringLiteral("Décor sans titre"));
    EXPECT_EQ(made.fillImageColorAlpha(), 50.0f);
    EXPECT_EQ(made.fill(), 0u);
    EXPECT_EQ(made.stroke(), 0u);
    // Null, not just empty: a new design has no identifier at all, and EqualOnlyByIdentifier shows
    // that such a design equals nothing.
    EXPECT_TRUE(made.designID().isNull());
    EXPECT_FALSE(made.designFormat());
    EXPECT_FALSE(made.designGraphics());
    EXPECT_FALSE(made.fillColor());
    EXPECT_TRUE(made.canFill());
}

TYPED_TEST(DesignOfEachKind, EveryFieldRoundTrips)
{
    using Design = typename TypeParam::Design;
    const auto original = fullDesign<Design>();
    const auto read = roundTrip(original);
    ASSERT_TRUE(read);
    expectSameFields(*original, *read);
    // Asked for by name, so the check does not depend on whether comparing two print informations
    // looks at unknown attributes.
    EXPECT_EQ(read->designPrintInfo().attribute(QStringLiteral("QVTestUnknownKey")), QStringLiteral("kept"));
    // Written again, the archive is the same.
    EXPECT_EQ(QVKeyedArchiver::archivedDataWithRootObject(QVCodingPtr(read)),
              QVKeyedArchiver::archivedDataWithRootObject(QVCodingPtr(original)));
}

TYPED_TEST(DesignOfEachKind, ArchiveWritesOnlyWhatTheFillAndFrameUse)
{
    using Design = typename TypeParam::Design;
    // Field keys carry the class name in front. For a label the prefix is "QVLabel_", eight
    // characters, so "QVLabel_Fill" is cut to "Fill" and one expected set can serve both kinds.
    const QString prefix = Design().archiveClassName() + u'_';
    const auto keysOf = [&](const std::shared_ptr<Design> &d) {
        QSet<QString> keys;
        for (const QString &key : archivedKeys(QVKeyedArchiver::archivedDataWithRootObject(QVCodingPtr(d))))
            keys.insert(key.mid(prefix.size()));
        return keys;
    };
    // Written whatever the fill and frame are. The identifier's key is there even for the designs
    // below, which are made without one.
    const QSet<QString> always{"Name", "Flags", "Working_Flags", "ID", "Orientation", "Print_Info"};

    // Fill and stroke stay at 0 here, so the colour and both picture names are left out although
    // they were set. Saving an unfilled design therefore loses them.
    auto plain = design<Design>(QStringLiteral("Plain"));
    plain->setFillColor(QVColorValue::grey(0));
    plain->setFillImageName(QStringLiteral("ignored.png"));
    plain->setStrokeImageName(QStringLiteral("ignored.png"));
    EXPECT_EQ(keysOf(plain), always);

    auto colour = design<Design>(QStringLiteral("Colour"));
    colour->setFill(QVDesign::kFillColor);
    colour->setFillColor(QVColorValue::grey(0));
    // The angle goes with the fill even though the test never set it, while the second colour,
    // which was not set, has no key.
    EXPECT_EQ(keysOf(colour), (always + QSet<QString>{"Fill", "Fill_Color", "Fill_Angle"}));

    // A named picture: its name, never an embedded copy; no opacity for fill 3.
    auto named = design<Design>(QStringLiteral("Named"));
    named->setFill(QVDesign::kFillImage);
    // The fill takes the built-in origin and the frame the personal one, so both origins that
    // refer to a picture by name are covered. The bytes set for each must stay out of the archive.
    named->setFillImageOrigin(QVDesign::kImageOriginBuiltIn);
    named->setFillImageName(QStringLiteral("fond.png"));
    named->setFillImage(QVariant(QByteArray("picture")));
    named->setStroke(QVDesign::kStrokeFrameImage);
    named->setStrokeImageOrigin(QVDesign::kImageOriginPersonal);
    named->setStrokeImageName(QStringLiteral("cadre.png"));
    named->setStrokeImage(QVariant(QByteArray("frame")));
    // An empty format and an empty list of graphics still count as set and get their keys; in the
    // plain design above, where neither was set, the keys are absent.
    named->setDesignFormat(QVariantMap());
    named->setDesignGraphics(QVDesign::Graphics());
    // The one key that differs between the kinds: a label writes "QVLabel_Format_1", cut to
    // "Format_1", while a sheet uses "QVSheet_Format", cut to "Format".
    const QString format = QString(Design::kFormatKey).mid(prefix.size());
    const QSet<QString> expected =
        always +
        QSet<QString>{
            "Fill",   "Fill_Angle",          "Fill_Image_Origin", "Fill_Image_Name", "Fill_Image_Position",
            "Stroke", "Stroke_Image_Origin", "Stroke_Image_Name", "Graphics",        format};
    EXPECT_EQ(keysOf(named), expected);
}

TYPED_TEST(DesignOfEachKind, UnfilledDesignReadsBackWithDefaults)
{
    using Design = typename TypeParam::Design;
    auto plain = design<Design>(QStringLiteral("Plain"));
    plain->setFill(QVDesign::kFillImage);
    // A value other than the default, to show that it is really dropped and not merely equal to
    // what reading supplies.
    plain->setFillImageColorAlpha(20);
    auto read = roundTrip(plain);
    ASSERT_TRUE(read);
    // Fill 3 writes no opacity: it reads back as 50; the first colour as white.
    EXPECT_EQ(read->fillImageColorAlpha(), 50.0f);
    EXPECT_EQ(read->fillColor(), QVColorValue::grey(1));
    EXPECT_FALSE(read->fillColor2());

    plain->setFill(QVDesign::kFillNone);
    read = roundTrip(plain);
    EXPECT_EQ(read->fill(), 0u);
    EXPECT_EQ(read->stroke(), 0u);
    // White stands in for a colour only when there is a fill. With fill 0 the colour stays unset,
    // as in a new design.
    EXPECT_FALSE(read->fillColor());
    EXPECT_EQ(read->fillImageColorAlpha(), 50.0f);
}

// Archives of older versions, made by hand.
TYPED_TEST(DesignOfEachKind, OlderFramesAndNamedPictures)
{
    using Design = typename TypeParam::Design;
    const QString c = Design().archiveClassName();
    // Builds the full key for the kind under test, so key("Stroke") gives "QVLabel_Stroke" for a
    // label. The write functions hold it by reference, which works because they run before the
    // test returns.
    const auto key = [&](const char *name) { return c + u'_' + QLatin1String(name); };
    // One archive made by hand: write puts in the keys the case is about, check looks at the
    // design read from it, and what names the case in a failure message.
    struct Case
    {
        const char *what;
        std::function<void(QVKeyedArchiver &)> write;
        std::function<void(const Design &)> check;
    } cases[] = {
        {"frame 0x20002 is a personal frame picture by name",
         [&](QVKeyedArchiver &coder) {
             // The older form packs two values into one number: 0x20000 for a frame picture, plus
             // the origin in the low bits. Reading splits 0x20002 into stroke 0x20000 and origin
             // 2.
             coder.encodeIntForKey(0x20002, key("Stroke"));
             coder.encodeObjectForKey(QStringLiteral("cadre.png"), key("Stroke_Image_Name"));
             coder.encodeObjectForKey(QVariant(QByteArray("frame")), key("Stroke_Image"));
         },
         [](const Design &d) {
             EXPECT_EQ(d.stroke(), 0x20000u);
             EXPECT_EQ(d.strokeImageOrigin(), 2u);
             EXPECT_EQ(d.strokeImageName(), QStringLiteral("cadre.png"));
             // Origin 2 refers to the picture by name, so the bytes in the archive are not taken
             // over.
             EXPECT_FALSE(d.strokeImage().isValid());
         }},
        {"frame 0x20001 is a built-in frame picture",
         [&](QVKeyedArchiver &coder) { coder.encodeIntForKey(0x20001, key("Stroke")); },
         [](const Design &d) {
             EXPECT_EQ(d.stroke(), 0x20000u);
             EXPECT_EQ(d.strokeImageOrigin(), 1u);
             // The archive has no name key, and the name then comes back null, not as an empty
             // string.
             EXPECT_TRUE(d.strokeImageName().isNull());
         }},
        {"an unknown frame code is kept and nothing more is read",
         [&](QVKeyedArchiver &coder) {
             coder.encodeIntForKey(0x30000, key("Stroke"));
             coder.encodeObjectForKey(QStringLiteral("cadre.png"), key("Stroke_Image_Name"));
         },
         [](const Design &d) {
             // The number is kept as found, not reset to 0, but since its meaning is unknown the
             // name beside it is not read.
             EXPECT_EQ(d.stroke(), 0x30000u);
             EXPECT_TRUE(d.strokeImageName().isNull());
         }},
        {"fill 3 of origin 1 holding an embedded picture keeps the name only, opacity 50",
         [&](QVKeyedArchiver &coder) {
             coder.encodeIntForKey(3, key("Fill"));
             coder.encodeIntForKey(1, key("Fill_Image_Origin"));
             coder.encodeObjectForKey(QStringLiteral("fond.png"), key("Fill_Image_Name"));
             coder.encodeObjectForKey(QVariant(QByteArray("picture")), key("Fill_Image"));
             coder.encodeIntForKey(4, key("Fill_Image_Position"));
         },
         [](const Design &d) {
             EXPECT_EQ(d.fill(), 3u);
             EXPECT_EQ(d.fillImageOrigin(), 1u);
             EXPECT_EQ(d.fillImageName(), QStringLiteral("fond.png"));
             EXPECT_FALSE(d.fillImage().isValid());
             EXPECT_EQ(d.fillImagePosition(), 4u);
             // Two defaults are at work here: fill 3 has no opacity of its own, and the first
             // colour, absent from the archive, becomes white.
             EXPECT_EQ(d.fillImageColorAlpha(), 50.0f);
             EXPECT_EQ(d.fillColor(), QVColorValue::grey(1));
         }},
        {"fill 4 without opacity reads 50",
         [&](QVKeyedArchiver &coder) {
             coder.encodeIntForKey(4, key("Fill"));
             coder.encodeObjectForKey(QVariant::fromValue(QVColorValue::rgb(0, 0, 1)), key("Fill_Color"));
         },
         [](const Design &d) {
             // Unlike fill 3, this fill does use an opacity; 50 stands in because the key is
             // absent. The colour beside it is read as written.
             EXPECT_EQ(d.fillImageColorAlpha(), 50.0f);
             EXPECT_EQ(d.fillColor(), QVColorValue::rgb(0, 0, 1));
         }},
        {"values of the wrong kind are no colours, pictures or graphics",
         [&](QVKeyedArchiver &coder) {
             coder.encodeIntForKey(4, key("Fill"));
             coder.encodeObjectForKey(QStringLiteral("red"), key("Fill_Color"));
             coder.encodeObjectForKey(QStringLiteral("not a picture"), key("Fill_Image"));
             // Neither element is a graphic, so both are dropped. The key was present, however, so
             // the design has an empty list and not an unset one.
             coder.encodeObjectForKey(QVariantList{QStringLiteral("x"), 3}, key("Graphics"));
             coder.encodeObjectForKey(QStringLiteral("x"), key("Print_Info"));
         },
         [](const Design &d) {
             // A string in place of a colour counts as no colour, and the filled design gets
             // white, just as if the key were absent.
             EXPECT_EQ(d.fillColor(), QVColorValue::grey(1));
             EXPECT_FALSE(d.fillImage().isValid());
             ASSERT_TRUE(d.designGraphics());
             EXPECT_TRUE(d.designGraphics()->isEmpty());
             // The string is ignored, so the design has no print information yet; it would be made
             // on first use.
             EXPECT_FALSE(d.hasDesignPrintInfo());
         }},
    };
    for (const Case &item : cases) {
        // Adds the name of the case to each failure reported inside this turn of the loop, as the
        // checks share their lines between label and sheet.
        SCOPED_TRACE(item.what);
        const auto read = readDesign<Design>(fakeArchive(c, item.write));
        // Leaves the whole test when nothing could be read, so the cases after it do not run.
        ASSERT_TRUE(read);
        item.check(*read);
    }
}

TEST(Label, MillimetreFormatIsReadInPoints)
{
    // "QVLabel_Format" is the older key, whose lengths are in millimetres. Reading multiplies them
    // by 72 / 25.4.
    const QByteArray data = fakeArchive(QStringLiteral("QVLabel"), [](QVKeyedArchiver &coder) {
        coder.encodeObjectForKey(QVariantMap{{QString(QVFormats::kLabelSizeHKey), 25.4},
                                             {QString(QVFormats::kPageSizeHKey), 210.0},
                                             {QString(QVFormats::kLabelNumberKey), 21},
                                             {QString(QVFormats::kNameKey), QStringLiteral("Ancien")}},
                                 QStringLiteral("QVLabel_Format"));
    });
    const QVLabelPtr read = readDesign<QVLabel>(data);
    // Both are checked first, because the reference below points into the format held by the
    // label. It stays usable as long as read keeps the label alive.
    ASSERT_TRUE(read && read->labelFormat());
    const QVariantMap &format = *read->labelFormat();
    EXPECT_NEAR(format.value(QString(QVFormats::kLabelSizeHKey)).toDouble(), 72.0, 1e-4);
    // 210 mm makes 595.2756 points, hence the wider tolerance against the rounded 595.28.
    EXPECT_NEAR(format.value(QString(QVFormats::kPageSizeHKey)).toDouble(), 595.28, 0.01);
    // The archive gives no vertical spacing. A key absent from the map also yields 0.0 here, so
    // this holds whether reading adds a zero or leaves the key out.
    EXPECT_EQ(format.value(QString(QVFormats::kSpaceSizeVKey)).toDouble(), 0.0);
    // A count, not a length: the conversion must pass it by. Scaled like the sizes, 21 would
    // become about 59.5.
    EXPECT_EQ(format.value(QString(QVFormats::kLabelNumberKey)).toInt(), 21);
    EXPECT_EQ(format.value(QString(QVFormats::kNameKey)).toString(), QStringLiteral("Ancien"));

    // Written again, only the form in points.
    const QSet<QString> keys = archivedKeys(QVKeyedArchiver::archivedDataWithRootObject(QVCodingPtr(read)));
    // Saving moves an older label to the newer key. If the old key were written with values
    // already in points, a later reading would convert them a second time.
    EXPECT_TRUE(keys.contains(QStringLiteral("QVLabel_Format_1")));
    EXPECT_FALSE(keys.contains(QStringLiteral("QVLabel_Format")));

    // The form in points wins over the older one.
    const QByteArray both = fakeArchive(QStringLiteral("QVLabel"), [](QVKeyedArchiver &coder) {
        // The two values tell which form was used: 25.4 mm would read as 72 points, while 100 from
        // the newer key stays 100.
        coder.encodeObjectForKey(QVariantMap{{QString(QVFormats::kLabelSizeHKey), 25.4}},
                                 QStringLiteral("QVLabel_Format"));
        coder.encodeObjectForKey(QVariantMap{{QString(QVFormats::kLabelSizeHKey), 100.0}},
                                 QStringLiteral("QVLabel_Format_1"));
    });
    EXPECT_EQ(readDesign<QVLabel>(both)->labelFormat()->value(QString(QVFormats::kLabelSizeHKey)).toDouble(),
              100.0);
}

TEST(Sheet, FormatIsReadOnlyFromItsOwnKey)
{
    const QByteArray data = fakeArchive(QStringLiteral("QVSheet"), [](QVKeyedArchiver &coder) {
        // Neither key belongs to a sheet: the first has the label's suffix, the second the label's
        // class name. The sheet must come back without a format, not with one borrowed from
        // either.
        coder.encodeObjectForKey(QVariantMap{{QString(QVFormats::kPageSizeHKey), 210.0}},
                                 QStringLiteral("QVSheet_Format_1"));
        coder.encodeObjectForKey(QVariantMap{{QString(QVFormats::kPageSizeHKey), 210.0}},
                                 QStringLiteral("QVLabel_Format"));
    });
    EXPECT_FALSE(readDesign<QVSheet>(data)->sheetFormat());

    const QByteArray current = fakeArchive(QStringLiteral("QVSheet"), [](QVKeyedArchiver &coder) {
        // Taken for millimetres, 210 would become 595.28, so the expected 210 shows that the
        // label's conversion is not applied to sheets.
        coder.encodeObjectForKey(QVariantMap{{QString(QVFormats::kPageSizeHKey), 210.0}},
                                 QStringLiteral("QVSheet_Format"));
    });
    // Points as they stand: no conversion.
    EXPECT_EQ(
        readDesign<QVSheet>(current)->sheetFormat()->value(QString(QVFormats::kPageSizeHKey)).toDouble(),
        210.0);
}

TEST(DesignPrintInfo, LabelsPrintAtScaleOneSheetsKeepTheirScale)
{
    QVPrintInfo given = QVPrintInfo::sharedPrintInfo();
    // Different from 1, since otherwise the label's forced scale and the sheet's kept one would
    // look the same.
    given.setScalingFactor(0.8);
    given.setMargins(10, 20, 30, 40);
    given.setHorizontallyCentered(true);

    QVLabel label;
    label.setLabelPrintInfo(&given);
    QVSheet sheet;
    sheet.setSheetPrintInfo(&given);
    // Checks what both kinds share: the four margins are set to zero while the centring given is
    // kept. Print information that the design makes for itself comes out uncentred instead, as the
    // next test shows.
    for (const QVPrintInfo *info : {&label.labelPrintInfo(), &sheet.sheetPrintInfo()}) {
        EXPECT_EQ(info->leftMargin(), 0.0);
        EXPECT_EQ(info->topMargin(), 0.0);
        EXPECT_EQ(info->rightMargin(), 0.0);
        EXPECT_EQ(info->bottomMargin(), 0.0);
        // Nothing else is changed in a print information given.
        EXPECT_TRUE(info->isHorizontallyCentered());
    }
    EXPECT_EQ(label.labelPrintInfo().scalingFactor(), 1.0);
    EXPECT_EQ(sheet.sheetPrintInfo().scalingFactor(), 0.8);
    // The design keeps a copy.
    given.setPaperName(QStringLiteral("Other"));
    // Changing the caller's object after the call must not reach the label, so a caller may reuse
    // or destroy it.
    EXPECT_NE(label.labelPrintInfo().paperName(), QStringLiteral("Other"));
}

TEST(DesignPrintInfo, MadeOnFirstUseFromTheSharedOne)
{
    QVPrintInfo shared;
    shared.setPaperSize(QVPrintInfo::letterSize());
    shared.setScalingFactor(0.5);
    shared.setMargins(72, 72, 72, 72);
    // This replaces the shared print information for the whole process, so it has to be undone
    // before the test ends.
    QVPrintInfo::setSharedPrintInfo(&shared);
    QVLabel label;
    QVSheet sheet;
    // Has to come before the first call to labelPrintInfo, because that getter creates the print
    // information.
    EXPECT_FALSE(label.hasDesignPrintInfo());
    // These two calls do the work: each design builds its own settings from the shared ones, so
    // they must run while the letter-size settings are in place.
    const QVPrintInfo &l = label.labelPrintInfo();
    const QVPrintInfo &s = sheet.sheetPrintInfo();
    // Takes away the shared settings before the checks. What the references show from here on is
    // held by the designs themselves, and later tests do not inherit the letter size.
    QVPrintInfo::setSharedPrintInfo(nullptr);
    for (const QVPrintInfo *info : {&l, &s}) {
        EXPECT_EQ(info->paperSize(), QVPrintInfo::letterSize());
        EXPECT_EQ(info->horizontalPagination(), QVPrintInfo::FitPagination);
        EXPECT_FALSE(info->isHorizontallyCentered());
        EXPECT_FALSE(info->isVerticallyCentered());
        EXPECT_EQ(info->leftMargin(), 0.0);
        EXPECT_EQ(info->bottomMargin(), 0.0);
    }
    // The label forces its scale to 1 here too, while the sheet takes the shared 0.5, the same
    // rule as for print information given by the caller.
    EXPECT_EQ(l.scalingFactor(), 1.0);
    EXPECT_EQ(s.scalingFactor(), 0.5);
    EXPECT_TRUE(label.hasDesignPrintInfo());
}

TYPED_TEST(DesignOfEachKind, MutableCopyOwnsEverythingItMayChange)
{
    using Design = typename TypeParam::Design;
    const auto original = fullDesign<Design>();
    const auto copy = original->mutableCopy();
    expectSameFields(*original, *copy);
    ASSERT_TRUE(copy->designGraphics());
    // Different pointers, after expectSameFields found equal values: the graphics were copied one
    // by one, not shared between the two designs.
    for (qsizetype i = 0; i < copy->designGraphics()->size(); ++i)
        EXPECT_NE(copy->designGraphics()->at(i), original->designGraphics()->at(i));
    EXPECT_NE(&copy->designPrintInfo(), &original->designPrintInfo());

    QVPrintInfo other = copy->designPrintInfo();
    other.setPaperName(QStringLiteral("Changed"));
    copy->setDesignPrintInfo(&other);
    // Changes the graphic in place, without going through a setter of the copy. If the copy shared
    // its graphics, the original would now read "changed" instead of "front".
    std::dynamic_pointer_cast<TestGraphic>(copy->designGraphics()->at(0))->value = QStringLiteral("changed");
    EXPECT_EQ(original->designPrintInfo().paperName(), QStringLiteral("A4"));
    EXPECT_EQ(valueOf(original->designGraphics()->at(0)), QStringLiteral("front"));
}

TEST(DesignOrder, NamesIgnoreCaseAndCompareNumbersByValue)
{
    struct Case
    {
        const char *a, *b;
        // Compared exactly, so the result has to be -1, 0 or 1 and not just any negative or
        // positive number. For "Label 2" and "Label 10" plain text order would put 10 first, as
        // '1' comes before '2'; by value 2 < 10 gives -1. "label 02" and "Label 2" give 0, so 0
        // does not mean that the strings are identical.
        int order;
    } cases[] = {
        {"amber", "Blue", -1},
        {"Blue", "Cyan", -1},
        {"Label 2", "Label 10", -1},
        {"Label 10", "Label 2", 1},
        {"label 02", "Label 2", 0},
        {"Adresse", "adresse", 0},
        {"A", "AB", -1},
        {"9", "a", -1},
        {"Zone 3b", "Zone 3a", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QVDesign::compareNames(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.order)
            << c.a << " / " << c.b;
}

TEST(DesignOrder, ComparatorsAreStrictOrders)
{
    // Digits of other scripts, accents, case, numbers and punctuation: the
    // order must be irreflexive, asymmetric and transitive, with equivalence
    // transitive too, or sorting is undefined.
    const QStringList names{QStringLiteral("a3"),  QString::fromUtf8("a٣"), QStringLiteral("ab"),
                            QStringLiteral("A03"), QStringLiteral("a10"),   QStringLiteral("a"),
                            QStringLiteral("a_"),  QString::fromUtf8("é"),  QStringLiteral("E"),
                            QStringLiteral("3"),   QStringLiteral(""),      QStringLiteral("a 3")};
    const auto less = [](const QString &x, const QString &y) { return QVDesign::compareNames(x, y) < 0; };
    for (const QString &x : names) {
        EXPECT_FALSE(less(x, x));
        for (const QString &y : names) {
            // Swapping the names must flip the sign exactly, so a pair that gives 0 one way also
            // gives 0 the other way.
            EXPECT_EQ(QVDesign::compareNames(x, y), -QVDesign::compareNames(y, x));
            // The third loop tries all 12 × 12 × 12 = 1728 triples, repeated names included, since
            // a break in transitivity appears only when three names are taken together.
            for (const QString &z : names) {
                if (less(x, y) && less(y, z)) {
                    EXPECT_TRUE(less(x, z)) << qPrintable(x + " " + y + " " + z);
                }
                // Two names are equivalent when neither comes before the other. If x ties with y
                // and y with z, then x must tie with z, or equal names would not form one group in
                // a sorted list.
                const bool xy = !less(x, y) && !less(y, x), yz = !less(y, z) && !less(z, y);
                if (xy && yz) {
                    EXPECT_TRUE(!less(x, z) && !less(z, x)) << qPrintable(x + " " + y + " " + z);
                }
            }
        }
    }
}

TYPED_TEST(DesignOfEachKind, SameNamesOrderTheListFirstThenFavouritesThenBuiltIns)
{
    using Design = typename TypeParam::Design;
    const auto list = design<Design>(QStringLiteral("Fiche"), {}, QVDesign::kOriginList);
    // The lower case is deliberate: the names must still tie for the origin to decide.
    const auto favourite = design<Design>(QStringLiteral("fiche"), {}, QVDesign::kOriginFavorite);
    const auto builtIn = design<Design>(QStringLiteral("Fiche"), {}, QVDesign::kOriginBuiltIn);
    // 1 places the built-in design after the one from the list, and the swapped call must give -1.
    EXPECT_EQ(builtIn->compareWithNameAndOrigin(*list), 1);
    EXPECT_EQ(list->compareWithNameAndOrigin(*builtIn), -1);
    EXPECT_EQ(favourite->compareWithNameAndOrigin(*builtIn), -1);
    EXPECT_EQ(list->compareWithNameAndOrigin(*list), 0);
}

TYPED_TEST(DesignOfEachKind, EqualOnlyByIdentifier)
{
    using Design = typename TypeParam::Design;
    // Different names with the same identifier are equal, and the next line shows that the same
    // name with different identifiers is not.
    EXPECT_TRUE(design<Design>("A", "X")->isEqualToDesign(*design<Design>("B", "X")));
    EXPECT_FALSE(design<Design>("A", "X")->isEqualToDesign(*design<Design>("A", "Y")));
    // A design without identifier equals nothing, not even itself.
    const auto none = design<Design>("A");
    // So a search through isEqualToDesign cannot find a design that has no identifier, even when
    // it is in the list.
    EXPECT_FALSE(none->isEqualToDesign(*none));
}

TYPED_TEST(DesignOfEachKind, UniqueIdentifiersDiffer)
{
    using Design = typename TypeParam::Design;
    // Design plays no part in the test, as uniqueID belongs to the common QVDesign; this merely
    // uses the alias so that it does not stand idle.
    Q_UNUSED(sizeof(Design));
    const QString a = QVDesign::uniqueID(), b = QVDesign::uniqueID();
    EXPECT_NE(a, b);
    // The length of a UUID written as 32 hexadecimal digits and 4 hyphens; surrounding braces
    // would make it 38.
    EXPECT_EQ(a.size(), 36);
}

TEST(DesignNames, BuiltInNamesShowInTheRunningLanguage)
{
    // The built-in resources hold translations of their designs' names;
    // a name the table lacks shows in its folded form.
    const auto label = design<QVLabel>(QStringLiteral("Adresse avec bandeau"));
    // Not in the table, so the folded form shows: the accent goes and each word gets a capital,
    // giving "Mes Etiquettes".
    const auto unknown = design<QVLabel>(QString::fromUtf8("mes étiquettes"));
    {
        // Lives until the closing brace, so the French object is gone before the English one is
        // made.
        Language french(QStringLiteral("French"));
        EXPECT_EQ(label->localizedLabelName(), QStringLiteral("Adresse avec bandeau"));
        EXPECT_EQ(unknown->localizedLabelName(), QStringLiteral("Mes Etiquettes"));
    }
    Language english(QStringLiteral("English"));
    // The same label object now gives another name, so the translation is looked up at each call
    // and not stored with the design.
    EXPECT_EQ(label->localizedLabelName(), QStringLiteral("Address with banner"));
    EXPECT_EQ(design<QVSheet>(QStringLiteral("Liste simple"))->localizedSheetName(),
              QStringLiteral("Simple list"));
}

TYPED_TEST(DesignOfEachKind, DescriptionNamesClassNameAndIdentifier)
{
    using Design = typename TypeParam::Design;
    // For a label this reads "<QVLabel> : Fiche : X", with the archive's class name in the angle
    // brackets.
    EXPECT_EQ(design<Design>("Fiche", "X")->description(),
              QStringLiteral("<%1> : Fiche : X").arg(Design().archiveClassName()));
}

} // namespace
