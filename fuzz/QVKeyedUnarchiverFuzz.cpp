// Feeds arbitrary bytes to the keyed unarchiver: whatever the input, it
// must answer a value or an error, and never crash, read out of bounds,
// leak or run away.
#include "platform/QVKeyedArchiver.h"

#include <cstddef>
#include <cstdint>

namespace {

// Reads each of its keys by type, as the program's classes do (the same
// class name as the tests' probe, so that the test corpus reaches it).
// Decoded objects are dropped at once: a class keeping strong references
// both ways would leak a cycle, which is the class's fault, not the archive's.
class Probe : public QVCoding
{
public:
    QString archiveClassName() const override { return QStringLiteral("QVArchiverProbe"); }
    void encodeWithCoder(QVKeyedArchiver &) const override {}
    void initWithCoder(QVKeyedUnarchiver &coder) override
    {
        coder.decodeIntForKey(QStringLiteral("i"));
        coder.decodeInt64ForKey(QStringLiteral("i"));
        coder.decodeDoubleForKey(QStringLiteral("d"));
        coder.decodeFloatForKey(QStringLiteral("d"));
        coder.decodeBoolForKey(QStringLiteral("b"));
        coder.decodeStringForKey(QStringLiteral("s"));
        coder.decodeObjectForKey(QStringLiteral("o"));
        coder.decodeObjectOfClassesForKey({QStringLiteral("NSArray"), QStringLiteral("QVArchiverProbe")},
                                          QStringLiteral("a"));
        coder.decodeArrayForKey(QStringLiteral("a"));
        coder.decodeDictionaryForKey(QStringLiteral("m"));
        coder.decodeBytesForKey(QStringLiteral("bytes"));
        coder.decodeDataForKey(QStringLiteral("data"));
        coder.containsValueForKey(QStringLiteral("o"));
    }
};
QVRegisterClass<Probe> probeRegistration(QStringLiteral("QVArchiverProbe"),
                                         {QStringLiteral("QVArchiverProbe"), QStringLiteral("NSObject")});

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    QVKeyedUnarchiver::unarchiveObjectWithData(bytes, {QStringLiteral("NSObject")}, &error);
    // A narrower list walks the members of collections before decoding.
    QVKeyedUnarchiver::unarchiveObjectWithData(
        bytes, {QStringLiteral("NSDictionary"), QStringLiteral("NSArray"), QStringLiteral("NSSet")}, &error);
    return 0;
}
