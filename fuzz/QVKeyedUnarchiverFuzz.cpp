// Feeds arbitrary bytes to the keyed unarchiver: whatever the input, it
// must answer a value or an error, and never crash, read out of bounds,
// leak or run away. What it reads must write back and read the same: a
// value the archiver refuses, or one that reads back otherwise, is a fault.
#include "platform/QVKeyedArchiver.h"

#include <QSet>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Probes keep what they read only in the round trip, whose reading refuses
// cycles: a probe holding itself would leak, which is the class's fault,
// not the archive's.
bool gProbesKeepValues = false;

// Reads each of its keys by type, as the program's classes do (the same
// class name as the tests' probe, so that the test corpus reaches it), and
// writes back what it read.
class Probe : public QVCoding
{
public:
    QString archiveClassName() const override { return QStringLiteral("QVArchiverProbe"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override
    {
        coder.encodeInt64ForKey(mInteger, QStringLiteral("i"));
        coder.encodeDoubleForKey(mReal, QStringLiteral("d"));
        coder.encodeBoolForKey(mBool, QStringLiteral("b"));
        coder.encodeObjectForKey(mString, QStringLiteral("s"));
        coder.encodeObjectForKey(mObject, QStringLiteral("o"));
        coder.encodeObjectForKey(mArray, QStringLiteral("a"));
        coder.encodeObjectForKey(mDictionary, QStringLiteral("m"));
        coder.encodeBytesForKey(mBytes, QStringLiteral("bytes"));
        coder.encodeObjectForKey(mData, QStringLiteral("data"));
    }
    void initWithCoder(QVKeyedUnarchiver &coder) override
    {
        coder.decodeIntForKey(QStringLiteral("i"));
        const qint64 integer = coder.decodeInt64ForKey(QStringLiteral("i"));
        const double real = coder.decodeDoubleForKey(QStringLiteral("d"));
        coder.decodeFloatForKey(QStringLiteral("d"));
        const bool flag = coder.decodeBoolForKey(QStringLiteral("b"));
        const QString string = coder.decodeStringForKey(QStringLiteral("s"));
        const QVariant object = coder.decodeObjectForKey(QStringLiteral("o"));
        coder.decodeObjectOfClassesForKey({QStringLiteral("NSArray"), QStringLiteral("QVArchiverProbe")},
                                          QStringLiteral("a"));
        const QVariantList array = coder.decodeArrayForKey(QStringLiteral("a"));
        const QVariantMap dictionary = coder.decodeDictionaryForKey(QStringLiteral("m"));
        const QByteArray bytes = coder.decodeBytesForKey(QStringLiteral("bytes"));
        // A view into the archive's bytes: copied to outlive the unarchiver.
        const QByteArray view = coder.decodeDataForKey(QStringLiteral("data"));
        const QByteArray data(view.constData(), view.size());
        coder.containsValueForKey(QStringLiteral("o"));
        if (!gProbesKeepValues)
            return;
        mInteger = integer;
        mReal = real;
        mBool = flag;
        mString = string;
        mObject = object;
        mArray = array;
        mDictionary = dictionary;
        mBytes = bytes;
        mData = data;
    }

    qint64 mInteger = 0;
    double mReal = 0;
    bool mBool = false;
    QString mString;
    QVariant mObject;
    QVariantList mArray;
    QVariantMap mDictionary;
    QByteArray mBytes;
    QByteArray mData;
};
QVRegisterClass<Probe> probeRegistration(QStringLiteral("QVArchiverProbe"),
                                         {QStringLiteral("QVArchiverProbe"), QStringLiteral("NSObject")});

// Compares two values read from two archives, types included. An object
// shared by several members is compared once per pair.
class Comparison
{
public:
    bool same(const QVariant &a, const QVariant &b)
    {
        if (a.metaType() != b.metaType())
            return false;
        const QMetaType type = a.metaType();
        if (type == QMetaType::fromType<QVariantList>())
            return sameLists(a.toList(), b.toList());
        if (type == QMetaType::fromType<QVariantMap>())
            return sameMaps(a.toMap(), b.toMap());
        if (type == QMetaType::fromType<QVSetValue>())
            return sameLists(a.value<QVSetValue>().objects, b.value<QVSetValue>().objects);
        if (type == QMetaType::fromType<QVDictionaryValue>()) {
            const auto da = a.value<QVDictionaryValue>(), db = b.value<QVDictionaryValue>();
            return sameLists(da.keys, db.keys) && sameLists(da.objects, db.objects);
        }
        if (type == QMetaType::fromType<QVCodingPtr>())
            return sameObjects(a.value<QVCodingPtr>(), b.value<QVCodingPtr>());
        if (type == QMetaType::fromType<double>() || type == QMetaType::fromType<float>())
            return sameReals(a.toDouble(), b.toDouble());
        return a == b;
    }

private:
    static bool sameReals(double a, double b)
    {
        return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
    }

    bool sameLists(const QVariantList &a, const QVariantList &b)
    {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (!same(a[i], b[i]))
                return false;
        return true;
    }

    bool sameMaps(const QVariantMap &a, const QVariantMap &b)
    {
        if (a.size() != b.size() || a.keys() != b.keys())
            return false;
        for (auto i = a.cbegin(), j = b.cbegin(); i != a.cend(); ++i, ++j)
            if (!same(i.value(), j.value()))
                return false;
        return true;
    }

    bool sameObjects(const QVCodingPtr &a, const QVCodingPtr &b)
    {
        if (!a || !b)
            return !a && !b;
        if (a->archiveClassName() != b->archiveClassName())
            return false;
        const std::pair<quintptr, quintptr> pair{quintptr(a.get()), quintptr(b.get())};
        if (mCompared.contains(pair))
            return true;
        const auto *pa = dynamic_cast<const Probe *>(a.get());
        const auto *pb = dynamic_cast<const Probe *>(b.get());
        if (pa && pb &&
            (pa->mInteger != pb->mInteger || !sameReals(pa->mReal, pb->mReal) || pa->mBool != pb->mBool ||
             pa->mString != pb->mString || pa->mBytes != pb->mBytes || pa->mData != pb->mData ||
             !same(pa->mObject, pb->mObject) || !sameLists(pa->mArray, pb->mArray) ||
             !sameMaps(pa->mDictionary, pb->mDictionary)))
            return false;
        mCompared.insert(pair);
        return true;
    }

    QSet<std::pair<quintptr, quintptr>> mCompared;
};

// The archiver writes an object once, but a collection once per
// occurrence (collections have no identity to share), so a small archive
// whose collections refer to each other many times expands when written
// back. Such values are not written back: this counts what writing would
// make, up to a budget.
class Expansion
{
public:
    explicit Expansion(qsizetype budget) : mLeft(budget) {}
    bool fits(const QVariant &value)
    {
        count(value);
        return mLeft >= 0;
    }

private:
    void count(const QVariant &value)
    {
        if (--mLeft < 0)
            return;
        const QMetaType type = value.metaType();
        if (type == QMetaType::fromType<QVariantList>()) {
            countAll(value.toList());
        } else if (type == QMetaType::fromType<QVariantMap>()) {
            countAll(value.toMap().values());
        } else if (type == QMetaType::fromType<QVSetValue>()) {
            countAll(value.value<QVSetValue>().objects);
        } else if (type == QMetaType::fromType<QVDictionaryValue>()) {
            countAll(value.value<QVDictionaryValue>().keys);
            countAll(value.value<QVDictionaryValue>().objects);
        } else if (const auto probe = std::dynamic_pointer_cast<Probe>(value.value<QVCodingPtr>())) {
            if (mProbes.contains(probe.get()))
                return;
            mProbes.insert(probe.get());
            count(probe->mObject);
            countAll(probe->mArray);
            countAll(probe->mDictionary.values());
        }
    }
    void countAll(const QVariantList &values)
    {
        for (const QVariant &value : values)
            if (mLeft >= 0)
                count(value);
    }

    qsizetype mLeft;
    QSet<const void *> mProbes;
};

QVariant readWithoutCycles(const QByteArray &bytes)
{
    QVKeyedUnarchiver unarchiver(bytes);
    unarchiver.setRefusesCycles(true);
    return unarchiver.decodeTopObjectOfClasses({QStringLiteral("NSObject")});
}

void checkRoundTrip(const QByteArray &bytes)
{
    struct Keep
    {
        Keep() { gProbesKeepValues = true; }
        ~Keep() { gProbesKeepValues = false; }
    } keep;
    QVariant read;
    try {
        read = readWithoutCycles(bytes);
    } catch (const std::exception &) {
        return; // refused: a cycle, or no archive at all
    }
    if (!Expansion(100000).fits(read))
        return;
    QByteArray written;
    try {
        written = QVKeyedArchiver::archivedDataWithRootObject(read);
    } catch (const std::exception &) {
        std::abort(); // something was read that cannot be written
    }
    QVariant again;
    try {
        again = readWithoutCycles(written);
    } catch (const std::exception &) {
        std::abort(); // what was written cannot be read
    }
    if (!Comparison().same(read, again))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    QVKeyedUnarchiver::unarchiveObjectWithData(bytes, {QStringLiteral("NSObject")}, &error);
    // A narrower list walks the members of collections before decoding.
    QVKeyedUnarchiver::unarchiveObjectWithData(
        bytes, {QStringLiteral("NSDictionary"), QStringLiteral("NSArray"), QStringLiteral("NSSet")}, &error);
    checkRoundTrip(bytes);
    return 0;
}
