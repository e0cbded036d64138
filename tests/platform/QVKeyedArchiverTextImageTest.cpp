// The keyed forms of texts with paragraph styles and attachments, of
// images, and of the geometry strings: what they write, that they read back
// the same, and that damaged forms fail cleanly.
#include "platform/QVGeometryStrings.h"
#include "platform/QVKeyedArchiver.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cmath>
#include <limits>

namespace {

// A cell of an attachment, as the label texts' tokens are.
class TestCell : public QVCoding
{
public:
    // This is the name the archive stores for the cell's class, so it has to equal the one
    // registered below and the one the foreign-cell test searches for.
    QString archiveClassName() const override { return QStringLiteral("QVArchiverTestCell"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override
    {
        // The key must be the same string in both directions, since decoding looks the value up by
        // it.
        coder.encodeObjectForKey(name, QStringLiteral("name"));
    }
    void initWithCoder(QVKeyedUnarchiver &coder) override
    {
        name = coder.decodeStringForKey(QStringLiteral("name"));
    }
    QString name;
};
// A namespace-scope object, so the registration is done before the tests run. The second argument
// is the class chain, which ends in NSObject, the class that decodeAny names as acceptable.
QVRegisterClass<TestCell> testCellRegistration(QStringLiteral("QVArchiverTestCell"),
                                               {QStringLiteral("QVArchiverTestCell"),
                                                QStringLiteral("NSObject")});

// Accepts NSObject as the root class, so one helper serves texts and images alike. A refused
// archive comes back as an invalid QVariant with the reason in `error`, which is why callers check
// the type or validity before using the value.
QVariant decodeAny(const QByteArray &data, QString *error = nullptr)
{
    return QVKeyedUnarchiver::unarchiveObjectWithData(data, {QStringLiteral("NSObject")}, error);
}

// The archive's property list, changed by `change` and written again.
QByteArray editedArchive(const QByteArray &archive, const std::function<void(plist_t objects)> &change)
{
    plist_t root = nullptr;
    plist_from_memory(archive.constData(), uint32_t(archive.size()), &root);
    // The callback gets the live `$objects` array, still owned by `root`, so edits made in place
    // are what gets written below. The archive passed in is not touched and can be damaged again
    // from scratch.
    change(plist_dict_get_item(root, "$objects"));
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    // Copies the bytes, which must happen before the library's buffer is freed on the next line.
    const QByteArray result(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    plist_free(root);
    return result;
}

// The first object of the archive whose class is `name`.
plist_t firstObjectOfClass(plist_t objects, const char *name)
{
    // The result is borrowed from the array: it stays valid only until the tree is freed or that
    // slot is replaced.
    for (uint32_t i = 0; i < plist_array_get_size(objects); ++i) {
        plist_t object = plist_array_get_item(objects, i);
        // Plain entries such as strings are not dictionaries and give null here, so they are
        // skipped along with dictionaries that have no class.
        plist_t cls = plist_dict_get_item(object, "$class");
        if (!cls)
            continue;
        uint64_t uid = 0;
        plist_get_uid_val(cls, &uid);
        char *className = nullptr;
        // `$class` holds a UID, which is an index into the same `$objects` array. The entry at
        // that index describes the class and carries its name under `$classname`.
        plist_get_string_val(plist_dict_get_item(plist_array_get_item(objects, uint32_t(uid)), "$classname"),
                             &className);
        // The comparison has to be finished before the name is freed, because plist_get_string_val
        // hands over an allocated copy.
        const bool match = className && QLatin1String(className) == QLatin1String(name);
        free(className);
        if (match)
            return object;
    }
    return nullptr;
}

// Builds five runs over thirteen characters: label, token, space, token, ending. Passing the same
// cell twice gives two attachments that share one object, which some tests rely on.
QVAttributedString textWithTokens(std::shared_ptr<TestCell> first, std::shared_ptr<TestCell> second)
{
    QVParagraphStyleValue style;
    style.alignment = QVParagraphStyleValue::Centre;
    // From here to the line break mode no two fields have the same value, so a length stored under
    // another's key shows up as a difference. The tail indent is negative to cover signed lengths.
    style.firstLineHeadIndent = 12;
    style.headIndent = 6;
    style.tailIndent = -4;
    style.lineSpacing = 2;
    style.paragraphSpacing = 8;
    style.paragraphSpacingBefore = 3;
    style.lineHeightMultiple = 1.5;
    style.minimumLineHeight = 10;
    style.maximumLineHeight = 40;
    style.lineBreakMode = 4;
    style.tabStops = {{28, 0}, {100, 1}};

    QVAttributedString text;
    // Each U+FFFC is the one character an attachment occupies. The run lengths must add up to the
    // string: 6 for "Nom : ", then 1, 1, 1, and 4 for the line break and "fin", 13 in all.
    text.string = QStringLiteral("Nom : \uFFFC \uFFFC\nfin");
    text.textStorage = true;
    QVAttributedRun plain{.length = 6};
    plain.hasFont = true;
    plain.font = QVFontValue{QStringLiteral("Helvetica-Bold"), 14, 0};
    plain.hasParagraphStyle = true;
    plain.paragraphStyle = style;
    // Copied from the label run, so the tokens and the space carry the same font and paragraph
    // style as the label.
    QVAttributedRun token = plain;
    token.length = 1;
    token.hasAttachment = true;
    token.attachment.cell = first;
    QVAttributedRun space = plain;
    space.length = 1;
    // The copy still points to the first cell until the next line replaces it.
    QVAttributedRun second_ = token;
    second_.attachment.cell = second;
    // Has a colour but neither font nor paragraph style, so a run lacking those is covered as
    // well.
    QVAttributedRun end{.length = 4};
    end.hasColor = true;
    end.color = QVColorValue::rgb(0, 0, 1);
    text.runs = {plain, token, space, second_, end};
    return text;
}

} // namespace

TEST(QVKeyedArchiverText, ParagraphStylesAndAttachmentsComeBack)
{
    auto first = std::make_shared<TestCell>();
    first->name = QStringLiteral("Nom");
    auto second = std::make_shared<TestCell>();
    second->name = QStringLiteral("Ville");
    const QVAttributedString text = textWithTokens(first, second);

    const QByteArray archive = QVKeyedArchiver::archivedDataWithRootObject(QVariant::fromValue(text));
    QString error;
    const QVariant value = decodeAny(archive, &error);
    // Fatal on purpose: a refused archive gives an invalid variant, and the decoder's message then
    // explains the failure.
    ASSERT_EQ(value.metaType(), QMetaType::fromType<QVAttributedString>()) << error.toStdString();
    const QVAttributedString back = value.value<QVAttributedString>();
    EXPECT_TRUE(back.textStorage);
    EXPECT_EQ(back.string, text.string);
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(back.runs.size(), text.runs.size());
    for (qsizetype i = 0; i < text.runs.size(); ++i) {
        SCOPED_TRACE(i);
        QVAttributedRun expected = text.runs[i];
        QVAttributedRun got = back.runs[i];
        // The cells are new objects with the same values.
        if (expected.hasAttachment) {
            ASSERT_TRUE(got.hasAttachment);
            // The cast gives null both when the cell is absent and when an object of another class
            // was made for it.
            const auto cell = std::dynamic_pointer_cast<TestCell>(got.attachment.cell);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->name, std::static_pointer_cast<TestCell>(expected.attachment.cell)->name);
            // Once the names have matched, both attachments are blanked so that the comparison
            // below covers the rest of the run without tripping over two distinct cell objects.
            expected.attachment = got.attachment = {};
        }
        EXPECT_EQ(got, expected);
    }
}

TEST(QVKeyedArchiverText, WrittenInThePlatformsForms)
{
    auto cell = std::make_shared<TestCell>();
    const QByteArray archive =
        QVKeyedArchiver::archivedDataWithRootObject(QVariant::fromValue(textWithTokens(cell, cell)));
    plist_t root = nullptr;
    plist_from_memory(archive.constData(), uint32_t(archive.size()), &root);
    plist_t objects = plist_dict_get_item(root, "$objects");
    EXPECT_TRUE(firstObjectOfClass(objects, "NSTextStorage"));
    plist_t style = firstObjectOfClass(objects, "NSMutableParagraphStyle");
    ASSERT_TRUE(style);
    // Starts at a value other than the expected 2, so a missing key, which leaves the variable
    // alone, fails the test too. The indent below works the same way with 0 against 6.
    uint64_t alignment = 0;
    plist_get_uint_val(plist_dict_get_item(style, "NSAlignment"), &alignment);
    EXPECT_EQ(alignment, 2u);
    double indent = 0;
    plist_get_real_val(plist_dict_get_item(style, "NSHeadIndent"), &indent);
    EXPECT_EQ(indent, 6);
    EXPECT_TRUE(plist_dict_get_item(style, "NSTabStops"));
    plist_t attachment = firstObjectOfClass(objects, "NSTextAttachment");
    ASSERT_TRUE(attachment);
    EXPECT_TRUE(plist_dict_get_item(attachment, "NSCell"));
    // The style and attachment nodes belong to this tree and may not be used after this.
    plist_free(root);

    // One cell in two places is one object, read back as one.
    const QVAttributedString back = decodeAny(archive).value<QVAttributedString>();
    ASSERT_EQ(back.runs.size(), 5);
    // Checked first because two null cells would also compare equal on the next line.
    EXPECT_TRUE(back.runs[1].attachment.cell);
    EXPECT_EQ(back.runs[1].attachment.cell, back.runs[3].attachment.cell);
}

TEST(QVKeyedArchiverText, AttachmentsOfUnknownCellsKeepTheirPlace)
{
    auto cell = std::make_shared<TestCell>();
    const QByteArray archive =
        QVKeyedArchiver::archivedDataWithRootObject(QVariant::fromValue(textWithTokens(cell, cell)));
    // The platform's own cell of a pasted picture, which nothing here reads.
    const QByteArray foreign = editedArchive(archive, [](plist_t objects) {
        for (uint32_t i = 0; i < plist_array_get_size(objects); ++i) {
            // Null for entries that are not class descriptions. `text` then stays null, which the
            // comparison guards against and free accepts.
            plist_t name = plist_dict_get_item(plist_array_get_item(objects, i), "$classname");
            char *text = nullptr;
            if (name)
                plist_get_string_val(name, &text);
            if (text && QLatin1String(text) == QLatin1String("QVArchiverTestCell")) {
                // Only the class description is rewritten. The cell object refers to it by index,
                // so it changes class without being edited itself.
                plist_set_string_val(name, "NSTextAttachmentCell");
                plist_t chain = plist_new_array();
                plist_array_append_item(chain, plist_new_string("NSTextAttachmentCell"));
                plist_array_append_item(chain, plist_new_string("NSCell"));
                plist_array_append_item(chain, plist_new_string("NSObject"));
                // The chain has to change together with the name, or the registered test class
                // would still be listed there. The dictionary takes ownership of the new array.
                plist_dict_set_item(plist_array_get_item(objects, i), "$classes", chain);
            }
            free(text);
        }
    });
    QString error;
    const QVariant value = decodeAny(foreign, &error);
    ASSERT_EQ(value.metaType(), QMetaType::fromType<QVAttributedString>()) << error.toStdString();
    const QVAttributedString back = value.value<QVAttributedString>();
    ASSERT_EQ(back.runs.size(), 5);
    // An unreadable cell does not make the whole text fail: the run is still marked as an
    // attachment, only its cell is null.
    EXPECT_TRUE(back.runs[1].hasAttachment);
    EXPECT_FALSE(back.runs[1].attachment.cell);
    // The placeholder characters must survive too, since the run lengths count them.
    EXPECT_EQ(back.string, textWithTokens(cell, cell).string);
}

// What a rich text the user writes may carry besides fonts and colours: a
// link (an address, as the platform writes it; a string, as some texts hold
// it), underline, strikethrough, a background colour, superscript.
TEST(QVKeyedArchiverText, LinksLinesHighlightsAndSuperscriptsComeBack)
{
    QVAttributedString text;
    text.string = QStringLiteral("Voir le site web, souligné x2");
    text.textStorage = true;
    QVAttributedRun plain{.length = 5};
    QVAttributedRun link{.length = 11};
    // The query and the accented letters check that the address comes back exactly as given, not
    // in an escaped form.
    link.link = QStringLiteral("https://example.com/x?a=1&b=été");
    link.underline = 1;
    link.hasColor = true;
    link.color = QVColorValue::rgb(0, 0, 1);
    QVAttributedRun comma{.length = 2};
    QVAttributedRun lined{.length = 8};
    // 0x201 is 513, which does not fit in one byte, so a truncated style would be noticed.
    lined.underline = 0x201;
    lined.strikethrough = 1;
    lined.hasBackgroundColor = true;
    lined.backgroundColor = QVColorValue::rgb(1, 1, 0);
    QVAttributedRun space{.length = 2};
    QVAttributedRun raised{.length = 1};
    raised.superscript = 1;
    // The lengths 5, 11, 2, 8, 2 and 1 cover the 29 characters of the string, the last run being
    // the raised "2".
    text.runs = {plain, link, comma, lined, space, raised};
    const QByteArray archive = QVKeyedArchiver::archivedDataWithRootObject(QVariant::fromValue(text));
    QString error;
    const QVariant value = decodeAny(archive, &error);
    ASSERT_EQ(value.metaType(), QMetaType::fromType<QVAttributedString>()) << error.toStdString();
    // With no cells to be recreated as new objects, the whole text can be compared at once.
    EXPECT_EQ(value.value<QVAttributedString>(), text);

    // The link is an address of the platform's class.
    plist_t root = nullptr;
    plist_from_memory(archive.constData(), uint32_t(archive.size()), &root);
    plist_t url = firstObjectOfClass(plist_dict_get_item(root, "$objects"), "NSURL");
    ASSERT_TRUE(url);
    EXPECT_TRUE(plist_dict_get_item(url, "NS.relative"));
    plist_free(root);

    // Held as a plain string, it reads the same.
    const QByteArray asString = editedArchive(archive, [](plist_t objects) {
        plist_t address = firstObjectOfClass(objects, "NSURL");
        plist_t relative = plist_dict_get_item(address, "NS.relative");
        uint64_t uid = 0;
        // `NS.relative` is itself a reference, so this index leads to the entry that holds the
        // address string.
        plist_get_uid_val(relative, &uid);
        // The address object's slot is overwritten with a copy of the string. Whatever refers to
        // the slot by index now finds a string there, and no other index shifts. A copy is needed
        // because a node can sit in only one place in the tree.
        for (uint32_t i = 0; i < plist_array_get_size(objects); ++i)
            if (plist_array_get_item(objects, i) == address)
                plist_array_set_item(objects, plist_copy(plist_array_get_item(objects, uint32_t(uid))), i);
    });
    const QVAttributedString back = decodeAny(asString, &error).value<QVAttributedString>();
    ASSERT_EQ(back.runs.size(), 6) << error.toStdString();
    EXPECT_EQ(back.runs[1].link, link.link);
}

// Each case spoils one key of an otherwise good style, so a refusal can be put down to that key.
TEST(QVKeyedArchiverText, DamagedStylesFailCleanly)
{
    auto cell = std::make_shared<TestCell>();
    const QByteArray archive =
        QVKeyedArchiver::archivedDataWithRootObject(QVariant::fromValue(textWithTokens(cell, cell)));
    const struct
    {
        const char *what;
        std::function<void(plist_t style)> change;
    } cases[] = {
        {"an alignment out of range",
         [](plist_t style) { plist_dict_set_item(style, "NSAlignment", plist_new_uint(99)); }},
        {"a length that is not a number",
         [](plist_t style) { plist_dict_set_item(style, "NSHeadIndent", plist_new_real(std::nan(""))); }},
        {"a length beyond any page",
         [](plist_t style) { plist_dict_set_item(style, "NSTailIndent", plist_new_real(1e30)); }},
        {"tab stops that are no array",
         [](plist_t style) { plist_dict_set_item(style, "NSTabStops", plist_new_string("28")); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Starts again from the intact archive, so damage does not add up from one case to the
        // next.
        const QByteArray damaged = editedArchive(archive, [&](plist_t objects) {
            c.change(firstObjectOfClass(objects, "NSMutableParagraphStyle"));
        });
        QString error;
        // Both signs of failure are required: no value, and a message saying why.
        EXPECT_FALSE(decodeAny(damaged, &error).isValid());
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(QVKeyedArchiverImage, FileBytesAndSizeComeBack)
{
    // The explicit length of 19 is the 8 signature bytes plus the 11 of "-not-really". What
    // follows the signature is no real picture, so the bytes must be carried through as they are,
    // without being decoded. The half point in the width checks that sizes are not rounded.
    const QVImageValue image{QByteArray("\x89PNG\r\n\x1a\n-not-really", 19), 120.5, 40};
    const QByteArray archive = QVKeyedArchiver::archivedDataWithRootObject(QVariant::fromValue(image));
    plist_t root = nullptr;
    plist_from_memory(archive.constData(), uint32_t(archive.size()), &root);
    plist_t objects = plist_dict_get_item(root, "$objects");
    EXPECT_TRUE(firstObjectOfClass(objects, "NSImage"));
    EXPECT_TRUE(firstObjectOfClass(objects, "NSBitmapImageRep"));
    plist_free(root);

    const QVariant value = decodeAny(archive);
    ASSERT_EQ(value.metaType(), QMetaType::fromType<QVImageValue>());
    EXPECT_EQ(value.value<QVImageValue>(), image);

    // A large picture's bytes too.
    const QVImageValue large{QByteArray(100000, 'x'), 3000, 2000};
    EXPECT_EQ(decodeAny(QVKeyedArchiver::archivedDataWithRootObject(QVariant::fromValue(large)))
                  .value<QVImageValue>(),
              large);
}

// The two directions report differently: reading a bad size gives an invalid variant, while
// writing one throws.
TEST(QVKeyedArchiverImage, SizesThatAreNoSizesFailCleanly)
{
    // The size 1 by 1 is stored as the string "{1, 1}", which the edit below searches for, so
    // these numbers and that text must change together.
    const QByteArray archive =
        QVKeyedArchiver::archivedDataWithRootObject(QVariant::fromValue(QVImageValue{QByteArray("x"), 1, 1}));
    // In order: a component that is no number, one too few, one too many, and text without braces.
    for (const char *size : {"{nan, 3}", "{3}", "{3, 4, 5}", "big"}) {
        SCOPED_TRACE(size);
        const QByteArray damaged = editedArchive(archive, [size](plist_t objects) {
            for (uint32_t i = 0; i < plist_array_get_size(objects); ++i) {
                plist_t object = plist_array_get_item(objects, i);
                char *text = nullptr;
                // Only string nodes are read. For the others `text` stays null and nothing is
                // replaced.
                if (plist_get_node_type(object) == PLIST_STRING)
                    plist_get_string_val(object, &text);
                if (text && QLatin1String(text) == QLatin1String("{1, 1}"))
                    plist_set_string_val(object, size);
                free(text);
            }
        });
        QString error;
        EXPECT_FALSE(decodeAny(damaged, &error).isValid());
    }
    // Writing a size that is no number is refused too.
    EXPECT_THROW(QVKeyedArchiver::archivedDataWithRootObject(
                     QVariant::fromValue(QVImageValue{{}, std::numeric_limits<double>::infinity(), 1})),
                 QVArchiveException);
}

TEST(QVGeometryStrings, FormsAndReadings)
{
    using namespace QVGeometryStrings;
    EXPECT_EQ(stringFromRect(QRectF(10, 20.5, 100, 0)), QStringLiteral("{{10, 20.5}, {100, 0}}"));
    EXPECT_EQ(stringFromSize(QSizeF(0.1, -3)), QStringLiteral("{0.1, -3}"));
    // 12.6f widened to double is about 12.60000038, yet "12.6" is expected: the digits written are
    // those that single precision needs.
    EXPECT_EQ(stringFromPoint(QPointF(12.6f, 1e-3f)), QStringLiteral("{12.6, 0.001}"));
    QRectF rect;
    // Spaces around braces, commas and numbers are accepted, as is an exponent: 3e2 reads as 300.
    ASSERT_TRUE(rectFromString(QStringLiteral(" { {1.5,-2} , {3e2, 4} } "), &rect));
    EXPECT_EQ(rect, QRectF(1.5, -2, 300, 4));
    ASSERT_TRUE(rectFromString(stringFromRect(QRectF(89 / 255.0f, 3, 4, 5)), &rect));
    // Compared as float because the text keeps only single precision. At that precision the value
    // must return exactly, not just nearly.
    EXPECT_EQ(float(rect.x()), 89 / 255.0f);
    // Covers empty text, a missing component, a non-number, nan and inf, text after the closing
    // brace, and a single pair where a rectangle needs two.
    for (const char *bad : {"", "{{1, 2}, {3}}", "{{1, 2}, {3, x}}", "{{1, 2}, {3, nan}}",
                            "{{1, 2}, {3, inf}}", "{{1, 2}, {3, 4}} trailing", "{1, 2}"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(rectFromString(QString::fromLatin1(bad), &rect));
    }
    // The last argument limits the magnitude: 1e7 is well formed but exceeds 1e6, so it is
    // refused.
    EXPECT_FALSE(rectFromString(QStringLiteral("{{1e7, 0}, {1, 1}}"), &rect, 1e6));
    QSizeF size;
    EXPECT_TRUE(sizeFromString(QStringLiteral("{640, 480}"), &size));
    EXPECT_EQ(size, QSizeF(640, 480));
    // The nesting must fit the type exactly, so an extra pair of braces is not ignored.
    EXPECT_FALSE(sizeFromString(QStringLiteral("{{640, 480}}"), &size));
}
