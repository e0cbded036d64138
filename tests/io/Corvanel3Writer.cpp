/*
 * Turns a Corvanel3Description into the bytes of a list file, from front to back. The fixed part
 * is laid down first as filler and its fields are patched in place, at offsets that depend on the
 * version; displayed rows, records and columns are then appended after it. The start of each part
 * is noted in a Corvanel3Layout on the way, so that a test can find and corrupt one field of a
 * finished file with the two put functions. Bytes that no statement sets keep the filler.
 */
#include "io/Corvanel3Writer.h"

#include <QtEndian>

#include <bit>

// Overwrites two bytes and never lengthens the data, so offset + 2 must not exceed its size.
void putCorvanel3U16(QByteArray &data, qint64 offset, quint16 value)
{
    qToBigEndian(value, data.data() + offset);
}

void putCorvanel3U32(QByteArray &data, qint64 offset, quint32 value)
{
    qToBigEndian(value, data.data() + offset);
}

namespace {

class Out
{
public:
    explicit Out(quint8 filler) : mFiller(char(filler)) {}
    QByteArray data;
    qint64 size() const { return data.size(); }
    void fill(qint64 n) { data.append(qsizetype(n), mFiller); }
    void u8(quint8 v) { data.append(char(v)); }
    void u16(quint16 v)
    {
        // The room is made first because the put function only overwrites; the value then replaces
        // the last two bytes.
        fill(2);
        putCorvanel3U16(data, size() - 2, v);
    }
    void u32(quint32 v)
    {
        fill(4);
        putCorvanel3U32(data, size() - 4, v);
    }
    void bytes(const QByteArray &b) { data.append(b); }

private:
    char mFiller;
};

bool isText(const Corvanel3Column &c)
{
    return c.fileType == 0;
}
bool isDate(const Corvanel3Column &c)
{
    return c.fileType == 4;
}

} // namespace

QByteArray writeCorvanel3(const Corvanel3Description &d, Corvanel3Layout *layoutOut)
{
    Corvanel3Layout layout;
    Out out(d.filler);
    // An override changes only the count stored in the header: the rows and columns written
    // further down still follow the lists.
    const quint16 cols = d.columnCount.value_or(quint16(d.columns.size()));
    const quint16 displayed = d.displayedCount.value_or(quint16(d.displayedRows.size()));

    qint64 tableOffset = 0;
    switch (d.version) {
    case 0x21:
        layout.recordCountOffset = 10;
        layout.headerOffset = 20;
        layout.formatOffset = 36;
        tableOffset = 446;
        break;
    case 0x22:
        layout.recordCountOffset = 10;
        layout.headerOffset = 12;
        layout.extraLengthOffset = 44;
        // The extra block starts at 48 and moves all that follows: 5 extra bytes put the format at
        // 53 and the displayed rows at 467.
        layout.formatOffset = 48 + d.extra.size();
        tableOffset = 462 + d.extra.size();
        break;
    default: // 0x20 and any version a test wants refused
        layout.headerOffset = 18;
        layout.formatOffset = 34;
        tableOffset = 444;
        break;
    }
    out.fill(tableOffset);
    // Refers to the array itself, not to its buffer, so it stays usable when later appends
    // reallocate.
    QByteArray &b = out.data;
    putCorvanel3U16(b, 0, d.version);
    if (layout.recordCountOffset >= 0)
        putCorvanel3U16(b, layout.recordCountOffset, d.recordCount.value_or(quint16(d.records.size())));
    const qint64 h = layout.headerOffset;
    putCorvanel3U16(b, h + Corvanel3Field::headerFontSize, d.fontSize);
    if (d.version != 0x20 || d.displayedCount)
        putCorvanel3U16(b, h + Corvanel3Field::headerDisplayedCount, displayed);
    putCorvanel3U16(b, h + Corvanel3Field::headerRows, d.rows);
    putCorvanel3U16(b, h + Corvanel3Field::headerColumns, cols);
    if (layout.extraLengthOffset >= 0) {
        putCorvanel3U32(b, layout.extraLengthOffset, d.extraLength.value_or(quint32(d.extra.size())));
        // Both lengths are the same, so nothing after the block shifts.
        b.replace(48, d.extra.size(), d.extra);
    }
    const qint64 f = layout.formatOffset;
    b[f] = char(d.decimalSeparator);
    b[f + 1] = char(d.thousandSeparator);
    // A shorter symbol is padded with zero bytes, not with filler.
    for (int i = 0; i < 3; ++i)
        b[f + 3 + i] = i < d.currency.size() ? d.currency[i] : '\0';
    b[f + 6] = char(d.numberFlags);
    b[f + 7] = char(d.dateOrder);
    b[f + 8] = char(d.dateFlags);
    b[f + 9] = char(d.dateSeparator);

    layout.displayedRowsOffset = out.size();
    for (quint16 row : d.displayedRows)
        out.u16(row);
    out.fill((qint64(d.rows) + 1) * 2);
    if (d.version != 0x20) {
        layout.recordsOffset = out.size();
        for (quint32 w : d.records) {
            out.fill(2);
            out.u32(w);
        }
        // Only a record whose word is not 0 gets a block, of 10 bytes per column. The blocks come
        // after the whole list of words.
        for (quint32 w : d.records)
            if (w != 0)
                out.fill(qint64(d.columns.size()) * 10);
    }

    for (const Corvanel3Column &c : d.columns) {
        const qint64 start = out.size();
        layout.columnOffsets.append(start);
        QByteArray area;
        QList<quint16> ends;
        if (isText(c)) {
            for (int r = 0; r < d.rows; ++r) {
                area += c.texts.value(r);
                // Each end is the running length of the area: texts of 4, 0 and 6 bytes give 4, 4
                // and 10.
                ends.append(quint16(area.size()));
            }
        }
        out.fill(80);
        putCorvanel3U16(b, start + Corvanel3Field::titleLength, quint16(c.title.size()));
        putCorvanel3U16(b, start + Corvanel3Field::formulaLength, quint16(c.formula.size()));
        putCorvanel3U16(b, start + Corvanel3Field::thirdLength, quint16(c.third.size()));
        putCorvanel3U32(b, start + Corvanel3Field::valuesFlag, c.hasValues ? c.valuesFlag : 0);
        // For the other types this field keeps the filler.
        if (isText(c))
            putCorvanel3U16(b, start + Corvanel3Field::textAreaLength,
                            c.textAreaLength.value_or(area.size()));
        putCorvanel3U16(b, start + Corvanel3Field::width, c.width);
        putCorvanel3U16(b, start + Corvanel3Field::decimals, c.decimals);
        b[start + Corvanel3Field::alignment] = char(c.alignment);
        b[start + Corvanel3Field::flags] = char(c.flags);
        b[start + Corvanel3Field::type] = char(c.fileType);
        b[start + Corvanel3Field::total] = char(c.total);
        out.bytes(c.title);
        out.bytes(c.formula);
        out.bytes(c.third);
        if (!c.hasValues) {
            // The -1 keeps valuesOffsets in step with columnOffsets.
            layout.valuesOffsets.append(-1);
            continue;
        }
        layout.valuesOffsets.append(out.size());
        if (isText(c)) {
            out.bytes(area);
            out.fill(qint64(d.rows) * 4 + 2);
            for (quint16 end : c.textEnds.value_or(ends))
                out.u16(end);
        } else if (isDate(c)) {
            for (int r = 0; r < d.rows; ++r) {
                const Corvanel3Date date = c.dates.value(r);
                out.u16(date.year);
                out.u8(date.month);
                out.u8(date.day);
            }
            out.fill(qint64(d.rows) * 4);
        } else {
            for (int r = 0; r < d.rows; ++r) {
                // High half first gives the double's eight bytes in big-endian order, with its
                // bits unchanged.
                out.u32(quint32(std::bit_cast<quint64>(c.numbers.value(r)) >> 32));
                out.u32(quint32(std::bit_cast<quint64>(c.numbers.value(r))));
            }
            out.fill(qint64(d.rows) * 4);
        }
    }
    if (layoutOut)
        *layoutOut = layout;
    return out.data;
}
