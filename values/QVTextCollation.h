#pragma once
// The order in which a reader of the running language expects texts: the
// collation of that language (ICU's, for English, French, Spanish, German,
// and the common order of every language for any other). Letters decide
// first, an accented letter standing as its letter (Álvarez among the A,
// Pérez between Penalva and Pezuela); accents break the ties that remain;
// case never counts. A language gives some letters a place of their own:
// in Spanish ñ comes after n (Penalva, Peña, Pezuela).
//
// Texts compare by their keys: the weights of their letters (one level),
// a separator, then the weights of their accents (the next level), each
// weight one unit. Most characters of Latin, Greek and Cyrillic texts weigh
// alike wherever they stand, so their weights are read from a table made
// once per language from the library's own; a text holding any other
// character (a lone accent, a contraction of the language, a script the
// table leaves out) is weighed by the library itself, the slower way. Both
// ways give the weights the library compares by, so they agree.
//
// Everything here is read-only once made and may be used from any thread;
// the library's own collators are kept one a thread.

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class QVTextCollation
{
public:
    // The collation of the running language (the bundle's), made when first
    // asked for and kept for the whole run; asking again costs one atomic
    // read while the language stays the same.
    static const QVTextCollation &running();
    // 1 English, 2 French, 3 Spanish, 4 German; any other: the common order.
    static const QVTextCollation &forLanguage(int language);

    int language() const { return mLanguage; }
    // The library's name of the language ("es"), empty for the common order.
    QString localeName() const { return mLocaleName; }

    // -1, 0 or 1 in the collation's order; 0 for texts that differ in case
    // alone, or in nothing a reader weighs.
    int compare(QStringView a, QStringView b) const;
    // The same on the letters alone, accents left out: whether `text`'s
    // letters begin with those of `prefix` (Pérez begins with "pe", Peña
    // not with "pen" in Spanish).
    bool lettersBeginWith(QStringView text, QStringView prefix) const
    {
        return compareWithBeginning(text, prefix) == 0;
    }
    // Where `text` stands in the order against the texts whose letters
    // begin with those of `prefix`: -1 before all of them, 0 one of them,
    // 1 after all of them. These texts stand together in the order, since
    // letters decide first, so that two bisections find them.
    int compareWithBeginning(QStringView text, QStringView prefix) const;

    // --- keys, unit by unit. Units are never 0: 0 stands past the end.
    static constexpr std::uint32_t kLevelSeparator = 1;
    // How many units a text begins with, at most `most`, each weighing one
    // letter from the table: the key begins with their weights, one a unit.
    std::size_t plainBeginning(const char16_t *text, std::size_t length, std::size_t most) const;
    // The one letter weight of a unit of plain beginnings.
    std::uint32_t singleWeight(char16_t unit) const { return mSingle[unit]; }
    // Whether the whole key of a text is read from the table.
    bool readsFromTable(const char16_t *text, std::size_t length) const;
    // Up to `count` units of a text's key from its unit `from` on; answers
    // how many there are. `plain` is plainBeginning's answer (0 will do).
    std::size_t keyUnitsFrom(const char16_t *text, std::size_t length, std::size_t plain, std::size_t from,
                             std::uint32_t *out, std::size_t count) const;
    // The whole key.
    void appendKey(const char16_t *text, std::size_t length, std::vector<std::uint32_t> &out) const;

    ~QVTextCollation();
    QVTextCollation(const QVTextCollation &) = delete;
    QVTextCollation &operator=(const QVTextCollation &) = delete;

private:
    explicit QVTextCollation(int language);

    // The weights of one character of the table: its letters' weights, then
    // its accents', in mPool.
    struct Entry
    {
        std::uint32_t at = 0;
        std::uint8_t letters = 0;
        std::uint8_t accents = 0;
        bool inTable = false;
    };
    class Cursor;
    friend class Cursor;

    // The key of a text the table cannot read, weighed by the library.
    void appendLibraryKey(const char16_t *text, std::size_t length, std::vector<std::uint32_t> &out) const;
    void *threadCollator() const;

    int mLanguage = 0;
    QString mLocaleName;
    void *mCollator = nullptr; // the library's, the model of each thread's own
    std::vector<Entry> mEntries;        // by unit
    std::vector<std::uint32_t> mSingle; // by unit: the one letter weight, 0 when not one
    std::vector<std::uint32_t> mPool;
};
