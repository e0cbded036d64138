/*
 * Turns a keyed archive back into program values by walking an object graph whose nodes refer to
 * each other by index into `$objects`. Opening checks the property list, hands binary data
 * straight to the node reader and converts XML to the binary form first, then pins down `$top` and
 * `$objects`. A decode call looks up a reference in the current dictionary, may check its class
 * chain against an allowed list, and resolves it to a value cached by UID, so shared objects stay
 * shared. Registered objects read themselves by calling back into the same unarchiver while their
 * dictionary is on top of a frame stack; Foundation kinds are built here directly. Malformed input
 * leaves as a QVArchiveException, which the static entry points turn into results.
 */
#include "platform/QVKeyedUnarchiver.h"
#include "platform/QVArchiveFileBytes.h"
#include "platform/QVBinaryPlistReader.h"
#include "platform/QVGeometryStrings.h"
#include "platform/QVKeyedArchiveFormat.h"
#include "platform/QVPlistGuard.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QTimeZone>
#include <QUrl>

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

using namespace QVKeyedArchiveFormat;

namespace {

using PNode = const QVBinaryPlistReader::Node *;

// Gives a missing node the type PLIST_NONE, so that callers can switch on the type or compare it
// without testing for null first. The readers below it (integerOf, realOf, boolOf) do dereference,
// so they need the type checked before they are called.
plist_type nodeType(PNode node)
{
    return node ? node->type : PLIST_NONE;
}

QString stringOf(PNode node)
{
    return QString::fromUtf8(QVBinaryPlistReader::utf8(node));
}

// A stored 0xFFFFFFFFFFFFFFFF comes out as -1 through the cast. Callers that must keep large
// unsigned values apart from negative ones go through numberOf, which looks at the stored width as
// well.
qint64 integerOf(PNode node)
{
    // Integers are read as unsigned 64-bit values; negative numbers are
    // stored, as on the platform, in their 8-byte two's-complement form.
    return qint64(node->integer);
}

double realOf(PNode node)
{
    return node->real;
}

// A number object in the type that keeps its stored form, so that it is
// written back the same: an unsigned number beyond the signed range (the
// 16-byte form) as quint64, a 4-byte real as float, other integers as qint64
// and reals as double.
QVariant numberOf(PNode node)
{
    if (node->type == PLIST_REAL)
        return node->width == 4 ? QVariant::fromValue(float(node->real)) : QVariant::fromValue(node->real);
    // The width decides, not the value alone: 2^63 stored in 16 bytes becomes the quint64
    // 9223372036854775808, while the same bit pattern stored in 8 bytes is the negative number
    // -9223372036854775808 and takes the last branch.
    if (node->width == 16 && node->integer > quint64(std::numeric_limits<qint64>::max()))
        return QVariant::fromValue(quint64(node->integer));
    return QVariant::fromValue(integerOf(node));
}

bool boolOf(PNode node)
{
    return node->integer != 0;
}

// Chains of the values that sit in $objects without a class dictionary.
const QStringList &plainChain(plist_type type)
{
    // Static, because the function returns references that its callers go on using. The lists
    // stand in for the `$classes` chain these entries lack, so that checkAllowed can treat a bare
    // 5 like an object: a caller that allows NSNumber, NSValue or NSObject accepts it.
    static const QStringList string{"NSString", "NSObject"};
    static const QStringList number{"NSNumber", "NSValue", "NSObject"};
    static const QStringList data{"NSData", "NSObject"};
    static const QStringList date{"NSDate", "NSObject"};
    static const QStringList none;
    switch (type) {
    case PLIST_STRING:
        return string;
    case PLIST_UINT:
    case PLIST_REAL:
    case PLIST_BOOLEAN:
        return number;
    case PLIST_DATA:
        return data;
    case PLIST_DATE:
        return date;
    default:
        return none;
    }
}

// Nil means here that the type cannot stand in `$objects` on its own. kindOf turns that answer
// into an error, and handles the real nil (UID 0) before it ever asks.
Kind plainKind(plist_type type)
{
    switch (type) {
    case PLIST_STRING:
        return Kind::String;
    case PLIST_UINT:
    case PLIST_REAL:
    case PLIST_BOOLEAN:
        return Kind::Number;
    case PLIST_DATA:
        return Kind::Data;
    case PLIST_DATE:
        return Kind::Date;
    default:
        return Kind::Nil;
    }
}

// One common name is enough, at any level of the chain, so allowing a superclass accepts its
// subclasses too. An empty chain matches nothing.
bool chainAllows(const QStringList &chain, const QStringList &allowed)
{
    for (const QString &name : chain)
        if (allowed.contains(name))
            return true;
    return false;
}

// Reads the components as text separated by blanks: the bytes "0.5 0.25 1" with a closing NUL give
// 0.5, 0.25 and 1. Five is the most that a caller here can use (CMYK with alpha); the exact count
// is left to decodeColor, which knows the colour space.
QList<double> parseColorComponents(const QByteArray &data)
{
    QByteArray text = data;
    // The NULs at the end must go first, since simplified() takes out white space only and the
    // last number would otherwise not parse.
    while (text.endsWith('\0'))
        text.chop(1);
    QList<double> values;
    // Empty data still yields one empty part, which fails as a number below, so a colour without
    // its component data is an error and never an empty list.
    const QList<QByteArray> parts = text.simplified().split(' ');
    if (parts.size() > 5)
        fail(QVArchiveException::BadValue, QStringLiteral("colour with too many components"));
    for (const QByteArray &part : parts) {
        bool ok = false;
        const double value = part.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            fail(QVArchiveException::BadValue, QStringLiteral("colour component that is not a number"));
        values.append(value);
    }
    return values;
}

// Decodes little-endian groups of seven bits, where a set high bit says that more follows. The
// bytes 0x85 0x02 give 5 + (2 << 7) = 261. Values are held to the range of qint32, which lets
// decodeAttributedString narrow a run length to int without another check.
QList<qint64> parseVarints(const QByteArray &data)
{
    QList<qint64> values;
    quint64 value = 0;
    int shift = 0;
    for (char c : data) {
        const uchar byte = uchar(c);
        value |= quint64(byte & 0x7F) << shift;
        // Tested after each group rather than at the end of a number. With shifts of at most 28
        // the accumulator stays far within 64 bits, so an excessive number is seen here and cannot
        // wrap round to a small one.
        if (value > quint64(std::numeric_limits<qint32>::max()))
            fail(QVArchiveException::TooLarge, QStringLiteral("attribute run beyond any text"));
        if (byte & 0x80) {
            shift += 7;
            if (shift > 28)
                fail(QVArchiveException::TooLarge, QStringLiteral("attribute run beyond any text"));
        } else {
            values.append(qint64(value));
            value = 0;
            shift = 0;
        }
    }
    // The shift returns to 0 only when a number ends, so anything else here means that the last
    // byte announced another one.
    if (shift != 0)
        fail(QVArchiveException::BadValue, QStringLiteral("truncated attribute runs"));
    return values;
}

// Lets toString(), toByteArray() and toMap() work on variants that hold the mutable and dictionary
// wrapper types. stringMember, dataMember and the typed decode methods count on this; without it
// those conversions would give empty values.
void registerConversions()
{
    // Converters are registered for the whole process, and Qt accepts only one for a pair of
    // types, so the registration has to run once however many unarchivers are opened, on whichever
    // threads.
    static std::once_flag once;
    std::call_once(once, [] {
        QMetaType::registerConverter<QVMutableString, QString>(
            [](const QVMutableString &s) { return s.string; });
        QMetaType::registerConverter<QVMutableData, QByteArray>(
            [](const QVMutableData &d) { return d.data; });
        QMetaType::registerConverter<QVDictionaryValue, QVariantMap>(&QVDictionaryValue::toMap);
    });
}

} // namespace

struct QVKeyedUnarchiver::Private
{
    // Handed to initWithCoder, so that an object being read calls the same unarchiver that is
    // reading it. Set at the start of opening.
    QVKeyedUnarchiver *q = nullptr;
    std::unique_ptr<QVBinaryPlistReader> reader;
    PNode top = nullptr;
    PNode objects = nullptr; // the $objects array
    // Decoded values by UID. Foundation values enter when they are complete, registered objects as
    // soon as they are made, before their contents are read; the two sets below tell those states
    // apart.
    QHash<quint64, QVariant> cache;
    QSet<quint64> inProgress;        // Foundation values being built
    QSet<quint64> objectsInProgress; // registered objects being read
    // When set, meeting a registered object that is still being read is an error. Otherwise the
    // reference gives the object as it stands, only partly filled in.
    bool refusesCycles = false;
    // Only kept here and passed on through the accessor; nothing in this decoding acts on it.
    bool refusesOversizedContents = false;
    // A stack, since reading one object may start reading another. Its last entry is where the
    // keyed decode methods look; when it is empty they look in `$top`.
    std::vector<PNode> frames; // dictionaries of the registered objects being read
    int depth = 0;
    QHash<quint64, ClassInfo> classes; // by UID of the class dictionary
    QHash<QString, QString> classMap;  // archived name -> class to make
    // Each entry is a UID joined with the allowed list it was checked against, because passing one
    // list says nothing about another.
    QSet<QString> checked;             // allowed-class checks already passed
    QVariantMap context;

    // Counts one level of nesting for as long as it lives. The same counter serves the checking
    // and the decoding, so recursion through either is bounded by kMaxDepth instead of by the call
    // stack.
    struct Deeper
    {
        int &depth;
        explicit Deeper(int &d) : depth(d)
        {
            if (++depth > kMaxDepth) {
                // The destructor does not run when the constructor throws, so the count has to be
                // taken back by hand, or the depth would stay one too high for later calls.
                --depth;
                fail(QVArchiveException::TooDeep, QStringLiteral("objects nested too deeply"));
            }
        }
        ~Deeper() { --depth; }
    };

    PNode currentDict() const { return frames.empty() ? top : frames.back(); }

    PNode dictItem(PNode dict, const char *key) const { return reader->value(dict, key); }

    PNode dictItem(PNode dict, const QString &key) const { return reader->value(dict, key.toUtf8()); }

    // A UID; XML archives read by libplist 2.2 hold them as {"CF$UID": n}.
    bool uidOf(PNode node, quint64 *uid) const
    {
        if (!node)
            return false;
        if (node->type == PLIST_UID) {
            *uid = node->integer;
            return true;
        }
        // Only a dictionary with this single key counts as a reference. One with further keys is
        // an ordinary object, and is judged by its `$class`.
        if (node->type == PLIST_DICT && node->length == 1) {
            PNode value = dictItem(node, "CF$UID");
            if (value && value->type == PLIST_UINT) {
                *uid = quint64(integerOf(value));
                return true;
            }
        }
        return false;
    }

    std::vector<PNode> arrayItems(PNode array) const
    {
        std::vector<PNode> items;
        items.reserve(size_t(array->length));
        for (quint64 i = 0; i < array->length; ++i)
            items.push_back(reader->item(array, i));
        return items;
    }

    PNode valueForKey(const QString &key) const { return dictItem(currentDict(), key); }

    PNode objectAt(quint64 uid) const
    {
        // References come from the archive, so the range is checked before the index is used. With
        // 10 objects, 9 is the last that passes. UID 0 passes as well; its meaning as nil is the
        // caller's to handle.
        if (uid >= objects->length)
            fail(QVArchiveException::BadReference,
                 QStringLiteral("reference %1 outside the archive's %2 objects")
                     .arg(uid)
                     .arg(objects->length));
        return reader->item(objects, uid);
    }

    // The UID under `key` of the current object; 0 when absent.
    quint64 uidForKey(const QString &key) const
    {
        // A missing key and a reference to nil both end as 0, which resolve turns into an invalid
        // QVariant. Callers that must tell the two apart ask containsValueForKey.
        PNode node = valueForKey(key);
        if (!node)
            return 0;
        quint64 uid = 0;
        if (!uidOf(node, &uid))
            fail(QVArchiveException::BadValue,
                 QStringLiteral("the value under \"%1\" is not an object").arg(key));
        return uid;
    }

    // Finds how an object is to be read, and remembers it by the UID of its class dictionary, so
    // that the many instances of one class go through the search once. A class dictionary that
    // fails any test throws and leaves nothing behind in `classes`.
    ClassInfo classOf(PNode dict)
    {
        quint64 uid = 0;
        if (!uidOf(dictItem(dict, "$class"), &uid))
            fail(QVArchiveException::BadValue, QStringLiteral("an object without a class"));
        if (const auto it = classes.constFind(uid); it != classes.constEnd())
            return *it;
        PNode classDict = objectAt(uid);
        if (uid == 0 || nodeType(classDict) != PLIST_DICT)
            fail(QVArchiveException::BadReference, QStringLiteral("$class refers to something not a class"));
        PNode className = dictItem(classDict, "$classname");
        if (!className || nodeType(className) != PLIST_STRING)
            fail(QVArchiveException::BadValue, QStringLiteral("a class without a name"));
        // The order is the order of preference: the class's own name, then the chain as stored.
        // For the name A with the chain A, B, C the search tries A, A, B, C, and the repeated name
        // does no harm.
        QStringList candidates{stringOf(className)};
        // When the class itself is unknown, the nearest known superclass
        // reads it, as on the platform.
        if (PNode chain = dictItem(classDict, "$classes")) {
            if (nodeType(chain) != PLIST_ARRAY)
                fail(QVArchiveException::BadValue, QStringLiteral("a class chain that is not an array"));
            for (PNode item : arrayItems(chain)) {
                if (nodeType(item) != PLIST_STRING)
                    fail(QVArchiveException::BadValue, QStringLiteral("a class chain holding a non-string"));
                candidates.append(stringOf(item));
            }
        }
        const QVClassRegistry &registry = QVClassRegistry::sharedRegistry();
        for (const QString &candidate : std::as_const(candidates)) {
            // The caller's mapping is applied to each candidate, superclasses included, before
            // either table is asked. The Foundation table comes first, so a class registered under
            // one of its names would not be reached from here.
            const QString name = classMap.value(candidate, candidate);
            if (const auto it = foundationClasses().constFind(name); it != foundationClasses().constEnd())
                return *classes.insert(uid, *it);
            if (registry.isRegistered(name))
                return *classes.insert(uid, ClassInfo{Kind::Object, name, registry.classChain(name)});
        }
        fail(QVArchiveException::UnknownClass, QStringLiteral("unknown class %1").arg(candidates.first()));
    }

    // What an entry of $objects decodes to, without decoding it.
    Kind kindOf(quint64 uid, QStringList *chain = nullptr)
    {
        // Nil leaves `chain` untouched. Callers that want the chain pass an empty list or deal
        // with UID 0 beforehand.
        if (uid == 0)
            return Kind::Nil;
        PNode node = objectAt(uid);
        const plist_type type = nodeType(node);
        if (type == PLIST_DICT) {
            quint64 ignored;
            // A one-key CF$UID dictionary has the look of an object but is a reference. Entries of
            // `$objects` must be values, so chains of references are not followed.
            if (uidOf(node, &ignored))
                fail(QVArchiveException::BadReference, QStringLiteral("a reference where an object belongs"));
            const ClassInfo info = classOf(node);
            if (chain)
                *chain = info.chain;
            return info.kind;
        }
        const Kind kind = plainKind(type);
        if (kind == Kind::Nil)
            fail(QVArchiveException::BadValue, QStringLiteral("an object of an unexpected type"));
        if (chain)
            *chain = plainChain(type);
        return kind;
    }

    // Collects the references under `key` without decoding what they point at. An absent key gives
    // an empty list, as for an empty collection; a member may be 0 (nil), but each must lie inside
    // `$objects`, so later lookups by these UIDs cannot fail on range.
    std::vector<quint64> uidList(PNode dict, const char *key)
    {
        PNode array = dictItem(dict, key);
        if (!array)
            return {};
        if (nodeType(array) != PLIST_ARRAY)
            fail(QVArchiveException::BadValue,
                 QStringLiteral("\"%1\" is not an array").arg(QLatin1String(key)));
        std::vector<quint64> uids;
        for (PNode item : arrayItems(array)) {
            quint64 uid = 0;
            if (!uidOf(item, &uid))
                fail(QVArchiveException::BadValue,
                     QStringLiteral("\"%1\" holds something not a reference").arg(QLatin1String(key)));
            if (uid >= objects->length)
                fail(QVArchiveException::BadReference,
                     QStringLiteral("reference %1 outside the archive").arg(uid));
            uids.push_back(uid);
        }
        return uids;
    }

    // The members of a collection object, keys of dictionaries included.
    std::vector<quint64> members(PNode dict, Kind kind)
    {
        std::vector<quint64> uids = uidList(dict, "NS.objects");
        if (kind == Kind::Dictionary) {
            const std::vector<quint64> keys = uidList(dict, "NS.keys");
            uids.insert(uids.end(), keys.begin(), keys.end());
        }
        return uids;
    }

    // Walks collections before anything is built, so that a refused class is never made. It goes
    // down through arrays, sets and dictionaries only; what a registered object holds is checked
    // when that object asks for it with a list of its own.
    void checkAllowed(quint64 uid, const QStringList &allowed, const QString &allowedKey, QSet<quint64> &seen,
                      bool member)
    {
        // A UID in `seen` was entered earlier in this walk, so a collection that contains itself
        // ends the recursion here. Its cycle is reported later, by resolve.
        if (uid == 0 || seen.contains(uid))
            return;
        Deeper deeper(depth);
        QStringList chain;
        const Kind kind = kindOf(uid, &chain);
        // Plain values inside a collection pass without being named in the list; the top value has
        // to be named whatever its kind. A nested array is no plain value, so NSArray must be
        // allowed for it.
        if (member && isPlainValue(kind))
            return;
        if (!chainAllows(chain, allowed))
            fail(QVArchiveException::ClassNotAllowed,
                 QStringLiteral("%1 is not among the classes accepted here (%2)")
                     .arg(chain.value(0), allowed.join(QStringLiteral(", "))));
        if (!isCollection(kind))
            return;
        const QString memo = QString::number(uid) + QLatin1Char('|') + allowedKey;
        if (checked.contains(memo))
            return;
        seen.insert(uid);
        for (quint64 member : members(objectAt(uid), kind))
            checkAllowed(member, allowed, allowedKey, seen, true);
        // Recorded only once all members have passed. A failure leaves by exception before this
        // line, so a refused collection is examined again if it is asked for again.
        checked.insert(memo);
    }

    // Refuses an array that names one member twice, reading only its
    // references.
    void checkDistinctMembers(quint64 uid)
    {
        // Compares UIDs, not contents: the references 4, 7, 4 are refused, while two equal objects
        // stored under 4 and 7 pass. The form of the array is deliberately not judged here, so
        // that such errors come with the messages of the class check.
        if (kindOf(uid) != Kind::Array)
            return; // the class check says what is wrong
        PNode array = dictItem(objectAt(uid), "NS.objects");
        if (!array || nodeType(array) != PLIST_ARRAY)
            return;
        QSet<quint64> seen;
        for (quint64 i = 0; i < array->length; ++i) {
            quint64 member = 0;
            if (!uidOf(reader->item(array, i), &member))
                continue; // the class check says what is wrong
            if (seen.contains(member))
                fail(QVArchiveException::BadReference,
                     QStringLiteral("an array that names one object twice"));
            seen.insert(member);
        }
    }

    void checkAllowed(quint64 uid, const QStringList &allowed)
    {
        QSet<quint64> seen;
        // The joined names serve as the text of the memo, as in "7|NSArray" followed by a newline
        // and the next name. The same names in another order make another memo, which costs a
        // second walk but changes no answer.
        checkAllowed(uid, allowed, allowed.join(QLatin1Char('\n')), seen, false);
    }

    // The one way from a UID to a value. Data and control pass through here for nested members
    // too, so the cache, the refusal of cycles and the depth limit hold for the whole graph. It
    // checks no allowed classes; that is done before by the callers that have a list.
    QVariant resolve(quint64 uid)
    {
        if (uid == 0)
            return {};
        PNode node = objectAt(uid);
        // The cache comes before the depth count and the test for cycles: a value already there
        // needs no recursion. A registered object still being read is found here as well, which is
        // how back references work when cycles are not refused.
        if (const auto it = cache.constFind(uid); it != cache.constEnd()) {
            if (refusesCycles && objectsInProgress.contains(uid))
                fail(QVArchiveException::BadReference, QStringLiteral("an object that contains itself"));
            return *it;
        }
        // A Foundation value has no identity to hand out before it is complete, so meeting its UID
        // again during its own decoding can only be refused, whatever refusesCycles says.
        if (inProgress.contains(uid))
            fail(QVArchiveException::BadReference, QStringLiteral("a collection that contains itself"));
        Deeper deeper(depth);
        QVariant value;
        switch (nodeType(node)) {
        case PLIST_STRING:
            value = stringOf(node);
            break;
        case PLIST_UINT:
        case PLIST_REAL:
            value = numberOf(node);
            break;
        case PLIST_BOOLEAN:
            value = boolOf(node);
            break;
        case PLIST_DATA:
            value = dataOf(node);
            break;
        case PLIST_DATE: {
            // Split as libplist 2.2 splits it, whose reading came first.
            const double real = node->real;
            // Written as a negated range so that NaN, for which both comparisons are false, is
            // refused too. The bounds are those of qint32, and must be tested before the cast
            // below, which is undefined outside them.
            if (!(real >= -2147483648.0 && real < 2147483648.0))
                fail(QVArchiveException::BadValue, QStringLiteral("a date out of range"));
            const qint32 seconds = qint32(real);
            // For 1.25 the whole part is 1 and the rest 250000 microseconds, so the date lies 1250
            // ms after the reference date. Anything finer than a millisecond is dropped by the
            // division.
            const qint32 microseconds = qint32(std::fabs((real - double(qint64(real))) * 1000000));
            value = QDateTime::fromMSecsSinceEpoch(
                kReferenceDateMsecs + qint64(seconds) * 1000 + microseconds / 1000, QTimeZone::utc());
            break;
        }
        case PLIST_DICT: {
            const Kind kind = kindOf(uid);
            // Returns without the insert at the end, because decodeRegistered has put the object
            // in the cache itself, and has to do so earlier.
            if (kind == Kind::Object)
                return decodeRegistered(uid, node);
            inProgress.insert(uid);
            // Takes the UID out again on every way out, exceptions included. Left in the set, it
            // would make a later attempt at the same value look like a cycle.
            struct Done
            {
                QSet<quint64> &set;
                quint64 uid;
                ~Done() { set.remove(uid); }
            } done{inProgress, uid};
            value = decodeFoundation(kind, node);
            break;
        }
        default:
            fail(QVArchiveException::BadValue, QStringLiteral("an object of an unexpected type"));
        }
        cache.insert(uid, value);
        return value;
    }

    // Makes an empty instance, publishes it, and lets it fill itself. The variant holds a shared
    // pointer, so filling the object later also fills what was put in the cache, and every
    // reference to the UID gets the same instance.
    QVariant decodeRegistered(quint64 uid, PNode node)
    {
        const ClassInfo info = classOf(node);
        QVCodingPtr object = QVClassRegistry::sharedRegistry().make(info.name);
        if (!object)
            fail(QVArchiveException::UnknownClass, QStringLiteral("class %1 cannot be made").arg(info.name));
        const QVariant value = QVariant::fromValue(object);
        // Recorded before the object reads its values, so that references
        // back to it (cycles) find it.
        cache.insert(uid, value);
        // From here on the keyed decode methods read this object's dictionary. Push and insert
        // come before the guard is set up, which undoes both, so that the enclosing object finds
        // its own dictionary again afterwards.
        frames.push_back(node);
        objectsInProgress.insert(uid);
        struct Pop
        {
            std::vector<PNode> &frames;
            QSet<quint64> &objects;
            quint64 uid;
            ~Pop()
            {
                frames.pop_back();
                objects.remove(uid);
            }
        } pop{frames, objectsInProgress, uid};
        // An exception from here leaves the partly read object in the cache, although the frame is
        // popped. That is why storeMembersWithData goes on with a new reader after a failure
        // instead of using this one.
        object->initWithCoder(*q);
        return value;
    }

    // The string under `key` of a Foundation object: a string inline or a
    // reference to one.
    QString stringMember(PNode dict, const char *key, bool required)
    {
        PNode node = dictItem(dict, key);
        if (!node) {
            // `required` is about the key alone. A key that is present but refers to nil gives an
            // empty string even when required.
            if (required)
                fail(QVArchiveException::BadValue, QStringLiteral("missing \"%1\"").arg(QLatin1String(key)));
            return {};
        }
        if (nodeType(node) == PLIST_STRING)
            return stringOf(node);
        quint64 uid = 0;
        if (uidOf(node, &uid)) {
            // The kind is looked at before resolving, so an object of a wrong class under this key
            // is refused without being built.
            const Kind kind = kindOf(uid);
            if (kind == Kind::String || kind == Kind::MutableString || kind == Kind::Nil)
                return resolve(uid).toString();
        }
        fail(QVArchiveException::BadValue, QStringLiteral("\"%1\" is not a string").arg(QLatin1String(key)));
    }

    // An absent key and a reference to nil both give empty data; no caller can demand the key
    // through this method. Anything that is neither data nor a reference to data is an error.
    QByteArray dataMember(PNode dict, const char *key)
    {
        PNode node = dictItem(dict, key);
        if (!node)
            return {};
        if (nodeType(node) == PLIST_DATA)
            return dataOf(node);
        quint64 uid = 0;
        if (uidOf(node, &uid)) {
            const Kind kind = kindOf(uid);
            if (kind == Kind::Data || kind == Kind::MutableData || kind == Kind::Nil)
                return resolve(uid).toByteArray();
        }
        fail(QVArchiveException::BadValue, QStringLiteral("\"%1\" is not data").arg(QLatin1String(key)));
    }

    double realMember(PNode dict, const char *key, bool required)
    {
        PNode node = dictItem(dict, key);
        if (!node) {
            if (required)
                fail(QVArchiveException::BadValue, QStringLiteral("missing \"%1\"").arg(QLatin1String(key)));
            return 0;
        }
        const double value = realOfScalar(node, key);
        // Archives can store NaN and infinity as reals. They are stopped here because the lengths,
        // sizes and times built from these members are later compared and multiplied.
        if (!std::isfinite(value))
            fail(QVArchiveException::BadValue,
                 QStringLiteral("\"%1\" is not a finite number").arg(QLatin1String(key)));
        return value;
    }

    // Accepts each of the three scalar forms, since a writer may have stored a whole number as an
    // integer or a flag as a boolean. Whether the result is finite is left to the caller. `key`
    // serves only for the message.
    static double realOfScalar(PNode node, const char *key)
    {
        switch (nodeType(node)) {
        case PLIST_REAL:
            return realOf(node);
        case PLIST_UINT:
            return double(integerOf(node));
        case PLIST_BOOLEAN:
            return boolOf(node) ? 1 : 0;
        default:
            fail(QVArchiveException::BadValue,
                 QStringLiteral("\"%1\" is not a number").arg(QLatin1String(key)));
        }
    }

    static qint64 integerOfScalar(PNode node, const char *key)
    {
        switch (nodeType(node)) {
        case PLIST_UINT:
            return integerOf(node);
        case PLIST_BOOLEAN:
            return boolOf(node) ? 1 : 0;
        case PLIST_REAL: {
            const double value = realOf(node);
            // The open upper bound: 2^63 itself does not fit.
            if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
                fail(QVArchiveException::BadValue,
                     QStringLiteral("\"%1\" is out of the integer range").arg(QLatin1String(key)));
            return qint64(value);
        }
        default:
            fail(QVArchiveException::BadValue,
                 QStringLiteral("\"%1\" is not a number").arg(QLatin1String(key)));
        }
    }

    QVariant decodeFoundation(Kind kind, PNode dict)
    {
        switch (kind) {
        case Kind::String:
            return stringMember(dict, "NS.string", true);
        case Kind::MutableString:
            return QVariant::fromValue(QVMutableString{stringMember(dict, "NS.string", true)});
        case Kind::Data:
        case Kind::MutableData: {
            // Two keys can hold the bytes, and NS.data wins when both are there. With neither, the
            // second call finds nothing and the result is empty data.
            QByteArray bytes =
                dictItem(dict, "NS.data") ? dataMember(dict, "NS.data") : dataMember(dict, "NS.bytes");
            if (kind == Kind::Data)
                return bytes;
            return QVariant::fromValue(QVMutableData{bytes});
        }
        case Kind::Array:
        case Kind::Set: {
            QVariantList list;
            // Members are resolved in archive order, and a nil stays in the list as an invalid
            // QVariant, so positions are kept. Sets go the same way: duplicates are not removed
            // here.
            for (quint64 member : uidList(dict, "NS.objects"))
                list.append(resolve(member));
            if (kind == Kind::Set)
                return QVariant::fromValue(QVSetValue{list});
            return list;
        }
        case Kind::Dictionary:
            return decodeDictionary(dict);
        case Kind::Date: {
            const double seconds = realMember(dict, "NS.time", true);
            // The limit is applied before the multiplication and llround, which has no defined
            // result for values beyond its range. Rounding makes 1.0006 seconds into 1001 ms.
            if (std::fabs(seconds) > kMaxDateSeconds)
                fail(QVArchiveException::BadValue, QStringLiteral("a date out of range"));
            return QDateTime::fromMSecsSinceEpoch(kReferenceDateMsecs + std::llround(seconds * 1000.0),
                                                  QTimeZone::utc());
        }
        case Kind::Color:
            return QVariant::fromValue(decodeColor(dict));
        case Kind::Font: {
            QVFontValue font;
            font.name = stringMember(dict, "NSName", true);
            font.size = realMember(dict, "NSSize", false);
            if (PNode flags = dictItem(dict, "NSfFlags")) {
                const qint64 value = integerOfScalar(flags, "NSfFlags");
                // Checked as a 64-bit value before the narrowing, so that out-of-range flags are
                // an error and not some other set of flags.
                if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
                    fail(QVArchiveException::BadValue, QStringLiteral("font flags out of range"));
                font.flags = int(value);
            }
            return QVariant::fromValue(font);
        }
        case Kind::AttributedString: {
            QVAttributedString text = decodeAttributedString(dict);
            // Both string classes are decoded alike; only the name that classOf settled on, after
            // mapping and the search for superclasses, tells them apart.
            text.textStorage = classOf(dict).name == QLatin1String("NSTextStorage");
            return QVariant::fromValue(text);
        }
        case Kind::ParagraphStyle:
            return QVariant::fromValue(decodeParagraphStyle(dict));
        case Kind::TextTab:
            return QVariant::fromValue(decodeTextTab(dict));
        case Kind::TextAttachment:
            return QVariant::fromValue(decodeTextAttachment(dict));
        case Kind::Image:
            return QVariant::fromValue(decodeImage(dict));
        case Kind::URL: {
            // The relative part read against its base, when it has one.
            const QUrl relative(stringMember(dict, "NS.relative", true));
            quint64 baseUID = 0;
            // Without a base, or with nil as base, the relative part is the whole address. A base
            // may have a base of its own; resolving it here combines the chain from the innermost
            // outwards, under the usual limits on depth and cycles.
            if (uidOf(dictItem(dict, "NS.base"), &baseUID) && baseUID != 0) {
                if (kindOf(baseUID) != Kind::URL)
                    fail(QVArchiveException::BadValue, QStringLiteral("an address whose base is not one"));
                Deeper deeper(depth);
                return resolve(baseUID).toUrl().resolved(relative);
            }
            return relative;
        }
        case Kind::ImageRep:
            return dataMember(dict, "NSTIFFRepresentation");
        case Kind::Nil:
        case Kind::Number:
        case Kind::Object:
            break;
        }
        fail(QVArchiveException::BadValue, QStringLiteral("an object of an unexpected type"));
    }

    // Keys are strings or numbers; each keeps its type. Dictionaries of
    // string keys, nearly all of them, read as QVariantMap.
    QVariant decodeDictionary(PNode dict)
    {
        // Keys and values are parallel lists, so their counts must agree before they are paired by
        // index.
        const std::vector<quint64> keys = uidList(dict, "NS.keys");
        const std::vector<quint64> values = uidList(dict, "NS.objects");
        if (keys.size() != values.size())
            fail(QVArchiveException::BadValue, QStringLiteral("a dictionary with %1 keys and %2 values")
                                                   .arg(keys.size())
                                                   .arg(values.size()));
        // All keys are classified before any value is decoded, so an unusable key, nil included,
        // fails early. A single number key is enough to switch the whole dictionary to
        // QVDictionaryValue, which is how "1" and 1 can stand side by side.
        bool stringKeys = true;
        for (quint64 key : keys) {
            const Kind kind = kindOf(key);
            if (kind == Kind::Number)
                stringKeys = false;
            else if (kind != Kind::String && kind != Kind::MutableString)
                fail(QVArchiveException::BadValue,
                     QStringLiteral("a dictionary key that is neither a string nor a number"));
        }
        if (stringKeys) {
            QVariantMap map;
            // If two keys have the same text, the later one replaces the earlier, as a QVariantMap
            // holds one value for each key. The typed form below keeps both entries.
            for (size_t i = 0; i < keys.size(); ++i)
                map.insert(resolve(keys[i]).toString(), resolve(values[i]));
            return map;
        }
        QVDictionaryValue dictionary;
        dictionary.keys.reserve(qsizetype(keys.size()));
        dictionary.objects.reserve(qsizetype(keys.size()));
        for (size_t i = 0; i < keys.size(); ++i) {
            dictionary.keys.append(resolve(keys[i]));
            dictionary.objects.append(resolve(values[i]));
        }
        return QVariant::fromValue(dictionary);
    }

    // The text of a key of text attributes, where only names are looked for.
    QString dictionaryKey(quint64 uid)
    {
        // A number key becomes its digits, which match none of the attribute names looked for, so
        // such an entry is passed over instead of stopping the text.
        switch (kindOf(uid)) {
        case Kind::String:
        case Kind::MutableString:
        case Kind::Number:
            return resolve(uid).toString();
        default:
            fail(QVArchiveException::BadValue, QStringLiteral("a dictionary key that is not a string"));
        }
    }

    // The colour space decides which key holds the components and how many there must be. A
    // missing alpha counts as 1.0, fully opaque. Most cases fall through to the end, where the
    // archived space is put back so that it survives being written again.
    QVColorValue decodeColor(PNode dict)
    {
        PNode spaceNode = dictItem(dict, "NSColorSpace");
        if (!spaceNode)
            fail(QVArchiveException::BadValue, QStringLiteral("a colour without a colour space"));
        const qint64 space = integerOfScalar(spaceNode, "NSColorSpace");
        QVColorValue color;
        switch (space) {
        case QVColorValue::CalibratedRGB:
        case QVColorValue::DeviceRGB: {
            const QList<double> c = parseColorComponents(dataMember(dict, "NSRGB"));
            if (c.size() != 3 && c.size() != 4)
                fail(QVArchiveException::BadValue, QStringLiteral("an RGB colour without three components"));
            color = QVColorValue::rgb(c[0], c[1], c[2], c.size() == 4 ? c[3] : 1.0);
            break;
        }
        case QVColorValue::CalibratedWhite:
        case QVColorValue::DeviceWhite: {
            const QList<double> c = parseColorComponents(dataMember(dict, "NSWhite"));
            if (c.size() != 1 && c.size() != 2)
                fail(QVArchiveException::BadValue, QStringLiteral("a white colour without its component"));
            color = QVColorValue::grey(c[0], c.size() == 2 ? c[1] : 1.0);
            break;
        }
        case 5: { // CMYK, read as the RGB it shows
            const QList<double> c = parseColorComponents(dataMember(dict, "NSCMYK"));
            if (c.size() != 4 && c.size() != 5)
                fail(QVArchiveException::BadValue, QStringLiteral("a CMYK colour without four components"));
            // The black share scales the other three: 0, 1, 0.5 and 0.2 give k = 0.8 and the RGB
            // values 0.8, 0 and 0.4.
            const double k = 1.0 - c[3];
            color = QVColorValue::rgb((1.0 - c[0]) * k, (1.0 - c[1]) * k, (1.0 - c[2]) * k,
                                      c.size() == 5 ? c[4] : 1.0);
            // Leaves before the space is set at the end: the value is now RGB, and must keep the
            // space that rgb() gave it rather than the CMYK number.
            return color;
        }
        case 6: { // a named colour: its archived fallback
            quint64 uid = 0;
            // The fallback is a colour object in its own right and may again be a named one. The
            // recursion goes through resolve, so a colour that names itself as its fallback is
            // refused as a cycle.
            if (!uidOf(dictItem(dict, "NSColor"), &uid) || kindOf(uid) != Kind::Color)
                fail(QVArchiveException::BadValue, QStringLiteral("a named colour without its value"));
            return resolve(uid).value<QVColorValue>();
        }
        default:
            fail(QVArchiveException::BadValue, QStringLiteral("unsupported colour space %1").arg(space));
        }
        color.space = int(space);
        return color;
    }

    // A number of a Foundation object stored inline, 0 when absent; one
    // that is not finite or beyond `limit` is refused.
    double boundedReal(PNode dict, const char *key, double limit)
    {
        const double value = realMember(dict, key, false);
        // The limit holds on both sides of zero, so with 1000 anything from -1000 to 1000 passes.
        // Negative values are let through on purpose of the range alone; no field is held to be
        // positive here.
        if (std::fabs(value) > limit)
            fail(QVArchiveException::BadValue,
                 QStringLiteral("\"%1\" is out of range").arg(QLatin1String(key)));
        return value;
    }

    // `low` and `high` must themselves fit in an int, since the result is narrowed without a
    // further check. An absent key gives 0 even where 0 lies outside the range asked for.
    int boundedInteger(PNode dict, const char *key, qint64 low, qint64 high)
    {
        PNode node = dictItem(dict, key);
        if (!node)
            return 0;
        const qint64 value = integerOfScalar(node, key);
        if (value < low || value > high)
            fail(QVArchiveException::BadValue,
                 QStringLiteral("\"%1\" is out of range").arg(QLatin1String(key)));
        return int(value);
    }

    // Lengths beyond a kilometre of paper are taken for garbage.
    static constexpr double kMaxTextLength = 1e5;

    QVParagraphStyleValue decodeParagraphStyle(PNode dict)
    {
        QVParagraphStyleValue style;
        // Asked for separately because boundedInteger answers 0 for an absent key, and an absent
        // alignment has to mean Natural.
        style.alignment = dictItem(dict, "NSAlignment") ? boundedInteger(dict, "NSAlignment", 0, 4)
                                                        : int(QVParagraphStyleValue::Natural);
        style.firstLineHeadIndent = boundedReal(dict, "NSFirstLineHeadIndent", kMaxTextLength);
        style.headIndent = boundedReal(dict, "NSHeadIndent", kMaxTextLength);
        style.tailIndent = boundedReal(dict, "NSTailIndent", kMaxTextLength);
        style.lineSpacing = boundedReal(dict, "NSLineSpacing", kMaxTextLength);
        style.paragraphSpacing = boundedReal(dict, "NSParagraphSpacing", kMaxTextLength);
        style.paragraphSpacingBefore = boundedReal(dict, "NSParagraphSpacingBefore", kMaxTextLength);
        style.lineHeightMultiple = boundedReal(dict, "NSLineHeightMultiple", 1000);
        style.minimumLineHeight = boundedReal(dict, "NSMinLineHeight", kMaxTextLength);
        style.maximumLineHeight = boundedReal(dict, "NSMaxLineHeight", kMaxTextLength);
        style.lineBreakMode = boundedInteger(dict, "NSLineBreakMode", 0, 5);
        if (PNode tabs = dictItem(dict, "NSTabStops")) {
            quint64 uid = 0;
            if (!uidOf(tabs, &uid))
                fail(QVArchiveException::BadValue, QStringLiteral("tab stops that are not an object"));
            if (kindOf(uid) == Kind::Array) {
                // The array is read through its references rather than resolved, so that each
                // member's kind can be checked before it is decoded. resolve would have counted
                // this level; here it has to be done by hand.
                Deeper deeper(depth);
                for (quint64 member : uidList(objectAt(uid), "NS.objects")) {
                    if (kindOf(member) != Kind::TextTab)
                        fail(QVArchiveException::BadValue, QStringLiteral("a tab stop that is not one"));
                    style.tabStops.append(resolve(member).value<QVTextTabValue>());
                }
            } else if (kindOf(uid) != Kind::Nil) {
                fail(QVArchiveException::BadValue, QStringLiteral("tab stops that are not an array"));
            }
        }
        return style;
    }

    QVTextTabValue decodeTextTab(PNode dict)
    {
        QVTextTabValue tab;
        tab.location = boundedReal(dict, "NSLocation", kMaxTextLength);
        tab.alignment = boundedInteger(dict, "NSAlignment", 0, 4);
        return tab;
    }

    // The cell of an attachment: an object of a registered class. Anything
    // else there (a file wrapper, a class the program does not know) leaves
    // the attachment without a cell: the text keeps its attachment
    // character.
    QVTextAttachmentValue decodeTextAttachment(PNode dict)
    {
        QVTextAttachmentValue attachment;
        quint64 uid = 0;
        // A missing cell, one that is not a reference and nil all leave the attachment empty,
        // without an error.
        if (!uidOf(dictItem(dict, "NSCell"), &uid) || uid == 0)
            return attachment;
        // Only finding out the class is forgiven. The cell is resolved after the try block, so an
        // error within a cell that the program does know still stops the reading, and so does a
        // malformed class dictionary.
        try {
            if (kindOf(uid) != Kind::Object)
                return attachment;
        } catch (const QVArchiveException &e) {
            // A picture pasted into a note comes with the platform's own
            // cell, which no class here reads: the text is read all the same.
            if (e.code() != QVArchiveException::UnknownClass)
                throw;
            return attachment;
        }
        attachment.cell = qvariant_cast<QVCodingPtr>(resolve(uid));
        return attachment;
    }

    // The first representation that holds a file's bytes; the size as
    // stored (the window layers refuse sizes they cannot draw).
    QVImageValue decodeImage(PNode dict)
    {
        QVImageValue image;
        // A missing size leaves the width and height as a new QVImageValue has them. A size that
        // is present but cannot be read is an error, unlike missing representations.
        if (PNode size = dictItem(dict, "NSSize")) {
            QString text;
            quint64 uid = 0;
            if (nodeType(size) == PLIST_STRING)
                text = stringOf(size);
            else if (uidOf(size, &uid) && (kindOf(uid) == Kind::String || kindOf(uid) == Kind::MutableString))
                text = resolve(uid).toString();
            else
                fail(QVArchiveException::BadValue, QStringLiteral("an image size that is not a size"));
            QSizeF parsed;
            if (!QVGeometryStrings::sizeFromString(text, &parsed))
                fail(QVArchiveException::BadValue, QStringLiteral("an image size that is not a size"));
            image.width = parsed.width();
            image.height = parsed.height();
        }
        quint64 repsUID = 0;
        // An image without an array of representations is returned with its size alone, so its
        // data can be empty for callers.
        if (!uidOf(dictItem(dict, "NSReps"), &repsUID) || kindOf(repsUID) != Kind::Array)
            return image;
        Deeper deeper(depth);
        for (quint64 pair : uidList(objectAt(repsUID), "NS.objects")) {
            // Each representation is an array of its kind and its object.
            if (kindOf(pair) != Kind::Array)
                continue;
            for (quint64 member : uidList(objectAt(pair), "NS.objects")) {
                const Kind kind = kindOf(member);
                if (kind == Kind::ImageRep || kind == Kind::Data || kind == Kind::MutableData) {
                    image.data = resolve(member).toByteArray();
                    // A representation with no bytes does not end the search; the next is tried.
                    // Those after the first with content are not decoded at all.
                    if (!image.data.isEmpty())
                        return image;
                }
            }
        }
        return image;
    }

    // An attribute dictionary: only the font, the colour, the paragraph
    // style and the attachment are read, so that attributes the program
    // does not know never stop the reading.
    QVAttributedRun decodeAttributes(quint64 uid)
    {
        QVAttributedRun run;
        if (uid == 0)
            return run;
        // Nil was answered above with a run without attributes, which makes unstyled stretches of
        // text possible. The length of the run is not known here; decodeAttributedString sets it.
        if (kindOf(uid) != Kind::Dictionary)
            fail(QVArchiveException::BadValue, QStringLiteral("text attributes that are not a dictionary"));
        Deeper deeper(depth);
        PNode dict = objectAt(uid);
        const std::vector<quint64> keys = uidList(dict, "NS.keys");
        const std::vector<quint64> values = uidList(dict, "NS.objects");
        if (keys.size() != values.size())
            fail(QVArchiveException::BadValue, QStringLiteral("text attributes with unmatched keys"));
        for (size_t i = 0; i < keys.size(); ++i) {
            // Names are compared one after the other, and a key that matches none is left without
            // even looking at the class of its value, so a value of an unknown class does no harm
            // there. Links, line styles, superscript and the background colour are read as well as
            // the attributes named above.
            const QString key = dictionaryKey(keys[i]);
            if (key == QLatin1String("NSFont")) {
                if (kindOf(values[i]) != Kind::Font)
                    fail(QVArchiveException::BadValue, QStringLiteral("a text font that is not a font"));
                run.hasFont = true;
                run.font = resolve(values[i]).value<QVFontValue>();
            } else if (key == QLatin1String("NSColor")) {
                if (kindOf(values[i]) != Kind::Color)
                    fail(QVArchiveException::BadValue, QStringLiteral("a text colour that is not a colour"));
                run.hasColor = true;
                run.color = resolve(values[i]).value<QVColorValue>();
            } else if (key == QLatin1String("NSParagraphStyle")) {
                if (kindOf(values[i]) != Kind::ParagraphStyle)
                    fail(QVArchiveException::BadValue,
                         QStringLiteral("a paragraph style that is not a paragraph style"));
                run.hasParagraphStyle = true;
                run.paragraphStyle = resolve(values[i]).value<QVParagraphStyleValue>();
            } else if (key == QLatin1String("NSAttachment")) {
                if (kindOf(values[i]) != Kind::TextAttachment)
                    fail(QVArchiveException::BadValue,
                         QStringLiteral("an attachment that is not an attachment"));
                run.hasAttachment = true;
                run.attachment = resolve(values[i]).value<QVTextAttachmentValue>();
            } else if (key == QLatin1String("NSLink")) {
                // An address, or a string that holds one.
                const Kind kind = kindOf(values[i]);
                // Both forms end as text in the run. An address archived with a base has already
                // been combined with it by then.
                if (kind == Kind::URL)
                    run.link = resolve(values[i]).toUrl().toString();
                else if (kind == Kind::String || kind == Kind::MutableString)
                    run.link = resolve(values[i]).toString();
                else
                    fail(QVArchiveException::BadValue, QStringLiteral("a link that is not an address"));
            } else if (key == QLatin1String("NSUnderline")) {
                run.underline = styleNumber(values[i], "an underline");
            } else if (key == QLatin1String("NSStrikethrough")) {
                run.strikethrough = styleNumber(values[i], "a strikethrough");
            } else if (key == QLatin1String("NSSuperScript")) {
                run.superscript = styleNumber(values[i], "a superscript");
            } else if (key == QLatin1String("NSBackgroundColor")) {
                if (kindOf(values[i]) != Kind::Color)
                    fail(QVArchiveException::BadValue,
                         QStringLiteral("a text background colour that is not a colour"));
                run.hasBackgroundColor = true;
                run.backgroundColor = resolve(values[i]).value<QVColorValue>();
            }
        }
        return run;
    }

    // A small whole number of a text attribute (a line style, a level).
    int styleNumber(quint64 uid, const char *what)
    {
        // A boolean counts as a number here, so true reads as 1. The limits of 65535 either way
        // make the final narrowing to int lossless.
        if (kindOf(uid) != Kind::Number)
            fail(QVArchiveException::BadValue, QStringLiteral("%1 that is not a number").arg(QLatin1String(what)));
        bool ok = false;
        const qint64 value = resolve(uid).toLongLong(&ok);
        if (!ok || value < -0xffff || value > 0xffff)
            fail(QVArchiveException::BadValue, QStringLiteral("%1 out of range").arg(QLatin1String(what)));
        return int(value);
    }

    // Handles three forms: no attributes at all (no runs), one dictionary for the whole text, and
    // a list of dictionaries shared out by NSAttributeInfo. In the last two the run lengths add up
    // to exactly the length of the string, which code that walks the runs beside the text can rely
    // on.
    QVAttributedString decodeAttributedString(PNode dict)
    {
        QVAttributedString text;
        text.string = stringMember(dict, "NSString", true);
        PNode attributesNode = dictItem(dict, "NSAttributes");
        if (!attributesNode)
            return text;
        quint64 attributesUID = 0;
        if (!uidOf(attributesNode, &attributesUID))
            fail(QVArchiveException::BadValue, QStringLiteral("text attributes that are not an object"));
        if (!dictItem(dict, "NSAttributeInfo")) {
            QVAttributedRun run = decodeAttributes(attributesUID);
            run.length = int(text.string.size());
            text.runs.append(run);
            return text;
        }
        std::vector<quint64> attributeUIDs;
        // A single dictionary may stand where the array is expected; it then acts as the entry
        // with index 0.
        if (kindOf(attributesUID) == Kind::Array)
            attributeUIDs = uidList(objectAt(attributesUID), "NS.objects");
        else
            attributeUIDs.push_back(attributesUID);
        QList<QVAttributedRun> attributes;
        for (quint64 uid : attributeUIDs)
            attributes.append(decodeAttributes(uid));

        // The numbers come in pairs of run length and attribute index. For a text of 5, the bytes
        // 2 0 3 1 give a run of 2 with the attributes 0 and one of 3 with the attributes 1.
        // Lengths count the UTF-16 units of QString.
        const QList<qint64> info = parseVarints(dataMember(dict, "NSAttributeInfo"));
        if (info.size() % 2 != 0)
            fail(QVArchiveException::BadValue, QStringLiteral("attribute runs without their attributes"));
        qint64 covered = 0;
        for (qsizetype i = 0; i < info.size(); i += 2) {
            const qint64 length = info[i];
            const qint64 index = info[i + 1];
            if (index >= attributes.size())
                fail(QVArchiveException::BadReference,
                     QStringLiteral("attribute run refers to missing attributes"));
            covered += length;
            // Checked before the run is added, so no run reaches past the end of the string, even
            // for a moment. The opposite case, a text longer than its runs, can only be seen after
            // the loop.
            if (covered > text.string.size())
                fail(QVArchiveException::BadValue, QStringLiteral("attribute runs beyond the text"));
            // A copy, because several runs may name the same attributes and each needs a length of
            // its own.
            QVAttributedRun run = attributes[index];
            run.length = int(length);
            text.runs.append(run);
        }
        if (covered != text.string.size())
            fail(QVArchiveException::BadValue, QStringLiteral("attribute runs that do not cover the text"));
        return text;
    }

    // A value under `key` of one of `kinds`; BadValue for any other.
    QByteArray dataOf(PNode node) { return QByteArray(reader->bytes(node), qsizetype(node->length)); }

    // Data that an object's reader copies into storage of its own (the raw
    // buffers of value arrays, the largest part of a document): the data
    // object in the archive, rather than one more copy kept in the cache.
    // When there is none, `other` gets the data.
    PNode dataNodeForKey(const QString &key, QByteArray &other)
    {
        const quint64 uid = uidForKey(key);
        const Kind kind = kindOf(uid);
        // Nil takes this way too and gives empty data. A value of any other kind is refused inside
        // decodeOfKinds, so what follows deals with data objects only.
        if (kind != Kind::Data && kind != Kind::MutableData) {
            other = decodeOfKinds(key, {Kind::Data, Kind::MutableData}).toByteArray();
            return nullptr;
        }
        // A value some other reference has already decoded is reused, since its copy exists
        // anyway. A node returned further down is not put in the cache, which is the saving this
        // method is for.
        if (const auto it = cache.constFind(uid); it != cache.constEnd()) {
            other = it->toByteArray();
            return nullptr;
        }
        PNode node = objectAt(uid);
        if (nodeType(node) == PLIST_DICT)
            node = dictItem(node, dictItem(node, "NS.data") ? "NS.data" : "NS.bytes");
        if (!node || nodeType(node) != PLIST_DATA) {
            other = resolve(uid).toByteArray(); // a reference, or the error of a malformed object
            return nullptr;
        }
        return node;
    }

    QByteArray dataViewForKey(const QString &key)
    {
        QByteArray other;
        PNode node = dataNodeForKey(key, other);
        // fromRawData makes an array that does not own its bytes, so it must not outlive the
        // memory that the reader points to. A caller that keeps the data longer needs a deep copy.
        // Data from the fallback owns its bytes as usual.
        return node ? QByteArray::fromRawData(reader->bytes(node), qsizetype(node->length)) : other;
    }

    // Asks for the storage once, with the exact size, when the data has been found to be valid; on
    // an error `storage` is not called at all. Absent data calls it with 0. The pointer returned
    // must have room for that many bytes.
    void copyDataForKey(const QString &key, const std::function<char *(qsizetype)> &storage)
    {
        QByteArray other;
        if (PNode node = dataNodeForKey(key, other)) {
            char *to = storage(qsizetype(node->length));
            reader->copyBytes(node, to);
        } else {
            char *to = storage(other.size());
            if (!other.isEmpty())
                std::memcpy(to, other.constData(), size_t(other.size()));
        }
    }

    QVariant decodeOfKinds(const QString &key, std::initializer_list<Kind> kinds)
    {
        const quint64 uid = uidForKey(key);
        const Kind kind = kindOf(uid);
        // Nil is accepted beside the kinds asked for, so the typed decode methods answer an absent
        // key with an empty value and a wrong type with an error. The check comes before resolve,
        // which would otherwise build the unwanted object first.
        if (kind != Kind::Nil && std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            fail(QVArchiveException::BadValue,
                 QStringLiteral("the value under \"%1\" is of another type").arg(key));
        return resolve(uid);
    }
};

QVKeyedUnarchiver::QVKeyedUnarchiver(const QByteArray &data) : d(std::make_unique<Private>())
{
    open(data, nullptr);
}

QVKeyedUnarchiver::QVKeyedUnarchiver(std::shared_ptr<QVArchiveFileBytes> file)
    : d(std::make_unique<Private>())
{
    // Taken before the file is moved into open(), which passes it on to the reader or lets it go.
    const QByteArray data = file->bytes();
    open(data, std::move(file));
}

// Leaves the unarchiver ready only if it returns: any failure throws, and so no half-opened one
// reaches a caller of the constructors. The file is null when the data were given in memory.
void QVKeyedUnarchiver::open(const QByteArray &data, std::shared_ptr<QVArchiveFileBytes> file)
{
    registerConversions();
    d->q = this;
    // libplist takes the length as a 32-bit number, so a longer archive would be cut short by the
    // casts further down.
    if (data.size() >= qsizetype(std::numeric_limits<uint32_t>::max()))
        fail(QVArchiveException::TooLarge, QStringLiteral("archive too large"));
    QString reason;
    // Runs before libplist or the node reader sees the data, so nesting that could exhaust their
    // recursion is turned away first. Each of the bad verdicts throws, so no case falls into the
    // next.
    switch (QVPlistGuard::check(data, {kMaxPropertyListDepth, 0}, &reason)) {
    case QVPlistGuard::Verdict::Ok:
        break;
    case QVPlistGuard::Verdict::Malformed:
        fail(QVArchiveException::NotAPropertyList, QStringLiteral("not a property list: %1").arg(reason));
    case QVPlistGuard::Verdict::TooDeep:
        fail(QVArchiveException::TooDeep, QStringLiteral("property list nested too deeply"));
    case QVPlistGuard::Verdict::TooLarge:
        fail(QVArchiveException::TooLarge, QStringLiteral("property list too large: %1").arg(reason));
    }
    // A binary archive given as a file keeps the file with the reader, which shares in its
    // ownership. XML goes through the last branch either way, where the reader works on converted
    // bytes and the file is no longer needed.
    if (file && data.startsWith("bplist")) {
        d->reader = std::make_unique<QVBinaryPlistReader>(std::move(file));
    } else if (data.startsWith("bplist")) {
        d->reader = std::make_unique<QVBinaryPlistReader>(data);
    } else {
        // XML archives are small and rare: libplist reads them, and its
        // binary form goes through the same reader as a binary file.
        plist_t xml = nullptr;
        plist_from_memory(data.constData(), uint32_t(data.size()), &xml);
        if (!xml)
            fail(QVArchiveException::NotAPropertyList, QStringLiteral("not a property list"));
        // Takes ownership at once, so that the tree is freed even when the conversion below fails
        // and throws.
        const PlistPtr owner(xml);
        char *bytes = nullptr;
        uint32_t length = 0;
        plist_to_bin(xml, &bytes, &length);
        if (!bytes)
            fail(QVArchiveException::NotAPropertyList, QStringLiteral("not a property list"));
        // The bytes are copied before libplist's buffer is released; the reader must not be given
        // the buffer itself.
        const QByteArray binary(bytes, qsizetype(length));
        plist_to_bin_free(bytes);
        d->reader = std::make_unique<QVBinaryPlistReader>(binary);
    }
    PNode root = d->reader->root();

    if (nodeType(root) != PLIST_DICT)
        fail(QVArchiveException::NotAnArchive, QStringLiteral("not a keyed archive"));
    PNode archiver = d->dictItem(root, "$archiver");
    if (!archiver || nodeType(archiver) != PLIST_STRING || stringOf(archiver) != QLatin1String(kArchiverName))
        fail(QVArchiveException::NotAnArchive, QStringLiteral("not a keyed archive ($archiver)"));
    PNode version = d->dictItem(root, "$version");
    // Only the type of the version is looked at; its number is not compared with anything.
    if (!version || nodeType(version) != PLIST_UINT)
        fail(QVArchiveException::NotAnArchive, QStringLiteral("not a keyed archive ($version)"));
    d->top = d->dictItem(root, "$top");
    if (!d->top || nodeType(d->top) != PLIST_DICT)
        fail(QVArchiveException::NotAnArchive, QStringLiteral("not a keyed archive ($top)"));
    PNode objects = d->dictItem(root, "$objects");
    // At least one entry is required, so that index 0, which stands for nil, exists. objectAt
    // relies on `objects` being set from here on.
    if (!objects || nodeType(objects) != PLIST_ARRAY || objects->length == 0)
        fail(QVArchiveException::NotAnArchive, QStringLiteral("not a keyed archive ($objects)"));
    d->objects = objects;
}

QVKeyedUnarchiver::~QVKeyedUnarchiver() = default;

// Looks in `$top` directly, so it finds the same object even when called while another is being
// read. The class check covers nested collections in full before the first object is made.
QVariant QVKeyedUnarchiver::decodeTopObjectOfClasses(const QStringList &allowedClasses, const QString &key)
{
    PNode node = d->dictItem(d->top, key);
    quint64 uid = 0;
    if (!node)
        fail(QVArchiveException::NotAnArchive, QStringLiteral("no \"%1\" object in the archive").arg(key));
    if (!d->uidOf(node, &uid))
        fail(QVArchiveException::BadValue, QStringLiteral("the top \"%1\" is not an object").arg(key));
    d->checkAllowed(uid, allowedClasses);
    return d->resolve(uid);
}

// Reads in two stages: first the whole array at once, then, if that fails and the caller asked for
// the refused names, each member separately. `readable` turns false only when the archive as a
// whole cannot be used; refused members leave it true and are reported through `refusedNames`.
QVariantList QVKeyedUnarchiver::storeMembersWithData(const QByteArray &data, const QString &className,
                                                     bool *readable, QStringList *refusedNames,
                                                     QLatin1StringView nameKey)
{
    if (readable)
        *readable = true;
    if (refusedNames)
        refusedNames->clear();
    // No data counts as an empty store, not as an unreadable one. A root that is nil is treated
    // likewise further down.
    if (data.isEmpty())
        return {};
    const QStringList allowed{QStringLiteral("NSArray"), className};
    // Makes readers that are alike for every attempt. Each parses the archive anew, which costs
    // time, but only after something has failed is more than one needed.
    const auto reader = [&data] {
        auto made = std::make_unique<QVKeyedUnarchiver>(data);
        made->setRefusesCycles(true);
        made->setRefusesOversizedContents(true);
        return made;
    };
    std::vector<quint64> memberIds;
    try {
        const std::unique_ptr<QVKeyedUnarchiver> unarchiver = reader();
        Private &d = *unarchiver->d;
        PNode node = d.dictItem(d.top, "root");
        quint64 uid = 0;
        // Comes before the class check and any decoding, as it reads nothing but references.
        if (node && d.uidOf(node, &uid))
            d.checkDistinctMembers(uid);
        if (!node)
            fail(QVArchiveException::NotAnArchive, QStringLiteral("no \"root\" object in the archive"));
        if (!d.uidOf(node, &uid))
            fail(QVArchiveException::BadValue, QStringLiteral("the top \"root\" is not an object"));
        // The file's form: what is wrong there makes all of it unreadable.
        d.checkAllowed(uid, allowed);
        if (uid == 0)
            return {};
        try {
            const QVariant root = d.resolve(uid);
            // The class check also lets a single object of `className` through as root. It is not
            // a list, so it ends in the error below and makes the store unreadable.
            if (root.typeId() == QMetaType::QVariantList)
                return root.toList();
        } catch (const QVArchiveException &) {
            // Without a list for the names the caller could not learn that members are missing, so
            // the failure is passed on and the outer handlers report the store as unreadable.
            if (!refusedNames)
                throw;
        } catch (const std::exception &) {
            if (!refusedNames)
                throw;
        }
        if (!refusedNames || d.kindOf(uid) != Kind::Array)
            fail(QVArchiveException::BadValue, QStringLiteral("the root is not an array"));
        // Only the UIDs are carried over to the second stage. They stay valid for other readers
        // because all of them open the same data.
        memberIds = d.members(d.objectAt(uid), Kind::Array);
    } catch (const QVArchiveException &) {
        if (readable)
            *readable = false;
        return {};
    } catch (const std::exception &) {
        // An object's own decoding may fail in its own way.
        if (readable)
            *readable = false;
        return {};
    }
    // A member refused (one oversized picture, say) leaves the others: each
    // is read on its own, by a reader of its own that no failure of
    // another has left half way.
    QVariantList kept;
    for (const quint64 member : memberIds) {
        try {
            const std::unique_ptr<QVKeyedUnarchiver> one = reader();
            // Each member is checked as a top value, against the class alone: here neither an
            // array nor a plain value passes, unless it is the class asked for.
            one->d->checkAllowed(member, {className});
            kept.append(one->d->resolve(member));
            continue;
        } catch (const QVArchiveException &) {
        } catch (const std::exception &) {
        }
        QString name;
        try {
            // A fresh reader again, since the attempt before may have failed halfway. Only the one
            // string is read, without making the object, so a member can often be named even
            // though its contents were refused.
            const std::unique_ptr<QVKeyedUnarchiver> one = reader();
            const QByteArray key = QByteArray(nameKey.data(), nameKey.size());
            if (!key.isEmpty())
                name = one->d->stringMember(one->d->objectAt(member), key.constData(), false);
        } catch (const QVArchiveException &) {
        } catch (const std::exception &) {
        }
        // One entry for each refused member, in archive order, empty when the name could not be
        // read; its size is thus the number refused. The pointer cannot be null here, because
        // members are only listed for the second stage when it was given.
        refusedNames->append(name);
    }
    return kept;
}

// Turns every failure into an invalid QVariant with a message and a code. An archive whose root is
// nil gives an invalid QVariant too, but leaves the error empty and the code 0, so a caller that
// must tell them apart has to look at those.
QVariant QVKeyedUnarchiver::unarchiveObjectWithData(const QByteArray &data, const QStringList &allowedClasses,
                                                    QString *error, int *code)
{
    if (error)
        error->clear();
    if (code)
        *code = 0;
    try {
        QVKeyedUnarchiver unarchiver(data);
        return unarchiver.decodeTopObjectOfClasses(allowedClasses);
    } catch (const QVArchiveException &e) {
        if (error)
            *error = QString::fromStdString(e.what());
        if (code)
            *code = e.code();
    } catch (const std::exception &e) {
        // An object's own decoding may fail in its own way; the archive is
        // unreadable all the same.
        if (error)
            *error = QString::fromStdString(e.what());
        if (code)
            *code = QVArchiveException::BadValue;
    }
    return {};
}

// True for a key that is present but refers to nil, which the decode methods treat like an absent
// one.
bool QVKeyedUnarchiver::containsValueForKey(const QString &key) const
{
    return d->valueForKey(key) != nullptr;
}

// Takes an object of any known class. The variant below checks the class first, for callers that
// expect particular ones.
QVariant QVKeyedUnarchiver::decodeObjectForKey(const QString &key)
{
    return d->resolve(d->uidForKey(key));
}

QVariant QVKeyedUnarchiver::decodeObjectOfClassesForKey(const QStringList &allowedClasses, const QString &key)
{
    const quint64 uid = d->uidForKey(key);
    d->checkAllowed(uid, allowedClasses);
    return d->resolve(uid);
}

QString QVKeyedUnarchiver::decodeStringForKey(const QString &key)
{
    return d->decodeOfKinds(key, {Kind::String, Kind::MutableString}).toString();
}

QByteArray QVKeyedUnarchiver::decodeDataForKey(const QString &key)
{
    return d->dataViewForKey(key);
}

// For large buffers: the bytes go from the archive into the caller's storage without a copy
// staying in the cache.
void QVKeyedUnarchiver::decodeDataForKey(const QString &key, const std::function<char *(qsizetype)> &storage)
{
    d->copyDataForKey(key, storage);
}

QVariantList QVKeyedUnarchiver::decodeArrayForKey(const QString &key)
{
    return d->decodeOfKinds(key, {Kind::Array}).toList();
}

// A dictionary with number keys is turned into a map by the registered conversion. Callers that
// need the types of the keys use decodeObjectForKey.
QVariantMap QVKeyedUnarchiver::decodeDictionaryForKey(const QString &key)
{
    return d->decodeOfKinds(key, {Kind::Dictionary}).toMap();
}

// Reads the full 64 bits first, so that 3000000000 is refused instead of wrapping round to a
// negative number.
qint32 QVKeyedUnarchiver::decodeIntForKey(const QString &key)
{
    const qint64 value = decodeInt64ForKey(key);
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        fail(QVArchiveException::BadValue, QStringLiteral("\"%1\" does not fit in 32 bits").arg(key));
    return qint32(value);
}

qint64 QVKeyedUnarchiver::decodeInt64ForKey(const QString &key)
{
    PNode node = d->valueForKey(key);
    return node ? Private::integerOfScalar(node, key.toUtf8().constData()) : 0;
}

bool QVKeyedUnarchiver::decodeBoolForKey(const QString &key)
{
    PNode node = d->valueForKey(key);
    return node ? Private::realOfScalar(node, key.toUtf8().constData()) != 0 : false;
}

float QVKeyedUnarchiver::decodeFloatForKey(const QString &key)
{
    return float(decodeDoubleForKey(key));
}

// Hands on whatever real is stored, infinity and NaN included, unlike realMember, which refuses
// them for the Foundation objects built here.
double QVKeyedUnarchiver::decodeDoubleForKey(const QString &key)
{
    PNode node = d->valueForKey(key);
    return node ? Private::realOfScalar(node, key.toUtf8().constData()) : 0;
}

// Only for bytes stored inline in the object's dictionary. A reference to a data object is an
// error here and belongs to decodeDataForKey. The result owns its bytes.
QByteArray QVKeyedUnarchiver::decodeBytesForKey(const QString &key)
{
    PNode node = d->valueForKey(key);
    if (!node)
        return {};
    if (nodeType(node) != PLIST_DATA)
        fail(QVArchiveException::BadValue, QStringLiteral("\"%1\" is not bytes").arg(key));
    return d->dataOf(node);
}

void QVKeyedUnarchiver::setClassForClassName(const QString &className, const QString &archivedName)
{
    d->classMap.insert(archivedName, className);
    // Classes already looked up may depend on the old mapping, so they are searched for again.
    // Objects decoded before stay in the cache as they were made, so the mapping belongs before
    // the first decode.
    d->classes.clear();
}

void QVKeyedUnarchiver::setRefusesCycles(bool refuses)
{
    d->refusesCycles = refuses;
}

void QVKeyedUnarchiver::setRefusesOversizedContents(bool refuses)
{
    d->refusesOversizedContents = refuses;
}

bool QVKeyedUnarchiver::refusesOversizedContents() const
{
    return d->refusesOversizedContents;
}

// Gives the map itself, not a copy, so what one object puts in is seen by those read after it with
// this unarchiver.
QVariantMap &QVKeyedUnarchiver::context()
{
    return d->context;
}
