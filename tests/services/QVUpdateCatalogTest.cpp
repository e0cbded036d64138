// What the updater reads before it downloads: versions, the feed's
// catalog, the feed's address and the dates of the next search.
#include "services/QVUpdateCatalog.h"

#include "UpdateFixtures.h"

#include <gtest/gtest.h>

#include <QTimeZone>

// Checks the parsing and date arithmetic behind an update search, mostly through tables whose rows
// pair an input with the expected answer and print it on failure. Version strings are packed into
// a number, compared, and approved for use in file names. A catalog property list becomes an Entry
// or is refused with an error text, and a feed setting becomes a URL or an empty one. The search
// dates are computed from a time the test passes in, so results do not depend on the clock.
TEST(QVUpdateCatalog, PacksVersionsAsTheirFirstFourPartsCappedAt255)
{
    const struct
    {
        const char *version;
        quint32 packed;
    } cases[] = {
        {"", 0},
        {"2", 0x02000000},
        {"3.1", 0x03010000},
        {"3.1.2", 0x03010200},
        {"3.1.2.4", 0x03010204},
        {"3.1.2.4.9", 0x03010204}, // a fifth part is ignored
        {"1.2.3.4.5", 0x01020304},
        {"1.300", 0x01FF0000}, // capped
        {"1.256", 0x01FF0000},
        {"1.255", 0x01FF0000},
        {"1.-1", 0x01FF0000},   // negative counts as 255
        {"1.x.3", 0x01000300},  // not a number: 0
        {"1.2abc", 0x01020000}, // leading digits
        {"99999999999", 0xFF000000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConvertStringVersionIntoIntValue(QString::fromLatin1(c.version)), c.packed) << c.version;
}

TEST(QVUpdateCatalog, ComparesVersionsPartByPartAsWholeNumbers)
{
    using QVUpdateCatalog::compareVersions;
    // The packing cannot tell these apart; whole numbers can.
    EXPECT_EQ(ConvertStringVersionIntoIntValue(QStringLiteral("1.300")),
              ConvertStringVersionIntoIntValue(QStringLiteral("1.256")));
    // Both strings pack to 0x01FF0000, so an update from 1.256 to 1.300 would go unnoticed if the
    // packed numbers were compared.
    EXPECT_GT(compareVersions(QStringLiteral("1.300"), QStringLiteral("1.256")), 0);
    EXPECT_LT(compareVersions(QStringLiteral("1.256"), QStringLiteral("1.300")), 0);
    const struct
    {
        const char *a, *b;
        // Absent parts count as 0 and leading zeros do not matter, so 2 equals 2.0 and 1.09 equals
        // 1.9. The twelve-digit row does not fit in 32 bits and must still be told apart by its
        // last digit.
        int sign;
    } cases[] = {
        {"2", "2.0", 0},
        {"2.0.0.0", "2", 0},
        {"0.1.0", "0.1", 0},
        {"1.10", "1.9", 1},
        {"1.09", "1.9", 0},
        {"10", "9.99", 1},
        {"1.2.3.4", "1.2.3.5", -1},
        {"123456789012", "123456789011", 1},
        {"", "0", 0},
    };
    for (const auto &c : cases) {
        const int result = compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        // Reduces the result to -1, 0 or 1, because only its sign is relied on and not its size.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " against " << c.b;
    }
}

TEST(QVUpdateCatalog, OnlyDigitsWithAtMostThreeDotsMayNameAFile)
{
    // The last entry has a part of nine digits, the longest accepted here; ten digits are among
    // the bad ones below.
    for (const char *good : {"1", "0.1.0", "1.2.3.4", "123456789.0"})
        EXPECT_TRUE(QVUpdateCatalog::isValidVersion(QString::fromLatin1(good))) << good;
    // The last entry is a full-width digit one, which Unicode also classes as a digit; only ASCII
    // digits may pass. The strings are read as UTF-8 in this loop so that it arrives as that one
    // character.
    for (const char *bad : {"", "1.2.3.4.5", "../1", "1/2", "1..2", ".1", "1.", "1 2", "1;rm -rf", "1.2\n3",
                            "1234567890", "v1", "１"})
        EXPECT_FALSE(QVUpdateCatalog::isValidVersion(QString::fromUtf8(bad))) << bad;
}

TEST(QVUpdateCatalog, NamesTheFilesOfAVersion)
{
    using namespace QVUpdateCatalog;
    // The dots of the version become underscores, so the only dot left in the name is the one
    // before the extension.
    EXPECT_EQ(archiveFileName(QStringLiteral("1.2.3")), QStringLiteral("Quirel_Update_1_2_3.gz"));
    EXPECT_EQ(packageFolderName(QStringLiteral("1.2.3")), QStringLiteral("Quirel_Update_1_2_3.pkg"));
    const struct
    {
        // Codes 1 to 4 select en, fr, sp and de. The row with 0 shows a code outside that range
        // falling back to the French page.
        int language;
        const char *name;
    } pages[] = {{1, "Quirel_Update_2_0_en.html"},
                 {2, "Quirel_Update_2_0_fr.html"},
                 {3, "Quirel_Update_2_0_sp.html"},
                 {4, "Quirel_Update_2_0_de.html"},
                 {0, "Quirel_Update_2_0_fr.html"}};
    for (const auto &page : pages)
        EXPECT_EQ(readMeFileName(QStringLiteral("2.0"), page.language), QString::fromLatin1(page.name));
}

TEST(QVUpdateCatalog, ReadsTheNewestVersionAndRefusesWhatCannotBeTrusted)
{
    using UpdateFixtures::catalog;
    const QByteArray archive("archive bytes");
    std::optional<QVUpdateCatalog::Entry> entry = QVUpdateCatalog::readCatalog(catalog("2.1", archive));
    // The optional must hold a value before the lines below dereference it.
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->version, QStringLiteral("2.1"));
    EXPECT_EQ(entry->size, archive.size());
    EXPECT_EQ(entry->digest, UpdateFixtures::sha256(archive));
    // Here 0 means that the catalog states no unpacked size. A stated 0 is refused further down,
    // so the two cannot be confused.
    EXPECT_EQ(entry->unpackedSize, 0);
    // Five billion is more than 32 bits can hold, so the size has to stay 64 bits wide from the
    // property list to the Entry.
    entry = QVUpdateCatalog::readCatalog(catalog("2.1", archive, {}, 0, 5'000'000'000));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->unpackedSize, 5'000'000'000);

    // Wraps hand-made fields in the Quirel dictionary, which lets a row leave out a key or give it
    // the wrong type.
    const auto plist = [](const QVariantMap &entry) {
        return QVPropertyList::toData(QVariantMap{{QStringLiteral("Quirel"), entry}},
                                      QVPropertyList::Format::XML);
    };
    const QString digest = QString::fromLatin1(UpdateFixtures::sha256(archive).toHex());
    const struct
    {
        const char *why;
        QByteArray data;
    } refused[] = {
        {"not a property list", "<html>no</html>"},
        {"empty", QByteArray()},
        {"no Quirel dictionary", QVPropertyList::toData(QVariantMap{{QStringLiteral("Other"), QVariantMap()}},
                                                        QVPropertyList::Format::XML)},
        {"no version", plist({{QStringLiteral("SHA256"), digest}})},
        {"a version that is a number",
         plist({{QStringLiteral("Version"), 2}, {QStringLiteral("SHA256"), digest}})},
        {"a version naming a path",
         plist({{QStringLiteral("Version"), QStringLiteral("../../x")}, {QStringLiteral("SHA256"), digest}})},
        {"no digest", plist({{QStringLiteral("Version"), QStringLiteral("2.1")}})},
        {"a short digest", plist({{QStringLiteral("Version"), QStringLiteral("2.1")},
                                  {QStringLiteral("SHA256"), QStringLiteral("abcd")}})},
    };
    // Version and digest are valid here, so only the two sizes decide. An invalid QVariant leaves
    // its key out altogether: sized({}) is a catalog without Size, while sized(0) states a size of
    // 0.
    const auto sized = [&](const QVariant &size, const QVariant &unpacked = {}) {
        QVariantMap entry{{QStringLiteral("Version"), QStringLiteral("2.1")},
                          {QStringLiteral("SHA256"), digest}};
        if (size.isValid())
            entry.insert(QStringLiteral("Size"), size);
        if (unpacked.isValid())
            entry.insert(QStringLiteral("UnpackedSize"), unpacked);
        return plist(entry);
    };
    // The download is bounded by the size: a catalog without a whole,
    // positive one is not trusted.
    const struct
    {
        const char *why;
        // 1e18 still fits in a signed 64-bit number, so that row is refused by an upper bound and
        // not by an overflow.
        QByteArray data;
    } unsized[] = {
        {"no size", sized({})},
        {"a size of 0", sized(0)},
        {"a negative size", sized(-5)},
        {"a size with a fraction", sized(1000.5)},
        {"a size that is text", sized(QStringLiteral("1000"))},
        {"a size beyond any archive", sized(1e18)},
        {"an unpacked size of 0", sized(1000, 0)},
        {"an unpacked size that is text", sized(1000, QStringLiteral("lots"))},
    };
    for (const auto &c : unsized) {
        QString error;
        EXPECT_FALSE(QVUpdateCatalog::readCatalog(c.data, &error)) << c.why;
        // A refusal has to come with a text, so that a caller is not left with an empty optional
        // and no explanation.
        EXPECT_FALSE(error.isEmpty()) << c.why;
    }
    // A real number is accepted when its value is whole, unlike 1000.5 above. It also proves that
    // the helper's other fields pass, so the refusals in the table come from the sizes.
    EXPECT_TRUE(QVUpdateCatalog::readCatalog(sized(1000.0)));
    for (const auto &c : refused) {
        QString error;
        EXPECT_FALSE(QVUpdateCatalog::readCatalog(c.data, &error)) << c.why;
        EXPECT_FALSE(error.isEmpty()) << c.why;
    }
}

TEST(QVUpdateCatalog, ReadsTheFeedOnlyOverHttpsOrFromALocalFolder)
{
    using QVUpdateCatalog::feedFolderUrl;
    EXPECT_EQ(feedFolderUrl(QStringLiteral("https://updates.example.org/quirel/")),
              QUrl(QStringLiteral("https://updates.example.org/quirel/")));
    EXPECT_EQ(feedFolderUrl(QStringLiteral("/srv/feed")), QUrl::fromLocalFile(QStringLiteral("/srv/feed")));
    EXPECT_EQ(feedFolderUrl(QStringLiteral("file:///srv/feed")),
              QUrl::fromLocalFile(QStringLiteral("/srv/feed")));
    // Besides other schemes, the list holds a relative path, a file URL that names a host and an
    // https URL without one.
    for (const char *refused : {"", "  ", "http://updates.example.org/", "ftp://example.org/",
                                "feed/relative", "file://host/srv/feed", "https://", "javascript:alert(1)"}) {
        // Starts as false, so a refusal counts only if the function sets it. The success case
        // below starts from true for the opposite reason: there the function must clear it.
        bool wasRefused = false;
        EXPECT_TRUE(feedFolderUrl(QString::fromLatin1(refused), &wasRefused).isEmpty()) << refused;
        // Only a setting that names something is refused; an empty one names nothing.
        EXPECT_EQ(wasRefused, !QString::fromLatin1(refused).trimmed().isEmpty()) << refused;
    }
    bool wasRefused = true;
    EXPECT_FALSE(feedFolderUrl(QStringLiteral("https://updates.example.org/"), &wasRefused).isEmpty());
    EXPECT_FALSE(wasRefused);
    // The folder URL has no trailing slash. Plain URL resolution would then replace its last part
    // and give /srv/QuirelUpdate.plist, so the name has to be appended to the path.
    EXPECT_EQ(QVUpdateCatalog::feedFileUrl(QUrl::fromLocalFile(QStringLiteral("/srv/feed")),
                                           QStringLiteral("QuirelUpdate.plist")),
              QUrl::fromLocalFile(QStringLiteral("/srv/feed/QuirelUpdate.plist")));
}

TEST(QVUpdateCatalog, DatesTheNextSearchByFrequency)
{
    // Fixed times in UTC, so that no change to summer time can shift the expected hours.
    const QDateTime now(QDate(2024, 1, 31), QTime(10, 0), Qt::UTC);
    const QDateTime last(QDate(2024, 1, 15), QTime(9, 30), Qt::UTC);
    const struct
    {
        int frequency;
        // Counted from the last search, not from now. With frequency 1 the result is the 16th of
        // January at 9:30, already past on the 31st, and it is returned as it is instead of being
        // moved forward.
        QDateTime afterLast;
    } cases[] = {
        {1, last.addDays(1)},
        {2, last.addDays(7)},
        {3, QDateTime(QDate(2024, 2, 15), QTime(9, 30), Qt::UTC)},
        {7, last.addDays(1)}, // any other value: a day
    };
    for (const auto &c : cases) {
        EXPECT_EQ(QVUpdateCatalog::nextSearchDateForDisplay(c.frequency, last, now), c.afterLast)
            << c.frequency;
        // With search on and a last search known, the scheduled date and the displayed date agree;
        // they differ only in the cases that follow.
        EXPECT_EQ(QVUpdateCatalog::computeNextSearchDate(true, c.frequency, last, now), c.afterLast)
            << c.frequency;
        // Without a last search: shown a second ahead, searched two seconds ahead.
        EXPECT_EQ(QVUpdateCatalog::nextSearchDateForDisplay(c.frequency, QDateTime(), now), now.addSecs(1));
        EXPECT_EQ(QVUpdateCatalog::computeNextSearchDate(true, c.frequency, QDateTime(), now),
                  now.addSecs(2));
        // Search off: none.
        EXPECT_FALSE(QVUpdateCatalog::computeNextSearchDate(false, c.frequency, last, now).isValid());
    }
    // A month after the 31st of January is the last day of February.
    EXPECT_EQ(QVUpdateCatalog::nextSearchDateForDisplay(3, now, now).date(), QDate(2024, 2, 29));
}
