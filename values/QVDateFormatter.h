#pragma once
// The formatter of date columns and date fields. It writes a date through a
// %-format and reads typed text back into a date leniently: what is missing
// is taken from today, digits may be typed without separators, month names
// are understood, and with natural language on, weekday names and the words
// for today, tomorrow, the day after and yesterday too. It also reads the
// text of a search criterion into a full or partial date.
//
// Conversions (a conversion's code is its place in kConversionCharacters):
//   %a %A  weekday name, short and full      %b %B  month name, short and full
//   %c     the locale's short date and time  %x %X  the locale's short date, short time
//   %d %e  day of month, 01 and 1            %j %J  day of year, 001 and 1
//   %m %n  month, 01 and 1                   %y %Y  year, 24 and 0024
//   %H %h  hour 0-23, 09 and 9               %I %i  hour 1-12, 09 and 9
//   %M     minute 00-59                      %S     second 00-59
//   %p     AM or PM                          %F     "000"
//   %w     weekday 0-6, Sunday 0             %W     week: Mondays of the year so far
//   %Z     the time zone's abbreviation      %z     its offset from GMT, +hhmm
// Any other character after "%", and a "%" ending the format, stay as text.
// Names, AM and PM are those of the running language (QVLocalization).
//
// Reading typed text, in this order:
//  1. blank text is an empty cell;
//  2. text that reads in full through the format itself, with a year from 0
//     to 2100, is that date (so that whatever the formatter writes reads
//     back as the same date, whatever the order of its fields);
//  3. the typed-date reader of QV_Date (numbers in the running order of
//     day, month and year);
//  4. text that reads through the format with a year outside 0-2100 is
//     refused;
//  5. otherwise the digits, the month names (and, with natural language,
//     the other words) are scanned and assigned to fields by the ordering
//     string; a month
//     written as a name takes no number, so the numbers are the day and the
//     year ("5 mars 2030"), and such a date past 2100 is refused, as the
//     format's own reading refuses it. A text holding a sign no date has
//     ("$8.50", "50 %") is no date, and neither is a number of three
//     digits or more where a day or a month is expected, and neither is a
//     text holding a word that no date is written with ("7 xyz").

#include "platform/QVCoding.h"
#include "platform/QVFoundationValues.h"
#include "values/QVFormatter.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

class QVDateFormatter : public QVFormatter, public QVCoding
{
public:
    static constexpr QLatin1StringView kConversionCharacters{"aAbBcdeFHhIijJmMnpSwWxXyYZz"};
    enum Conversion : int
    {
        ShortWeekday,        // %a 0
        Weekday,             // %A 1
        ShortMonth,          // %b 2
        Month,               // %B 3
        DateAndTime,         // %c 4
        Day,                 // %d 5
        DayUnpadded,         // %e 6
        Fraction,            // %F 7
        Hour,                // %H 8
        HourUnpadded,        // %h 9
        Hour12,              // %I 10
        Hour12Unpadded,      // %i 11
        DayOfYear,           // %j 12
        DayOfYearUnpadded,   // %J 13
        MonthNumber,         // %m 14
        Minute,              // %M 15
        MonthNumberUnpadded, // %n 16
        Meridiem,            // %p 17
        Second,              // %S 18
        WeekdayNumber,       // %w 19
        Week,                // %W 20
        Date,                // %x 21
        Time,                // %X 22
        ShortYear,           // %y 23
        Year,                // %Y 24
        ZoneName,            // %Z 25
        ZoneOffset           // %z 26
    };

    // Archive keys.
    static constexpr QLatin1StringView kFormatKey{"QVDateFormatter_Format"};
    static constexpr QLatin1StringView kNaturalLanguageKey{"QVDateFormatter_Natural_Language"};
    // The format of the short-date formatter when the locale gives none.
    static constexpr QLatin1StringView kFallbackShortFormat{"%d/%m/%y"};
    // Only years 0 to 2100 are taken from the format's own reading.
    static constexpr int kLargestFormatYear = 2100;

    QVDateFormatter();
    QVDateFormatter(const QString &dateFormat, bool allowNaturalLanguage);
    std::shared_ptr<QVDateFormatter> copy() const;

    // On the locale's short style (QVDates), else "%d/%m/%y"; no natural language.
    static std::shared_ptr<QVDateFormatter> shortDateFormatter();
    // A copy that writes every year in full where the format shows it in
    // two digits (%y, and inside the locale's formats %c and %x), for texts
    // that are read again: "7/4/26" would come back a century off.
    std::shared_ptr<QVDateFormatter> writingWholeYears() const;
    bool writesWholeYears() const { return mWritesWholeYears; }

    // A reference: readers on many threads at once would otherwise all
    // count the text's shared copies.
    const QString &dateFormat() const { return mDateFormat; }
    // Cuts the format into components and builds the ordering string again.
    void setDateFormat(const QString &dateFormat);
    bool allowsNaturalLanguage() const { return mAllowsNaturalLanguage; }
    void setAllowsNaturalLanguage(bool allows) { mAllowsNaturalLanguage = allows; }

    // The format cut into literal texts and two-character conversions.
    const QStringList &componentArray() const { return mComponentArray; }
    // Component index -> conversion code, for the conversion components.
    const QMap<int, int> &formatDictionary() const { return mFormatDictionary; }
    // The fields typed numbers go to, in order: D day, M month, Y year,
    // H hour, N minute, S second, X day of the year, W week of the year.
    QString orderingString() const { return mOrderingString; }
    // True when the format shows nothing but the calendar day (no time, no
    // zone, none of the locale's formats): then every instant of one local
    // day has the same text.
    bool showsOnlyTheDay() const;
    // The text of every instant of the local calendar day `day` under a
    // format that shows only the day, made without asking the time zone:
    // for texts made day by day (the exports'). Years before the era are
    // left to stringForObjectValue (the null date lies there).
    QString stringForDay(QDate day) const;

    // Empty for no value and for the null date; a text as it stands; a
    // number as its text; a date (QDateTime, QDate or QV_Date) through the format.
    QString stringForObjectValue(const QVariant &value) const override;
    QString editingStringForObjectValue(const QVariant &value) const { return stringForObjectValue(value); }
    QVAttributedString attributedStringForObjectValue(const QVariant &value,
                                                      const QVAttributedRun &defaultAttributes = {}) const;

    // Typed entry: `*out` becomes a QDateTime in local time, or an invalid
    // QVariant for blank text (true) and for text that is no date (false).
    bool getObjectValueForString(QVariant *out, const QString &text, QString *error) const override;
    // Search entry: `*out` becomes a QV_DateSearch (a partial or relative
    // date), a QV_Date, or an invalid QVariant (blank text: true; refused: false).
    bool getObjectValueForSearchForString(QVariant *out, const QString &text, QString *error) const;

    // The steps of reading, for those who need one alone.
    // The format's own reading of the whole text; invalid when it does not read.
    QDateTime dateFromFormat(const QString &text) const;
    // The lenient scan of digits and words; invalid when nothing is found.
    // A day or a month past its field's range is held at the nearest value
    // (the search reads "31/2" as the end of February).
    QDateTime scanEntryString(const QString &text) const;
    // A run of digits cut into date or time fields by an ordering string;
    // empty when the run cannot be cut.
    static QStringList decoupeDate(QStringView digits, const QString &orderingString);
    static QStringList decoupeTime(QStringView digits, const QString &orderingString);

    QString description() const;

    QString archiveClassName() const override { return QStringLiteral("QVDateFormatter"); }
    QStringList archiveClassChain() const override;
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

    friend bool operator==(const QVDateFormatter &a, const QVDateFormatter &b)
    {
        return a.mDateFormat == b.mDateFormat && a.mAllowsNaturalLanguage == b.mAllowsNaturalLanguage &&
               a.mWritesWholeYears == b.mWritesWholeYears;
    }

private:
    // Fields found while scanning; -1 until set.
    struct Fields
    {
        int year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;
        bool monthNamed = false; // the month came from its name, not from a number
        bool refused = false;    // a number that no field can take
        bool dayWord = false;    // a word for today or a day around it named the day
        // The day and the month as their digits wrote them, before they are
        // held within their range; -1 when no digits gave them.
        int writtenDay = -1, writtenMonth = -1;
    };
    struct Piece
    {
        int code; // -1 for literal text
        QString text;
    };

    // The scan; with `existingDaysOnly`, a text that writes its day and its
    // month (in digits or by name) names a day of the calendar or nothing:
    // "31/2/2025" is no date rather than the end of February.
    QDateTime scanEntry(const QString &text, bool existingDaysOnly) const;
    void divideDateFormat();
    void collectOrdering();
    void renderInto(QString &out, const QDateTime &date) const;
    // Month names always; the words for today and the days around it, and
    // weekday names, with `relativeWords` alone.
    Fields naturalLanguageSearch(const QString &text, bool relativeWords) const;
    void digitSearch(const QString &text, Fields &fields) const;
    // Whether every word of the text is one dates are written with: a month
    // or weekday name, AM or PM, a word of the language's long dates or of
    // this format, or an ordinal's ending on its number ("1er", "2nd").
    bool writesOnlyDateWords(const QString &text) const;

    QString mDateFormat;
    bool mAllowsNaturalLanguage = false;
    QMap<int, int> mFormatDictionary;
    QStringList mComponentArray;
    QString mOrderingString;
    std::vector<Piece> mPieces;                       // the components with their codes
    std::vector<std::pair<int, QString>> mReadPieces; // the same, literal texts folded for reading
    bool mNeedsLocalization = false;                  // names, AM and PM, the locale's formats
    bool mReadsLocaleFormats = false;                 // %c, %x or %X
    bool mWritesWholeYears = false;                   // never archived
};

using QVDateFormatterPtr = std::shared_ptr<QVDateFormatter>;
