#pragma once
// Writes Corvanel 3 list files from a description, for the reader's tests
// and the fuzzer's seeds. Every field the reader does not use is filled
// with a filler byte that is not 0, so that a reader depending on one of
// them shows up. Lengths and counts come from the description's contents
// unless a test overrides them to make a malformed file.

#include <QByteArray>
#include <QList>

#include <optional>

struct Corvanel3Date
{
    quint16 year = 0;
    quint8 month = 0;
    quint8 day = 0;
};

struct Corvanel3Column
{
    quint8 fileType = 0; // 0 text, 2 currency, 3 percentage, 4 date, others number
    quint8 flags = 0;
    quint8 alignment = 0;
    quint8 total = 0;
    quint16 width = 100;
    quint16 decimals = 2;
    QByteArray title; // Mac OS Roman bytes, as stored (with its carriage return)
    QByteArray formula;
    QByteArray third;
    bool hasValues = true;
    quint32 valuesFlag = 0x00010000; // written when hasValues
    // One per stored row; a missing one is written as 0 (the empty text).
    QList<double> numbers;
    QList<Corvanel3Date> dates;
    QList<QByteArray> texts;
    // Overrides for malformed files.
    std::optional<quint16> textAreaLength;
    std::optional<QList<quint16>> textEnds;
};

struct Corvanel3Description
{
    quint16 version = 0x21;
    quint16 fontSize = 12;
    quint16 rows = 0;
    QList<quint16> displayedRows; // version 0x20: written as they are, the reader takes rows of them
    QList<quint32> records;       // the word W of each record, versions 0x21 and 0x22
    QByteArray extra;             // version 0x22: the N bytes of the extra block
    quint8 decimalSeparator = '.';
    quint8 thousandSeparator = ',';
    QByteArray currency; // 0 to 3 bytes
    quint8 numberFlags = 0;
    quint8 dateOrder = 0;
    quint8 dateFlags = 0;
    quint8 dateSeparator = '/';
    QList<Corvanel3Column> columns;
    quint8 filler = 0xA5;
    // Overrides for malformed files.
    std::optional<quint16> columnCount;
    std::optional<quint16> displayedCount;
    std::optional<quint16> recordCount;
    std::optional<quint32> extraLength;
};

// Where the parts of a written file start.
struct Corvanel3Layout
{
    qint64 recordCountOffset = -1; // -1: not in this version
    qint64 headerOffset = 0;
    qint64 extraLengthOffset = -1;
    qint64 formatOffset = 0;
    qint64 displayedRowsOffset = 0;
    qint64 recordsOffset = -1;
    QList<qint64> columnOffsets; // each column's descriptor
    QList<qint64> valuesOffsets; // each column's values, -1 without values
};

// Offsets of fields inside the list header and a column descriptor.
namespace Corvanel3Field {
constexpr int headerFontSize = 6;
constexpr int headerDisplayedCount = 10;
constexpr int headerRows = 12;
constexpr int headerColumns = 14;
constexpr int titleLength = 4;
constexpr int formulaLength = 10;
constexpr int thirdLength = 16;
constexpr int valuesFlag = 18;
constexpr int textAreaLength = 22;
constexpr int width = 40;
constexpr int decimals = 42;
constexpr int alignment = 67;
constexpr int flags = 68;
constexpr int type = 69;
constexpr int total = 73;
} // namespace Corvanel3Field

QByteArray writeCorvanel3(const Corvanel3Description &description, Corvanel3Layout *layout = nullptr);

// Big-endian patches of a written file.
void putCorvanel3U16(QByteArray &data, qint64 offset, quint16 value);
void putCorvanel3U32(QByteArray &data, qint64 offset, quint32 value);
