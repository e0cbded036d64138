#pragma once
// An update's archive, read in-process: a gzip-compressed tar archive
// unpacked into a folder of the updater's own. Anything that could write
// outside that folder refuses the whole archive: a member with an absolute
// path or a ".." part, a member that is neither a file, a folder nor a
// link, and every link that leads outside, alone or through other links
// (a symbolic link whose target lies outside, a hard link to a path
// outside, a member written through a link). Permissions keep at most
// rwxr-xr-x; nothing is made set-user-ID.
//
// What an archive unpacks to is bounded: past `sizeLimit` bytes (each
// member counting its size and a block for its entry) the unpacking stops
// and the archive is refused, so that a small archive cannot fill the disk.
//
// QVSha256 is the digest the archive is checked against, computed as its
// bytes arrive.

#include <QByteArray>
#include <QString>

#include <memory>

namespace QVUpdateArchive {

enum class Failure
{
    None,
    Unreadable,  // not a gzip-compressed tar archive, or damaged
    Refused,     // a member would write outside the folder, or is a device
    LinkOutside, // a link, or a chain of links, leads outside the folder
    TooLarge,    // it unpacks to more than the limit
    WriteFailed  // the folder cannot be written
};

struct Result
{
    Failure failure = Failure::None;
    QString reason; // for developers; the updater shows its own texts
    bool ok() const { return failure == Failure::None; }
};

// What each member costs besides its bytes: the block of its entry.
inline constexpr qint64 kMemberCost = 4096;
// How much larger than its archive an update may unpack to when the
// catalog states no limit: a program and its resources compress to about a
// third; text at most to a tenth. A small archive may always unpack to
// kSmallestLimit.
inline constexpr qint64 kUnpackedRatio = 20;
inline constexpr qint64 kSmallestLimit = 64 * 1024 * 1024;
// The limit of an archive of `archiveSize` bytes with no stated limit.
qint64 defaultSizeLimit(qint64 archiveSize);

// Unpacks into `folder`, an existing folder the caller made (for example
// inside a QTemporaryDir), at most `sizeLimit` bytes. On failure the folder
// is emptied of what the archive had put there.
Result unpack(const QString &archivePath, const QString &folder, qint64 sizeLimit);
// The same from bytes in memory (fuzzing).
Result unpackData(const QByteArray &data, const QString &folder, qint64 sizeLimit);

// Whether a member's name stays inside: relative, with no "..".
bool isSafeMemberPath(const QString &path);
// Whether a symbolic link named `path` pointing at `target` stays inside.
bool isSafeLinkTarget(const QString &path, const QString &target);

} // namespace QVUpdateArchive

// SHA-256, fed piece by piece.
class QVSha256
{
public:
    QVSha256();
    ~QVSha256();
    QVSha256(const QVSha256 &) = delete;
    QVSha256 &operator=(const QVSha256 &) = delete;

    void addData(const char *data, qsizetype size);
    void addData(const QByteArray &data) { addData(data.constData(), data.size()); }
    // The 32-byte digest; the object is spent after it.
    QByteArray result();
    void reset();

    // The digest of a file; empty when it cannot be read.
    static QByteArray ofFile(const QString &path);

private:
    struct State;
    std::unique_ptr<State> mState;
};
