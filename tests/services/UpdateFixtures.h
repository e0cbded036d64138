#pragma once
// Update feeds for the updater's tests, made by hand in a temporary folder:
// gzip-compressed tar archives written member by member (so that hostile
// members, "../x", absolute paths, outward links, can be made), catalogs,
// read-me pages, and an install prefix with an older program in it.

#include "services/QVUpdateArchive.h"
#include "services/QVUpdateCatalog.h"

#include "platform/QVPropertyList.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QVariantMap>

#include <archive.h>
#include <archive_entry.h>

#include <vector>

namespace UpdateFixtures {

struct Member
{
    enum Kind
    {
        File,
        Folder,
        Link,
        HardLink
    };
    QString name;
    Kind kind = File;
    QByteArray contents; // a file's bytes
    QString target;      // a link's target
    int permissions = 0644;
};

inline Member file(const QString &name, const QByteArray &contents, int permissions = 0644)
{
    return {name, Member::File, contents, QString(), permissions};
}
inline Member folder(const QString &name)
{
    return {name, Member::Folder, {}, QString(), 0755};
}
inline Member link(const QString &name, const QString &target)
{
    return {name, Member::Link, {}, target, 0777};
}
inline Member hardLink(const QString &name, const QString &target)
{
    return {name, Member::HardLink, {}, target, 0644};
}

// A gzip-compressed tar archive of the members, in memory.
inline QByteArray tarGz(const std::vector<Member> &members)
{
    archive *a = archive_write_new();
    archive_write_add_filter_gzip(a);
    archive_write_set_format_pax_restricted(a);
    std::vector<char> buffer(1 << 23);
    size_t used = 0;
    QByteArray out;
    archive_write_open_memory(a, buffer.data(), buffer.size(), &used);
    for (const Member &member : members) {
        archive_entry *entry = archive_entry_new();
        archive_entry_copy_pathname(entry, QFile::encodeName(member.name).constData());
        archive_entry_set_perm(entry, mode_t(member.permissions));
        archive_entry_set_mtime(entry, 1700000000, 0);
        switch (member.kind) {
        case Member::File:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_size(entry, member.contents.size());
            break;
        case Member::Folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case Member::Link:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_copy_symlink(entry, QFile::encodeName(member.target).constData());
            break;
        case Member::HardLink:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_copy_hardlink(entry, QFile::encodeName(member.target).constData());
            break;
        }
        archive_write_header(a, entry);
        if (member.kind == Member::File && !member.contents.isEmpty())
            archive_write_data(a, member.contents.constData(), size_t(member.contents.size()));
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
    return QByteArray(buffer.data(), qsizetype(used));
}

// Bytes compressed with gzip, whatever they are.
inline QByteArray gzip(const QByteArray &bytes)
{
    archive *a = archive_write_new();
    archive_write_add_filter_gzip(a);
    archive_write_set_format_raw(a);
    std::vector<char> buffer(size_t(bytes.size()) + (1 << 16));
    size_t used = 0;
    archive_write_open_memory(a, buffer.data(), buffer.size(), &used);
    archive_entry *entry = archive_entry_new();
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_write_header(a, entry);
    archive_write_data(a, bytes.constData(), size_t(bytes.size()));
    archive_entry_free(entry);
    archive_write_close(a);
    archive_write_free(a);
    return QByteArray(buffer.data(), qsizetype(used));
}

// A tar header of a file whose size says what the header wants, whatever
// follows it (a header that lies).
inline QByteArray tarHeader(const QByteArray &name, qint64 size)
{
    QByteArray header(512, '\0');
    const auto field = [&header](int at, const QByteArray &value) {
        header.replace(at, value.size(), value);
    };
    field(0, name.left(99));
    field(100, "0000644");
    field(108, "0000000");
    field(116, "0000000");
    field(124, QByteArray::number(size, 8).rightJustified(11, '0'));
    field(136, "14000000000");
    field(148, "        ");
    field(156, "0");
    field(257, QByteArray("ustar\0", 6));
    field(263, "00");
    int sum = 0;
    for (const char c : header)
        sum += uchar(c);
    field(148, QByteArray::number(sum, 8).rightJustified(6, '0') + QByteArray("\0 ", 2));
    return header;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray sha256(const QByteArray &bytes)
{
    QVSha256 hash;
    hash.addData(bytes);
    return hash.result();
}

// The catalog of a version whose archive is `archive`: its size (or
// `size` when given) and its digest (or `digest`), and the unpacked size
// when given.
inline QByteArray catalog(const QString &version, const QByteArray &archive, const QByteArray &digest = {},
                          qint64 size = 0, qint64 unpackedSize = 0)
{
    QVariantMap entry{{QStringLiteral("Version"), version},
                      {QStringLiteral("Size"), double(size > 0 ? size : archive.size())},
                      {QStringLiteral("SHA256"),
                       QString::fromLatin1((digest.isEmpty() ? sha256(archive) : digest).toHex())}};
    if (unpackedSize > 0)
        entry.insert(QStringLiteral("UnpackedSize"), unpackedSize);
    return QVPropertyList::toData(QVariantMap{{QStringLiteral("Quirel"), entry}},
                                  QVPropertyList::Format::XML);
}

// The package of a version: a new program and a new resource in the
// program's installed tree, inside "Quirel_Update_<V>.pkg".
inline std::vector<Member> packageMembers(const QString &version)
{
    const QString root = QVUpdateCatalog::packageFolderName(version) + QLatin1Char('/');
    return {folder(root),
            folder(root + QStringLiteral("bin")),
            file(root + QStringLiteral("bin/quirel"), "#!/bin/sh\necho new " + version.toUtf8() + "\n", 0755),
            folder(root + QStringLiteral("share/quirel/resources")),
            file(root + QStringLiteral("share/quirel/resources/version.txt"), version.toUtf8()),
            link(root + QStringLiteral("bin/quirel-latest"), QStringLiteral("quirel"))};
}

// A feed folder with the catalog, the read-me pages of every language and
// the archive.
inline void writeFeed(const QString &feed, const QString &version, const QByteArray &archive,
                      const QByteArray &catalogBytes)
{
    writeFile(feed + QStringLiteral("/QuirelUpdate.plist"), catalogBytes);
    for (int language : {1, 2, 3, 4})
        writeFile(feed + QLatin1Char('/') + QVUpdateCatalog::readMeFileName(version, language),
                  "<html><body><h1>Quirel " + version.toUtf8() +
                      "</h1><p>Nouveautés <a href=\"https://example.org/\">ici</a>, "
                      "<a href=\"#corrections\">corrections</a>."
                      "<img src=\"file:///etc/passwd\"></p><p><a name=\"corrections\">Corrections</a></p></body></html>");
    writeFile(feed + QLatin1Char('/') + QVUpdateCatalog::archiveFileName(version), archive);
}

} // namespace UpdateFixtures
