#pragma once
// What the field-mapping sheets of a delimited text file edit: how the file
// is read (encoding, separator, quote), how its numbers and dates are read
// (decimal separator, order of the day, month and year) and the mapping of
// its fields (QVImportMapping). The sheets are windows over this value; the
// import applies it to a parser of the whole file.
//
// The preview reads only the head of a file (readHead): a sheet over a large
// file opens as fast as over a small one, and the whole file is read once,
// when the user confirms.
//
// Import profiles: the options saved under a name in the user defaults
// (io/QVImportProfiles), one store per sheet (its key below).

#include "io/QVFileParser.h"
#include "io/QVImportPairing.h"
#include "io/QVImportMapping.h"
#include "platform/QVError.h"
#include "values/QVNumberFormatter.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <utility>
#include <optional>
#include <vector>

class QVList;

class QVTextImportOptions
{
public:
    enum DateOrder : int
    {
        DayMonthYear = 0,
        MonthDayYear = 1,
        YearMonthDay = 2,
    };
    enum NumberFormat : int
    {
        DecimalPoint = 0, // 1,234.5
        DecimalComma = 1, // 1 234,5
    };

    quint32 encoding = 4; // UTF-8 (QVTextCodec)
    QString separator;    // "\t", ";", "," or another one-character text
    QString quote;        // empty or "\""
    int numberFormat = DecimalPoint;
    // One of the user's number formats chosen in its stead: its separators
    // read the numbers. None: the decimal separator of numberFormat.
    QVNumberFormatterConstPtr chosenNumberFormatter;
    int dateOrder = DayMonthYear;
    QVImportMapping mapping;

    // The choices of the running locale.
    static int runningDateOrder();
    static int runningNumberFormat();
    static QString dateFormatOfOrder(int order);
    // What the parser found in the file, the number format and date order
    // its samples tell (else the running locale's) and the mapping's
    // formatters.
    static QVTextImportOptions guessedFrom(const QVFileParser &parser);
    // Gives the mapping the formatters of the number and date choices.
    void applyFormats();
    // The number format the mapping reads with: the chosen one, else the
    // one of the decimal separator.
    static QVNumberFormatterPtr formatterOfNumberFormat(int numberFormat);
    // Makes the parser read as the options say (only what differs is set,
    // each setter re-reading the file).
    void applyToParser(QVFileParser &parser) const;
    // The text reads as a date in the chosen order and as another date (or
    // reads only) in some other order: a sample the user should look at. A
    // date written in digits reads in another order only where its groups
    // make a day and a month in that order ("12/31/2024" reads month first
    // alone), not where a lenient reading would make something of them.
    bool readsDifferentlyInAnotherOrder(const QString &text) const;
    // The same question over many texts: the readers of the other orders
    // are made once. `chosen` is what the text reads as in the chosen order
    // (nothing when it does not read).
    class OtherDateOrders
    {
    public:
        explicit OtherDateOrders(const QVTextImportOptions &options);
        bool readDifferently(const QString &text, const std::optional<QVariant> &chosen) const;
        // The same for a text that reads from its digits in the chosen order
        // (QVImportMapping::dateOfDigits): the other orders are read from
        // the digits too where they can be.
        bool readDifferently(const QString &text, const QVImportMapping::DigitsDate &chosen) const;

    private:
        std::vector<QVImportMapping> mOthers;
        std::vector<int> mOrders; // the order each of mOthers reads in
    };

    // The mapping's rows rebuilt for the parser's fields (new-column modes),
    // each typed by what its values on every data line read as: a number
    // when every value not empty is a number sample, else a date when every
    // one is a date sample (QVImportMapping::fieldIsNumberSample,
    // fieldIsDateSample). A field holding a code of digits (isCodeOfDigits)
    // on any line is text, and so is one holding a value longer than any
    // number or date is written (kLongestTypedValue characters, trimmed): a
    // note of megabytes is not read through as a number and a date. A field
    // whose title tells it holds postcodes or telephone numbers
    // (digitCodeOfTitle) is text too when every value is such a code
    // (isDigitCode).
    void buildFieldsFor(const QVFileParser &parser);
    static constexpr qsizetype kLongestTypedValue = 1000;
    // A zero followed by digits and group spaces, at least two digits in
    // all ("06000", "007", "02 95 63 23 59"): a code or a telephone number
    // to keep as written, not a number ("0" and "0,5" are numbers).
    static bool isCodeOfDigits(QStringView text);
    // What a field's title says it holds when that is a code written in
    // digits rather than a quantity: postcodes ("Code postal", "PLZ",
    // "ZIP") or telephone numbers ("Téléphone", "Móvil"). Such codes are
    // written, never counted, even without a leading zero: "75014" read as
    // a number would show, and print on an address label, as "75 014,00".
    enum class DigitCode
    {
        None,
        Postcode,
        Telephone,
    };
    static DigitCode digitCodeOfTitle(const QString &title);
    // The value is such a code as written: digits alone, 3 to 10 of them for
    // a postcode, 6 to 15 for a telephone number; an amount ("29,99", "30")
    // in a column titled "Telefon" of a budget is none.
    static bool isDigitCode(QStringView value, DigitCode kind);
    // Import into a list: field k fills the k-th of `identifiers`.
    void buildTemplateFieldsFor(const QVFileParser &parser, const QStringList &identifiers);
    // The same, each field paired with a column of `list` among
    // `identifiers` that keeps the values of its sample lines
    // (QVImportPairing); a field no such column is left for stays unpaired
    // and off. The line above the first one imported, when there is one,
    // titles the fields.
    void buildTemplateFieldsFor(const QVFileParser &parser, const QVList &list,
                                const QStringList &identifiers, quint32 sampleLines = 200);
    // The values of the fields that are on the import would lose or
    // replace, their column's type not reading them as written
    // (QVImportPairing::fateOfValue), over at most `lines` lines from the
    // first data line; `wholeFile` tells whether these were all the file's.
    // `list` gives the types of a list's columns.
    QVImportPairing::Losses losses(const QVFileParser &parser, const QVList *list, quint32 lines,
                                   bool *wholeFile = nullptr) const;
    // The dates of the fields that are on, going into date columns, whose
    // year is written with two digits, over at most `lines` lines from the
    // first data line (`wholeFile` tells whether these were all the
    // file's): how many, how many read as days after today (before the
    // mapping moves them back a century, when it does), and the first and
    // last year they are read in, for each century they are read in.
    struct TwoDigitYears
    {
        qsizetype count = 0;
        qsizetype afterToday = 0;
        QMap<int, std::pair<int, int>> centuries; // century (year / 100) to first and last year
    };
    TwoDigitYears twoDigitYears(const QVFileParser &parser, const QVList *list, quint32 lines,
                                bool *wholeFile = nullptr) const;
    // New columns: the fields (by their index in the line) made text columns.
    void keepFieldsAsText(const QList<qint32> &fieldIndexes);
    // The values of the fields that are on, going into text columns, that
    // are longer than a cell holds (QVStringArray::kMaxStringLength, as the
    // import trims them): how many, and where the first kToldLongValues of
    // them stand (the 1-based line of the file, the field's row in the
    // mapping). Only lines longer than a cell can hold one, so that the
    // count over a large file costs a look at its line index.
    struct LongValue
    {
        quint32 line = 0;
        qsizetype row = 0;
    };
    struct LongValues
    {
        qsizetype count = 0;
        QList<LongValue> first;
    };
    static constexpr qsizetype kToldLongValues = 5;
    LongValues longValues(const QVFileParser &parser, const QVList *list) const;

    // The whole file, read as the options say; nothing with the error for a
    // file that cannot be read or holds no line.
    std::unique_ptr<QVFileParser> parserOfFile(const QString &path, const QString &type,
                                               QVError *error = nullptr) const;

    // The first complete lines of a file, at most `lines` of them (all of a
    // shorter file), read without reading the rest of it.
    struct Head
    {
        QByteArray bytes;
        bool whole = false; // the head is the whole file
        qint64 fileSize = 0;
    };
    static std::optional<Head> readHead(const QString &path, quint32 lines, QVError *error = nullptr);

    // --- profiles
    static constexpr const char *kNewListProfilesKey = "QVList_Open_File_Parser_Profils_Archived";
    static constexpr const char *kImportProfilesKey = "QVList_Import_Text_File_Parser_Profils_Archived";
    QVariantMap profile() const;
    // The profile's choices. Its rows give each field of the line its place,
    // state, title, type and column: the fields it names come first, in its
    // order, the others follow as they stood (into a list's columns, the
    // rows keep the line's order and the fields it does not name fill
    // none). Unknown or damaged values leave the choice as it was.
    void applyProfile(const QVariantMap &profile);
    // Only the rows (the "QVList_Profil_Columns" array) over the mapping's.
    // A row saved with the title the file gave its field finds the field of
    // that title (compared without case or accents) when the file's fields
    // are titled too, wherever it stands in the line.
    void applyProfileFields(const QVariantList &columns);
    // The fields carry the titles a line of the file gives them: the titles
    // line of FirstLineTitles, or the line above the first one imported into
    // a list's columns.
    bool titledByFile() const;
};
