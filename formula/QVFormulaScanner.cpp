/*
 * Cuts a formula text into tokens, one for each call, from a single read position that all the
 * scanning calls share. For a quote or a left bracket, next() returns just that character; the
 * caller then asks for the text behind it and steps over the closing character itself. An
 * unrecognized token leaves the position unchanged, so a caller that wants to go on has to move
 * it, or it gets the same token again.
 */
#include "formula/QVFormulaScanner.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Other scripts have digits too, but from_chars reads only these ten; a digit of another script is
// left to the name scan.
bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

} // namespace

QVFormulaScanner::QVFormulaScanner(const QString &text, const QString &operators, QChar decimalSeparator)
    : mText(text), mOperators(operators), mDecimalSeparator(decimalSeparator)
{
}

void QVFormulaScanner::skipBlanks()
{
    while (mPosition < mText.size() && isBlank(mText.at(mPosition)))
        ++mPosition;
}

bool QVFormulaScanner::isAtEnd() const
{
    for (qsizetype i = mPosition; i < mText.size(); ++i)
        if (!isBlank(mText.at(i)))
            return false;
    return true;
}

// Works from `start` without moving the scanner, and writes `end` and `value` only on success.
// With a comma as separator, "12,5e3" is copied as "12.5e3" and gives 12500.
bool QVFormulaScanner::scanNumber(qsizetype start, qsizetype &end, double &value) const
{
    const qsizetype n = mText.size();
    qsizetype q = start;
    while (q < n && isAsciiDigit(mText.at(q)))
        ++q;
    const qsizetype integerDigits = q - start;
    qsizetype fractionDigits = 0;
    // The separator needs a digit on at least one side: "5," reads as 5 and ",5" as 0.5, while a
    // lone separator is no number.
    if (q < n && mText.at(q) == mDecimalSeparator &&
        (integerDigits > 0 || (q + 1 < n && isAsciiDigit(mText.at(q + 1))))) {
        ++q;
        const qsizetype fractionStart = q;
        while (q < n && isAsciiDigit(mText.at(q)))
            ++q;
        fractionDigits = q - fractionStart;
    }
    if (integerDigits == 0 && fractionDigits == 0)
        return false;
    // The exponent is taken only when it has digits. In "2e+" the number is 2 and the "e" is left
    // for the next token.
    if (q < n && (mText.at(q) == u'e' || mText.at(q) == u'E')) {
        qsizetype r = q + 1;
        if (r < n && (mText.at(r) == u'+' || mText.at(r) == u'-'))
            ++r;
        if (r < n && isAsciiDigit(mText.at(r))) {
            while (r < n && isAsciiDigit(mText.at(r)))
                ++r;
            q = r;
        }
    }
    std::string digits;
    digits.reserve(std::size_t(q - start));
    // Everything between `start` and `q` is an ASCII character or the separator, so narrowing to
    // char loses nothing.
    for (qsizetype i = start; i < q; ++i) {
        const QChar c = mText.at(i);
        digits.push_back(c == mDecimalSeparator ? '.' : char(c.unicode()));
    }
    // from_chars reads the C form whatever the process's locale says.
    const char *first = digits.data();
    const char *last = first + digits.size();
    // Inserting may move the buffer, so both pointers are taken again.
    if (*first == '.') {
        digits.insert(digits.begin(), '0');
        first = digits.data();
        last = first + digits.size();
    }
    double parsed = 0;
    const auto [ptr, error] = std::from_chars(first, last, parsed, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // Too large is an infinity, too small is 0.
        const std::size_t e = digits.find_first_of("eE");
        const bool negativeExponent = e != std::string::npos && e + 1 < digits.size() && digits[e + 1] == '-';
        parsed = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (error != std::errc() || ptr != last) {
        return false;
    }
    end = q;
    value = parsed;
    return true;
}

// The order of the attempts decides the token: "2A" is the number 2 and then the name "A", while
// "A2" is one name. For "  2" the token has before 0, start 2 and after 3.
QVFormulaScanner::Token QVFormulaScanner::next()
{
    Token token;
    token.before = token.start = token.after = mPosition;
    if (isAtEnd()) {
        token.kind = End;
        return token;
    }
    skipBlanks();
    token.start = mPosition;
    const qsizetype n = mText.size();

    // Operators first: a sign before a number is an operator, never part of it.
    qsizetype q = mPosition;
    while (q < n && mOperators.contains(mText.at(q)))
        ++q;
    // The whole run is consumed at once. If both "+" and "-" are operators, "+-" is one
    // OperatorRun without an operator index, not two operators.
    if (q > mPosition) {
        token.kind = q - mPosition == 1 ? Operator : OperatorRun;
        if (token.kind == Operator)
            token.operatorIndex = mOperators.indexOf(mText.at(mPosition));
        mPosition = token.after = q;
        return token;
    }

    double number = 0;
    // A failed number scan leaves `q` at mPosition, which the name scan below relies on.
    if (scanNumber(mPosition, q, number)) {
        token.kind = Number;
        token.number = number;
        mPosition = token.after = q;
        return token;
    }

    while (q < n && isNameCharacter(mText.at(q)))
        ++q;
    if (q > mPosition) {
        token.kind = Name;
        mPosition = token.after = q;
        return token;
    }

    switch (mText.at(mPosition).unicode()) {
    case u'(':
        token.kind = LeftParenthesis;
        break;
    case u')':
        token.kind = RightParenthesis;
        break;
    case u'[':
        token.kind = LeftBracket;
        break;
    case u']':
        token.kind = RightBracket;
        break;
    case u';':
        token.kind = Separator;
        break;
    case u'"':
        token.kind = Quote;
        break;
    default:
        // Nothing matched: the token covers nothing and the scanner stays
        // where it was.
        token.kind = Unrecognized;
        token.start = token.after = token.before;
        mPosition = token.before;
        return token;
    }
    mPosition = token.after = mPosition + 1;
    return token;
}

// The first space ends the skipping, so a tab after it belongs to the text.
QString QVFormulaScanner::scanTextConstant()
{
    const qsizetype n = mText.size();
    while (mPosition < n) {
        const QChar c = mText.at(mPosition);
        if (c == u' ' || !isBlank(c))
            break;
        ++mPosition;
    }
    const qsizetype start = mPosition;
    while (mPosition < n && mText.at(mPosition) != u'"')
        ++mPosition;
    return mText.mid(start, mPosition - start);
}

QString QVFormulaScanner::scanUpToRightBracket()
{
    skipBlanks();
    const qsizetype start = mPosition;
    while (mPosition < mText.size() && mText.at(mPosition) != u']')
        ++mPosition;
    return mText.mid(start, mPosition - start);
}

// The view points into the scanner's own text and must not outlive the scanner.
QStringView QVFormulaScanner::scanCharactersFromSet(QStringView characters)
{
    const qsizetype saved = mPosition;
    skipBlanks();
    const qsizetype start = mPosition;
    while (mPosition < mText.size() && characters.contains(mText.at(mPosition)))
        ++mPosition;
    if (mPosition == start) {
        // Nothing read: the blanks stay unread too.
        mPosition = saved;
        return {};
    }
    return QStringView(mText).mid(start, mPosition - start);
}
