#pragma once
// The cells of a text column, all in one buffer of 16-bit units: for each
// string in location order a length word n followed by its n UTF-16 units,
// no terminator. The offset table gives, per location, where its record
// starts (in units); entry 0 is always 0 and each entry is the previous one
// plus the previous length plus 1, so a cell is found without scanning and
// read in place without a copy.
//
// A record's length is one 16-bit word, so a string holds at most 65,535
// units; longer text is cut (never between the halves of a surrogate pair).

#include "values/QVContaining.h"
#include "values/QVUnsignedArray.h"

#include <QByteArray>
#include <QStringView>

#include <vector>

class QVStringArray final : public QVContaining
{
public:
    static constexpr quint32 kMaxStringLength = 65535;

    QVStringArray() = default;
    explicit QVStringArray(quint32 length); // every item the empty string
    static std::unique_ptr<QVStringArray> arrayWithLength(quint32 length);

    // How many leading units of the text a record keeps.
    static qsizetype storableLength(QStringView text);

    // QVContaining
    // Reverses every unit of the records (length words and characters); the
    // offset table is brought to host order by its own reader.
    void swapValues() override;
    void setLength(quint32 count) override;
    void insertRowAtLocation(quint32 location) override;
    void deleteRowAtLocation(quint32 location) override;
    void *pointerToLocation(quint32 location) override; // the record's length word
    const void *pointerToLocation(quint32 location) const override;
    // Takes text only; anything else leaves the cell as it was.
    void setObjectValueAtLocation(const QVariant &value, quint32 location) override;
    QVariant objectValueAtLocation(quint32 location) const override; // a QString
    void setStringValueAtLocation(const QString &text, quint32 location) override;
    // Without a formatter, the text itself.
    QString stringValueAtLocationFormatter(quint32 location, const QVFormatter *formatter) const override;
    void appendItem(const QVariant &value) override; // not text: an empty string
    quint32 numberOfItems() const override { return mStringsOffsets.numberOfItems(); }
    std::unique_ptr<QVContaining> mutableCopy() const override;
    QString description() const override;

    void appendString(QStringView text);
    // Appends the text whose units are these bytes, one each (Latin-1, of
    // which ASCII is a part), as appendString would append it decoded.
    void appendLatin1(QByteArrayView bytes);
    // Every record of another array, after this one's, in one copy.
    void appendRecords(const QVStringArray &other);
    // The same for several arrays, in their order, in two steps so that
    // their copies may run side by side: makeRoomForRecords makes room for
    // all of them at once and answers where each one's records go; then
    // fillRoomWithRecords copies each into its place, each array's copy on
    // any thread. The array is whole again once every one is copied.
    struct RecordsPlace
    {
        quint32 row = 0;
        size_t unit = 0;
    };
    std::vector<RecordsPlace> makeRoomForRecords(const std::vector<const QVStringArray *> &others);
    void fillRoomWithRecords(const QVStringArray &other, RecordsPlace place);
    // Room for `count` records of `units` characters in all, so that a long
    // run of appends neither moves the buffer nor touches its pages twice.
    void reserve(quint32 count, size_t units)
    {
        offsets().reserve(count);
        mStrings.reserve(units + count);
    }
    // The units the buffer holds, length words included, and the units it
    // has room for before it must move.
    size_t bufferSize() const { return mStrings.size(); }
    size_t bufferCapacity() const { return mStrings.capacity(); }
    void setStringAtLocation(QStringView text, quint32 location);

    // The string's units inside the buffer, its length through `length`;
    // valid until the array next changes.
    const char16_t *charactersAtLocationIoLength(quint32 location, quint32 *length) const
    {
        Q_ASSERT(location < numberOfItems());
        const char16_t *record = mStrings.data() + offsetOfLocation(location);
        *length = record[0];
        return record + 1;
    }
    QStringView stringViewAtLocation(quint32 location) const
    {
        quint32 length = 0;
        const char16_t *characters = charactersAtLocationIoLength(location, &length);
        return QStringView(characters, qsizetype(length));
    }
    // Hints for a pass over the records in an order of their own (an
    // index's): a location's offset first, its record some steps later,
    // once the offset is at hand.
    void prefetchOffset(quint32 location) const
    {
        __builtin_prefetch(mStringsOffsets.constData() + location);
    }
    void prefetchRecord(quint32 location) const
    {
        __builtin_prefetch(mStrings.data() + offsetOfLocation(location));
    }
    // A new string holding a copy of the record.
    QString cfStringValueAtLocation(quint32 location) const
    {
        return stringViewAtLocation(location).toString();
    }

    // Adds `delta` to every offset entry from `location` to the end.
    void adjustOffsetsFromSizesAtLocationInDelta(quint32 location, qint64 delta);

    // The records as bytes in the running machine's order, and the offset table.
    QByteArray strings() const;
    const QVUnsignedArray &stringsOffsets() const { return mStringsOffsets; }
    // Adopts records and offsets together; refuses (returns false, keeps the
    // contents) a pair that breaks the layout.
    bool setStringsAndOffsets(const QByteArray &strings, const QVUnsignedArray &offsets);
    // Checks the layout: records in order, each inside the buffer, offsets
    // matching them, the buffer ending with the last record.
    bool isConsistent() const;

    // QVCoding
    QString archiveClassName() const override { return QStringLiteral("QVStringArray"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

    static constexpr QLatin1StringView kStringsValuesKey{"QVStringArray_Strings_Values"};
    static constexpr QLatin1StringView kStringsOffsetsKey{"QVStringArray_Strings_Offsets"};
    // The older form: all characters without length words, and a table of lengths.
    static constexpr QLatin1StringView kOldStringsKey{"QVStringArray_Strings"};
    static constexpr QLatin1StringView kOldLengthsKey{"QVStringArray_Offsets"};

private:
    quint32 offsetOfLocation(quint32 location) const
    {
        // Record 0 starts the buffer, whatever the table says.
        return location == 0 ? 0 : mStringsOffsets.mIntegers.items[location];
    }
    QVLargePages::Vector<quint32> &offsets() { return mStringsOffsets.mIntegers.items; }
    void storeAtLocation(QStringView text, quint32 location);
    static bool recordsMatch(const QVLargePages::Vector<char16_t> &strings,
                             const QVLargePages::Vector<quint32> &offsets);
    void decodeCurrentForm(QVKeyedUnarchiver &coder, bool swapping);
    void decodeOldForm(QVKeyedUnarchiver &coder, bool swapping);

    QVLargePages::Vector<char16_t> mStrings;
    QVUnsignedArray mStringsOffsets;
};
