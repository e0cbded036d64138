/*
 * Keeps the choices for reading a separated text file and puts them to work. The number and date
 * choices reach the mapping through applyFormats(), and the encoding, quote and separator reach a
 * parser through applyToParser(); changing a choice alone alters neither. With a parser set, the
 * fields can be paired with a list's columns, and its lines read ahead to count what an import
 * would lose, which two-digit years it meets and which texts are too long. The choices are also
 * written to a profile and taken back from one, whose rows are matched against fields the mapping
 * must already hold.
 */
#include "io/QVTextImportOptions.h"

#include "io/QVImportPairing.h"
#include "io/QVImportProfileKeys.h"
#include "io/QVTextCodec.h"
#include "model/QVList.h"
#include "platform/QVKeyedArchiver.h"
#include "platform/QVKeyedUnarchiver.h"
#include "values/QVClock.h"
#include "values/QVDateFormatter.h"
#include "values/QVLocalization.h"
#include "values/QVNumberFormatter.h"
#include "values/QVTextFolding.h"
#include "values/QVStringArray.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace {

using QVImportProfileKeys::kColumnTitleKey;
using QVImportProfileKeys::kColumnsKey;
using QVImportProfileKeys::kIdentifierKey;
using QVImportProfileKeys::kNumberFormatKey;
using QVImportProfileKeys::kOnKey;

// These strings are the saved form itself: profile() writes under them and applyProfile() looks
// them up. Changing one makes profiles already saved lose that setting without any error.
const QString kSeparatorKey = QStringLiteral("QVList_Profil_Field_Separator");
const QString kDelimiterKey = QStringLiteral("QVList_Profil_Field_Delimiter");
const QString kEncodingKey = QStringLiteral("QVList_Profil_File_Encoding");
const QString kLineStartKey = QStringLiteral("QVList_Profil_Line_Start");
const QString kTargetKey = QStringLiteral("QVList_Profil_Column");
const QString kDecimalChoiceKey = QStringLiteral("QVList_Profil_Decimal_Separator");
const QString kDateOrderKey = QStringLiteral("QVList_Profil_Date_Order");
const QString kIndexKey = QStringLiteral("QVColumnIndex");
const QString kTitleKey = QStringLiteral("QVColumnTitle");
// The column's type, under this key since the first profiles were saved.
const QString kTypeKey = QStringLiteral("QVColumnTypeStatus");
// Read but not written here: applyProfileFields() turns to it for a row that has no field index.
const QString kLineNumberKey = QStringLiteral("QVLineNumber");

// The type a field's values are read as: its destination column's over a
// template or list, else the type chosen for it.
quint32 typeReadFor(const QVImportMapping &mapping, const QVImportMapping::Field &field, const QVList *list)
{
    // Outside Template the field carries its own type, and the list is not consulted even when one
    // is given.
    if (mapping.targetMode() != QVImportMapping::Template)
        return field.type;
    // Without a list to ask, the field counts as Text: losses() and twoDigitYears() then pass over
    // it, while longValues() measures it.
    return list ? list->typeOfColumnWithIdentifier(field.templateIdentifier) : quint32(QVColumn::Text);
}

} // namespace

// Only the first letter of the locale's ordering is looked at, and anything but M or Y, an empty
// text included, counts as day first.
int QVTextImportOptions::runningDateOrder()
{
    const QString order = QVLocalization::dateOrderingString(QVLocalization::sharedManager().dateOrdering());
    if (order.startsWith(u'M'))
        return MonthDayYear;
    if (order.startsWith(u'Y'))
        return YearMonthDay;
    return DayMonthYear;
}

// A locale whose decimal mark is neither comma nor point still gives DecimalPoint, so the result
// is one of the two choices a profile accepts.
int QVTextImportOptions::runningNumberFormat()
{
    return QLocale().decimalPoint() == QLatin1String(",") ? DecimalComma : DecimalPoint;
}

// An order outside the three known ones falls to the default and reads day first, the same
// fallback as runningDateOrder().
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

// Starts from a copy of the default formatter, so its other settings carry over and the shared one
// is not altered. Both separators are set together, as a thousands mark equal to the decimal one
// would make numbers ambiguous: "1 234,50" with the comma, "1,234.50" with the point.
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

// To be called after any change of numberFormat, dateOrder or chosenNumberFormatter; until then
// the mapping reads with the earlier formatters. A chosen formatter wins over numberFormat, and
// the mapping gets a copy of it, so the two are not the same object.
void QVTextImportOptions::applyFormats()
{
    mapping.setNumberFormatter(chosenNumberFormatter ? chosenNumberFormatter->copy()
                                                     : formatterOfNumberFormat(numberFormat));
    mapping.setDateFormatter(std::make_shared<QVDateFormatter>(dateFormatOfOrder(dateOrder), false));
}

// A setting is passed on only when it differs, so a parser that already reads this way is left
// untouched.
void QVTextImportOptions::applyToParser(QVFileParser &parser) const
{
    if (encoding != parser.fileEncoding())
        parser.setFileEncoding(encoding);
    if (quote != parser.fieldsDelimiter())
        parser.setFieldsDelimiter(quote);
    if (separator != parser.fieldsSeparator())
        parser.setFieldsSeparator(separator);
}

// Builds the mappings of the other orders anew on each call. To test many values, build one
// OtherDateOrders and ask it for each of them.
bool QVTextImportOptions::readsDifferentlyInAnotherOrder(const QString &text) const
{
    return OtherDateOrders(*this).readDifferently(text, mapping.readValue(text, QVColumn::Date));
}

namespace {

// The three groups of digits a date written in digits begins with
// ("12/31/2024", "31.12.24 10:30"); nothing for a text written otherwise.
std::optional<std::array<int, 3>> leadingDigitGroups(QStringView text)
{
    // "31.12.24 10:30" gives {31, 12, 24}: what follows the third group is ignored, unless it is
    // another digit.
    text = text.trimmed();
    std::array<int, 3> groups{};
    qsizetype at = 0;
    for (int group = 0; group < 3; ++group) {
        if (group > 0) {
            // Each separator is tested by itself, so the two need not be the same: "1/2-2024"
            // passes too.
            if (at >= text.size() || (text[at] != u'/' && text[at] != u'.' && text[at] != u'-'))
                return std::nullopt;
            ++at;
        }
        // Up to five digits are taken though four are the limit: the fifth shows that the group is
        // too long, and stopping there keeps the number far from overflowing an int.
        const qsizetype start = at;
        while (at < text.size() && at - start < 5 && text[at] >= u'0' && text[at] <= u'9')
            groups[size_t(group)] = groups[size_t(group)] * 10 + (text[at++].unicode() - u'0');
        if (at == start || at - start > 4)
            return std::nullopt;
    }
    // The loop has already stopped at a character outside 0 to 9, so this catches a digit of
    // another script joined to the third group.
    if (at < text.size() && text[at].isDigit())
        return std::nullopt;
    return groups;
}

// A reading in `order` of a date written in digits is that order's only
// when its day and month are the groups the order puts there: the lenient
// reading turns "12/31/2024", read day first, into some day of December,
// which no one reading the text day first would see in it.
bool readsInOrder(const std::optional<std::array<int, 3>> &groups, int order, const QDate &day)
{
    // A date not written in digits has no groups to hold the reading against, so the reading is
    // accepted as it is.
    if (!groups)
        return true;
    const auto &g = *groups;
    // Only day and month are compared, not the year. For "12/31/2024" month first asks for month
    // 12 and day 31, which fits; day first asks for day 12 and month 31, which no date has, so
    // that reading is refused.
    switch (order) {
    case QVTextImportOptions::MonthDayYear:
        return day.month() == g[0] && day.day() == g[1];
    case QVTextImportOptions::YearMonthDay:
        return day.month() == g[1] && day.day() == g[2];
    default:
        return day.day() == g[0] && day.month() == g[1];
    }
}

} // namespace

// Makes one mapping for each order but the chosen one, differing from a new mapping in its date
// formatter alone. mOthers and mOrders grow together, so the same index gives a mapping and its
// order. The loop relies on the three orders having consecutive values from DayMonthYear to
// YearMonthDay.
QVTextImportOptions::OtherDateOrders::OtherDateOrders(const QVTextImportOptions &options)
{
    for (int order = DayMonthYear; order <= YearMonthDay; ++order) {
        if (order == options.dateOrder)
            continue;
        QVImportMapping &other = mOthers.emplace_back();
        other.setDateFormatter(std::make_shared<QVDateFormatter>(dateFormatOfOrder(order), false));
        mOrders.push_back(order);
    }
}

// With day first chosen, "03/04/2024" is 3 April and month first makes it 4 March, so the answer
// is true; "05/05/2024" is the same day both ways and gives false. An empty `chosen` means the
// chosen order could not read the text, and then a reading in another order is a difference by
// itself.
bool QVTextImportOptions::OtherDateOrders::readDifferently(const QString &text,
                                                           const std::optional<QVariant> &chosen) const
{
    // A blank field holds no date to mistake, so it is settled before any reading.
    if (text.trimmed().isEmpty())
        return false;
    const std::optional<std::array<int, 3>> groups = leadingDigitGroups(text);
    for (size_t k = 0; k < mOthers.size(); ++k) {
        const std::optional<QVariant> read = mOthers[k].readValue(text, QVColumn::Date);
        if (read && (!chosen || *read != *chosen) &&
            readsInOrder(groups, mOrders[k], read->toDateTime().date()))
            return true;
    }
    return false;
}

// Same question for a value the chosen mapping has read by its digits. The other orders are tried
// by dateOfDigits() first, and the fuller readValue() runs only where that gives nothing.
bool QVTextImportOptions::OtherDateOrders::readDifferently(const QString &text,
                                                           const QVImportMapping::DigitsDate &chosen) const
{
    // The day-first reader reads alike in every order: what it read the same
    // as the chosen reading once is not compared again.
    const std::optional<std::array<int, 3>> groups = leadingDigitGroups(text);
    std::optional<QVImportMapping::DigitsDate> same;
    for (size_t k = 0; k < mOthers.size(); ++k) {
        const QVImportMapping &other = mOthers[k];
        if (const std::optional<QVImportMapping::DigitsDate> read = other.dateOfDigits(text)) {
            if (same && same->day == read->day && same->throughFormat == read->throughFormat)
                continue;
            if (!read->readsAsSame(chosen) && readsInOrder(groups, mOrders[k], read->day))
                return true;
            same = read;
            continue;
        }
        // This order has no reading by digits, so the chosen date is turned into a date and time
        // to be compared with the general reading.
        const std::optional<QVariant> read = other.readValue(text, QVColumn::Date);
        if (read && *read != QVariant(chosen.dateTime()) &&
            readsInOrder(groups, mOrders[k], read->toDateTime().date()))
            return true;
    }
    return false;
}

// Asks the parser for its number of fields only: no title or value is looked at here, unlike in
// the pairing with a list below.
void QVTextImportOptions::buildTemplateFieldsFor(const QVFileParser &parser, const QStringList &identifiers)
{
    mapping.setTargetMode(QVImportMapping::Template);
    mapping.buildTemplateFields(parser.fieldsCount(), identifiers);
}

// Builds the fields with no column, gathers a title and sample values for each, lets
// QVImportPairing choose the columns, then writes its choice back. `fields`, `paired` and the
// mapping's fields are matched by position, so none of them may be reordered in between.
void QVTextImportOptions::buildTemplateFieldsFor(const QVFileParser &parser, const QVList &list,
                                                 const QStringList &identifiers, quint32 sampleLines)
{
    mapping.setTargetMode(QVImportMapping::Template);
    mapping.buildTemplateFields(parser.fieldsCount(), {});
    QList<QVImportPairing::Field> fields(mapping.fields().size());
    QStringList line;
    const quint32 first = mapping.firstDataLine() - 1;
    // The line just above the first one imported titles the fields, when
    // there is one: they pair with the columns of their titles, and a
    // profile finds them by their titles in another file.
    if (first > 0 && first <= parser.lineCount()) {
        parser.fieldsAtLine(first - 1, line);
        for (qsizetype f = 0; f < line.size() && f < fields.size(); ++f) {
            fields[f].title = line[f].trimmed();
            mapping.fields()[f].title = fields[f].title;
        }
    }
    const quint32 end = std::min(parser.lineCount(), first + sampleLines);
    // Blank values are left out, so a field may have fewer samples than there are lines, and the
    // samples of two fields do not match line by line.
    for (quint32 l = first; l < end; ++l) {
        parser.fieldsAtLine(l, line);
        for (qsizetype f = 0; f < line.size() && f < fields.size(); ++f)
            if (!line[f].trimmed().isEmpty())
                fields[f].values.append(line[f]);
    }
    const QStringList paired =
        QVImportPairing::pair(mapping, fields, QVImportPairing::columnsOf(list, identifiers));
    for (qsizetype f = 0; f < paired.size(); ++f) {
        // A field that found no column is switched off, which also keeps it out of the counts made
        // by losses(), twoDigitYears() and longValues().
        QVImportMapping::Field &field = mapping.fields()[f];
        field.templateIdentifier = paired[f];
        field.on = !paired[f].isEmpty();
    }
}

// Judges the values of the fields switched on, over at most `lines` lines from the first data
// line, and tallies each one's fate under its field index. `wholeFile` may be null; when given, it
// is set even if there is nothing to judge.
QVImportPairing::Losses QVTextImportOptions::losses(const QVFileParser &parser, const QVList *list,
                                                    quint32 lines, bool *wholeFile) const
{
    struct Read
    {
        qint32 fieldIndex;
        quint32 type;
    };
    std::vector<Read> reads;
    for (const QVImportMapping::Field &field : mapping.fields()) {
        if (!field.on)
            continue;
        // Fields read as Text are left out here; what can go wrong with them, their length, is
        // counted by longValues().
        const quint32 type = typeReadFor(mapping, field, list);
        if (type != QVColumn::Text)
            reads.push_back({field.fieldIndex, type});
    }
    const quint32 first = mapping.firstDataLine() - 1;
    // Added in 64 bits, so that a very large `lines`, meaning the whole file, does not wrap round
    // to an early end. The result fits 32 bits again, being no more than lineCount().
    const quint32 end = std::min<quint64>(parser.lineCount(), quint64(first) + lines);
    // With 1000 lines, data from index 1 and 200 lines asked for, end is 201 and the answer is
    // false; it is true once end reaches 1000.
    if (wholeFile)
        *wholeFile = end >= parser.lineCount();
    QVImportPairing::Losses losses;
    if (reads.empty())
        return losses;
    QStringList line;
    for (quint32 l = first; l < end; ++l) {
        parser.fieldsAtLine(l, line);
        // A line may have fewer fields than the mapping; a field it lacks is not counted as a
        // loss.
        for (const Read &read : reads)
            if (read.fieldIndex >= 0 && read.fieldIndex < line.size())
                losses.add(QVImportPairing::fateOfValue(mapping, line[read.fieldIndex], read.type),
                           read.fieldIndex);
    }
    return losses;
}

// Counts the dates written with a two-digit year that can be read, how many of them fall after
// today, and the first and last year met in each century. The years are those the import would
// give, with the move back by a century made here when the mapping asks for it.
QVTextImportOptions::TwoDigitYears QVTextImportOptions::twoDigitYears(const QVFileParser &parser,
                                                                     const QVList *list, quint32 lines,
                                                                     bool *wholeFile) const
{
    std::vector<qint32> dates;
    for (const QVImportMapping::Field &field : mapping.fields()) {
        if (!field.on)
            continue;
        const quint32 type = typeReadFor(mapping, field, list);
        if (type == QVColumn::Date && field.fieldIndex >= 0)
            dates.push_back(field.fieldIndex);
    }
    const quint32 first = mapping.firstDataLine() - 1;
    const quint32 end = std::min<quint64>(parser.lineCount(), quint64(first) + lines);
    if (wholeFile)
        *wholeFile = end >= parser.lineCount();
    TwoDigitYears found;
    if (dates.empty())
        return found;
    // Read as the window gives them, to tell which fall after today.
    QVImportMapping inWindow = mapping;
    // Set on a copy, as this method must leave the options unchanged. With the move back left on,
    // a date after today would already be a century earlier and could not be counted.
    inWindow.setTwoDigitYearsBack(false);
    const QDate today = QVClock::today();
    QStringList line;
    for (quint32 l = first; l < end; ++l) {
        parser.fieldsAtLine(l, line);
        for (const qint32 index : dates) {
            if (index >= line.size())
                continue;
            const QString text = line[index].trimmed();
            if (text.isEmpty() || !mapping.writesTwoDigitYear(text))
                continue;
            const std::optional<QVariant> read = inWindow.readValue(text, QVColumn::Date);
            if (!read)
                continue;
            // Taken as a local day, to be compared with today's date.
            QDate day = read->toDateTime().toLocalTime().date();
            ++found.count;
            // Counted whether or not the mapping moves such dates back. If it does, a day in 2090
            // becomes one in 1990 and is noted under its new century.
            if (day > today) {
                ++found.afterToday;
                if (mapping.twoDigitYearsBack())
                    day = day.addYears(-100);
            }
            // The key is the year divided by 100: 1968 and 1985 both go under 19, whose pair
            // becomes 1968 and 1985, while 2000 goes under 20.
            const int century = day.year() / 100;
            const auto known = found.centuries.find(century);
            if (known == found.centuries.end())
                found.centuries.insert(century, {day.year(), day.year()});
            else
                *known = {std::min(known->first, day.year()), std::max(known->second, day.year())};
        }
    }
    return found;
}

void QVTextImportOptions::keepFieldsAsText(const QList<qint32> &fieldIndexes)
{
    mapping.keepFieldsAsText(fieldIndexes);
}

// Finds the texts longer than a list's string may be. Unlike the other counts it has no limit of
// lines and runs to the end of the file, so it avoids splitting a line wherever its length in
// bytes already rules out a long field.
QVTextImportOptions::LongValues QVTextImportOptions::longValues(const QVFileParser &parser,
                                                                const QVList *list) const
{
    LongValues found;
    std::vector<qsizetype> rows;
    const QList<QVImportMapping::Field> &fields = mapping.fields();
    // The position in the mapping's fields is kept, not the field index, because that position is
    // what `found` reports.
    for (qsizetype r = 0; r < fields.size(); ++r) {
        const QVImportMapping::Field &field = fields[r];
        if (!field.on)
            continue;
        const quint32 type = typeReadFor(mapping, field, list);
        if (type == QVColumn::Text)
            rows.push_back(r);
    }
    const quint32 first = mapping.firstDataLine() - 1;
    const quint32 count = parser.lineCount();
    if (rows.empty() || first >= count)
        return found;
    // A line holds at least as many bytes as any of its fields holds units.
    const QVUnsignedArray &starts = parser.lineStarts();
    const qsizetype most = qsizetype(QVStringArray::kMaxStringLength);
    // Line breaks are flattened before measuring only when the mapping does so and the parser says
    // fields hold some; the length tested is then that of the flattened text.
    const bool flatten = mapping.flattensLineBreaks() && parser.fieldCR();
    QStringList line;
    for (quint32 l = first; l < count; ++l) {
        // Starts at 100 and 180 make a line of 80 bytes, which is skipped when `most` is 80 or
        // more. The last line has no next start to measure by, so it is split whatever its length.
        if (l + 1 < count && qsizetype(starts.intAtLocation(l + 1)) - qsizetype(starts.intAtLocation(l)) <= most)
            continue;
        parser.fieldsAtLine(l, line);
        for (const qsizetype r : rows) {
            const qint32 k = fields[r].fieldIndex;
            // The raw length is tested first, so that ordinary fields are neither copied nor
            // flattened.
            if (k < 0 || k >= line.size() || line[k].size() <= most)
                continue;
            QString value = line[k];
            if (flatten)
                value = QVStringAdditions::qvFlattenedString(value);
            // Spaces at either end do not count towards the limit.
            if (QStringView(value).trimmed().size() <= most)
                continue;
            // Only the first few places are kept, to be shown, while the count goes on for the
            // rest. The line is given counted from 1.
            if (found.first.size() < kToldLongValues)
                found.first.append({l + 1, r});
            ++found.count;
        }
    }
    return found;
}

// Gives a loaded parser set to these options, or null when the file cannot be read, cannot be
// loaded or has no lines. The caller owns the parser.
std::unique_ptr<QVFileParser> QVTextImportOptions::parserOfFile(const QString &path, const QString &type,
                                                                QVError *error) const
{
    std::optional<QByteArray> data = QVFileParser::readFileData(path, error);
    if (!data)
        return nullptr;
    auto parser = std::make_unique<QVFileParser>(*data, type, path);
    // Drops this function's hold on the bytes before load(), which could otherwise keep them in
    // memory until the return.
    data.reset();
    if (!parser->load(error))
        return nullptr;
    // Done after load(), so that these options have the last word on encoding, quote and
    // separator, and before the lines are counted, since the count must be that of this reading.
    applyToParser(*parser);
    if (parser->lineCount() == 0) {
        if (error)
            *error = QVError::withFilePath(QVError::FileEmptyError, path);
        return nullptr;
    }
    return parser;
}

// Reads the beginning of a file without loading the rest: chunks are added until one line end more
// than `lines` is found, and the bytes are cut after it. The result is bytes not yet decoded, with
// the file's size and whether they are all of it.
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
    // Stays -1 when the file ends before enough lines are found; nothing is cut then.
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
        // Starts at the new chunk, so line ends already counted are not counted twice.
        for (qsizetype i = start; i < size; ++i) {
            const char c = bytes[i];
            // A CR that is the last byte read so far is not counted, because the LF that may
            // belong to it would come with the next chunk.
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
        // Rounding down to a multiple of four drops at most three bytes: a cut at 1023 becomes
        // 1020. They come off the end of a text that has one line more than was asked for.
        head.bytes.truncate(cut);
    }
    head.whole = head.bytes.size() >= head.fileSize;
    return head;
}

QVariantMap QVTextImportOptions::profile() const
{
    QVariantMap profile;
    // A tab trims to nothing, hence its own test. When the key is left out, applyProfile() keeps
    // the separator it has.
    if (!separator.trimmed().isEmpty() || separator == QLatin1String("\t"))
        profile.insert(kSeparatorKey, separator);
    // Here a missing key has a meaning: applyProfile() reads it as no quote at all.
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
    const bool titled = titledByFile();
    for (const QVImportMapping::Field &field : mapping.fields()) {
        QVariantMap row;
        row.insert(kOnKey, field.on);
        row.insert(kIndexKey, field.fieldIndex);
        // The title the file gives the field, which finds it in another file.
        if (titled && !field.title.isEmpty())
            row.insert(kColumnTitleKey, field.title);
        row.insert(kIdentifierKey, field.templateIdentifier);
        row.insert(kTitleKey, field.typedTitle);
        row.insert(kTypeKey, field.type);
        columns.append(row);
    }
    if (!columns.isEmpty())
        profile.insert(kColumnsKey, columns);
    return profile;
}

// The fields must be built before this is called, as the profile's rows only adjust and reorder
// them. A value that is missing or out of range leaves the present setting alone, except for the
// quote.
void QVTextImportOptions::applyProfile(const QVariantMap &profile)
{
    if (const QString s = profile.value(kSeparatorKey).toString(); !s.isEmpty())
        separator = s;
    quote = profile.value(kDelimiterKey).toString();
    bool ok = false;
    // An encoding this program cannot decode is ignored, and the one already set stays.
    if (const uint e = profile.value(kEncodingKey).toUInt(&ok); ok && QVTextCodec::isSupported(e))
        encoding = e;
    if (const uint line = profile.value(kLineStartKey).toUInt(&ok); ok && line > 0)
        mapping.setLineStart(line);
    // A saved Template mode is not taken up: filling a list's columns depends on how the fields
    // were built, not on the profile.
    if (const int mode = profile.value(kTargetKey).toInt(&ok);
        ok && (mode == QVImportMapping::FirstLineTitles || mode == QVImportMapping::AutomaticTitles))
        mapping.setTargetMode(QVImportMapping::TargetMode(mode));
    const QVariant number = profile.value(kNumberFormatKey);
    if (number.typeId() == QMetaType::QByteArray) {
        // If the archive gives no formatter, the one chosen before stays, and the decimal
        // separator's choice below is still read.
        if (auto formatter =
                qvObjectFromVariant<QVNumberFormatter>(QVKeyedUnarchiver::unarchiveObjectWithData(
                    number.toByteArray(), {QStringLiteral("QVNumberFormatter")})))
            chosenNumberFormatter = std::move(formatter);
        if (const int n = profile.value(kDecimalChoiceKey).toInt(&ok);
            ok && (n == DecimalPoint || n == DecimalComma)) {
            numberFormat = n;
            // The formatter of the decimal separator chosen is that choice
            // again, and shows as it did.
            if (chosenNumberFormatter && chosenNumberFormatter->isEqual(*formatterOfNumberFormat(n)))
                chosenNumberFormatter.reset();
        }
    } else if (const int n = number.toInt(&ok); ok && (n == DecimalPoint || n == DecimalComma)) {
        // A profile with a plain number knows no other formatter, and one left from before would
        // win over this number in applyFormats().
        numberFormat = n;
        chosenNumberFormatter.reset();
    }
    if (const int d = profile.value(kDateOrderKey).toInt(&ok); ok && d >= DayMonthYear && d <= YearMonthDay)
        dateOrder = d;
    // Called once number format and date order are both settled, so the mapping gets the two
    // formatters of the same profile.
    applyFormats();
    applyProfileFields(profile.value(kColumnsKey).toList());
}

// One titled field is enough. With AutomaticTitles the answer is no whatever the fields hold, so
// profile() saves no titles and rows are found by place.
bool QVTextImportOptions::titledByFile() const
{
    return mapping.targetMode() != QVImportMapping::AutomaticTitles &&
           std::any_of(mapping.fields().cbegin(), mapping.fields().cend(),
                       [](const QVImportMapping::Field &field) { return !field.title.isEmpty(); });
}

void QVTextImportOptions::applyProfileFields(const QVariantList &columns)
{
    // Each saved row names the field it stood for: by the title the file
    // gave it, when both files title their fields (the same columns in
    // another order are the same fields), else by its place in the line;
    // rows saved before that was kept stand for the field of their position.
    QList<QVImportMapping::Field> &fields = mapping.fields();
    // The target mode is read here, so applyProfile() has to set it before calling this.
    const bool usesColumns = mapping.targetMode() == QVImportMapping::Template;
    const bool titled = titledByFile();
    QStringList titles;
    if (titled)
        for (const QVImportMapping::Field &field : fields)
            titles.append(QVLocalization::foldedText(QStringView(field.title).trimmed()));
    QList<QVImportMapping::Field> placed;
    // Marks each field a row has claimed. Two fields both titled "Amount" are thus given to two
    // such rows in turn, not both to the first.
    std::vector<bool> taken(size_t(fields.size()), false);
    bool ok = false;
    for (qsizetype j = 0; j < columns.size(); ++j) {
        const QVariantMap row = columns[j].toMap();
        auto found = fields.cend();
        if (const QString title = row.value(kColumnTitleKey).toString(); titled && !title.trimmed().isEmpty()) {
            // A field the file no longer has is not looked for by place.
            const QString folded = QVLocalization::foldedText(QStringView(title).trimmed());
            for (qsizetype k = 0; k < titles.size() && found == fields.cend(); ++k)
                if (!taken[size_t(k)] && titles[k] == folded)
                    found = fields.cbegin() + k;
        } else {
            qint64 index = row.value(kIndexKey).toLongLong(&ok);
            if (!ok) {
                // A row without an index may hold a line number, where 2 stands for field 0, hence
                // the 2 taken off. With neither, or over a list's columns, the row's own position
                // is used.
                const qint64 line = row.value(kLineNumberKey).toLongLong(&ok);
                index = ok && !usesColumns ? line - 2 : j;
            }
            // Searched by field index rather than by position, because a profile applied earlier
            // may have reordered the fields.
            found = std::find_if(fields.cbegin(), fields.cend(), [index](const QVImportMapping::Field &field) {
                return field.fieldIndex == index;
            });
        }
        // A row whose field is not in this file, or was claimed by an earlier row, is dropped.
        if (found == fields.cend() || taken[size_t(found - fields.cbegin())])
            continue;
        taken[size_t(found - fields.cbegin())] = true;
        QVImportMapping::Field field = *found;
        // A key missing from the row leaves the field's own value as it is.
        field.on = row.value(kOnKey, field.on).toBool();
        if (const QString title = row.value(kTitleKey).toString(); !title.isEmpty())
            field.typedTitle = title;
        if (const uint type = row.value(kTypeKey).toUInt(&ok); ok && QVColumn::isValidType(type)) {
            // The duration mark holds only for the type it was set with, so a change of type
            // clears it. It must be worked out before the type is overwritten.
            field.duration = field.duration && type == field.type;
            field.type = type;
        }
        if (usesColumns) {
            // A field the profile left out of the columns fills none.
            field.templateIdentifier = row.value(kIdentifierKey).toString();
            field.on = field.on && !field.templateIdentifier.isEmpty();
        }
        placed.append(std::move(field));
    }
    // When no row matched, the fields stay as they were built rather than all being switched off.
    if (placed.isEmpty())
        return;
    // The fields the profile does not know follow its own, in the order they
    // stood; they fill no column of a list.
    for (qsizetype k = 0; k < fields.size(); ++k) {
        if (taken[size_t(k)])
            continue;
        QVImportMapping::Field field = fields[k];
        if (usesColumns) {
            field.templateIdentifier.clear();
            field.on = false;
        }
        placed.append(std::move(field));
    }
    if (usesColumns) {
        // The rows of a list's columns stay in the order of the line.
        std::stable_sort(placed.begin(), placed.end(),
                         [](const QVImportMapping::Field &a, const QVImportMapping::Field &b) {
                             return a.fieldIndex < b.fieldIndex;
                         });
    }
    // `fields` refers to the mapping's own list, so this replaces it. Each field went into
    // `placed` once, by its row or as one left over, so none is lost or doubled.
    fields = std::move(placed);
}
