#include "io/QVImportMapping.h"

#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "values/QVClock.h"
#include "values/QVDateAdditions.h"
#include "values/QVLocalization.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// A field past the end of the titles line: "<Untitled>" in the running language.
QString untitledField()
{
    return QStringLiteral("<%1>").arg(QVLocalized::text("Sans titre"));
}

bool isSpaceOfGroups(char16_t c)
{
    return c == u' ' || c == 0x00A0 || c == 0x202F;
}

bool isASCIIDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Where the grouping separators among the digits of a number stand.
enum class Groups
{
    None,        // there are none
    OfThousands, // each between groups of three digits of the integer part
    Elsewhere,
};

// `at(i)` gives the i-th character of a text of `size` characters;
// `isGroup` tells a grouping separator, `isDecimal` a decimal mark.
template <typename At, typename IsGroup, typename IsDecimal>
Groups groupsOf(qsizetype size, const At &at, const IsGroup &isGroup, const IsDecimal &isDecimal)
{
    bool decimals = false;
    bool grouped = false;
    qsizetype i = 0;
    while (i < size) {
        if (!isASCIIDigit(at(i))) {
            decimals = decimals || isDecimal(at(i));
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < size && isASCIIDigit(at(i)))
            ++i;
        const qsizetype first = i - start;
        while (i + 1 < size && isGroup(at(i)) && isASCIIDigit(at(i + 1))) {
            // Decimals are not grouped; a first group has one to three
            // digits, the others three.
            qsizetype end = i + 1;
            while (end < size && isASCIIDigit(at(end)))
                ++end;
            if (decimals || first > 3 || end - (i + 1) != 3)
                return Groups::Elsewhere;
            grouped = true;
            i = end;
        }
    }
    return grouped ? Groups::OfThousands : Groups::None;
}

// The grouping separators of a text read by `formatter`: spaces of any
// width and its own one-character grouping separator. A point stands for
// the decimal one where no separator is a point (the keypad's key).
Groups groupsOfNumber(QStringView text, const QVNumberFormatter &formatter)
{
    const QString decimal = formatter.decimalSeparator();
    const QString grouping = formatter.thousandSeparator();
    const char16_t group = grouping.size() == 1 && grouping != decimal ? grouping[0].unicode() : 0;
    const char16_t mark = decimal.size() == 1 ? decimal[0].unicode() : u'.';
    const bool keypadPoint = decimal != u"." && grouping != u".";
    return groupsOf(
        text.size(), [&](qsizetype i) { return text[i].unicode(); },
        [&](char16_t c) { return isSpaceOfGroups(c) || (group != 0 && c == group); },
        [&](char16_t c) { return c == mark || (keypadPoint && c == u'.'); });
}

// Three runs of digits, one separator of a date between two of them, and
// nothing else ("31/03/2024", "24.12.2023", "31 03 2024").
bool hasDateShape(QStringView text)
{
    int runs = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (runs > 0) {
            const char16_t c = text[i].unicode();
            if (c != u'/' && c != u'.' && c != u'-' && !isSpaceOfGroups(c))
                return false;
            ++i;
        }
        const qsizetype start = i;
        while (i < text.size() && isASCIIDigit(text[i].unicode()))
            ++i;
        if (i == start || ++runs > 3)
            return false;
    }
    return runs == 3;
}

// A telephone number after its country's code: "+" and digits and spaces.
bool isInternationalTelephone(QStringView text)
{
    return text.size() > 1 && text.front() == u'+' &&
           std::all_of(text.cbegin() + 1, text.cend(),
                       [](QChar c) { return isASCIIDigit(c.unicode()) || isSpaceOfGroups(c.unicode()); });
}

} // namespace

QVImportMapping::QVImportMapping()
{
    setNumberFormatter(nullptr);
    setDateFormatter(nullptr);
}

void QVImportMapping::setNumberFormatter(std::shared_ptr<QVNumberFormatter> formatter)
{
    mNumberFormatter = formatter ? std::move(formatter) : QVNumberFormatter::defaultFormatter();
}

void QVImportMapping::setDateFormatter(std::shared_ptr<QVDateFormatter> formatter)
{
    mDateFormatter =
        formatter ? std::move(formatter) : std::make_shared<QVDateFormatter>(runningDateFormat(), true);
}

QString QVImportMapping::runningDateFormat()
{
    const QString order = QVLocalization::dateOrderingString(QVLocalization::sharedManager().dateOrdering());
    QStringList parts;
    for (const QChar letter : order) {
        if (letter == u'D')
            parts.append(QStringLiteral("%d"));
        else if (letter == u'M')
            parts.append(QStringLiteral("%m"));
        else
            parts.append(QStringLiteral("%Y"));
    }
    return parts.join(u' ');
}

std::vector<QVColumnPtr> QVImportMapping::columnsShownThenHidden(const QVList &list)
{
    std::vector<QVColumnPtr> columns;
    for (quint32 c = 0; c < list.numberOfVisibleColumns(); ++c)
        if (QVColumnPtr column = list.columnAtIndex(c))
            columns.push_back(std::move(column));
    // The list keeps its columns in title order.
    for (const QVColumnPtr &column : list.columns())
        if (column && !list.isColumnVisible(*column))
            columns.push_back(column);
    return columns;
}

void QVImportMapping::keepFieldsAsText(const QList<qint32> &fieldIndexes)
{
    if (mTargetMode == Template)
        return;
    for (Field &field : mFields)
        if (fieldIndexes.contains(field.fieldIndex)) {
            field.type = QVColumn::Text;
            field.duration = false;
            field.typeError = false;
        }
}

qsizetype QVImportMapping::numberOfFieldsOn() const
{
    return std::count_if(mFields.cbegin(), mFields.cend(), [](const Field &field) { return field.on; });
}

void QVImportMapping::buildFields(quint32 fieldCount, const QStringList &titlesLine)
{
    QList<Field> fields;
    fields.reserve(fieldCount);
    for (quint32 i = 0; i < fieldCount; ++i) {
        Field field;
        field.fieldIndex = qint32(i);
        if (mTargetMode == FirstLineTitles) {
            field.title = i < quint32(titlesLine.size()) ? titlesLine[i] : untitledField();
            field.on = true;
        } else {
            field.title = qvFormat(QVLocalized::text("Colonne %d"), {qint64(i + 1)});
            field.on = i < quint32(titlesLine.size());
        }
        if (i < quint32(mFields.size()) && !mFields[i].typedTitle.isEmpty()) {
            field.typedTitle = mFields[i].typedTitle;
            if (mTargetMode == AutomaticTitles)
                field.title = field.typedTitle;
        }
        fields.append(std::move(field));
    }
    mFields = std::move(fields);
}

void QVImportMapping::buildTemplateFields(quint32 fieldCount, const QStringList &templateIdentifiers)
{
    mFields.clear();
    for (quint32 k = 0; k < fieldCount; ++k) {
        Field field;
        field.fieldIndex = qint32(k);
        if (k < quint32(templateIdentifiers.size()))
            field.templateIdentifier = templateIdentifiers[k];
        field.on = !field.templateIdentifier.isEmpty();
        mFields.append(std::move(field));
    }
}

quint32 QVImportMapping::nextType(quint32 type)
{
    switch (type) {
    case QVColumn::Text:
        return QVColumn::Number;
    case QVColumn::Number:
        return QVColumn::Date;
    default:
        return QVColumn::Text;
    }
}

void QVImportMapping::cycleTypeOfField(qsizetype row)
{
    if (row < 0 || row >= mFields.size() || mTargetMode == Template)
        return;
    mFields[row].type = nextType(mFields[row].type);
    mFields[row].duration = false;
}

void QVImportMapping::setTitleOfField(const QString &title, qsizetype row)
{
    if (row < 0 || row >= mFields.size())
        return;
    mFields[row].typedTitle = title;
    if (mTargetMode != FirstLineTitles)
        mFields[row].title = title;
}

qsizetype QVImportMapping::setFieldOn(bool on, qsizetype row)
{
    if (row < 0 || row >= mFields.size())
        return row;
    Field field = mFields.takeAt(row);
    field.on = on;
    const qint32 f = field.fieldIndex;
    qsizetype to = row;
    if (on) {
        // Up to the first row above that is off or comes later in the line.
        for (qsizetype k = 0; k < row; ++k) {
            if (!mFields[k].on || mFields[k].fieldIndex >= f) {
                to = k;
                break;
            }
        }
    } else {
        // Down past the rows that are on or come earlier in the line.
        to = row;
        while (to < mFields.size() && (mFields[to].on || mFields[to].fieldIndex < f))
            ++to;
    }
    mFields.insert(to, std::move(field));
    return to;
}

void QVImportMapping::switchAllFields()
{
    const bool anyOff =
        std::any_of(mFields.cbegin(), mFields.cend(), [](const Field &field) { return !field.on; });
    for (Field &field : mFields)
        field.on = anyOff;
    std::stable_sort(mFields.begin(), mFields.end(), [](const Field &a, const Field &b) {
        return a.on != b.on ? a.on : a.fieldIndex < b.fieldIndex;
    });
}

void QVImportMapping::assignTemplateColumn(qsizetype row, const QString &identifier)
{
    if (row < 0 || row >= mFields.size())
        return;
    const QString former = mFields[row].templateIdentifier;
    if (!identifier.isEmpty() && identifier != former) {
        for (qsizetype k = 0; k < mFields.size(); ++k) {
            if (k != row && mFields[k].templateIdentifier == identifier) {
                mFields[k].templateIdentifier = former;
                mFields[k].on = !former.isEmpty();
                break;
            }
        }
    }
    mFields[row].templateIdentifier = identifier;
    mFields[row].on = !identifier.isEmpty();
}

std::optional<qsizetype> QVImportMapping::dropPosition(qsizetype row, qsizetype dropRow) const
{
    if (row < 0 || row >= mFields.size() || !mFields[row].on || numberOfFieldsOn() < 2)
        return std::nullopt;
    qsizetype lastOn = -1;
    for (qsizetype k = 0; k < mFields.size(); ++k)
        if (mFields[k].on)
            lastOn = k;
    // The rows that are on stay together: a drop below them lands after them.
    const qsizetype target = std::clamp<qsizetype>(dropRow, 0, lastOn + 1);
    if (target == row || target == row + 1)
        return std::nullopt;
    return row < target ? target - 1 : target;
}

bool QVImportMapping::dropField(qsizetype row, qsizetype dropRow)
{
    const std::optional<qsizetype> to = dropPosition(row, dropRow);
    if (!to)
        return false;
    mFields.move(row, *to);
    return true;
}

bool QVImportMapping::groupsThousands(QStringView text) const
{
    return groupsOfNumber(text, *mNumberFormatter) == Groups::OfThousands;
}

bool QVImportMapping::fieldIsNumberSample(const QString &text) const
{
    const QString field = text.trimmed();
    if (field.isEmpty() || isInternationalTelephone(field))
        return false;
    return groupsOfNumber(field, *mNumberFormatter) != Groups::Elsewhere && readNumber(field).has_value();
}

std::optional<double> QVImportMapping::secondsOfDuration(QStringView text)
{
    text = text.trimmed();
    double seconds = 0;
    int parts = 0;
    qsizetype i = 0;
    while (i <= text.size()) {
        const qsizetype start = i;
        while (i < text.size() && isASCIIDigit(text[i].unicode()))
            ++i;
        const qsizetype digits = i - start;
        if (digits == 0 || (parts > 0 && digits != 2) || digits > 9 || ++parts > 3)
            return std::nullopt;
        const int value = QStringView(text).mid(start, digits).toInt();
        if (parts > 1 && value >= 60)
            return std::nullopt;
        seconds = seconds * 60 + value;
        if (i == text.size())
            break;
        if (text[i] != u':')
            return std::nullopt;
        ++i;
    }
    if (parts < 2)
        return std::nullopt;
    // Without seconds, the groups are hours and minutes.
    return parts == 2 ? seconds * 60 : seconds;
}

bool QVImportMapping::isDurationText(QStringView text)
{
    return secondsOfDuration(text).has_value();
}

std::optional<QVariant> QVImportMapping::readNumber(const QString &field) const
{
    if (const std::optional<double> seconds = secondsOfDuration(field))
        return QVariant(*seconds);
    // Where the decimal separator is a comma, points between groups of
    // three digits group thousands ("1.234,50", as Spanish and German write
    // them); a point elsewhere is left to the formatter, which takes it for
    // the decimal one ("3.5").
    QString text = field;
    if (mNumberFormatter->decimalSeparator() == u"," && mNumberFormatter->thousandSeparator() != u"." &&
        field.contains(u'.') &&
        groupsOf(
            field.size(), [&](qsizetype i) { return field[i].unicode(); },
            [](char16_t c) { return c == u'.'; },
            [](char16_t c) { return c == u','; }) == Groups::OfThousands)
        text.remove(u'.');
    QVariant value;
    if (!mNumberFormatter->getObjectValueForString(&value, text, nullptr))
        return std::nullopt;
    const double number = value.toDouble();
    if (std::isnan(number))
        return std::nullopt;
    return QVariant(number);
}

QVImportMapping::PlainNumbers QVImportMapping::plainNumbers() const
{
    PlainNumbers plain;
    const QVNumberFormatter &formatter = *mNumberFormatter;
    const QString decimal = formatter.decimalSeparator();
    if (formatter.type() != QVNumberFormatter::Plain || (decimal != u"." && decimal != u","))
        return plain;
    const char point = char(decimal[0].unicode());
    // Nothing the cleaning takes out may begin with what a plain number holds.
    const auto mayTakePart = [point](const QString &text) {
        if (text.isEmpty())
            return false;
        const QChar c = text.front();
        return c.isDigit() || c == u'-' || c == QLatin1Char(point);
    };
    const QString grouping = formatter.thousandSeparator();
    const QString currency = formatter.currencySymbol();
    if ((grouping != decimal && mayTakePart(grouping)) || mayTakePart(currency))
        return plain;
    // An affix made only of what a number holds could match one.
    const QVNumberFormatPattern::TextCleaner cleaner(grouping, decimal, currency);
    const auto couldMatch = [&](const QString &affix) {
        const QString cleaned = cleaner.clean(affix);
        return !cleaned.isEmpty() && std::all_of(cleaned.cbegin(), cleaned.cend(), [point](QChar c) {
            return c.isDigit() || c == QLatin1Char(point) || c == u'.';
        });
    };
    const QVNumberFormatPattern &pattern = formatter.pattern();
    for (const auto *section : {&pattern.positive(), &pattern.negative(), &pattern.zero()}) {
        if (couldMatch(section->prefix) || couldMatch(section->suffix))
            return plain;
    }
    plain.mOn = true;
    plain.mDecimal = point;
    // The cleaning takes out a grouping separator that is not the decimal
    // one (QVNumberFormatPattern::TextCleaner).
    if (grouping.size() == 1 && grouping != decimal && grouping[0].unicode() < 0x80)
        plain.mGrouping = char(grouping[0].unicode());
    plain.mAllowsFloats = formatter.allowsFloats();
    plain.mMinimum = formatter.minimum();
    plain.mMaximum = formatter.maximum();
    return plain;
}

std::optional<double> QVImportMapping::PlainNumbers::read(QByteArrayView bytes) const
{
    if (!mOn || bytes.isEmpty() || bytes.size() > 64)
        return std::nullopt;
    const char *p = bytes.data();
    const char *end = p + bytes.size();
    const bool negative = *p == '-';
    if (negative)
        ++p;
    // The text the formatter hands to from_chars: the digits, the decimal
    // separator as a point.
    char ascii[64];
    qsizetype n = 0;
    qsizetype before = 0, after = 0;
    bool point = false;
    // The digits as a whole number too, exact up to fifteen of them.
    std::uint64_t whole = 0;
    for (; p < end; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            ++(point ? after : before);
            ascii[n++] = c;
            whole = whole * 10 + std::uint64_t(c - '0');
        } else if (c == mDecimal && !point) {
            point = true;
            ascii[n++] = '.';
        } else {
            return std::nullopt;
        }
    }
    if (before == 0 || (point && after == 0))
        return std::nullopt;
    double result = 0;
    if (before + after <= 15) {
        // Up to fifteen digits make a whole number below 2^53, and a power
        // of ten up to 10^22 is a double too: both exact, their quotient is
        // the double nearest the text, the one from_chars reads.
        static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        result = double(whole) / kTens[after];
    } else {
        const auto parsed = std::from_chars(ascii, ascii + n, result);
        if (parsed.ec != std::errc() || parsed.ptr != ascii + n)
            return std::nullopt;
    }
    const double value = (negative && result != 0) ? -result : result;
    if (std::isnan(value) || (!mAllowsFloats && value != std::trunc(value)) ||
        (mMinimum && value < *mMinimum) || (mMaximum && value > *mMaximum))
        return std::nullopt;
    return value;
}

bool QVImportMapping::PlainNumbers::readsGroupedSample(QByteArrayView bytes) const
{
    if (!mOn || bytes.size() > 64)
        return false;
    const char grouping = mGrouping;
    const char decimal = mDecimal;
    const Groups groups = groupsOf(
        bytes.size(), [&](qsizetype i) { return char16_t(uchar(bytes[i])); },
        [grouping](char16_t c) { return c == u' ' || (grouping != 0 && c == char16_t(grouping)); },
        [decimal](char16_t c) { return c == char16_t(decimal); });
    return groups != Groups::Elsewhere && readGrouped(bytes).has_value();
}

bool QVImportMapping::PlainNumbers::reads(QByteArrayView bytes) const
{
    // Digits with at most one decimal separator always make a finite
    // number: its value matters only to bounds, or to a formatter that
    // takes no decimals.
    if (mMinimum || mMaximum || !mAllowsFloats)
        return read(bytes).has_value();
    if (!mOn || bytes.isEmpty() || bytes.size() > 64)
        return false;
    const char *p = bytes.data();
    const char *end = p + bytes.size();
    if (*p == '-')
        ++p;
    qsizetype before = 0, after = 0;
    bool point = false;
    for (; p < end; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9')
            ++(point ? after : before);
        else if (c == mDecimal && !point)
            point = true;
        else
            return false;
    }
    return before > 0 && (!point || after > 0);
}

std::optional<double> QVImportMapping::PlainNumbers::readGrouped(QByteArrayView bytes) const
{
    if (!mOn || bytes.size() > 64)
        return std::nullopt;
    char kept[64];
    qsizetype n = 0;
    for (const char c : bytes) {
        if (c != ' ' && (mGrouping == 0 || c != mGrouping))
            kept[n++] = c;
    }
    return read(QByteArrayView(kept, n));
}

std::optional<QVariant> QVImportMapping::readDate(const QString &field) const
{
    const auto inYears = [](const QDateTime &date) {
        return date.isValid() && date.date().year() >= 0 && date.date().year() <= 2100;
    };
    // Through the format first, as written and with its separators made
    // spaces, so that the running date order decides ("03/04/2020").
    QDateTime date = mDateFormatter->dateFromFormat(field);
    if (inYears(date))
        return QVariant(date);
    QString spaced = field;
    for (QChar &c : spaced) {
        if (c == u'/' || c == u'.' || c == u'-' || c == u',')
            c = u' ';
    }
    date = mDateFormatter->dateFromFormat(spaced.simplified());
    if (inYears(date))
        return QVariant(date);
    // A day written with its month's name and its whole year is the day it
    // writes ("5 mars 2024", "Thursday, March 5, 2024"), read as the import
    // tells the forms of dates.
    if (std::any_of(field.cbegin(), field.cend(), [](QChar c) { return c.isLetter(); }))
        if (const std::optional<DateForm> form = dateFormOf(field); form && form->day != 0 && form->yearDigits == 4)
            if (const QDate day(form->year, form->month, form->day); day.isValid())
                return QVariant(QVDateAdditions::localDateTime(day, QTime(0, 0)));
    // The lenient reader fills what is missing from today: a text without
    // a digit or a month or weekday name is no date at all.
    const bool hasDigit = std::any_of(field.cbegin(), field.cend(), [](QChar c) { return c.isDigit(); });
    if (!hasDigit) {
        const QVLocalization &localization = QVLocalization::sharedManager();
        QStringList words =
            field.toLower().split(QRegularExpression(QStringLiteral("[^\\w]+")), Qt::SkipEmptyParts);
        bool named = false;
        for (const QStringList &names : {localization.monthSymbols(), localization.shortMonthSymbols(),
                                         localization.weekdaySymbols(), localization.shortWeekdaySymbols()}) {
            for (QString name : names) {
                if (name.endsWith(u'.'))
                    name.chop(1);
                if (!name.isEmpty() && words.contains(name.toLower()))
                    named = true;
            }
        }
        if (!named)
            return std::nullopt;
    }
    QVariant value;
    if (!mDateFormatter->getObjectValueForString(&value, field, nullptr))
        return std::nullopt;
    const QDateTime read = value.toDateTime();
    if (!read.isValid())
        return std::nullopt;
    return QVariant(read);
}

bool QVImportMapping::fieldIsDateSample(const QString &text) const
{
    const QString field = text.trimmed();
    if (field.isEmpty())
        return false;
    const std::optional<DateForm> form = dateFormOf(field);
    if (!form)
        return false;
    // What the import stores must be the day the value writes.
    QDate read;
    if (const std::optional<DigitsDate> digits = dateOfDigits(field))
        read = digits->day;
    else if (const std::optional<QVariant> value = readValue(field, QVColumn::Date))
        read = value->toDateTime().toLocalTime().date();
    if (!form->writes(read))
        return false;
    return !readNumber(field) || (hasDateShape(field) && !groupsThousands(field));
}

bool QVImportMapping::fieldReadsAsType(const QString &text, quint32 type) const
{
    if (type == QVColumn::Text || text.trimmed().isEmpty())
        return true;
    if (type == QVColumn::Date && dateOfDigits(text))
        return true;
    return readValue(text, type).has_value();
}

std::optional<QVariant> QVImportMapping::readValue(const QString &text, quint32 type) const
{
    const QString field = text.trimmed();
    if (field.isEmpty())
        return std::nullopt;
    switch (type) {
    case QVColumn::Text:
        return QVariant(field);
    case QVColumn::Number:
        return readNumber(field);
    case QVColumn::Date: {
        std::optional<QVariant> date = readDate(field);
        if (date && mTwoDigitYearsBack) {
            const QDateTime read = date->toDateTime().toLocalTime();
            if (read.date() > QVClock::today() && writesTwoDigitYear(field))
                return QVariant(QVDateAdditions::localDateTime(read.date().addYears(-100), read.time()));
        }
        return date;
    }
    default:
        return std::nullopt;
    }
}

bool QVImportMapping::writesTwoDigitYear(QStringView text) const
{
    const std::optional<DateForm> form = dateFormOf(text.trimmed());
    return form && form->yearDigits == 2;
}

QVariant QVImportMapping::valueOfField(const QString &text, quint32 type) const
{
    // A text is the field as its reader gives it: the readers take away the
    // blanks around a field that are not its own, and keep those a quoted
    // field holds.
    if (type == QVColumn::Text)
        return text;
    return readValue(text, type).value_or(QVColumn::defaultValueForType(type));
}

QString QVImportMapping::textOfStoredValue(const QVColumn &column, quint32 row) const
{
    switch (column.type()) {
    case QVColumn::Text:
        return column.stringValueAtLocationFormatter(row, nullptr);
    case QVColumn::Number: {
        // Every digit the number has, with the number format's decimal
        // separator and no grouping: "1,5", never rounded to the format's
        // decimals, and read back as the same number.
        const double number = column.objectValueAtLocation(row).toDouble();
        if (!std::isfinite(number))
            return column.stringValueAtLocationFormatter(row, mNumberFormatter.get());
        QString text = QString::number(number, 'f', QLocale::FloatingPointShortest);
        if (mNumberFormatter && !mNumberFormatter->decimalSeparator().isEmpty())
            text.replace(u'.', mNumberFormatter->decimalSeparator());
        return text;
    }
    case QVColumn::Date:
        return column.stringValueAtLocationFormatter(row, mDateFormatter.get());
    default:
        return QString();
    }
}

void QVImportMapping::validateTypes(const QStringList &sampleLine,
                                    const std::function<quint32(const QString &)> &templateTypes)
{
    for (Field &field : mFields) {
        field.typeError = false;
        quint32 type = field.type;
        if (mTargetMode == Template) {
            if (field.templateIdentifier.isEmpty() || !templateTypes)
                continue;
            type = templateTypes(field.templateIdentifier);
        }
        if (field.fieldIndex < 0 || field.fieldIndex >= sampleLine.size())
            continue;
        field.typeError = !fieldReadsAsType(sampleLine[field.fieldIndex], type);
    }
}
