/*
 * Reads the update catalog and works out the names, addresses and dates that go with it.
 * readCatalog turns a property list into an Entry, or stops at the first thing wrong with a
 * reason. The other functions depend only on their arguments: they order versions, build file
 * names from a version, accept or refuse the feed's folder and compute when to search next.
 */
#include "services/QVUpdateCatalog.h"

#include "platform/QVPropertyList.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>
#include <QVariantMap>

#include <cmath>
#include <limits>

namespace {

// The platform's reading of a number out of text: blanks skipped, a sign,
// then digits; saturated at the ends of the 32-bit range; 0 when no digit.
qint64 leadingInteger(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // Stops at 2147483648, so that a long run of digits cannot overflow the 64-bit value.
        if (value > std::numeric_limits<qint32>::max()) {
            value = std::numeric_limits<qint32>::max() + qint64(1);
            break;
        }
    }
    return negative ? -value : value;
}

// The leading digits of a version part without its leading zeros ("" for 0).
QString wholeNumber(QStringView part)
{
    // Gives "7" for "007", "12" for "12b" and "" for "0" or "beta", so a part without digits
    // counts as zero.
    qsizetype start = 0;
    while (start < part.size() && part[start].isSpace())
        ++start;
    qsizetype end = start;
    while (end < part.size() && part[end] >= u'0' && part[end] <= u'9')
        ++end;
    while (start < end && part[start] == u'0')
        ++start;
    return part.mid(start, end - start).toString();
}

// A number of bytes as a catalog states it: a whole number from 1 to the
// largest size, stored as an integer or a real.
bool byteCount(const QVariant &value, qint64 *bytes)
{
    // The type is checked first because QVariant would also convert a text or a boolean to a
    // number.
    const int type = value.typeId();
    if (type != QMetaType::LongLong && type != QMetaType::ULongLong && type != QMetaType::Int &&
        type != QMetaType::UInt && type != QMetaType::Double && type != QMetaType::Float)
        return false;
    const double number = value.toDouble();
    // Written as a negated range so that NaN, for which every comparison is false, is refused too.
    if (!(number >= 1 && number <= double(QVUpdateCatalog::kLargestSize)) || number != std::floor(number))
        return false;
    *bytes = qint64(number);
    return true;
}

} // namespace

// Packs the first four parts into one byte each, the first highest: "1.10.3" gives 0x010A0300.
// Missing parts are 0, further ones are ignored, and a part below 0 or above 255 becomes 255, so
// "2.300" gives 0x02FF0000.
quint32 ConvertStringVersionIntoIntValue(const QString &version)
{
    if (version.isEmpty())
        return 0;
    const QStringList parts = version.split(QLatin1Char('.'));
    quint32 packed = 0;
    for (int i = 0; i < 4; ++i) {
        quint32 byte = 0;
        if (i < parts.size()) {
            const qint64 value = leadingInteger(parts[i]);
            byte = (value < 0 || value > 255) ? 255 : quint32(value);
        }
        packed = (packed << 8) | byte;
    }
    return packed;
}

namespace QVUpdateCatalog {

// Compares part by part as numbers of any length, kept as text so that nothing overflows. "1.9"
// comes before "1.10" because "9" is shorter than "10"; "1" equals "1.0" because a missing part
// and a zero both read as "".
int compareVersions(const QString &a, const QString &b)
{
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const QString l = i < left.size() ? wholeNumber(left[i]) : QString();
        const QString r = i < right.size() ? wholeNumber(right[i]) : QString();
        // Without leading zeros, the longer number is the greater.
        if (l.size() != r.size())
            return l.size() < r.size() ? -1 : 1;
        if (const int c = l.compare(r); c != 0)
            return c < 0 ? -1 : 1;
    }
    return 0;
}

bool isValidVersion(const QString &version)
{
    // One to four parts of one to nine digits. \z admits nothing after them, not even the line end
    // that $ would let through.
    static const QRegularExpression pattern(QStringLiteral("\\A[0-9]{1,9}(\\.[0-9]{1,9}){0,3}\\z"));
    return pattern.match(version).hasMatch();
}

std::optional<Entry> readCatalog(const QByteArray &data, QString *error)
{
    // `error` may be null, and is written only on failure.
    const auto fail = [error](const QString &why) -> std::optional<Entry> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QString reason;
    const QVariant root = QVPropertyList::fromData(data, &reason);
    if (!root.isValid())
        return fail(reason.isEmpty() ? QStringLiteral("not a property list") : reason);
    if (root.typeId() != QMetaType::QVariantMap)
        return fail(QStringLiteral("the catalog is not a dictionary"));
    const QVariant product = root.toMap().value(QLatin1String(kProductKey));
    if (product.typeId() != QMetaType::QVariantMap)
        return fail(QStringLiteral("no \"Quirel\" dictionary"));
    const QVariantMap entry = product.toMap();
    const QVariant version = entry.value(QLatin1String(kVersionKey));
    if (version.typeId() != QMetaType::QString)
        return fail(QStringLiteral("no version"));
    Entry result;
    result.version = version.toString();
    if (!isValidVersion(result.version))
        return fail(QStringLiteral("the version is not digits and dots"));
    // The download is bounded by the size and must match it: no size, no
    // update.
    if (!byteCount(entry.value(QLatin1String(kSizeKey)), &result.size))
        return fail(QStringLiteral("no size of the archive"));
    // The unpacked size may be left out, and the Entry then keeps its default; one that is present
    // but malformed refuses the whole catalog.
    if (const QVariant unpacked = entry.value(QLatin1String(kUnpackedSizeKey));
        unpacked.isValid() && !byteCount(unpacked, &result.unpackedSize))
        return fail(QStringLiteral("the unpacked size is not a number of bytes"));
    const QVariant digest = entry.value(QLatin1String(kDigestKey));
    static const QRegularExpression hex(QStringLiteral("\\A[0-9A-Fa-f]{64}\\z"));
    // Checked before decoding because fromHex skips characters that are not hexadecimal. The 64
    // digits become the 32 raw bytes that QVSha256::result() also gives.
    if (digest.typeId() != QMetaType::QString || !hex.match(digest.toString()).hasMatch())
        return fail(QStringLiteral("no SHA-256 digest of the archive"));
    result.digest = QByteArray::fromHex(digest.toString().toLatin1());
    return result;
}

QString readMeLanguageCode(int language)
{
    switch (language) {
    case 1:
        return QStringLiteral("en");
    case 3:
        return QStringLiteral("sp");
    case 4:
        return QStringLiteral("de");
    // Any other number, 2 included, gets the French file.
    default:
        return QStringLiteral("fr");
    }
}

QString underscoredVersion(const QString &version)
{
    QString result = version;
    return result.replace(QLatin1Char('.'), QLatin1Char('_'));
}

QString readMeFileName(const QString &version, int language)
{
    // Version "1.2" in language 1 gives "Quirel_Update_1_2_en.html".
    return QStringLiteral("Quirel_Update_%1_%2.html")
        .arg(underscoredVersion(version), readMeLanguageCode(language));
}

QString archiveFileName(const QString &version)
{
    return QStringLiteral("Quirel_Update_%1.gz").arg(underscoredVersion(version));
}

QString packageFolderName(const QString &version)
{
    return QStringLiteral("Quirel_Update_%1.pkg").arg(underscoredVersion(version));
}

// An empty setting returns an empty address with `refused` false; a setting that cannot be used
// returns an empty address with `refused` true. `refused` may be null.
QUrl feedFolderUrl(const QString &setting, bool *refused)
{
    const QString text = setting.trimmed();
    if (refused)
        *refused = false;
    if (text.isEmpty())
        return {};
    QUrl folder;
    // A plain absolute path is taken as a local folder before any parsing as an address.
    if (text.startsWith(QLatin1Char('/'))) {
        folder = QUrl::fromLocalFile(text);
    } else if (const QUrl url(text, QUrl::StrictMode); url.isValid()) {
        const QString scheme = url.scheme().toLower();
        // Only https with a host, or file with an absolute path and no host, is accepted; plain
        // http is refused.
        if ((scheme == QLatin1String("https") && !url.host().isEmpty()) ||
            (scheme == QLatin1String("file") && url.host().isEmpty() &&
             QDir::isAbsolutePath(url.toLocalFile())))
            folder = url;
    }
    if (refused)
        *refused = folder.isEmpty();
    return folder;
}

QUrl feedFileUrl(const QUrl &folder, const QString &fileName)
{
    QUrl url = folder;
    QString path = url.path();
    // "/feed" and "/feed/" both lead to "/feed/" and the file's name.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + fileName);
    return url;
}

namespace {
QDateTime afterFrequency(int frequency, const QDateTime &date)
{
    switch (frequency) {
    case 2:
        return date.addDays(7);
    case 3:
        // addMonths keeps to the calendar: 31 January leads to the last day of February. Any
        // frequency other than 2 or 3 means daily.
        return date.addMonths(1);
    default:
        return date.addDays(1);
    }
}
} // namespace

QDateTime nextSearchDateForDisplay(int frequency, const QDateTime &lastSearch, const QDateTime &now)
{
    // Counted from the last search, so the date may already be past; with no search yet, it is one
    // second from now.
    return lastSearch.isValid() ? afterFrequency(frequency, lastSearch) : now.addSecs(1);
}

QDateTime computeNextSearchDate(bool searchOn, int frequency, const QDateTime &lastSearch,
                                const QDateTime &now)
{
    // An invalid date stands for no search at all.
    if (!searchOn)
        return {};
    return lastSearch.isValid() ? afterFrequency(frequency, lastSearch) : now.addSecs(2);
}

} // namespace QVUpdateCatalog
