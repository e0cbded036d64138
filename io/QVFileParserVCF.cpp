/*
 * Turns the bytes of a vCard file into cards that all share one list of fields. Loading finds the
 * text encoding, decodes and unfolds the text into lines, keeps the known properties of each card
 * as a range in one shared list, then walks those properties to find which fields the file needs.
 * A card is later made by copying that field list and filling it from the card's range.
 * Registering and reading have to name fields in the same way, because a value for an unregistered
 * field is dropped, and lines must be loaded before the fields are built.
 */
#include "io/QVFileParserVCF.h"

#include "io/QVTextCodec.h"
#include "values/QVCalendarFormat.h"
#include "values/QVDates.h"
#include "values/QVStringEncodingSniffer.h"
#include "values/QVTextFolding.h"
#include "values/QV_Date.h"

#include <QDate>

#include <algorithm>

namespace {

using Property = QVFileParserVCF::Property;
using QVStringAdditions::trimBlanks;

bool isBlank(QStringView text)
{
    return trimBlanks(text).isEmpty();
}

// Escapes undone in one pass, so that "\\n" stays a backslash and an n:
// "\n" (or "\N") and real line breaks become a space, "\,", "\;", "\:" and
// "\\" their character; any other backslash stays.
QString unescapeValue(QStringView raw)
{
    QString out;
    out.reserve(raw.size());
    const qsizetype n = raw.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = raw[i];
        // A backslash that ends the text has nothing to escape; it falls through to the last
        // branch, which keeps it.
        if (c == u'\\' && i + 1 < n) {
            const QChar next = raw[++i];
            switch (next.unicode()) {
            case u'n':
            case u'N':
                out.append(u' ');
                break;
            case u',':
            case u';':
            case u':':
            case u'\\':
                out.append(next);
                break;
            default:
                out.append(c).append(next);
                break;
            }
        } else if (c == u'\r' || c == u'\n') {
            // Lines were already cut at line breaks, so one can stand here only after
            // quoted-printable decoding: "=0D=0A" arrives as CR LF and makes one space, not two.
            out.append(u' ');
            if (c == u'\r' && i + 1 < n && raw[i + 1] == u'\n')
                ++i;
        } else {
            out.append(c);
        }
    }
    return out;
}

// Cut at every `separator` that no backslash escapes.
QList<QStringView> splitUnescaped(QStringView raw, char16_t separator)
{
    // The parts are views into `raw` with their escapes still in place, so callers unescape after
    // the cut: "A\;B;C" gives "A\;B" and "C", while unescaping first would give three parts. Text
    // without the separator, even empty text, gives one part.
    QList<QStringView> parts;
    qsizetype start = 0;
    const qsizetype n = raw.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (raw[i] == u'\\') {
            // Steps over the escaped character as well, so in "\\;" the second backslash escapes
            // nothing and the ";" does cut.
            ++i;
        } else if (raw[i] == separator) {
            parts.append(raw.sliced(start, i - start));
            start = i + 1;
        }
    }
    parts.append(raw.sliced(start));
    return parts;
}

// The lines of a street: cut at each escaped "\n" and at real line breaks.
QList<QStringView> streetLines(QStringView raw)
{
    // Needs the text still escaped, since unescapeValue would have turned each "\n" into a space.
    // Blank lines are kept as empty pieces, so n breaks give n + 1 pieces, and other escapes stay
    // for the caller to undo.
    QList<QStringView> lines;
    qsizetype start = 0;
    const qsizetype n = raw.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = raw[i];
        if (c == u'\\' && i + 1 < n) {
            if (raw[i + 1] == u'n' || raw[i + 1] == u'N') {
                lines.append(raw.sliced(start, i - start));
                start = i + 2;
            }
            // Passes over whatever was escaped, so that "\\n", an escaped backslash before an n,
            // is not taken for a line break.
            ++i;
        } else if (c == u'\n' || c == u'\r') {
            lines.append(raw.sliced(start, i - start));
            if (c == u'\r' && i + 1 < n && raw[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    lines.append(raw.sliced(start));
    return lines;
}

struct Parameter
{
    QStringView name; // empty for a bare value ("WORK" in vCard 2.1)
    QStringView value;
};

// Holds views into the line given to parseLine, so it may be used only while that string lives and
// stays unchanged.
struct ParsedLine
{
    QStringView name; // group dropped
    QList<Parameter> parameters;
    QStringView value;
};

// "group.NAME;param;param:value", with ";" and ":" inside double-quoted
// parameter values taken as text.
std::optional<ParsedLine> parseLine(QStringView line)
{
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n && line[i] != u';' && line[i] != u':')
        ++i;
    // Without ";" or ":" there is no property to read, and loadLines passes over the line.
    if (i == n)
        return std::nullopt;
    ParsedLine parsed;
    QStringView name = line.first(i);
    // "item1.EMAIL" gives "EMAIL": everything up to the last dot before the first ";" or ":" goes.
    if (const qsizetype dot = name.lastIndexOf(u'.'); dot >= 0)
        name = name.sliced(dot + 1);
    parsed.name = name.trimmed();
    while (i < n && line[i] == u';') {
        const qsizetype start = ++i;
        bool quoted = false;
        // The quotes stay in the parameter; loadLines takes them off a TYPE value itself.
        while (i < n && (quoted || (line[i] != u';' && line[i] != u':'))) {
            if (line[i] == u'"')
                quoted = !quoted;
            ++i;
        }
        const QStringView parameter = line.sliced(start, i - start);
        const qsizetype equal = parameter.indexOf(u'=');
        if (equal < 0)
            parsed.parameters.append({QStringView(), parameter.trimmed()});
        else
            parsed.parameters.append(
                {parameter.first(equal).trimmed(), parameter.sliced(equal + 1).trimmed()});
    }
    // The loop ends at the ":" or at the end of the line. The end means there is no value, as when
    // a quote left open has taken in the colon.
    if (i >= n || line[i] != u':')
        return std::nullopt;
    parsed.value = line.sliced(i + 1);
    return parsed;
}

bool equalsIgnoringCase(QStringView a, QLatin1StringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

std::optional<Property::Name> propertyName(QStringView name)
{
    // Names are matched whole and without case. A property not listed here gives nothing and is
    // left out by loadLines, so a new one needs a row here and a case in both registerProperty and
    // readProperty.
    static const std::pair<QLatin1StringView, Property::Name> names[] = {
        {QLatin1StringView("N"), Property::N},
        {QLatin1StringView("FN"), Property::FN},
        {QLatin1StringView("ORG"), Property::ORG},
        {QLatin1StringView("EMAIL"), Property::EMAIL},
        {QLatin1StringView("TEL"), Property::TEL},
        {QLatin1StringView("ADR"), Property::ADR},
        {QLatin1StringView("URL"), Property::URL},
        {QLatin1StringView("X-AIM"), Property::AIM},
        {QLatin1StringView("CATEGORIES"), Property::CATEGORIES},
        {QLatin1StringView("TITLE"), Property::TITLE},
        {QLatin1StringView("BDAY"), Property::BDAY},
    };
    for (const auto &[text, value] : names) {
        if (equalsIgnoringCase(name, text))
            return value;
    }
    return std::nullopt;
}

// The -1 tells decodeQuotedPrintable that an "=" does not begin an encoded byte.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// A quoted-printable value: "=XX" is a byte, a lone "=" at the end a soft
// break; the bytes are read in the value's character set, else as UTF-8 when
// they are, else as Windows Latin 1, which the writers of such cards use.
QString decodeQuotedPrintable(QStringView value, QStringView charset)
{
    QByteArray bytes;
    bytes.reserve(value.size());
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = value[i];
        if (c == u'=') {
            // Both digits must be present and valid: "=E9" becomes the single byte 0xE9, while
            // "=4" at the end of the value keeps its "=" and then its "4" as plain text.
            if (i + 2 < n && hexValue(value[i + 1]) >= 0 && hexValue(value[i + 2]) >= 0) {
                bytes.append(char(hexValue(value[i + 1]) << 4 | hexValue(value[i + 2])));
                i += 2;
            } else if (i + 1 < n) {
                bytes.append('=');
            }
            continue;
        }
        if (c.unicode() < 0x80)
            bytes.append(char(c.unicode()));
        else
            bytes.append(QStringView(&c, 1).toUtf8());
    }
    // An unknown character set name, or bytes that do not decode in the named one, fall through to
    // the guesses below.
    if (!charset.isEmpty()) {
        if (const auto number = QVStringEncodingSniffer::encodingForName(charset.toLatin1())) {
            if (auto text = QVTextCodec::decode(bytes, QVTextCodec::kWrappedEncodingFlag | *number))
                return *text;
        }
    }
    // UTF-8 has to be tried first, since Windows Latin 1 would read its bytes as separate letters:
    // "=C3=A9" is well-formed UTF-8 and gives one "é", while "=E9" alone is not and gets its "é"
    // from the last line.
    if (QVStringEncodingSniffer::isWellFormedUTF8(bytes))
        return QString::fromUtf8(bytes);
    return QVTextCodec::decodeLossy(bytes, QVTextCodec::WindowsCP1252);
}

// "1970-02-01" (or "19700201", with or without a time after "T") as a short
// date; any other text as it stands.
QString birthdayText(const QString &text)
{
    QStringView day = QStringView(text).trimmed();
    // A "T" counts as the start of a time only where a whole date fits before it: at 8 in
    // "19700201T0000", at 10 in "1970-02-01T00:00". An earlier "T" belongs to free text and is
    // left alone.
    if (const qsizetype t = day.indexOf(u'T'); t >= 8)
        day = day.first(t);
    int year = -1, month = 0, dayOfMonth = 0;
    const QList<QStringView> pieces = day.split(u'-');
    bool ok[3] = {false, false, false};
    // A date without a year such as "--0201" also splits in three, but its empty first piece fails
    // to parse, so the text is returned as it stands.
    if (pieces.size() == 3) {
        year = pieces[0].toInt(&ok[0]);
        month = pieces[1].toInt(&ok[1]);
        dayOfMonth = pieces[2].toInt(&ok[2]);
    } else if (day.size() == 8) {
        year = day.first(4).toInt(&ok[0]);
        month = day.sliced(4, 2).toInt(&ok[1]);
        dayOfMonth = day.sliced(6, 2).toInt(&ok[2]);
    }
    if (ok[0] && ok[1] && ok[2] && year > 0) {
        // A day the calendar has, written as the running localization's
        // short dates are ("04.09.1974" in German, "9/4/1974" in American
        // English), the year whole: as a new date column shows it, and as
        // the import reads it back.
        if (const QDate date(year, month, dayOfMonth); date.isValid()) {
            QString format = QVDates::localeDateFormat(QVDates::ShortStyle);
            if (!format.isEmpty()) {
                format.replace(QLatin1String("%y"), QLatin1String("%Y"));
                return QVCalendarFormat::render(QDateTime(date, QTime(0, 0)), format);
            }
            // Reached when the localization gives no short date format; if this gives no date
            // either, the text is returned unchanged.
            if (const auto packed = QV_Date::dateWithYearMonthDay(year, month, dayOfMonth))
                return packed->shortDate();
        }
    }
    return text;
}

struct PartName
{
    quint32 part;
    const char *name;
};

// For 0x10 to 0x70 the high hex digit is the place of the component in the ADR value, counted from
// one, so the fourth component, the city, is 0x40. The low digit counts the further lines of a
// split street.
constexpr PartName kAddressParts[] = {
    {0x10, "POST_OFFICE_BOX"},  {0x20, "EXTENDED_ADDRESS"},
    {0x30, "STREET_ADDRESS"},   {0x31, "STREET_ADDRESS_1"},
    {0x32, "STREET_ADDRESS_2"}, {0x33, "STREET_ADDRESS_3"},
    {0x34, "STREET_ADDRESS_4"}, {0x40, "CITY"},
    {0x50, "REGION"},           {0x60, "POSTAL_CODE"},
    {0x70, "COUNTRY"},
};

// In the order of the parts of an N value, as registerProperty and readProperty index it by the
// part's position; kMaxNameParts must stay equal to its length.
constexpr const char *kNamePartFields[] = {"VCF_N_FAMILY_NAME", "VCF_N_GIVEN_NAME", "VCF_N_ADDITIONNAL_NAMES",
                                           "VCF_N_HONORIFIC_PREFIXES", "VCF_N_HONORIFIC_SUFFIXES"};

constexpr quint32 kMaxNameParts = 5;
constexpr qsizetype kMaxAddressComponents = 7;
// Five lines take the parts 0x30 to 0x34, each of which has a name in kAddressParts. A higher
// limit needs more rows there, or addressFieldName answers with no name.
constexpr qsizetype kMaxStreetLines = 5;

QString latin1(const char *text)
{
    return QString::fromLatin1(text);
}

// Field names and codes of the kinds with a work, home and other field.
std::pair<QString, quint32> typedField(const char *stem, quint32 kind, quint8 workHome)
{
    // Expects 1 for work and 2 for home; any other value, such as the 0 passed for a mobile fax,
    // gives the "other" field.
    switch (workHome) {
    case 1:
        return {latin1(stem) + QLatin1StringView("_WORK"), kind | QVFileParserVCF::Work};
    case 2:
        return {latin1(stem) + QLatin1StringView("_HOME"), kind | QVFileParserVCF::Home};
    default:
        return {latin1(stem) + QLatin1StringView("_OTHER"), kind | QVFileParserVCF::Other};
    }
}

} // namespace

QVFileParserVCF::QVFileParserVCF(const QByteArray &data, const QString &fileType, const QString &filePath)
    : mDataInitial(data), mFileType(fileType), mFilePath(filePath)
{
}

// A cheap test on the first bytes, made before any decoding. Skipping zero bytes lets the same
// comparison find the text in one-byte encodings and in UTF-16 of either byte order. The whole
// "begin:vcard" must lie within `head`.
bool QVFileParserVCF::mayHoldCards(QByteArrayView head)
{
    // The zero bytes of UTF-16 left out, the letters compared without case.
    static constexpr char kBegin[] = "begin:vcard";
    constexpr qsizetype kLength = sizeof(kBegin) - 1;
    qsizetype matched = 0;
    for (const char byte : head) {
        if (byte == 0)
            continue;
        const char lower = byte >= 'A' && byte <= 'Z' ? char(byte + ('a' - 'A')) : byte;
        if (lower == kBegin[matched]) {
            if (++matched == kLength)
                return true;
        } else {
            // Restarting at 0 or 1 is enough because "b" occurs only at the start of the text
            // sought: in "bbegin:vcard" the second "b" fails as an "e" but counts as a new first
            // letter.
            matched = lower == kBegin[0] ? 1 : 0;
        }
    }
    return false;
}

// The order is fixed: loadLines decodes with what loadFileEncoding found, and loadCards reads the
// properties and card ranges that loadLines made. On failure `error`, when given, names the file
// if its path is known; on success it is not touched.
bool QVFileParserVCF::load(QVError *error)
{
    const auto fail = [&](int code) {
        if (error)
            *error = mFilePath.isEmpty() ? QVError(code) : QVError::withFilePath(code, mFilePath);
        return false;
    };
    if (mDataInitial.isEmpty())
        return fail(QVError::FileEmptyError);
    loadFileEncoding();
    loadLines();
    // Blank lines are not kept, so a file of nothing else counts as empty too.
    if (mLines.isEmpty())
        return fail(QVError::FileEmptyError);
    // Read, but not one card in it: said so, not called unreadable.
    if (mCards.empty())
        return fail(QVError::VCardWithoutCardsError);
    loadCards();
    return true;
}

// Splits the detected encoding in two: a general code, UTF-16 or UTF-32, in mFileEncoding, and the
// byte order in mFileUnicodeSwapped, which loadLines puts together again. mFileEncodingHeader is
// set for both wide forms, with or without a mark; mFileUnicodeHeader only when there is a mark to
// cut off.
bool QVFileParserVCF::loadFileEncoding()
{
    mFileEncoding = QVTextCodec::MacOSRoman;
    mFileEncodingHeader = mFileUnicodeSwapped = mFileUnicodeHeader = false;
    mMarkLength = 0;
    const quint32 found = QVTextCodec::encodingOfImportedData(mDataInitial, &mMarkLength);
    switch (found) {
    case QVTextCodec::UTF16BigEndian:
    case QVTextCodec::UTF16LittleEndian:
    case QVTextCodec::UTF32BigEndian:
    case QVTextCodec::UTF32LittleEndian:
        mFileEncoding = (found == QVTextCodec::UTF16BigEndian || found == QVTextCodec::UTF16LittleEndian)
                            ? QVTextCodec::UTF16
                            : QVTextCodec::UTF32;
        // Without a mark, UTF-16 told by its zero bytes.
        mFileEncodingHeader = true;
        mFileUnicodeHeader = mMarkLength > 0;
        mFileUnicodeSwapped = found == QVTextCodec::UTF16BigEndian || found == QVTextCodec::UTF32BigEndian;
        return true;
    default:
        break;
    }
    // Without a mark, UTF-16 shows in the letter B of "BEGIN" and its zero byte.
    if (mMarkLength == 0 && mDataInitial.size() >= 2) {
        if (mDataInitial[0] == '\0' && mDataInitial[1] == 'B') {
            mFileEncoding = QVTextCodec::UTF16;
            mFileEncodingHeader = mFileUnicodeSwapped = true;
            return true;
        }
        if (mDataInitial[0] == 'B' && mDataInitial[1] == '\0') {
            mFileEncoding = QVTextCodec::UTF16;
            mFileEncodingHeader = true;
            return true;
        }
    }
    mFileEncoding = found;
    return true;
}

// A file found to be UTF-16 or UTF-32 accepts only that one encoding. The mark's length tells
// which: 4 bytes is UTF-32, and anything else, including no mark at all, is UTF-16. For other
// files the wide encodings are refused and the whole data must decode in the one asked for.
bool QVFileParserVCF::validateFileEncoding(quint32 encoding) const
{
    if (mFileEncodingHeader) {
        const quint32 found = mMarkLength == 4 ? quint32(QVTextCodec::UTF32) : quint32(QVTextCodec::UTF16);
        return encoding == found;
    }
    if (encoding == QVTextCodec::UTF16 || encoding == QVTextCodec::UTF32)
        return false;
    if (encoding == QVTextCodec::UTF8)
        return QVStringEncodingSniffer::isWellFormedUTF8(mDataInitial);
    return QVTextCodec::canDecode(mDataInitial, encoding);
}

// Rebuilds everything from the file's own bytes, as the field list can change with the text. The
// code is taken as given, without asking validateFileEncoding, and the byte order stays as
// detected.
void QVFileParserVCF::setFileEncoding(quint32 encoding)
{
    mFileEncoding = encoding;
    loadLines();
    loadCards();
}

// Runs in three steps: decode the bytes, unfold them into logical lines, then sort the known
// properties of each line into cards. It clears what an earlier run left, so it can be run again
// after a change of encoding, but loadCards must follow, because the field list is not rebuilt
// here.
bool QVFileParserVCF::loadLines()
{
    mLines.clear();
    mProperties.clear();
    mCards.clear();

    QByteArrayView source(mDataInitial);
    quint32 decoding = mFileEncoding;
    if (mFileEncoding == QVTextCodec::UTF16 || mFileEncoding == QVTextCodec::UTF32) {
        const bool wide = mFileEncoding == QVTextCodec::UTF32;
        const qsizetype unit = wide ? 4 : 2;
        // The mark is cut only when its length fits the chosen encoding, so a two-byte mark stays
        // in place if UTF-32 is set by hand.
        if (mFileUnicodeHeader && mMarkLength == unit)
            source = source.sliced(unit);
        if (wide)
            decoding = mFileUnicodeSwapped ? QVTextCodec::UTF32BigEndian : QVTextCodec::UTF32LittleEndian;
        else
            decoding = mFileUnicodeSwapped ? QVTextCodec::UTF16BigEndian : QVTextCodec::UTF16LittleEndian;
        // Drops a cut-off last character: 7 bytes of UTF-16 are read as 6.
        source = source.first(source.size() / unit * unit);
    } else if (mFileEncoding == QVTextCodec::UTF8 && source.startsWith("\xEF\xBB\xBF")) {
        source = source.sliced(3);
    }
    QString text = QVTextCodec::decodeLossy(source, decoding);
    // CR LF must go first. Were lone CRs replaced before it, each CR LF would become two line
    // ends, and the blank line between them would stop the unfolding.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QChar(u'\0'), QChar(u' '));

    // Unfolding: a line that begins with a space or a tab goes on the line
    // before it, less that one character; a quoted-printable value that
    // ends with "=" goes on with the whole next line.
    bool canContinue = false;
    // Both flags guard mLines.last(): they become true only after a line has been appended. A
    // blank line clears canContinue, so an indented line after it starts a line of its own.
    bool softBreak = false;
    // Looks for the encoding before the first colon, so that a value of another kind ending in
    // "=", such as Base64 padding, does not swallow the next line. It is given the whole unfolded
    // line, because the later pieces of a value do not repeat its parameters.
    const auto endsInSoftBreak = [](const QString &line) {
        if (!line.endsWith(u'='))
            return false;
        const qsizetype colon = line.indexOf(u':');
        return colon > 0 && QStringView(line).first(colon).contains(QLatin1StringView("QUOTED-PRINTABLE"),
                                                                    Qt::CaseInsensitive);
    };
    for (QStringView physical : QStringView(text).tokenize(u'\n')) {
        if (softBreak) {
            QString &last = mLines.last();
            // Takes off the "=" that marked the break. The next line is added whole, its leading
            // blanks included, as they belong to the value here and are not a fold.
            last.chop(1);
            last.append(physical);
            softBreak = endsInSoftBreak(last);
            continue;
        }
        if (physical.isEmpty()) {
            canContinue = false;
            continue;
        }
        if ((physical[0] == u' ' || physical[0] == u'\t') && canContinue) {
            mLines.last().append(physical.sliced(1));
        } else {
            mLines.append(physical.toString());
            canContinue = true;
        }
        // Tested again after a fold too, since the part just added may itself end in a soft break.
        softBreak = endsInSoftBreak(mLines.last());
    }

    // Cards and their properties. A card ends at "END:VCARD" or where the
    // next begins; lines outside cards are not read.
    bool inCard = false;
    // A card is a half-open range of positions in mProperties: a first card with three properties
    // and a second with two give {0, 3} and {3, 5}. A card with no known property is kept as an
    // empty range.
    qsizetype cardFirst = 0;
    const auto closeCard = [&] {
        if (inCard)
            mCards.push_back({cardFirst, qsizetype(mProperties.size())});
        inCard = false;
    };
    for (const QString &line : std::as_const(mLines)) {
        const std::optional<ParsedLine> parsed = parseLine(line);
        if (!parsed)
            continue;
        if (equalsIgnoringCase(parsed->name, QLatin1StringView("BEGIN")) &&
            equalsIgnoringCase(parsed->value.trimmed(), QLatin1StringView("VCARD"))) {
            // Closes a card that lacks its END line before the next one starts; without an open
            // card this does nothing.
            closeCard();
            inCard = true;
            cardFirst = qsizetype(mProperties.size());
            continue;
        }
        if (equalsIgnoringCase(parsed->name, QLatin1StringView("END")) &&
            equalsIgnoringCase(parsed->value.trimmed(), QLatin1StringView("VCARD"))) {
            closeCard();
            continue;
        }
        if (!inCard)
            continue;
        const std::optional<Property::Name> name = propertyName(parsed->name);
        if (!name)
            continue;
        Property property;
        property.name = *name;
        bool quotedPrintable = false;
        QStringView charset;
        for (const Parameter &parameter : parsed->parameters) {
            QList<QStringView> types;
            if (parameter.name.isEmpty()) {
                // A bare value, as in "TEL;WORK;FAX:", is handled like a type, which also covers a
                // bare QUOTED-PRINTABLE.
                types.append(parameter.value);
            } else if (equalsIgnoringCase(parameter.name, QLatin1StringView("TYPE"))) {
                QStringView value = parameter.value;
                if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
                    value = value.sliced(1, value.size() - 2);
                types = value.split(u',');
            } else if (equalsIgnoringCase(parameter.name, QLatin1StringView("ENCODING"))) {
                quotedPrintable = equalsIgnoringCase(parameter.value, QLatin1StringView("QUOTED-PRINTABLE"));
            } else if (equalsIgnoringCase(parameter.name, QLatin1StringView("CHARSET"))) {
                charset = parameter.value;
            }
            for (QStringView type : std::as_const(types)) {
                type = type.trimmed();
                // CELL changes workHomeCell alone, so it has no effect on the kinds that read
                // workHome. WORK and HOME set both, and the last one given wins: "HOME,CELL"
                // leaves 2 in workHome and 3 in workHomeCell.
                if (equalsIgnoringCase(type, QLatin1StringView("WORK")))
                    property.workHome = property.workHomeCell = 1;
                else if (equalsIgnoringCase(type, QLatin1StringView("HOME")))
                    property.workHome = property.workHomeCell = 2;
                else if (equalsIgnoringCase(type, QLatin1StringView("CELL")))
                    property.workHomeCell = 3;
                else if (equalsIgnoringCase(type, QLatin1StringView("FAX")))
                    property.fax = true;
                else if (equalsIgnoringCase(type, QLatin1StringView("QUOTED-PRINTABLE")))
                    quotedPrintable = true;
            }
        }
        // Decoded once here, so that registerProperty and readProperty work on the same text.
        // Backslash escapes are still in it, and the text is a copy that no longer depends on the
        // line.
        property.value =
            quotedPrintable ? decodeQuotedPrintable(parsed->value, charset) : parsed->value.toString();
        mProperties.push_back(std::move(property));
    }
    // A last card without its END line still counts.
    closeCard();
    return true;
}

// Builds the name from the type and the part: Home with 0x40 gives "VCF_ADR_HOME_CITY", and NoType
// with 0x40 gives "VCF_ADR_CITY". A part missing from kAddressParts gives a null string.
QString QVFileParserVCF::addressFieldName(quint32 type, quint32 part)
{
    QString name = QStringLiteral("VCF_ADR_");
    switch (type & kTypeMask) {
    case NoType:
        break;
    case Work:
        name += QLatin1StringView("WORK_");
        break;
    case Home:
        name += QLatin1StringView("HOME_");
        break;
    default:
        name += QLatin1StringView("OTHER_");
        break;
    }
    for (const PartName &entry : kAddressParts) {
        if (entry.part == part)
            return name + latin1(entry.name);
    }
    return {};
}

// The low 16 bits of the treatment choose how addresses are spread: 0 gives a field for each of
// work, home and other, anything else one field for all. With 2, readProperty also keeps just the
// first that has text.
std::pair<QString, quint32> QVFileParserVCF::emailField(const Property &property) const
{
    if ((mMailTreatment & 0xFFFF) != 0)
        return {QStringLiteral("VCF_EMAIL"), EMail};
    return typedField("VCF_EMAIL", EMail, property.workHome);
}

// A fax is a fax whatever the order of its types, and its kind of number
// comes from its own types under any telephone treatment.
std::pair<QString, quint32> QVFileParserVCF::telephoneField(const Property &property) const
{
    if (property.fax) {
        if ((mFaxTreatment & 0xFFFF) != 0)
            return {QStringLiteral("VCF_FAX"), Fax};
        // There is no field for a mobile fax, so a fax whose last type is CELL goes with the
        // others.
        return typedField("VCF_FAX", Fax, property.workHomeCell == 3 ? 0 : property.workHomeCell);
    }
    if ((mTelTreatment & 0xFFFF) != 0)
        return {QStringLiteral("VCF_TEL"), Telephone};
    if (property.workHomeCell == 3)
        return {QStringLiteral("VCF_TEL_CELL"), Telephone | Mobile};
    return typedField("VCF_TEL", Telephone, property.workHomeCell);
}

// Under treatment 2 a card has a single address, so its fields carry no work or home in their
// names.
quint32 QVFileParserVCF::addressType(const Property &property) const
{
    if ((mADRTreatment & 0xFFFF) == 2)
        return NoType;
    return property.workHome == 1 ? Work : property.workHome == 2 ? Home : Other;
}

// The first registration of a name fixes its code and type; later ones are ignored. The position
// stored here holds only until loadCards sorts the fields.
void QVFileParserVCF::registerField(const QString &name, quint32 code, int type)
{
    if (mFieldIndex.contains(name))
        return;
    mFieldIndex.insert(name, mFields.size());
    mFields.append({name, code, type, std::nullopt});
}

// Registers the fields that readProperty may fill for the same property under the current
// treatments. The two must change together, because setCardField silently drops a value whose
// field is not registered.
void QVFileParserVCF::registerProperty(const Property &property, bool &addressSeen)
{
    const QStringView value(property.value);
    switch (property.name) {
    case Property::N:
        if (mNameTreatment == 1) {
            registerField(QStringLiteral("VCF_N_FN"), NameThenFormattedName);
        } else if (mNameTreatment == 2) {
            registerField(QStringLiteral("VCF_FN_N"), FormattedNameThenName);
        } else {
            // Only the parts that hold text in some card get a field: "Doe;John;;;" registers the
            // family and given names and none of the other three.
            const QList<QStringView> parts = splitUnescaped(value, u';');
            for (quint32 k = 0; k < kMaxNameParts && k < quint32(parts.size()); ++k) {
                if (!isBlank(unescapeValue(parts[k])))
                    registerField(latin1(kNamePartFields[k]), NameParts | (k + 1));
            }
        }
        break;
    case Property::FN:
        if (mNameTreatment == 1)
            registerField(QStringLiteral("VCF_N_FN"), NameThenFormattedName);
        else if (mNameTreatment == 2)
            registerField(QStringLiteral("VCF_FN_N"), FormattedNameThenName);
        else
            registerField(QStringLiteral("VCF_FN"), FormattedName);
        break;
    case Property::ORG: {
        const QList<QStringView> parts = splitUnescaped(value, u';');
        if (std::any_of(parts.begin(), parts.end(),
                        [](QStringView part) { return !isBlank(unescapeValue(part)); }))
            registerField(QStringLiteral("VCF_ORG"), Organization);
        break;
    }
    case Property::EMAIL: {
        const auto [name, code] = emailField(property);
        registerField(name, code);
        break;
    }
    case Property::TEL: {
        const auto [name, code] = telephoneField(property);
        registerField(name, code);
        break;
    }
    case Property::URL: {
        const auto [name, code] = typedField("VCF_URL", WebAddress, property.workHome);
        registerField(name, code);
        break;
    }
    case Property::AIM: {
        const auto [name, code] = typedField("VCF_AIM", InstantMessaging, property.workHome);
        registerField(name, code);
        break;
    }
    case Property::ADR: {
        // In the one-address treatment only the first address of a card counts.
        const bool skip = (mADRTreatment & 0xFFFF) == 2 && addressSeen;
        // Set after `skip` is worked out, so the card's first address gets through and the later
        // ones do not.
        addressSeen = true;
        if (skip)
            break;
        const quint32 type = addressType(property);
        const QList<QStringView> components = splitUnescaped(value, u';');
        for (qsizetype k = 0; k < kMaxAddressComponents && k < components.size(); ++k) {
            const QStringView raw = components[k].trimmed();
            if (isBlank(unescapeValue(raw)))
                continue;
            // Turns the position into a part code: the first component gives 0x10, the third, the
            // street, 0x30, and the seventh 0x70.
            const quint32 part = quint32(k + 1) * 0x10;
            if (part == 0x30 && (mADRTreatment & kSplitStreetFlag)) {
                const qsizetype lines = streetLines(raw).size();
                if (lines > kMaxStreetLines)
                    continue;
                // A street of three lines registers STREET_ADDRESS, STREET_ADDRESS_1 and
                // STREET_ADDRESS_2.
                for (qsizetype l = 0; l < lines; ++l)
                    registerField(addressFieldName(type, quint32(0x30 + l)),
                                  Address | type | quint32(0x30 + l));
                continue;
            }
            registerField(addressFieldName(type, part), Address | type | part);
        }
        break;
    }
    case Property::CATEGORIES:
        // Gathers the distinct categories of all the cards in the order they are met; the
        // comparison is case-sensitive, so "Work" and "work" are two.
        for (QStringView item : splitUnescaped(value, u',')) {
            const QString category = trimBlanks(unescapeValue(item));
            if (!category.isEmpty() && !mCategories.contains(category))
                mCategories.append(category);
        }
        registerField(QStringLiteral("VCF_CATEGORIES"), Categories);
        break;
    case Property::TITLE:
        registerField(QStringLiteral("VCF_TITLE"), Title);
        break;
    case Property::BDAY:
        registerField(QStringLiteral("VCF_BDAY"), Birthday, kDateFieldType);
        break;
    }
}

// Walks the properties of all the cards, so the field list is the union of what they need, then
// puts it in its final order. It starts from empty lists and can be run again on the same cards.
bool QVFileParserVCF::loadCards()
{
    mFields.clear();
    mFieldIndex.clear();
    mCategories.clear();
    for (const CardRange &card : mCards) {
        bool addressSeen = false;
        for (qsizetype p = card.first; p < card.end; ++p)
            registerProperty(mProperties[size_t(p)], addressSeen);
    }
    // Sorting by code makes the order of fields independent of which card names one first.
    std::stable_sort(mFields.begin(), mFields.end(),
                     [](const Field &a, const Field &b) { return a.code < b.code; });
    // The sort moved the fields, so the positions must be made again: setCardField and
    // cardHasValue use them to index straight into a card.
    mFieldIndex.clear();
    for (qsizetype i = 0; i < mFields.size(); ++i)
        mFieldIndex.insert(mFields[i].name, i);
    return true;
}

// Gives nothing both for a field the card does not have and for one without a value.
std::optional<QString> QVFileParserVCF::cardField(const Card &card, const QString &name)
{
    for (const Field &field : card) {
        if (field.name == name)
            return field.value;
    }
    return std::nullopt;
}

// Tells whether some field of the mask's kind holds text. A mask without type bits matches each
// type of that kind, and the other bits, such as the address part, are not compared: one filled
// city is enough for its whole address.
bool QVFileParserVCF::checkCardFields(const Card &card, quint32 mask)
{
    return std::any_of(card.begin(), card.end(), [mask](const Field &field) {
        if ((field.code & kKindMask) != (mask & kKindMask))
            return false;
        if ((mask & kTypeMask) != 0 && (field.code & kTypeMask) != (mask & kTypeMask))
            return false;
        return field.value && !field.value->isEmpty();
    });
}

// The index is valid for a card only because each card is a copy of mFields, with the same fields
// at the same positions.
bool QVFileParserVCF::cardHasValue(const Card &card, const QString &name) const
{
    const auto it = mFieldIndex.constFind(name);
    return it != mFieldIndex.cend() && card[*it].value && !card[*it].value->isEmpty();
}

// Without a separator the value replaces the field's (no value removes it);
// with one, a value that is not empty is added after the separator to a
// value that is not empty.
void QVFileParserVCF::setCardField(Card &card, const QString &name, const std::optional<QString> &value,
                                   const QString &separator) const
{
    const auto it = mFieldIndex.constFind(name);
    if (it == mFieldIndex.cend())
        return;
    Field &field = card[*it];
    // Tested with isNull and not isEmpty, so a separator that is there but has no characters still
    // joins.
    const bool joins = !separator.isNull();
    if (!value) {
        if (!joins)
            field.value.reset();
        return;
    }
    // With ", " as separator, the values "12", "" and "34" give "12, 34": the first is stored
    // without a separator, and the empty one adds nothing.
    if (joins) {
        if (value->isEmpty())
            return;
        if (field.value && !field.value->isEmpty()) {
            field.value = *field.value + separator + *value;
            return;
        }
    }
    field.value = *value;
}

// Called for a card's properties in file order, so where a field does not join its values, either
// the last one replaces the others or the case below must check that an earlier one is there.
void QVFileParserVCF::readProperty(Card &card, const Property &property) const
{
    const QString comma = QStringLiteral(", ");
    const QStringView value(property.value);
    switch (property.name) {
    case Property::N: {
        const QList<QStringView> parts = splitUnescaped(value, u';');
        // A part past the end of the value reads as empty, so a short N value such as "Doe;John"
        // needs no special care below.
        const auto part = [&parts](qsizetype k) {
            return k < parts.size() ? unescapeValue(parts[k]) : QString();
        };
        if (mNameTreatment == 1 || mNameTreatment == 2) {
            if (parts.size() < 2)
                break;
            const QString name = trimBlanks(QString(part(0) + QLatin1Char(' ') + part(1)));
            const QString field =
                mNameTreatment == 1 ? QStringLiteral("VCF_N_FN") : QStringLiteral("VCF_FN_N");
            // Under treatment 1 the name from N replaces whatever FN left; under 2 it only fills a
            // gap. The FN case does the reverse, so when both hold text the result does not depend
            // on which line comes first.
            if (name.isEmpty() || (mNameTreatment == 2 && cardHasValue(card, field)))
                break;
            setCardField(card, field, name);
            break;
        }
        // All five parts are set, blank ones to no value, so a second N line replaces the first
        // one entirely and leaves none of its parts behind.
        for (quint32 k = 0; k < kMaxNameParts; ++k) {
            const QString text = trimBlanks(part(k));
            setCardField(card, latin1(kNamePartFields[k]),
                         text.isEmpty() ? std::nullopt : std::optional(text));
        }
        break;
    }
    case Property::FN: {
        const QString text = unescapeValue(value);
        if (mNameTreatment == 1) {
            if (!cardHasValue(card, QStringLiteral("VCF_N_FN")))
                setCardField(card, QStringLiteral("VCF_N_FN"), text);
        } else if (mNameTreatment == 2) {
            setCardField(card, QStringLiteral("VCF_FN_N"), text);
        } else {
            setCardField(card, QStringLiteral("VCF_FN"), text);
        }
        break;
    }
    case Property::ORG: {
        // The organisation's name, then its units from the largest down;
        // blank parts are left out.
        QStringList names;
        for (QStringView raw : splitUnescaped(value, u';')) {
            const QString text = trimBlanks(unescapeValue(raw));
            if (!text.isEmpty())
                names.append(text);
        }
        if (!names.isEmpty())
            setCardField(card, QStringLiteral("VCF_ORG"), names.join(comma));
        break;
    }
    case Property::EMAIL: {
        // Under treatment 2 the first address with text wins. Otherwise addresses that share a
        // field are joined with ", ", two work addresses in the per-type fields included.
        if ((mMailTreatment & 0xFFFF) == 2 && checkCardFields(card, EMail))
            break;
        setCardField(card, emailField(property).first, unescapeValue(value), comma);
        break;
    }
    case Property::TEL: {
        const auto [name, code] = telephoneField(property);
        // Telephone and fax are tested apart, each with its own treatment, so a fax number never
        // keeps a telephone number out, nor the other way round.
        if ((code & kKindMask) == Telephone && (mTelTreatment & 0xFFFF) == 2 &&
            checkCardFields(card, Telephone))
            break;
        if ((code & kKindMask) == Fax && (mFaxTreatment & 0xFFFF) == 2 && checkCardFields(card, Fax))
            break;
        setCardField(card, name, unescapeValue(value), comma);
        break;
    }
    case Property::URL:
        setCardField(card, typedField("VCF_URL", WebAddress, property.workHome).first, unescapeValue(value),
                     comma);
        break;
    case Property::AIM:
        setCardField(card, typedField("VCF_AIM", InstantMessaging, property.workHome).first,
                     unescapeValue(value), comma);
        break;
    case Property::ADR: {
        // The first address of a kind wins (in the one-address treatment,
        // the first of the card).
        const quint32 type = addressType(property);
        // Must be asked before the loop: once the first component is stored, the test would be
        // true for the very address being read. An address whose components are all blank stores
        // nothing, so the next one of its kind is still taken.
        if (checkCardFields(card, Address | type))
            break;
        const QList<QStringView> components = splitUnescaped(value, u';');
        for (qsizetype k = 0; k < kMaxAddressComponents && k < components.size(); ++k) {
            const QStringView raw = components[k].trimmed();
            const QString text = trimBlanks(unescapeValue(raw));
            if (text.isEmpty())
                continue;
            const quint32 part = quint32(k + 1) * 0x10;
            if (part == 0x30 && (mADRTreatment & kSplitStreetFlag)) {
                // Cut from the raw text, while the line breaks are still there; `text` has them as
                // spaces already. The limit and the numbering must match registerProperty. An
                // empty line is stored as empty text, so the lines after it keep their places.
                const QList<QStringView> lines = streetLines(raw);
                if (lines.size() > kMaxStreetLines)
                    continue;
                for (qsizetype l = 0; l < lines.size(); ++l)
                    setCardField(card, addressFieldName(type, quint32(0x30 + l)), unescapeValue(lines[l]));
                continue;
            }
            setCardField(card, addressFieldName(type, part), text);
        }
        break;
    }
    case Property::CATEGORIES: {
        // Each category ends with ",", which the category tasks search for;
        // several lines of categories add up.
        QString text = unescapeValue(value);
        if (text.isEmpty())
            break;
        if (!text.endsWith(u','))
            text.append(u',');
        setCardField(card, QStringLiteral("VCF_CATEGORIES"), text, QStringLiteral(""));
        break;
    }
    case Property::TITLE:
        setCardField(card, QStringLiteral("VCF_TITLE"), unescapeValue(value));
        break;
    case Property::BDAY:
        setCardField(card, QStringLiteral("VCF_BDAY"), birthdayText(unescapeValue(value)));
        break;
    }
}

// Starts from the shared field list, so each card has the same fields in the same order, without a
// value where the card gives none. An index out of range gives that list with no values at all.
QVFileParserVCF::Card QVFileParserVCF::fieldsForCard(qint64 index) const
{
    Card card = mFields;
    if (index < 0 || index >= qint64(mCards.size()))
        return card;
    const CardRange &range = mCards[size_t(index)];
    for (qsizetype p = range.first; p < range.end; ++p)
        readProperty(card, mProperties[size_t(p)]);
    return card;
}

// Makes one sample card holding, for each field, the first text that a card in the file has for
// it. It stops as soon as no field is missing; a field that is blank throughout makes it read all
// the cards.
QVFileParserVCF::Card QVFileParserVCF::fieldsForValidation() const
{
    Card sample = mFields;
    qsizetype missing = sample.size();
    for (quint32 c = 0; c < cardCount() && missing > 0; ++c) {
        const Card card = fieldsForCard(c);
        for (qsizetype i = 0; i < sample.size(); ++i) {
            // A field is filled once and never with empty text, so `missing` goes down at most
            // once for each field and reaches zero exactly when all are filled.
            if (sample[i].value || !card[i].value || card[i].value->isEmpty())
                continue;
            sample[i].value = card[i].value;
            --missing;
        }
    }
    return sample;
}
