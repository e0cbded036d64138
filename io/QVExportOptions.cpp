/*
 * Converts the export choices to and from their stored forms and into the options of the text and
 * HTML writers. Both ways in, fromInfo() and remembered(), start from a default object and pass
 * each stored number through numberIn() or flagOf(), so a bad value costs only its own choice.
 * info() and remember() are their counterparts and write flags as 0 or 1. The text format is also
 * stored under a key of its own, which rememberedTextFormat() reads.
 */
#include "io/QVExportOptions.h"

#include "platform/QVUserDefaults.h"

namespace {

QString defaultsKey(const char *name)
{
    return QLatin1String(QVExportOptions::kDefaultsPrefix) + QLatin1String(name);
}

// A stored number in [low, high], else `otherwise`.
int numberIn(const QVariant &value, int low, int high, int otherwise)
{
    bool ok = false;
    const int number = QVUserDefaults::intValueOf(value, &ok);
    return ok && number >= low && number <= high ? number : otherwise;
}

// Only 0 and 1 count as stored flags; a 2 gives the fallback rather than true.
bool flagOf(const QVariant &value, bool otherwise)
{
    return numberIn(value, 0, 1, otherwise ? 1 : 0) == 1;
}

} // namespace

QString QVExportOptions::separator() const
{
    switch (format) {
    case SemicolonText:
        return QStringLiteral(";");
    case TabText:
        return QStringLiteral("\t");
    default:
        return QString();
    }
}

QString QVExportOptions::extensionOfFormat(int format)
{
    switch (format) {
    case SemicolonText:
        return QStringLiteral("csv");
    case HTMLPage:
        return QStringLiteral("html");
    case HTMLSite:
        return QStringLiteral("site");
    // Tab-separated text ends here, and so does a number that is no format.
    default:
        return QStringLiteral("txt");
    }
}

QString QVExportOptions::titleOfEncoding(int encoding)
{
    switch (encoding) {
    case QVDelimitedTextExport::ISOLatin1:
        return QStringLiteral("ISO Latin 1");
    case QVDelimitedTextExport::UTF8:
        return QStringLiteral("Unicode (UTF-8)");
    case QVDelimitedTextExport::UTF16:
        return QStringLiteral("Unicode (UTF-16)");
    // Stands for MacOSRoman and for a number that is no encoding, so the result is never empty.
    default:
        return QStringLiteral("Mac OS Roman");
    }
}

QVDelimitedTextExport::Options QVExportOptions::textOptions(bool hasRowTotal) const
{
    QVDelimitedTextExport::Options options;
    options.separator = separator();
    options.encoding = encoding;
    options.header = header;
    options.breaks = breaks;
    // The choice itself stays untouched when the document has no total row, so it is still stored
    // as the user made it.
    options.total = total && hasRowTotal;
    return options;
}

QVHTMLExport::Options QVExportOptions::htmlOptions(bool hasRowTotal) const
{
    QVHTMLExport::Options options;
    options.header = header;
    options.breaks = breaks;
    options.total = total && hasRowTotal;
    // One options type serves both HTML formats, and this flag alone tells the site from the
    // single page.
    options.site = format == HTMLSite;
    return options;
}

QVariantMap QVExportOptions::info() const
{
    return {{QLatin1String(kPathKey), path},
            {QLatin1String(kFormatKey), format},
            {QLatin1String(kEncodingKey), encoding},
            {QLatin1String(kHeaderKey), header ? 1 : 0},
            {QLatin1String(kBreakKey), breaks ? 1 : 0},
            {QLatin1String(kTotalKey), total ? 1 : 0}};
}

QVExportOptions QVExportOptions::fromInfo(const QVariantMap &info)
{
    QVExportOptions options;
    options.path = info.value(QLatin1String(kPathKey)).toString();
    // The fallback is the member's default, read before it is assigned. The bounds name the first
    // and last format, so a format added after HTMLSite would read as the default until the upper
    // bound moves, here and in remembered().
    options.format = numberIn(info.value(QLatin1String(kFormatKey)), SemicolonText, HTMLSite, options.format);
    options.encoding = numberIn(info.value(QLatin1String(kEncodingKey)), QVDelimitedTextExport::MacOSRoman,
                                QVDelimitedTextExport::UTF16, options.encoding);
    options.header = flagOf(info.value(QLatin1String(kHeaderKey)), options.header);
    options.breaks = flagOf(info.value(QLatin1String(kBreakKey)), options.breaks);
    options.total = flagOf(info.value(QLatin1String(kTotalKey)), options.total);
    return options;
}

QVExportOptions QVExportOptions::remembered()
{
    QVExportOptions options;
    // Looks up a name behind the prefix, so "Format" is read from "QVGetExportFile - Format". The
    // path has no such key and stays empty.
    const auto stored = [](const char *name) { return QVUserDefaults::objectForKey(defaultsKey(name)); };
    options.format = numberIn(stored("Format"), SemicolonText, HTMLSite, options.format);
    options.encoding = numberIn(stored("Encoding"), QVDelimitedTextExport::MacOSRoman,
                                QVDelimitedTextExport::UTF16, options.encoding);
    options.header = flagOf(stored("Header"), options.header);
    options.breaks = flagOf(stored("Break"), options.breaks);
    options.total = flagOf(stored("Total"), options.total);
    return options;
}

void QVExportOptions::remember() const
{
    QVUserDefaults::setIntValueForKey(format, defaultsKey("Format"));
    QVUserDefaults::setIntValueForKey(encoding, defaultsKey("Encoding"));
    QVUserDefaults::setIntValueForKey(header ? 1 : 0, defaultsKey("Header"));
    QVUserDefaults::setIntValueForKey(breaks ? 1 : 0, defaultsKey("Break"));
    QVUserDefaults::setIntValueForKey(total ? 1 : 0, defaultsKey("Total"));
    // With tabs confirmed and then an HTML page, Format becomes 2 while Text Format stays 1.
    if (isText())
        QVUserDefaults::setIntValueForKey(format, defaultsKey("Text Format"));
}

int QVExportOptions::rememberedTextFormat()
{
    // Before any text export, the text format last stored as the format.
    const int fallback = numberIn(QVUserDefaults::objectForKey(defaultsKey("Format")), SemicolonText, TabText,
                                  SemicolonText);
    // The upper bound is TabText, so an HTML format is refused in both lookups. With no Text
    // Format stored, a Format of 1 gives tabs, and a Format of 2 gives semicolons.
    return numberIn(QVUserDefaults::objectForKey(defaultsKey("Text Format")), SemicolonText, TabText, fallback);
}
