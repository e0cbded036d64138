#include "io/QVTextImportOptions.h"

#include "io/QVImportProfileKeys.h"
#include "io/QVTextCodec.h"
#include "platform/QVKeyedArchiver.h"
#include "platform/QVKeyedUnarchiver.h"
#include "values/QVDateFormatter.h"
#include "values/QVLocalization.h"
#include "values/QVNumberFormatter.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

using QVImportProfileKeys::kColumnsKey;
using QVImportProfileKeys::kIdentifierKey;
using QVImportProfileKeys::kNumberFormatKey;
using QVImportProfileKeys::kOnKey;

const QString kSeparatorKey = QStringLiteral("QVList_Profil_Field_Separator");
const QString kDelimiterKey = QStringLiteral("QVList_Profil_Field_Delimiter");
const QString kEncodingKey = QStringLiteral("QVList_Profil_File_Encoding");
const QString kLineStartKey = QStringLiteral("QVList_Profil_Line_Start");
const QString kTargetKey = QStringLiteral("QVList_Profil_Column");
const QString kDecimalChoiceKey = QStringLiteral("QVList_Profil_Decimal_Separator");
const QString kDateOrderKey = QStringLiteral("QVList_Profil_Date_Order");
const QString kIndexKey = QStringLiteral("QVColumnIndex");
const QString kTitleKey = QStringLiteral("QVColumnTitle");
const QString kTypeKey = QStringLiteral("QVColumnTypeStatus");

} // namespace

int QVTextImportOptions::runningDateOrder()
{
    const QString order = QVLocalization::dateOrderingString(QVLocalization::sharedManager().dateOrdering());
    if (order.startsWith(u'M'))
        return MonthDayYear;
    if (order.startsWith(u'Y'))
        return YearMonthDay;
    return DayMonthYear;
}

int QVTextImportOptions::runningNumberFormat()
{
    return QLocale().decimalPoint() == QLatin1String(",") ? DecimalComma : DecimalPoint;
}

QString QVTextImportOptions::dateFormatOfOrder(int order)
{
    switch (order) {
    case MonthDayYear:
        return QStringLiteral("%m %d %Y");
    case YearMonthDay:
        return QStringLiteral("%Y %m %d");
    default:
        return QStringLiteral("%d %m %Y");
    }
}

QVNumberFormatterPtr QVTextImportOptions::formatterOfNumberFormat(int numberFormat)
{
    auto number = std::make_shared<QVNumberFormatter>(*QVNumberFormatter::defaultFormatter());
    if (numberFormat == DecimalComma) {
        number->setDecimalSeparator(QStringLiteral(","));
        number->setThousandSeparator(QStringLiteral(" "));
    } else {
        number->setDecimalSeparator(QStringLiteral("."));
        number->setThousandSeparator(QStringLiteral(","));
    }
    return number;
}

void QVTextImportOptions::applyFormats()
{
    mapping.setNumberFormatter(chosenNumberFormatter ? chosenNumberFormatter->copy()
                                                     : formatterOfNumberFormat(numberFormat));
    mapping.setDateFormatter(std::make_shared<QVDateFormatter>(dateFormatOfOrder(dateOrder), false));
}

void QVTextImportOptions::applyToParser(QVFileParser &parser) const
{
    if (encoding != parser.fileEncoding())
        parser.setFileEncoding(encoding);
    if (quote != parser.fieldsDelimiter())
        parser.setFieldsDelimiter(quote);
    if (separator != parser.fieldsSeparator())
        parser.setFieldsSeparator(separator);
}

bool QVTextImportOptions::readsDifferentlyInAnotherOrder(const QString &text) const
{
    return OtherDateOrders(*this).readDifferently(text, mapping.readValue(text, QVColumn::Date));
}

QVTextImportOptions::OtherDateOrders::OtherDateOrders(const QVTextImportOptions &options)
{
    for (int order = DayMonthYear; order <= YearMonthDay; ++order) {
        if (order == options.dateOrder)
            continue;
        QVImportMapping &other = mOthers.emplace_back();
        other.setDateFormatter(std::make_shared<QVDateFormatter>(dateFormatOfOrder(order), false));
    }
}

bool QVTextImportOptions::OtherDateOrders::readDifferently(const QString &text,
                                                           const std::optional<QVariant> &chosen) const
{
    if (text.trimmed().isEmpty())
        return false;
    for (const QVImportMapping &other : mOthers) {
        const std::optional<QVariant> read = other.readValue(text, QVColumn::Date);
        if (read && (!chosen || *read != *chosen))
            return true;
    }
    return false;
}

bool QVTextImportOptions::OtherDateOrders::readDifferently(const QString &text,
                                                           const QVImportMapping::DigitsDate &chosen) const
{
    // The day-first reader reads alike in every order: what it read the same
    // as the chosen reading once is not compared again.
    std::optional<QVImportMapping::DigitsDate> same;
    for (const QVImportMapping &other : mOthers) {
        if (const std::optional<QVImportMapping::DigitsDate> read = other.dateOfDigits(text)) {
            if (same && same->day == read->day && same->throughFormat == read->throughFormat)
                continue;
            if (!read->readsAsSame(chosen))
                return true;
            same = read;
            continue;
        }
        const std::optional<QVariant> read = other.readValue(text, QVColumn::Date);
        if (read && *read != QVariant(chosen.dateTime()))
            return true;
    }
    return false;
}

void QVTextImportOptions::buildTemplateFieldsFor(const QVFileParser &parser, const QStringList &identifiers)
{
    mapping.setTargetMode(QVImportMapping::Template);
    mapping.buildTemplateFields(parser.fieldsCount(), identifiers);
}

std::unique_ptr<QVFileParser> QVTextImportOptions::parserOfFile(const QString &path, const QString &type,
                                                                QVError *error) const
{
    std::optional<QByteArray> data = QVFileParser::readFileData(path, error);
    if (!data)
        return nullptr;
    auto parser = std::make_unique<QVFileParser>(*data, type, path);
    data.reset();
    if (!parser->load(error))
        return nullptr;
    applyToParser(*parser);
    if (parser->lineCount() == 0) {
        if (error)
            *error = QVError::withFilePath(QVError::FileEmptyError, path);
        return nullptr;
    }
    return parser;
}

std::optional<QVTextImportOptions::Head> QVTextImportOptions::readHead(const QString &path, quint32 lines,
                                                                       QVError *error)
{
    QFile file(path);
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QVError::withFilePath(QVError::FileDoesntExistError, path);
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QVError::withFilePath(QVError::FileUnreadableError, path);
        return std::nullopt;
    }
    Head head;
    head.fileSize = file.size();
    constexpr qint64 kChunk = 64 * 1024;
    quint32 found = 0;
    qsizetype cut = -1;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(kChunk);
        if (chunk.isEmpty())
            break;
        const qsizetype start = head.bytes.size();
        head.bytes += chunk;
        // LF ends a line, and so does a CR not followed by LF.
        const char *bytes = head.bytes.constData();
        const qsizetype size = head.bytes.size();
        for (qsizetype i = start; i < size; ++i) {
            const char c = bytes[i];
            if (c == '\n' || (c == '\r' && i + 1 < size && bytes[i + 1] != '\n')) {
                if (++found > lines) {
                    cut = i + 1;
                    break;
                }
            }
        }
        if (cut >= 0)
            break;
    }
    if (cut >= 0 && cut < file.size()) {
        // UTF-16 and UTF-32 text is cut at a whole unit.
        cut -= cut % 4;
        head.bytes.truncate(cut);
    }
    head.whole = head.bytes.size() >= head.fileSize;
    return head;
}

QVariantMap QVTextImportOptions::profile() const
{
    QVariantMap profile;
    if (!separator.trimmed().isEmpty() || separator == QLatin1String("\t"))
        profile.insert(kSeparatorKey, separator);
    if (!quote.trimmed().isEmpty())
        profile.insert(kDelimiterKey, quote.trimmed());
    profile.insert(kEncodingKey, encoding);
    profile.insert(kLineStartKey, mapping.lineStart());
    profile.insert(kTargetKey, int(mapping.targetMode()));
    // The formatter the numbers are read with, archived; an older profile
    // holds the decimal separator's choice (a number) instead.
    profile.insert(kNumberFormatKey, QVKeyedArchiver::archivedDataWithRootObject(
                                         qvVariantFromObject(mapping.numberFormatter())));
    profile.insert(kDecimalChoiceKey, numberFormat);
    profile.insert(kDateOrderKey, dateOrder);
    QVariantList columns;
    for (const QVImportMapping::Field &field : mapping.fields()) {
        QVariantMap row;
        row.insert(kOnKey, field.on);
        row.insert(kIndexKey, field.fieldIndex);
        row.insert(kIdentifierKey, field.templateIdentifier);
        row.insert(kTitleKey, field.typedTitle);
        row.insert(kTypeKey, field.type);
        columns.append(row);
    }
    if (!columns.isEmpty())
        profile.insert(kColumnsKey, columns);
    return profile;
}

void QVTextImportOptions::applyProfile(const QVariantMap &profile)
{
    if (const QString s = profile.value(kSeparatorKey).toString(); !s.isEmpty())
        separator = s;
    quote = profile.value(kDelimiterKey).toString();
    bool ok = false;
    if (const uint e = profile.value(kEncodingKey).toUInt(&ok); ok && QVTextCodec::isSupported(e))
        encoding = e;
    if (const uint line = profile.value(kLineStartKey).toUInt(&ok); ok && line > 0)
        mapping.setLineStart(line);
    if (const int mode = profile.value(kTargetKey).toInt(&ok);
        ok && (mode == QVImportMapping::FirstLineTitles || mode == QVImportMapping::AutomaticTitles))
        mapping.setTargetMode(QVImportMapping::TargetMode(mode));
    const QVariant number = profile.value(kNumberFormatKey);
    if (number.typeId() == QMetaType::QByteArray) {
        if (auto formatter =
                qvObjectFromVariant<QVNumberFormatter>(QVKeyedUnarchiver::unarchiveObjectWithData(
                    number.toByteArray(), {QStringLiteral("QVNumberFormatter")})))
            chosenNumberFormatter = std::move(formatter);
        if (const int n = profile.value(kDecimalChoiceKey).toInt(&ok);
            ok && (n == DecimalPoint || n == DecimalComma))
            numberFormat = n;
    } else if (const int n = number.toInt(&ok); ok && (n == DecimalPoint || n == DecimalComma)) {
        numberFormat = n;
        chosenNumberFormatter.reset();
    }
    if (const int d = profile.value(kDateOrderKey).toInt(&ok); ok && d >= DayMonthYear && d <= YearMonthDay)
        dateOrder = d;
    applyFormats();
    const QVariantList columns = profile.value(kColumnsKey).toList();
    QList<QVImportMapping::Field> &fields = mapping.fields();
    for (qsizetype i = 0; i < columns.size() && i < fields.size(); ++i) {
        const QVariantMap row = columns[i].toMap();
        QVImportMapping::Field &field = fields[i];
        field.on = row.value(kOnKey, field.on).toBool();
        if (const QString title = row.value(kTitleKey).toString(); !title.isEmpty())
            field.typedTitle = title;
        if (const uint type = row.value(kTypeKey).toUInt(&ok); ok && QVColumn::isValidType(type))
            field.type = type;
        if (const QString id = row.value(kIdentifierKey).toString(); !id.isEmpty())
            field.templateIdentifier = id;
    }
}
