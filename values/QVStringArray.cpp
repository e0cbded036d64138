/*
 * Keeps an array of strings as records in one buffer of UTF-16 units, each a length unit followed
 * by its characters, with a table of where each record starts. "ab", "" and "c" are the units 2,
 * a, b, 0, 1, c and the offsets 0, 3, 4. Records lie in table order without gaps, so a change in
 * one record's size must shift the offsets of the rows behind it. Bulk joins call
 * makeRoomForRecords once, then fillRoomWithRecords for each source. Archived data comes in two
 * forms and is checked against its table or lengths before it is stored.
 */
#include "values/QVStringArray.h"

#include "platform/QVFoundationValues.h"
#include "platform/QVKeyedArchiver.h"
#include "values/QVArchiveContext.h"
#include "values/QVFormatter.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

namespace {
const QVRegisterClass<QVStringArray> registerStringArray(QStringLiteral("QVStringArray"),
                                                         {QStringLiteral("QVStringArray"),
                                                          QStringLiteral("NSObject")});

QVLargePages::Vector<char16_t> unitsFromBytes(const QByteArray &bytes)
{
    // One copy into a buffer that is not cleared first.
    return qvElementsFromBytes<char16_t>(bytes.constData(), size_t(bytes.size()) / 2);
}

void swapUnits(QVLargePages::Vector<char16_t> &units)
{
    for (char16_t &unit : units)
        unit = qbswap(quint16(unit));
}

[[noreturn]] void refuse(const QString &message)
{
    throw QVArchiveException(QVArchiveException::BadValue, QStringLiteral("QVStringArray: ") + message);
}

// The view borrows the text inside the value and is good only while that value lives unchanged.
// Nothing, as opposed to an empty view, marks a value that is not text: setObjectValueAtLocation
// ignores it, while appendItem stores an empty record so that the row count still grows.
std::optional<QStringView> textOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QString>())
        return QStringView(*static_cast<const QString *>(value.constData()));
    if (value.metaType() == QMetaType::fromType<QVMutableString>())
        return QStringView(static_cast<const QVMutableString *>(value.constData())->string);
    return std::nullopt;
}
} // namespace

QVStringArray::QVStringArray(quint32 length)
{
    setLength(length);
}

std::unique_ptr<QVStringArray> QVStringArray::arrayWithLength(quint32 length)
{
    return std::make_unique<QVStringArray>(length);
}

qsizetype QVStringArray::storableLength(QStringView text)
{
    if (text.size() <= qsizetype(kMaxStringLength))
        return text.size();
    // Cutting between a high and a low surrogate would leave half a character.
    return text[kMaxStringLength - 1].isHighSurrogate() ? kMaxStringLength - 1 : kMaxStringLength;
}

// Every store of text goes through here, so that no record ever holds more
// than its 16-bit length can tell. `location` equal to the count appends.
void QVStringArray::storeAtLocation(QStringView text, quint32 location)
{
    const size_t n = size_t(storableLength(text));
    const char16_t *units = text.utf16();
    // The text may be a view into this very buffer, which is about to move.
    QVLargePages::Vector<char16_t> own;
    // std::less orders pointers into unrelated buffers, which a plain < does not promise. The text
    // is copied aside before an insertion or erasure can move or overwrite it.
    if (n > 0 && !mStrings.empty() && !std::less<const char16_t *>()(units, mStrings.data()) &&
        std::less<const char16_t *>()(units, mStrings.data() + mStrings.size())) {
        own.assign(units, units + n);
        units = own.data();
    }

    auto &table = offsets();
    if (location >= table.size()) {
        const size_t offset = mStrings.size();
        table.push_back(quint32(offset));
        // Appended as they are, without setting the room to zero first;
        // the short texts of most cells a unit at a time, which costs less
        // than a call to copy them.
        mStrings.push_back(char16_t(n));
        if (n <= 16) {
            for (size_t k = 0; k < n; ++k)
                mStrings.push_back(units[k]);
        } else {
            mStrings.insert(mStrings.end(), units, units + n);
        }
        return;
    }
    // Growing "ab" to "abcd" at offset 0 inserts two units at 3, so the record behind it moves
    // from 3 to 5 and its offset gets the delta 2.
    const size_t offset = offsetOfLocation(location);
    const size_t oldLength = mStrings[offset];
    const auto characters = mStrings.begin() + ptrdiff_t(offset + 1);
    if (n > oldLength)
        mStrings.insert(characters + ptrdiff_t(oldLength), n - oldLength, char16_t(0));
    else if (n < oldLength)
        mStrings.erase(characters + ptrdiff_t(n), characters + ptrdiff_t(oldLength));
    // The insertion may have moved the buffer, so the position is worked out afresh instead of
    // taken from the old iterator.
    std::copy_n(units, n, mStrings.begin() + ptrdiff_t(offset + 1));
    mStrings[offset] = char16_t(n);
    if (n != oldLength)
        adjustOffsetsFromSizesAtLocationInDelta(location + 1, qint64(n) - qint64(oldLength));
}

void QVStringArray::appendString(QStringView text)
{
    storeAtLocation(text, numberOfItems());
}

void QVStringArray::appendLatin1(QByteArrayView bytes)
{
    // No byte is half a character: the cut falls anywhere.
    const size_t n = size_t(std::min<qsizetype>(bytes.size(), qsizetype(kMaxStringLength)));
    // Read as unsigned, a byte such as 0xE9 becomes the unit 0x00E9; a signed char would be
    // extended to 0xFFE9.
    const auto *from = reinterpret_cast<const uchar *>(bytes.data());
    const size_t offset = mStrings.size();
    offsets().push_back(quint32(offset));
    mStrings.resize(offset + 1 + n); // left unset by the allocator, then written
    char16_t *record = mStrings.data() + offset;
    record[0] = char16_t(n);
    for (size_t k = 0; k < n; ++k)
        record[k + 1] = char16_t(from[k]);
}

// Copies the other array's units as one block and shifts its offsets by the units already here:
// with 6 units in place, offsets 0 and 3 become 6 and 9. The base must be read before the
// insertion lengthens the buffer.
void QVStringArray::appendRecords(const QVStringArray &other)
{
    Q_ASSERT(&other != this);
    const auto base = quint32(mStrings.size());
    auto &table = offsets();
    const quint32 count = other.numberOfItems();
    table.reserve(table.size() + count);
    for (quint32 k = 0; k < count; ++k)
        table.push_back(base + other.offsetOfLocation(k));
    mStrings.insert(mStrings.end(), other.mStrings.begin(), other.mStrings.end());
}

// With 2 records in 5 units here, and sources of 3 records in 7 units and 1 record in 4, the
// places are row 2, unit 5 and row 5, unit 12, and the array ends at 6 rows and 16 units. It must
// not be read until fillRoomWithRecords has run for each source with its own place.
std::vector<QVStringArray::RecordsPlace>
QVStringArray::makeRoomForRecords(const std::vector<const QVStringArray *> &others)
{
    std::vector<RecordsPlace> places;
    places.reserve(others.size());
    RecordsPlace place{quint32(offsets().size()), mStrings.size()};
    for (const QVStringArray *other : others) {
        Q_ASSERT(other != this);
        places.push_back(place);
        place.row += other->numberOfItems();
        place.unit += other->mStrings.size();
    }
    // Left unset by the allocator: every unit and offset is written by the copies.
    mStrings.resize(place.unit);
    offsets().resize(place.row);
    return places;
}

// Writes only inside the range that begins at its place and resizes nothing, so the sources may be
// filled in any order. They must still hold what they held when the room was made.
void QVStringArray::fillRoomWithRecords(const QVStringArray &other, RecordsPlace place)
{
    // memcpy must not be given a null pointer, even for no bytes, and an empty buffer may have
    // one.
    if (!other.mStrings.empty())
        std::memcpy(mStrings.data() + place.unit, other.mStrings.data(), other.mStrings.size() * sizeof(char16_t));
    quint32 *table = offsets().data() + place.row;
    const quint32 count = other.numberOfItems();
    for (quint32 k = 0; k < count; ++k)
        table[k] = quint32(place.unit + other.offsetOfLocation(k));
}

void QVStringArray::setStringAtLocation(QStringView text, quint32 location)
{
    // Checked here because storeAtLocation would append the text for a location past the end.
    if (location < numberOfItems())
        storeAtLocation(text, location);
}

// Turns the length units along with the characters and leaves the offset table as it is. Methods
// that read lengths need the buffer in host order.
void QVStringArray::swapValues()
{
    swapUnits(mStrings);
}

void QVStringArray::setLength(quint32 count)
{
    auto &table = offsets();
    if (count < table.size()) {
        // The start of the first dropped record is where the kept units end; it must be read
        // before the table is cut.
        mStrings.resize(offsetOfLocation(count));
        table.resize(count);
        return;
    }
    table.reserve(count);
    mStrings.reserve(mStrings.size() + (count - table.size()));
    while (table.size() < count) {
        table.push_back(quint32(mStrings.size()));
        mStrings.push_back(0);
    }
}

void QVStringArray::insertRowAtLocation(quint32 location)
{
    auto &table = offsets();
    if (location >= table.size()) {
        storeAtLocation(QStringView(), quint32(table.size()));
        return;
    }
    // The empty record takes over the row's old start and the row itself moves one unit on:
    // inserting at 1 turns the offsets 0, 3 into 0, 3, 4.
    const quint32 offset = offsetOfLocation(location);
    mStrings.insert(mStrings.begin() + offset, char16_t(0));
    table.insert(table.begin() + location, offset);
    adjustOffsetsFromSizesAtLocationInDelta(location + 1, 1);
}

void QVStringArray::deleteRowAtLocation(quint32 location)
{
    auto &table = offsets();
    if (location >= table.size())
        return;
    const size_t offset = offsetOfLocation(location);
    const size_t recordSize = size_t(mStrings[offset]) + 1;
    mStrings.erase(mStrings.begin() + ptrdiff_t(offset), mStrings.begin() + ptrdiff_t(offset + recordSize));
    table.erase(table.begin() + location);
    // With the table entry gone, the next row already stands at location, so the shift starts
    // there and not one further. Deleting the first row of the offsets 0, 3, 4 leaves 0, 1.
    adjustOffsetsFromSizesAtLocationInDelta(location, -qint64(recordSize));
}

// Points at the record's length unit, with the characters after it. The location is not checked,
// and the pointer goes stale once a change moves the buffer.
void *QVStringArray::pointerToLocation(quint32 location)
{
    return mStrings.data() + offsetOfLocation(location);
}

const void *QVStringArray::pointerToLocation(quint32 location) const
{
    return mStrings.data() + offsetOfLocation(location);
}

void QVStringArray::setObjectValueAtLocation(const QVariant &value, quint32 location)
{
    if (const auto text = textOf(value))
        setStringAtLocation(*text, location);
}

QVariant QVStringArray::objectValueAtLocation(quint32 location) const
{
    if (location >= numberOfItems())
        return QVariant();
    return QVariant(cfStringValueAtLocation(location));
}

void QVStringArray::setStringValueAtLocation(const QString &text, quint32 location)
{
    setStringAtLocation(text, location);
}

QString QVStringArray::stringValueAtLocationFormatter(quint32 location, const QVFormatter *formatter) const
{
    if (location >= numberOfItems())
        return QString();
    if (!formatter)
        return cfStringValueAtLocation(location);
    return formatter->stringForObjectValue(objectValueAtLocation(location));
}

void QVStringArray::appendItem(const QVariant &value)
{
    appendString(textOf(value).value_or(QStringView()));
}

std::unique_ptr<QVContaining> QVStringArray::mutableCopy() const
{
    return std::make_unique<QVStringArray>(*this);
}

QString QVStringArray::description() const
{
    return QStringLiteral("<QVStringArray: 0x%1> : nombre = %2")
        .arg(quintptr(this), 0, 16)
        .arg(numberOfItems());
}

// Runs to the end of the table, so an insertion or deletion near the front costs time in
// proportion to the rows behind it.
void QVStringArray::adjustOffsetsFromSizesAtLocationInDelta(quint32 location, qint64 delta)
{
    auto &table = offsets();
    for (size_t i = location; i < table.size(); ++i)
        table[i] = quint32(qint64(table[i]) + delta);
}

QByteArray QVStringArray::strings() const
{
    return QByteArray(reinterpret_cast<const char *>(mStrings.data()), qsizetype(mStrings.size() * 2));
}

// Each offset must be just where the record before it ended, and the last record must end the
// buffer. The units 2, a, b, 0 match the offsets 0, 3, as the position goes 0, 3, 4. The bound is
// checked before a length is read. An empty buffer matches an empty table.
bool QVStringArray::recordsMatch(const QVLargePages::Vector<char16_t> &strings,
                                 const QVLargePages::Vector<quint32> &offsets)
{
    size_t position = 0;
    for (const quint32 offset : offsets) {
        if (offset != position || position >= strings.size())
            return false;
        position += size_t(strings[position]) + 1;
        if (position > strings.size())
            return false;
    }
    return position == strings.size();
}

bool QVStringArray::isConsistent() const
{
    return recordsMatch(mStrings, mStringsOffsets.mIntegers.items);
}

// Both parts are checked before either is stored, so false leaves the array as it was. The bytes
// must be in host order, since nothing is swapped here.
bool QVStringArray::setStringsAndOffsets(const QByteArray &strings, const QVUnsignedArray &offsets)
{
    if (strings.size() % 2 != 0)
        return false;
    QVLargePages::Vector<char16_t> units = unitsFromBytes(strings);
    if (!recordsMatch(units, offsets.mIntegers.items))
        return false;
    mStrings = std::move(units);
    mStringsOffsets = offsets;
    return true;
}

void QVStringArray::encodeWithCoder(QVKeyedArchiver &coder) const
{
    // Both are lent to the archiver, which keeps this array alive until the
    // archive is written.
    const QByteArray records = QByteArray::fromRawData(reinterpret_cast<const char *>(mStrings.data()),
                                                       qsizetype(mStrings.size() * 2));
    coder.encodeObjectForKey(QVariant::fromValue(QVMutableData{records}), kStringsValuesKey);
    // The empty owner makes a pointer that does not own its target, so the member is not deleted
    // when the archiver lets go of it.
    coder.encodeObjectForKey(QVCodingPtr(QVCodingPtr(), const_cast<QVUnsignedArray *>(&mStringsOffsets)),
                             kStringsOffsetsKey);
}

void QVStringArray::initWithCoder(QVKeyedUnarchiver &coder)
{
    const bool swapping = qvArchiveSwappingNeeded(coder.context());
    if (coder.containsValueForKey(kStringsValuesKey))
        decodeCurrentForm(coder, swapping);
    else
        decodeOldForm(coder, swapping);
}

void QVStringArray::decodeCurrentForm(QVKeyedUnarchiver &coder, bool swapping)
{
    // The records go straight into their buffer (from the file, for a
    // document being opened), copied once.
    QVLargePages::Vector<char16_t> units;
    coder.decodeDataForKey(kStringsValuesKey, [&](qsizetype size) {
        if (size % 2 != 0)
            refuse(QStringLiteral("the records hold an odd number of bytes (%1)").arg(size));
        units.resize(size_t(size) / 2);
        return reinterpret_cast<char *>(units.data());
    });
    // The table was brought to host order by its own reader.
    const auto table = coder.decodeObjectOfClassForKey<QVUnsignedArray>(QStringLiteral("QVUnsignedArray"),
                                                                        kStringsOffsetsKey);
    // This must come before recordsMatch, which reads the lengths out of the units.
    if (swapping)
        swapUnits(units);
    const QVLargePages::Vector<quint32> noOffsets;
    // A missing table stands for an empty one, which matches only if there are no units either.
    const QVLargePages::Vector<quint32> &entries = table ? table->mIntegers.items : noOffsets;
    if (!recordsMatch(units, entries))
        refuse(QStringLiteral("%1 records in %2 units do not match their offsets")
                   .arg(entries.size())
                   .arg(units.size()));
    mStrings = std::move(units);
    // The table is taken over, not copied: it is this array's alone. A file
    // that gave two arrays the same table would find it empty the second
    // time, and be refused like any records without their offsets.
    mStringsOffsets = table ? std::move(*table) : QVUnsignedArray();
}

// The old form keeps the characters end to end and their lengths apart: "abcd" with the lengths 1,
// 3 becomes the units 1, a, 3, b, c, d and the offsets 0, 2. The contents are cleared first, so an
// archive lacking either key gives an empty array.
void QVStringArray::decodeOldForm(QVKeyedUnarchiver &coder, bool swapping)
{
    mStrings.clear();
    offsets().clear();
    if (!coder.containsValueForKey(kOldStringsKey) || !coder.containsValueForKey(kOldLengthsKey))
        return;
    const QByteArray bytes = coder.decodeDataForKey(kOldStringsKey);
    if (bytes.size() % 2 != 0)
        refuse(QStringLiteral("the characters hold an odd number of bytes (%1)").arg(bytes.size()));
    const auto lengths =
        coder.decodeObjectOfClassForKey<QVUnsignedArray>(QStringLiteral("QVUnsignedArray"), kOldLengthsKey);
    if (!lengths)
        return;
    QVLargePages::Vector<char16_t> characters = unitsFromBytes(bytes);
    if (swapping)
        swapUnits(characters);
    const auto &entries = lengths->mIntegers.items;
    QVLargePages::Vector<char16_t> records;
    records.reserve(characters.size() + entries.size());
    QVLargePages::Vector<quint32> table;
    table.reserve(entries.size());
    size_t position = 0;
    for (const quint32 entry : entries) {
        // Only the low 16 bits count as the length, as much as a record's length unit can hold.
        const size_t length = entry & 0xFFFF;
        // Comparing with what is left cannot wrap round, since position never exceeds the number
        // of characters.
        if (length > characters.size() - position)
            refuse(QStringLiteral("the lengths claim more than the %1 characters stored")
                       .arg(characters.size()));
        table.push_back(quint32(records.size()));
        records.push_back(char16_t(length));
        records.insert(records.end(), characters.begin() + ptrdiff_t(position),
                       characters.begin() + ptrdiff_t(position + length));
        position += length;
    }
    if (position != characters.size())
        refuse(QStringLiteral("the lengths cover %1 of the %2 characters stored")
                   .arg(position)
                   .arg(characters.size()));
    mStrings = std::move(records);
    offsets() = std::move(table);
}
