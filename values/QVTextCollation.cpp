#include "values/QVTextCollation.h"

#include "platform/QVBundle.h"

#include <QChar>
#include <QMutex>
#include <QMutexLocker>

#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uset.h>

#include <array>
#include <atomic>

namespace {

// The characters weighed through the table: Latin, Greek, Cyrillic and
// Armenian letters with their punctuation and digits, the Latin and Greek
// letters of the extended blocks, general punctuation and currency signs.
constexpr std::array<std::pair<char32_t, char32_t>, 3> kTableRanges{
    {{0x0000, 0x0590}, {0x1E00, 0x2000}, {0x2000, 0x20D0}}};

// The most weights one character of the table holds on a level.
constexpr std::size_t kMostWeights = 15;

bool isMarkUnit(char16_t unit)
{
    return QChar::isMark(unit) || QChar::combiningClass(unit) != 0;
}

// A character that weighs alike wherever it stands, unless a contraction of
// the language begins with it: no accent of its own that could join a
// neighbour, nor a decomposition beginning with one.
bool mayStandInTable(char16_t unit)
{
    bool inRange = false;
    for (const auto &[from, to] : kTableRanges)
        inRange = inRange || (unit >= from && unit < to);
    if (!inRange || QChar::isSurrogate(unit) || isMarkUnit(unit))
        return false;
    if (QChar::decompositionTag(unit) == QChar::Canonical) {
        const QString decomposed = QString(QChar(unit)).normalized(QString::NormalizationForm_D);
        if (decomposed.isEmpty() || isMarkUnit(decomposed.at(0).unicode()))
            return false;
    }
    return true;
}

const char *localeOf(int language)
{
    switch (language) {
    case 1:
        return "en";
    case 2:
        return "fr";
    case 3:
        return "es";
    case 4:
        return "de";
    default:
        return "";
    }
}

// The letter and accent weights of the collation elements the library
// reads off a text: each element comes in one or two halves (the second
// marked as a continuation), which together give the letter weight (32
// bits) and the accent weight (16 bits) the library compares by.
void weighElements(UCollationElements *elements, std::vector<std::uint32_t> &letters,
                   std::vector<std::uint32_t> &accents)
{
    UErrorCode status = U_ZERO_ERROR;
    std::uint32_t letter = 0;
    std::uint32_t accent = 0;
    bool pending = false;
    const auto flush = [&] {
        if (!pending)
            return;
        if (letter != 0)
            letters.push_back(letter);
        if (accent != 0)
            accents.push_back(accent);
        pending = false;
    };
    for (;;) {
        const std::int32_t element = ucol_next(elements, &status);
        if (element == UCOL_NULLORDER || U_FAILURE(status))
            break;
        const std::uint32_t half = std::uint32_t(element);
        if ((half & 0xC0) == 0xC0 && pending) { // the second half of the element before
            letter |= half >> 16;
            accent |= (half >> 8) & 0xFF;
            continue;
        }
        flush();
        letter = half & 0xFFFF0000u;
        accent = ((half >> 8) & 0xFF) << 8;
        pending = true;
    }
    flush();
}

// Each thread's own collator and element reader of each collation.
struct ThreadCollator
{
    const void *owner = nullptr;
    UCollator *collator = nullptr;
    UCollationElements *elements = nullptr;
};

struct ThreadCollators
{
    std::vector<ThreadCollator> made;
    ~ThreadCollators()
    {
        for (ThreadCollator &one : made) {
            if (one.elements)
                ucol_closeElements(one.elements);
            if (one.collator)
                ucol_close(one.collator);
        }
    }
};

std::atomic<std::uint64_t> gMadeForGeneration{~std::uint64_t(0)};
std::atomic<const QVTextCollation *> gRunning{nullptr};

} // namespace

// Reads a text's key unit by unit: from the table, or from the library's
// whole key.
class QVTextCollation::Cursor
{
public:
    Cursor(const QVTextCollation &collation, const char16_t *text, std::size_t length)
        : mCollation(collation), mText(text), mLength(length)
    {
        if (!collation.readsFromTable(text, length)) {
            collation.appendLibraryKey(text, length, mKey);
            mFromKey = true;
        }
    }

    // The next unit, 0 past the end.
    std::uint32_t next()
    {
        if (mFromKey)
            return mAt < mKey.size() ? mKey[mAt++] : 0;
        for (;;) {
            if (mLevel > 1)
                return 0;
            if (mCharacter == mLength) {
                if (mLevel == 0) {
                    mLevel = 1;
                    mCharacter = 0;
                    mWeight = 0;
                    return kLevelSeparator;
                }
                mLevel = 2;
                return 0;
            }
            const Entry &entry = mCollation.mEntries[mText[mCharacter]];
            const std::size_t count = mLevel == 0 ? entry.letters : entry.accents;
            if (mWeight < count) {
                const std::size_t from = entry.at + (mLevel == 0 ? 0 : entry.letters);
                return mCollation.mPool[from + mWeight++];
            }
            ++mCharacter;
            mWeight = 0;
        }
    }

private:
    const QVTextCollation &mCollation;
    const char16_t *mText;
    std::size_t mLength;
    bool mFromKey = false;
    std::vector<std::uint32_t> mKey;
    std::size_t mAt = 0;
    int mLevel = 0; // 0 letters, 1 accents, 2 ended
    std::size_t mCharacter = 0;
    std::size_t mWeight = 0;
};

const QVTextCollation &QVTextCollation::running()
{
    const std::uint64_t generation = QVBundle::languageGeneration();
    if (gMadeForGeneration.load(std::memory_order_acquire) == generation) {
        if (const QVTextCollation *collation = gRunning.load(std::memory_order_acquire))
            return *collation;
    }
    const QVTextCollation &collation = forLanguage(QVBundle::mainBundle().language());
    gRunning.store(&collation, std::memory_order_release);
    gMadeForGeneration.store(generation, std::memory_order_release);
    return collation;
}

const QVTextCollation &QVTextCollation::forLanguage(int language)
{
    static QMutex making;
    static std::array<std::unique_ptr<QVTextCollation>, 5> made;
    const int slot = language >= 1 && language <= 4 ? language : 0;
    QMutexLocker locker(&making);
    if (!made[std::size_t(slot)])
        made[std::size_t(slot)].reset(new QVTextCollation(slot));
    return *made[std::size_t(slot)];
}

QVTextCollation::QVTextCollation(int language) : mLanguage(language)
{
    mLocaleName = QString::fromLatin1(localeOf(language));
    UErrorCode status = U_ZERO_ERROR;
    UCollator *collator = ucol_open(localeOf(language), &status);
    if (U_FAILURE(status) || !collator) {
        status = U_ZERO_ERROR;
        collator = ucol_open("", &status);
    }
    // Case never counts; accents count after the letters; a text and its
    // decomposed spelling are one.
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    mCollator = collator;

    // A character that goes on a contraction of the language (the middle
    // dot of l·, an accent of ñ) stays out of the table, so that a text
    // holding it is weighed by the library, and the character before it
    // ends a plain beginning.
    std::vector<bool> goesOnContraction(0x10000, false);
    status = U_ZERO_ERROR;
    USet *contractions = uset_openEmpty();
    ucol_getContractionsAndExpansions(collator, contractions, nullptr, true, &status);
    const std::int32_t items = uset_getItemCount(contractions);
    for (std::int32_t i = 0; i < items; ++i) {
        UChar32 start = 0;
        UChar32 end = 0;
        std::array<UChar, 64> text{};
        UErrorCode itemStatus = U_ZERO_ERROR;
        const std::int32_t length =
            uset_getItem(contractions, i, &start, &end, text.data(), std::int32_t(text.size()), &itemStatus);
        if (U_FAILURE(itemStatus) || length < 2)
            continue;
        // One that begins with a character out of the table already sends
        // its texts to the library.
        if (!mayStandInTable(text[0]))
            continue;
        for (std::int32_t k = 1; k < length && k < std::int32_t(text.size()); ++k)
            goesOnContraction[text[std::size_t(k)]] = true;
    }
    uset_close(contractions);

    mEntries.assign(0x10000, Entry{});
    mSingle.assign(0x10000, 0);
    UCollationElements *elements = ucol_openElements(collator, nullptr, 0, &status);
    std::vector<std::uint32_t> letters;
    std::vector<std::uint32_t> accents;
    for (const auto &[from, to] : kTableRanges) {
        for (char32_t c = from; c < to; ++c) {
            const char16_t unit = char16_t(c);
            if (goesOnContraction[unit] || !mayStandInTable(unit))
                continue;
            status = U_ZERO_ERROR;
            ucol_setText(elements, reinterpret_cast<const UChar *>(&unit), 1, &status);
            if (U_FAILURE(status))
                continue;
            letters.clear();
            accents.clear();
            weighElements(elements, letters, accents);
            if (letters.size() > kMostWeights || accents.size() > kMostWeights)
                continue;
            Entry &entry = mEntries[unit];
            entry.at = std::uint32_t(mPool.size());
            entry.letters = std::uint8_t(letters.size());
            entry.accents = std::uint8_t(accents.size());
            entry.inTable = true;
            mPool.insert(mPool.end(), letters.begin(), letters.end());
            mPool.insert(mPool.end(), accents.begin(), accents.end());
            if (letters.size() == 1)
                mSingle[unit] = letters.front();
        }
    }
    ucol_closeElements(elements);
}

QVTextCollation::~QVTextCollation()
{
    if (mCollator)
        ucol_close(static_cast<UCollator *>(mCollator));
}

void *QVTextCollation::threadCollator() const
{
    thread_local ThreadCollators collators;
    for (ThreadCollator &one : collators.made)
        if (one.owner == this)
            return &one;
    UErrorCode status = U_ZERO_ERROR;
    ThreadCollator one;
    one.owner = this;
    one.collator = ucol_clone(static_cast<const UCollator *>(mCollator), &status);
    one.elements = ucol_openElements(one.collator, nullptr, 0, &status);
    collators.made.push_back(one);
    return &collators.made.back();
}

void QVTextCollation::appendLibraryKey(const char16_t *text, std::size_t length,
                                       std::vector<std::uint32_t> &out) const
{
    auto *own = static_cast<ThreadCollator *>(threadCollator());
    std::vector<std::uint32_t> accents;
    if (own->elements && length > 0) {
        UErrorCode status = U_ZERO_ERROR;
        ucol_setText(own->elements, reinterpret_cast<const UChar *>(text), std::int32_t(length), &status);
        if (U_SUCCESS(status))
            weighElements(own->elements, out, accents);
    }
    out.push_back(kLevelSeparator);
    out.insert(out.end(), accents.begin(), accents.end());
}

bool QVTextCollation::readsFromTable(const char16_t *text, std::size_t length) const
{
    const Entry *entries = mEntries.data();
    bool all = true;
    for (std::size_t i = 0; i < length; ++i)
        all &= entries[text[i]].inTable;
    return all;
}

std::size_t QVTextCollation::plainBeginning(const char16_t *text, std::size_t length, std::size_t most) const
{
    const std::size_t end = length < most ? length : most;
    const std::uint32_t *single = mSingle.data();
    const Entry *entries = mEntries.data();
    std::size_t count = 0;
    // A character followed by one the table leaves out (an accent above
    // all) may join it: it stands apart only before a character of the
    // table, or at the end.
    while (count < end && single[text[count]] != 0 &&
           (count + 1 == length || entries[text[count + 1]].inTable))
        ++count;
    return count;
}

std::size_t QVTextCollation::keyUnitsFrom(const char16_t *text, std::size_t length, std::size_t plain,
                                          std::size_t from, std::uint32_t *out, std::size_t count) const
{
    std::size_t made = 0;
    for (; made < count && from + made < plain; ++made)
        out[made] = mSingle[text[from + made]];
    if (made == count)
        return made;
    Cursor cursor(*this, text, length);
    const std::size_t skip = from + made;
    for (std::size_t k = 0; k < skip; ++k)
        if (cursor.next() == 0)
            return made;
    while (made < count) {
        const std::uint32_t unit = cursor.next();
        if (unit == 0)
            break;
        out[made++] = unit;
    }
    return made;
}

void QVTextCollation::appendKey(const char16_t *text, std::size_t length, std::vector<std::uint32_t> &out) const
{
    Cursor cursor(*this, text, length);
    for (std::uint32_t unit = cursor.next(); unit != 0; unit = cursor.next())
        out.push_back(unit);
}

int QVTextCollation::compare(QStringView a, QStringView b) const
{
    const auto *ta = reinterpret_cast<const char16_t *>(a.utf16());
    const auto *tb = reinterpret_cast<const char16_t *>(b.utf16());
    const std::size_t la = std::size_t(a.size());
    const std::size_t lb = std::size_t(b.size());
    // Most texts differ in their first letters, read straight from the table.
    const std::size_t pa = plainBeginning(ta, la, la);
    const std::size_t pb = plainBeginning(tb, lb, lb);
    const std::size_t common = pa < pb ? pa : pb;
    for (std::size_t i = 0; i < common; ++i) {
        const std::uint32_t x = mSingle[ta[i]];
        const std::uint32_t y = mSingle[tb[i]];
        if (x != y)
            return x < y ? -1 : 1;
    }
    Cursor ca(*this, ta, la);
    Cursor cb(*this, tb, lb);
    for (;;) {
        const std::uint32_t x = ca.next();
        const std::uint32_t y = cb.next();
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}

int QVTextCollation::compareWithBeginning(QStringView text, QStringView prefix) const
{
    Cursor ct(*this, reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size()));
    Cursor cp(*this, reinterpret_cast<const char16_t *>(prefix.utf16()), std::size_t(prefix.size()));
    for (;;) {
        const std::uint32_t y = cp.next();
        if (y == kLevelSeparator || y == 0)
            return 0;
        // A text whose letters end first reads the separator, below every
        // letter: it comes before.
        const std::uint32_t x = ct.next();
        if (x != y)
            return x < y ? -1 : 1;
    }
}
