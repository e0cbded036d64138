// Update archives unpacked in-process: what a package holds lands in the
// updater's folder, and nothing a hostile archive holds lands outside it.
#include "services/QVUpdateArchive.h"

#include "UpdateFixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace UpdateFixtures;

namespace {

// Builds archives in memory with the UpdateFixtures helpers, passes them to
// QVUpdateArchive::unpackData with a size limit, then checks both the returned Result and what is
// really on disk. Scratch supplies the disk side: a folder to unpack into, and around it an outer
// folder where an escaped file would show up. The hostile and oversized archives are rows of a
// table, each row run in its own Scratch. The last two tests need no unpacking: they call the name
// and link checks directly and compare QVSha256 with the fixture's sha256.
constexpr qint64 kLimit = 64 * 1024 * 1024;

// An outer folder holding the folder unpacked into and a bystander file
// that nothing may touch.
struct Scratch
{
    // Must stay declared before inside, whose initializer calls outer.filePath(): members are
    // initialized in declaration order. Its destructor removes the whole tree, so every Scratch
    // cleans up after itself.
    QTemporaryDir outer;
    QString inside = outer.filePath(QStringLiteral("inside"));
    Scratch()
    {
        // So far inside is only a path. Creating the folder here means that outerEntries() lists
        // it even when unpacking fails before writing.
        QDir().mkpath(inside);
        writeFile(outer.filePath(QStringLiteral("bystander")), "keep me");
    }
    // Hidden and System are included so that dot files and dangling links are listed too. QDir
    // sorts by name by default, so tests can compare the whole list with bystander first, then
    // inside.
    QStringList outerEntries() const
    {
        return QDir(outer.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    // Lists the top level only, which is enough to prove emptiness: anything left deeper down
    // would keep its top folder here.
    QStringList insideEntries() const
    {
        return QDir(inside).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
};

} // namespace

TEST(QVUpdateArchive, UnpacksFilesFoldersAndInwardLinksKeepingSafePermissions)
{
    Scratch scratch;
    // Symbolic link targets count from the link's own folder, so ../readme in pkg/bin means
    // pkg/readme. The hard link names its target from the root of the archive instead. Modes 04777
    // and 0666 ask for more than the unpacked files may keep.
    const QByteArray archive = tarGz({folder(QStringLiteral("pkg")), folder(QStringLiteral("pkg/bin")),
                                      file(QStringLiteral("pkg/bin/quirel"), "program", 04777),
                                      file(QStringLiteral("pkg/readme"), "text", 0666),
                                      link(QStringLiteral("pkg/bin/q"), QStringLiteral("quirel")),
                                      link(QStringLiteral("pkg/bin/up"), QStringLiteral("../readme")),
                                      hardLink(QStringLiteral("pkg/copy"), QStringLiteral("pkg/readme"))});
    const QVUpdateArchive::Result result = QVUpdateArchive::unpackData(archive, scratch.inside, kLimit);
    // An ASSERT, because the checks below would only repeat the failure on files that do not
    // exist.
    ASSERT_TRUE(result.ok()) << qPrintable(result.reason);
    const QDir pkg(scratch.inside + QStringLiteral("/pkg"));
    EXPECT_EQ(readFile(pkg.filePath(QStringLiteral("bin/quirel"))), QByteArray("program"));
    // Reads through the symbolic link, so it passes only if the stored target resolves to
    // pkg/readme.
    EXPECT_EQ(readFile(pkg.filePath(QStringLiteral("bin/up"))), QByteArray("text"));
    EXPECT_EQ(readFile(pkg.filePath(QStringLiteral("copy"))), QByteArray("text"));
    EXPECT_TRUE(QFileInfo(pkg.filePath(QStringLiteral("bin/q"))).isSymLink());
    // Nothing set-user-ID, nothing writable by others.
    const QFileDevice::Permissions program =
        QFileInfo(pkg.filePath(QStringLiteral("bin/quirel"))).permissions();
    // Execute for others has to survive while write for others goes: the mode is filtered, not
    // replaced by a private one.
    EXPECT_TRUE(program & QFileDevice::ExeOther);
    EXPECT_FALSE(program & QFileDevice::WriteOther);
    EXPECT_FALSE(QFileInfo(pkg.filePath(QStringLiteral("readme"))).permissions() & QFileDevice::WriteOther);
    EXPECT_EQ(scratch.outerEntries(), (QStringList{QStringLiteral("bystander"), QStringLiteral("inside")}));
}

TEST(QVUpdateArchive, RefusesWhatWouldWriteOutsideAndLeavesNothingBehind)
{
    using QVUpdateArchive::Failure;
    // Some rows show why link targets cannot be judged as text alone. In "a chain of links",
    // pkg/sub/l1/../.. reads as pkg, but on disk l1 leads to pkg, the first .. to the unpack
    // folder and the second to the outer folder, where evil would land.
    const struct
    {
        const char *why;
        // Order matters, since members are met in sequence. The first row puts a harmless file
        // before the bad one, so the check for an empty folder also covers members that were fine
        // by themselves.
        std::vector<Member> members;
        // Refused is expected for a bad member name, LinkOutside for a bad link or a path that
        // passes through a link. The latter holds even where the path would end inside, as
        // pkg/sub/l1/sub/x does (it leads to pkg/sub/x).
        Failure failure;
    } hostile[] = {
        {"a parent part",
         {file(QStringLiteral("ok"), "a"), file(QStringLiteral("../x"), "evil")},
         Failure::Refused},
        {"a parent part inside", {file(QStringLiteral("pkg/../../x"), "evil")}, Failure::Refused},
        {"an absolute path", {file(QStringLiteral("/tmp/quirel-update-evil"), "evil")}, Failure::Refused},
        {"an absolute link", {link(QStringLiteral("pkg/etc"), QStringLiteral("/etc"))}, Failure::LinkOutside},
        {"an outward link",
         {link(QStringLiteral("pkg/up"), QStringLiteral("../../x"))},
         Failure::LinkOutside},
        {"a write through an outward link",
         {link(QStringLiteral("up"), QStringLiteral("..")), file(QStringLiteral("up/x"), "evil")},
         Failure::LinkOutside},
        {"links outward only together",
         {folder(QStringLiteral("a")), link(QStringLiteral("a/b"), QStringLiteral("..")),
          link(QStringLiteral("c"), QStringLiteral("a/b/.."))},
         Failure::LinkOutside},
        // Each link alone stays inside; the second goes through the first,
        // which leads one folder up.
        {"a chain of links",
         {folder(QStringLiteral("pkg/sub")), link(QStringLiteral("pkg/sub/l1"), QStringLiteral("..")),
          link(QStringLiteral("pkg/sub/l2"), QStringLiteral("l1/../..")),
          file(QStringLiteral("pkg/sub/l2/evil"), "evil")},
         Failure::LinkOutside},
        {"a chain of links written through",
         {folder(QStringLiteral("pkg/sub")), link(QStringLiteral("pkg/sub/l1"), QStringLiteral("..")),
          file(QStringLiteral("pkg/sub/l1/sub/x"), "through")},
         Failure::LinkOutside},
        {"a hard link outside",
         {hardLink(QStringLiteral("pkg/passwd"), QStringLiteral("../bystander"))},
         Failure::LinkOutside},
        {"a hard link to an absolute path",
         {hardLink(QStringLiteral("pkg/passwd"), QStringLiteral("/etc/passwd"))},
         Failure::LinkOutside},
        {"a hard link through a link",
         {link(QStringLiteral("l"), QStringLiteral(".")), file(QStringLiteral("f"), "f"),
          hardLink(QStringLiteral("h"), QStringLiteral("l/f"))},
         Failure::LinkOutside},
    };
    for (const auto &c : hostile) {
        // A new Scratch for each row, so that leftovers of one archive cannot be blamed on the
        // next.
        Scratch scratch;
        const QVUpdateArchive::Result result =
            QVUpdateArchive::unpackData(tarGz(c.members), scratch.inside, kLimit);
        EXPECT_FALSE(result.ok()) << c.why;
        // Comparing the kind of failure shows that the archive was turned down for the expected
        // reason and not, say, because it could not be read.
        EXPECT_EQ(result.failure, c.failure) << c.why << ": " << qPrintable(result.reason);
        EXPECT_EQ(scratch.outerEntries(),
                  (QStringList{QStringLiteral("bystander"), QStringLiteral("inside")}))
            << c.why;
        // The list of names would not change if the bystander were overwritten in place, for
        // example through a hard link to it, so its content is compared too.
        EXPECT_EQ(readFile(scratch.outer.filePath(QStringLiteral("bystander"))), QByteArray("keep me"))
            << c.why;
        EXPECT_TRUE(scratch.insideEntries().isEmpty())
            << c.why << ": " << qPrintable(scratch.insideEntries().join(u' '));
    }
    // This path lies outside every Scratch, so neither listing could reveal it.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/quirel-update-evil")));
}

// A small archive that unpacks to far more than it weighs stops at the
// limit, whatever its headers say, and leaves nothing behind.
TEST(QVUpdateArchive, StopsAtTheSizeLimitAndLeavesNothing)
{
    using QVUpdateArchive::Failure;
    // A run of equal bytes compresses to a tiny fraction of its 6 MiB, which makes the small
    // archive with a large content.
    const QByteArray zeros(6 * 1024 * 1024, '\0');
    // These files hold no data, and their 1000 tar headers of 512 bytes come to only 512,000
    // bytes. They pass the 2 MiB limit only because each member is charged a cost of its own.
    std::vector<Member> manyEmpty;
    for (int i = 0; i < 1000; ++i)
        manyEmpty.push_back(file(QStringLiteral("pkg/f%1").arg(i), QByteArray()));
    const struct
    {
        const char *why;
        QByteArray archive;
    } bombs[] = {
        {"one large member", tarGz({folder(QStringLiteral("pkg")), file(QStringLiteral("pkg/a"), "first"),
                                    file(QStringLiteral("pkg/zeros"), zeros)})},
        {"several members", tarGz({file(QStringLiteral("a"), zeros.left(zeros.size() / 3)),
                                   file(QStringLiteral("b"), zeros.left(zeros.size() / 3)),
                                   file(QStringLiteral("c"), zeros.left(zeros.size() / 3))})},
        {"many empty members", tarGz(manyEmpty)},
        // 6 GiB announced and a little data: nothing is written at all.
        {"a header that says 6 GiB", gzip(tarHeader("pkg/huge", qint64(6) << 30) + QByteArray(4096, 'x'))},
    };
    // A third of zeros is exactly 2 MiB, so in "several members" no file's data exceeds the limit
    // alone; the total has to be counted across members.
    const qint64 limit = 2 * 1024 * 1024;
    for (const auto &bomb : bombs) {
        Scratch scratch;
        // Guards the premise: the archive weighs less than a twentieth of the limit, so only its
        // unpacked size can be the reason for TooLarge.
        ASSERT_LT(bomb.archive.size(), 100 * 1024) << bomb.why;
        const QVUpdateArchive::Result result =
            QVUpdateArchive::unpackData(bomb.archive, scratch.inside, limit);
        EXPECT_EQ(result.failure, Failure::TooLarge) << bomb.why << ": " << qPrintable(result.reason);
        // In the first row pkg and pkg/a come before the member that goes over the limit, and they
        // must not remain either.
        EXPECT_TRUE(scratch.insideEntries().isEmpty()) << bomb.why;
        EXPECT_EQ(scratch.outerEntries(),
                  (QStringList{QStringLiteral("bystander"), QStringLiteral("inside")}));
    }
    // Under the limit the same member unpacks.
    Scratch scratch;
    const QByteArray archive = tarGz({file(QStringLiteral("zeros"), zeros)});
    // The limit is inclusive: the data plus one kMemberCost is just enough for one file. The tight
    // case below drops the member cost and must fail.
    const QVUpdateArchive::Result fits =
        QVUpdateArchive::unpackData(archive, scratch.inside, zeros.size() + QVUpdateArchive::kMemberCost);
    ASSERT_TRUE(fits.ok()) << qPrintable(fits.reason);
    EXPECT_EQ(QFileInfo(scratch.inside + QStringLiteral("/zeros")).size(), zeros.size());
    Scratch tight;
    EXPECT_EQ(QVUpdateArchive::unpackData(archive, tight.inside, zeros.size()).failure, Failure::TooLarge);
    EXPECT_TRUE(tight.insideEntries().isEmpty());

    // Without a stated limit: twenty times the archive, and never less than
    // what a small package needs.
    EXPECT_EQ(QVUpdateArchive::defaultSizeLimit(10'000'000), 200'000'000);
    // Twenty times 300 is 6,000, which lies below the floor, so the floor is returned.
    EXPECT_EQ(QVUpdateArchive::defaultSizeLimit(300), QVUpdateArchive::kSmallestLimit);
}

TEST(QVUpdateArchive, TellsADamagedArchiveFromAHostileOne)
{
    Scratch scratch;
    QByteArray archive = tarGz({file(QStringLiteral("pkg/a"), QByteArray(100000, 'a'))});
    // Half an archive starts as a valid stream and breaks off later, so the damage may show only
    // after unpacking has begun; the folder must be empty all the same.
    for (const QByteArray &damaged :
         {QByteArray("not an archive"), archive.left(archive.size() / 2), QByteArray()}) {
        const QVUpdateArchive::Result result = QVUpdateArchive::unpackData(damaged, scratch.inside, kLimit);
        EXPECT_EQ(result.failure, QVUpdateArchive::Failure::Unreadable) << qPrintable(result.reason);
        EXPECT_TRUE(scratch.insideEntries().isEmpty());
    }
}

// Both checks work on text. A member path may hold no .. part at all, so a/../b is refused
// although it ends inside. A link target may hold them, as long as the walk from the link's folder
// never climbs above the root.
TEST(QVUpdateArchive, ChecksNamesAndLinkTargets)
{
    using QVUpdateArchive::isSafeLinkTarget;
    using QVUpdateArchive::isSafeMemberPath;
    // "." is the folder itself, which archives made of a folder's contents hold.
    for (const char *safe : {"a", "a/b", "./a", "a/./b", "a//b", ".", "./"})
        EXPECT_TRUE(isSafeMemberPath(QString::fromLatin1(safe))) << safe;
    for (const char *unsafe : {"", "/", "/a", "..", "../a", "a/../b", "a/..", "./.."})
        EXPECT_FALSE(isSafeMemberPath(QString::fromLatin1(unsafe))) << unsafe;
    // From a/b the target ../c gives a/c, still inside. The next case ends at the root itself,
    // which is also allowed.
    EXPECT_TRUE(isSafeLinkTarget(QStringLiteral("a/b/link"), QStringLiteral("../c")));
    EXPECT_TRUE(isSafeLinkTarget(QStringLiteral("a/link"), QStringLiteral("..")));
    EXPECT_FALSE(isSafeLinkTarget(QStringLiteral("a/link"), QStringLiteral("../..")));
    EXPECT_FALSE(isSafeLinkTarget(QStringLiteral("link"), QStringLiteral("../x")));
    // Starting in a: b goes down to a/b, then three .. parts lead to a, to the root and above it.
    EXPECT_FALSE(isSafeLinkTarget(QStringLiteral("a/link"), QStringLiteral("b/../../../x")));
    EXPECT_FALSE(isSafeLinkTarget(QStringLiteral("a/link"), QStringLiteral("/usr")));
    EXPECT_FALSE(isSafeLinkTarget(QStringLiteral("a/link"), QString()));
}

TEST(QVUpdateArchive, DigestsAsBytesArriveAsInOnePiece)
{
    const QByteArray bytes = tarGz({file(QStringLiteral("a"), QByteArray(300000, 'z'))});
    QVSha256 pieces;
    // mid() stops at the end of the data, so a last piece shorter than 4097 bytes needs no special
    // case.
    for (qsizetype at = 0; at < bytes.size(); at += 4097)
        pieces.addData(bytes.mid(at, 4097));
    EXPECT_EQ(pieces.result(), sha256(bytes));
    // The well-known SHA-256 test value for "abc" pins down the fixture's helper, on which the
    // other comparisons rest.
    EXPECT_EQ(sha256("abc").toHex(),
              QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    QTemporaryDir folder;
    writeFile(folder.filePath(QStringLiteral("f")), bytes);
    EXPECT_EQ(QVSha256::ofFile(folder.filePath(QStringLiteral("f"))), sha256(bytes));
    // A file that cannot be read gives an empty array, which a caller can tell from the 32-byte
    // digest of an empty file.
    EXPECT_TRUE(QVSha256::ofFile(folder.filePath(QStringLiteral("missing"))).isEmpty());
}
