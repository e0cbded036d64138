#include "io/QVImportColumnFiller.h"

#include "model/QVColumn.h"
#include "platform/QVProgress.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVStringArray.h"
#include "values/QVValueConversion.h"

#include <QDateTime>
#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace {

// Rows read before the room for a whole text column is guessed, when no
// sample of the column tells it beforehand.
constexpr quint32 kSampleRows = 1024;

// The texts of rows [0, count) in a buffer of their own. `expectedUnits`,
// the characters the rows are thought to hold in all (0: unknown, then
// guessed from the first rows), sizes the buffer once; should the rows hold
// more, the buffer is sized again for the rest as the rows so far go, rather
// than doubled. `textAt(r)` answers the trimmed text of row r, valid until
// the next call. Nothing when the job was cancelled.
template <typename TextAt>
std::unique_ptr<QVStringArray> textsOfRows(quint32 count, size_t expectedUnits, QVProgressSteps &steps,
                                           const TextAt &textAt)
{
    auto strings = std::make_unique<QVStringArray>();
    if (expectedUnits > 0)
        strings->reserve(count, expectedUnits);
    size_t units = 0;
    for (quint32 r = 0; r < count; ++r) {
        if (!steps.step())
            return nullptr;
        if (expectedUnits == 0 && (r == kSampleRows || (r == 0 && count <= kSampleRows)))
            strings->reserve(count, r == 0 ? 0 : units / r * count + units / r * count / 8);
        const QStringView value = textAt(r);
        units += size_t(value.size()) + 1;
        if (expectedUnits > 0 && strings->bufferSize() + size_t(value.size()) + 1 > strings->bufferCapacity()) {
            const size_t perRow = units / (size_t(r) + 1) + 1;
            strings->reserve(count, units + perRow * (count - r) + perRow * (count - r) / 8);
        }
        strings->appendString(value);
    }
    return strings;
}

// UTF-8 field bytes as text, trimmed, in `buffer`: decoded as the parser
// decodes a field, a U+FEFF staying a character.
QStringView decodeFieldBytes(QByteArrayView bytes, std::vector<char16_t> &buffer)
{
    buffer.resize(size_t(bytes.size()));
    char16_t *out = buffer.data();
    const char *b = bytes.data();
    qsizetype k = 0;
    while (k < bytes.size() && uchar(b[k]) < 0x80) {
        out[k] = char16_t(uchar(b[k]));
        ++k;
    }
    qsizetype length = k;
    if (k < bytes.size()) {
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
        const QChar *end = decoder.appendToBuffer(reinterpret_cast<QChar *>(out + k), bytes.sliced(k));
        length = end - reinterpret_cast<const QChar *>(out);
    }
    return QStringView(out, length).trimmed();
}

// Texts made of digits and punctuation only, whose reading as a date does
// not depend on the row (only a missing part is taken from today).
bool isCacheableDateText(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '/' || c == '.' || c == '-' || c == ',' || c == ' ' || c == ':';
    });
}

// The dates already read, by their text (without zero bytes). Texts of up
// to 16 bytes (every usual form) are packed in two words and found in a table of their own by
// one hash of those words, cheaper than hashing and comparing the bytes;
// longer ones go to a map.
class KnownDates
{
public:
    KnownDates() : mSlots(1024) {}

    const double *find(std::string_view text) const
    {
        if (text.size() > kPackedBytes) {
            const auto found = mLonger.find(text);
            return found == mLonger.end() ? nullptr : &found->second;
        }
        const Packed key = pack(text);
        for (size_t at = slotOf(key);; at = (at + 1) & (mSlots.size() - 1)) {
            const Slot &slot = mSlots[at];
            if (!slot.used)
                return nullptr;
            if (slot.key == key)
                return &slot.value;
        }
    }

    void add(std::string_view text, double value)
    {
        if (text.size() > kPackedBytes) {
            mLonger.emplace(text, value);
            return;
        }
        if (2 * (mUsed + 1) > mSlots.size())
            grow();
        place(pack(text), value);
        ++mUsed;
    }

private:
    static constexpr size_t kPackedBytes = 16;
    struct Packed
    {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        bool operator==(const Packed &) const = default;
    };
    struct Slot
    {
        Packed key;
        double value = 0;
        bool used = false;
    };

    static Packed pack(std::string_view text)
    {
        // Zeros after the text: the texts kept have no zero byte
        // (isCacheableDateText), so two texts never pack alike.
        char bytes[16] = {};
        std::memcpy(bytes, text.data(), text.size());
        Packed key;
        std::memcpy(&key.low, bytes, 8);
        std::memcpy(&key.high, bytes + 8, 8);
        return key;
    }
    size_t slotOf(const Packed &key) const
    {
        const std::uint64_t h = (key.low * 0x9E3779B97F4A7C15ull) ^ (key.high * 0xC2B2AE3D27D4EB4Full);
        return size_t(h ^ (h >> 29)) & (mSlots.size() - 1);
    }
    void place(const Packed &key, double value)
    {
        size_t at = slotOf(key);
        while (mSlots[at].used)
            at = (at + 1) & (mSlots.size() - 1);
        mSlots[at] = {key, value, true};
    }
    void grow()
    {
        std::vector<Slot> old(mSlots.size() * 2);
        old.swap(mSlots);
        for (const Slot &slot : old)
            if (slot.used)
                place(slot.key, slot.value);
    }

    std::vector<Slot> mSlots; // a power of two, at most half used
    size_t mUsed = 0;
    std::unordered_map<std::string_view, double> mLonger;
};

} // namespace

QVImportColumnFiller::QVImportColumnFiller(QVColumn &column, const QVImportMapping &mapping, quint32 count,
                                           FieldText fieldText)
    : mColumn(column), mMapping(mapping), mCount(count), mFieldText(std::move(fieldText))
{
}

void QVImportColumnFiller::readFieldBytes(const QVFileParser &parser, quint32 firstLine, qint32 fieldIndex,
                                          const QVImportMapping::PlainNumbers &plainNumbers)
{
    mParser = &parser;
    mFirstLine = firstLine;
    mFieldIndex = fieldIndex;
    mPlainNumbers = plainNumbers;
}

bool QVImportColumnFiller::fill(QVProgressSteps &steps)
{
    const QVContaining *contents = mColumn.contenu();
    const bool empty = mColumn.nombre() == 0 && contents;
    const quint32 type = mColumn.type();
    if (empty && mParser && mFieldText) {
        if (type == QVColumn::Text && typeid(*contents) == typeid(QVStringArray))
            return fillTextsFromBytes(steps);
        if (type == QVColumn::Number && typeid(*contents) == typeid(QVDoubleArray))
            return fillNumbersFromBytes(steps);
        if (type == QVColumn::Date && typeid(*contents) == typeid(QVDateArray))
            return fillDatesFromBytes(steps);
    }
    if (empty && type == QVColumn::Text && typeid(*contents) == typeid(QVStringArray))
        return fillTexts(steps);
    return fillValues(steps);
}

QVariant QVImportColumnFiller::valueAtRow(quint32 row) const
{
    const quint32 type = mColumn.type();
    const std::optional<QString> text = mFieldText ? mFieldText(row) : std::nullopt;
    QVariant value = text ? mMapping.valueOfField(*text, type) : QVColumn::defaultValueForType(type);
    // As the column keeps it (valueOfField answers the type's own values).
    if (type == QVColumn::Date &&
        !(value.metaType() == QMetaType::fromType<QDateTime>() && value.toDateTime().isValid()))
        value = QVColumn::defaultValueForType(type);
    return value;
}

size_t QVImportColumnFiller::expectedTextUnits(std::vector<char16_t> &buffer) const
{
    // Rows spread over the whole column: the first ones alone may be
    // shorter than the rest (numbered references that grow).
    const quint32 samples = std::min(mCount, kSampleRows);
    if (samples == 0)
        return 0;
    size_t units = 0;
    for (quint32 k = 0; k < samples; ++k) {
        const quint32 r = quint32(quint64(k) * mCount / samples);
        QByteArrayView bytes;
        if (bytesAtRow(r, &bytes) == QVFileParser::FieldBytes::Found)
            units += size_t(decodeFieldBytes(bytes, buffer).size());
        else if (const std::optional<QString> text = mFieldText(r))
            units += size_t(QStringView(*text).trimmed().size());
    }
    // A sixteenth more, for what the samples missed.
    const size_t expected = units * mCount / samples;
    return std::max<size_t>(1, expected + expected / 16);
}

bool QVImportColumnFiller::fillTextsFromBytes(QVProgressSteps &steps)
{
    std::vector<char16_t> buffer;
    std::optional<QString> text;
    auto texts = textsOfRows(mCount, expectedTextUnits(buffer), steps, [&](quint32 r) {
        QByteArrayView bytes;
        switch (bytesAtRow(r, &bytes)) {
        case QVFileParser::FieldBytes::Found:
            return decodeFieldBytes(bytes, buffer);
        case QVFileParser::FieldBytes::Absent:
            return QStringView();
        case QVFileParser::FieldBytes::NotPlain:
            break;
        }
        text = mFieldText(r);
        return text ? QStringView(*text).trimmed() : QStringView();
    });
    if (!texts)
        return false;
    mColumn.setContenu(std::move(texts));
    return true;
}

bool QVImportColumnFiller::fillNumbersFromBytes(QVProgressSteps &steps)
{
    // Given their full length at once: appending would copy them as they grow.
    auto values = std::make_unique<QVDoubleArray>();
    values->setLength(mCount);
    auto *cells = static_cast<double *>(values->pointerToLocation(0));
    // What QVDoubleArray::appendItem keeps of a value.
    const auto kept = [](const QVariant &value) {
        return QVValueConversion::numberAsDouble(value).value_or(0.0);
    };
    const double empty = kept(QVColumn::defaultValueForType(QVColumn::Number));
    for (quint32 r = 0; r < mCount; ++r) {
        if (!steps.step())
            return false;
        QByteArrayView bytes;
        const auto kind = bytesAtRow(r, &bytes);
        if (kind == QVFileParser::FieldBytes::Absent ||
            (kind == QVFileParser::FieldBytes::Found && bytes.isEmpty())) {
            cells[r] = empty;
        } else if (const std::optional<double> number =
                       kind == QVFileParser::FieldBytes::Found ? mPlainNumbers.read(bytes) : std::nullopt) {
            cells[r] = kept(QVariant(*number));
        } else {
            cells[r] = kept(valueAtRow(r));
        }
    }
    mColumn.setContenu(std::move(values));
    return true;
}

bool QVImportColumnFiller::fillDatesFromBytes(QVProgressSteps &steps)
{
    // Each text made of digits and punctuation is read once.
    auto values = std::make_unique<QVDateArray>();
    values->setLength(mCount);
    KnownDates known;
    for (quint32 r = 0; r < mCount; ++r) {
        if (!steps.step())
            return false;
        QByteArrayView bytes;
        const auto kind = bytesAtRow(r, &bytes);
        if (kind == QVFileParser::FieldBytes::Found && isCacheableDateText(bytes)) {
            const std::string_view key(bytes.data(), size_t(bytes.size()));
            if (const double *found = known.find(key)) {
                values->setTimeIntervalAtLocation(*found, r);
                continue;
            }
            values->setObjectValueAtLocation(valueAtRow(r), r);
            known.add(key, values->timeIntervalAtLocation(r));
        } else {
            // As QVDateArray::appendItem sets the value it appends.
            values->setObjectValueAtLocation(valueAtRow(r), r);
        }
    }
    mColumn.setContenu(std::move(values));
    return true;
}

bool QVImportColumnFiller::fillTexts(QVProgressSteps &steps)
{
    std::optional<QString> text;
    auto texts = textsOfRows(mCount, 0, steps, [&](quint32 r) {
        text = mFieldText ? mFieldText(r) : std::nullopt;
        // What valueOfField makes of a text field, without the QVariant.
        return text ? QStringView(*text).trimmed() : QStringView();
    });
    if (!texts)
        return false;
    mColumn.setContenu(std::move(texts));
    return true;
}

bool QVImportColumnFiller::fillValues(QVProgressSteps &steps)
{
    const quint32 type = mColumn.type();
    const QVariant empty = QVColumn::defaultValueForType(type);
    for (quint32 r = 0; r < mCount; ++r) {
        if (!steps.step())
            return false;
        const std::optional<QString> text = mFieldText ? mFieldText(r) : std::nullopt;
        mColumn.addRow(text ? mMapping.valueOfField(*text, type) : empty);
    }
    return true;
}
