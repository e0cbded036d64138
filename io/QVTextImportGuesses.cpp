// How a file writes its numbers and dates, read off its samples: a file
// written where the decimal separator is a comma reads "12,50" and must not
// be read with the running locale's point, and a file whose dates read
// "24/12/2023" gives its day first whatever the locale says. Only samples
// that tell one reading from the other vote; with no vote (or a tie) the
// running locale's choice stands.
#include "io/QVTextImportOptions.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Digits with a point or a comma among them, a sign or a currency around.
const QRegularExpression &numberShape()
{
    static const QRegularExpression shape(
        QStringLiteral("^[-+(]?[^\\d.,]{0,3}\\s?(\\d[\\d\\s\\x{00A0}\\x{202F}'.,]*)\\s?[^\\d.,]{0,3}\\)?$"));
    return shape;
}

// Three numbers joined by "/", "." or "-" (a time may follow).
const QRegularExpression &dateShape()
{
    static const QRegularExpression shape(
        QStringLiteral("^(\\d{1,4})[/.\\-](\\d{1,2})[/.\\-](\\d{1,4})(\\s.*)?$"));
    return shape;
}

// The format the number's separators tell, or -1 when both could read it.
int numberFormatOf(const QString &field)
{
    // Without a point or a comma nothing is told (and no pattern is run).
    if (!field.contains(u'.') && !field.contains(u','))
        return -1;
    // "24.12.2023" is a date, whose points tell nothing of the numbers.
    if (dateShape().match(field).hasMatch())
        return -1;
    const QRegularExpressionMatch match = numberShape().match(field);
    if (!match.hasMatch())
        return -1;
    const QString digits = match.captured(1);
    const qsizetype point = digits.lastIndexOf(u'.');
    const qsizetype comma = digits.lastIndexOf(u',');
    if (point < 0 && comma < 0)
        return -1;
    // With both, the last one separates the decimals.
    if (point >= 0 && comma >= 0)
        return comma > point ? QVTextImportOptions::DecimalComma : QVTextImportOptions::DecimalPoint;
    const qsizetype at = std::max(point, comma);
    const int mark = comma >= 0 ? QVTextImportOptions::DecimalComma : QVTextImportOptions::DecimalPoint;
    // The same mark twice groups thousands ("1.234.567").
    if (digits.count(digits[at]) > 1)
        return mark == QVTextImportOptions::DecimalComma ? QVTextImportOptions::DecimalPoint
                                                         : QVTextImportOptions::DecimalComma;
    qsizetype after = 0;
    while (at + 1 + after < digits.size() && digits[at + 1 + after].isDigit())
        ++after;
    // "1,234" and "1.234" read either way; "12,50", "0,5" and "3.14159" do not.
    if (after == 3 && at > 0 && at <= 3 && digits[0] != u'0')
        return -1;
    return mark;
}

// The order the date's numbers tell, or -1 when more than one could read it.
int dateOrderOf(const QString &field)
{
    // What cannot be a date is told apart before the pattern runs.
    if (field.isEmpty() || !field.front().isDigit() ||
        (!field.contains(u'/') && !field.contains(u'.') && !field.contains(u'-')))
        return -1;
    const QRegularExpressionMatch match = dateShape().match(field);
    if (!match.hasMatch())
        return -1;
    const QString first = match.captured(1);
    const int a = first.toInt();
    const int b = match.captured(2).toInt();
    const int c = match.captured(3).toInt();
    if (first.size() > 2 || a > 31)
        return b <= 12 ? QVTextImportOptions::YearMonthDay : -1;
    if (a > 12 && a <= 31 && b <= 12)
        return QVTextImportOptions::DayMonthYear;
    if (b > 12 && b <= 31 && a <= 12)
        return QVTextImportOptions::MonthDayYear;
    Q_UNUSED(c);
    return -1;
}

// One sample's vote for a choice, when it tells one.
void countGuessVote(std::vector<qint64> &votes, int choice)
{
    if (choice >= 0 && size_t(choice) < votes.size())
        ++votes[size_t(choice)];
}

// The choice with the most votes; the fallback with none or a tie.
int majorityOf(const std::vector<qint64> &votes, int fallback)
{
    const auto best = std::max_element(votes.cbegin(), votes.cend());
    if (*best == 0 || std::count(votes.cbegin(), votes.cend(), *best) > 1)
        return fallback;
    return int(best - votes.cbegin());
}

} // namespace

QVTextImportOptions QVTextImportOptions::guessedFrom(const QVFileParser &parser)
{
    QVTextImportOptions options;
    options.encoding = parser.fileEncoding();
    options.separator = parser.fieldsSeparator();
    options.quote = parser.fieldsDelimiter();
    // The choice most samples of the first lines tell apart ("12,50" a
    // decimal comma, "24/12/2023" the day first); the running locale's when
    // none does or they are even. The lines are split once for both.
    std::vector<qint64> numberVotes(2, 0);
    std::vector<qint64> dateVotes(3, 0);
    const quint32 end = std::min<quint32>(parser.lineCount(), 200);
    QStringList fields;
    for (quint32 line = 0; line < end; ++line) {
        parser.fieldsAtLine(line, fields);
        for (const QString &field : std::as_const(fields)) {
            const QString sample = field.trimmed();
            countGuessVote(numberVotes, numberFormatOf(sample));
            countGuessVote(dateVotes, dateOrderOf(sample));
        }
    }
    options.numberFormat = majorityOf(numberVotes, runningNumberFormat());
    options.dateOrder = majorityOf(dateVotes, runningDateOrder());
    options.applyFormats();
    return options;
}
