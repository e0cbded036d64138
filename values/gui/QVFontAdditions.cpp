/*
 * Translates between QFont and stored font values, whose names carry weight and slant as a suffix,
 * and finds installed families from loosely written names. Reading follows a table of suffixes,
 * while writing produces just the bold and italic ones. The finder compares simplified names and
 * works on its own copy of the family list.
 */
#include "values/gui/QVFontAdditions.h"

#include <QFontDatabase>
#include <QHash>

namespace QVFontAdditions {

namespace {

struct StyleSuffix
{
    const char *suffix;
    QFont::Weight weight;
    bool italic;
};

// Longest first, so that "-BoldItalic" is not read as "-Italic".
const StyleSuffix styleSuffixes[] = {
    {"-BoldItalic", QFont::Bold, true},   {"-BoldOblique", QFont::Bold, true},
    {"-LightItalic", QFont::Light, true}, {"-LightOblique", QFont::Light, true},
    {"-Italic", QFont::Normal, true},     {"-Oblique", QFont::Normal, true},
    {"-Bold", QFont::Bold, false},        {"-Light", QFont::Light, false},
    {"-Medium", QFont::Medium, false},    {"-Black", QFont::Black, false},
    {"-Roman", QFont::Normal, false},     {"-Regular", QFont::Normal, false},
};

// A family's name as names are compared: its letters and digits, case
// folded.
QString familyKey(QStringView name)
{
    // "DejaVu Sans" and "dejavu-sans" both become "dejavusans".
    QString key;
    key.reserve(name.size());
    for (const QChar ch : name)
        if (ch.isLetterOrNumber())
            key += ch.toCaseFolded();
    return key;
}

} // namespace

bool qvEqualToFont(const QFont &a, const QFont &b)
{
    return a == b;
}

QFont qvFontFromValue(const QVFontValue &value)
{
    QString family = value.name;
    QFont::Weight weight = QFont::Normal;
    bool italic = false;
    for (const StyleSuffix &style : styleSuffixes) {
        const QLatin1String suffix(style.suffix);
        // The name must be longer than the suffix, so a name that is nothing but "-Bold" is kept
        // whole and the family never becomes empty.
        if (family.size() > suffix.size() && family.endsWith(suffix, Qt::CaseInsensitive)) {
            // "Helvetica-BoldOblique" loses 12 characters and leaves "Helvetica", bold and
            // slanted. A name without a known suffix stays whole, at normal weight and upright.
            family.chop(suffix.size());
            weight = style.weight;
            italic = style.italic;
            break;
        }
    }
    QFont font(family);
    // Qt rejects point sizes of 0 or below, so such a value leaves the font at its default size.
    if (value.size > 0)
        font.setPointSizeF(value.size);
    font.setWeight(weight);
    font.setItalic(italic);
    return font;
}

QVFontValue qvFontValueFromFont(const QFont &font, int flags)
{
    QString name = font.family();
    // Weights above bold, such as black, are also written as "-Bold"; demi-bold lies below the
    // limit and gets no suffix.
    const bool bold = font.weight() >= QFont::Bold;
    if (bold && font.italic())
        name += QLatin1String("-BoldItalic");
    else if (bold)
        name += QLatin1String("-Bold");
    else if (font.italic())
        name += QLatin1String("-Italic");
    // Qt reports -1 here for a font whose size was set in pixels.
    double size = font.pointSizeF();
    if (size <= 0)
        size = font.pixelSize(); // a pixel-sized font: pixels as points
    return QVFontValue{name, size, flags};
}

std::function<QString(const QString &)> qvSystemFamilyFinder()
{
    QHash<QString, QString> families;
    for (const QString &family : QFontDatabase::families()) {
        // A family several makers give is listed once more per maker, as
        // "Family [Maker]".
        const QString name = family.section(QStringLiteral(" ["), 0, 0);
        const QString key = familyKey(name);
        // The first spelling met for a key is kept, so entries of several makers fold into one.
        if (!families.contains(key))
            families.insert(key, name);
    }
    // The table is captured by value, because the lambda outlives this function's local variable.
    return [families](const QString &name) -> QString {
        if (families.isEmpty())
            return QString();
        // The full name is tried before any suffix is cut, so a family whose own name ends in "MT"
        // is still found.
        const QString key = familyKey(name);
        if (const auto found = families.constFind(key); found != families.cend())
            return *found;
        // The longer suffix comes first: "TimesNewRomanPSMT" is tried as "timesnewroman", and only
        // if that fails as "timesnewromanps".
        for (const QLatin1StringView suffix : {QLatin1StringView("psmt"), QLatin1StringView("mt")}) {
            if (key.size() > suffix.size() && key.endsWith(suffix)) {
                if (const auto found = families.constFind(key.chopped(suffix.size()));
                    found != families.cend())
                    return *found;
            }
        }
        return QString();
    };
}

} // namespace QVFontAdditions
