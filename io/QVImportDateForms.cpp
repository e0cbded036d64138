// The forms in which a file writes dates, as the import tells them: a value
// is taken for a date only when it is written in one of them, whatever a
// lenient reading would make of it ("(860) 555-0154" is no day of 1954).
// This reading decides what a value is; the date it stores is read by the
// mapping's date formatter, and the two must agree.
//
// The forms:
// - three groups of digits with one separator, "/", ".", "-" or a space,
//   between them: day and month of one or two digits, a year of two or four, in the
//   order the import reads dates in, year first (2024-03-05), or day first;
// - a month's name with a day, a year or both, in the running language,
//   whole or shortened, with a weekday's name or the words the language
//   writes in its dates ("de"), the day possibly followed by a point or an
//   ordinal's letters ("5.", "1er", "3rd"): "5 mars 2024", "March 5, 2024",
//   "jueves, 5 de marzo de 2024", "5. März 2024", "mars 2024", "17-déc-26".
#include "io/QVImportMapping.h"

#include "values/QVDateAdditions.h"
#include "values/QVLocalization.h"

#include <QLocale>
#include <QSet>

#include <memory>

namespace {

bool isDateDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The names and words of the running language's dates, folded, without
// their points.
struct DateWords
{
    std::shared_ptr<const QVLocalization::Values> values;
    QHash<QString, int> months; // spelling -> 1..12
    QSet<QString> weekdays;
    QSet<QString> fillers; // the words a date pattern quotes ("de")
};

QString withoutPoints(QString word)
{
    while (word.endsWith(u'.'))
        word.chop(1);
    return word;
}

// The words quoted in a Qt date pattern ("dddd, d 'de' MMMM 'de' yyyy").
void addQuotedWords(QSet<QString> &words, const QString &pattern)
{
    bool quoted = false;
    QString piece;
    for (const QChar c : pattern) {
        if (c == u'\'') {
            if (quoted)
                for (const QString &word : piece.split(u' ', Qt::SkipEmptyParts))
                    words.insert(withoutPoints(QVLocalization::foldedText(word)));
            piece.clear();
            quoted = !quoted;
        } else if (quoted) {
            piece.append(c);
        }
    }
}

const DateWords &dateWords()
{
    // Each thread keeps the words of the localization it last read.
    thread_local DateWords words;
    std::shared_ptr<const QVLocalization::Values> values = QVLocalization::sharedManager().values();
    if (words.values == values)
        return words;
    words = DateWords();
    words.values = values;
    for (const auto &[spelling, month] : values->monthReadings)
        words.months.insert(withoutPoints(spelling), month);
    for (const auto &[spelling, day] : values->weekdayReadings)
        words.weekdays.insert(withoutPoints(spelling));
    for (const QLocale &locale : {values->namesLocale, values->patternLocale})
        for (const QLocale::FormatType type : {QLocale::LongFormat, QLocale::ShortFormat})
            addQuotedWords(words.fillers, locale.dateFormat(type));
    return words;
}

// Where the day, the month and the year stand in the formatter's format
// ("%m %d %Y": 1, 0, 2); day first when the format does not tell.
struct Places
{
    int day = 0, month = 1, year = 2;
};

Places placesOf(const QString &format)
{
    Places places;
    int found = 0;
    int day = -1, month = -1, year = -1;
    for (qsizetype i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != u'%')
            continue;
        const QChar letter = format[++i];
        if ((letter == u'd' || letter == u'e') && day < 0)
            day = found++;
        else if ((letter == u'm' || letter == u'n' || letter == u'b' || letter == u'B') && month < 0)
            month = found++;
        else if ((letter == u'Y' || letter == u'y') && year < 0)
            year = found++;
    }
    if (day >= 0 && month >= 0 && year >= 0)
        places = {day, month, year};
    return places;
}

bool validDay(int day, int month, int year, int yearDigits)
{
    if (month < 1 || month > 12 || day < 1)
        return false;
    // Without a year, or with two of its digits, the 29th of February may be.
    const int last = yearDigits == 4 ? DernierJourDuMois(month, year) : (month == 2 ? 29 : DernierJourDuMois(month, 2001));
    return day <= last && (yearDigits != 4 || (year >= 1 && year <= QVDateFormatter::kLargestFormatYear));
}

std::optional<QVImportMapping::DateForm> digitsForm(QStringView text, const Places &order)
{
    QList<QStringView> groups;
    QChar separator;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && isDateDigit(text[i]))
            continue;
        if (i < text.size()) {
            const QChar c = text[i];
            if (c != u'/' && c != u'.' && c != u'-' && c != u' ')
                return std::nullopt;
            if (!separator.isNull() && c != separator)
                return std::nullopt;
            separator = c;
        }
        if (i == start)
            return std::nullopt;
        groups.append(text.mid(start, i - start));
        start = i + 1;
    }
    if (groups.size() != 3)
        return std::nullopt;
    const auto tryOrder = [&groups](const Places &places) -> std::optional<QVImportMapping::DateForm> {
        const QStringView day = groups[places.day], month = groups[places.month], year = groups[places.year];
        if (day.size() > 2 || month.size() > 2 || (year.size() != 2 && year.size() != 4))
            return std::nullopt;
        QVImportMapping::DateForm form{day.toInt(), month.toInt(), year.toInt(), int(year.size())};
        if (!validDay(form.day, form.month, form.year, form.yearDigits))
            return std::nullopt;
        return form;
    };
    if (auto form = tryOrder(order))
        return form;
    if (groups[0].size() == 4)
        if (auto form = tryOrder({2, 1, 0}))
            return form;
    return tryOrder({0, 1, 2});
}

// A day or a year written in a named date: digits, the day possibly with an
// ordinal's letters. Nothing for any other word.
std::optional<std::pair<int, int>> numberOf(const QString &word)
{
    qsizetype digits = 0;
    while (digits < word.size() && isDateDigit(word[digits]))
        ++digits;
    if (digits == 0 || digits > 4)
        return std::nullopt;
    const QStringView rest = QStringView(word).mid(digits);
    static const QStringList ordinals{"er", "re", "e", "st", "nd", "rd", "th", "o", "a", "º", "ª"};
    if (!rest.isEmpty() && (digits > 2 || !ordinals.contains(rest.toString())))
        return std::nullopt;
    return std::pair(QStringView(word).left(digits).toInt(), int(digits));
}

std::optional<QVImportMapping::DateForm> namedForm(QStringView text)
{
    const DateWords &words = dateWords();
    int month = 0;
    QList<std::pair<int, int>> numbers; // value, digits
    QString word;
    const auto take = [&]() -> bool {
        if (word.isEmpty())
            return true;
        const QString folded = QVLocalization::foldedText(word);
        word.clear();
        if (const std::optional<std::pair<int, int>> number = numberOf(folded)) {
            numbers.append(*number);
            return numbers.size() <= 2;
        }
        if (const auto found = words.months.constFind(folded); found != words.months.cend()) {
            if (month != 0)
                return false;
            month = found.value();
            return true;
        }
        return words.weekdays.contains(folded) || words.fillers.contains(folded);
    };
    for (const QChar c : text) {
        if (c.isLetterOrNumber() || c == u'º' || c == u'ª') {
            word.append(c);
        } else if (c.isSpace() || c == u',' || c == u'.' || c == u'-' || c == u'/') {
            if (!take())
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (!take() || month == 0 || numbers.isEmpty())
        return std::nullopt;
    QVImportMapping::DateForm form;
    form.month = month;
    const auto isDay = [](const std::pair<int, int> &n) { return n.second <= 2 && n.first >= 1 && n.first <= 31; };
    if (numbers.size() == 1) {
        if (isDay(numbers[0]))
            form.day = numbers[0].first;
        else if (numbers[0].second == 4)
            form.year = numbers[0].first, form.yearDigits = 4;
        else
            return std::nullopt;
    } else {
        // The year is the number of four digits, else the second one.
        const int y = numbers[0].second == 4 ? 0 : 1;
        const std::pair<int, int> day = numbers[1 - y], year = numbers[y];
        if (!isDay(day) || (year.second != 2 && year.second != 4))
            return std::nullopt;
        form.day = day.first;
        form.year = year.first;
        form.yearDigits = year.second;
    }
    if (form.day != 0 && !validDay(form.day, form.month, form.year, form.yearDigits))
        return std::nullopt;
    if (form.yearDigits == 4 && (form.year < 1 || form.year > QVDateFormatter::kLargestFormatYear))
        return std::nullopt;
    return form;
}

} // namespace

std::optional<QVImportMapping::DateForm> QVImportMapping::dateFormOf(QStringView text) const
{
    text = text.trimmed();
    if (text.isEmpty() || text.size() > 64)
        return std::nullopt;
    if (isDateDigit(text.front()) && isDateDigit(text.back()))
        if (std::optional<DateForm> form = digitsForm(text, placesOf(mDateFormatter->dateFormat())))
            return form;
    return namedForm(text);
}

bool QVImportMapping::DateForm::writes(const QDate &day) const
{
    if (!day.isValid() || day.month() != month || (this->day != 0 && day.day() != this->day))
        return false;
    if (yearDigits == 4)
        return day.year() == year;
    if (yearDigits == 2)
        return day.year() % 100 == year;
    return true;
}
