/*
 * Formats text from printf-style patterns and a list of QVariant arguments. formatWith walks the
 * pattern, parses each directive into a Directive, picks its argument and hands both to the
 * formatter for its kind of conversion. The number formatters rebuild a C directive for asprintf,
 * while text and characters are padded here. qvFormat and qvFormatCounts differ only in the locale
 * they pass: with one, plain integers are grouped in the figures of the running language, as
 * qvFigure does for a single count.
 */
#include "platform/QVFormat.h"

#include "platform/QVBundle.h"

#include <cmath>
#include <limits>

namespace {

// A width, precision or position of -1 means that the directive gave none, which differs from a
// given 0.
struct Directive
{
    QString flags;
    int width = -1;
    int precision = -1;
    int position = -1; // 0-based, from "%n$"
    bool longModifier = false;
    QChar conversion;
};

bool isFlag(QChar c)
{
    return c == u'-' || c == u'+' || c == u'0' || c == u' ' || c == u'#';
}

bool isLengthModifier(QChar c)
{
    return c == u'h' || c == u'l' || c == u'q' || c == u'z' || c == u't' || c == u'j' || c == u'L';
}

// Reads a run of decimal digits; -1 when there is none. Stops growing at a
// sane bound so that a hostile width cannot ask for a huge allocation.
int readNumber(const QString &format, qsizetype &i)
{
    int value = -1;
    while (i < format.size() && format.at(i).isDigit()) {
        const int digit = format.at(i).digitValue();
        // At the bound, 4096 * 10 + 9 still fits an int, so a run of digits of any length is read
        // to its end and stays at 4096.
        value = value < 0 ? digit : std::min(value * 10 + digit, 4096);
        ++i;
    }
    return value;
}

// Fills with spaces even under the "0" flag. A missing width, -1, is never above the text's size,
// so the text returns unchanged.
QString pad(const QString &text, const Directive &directive)
{
    if (directive.width <= text.size())
        return text;
    const QString fill(directive.width - text.size(), u' ');
    return directive.flags.contains(u'-') ? text + fill : fill + text;
}

// Flags "-" and width 8 with "lld" give "%-8lld". The length written in the pattern is dropped,
// because the integer callers always pass 64-bit values and name that size themselves.
QByteArray printfDirective(const Directive &directive, const char *lengthAndConversion)
{
    QByteArray result = "%";
    result += directive.flags.toLatin1();
    if (directive.width >= 0)
        result += QByteArray::number(directive.width);
    if (directive.precision >= 0)
        result += '.' + QByteArray::number(directive.precision);
    result += lengthAndConversion;
    return result;
}

// The digits in groups of three, as the locale separates them, whatever its
// rule for short numbers (Spanish would leave "1000.000").
QString groupedDigits(qlonglong value, const QLocale &locale)
{
    // Negated as unsigned, because the lowest qlonglong has no positive counterpart and a signed
    // negation would overflow.
    const QString digits = QString::number(value < 0 ? 0 - qulonglong(value) : qulonglong(value));
    const QString separator = locale.groupSeparator();
    QString text = value < 0 ? locale.negativeSign() : QString();
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // The digits still to come decide: 1234567 has 7, so separators go before index 1 (6 left)
        // and index 4 (3 left), giving 1,234,567 in US English.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += separator;
        text += digits.at(i);
    }
    return text;
}

QString formatInteger(const Directive &directive, const QVariant &arg, const QLocale *figures)
{
    const QChar c = directive.conversion;
    bool ok = false;
    qlonglong signedValue = arg.toLongLong(&ok);
    // Reached for text that is no whole number: "2.6" is read as a double and rounds to 3, and
    // text that is no number gives 0.
    if (!ok)
        signedValue = static_cast<qlonglong>(std::llround(arg.toDouble()));
    // A count in a sentence, in the figures of its language.
    if (figures && (c == u'd' || c == u'i' || c == u'u') && directive.flags.isEmpty() &&
        directive.width < 0 && directive.precision < 0)
        return groupedDigits(signedValue, *figures);
    if (c == u'd' || c == u'i') {
        return QString::asprintf(printfDirective(directive, "lld").constData(), signedValue);
    }
    // An unsigned 64-bit argument is read as such, to keep values above the signed range.
    qulonglong unsignedValue = arg.metaType().id() == QMetaType::ULongLong
                                   ? arg.toULongLong()
                                   : static_cast<qulonglong>(signedValue);
    // A plain %x of a negative int shows its 32-bit pattern, as in C.
    if (!directive.longModifier && signedValue < 0 && signedValue >= std::numeric_limits<qint32>::min())
        unsignedValue &= 0xFFFFFFFFull;
    const char *conversion = c == u'u' ? "llu" : c == u'o' ? "llo" : c == u'x' ? "llx" : "llX";
    return QString::asprintf(printfDirective(directive, conversion).constData(), unsignedValue);
}

// Takes no figure locale, so real numbers are not grouped even in qvFormatCounts.
QString formatReal(const Directive &directive, const QVariant &arg)
{
    const char conversion[2] = {static_cast<char>(directive.conversion.toLatin1()), 0};
    return QString::asprintf(printfDirective(directive, conversion).constData(), arg.toDouble());
}

QString formatObject(const Directive &directive, const QVariant &arg)
{
    QString text;
    if (arg.metaType().id() == QMetaType::QStringList)
        text = arg.toStringList().join(QStringLiteral(", "));
    else
        text = arg.toString();
    // Cut before padding, so the width counts the shortened text: "%5.3s" of "Quirel" gives two
    // spaces and "Qui". For %@ and %S a precision has no effect.
    if (directive.conversion == u's' && directive.precision >= 0)
        text.truncate(directive.precision);
    return pad(text, directive);
}

// Text gives its first character, or nothing when empty; a number is taken as one UTF-16 unit, so
// 65 gives "A".
QString formatCharacter(const Directive &directive, const QVariant &arg)
{
    QString text;
    const int type = arg.metaType().id();
    if (type == QMetaType::QString)
        text = arg.toString().left(1);
    else if (type == QMetaType::QChar)
        text = arg.toChar();
    else
        text = QChar(static_cast<char16_t>(arg.toUInt()));
    return pad(text, directive);
}

QString formatWith(const QString &format, const QVariantList &args, const QLocale *figures)
{
    QString result;
    result.reserve(format.size() + 16 * args.size());
    int nextArgument = 0;
    qsizetype i = 0;
    const qsizetype n = format.size();
    while (i < n) {
        const QChar ch = format.at(i);
        if (ch != u'%') {
            result += ch;
            ++i;
            continue;
        }
        // Marks the percent sign, so that a directive that turns out unfinished or unknown can be
        // copied as it was written.
        const qsizetype start = i++;
        if (i < n && format.at(i) == u'%') {
            result += u'%';
            ++i;
            continue;
        }
        Directive directive;
        // "%n$": positional argument.
        {
            // Looks ahead on a copy of i: in "%5d" no "$" follows the 5, so i stays put and the
            // digit is read again as the width.
            qsizetype j = i;
            const int number = readNumber(format, j);
            if (number > 0 && j < n && format.at(j) == u'$') {
                directive.position = number - 1;
                i = j + 1;
            }
        }
        while (i < n && isFlag(format.at(i))) {
            if (!directive.flags.contains(format.at(i)))
                directive.flags += format.at(i);
            ++i;
        }
        directive.width = readNumber(format, i);
        if (i < n && format.at(i) == u'.') {
            ++i;
            // A point without digits means precision 0, as in C.
            directive.precision = std::max(0, readNumber(format, i));
        }
        while (i < n && isLengthModifier(format.at(i))) {
            if (format.at(i) == u'l' || format.at(i) == u'q' || format.at(i) == u'j' ||
                format.at(i) == u'z' || format.at(i) == u't')
                directive.longModifier = true;
            ++i;
        }
        // The pattern ended inside a directive, so "100%" keeps its last sign.
        if (i >= n) {
            result += QStringView(format).mid(start);
            break;
        }
        directive.conversion = format.at(i++);
        static const QString known = QStringLiteral("@diuoxXcCsSfFeEgG");
        // An unknown conversion takes no argument, so later ones keep their place. "*" is among
        // them: "%*d" comes out as written.
        if (!known.contains(directive.conversion)) {
            result += QStringView(format).mid(start, i - start);
            continue;
        }
        // A positional directive does not advance the running index: "%2$@ %1$@" with a and b
        // gives "b a". A directive without an argument adds nothing to the result.
        const int index = directive.position >= 0 ? directive.position : nextArgument++;
        if (index < 0 || index >= args.size())
            continue;
        const QVariant &arg = args.at(index);
        switch (directive.conversion.unicode()) {
        case u'd':
        case u'i':
        case u'u':
        case u'o':
        case u'x':
        case u'X':
            result += formatInteger(directive, arg, figures);
            break;
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
            result += formatReal(directive, arg);
            break;
        case u'c':
        case u'C':
            result += formatCharacter(directive, arg);
            break;
        default: // @ s S
            result += formatObject(directive, arg);
            break;
        }
    }
    return result;
}

} // namespace

QString qvFormat(const QString &format, const QVariantList &args)
{
    return formatWith(format, args, nullptr);
}

QString qvFormatCounts(const QString &format, const QVariantList &args)
{
    // Kept in a local for the whole call, since formatWith receives only its address.
    const QLocale figures = qvFigureLocale();
    return formatWith(format, args, &figures);
}

QLocale qvLocaleForLanguage(int language)
{
    switch (language) {
    case QVBundle::English:
        return QLocale(QLocale::English, QLocale::UnitedStates);
    case QVBundle::French:
        return QLocale(QLocale::French, QLocale::France);
    case QVBundle::Spanish:
        return QLocale(QLocale::Spanish, QLocale::Spain);
    case QVBundle::German:
        return QLocale(QLocale::German, QLocale::Germany);
    // Any other language number gets the default locale of the application.
    default:
        return QLocale();
    }
}

// Asks the bundle on each call and stores nothing, so the figures follow the language it reports
// at that moment.
QLocale qvFigureLocale()
{
    return qvLocaleForLanguage(QVBundle::mainBundle().language());
}

QString qvFigure(qint64 count)
{
    return groupedDigits(count, qvFigureLocale());
}
