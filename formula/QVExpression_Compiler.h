#pragma once
// The formula compiler: turns the text of a column's formula into a typed
// expression tree for that column of a list. A hand-written recursive-descent
// parser over QVFormulaScanner; each compile is its own object, so compiles
// may nest or run side by side.
//
// The column's type chooses the start rule: a number column (16) compiles a
// number expression, a text column (0) a text primary, a date column (32) a
// date primary. Grammar of number expressions, loosest first:
//
//   expression := [sign] or            (only at the start of the formula,
//                                       after "(" and at the start of an argument)
//   or         := and { "|" and }      (the operator characters are those of
//   and        := compare { "&" compare } the bundle's operator string, below)
//   compare    := sum { < ≤ = ≥ > ≠ sum }
//   sum        := product { + - product }
//   product    := primary { * / ^ % primary }
//   primary    := number | "nil" | function call | "(" expression ")" | "[" identifier "]"
//
// Every level groups from left to right. A leading minus negates the first
// product only: -2+3 is 1, -2^2 is -4. Comparisons bind more loosely than
// sums and "and" and "or" more loosely still, so [a]=1 & [b]=2 asks whether
// a is 1 and b is 2. A text formula is one text primary (a function call, a
// column reference or a quoted text) and a date formula one date primary (a
// function call or a column reference): texts are joined with a function,
// fixed dates made with one.
//
// Function names come from the function catalogue; the parameter and result
// types the catalogue declares choose the node class of a call. Columns are
// named by their identifier in square brackets and must have the type the
// place needs. A formula may not depend on its own column, directly or
// through other formula columns.
//
// A compile that fails answers an error node (QVExpression_Error) carrying
// the localized message, its string-table key and the range of the text
// where the error was noticed; callers never see an exception.

#include "formula/QVExpression.h"
#include "formula/QVFunctions.h"
#include "values/QVTextFolding.h"

#include <QString>

#include <memory>
#include <optional>

class QVColumn;
class QVExpression_Error;
class QVList;
class QVFormulaScanner;

class QVExpression_Compiler
{
public:
    // The operator string: one character per operator code 4 to 17, read from
    // the bundle's "Unlocalizable" table; "#" (addition alone) without it.
    static constexpr QLatin1StringView kOperatorsKey{"RELATION_BIN_OPERATORS"};
    static constexpr QLatin1StringView kOperatorsTable{"Unlocalizable"};
    static constexpr QLatin1StringView kFallbackOperators{"#"};

    // Error keys; the message is the text of the key in the default string
    // table. The "_X" keys take the function's name through "%@".
    static constexpr QLatin1StringView kErrSyntaxe{"ErrSyntaxe"};
    static constexpr QLatin1StringView kErrNeedLeftPar{"ErrNeedLeftPar"};
    static constexpr QLatin1StringView kErrNeedRightPar{"ErrNeedRightPar"};
    static constexpr QLatin1StringView kErrNeedSeparator{"ErrNeedSeparator"};
    static constexpr QLatin1StringView kErrNeedRightStr{"ErrNeedRightStr"};
    static constexpr QLatin1StringView kErrNeedLeftBrace{"ErrNeedLeftBrace"};
    static constexpr QLatin1StringView kErrNeedRightBrace{"ErrNeedRightBrace"};
    static constexpr QLatin1StringView kErrNeedVarName{"ErrNeedVarName"};
    static constexpr QLatin1StringView kErrNotDate{"ErrNotDate"};
    // A number written with another decimal mark than the formula's (its
    // argument: the formula's mark).
    static constexpr QLatin1StringView kErrDecimalSeparator{"ErrDecimalSeparator"};
    static constexpr QLatin1StringView kErrVariableUnknown{"QVExpression_Error_Variable_Unknown"};
    static constexpr QLatin1StringView kErrVariableNotNumber{"QVExpression_Error_Variable_Not_Numerique"};
    static constexpr QLatin1StringView kErrVariableNotText{"QVExpression_Error_Variable_Not_Text"};
    static constexpr QLatin1StringView kErrVariableNotDate{"QVExpression_Error_Variable_Not_Date"};
    static constexpr QLatin1StringView kErrFunctionNotNumber{"QVExpression_Error_Function_Not_Numeric"};
    static constexpr QLatin1StringView kErrFunctionNotText{"QVExpression_Error_Function_Not_Text"};
    static constexpr QLatin1StringView kErrFunctionNotDate{"QVExpression_Error_Function_Not_Date"};
    static constexpr QLatin1StringView kErrFunctionUndeclared{"QVExpression_Error_Function_Undeclared"};
    static constexpr QLatin1StringView kErrFunctionUnknown{"QVExpression_Error_Function_Unknown"};
    static constexpr QLatin1StringView kErrCrossReference{"QVExpression_Error_Cross_Reference"};
    static constexpr QLatin1StringView kErrTooComplex{"QVExpression_Error_Too_Complex"};

    // Limits that keep a formula read from a file from exhausting the stack:
    // nesting of parentheses and calls, and operands in one formula.
    static constexpr int kMaximumNesting = 100;
    static constexpr int kMaximumOperands = 5000;

    // Token codes of the tokenizer.
    enum TokenCode : int
    {
        UnrecognizedToken = 0,
        EndToken = 1,
        NumberToken = 2,
        NilToken = 3,
        FunctionToken = 4,
        OperatorToken = 5,
        LeftParenthesisToken = 6,
        RightParenthesisToken = 7,
        LeftBracketToken = 8,
        RightBracketToken = 9,
        SeparatorToken = 10,
        QuoteToken = 12
    };

    // A compile of a formula for `column` of `list`, with the bundle's
    // operator string, the decimal separator of the current locale and the
    // function catalogue of the running language.
    QVExpression_Compiler(const QVFormulaColumns &list, int column);
    ~QVExpression_Compiler();
    QVExpression_Compiler(const QVExpression_Compiler &) = delete;
    QVExpression_Compiler &operator=(const QVExpression_Compiler &) = delete;

    void setOperatorString(const QString &operators);
    QString operatorString() const { return mOperators; }
    void setDecimalSeparator(QChar separator) { mDecimalSeparator = separator; }
    QChar decimalSeparator() const { return mDecimalSeparator; }
    // Another catalogue (a language of its own, the tests'); it must outlive
    // the compile.
    void setFunctions(const QVFunctions::Index *functions) { mFunctions = functions; }

    // The tree, an error node, or null when the column's type has no rule
    // and the text is blank.
    QVExpressionPtr compileExpression(const QString &text);
    // Before the last token read (blanks ahead of it included) to after it;
    // location -1 before any token. After a failed compile the error node's
    // range is the one to show: this one for most errors, a wider one for
    // some (a whole column reference, a function's name).
    QVStringAdditions::Range scanRange() const;

    // One compile with the defaults.
    static QVExpressionPtr compileExpressionInListInColumn(const QString &text, const QVFormulaColumns &list,
                                                           int column);
    // The same for a column of a list (the formula pane, the importers);
    // null when the column is not in the list.
    static QVExpressionPtr compileExpressionInListInColumn(const QString &text, const QVList &list,
                                                           const QVColumn &column);

    // The bundle's operator string, read at the first call and kept for the run.
    static QString sharedOperatorString();
    // The bundle's operator string read now; "#" when the table lacks it.
    static QString readOperatorString();
    // The current locale's decimal separator.
    static QChar defaultDecimalSeparator();
    // The function catalogue of a language (1 English, 3 Spanish, 4 German,
    // any other French), read once and kept for the run; null when the
    // language has no readable list (it is tried again at the next call).
    static const QVFunctions::Index *functionsForLanguage(unsigned language);
    // That of the running language.
    static const QVFunctions::Index *runningFunctions();

private:
    struct CompileError
    {
        QString key;
        QString argument;
        std::optional<QVStringAdditions::Range> range;
    };
    [[noreturn]] void raise(QLatin1StringView key, std::optional<QVStringAdditions::Range> range = {},
                            const QString &argument = QString()) const;
    std::unique_ptr<QVExpression_Error> errorNode(const CompileError &error) const;
    // A syntax error met after a number written with the other decimal
    // mark ("2.5" where the mark is ",") is about that mark.
    CompileError namingAWrongDecimalMark(const CompileError &error) const;
    // So is a type error when the formula, read as another type would be,
    // stops at such a mark: the mark is said before the type.
    CompileError namingAWrongDecimalMarkBeforeType(const CompileError &error);
    // A fresh reading of `text`, and the rule that reads a formula of `type`.
    void startScan(const QString &text);
    QVExpressionPtr litFormulaOfType(quint32 type);

    // The tokenizer and the grammar rules.
    int suivant();
    void giveBack();
    void litSymbol(int expected);
    QVExpressionPtr litExpression();
    QVExpressionPtr litSubExpression(int expected);
    QVExpressionPtr litOr(bool negateFirst);
    QVExpressionPtr litAnd(bool negateFirst);
    QVExpressionPtr litCompare(bool negateFirst);
    QVExpressionPtr litAdd(bool negateFirst);
    QVExpressionPtr litMult();
    QVExpressionPtr litNum();
    QVExpressionPtr litString();
    QVExpressionPtr litDate();
    QVExpressionPtr litVariable(int contextType);
    QVExpressionPtr litFunction(int contextType);
    QVExpressionPtr litArgument(int type);
    std::vector<QVExpressionPtr> litVariableArguments(int type, std::size_t minimum, bool pairs);
    std::vector<QVExpressionPtr> litArguments(std::initializer_list<int> types);
    QVExpressionPtr litAnyArgument(quint32 word, QVStringAdditions::Range nameRange);
    int identifyName(QStringView name);
    struct NestingGuard;

    const QVFormulaColumns &mList;
    int mColumn;
    QString mOperators;
    QChar mDecimalSeparator;
    const QVFunctions::Index *mFunctions = nullptr;

    std::unique_ptr<QVFormulaScanner> mScan;
    double mTempDouble = 0;
    int mTempCodOp = 0;
    const QVFunctions::Entry *mTempFunction = nullptr;
    qsizetype mScanLocationBeforeSuivant = -1;
    qsizetype mScanLocationAfterSuivant = -1;
    int mNesting = 0;
    int mOperands = 0;
};
