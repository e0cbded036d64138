// Opening and saving documents without a window: every accepted type read
// back from files our own code wrote, damaged and newer files refused with
// their codes and left as they were, saves that fail leaving the old file
// whole, and the document's edited state, revert and name.
#include "document/QVDocumentFiles.h"

#include "../model/QVListFixtures.h"
#include "DocumentFixtures.h"
#include "document/QVListDocument.h"
#include "platform/QVSaveFile.h"
#include "tests/io/Corvanel3Writer.h"
#include "tests/model/QVListArchiveFixtures.h"
#include "tests/model/QVListArchiveNodes.h"
#include "tests/support/RunningLanguage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace DocumentFixtures;

namespace {

// A file that cannot be opened gives empty bytes, just as an empty file does. Comparing the result
// with bytes that are not empty therefore also shows that the file is there.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces whatever the file held, since opening for writing truncates it. The file is closed when
// the function returns, so the bytes are on disk before a test reads them. A failed assertion here
// ends this function and marks the test failed, but the caller goes on.
void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Sorted by name, so that two listings taken before and after a call can be compared directly.
// Names that begin with a dot are not listed.
QStringList entries(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// The list as a whole: everything its archive holds.
QByteArray whole(const QVList &list)
{
    return archivedDataWithList(list);
}

// The archive with its type tag or version changed, as another program
// would have written it.
QByteArray changedArchive(const QByteArray &data, const char *key, const QVariant &value)
{
    QVListArchiveNodes nodes(data);
    // The type of the value picks how it is stored under the key: the tag is passed as bytes, the
    // version as a plain integer such as 3. Both keys sit on the archive's root object.
    if (value.typeId() == QMetaType::QByteArray)
        nodes.setData(nodes.rootObject(), key, value.toByteArray());
    else
        nodes.setInt(nodes.rootObject(), key, value.toLongLong());
    return nodes.binary();
}

QByteArray earlierTag()
{
    // The four bytes are copied as the machine holds the number, so on a little-endian machine
    // they are 34 53 56 51 in hexadecimal, the reverse of the order in which the number is
    // written.
    const quint32 tag = 0x51565334; // "QVS4"
    return QByteArray(reinterpret_cast<const char *>(&tag), 4);
}

QByteArray corvanel3File()
{
    Corvanel3Description d;
    d.version = 0x21;
    d.rows = 3;
    // Row numbers count from 0. The shown order differs from the recorded one, so a reader that
    // mixed up the two would not go unnoticed when values are looked up by location.
    d.displayedRows = {2, 0, 1};
    Corvanel3Column name;
    name.title = "Nom\r";
    // The last byte, 8E, is é in the Mac Roman encoding. The conversion test expects this text
    // back as "Chloé", which holds only if the reader decodes it that way.
    name.texts = {"Anne", "Bruno", "Chlo\x8E"};
    Corvanel3Column amount;
    amount.title = "Montant\r";
    amount.fileType = 1;
    amount.numbers = {1.5, -2.25, 10};
    d.columns = {name, amount};
    return writeCorvanel3(d);
}

// A device that takes the first `limit` bytes and then fails.
class FailingDevice : public QIODevice
{
public:
    // Opened at once, so that a test can hand the device straight to the code that writes.
    explicit FailingDevice(qint64 limit) : mLimit(limit) { open(QIODevice::WriteOnly); }
    qint64 taken = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 length) override
    {
        // A write is taken whole or refused whole. With a limit of 8 and nothing taken yet, a
        // write of 20 bytes is refused and the count stays 0, while one of exactly 8 passes.
        if (taken + length > mLimit) {
            // Set before returning, because the caller can ask for the device's error string as
            // soon as the write reports -1. DeviceThatFailsGivesTheReason looks for this very
            // text.
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        taken += length;
        return length;
    }

private:
    qint64 mLimit;
};

// Files larger than the limit cannot be written while it holds.
class FileSizeLimit
{
public:
    // Lowers the limit for the whole process, so an object of this class should live no longer
    // than the one call under test. Anything else written to a file meanwhile is held to the same
    // limit.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &mOld);
        // Going past the limit raises SIGXFSZ, whose default action ends the process. With the
        // signal ignored, the write fails with an error instead, which is the case the tests need.
        // This comes before the limit is lowered, so there is no moment when the signal could kill
        // the run.
        mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = mOld;
        // The soft limit alone is changed. The hard limit stays as it was, because an ordinary
        // process could not raise it again in the destructor.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit is lifted first and the signal handler put back after it, the reverse of the
        // constructor, so the old handler is never in force together with the low limit.
        setrlimit(RLIMIT_FSIZE, &mOld);
        std::signal(SIGXFSZ, mOldHandler);
    }

private:
    rlimit mOld{};
    void (*mOldHandler)(int) = nullptr;
};

// What the tests share: a language, an empty folder and a document over a list. The test framework
// builds a new one for every test, so files left by one are not seen by another, and the folder is
// deleted with it. Members are built in the order they are declared, so the list must stay above
// the document that is made from it.
struct Files : ::testing::Test
{
    // Some tests look for English words in error messages, so the language is fixed here rather
    // than taken from the machine.
    Language english{QStringLiteral("English")};
    QTemporaryDir dir;
    TotalsList made = totalsList(60);
    QVListDocument doc{made.list};

    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works with a folder
        // that could not be made.
        ASSERT_TRUE(dir.isValid());
        doc.updateTableView(true);
    }
    QString path(const QString &name) const { return dir.filePath(name); }
};

TEST_F(Files, TypesByExtensionAndContents)
{
    const struct
    {
        // Names with an extension are mostly paired with empty contents, so the extension alone
        // must decide. Names without one must be told by their first bytes. Plain words under a
        // name without an extension match nothing and give an empty type.
        const char *name;
        QByteArray bytes;
        QString type;
    } cases[] = {
        {"a.quirel", {}, kQVDocumentType},
        {"a.quirelmodel", {}, kQVTemplateType},
        {"a.crvn", {}, kQVEarlierDocumentType},
        {"a.crvnmodele", {}, kQVEarlierTemplateType},
        {"a.vcf", {}, kQVVCFFormat},
        {"a.csv", {}, kQVCSVFormat},
        {"a.txt", {}, kQVText1Format},
        {"a.xls", {}, kQVXLSFormat},
        {"a.xml", {}, kQVXMLFormat},
        {"a.CRVN", "bplist00", kQVEarlierDocumentType}, // extensions in any case
        {"a.Csv", {}, kQVCSVFormat},
        {"list", corvanel3File(), kQVCorvanel3Format},
        {"cards", "BEGIN:VCARD\r\nVERSION:3.0\r\n", kQVVCFFormat},
        {"data", "<?xml version=\"1.0\"?>", kQVXMLFormat},
        {"sheet", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1", 6), kQVXLSFormat},
        {"notes", "just words", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        put(path(QString::fromLatin1(c.name)), c.bytes);
        EXPECT_EQ(QVDocumentFiles::typeForFile(path(QString::fromLatin1(c.name))), c.type);
    }
    // Ties the two lists together: a type added to the readable ones without a kind of its own
    // would be offered to the user and then not be known when read.
    for (const QString &type : QVDocumentFiles::readableTypes())
        EXPECT_NE(QVDocumentFiles::kindForType(type), QVDocumentFiles::Kind::Unknown) << type.toStdString();
}

// Documents and templates, current and earlier, each read back whole.
TEST_F(Files, ArchiveTypesRoundTrip)
{
    const QByteArray document = whole(doc.list());
    const QByteArray templateData = archivedDataWithList(doc.list(), QVListArchiveKind::Template);
    const struct
    {
        // The earlier files are made from the same two archives with the type tag replaced, so the
        // four cases hold the same list and can be checked against the one document.
        const char *name;
        QByteArray bytes;
        bool isTemplate;
    } cases[] = {
        {"current.quirel", document, false},
        {"model.quirelmodel", templateData, true},
        {"earlier.crvn", changedArchive(document, "QVList_Type", earlierTag()), false},
        {"earlier model.crvnmodele", changedArchive(templateData, "QVList_Type", earlierTag()), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromLatin1(c.name));
        put(file, c.bytes);
        QVDocumentFiles::ReadResult read = QVDocumentFiles::readFile(file);
        ASSERT_TRUE(read.ok()) << read.error.code();
        // Templates and earlier files also report the current document type. What sets a template
        // apart is the flag, not the type.
        EXPECT_EQ(read.fileType, kQVDocumentType);
        EXPECT_EQ(read.isTemplate, c.isTemplate);
        // A template gives no path, so the document made from it has no file yet and a save cannot
        // fall on the template by mistake.
        EXPECT_EQ(read.filePath, c.isTemplate ? QString() : file);
        // The result is moved into the document, so everything that is checked on it has to come
        // before this line.
        QVListDocument opened(std::move(read));
        // A document made from a template counts as edited from the start, since its contents are
        // in no document file. One read from its own file does not.
        EXPECT_EQ(opened.isDocumentEdited(), c.isTemplate);
        EXPECT_EQ(opened.filePath(), c.isTemplate ? QString() : file);
        QVListArchiveFixtures::expectSameCells(doc.list(), opened.list());
        EXPECT_EQ(QVListFixtures::toVector(opened.list().currentRows()),
                  QVListFixtures::toVector(doc.list().currentRows()));

        // Saved as a current document, and read back the same.
        const QString saved = path(QString::fromLatin1(c.name) + QStringLiteral(".quirel"));
        // A null error means success. The name gets a second extension, as in
        // "current.quirel.quirel", so the file that was read keeps its own name and can be
        // compared afterwards.
        ASSERT_TRUE(opened.saveToFile(saved).isNull());
        EXPECT_FALSE(opened.isDocumentEdited());
        EXPECT_EQ(opened.filePath(), saved);
        EXPECT_EQ(contents(saved), whole(opened.list()));
        EXPECT_EQ(contents(file), c.bytes); // the file read is never written
    }
}

TEST_F(Files, SavedDocumentReadsBackWhole)
{
    const QString file = path(QStringLiteral("Clients.quirel"));
    ASSERT_TRUE(doc.saveToFile(file).isNull());
    EXPECT_EQ(contents(file), whole(doc.list()));
    QVListDocument opened(QVDocumentFiles::readFile(file));
    EXPECT_EQ(whole(opened.list()), whole(doc.list()));
    EXPECT_EQ(opened.baseDisplayName(QStringLiteral("Sans titre")), QStringLiteral("Clients"));
    // A copy as a template leaves the document's file alone.
    ASSERT_TRUE(doc.saveCopyToFile(path(QStringLiteral("Clients.quirelmodel")), QVListArchiveKind::Template)
                    .isNull());
    // Saving a copy does not make the copy the document's file. The path is still the one given to
    // the earlier save.
    EXPECT_EQ(doc.filePath(), file);
    EXPECT_TRUE(QVDocumentFiles::readFile(path(QStringLiteral("Clients.quirelmodel"))).isTemplate);
}

// Damage and newer versions: their codes, the file's name for the
// program's own types, nothing written, nothing lost.
TEST_F(Files, DamagedAndNewerFilesGiveTheirCodes)
{
    const QByteArray document = whole(doc.list());
    const QByteArray newer = changedArchive(document, "QVList_Version", 3);
    const struct
    {
        // The last case has no extension. Its first 100 bytes are kept and the next 400 replaced
        // by zeros, so the length is unchanged and the damage lies inside the archive rather than
        // at its end. The last field tells whether the error must carry the file's name: it must
        // not for the two earlier extensions, where a newer version is also reported as a plain
        // reading error.
        const char *name;
        QByteArray bytes;
        int code;
        bool named;
    } cases[] = {
        {"cut.quirel", document.left(document.size() / 2), QVError::UnarchiveError, true},
        {"empty.quirel", QByteArray(), QVError::UnarchiveError, true},
        {"noise.quirel", QByteArray(5000, '\x5A'), QVError::UnarchiveError, true},
        {"cut.quirelmodel", document.left(document.size() - 40), QVError::UnarchiveError, true},
        {"newer.quirel", newer, QVError::UnarchiveVersionHigherError, true},
        {"newer.quirelmodel", newer, QVError::UnarchiveVersionHigherError, true},
        {"cut.crvn", document.left(document.size() / 2), QVError::UnarchiveError, false},
        {"newer.crvnmodele", newer, QVError::UnarchiveError, false},
        {"flipped", document.left(100) + QByteArray(400, '\0') + document.mid(500), QVError::UnarchiveError,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromLatin1(c.name));
        put(file, c.bytes);
        // Taken after the test's own file is written, so any difference later comes from the
        // reading.
        const QStringList before = entries(dir);
        const QVDocumentFiles::ReadResult read =
            QVDocumentFiles::readFile(file, c.bytes.isEmpty() ? kQVDocumentType : QString());
        EXPECT_FALSE(read.ok());
        EXPECT_EQ(read.error.domain(), gQVErrorDomain);
        EXPECT_EQ(read.error.code(), c.code);
        // Reading errors carry the bare name, such as "cut.quirel", and not the full path. Errors
        // of a failed write carry the full path, as FailedSaveKeepsTheOldFile checks.
        EXPECT_EQ(read.error.filePath(), c.named ? QString::fromLatin1(c.name) : QString());
        EXPECT_FALSE(read.error.localizedDescription().isEmpty());
        EXPECT_EQ(contents(file), c.bytes);
        EXPECT_EQ(entries(dir), before);
    }
}

TEST_F(Files, RefusedTypesWriteNothingBesideThem)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        int code;
    } cases[] = {
        {"cards.vcf", "BEGIN:VCARD\r\nFN:Anne\r\nEND:VCARD\r\n", QVError::ImportNotSupportedYetError},
        {"table.csv", "a;b\r1;2\r", QVError::ImportNotSupportedYetError},
        {"table.txt", "a\tb\n1\t2\n", QVError::ImportNotSupportedYetError},
        {"sheet.xls", QByteArray("\xD0\xCF\x11\xE0", 4), QVError::SpreadsheetFileError},
        {"data.xml", "<?xml version=\"1.0\"?><a/>", QVError::XMLFileError},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromLatin1(c.name));
        put(file, c.bytes);
        const QStringList before = entries(dir);
        const QVDocumentFiles::ReadResult read = QVDocumentFiles::readFile(file);
        EXPECT_FALSE(read.ok());
        EXPECT_EQ(read.error.code(), c.code);
        // Tells a refusal from a conversion waiting for an answer. Both give a result that is not
        // ok, but a caller may offer to go on in the second case only.
        EXPECT_FALSE(read.needsConversionConfirmation);
        EXPECT_EQ(entries(dir), before);
    }
    const QString message =
        QVDocumentFiles::readFile(path(QStringLiteral("cards.vcf"))).error.localizedDescription();
    // The message must name the file and say in words that the import is missing. The second check
    // depends on the English set by the fixture.
    EXPECT_TRUE(message.contains(QStringLiteral("cards.vcf"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("not have yet"))) << message.toStdString();
}

// The earlier product's list file: converted, written beside it under the
// first free name, the file itself untouched.
TEST_F(Files, EarlierListFilesAreConvertedBesideThem)
{
    // The name has no extension, so the file is recognised by its contents, and the converted
    // document takes the whole name with the current extension added.
    const QString file = path(QStringLiteral("Agenda"));
    const QByteArray bytes = corvanel3File();
    put(file, bytes);

    QVDocumentFiles::ReadResult read = QVDocumentFiles::readFile(file);
    ASSERT_TRUE(read.ok()) << read.error.code();
    EXPECT_EQ(read.filePath, path(QStringLiteral("Agenda.quirel")));
    EXPECT_EQ(read.fileType, kQVDocumentType);
    EXPECT_EQ(read.list->numberOfRecordedRows(), 3u);
    // Location 2 is the third text as recorded, so the shown order given in the file plays no part
    // here.
    EXPECT_EQ(read.list->columns()[0]->objectValueAtLocation(2).toString(), QStringLiteral("Chloé"));
    // The converted list is already on disk when the result comes back, byte for byte. That is why
    // the document made from it opens as not edited.
    EXPECT_EQ(contents(read.filePath), whole(*read.list));
    EXPECT_EQ(contents(file), bytes);
    QVListDocument converted(std::move(read));
    EXPECT_FALSE(converted.isDocumentEdited());
    EXPECT_EQ(converted.baseDisplayName({}), QStringLiteral("Agenda"));

    // The plain name is taken: the user is asked first, nothing written.
    const QStringList before = entries(dir);
    // Agenda.quirel now exists from the first reading, which is what makes this second one stop.
    read = QVDocumentFiles::readFile(file);
    EXPECT_FALSE(read.ok());
    EXPECT_TRUE(read.needsConversionConfirmation);
    // Not ok, yet without an error. A caller has to look at the confirmation flag before it
    // reports a failure, or it would show an empty message.
    EXPECT_TRUE(read.error.isNull());
    EXPECT_EQ(entries(dir), before);
    // "Convertir": copies numbered from 1, named in the running language.
    const RunningLanguage french("French");
    // The passes depend on each other: the first writes copy 1, so the second finds that name
    // taken and goes on to copy 2.
    for (const char *expected : {"Agenda [copie 1].quirel", "Agenda [copie 2].quirel"}) {
        read = QVDocumentFiles::readFile(file, {}, {.convertBesideExisting = true});
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(read.filePath, path(QString::fromUtf8(expected)));
        EXPECT_TRUE(QFileInfo::exists(read.filePath));
    }

    // A damaged file: the reader's error, with the file's name.
    const QString cut = path(QStringLiteral("Cut"));
    // Only the first 40 bytes are kept, and the type is passed explicitly below, so the test does
    // not rest on whether so short a file is still recognised by its contents.
    put(cut, bytes.left(40));
    read = QVDocumentFiles::readFile(cut, kQVCorvanel3Format);
    EXPECT_FALSE(read.ok());
    EXPECT_EQ(read.error.code(), QVError::UnarchiveError);
    EXPECT_EQ(read.error.filePath(), QStringLiteral("Cut"));
    // The reading failed before there was a list to write, so no converted file may appear.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Cut.quirel"))));
}

// A conversion whose copy cannot be written says so, rather than opening
// a document whose file does not exist.
TEST_F(Files, FailedConversionWriteIsReported)
{
    // A folder of its own, so that the listing at the end of the test holds the source file and
    // nothing else.
    const QString folder = path(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/Agenda");
    put(file, corvanel3File());
    QVDocumentFiles::ReadResult read;
    {
        // Set after the source file is written and dropped before the checks. With 100 bytes
        // allowed, the source can still be read, since the limit concerns writing, but the
        // converted document cannot be written.
        const FileSizeLimit limit(100);
        read = QVDocumentFiles::readFile(file);
    }
    EXPECT_FALSE(read.ok());
    EXPECT_EQ(read.error.code(), QVError::FileUnwritableError);
    EXPECT_EQ(read.error.filePath(), folder + QStringLiteral("/Agenda.quirel"));
    // The system's reason travels under its own key, apart from the path, so a message can be
    // built from both.
    EXPECT_FALSE(read.error.userInfo().value(gQVReasonKey).toString().isEmpty());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("Agenda")});
}

// A save that fails keeps the old file whole, leaves no temporary file and
// says why; the document stays edited.
TEST_F(Files, FailedSaveKeepsTheOldFile)
{
    const QString file = path(QStringLiteral("Clients.quirel"));
    // The old file must be much smaller than the new contents. It holds a list made with 3, while
    // the fixture's document is made with 60, which leaves room for a limit between the two sizes.
    TotalsList small = totalsList(3);
    QVListDocument smallDoc(small.list);
    ASSERT_TRUE(smallDoc.saveToFile(file).isNull());
    const QByteArray old = contents(file);

    // A real change is made first, so that the document is edited before the save. Without it, the
    // check that it stays edited after the failure would prove nothing.
    ASSERT_TRUE(doc.commitCellValue(1, visibleIndex(doc.editableList(), made.amount), 1234.0));
    doc.undoManager().closeImplicitGroup();
    ASSERT_TRUE(doc.isDocumentEdited());
    QVError error;
    {
        // Ten bytes more than the old file: the old contents would fit, the new ones do not, so
        // the write breaks off partway and not at its first byte.
        const FileSizeLimit limit(rlim_t(old.size()) + 10);
        error = doc.saveToFile(file);
    }
    EXPECT_EQ(error.code(), QVError::FileUnwritableError);
    EXPECT_EQ(error.filePath(), file);
    const QString message = error.localizedDescription();
    EXPECT_TRUE(message.contains(file)) << message.toStdString();
    // Compares with the message built from the code and the path alone. A difference means that
    // the reason was added to the text.
    EXPECT_NE(message, QVError::localizedDescriptionInUserInfo(error.code(), {{gQVFilePathKey, file}}))
        << "the reason is told";
    EXPECT_EQ(contents(file), old);
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("Clients.quirel")});
    EXPECT_TRUE(doc.isDocumentEdited());
    // The document had no file before, and a failed save must not give it one. Otherwise it would
    // point to a file holding another list.
    EXPECT_TRUE(doc.filePath().isEmpty());

    // Into a folder that is not there, or over a folder.
    EXPECT_EQ(doc.saveToFile(path(QStringLiteral("none/Clients.quirel"))).code(),
              QVError::FileUnwritableError);
    // The folder is given something inside, so that the check below would show whether a save had
    // removed or replaced it.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("folder.quirel/inside"))));
    EXPECT_EQ(doc.saveToFile(path(QStringLiteral("folder.quirel"))).code(), QVError::FileUnwritableError);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder.quirel/inside"))).isDir());

    // And once it can be written, it is.
    ASSERT_TRUE(doc.saveToFile(file).isNull());
    EXPECT_FALSE(doc.isDocumentEdited());
    EXPECT_EQ(contents(file), whole(doc.list()));
}

TEST_F(Files, DeviceThatFailsGivesTheReason)
{
    const qint64 size = whole(doc.list()).size();
    // The limits cover a refusal of the first byte, one soon after the start, one halfway and one
    // where a single byte is missing at the end. The last catches a writer that does not check its
    // final write.
    for (const qint64 limit : {qint64(0), qint64(8), size / 2, size - 1}) {
        SCOPED_TRACE(limit);
        FailingDevice device(limit);
        const QVError error =
            QVDocumentFiles::writeListToDevice(doc.list(), &device, QStringLiteral("x.quirel"));
        EXPECT_EQ(error.code(), QVError::FileUnwritableError);
        EXPECT_EQ(error.userInfo().value(gQVReasonKey).toString(), QStringLiteral("No space left on device"));
    }
    // Room for exactly the size of the archive is enough, since the device refuses only what goes
    // beyond its limit. The count afterwards shows that no byte was left out or written twice.
    FailingDevice roomy(size);
    EXPECT_TRUE(QVDocumentFiles::writeListToDevice(doc.list(), &roomy, QStringLiteral("x.quirel")).isNull());
    EXPECT_EQ(roomy.taken, size);
}

// The earlier extension is moved to the current one when that name is free;
// when the move cannot be made, the file opens where it is.
TEST_F(Files, EarlierExtensionIsMovedWhenFree)
{
    const QByteArray bytes = changedArchive(whole(doc.list()), "QVList_Type", earlierTag());
    const QString earlier = path(QStringLiteral("Old.crvn"));
    put(earlier, bytes);
    // Returns the path to open, whether or not the file was moved, so a caller can use the result
    // without asking what happened.
    const QString moved = QVDocumentFiles::moveEarlierDocument(earlier);
    EXPECT_EQ(moved, path(QStringLiteral("Old.quirel")));
    EXPECT_FALSE(QFileInfo::exists(earlier));
    EXPECT_TRUE(QVDocumentFiles::readFile(moved).ok());

    // Taken: opened unchanged.
    put(earlier, bytes);
    EXPECT_EQ(QVDocumentFiles::moveEarlierDocument(earlier), earlier);
    EXPECT_TRUE(QFileInfo::exists(earlier));
    // Upper case is another extension.
    const QString upper = path(QStringLiteral("Up.CRVN"));
    put(upper, bytes);
    EXPECT_EQ(QVDocumentFiles::moveEarlierDocument(upper), upper);

    // The new name is longer than a name may be: the move fails, and the
    // file is opened from where it is, as an earlier document.
    const QString longName = path(QString(250, QLatin1Char('n')) + QStringLiteral(".crvn"));
    put(longName, bytes);
    const QString opened = QVDocumentFiles::moveEarlierDocument(longName);
    EXPECT_EQ(opened, longName);
    const QVDocumentFiles::ReadResult read = QVDocumentFiles::readFile(opened);
    ASSERT_TRUE(read.ok()) << read.error.code();
    EXPECT_EQ(read.fileType, kQVDocumentType);
}

TEST_F(Files, FailedOpensAreDiagnosed)
{
    // The error of the failed reading, handed in as the starting point. It is replaced when the
    // path itself explains the failure, and comes back unchanged when there is an ordinary file at
    // the path.
    const QVError reading(QVError::UnarchiveError);
    EXPECT_EQ(QVDocumentFiles::diagnoseOpenFailure(path(QStringLiteral("none.quirel")), reading).code(),
              QVError::FileDoesntExistError);
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("folder.quirel"))));
    EXPECT_EQ(QVDocumentFiles::diagnoseOpenFailure(path(QStringLiteral("folder.quirel")), reading).code(),
              QVError::FilePathIsFolderError);
    put(path(QStringLiteral("bad.quirel")), "x");
    EXPECT_EQ(QVDocumentFiles::diagnoseOpenFailure(path(QStringLiteral("bad.quirel")), reading), reading);
    // Reading a path that is not a readable file goes through the same.
    EXPECT_EQ(QVDocumentFiles::readFile(path(QStringLiteral("none.quirel"))).error.code(),
              QVError::FileDoesntExistError);
    EXPECT_EQ(QVDocumentFiles::readFile(path(QStringLiteral("folder.quirel"))).error.code(),
              QVError::FilePathIsFolderError);
}

TEST_F(Files, NewDocumentSources)
{
    using Source = QVDocumentFiles::NewDocumentSource;
    EXPECT_EQ(QVDocumentFiles::newDocumentSourceForValue(0), Source::Empty);
    EXPECT_EQ(QVDocumentFiles::newDocumentSourceForValue(1), Source::TemplateChooser);
    EXPECT_EQ(QVDocumentFiles::newDocumentSourceForValue(2), Source::TemplateFile);
    // A stored value outside 0 to 2 falls back to an empty document, so a wrong setting does not
    // keep the user from getting a new one.
    for (const int odd : {-1, 3, 99})
        EXPECT_EQ(QVDocumentFiles::newDocumentSourceForValue(odd), Source::Empty) << odd;

    QVError error;
    // No path means that no template was chosen. There is no list, but this is not an error
    // either.
    EXPECT_FALSE(QVDocumentFiles::readTemplateForNewDocument({}, &error));
    EXPECT_TRUE(error.isNull());
    EXPECT_FALSE(
        QVDocumentFiles::readTemplateForNewDocument(path(QStringLiteral("none.quirelmodel")), &error));
    EXPECT_EQ(error.code(), QVError::FileDoesntExistError);
    put(path(QStringLiteral("noise.quirelmodel")), "noise");
    EXPECT_FALSE(
        QVDocumentFiles::readTemplateForNewDocument(path(QStringLiteral("noise.quirelmodel")), &error));
    // The same error object still held the missing file's code from the call before, so this also
    // checks that the call clears it.
    EXPECT_TRUE(error.isNull()); // not a list: silently an empty document
    ASSERT_TRUE(
        doc.saveCopyToFile(path(QStringLiteral("m.quirelmodel")), QVListArchiveKind::Template).isNull());
    const auto list =
        QVDocumentFiles::readTemplateForNewDocument(path(QStringLiteral("m.quirelmodel")), &error);
    ASSERT_TRUE(list);
    EXPECT_TRUE(error.isNull());
    EXPECT_EQ(list->numberOfRecordedRows(), doc.list().numberOfRecordedRows());
}

// Files a person keeps beside a document stay when it is saved, whatever
// their names. A save stopped between making its temporary file and putting
// it in place (the program killed) leaves that file beside the document;
// the next save of that document removes it, and nothing else.
TEST_F(Files, TheNextSaveRemovesTheLeftoversOfAStoppedSaveOnly)
{
    // A save of the program's own, stopped for good before it commits.
    const auto stoppedSave = [this](const QString &file) {
        // The stop is acted out in a child process. It opens the save, which makes the temporary
        // file, writes to it and ends before committing.
        const pid_t child = ::fork();
        if (child == 0) {
            QVSaveFile stopped(file);
            if (stopped.open(QIODevice::WriteOnly))
                stopped.write(contents(file));
            ::_exit(0);
        }
        ::waitpid(child, nullptr, 0);
    };
    const auto hiddenEntries = [this] {
        // Temporary names begin with a dot, so hidden files have to be asked for here.
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    };
    // The second name holds a space and square brackets, which have a meaning of their own in
    // patterns. It must still match as plain text when the leftovers are looked for.
    for (const QString &name :
         {QStringLiteral("Clients.quirel"), QStringLiteral("Ventes [copie 1].quirel")}) {
        const QString file = path(name);
        // The person's own files, named as a person names them.
        const QStringList others{name + QStringLiteral(".backup"),
                                 name + QStringLiteral(".ANCIEN"),
                                 name + QStringLiteral(".Backup"),
                                 name + QStringLiteral(".AbCdEf"),
                                 name + QStringLiteral(".bak"),
                                 u'.' + name + QStringLiteral(".backup"),
                                 u'.' + name + QStringLiteral(".qv-AbCdE"),
                                 QStringLiteral(".Autre.quirel.qv-AbCdEf"),
                                 QStringLiteral("x") + name + QStringLiteral(".AbCdEf")};
        for (const QString &other : others) {
            QFile stay(path(other));
            ASSERT_TRUE(stay.open(QIODevice::WriteOnly));
            stay.write("keep");
        }
        ASSERT_TRUE(doc.saveToFile(file).isNull());
        // Saved twice, so that both making the file and replacing an existing one are shown to
        // leave the other files alone.
        ASSERT_TRUE(doc.saveToFile(file).isNull());
        for (const QString &other : others)
            EXPECT_EQ(contents(path(other)), "keep") << other.toStdString();

        const QStringList before = hiddenEntries();
        stoppedSave(file);
        stoppedSave(file);
        QStringList leftovers = hiddenEntries();
        for (const QString &entry : before)
            leftovers.removeAll(entry);
        // Two leftovers, so the second stopped save did not remove the first one's file. It takes
        // a completed save to clear them.
        ASSERT_EQ(leftovers.size(), 2);
        for (const QString &leftover : leftovers)
            EXPECT_TRUE(QRegularExpression(QVSaveFile::scratchNamePattern(name)).match(leftover).hasMatch())
                << leftover.toStdString();
        // This folder and the link below have names that fit the temporary pattern, with six
        // characters at the end. They must stay all the same, since a save leaves behind an
        // ordinary file.
        ASSERT_TRUE(QDir(dir.path()).mkdir(u'.' + name + QStringLiteral(".qv-DiReCt")));
        // The link leads to one of the person's own files. Its contents are checked again after
        // the save, so following the link would be noticed as well as removing it.
        ASSERT_TRUE(QFile::link(path(QStringLiteral(".Autre.quirel.qv-AbCdEf")),
                                path(u'.' + name + QStringLiteral(".qv-LiNkEd"))));

        ASSERT_TRUE(doc.saveToFile(file).isNull());
        for (const QString &leftover : leftovers)
            EXPECT_FALSE(QFile::exists(path(leftover))) << leftover.toStdString();
        for (const QString &other : others)
            EXPECT_EQ(contents(path(other)), "keep") << other.toStdString();
        EXPECT_TRUE(QFileInfo(path(u'.' + name + QStringLiteral(".qv-DiReCt"))).isDir());
        EXPECT_TRUE(QFileInfo(path(u'.' + name + QStringLiteral(".qv-LiNkEd"))).isSymLink());
        EXPECT_EQ(contents(file), whole(doc.list()));
    }
    // A template's save, the same.
    const QString model = path(QStringLiteral("Mine.quirelmodel"));
    const QString mine = model + QStringLiteral(".backup");
    QFile(mine).open(QIODevice::WriteOnly);
    ASSERT_TRUE(doc.saveAsModel(model, {}).isNull());
    // Listed after a completed save and before the stopped one, so the next completed save has to
    // bring the folder back to exactly this state.
    const QStringList before = hiddenEntries();
    stoppedSave(model);
    ASSERT_EQ(hiddenEntries().size(), before.size() + 1);
    ASSERT_TRUE(doc.saveAsModel(model, {}).isNull());
    EXPECT_EQ(hiddenEntries(), before);
    EXPECT_TRUE(QFile::exists(mine));
}

// Saving never leaves a file of its own beside the document, and a
// document reached through a link is written where the link leads, the
// link kept.
TEST_F(Files, ASaveLeavesNothingBesideAndKeepsALink)
{
    const QString real = path(QStringLiteral("Vraie.quirel"));
    ASSERT_TRUE(doc.saveToFile(real).isNull());
    const QString link = path(QStringLiteral("Lien.quirel"));
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(doc.saveToFile(link).isNull());
    // Putting a new file in place under the link's own name would turn the link into an ordinary
    // file, which this line would catch.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(real), whole(doc.list()));
    // Hidden entries are included, because a forgotten temporary file would begin with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"Lien.quirel", "Vraie.quirel"}));
}

} // namespace
