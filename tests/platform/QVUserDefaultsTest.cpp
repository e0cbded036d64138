#include "platform/QVUserDefaults.h"

#include "platform/QVStorageProblems.h"
#include "support/FullDisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class QVUserDefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        QVUserDefaults::setStorageLocation(path());
    }
    void TearDown() override { QVUserDefaults::setStorageLocation(QString()); }

    QString path() const { return mDir.filePath(QStringLiteral("defaults.ini")); }
    // A new store on the same file, as after the program's restart.
    void reload() { QVUserDefaults::setStorageLocation(path()); }

    QTemporaryDir mDir;
};

TEST_F(QVUserDefaultsTest, RegisteredDefaultsAnswerWhileNothingIsStored)
{
    QVUserDefaults::registerDefaults({{"RegInt", 7}, {"RegString", "abc"}, {"RegBool", true}});
    QVUserDefaults::registerDefaults({{"RegString", "replaced"}});
    EXPECT_EQ(QVUserDefaults::intValueForKeyInDefaultValue("RegInt", 1), 7);
    EXPECT_EQ(QVUserDefaults::stringValueForKeyInDefaultValue("RegString", "x"), "replaced");
    EXPECT_TRUE(QVUserDefaults::boolValueForKeyInDefaultValue("RegBool", false));
    EXPECT_EQ(QVUserDefaults::intValueForKeyInDefaultValue("Unregistered", 5), 5);

    QVUserDefaults::setIntValueForKey(9, "RegInt");
    EXPECT_EQ(QVUserDefaults::intValueForKeyInDefaultValue("RegInt", 1), 9);
    QVUserDefaults::removeObjectForKey("RegInt");
    EXPECT_EQ(QVUserDefaults::intValueForKeyInDefaultValue("RegInt", 1), 7);
    EXPECT_FALSE(
        QSettings(path(), QSettings::IniFormat).contains("RegInt")); // registered values are not written
}

TEST_F(QVUserDefaultsTest, TypedValuesReadBackBeforeAndAfterRestart)
{
    const QVariantMap map{{"a", 1}, {"b", QVariantList{2.5, "x"}}};
    QVUserDefaults::setIntValueForKey(-42, "Int");
    QVUserDefaults::setBoolValueForKey(true, "True");
    QVUserDefaults::setBoolValueForKey(false, "False");
    QVUserDefaults::setStringValueForKey("Feuille, 1", "String");
    QVUserDefaults::setStringValueForKey("", "EmptyString");
    QVUserDefaults::setObjectValueForKey(map, "Map");
    QVUserDefaults::setObjectValueForKey(QByteArray("\x00\x01\xff", 3), "Data");
    QVUserDefaults::setObjectValueForKey(QVariantList{1, "two", 3.5}, "List");
    QVUserDefaults::setObjectValueForKey(QStringList{"only"}, "OneStringList");
    QVUserDefaults::setObjectValueForKey(QVariantList{}, "EmptyList");

    for (bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "after restart" : "same session");
        if (restarted)
            reload();
        EXPECT_EQ(QVUserDefaults::intValueForKeyInDefaultValue("Int", 0), -42);
        EXPECT_EQ(QVUserDefaults::stringValueForKeyInDefaultValue("Int", "x"), "-42");
        EXPECT_TRUE(QVUserDefaults::boolValueForKeyInDefaultValue("True", false));
        EXPECT_FALSE(QVUserDefaults::boolValueForKeyInDefaultValue("False", true));
        EXPECT_EQ(QVUserDefaults::intValueForKeyInDefaultValue("True", 0), 1);
        EXPECT_EQ(QVUserDefaults::stringValueForKeyInDefaultValue("String", "x"), "Feuille, 1");
        EXPECT_EQ(QVUserDefaults::stringValueForKeyInDefaultValue("EmptyString", "x"), "");
        EXPECT_EQ(QVUserDefaults::objectValueForKeyInDefaultValue("Map", {}), map);
        EXPECT_EQ(QVUserDefaults::objectValueForKeyInDefaultValue("Data", {}), QByteArray("\x00\x01\xff", 3));
        EXPECT_EQ(QVUserDefaults::objectValueForKeyInDefaultValue("List", {}), (QVariantList{1, "two", 3.5}));
        EXPECT_EQ(QVUserDefaults::objectValueForKeyInDefaultValue("OneStringList", {}), QStringList{"only"});
        const QVariant empty = QVUserDefaults::objectValueForKeyInDefaultValue("EmptyList", "default");
        EXPECT_EQ(empty.typeId(), QMetaType::QVariantList);
        EXPECT_TRUE(empty.toList().isEmpty());
        // Values of no such kind answer the default.
        EXPECT_EQ(QVUserDefaults::intValueForKeyInDefaultValue("Data", 3), 3);
        EXPECT_TRUE(QVUserDefaults::boolValueForKeyInDefaultValue("Map", true));
        EXPECT_EQ(QVUserDefaults::stringValueForKeyInDefaultValue("List", "x"), "x");
    }
}

TEST_F(QVUserDefaultsTest, TextReadsAsThePlatformReadsNumbersAndBooleans)
{
    const int max = std::numeric_limits<int>::max();
    const int min = std::numeric_limits<int>::min();
    struct Case
    {
        const char *text;
        int intValue;
        bool boolValue;
        double doubleValue;
    };
    const Case cases[] = {
        {"12", 12, true, 12},
        {"  -5x", -5, true, -5},
        {"+7", 7, true, 7},
        {"3.7", 3, true, 3.7},
        {"-3.7e1z", -3, true, -37},
        {".5", 0, false, 0.5},
        {"abc", 0, false, 0},
        {"", 0, false, 0},
        {"YES", 0, true, 0},
        {"yes", 0, true, 0},
        {"true", 0, true, 0},
        {"T", 0, true, 0},
        {"NO", 0, false, 0},
        {"false", 0, false, 0},
        {"0", 0, false, 0},
        {"0001", 1, true, 1},
        {"-1", -1, true, -1},
        {"1e", 1, true, 1},
        {"99999999999", max, true, 99999999999.0},
        {"-99999999999", min, true, -99999999999.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QVUserDefaults::setStringValueForKey(QString::fromLatin1(c.text), "Text");
        EXPECT_EQ(QVUserDefaults::intValueForKeyInDefaultValue("Text", 99), c.intValue);
        EXPECT_EQ(QVUserDefaults::boolValueForKeyInDefaultValue("Text", !c.boolValue), c.boolValue);
        EXPECT_DOUBLE_EQ(QVUserDefaults::doubleValueOf(QString::fromLatin1(c.text)), c.doubleValue);
    }
    // Numbers are truncated towards zero, and saturate.
    EXPECT_EQ(QVUserDefaults::intValueOf(-2.9), -2);
    EXPECT_EQ(QVUserDefaults::intValueOf(qint64(1) << 40), max);
    EXPECT_TRUE(QVUserDefaults::boolValueOf(0.25));
    bool ok = true;
    EXPECT_EQ(QVUserDefaults::intValueOf(QVariant(), &ok), 0);
    EXPECT_FALSE(ok);
}

TEST_F(QVUserDefaultsTest, NilRemovesTheKeySoThatTheDefaultAnswers)
{
    QVUserDefaults::setStringValueForKey("kept", "String");
    QVUserDefaults::setObjectValueForKey(5, "Object");
    QVUserDefaults::setStringValueForKey(QString(), "String");
    QVUserDefaults::setObjectValueForKey(QVariant(), "Object");
    EXPECT_EQ(QVUserDefaults::stringValueForKeyInDefaultValue("String", "default"), "default");
    EXPECT_EQ(QVUserDefaults::objectValueForKeyInDefaultValue("Object", "default"), QVariant("default"));
    EXPECT_TRUE(QVUserDefaults::stringValueForKeyInDefaultValue("String", QString()).isNull());
    EXPECT_FALSE(QSettings(path(), QSettings::IniFormat).contains("String"));
}

TEST_F(QVUserDefaultsTest, EveryWriteIsSavedAtOnce)
{
    QVUserDefaults::setIntValueForKey(3, "Saved");
    QSettings other(path(), QSettings::IniFormat);
    EXPECT_EQ(other.value("Saved").toInt(), 3);
}

TEST_F(QVUserDefaultsTest, WeekFirstDayIsOneUntilChosen)
{
    EXPECT_EQ(QVUserDefaults::weekFirstDay(), 1);
    QVUserDefaults::setIntValueForKey(0, QVUserDefaults::kWeekFirstDayKey);
    reload();
    EXPECT_EQ(QVUserDefaults::weekFirstDay(), 0);
}

TEST_F(QVUserDefaultsTest, DoubleClickIntervalComesFromTheStoredThreshold)
{
    EXPECT_DOUBLE_EQ(QVUserDefaults::doubleClickTimeInterval(), 0.457143);
    QVUserDefaults::setObjectValueForKey(0.25, QVUserDefaults::kDoubleClickThresholdKey);
    reload();
    EXPECT_DOUBLE_EQ(QVUserDefaults::doubleClickTimeInterval(), 0.25);
    QVUserDefaults::setObjectValueForKey(QVariantList{}, QVUserDefaults::kDoubleClickThresholdKey);
    EXPECT_DOUBLE_EQ(QVUserDefaults::doubleClickTimeInterval(), 0.457143);
}

TEST_F(QVUserDefaultsTest, DefaultStoreIsTheProgramsSettings)
{
    QVUserDefaults::setStorageLocation(QString());
    const QSettings &settings = QVUserDefaults::standardUserDefaults();
    EXPECT_EQ(settings.organizationName(), "Quirel");
    EXPECT_EQ(settings.applicationName(), "Quirel");
}

// A settings folder that takes nothing (a full disk, a folder that cannot
// be made, a read-only one): the user hears of it once, with the folder, and
// every value set meanwhile holds until the program ends.
TEST_F(QVUserDefaultsTest, AFolderThatTakesNoSettingsIsToldOnceAndTheValuesHoldForTheRun)
{
    const QString blocker = mDir.filePath(QStringLiteral("a file"));
    QFile(blocker).open(QIODevice::WriteOnly);
    const struct
    {
        const char *what;
        QString folder;
        bool full;
        bool readOnly;
    } cases[] = {
        {"a full disk", mDir.filePath(QStringLiteral("full")), true, false},
        {"a folder that cannot be made", blocker + QStringLiteral("/settings"), false, false},
        {"a read-only folder", mDir.filePath(QStringLiteral("read-only")), false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.readOnly && ::geteuid() == 0) {
            // The superuser writes into any folder: nothing to see there.
            continue;
        }
        QDir().mkpath(c.folder);
        const QString file = c.folder + QStringLiteral("/Quirel.conf");
        QVUserDefaults::setStorageLocation(file);
        QVUserDefaults::setIntValueForKey(1, QStringLiteral("Before"));
        if (c.readOnly)
            QFile::setPermissions(c.folder, QFile::ReadOwner | QFile::ExeOwner);
        QVStorageProblems::sharedManager().reset();
        const auto writes = [] {
            QVUserDefaults::setIntValueForKey(42, QStringLiteral("Answer"));
            QVUserDefaults::setStringValueForKey(QStringLiteral("kept"), QStringLiteral("Word"));
            QVUserDefaults::removeObjectForKey(QStringLiteral("Before"));
        };
        if (c.full)
            onAFullDisk(writes);
        else
            writes();
        const QStringList told = QVStorageProblems::sharedManager().takePendingMessages();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(c.folder)) << qPrintable(told[0]);
        EXPECT_EQ(QVUserDefaults::intValueForKeyInDefaultValue(QStringLiteral("Answer"), 0), 42);
        EXPECT_EQ(QVUserDefaults::stringValueForKeyInDefaultValue(QStringLiteral("Word"), QString()),
                  QStringLiteral("kept"));
        EXPECT_EQ(QVUserDefaults::intValueForKeyInDefaultValue(QStringLiteral("Before"), 0), 0);
        // Nothing half written is left beside the file.
        EXPECT_EQ(QDir(c.folder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("Quirel.conf.")),
                  QStringList());
        QFile::setPermissions(c.folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// A write stopped half way left its lock beside the settings: the next
// write goes through it. Files beside the settings that the program did not
// make itself stay, whatever their names: the toolkit names its temporary
// files as a person might name a copy of theirs.
TEST_F(QVUserDefaultsTest, AStoppedWritesLockGoesAndThePersonsFilesStay)
{
    QVUserDefaults::setIntValueForKey(1, QStringLiteral("Before"));
    // The lock of a process that has ended.
    const QString lock = path() + QStringLiteral(".lock");
    {
        QLockFile taken(lock);
        ASSERT_TRUE(taken.tryLock(0));
        QFile held(lock);
        ASSERT_TRUE(held.open(QIODevice::ReadOnly));
        QByteArray contents = held.readAll();
        held.close();
        taken.unlock();
        const pid_t ended = ::fork();
        if (ended == 0)
            ::_exit(0);
        ::waitpid(ended, nullptr, 0);
        contents.replace(0, contents.indexOf('\n'), QByteArray::number(qint64(ended)));
        QFile left(lock);
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        left.write(contents);
    }
    const QStringList others{path() + QStringLiteral(".bak"), path() + QStringLiteral(".backup"),
                             path() + QStringLiteral(".Backup"), path() + QStringLiteral(".previous"),
                             path() + QStringLiteral(".check")};
    for (const QString &other : others) {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }

    reload();
    QVUserDefaults::setIntValueForKey(2, QStringLiteral("After"));
    EXPECT_FALSE(QFile::exists(lock));
    for (const QString &other : others) {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(other);
        EXPECT_EQ(file.readAll(), "keep") << qPrintable(other);
    }
    reload();
    EXPECT_EQ(QVUserDefaults::intValueForKeyInDefaultValue(QStringLiteral("Before"), 0), 1);
    EXPECT_EQ(QVUserDefaults::intValueForKeyInDefaultValue(QStringLiteral("After"), 0), 2);
}

// A disk that takes the settings' lock but fills up while the settings are
// written: the toolkit renames a cut-short file over them and says nothing.
// The settings file stays as it was, the user is told once, and every value
// holds for the run and is written by the next write that the disk takes.
TEST_F(QVUserDefaultsTest, ADiskThatFillsUpWhileTheSettingsAreWrittenKeepsTheOldFile)
{
    for (int i = 0; i < 40; ++i)
        QVUserDefaults::setStringValueForKey(QStringLiteral("value %1").arg(i),
                                             QStringLiteral("Key%1").arg(i));
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    ASSERT_GT(before.size(), 400);
    QVStorageProblems::sharedManager().reset();
    withFilesOfAtMost(200, [] {
        QVUserDefaults::setIntValueForKey(42, QStringLiteral("Answer"));
        QVUserDefaults::removeObjectForKey(QStringLiteral("Key3"));
    });
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
    const QStringList told = QVStorageProblems::sharedManager().takePendingMessages();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(mDir.path())) << qPrintable(told[0]);
    EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"defaults.ini"});
    EXPECT_EQ(QVUserDefaults::intValueForKeyInDefaultValue(QStringLiteral("Answer"), 0), 42);
    EXPECT_FALSE(QVUserDefaults::objectForKey(QStringLiteral("Key3")).isValid());
    EXPECT_EQ(QVUserDefaults::stringValueForKeyInDefaultValue(QStringLiteral("Key4"), QString()),
              QStringLiteral("value 4"));

    // The next write the disk takes writes them all.
    QVUserDefaults::setIntValueForKey(1, QStringLiteral("Later"));
    QSettings written(path(), QSettings::IniFormat);
    EXPECT_EQ(written.value(QStringLiteral("Answer")).toInt(), 42);
    EXPECT_FALSE(written.contains(QStringLiteral("Key3")));
    EXPECT_EQ(written.value(QStringLiteral("Key39")).toString(), QStringLiteral("value 39"));
}

// After a write the disk refused, what is held for the next write is not
// written behind the program's back: neither by the event loop (the
// toolkit writes changed settings when it next runs) nor when the store
// goes at the end of the run, while the disk still refuses it.
TEST_F(QVUserDefaultsTest, HeldValuesWaitForTheNextCheckedWrite)
{
    QVUserDefaults::setStringValueForKey(QStringLiteral("before"), QStringLiteral("Kept"));
    const QByteArray before = FullDisk::bytesOf(path());
    ASSERT_FALSE(before.isEmpty());
    QVStorageProblems::sharedManager().reset();
    {
        const SpaceLeft full(0);
        QVUserDefaults::setStringValueForKey(QStringLiteral("after"), QStringLiteral("Kept"));
        EXPECT_FALSE(QVUserDefaults::synchronize());
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(FullDisk::bytesOf(path()), before);
        // The end of the run, as the disk is still full.
        reload();
        EXPECT_EQ(FullDisk::bytesOf(path()), before);
    }
    EXPECT_EQ(QVStorageProblems::sharedManager().takePendingMessages().size(), 1);
    EXPECT_EQ(FullDisk::entriesOf(mDir.path()), QStringList{"defaults.ini"});
    // With room again, the next write writes.
    QVUserDefaults::setStringValueForKey(QStringLiteral("again"), QStringLiteral("Kept"));
    EXPECT_TRUE(QVUserDefaults::synchronize());
    EXPECT_NE(FullDisk::bytesOf(path()), before);
    QVStorageProblems::sharedManager().reset();
}

// The settings' last write is made as the event loop ends, while the
// toolkit still runs whole: what a refused write held is written then.
// Nothing is written once the program's objects go: a program that ends
// without destroying its application object (as a fuzz replay does) ends
// without a write, which the toolkit could no longer make.
TEST_F(QVUserDefaultsTest, TheLastWriteIsMadeWhenTheEventLoopEndsAndNoneAfter)
{
    QVUserDefaults::setStringValueForKey(QStringLiteral("before"), QStringLiteral("Kept"));
    const QByteArray before = FullDisk::bytesOf(path());
    ASSERT_FALSE(before.isEmpty());
    const auto run = [](bool eventLoop) {
        const pid_t child = ::fork();
        if (child == 0) {
            {
                const SpaceLeft full(0);
                QVUserDefaults::setStringValueForKey(QStringLiteral("held"), QStringLiteral("Kept"));
            }
            if (eventLoop) {
                QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
                QCoreApplication::exec();
                ::_exit(0);
            }
            // The static objects go; the application object never does.
            std::exit(0);
        }
        int status = -1;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run(false), 0);
    EXPECT_EQ(FullDisk::bytesOf(path()), before);
    EXPECT_EQ(run(true), 0);
    EXPECT_TRUE(FullDisk::bytesOf(path()).contains("held"));
    QVStorageProblems::sharedManager().reset();
}

} // namespace
