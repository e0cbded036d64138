/*
 * Finds the misspelled words of a text and supplies the checker that judges them. current()
 * returns the installed checker, or has preload() start the program's own and waits on the future
 * that a pool thread fulfils.
 */
#include "values/gui/QVSpellChecker.h"

#include "values/QVLocalization.h"
#include "values/gui/QVHunspellChecker.h"

#include <QTextBoundaryFinder>
#include <QThreadPool>

#include <algorithm>
#include <future>
#include <memory>
#include <mutex>

namespace {

QVSpellChecker *gCurrentChecker = nullptr;
std::shared_future<std::shared_ptr<QVSpellChecker>> gProgramChecker;

bool hasLetter(QStringView word)
{
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); });
}

} // namespace

QList<QVSpellChecker::Range> QVSpellChecker::misspelledRanges(const QString &text) const
{
    QList<Range> ranges;
    if (!isAvailable() || text.isEmpty())
        return ranges;
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    qsizetype start = -1;
    // `start` is -1 outside a word. In "ab cd" the words span 0 to 2 and 3 to 5, giving ranges (0,
    // 2) and (3, 2) if both are misspelled. toNextBoundary() returns -1 past the end, which stops
    // the loop.
    for (qsizetype at = 0; at >= 0; at = words.toNextBoundary()) {
        const auto reasons = words.boundaryReasons();
        // The end is handled before the start because one position can be both; the other order
        // would lose the word just ending.
        if (start >= 0 && (reasons & QTextBoundaryFinder::EndOfItem)) {
            const QString word = text.mid(start, at - start);
            if (hasLetter(word) && !isCorrect(word))
                ranges.append(Range{int(start), int(at - start)});
            start = -1;
        }
        if (reasons & QTextBoundaryFinder::StartOfItem)
            start = at;
    }
    return ranges;
}

QVSpellChecker &QVSpellChecker::current()
{
    if (gCurrentChecker)
        return *gCurrentChecker;
    preload();
    return *gProgramChecker.get();
}

void QVSpellChecker::preload()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Reading a dictionary takes a moment (a second for some): a worker
        // does it, and nothing else shares the checker until it is done.
        auto promise = std::make_shared<std::promise<std::shared_ptr<QVSpellChecker>>>();
        // Stored before the worker starts; call_once holds back concurrent callers until then, so
        // current() has a future to wait on.
        gProgramChecker = promise->get_future().share();
        const QStringList names =
            QVHunspellChecker::dictionaryNamesForLanguage(QVLocalization::sharedManager().currentLanguage());
        QThreadPool::globalInstance()->start(
            [promise, names] { promise->set_value(std::make_shared<QVHunspellChecker>(names)); });
    });
}

void QVSpellChecker::setCurrent(QVSpellChecker *checker)
{
    gCurrentChecker = checker;
}
