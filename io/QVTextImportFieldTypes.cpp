// The type of each field of a text file, told by every line of it: a number
// when every value that is not empty is a number sample (durations when
// every one is written as a duration), else a date when every one is a date
// sample, else text; a code of digits with a leading zero
// anywhere in the field keeps it text ("06000", "02 95 63 23 59" would lose
// their zero as numbers), and so does a title telling the field holds
// postcodes or telephone numbers when every value is one.
//
// One code far down a column of numbers decides, so every line is read. The
// lines are read in slices side by side, each line split on its bytes once
// for all the fields still in question; a field leaves the question at its
// first value that settles it (a word in a column of names), so that the
// columns left to read to their end are those of numbers and dates, whose
// plainest values are told from their bytes. A value is read as a date only
// once its field is known to be no number, in the same reading.
#include "io/QVTextImportOptions.h"

#include "io/QVImportPairing.h"
#include "platform/QVParallel.h"

#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Files from this size on are read by several threads.
constexpr quint64 kParallelBytes = 4 << 20;
// Lines between two looks at whether any field is still in question.
constexpr quint32 kLinesBetweenLooks = 256;
// The most texts a thread remembers the date reading of.
constexpr size_t kMostRememberedDates = 1 << 16;

bool isGroupSpace(char16_t c)
{
    return c == u' ' || c == 0x00A0 || c == 0x202F;
}

// isCodeOfDigits on bytes trimmed of ASCII white space, ASCII only.
bool isCodeOfASCIIDigits(QByteArrayView bytes)
{
    if (bytes.size() < 2 || bytes[0] != '0')
        return false;
    return std::all_of(bytes.begin() + 1, bytes.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == ' '; });
}

// QVImportMapping::isDurationText on ASCII bytes: most numbers hold no ":".
bool isDurationBytes(QByteArrayView bytes)
{
    return bytes.contains(':') && QVImportMapping::isDurationText(QString::fromLatin1(bytes));
}

// The number of digits a code of the kind has, at least and at most.
std::pair<qsizetype, qsizetype> digitsOfCode(QVTextImportOptions::DigitCode kind)
{
    using DigitCode = QVTextImportOptions::DigitCode;
    return kind == DigitCode::Postcode    ? std::pair(3, 10)
           : kind == DigitCode::Telephone ? std::pair(6, 15)
                                          : std::pair(1, 0);
}

// QVTextImportOptions::isDigitCode on ASCII bytes.
bool isDigitCodeBytes(QByteArrayView bytes, QVTextImportOptions::DigitCode kind)
{
    const QByteArrayView digits = bytes.trimmed();
    const auto [fewest, most] = digitsOfCode(kind);
    return digits.size() >= fewest && digits.size() <= most &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isASCII(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

enum class Verdict
{
    Reads,   // the value reads as the type in question
    DoesNot, // it does not: the field is not of that type
    IsACode, // a code of digits: the field is text
};

enum class Question
{
    Number,
    Date,
};

// What one thread needs to judge values: the mapping's readers and what it
// remembers of the dates read in full.
class Judge
{
public:
    Judge(const QVImportMapping &mapping, const QVImportMapping::PlainNumbers &plain, Question question)
        : mMapping(mapping), mPlain(plain), mQuestion(question),
          mDatesMayGroupThousands(datesMayGroupThousands(*mapping.numberFormatter()))
    {
    }

    // A value of ASCII bytes, not empty.
    Verdict judgeASCII(QByteArrayView bytes)
    {
        if (isCodeOfASCIIDigits(bytes))
            return Verdict::IsACode;
        if (bytes.trimmed().size() > QVTextImportOptions::kLongestTypedValue)
            return Verdict::DoesNot;
        if (mQuestion == Question::Number) {
            if (mPlain.reads(bytes) || mPlain.readsGroupedSample(bytes))
                return Verdict::Reads;
            return number(QString::fromLatin1(bytes));
        }
        if (bytes.size() <= qsizetype(std::size(mUnits))) {
            for (qsizetype k = 0; k < bytes.size(); ++k)
                mUnits[k] = char16_t(uchar(bytes[k]));
            // Digits grouped as thousands may be a number, and a year of
            // three digits is no form of dates though it reads as a year
            // ("03/04/204"): read in full.
            const QStringView units(mUnits, bytes.size());
            if (mMapping.dateOfDigits(units) && !hasGroupOfThreeDigits(units) &&
                !(mDatesMayGroupThousands && mMapping.groupsThousands(units)))
                return Verdict::Reads;
        }
        return rememberedDate(bytes, [&] { return QString::fromLatin1(bytes); });
    }

    // A value as fieldsAtLine gives it, not empty.
    Verdict judgeText(const QString &text)
    {
        if (QVTextImportOptions::isCodeOfDigits(text))
            return Verdict::IsACode;
        if (QStringView(text).trimmed().size() > QVTextImportOptions::kLongestTypedValue)
            return Verdict::DoesNot;
        if (mQuestion == Question::Number) {
            if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; })) {
                const QByteArray bytes = text.toLatin1();
                if (mPlain.read(bytes) || mPlain.readsGroupedSample(bytes))
                    return Verdict::Reads;
            }
            return number(text);
        }
        const QByteArray key = text.toUtf8();
        return rememberedDate(key, [&] { return text; });
    }

private:
    // Whether the grouping separator of the numbers may stand between the
    // digits of a date ("1.234.567" read with a point grouping): else no
    // date of digits alone groups thousands (QVImportMapping::dateOfDigits
    // reads digits and "/", "." or "-" only), which spares every date the
    // question.
    static bool datesMayGroupThousands(const QVNumberFormatter &numbers)
    {
        const QString grouping = numbers.thousandSeparator();
        return grouping.size() == 1 && grouping != numbers.decimalSeparator() &&
               (grouping == u"/" || grouping == u"." || grouping == u"-");
    }

    // A group of exactly three digits: a day and a month have at most two,
    // a year written in a form of dates two or four.
    static bool hasGroupOfThreeDigits(QStringView text)
    {
        qsizetype run = 0;
        for (qsizetype k = 0; k <= text.size(); ++k) {
            if (k < text.size() && text[k] >= u'0' && text[k] <= u'9') {
                ++run;
                continue;
            }
            if (run == 3)
                return true;
            run = 0;
        }
        return false;
    }

    Verdict number(const QString &text) const
    {
        return mMapping.fieldIsNumberSample(text) ? Verdict::Reads : Verdict::DoesNot;
    }

    // Dates that need the full reading are often the same few texts: each
    // is read once.
    template <typename Text> Verdict rememberedDate(QByteArrayView key, const Text &text)
    {
        std::string held(key.data(), size_t(key.size()));
        if (const auto found = mDates.find(held); found != mDates.end())
            return found->second ? Verdict::Reads : Verdict::DoesNot;
        const bool reads = mMapping.fieldIsDateSample(text());
        if (mDates.size() < kMostRememberedDates)
            mDates.emplace(std::move(held), reads);
        return reads ? Verdict::Reads : Verdict::DoesNot;
    }

    const QVImportMapping &mMapping;
    const QVImportMapping::PlainNumbers &mPlain;
    const Question mQuestion;
    const bool mDatesMayGroupThousands;
    char16_t mUnits[32] = {};
    std::unordered_map<std::string, bool> mDates;
};

// What the values of the fields told, shared by the threads. A flag is
// written only when it changes: a store on every value would bounce its
// cache line between the threads, which then cost more than the reading.
struct Fields
{
    Fields(std::vector<qint32> indexes, std::vector<QVTextImportOptions::DigitCode> kinds)
        : index(std::move(indexes)), digitCode(std::move(kinds)),
          notDigitCode(std::make_unique<std::atomic<bool>[]>(index.size())),
          notNumber(std::make_unique<std::atomic<bool>[]>(index.size())),
          notDate(std::make_unique<std::atomic<bool>[]>(index.size())),
          code(std::make_unique<std::atomic<bool>[]>(index.size())),
          notDuration(std::make_unique<std::atomic<bool>[]>(index.size())),
          any(std::make_unique<std::atomic<bool>[]>(index.size())), open(index.size()), looks(index.size())
    {
    }
    static void set(std::atomic<bool> &flag)
    {
        if (!flag.load(std::memory_order_relaxed))
            flag.store(true, std::memory_order_relaxed);
    }
    bool numberOpen(size_t f) const { return !notNumber[f].load(std::memory_order_relaxed); }
    bool dateOpen(size_t f) const { return !notDate[f].load(std::memory_order_relaxed); }
    // Settled: the field is text whatever the other lines hold.
    void settle(size_t f)
    {
        if (!notDate[f].exchange(true, std::memory_order_relaxed))
            open.fetch_sub(1, std::memory_order_relaxed);
    }

    std::vector<qint32> index;                             // the field of the line
    std::vector<QVTextImportOptions::DigitCode> digitCode; // the codes its title says it holds
    std::unique_ptr<std::atomic<bool>[]> notDigitCode;     // a number was no such code
    std::unique_ptr<std::atomic<bool>[]> notNumber;        // a value did not read as a number
    std::unique_ptr<std::atomic<bool>[]> notDate;          // a value did not read as a date
    std::unique_ptr<std::atomic<bool>[]> code;             // a value was a code of digits
    std::unique_ptr<std::atomic<bool>[]> notDuration;      // a number was no duration
    std::unique_ptr<std::atomic<bool>[]> any;              // a value not empty was met
    std::atomic<size_t> open;                              // fields that may still be dates
    std::vector<QVImportMapping::NumberLook> looks;        // how the numbers read are written
};

// Lines [from, to) of which a field's values are to be read as dates.
struct DateLines
{
    size_t field;
    quint32 from;
    quint32 to;
};

// Reads the values of the fields on lines [first, end) in slices side by
// side. Each value is read as a number while its field may be one; once a
// value of the field does not read, the following ones are read as dates.
// The lines of a slice read before its field stopped being a number are
// left for readDates (what the slice asks for in `leftForDates`), which is
// seldom anything: a field of names or of dates stops at its first value.
void readValues(const QVFileParser &parser, const QVImportMapping &mapping, quint32 first, quint32 end,
                Fields &fields, std::vector<DateLines> &leftForDates)
{
    const QVImportMapping::PlainNumbers plain = mapping.plainNumbers();
    const quint32 lines = end > first ? end - first : 0;
    const int slices = lines < 2 * kLinesBetweenLooks
                           ? 1
                           : QVParallel::piecesFor(quint64(parser.workingSize()), kParallelBytes, 8);
    const size_t count = fields.index.size();
    constexpr quint32 kNotYet = std::numeric_limits<quint32>::max();
    // Per slice and field: the first line read as a date, and how the
    // numbers read are written.
    std::vector<quint32> datesFrom(size_t(slices) * count, kNotYet);
    std::vector<QVImportMapping::NumberLook> looks(size_t(slices) * count);
    const QString decimal = mapping.numberFormatter()->decimalSeparator();
    const QChar decimalMark = decimal.size() == 1 ? decimal[0] : QChar(u'.');
    const char decimalByte = decimalMark.unicode() < 0x80 ? char(decimalMark.unicode()) : '.';
    QVParallel::forEach(slices, [&](int slice) {
        const quint32 from = first + quint32(quint64(lines) * quint64(slice) / quint64(slices));
        const quint32 to = first + quint32(quint64(lines) * quint64(slice + 1) / quint64(slices));
        quint32 *dateFrom = datesFrom.data() + size_t(slice) * count;
        QVImportMapping::NumberLook *look = looks.data() + size_t(slice) * count;
        Judge numbers(mapping, plain, Question::Number);
        Judge dates(mapping, plain, Question::Date);
        std::vector<QVFileParser::FieldSpan> spans;
        QStringList texts;
        // One value, not empty, of field f on `line`; `duration` tells
        // whether it is written as a duration, `digitCode` whether it is a
        // code of the kind the field's title tells, `lookOf` how it is written.
        const auto judge = [&](size_t f, quint32 line, const auto &ask, const auto &duration,
                               const auto &digitCode, const auto &lookOf) {
            Fields::set(fields.any[f]);
            if (fields.numberOpen(f)) {
                const Verdict verdict = ask(numbers);
                if (verdict == Verdict::Reads) {
                    const bool isDuration = duration();
                    if (!fields.notDuration[f].load(std::memory_order_relaxed) && !isDuration)
                        Fields::set(fields.notDuration[f]);
                    if (!isDuration)
                        look[f].add(lookOf());
                    if (!fields.notDigitCode[f].load(std::memory_order_relaxed) &&
                        !digitCode(fields.digitCode[f]))
                        Fields::set(fields.notDigitCode[f]);
                    return;
                }
                Fields::set(fields.notNumber[f]);
                if (verdict == Verdict::IsACode) {
                    Fields::set(fields.code[f]);
                    fields.settle(f);
                    return;
                }
            }
            if (dateFrom[f] == kNotYet)
                dateFrom[f] = line;
            if (ask(dates) != Verdict::Reads)
                fields.settle(f);
        };
        // A line is split no further than the last field still in question.
        size_t most = 0;
        for (quint32 line = from; line < to; ++line) {
            if ((line - from) % kLinesBetweenLooks == 0) {
                if (fields.open.load(std::memory_order_relaxed) == 0)
                    break;
                most = 0;
                for (size_t f = 0; f < count; ++f) {
                    if (fields.dateOpen(f) && fields.index[f] >= 0)
                        most = std::max(most, size_t(fields.index[f]) + 1);
                }
            }
            if (parser.fieldBytesOfLine(line, spans, most)) {
                for (size_t f = 0; f < count; ++f) {
                    const qint32 k = fields.index[f];
                    if (size_t(k) >= spans.size() || !fields.dateOpen(f))
                        continue;
                    const QVFileParser::FieldSpan &span = spans[size_t(k)];
                    if (span.found && isASCII(span.bytes)) {
                        if (!span.bytes.isEmpty())
                            judge(
                                f, line, [&](Judge &j) { return j.judgeASCII(span.bytes); },
                                [&] { return isDurationBytes(span.bytes); },
                                [&](QVTextImportOptions::DigitCode kind) {
                                    return isDigitCodeBytes(span.bytes, kind);
                                },
                                [&] { return QVImportMapping::NumberLook::ofASCII(span.bytes, decimalByte); });
                    } else if (const std::optional<QString> text = parser.fieldAtLine(line, k);
                               text && !text->isEmpty()) {
                        judge(
                            f, line, [&](Judge &j) { return j.judgeText(*text); },
                            [&] { return QVImportMapping::isDurationText(*text); },
                            [&](QVTextImportOptions::DigitCode kind) {
                                return QVTextImportOptions::isDigitCode(*text, kind);
                            },
                            [&] { return QVImportMapping::NumberLook::of(*text, decimalMark); });
                    }
                }
            } else {
                parser.fieldsAtLine(line, texts);
                for (size_t f = 0; f < count; ++f) {
                    const qint32 k = fields.index[f];
                    if (k < 0 || k >= texts.size() || !fields.dateOpen(f))
                        continue;
                    if (!texts[k].isEmpty())
                        judge(
                            f, line, [&](Judge &j) { return j.judgeText(texts[k]); },
                            [&] { return QVImportMapping::isDurationText(texts[k]); },
                            [&](QVTextImportOptions::DigitCode kind) {
                                return QVTextImportOptions::isDigitCode(texts[k], kind);
                            },
                            [&] { return QVImportMapping::NumberLook::of(texts[k], decimalMark); });
                }
            }
        }
    });
    for (int slice = 0; slice < slices; ++slice)
        for (size_t f = 0; f < count; ++f)
            fields.looks[f].add(looks[size_t(slice) * count + f]);
    // A field that is no number and may be a date: the lines each slice
    // read only as numbers are yet to be read as dates.
    for (size_t f = 0; f < count; ++f) {
        if (fields.numberOpen(f) || !fields.dateOpen(f))
            continue;
        for (int slice = 0; slice < slices; ++slice) {
            const quint32 from = first + quint32(quint64(lines) * quint64(slice) / quint64(slices));
            const quint32 to = first + quint32(quint64(lines) * quint64(slice + 1) / quint64(slices));
            const quint32 until = std::min(to, datesFrom[size_t(slice) * count + f]);
            if (from < until)
                leftForDates.push_back({f, from, until});
        }
    }
}

// Reads as dates the values of the lines readValues left.
void readDates(const QVFileParser &parser, const QVImportMapping &mapping, const std::vector<DateLines> &left,
               Fields &fields)
{
    const QVImportMapping::PlainNumbers plain = mapping.plainNumbers();
    QVParallel::forEach(int(left.size()), [&](int piece) {
        const DateLines &range = left[size_t(piece)];
        const size_t f = range.field;
        const qint32 k = fields.index[f];
        Judge dates(mapping, plain, Question::Date);
        std::vector<QVFileParser::FieldSpan> spans;
        QStringList texts;
        for (quint32 line = range.from; line < range.to && fields.dateOpen(f); ++line) {
            Verdict verdict = Verdict::Reads;
            if (parser.fieldBytesOfLine(line, spans)) {
                if (size_t(k) >= spans.size())
                    continue;
                const QVFileParser::FieldSpan &span = spans[size_t(k)];
                if (span.found && isASCII(span.bytes)) {
                    if (!span.bytes.isEmpty())
                        verdict = dates.judgeASCII(span.bytes);
                } else if (const std::optional<QString> text = parser.fieldAtLine(line, k);
                           text && !text->isEmpty()) {
                    verdict = dates.judgeText(*text);
                }
            } else {
                parser.fieldsAtLine(line, texts);
                if (k >= 0 && k < texts.size() && !texts[k].isEmpty())
                    verdict = dates.judgeText(texts[k]);
            }
            if (verdict == Verdict::IsACode)
                Fields::set(fields.code[f]);
            if (verdict != Verdict::Reads)
                fields.settle(f);
        }
    });
}

} // namespace

bool QVTextImportOptions::isCodeOfDigits(QStringView text)
{
    // A postal code, a telephone number written in groups, a reference: its
    // leading zero would be lost as a number ("06000" shown as 6000).
    const QStringView digits = text.trimmed();
    return digits.size() >= 2 && digits.front() == u'0' &&
           std::all_of(digits.cbegin() + 1, digits.cend(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || isGroupSpace(c.unicode()); });
}

QVTextImportOptions::DigitCode QVTextImportOptions::digitCodeOfTitle(const QString &title)
{
    switch (QVImportPairing::meaningOfColumn({QString(), title})) {
    case QVImportPairing::Meaning::PostalCode:
        return DigitCode::Postcode;
    case QVImportPairing::Meaning::Phone:
        return DigitCode::Telephone;
    default:
        return DigitCode::None;
    }
}

bool QVTextImportOptions::isDigitCode(QStringView value, DigitCode kind)
{
    const QStringView digits = value.trimmed();
    const auto [fewest, most] = digitsOfCode(kind);
    return digits.size() >= fewest && digits.size() <= most &&
           std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void QVTextImportOptions::buildFieldsFor(const QVFileParser &parser)
{
    const quint32 titlesLine = mapping.lineStart() - 1;
    mapping.buildFields(parser.fieldsCount(), parser.fieldsAtLine(titlesLine));
    const quint32 first = mapping.firstDataLine() - 1;
    const quint32 end = parser.lineCount();
    QList<QVImportMapping::Field> &rows = mapping.fields();
    std::vector<qint32> indexes;
    std::vector<DigitCode> kinds;
    for (const QVImportMapping::Field &row : std::as_const(rows)) {
        indexes.push_back(row.fieldIndex);
        kinds.push_back(digitCodeOfTitle(row.title));
    }

    // A field all of whose values read as numbers is one; else a field
    // all of whose values read as dates is one.
    Fields fields(std::move(indexes), std::move(kinds));
    std::vector<DateLines> leftForDates;
    readValues(parser, mapping, first, end, fields, leftForDates);
    if (!leftForDates.empty())
        readDates(parser, mapping, leftForDates, fields);

    for (qsizetype f = 0; f < rows.size(); ++f) {
        QVImportMapping::Field &row = rows[f];
        const size_t k = size_t(f);
        row.typeError = false;
        row.type = QVColumn::Text;
        row.duration = false;
        row.look.reset();
        if (fields.any[k] && !fields.code[k]) {
            if (fields.numberOpen(k)) {
                // Numbers that are all codes of the kind the title tells
                // are text.
                if (fields.digitCode[k] == DigitCode::None || fields.notDigitCode[k]) {
                    row.type = QVColumn::Number;
                    row.duration = !fields.notDuration[k];
                    if (!row.duration)
                        row.look = fields.looks[k];
                }
            } else if (fields.dateOpen(k)) {
                row.type = QVColumn::Date;
            }
        }
    }
}
