/*
 * Reads the big-endian Corvanel 3 list format, in three versions, into a QVCorvanel3File. One
 * Cursor runs through the bytes: the version picks the offsets of the fixed part, then come the
 * displayed rows, the tables that are stepped over, and the columns one after another. Each reader
 * leaves the cursor where the next one starts, so the calls in readFile and readColumn must keep
 * the order of the file. A count or offset that leads outside the data throws Malformed, which
 * readFromData turns into a QVError. The remaining functions build number and date formats from
 * the file's flags and rewrite column references in formulas.
 */
#include "io/QVCorvanel3File.h"

#include "values/QVMacRoman.h"

#include <QtEndian>

#include <bit>

namespace {

// A file that is not what it claims; caught at the top of the reader.
struct Malformed
{
    QString message;
};

// Being marked as not returning, it can end a function that must give a value, as in the default
// case of layoutOfVersion.
[[noreturn]] void refuse(const QString &message)
{
    throw Malformed{message};
}

// Reads big-endian fields, refusing any read that would leave the data.
class Cursor
{
public:
    // Keeps a reference, not a copy: the data has to outlive the cursor and the views that bytes()
    // hands out.
    explicit Cursor(const QByteArray &data) : mData(data) {}

    qint64 position() const { return mPosition; }
    qint64 size() const { return mData.size(); }

    // Checks that n more bytes are there for `what`.
    void need(qint64 n, const QString &what) const
    {
        // Compared with what is left instead of adding n to the position, so a huge n cannot
        // overflow the sum.
        if (n < 0 || n > size() - mPosition)
            refuse(QStringLiteral("The file ends before %1: %2 bytes needed at offset %3, %4 left.")
                       .arg(what)
                       .arg(n)
                       .arg(mPosition)
                       .arg(size() - mPosition));
    }
    void seek(qint64 position, const QString &what)
    {
        // The end itself is allowed: a part of no bytes may start there, and a read of more is
        // refused by need().
        if (position < 0 || position > size())
            refuse(QStringLiteral("The file ends before %1, which starts at offset %2 of %3 bytes.")
                       .arg(what)
                       .arg(position)
                       .arg(size()));
        mPosition = position;
    }
    void skip(qint64 n, const QString &what)
    {
        need(n, what);
        mPosition += n;
    }
    QByteArrayView bytes(qint64 n, const QString &what)
    {
        need(n, what);
        const QByteArrayView view(mData.constData() + mPosition, n);
        mPosition += n;
        return view;
    }
    // Unchecked reads: callers call need() for the whole structure first.
    quint8 u8At(qint64 at) const { return quint8(mData.at(at)); }
    // qFromBigEndian accepts an address of any alignment, which matters because the texts between
    // the columns can have odd lengths.
    quint16 u16At(qint64 at) const { return qFromBigEndian<quint16>(mData.constData() + at); }
    quint32 u32At(qint64 at) const { return qFromBigEndian<quint32>(mData.constData() + at); }
    quint64 u64At(qint64 at) const { return qFromBigEndian<quint64>(mData.constData() + at); }

private:
    const QByteArray &mData;
    // Stays between 0 and size(), since seek(), skip() and bytes() check before they move it;
    // need() relies on that for its subtraction.
    qint64 mPosition = 0;
};

// A zero byte stands for no character and gives an empty string, not a text holding U+0000.
QString macRomanCharacter(quint8 byte)
{
    return byte == 0 ? QString() : QVCorvanel3File::stringFromMacRoman(QByteArrayView(&byte, 1));
}

// The pieces of a number prototype.
struct ProtoParts
{
    // The sign opens the negative form and the closing ends it, so "(" and ")" enclose the prefix
    // and suffix too.
    QString sign;
    QString prefix;
    QChar integerDigit;
    QChar fractionDigit;
    QString suffix;
    QString closing;
};

bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#';
}

// Splits a prototype around its point. In "-Fr.#.0" the first point follows "r" and is passed
// over; the second gives the sign "-", the prefix "Fr.", the integer digit "#" and the fraction
// digit "0". The search starts at index 2 because a sign and an integer digit must come before the
// point, so "#.0" without a sign falls through to the plain format.
ProtoParts partsOfProto(const QString &proto)
{
    // The point is the first one with a placeholder on each side, after the sign.
    for (qsizetype i = 2; i + 1 < proto.size(); ++i) {
        if (proto[i] != u'.' || !isPlaceholder(proto[i - 1]) || !isPlaceholder(proto[i + 1]))
            continue;
        ProtoParts parts;
        parts.sign = proto.left(1);
        parts.prefix = proto.mid(1, i - 2);
        parts.integerDigit = proto[i - 1];
        parts.fractionDigit = proto[i + 1];
        QString rest = proto.mid(i + 2);
        // Parentheses are both there or neither.
        if (parts.sign == u"(" && rest.endsWith(u')')) {
            rest.chop(1);
            parts.closing = QStringLiteral(")");
        }
        parts.suffix = rest;
        return parts;
    }
    // Not a prototype: plain numbers with a leading minus.
    return ProtoParts{QStringLiteral("-"), {}, u'#', u'#', {}, {}};
}

// Gives the parts straight from the flags, without building a prototype and parsing it again. The
// currency symbol goes to one side only, and a cleared LeadingMinusFlag means parentheses.
ProtoParts protoPartsWithFlags(quint8 flags, const QString &currencySymbol)
{
    ProtoParts parts;
    parts.integerDigit = (flags & QVCorvanel3File::IntegerDigitZeroFlag) ? u'0' : u'#';
    parts.fractionDigit = (flags & QVCorvanel3File::FractionDigitZeroFlag) ? u'0' : u'#';
    if (flags & QVCorvanel3File::CurrencyBeforeFlag)
        parts.prefix = currencySymbol;
    else
        parts.suffix = currencySymbol;
    if (flags & QVCorvanel3File::LeadingMinusFlag) {
        parts.sign = QStringLiteral("-");
    } else {
        parts.sign = QStringLiteral("(");
        parts.closing = QStringLiteral(")");
    }
    return parts;
}

// Builds "positive;zero;negative". With the prefix "$", both digits "0", the sign "-", two digits,
// a decimal comma and zero shown, a currency gets "$0.00;$0,00;-$0.00". The number patterns keep
// "." as their point, while the zero part takes decimalPt itself.
QVCorvanel3File::NumberFormat numberFormatWithParts(const ProtoParts &parts, const QString &decimalPt,
                                                    const QString &thousandSep, int digits, bool showZero,
                                                    bool isCurrency, bool isPerCent)
{
    // Callers of numberFormatWithProto can pass any count, and it becomes the length of a run of
    // digits below.
    digits = std::clamp(digits, 0, QVCorvanel3File::maxDecimals);
    const auto decorate = [&](const QString &part) {
        // Currency is tested first, so a column marked as both gets the symbol and no per cent
        // sign.
        if (isCurrency)
            return parts.prefix + part + parts.suffix;
        if (isPerCent)
            return part + QStringLiteral(" %");
        return part;
    };
    QString positive(parts.integerDigit);
    if (digits > 0)
        positive += u'.' + QString(digits, parts.fractionDigit);
    positive = decorate(positive);
    const QString negative = parts.sign + positive + parts.closing;
    QString zero = QStringLiteral(" ");
    if (showZero) {
        // Placeholders "#" leave no digit for a zero: with "#" before the point, "0" after it, two
        // digits and a decimal comma, the part is " ,00".
        zero = parts.integerDigit == u'0' ? QStringLiteral("0") : QStringLiteral(" ");
        if (digits > 0) {
            zero += decimalPt;
            if (parts.fractionDigit == u'0')
                zero += QString(digits, u'0');
        }
        zero = decorate(zero);
    }
    return {positive + u';' + zero + u';' + negative, decimalPt, thousandSep, true};
}

QString titleFromFile(const QString &text)
{
    // Titles end with a carriage return; one inside starts a second line.
    const qsizetype cr = text.indexOf(u'\r');
    if (cr < 0)
        return text;
    // The closing carriage return is cut off, so "Price\r" becomes "Price", while "Net\rprice"
    // becomes two lines.
    if (cr == text.size() - 1)
        return text.left(cr);
    QString title = text;
    title[cr] = u'\n';
    return title;
}

// Offsets of the fixed part of each version.
struct Layout
{
    // The header and format offsets are bases to which readHeader and readFormatSettings add their
    // field offsets.
    qint64 headerOffset;
    qint64 formatOffset;
    qint64 tableOffset; // the displayed rows
    // Tells whether a record count stands at offset 10 and whether record blocks follow the row
    // table.
    bool hasRecords;
};

constexpr qint64 descriptorSize = 80;

// Takes the index from 0 but names the column from 1, as the messages do: index 0 gives "column
// 1".
QString columnPart(int index, const char *part)
{
    return QStringLiteral("the %1 of column %2").arg(QLatin1StringView(part)).arg(index + 1);
}

// The offsets of the file's version; the version word and, for version
// 2.2, the extra block's length are read into `file`.
Layout layoutOfVersion(Cursor &cursor, QVCorvanel3File &file)
{
    // Nothing about the size is known yet, so the version word, and for version 2.2 the block's
    // length, are checked on their own before being read.
    cursor.need(2, QStringLiteral("the version word"));
    file.version = cursor.u16At(0);
    switch (file.version) {
    case QVCorvanel3File::Version20:
        return {18, 34, 444, false};
    case QVCorvanel3File::Version21:
        return {20, 36, 446, true};
    case QVCorvanel3File::Version22: {
        cursor.seek(44, QStringLiteral("the extra block"));
        cursor.need(4, QStringLiteral("the length of the extra block"));
        file.extraLength = cursor.u32At(44);
        // Widened to 64 bits before the additions, so that the largest 32-bit length cannot wrap
        // to a small offset. A length of 10 puts the format at 58 and the displayed rows at 472.
        const qint64 n = file.extraLength;
        return {12, 48 + n, 462 + n, true};
    }
    default:
        refuse(QStringLiteral("This is not a Corvanel 3 list: its version word is 0x%1.")
                   .arg(file.version, 4, 16, QLatin1Char('0')));
    }
}

// The counts of the list header.
struct Counts
{
    // Each count comes from a 16-bit word, so it lies between 0 and 65535.
    int rows = 0;
    int cols = 0;
    int displayed = 0;
};

// Reads without checks of its own; readFile has made sure that the data reach the displayed rows,
// which lie behind these fields.
Counts readHeader(const Cursor &cursor, const Layout &layout, QVCorvanel3File &file)
{
    if (layout.hasRecords)
        file.recordCount = cursor.u16At(10);
    const qint64 h = layout.headerOffset;
    file.fontSize = cursor.u16At(h + 6);
    Counts counts;
    counts.rows = cursor.u16At(h + 12);
    counts.cols = cursor.u16At(h + 14);
    // Version 2.0 takes no separate count here: its table of displayed rows has an entry for every
    // row.
    counts.displayed = file.version == QVCorvanel3File::Version20 ? counts.rows : cursor.u16At(h + 10);
    file.numberOfRows = counts.rows;
    return counts;
}

// The separators, currency, number and date settings the columns share.
void readFormatSettings(const Cursor &cursor, const QByteArray &data, const Layout &layout,
                        QVCorvanel3File &file)
{
    const qint64 f = layout.formatOffset;
    file.decimalSeparator = macRomanCharacter(cursor.u8At(f));
    file.thousandSeparator = macRomanCharacter(cursor.u8At(f + 1));
    const QByteArrayView symbol(data.constData() + f + 3, 3);
    // The symbol may fill its three bytes without a closing zero, in which case the whole field is
    // used.
    const qsizetype end = symbol.indexOf('\0');
    file.currencySymbol = QVCorvanel3File::stringFromMacRoman(end < 0 ? symbol : symbol.first(end));
    file.numberFlags = cursor.u8At(f + 6);
    file.dateOrder = cursor.u8At(f + 7);
    file.dateFlags = cursor.u8At(f + 8);
    file.dateSeparator = macRomanCharacter(cursor.u8At(f + 9));
    // Derived from the fields just read, so the flags, symbol and separator must be set before
    // these two calls.
    file.numberPrototype = QVCorvanel3File::numberPrototypeWithFlags(file.numberFlags, file.currencySymbol);
    file.dateFormat.format =
        QVCorvanel3File::dateFormatWithOrder(file.dateOrder, file.dateFlags, file.dateSeparator);
}

void readDisplayedRows(Cursor &cursor, const Layout &layout, const Counts &counts, QVCorvanel3File &file)
{
    cursor.seek(layout.tableOffset, QStringLiteral("the displayed rows"));
    // Taken before the reserve below, so a count larger than the file can hold is refused before
    // memory is set aside for it.
    const QByteArrayView table =
        cursor.bytes(qint64(counts.displayed) * 2, QStringLiteral("the displayed rows"));
    file.displayedRows.reserve(counts.displayed);
    for (int i = 0; i < counts.displayed; ++i) {
        const int row = qFromBigEndian<quint16>(table.data() + 2 * i);
        // Rows are numbered from 0, so the row count itself is already too large. Repeated rows
        // are let through; only the range is checked.
        if (row >= counts.rows)
            refuse(QStringLiteral("Displayed row %1 names row %2 of a list of %3 rows.")
                       .arg(i + 1)
                       .arg(row)
                       .arg(counts.rows));
        file.displayedRows.append(row);
    }
}

// The row table and the record blocks, which the columns follow.
void skipRowAndRecordTables(Cursor &cursor, const Layout &layout, const Counts &counts,
                            const QVCorvanel3File &file)
{
    // The table has one entry more than there are rows: three rows take 8 bytes.
    cursor.skip((qint64(counts.rows) + 1) * 2, QStringLiteral("the row table"));
    if (!layout.hasRecords)
        return;
    // Each entry has 6 bytes, and only one whose last four are not all zero has a block. With
    // three such entries and 4 columns, 3 * 4 * 10 = 120 bytes are skipped below.
    const QByteArrayView records =
        cursor.bytes(qint64(file.recordCount) * 6, QStringLiteral("the record table"));
    qint64 filled = 0;
    for (int i = 0; i < file.recordCount; ++i)
        if (qFromBigEndian<quint32>(records.data() + 6 * i + 2) != 0)
            ++filled;
    cursor.skip(filled * counts.cols * 10, QStringLiteral("the record blocks"));
}

// The type, alignment, total and format a column's descriptor gives.
void readColumnKind(QVCorvanel3File::Column &column, const QVCorvanel3File &file, const ProtoParts &proto)
{
    switch (column.fileType) {
    case QVCorvanel3File::FileTextType:
        column.type = QVCorvanel3File::TextType;
        break;
    case QVCorvanel3File::FileDateType:
        column.type = QVCorvanel3File::DateType;
        break;
    // Any type other than text and date is read as a number, including one that is not known here.
    default:
        column.type = QVCorvanel3File::NumberType;
        column.isCurrency = column.fileType == QVCorvanel3File::FileCurrencyType;
        column.isPercentage = column.fileType == QVCorvanel3File::FilePercentType;
        break;
    }
    column.alignment = column.fileAlignment == 1   ? QVCorvanel3File::CenterAlignment
                       : column.fileAlignment == 2 ? QVCorvanel3File::RightAlignment
                                                   : QVCorvanel3File::LeftAlignment;
    switch (column.fileTotal) {
    case 1:
        column.totalType = QVCorvanel3File::SumTotal;
        break;
    case 2:
        column.totalType = QVCorvanel3File::AverageTotal;
        break;
    case 3:
        column.totalType = QVCorvanel3File::CountTotal;
        break;
    case 5:
        column.totalType = QVCorvanel3File::LabelTotal;
        break;
    // Other values, 4 among them, leave the total type as the column was created with.
    default:
        break;
    }
    // The flag says that zeros are blank, so it is turned round; numberFormatWithParts then writes
    // a single blank as the zero part.
    column.showZero = !(column.flags & QVCorvanel3File::ZeroShownBlankFlag);
    column.upperCase = column.flags & QVCorvanel3File::UpperCaseFlag;
    if (column.type == QVCorvanel3File::NumberType)
        column.numberFormat =
            numberFormatWithParts(proto, file.decimalSeparator, file.thousandSeparator, column.decimals,
                                  column.showZero, column.isCurrency, column.isPercentage);
    else if (column.type == QVCorvanel3File::DateType)
        column.dateFormat = file.dateFormat;
    else if (column.upperCase)
        column.textFormat = QStringLiteral("%M");
}

// The lengths of the texts that follow a column's descriptor.
struct TextLengths
{
    int title = 0;
    int formula = 0;
    int third = 0;
    int textArea = 0;
};

TextLengths readColumnDescriptor(Cursor &cursor, int i, QVCorvanel3File::Column &column)
{
    // Kept because skip() moves the cursor past the descriptor; once it has succeeded, the field
    // offsets below, all under 80, are covered by its check.
    const qint64 d = cursor.position();
    cursor.skip(descriptorSize, columnPart(i, "descriptor"));
    TextLengths lengths;
    lengths.title = cursor.u16At(d + 4);
    lengths.formula = cursor.u16At(d + 10);
    // This text is not kept, but its length is needed to step over it to the values.
    lengths.third = cursor.u16At(d + 16);
    column.hasValues = cursor.u32At(d + 18) != 0;
    lengths.textArea = cursor.u16At(d + 22);
    column.width = cursor.u16At(d + 40);
    // The word can hold up to 65535, so it is limited before it sets the length of the digits in a
    // format.
    column.decimals = std::min<int>(cursor.u16At(d + 42), QVCorvanel3File::maxDecimals);
    column.fileAlignment = cursor.u8At(d + 67);
    column.flags = cursor.u8At(d + 68);
    column.fileType = cursor.u8At(d + 69);
    column.fileTotal = cursor.u8At(d + 73);
    return lengths;
}

// The values are followed by a table of 4 bytes a row, which has to be passed even though it is
// unused, or the next column would start in the wrong place.
void readNumbers(Cursor &cursor, int i, int rows, QVCorvanel3File::Column &column)
{
    const QByteArrayView values = cursor.bytes(qint64(rows) * 8, columnPart(i, "numbers"));
    cursor.skip(qint64(rows) * 4, columnPart(i, "number table"));
    column.numbers.reserve(rows);
    // The bytes are swapped as an integer and then taken as a double bit for bit; a numeric
    // conversion would give another value.
    for (int r = 0; r < rows; ++r)
        column.numbers.append(std::bit_cast<double>(qFromBigEndian<quint64>(values.data() + 8 * r)));
}

void readDates(Cursor &cursor, int i, int rows, QVCorvanel3File::Column &column)
{
    const QByteArrayView values = cursor.bytes(qint64(rows) * 4, columnPart(i, "dates"));
    cursor.skip(qint64(rows) * 4, columnPart(i, "date table"));
    column.dates.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        const char *p = values.data() + 4 * r;
        // A date is a 16-bit field and two single bytes, stored as read; it becomes a QDate only
        // when valueAtRow asks for it.
        column.dates.append({qFromBigEndian<quint16>(p), quint8(p[2]), quint8(p[3])});
    }
}

// The texts lie end to end in one area, and a later table says where each one ends. Ends of 3, 3
// and 8 give bytes 0 to 2, an empty text and bytes 3 to 7. The area's view stays usable while the
// cursor moves on to that table.
void readTexts(Cursor &cursor, int i, int rows, int textAreaLength, QVCorvanel3File::Column &column)
{
    const QByteArrayView area = cursor.bytes(textAreaLength, columnPart(i, "texts"));
    cursor.skip(qint64(rows) * 4 + 2, columnPart(i, "text table"));
    const QByteArrayView ends = cursor.bytes(qint64(rows) * 2, columnPart(i, "text offsets"));
    column.texts.reserve(rows);
    int start = 0;
    for (int r = 0; r < rows; ++r) {
        const int end = qFromBigEndian<quint16>(ends.data() + 2 * r);
        // Ends may repeat but not go back, and must stay in the area; otherwise the slice below
        // would have a negative length or leave the view.
        if (end < start || end > textAreaLength)
            refuse(QStringLiteral("The text of row %1 of column %2 runs from %3 to %4 in a text "
                                  "area of %5 bytes.")
                       .arg(r + 1)
                       .arg(i + 1)
                       .arg(start)
                       .arg(end)
                       .arg(textAreaLength));
        column.texts.append(QVCorvanel3File::stringFromMacRoman(area.sliced(start, end - start)));
        start = end;
    }
}

// Reads one column and leaves the cursor at the next descriptor. The kind is settled before the
// values, as it decides how many bytes each row takes.
QVCorvanel3File::Column readColumn(Cursor &cursor, int i, int rows, const QVCorvanel3File &file,
                                   const ProtoParts &proto)
{
    QVCorvanel3File::Column column;
    const TextLengths lengths = readColumnDescriptor(cursor, i, column);
    readColumnKind(column, file, proto);
    column.title = titleFromFile(
        QVCorvanel3File::stringFromMacRoman(cursor.bytes(lengths.title, columnPart(i, "title"))));
    column.formula =
        QVCorvanel3File::stringFromMacRoman(cursor.bytes(lengths.formula, columnPart(i, "formula")));
    cursor.skip(lengths.third, columnPart(i, "third text"));
    // Such a column has no value part in the file, so the next descriptor follows at once; its
    // value lists stay empty.
    if (!column.hasValues)
        return column;
    switch (column.type) {
    case QVCorvanel3File::NumberType:
        readNumbers(cursor, i, rows, column);
        break;
    case QVCorvanel3File::DateType:
        readDates(cursor, i, rows, column);
        break;
    default:
        readTexts(cursor, i, rows, lengths.textArea, column);
        break;
    }
    return column;
}

QVCorvanel3File readFile(const QByteArray &data)
{
    QVCorvanel3File file;
    Cursor cursor(data);
    const Layout layout = layoutOfVersion(cursor, file);
    // need() counts from the current position, which version 2.2 has left at 44, so the cursor
    // goes back to the start for the check of the whole fixed part.
    cursor.seek(0, {});
    cursor.need(layout.tableOffset, QStringLiteral("the end of the list header and format settings"));
    const Counts counts = readHeader(cursor, layout, file);
    readFormatSettings(cursor, data, layout, file);
    // Worked out once and shared by all columns, since the flags and the symbol belong to the
    // list.
    const ProtoParts proto = protoPartsWithFlags(file.numberFlags, file.currencySymbol);
    readDisplayedRows(cursor, layout, counts, file);
    skipRowAndRecordTables(cursor, layout, counts, file);

    // The column count is only a claim of the file, so the reserve is limited by the descriptors
    // that could still fit: 800 bytes left allow for 10 at most.
    file.columns.reserve(std::min<qint64>(counts.cols, (cursor.size() - cursor.position()) / descriptorSize));
    for (int i = 0; i < counts.cols; ++i)
        file.columns.append(readColumn(cursor, i, counts.rows, file, proto));
    // The formula as read stays in place; the rewritten one is kept beside it.
    for (QVCorvanel3File::Column &column : file.columns)
        if (column.hasFormula())
            column.adjustedFormula = QVCorvanel3File::adjustFormula(column.formula, counts.cols);
    return file;
}

} // namespace

// The row counts in stored order, so a displayed position has to go through displayedRows first. A
// negative row, one past the end or a column without values gives an invalid QVariant.
QVariant QVCorvanel3File::Column::valueAtRow(qsizetype row) const
{
    if (!hasValues || row < 0)
        return {};
    switch (type) {
    case NumberType:
        return row < numbers.size() ? QVariant(numbers[row]) : QVariant();
    case DateType:
        return row < dates.size() ? QVariant(dates[row].toDate()) : QVariant();
    default:
        return row < texts.size() ? QVariant(texts[row]) : QVariant();
    }
}

// Only Malformed is caught; other exceptions, such as a failed allocation, go on to the caller. On
// failure nothing of a partly read file is returned.
std::optional<QVCorvanel3File> QVCorvanel3File::readFromData(const QByteArray &data, QVError *error)
{
    try {
        return readFile(data);
    } catch (const Malformed &malformed) {
        if (error)
            *error = QVError(gQVErrorDomain, QVError::UnarchiveError, malformed.message);
        return std::nullopt;
    }
}

// Joins the parts into a text such as "($#.0)", which partsOfProto can split again. Both arguments
// go into one arg() call, so a "%2" inside the currency symbol would not be replaced in turn.
QString QVCorvanel3File::numberPrototypeWithFlags(quint8 numberFlags, const QString &currencySymbol)
{
    const ProtoParts parts = protoPartsWithFlags(numberFlags, currencySymbol);
    return QStringLiteral("%1.%2").arg(parts.sign + parts.prefix + parts.integerDigit,
                                       parts.fractionDigit + parts.suffix + parts.closing);
}

// Goes through the same builder as the file's columns; a text that is no prototype gives plain "#"
// digits with a minus.
QVCorvanel3File::NumberFormat QVCorvanel3File::numberFormatWithProto(const QString &proto,
                                                                     const QString &decimalPt,
                                                                     const QString &thousandSep, int digits,
                                                                     bool showZero, bool isCurrency,
                                                                     bool isPerCent)
{
    return numberFormatWithParts(partsOfProto(proto), decimalPt, thousandSep, digits, showZero, isCurrency,
                                 isPerCent);
}

// Order 1 with a four-digit year, no leading zero for the day and the separator "." turns "%d %m
// %y" into "%e.%m.%Y". An order above 5 is treated as 0.
QString QVCorvanel3File::dateFormatWithOrder(quint8 order, quint8 flags, const QString &separator)
{
    static const char *const patterns[] = {"%m %d %y", "%d %m %y", "%y %m %d",
                                           "%m %y %d", "%d %y %m", "%y %d %m"};
    QString format = QString::fromLatin1(patterns[order <= 5 ? order : 0]);
    // Before the separators go in, so that a separator "y" or "d" is left alone.
    if (flags & FourDigitYearFlag)
        format[format.indexOf(u'y')] = u'Y';
    if (!(flags & DayLeadingZeroFlag))
        format[format.indexOf(u'd')] = u'e';
    // Only the first character is used, because each blank at index 2 and 5 is overwritten in
    // place; without a separator the blanks stay.
    const QChar sep = separator.isEmpty() ? QChar(u' ') : separator[0];
    format[2] = sep;
    format[5] = sep;
    return format;
}

// With 12 columns, "C12+C3" becomes "[Rang 12]+[Rang 3]", and "C13" becomes "[Rang 1]3", as 13
// names no column but 1 does.
QString QVCorvanel3File::adjustFormula(const QString &formula, int numberOfColumns)
{
    // Replacing "C%d" for every n from the highest down rewrites, at each
    // "C", the longest run of the digits after it that names a column (no
    // leading zero, 1 to the number of columns), the rest of the digits
    // left after it. One pass does the same without a replacement per
    // column.
    QString text;
    text.reserve(formula.size());
    const qsizetype size = formula.size();
    qsizetype i = 0;
    while (i < size) {
        if (formula[i] != u'C' || i + 1 >= size || formula[i + 1] < u'1' || formula[i + 1] > u'9') {
            text += formula[i++];
            continue;
        }
        qint64 value = 0;
        // The loop below stops once the value passes the number of columns, since more digits only
        // make it larger; this also keeps a long run of digits from overflowing.
        qsizetype matched = 0; // digits of the longest match
        for (qsizetype j = i + 1;
             j < size && formula[j] >= u'0' && formula[j] <= u'9' && value <= numberOfColumns; ++j) {
            value = value * 10 + (formula[j].unicode() - u'0');
            if (value >= 1 && value <= numberOfColumns)
                matched = j - i;
        }
        // With 5 columns, "C7" matches nothing: the "C" is copied here and the "7" by the next
        // turn of the loop.
        if (matched == 0) {
            text += formula[i++];
            continue;
        }
        text += QStringLiteral("[Rang ") + formula.mid(i + 1, matched) + u']';
        i += matched + 1;
    }
    return text;
}

// Titles, formulas, cell texts, separators and the currency symbol are decoded through here, so
// the reader's choice of encoding lies in one place.
QString QVCorvanel3File::stringFromMacRoman(QByteArrayView bytes)
{
    return QVMacRoman::decode(bytes);
}
