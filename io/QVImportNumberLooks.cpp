// How a file writes the numbers of a field, which the new column of the
// field shows them as: as many decimals as its values have (none for years
// and counts), grouped only when the file groups them, with the currency
// sign they carry ("$12.50", "12,50 €").
#include "io/QVImportMapping.h"

#include <QChar>

#include <algorithm>

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isSpace(QChar c)
{
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F);
}

} // namespace

QVImportMapping::NumberLook QVImportMapping::NumberLook::of(QStringView text, QChar decimalSeparator)
{
    NumberLook look;
    text = text.trimmed();
    qsizetype first = 0;
    while (first < text.size() && !isAsciiDigit(text[first]))
        ++first;
    qsizetype last = text.size() - 1;
    while (last >= first && !isAsciiDigit(text[last]))
        --last;
    if (first > last)
        return look;
    // A currency sign before or after the digits.
    const auto currencyIn = [](QStringView part) -> std::optional<qsizetype> {
        for (qsizetype i = 0; i < part.size(); ++i)
            if (part[i].category() == QChar::Symbol_Currency)
                return i;
        return std::nullopt;
    };
    if (const std::optional<qsizetype> at = currencyIn(text.left(first))) {
        look.currency = text[*at];
        look.currencyFirst = true;
        look.currencySpaced = *at + 1 < first && isSpace(text[*at + 1]);
    } else if (const std::optional<qsizetype> after = currencyIn(text.mid(last + 1))) {
        look.currency = text[last + 1 + *after];
        look.currencySpaced = *after > 0 && isSpace(text[last + 1 + *after - 1]);
    }
    const QStringView digits = text.mid(first, last - first + 1);
    // The decimals: the digits after the last decimal separator; where it is
    // a comma, a point before other than three digits is one too (typed on
    // the keypad).
    qsizetype end = digits.size();
    qsizetype run = 0;
    while (run < end && isAsciiDigit(digits[end - 1 - run]))
        ++run;
    if (run < end) {
        const QChar mark = digits[end - 1 - run];
        if (mark == decimalSeparator || (decimalSeparator == u',' && mark == u'.' && run != 3)) {
            look.decimals = int(std::min<qsizetype>(run, QVNumberFormatPattern::kMaximumFractionDigits));
            end -= run + 1;
        }
    }
    // Anything else between two digits of the integer part groups them.
    for (qsizetype i = 1; i + 1 < end; ++i)
        if (!isAsciiDigit(digits[i]) && isAsciiDigit(digits[i - 1]) && isAsciiDigit(digits[i + 1]))
            look.grouped = true;
    return look;
}

QVImportMapping::NumberLook QVImportMapping::NumberLook::ofASCII(QByteArrayView bytes, char decimalSeparator)
{
    NumberLook look;
    const char *begin = bytes.data();
    const char *end = begin + bytes.size();
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const char *first = begin;
    while (first < end && !digit(*first))
        ++first;
    const char *last = end;
    while (last > first && !digit(last[-1]))
        --last;
    if (first == last)
        return look;
    // The only currency sign of ASCII.
    if (const char *sign = std::find(begin, first, '$'); sign != first) {
        look.currency = QStringLiteral("$");
        look.currencyFirst = true;
        look.currencySpaced = sign + 1 < first && sign[1] == ' ';
    } else if (const char *after = std::find(last, end, '$'); after != end) {
        look.currency = QStringLiteral("$");
        look.currencySpaced = after > last && after[-1] == ' ';
    }
    const char *integerEnd = last;
    const char *run = last;
    while (run > first && digit(run[-1]))
        --run;
    if (run > first) {
        const char mark = run[-1];
        const qsizetype decimals = last - run;
        if (mark == decimalSeparator || (decimalSeparator == ',' && mark == '.' && decimals != 3)) {
            look.decimals = int(std::min<qsizetype>(decimals, QVNumberFormatPattern::kMaximumFractionDigits));
            integerEnd = run - 1;
        }
    }
    for (const char *p = first + 1; p + 1 < integerEnd; ++p)
        if (!digit(*p) && digit(p[-1]) && digit(p[1])) {
            look.grouped = true;
            break;
        }
    return look;
}

void QVImportMapping::NumberLook::add(const NumberLook &other)
{
    decimals = std::max(decimals, other.decimals);
    grouped = grouped || other.grouped;
    if (currency.isEmpty() && !other.currency.isEmpty()) {
        currency = other.currency;
        currencyFirst = other.currencyFirst;
        currencySpaced = other.currencySpaced;
    }
}

std::shared_ptr<QVNumberFormatter> QVImportMapping::NumberLook::formatter() const
{
    auto formatter = QVNumberFormatter::defaultFormatter();
    QString section = grouped ? QStringLiteral(",0") : QStringLiteral("0");
    if (decimals > 0)
        section += u'.' + QString(decimals, u'0');
    if (!currency.isEmpty()) {
        const QString space = currencySpaced ? QStringLiteral("\u00A0") : QString();
        section = currencyFirst ? currency + space + section : section + space + currency;
        formatter->setCurrencySymbol(currency);
    }
    // One section: a negative value shows "-" before it.
    formatter->setFormat(section);
    return formatter;
}
