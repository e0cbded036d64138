// The type of each field of a text file, told by every line of it: a number
// when every value that is not empty reads as a number, else a date when
// every one is a date, else text; a code of digits with a leading zero
// anywhere in the field keeps it text ("06000", "02 95 63 23 59" would lose
// their zero as numbers).
//
// One code far down a column of numbers decides, so every line is read. The
// lines are read in slices side by side, each line split on its bytes once
// for all the fields still in question; a field leaves the question at its
// first value that settles it (a word in a column of names), so that the
// columns left to read to their end are those of numbers and dates, whose
// plainest values are told from their bytes. Dates are looked at only for
// the fields whose values are not all numbers, in a second reading.
#include "io/QVTextImportOptions.h"

#include "platform/QVParallel.h"

#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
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
        : mMapping(mapping), mPlain(plain), mQuestion(question)
    {
    }

    // A value of ASCII bytes, not empty.
    Verdict judgeASCII(QByteArrayView bytes)
    {
        if (isCodeOfASCIIDigits(bytes))
            return Verdict::IsACode;
        if (mQuestion == Question::Number) {
            if (mPlain.read(bytes) || mPlain.readGrouped(bytes))
                return Verdict::Reads;
            return number(QString::fromLatin1(bytes));
        }
        if (bytes.size() <= qsizetype(std::size(mUnits))) {
            for (qsizetype k = 0; k < bytes.size(); ++k)
                mUnits[k] = char16_t(uchar(bytes[k]));
            if (mMapping.dateOfDigits(QStringView(mUnits, bytes.size())))
                return Verdict::Reads;
        }
        return rememberedDate(bytes, [&] { return QString::fromLatin1(bytes); });
    }

    // A value as fieldsAtLine gives it, not empty.
    Verdict judgeText(const QString &text)
    {
        if (QVTextImportOptions::isCodeOfDigits(text))
            return Verdict::IsACode;
        if (mQuestion == Question::Number) {
            if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; })) {
                const QByteArray bytes = text.toLatin1();
                if (mPlain.read(bytes) || mPlain.readGrouped(bytes))
                    return Verdict::Reads;
            }
            return number(text);
        }
        const QByteArray key = text.toUtf8();
        return rememberedDate(key, [&] { return text; });
    }

private:
    Verdict number(const QString &text) const
    {
        return mMapping.fieldReadsAsType(text, QVColumn::Number) ? Verdict::Reads : Verdict::DoesNot;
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
    char16_t mUnits[32] = {};
    std::unordered_map<std::string, bool> mDates;
};

// The fields in question and what their values told.
struct Fields
{
    explicit Fields(std::vector<qint32> indexes)
        : index(std::move(indexes)), settled(std::make_unique<std::atomic<bool>[]>(index.size())),
          code(std::make_unique<std::atomic<bool>[]>(index.size())),
          any(std::make_unique<std::atomic<bool>[]>(index.size())), open(index.size())
    {
    }
    std::vector<qint32> index; // the field of the line
    // Settled: a value did not read (or was a code); the question is closed.
    std::unique_ptr<std::atomic<bool>[]> settled;
    std::unique_ptr<std::atomic<bool>[]> code;
    std::unique_ptr<std::atomic<bool>[]> any; // a value not empty was met
    std::atomic<size_t> open;                 // fields not settled
};

// Asks the question of every value of the fields on lines [first, end).
void ask(const QVFileParser &parser, const QVImportMapping &mapping, Question question, quint32 first,
         quint32 end, Fields &fields)
{
    const QVImportMapping::PlainNumbers plain = mapping.plainNumbers();
    const quint32 lines = end > first ? end - first : 0;
    const int slices = lines < 2 * kLinesBetweenLooks
                           ? 1
                           : QVParallel::piecesFor(quint64(parser.workingSize()), kParallelBytes, 8);
    QVParallel::forEach(slices, [&](int slice) {
        const quint32 from = first + quint32(quint64(lines) * quint64(slice) / quint64(slices));
        const quint32 to = first + quint32(quint64(lines) * quint64(slice + 1) / quint64(slices));
        Judge judge(mapping, plain, question);
        std::vector<QVFileParser::FieldSpan> spans;
        QStringList texts;
        const auto tell = [&](size_t f, Verdict verdict) {
            fields.any[f].store(true, std::memory_order_relaxed);
            if (verdict == Verdict::Reads)
                return;
            if (verdict == Verdict::IsACode)
                fields.code[f].store(true, std::memory_order_relaxed);
            if (!fields.settled[f].exchange(true, std::memory_order_relaxed))
                fields.open.fetch_sub(1, std::memory_order_relaxed);
        };
        for (quint32 line = from; line < to; ++line) {
            if ((line - from) % kLinesBetweenLooks == 0 && fields.open.load(std::memory_order_relaxed) == 0)
                return;
            if (parser.fieldBytesOfLine(line, spans)) {
                for (size_t f = 0; f < fields.index.size(); ++f) {
                    const qint32 k = fields.index[f];
                    if (size_t(k) >= spans.size() || fields.settled[f].load(std::memory_order_relaxed))
                        continue;
                    const QVFileParser::FieldSpan &span = spans[size_t(k)];
                    if (span.found && isASCII(span.bytes)) {
                        if (!span.bytes.isEmpty())
                            tell(f, judge.judgeASCII(span.bytes));
                    } else if (const std::optional<QString> text = parser.fieldAtLine(line, k);
                               text && !text->isEmpty()) {
                        tell(f, judge.judgeText(*text));
                    }
                }
            } else {
                parser.fieldsAtLine(line, texts);
                for (size_t f = 0; f < fields.index.size(); ++f) {
                    const qint32 k = fields.index[f];
                    if (k < 0 || k >= texts.size() || fields.settled[f].load(std::memory_order_relaxed))
                        continue;
                    if (!texts[k].isEmpty())
                        tell(f, judge.judgeText(texts[k]));
                }
            }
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

void QVTextImportOptions::buildFieldsFor(const QVFileParser &parser)
{
    const quint32 titlesLine = mapping.lineStart() - 1;
    mapping.buildFields(parser.fieldsCount(), parser.fieldsAtLine(titlesLine));
    const quint32 first = mapping.firstDataLine() - 1;
    const quint32 end = parser.lineCount();
    QList<QVImportMapping::Field> &rows = mapping.fields();
    std::vector<qint32> indexes;
    for (const QVImportMapping::Field &row : std::as_const(rows))
        indexes.push_back(row.fieldIndex);

    // Numbers first: a field all of whose values read as numbers is one.
    Fields numbers(indexes);
    ask(parser, mapping, Question::Number, first, end, numbers);
    // Then dates, for the fields that are not numbers and hold no code.
    std::vector<qint32> dateIndexes;
    std::vector<size_t> dateRows;
    for (size_t f = 0; f < indexes.size(); ++f) {
        if (numbers.settled[f] && !numbers.code[f]) {
            dateIndexes.push_back(indexes[f]);
            dateRows.push_back(f);
        }
    }
    Fields dates(std::move(dateIndexes));
    if (!dateRows.empty())
        ask(parser, mapping, Question::Date, first, end, dates);

    for (qsizetype f = 0; f < rows.size(); ++f) {
        QVImportMapping::Field &row = rows[f];
        row.typeError = false;
        row.type = QVColumn::Text;
        if (!numbers.settled[size_t(f)] && numbers.any[size_t(f)])
            row.type = QVColumn::Number;
    }
    for (size_t d = 0; d < dateRows.size(); ++d) {
        if (!dates.settled[d] && dates.any[d])
            rows[qsizetype(dateRows[d])].type = QVColumn::Date;
    }
}
