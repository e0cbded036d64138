#pragma once
// The spelling of the words typed in the cells of the columns that check
// it as they are typed. Code asks the checker in use; tests install their
// own. The program's checker reads the system's Hunspell dictionary of the
// program's language (QVHunspellChecker); without a dictionary it is not
// available, and then no word counts as misspelled: spelling never stops
// anyone from typing.

#include <QList>
#include <QString>

class QVSpellChecker
{
public:
    // A misspelled word: where it starts and its length, in UTF-16 units.
    struct Range
    {
        int start = 0;
        int length = 0;
        bool operator==(const Range &) const = default;
    };

    virtual ~QVSpellChecker() = default;

    // Whether there is a dictionary to check with.
    virtual bool isAvailable() const = 0;
    // Whether a single word is spelled right.
    virtual bool isCorrect(const QString &word) const = 0;

    // The misspelled words of `text`, in order. Only words with a letter
    // are asked about: numbers, references and punctuation are not words.
    // Nothing without a dictionary.
    QList<Range> misspelledRanges(const QString &text) const;

    // The checker in use: the program's unless a test installed another.
    // The program's reads its dictionary once, on first use or in the
    // background from preload(); current() then waits for it if need be.
    static QVSpellChecker &current();
    // Starts reading the program's dictionary in the background, so that
    // the first word checked does not wait for it; later calls do nothing.
    static void preload();
    // Makes `checker` (not owned) the one in use; null restores the program's.
    static void setCurrent(QVSpellChecker *checker);
};
