/*
 * Checks the keyed archiver and unarchiver from both ends: values are written and read back, the
 * written bytes are inspected through libplist, and archives the archiver did not write are
 * decoded. TestNode is a registered class that carries scalars, references and a cycle, while
 * foundationValues supplies one value of each built-in kind to several tests. The hand-built
 * archives come from the property-list writer, so a mistake made alike in the archiver and
 * unarchiver cannot hide. Types are compared as well as values, because a QVariant can take
 * numbers of different types for equal.
 */
#include "platform/QVKeyedArchiver.h"
#include "support/TestPaths.h"

#include "platform/QVBinaryPlistReader.h"
#include "platform/QVPropertyList.h"

#include <QFile>
#include <QSize>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <functional>
#include <limits>

namespace {

// Makes sure the variant holds a qint64. A bare literal would make it an int, and the comparisons
// of types would then fail.
QVariant I(qint64 value)
{
    return QVariant::fromValue(value);
}

// The zone is given explicitly, so the results do not depend on where the tests run.
QDateTime utc(int y, int m, int d, int h = 0, int min = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms), QTimeZone::utc());
}

// A registered class with every kind of value: scalars inline, objects by
// reference, children held strongly and the owner weakly, so that the
// archive has a cycle but the decoded objects free each other.
class TestNode : public QVCoding
{
public:
    // Returns a member instead of a constant so that a test can write a node under a retired or
    // unknown class name.
    QString archiveClassName() const override { return mArchivedName; }
    // The keys and kinds here have to match those in initWithCoder. The name in mArchivedName is
    // not written as a value, so a decoded node has the default one again.
    void encodeWithCoder(QVKeyedArchiver &coder) const override
    {
        coder.encodeObjectForKey(name, QStringLiteral("name"));
        coder.encodeIntForKey(count, QStringLiteral("count"));
        coder.encodeInt64ForKey(big, QStringLiteral("big"));
        coder.encodeDoubleForKey(weight, QStringLiteral("weight"));
        coder.encodeFloatForKey(ratio, QStringLiteral("ratio"));
        coder.encodeBoolForKey(flag, QStringLiteral("flag"));
        coder.encodeBytesForKey(bytes, QStringLiteral("bytes"));
        coder.encodeObjectForKey(shared, QStringLiteral("shared"));
        // A node without an owner, or whose owner is gone, gives a null pointer here, which is
        // archived as nil.
        coder.encodeObjectForKey(owner.lock(), QStringLiteral("owner"));
        QVariantList list;
        for (const auto &child : children)
            list.append(qvVariantFromObject(child));
        coder.encodeObjectForKey(list, QStringLiteral("children"));
        coder.encodeObjectForKey(payload, QStringLiteral("payload"));
    }
    void initWithCoder(QVKeyedUnarchiver &coder) override
    {
        const QString node = QStringLiteral("QVArchiverTestNode");
        name = coder.decodeStringForKey(QStringLiteral("name"));
        count = coder.decodeIntForKey(QStringLiteral("count"));
        big = coder.decodeInt64ForKey(QStringLiteral("big"));
        weight = coder.decodeDoubleForKey(QStringLiteral("weight"));
        ratio = coder.decodeFloatForKey(QStringLiteral("ratio"));
        flag = coder.decodeBoolForKey(QStringLiteral("flag"));
        bytes = coder.decodeBytesForKey(QStringLiteral("bytes"));
        // A reference shared by two nodes must come back as the same object, which the graph test
        // checks by comparing pointers.
        shared = coder.decodeObjectOfClassForKey<TestNode>(node, QStringLiteral("shared"));
        // In a cycle the owner is still in its own initWithCoder when a child reads this key, so
        // the pointer may lead to a half-filled node. It may be stored here but not looked into.
        owner = coder.decodeObjectOfClassForKey<TestNode>(node, QStringLiteral("owner"));
        // The node class is named beside NSArray because the members of a collection are checked
        // against the list too; with NSArray alone, the children would be refused.
        const QVariant list =
            coder.decodeObjectOfClassesForKey({QStringLiteral("NSArray"), node}, QStringLiteral("children"));
        for (const QVariant &child : list.toList())
            children.append(qvObjectFromVariant<TestNode>(child));
        payload = coder.decodeObjectForKey(QStringLiteral("payload"));
    }

    QString mArchivedName = QStringLiteral("QVArchiverTestNode");
    QString name;
    qint32 count = 0;
    qint64 big = 0;
    double weight = 0;
    float ratio = 0;
    bool flag = false;
    QByteArray bytes;
    std::shared_ptr<TestNode> shared;
    std::weak_ptr<TestNode> owner;
    QList<std::shared_ptr<TestNode>> children;
    QVariant payload;
};
// A static object, so the class is known before the first test runs. The second argument lists the
// class followed by "NSObject", the name that decode() allows by default.
QVRegisterClass<TestNode> nodeRegistration(QStringLiteral("QVArchiverTestNode"),
                                           {QStringLiteral("QVArchiverTestNode"),
                                            QStringLiteral("NSObject")});

std::shared_ptr<TestNode> makeNode(const QString &name)
{
    auto node = std::make_shared<TestNode>();
    node->name = name;
    return node;
}

// Records any error as a test failure but still returns the value, so the caller's own comparison
// also runs. The default list admits any class the unarchiver knows.
QVariant decode(const QByteArray &data, const QStringList &allowed = {QStringLiteral("NSObject")})
{
    QString error;
    const QVariant value = QVKeyedUnarchiver::unarchiveObjectWithData(data, allowed, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return value;
}

// Expects the decoding to fail and gives the reason. Since code starts at 0, an unexpected success
// does not look like one of the failures the callers ask for.
int failureCode(const QByteArray &data, const QStringList &allowed)
{
    int code = 0;
    QString error;
    EXPECT_FALSE(QVKeyedUnarchiver::unarchiveObjectWithData(data, allowed, &error, &code).isValid());
    return code;
}

// A null font or colour means that the run has no such attribute, which is not the same as having
// a default one. The length counts UTF-16 units.
QVAttributedRun run(int length, const QVFontValue *font, const QVColorValue *color)
{
    QVAttributedRun r;
    r.length = length;
    r.hasFont = font != nullptr;
    if (font)
        r.font = *font;
    r.hasColor = color != nullptr;
    if (color)
        r.color = *color;
    return r;
}

const QVFontValue kHelvetica{QStringLiteral("Helvetica-Bold"), 13.5, 16};
// Carries negative flags, so that a signed value has to survive the round trip.
const QVFontValue kTimes{QStringLiteral("Times"), 9, -1};
const QVColorValue kRed = QVColorValue::rgb(1, 0, 0);
const QVColorValue kSeeThrough = QVColorValue::rgb(0.1, 0.2, 0.3, 0.5);

// Every Foundation value the archive carries, each with a case of its own.
QList<std::pair<const char *, QVariant>> foundationValues()
{
    // The factories are followed by a change of colour space here and below, so that both the grey
    // and the RGB forms are also covered in their device variants.
    QVColorValue deviceGrey = QVColorValue::grey(0.2, 0.4);
    deviceGrey.space = QVColorValue::DeviceWhite;
    QVColorValue deviceRGB = QVColorValue::rgb(0.25, 0.5, 0.75);
    deviceRGB.space = QVColorValue::DeviceRGB;
    QVAttributedString plain{QStringLiteral("plain"), {}};
    QVAttributedString single{QStringLiteral("Un seul"), {run(7, &kHelvetica, nullptr)}};
    // The run lengths have to add up to the text's length in UTF-16 units: 6 for "Rouge ", 2 for
    // the emoji, 8 for " et noir" and 200 for the filling, 216 in all. The last run is also too
    // long for a single base-128 byte.
    QVAttributedString runs{QStringLiteral("Rouge 😀 et noir") + QString(200, QLatin1Char('x')),
                            {run(6, &kHelvetica, &kRed), run(2, nullptr, nullptr),
                             run(8, &kTimes, &kSeeThrough), run(200, &kHelvetica, &kRed)}};
    // Several entries sit on a boundary: a string equal to the archive's null marker, a number
    // above the signed range, data with a zero byte, and the keys 1 and "1" in one dictionary.
    // Names must differ, as the graph test uses them as dictionary keys.
    return {
        {"empty string", QString(QLatin1String(""))},
        {"accents and emoji", QStringLiteral("Énorme 😀 ünïcödé")},
        {"the null marker as a string", QStringLiteral("$null")},
        {"zero", I(0)},
        {"minus one", I(-1)},
        {"smallest integer", I(std::numeric_limits<qint64>::min())},
        {"largest integer", I(std::numeric_limits<qint64>::max())},
        {"real", 1.5},
        {"negative real", -0.1},
        {"huge real", 1e300},
        {"single-precision real", QVariant::fromValue(0.1f)},
        {"unsigned beyond the signed range", QVariant::fromValue(std::numeric_limits<quint64>::max() - 1)},
        {"true", true},
        {"false", false},
        {"data", QByteArray("\0\1\2\xff", 4)},
        {"empty data", QByteArray("")},
        {"nested arrays", QVariantList{I(1), QStringLiteral("a"), QVariantList{2.5, true}, QVariantList{}}},
        {"dictionary",
         QVariantMap{{QStringLiteral("clé"), QStringLiteral("valeur")},
                     {QString(), I(3)},
                     {QStringLiteral("inner"), QVariantMap{{QStringLiteral("list"), QVariantList{I(1)}}}}}},
        {"set", QVariant::fromValue(QVSetValue{{QStringLiteral("rouge"), QStringLiteral("vert")}})},
        {"dictionary with number keys",
         QVariant::fromValue(
             QVDictionaryValue{{I(1), 2.5, true, QStringLiteral("1")},
                               {QStringLiteral("un"), I(2), QVariant(), QStringLiteral("texte")}})},
        {"date with milliseconds", utc(2024, 2, 29, 12, 34, 56, 789)},
        {"date before the reference date", utc(1970, 1, 1)},
        {"the reference date", utc(2001, 1, 1)},
        {"rgb colour", QVariant::fromValue(QVColorValue::rgb(0.1, 0.2, 0.3))},
        {"rgb colour with alpha", QVariant::fromValue(kSeeThrough)},
        {"device rgb colour", QVariant::fromValue(deviceRGB)},
        {"white", QVariant::fromValue(QVColorValue::grey(0.5))},
        {"device white with alpha", QVariant::fromValue(deviceGrey)},
        {"font", QVariant::fromValue(kHelvetica)},
        {"font with negative flags", QVariant::fromValue(kTimes)},
        {"attributed string without attributes", QVariant::fromValue(plain)},
        {"attributed string of one run", QVariant::fromValue(single)},
        {"attributed string of several runs", QVariant::fromValue(runs)},
        {"mutable string", QVariant::fromValue(QVMutableString{QStringLiteral("modifiable")})},
        {"mutable data", QVariant::fromValue(QVMutableData{QByteArray("\0x", 2)})},
        {"nil", QVariant()},
    };
}

// ---------------------------------------------------------------- libplist access to the bytes

struct Plist
{
    // Owns the whole tree and frees it in the destructor. The nodes the methods return are
    // borrowed from it, so they may be used only while this object lives and must not be freed on
    // their own.
    plist_t root = nullptr;
    explicit Plist(const QByteArray &data)
    {
        plist_from_memory(data.constData(), uint32_t(data.size()), &root);
    }
    ~Plist() { plist_free(root); }
    plist_t objects() const { return plist_dict_get_item(root, "$objects"); }
    // A UID is an index into "$objects"; index 0 holds the "$null" string, which stands for nil.
    plist_t object(uint64_t uid) const { return plist_array_get_item(objects(), uint32_t(uid)); }
    // Two steps: the object's "$class" is a UID, and the class dictionary at that index holds the
    // readable name.
    QString classNameOf(plist_t object) const
    {
        uint64_t uid = 0;
        plist_get_uid_val(plist_dict_get_item(object, "$class"), &uid);
        return stringOf(plist_dict_get_item(this->object(uid), "$classname"));
    }
    // The objects of a class, and the class dictionaries of that name.
    int countObjectsOfClass(const QString &name) const
    {
        int count = 0;
        for (uint32_t i = 0; i < plist_array_get_size(objects()); ++i) {
            // "$objects" also holds strings, numbers and class dictionaries, so the type and the
            // "$class" key are tested before the class is followed.
            plist_t o = object(i);
            if (plist_get_node_type(o) == PLIST_DICT && plist_dict_get_item(o, "$class") &&
                classNameOf(o) == name)
                ++count;
        }
        return count;
    }
    int countClassDictionaries(const QString &name) const
    {
        int count = 0;
        for (uint32_t i = 0; i < plist_array_get_size(objects()); ++i) {
            // Only a class dictionary has this key; for the other entries the lookup gives null
            // and they are passed over.
            plist_t classname = plist_dict_get_item(object(i), "$classname");
            if (classname && stringOf(classname) == name)
                ++count;
        }
        return count;
    }
    // Counts equal texts, which shows whether the archiver stored a repeated string once or again
    // for each use.
    int countStrings(const QString &text) const
    {
        int count = 0;
        for (uint32_t i = 0; i < plist_array_get_size(objects()); ++i)
            if (plist_get_node_type(object(i)) == PLIST_STRING && stringOf(object(i)) == text)
                ++count;
        return count;
    }
    plist_t rootObject() const
    {
        uint64_t uid = 0;
        // The way in to an archive: "$top" holds the UID of the root object under "root".
        plist_get_uid_val(plist_dict_get_item(plist_dict_get_item(root, "$top"), "root"), &uid);
        return object(uid);
    }
    plist_t follow(plist_t object, const char *key) const
    {
        // Starts at 0, the index of "$null".
        uint64_t uid = 0;
        plist_get_uid_val(plist_dict_get_item(object, key), &uid);
        return this->object(uid);
    }
    static QString stringOf(plist_t node)
    {
        uint64_t length = 0;
        const char *text = plist_get_string_ptr(node, &length);
        // Copies the text, so the result may outlive the tree it was read from.
        return QString::fromUtf8(text, qsizetype(length));
    }
    static QByteArray dataOf(plist_t node)
    {
        uint64_t length = 0;
        const char *bytes = plist_get_data_ptr(node, &length);
        // The length is passed along because the data may contain zero bytes: the colour
        // components end in one.
        return QByteArray(bytes, qsizetype(length));
    }
};

// The property-list writer's form of a UID. A plain integer would be stored as a number, and the
// unarchiver would not follow it as a reference.
QVariant uid(qint64 index)
{
    return QVariantMap{{QStringLiteral("CF$UID"), index}};
}

// An archive in the platform's keyed layout, written by our property-list
// writer rather than by the keyed archiver; its root is the object of UID 1.
QByteArray platformArchive(const QVariantList &objects)
{
    return QVPropertyList::toData(
        QVariantMap{{QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
                    {QStringLiteral("$version"), I(100000)},
                    {QStringLiteral("$top"), QVariantMap{{QStringLiteral("root"), uid(1)}}},
                    {QStringLiteral("$objects"), objects}});
}

// An archive laid out as the platform's own archiver writes a dictionary
// with number keys: an immutable NSDictionary whose NS.keys refer to number
// objects, one of them next to the string key "1". Written by our
// property-list writer, not by the keyed archiver.
QByteArray platformDictionaryWithNumberKeys()
{
    const QVariantMap nsDictionary{{QStringLiteral("$classname"), QStringLiteral("NSDictionary")},
                                   {QStringLiteral("$classes"), QVariantList{QStringLiteral("NSDictionary"),
                                                                             QStringLiteral("NSObject")}}};
    // Both dictionaries name UID 2 as their class, so the class dictionary must keep its place at
    // index 2 of the list below.
    auto dictionary = [](const QVariantList &keys, const QVariantList &objects) {
        return QVariantMap{{QStringLiteral("$class"), uid(2)},
                           {QStringLiteral("NS.keys"), keys},
                           {QStringLiteral("NS.objects"), objects}};
    };
    // The UIDs above are positions in this list: 3 to 7 are the keys and 8 to 12 their values,
    // with the inner dictionary at 12 and its own key and value at 13 and 14. Inserting an entry
    // shifts all that follow.
    const QVariantList objects{
        QStringLiteral("$null"),
        dictionary({uid(3), uid(4), uid(5), uid(6), uid(7)}, {uid(8), uid(9), uid(10), uid(11), uid(12)}),
        nsDictionary,
        I(1),
        I(-2),
        2.5,
        true,
        QStringLiteral("1"),
        QStringLiteral("un"),
        QStringLiteral("moins deux"),
        QStringLiteral("deux et demi"),
        QStringLiteral("vrai"),
        dictionary({uid(13)}, {uid(14)}),
        I(70000),
        QStringLiteral("soixante-dix mille"),
    };
    return platformArchive(objects);
}

// The widths the members of an archived array are stored in, as the
// binary property list has them.
std::vector<int> widthsOfArrayMembers(const QByteArray &archive)
{
    QVBinaryPlistReader reader(archive);
    const auto *top = reader.root();
    const auto *objects = reader.value(top, "$objects");
    // The root's UID is read from "$top" and used as an index into "$objects", as the unarchiver
    // would do.
    const auto *array = reader.item(objects, reader.value(reader.value(top, "$top"), "root")->integer);
    const auto *members = reader.value(array, "NS.objects");
    std::vector<int> widths;
    // Each member takes two lookups: the item in the array is only a reference, and its integer is
    // the index of the number whose width is wanted.
    for (quint64 i = 0; i < members->length; ++i)
        widths.push_back(reader.item(objects, reader.item(members, i)->integer)->width);
    return widths;
}

// Equal values of equal types, down through lists and dictionaries (a
// QVariant takes the integer 1 and the real 1.0 for equal).
void expectSameTypes(const QVariant &actual, const QVariant &expected, const std::string &where)
{
    // A failed ASSERT leaves this call alone, so the caller goes on with the other members. The
    // path in where tells which member of a nested value differed.
    ASSERT_EQ(actual.metaType(), expected.metaType()) << where;
    if (expected.metaType() == QMetaType::fromType<QVDictionaryValue>()) {
        const auto a = actual.value<QVDictionaryValue>();
        const auto e = expected.value<QVDictionaryValue>();
        expectSameTypes(a.keys, e.keys, where + "/keys");
        expectSameTypes(a.objects, e.objects, where + "/objects");
    } else if (expected.metaType() == QMetaType::fromType<QVariantList>()) {
        const QVariantList a = actual.toList(), e = expected.toList();
        ASSERT_EQ(a.size(), e.size()) << where;
        for (qsizetype i = 0; i < e.size(); ++i)
            expectSameTypes(a[i], e[i], where + "/" + std::to_string(i));
    } else {
        EXPECT_EQ(actual, expected) << where;
    }
}

} // namespace

TEST(QVKeyedArchiver, FoundationValuesSurviveARoundTrip)
{
    for (const auto &[name, value] : foundationValues()) {
        SCOPED_TRACE(name);
        const QVariant decoded = decode(QVKeyedArchiver::archivedDataWithRootObject(value));
        // Compared separately because QVariant converts between number types when it compares: a
        // real 1.0 read back for the integer 1 would pass the next line.
        EXPECT_EQ(decoded.metaType(), value.metaType());
        EXPECT_EQ(decoded, value);
    }
}

TEST(QVKeyedArchiver, AGraphKeepsItsSharedObjectsCycleAndScalars)
{
    auto root = makeNode(QStringLiteral("racine"));
    auto first = makeNode(QStringLiteral("premier"));
    auto second = makeNode(QStringLiteral("second"));
    auto leaf = makeNode(QStringLiteral("feuille"));
    // Both children point at one leaf and back at the root, so the graph has four nodes, a shared
    // object and two cycles.
    first->shared = leaf;
    second->shared = leaf;
    first->owner = root;
    second->owner = root;
    root->children = {first, second};
    root->count = -5;
    // Needs all 64 bits and the sign, so any narrowing on the way changes it.
    root->big = std::numeric_limits<qint64>::min() + 1;
    root->weight = 2.0 / 3.0;
    root->ratio = 0.1f;
    root->flag = true;
    root->bytes = QByteArray("\0bytes", 6);
    // Puts one value of each built-in kind inside the graph, so they are also read as members of
    // an object's dictionary and not just as roots.
    QVariantMap payload;
    for (const auto &[name, value] : foundationValues())
        payload.insert(QLatin1String(name), value);
    root->payload = payload;

    const QByteArray data = QVKeyedArchiver::archivedDataWithRootObject(root);
    QVKeyedUnarchiver unarchiver(data);
    auto copy = unarchiver.decodeRootObjectOfClass<TestNode>(QStringLiteral("QVArchiverTestNode"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name, QStringLiteral("racine"));
    EXPECT_EQ(copy->count, -5);
    EXPECT_EQ(copy->big, root->big);
    EXPECT_EQ(copy->weight, root->weight);
    EXPECT_EQ(copy->ratio, 0.1f);
    EXPECT_TRUE(copy->flag);
    EXPECT_EQ(copy->bytes, root->bytes);
    EXPECT_EQ(copy->payload, root->payload);
    ASSERT_EQ(copy->children.size(), 2);
    const auto &a = copy->children[0];
    const auto &b = copy->children[1];
    ASSERT_TRUE(a && b && a->shared);
    EXPECT_EQ(a->shared, b->shared); // one object, not two equal ones
    EXPECT_EQ(a->shared->name, QStringLiteral("feuille"));
    EXPECT_EQ(a->owner.lock(), copy); // the cycle closes on the decoded root
    EXPECT_EQ(b->owner.lock(), copy);
    EXPECT_FALSE(copy->owner.lock());

    // Each object is written once, however often it is referenced.
    Plist plist(data);
    // Four for root, two children and leaf. Writing the leaf once per reference would give five.
    EXPECT_EQ(plist.countObjectsOfClass(QStringLiteral("QVArchiverTestNode")), 4);
    EXPECT_EQ(plist.countClassDictionaries(QStringLiteral("QVArchiverTestNode")), 1);
    EXPECT_EQ(plist.countStrings(QStringLiteral("feuille")), 1);
}

TEST(QVKeyedArchiver, BytesAreABinaryPropertyListWithTheKeyedArchiveStructure)
{
    // Three arrays, counting the outer one, and the same string twice: enough to show what is
    // shared and what is written separately.
    const QVariantList value{QVariantList{I(1)}, QVariantList{I(2)}, QStringLiteral("s"),
                             QStringLiteral("s")};
    const QByteArray data = QVKeyedArchiver::archivedDataWithRootObject(value);
    ASSERT_TRUE(data.startsWith("bplist00"));
    Plist plist(data);
    ASSERT_EQ(plist_get_node_type(plist.root), PLIST_DICT);

    QStringList keys;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(plist.root, &iter);
    for (;;) {
        // At the end of the dictionary the key stays null, which stops the loop. The key is
        // allocated by libplist and freed here, as is the iterator, while the item belongs to the
        // tree.
        char *key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(plist.root, iter, &key, &item);
        if (!key)
            break;
        keys.append(QString::fromUtf8(key));
        free(key);
    }
    free(iter);
    // The order in which the keys are stored is not part of what is checked.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"$archiver", "$objects", "$top", "$version"}));
    EXPECT_EQ(Plist::stringOf(plist_dict_get_item(plist.root, "$archiver")),
              QStringLiteral("NSKeyedArchiver"));
    uint64_t version = 0;
    plist_get_uint_val(plist_dict_get_item(plist.root, "$version"), &version);
    EXPECT_EQ(version, 100000u);
    plist_t top = plist_dict_get_item(plist.root, "$top");
    EXPECT_EQ(plist_dict_get_size(top), 1u);
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(top, "root")), PLIST_UID);
    EXPECT_EQ(Plist::stringOf(plist.object(0)), QStringLiteral("$null"));

    // Class dictionaries and equal strings are shared.
    EXPECT_EQ(plist.countClassDictionaries(QStringLiteral("NSMutableArray")), 1);
    // The outer array and its two members. They share the one class dictionary counted above.
    EXPECT_EQ(plist.countObjectsOfClass(QStringLiteral("NSMutableArray")), 3);
    EXPECT_EQ(plist.countStrings(QStringLiteral("s")), 1);
    plist_t classDict = plist.follow(plist.rootObject(), "$class");
    plist_t chain = plist_dict_get_item(classDict, "$classes");
    // The chain runs from the class itself up to the base class, with NSArray at index 1 as the
    // direct parent of NSMutableArray.
    ASSERT_EQ(plist_array_get_size(chain), 3u);
    EXPECT_EQ(Plist::stringOf(plist_array_get_item(chain, 1)), QStringLiteral("NSArray"));
}

TEST(QVKeyedArchiver, ScalarsSitInlineAndObjectsByReference)
{
    auto node = makeNode(QStringLiteral("nom"));
    node->count = -2;
    Plist plist(QVKeyedArchiver::archivedDataWithRootObject(node));
    plist_t object = plist.rootObject();
    // The value is -2, yet the type is PLIST_UINT: libplist has a single node type for integers,
    // signed or not.
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(object, "count")), PLIST_UINT);
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(object, "big")), PLIST_UINT);
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(object, "weight")), PLIST_REAL);
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(object, "ratio")), PLIST_REAL);
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(object, "flag")), PLIST_BOOLEAN);
    // Bytes encoded through encodeBytesForKey lie in the object itself, whereas the string below
    // is a separate object reached by a UID.
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(object, "bytes")), PLIST_DATA);
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(object, "name")), PLIST_UID);
    EXPECT_EQ(Plist::stringOf(plist.follow(object, "name")), QStringLiteral("nom"));
    // Any start value but 0 will do, so that a UID that could not be read is not taken for nil.
    uint64_t uid = 99;
    plist_get_uid_val(plist_dict_get_item(object, "shared"), &uid);
    EXPECT_EQ(uid, 0u); // nil
}

TEST(QVKeyedArchiver, ColoursFontsAndAttributedStringsTakeThePlatformForms)
{
    struct Case
    {
        QVColorValue color;
        int space;
        const char *key;
        QByteArray components;
    };
    QVColorValue device = QVColorValue::grey(0.5, 0.25);
    device.space = QVColorValue::DeviceWhite;
    // Components are decimal text with a closing zero byte, and alpha follows only when the colour
    // is not opaque. The lengths are given so that this zero is counted: "1 0.5 0.25" is 10
    // characters, 11 with it.
    const Case colours[] = {
        {QVColorValue::rgb(1, 0.5, 0.25), 1, "NSRGB", QByteArray("1 0.5 0.25\0", 11)},
        {QVColorValue::rgb(0.1, 0, 1, 0.5), 1, "NSRGB", QByteArray("0.1 0 1 0.5\0", 12)},
        {device, 4, "NSWhite", QByteArray("0.5 0.25\0", 9)},
    };
    for (const Case &c : colours) {
        Plist plist(QVKeyedArchiver::archivedDataWithRootObject(QVariant::fromValue(c.color)));
        plist_t object = plist.rootObject();
        EXPECT_EQ(plist.classNameOf(object), QStringLiteral("NSColor"));
        uint64_t space = 0;
        plist_get_uint_val(plist_dict_get_item(object, "NSColorSpace"), &space);
        EXPECT_EQ(int(space), c.space);
        EXPECT_EQ(Plist::dataOf(plist_dict_get_item(object, c.key)), c.components);
    }

    Plist font(QVKeyedArchiver::archivedDataWithRootObject(QVariant::fromValue(kHelvetica)));
    plist_t fontObject = font.rootObject();
    EXPECT_EQ(Plist::stringOf(font.follow(fontObject, "NSName")), QStringLiteral("Helvetica-Bold"));
    double size = 0;
    plist_get_real_val(plist_dict_get_item(fontObject, "NSSize"), &size);
    EXPECT_EQ(size, 13.5);
    EXPECT_TRUE(plist_dict_get_item(fontObject, "NSfFlags"));

    // Runs of 5, 200 and 3 units over two distinct attribute sets: lengths
    // and indexes as base-128 numbers, low bits first.
    const QVAttributedString text{
        QString(208, QLatin1Char('a')),
        {run(5, &kHelvetica, nullptr), run(200, nullptr, &kRed), run(3, &kHelvetica, nullptr)}};
    Plist attributed(QVKeyedArchiver::archivedDataWithRootObject(QVariant::fromValue(text)));
    plist_t object = attributed.rootObject();
    EXPECT_EQ(attributed.classNameOf(object), QStringLiteral("NSAttributedString"));
    // Pairs of run length and attribute index. 5 and 0 take one byte each. 200 takes two: its low
    // seven bits are 0x48, with the high bit set because more follows, giving C8, and then 200 >>
    // 7 = 01. Index 01 comes next, and the last run is 03 00.
    EXPECT_EQ(Plist::dataOf(attributed.follow(object, "NSAttributeInfo")),
              QByteArray("\x05\x00\xc8\x01\x01\x03\x00", 7));
    plist_t attributes = attributed.follow(object, "NSAttributes");
    // Three runs but two sets: the first and third have equal attributes and share index 0.
    EXPECT_EQ(plist_array_get_size(plist_dict_get_item(attributes, "NS.objects")), 2u);
}

TEST(QVKeyedArchiver, ArchivesWrittenByThePlatformDecode)
{
    QVAttributedString note{QStringLiteral("Hello world"), {}};
    const QVFontValue helvetica{QStringLiteral("Helvetica"), 12, 16};
    // Runs of 5 and 6 units cover the 11 of the text. The second starts without attributes and
    // gets its colour and paragraph style below, which run() does not offer in this combination.
    note.runs = {run(5, &helvetica, &kRed), run(6, nullptr, nullptr)};
    note.runs[1].hasColor = true;
    note.runs[1].color = QVColorValue::grey(0.5);
    // The second run's centred paragraph.
    note.runs[1].hasParagraphStyle = true;
    note.runs[1].paragraphStyle.alignment = QVParagraphStyleValue::Centre;
    QVColorValue colour = QVColorValue::rgb(0.5, 0.25, 1, 0.75);
    colour.space = QVColorValue::DeviceRGB;
    // Also used for "alias" below, so the same list is expected under both keys. "Pommes" appears
    // twice, and only "Poires" is a mutable string, a difference in type that has to survive.
    const QVariantList items{
        QStringLiteral("Pommes"), QVariant::fromValue(QVMutableString{QStringLiteral("Poires")}),
        QStringLiteral("Pommes"), QVariantList{QVariantMap{{QStringLiteral("a"), I(1)}}},
        QDateTime::fromMSecsSinceEpoch(utc(2001, 1, 1).toMSecsSinceEpoch() + 600000000500)};
    const QVariantMap expected{
        {QStringLiteral("title"),
         QVariant::fromValue(QVMutableString{QStringLiteral("Liste de courses é€")})},
        {QStringLiteral("count"), I(42)},
        {QStringLiteral("negative"), I(-7)},
        {QStringLiteral("ratio"), 0.5},
        {QStringLiteral("done"), true},
        {QStringLiteral("items"), items},
        {QStringLiteral("alias"), items},
        {QStringLiteral("tags"),
         QVariant::fromValue(QVSetValue{{QStringLiteral("rouge"), QStringLiteral("vert")}})},
        {QStringLiteral("created"), utc(2000, 12, 31)},
        {QStringLiteral("blob"), QVariant::fromValue(QVMutableData{QByteArray("\0\1\2", 3)})},
        {QStringLiteral("raw"), QByteArray("abc")},
        {QStringLiteral("colour"), QVariant::fromValue(colour)},
        {QStringLiteral("grey"), QVariant::fromValue(QVColorValue::grey(0.2))},
        {QStringLiteral("font"), QVariant::fromValue(helvetica)},
        {QStringLiteral("note"), QVariant::fromValue(note)},
        {QStringLiteral("single"),
         QVariant::fromValue(QVAttributedString{QStringLiteral("Bonjour"), {run(7, &helvetica, nullptr)}})},
        {QStringLiteral("empty"), QVariantList{}},
        {QStringLiteral("nested"),
         QVariantMap{{QStringLiteral("inner"), QVariantMap{{QStringLiteral("deeper"), QVariantList{3.25}}}}}},
    };
    // The two files hold the same graph, once as a binary property list and once as XML, so one
    // expected value serves both.
    for (const char *file : {"platform-graph.bplist", "platform-graph.xml"}) {
        SCOPED_TRACE(file);
        QFile in(quirelTestData(QStringLiteral("/archives/")) + QLatin1String(file));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QVariantMap decoded = decode(in.readAll()).toMap();
        // Catches keys that are missing or too many; the loop then names the key whose value
        // differs.
        EXPECT_EQ(decoded.keys(), expected.keys());
        for (auto it = expected.begin(); it != expected.end(); ++it)
            EXPECT_EQ(decoded.value(it.key()), it.value()) << it.key().toStdString();
        // Mutable strings read as strings where strings are asked for.
        EXPECT_EQ(decoded.value(QStringLiteral("title")).toString(), QStringLiteral("Liste de courses é€"));
    }
}

TEST(QVKeyedArchiver, AllowedClassesGuardTheRootAndTheMembersOfCollections)
{
    const QString node = QStringLiteral("QVArchiverTestNode");
    const QByteArray date = QVKeyedArchiver::archivedDataWithRootObject(utc(2020, 5, 1));
    const QByteArray nodes =
        QVKeyedArchiver::archivedDataWithRootObject(QVariantList{qvVariantFromObject(makeNode("x"))});
    const QByteArray strings =
        QVKeyedArchiver::archivedDataWithRootObject(QVariantList{QStringLiteral("a"), I(1)});
    const QByteArray nested = QVKeyedArchiver::archivedDataWithRootObject(
        QVariantMap{{QStringLiteral("k"), QVariantList{QStringLiteral("a")}}});
    const QByteArray nil = QVKeyedArchiver::archivedDataWithRootObject(QVariant());
    struct Case
    {
        const char *name;
        // Refers to the arrays above instead of copying them, so these must stay alive as long as
        // the table.
        const QByteArray &data;
        QStringList allowed;
        int code; // 0: decodes
    };
    const Case cases[] = {
        {"a date where arrays are asked for", date, {"NSArray"}, QVArchiveException::ClassNotAllowed},
        {"a date as a date", date, {"NSDate"}, 0},
        {"anything as an object", date, {"NSObject"}, 0},
        {"an object inside an array of strings", nodes, {"NSArray"}, QVArchiveException::ClassNotAllowed},
        {"objects allowed with the array", nodes, {"NSArray", node}, 0},
        {"plain values need no mention", strings, {"NSArray"}, 0},
        {"the mutable subclass is an array", strings, {"NSMutableArray"}, 0},
        {"an array inside a dictionary", nested, {"NSDictionary"}, QVArchiveException::ClassNotAllowed},
        {"both collections allowed", nested, {"NSDictionary", "NSArray"}, 0},
        {"nothing allowed but nil", date, {}, QVArchiveException::ClassNotAllowed},
        {"nil passes any list", nil, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a value no row expects, so the rows that decode prove that the call itself set
        // the code to 0.
        int code = -1;
        QString error;
        const QVariant value = QVKeyedUnarchiver::unarchiveObjectWithData(c.data, c.allowed, &error, &code);
        EXPECT_EQ(code, c.code) << error.toStdString();
        EXPECT_EQ(error.isEmpty(), c.code == 0);
        if (c.code != 0) {
            EXPECT_FALSE(value.isValid());
        }
    }

    // Inside an object: a member of the wrong class under a restricted key.
    auto impostor = makeNode(QStringLiteral("faux"));
    impostor->shared = makeNode(QStringLiteral("vrai"));
    // A name nobody registered, written inside a node that is otherwise sound.
    impostor->shared->mArchivedName = QStringLiteral("QVArchiverOtherNode");
    const QByteArray data = QVKeyedArchiver::archivedDataWithRootObject(impostor);
    // An unknown class is reported as such, before the question whether it is allowed arises.
    EXPECT_EQ(failureCode(data, {node}), QVArchiveException::UnknownClass);
    QVKeyedUnarchiver unarchiver(data);
    // Reading the name as NSDate makes the class known, so decoding gets as far as the list of
    // allowed classes and fails there. Unlike the static method, which reports through a code,
    // this call throws.
    unarchiver.setClassForClassName(QStringLiteral("NSDate"), QStringLiteral("QVArchiverOtherNode"));
    try {
        unarchiver.decodeTopObjectOfClasses({node});
        ADD_FAILURE() << "a date decoded where a node was asked for";
    } catch (const QVArchiveException &e) {
        EXPECT_EQ(e.code(), QVArchiveException::ClassNotAllowed);
    }
}

TEST(QVKeyedArchiver, OlderClassNamesReadAsTheirNewClass)
{
    auto old = makeNode(QStringLiteral("ancien"));
    old->mArchivedName = QStringLiteral("QVArchiverRetiredNode");
    const QByteArray data = QVKeyedArchiver::archivedDataWithRootObject(old);
    // Without a mapping the retired name is simply unknown, which shows that the success below
    // comes from the mapping.
    EXPECT_EQ(failureCode(data, {QStringLiteral("NSObject")}), QVArchiveException::UnknownClass);

    QVKeyedUnarchiver unarchiver(data);
    // The class to use comes first and the name found in the archive second. The mapping belongs
    // to this unarchiver.
    unarchiver.setClassForClassName(QStringLiteral("QVArchiverTestNode"),
                                    QStringLiteral("QVArchiverRetiredNode"));
    auto node = unarchiver.decodeRootObjectOfClass<TestNode>(QStringLiteral("QVArchiverTestNode"));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->name, QStringLiteral("ancien"));
}

TEST(QVKeyedArchiver, ScalarDecodersConvertNumbersAndRefuseOtherTypes)
{
    // Values encoded outside any object land in $top, and are read from there.
    QVKeyedArchiver archiver;
    archiver.encodeDoubleForKey(2.75, QStringLiteral("real"));
    archiver.encodeBoolForKey(true, QStringLiteral("yes"));
    archiver.encodeInt64ForKey(-3, QStringLiteral("negative"));
    archiver.encodeInt64ForKey(qint64(1) << 40, QStringLiteral("wide"));
    archiver.encodeIntForKey(7, QStringLiteral("int"));
    archiver.encodeObjectForKey(QStringLiteral("texte"), QStringLiteral("text"));
    archiver.encodeBytesForKey("ab", QStringLiteral("bytes"));
    archiver.encodeRootObject(QVariant());
    QVKeyedUnarchiver u(archiver.finishEncoding());

    const QString absent = QStringLiteral("absent");
    // Reals lose their fraction when an int is asked for: 2.75 gives 2, not 3.
    EXPECT_EQ(u.decodeIntForKey(QStringLiteral("real")), 2);
    EXPECT_EQ(u.decodeFloatForKey(QStringLiteral("real")), 2.75f);
    EXPECT_EQ(u.decodeDoubleForKey(QStringLiteral("int")), 7.0);
    EXPECT_EQ(u.decodeIntForKey(QStringLiteral("yes")), 1);
    EXPECT_TRUE(u.decodeBoolForKey(QStringLiteral("int")));
    EXPECT_EQ(u.decodeInt64ForKey(QStringLiteral("negative")), -3);
    EXPECT_EQ(u.decodeInt64ForKey(QStringLiteral("wide")), qint64(1) << 40);
    EXPECT_EQ(u.decodeStringForKey(QStringLiteral("text")), QStringLiteral("texte"));
    EXPECT_EQ(u.decodeBytesForKey(QStringLiteral("bytes")), QByteArray("ab"));
    EXPECT_TRUE(u.containsValueForKey(QStringLiteral("bytes")));
    EXPECT_FALSE(u.containsValueForKey(absent));
    // A key that is not there is no error: the decoders return zero, false, or an empty or invalid
    // value. containsValueForKey tells a missing key from a stored zero.
    EXPECT_EQ(u.decodeIntForKey(absent), 0);
    EXPECT_FALSE(u.decodeBoolForKey(absent));
    EXPECT_EQ(u.decodeStringForKey(absent), QString());
    EXPECT_TRUE(u.decodeBytesForKey(absent).isEmpty());
    EXPECT_FALSE(u.decodeObjectForKey(absent).isValid());
    EXPECT_TRUE(u.decodeArrayForKey(absent).isEmpty());

    // The counterpart of the missing key: a value that is present but of the wrong kind throws. So
    // does 1 << 40 read as an int, which is refused rather than cut to its low 32 bits. The calls
    // capture the unarchiver by reference, and one failure does not keep the next from running.
    const std::pair<const char *, std::function<void()>> wrong[] = {
        {"int of a string", [&] { u.decodeIntForKey(QStringLiteral("text")); }},
        {"int beyond 32 bits", [&] { u.decodeIntForKey(QStringLiteral("wide")); }},
        {"double of bytes", [&] { u.decodeDoubleForKey(QStringLiteral("bytes")); }},
        {"bytes of a string", [&] { u.decodeBytesForKey(QStringLiteral("text")); }},
        {"string of an inline number", [&] { u.decodeStringForKey(QStringLiteral("int")); }},
        {"object of inline bytes", [&] { u.decodeObjectForKey(QStringLiteral("bytes")); }},
        {"array of a string", [&] { u.decodeArrayForKey(QStringLiteral("text")); }},
        {"dictionary of a string", [&] { u.decodeDictionaryForKey(QStringLiteral("text")); }},
        {"data of a string", [&] { u.decodeDataForKey(QStringLiteral("text")); }},
    };
    for (const auto &[name, call] : wrong) {
        SCOPED_TRACE(name);
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const QVArchiveException &e) {
            EXPECT_EQ(e.code(), QVArchiveException::BadValue);
        }
    }
}

TEST(QVKeyedArchiver, ValuesWithoutAnArchivedFormAreRefusedWhenWriting)
{
    // One run of 2 units over a text of 3, so the last character belongs to no run.
    const QVAttributedString gap{QStringLiteral("abc"), {run(2, nullptr, nullptr)}};
    // A type with no archived form is tried as the root and again inside a list, since members
    // take another path through the archiver.
    const QVariant values[] = {
        QVariant::fromValue(QSize(1, 2)),
        QVariant::fromValue(gap),
        QVariantList{QVariant::fromValue(QSize(1, 2))},
    };
    for (const QVariant &value : values) {
        SCOPED_TRACE(value.metaType().name());
        try {
            QVKeyedArchiver::archivedDataWithRootObject(value);
            ADD_FAILURE() << "archived";
        } catch (const QVArchiveException &e) {
            EXPECT_EQ(e.code(), QVArchiveException::BadValue);
        }
    }

    QVKeyedArchiver archiver;
    archiver.encodeRootObject(I(1));
    const QByteArray once = archiver.finishEncoding();
    // Finishing twice gives the same bytes, but nothing may be added after the first time. That is
    // a mistake in the calling code, hence std::logic_error and not an archive exception.
    EXPECT_EQ(archiver.finishEncoding(), once);
    EXPECT_THROW(archiver.encodeIntForKey(1, QStringLiteral("late")), std::logic_error);
}

TEST(QVKeyedArchiver, NumberKeysOfThePlatformsDictionariesKeepTheirTypes)
{
    const QVariant expected = QVariant::fromValue(QVDictionaryValue{
        {I(1), I(-2), 2.5, true, QStringLiteral("1")},
        {QStringLiteral("un"), QStringLiteral("moins deux"), QStringLiteral("deux et demi"),
         QStringLiteral("vrai"),
         QVariant::fromValue(QVDictionaryValue{{I(70000)}, {QStringLiteral("soixante-dix mille")}})}});
    const QVariant decoded = decode(platformDictionaryWithNumberKeys(), {QStringLiteral("NSDictionary")});
    expectSameTypes(decoded, expected, "read");
    // Readers that ask for string keys get the keys' text.
    EXPECT_EQ(decoded.toMap().value(QStringLiteral("-2")), QStringLiteral("moins deux"));
    EXPECT_EQ(decoded.toMap().value(QStringLiteral("2.5")), QStringLiteral("deux et demi"));

    // Written back, the keys are number objects again, and read the same.
    const QByteArray written = QVKeyedArchiver::archivedDataWithRootObject(decoded);
    Plist plist(written);
    plist_t keys = plist_dict_get_item(plist.rootObject(), "NS.keys");
    ASSERT_EQ(plist_array_get_size(keys), 5u);
    // In the order of the keys above: 1, -2, 2.5, true and "1". The order has to survive, since
    // keys and objects belong together by position.
    const plist_type types[] = {PLIST_UINT, PLIST_UINT, PLIST_REAL, PLIST_BOOLEAN, PLIST_STRING};
    for (uint32_t i = 0; i < 5; ++i) {
        uint64_t key = 0;
        plist_get_uid_val(plist_array_get_item(keys, i), &key);
        EXPECT_EQ(plist_get_node_type(plist.object(key)), types[i]) << i;
    }
    expectSameTypes(decode(written), expected, "written and read again");
}

TEST(QVKeyedArchiver, DictionaryKeysAreStringsOrNumbers)
{
    const QVariant dateKey = QVariant::fromValue(
        QVDictionaryValue{{QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc())}, {QStringLiteral("date")}});
    EXPECT_THROW(QVKeyedArchiver::archivedDataWithRootObject(dateKey), QVArchiveException);
    // Two keys for one object: the lists pair up by position, so unequal lengths are refused.
    const QVariant unmatched = QVariant::fromValue(QVDictionaryValue{{I(1), I(2)}, {QStringLiteral("un")}});
    EXPECT_THROW(QVKeyedArchiver::archivedDataWithRootObject(unmatched), QVArchiveException);
}

TEST(QVKeyedArchiver, NumbersKeepTheFormTheyWereStoredIn)
{
    // An array of numbers in every form the platform writes: integers in
    // the fewest bytes, negative ones in 8, unsigned ones beyond the signed
    // range in 16, single-precision reals in 4 and others in 8.
    const QVariant unsignedNumber = QVariant::fromValue(std::numeric_limits<quint64>::max() - 1);
    const QVariant single = QVariant::fromValue(0.1f);
    const QVariantList numbers{I(200), I(300),         I(70000), I(Q_INT64_C(1) << 40),
                               I(-2),  unsignedNumber, single,   0.1};
    // Index 1 holds an empty place for the root array, which can be filled in only once the UIDs
    // of its members are known. The class dictionary takes index 2, so the numbers start at 3.
    QVariantList objects{QStringLiteral("$null"), QVariant(),
                         QVariantMap{{QStringLiteral("$classname"), QStringLiteral("NSArray")},
                                     {QStringLiteral("$classes"),
                                      QVariantList{QStringLiteral("NSArray"), QStringLiteral("NSObject")}}}};
    QVariantList members;
    for (const QVariant &number : numbers) {
        // Taken before the append, so it is the index the number is about to get: 3 for the first
        // and 10 for the eighth.
        members.append(uid(objects.size()));
        objects.append(number);
    }
    objects[1] = QVariantMap{{QStringLiteral("$class"), uid(2)}, {QStringLiteral("NS.objects"), members}};
    const QByteArray archive = platformArchive(objects);
    // In the order of the numbers: 200 fits one byte, 300 needs two, 70000 four and 1 << 40 eight.
    // The assertion below checks the test's own archive before the unarchiver is tried on it.
    const std::vector<int> widths{1, 2, 4, 8, 8, 16, 4, 8};
    ASSERT_EQ(widthsOfArrayMembers(archive), widths);

    const QVariant decoded = decode(archive);
    expectSameTypes(decoded, numbers, "read");
    const QByteArray written = QVKeyedArchiver::archivedDataWithRootObject(decoded);
    // The widths survive only if decoding keeps each number's type, such as float apart from
    // double, and the archiver picks the same size from it.
    EXPECT_EQ(widthsOfArrayMembers(written), widths);
    expectSameTypes(decode(written), numbers, "written and read again");
}

TEST(QVKeyedArchiver, ReadsArchivesWhoseOffsetsTakeThreeBytes)
{
    // A file over 64 KB: the platform's writer, and libplist's, give the
    // offsets three bytes.
    QStringList strings;
    // The number in front makes each string different, as equal ones would be stored once. With at
    // least 308 characters each, 300 strings take more than 92,000 bytes, well past the 65,536
    // that two-byte offsets can reach.
    for (int i = 0; i < 300; ++i)
        strings.append(QStringLiteral("Ligne %1 ").arg(i) + QString(300, QLatin1Char('x')));
    const Plist ours(QVKeyedArchiver::archivedDataWithRootObject(strings));
    char *bytes = nullptr;
    uint32_t length = 0;
    // libplist writes the same tree again, so the file to decode has its layout rather than the
    // archiver's. The buffer is libplist's own and is released after the copy.
    plist_to_bin(ours.root, &bytes, &length);
    const QByteArray archive(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    // A binary property list ends in a 32-byte trailer whose seventh byte is the size of an
    // offset, 32 - 6 = 26 bytes from the end. Without this check the test could pass on a file
    // with another offset size.
    ASSERT_EQ(int(archive[archive.size() - 26]), 3);
    EXPECT_EQ(decode(archive).toStringList(), strings);
}
