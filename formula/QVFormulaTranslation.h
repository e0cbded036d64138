#pragma once
// Function names are localized: a formula written under one interface
// language names its functions in that language and must be rewritten
// before it compiles under another. A function is the same in every
// language when its family and function codes are the same.
//
// The rewriting walks the formula's tokens as the compiler reads them and
// replaces only names that call a function: a name followed, after optional
// blanks, by "(". Quoted texts and column references are skipped whole, so
// "O(" inside quotes or a column called "[Y]" never changes, and a short
// name such as the Spanish "Y" is never replaced inside another word.

#include "formula/QVFunctions.h"

#include <QString>

#include <optional>

namespace QVFormulaTranslation {

struct Result
{
    QString text;
    // Some name was found in both catalogues (even when it stayed the same).
    bool changed = false;
};

// Rewrites the function names of `text` from the catalogue `from` into the
// catalogue `to`. A name that `from` does not know, or whose codes `to`
// lacks, stays as written; a name whose counterpart differs from it only by
// case stays too. `decimalSeparator` lets the walk read numbers as the
// compiler does.
Result translateFunctionNames(const QString &text, const QVFunctions::Index &from,
                              const QVFunctions::Index &to, QChar decimalSeparator);

// The same between two languages (1 English, 2 French, 3 Spanish, 4 German),
// with the bundle's catalogues and operator string and the current locale's
// decimal separator. Nothing when either language has no catalogue.
std::optional<Result> translateFunctionNames(const QString &text, unsigned fromLanguage, unsigned toLanguage);

} // namespace QVFormulaTranslation
