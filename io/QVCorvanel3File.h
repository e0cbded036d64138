#pragma once
// The list files of the maker's earlier product, version 3 ("Corvanel 3"):
// a big-endian layout of fixed-width fields. This class reads such a file
// into plain data: the list's counts and font size, its displayed-row
// order, and per column the title, type, flags, presentation, formats,
// formula and values. Building a list from it is QVCorvanel3Import's work.
//
// Every count, length and offset of the file is checked against the data
// before it is used: a file that is cut short, that announces more than it
// holds or whose displayed rows name rows it does not have is refused with
// an "unreadable document" error that says what was wrong.
//
// Texts in these files are Mac OS Roman.

#include "platform/QVError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class QVCorvanel3File
{
public:
    // The version word at the start of the file; no other version is read.
    enum Version : quint16
    {
        Version20 = 0x20,
        Version21 = 0x21,
        Version22 = 0x22,
    };

    // Column types of the program's list.
    enum ColumnType : int
    {
        TextType = 0,
        NumberType = 16,
        DateType = 32,
    };

    // The type byte of a column descriptor; any value not listed is a plain number.
    enum FileColumnType : quint8
    {
        FileTextType = 0,
        FileCurrencyType = 2,
        FilePercentType = 3,
        FileDateType = 4,
    };

    // The flags byte of a column descriptor.
    enum ColumnFlag : quint8
    {
        ZeroShownBlankFlag = 0x02,
        UpperCaseFlag = 0x04,
    };

    // The list's number flags.
    enum NumberFlag : quint8
    {
        IntegerDigitZeroFlag = 0x80,  // integer placeholder "0", else "#"
        FractionDigitZeroFlag = 0x40, // fraction placeholder "0", else "#"
        LeadingMinusFlag = 0x20,      // negative numbers "-n", else "(n)"
        CurrencyBeforeFlag = 0x10,    // currency symbol before the number, else after
    };

    // The list's date flags.
    enum DateFlag : quint8
    {
        FourDigitYearFlag = 0x80,
        DayLeadingZeroFlag = 0x20,
    };

    // Alignment codes of the program's column patterns.
    enum Alignment : int
    {
        LeftAlignment = 0,
        RightAlignment = 1,
        CenterAlignment = 2,
    };

    // Total types of the program's column patterns.
    enum TotalType : int
    {
        LabelTotal = 1,
        CountTotal = 2,
        SumTotal = 16,
        AverageTotal = 32,
    };

    // What the program's number formatter is given: a classic format of a
    // positive, a zero and a negative part, and its separators.
    struct NumberFormat
    {
        QString format;
        QString decimalSeparator;
        QString thousandSeparator;
        bool hasThousandSeparators = true;
        bool operator==(const NumberFormat &) const = default;
    };

    // What the program's date formatter is given: a %-conversion format.
    struct DateFormat
    {
        QString format;
        bool allowNaturalLanguage = true;
        bool operator==(const DateFormat &) const = default;
    };

    // A date cell as stored: year 0, month 0 and day 0 is the empty date.
    struct Date
    {
        quint16 year = 0;
        quint8 month = 0;
        quint8 day = 0;
        bool isEmpty() const { return year == 0 && month == 0 && day == 0; }
        // The calendar day; invalid for the empty date and for a stored
        // date that names no day of the calendar (month 13, 31 April ...),
        // which the list keeps as an empty date as well.
        QDate toDate() const { return isEmpty() ? QDate() : QDate(year, month, day); }
        bool operator==(const Date &) const = default;
    };

    struct Column
    {
        // Descriptor, as stored.
        quint8 fileType = FileTextType;
        quint8 flags = 0;
        quint8 fileAlignment = 0;
        quint8 fileTotal = 0;

        // The column of the list.
        int type = TextType; // TextType, NumberType or DateType
        QString title;
        // The formula in the earlier product's notation ("C%d" references),
        // empty for a plain column; and the same with the references
        // rewritten to the program's identifiers ("[Rang %d]").
        QString formula;
        QString adjustedFormula;

        // The column's presentation.
        int width = 0;
        int decimals = 0; // at most maxDecimals
        int alignment = LeftAlignment;
        int headerAlignment = CenterAlignment;
        std::optional<int> totalType; // none: the pattern keeps its default
        bool isCurrency = false;
        bool isPercentage = false;
        bool showZero = true;
        bool upperCase = false;

        // The formatter of the column: number columns a number format,
        // date columns the list's date format, text columns in upper case
        // the text format "%M"; none of them: the type's default formatter.
        std::optional<NumberFormat> numberFormat;
        std::optional<DateFormat> dateFormat;
        QString textFormat;

        // Values, one per stored row, in the vector of the column's type;
        // a column without values keeps the empty values of a new column.
        bool hasValues = false;
        QList<double> numbers;
        QList<Date> dates;
        QStringList texts;

        bool hasFormula() const { return !formula.isEmpty(); }
        // The value of a stored row as the list's cells take it: a double,
        // a QDate (invalid for the empty date) or a string; invalid when
        // the column has no values or the row is out of range.
        QVariant valueAtRow(qsizetype row) const;
    };

    // The most decimals a column keeps: a double carries no more.
    static constexpr int maxDecimals = 15;

    quint16 version = Version20;
    quint16 recordCount = 0;     // R, versions 0x21 and 0x22
    quint32 extraLength = 0;     // N, version 0x22
    int fontSize = 0;            // points, the list text
    int numberOfRows = 0;        // stored rows
    QList<qint32> displayedRows; // stored-row indexes in display order

    // Format settings of the whole list.
    QString decimalSeparator;  // one character, or empty for a zero byte
    QString thousandSeparator; // one character, or empty for a zero byte
    QString currencySymbol;    // 0 to 3 characters
    quint8 numberFlags = 0;
    quint8 dateOrder = 0;
    quint8 dateFlags = 0;
    QString dateSeparator;
    // Built from the settings: the number prototype every number column's
    // format comes from, and the date format of every date column.
    QString numberPrototype;
    DateFormat dateFormat;

    QList<Column> columns;

    // Reads a whole file. Nothing, with an error of code 0x10000 whose
    // description says what is wrong, when the data is not such a list.
    static std::optional<QVCorvanel3File> readFromData(const QByteArray &data, QVError *error = nullptr);

    // The list's number prototype: sign or "(", currency prefix, integer
    // placeholder, ".", fraction placeholder, currency suffix, ")" when
    // negative numbers take parentheses. "-#.#" without currency.
    static QString numberPrototypeWithFlags(quint8 numberFlags, const QString &currencySymbol);

    // A column's number format from the list's prototype: n decimals, the
    // zero part shown or blank, decorated with the currency of the
    // prototype or with " %".
    static NumberFormat numberFormatWithProto(const QString &proto, const QString &decimalPt,
                                              const QString &thousandSep, int digits, bool showZero,
                                              bool isCurrency, bool isPerCent);

    // The list's date format: the order code's pattern (0 "%m %d %y",
    // 1 "%d %m %y", 2 "%y %m %d", 3 "%m %y %d", 4 "%d %y %m", 5 "%y %d %m";
    // a code above 5 reads as 0), "Y" for four-digit years, "e" for a day
    // without leading zero, the separator in place of the spaces (a space
    // when the file gives none).
    static QString dateFormatWithOrder(quint8 order, quint8 flags, const QString &separator);

    // Rewrites the earlier product's column references "C%d" into the
    // program's identifiers "[Rang %d]", from the highest column number
    // down, so that "C12" is rewritten before "C1" could match inside it.
    static QString adjustFormula(const QString &formula, int numberOfColumns);

    // Mac OS Roman bytes as text.
    static QString stringFromMacRoman(QByteArrayView bytes);
};
