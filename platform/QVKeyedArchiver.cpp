/*
 * Turns variants and QVCoding objects into a binary property list laid out as a keyed archive. A
 * value becomes a node in a flat list, and other nodes refer to it by its index there, its UID.
 * encodeValue picks an encoder by type, and containers call it again for their members. While an
 * object writes itself, its dictionary is on top of a stack of frames, so its keyed calls land
 * there. Finishing joins the list and the top dictionary, copies them into the writer and frees
 * the tree; encoding after that throws std::logic_error.
 */
#include "platform/QVKeyedArchiver.h"
#include "platform/QVBinaryPlistWriter.h"
#include "platform/QVGeometryStrings.h"
#include "platform/QVKeyedArchiveFormat.h"

#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QLocale>
#include <QSet>
#include <QUrl>

#include <plist/plist.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace QVKeyedArchiveFormat;

// The archiver's private part holds these, so they have a name of their
// own rather than an anonymous one.
namespace QVKeyedArchiverNodes {

// Data from this size on are kept out of the property-list tree.
constexpr qsizetype kLargeData = 4096;

// The colour components as the platform writes them: ASCII numbers
// separated by spaces, ended by a NUL byte.
QByteArray colorComponents(std::initializer_list<double> values)
{
    QByteArray text;
    for (double value : values) {
        if (!text.isEmpty())
            text += ' ';
        // The shortest form that reads back as the same double: red 1, green 0.5, blue 0 gives "1
        // 0.5 0".
        text += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
    }
    // The NUL counts in the array's size, so callers that pass size() write it along with the
    // text.
    text += '\0';
    return text;
}

// Writes seven bits a byte, lowest first, with the high bit set while more follow. 300 becomes AC
// 02: its low seven bits are 2C, marked with 80, and 300 >> 7 leaves 2. Values below 128, 0
// included, take one byte.
void appendVarint(QByteArray &out, quint64 value)
{
    while (value >= 0x80) {
        out += char((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += char(value);
}

// What a libplist node cannot say, kept beside the tree for the writer.
struct NodeForms
{
    // Large data stay in their own (shared) buffers: the node in the tree is
    // an empty stand-in that the writer replaces by these bytes.
    QHash<plist_t, QByteArray> largeData;
    // Numbers in the platform's other forms: unsigned beyond the signed
    // range (16 bytes), and single-precision reals (4 bytes).
    QSet<plist_t> unsignedIntegers;
    QSet<plist_t> floats;

    // The entries are keyed by node address, so they mean nothing once the tree is freed. Clearing
    // also lets go of the shared buffers.
    void clear()
    {
        largeData.clear();
        unsignedIntegers.clear();
        floats.clear();
    }
};

// The archive's tree in the writer, each container before its members and
// a dictionary's keys and values in turn, as libplist walks a tree: the
// order archives have always been written in. Large data go in from their
// own buffers.
QVBinaryPlistWriter::Ref addNode(QVBinaryPlistWriter &writer, plist_t node, const NodeForms &forms)
{
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        uint64_t length = 0;
        const char *text = plist_get_string_ptr(node, &length);
        return writer.addUtf8String(QByteArrayView(text ? text : "", text ? qsizetype(length) : 0));
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // The tree holds integers as 64 unsigned bits, so -1 is stored as all ones and the cast
        // back to qint64 restores it. A number really beyond the signed range has the same look;
        // being in unsignedIntegers is what tells the two apart.
        return forms.unsignedIntegers.contains(node) ? writer.addUnsignedInteger(value)
                                                     : writer.addInteger(qint64(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        // A node in floats was made from a float widened to double, so narrowing it again loses
        // nothing.
        return forms.floats.contains(node) ? writer.addFloat(float(value)) : writer.addReal(value);
    }
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return writer.addBool(value != 0);
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return writer.addUID(value);
    }
    case PLIST_DATA: {
        if (const auto found = forms.largeData.constFind(node); found != forms.largeData.constEnd())
            return writer.addLargeData(*found);
        uint64_t length = 0;
        const char *bytes = plist_get_data_ptr(node, &length);
        return writer.addData(QByteArrayView(bytes, bytes ? qsizetype(length) : 0));
    }
    case PLIST_ARRAY: {
        // The array's Ref is taken before the members are added, which puts the container first.
        // Its members are filled in once their own Refs are known.
        const QVBinaryPlistWriter::Ref array = writer.addArray();
        const uint32_t size = plist_array_get_size(node);
        std::vector<QVBinaryPlistWriter::Ref> members;
        members.reserve(size);
        for (uint32_t i = 0; i < size; ++i)
            members.push_back(addNode(writer, plist_array_get_item(node, i), forms));
        writer.setArrayMembers(array, members);
        return array;
    }
    case PLIST_DICT: {
        const QVBinaryPlistWriter::Ref dict = writer.addDictionary();
        std::vector<QVBinaryPlistWriter::Ref> keys, values;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            // A null key marks the end of the dictionary.
            if (!key)
                break;
            keys.push_back(writer.addUtf8String(QByteArrayView(key, qstrlen(key))));
            // libplist allocates the key for the caller, who must free it, as with the iterator
            // below. The value still belongs to the tree and must not be freed here. The writer
            // has to have taken in the key's text by now.
            free(key);
            values.push_back(addNode(writer, value, forms));
        }
        free(it);
        writer.setDictionaryMembers(dict, keys, values);
        return dict;
    }
    default:
        // The archiver makes no other kind of node.
        throw std::logic_error("QVKeyedArchiver: a node of an unexpected type");
    }
}

} // namespace QVKeyedArchiverNodes

using namespace QVKeyedArchiverNodes;

// The state of one archive. A node has a single owner, either the objects list, the top dictionary
// or the node that contains it. References between objects are UID numbers rather than pointers,
// so shared and cyclic objects cause no double freeing.
struct QVKeyedArchiver::Private
{
    // Handed to encodeWithCoder, so that objects write themselves through the public interface.
    QVKeyedArchiver *q = nullptr;
    std::vector<plist_t> objects; // owned until finishEncoding; the index is the UID
    // Receives the values encoded while no object is being written. Owned here until takeArchive
    // hands it to the archive and sets it to null.
    plist_t top = nullptr;
    std::vector<plist_t> frames; // dictionaries of the objects being written
    // Keyed by address: the same object met twice gets one entry, while two equal but separate
    // objects get two.
    QHash<const QVCoding *, quint64> objectUIDs;
    std::vector<QVCodingPtr> keepAlive; // so that no address is reused while writing
    QHash<QString, quint64> stringUIDs;
    // Keyed by a letter for the form and the value or its bits, see encodeNumber.
    QHash<QByteArray, quint64> numberUIDs;
    QHash<QString, quint64> classUIDs;
    // Not written to the archive; it is there for the objects being encoded, which reach it
    // through context().
    QVariantMap context;
    bool finished = false;
    QByteArray result;
    NodeForms forms;

    // Makes a node for the bytes: 4095 bytes are copied into the tree, while 4096 or more stay in
    // the QByteArray's shared buffer. The caller must put the node somewhere that owns it.
    plist_t dataNode(const QByteArray &bytes)
    {
        if (bytes.size() < kLargeData)
            return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
        plist_t node = plist_new_data(nullptr, 0);
        forms.largeData.insert(node, bytes);
        return node;
    }

    // Frees what an archiver that was never finished still holds. After takeArchive the list is
    // empty and top is null, so nothing is freed twice.
    ~Private()
    {
        for (plist_t object : objects)
            plist_free(object);
        if (top)
            plist_free(top);
    }

    // The dictionary that keyed values go into now: that of the innermost object being written, or
    // top outside of any object. It also guards the finished state, because top is null once the
    // archive has been handed over.
    plist_t currentDict()
    {
        if (finished)
            throw std::logic_error("QVKeyedArchiver: encoding after finishEncoding");
        return frames.empty() ? top : frames.back();
    }

    // Takes ownership of the node and returns its UID. Index 0 is filled by the constructor, so
    // the first node appended gets 1.
    quint64 append(plist_t node)
    {
        objects.push_back(node);
        return objects.size() - 1;
    }

    // Returns the UID of the class description, written on first use. The lookup goes by name
    // alone, so later objects with the same class name share the chain given by the first.
    quint64 classUID(const QString &name, const QStringList &chain)
    {
        if (const auto it = classUIDs.constFind(name); it != classUIDs.constEnd())
            return *it;
        plist_t dict = plist_new_dict();
        plist_dict_set_item(dict, "$classname", plist_new_string(name.toUtf8().constData()));
        plist_t classes = plist_new_array();
        for (const QString &c : chain)
            plist_array_append_item(classes, plist_new_string(c.toUtf8().constData()));
        plist_dict_set_item(dict, "$classes", classes);
        const quint64 uid = append(dict);
        classUIDs.insert(name, uid);
        return uid;
    }

    // A new object dictionary in $objects with its class; the caller fills it.
    quint64 newObject(const QString &className, const QStringList &chain, plist_t *dict)
    {
        *dict = plist_new_dict();
        // The object takes its UID before its class is looked up, so in a fresh archive the first
        // object is 1 and its class description 2. A second object of that class becomes 3 and
        // refers to 2 again.
        const quint64 uid = append(*dict);
        plist_dict_set_item(*dict, "$class", plist_new_uid(classUID(className, chain)));
        return uid;
    }

    // className must be a name in foundationClasses(): for any other, value() returns an empty
    // ClassInfo and the object would have no class name.
    quint64 newFoundationObject(const char *className, plist_t *dict)
    {
        const ClassInfo info = foundationClasses().value(QLatin1String(className));
        return newObject(info.name, info.chain, dict);
    }

    // Equal texts share one node, whether they come as values, dictionary keys, font names or
    // image sizes.
    quint64 encodeString(const QString &string)
    {
        if (const auto it = stringUIDs.constFind(string); it != stringUIDs.constEnd())
            return *it;
        const quint64 uid = append(plist_new_string(string.toUtf8().constData()));
        stringUIDs.insert(string, uid);
        return uid;
    }

    // Takes ownership of the node and returns the UID of the number, one per key. The letter in
    // front keeps the forms apart: the integer 1 is "i1", the real 1.0 is "r4607182418800017408"
    // and true is "b1", so a number does not come back as another type.
    quint64 encodeNumber(const QByteArray &key, plist_t node, QSet<plist_t> *form = nullptr)
    {
        if (const auto it = numberUIDs.constFind(key); it != numberUIDs.constEnd()) {
            // The caller made the node before the lookup, and nobody else owns it. It is not added
            // to form either, since its address may be reused by a later node.
            plist_free(node);
            return *it;
        }
        const quint64 uid = append(node);
        numberUIDs.insert(key, uid);
        if (form)
            form->insert(node);
        return uid;
    }

    quint64 encodeInteger(qint64 value)
    {
        return encodeNumber("i" + QByteArray::number(value), plist_new_uint(quint64(value)));
    }

    // The key is the bit pattern, not the value: 0.0 and -0.0 compare equal but have different
    // bits and stay two numbers, and a NaN finds its own earlier entry.
    quint64 encodeReal(double value)
    {
        quint64 bits;
        memcpy(&bits, &value, sizeof bits);
        return encodeNumber("r" + QByteArray::number(bits), plist_new_real(value));
    }

    // A number read in one of the platform's other forms is written back in
    // it: a single-precision real in 4 bytes, an unsigned number beyond the
    // signed range in 16.
    quint64 encodeFloat(float value)
    {
        quint32 bits;
        memcpy(&bits, &value, sizeof bits);
        // Keyed apart from the doubles, so 0.5f and 0.5 become two nodes and just the first is
        // marked for 4 bytes.
        return encodeNumber("f" + QByteArray::number(bits), plist_new_real(value), &forms.floats);
    }

    quint64 encodeUnsigned(quint64 value)
    {
        // Up to 9223372036854775807 the value goes in as a signed integer and shares its node with
        // an equal one. From 9223372036854775808 on it needs the unsigned form.
        if (value <= quint64(std::numeric_limits<qint64>::max()))
            return encodeInteger(qint64(value));
        return encodeNumber("u" + QByteArray::number(value), plist_new_uint(value), &forms.unsignedIntegers);
    }

    quint64 encodeBool(bool value) { return encodeNumber(value ? "b1" : "b0", plist_new_bool(value)); }

    // Writes an object the first time it is met and afterwards answers with the same UID; a null
    // pointer is nil, UID 0. The object fills its own dictionary through the archiver's keyed
    // calls.
    quint64 encodeObject(const QVCodingPtr &object)
    {
        if (!object)
            return 0;
        if (const auto it = objectUIDs.constFind(object.get()); it != objectUIDs.constEnd())
            return *it;
        // encodeWithCoder may pass objects made just for the call. If one were destroyed, a new
        // object at the same address would be found in objectUIDs and written as a reference to
        // the old one.
        keepAlive.push_back(object);
        QString name = object->archiveClassName();
        QStringList chain = object->archiveClassChain();
        // A class that names no chain is taken to descend directly from NSObject.
        if (chain.isEmpty())
            chain = {name, QStringLiteral("NSObject")};
        plist_t dict = nullptr;
        const quint64 uid = newObject(name, chain, &dict);
        // Recorded before the object writes its values, so that references
        // back to it (cycles) find it.
        objectUIDs.insert(object.get(), uid);
        frames.push_back(dict);
        // Removes the frame even when encodeWithCoder throws. Otherwise later values of the
        // enclosing object would land in this object's dictionary.
        struct Pop
        {
            std::vector<plist_t> &frames;
            ~Pop() { frames.pop_back(); }
        } pop{frames};
        object->encodeWithCoder(*q);
        return uid;
    }

    // Encodes the values in order and returns an array of their UIDs, which the caller must place
    // in a node.
    plist_t uidArray(const QVariantList &values)
    {
        // The UIDs are gathered before the array is made because encodeValue can throw, and an
        // array that no node owns yet would leak.
        std::vector<quint64> uids;
        uids.reserve(values.size());
        for (const QVariant &value : values)
            uids.push_back(encodeValue(value));
        plist_t array = plist_new_array();
        for (quint64 uid : uids)
            plist_array_append_item(array, plist_new_uid(uid));
        return array;
    }

    // The collection gets its UID before its members. In a fresh archive the list "a", "b", "a"
    // becomes object 1 with class 2, the strings become 3 and 4, and NS.objects holds 3, 4, 3. An
    // empty list writes an empty NS.objects.
    quint64 encodeCollection(const char *className, const QVariantList &values)
    {
        plist_t dict = nullptr;
        const quint64 uid = newFoundationObject(className, &dict);
        plist_dict_set_item(dict, "NS.objects", uidArray(values));
        return uid;
    }

    // Keys of string-keyed dictionaries go in as strings, those of
    // QVDictionaryValue as they are: strings or numbers.
    quint64 encodeDictionary(const QVariantList &keys, const QVariantList &values)
    {
        if (keys.size() != values.size())
            fail(QVArchiveException::BadValue, QStringLiteral("a dictionary with unmatched keys and values"));
        // Sizes and key types are checked before the first node is made, so a refused dictionary
        // leaves nothing of itself in the list.
        for (const QVariant &key : keys) {
            switch (key.metaType().id()) {
            case QMetaType::QString:
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Double:
            case QMetaType::Float:
                break;
            default:
                // QVMutableString is a type of the program with no constant id, so it cannot be a
                // case label.
                if (key.metaType() != QMetaType::fromType<QVMutableString>())
                    fail(QVArchiveException::BadValue,
                         QStringLiteral("a dictionary key that is neither a string nor a number"));
            }
        }
        plist_t dict = nullptr;
        const quint64 uid = newFoundationObject("NSMutableDictionary", &dict);
        // Two parallel arrays: the key at index i belongs to the object at index i. The keys are
        // encoded first and so take the lower UIDs.
        plist_dict_set_item(dict, "NS.keys", uidArray(keys));
        plist_dict_set_item(dict, "NS.objects", uidArray(values));
        return uid;
    }

    quint64 encodeDictionary(const QStringList &keys, const QVariantList &values)
    {
        QVariantList keyValues;
        keyValues.reserve(keys.size());
        for (const QString &key : keys)
            keyValues.append(key);
        return encodeDictionary(keyValues, values);
    }

    quint64 encodeDate(const QDateTime &date)
    {
        // An invalid date is written as nil rather than refused.
        if (!date.isValid())
            return 0;
        plist_t dict = nullptr;
        const quint64 uid = newFoundationObject("NSDate", &dict);
        // Seconds from the reference date, with milliseconds as the fraction: 978307201500 gives
        // 1.5, and earlier dates are negative.
        const double seconds = double(date.toMSecsSinceEpoch() - kReferenceDateMsecs) / 1000.0;
        plist_dict_set_item(dict, "NS.time", plist_new_real(seconds));
        return uid;
    }

    quint64 encodeColor(const QVColorValue &color)
    {
        plist_t dict = nullptr;
        const quint64 uid = newFoundationObject("NSColor", &dict);
        const bool white = color.isWhiteSpace();
        // The space is a plain int and may hold a number outside the enumeration. The white spaces
        // and device RGB keep their number; anything else is written as calibrated RGB, in line
        // with the RGB components below.
        const int space =
            white || color.space == QVColorValue::DeviceRGB ? color.space : int(QVColorValue::CalibratedRGB);
        plist_dict_set_item(dict, "NSColorSpace", plist_new_uint(quint64(space)));
        QByteArray components;
        if (white) {
            // An alpha of exactly 1 is left out, so the number of components tells whether there
            // is one: white 0.5 gives "0.5", and with alpha 0.25 it gives "0.5 0.25".
            components = color.alpha == 1.0 ? colorComponents({color.white})
                                            : colorComponents({color.white, color.alpha});
            plist_dict_set_item(dict, "NSWhite", plist_new_data(components.constData(), components.size()));
        } else {
            components = color.alpha == 1.0
                             ? colorComponents({color.red, color.green, color.blue})
                             : colorComponents({color.red, color.green, color.blue, color.alpha});
            plist_dict_set_item(dict, "NSRGB", plist_new_data(components.constData(), components.size()));
        }
        return uid;
    }

    quint64 encodeFont(const QVFontValue &font)
    {
        plist_t dict = nullptr;
        const quint64 uid = newFoundationObject("NSFont", &dict);
        plist_dict_set_item(dict, "NSName", plist_new_uid(encodeString(font.name)));
        plist_dict_set_item(dict, "NSSize", plist_new_real(font.size));
        // Widened through qint64 so that a negative flag word keeps its sign: -1 becomes 64 set
        // bits, which addNode reads back as -1. The other enumerations and flags cast this way
        // rely on the same.
        plist_dict_set_item(dict, "NSfFlags", plist_new_uint(quint64(qint64(font.flags))));
        return uid;
    }

    // Collects what the run has into a dictionary, whose values come back through encodeValue to
    // the encoder of their type. A run without attributes gives an empty dictionary, not nil. An
    // attribute added here must also be compared in sameAttributes, or runs that differ in it
    // alone would be merged.
    quint64 encodeAttributes(const QVAttributedRun &run)
    {
        QStringList keys;
        QVariantList values;
        if (run.hasFont) {
            keys.append(QStringLiteral("NSFont"));
            values.append(QVariant::fromValue(run.font));
        }
        if (run.hasColor) {
            keys.append(QStringLiteral("NSColor"));
            values.append(QVariant::fromValue(run.color));
        }
        if (run.hasParagraphStyle) {
            keys.append(QStringLiteral("NSParagraphStyle"));
            values.append(QVariant::fromValue(run.paragraphStyle));
        }
        if (run.hasAttachment) {
            keys.append(QStringLiteral("NSAttachment"));
            values.append(QVariant::fromValue(run.attachment));
        }
        // What a reader that knows only the four above passes over.
        if (!run.link.isEmpty()) {
            keys.append(QStringLiteral("NSLink"));
            // Passed as a QUrl so that encodeValue writes an NSURL object; the bare string would
            // be archived as a plain string.
            values.append(QVariant(QUrl(run.link)));
        }
        if (run.underline != 0) {
            keys.append(QStringLiteral("NSUnderline"));
            values.append(QVariant(qint64(run.underline)));
        }
        if (run.strikethrough != 0) {
            keys.append(QStringLiteral("NSStrikethrough"));
            values.append(QVariant(qint64(run.strikethrough)));
        }
        if (run.hasBackgroundColor) {
            keys.append(QStringLiteral("NSBackgroundColor"));
            values.append(QVariant::fromValue(run.backgroundColor));
        }
        if (run.superscript != 0) {
            keys.append(QStringLiteral("NSSuperScript"));
            values.append(QVariant(qint64(run.superscript)));
        }
        return encodeDictionary(keys, values);
    }

    // An address as the platform keeps one: relative to no base.
    quint64 encodeURL(const QUrl &url)
    {
        const quint64 relative = encodeString(url.toString());
        plist_t dict = nullptr;
        const quint64 uid = newFoundationObject("NSURL", &dict);
        plist_dict_set_item(dict, "NS.base", plist_new_uid(0));
        plist_dict_set_item(dict, "NS.relative", plist_new_uid(relative));
        return uid;
    }

    // Lengths and numbers that differ from the platform's defaults only, as
    // the platform writes them.
    quint64 encodeParagraphStyle(const QVParagraphStyleValue &style)
    {
        // Refuses infinities as well as NaN. The key doubles as the name in the message, for
        // example "a paragraph's NSHeadIndent that is not a number".
        const auto finite = [](double value, const char *what) {
            if (!std::isfinite(value))
                fail(QVArchiveException::BadValue,
                     QStringLiteral("a paragraph's %1 that is not a number").arg(QLatin1String(what)));
            return value;
        };
        // The tab stops first: their objects come before the style's own
        // dictionary is filled.
        QVariantList tabs;
        for (const QVTextTabValue &tab : style.tabStops)
            tabs.append(QVariant::fromValue(tab));
        // 0 can stand for "no tab stops" because it is the UID of nil and no real object ever gets
        // it.
        const quint64 tabsUID = style.tabStops.isEmpty() ? 0 : encodeCollection("NSMutableArray", tabs);
        plist_t dict = nullptr;
        const quint64 uid = newFoundationObject("NSMutableParagraphStyle", &dict);
        // Written whatever its value, unlike the settings below, which are left out at 0.
        plist_dict_set_item(dict, "NSAlignment", plist_new_uint(quint64(qint64(style.alignment))));
        const std::pair<const char *, double> lengths[] = {
            {"NSFirstLineHeadIndent", style.firstLineHeadIndent},
            {"NSHeadIndent", style.headIndent},
            {"NSTailIndent", style.tailIndent},
            {"NSLineSpacing", style.lineSpacing},
            {"NSParagraphSpacing", style.paragraphSpacing},
            {"NSParagraphSpacingBefore", style.paragraphSpacingBefore},
            {"NSLineHeightMultiple", style.lineHeightMultiple},
            {"NSMinLineHeight", style.minimumLineHeight},
            {"NSMaxLineHeight", style.maximumLineHeight},
        };
        for (const auto &[key, value] : lengths)
            if (finite(value, key) != 0)
                plist_dict_set_item(dict, key, plist_new_real(value));
        if (style.lineBreakMode != 0)
            plist_dict_set_item(dict, "NSLineBreakMode",
                                plist_new_uint(quint64(qint64(style.lineBreakMode))));
        if (tabsUID)
            plist_dict_set_item(dict, "NSTabStops", plist_new_uid(tabsUID));
        return uid;
    }

    quint64 encodeTextTab(const QVTextTabValue &tab)
    {
        if (!std::isfinite(tab.location))
            fail(QVArchiveException::BadValue, QStringLiteral("a tab stop that is not a number"));
        plist_t dict = nullptr;
        const quint64 uid = newFoundationObject("NSTextTab", &dict);
        plist_dict_set_item(dict, "NSLocation", plist_new_real(tab.location));
        // Left alignment, 0, is left out, while the location is written even when it is 0.
        if (tab.alignment != 0)
            plist_dict_set_item(dict, "NSAlignment", plist_new_uint(quint64(qint64(tab.alignment))));
        return uid;
    }

    quint64 encodeTextAttachment(const QVTextAttachmentValue &attachment)
    {
        // The cell is written first, so that its object precedes the
        // attachment's dictionary.
        const quint64 cellUID = encodeObject(attachment.cell);
        plist_t dict = nullptr;
        const quint64 uid = newFoundationObject("NSTextAttachment", &dict);
        // Without a cell the attachment is still written, so that its character in the text keeps
        // an attachment.
        if (cellUID)
            plist_dict_set_item(dict, "NSCell", plist_new_uid(cellUID));
        return uid;
    }

    // An image as the platform keeps one: its size, and one bitmap
    // representation holding the file's bytes.
    quint64 encodeImage(const QVImageValue &image)
    {
        if (!std::isfinite(image.width) || !std::isfinite(image.height))
            fail(QVArchiveException::BadValue, QStringLiteral("an image whose size is not a number"));
        plist_t repDict = nullptr;
        const quint64 repUID = newFoundationObject("NSBitmapImageRep", &repDict);
        // The file's bytes are a separate object that the representation refers to by UID. They go
        // through dataNode, as pictures are often large enough to be kept out of the tree.
        plist_dict_set_item(repDict, "NSTIFFRepresentation", plist_new_uid(append(dataNode(image.data))));
        // Builds the nesting NSReps = [[0, representation]]. encodeCollection takes values, but
        // the representation exists only as a UID, so it is appended to the finished array's node
        // afterwards. The same is done for the outer array.
        const quint64 pairUID = encodeCollection("NSMutableArray", {QVariant::fromValue(qint64(0))});
        plist_array_append_item(plist_dict_get_item(objects[pairUID], "NS.objects"), plist_new_uid(repUID));
        const quint64 repsUID = encodeCollection("NSMutableArray", {});
        plist_array_append_item(plist_dict_get_item(objects[repsUID], "NS.objects"), plist_new_uid(pairUID));
        // The text form of a size, in 32-bit precision: 100 by 50.5 gives "{100, 50.5}".
        const QString size = QStringLiteral("{%1, %2}")
                                 .arg(QVGeometryStrings::floatString(float(image.width)),
                                      QVGeometryStrings::floatString(float(image.height)));
        const quint64 sizeUID = encodeString(size);
        plist_t dict = nullptr;
        const quint64 uid = newFoundationObject("NSImage", &dict);
        plist_dict_set_item(dict, "NSImageFlags", plist_new_uint(0));
        plist_dict_set_item(dict, "NSSize", plist_new_uid(sizeUID));
        plist_dict_set_item(dict, "NSReps", plist_new_uid(repsUID));
        return uid;
    }

    quint64 encodeAttributedString(const QVAttributedString &text)
    {
        // Summed in 64 bits so that many long runs cannot overflow the count. The total must equal
        // the text's length in UTF-16 units: "Hello" accepts runs of 2 and 3, not 2 and 2. A text
        // without runs is also accepted and gets no attributes.
        qint64 covered = 0;
        for (const QVAttributedRun &run : text.runs) {
            if (run.length < 0)
                fail(QVArchiveException::BadValue, QStringLiteral("attributed string with a negative run"));
            covered += run.length;
        }
        if (!text.runs.isEmpty() && covered != text.string.size())
            fail(QVArchiveException::BadValue,
                 QStringLiteral("attributed string whose runs do not cover the text"));

        plist_t dict = nullptr;
        const quint64 uid =
            newFoundationObject(text.textStorage ? "NSTextStorage" : "NSAttributedString", &dict);
        plist_dict_set_item(dict, "NSString", plist_new_uid(encodeString(text.string)));
        // A single run covers the whole text, so its dictionary is referred to directly and no
        // table of lengths is needed.
        if (text.runs.size() == 1) {
            plist_dict_set_item(dict, "NSAttributes", plist_new_uid(encodeAttributes(text.runs.first())));
        } else if (text.runs.size() > 1) {
            // Each distinct set of attributes is written once; the runs
            // refer to them by index.
            auto sameAttributes = [](const QVAttributedRun &a, const QVAttributedRun &b) {
                // Compares the attributes but not the length, which is why the run's own equality
                // will not do. A value whose flag is off is ignored, so a font left over in a run
                // without hasFont does not make it distinct.
                return a.hasFont == b.hasFont && a.hasColor == b.hasColor &&
                       a.hasParagraphStyle == b.hasParagraphStyle && a.hasAttachment == b.hasAttachment &&
                       (!a.hasFont || a.font == b.font) && (!a.hasColor || a.color == b.color) &&
                       (!a.hasParagraphStyle || a.paragraphStyle == b.paragraphStyle) &&
                       (!a.hasAttachment || a.attachment == b.attachment) && a.link == b.link &&
                       a.underline == b.underline && a.strikethrough == b.strikethrough &&
                       a.hasBackgroundColor == b.hasBackgroundColor &&
                       (!a.hasBackgroundColor || a.backgroundColor == b.backgroundColor) &&
                       a.superscript == b.superscript;
            };
            QList<QVAttributedRun> distinct;
            QByteArray info;
            // Writes a pair of length and index per run. Runs of 5, 3 and 4 units with attributes
            // A, B and A give distinct = A, B and the bytes 5 0 3 1 4 0. The index is the position
            // in distinct, so the array below must keep that order.
            for (const QVAttributedRun &run : text.runs) {
                qsizetype index = 0;
                while (index < distinct.size() && !sameAttributes(distinct[index], run))
                    ++index;
                if (index == distinct.size())
                    distinct.append(run);
                // The cast relies on the check above: a negative length would turn into a huge
                // unsigned number.
                appendVarint(info, quint64(run.length));
                appendVarint(info, quint64(index));
            }
            plist_t arrayDict = nullptr;
            // Filled by hand because encodeAttributes returns UIDs, whereas encodeCollection
            // expects values.
            const quint64 arrayUID = newFoundationObject("NSMutableArray", &arrayDict);
            plist_t uids = plist_new_array();
            for (const QVAttributedRun &run : distinct)
                plist_array_append_item(uids, plist_new_uid(encodeAttributes(run)));
            plist_dict_set_item(arrayDict, "NS.objects", uids);
            plist_dict_set_item(dict, "NSAttributes", plist_new_uid(arrayUID));
            plist_dict_set_item(dict, "NSAttributeInfo",
                                plist_new_uid(append(plist_new_data(info.constData(), info.size()))));
        }
        return uid;
    }

    // Writes any supported value and returns the UID to refer to it by, 0 for nil. Equal strings
    // and numbers share a node, and so do references to the same object. Lists, dictionaries,
    // dates, colours and data get a new node each time they are met. A type that no branch handles
    // throws BadValue; a new value type needs its branch here.
    quint64 encodeValue(const QVariant &value)
    {
        const QMetaType type = value.metaType();
        switch (type.id()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            return 0;
        case QMetaType::QString:
            return encodeString(value.toString());
        case QMetaType::Bool:
            return encodeBool(value.toBool());
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            // The types listed here fit in a signed 64-bit integer, so the conversion keeps their
            // value.
            return encodeInteger(value.toLongLong());
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            // These can exceed the signed range, which encodeUnsigned sorts out.
            return encodeUnsigned(value.toULongLong());
        case QMetaType::Double:
            return encodeReal(value.toDouble());
        case QMetaType::Float:
            return encodeFloat(value.toFloat());
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // Written as a bare data node, without a class. Only the QVMutableData wrapper below
            // produces a dictionary with a class name.
            return append(dataNode(bytes));
        }
        case QMetaType::QStringList: {
            QVariantList list;
            for (const QString &s : value.toStringList())
                list.append(s);
            return encodeCollection("NSMutableArray", list);
        }
        case QMetaType::QVariantList:
            return encodeCollection("NSMutableArray", value.toList());
        case QMetaType::QVariantMap: {
            const QVariantMap map = value.toMap();
            // QMap returns keys() and values() in the same order, sorted by key, so the pairs
            // match and equal maps are written alike.
            return encodeDictionary(map.keys(), map.values());
        }
        case QMetaType::QVariantHash: {
            const QVariantHash hash = value.toHash();
            // QHash also returns keys() and values() in matching order, but that order is
            // arbitrary, so equal hashes may be written differently.
            return encodeDictionary(hash.keys(), hash.values());
        }
        case QMetaType::QDateTime:
            return encodeDate(value.toDateTime());
        case QMetaType::QUrl:
            return encodeURL(value.toUrl());
        default:
            break;
        }
        // The ids of the program's own types are assigned at run time, so they are compared one by
        // one instead of in the switch.
        if (type == QMetaType::fromType<QVCodingPtr>())
            return encodeObject(value.value<QVCodingPtr>());
        if (type == QMetaType::fromType<QVDictionaryValue>()) {
            const QVDictionaryValue dictionary = value.value<QVDictionaryValue>();
            return encodeDictionary(dictionary.keys, dictionary.objects);
        }
        if (type == QMetaType::fromType<QVSetValue>())
            return encodeCollection("NSMutableSet", value.value<QVSetValue>().objects);
        if (type == QMetaType::fromType<QVColorValue>())
            return encodeColor(value.value<QVColorValue>());
        if (type == QMetaType::fromType<QVFontValue>())
            return encodeFont(value.value<QVFontValue>());
        if (type == QMetaType::fromType<QVAttributedString>())
            return encodeAttributedString(value.value<QVAttributedString>());
        if (type == QMetaType::fromType<QVParagraphStyleValue>())
            return encodeParagraphStyle(value.value<QVParagraphStyleValue>());
        if (type == QMetaType::fromType<QVTextTabValue>())
            return encodeTextTab(value.value<QVTextTabValue>());
        if (type == QMetaType::fromType<QVTextAttachmentValue>())
            return encodeTextAttachment(value.value<QVTextAttachmentValue>());
        if (type == QMetaType::fromType<QVImageValue>())
            return encodeImage(value.value<QVImageValue>());
        if (type == QMetaType::fromType<QVMutableString>()) {
            plist_t dict = nullptr;
            const quint64 uid = newFoundationObject("NSMutableString", &dict);
            // The text sits inside the object rather than in a shared string node, so two mutable
            // strings with equal text remain separate objects.
            plist_dict_set_item(dict, "NS.string",
                                plist_new_string(value.value<QVMutableString>().string.toUtf8().constData()));
            return uid;
        }
        if (type == QMetaType::fromType<QVMutableData>()) {
            plist_t dict = nullptr;
            const quint64 uid = newFoundationObject("NSMutableData", &dict);
            plist_dict_set_item(dict, "NS.data", dataNode(value.value<QVMutableData>().data));
            return uid;
        }
        fail(QVArchiveException::BadValue,
             QStringLiteral("values of type %1 cannot be archived").arg(QLatin1String(type.name())));
    }

    // Stores the node under the key in the current dictionary and takes ownership of it in any
    // case.
    void setItem(const QString &key, plist_t node)
    {
        plist_t dict = nullptr;
        try {
            dict = currentDict();
        } catch (...) {
            // The caller made the node before the finished state was checked, and nothing owns it
            // yet.
            plist_free(node);
            throw;
        }
        plist_dict_set_item(dict, key.toUtf8().constData(), node);
    }
};

QVKeyedArchiver::QVKeyedArchiver() : d(std::make_unique<Private>())
{
    d->q = this;
    // Created at once, so that currentDict has a dictionary to return before any object is
    // written.
    d->top = plist_new_dict();
    // Index 0 is nil; a UID of 0 refers to it.
    d->objects.push_back(plist_new_string("$null"));
}

// Defaulted here and not in the class, because destroying the unique_ptr needs the complete
// Private.
QVKeyedArchiver::~QVKeyedArchiver() = default;

QByteArray QVKeyedArchiver::archivedDataWithRootObject(const QVariant &root)
{
    QVKeyedArchiver archiver;
    archiver.encodeRootObject(root);
    return archiver.finishEncoding();
}

QByteArray QVKeyedArchiver::archivedDataWithRootObject(const QVCodingPtr &root)
{
    return archivedDataWithRootObject(QVariant::fromValue(root));
}

void QVKeyedArchiver::encodeObjectForKey(const QVariant &value, const QString &key)
{
    // Called for its check alone: a finished archiver throws before encodeValue adds nodes to a
    // list that has already been handed over.
    d->currentDict();
    const quint64 uid = d->encodeValue(value);
    // The current dictionary is looked up after the value is written. Objects nested in the value
    // have popped their frames by then, so the key goes to the caller's dictionary. A nil value is
    // stored as UID 0, not left out.
    d->setItem(key, plist_new_uid(uid));
}

void QVKeyedArchiver::encodeObjectForKey(const QVCodingPtr &object, const QString &key)
{
    encodeObjectForKey(QVariant::fromValue(object), key);
}

void QVKeyedArchiver::encodeIntForKey(qint32 value, const QString &key)
{
    encodeInt64ForKey(value, key);
}

void QVKeyedArchiver::encodeInt64ForKey(qint64 value, const QString &key)
{
    // Scalars encoded by key sit directly in the dictionary, with no number object or UID of their
    // own.
    d->setItem(key, plist_new_uint(quint64(value)));
}

void QVKeyedArchiver::encodeBoolForKey(bool value, const QString &key)
{
    d->setItem(key, plist_new_bool(value));
}

void QVKeyedArchiver::encodeFloatForKey(float value, const QString &key)
{
    // Widened and written as an 8-byte real, since the node is not marked in floats; a float
    // passed as a QVariant keeps its 4 bytes.
    d->setItem(key, plist_new_real(value));
}

void QVKeyedArchiver::encodeDoubleForKey(double value, const QString &key)
{
    d->setItem(key, plist_new_real(value));
}

void QVKeyedArchiver::encodeBytesForKey(const QByteArray &bytes, const QString &key)
{
    // The bytes are stored in the dictionary itself, not as an object with a UID.
    d->setItem(key, d->dataNode(bytes));
}

QVariantMap &QVKeyedArchiver::context()
{
    return d->context;
}

void QVKeyedArchiver::encodeRootObject(const QVariant &root, const QString &key)
{
    d->currentDict();
    const quint64 uid = d->encodeValue(root);
    // Goes into the top dictionary explicitly, not into the current one, so the root is found
    // there even if an object is being written.
    plist_dict_set_item(d->top, key.toUtf8().constData(), plist_new_uid(uid));
}

// The whole archive, handed to the writer; the archiver takes nothing
// more after it. The tree is freed before the writer writes, which holds
// everything it needs.
static QVBinaryPlistWriter::Ref takeArchive(QVBinaryPlistWriter &writer, std::vector<plist_t> &objectNodes,
                                            plist_t &top, NodeForms &forms)
{
    PlistPtr archive(plist_new_dict());
    plist_dict_set_item(archive.get(), "$archiver", plist_new_string(kArchiverName));
    plist_dict_set_item(archive.get(), "$version", plist_new_uint(kArchiveVersion));
    plist_dict_set_item(archive.get(), "$top", top);
    // The archive owns the top dictionary from here on; a pointer left in place would make
    // ~Private free it a second time.
    top = nullptr;
    plist_t objects = plist_new_array();
    plist_dict_set_item(archive.get(), "$objects", objects);
    for (plist_t object : objectNodes)
        plist_array_append_item(objects, object);
    // The nodes now belong to the $objects array, so the list gives them up without freeing them.
    // Their order must not change on the way, because a UID is a position in this array.
    objectNodes.clear();
    // Has to happen while archive is alive: the PlistPtr frees the whole tree when the function
    // returns, or when addNode throws.
    const QVBinaryPlistWriter::Ref root = addNode(writer, archive.get(), forms);
    forms.clear();
    return root;
}

QByteArray QVKeyedArchiver::finishEncoding()
{
    if (d->finished)
        return d->result;
    // Set before the nodes are given away, so that any later encoding call is refused instead of
    // using the null top dictionary.
    d->finished = true;
    QVBinaryPlistWriter writer;
    const QVBinaryPlistWriter::Ref root = takeArchive(writer, d->objects, d->top, d->forms);
    d->result = writer.write(root);
    return d->result;
}

bool QVKeyedArchiver::finishEncodingToDevice(QIODevice *device)
{
    // A device that takes fewer bytes than the whole archive counts as a failure.
    if (d->finished)
        return device->write(d->result) == d->result.size();
    d->finished = true;
    QVBinaryPlistWriter writer;
    return writer.writeTo(device, takeArchive(writer, d->objects, d->top, d->forms));
}
