#include "platform/QVWrittenPdf.h"

#include <optional>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// Reads the bytes of a PDF from a position, as its tables are laid out.
struct Cursor
{
    QByteArrayView pdf;
    qsizetype at = 0;

    void skipSpaces()
    {
        while (at < pdf.size() && isSpace(pdf[at]))
            ++at;
    }
    bool take(QByteArrayView word)
    {
        if (!pdf.sliced(at).startsWith(word))
            return false;
        at += word.size();
        return true;
    }
    // A whole number of at most 18 digits, after any spaces.
    std::optional<qint64> number()
    {
        skipSpaces();
        const qsizetype start = at;
        qint64 value = 0;
        while (at < pdf.size() && pdf[at] >= '0' && pdf[at] <= '9' && at - start < 18)
            value = value * 10 + (pdf[at++] - '0');
        if (at == start)
            return std::nullopt;
        return value;
    }
};

// Whether object `number` begins at `offset`: "<number> <generation> obj".
bool objectBeginsAt(QByteArrayView pdf, qint64 offset, qint64 number)
{
    Cursor cursor{pdf, qsizetype(offset)};
    const std::optional<qint64> found = cursor.number();
    if (!found || *found != number || cursor.at == qsizetype(offset))
        return false;
    if (!cursor.number())
        return false;
    cursor.skipSpaces();
    return cursor.take("obj");
}

} // namespace

bool QVWrittenPdf::isWhole(QByteArrayView pdf)
{
    if (!pdf.startsWith("%PDF-"))
        return false;
    qsizetype end = pdf.size();
    while (end > 0 && isSpace(pdf[end - 1]))
        --end;
    const QByteArrayView written = pdf.first(end);
    if (!written.endsWith("%%EOF"))
        return false;
    // The table's place, written just before the end mark.
    const qsizetype tail = std::max<qsizetype>(0, end - 1024);
    const qsizetype mark = written.sliced(tail).lastIndexOf("startxref");
    if (mark < 0)
        return false;
    Cursor cursor{written, tail + mark + qsizetype(sizeof("startxref") - 1)};
    const std::optional<qint64> table = cursor.number();
    if (!table || *table <= 0 || *table >= tail + mark)
        return false;
    cursor.skipSpaces();
    if (!cursor.take("%%EOF") || cursor.at != end)
        return false;
    // The table: sections of "<first> <count>", each followed by its entries
    // "<offset> <generation> n|f", up to the trailer.
    cursor.at = qsizetype(*table);
    if (!cursor.take("xref"))
        return false;
    const qsizetype tableEnd = tail + mark;
    qint64 objects = 0;
    for (;;) {
        cursor.skipSpaces();
        if (cursor.take("trailer"))
            break;
        const std::optional<qint64> first = cursor.number();
        const std::optional<qint64> count = cursor.number();
        // Each entry takes 20 bytes: a count larger than the table can hold
        // is no table.
        if (!first || !count || *count > (tableEnd - cursor.at) / 18)
            return false;
        for (qint64 i = 0; i < *count; ++i) {
            const std::optional<qint64> offset = cursor.number();
            const std::optional<qint64> generation = cursor.number();
            cursor.skipSpaces();
            if (!offset || !generation || cursor.at >= tableEnd)
                return false;
            const char kind = written[cursor.at++];
            if (kind == 'n') {
                if (*offset >= *table || !objectBeginsAt(written, *offset, *first + i))
                    return false;
                ++objects;
            } else if (kind != 'f') {
                return false;
            }
        }
        if (cursor.at >= tableEnd)
            return false;
    }
    return objects > 0 && cursor.at < tableEnd;
}
