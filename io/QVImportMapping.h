#pragma once
// What the user decides about a file before it becomes a new list: per
// field of the file, whether it is imported, into which column title and
// type, and for the whole file where the data starts, whether a line gives
// the titles, and how numbers and dates are read. The mapping sheets are
// thin windows over this model; QVImportBuilder builds the list from it.
//
// Target modes:
// - AutomaticTitles: one new column per field, titled "Colonne %d";
// - FirstLineTitles: one new column per field, titled by the fields of the
//   first line to import, and the data starts one line later;
// - Template: the columns of a template list, each field assigned to one of
//   them (or to none).
//
// Reading a field: text is kept trimmed; a number is read by the number
// formatter, a date by the date formatter (by default one of the running
// date order). A field that does not read as its column's type becomes the
// type's empty value: never 0, never a made-up date.

#include "model/QVColumn.h"
#include "values/QVDateFormatter.h"
#include "values/QVNumberFormatter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

#include <functional>
#include <memory>
#include <optional>

class QVList;

class QVImportMapping
{
public:
    enum TargetMode : int
    {
        FirstLineTitles = 1,
        AutomaticTitles = 2,
        Template = 3,
    };

    // How a file writes the numbers of a field: the most decimals any value
    // has, whether some value groups its thousands, and the currency sign
    // the values carry (empty: none), before or after the digits, with a
    // space between or not. A new number column shows them so: "1970", not
    // "1,970.00"; "$12.50", not "12.50".
    struct NumberLook
    {
        int decimals = 0;
        bool grouped = false;
        QString currency;
        bool currencyFirst = false;
        bool currencySpaced = false;
        // The look of one value read as a number.
        static NumberLook of(QStringView text, QChar decimalSeparator);
        // The same for a value of ASCII bytes, read in one pass.
        static NumberLook ofASCII(QByteArrayView bytes, char decimalSeparator);
        // Both values' looks: the most decimals, grouping when either
        // groups, the first currency sign.
        void add(const NumberLook &other);
        // A number formatter of the look, with the running language's
        // separators.
        std::shared_ptr<QVNumberFormatter> formatter() const;
    };

    struct Field
    {
        bool on = true;
        // The field of the line (or of the card) this row stands for.
        qint32 fieldIndex = 0;
        // New-column modes: the column's title, and the one the user typed
        // (kept when the rows are rebuilt); empty when none was typed.
        QString title;
        QString typedTitle;
        quint32 type = QVColumn::Text;
        // A number field whose values are durations ("1:30:00"): read as
        // seconds, and its new column shows durations. Any change of type
        // drops it.
        bool duration = false;
        // How the values of a number field are written, which its new
        // column shows them as: none when the values were not all read.
        std::optional<NumberLook> look;
        // Template mode: the identifier of the template column it fills,
        // empty when unassigned.
        QString templateIdentifier;
        // vCard: the field's code (0x56090000 is the categories).
        quint32 code = 0;
        // The sample of the type check did not read as the type.
        bool typeError = false;
    };

    QVImportMapping();

    TargetMode targetMode() const { return mTargetMode; }
    void setTargetMode(TargetMode mode) { mTargetMode = mode; }
    // The first line to import, 1-based, as the user gives it.
    quint32 lineStart() const { return mLineStart; }
    void setLineStart(quint32 line) { mLineStart = std::max<quint32>(1, line); }
    // The first data line, 1-based: one after the titles line in
    // FirstLineTitles mode.
    quint32 firstDataLine() const { return mLineStart + (mTargetMode == FirstLineTitles ? 1 : 0); }
    // Line breaks inside fields become spaces. Off by default: a cell
    // holds its line breaks, and a list exported as text (whose fields
    // holding one are quoted) reads back as it was.
    bool flattensLineBreaks() const { return mFlattensLineBreaks; }
    void setFlattensLineBreaks(bool flatten) { mFlattensLineBreaks = flatten; }

    // A date whose year is written with two digits takes the century that
    // puts it between 94 years before today's year and 5 after ("12.04.31"
    // is 2031 in 2026). Back a century, such a date that reads after today
    // takes the century before instead (1931): a birth date, say. Off by
    // default; the mapping sheet offers it when the file holds such dates.
    bool twoDigitYearsBack() const { return mTwoDigitYearsBack; }
    void setTwoDigitYearsBack(bool back) { mTwoDigitYearsBack = back; }
    // Whether the value writes a date's year with two digits.
    bool writesTwoDigitYear(QStringView text) const;

    const std::shared_ptr<QVNumberFormatter> &numberFormatter() const { return mNumberFormatter; }
    // Nothing gives the default number formatter.
    void setNumberFormatter(std::shared_ptr<QVNumberFormatter> formatter);
    const std::shared_ptr<QVDateFormatter> &dateFormatter() const { return mDateFormatter; }
    // Nothing gives a formatter of the running date order.
    void setDateFormatter(std::shared_ptr<QVDateFormatter> formatter);
    // "%d %m %Y" in the order of the running locale (QVLocalization).
    static QString runningDateFormat();

    // The columns of a list in the order the mapping sheets offer them: the
    // shown ones in their display order, then the hidden ones by title.
    static std::vector<QVColumnPtr> columnsShownThenHidden(const QVList &list);

    QList<Field> &fields() { return mFields; }
    const QList<Field> &fields() const { return mFields; }
    qsizetype numberOfFieldsOn() const;
    // Makes the fields given text columns, which keep every value as
    // written; a template's columns keep their types.
    void keepFieldsAsText(const QList<qint32> &fieldIndexes);

    // Rebuilds the rows of a new-column mode for `fieldCount` fields; the
    // titles line is the line of the first line to import. Typed titles of
    // the previous rows survive by position. In AutomaticTitles mode, fields
    // beyond the titles line's fields start off.
    void buildFields(quint32 fieldCount, const QStringList &titlesLine);
    // Template mode: field k fills template column k (by identifier), as
    // far as there are fields; further fields are unassigned and off.
    void buildTemplateFields(quint32 fieldCount, const QStringList &templateIdentifiers);

    // The type after a click: text, number, date, text ...
    static quint32 nextType(quint32 type);
    void cycleTypeOfField(qsizetype row);
    // A typed title; the column title too in AutomaticTitles mode.
    void setTitleOfField(const QString &title, qsizetype row);
    // Switches a row on or off; it moves among the rows that are on by
    // its field index (on), or behind them (off). Answers its new row.
    qsizetype setFieldOn(bool on, qsizetype row);
    // Every row on when one is off, else every row off; the rows then come
    // on before off, each kind in field order.
    void switchAllFields();
    // Template mode: the template column (by identifier) a row fills, on;
    // none switches it off. A column is filled by one row: the row that had
    // it takes this row's former column in exchange (on), or none (off).
    void assignTemplateColumn(qsizetype row, const QString &identifier);

    // Reordering the rows that are on by dragging one of them: where `row`
    // goes when dropped between rows at `dropRow` (0 before the first row,
    // the row count after the last). A drop past the last row that is on
    // lands just after it. Nothing for a refused drop: a row that is off,
    // fewer than two rows on, or a place where the row already stands.
    std::optional<qsizetype> dropPosition(qsizetype row, qsizetype dropRow) const;
    // Moves it there; false when refused.
    bool dropField(qsizetype row, qsizetype dropRow);

    // The type check: each row's field of the sample line (the middle line
    // of the file), trimmed, read by the row's type; a failed reading marks
    // the row. Empty samples and text rows are never marked.
    // `templateTypes` gives the type of a template column by identifier.
    void validateTypes(const QStringList &sampleLine,
                       const std::function<quint32(const QString &)> &templateTypes = {});

    // The value of a field for a column of the type; the type's empty value
    // when the field is empty or does not read.
    QVariant valueOfField(const QString &text, quint32 type) const;
    bool fieldReadsAsType(const QString &text, quint32 type) const;
    // A stored value as text, for a column of another type: a number with
    // all its digits and the number format's decimal separator ("1,5"), a
    // date in the date format, a text as it is stored (not as its column
    // shows it); empty for any other type.
    QString textOfStoredValue(const QVColumn &column, quint32 row) const;
    // A field that tells its column is one of numbers: it reads as a
    // number, the spaces and grouping separators among its digits stand
    // between groups of three digits of its integer part, as number formats
    // group them ("1 234 567,5", not "965 79 82 46"), and it is no
    // telephone number written after its country's code ("+34 606 83 88
    // 74": a "+" followed by digits and spaces alone). The reading drops
    // such separators wherever they stand, so the value alone tells nothing.
    bool fieldIsNumberSample(const QString &text) const;
    // Hours, minutes and seconds as the program writes a duration: hours
    // of any number of digits, then minutes and seconds of two digits each,
    // below 60, joined by ":" ("1:30:00", "30:01:01", or without seconds
    // "1:30"). A number reads such a text as its seconds.
    static bool isDurationText(QStringView text);
    static std::optional<double> secondsOfDuration(QStringView text);
    // A field that tells its column is one of dates: it reads as a date,
    // its only letters are names of months and weekdays (the lenient
    // reading would take "Name000001" for a date, dropping the letters),
    // and it does not read as a number ("903,00" is no 903rd day): three
    // groups of digits alone ("31 03 2024", "24.12.2023") read as a
    // number only where they group thousands.
    // (Only a value written in one of the import's date forms, dateFormOf,
    // whose reading is the date it writes.)
    bool fieldIsDateSample(const QString &text) const;
    // The day, month and year a value writes when it is written in one of
    // the forms of dates a file holds (io/QVImportDateForms.cpp): three
    // groups of digits in the order the date formatter reads them, year
    // first or day first, or a month's name in the running language with a
    // day, a year or both. A day or year of 0 is not written; yearDigits
    // tells how many digits the year has (0, 2 or 4). Nothing for any other
    // value: a telephone number ("(617) 555-0142", "617.555.0142") is none,
    // though a lenient reading makes a day of it.
    struct DateForm
    {
        int day = 0;
        int month = 0;
        int year = 0;
        int yearDigits = 0;
        // The day read from the value is the one it writes.
        bool writes(const QDate &day) const;
    };
    std::optional<DateForm> dateFormOf(QStringView text) const;
    // Whether the spaces and grouping separators among the digits of the
    // text (at least one) all stand between groups of three digits of its
    // integer part: only such a text may be a number sample and not a
    // date sample of three groups of digits.
    bool groupsThousands(QStringView text) const;
    // The value of a field that reads as the type (a text reads as itself);
    // nothing when it is empty or does not read.
    std::optional<QVariant> readValue(const QString &text, quint32 type) const;

    // A date of three groups of ASCII digits ("24/12/2023", "2023-12-24")
    // read from its digits alone, for the date formatters of the import's
    // orders ("%d %m %Y", "%m %d %Y", "%Y %m %d"), when the reading does not
    // hang on today (no year of two digits) and its year is one the format
    // reads (up to 2100): its day, and whether the format read it (else the
    // day-first typed-date reader did). readValue(text, Date) is then
    // dateTime(). Nothing means: read it in full.
    struct DigitsDate
    {
        QDate day;
        bool throughFormat = true;
        // The day-first reading: the day's midnight exists in local time.
        bool midnightExists = false;
        QDateTime dateTime() const;
        // Both read as the same date and time.
        bool readsAsSame(const DigitsDate &other) const;
    };
    std::optional<DigitsDate> dateOfDigits(QStringView text) const;

    // Reads the plainest numbers straight from their bytes: ASCII digits
    // with at most one decimal separator between digits and a leading "-",
    // when the number formatter reads such a text just so (a plain format,
    // a one-character "." or "," decimal separator, no affix, grouping
    // separator or currency symbol that could take part of it). Its value
    // is then the one valueOfField gives; nothing means: use valueOfField.
    // Made for one import: it keeps what it needs of the formatter.
    class PlainNumbers
    {
    public:
        std::optional<double> read(QByteArrayView bytes) const;
        // Whether read gives a value, without working the value out where
        // its digits alone tell.
        bool reads(QByteArrayView bytes) const;
        // The same, for a number whose digits are grouped ("1 234,50",
        // "1,234.5"): the number formatter reads a text without what its
        // cleaning takes out of it (spaces, and its grouping separator of
        // one ASCII character), which is then read as above.
        std::optional<double> readGrouped(QByteArrayView bytes) const;
        // Whether readGrouped gives a value and the text is a number
        // sample (fieldIsNumberSample): what it takes out stands between
        // groups of three digits.
        bool readsGroupedSample(QByteArrayView bytes) const;

    private:
        friend class QVImportMapping;
        bool mOn = false;
        char mDecimal = '.';
        char mGrouping = 0; // none, or one the formatter's cleaning takes out
        bool mAllowsFloats = true;
        std::optional<double> mMinimum;
        std::optional<double> mMaximum;
    };
    PlainNumbers plainNumbers() const;

private:
    std::optional<QVariant> readNumber(const QString &field) const;
    std::optional<QVariant> readDate(const QString &field) const;

    TargetMode mTargetMode = FirstLineTitles;
    quint32 mLineStart = 1;
    bool mFlattensLineBreaks = false;
    bool mTwoDigitYearsBack = false;
    std::shared_ptr<QVNumberFormatter> mNumberFormatter;
    std::shared_ptr<QVDateFormatter> mDateFormatter;
    QList<Field> mFields;
};
