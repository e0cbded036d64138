#include "values/gui/QVSpellChecker.h"

#include "values/QVLocalization.h"
#include "values/gui/QVHunspellChecker.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <memory>

namespace {

QVSpellChecker *gCurrentChecker = nullptr;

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
    for (qsizetype at = 0; at >= 0; at = words.toNextBoundary()) {
        const auto reasons = words.boundaryReasons();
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
    // Made once, on first use: reading a dictionary takes a moment.
    static const std::unique_ptr<QVSpellChecker> program = [] {
        return std::make_unique<QVHunspellChecker>(
            QVHunspellChecker::dictionaryNamesForLanguage(QVLocalization::sharedManager().currentLanguage()));
    }();
    return *program;
}

void QVSpellChecker::setCurrent(QVSpellChecker *checker)
{
    gCurrentChecker = checker;
}
