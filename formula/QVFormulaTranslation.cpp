/*
 * Rewrites the function names of a formula from one catalogue to another while leaving the rest of
 * the text as written. The walk takes tokens from the scanner, looks up the names that call a
 * function, and copies the stretches between replaced names unchanged. The overload for language
 * numbers only finds the two catalogues and passes them on.
 */
#include "formula/QVFormulaTranslation.h"

#include "formula/QVExpression_Compiler.h"
#include "formula/QVFormulaScanner.h"

namespace QVFormulaTranslation {

// If the codes of "SOMME" belong to "SUM" in `to`, "1+SOMME(2)" is rewritten in two steps. The
// name spans 2 to 7, so "1+" and "SUM" are written and `copied` becomes 7; at the end "(2)"
// follows.
Result translateFunctionNames(const QString &text, const QVFunctions::Index &from,
                              const QVFunctions::Index &to, QChar decimalSeparator)
{
    Result result{text, false};
    QVFormulaScanner scan(text, QVExpression_Compiler::sharedOperatorString(), decimalSeparator);
    // The output is the text with each translated name in place of the old
    // one; `copied` tells how far the text has been copied into it.
    QString output;
    output.reserve(text.size());
    qsizetype copied = 0;
    for (;;) {
        const QVFormulaScanner::Token token = scan.next();
        switch (token.kind) {
        case QVFormulaScanner::End:
            output += QStringView(text).mid(copied);
            result.text = output;
            return result;
        // The token's start lies before any blanks, so for " ?" the first step passes the blank
        // and the next one the "?".
        case QVFormulaScanner::Unrecognized:
            // Step over the character the compiler would stop at.
            scan.setPosition(token.start + 1);
            break;
        case QVFormulaScanner::Quote:
            scan.scanTextConstant();
            // With no closing quote the text ran to the end and there is nothing to step over.
            if (!scan.isAtEnd())
                scan.setPosition(scan.position() + 1); // the closing quote
            break;
        case QVFormulaScanner::LeftBracket:
            scan.scanUpToRightBracket();
            if (!scan.isAtEnd())
                scan.setPosition(scan.position() + 1); // the "]"
            break;
        case QVFormulaScanner::Name: {
            // Only a look ahead: the position goes back, so that a quote or bracket after the name
            // is handled in its own turn.
            const qsizetype after = scan.position();
            const QVFormulaScanner::Token following = scan.next();
            scan.setPosition(after);
            if (following.kind != QVFormulaScanner::LeftParenthesis)
                break;
            const QStringView name = scan.textOf(token);
            const QVFunctions::Entry *entry = QVFunctions::findFunctionForLanguageInFunction(from, name);
            if (!entry)
                break;
            const QVFunctions::Entry *translated =
                to.findFunctionInFunctionCode(entry->familyCode, entry->functionCode);
            if (!translated)
                break;
            result.changed = true;
            if (translated->name.compare(name, Qt::CaseInsensitive) == 0)
                break;
            output += QStringView(text).mid(copied, token.start - copied);
            output += translated->name;
            copied = token.after;
            break;
        }
        default:
            break;
        }
    }
}

std::optional<Result> translateFunctionNames(const QString &text, unsigned fromLanguage, unsigned toLanguage)
{
    const QVFunctions::Index *from = QVExpression_Compiler::functionsForLanguage(fromLanguage);
    const QVFunctions::Index *to = QVExpression_Compiler::functionsForLanguage(toLanguage);
    if (!from || !to)
        return std::nullopt;
    return translateFunctionNames(text, *from, *to, QVExpression_Compiler::defaultDecimalSeparator());
}

} // namespace QVFormulaTranslation
