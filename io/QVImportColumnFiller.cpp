#include "io/QVImportColumnFiller.h"

#include "model/QVColumn.h"
#include "platform/QVParallel.h"
#include "platform/QVProgress.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVStringArray.h"
#include "values/QVValueConversion.h"

#include <QDateTime>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <atomic>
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

// The texts of rows [from, to) in a buffer of their own. `expectedUnits`,
// the characters the rows are thought to hold in all (0: unknown, then
// guessed from the first rows), sizes the buffer once; should the rows hold
// more, the buffer is sized again for the rest as the rows so far go, rather
// than doubled. The buffer is first sized for `roomRows` rows (at least the
// range's) of `roomUnits` characters (at least `expectedUnits`): the first
// range of a column makes room for the ranges appended to it. `textAt(r)`
// answers the text of row r, valid until the next call. Nothing when the job
// was cancelled.
// A cell's text: `text`, or for text of ASCII alone its bytes, each a unit.
struct TextCell
{
    QStringView text;
    QByteArrayView ascii;
    bool isAscii = false;
    qsizetype size() const { return isAscii ? ascii.size() : text.size(); }
};

// The cell of the text, or of bytes known to be ASCII.
TextCell textCell(QStringView text)
{
    return {text, {}, false};
}

// Bytes of ASCII alone: no byte has its high bit.
bool isAscii(QByteArrayView bytes)
{
    const auto *b = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    std::uint64_t any = 0;
    qsizetype k = 0;
    for (; k + 8 <= n; k += 8) {
        std::uint64_t word;
        std::memcpy(&word, b + k, 8);
        any |= word;
    }
    for (; k < n; ++k)
        any |= b[k];
    return (any & 0x8080808080808080ull) == 0;
}

template <typename TextAt>
std::unique_ptr<QVStringArray> textsOfRows(quint32 from, quint32 to, size_t expectedUnits, quint32 roomRows,
                                           size_t roomUnits, QVProgressSteps &steps, const TextAt &textAt)
{
    auto strings = std::make_unique<QVStringArray>();
    const quint32 count = to - from;
    if (expectedUnits > 0)
        strings->reserve(std::max(count, roomRows), std::max(expectedUnits, roomUnits));
    size_t units = 0;
    for (quint32 k = 0; k < count; ++k) {
        if (!steps.step())
            return nullptr;
        if (expectedUnits == 0 && (k == kSampleRows || (k == 0 && count <= kSampleRows)))
            strings->reserve(count, k == 0 ? 0 : units / k * count + units / k * count / 8);
        const TextCell value = textAt(from + k);
        units += size_t(value.size()) + 1;
        if (expectedUnits > 0 &&
            strings->bufferSize() + size_t(value.size()) + 1 > strings->bufferCapacity()) {
            const size_t perRow = units / (size_t(k) + 1) + 1;
            strings->reserve(count, units + perRow * (count - k) + perRow * (count - k) / 8);
        }
        if (value.isAscii)
            strings->appendLatin1(value.ascii);
        else
            strings->appendString(value.text);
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
    // Letters of the Latin scripts and of most others are two or three
    // bytes: decoded here, each sequence checked as the decoder checks it;
    // anything else (four bytes, or what the decoder would replace) from
    // there on by the decoder.
    qsizetype length = k;
    const auto continuation = [](uchar c) { return (c & 0xC0) == 0x80; };
    while (k < bytes.size()) {
        const auto c = uchar(b[k]);
        if (c < 0x80) {
            out[length++] = c;
            ++k;
        } else if (c >= 0xC2 && c <= 0xDF && k + 1 < bytes.size() && continuation(uchar(b[k + 1]))) {
            out[length++] = char16_t(((c & 0x1F) << 6) | (uchar(b[k + 1]) & 0x3F));
            k += 2;
        } else if (c >= 0xE0 && c <= 0xEF && k + 2 < bytes.size() && continuation(uchar(b[k + 1])) &&
                   continuation(uchar(b[k + 2]))) {
            const char16_t u =
                char16_t(((c & 0x0F) << 12) | ((uchar(b[k + 1]) & 0x3F) << 6) | (uchar(b[k + 2]) & 0x3F));
            // Not overlong, not a surrogate.
            if (u < 0x800 || QChar::isSurrogate(u))
                break;
            out[length++] = u;
            k += 3;
        } else {
            break;
        }
    }
    if (k < bytes.size()) {
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
        const QChar *end = decoder.appendToBuffer(reinterpret_cast<QChar *>(out + length), bytes.sliced(k));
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

// The dates of a column read by any of its ranges, shared by the threads
// filling them so that each text is read about once for the whole column.
// Keys are short date texts (at most kSharedDateBytes digits and marks), a
// code of four bits a byte and their length, so that two texts never share
// a key; a slot is claimed by writing its key, then given its value, then
// marked ready: a reader takes only ready slots, and a text whose slot is
// still being made is read again by whoever meets it. The table is never
// filled past half: texts beyond that are left to each range's own table.
class QVImportColumnFiller::SharedDates
{
public:
    explicit SharedDates(quint32 rows)
    {
        size_t size = 1024;
        while (size < kMostSlots && size < 2 * size_t(rows))
            size *= 2;
        mSlots = std::make_unique<Slot[]>(size);
        mMask = size - 1;
    }

    // The key of a text, or 0 when the text cannot have one.
    static std::uint64_t keyOf(std::string_view text)
    {
        if (text.empty() || text.size() > kSharedDateBytes)
            return 0;
        std::uint64_t key = std::uint64_t(text.size()) << (4 * kSharedDateBytes);
        for (size_t k = 0; k < text.size(); ++k) {
            const quint8 code = kCodes[uchar(text[k])];
            if (code == kNoCode)
                return 0;
            key |= std::uint64_t(code) << (4 * k);
        }
        return key;
    }

    const double *find(std::uint64_t key) const
    {
        for (size_t at = slotOf(key), probes = 0; probes <= mMask; at = (at + 1) & mMask, ++probes) {
            const Slot &slot = mSlots[at];
            const std::uint64_t held = slot.key.load(std::memory_order_acquire);
            if (held == 0)
                return nullptr;
            if (held == (key | kReady))
                return &slot.value;
            if (held == key)
                return nullptr; // being made
        }
        return nullptr;
    }

    // False when the table holds its most texts: the caller keeps the text itself.
    bool add(std::uint64_t key, double value)
    {
        if (2 * (mUsed.load(std::memory_order_relaxed) + 1) > mMask + 1)
            return false;
        for (size_t at = slotOf(key), probes = 0; probes <= mMask; at = (at + 1) & mMask, ++probes) {
            Slot &slot = mSlots[at];
            std::uint64_t held = 0;
            if (slot.key.compare_exchange_strong(held, key, std::memory_order_relaxed)) {
                mUsed.fetch_add(1, std::memory_order_relaxed);
                slot.value = value;
                slot.key.store(key | kReady, std::memory_order_release);
                return true;
            }
            if ((held & ~kReady) == key)
                return true; // made, or being made, by another range
        }
        return false;
    }

private:
    // Each byte's code in a key: digits 0 to 9, then / . - , space and :.
    static constexpr quint8 kNoCode = 0xFF;
    static constexpr std::array<quint8, 256> kCodes = [] {
        std::array<quint8, 256> codes{};
        codes.fill(kNoCode);
        for (int d = 0; d < 10; ++d)
            codes[size_t('0' + d)] = quint8(d);
        const char marks[] = {'/', '.', '-', ',', ' ', ':'};
        for (size_t k = 0; k < sizeof marks; ++k)
            codes[uchar(marks[k])] = quint8(10 + k);
        return codes;
    }();
    static constexpr size_t kSharedDateBytes = 14;
    static constexpr std::uint64_t kReady = std::uint64_t(1) << 63;
    static constexpr size_t kMostSlots = size_t(1) << 17;
    struct Slot
    {
        std::atomic<std::uint64_t> key{0};
        double value = 0;
    };
    size_t slotOf(std::uint64_t key) const
    {
        const std::uint64_t h = key * 0x9E3779B97F4A7C15ull;
        return size_t(h ^ (h >> 29)) & mMask;
    }

    std::unique_ptr<Slot[]> mSlots;
    size_t mMask = 0;
    std::atomic<size_t> mUsed{0};
};

// What bytesAtRow answers, for rows read in increasing order: the parser
// finds the field of a block of lines at a time, checking once for all of
// them what it would check for each.
class QVImportColumnFiller::RowBytes
{
public:
    explicit RowBytes(const QVImportColumnFiller &filler) : mFiller(filler) {}

    QVFileParser::FieldBytes at(quint32 row, QByteArrayView *bytes)
    {
        if (row < mFrom || row >= mTo) {
            mFrom = row;
            mTo = std::min<quint64>(quint64(row) + kBlock, mFiller.mCount);
            mFiller.mParser->fieldBytesOfLines(mFiller.mFirstLine + mFrom, mFiller.mFirstLine + mTo,
                                               mFiller.mFieldIndex, mKinds, mBytes);
        }
        *bytes = mBytes[row - mFrom];
        return mKinds[row - mFrom];
    }

private:
    static constexpr quint32 kBlock = 256;
    const QVImportColumnFiller &mFiller;
    quint32 mFrom = 0;
    quint32 mTo = 0;
    QVFileParser::FieldBytes mKinds[kBlock];
    QByteArrayView mBytes[kBlock];
};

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
        if (fillsInRanges()) {
            SharedValues shared;
            if (!fillRange(shared, 0, mCount, steps))
                return false;
            endRanges(shared);
            return true;
        }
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
            units += size_t(text->size());
    }
    // A sixteenth more, for what the samples missed.
    const size_t expected = units * mCount / samples;
    return std::max<size_t>(1, expected + expected / 16);
}

bool QVImportColumnFiller::fillTextsFromBytes(QVProgressSteps &steps)
{
    std::vector<char16_t> buffer;
    auto texts = textsFromBytes(0, mCount, expectedTextUnits(buffer), 0, 0, buffer, steps);
    if (!texts)
        return false;
    mColumn.setContenu(std::move(texts));
    return true;
}

std::unique_ptr<QVStringArray> QVImportColumnFiller::textsFromBytes(quint32 from, quint32 to,
                                                                    size_t expectedUnits, quint32 roomRows,
                                                                    size_t roomUnits,
                                                                    std::vector<char16_t> &buffer,
                                                                    QVProgressSteps &steps) const
{
    std::optional<QString> text;
    RowBytes rows(*this);
    return textsOfRows(from, to, expectedUnits, roomRows, roomUnits, steps, [&](quint32 r) {
        QByteArrayView bytes;
        switch (rows.at(r, &bytes)) {
        case QVFileParser::FieldBytes::Found:
            // ASCII bytes, trimmed of ASCII white space by the parser, are
            // the text that decoding and trimming them would make.
            if (isAscii(bytes))
                return TextCell{{}, bytes, true};
            return textCell(decodeFieldBytes(bytes, buffer));
        case QVFileParser::FieldBytes::Absent:
            return textCell(QStringView());
        case QVFileParser::FieldBytes::NotPlain:
            break;
        }
        text = mFieldText(r);
        return textCell(text ? QStringView(*text) : QStringView());
    });
}

bool QVImportColumnFiller::fillsInRanges() const
{
    const QVContaining *contents = mColumn.contenu();
    if (!mParser || !mFieldText || !contents || mColumn.nombre() != 0)
        return false;
    const quint32 type = mColumn.type();
    return (type == QVColumn::Number && typeid(*contents) == typeid(QVDoubleArray)) ||
           (type == QVColumn::Date && typeid(*contents) == typeid(QVDateArray)) ||
           (type == QVColumn::Text && typeid(*contents) == typeid(QVStringArray));
}

bool QVImportColumnFiller::fillRange(SharedValues &shared, quint32 from, quint32 to, QVProgressSteps &steps)
{
    to = std::min(to, mCount);
    if (mColumn.type() == QVColumn::Text) {
        // Each range's texts in a buffer of its own, the first range's made
        // with room for the whole column's, so that the others are appended
        // to it in place once all are read.
        std::vector<char16_t> buffer;
        std::call_once(shared.made, [&] { shared.expectedUnits = expectedTextUnits(buffer); });
        const size_t expected =
            mCount == 0 ? 0 : std::max<size_t>(1, size_t(quint64(shared.expectedUnits) * (to - from) / mCount));
        auto texts = from == 0 ? textsFromBytes(from, to, expected, mCount, shared.expectedUnits, buffer, steps)
                               : textsFromBytes(from, to, expected, 0, 0, buffer, steps);
        if (!texts)
            return false;
        const std::lock_guard<std::mutex> lock(shared.textsMaking);
        shared.texts.emplace_back(from, std::move(texts));
        return true;
    }
    const bool numbers = mColumn.type() == QVColumn::Number;
    // Given their full length at once, each cell to be written by the range
    // that holds it: appending would copy them as they grow, and setting them
    // first would have one thread write every page.
    std::call_once(shared.made, [&] {
        if (numbers) {
            auto values = std::make_unique<QVDoubleArray>();
            values->setLengthUnset(mCount);
            shared.values = std::move(values);
        } else {
            auto values = std::make_unique<QVDateArray>();
            values->setLengthUnset(mCount);
            shared.values = std::move(values);
            shared.dates = std::make_shared<SharedDates>(mCount);
        }
    });
    if (numbers)
        return fillNumbersFromBytes(static_cast<double *>(shared.values->pointerToLocation(0)), from, to,
                                    steps);
    return fillDatesFromBytes(static_cast<QVDateArray &>(*shared.values), *shared.dates, from, to, steps);
}

void QVImportColumnFiller::joinTexts(const std::vector<SharedValues *> &columns, int threads)
{
    // Each column's first range, in row order, given room for the others;
    // then every other range copied into its place, its buffer let go once
    // copied.
    struct Copy
    {
        QVStringArray *into;
        std::unique_ptr<QVStringArray> *range;
        QVStringArray::RecordsPlace place;
    };
    std::vector<Copy> copies;
    for (SharedValues *shared : columns) {
        if (shared->texts.empty())
            continue;
        std::sort(shared->texts.begin(), shared->texts.end(),
                  [](const auto &a, const auto &b) { return a.first < b.first; });
        std::unique_ptr<QVStringArray> texts = std::move(shared->texts.front().second);
        std::vector<const QVStringArray *> others;
        for (size_t k = 1; k < shared->texts.size(); ++k)
            others.push_back(shared->texts[k].second.get());
        const std::vector<QVStringArray::RecordsPlace> places = texts->makeRoomForRecords(others);
        for (size_t k = 1; k < shared->texts.size(); ++k)
            copies.push_back({texts.get(), &shared->texts[k].second, places[k - 1]});
        shared->values = std::move(texts);
    }
    std::atomic<size_t> next{0};
    QVParallel::forEach(std::clamp(threads, 1, std::max(1, int(copies.size()))), [&](int) {
        for (size_t k = next++; k < copies.size(); k = next++) {
            copies[k].into->fillRoomWithRecords(**copies[k].range, copies[k].place);
            copies[k].range->reset();
        }
    });
    for (SharedValues *shared : columns) {
        if (!shared->texts.empty())
            shared->texts.clear();
    }
}

void QVImportColumnFiller::endRanges(SharedValues &shared, int threads)
{
    if (!shared.texts.empty())
        joinTexts({&shared}, threads);
    if (shared.values)
        mColumn.setContenu(std::move(shared.values));
}

bool QVImportColumnFiller::fillNumbersFromBytes(double *cells, quint32 from, quint32 to,
                                                QVProgressSteps &steps)
{
    // What QVDoubleArray::appendItem keeps of a value.
    const auto kept = [](const QVariant &value) {
        return QVValueConversion::numberAsDouble(value).value_or(0.0);
    };
    const double empty = kept(QVColumn::defaultValueForType(QVColumn::Number));
    RowBytes rows(*this);
    for (quint32 r = from; r < to; ++r) {
        if (!steps.step())
            return false;
        QByteArrayView bytes;
        const auto kind = rows.at(r, &bytes);
        if (kind == QVFileParser::FieldBytes::Absent ||
            (kind == QVFileParser::FieldBytes::Found && bytes.isEmpty())) {
            cells[r] = empty;
        } else if (const std::optional<double> number =
                       kind == QVFileParser::FieldBytes::Found ? mPlainNumbers.read(bytes) : std::nullopt) {
            // A double is kept as it is.
            cells[r] = *number;
        } else {
            cells[r] = kept(valueAtRow(r));
        }
    }
    return true;
}

bool QVImportColumnFiller::fillDatesFromBytes(QVDateArray &values, SharedDates &sharedDates, quint32 from,
                                              quint32 to, QVProgressSteps &steps)
{
    // Each text made of digits and punctuation is read once: short ones
    // once for the column, in the table the ranges share, others (and short
    // ones the shared table has no room for) once in each range.
    KnownDates known;
    RowBytes rows(*this);
    for (quint32 r = from; r < to; ++r) {
        if (!steps.step())
            return false;
        QByteArrayView bytes;
        const auto kind = rows.at(r, &bytes);
        const std::string_view text(bytes.data(), size_t(bytes.size()));
        // A text with a key holds only what isCacheableDateText allows.
        const std::uint64_t key =
            kind == QVFileParser::FieldBytes::Found ? SharedDates::keyOf(text) : std::uint64_t(0);
        if (kind == QVFileParser::FieldBytes::Found && (key != 0 || isCacheableDateText(bytes))) {
            if (const double *found = key != 0 ? sharedDates.find(key) : nullptr) {
                values.setTimeIntervalAtLocation(*found, r);
                continue;
            }
            if (const double *found = known.find(text)) {
                values.setTimeIntervalAtLocation(*found, r);
                continue;
            }
            values.setObjectValueAtLocation(valueAtRow(r), r);
            const double value = values.timeIntervalAtLocation(r);
            if (key == 0 || !sharedDates.add(key, value))
                known.add(text, value);
        } else {
            // As QVDateArray::appendItem sets the value it appends.
            values.setObjectValueAtLocation(valueAtRow(r), r);
        }
    }
    return true;
}

bool QVImportColumnFiller::fillTexts(QVProgressSteps &steps)
{
    std::optional<QString> text;
    auto texts = textsOfRows(0, mCount, 0, 0, 0, steps, [&](quint32 r) {
        text = mFieldText ? mFieldText(r) : std::nullopt;
        // What valueOfField makes of a text field, without the QVariant.
        return textCell(text ? QStringView(*text) : QStringView());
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
