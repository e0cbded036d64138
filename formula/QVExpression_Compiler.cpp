/*
 * Turns the text of a formula into a tree of QVExpression nodes by recursive descent. The type of
 * the formula's column chooses the entry: litExpression for numbers, with one method per operator
 * level down to litNum, or litString and litDate, which read a single primary. suivant reads a
 * token and leaves its details in shared members that the next read overwrites, so callers copy
 * what they need first, and giveBack undoes one token. Failures are thrown as CompileError and
 * become an error node in compileExpression, which needs the scanner alive until then.
 */
#include "formula/QVExpression_Compiler.h"

#include "formula/QVExpressionSupport.h"
#include "formula/QVExpression_D_0.h"
#include "formula/QVExpression_D_2_DN.h"
#include "formula/QVExpression_D_3_NDD.h"
#include "formula/QVExpression_D_3_NNN.h"
#include "formula/QVExpression_Error.h"
#include "formula/QVExpression_N_0.h"
#include "formula/QVExpression_N_0_Column.h"
#include "formula/QVExpression_N_1_D.h"
#include "formula/QVExpression_N_1_N.h"
#include "formula/QVExpression_N_1_T.h"
#include "formula/QVExpression_N_2_DD.h"
#include "formula/QVExpression_N_2_NN.h"
#include "formula/QVExpression_N_2_TT.h"
#include "formula/QVExpression_N_3_NNN.h"
#include "formula/QVExpression_N_3_TTN.h"
#include "formula/QVExpression_N_X_N.h"
#include "formula/QVExpression_T_0.h"
#include "formula/QVExpression_T_1_N.h"
#include "formula/QVExpression_T_1_T.h"
#include "formula/QVExpression_T_2_TN.h"
#include "formula/QVExpression_T_3_NTT.h"
#include "formula/QVExpression_T_3_TNN.h"
#include "formula/QVExpression_T_3_TTN.h"
#include "formula/QVExpression_T_X_T.h"
#include "formula/QVFormulaScanner.h"
#include "formula/QVListFormulaColumns.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "values/QVLocalization.h"

#include <QLocale>
#include <QMutex>

#include <algorithm>
#include <map>

using Range = QVStringAdditions::Range;

namespace {

constexpr int NumberType = QVFunctions::NumberType;
constexpr int TextType = QVFunctions::TextType;
constexpr int DateType = QVFunctions::DateType;
constexpr int AnyType = QVFunctions::AnyType;

// Operator codes by level.
bool isOrCode(int code)
{
    return code == int(QVExpression::OrWord);
}
bool isAndCode(int code)
{
    return code == int(QVExpression::AndWord);
}
bool isCompareCode(int code)
{
    // A range test: it relies on the six comparison words staying contiguous, 8 to 13.
    return code >= int(QVExpression::LessWord) && code <= int(QVExpression::NotEqualWord);
}
bool isAddCode(int code)
{
    return code == int(QVExpression::AdditionWord) || code == int(QVExpression::SubtractionWord);
}
bool isMultCode(int code)
{
    // Covers 14 to 17, so power and remainder share one level with multiplication and division.
    return code >= int(QVExpression::MultiplicationWord) && code <= int(QVExpression::RemainderWord);
}

Range rangeFrom(qsizetype start, qsizetype end)
{
    // The end is exclusive: 3 to 7 gives location 3, length 4.
    return Range{start, end - start};
}

} // namespace

QVExpression_Compiler::QVExpression_Compiler(const QVFormulaColumns &list, int column)
    : mList(list), mColumn(column), mOperators(sharedOperatorString()),
      mDecimalSeparator(defaultDecimalSeparator())
{
    // Null when the catalogue could not be loaded; identifyName then recognises nil and no
    // function.
    mFunctions = runningFunctions();
}

QVExpression_Compiler::~QVExpression_Compiler() = default;

void QVExpression_Compiler::setOperatorString(const QString &operators)
{
    // A character's place in the string is its meaning: suivant turns index 0 into word 4, the
    // addition. Reordering the string therefore changes what formulas compute. The scanner
    // receives the string in startScan, so this has to be called before compiling.
    mOperators = operators.isEmpty() ? QString(kFallbackOperators) : operators;
}

QString QVExpression_Compiler::readOperatorString()
{
    const QString operators = QVBundle::mainBundle().localizedStringForKeyValueTable(
        kOperatorsKey, kFallbackOperators, kOperatorsTable);
    // The fallback passed above serves a missing entry; this test serves an entry that exists but
    // is empty.
    return operators.isEmpty() ? QString(kFallbackOperators) : operators;
}

QString QVExpression_Compiler::sharedOperatorString()
{
    // Read once for the whole run, at the first use; later compilers copy the same string.
    static const QString operators = readOperatorString();
    return operators;
}

QChar QVExpression_Compiler::defaultDecimalSeparator()
{
    const QString separator = QLocale().decimalPoint();
    // The scanner works with one character, so a longer separator is cut to its first.
    return separator.isEmpty() ? QChar(u'.') : separator.at(0);
}

const QVFunctions::Index *QVExpression_Compiler::functionsForLanguage(unsigned language)
{
    // Only French, English, Spanish and German have lists; any other code reads French.
    if (language < 1 || language > 4)
        language = 2;
    // Catalogues never change during a run; entries stay where they are, so
    // trees and compiles may keep pointers to them.
    static QMutex mutex;
    static std::map<unsigned, std::unique_ptr<const QVFunctions::Index>> catalogues;
    // Held during the load too, so two threads asking for the same language do not both load it.
    const QMutexLocker locker(&mutex);
    auto it = catalogues.find(language);
    if (it == catalogues.end()) {
        std::optional<QVFunctions::Index> index = QVFunctions::loadFunctionsForLanguage(language);
        // A failure is not remembered: the next call tries to load again.
        if (!index)
            return nullptr;
        it =
            catalogues.emplace(language, std::make_unique<const QVFunctions::Index>(std::move(*index))).first;
    }
    return it->second.get();
}

const QVFunctions::Index *QVExpression_Compiler::runningFunctions()
{
    return functionsForLanguage(unsigned(QVLocalization::sharedManager().currentLanguage()));
}

Range QVExpression_Compiler::scanRange() const
{
    // No token has been read since startScan, so there are no positions to build a range from.
    if (mScanLocationBeforeSuivant < 0)
        return Range{};
    return rangeFrom(mScanLocationBeforeSuivant, mScanLocationAfterSuivant);
}

QVExpressionPtr QVExpression_Compiler::compileExpressionInListInColumn(const QString &text,
                                                                       const QVFormulaColumns &list,
                                                                       int column)
{
    QVExpression_Compiler compiler(list, column);
    return compiler.compileExpression(text);
}

QVExpressionPtr QVExpression_Compiler::compileExpressionInListInColumn(const QString &text,
                                                                       const QVList &list,
                                                                       const QVColumn &column)
{
    // This adapter lasts for the call alone, while the tree lives on. Column leaves are built from
    // an identifier and a title, not from the adapter or its handles.
    const QVListFormulaColumns columns(list);
    const int handle = columns.columnHandle(&column);
    if (handle == QVFormulaColumns::kNoColumn)
        return nullptr;
    return compileExpressionInListInColumn(text, columns, handle);
}

// ---- errors

void QVExpression_Compiler::raise(QLatin1StringView key, std::optional<Range> range,
                                  const QString &argument) const
{
    // Without a range, the error is later given that of the last token read, by scanRange. No
    // further token may be read between noticing such an error and raising it, or the range would
    // point elsewhere.
    throw CompileError{QString(key), argument, range};
}

QVExpression_Compiler::CompileError
QVExpression_Compiler::namingAWrongDecimalMark(const CompileError &error) const
{
    // A wrong decimal mark cuts a number in two and so surfaces as one of these errors. Any other
    // key is returned unchanged.
    static const QLatin1StringView syntax[] = {kErrSyntaxe,       kErrNeedLeftPar,   kErrNeedRightPar,
                                               kErrNeedSeparator, kErrNeedLeftBrace, kErrNeedRightBrace};
    if (std::find(std::begin(syntax), std::end(syntax), error.key) == std::end(syntax))
        return error;
    const QString &text = mScan->string();
    const Range met = error.range ? *error.range : scanRange();
    // A negative location means the place is unknown, so the whole text is searched; otherwise the
    // search stops where the error's range ends.
    const qsizetype end = met.location < 0 ? text.size() : std::min(text.size(), met.location + met.length);
    const auto digit = [](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; };
    const auto nameCharacter = [&digit](QChar c) { return digit(c) || c.isLetter() || c == u'_'; };
    // Quotes and brackets are tracked so that a point or comma inside a text constant or a column
    // identifier is not taken for a decimal mark. A quote within brackets does not open a text,
    // and brackets within a text do not count.
    bool quoted = false;
    int bracketed = 0;
    // The mark lies where the parser stopped, or before.
    for (qsizetype i = 0; i <= end && i + 1 < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"' && bracketed == 0)
            quoted = !quoted;
        else if (!quoted && c == u'[')
            ++bracketed;
        else if (!quoted && c == u']' && bracketed > 0)
            --bracketed;
        // A mark qualifies when it is a point or comma, is neither the expected separator nor an
        // operator, and has a digit on both sides. With a comma expected, the point in "1.5"
        // qualifies at index 1. The test for i == 0 must precede the look at the character before.
        if (quoted || bracketed > 0 || (c != u'.' && c != u',') || c == mDecimalSeparator ||
            mOperators.contains(c) || i == 0 || !digit(text.at(i - 1)) || !digit(text.at(i + 1)))
            continue;
        // The digits before it begin a number, not the end of a name.
        qsizetype first = i - 1;
        // In "A1.5" the walk back stops at the 1, and the letter before it shows that the digits
        // end a name, so the mark is passed over. In "2+1.5" the character before is an operator
        // and the mark is reported.
        while (first > 0 && digit(text.at(first - 1)))
            --first;
        if (first > 0 && nameCharacter(text.at(first - 1)))
            continue;
        // The argument is the separator that was expected; the range covers the wrong mark alone.
        return CompileError{QString(kErrDecimalSeparator), QString(mDecimalSeparator), Range{i, 1}};
    }
    return error;
}

std::unique_ptr<QVExpression_Error> QVExpression_Compiler::errorNode(const CompileError &met) const
{
    // Reads the scanner's text and the last token's positions, so it has to run before the scanner
    // is reset.
    const CompileError error = namingAWrongDecimalMark(met);
    QString message = QVLocalizedString(error.key);
    // A null argument means that the message has no place to fill.
    if (!error.argument.isNull())
        message = qvFormat(message, {error.argument});
    auto node = QVExpression_Error::errorExpressionInErrorDescription(QVExpression::ErrorWord, message);
    // The node gets the translated message, while the untranslated key is set on it separately, so
    // code can test the key whatever the language.
    node->setErrorKey(error.key);
    node->setErrorRange(error.range ? *error.range : scanRange());
    return node;
}

// ---- compiling

void QVExpression_Compiler::startScan(const QString &text)
{
    mScan = std::make_unique<QVFormulaScanner>(text, mOperators, mDecimalSeparator);
    // -1 stands for "no token read yet", which scanRange tests. The counters restart as well, so
    // reading the same text again has the full limits at its disposal.
    mScanLocationBeforeSuivant = mScanLocationAfterSuivant = -1;
    mTempFunction = nullptr;
    mNesting = mOperands = 0;
}

QVExpressionPtr QVExpression_Compiler::litFormulaOfType(quint32 type)
{
    // Any other type answers null without reading a character; compileExpression then answers null
    // for an exhausted text and a syntax error for the rest.
    switch (type) {
    case QVFormulaColumns::NumberColumn:
        return litExpression();
    case QVFormulaColumns::DateColumn:
        return litDate();
    case QVFormulaColumns::TextColumn:
        return litString();
    default:
        return nullptr;
    }
}

QVExpression_Compiler::CompileError
QVExpression_Compiler::namingAWrongDecimalMarkBeforeType(const CompileError &error)
{
    static const QLatin1StringView typeErrors[] = {kErrVariableNotNumber, kErrVariableNotText,
                                                   kErrVariableNotDate,   kErrFunctionNotNumber,
                                                   kErrFunctionNotText,   kErrFunctionNotDate};
    // A function's key may carry its name ("..._X").
    const auto isTypeError = [&error](QLatin1StringView key) { return error.key.startsWith(key); };
    if (!mScan || std::none_of(std::begin(typeErrors), std::end(typeErrors), isTypeError))
        return error;
    // A type met before the number would hide its mark: read the formula
    // as each other type would, and the mark, if wrong, stops it there.
    const QString text = mScan->string();
    // startScan replaces the scanner, so the current one is set aside. The caller still needs it
    // and its token positions to place the original error.
    std::unique_ptr<QVFormulaScanner> kept = std::move(mScan);
    const qsizetype before = mScanLocationBeforeSuivant;
    const qsizetype after = mScanLocationAfterSuivant;
    std::optional<CompileError> found;
    const quint32 own = mList.typeOfColumn(mColumn);
    for (const quint32 type : {quint32(QVFormulaColumns::NumberColumn), quint32(QVFormulaColumns::DateColumn),
                               quint32(QVFormulaColumns::TextColumn)}) {
        // Reading as the own type is what produced this error.
        if (type == own)
            continue;
        startScan(text);
        try {
            const QVExpressionPtr read = litFormulaOfType(type);
            // A reading that stops early without an error must fail too, since the wrong mark may
            // be exactly what stopped it.
            if (read && suivant() != EndToken)
                raise(kErrSyntaxe);
        } catch (const CompileError &other) {
            // Has to happen inside the loop, while the scanner and positions of this trial are
            // still in place.
            const CompileError named = namingAWrongDecimalMark(other);
            // Other errors of a trial are dropped, as they concern a type the column does not
            // have. The first trial that names a mark settles the matter.
            if (named.key == kErrDecimalSeparator) {
                found = named;
                break;
            }
        }
    }
    // Scanner and positions are restored together, since scanRange is meaningful for the text they
    // came from. The nesting and operand counters are left as they are: no more parsing follows.
    mScan = std::move(kept);
    mScanLocationBeforeSuivant = before;
    mScanLocationAfterSuivant = after;
    return found.value_or(error);
}

QVExpressionPtr QVExpression_Compiler::compileExpression(const QString &text)
{
    startScan(text);
    QVExpressionPtr result;
    try {
        result = litFormulaOfType(mList.typeOfColumn(mColumn));
        // A null tree with nothing left to read means no formula, which is different from a failed
        // one: the caller gets null, not an error node.
        if (!result && mScan->isAtEnd()) {
            mScan.reset();
            return nullptr;
        }
        // suivant runs first whatever the result is, so the error range covers the token that
        // should have been the end.
        if (suivant() != EndToken || !result)
            raise(kErrSyntaxe);
        // Asked once the tree is complete, because the answer follows the columns it reads into
        // their own compiled formulas. A formula that names its own column is caught by the same
        // test.
        if (result->crossReferenceInColumn(mList, mColumn))
            raise(kErrCrossReference);
    } catch (const CompileError &error) {
        // The error is refined and turned into a node before the scanner goes away below.
        result = errorNode(namingAWrongDecimalMarkBeforeType(error));
    }
    mScan.reset();
    return result;
}

// ---- tokens

int QVExpression_Compiler::identifyName(QStringView name)
{
    // Names are looked up in lower case, so capitals in a formula do not matter.
    const QString lower = name.toString().toLower();
    if (mFunctions) {
        // The catalogue comes first: a function of that name would win over the nil constant
        // below.
        if (const QVFunctions::Entry *entry =
                QVFunctions::findFunctionForLanguageInFunction(*mFunctions, lower)) {
            // Valid until the next function name is read; litFunction takes its own reference at
            // once for that reason.
            mTempFunction = entry;
            return FunctionToken;
        }
    }
    if (lower == u"nil") {
        // -1 lies outside the ranges of all the operator level tests.
        mTempCodOp = -1;
        return NilToken;
    }
    return UnrecognizedToken;
}

int QVExpression_Compiler::suivant()
{
    // Cleared so that the code of an earlier operator cannot be taken for the current token's. The
    // number and the function are not cleared and mean something just after their own token.
    mTempCodOp = 0;
    const QVFormulaScanner::Token token = mScan->next();
    mScanLocationBeforeSuivant = token.before;
    mScanLocationAfterSuivant = token.after;
    switch (token.kind) {
    case QVFormulaScanner::End:
        return EndToken;
    case QVFormulaScanner::Operator:
        // The operator string begins at word 4: index 0 is addition (4), index 4 is less than (8),
        // index 10 is multiplication (14).
        mTempCodOp = int(token.operatorIndex) + 4;
        return OperatorToken;
    case QVFormulaScanner::Number:
        mTempDouble = token.number;
        return NumberToken;
    case QVFormulaScanner::Name:
        return identifyName(mScan->textOf(token));
    case QVFormulaScanner::LeftParenthesis:
        return LeftParenthesisToken;
    case QVFormulaScanner::RightParenthesis:
        return RightParenthesisToken;
    case QVFormulaScanner::LeftBracket:
        return LeftBracketToken;
    case QVFormulaScanner::RightBracket:
        return RightBracketToken;
    case QVFormulaScanner::Separator:
        return SeparatorToken;
    case QVFormulaScanner::Quote:
        return QuoteToken;
    // No production accepts this token, so several operators in a row end in an error.
    case QVFormulaScanner::OperatorRun:
    case QVFormulaScanner::Unrecognized:
        return UnrecognizedToken;
    }
    return UnrecognizedToken;
}

// Puts the last token back; its range stays, for an error noticed next.
void QVExpression_Compiler::giveBack()
{
    // One token deep. Each operator level that ends gives its token back and the level above reads
    // it again, so the token after an operand may be read several times.
    mScan->setPosition(mScanLocationBeforeSuivant);
}

void QVExpression_Compiler::litSymbol(int expected)
{
    if (suivant() == expected)
        return;
    // The error says which symbol was expected, while its range, left out here, becomes that of
    // the token met instead. raise throws, so no case runs into the next.
    switch (expected) {
    case LeftParenthesisToken:
        raise(kErrNeedLeftPar);
    case RightParenthesisToken:
        raise(kErrNeedRightPar);
    case LeftBracketToken:
        raise(kErrNeedLeftBrace);
    case RightBracketToken:
        raise(kErrNeedRightBrace);
    case SeparatorToken:
        raise(kErrNeedSeparator);
    case QuoteToken:
        raise(kErrNeedRightStr);
    default:
        raise(kErrSyntaxe);
    }
}

// Every primary passes through one: counts the operands and the nesting,
// and refuses a formula beyond the limits.
struct QVExpression_Compiler::NestingGuard
{
    explicit NestingGuard(QVExpression_Compiler &compiler) : mCompiler(compiler)
    {
        // Nesting falls again when the guard goes, but operands add up until the next startScan.
        // Arguments read again by litAnyArgument count again, which bounds the work of nested
        // retries.
        if (++mCompiler.mNesting > kMaximumNesting || ++mCompiler.mOperands > kMaximumOperands) {
            --mCompiler.mNesting; // no destructor runs for a guard that throws
            // The whole text is marked, since no single token is to blame.
            mCompiler.raise(kErrTooComplex, Range{0, mCompiler.mScan->string().size()});
        }
    }
    ~NestingGuard() { --mCompiler.mNesting; }
    // A reference: the guard must not outlive the compiler, and as a local of the primary methods
    // it does not.
    QVExpression_Compiler &mCompiler;
};

// ---- number expressions

QVExpressionPtr QVExpression_Compiler::litExpression()
{
    bool negate = false;
    const qsizetype before = mScan->position();
    // The sign is read directly from the scanner, not through suivant, so the positions are set by
    // hand below for an error. A sign is accepted here, at the start of an expression, a
    // parenthesis or a number argument, but not after an operator: 2*(-3) is read, 2*-3 is
    // refused.
    const QStringView signs = mScan->scanCharactersFromSet(u"+-");
    if (!signs.isEmpty()) {
        mScanLocationBeforeSuivant = before;
        mScanLocationAfterSuivant = mScan->position();
        // A run such as "--" is refused instead of being reduced.
        if (signs.size() > 1)
            raise(kErrSyntaxe);
        // Only the subtraction character negates. A sign that is no operator
        // at all (an operator string without it) is read and does nothing.
        const qsizetype index = mOperators.indexOf(signs.at(0));
        // With the minus at index 1 of the operator string, 1 + 4 is 5, the subtraction word.
        negate = index >= 0 && index + 4 == int(QVExpression::SubtractionWord);
    }
    return litOr(negate);
}

QVExpressionPtr QVExpression_Compiler::litSubExpression(int expected)
{
    QVExpressionPtr expression = litExpression();
    // The closing symbol is checked after the whole inner expression, so an operand left unread
    // before it is reported as the missing symbol.
    litSymbol(expected);
    return expression;
}

QVExpressionPtr QVExpression_Compiler::litOr(bool negateFirst)
{
    // The leading sign is handed down through the levels to litAdd, where it meets the first term.
    // Operands to the right get false: they have no sign of their own.
    QVExpressionPtr left = litAnd(negateFirst);
    while (suivant() == OperatorToken && isOrCode(mTempCodOp)) {
        // Copied because reading the right operand overwrites mTempCodOp.
        const int code = mTempCodOp;
        left = std::make_unique<QVExpression_N_2_NN>(quint32(code), std::move(left), litAnd(false));
    }
    // The token that ended the loop belongs to a caller: an operator of another level, a
    // separator, a closing parenthesis or the end.
    giveBack();
    return left;
}

QVExpressionPtr QVExpression_Compiler::litAnd(bool negateFirst)
{
    // Binds tighter than or: "a or b and c" becomes a or (b and c), because litOr takes what this
    // method returns as one operand.
    QVExpressionPtr left = litCompare(negateFirst);
    while (suivant() == OperatorToken && isAndCode(mTempCodOp)) {
        const int code = mTempCodOp;
        left = std::make_unique<QVExpression_N_2_NN>(quint32(code), std::move(left), litCompare(false));
    }
    giveBack();
    return left;
}

QVExpressionPtr QVExpression_Compiler::litCompare(bool negateFirst)
{
    // A chain groups from the left: 5 > 3 > 1 compares the result of 5 > 3 with 1, and does not
    // test that 3 lies between.
    QVExpressionPtr left = litAdd(negateFirst);
    while (suivant() == OperatorToken && isCompareCode(mTempCodOp)) {
        const int code = mTempCodOp;
        left = std::make_unique<QVExpression_N_2_NN>(quint32(code), std::move(left), litAdd(false));
    }
    giveBack();
    return left;
}

QVExpressionPtr QVExpression_Compiler::litAdd(bool negateFirst)
{
    QVExpressionPtr left = litMult();
    // The negation wraps the first product and not the whole sum: -2*3+4 is (-(2*3))+4, which is
    // -2.
    if (negateFirst)
        left = std::make_unique<QVExpression_N_1_N>(QVExpression::NegationWord, std::move(left));
    // The loop puts the tree so far on the left, so 10-4-3 is (10-4)-3, hence 3. Recursing for the
    // right side would give 9.
    while (suivant() == OperatorToken && isAddCode(mTempCodOp)) {
        const int code = mTempCodOp;
        left = std::make_unique<QVExpression_N_2_NN>(quint32(code), std::move(left), litMult());
    }
    giveBack();
    return left;
}

QVExpressionPtr QVExpression_Compiler::litMult()
{
    QVExpressionPtr left = litNum();
    // One level for four operators, taken from left to right: 12/6*2 is 4, and 2*3 raised to the
    // power 2 is (2*3) raised to 2, hence 36. Changing the grouping would change the results of
    // existing formulas.
    while (suivant() == OperatorToken && isMultCode(mTempCodOp)) {
        const int code = mTempCodOp;
        left = std::make_unique<QVExpression_N_2_NN>(quint32(code), std::move(left), litNum());
    }
    giveBack();
    return left;
}

QVExpressionPtr QVExpression_Compiler::litNum()
{
    // Lives until the primary has been read, nested parentheses and arguments included, so the
    // depth it counts follows the recursion of the parser and limits its use of the stack.
    const NestingGuard guard(*this);
    switch (suivant()) {
    case NumberToken:
        return QVExpression_N_0::leafWithNumber(mTempDouble);
    case NilToken:
        // NaN is how a number tree carries "empty"; isTrue counts it as false.
        return QVExpression_N_0::leafWithNumber(QVExpressionSupport::kNaN);
    case FunctionToken:
        return litFunction(NumberType);
    case LeftParenthesisToken:
        // Starts again at the lowest level, so a parenthesis may hold a sign and all the
        // operators.
        return litSubExpression(RightParenthesisToken);
    case LeftBracketToken:
        return litVariable(NumberType);
    default:
        raise(kErrSyntaxe);
    }
}

// ---- text and date primaries

QVExpressionPtr QVExpression_Compiler::litString()
{
    const NestingGuard guard(*this);
    // Texts have no operators or parentheses: one function call, column or constant is the whole
    // expression, and what follows is left to the caller.
    switch (suivant()) {
    case FunctionToken:
        return litFunction(TextType);
    case LeftBracketToken:
        return litVariable(TextType);
    case QuoteToken: {
        // The characters are taken by the scanner as they stand, not as tokens, so operators and
        // brackets inside the quotes have no meaning.
        const QString text = mScan->scanTextConstant();
        litSymbol(QuoteToken);
        return QVExpression_T_0::leafWithString(text);
    }
    default:
        raise(kErrSyntaxe);
    }
}

QVExpressionPtr QVExpression_Compiler::litDate()
{
    const NestingGuard guard(*this);
    switch (suivant()) {
    case FunctionToken:
        return litFunction(DateType);
    case LeftBracketToken:
        return litVariable(DateType);
    // These tokens would begin a value of another type, so the error speaks of the type. Any other
    // token is a plain syntax error.
    case NumberToken:
    case NilToken:
    case LeftParenthesisToken:
    case QuoteToken:
        raise(kErrNotDate);
    default:
        raise(kErrSyntaxe);
    }
}

// ---- column references

QVExpressionPtr QVExpression_Compiler::litVariable(int contextType)
{
    // Position of the opening bracket, kept now because reading the closing one overwrites it.
    const qsizetype start = mScanLocationBeforeSuivant;
    const QString identifier = mScan->scanUpToRightBracket();
    // suivant runs before the emptiness test, so for "[]" the error range is that of the closing
    // bracket.
    if (suivant() != RightBracketToken || identifier.isEmpty())
        raise(kErrNeedVarName);
    // Covers the brackets too: "[Rang 2]" starting at 4 gives location 4, length 8.
    const Range reference = rangeFrom(start, mScanLocationAfterSuivant);
    const int column = mList.columnWithIdentifier(identifier);
    if (column == QVFormulaColumns::kNoColumn)
        raise(kErrVariableUnknown, reference);
    const quint32 type = mList.typeOfColumn(column);
    // Types must agree exactly: nothing is converted here, so a number column in a text place
    // needs a function that makes text of it.
    if (contextType == NumberType && type != QVFormulaColumns::NumberColumn)
        raise(kErrVariableNotNumber, reference);
    if (contextType == TextType && type != QVFormulaColumns::TextColumn)
        raise(kErrVariableNotText, reference);
    if (contextType == DateType && type != QVFormulaColumns::DateColumn)
        raise(kErrVariableNotDate, reference);
    // One leaf class serves the three types despite the N in its name; the checks above have
    // already made sure that the column suits the context.
    return QVExpression_N_0_Column::leafWithVariableColumn(
        QVExpression_Variable_Column(identifier, mList.titleOfColumn(column)));
}

// ---- function calls

QVExpressionPtr QVExpression_Compiler::litArgument(int type)
{
    // Number arguments may be whole expressions with operators, text and date arguments a single
    // primary.
    switch (type) {
    case NumberType:
        return litExpression();
    case TextType:
        return litString();
    case DateType:
        return litDate();
    default:
        raise(kErrSyntaxe);
    }
}

std::vector<QVExpressionPtr> QVExpression_Compiler::litArguments(std::initializer_list<int> types)
{
    std::vector<QVExpressionPtr> members;
    members.reserve(types.size());
    std::size_t i = 0;
    for (int type : types) {
        members.push_back(litArgument(type));
        // i is raised before the comparison, so with three types the symbols wanted are separator,
        // separator, closing parenthesis. The opening one has been read by litFunction.
        litSymbol(++i < types.size() ? SeparatorToken : RightParenthesisToken);
    }
    return members;
}

std::vector<QVExpressionPtr> QVExpression_Compiler::litVariableArguments(int type, std::size_t minimum,
                                                                         bool pairs)
{
    std::vector<QVExpressionPtr> members;
    for (;;) {
        // Read before looking for a closing parenthesis, so an empty list fails as a missing
        // argument.
        members.push_back(litArgument(type));
        const int code = suivant();
        if (code == SeparatorToken)
            continue;
        if (code == RightParenthesisToken)
            break;
        raise(kErrSyntaxe);
    }
    // Checked once the list is closed. With pairs and a minimum of 4, five arguments pass the
    // first test and fail the second.
    if (members.size() < minimum || (pairs && members.size() % 2 != 0))
        raise(kErrSyntaxe);
    return members;
}

// A one-parameter number function whose parameter takes any type: the
// argument is tried as a text, then as a number, then as a date.
QVExpressionPtr QVExpression_Compiler::litAnyArgument(quint32 word, Range nameRange)
{
    // The first character after the opening parenthesis; each attempt goes back to it.
    const qsizetype start = mScan->position();
    for (int type : {TextType, NumberType, DateType}) {
        mScan->setPosition(start);
        try {
            QVExpressionPtr argument = litArgument(type);
            // Part of the attempt: an argument that reads well but stops short of the parenthesis
            // makes the next type be tried.
            litSymbol(RightParenthesisToken);
            // The node class records which reading succeeded, under the same operator word. A
            // number column, for example, fails as a text and ends in the N_1_N case.
            switch (type) {
            case TextType:
                return std::make_unique<QVExpression_N_1_T>(word, std::move(argument));
            case NumberType:
                return std::make_unique<QVExpression_N_1_N>(word, std::move(argument));
            default:
                return std::make_unique<QVExpression_N_1_D>(word, std::move(argument));
            }
        } catch (const CompileError &error) {
            // The next type, or the error below; a formula beyond the limits
            // is beyond them whatever the type.
            if (error.key == kErrTooComplex)
                throw;
        }
    }
    // The errors of the three attempts would each name a different type, so the function itself is
    // reported.
    raise(kErrFunctionUndeclared, nameRange);
}

QVExpressionPtr QVExpression_Compiler::litFunction(int contextType)
{
    // Taken at once, since a function among the arguments replaces mTempFunction. The reference
    // stays good because catalogue entries do not move.
    const QVFunctions::Entry &entry = *mTempFunction;
    // Also taken before the next token, so that later errors can point at the name.
    const Range nameRange = scanRange();

    // A function declared with any type takes that of its context, which then selects the node
    // class further down.
    if (entry.returnType != AnyType && entry.returnType != contextType) {
        const QLatin1StringView key = contextType == NumberType ? kErrFunctionNotNumber
                                      : contextType == TextType ? kErrFunctionNotText
                                                                : kErrFunctionNotDate;
        if (entry.name.isEmpty())
            raise(key, nameRange);
        // The variant of the key with this ending has a place for the function's name.
        // namingAWrongDecimalMarkBeforeType compares prefixes so that it recognises both forms.
        const QString keyWithName = QString(key) + QStringLiteral("_X");
        throw CompileError{keyWithName, entry.name, nameRange};
    }
    litSymbol(LeftParenthesisToken);

    const quint32 word = entry.operatorWord();
    const quint32 family = entry.familyCode;
    const quint32 code = entry.functionCode;
    const QList<QVFunctions::Parameter> &parameters = entry.parameters;
    const qsizetype count = parameters.size();
    // Parameter i has one of the types given.
    const auto is = [&parameters](qsizetype i, std::initializer_list<int> types) {
        return std::find(types.begin(), types.end(), parameters.at(i).type) != types.end();
    };

    if (contextType == NumberType) {
        // These functions take a list of any length from two up, whatever number of parameters the
        // catalogue declares, so they are handled before the count is looked at. Codes are decimal
        // here and hexadecimal in Word: 81 is 0x51, the average, and 5 with 2 to 4 are the all,
        // any and exactly one tests.
        if ((family == 2 && (code == 1 || code == 2 || code == 81)) ||
            (family == 5 && code >= 2 && code <= 4))
            return std::make_unique<QVExpression_N_X_N>(word, litVariableArguments(NumberType, 2, false));
        // 82 is 0x52, the weighted average: its arguments go in pairs, at least two of them.
        if (family == 2 && code == 82)
            return std::make_unique<QVExpression_N_X_N>(word, litVariableArguments(NumberType, 4, true));
    } else if (contextType == TextType && family == 3 && code == 10) {
        // 10 is 0x0A, the concatenation.
        return std::make_unique<QVExpression_T_X_T>(word, litVariableArguments(TextType, 2, false));
    }

    if (count == 0) {
        // The parentheses are required even when there is nothing between them.
        litSymbol(RightParenthesisToken);
        switch (contextType) {
        case NumberType:
            return QVExpression_N_0::expressionWithOperatorValue(word);
        case TextType:
            return QVExpression_T_0::expressionWithOperatorValue(word);
        default:
            return QVExpression_D_0::expressionWithOperator(word);
        }
    }
    // No node class takes four fixed members. The list functions have already returned, so a long
    // declaration of theirs does not reach this test.
    if (count >= 4)
        raise(kErrFunctionUnknown, nameRange);

    // From here the result type and the declared parameter types choose the class, as its name
    // spells out: N_2_TT is a number from two texts. The word is passed on unchanged and tells the
    // node which function to compute. A combination without a class falls through to the error at
    // the end.
    if (contextType == NumberType) {
        if (count == 1) {
            if (is(0, {NumberType})) {
                auto members = litArguments({NumberType});
                return std::make_unique<QVExpression_N_1_N>(word, std::move(members[0]));
            }
            if (is(0, {TextType})) {
                auto members = litArguments({TextType});
                return std::make_unique<QVExpression_N_1_T>(word, std::move(members[0]));
            }
            if (is(0, {DateType})) {
                auto members = litArguments({DateType});
                return std::make_unique<QVExpression_N_1_D>(word, std::move(members[0]));
            }
            // No fixed type to read by, so the argument itself decides.
            if (is(0, {AnyType}))
                return litAnyArgument(word, nameRange);
        } else if (count == 2) {
            if (is(0, {NumberType}) && is(1, {NumberType})) {
                auto m = litArguments({NumberType, NumberType});
                return std::make_unique<QVExpression_N_2_NN>(word, std::move(m[0]), std::move(m[1]));
            }
            if (is(0, {TextType}) && is(1, {TextType})) {
                auto m = litArguments({TextType, TextType});
                return std::make_unique<QVExpression_N_2_TT>(word, std::move(m[0]), std::move(m[1]));
            }
            if (is(0, {DateType}) && is(1, {DateType})) {
                auto m = litArguments({DateType, DateType});
                return std::make_unique<QVExpression_N_2_DD>(word, std::move(m[0]), std::move(m[1]));
            }
        } else {
            // A parameter of any type in second or third place is read as the type of the context,
            // here a number. The text and date branches do the same, so a conditional function
            // gives values of the type its place requires.
            if (is(0, {NumberType}) && is(1, {NumberType, AnyType}) && is(2, {NumberType, AnyType})) {
                auto m = litArguments({NumberType, NumberType, NumberType});
                return std::make_unique<QVExpression_N_3_NNN>(word, std::move(m[0]), std::move(m[1]),
                                                              std::move(m[2]));
            }
            // The same parameter types exist with a text result further down; the context decides
            // between the two classes.
            if (is(0, {TextType}) && is(1, {TextType}) && is(2, {NumberType})) {
                auto m = litArguments({TextType, TextType, NumberType});
                return std::make_unique<QVExpression_N_3_TTN>(word, std::move(m[0]), std::move(m[1]),
                                                              std::move(m[2]));
            }
        }
    } else if (contextType == TextType) {
        if (count == 1) {
            if (is(0, {TextType})) {
                auto m = litArguments({TextType});
                return std::make_unique<QVExpression_T_1_T>(word, std::move(m[0]));
            }
            if (is(0, {NumberType})) {
                auto m = litArguments({NumberType});
                return std::make_unique<QVExpression_T_1_N>(word, std::move(m[0]));
            }
        } else if (count == 2) {
            if (is(0, {TextType}) && is(1, {NumberType})) {
                auto m = litArguments({TextType, NumberType});
                return std::make_unique<QVExpression_T_2_TN>(word, std::move(m[0]), std::move(m[1]));
            }
        } else {
            if (is(0, {TextType}) && is(1, {TextType}) && is(2, {NumberType})) {
                auto m = litArguments({TextType, TextType, NumberType});
                return std::make_unique<QVExpression_T_3_TTN>(word, std::move(m[0]), std::move(m[1]),
                                                              std::move(m[2]));
            }
            if (is(0, {TextType}) && is(1, {NumberType}) && is(2, {NumberType})) {
                auto m = litArguments({TextType, NumberType, NumberType});
                return std::make_unique<QVExpression_T_3_TNN>(word, std::move(m[0]), std::move(m[1]),
                                                              std::move(m[2]));
            }
            // The condition is a number, while the two alternatives are texts because the context
            // is.
            if (is(0, {NumberType}) && is(1, {TextType, AnyType}) && is(2, {TextType, AnyType})) {
                auto m = litArguments({NumberType, TextType, TextType});
                return std::make_unique<QVExpression_T_3_NTT>(word, std::move(m[0]), std::move(m[1]),
                                                              std::move(m[2]));
            }
        }
    } else {
        // Functions that give a date have classes for two or three parameters here; a single one
        // leads to the error below.
        if (count == 2) {
            if (is(0, {DateType}) && is(1, {NumberType})) {
                auto m = litArguments({DateType, NumberType});
                return std::make_unique<QVExpression_D_2_DN>(word, std::move(m[0]), std::move(m[1]));
            }
        } else if (count == 3) {
            if (is(0, {NumberType}) && is(1, {NumberType}) && is(2, {NumberType})) {
                auto m = litArguments({NumberType, NumberType, NumberType});
                return std::make_unique<QVExpression_D_3_NNN>(word, std::move(m[0]), std::move(m[1]),
                                                              std::move(m[2]));
            }
            // Tested after the three-number case, which it cannot match: its last two parameters
            // are dates or of any type.
            if (is(0, {NumberType}) && is(1, {DateType, AnyType}) && is(2, {DateType, AnyType})) {
                auto m = litArguments({NumberType, DateType, DateType});
                return std::make_unique<QVExpression_D_3_NDD>(word, std::move(m[0]), std::move(m[1]),
                                                              std::move(m[2]));
            }
        }
    }
    // The matching branches read arguments only when they are sure to return, so nothing past the
    // opening parenthesis has been read here, and the name is what the error marks.
    raise(kErrFunctionUndeclared, nameRange);
}
