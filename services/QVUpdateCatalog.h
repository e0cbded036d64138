#pragma once
// What the updater reads before it downloads anything: the versions, the
// update feed's catalog and the names of the files an update is made of.
//
// The feed is a folder (an https address or a local folder) holding
// "QuirelUpdate.plist", a property list whose top dictionary holds under
// "Quirel" a dictionary with "Version" (the newest version, digits and at
// most three dots), "Size" (the archive's size in bytes), "SHA256" (the
// archive's digest, 64 hexadecimal digits) and, optionally, "UnpackedSize"
// (the most bytes the archive unpacks to). Beside it lie the read-me pages
// "Quirel_Update_<V>_<lang>.html" and the archive "Quirel_Update_<V>.gz", a
// gzip-compressed tar archive holding the folder "Quirel_Update_<V>.pkg",
// where <V> is the version with its dots made underscores.
//
// Everything here is pure, so that the catalog's reader can be fuzzed.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

// The packed form of a version: its first four parts, each capped at 255
// (a negative part counts as 255, a part that is not a number as 0), from
// the most significant byte down; 3.1 is 0x03010000, "" is 0.
quint32 ConvertStringVersionIntoIntValue(const QString &version);

namespace QVUpdateCatalog {

inline constexpr const char *kCatalogFileName = "QuirelUpdate.plist";
inline constexpr const char *kProductKey = "Quirel";
inline constexpr const char *kVersionKey = "Version";
inline constexpr const char *kSizeKey = "Size";
inline constexpr const char *kDigestKey = "SHA256";
inline constexpr const char *kUnpackedSizeKey = "UnpackedSize";
// The largest archive, and unpacked archive, a catalog may announce.
inline constexpr qint64 kLargestSize = qint64(1) << 36;

// Compares two versions part by part as whole numbers of any length, a
// missing part counting as 0 (1.300 is newer than 1.256, 2 equals 2.0):
// negative, 0 or positive. Each part is read from its leading digits.
int compareVersions(const QString &a, const QString &b);
// Digits with at most three dots, each part of at most nine digits: the
// only versions that may name a file.
bool isValidVersion(const QString &version);

struct Entry
{
    QString version;
    qint64 size = 0;         // the archive's bytes, as the catalog says
    QByteArray digest;       // 32 bytes
    qint64 unpackedSize = 0; // the most it unpacks to; 0 when not said
};

// The catalog's newest version; nothing, with a reason, when the data is
// not a property list, lacks "Quirel" or its "Version", names an invalid
// version, lacks a well-formed digest or a size (a whole number of bytes,
// at least one), or states an unpacked size that is not one.
std::optional<Entry> readCatalog(const QByteArray &data, QString *error = nullptr);

// The language code of the read-me pages: "en" for 1, "sp" for 3, "de" for
// 4, "fr" for any other language.
QString readMeLanguageCode(int language);
QString underscoredVersion(const QString &version);
QString readMeFileName(const QString &version, int language);
QString archiveFileName(const QString &version);
QString packageFolderName(const QString &version);

// The feed folder a setting names: an https address, a file address or an
// absolute local path; an empty URL for anything else (http, relative paths,
// other schemes), which the updater never reads. `refused` tells a setting
// that names something from an empty one.
QUrl feedFolderUrl(const QString &setting, bool *refused = nullptr);
// A file of the feed folder.
QUrl feedFileUrl(const QUrl &folder, const QString &fileName);

// When the next search falls, as the update pane shows it: with a last
// search, 7 days after it for frequency 2, a month after for 3 and a day
// after for any other value; without one, a second from now.
QDateTime nextSearchDateForDisplay(int frequency, const QDateTime &lastSearch, const QDateTime &now);
// When the updater searches next: nothing while the search is off; with a
// last search, as above; without one, two seconds from now.
QDateTime computeNextSearchDate(bool searchOn, int frequency, const QDateTime &lastSearch,
                                const QDateTime &now);

} // namespace QVUpdateCatalog
