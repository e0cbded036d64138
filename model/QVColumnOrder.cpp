#include "model/QVColumnOrder.h"

#include <QChar>
#include <QList>
#include <QVarLengthArray>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

namespace QVColumnOrder {

namespace {

constexpr std::array<char16_t, 128> makeAsciiFold()
{
    std::array<char16_t, 128> table{};
    for (int c = 0; c < 128; ++c)
        table[c] = char16_t(c >= 'A' && c <= 'Z' ? c + 0x20 : c);
    return table;
}

constexpr std::array<char16_t, 128> kAsciiFold = makeAsciiFold();

// Marks, in the table of plain units, a unit that is not plain: a surrogate
// value, which no unit folds to.
constexpr char16_t kNotPlain = 0xD800;

// The folded unit of every plain unit, kNotPlain for the others: units that
// decompose, accents and other characters that do not start one, and
// surrogates.
const std::array<char16_t, 0x10000> &plainFolds()
{
    static const auto table = [] {
        auto folds = std::make_unique<std::array<char16_t, 0x10000>>();
        for (char32_t u = 0; u < 0x10000; ++u) {
            const bool plain = !QChar::isSurrogate(u) && QChar::decompositionTag(u) != QChar::Canonical &&
                               QChar::combiningClass(u) == 0;
            (*folds)[u] = plain ? QChar::toCaseFolded(char16_t(u)) : kNotPlain;
        }
        return folds;
    }();
    return *table;
}

inline char16_t plainFold(char16_t unit)
{
    return unit < 128 ? kAsciiFold[unit] : plainFolds()[unit];
}

inline bool isPlain(char16_t folded)
{
    return folded != kNotPlain;
}

// The full canonical decompositions, made once from the toolkit's own
// normalization, one character at a time; Hangul syllables decompose by
// their formula instead.
class Decompositions
{
public:
    static const Decompositions &shared()
    {
        static const Decompositions decompositions;
        return decompositions;
    }

    template <typename Out> void append(char32_t c, Out &out) const
    {
        constexpr char32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
        constexpr char32_t kTCount = 28, kNCount = 588, kSCount = 11172;
        if (c >= kSBase && c < kSBase + kSCount) {
            const char32_t s = c - kSBase;
            out.append(kLBase + s / kNCount);
            out.append(kVBase + (s % kNCount) / kTCount);
            if (s % kTCount != 0)
                out.append(kTBase + s % kTCount);
            return;
        }
        std::uint32_t at = 0;
        if (c < 0x10000) {
            at = mBmp[c];
        } else {
            const auto found = mAstral.find(c);
            if (found != mAstral.end())
                at = found->second;
        }
        if (at == 0) {
            out.append(c);
            return;
        }
        const char32_t *from = mPool.data() + (at >> 8);
        out.append(from, qsizetype(at & 0xFF));
    }

private:
    Decompositions() : mBmp(0x10000, 0)
    {
        mPool.push_back(0); // offset 0 means no decomposition
        for (char32_t c = 0xC0; c < 0x110000; ++c) {
            if (QChar::isSurrogate(c) || (c >= 0xAC00 && c < 0xAC00 + 11172) ||
                QChar::decompositionTag(c) != QChar::Canonical)
                continue;
            const QList<uint> full =
                QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D).toUcs4();
            const std::uint32_t at = (std::uint32_t(mPool.size()) << 8) | std::uint32_t(full.size());
            mPool.insert(mPool.end(), full.cbegin(), full.cend());
            if (c < 0x10000)
                mBmp[c] = at;
            else
                mAstral.emplace(c, at);
        }
    }

    std::vector<std::uint32_t> mBmp; // offset << 8 | length, 0 for none
    std::unordered_map<char32_t, std::uint32_t> mAstral;
    std::vector<char32_t> mPool;
};

// Reads the units of a text's key: the text is taken a character and its
// accents at a time, decomposed, the accents put in canonical order, and
// each character folded. Plain units go straight through, and so does a
// unit standing alone between plain ones (an accented letter in a word),
// whose key units are made once for all.
class KeyReader
{
public:
    KeyReader(const char16_t *text, std::size_t length) : mAt(text), mEnd(text + length) {}
    // What it reads may lie in its own room.
    KeyReader(const KeyReader &) = delete;
    KeyReader &operator=(const KeyReader &) = delete;

    bool next(char16_t &unit)
    {
        if (mOut < mOutEnd) {
            unit = *mOut++;
            return true;
        }
        if (mAt == mEnd)
            return false;
        const char16_t folded = plainFold(*mAt);
        // A unit followed by nothing, or by a unit that starts a character
        // (a plain one, or an accented letter), is a whole character with no
        // accent after it.
        if (mAt + 1 == mEnd || startsCharacter(mAt[1])) {
            if (isPlain(folded)) {
                ++mAt;
                unit = folded;
                return true;
            }
            if (!QChar::isSurrogate(*mAt)) {
                loneUnitKey(*mAt++, mOut, mOutEnd);
                unit = *mOut++;
                return true;
            }
        }
        fill();
        unit = *mOut++;
        return true;
    }

    // The combining class of the next character of the key, 0 at its end.
    int nextClass()
    {
        if (mOut == mOutEnd) {
            if (mAt == mEnd || isPlain(plainFold(*mAt)))
                return 0;
            fill();
        }
        char32_t c = *mOut;
        if (QChar::isHighSurrogate(c) && mOut + 1 < mOutEnd && QChar::isLowSurrogate(mOut[1]))
            c = QChar::surrogateToUcs4(mOut[0], mOut[1]);
        return QChar::combiningClass(c);
    }

private:
    // The key units of every unit of the basic plane read alone that is
    // neither a surrogate nor plain, and whether it starts a character (its
    // decomposition begins with a letter, not an accent).
    struct LoneUnitKeys
    {
        static constexpr std::uint32_t kStartsCharacter = 0x80;
        std::vector<std::uint32_t> at = std::vector<std::uint32_t>(0x10000, 0); // offset << 8 | flag | length
        std::vector<char16_t> pool;

        static const LoneUnitKeys &shared()
        {
            static const LoneUnitKeys keys;
            return keys;
        }

        LoneUnitKeys()
        {
            for (char32_t u = 0x80; u < 0x10000; ++u) {
                const char16_t unit = char16_t(u);
                if (QChar::isSurrogate(u) || isPlain(plainFold(unit)))
                    continue;
                KeyReader alone(&unit, 1);
                alone.fill();
                const bool starts = QChar::combiningClass(alone.mCharacters.front()) == 0;
                at[u] = (std::uint32_t(pool.size()) << 8) | (starts ? kStartsCharacter : 0) |
                        std::uint32_t(alone.mOutEnd - alone.mOut);
                pool.insert(pool.end(), alone.mOut, alone.mOutEnd);
            }
        }
    };

    static void loneUnitKey(char16_t unit, const char16_t *&from, const char16_t *&to)
    {
        const std::uint32_t at = LoneUnitKeys::shared().at[unit];
        from = LoneUnitKeys::shared().pool.data() + (at >> 8);
        to = from + (at & 0x7F);
    }

    // Whether a unit starts a character that no accent before it can join:
    // false for surrogates, which the longer way reads.
    static bool startsCharacter(char16_t unit)
    {
        if (isPlain(plainFold(unit)))
            return true;
        return !QChar::isSurrogate(unit) &&
               (LoneUnitKeys::shared().at[unit] & LoneUnitKeys::kStartsCharacter);
    }

    char32_t readCharacter(const char16_t *&at) const
    {
        const char16_t unit = *at++;
        if (QChar::isHighSurrogate(unit) && at < mEnd && QChar::isLowSurrogate(*at))
            return QChar::surrogateToUcs4(unit, *at++);
        return unit;
    }

    // The next segment: one character and every accent after it, as the
    // folded units of their decomposition in canonical order.
    void fill()
    {
        const Decompositions &decompositions = Decompositions::shared();
        mCharacters.clear();
        decompositions.append(readCharacter(mAt), mCharacters);
        while (mAt < mEnd) {
            const char16_t *after = mAt;
            const char32_t c = readCharacter(after);
            const qsizetype before = mCharacters.size();
            decompositions.append(c, mCharacters);
            if (QChar::combiningClass(mCharacters[before]) == 0) {
                mCharacters.resize(before);
                break;
            }
            mAt = after;
        }
        // Canonical order: each run of accents sorted by class, stably.
        for (qsizetype k = 1; k < mCharacters.size(); ++k) {
            const char32_t c = mCharacters[k];
            const int cc = QChar::combiningClass(c);
            if (cc == 0)
                continue;
            qsizetype j = k;
            while (j > 0) {
                const int previous = QChar::combiningClass(mCharacters[j - 1]);
                if (previous == 0 || previous <= cc)
                    break;
                mCharacters[j] = mCharacters[j - 1];
                --j;
            }
            mCharacters[j] = c;
        }
        mUnits.clear();
        for (const char32_t c : mCharacters) {
            const char32_t folded = QChar::toCaseFolded(c);
            if (QChar::requiresSurrogates(folded)) {
                mUnits.append(QChar::highSurrogate(folded));
                mUnits.append(QChar::lowSurrogate(folded));
            } else {
                mUnits.append(char16_t(folded));
            }
        }
        mOut = mUnits.constData();
        mOutEnd = mOut + mUnits.size();
    }

    const char16_t *mAt;
    const char16_t *mEnd;
    QVarLengthArray<char32_t, 16> mCharacters;
    QVarLengthArray<char16_t, 32> mUnits;
    // The units of the current segment not yet read.
    const char16_t *mOut = nullptr;
    const char16_t *mOutEnd = nullptr;
};

KeyReader readerOf(QStringView text)
{
    return KeyReader(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size()));
}

int compareKeysFrom(const char16_t *a, std::size_t aLength, const char16_t *b, std::size_t bLength)
{
    KeyReader ka(a, aLength);
    KeyReader kb(b, bLength);
    for (;;) {
        char16_t x = 0;
        char16_t y = 0;
        const bool hasX = ka.next(x);
        const bool hasY = kb.next(y);
        if (!hasX || !hasY)
            return hasX ? 1 : (hasY ? -1 : 0);
        if (x != y)
            return x < y ? -1 : 1;
    }
}

// Where both texts, alike so far up to `at`, can be read again as keys: after
// the last plain unit before `at`, since everything before it stands apart
// from what follows.
std::size_t restartBefore(const char16_t *text, std::size_t at)
{
    while (at > 0 && !isPlain(plainFold(text[at - 1])))
        --at;
    return at;
}

// How many units of two texts, from the first, are equal or fold alike;
// a unit that folds to kNotPlain (which only units that are not plain do)
// ends the run too.
template <typename Fold>
std::size_t unitsFoldingAlike(const char16_t *a, const char16_t *b, std::size_t n, Fold fold)
{
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        const char16_t fx = fold(a[i]);
        if (fx != fold(b[i]) || !isPlain(fx))
            return i;
    }
    return n;
}

bool unitsBeginWith(QStringView text, QStringView prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i)
        if (foldedUnit(text[i].unicode()) != foldedUnit(prefix[i].unicode()))
            return false;
    return true;
}

// Reads the key of `prefix` off the key of `text`: whether all of it is there.
bool readsKeyOf(KeyReader &text, QStringView prefix)
{
    KeyReader kp = readerOf(prefix);
    char16_t x = 0;
    char16_t y = 0;
    while (kp.next(y))
        if (!text.next(x) || x != y)
            return false;
    return true;
}

} // namespace

char16_t foldedUnit(char16_t unit)
{
    if (unit < 128)
        return kAsciiFold[unit];
    return QChar::toCaseFolded(unit);
}

bool isPlainText(const char16_t *text, std::size_t length)
{
    // Most texts hold no unit from U+00C0 on, which one pass with no branch
    // tells.
    char16_t any = 0;
    for (std::size_t i = 0; i < length; ++i)
        any |= text[i];
    if (any < 0xC0)
        return true;
    const std::array<char16_t, 0x10000> &folds = plainFolds();
    for (std::size_t i = 0; i < length; ++i)
        if (text[i] >= 0xC0 && !isPlain(folds[text[i]]))
            return false;
    return true;
}

QString collationKey(QStringView text)
{
    QString key;
    key.reserve(text.size());
    KeyReader reader = readerOf(text);
    char16_t unit = 0;
    while (reader.next(unit))
        key.append(QChar(unit));
    return key;
}

std::size_t decomposedKeyUnitsFrom(const char16_t *text, std::size_t length, std::size_t from, char16_t *out,
                                   std::size_t count)
{
    KeyReader reader(text, length);
    char16_t unit = 0;
    for (std::size_t skipped = 0; skipped < from; ++skipped)
        if (!reader.next(unit))
            return 0;
    std::size_t made = 0;
    while (made < count && reader.next(unit))
        out[made++] = unit;
    return made;
}

int compareFolded(const char16_t *a, std::size_t aLength, const char16_t *b, std::size_t bLength)
{
    const std::size_t common = aLength < bLength ? aLength : bLength;
    const std::size_t i = unitsFoldingAlike(a, b, common, plainFold);
    if (i < common) {
        const char16_t fx = plainFold(a[i]);
        const char16_t fy = plainFold(b[i]);
        if (isPlain(fx) && isPlain(fy))
            return fx < fy ? -1 : 1;
    }
    if (i == common) {
        if (aLength == bLength)
            return 0;
        // The longer goes on with a character of its own, unless what
        // follows is an accent that decomposition could move forward.
        const char16_t next = aLength > bLength ? a[common] : b[common];
        if (isPlain(plainFold(next)))
            return aLength < bLength ? -1 : 1;
    }
    const std::size_t from = restartBefore(a, i);
    return compareKeysFrom(a + from, aLength - from, b + from, bLength - from);
}

namespace {

bool isPlainView(QStringView text)
{
    return isPlainText(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size()));
}

// Whether `prefix` and as many units of `text` are plain: the keys of both
// then begin with those units folded, whatever follows in the text.
bool plainBeginnings(QStringView text, QStringView prefix)
{
    return text.size() >= prefix.size() && isPlainView(prefix) && isPlainView(text.first(prefix.size()));
}

} // namespace

bool keyBeginsWith(QStringView text, QStringView prefix)
{
    if (plainBeginnings(text, prefix))
        return unitsBeginWith(text, prefix);
    KeyReader reader = readerOf(text);
    return readsKeyOf(reader, prefix);
}

bool beginsWith(QStringView text, QStringView prefix)
{
    // A plain unit after the beginning is no accent of its last letter.
    if (plainBeginnings(text, prefix) &&
        (text.size() == prefix.size() || isPlainView(text.sliced(prefix.size(), 1))))
        return unitsBeginWith(text, prefix);
    KeyReader reader = readerOf(text);
    return readsKeyOf(reader, prefix) && reader.nextClass() == 0;
}

bool containsText(QStringView text, QStringView part)
{
    if (part.isEmpty())
        return true;
    const qsizetype last = text.size() - part.size();
    for (qsizetype start = 0; start <= last; ++start)
        if (unitsBeginWith(text.mid(start), part))
            return true;
    return false;
}

} // namespace QVColumnOrder
