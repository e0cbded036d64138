/*
 * Feeds a folder of damaged archives to the unarchiver and requires an error, with no value, for
 * each of them. Where a file's name carries an error code, the code reported must match it. The
 * probe class is registered with the archiver so that archives naming it run the typed decoders; a
 * last test reads a sound archive with the same class, which shows that the probe itself does not
 * cause the failures.
 */
#include "platform/QVKeyedArchiver.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QMetaEnum>
#include <gtest/gtest.h>

namespace {

// Reads each of its keys by type, as the program's classes do; the corpus
// holds archives with the wrong type under one key each.
class Probe : public QVCoding
{
public:
    QString archiveClassName() const override { return QStringLiteral("QVArchiverProbe"); }
    void encodeWithCoder(QVKeyedArchiver &) const override {}
    void initWithCoder(QVKeyedUnarchiver &coder) override
    {
        // The results are dropped because the calls matter only for the exception a wrong type
        // raises. A new decoder needs a line here before the corpus can reach it through this
        // class.
        coder.decodeIntForKey(QStringLiteral("i"));
        coder.decodeDoubleForKey(QStringLiteral("d"));
        coder.decodeBoolForKey(QStringLiteral("b"));
        coder.decodeStringForKey(QStringLiteral("s"));
        coder.decodeObjectForKey(QStringLiteral("o"));
        coder.decodeArrayForKey(QStringLiteral("a"));
        coder.decodeDictionaryForKey(QStringLiteral("m"));
        coder.decodeBytesForKey(QStringLiteral("bytes"));
        coder.decodeDataForKey(QStringLiteral("data"));
    }
};
// Registers the class before main runs. Listing "NSObject" as well lets the corpus test, which
// allows only that name, admit a probe.
QVRegisterClass<Probe> probeRegistration(QStringLiteral("QVArchiverProbe"),
                                         {QStringLiteral("QVArchiverProbe"), QStringLiteral("NSObject")});

int codeNamed(const QString &name)
{
    static const QHash<QString, int> codes{
        {QStringLiteral("NotAPropertyList"), QVArchiveException::NotAPropertyList},
        {QStringLiteral("NotAnArchive"), QVArchiveException::NotAnArchive},
        {QStringLiteral("BadReference"), QVArchiveException::BadReference},
        {QStringLiteral("BadValue"), QVArchiveException::BadValue},
        {QStringLiteral("UnknownClass"), QVArchiveException::UnknownClass},
        {QStringLiteral("ClassNotAllowed"), QVArchiveException::ClassNotAllowed},
        {QStringLiteral("TooDeep"), QVArchiveException::TooDeep},
        {QStringLiteral("TooLarge"), QVArchiveException::TooLarge},
    };
    // An unknown name gives -1, which the test treats as a mistake in the file's name rather than
    // as a result.
    return codes.value(name, -1);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns nothing.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

} // namespace

// Every file of the corpus is refused with an error, never a crash; a file
// named "what=Code.ext" with that code.
TEST(QVKeyedArchiverMalformed, EveryArchiveOfTheCorpusFailsCleanly)
{
    const QDir dir(quirelTestData(QStringLiteral("/archives/malformed")));
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name);
    // Without a lower bound, a missing or empty folder would let the loop pass with nothing
    // tested.
    ASSERT_GE(files.size(), 80);
    for (const QFileInfo &info : files) {
        SCOPED_TRACE(info.fileName().toStdString());
        QString error;
        int code = 0;
        const QVariant value = QVKeyedUnarchiver::unarchiveObjectWithData(
            readFile(info.filePath()), {QStringLiteral("NSObject")}, &error, &code);
        EXPECT_FALSE(value.isValid());
        EXPECT_FALSE(error.isEmpty());
        const QString name = info.completeBaseName();
        if (name.contains(QLatin1Char('='))) {
            // The part after the equals sign, the extension already being gone:
            // "what=BadValue.plist" gives "BadValue".
            const int expected = codeNamed(name.section(QLatin1Char('='), 1));
            ASSERT_NE(expected, -1) << "unknown code in the file name";
            EXPECT_EQ(code, expected) << error.toStdString();
        }
    }
}

TEST(QVKeyedArchiverMalformed, TheProbeReadsAnArchiveOfTheRightTypes)
{
    QString error;
    const QVariant value = QVKeyedUnarchiver::unarchiveObjectWithData(
        readFile(quirelTestData(QStringLiteral("/archives/probe.bplist"))),
        {QStringLiteral("QVArchiverProbe")}, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(qvObjectFromVariant<Probe>(value));
}
