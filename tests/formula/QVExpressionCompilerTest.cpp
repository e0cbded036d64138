// The compiler: errors with the place where they are noticed, the node
// classes the catalogue's types choose, cross references, the operator
// string and the decimal separator.
#include "FormulaTestList.h"

#include "formula/QVExpression_N_0_Column.h"
#include "formula/QVExpression_N_1_D.h"
#include "formula/QVExpression_N_1_N.h"
#include "formula/QVExpression_N_1_T.h"
#include "formula/QVExpression_N_X_N.h"
#include "formula/QVExpression_T_3_NTT.h"
#include "support/TestNames.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

using namespace FormulaTest;

namespace {

enum : int
{
    Num,     // Rang 1, the compiled column of number formulas
    Txt,     // Rang 2, of text formulas
    Dat,     // Rang 3, of date formulas
    OtherN,  // Rang 4, a number column
    OtherT,  // Rang 5, a text column
    OtherD,  // Rang 6, a date column
    Strange, // Rang 7, a column of a type that has no formulas
};

TestList &errorList()
{
    static TestList list;
    static const bool filled = [] {
        TestList &l = list;
        l.addColumn(1, TestList::NumberColumn, "N", {1.0});
        l.addColumn(2, TestList::TextColumn, "T", {QString()});
        l.addColumn(3, TestList::DateColumn, "D", {QDateTime()});
        l.addColumn(4, TestList::NumberColumn, "Autre nombre", {1.0});
        l.addColumn(5, TestList::TextColumn, "Autre texte", {QStringLiteral("x")});
        l.addColumn(6, TestList::DateColumn, "Autre date", {localDate(2000, 1, 1)});
        l.addColumn(7, 48, "Étrange", {});
        return true;
    }();
    Q_UNUSED(filled);
    return list;
}

struct ErrorCase
{
    int column;
    const char *formula;
    const char *key;
    qsizetype location;
    qsizetype length;
};

class CompileErrors : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(CompileErrors, KeyAndPlace)
{
    const ErrorCase &c = GetParam();
    const QVExpressionPtr tree = compile(errorList(), c.column, QString::fromUtf8(c.formula));
    const QVExpression_Error *error = asError(tree);
    ASSERT_NE(error, nullptr) << c.formula << ": " << describe(tree).toStdString();
    EXPECT_EQ(error->expressionOperatorFamily(), 0xFFFF0000u);
    EXPECT_EQ(error->expressionOperatorCode(), 0u);
    EXPECT_EQ(error->errorKey().toStdString(), c.key) << c.formula;
    EXPECT_EQ(error->errorRange().location, c.location) << c.formula;
    EXPECT_EQ(error->errorRange().length, c.length) << c.formula;
    EXPECT_FALSE(error->errorDescription().isEmpty());
    EXPECT_NE(error->errorDescription(), error->errorKey()) << "no text for " << c.key;
    // An error node evaluates to nothing.
    EXPECT_EQ(error->evaluateNumberRowInListInColumn(0, errorList(), Num), 0);
    EXPECT_FALSE(error->evaluateTextRowInListInColumn(0, errorList(), Txt).has_value());
}

const ErrorCase kErrorCases[] = {
    // Blank texts compile to nothing in every context.
    {Num, "", "ErrSyntaxe", 0, 0},
    {Num, "   ", "ErrSyntaxe", 0, 0},
    {Txt, "", "ErrSyntaxe", 0, 0},
    {Dat, " \n", "ErrSyntaxe", 0, 0},
    // Text left after the formula: the range takes in the blank before it.
    {Num, "1 2", "ErrSyntaxe", 1, 2},
    {Num, "(1+2) 3", "ErrSyntaxe", 5, 2},
    {Txt, "\"a\" \"b\"", "ErrSyntaxe", 3, 2},
    {Num, "1.5.2", "ErrSyntaxe", 3, 2},
    // Signs: two operator characters in a row are one unknown token; a sign
    // may only start an expression, not a factor or a comparison's side.
    {Num, "2+-3", "ErrSyntaxe", 1, 2},
    {Num, "--2", "ErrSyntaxe", 0, 2},
    {Num, "2*-3", "ErrSyntaxe", 1, 2},
    {Num, "2* -3", "ErrSyntaxe", 2, 2},
    {Num, "[Rang 4]=-1", "ErrSyntaxe", 8, 2},
    {Num, "[Rang 4]= -1", "ErrSyntaxe", 9, 2},
    {Num, "2≤≤3", "ErrSyntaxe", 1, 2},
    // An unknown character matches nothing: the range is empty.
    {Num, "1 # 2", "ErrSyntaxe", 1, 0},
    {Num, "1 + ?", "ErrSyntaxe", 3, 0},
    // Names: unknown, or "nil" where it does not belong.
    {Num, "Foo(1)", "ErrSyntaxe", 0, 3},
    {Num, "1+ Foo", "ErrSyntaxe", 2, 4},
    {Txt, "nil", "ErrSyntaxe", 0, 3},
    {Dat, "nil", "ErrNotDate", 0, 3},
    // Parentheses and separators.
    {Num, "(1+2", "ErrNeedRightPar", 4, 0},
    {Num, "Abs 1", "ErrNeedLeftPar", 3, 2},
    {Num, "Abs(1;2)", "ErrNeedRightPar", 5, 1},
    {Num, "RoundDecimals(1 2)", "ErrNeedSeparator", 15, 2},
    {Num, "Min()", "ErrSyntaxe", 4, 1},
    {Num, "Min(1)", "ErrSyntaxe", 5, 1},
    {Num, "Min(1;2", "ErrSyntaxe", 7, 0},
    {Num, "Min(1 2)", "ErrSyntaxe", 5, 2},
    {Num, "WeightedAverage(1;2;3)", "ErrSyntaxe", 21, 1},
    {Num, "WeightedAverage(1;2;3;4;5)", "ErrSyntaxe", 25, 1},
    {Txt, "Concat(\"a\")", "ErrSyntaxe", 10, 1},
    // Quoted texts.
    {Txt, "\"abc", "ErrNeedRightStr", 4, 0},
    {Dat, "\"a\"", "ErrNotDate", 0, 1},
    {Dat, "1", "ErrNotDate", 0, 1},
    {Dat, "(", "ErrNotDate", 0, 1},
    {Dat, "AddDays(\"x\";1)", "ErrNotDate", 8, 1},
    // Column references: the whole reference is the place of the error.
    {Num, "[]", "ErrNeedVarName", 1, 1},
    {Num, "[  ]", "ErrNeedVarName", 3, 1},
    {Num, "[Rang 4", "ErrNeedVarName", 7, 0},
    {Num, "1+[Rang 99]", "QVExpression_Error_Variable_Unknown", 2, 9},
    {Num, "[Rang 4 ]", "QVExpression_Error_Variable_Unknown", 0, 9},
    {Num, "1+ [Rang 5]", "QVExpression_Error_Variable_Not_Numerique", 2, 9},
    {Num, "[Rang 6]", "QVExpression_Error_Variable_Not_Numerique", 0, 8},
    {Txt, "[Rang 4]", "QVExpression_Error_Variable_Not_Text", 0, 8},
    {Dat, "[Rang 5]", "QVExpression_Error_Variable_Not_Date", 0, 8},
    // Result types: the function's name is the place.
    {Num, "1+Concat(\"a\";\"b\")", "QVExpression_Error_Function_Not_Numeric_X", 2, 6},
    {Num, "Today()", "QVExpression_Error_Function_Not_Numeric_X", 0, 5},
    {Txt, "Abs(1)", "QVExpression_Error_Function_Not_Text_X", 0, 3},
    {Dat, "Year([Rang 6])", "QVExpression_Error_Function_Not_Date_X", 0, 4},
    // Parameter types with no node class, and too many parameters.
    {Num, "Mixed(1;\"a\")", "QVExpression_Error_Function_Undeclared", 0, 5},
    {Num, "Four(1;2;3;4)", "QVExpression_Error_Function_Unknown", 0, 4},
    {Dat, "DateOfDate([Rang 6])", "QVExpression_Error_Function_Undeclared", 0, 10},
    {Txt, "TextAny(1)", "QVExpression_Error_Function_Undeclared", 0, 7},
    {Num, "IsEmpty(\"a\" 1)", "QVExpression_Error_Function_Undeclared", 0, 7},
    // A formula that reads its own column.
    {Num, "[Rang 1]+1", "QVExpression_Error_Cross_Reference", 10, 0},
    {Txt, "Concat(\"a\";[Rang 2])", "QVExpression_Error_Cross_Reference", 20, 0},
    // A column type without formulas.
    {Strange, "1", "ErrSyntaxe", 0, 1},
};

INSTANTIATE_TEST_SUITE_P(Table, CompileErrors, ::testing::ValuesIn(kErrorCases),
                         TestNames::by<ErrorCase>([](const ErrorCase &c) -> std::string {
                             return std::string(c.formula) + " in " + std::to_string(c.column);
                         }));

TEST(Compiler, BlankTextOfAColumnTypeWithoutRuleIsNothing)
{
    EXPECT_EQ(compile(errorList(), Strange, "  "), nullptr);
}

TEST(Compiler, MessagesNameTheFunction)
{
    QVBundle::mainBundle().setLanguageFolder("English");
    const QVExpressionPtr tree = compile(errorList(), Txt, "Abs(1)");
    EXPECT_EQ(asError(tree)->errorDescription(), "The function Abs does not give a text.");
    QVBundle::mainBundle().setLanguageFolder(QString());
}

TEST(Compiler, ScanRangeBeforeAndAfterACompile)
{
    QVExpression_Compiler compiler(errorList(), Num);
    compiler.setFunctions(&testFunctions());
    compiler.setDecimalSeparator(u'.');
    EXPECT_EQ(compiler.scanRange().location, -1);
    const QVExpressionPtr tree = compiler.compileExpression("1 + 22 ");
    ASSERT_FALSE(tree->isError());
    // The last token read is the end: an empty range after the last blank
    // that precedes it.
    EXPECT_EQ(compiler.scanRange(), (QVStringAdditions::Range{6, 0}));
}

TEST(Compiler, NamesInAnyCaseAndAccents)
{
    for (const char *text : {"abs(-1)", "ABS(-1)", "aBs (-1)"}) {
        const QVExpressionPtr tree = compile(errorList(), Num, text);
        ASSERT_FALSE(tree->isError()) << text;
        EXPECT_EQ(tree->evaluateNumberRowInListInColumn(0, errorList(), Num), 1) << text;
    }
}

TEST(Compiler, NodeClassesFollowTheArgument)
{
    TestList &list = errorList();
    const QVExpressionPtr text = compile(list, Num, "IsEmpty([Rang 5])");
    const QVExpressionPtr number = compile(list, Num, "IsEmpty(1+2)");
    const QVExpressionPtr date = compile(list, Num, "IsEmpty([Rang 6])");
    const QVExpressionPtr column = compile(list, Num, "IsEmpty([Rang 4])");
    EXPECT_NE(dynamic_cast<const QVExpression_N_1_T *>(text.get()), nullptr);
    EXPECT_EQ(typeid(*number), typeid(QVExpression_N_1_N));
    EXPECT_EQ(typeid(*column), typeid(QVExpression_N_1_N));
    EXPECT_NE(dynamic_cast<const QVExpression_N_1_D *>(date.get()), nullptr);
    EXPECT_EQ(text->expressionOperator(), 0x50005u);

    // "If" takes the type of its column; the list functions their own class.
    const QVExpressionPtr textIf = compile(list, Txt, "If(1;\"a\";[Rang 5])");
    EXPECT_NE(dynamic_cast<const QVExpression_T_3_NTT *>(textIf.get()), nullptr);
    const QVExpressionPtr min = compile(list, Num, "Min(1;2;3;4;5)");
    ASSERT_NE(dynamic_cast<const QVExpression_N_X_N *>(min.get()), nullptr);
    EXPECT_EQ(min->memberCount(), 5);

    // A reference keeps the identifier and the title.
    const QVExpressionPtr reference = compile(list, Num, "[Rang 4]");
    const auto *leaf = dynamic_cast<const QVExpression_N_0_Column *>(reference.get());
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->variable().identifier(), "Rang 4");
    EXPECT_EQ(leaf->variable().title(), "Autre nombre");
    EXPECT_EQ(leaf->expressionOperator(), 2u);
}

TEST(Compiler, CrossReferencesThroughOtherFormulas)
{
    TestList list;
    const int a = list.addColumn(1, TestList::NumberColumn, "A", {1.0});
    const int b = list.addColumn(2, TestList::NumberColumn, "B", {1.0});
    const int c = list.addColumn(3, TestList::NumberColumn, "C", {1.0});
    list.addColumn(4, TestList::NumberColumn, "D", {1.0});

    // B reads A, C reads B: A may not read C.
    list.column(b).formula = compile(list, b, "[Rang 1]*2");
    list.column(c).formula = compile(list, c, "[Rang 2]+[Rang 4]");
    ASSERT_FALSE(list.column(b).formula->isError());
    ASSERT_FALSE(list.column(c).formula->isError());
    EXPECT_EQ(asError(compile(list, a, "[Rang 3]"))->errorKey(), "QVExpression_Error_Cross_Reference");
    EXPECT_EQ(asError(compile(list, a, "[Rang 4]+If(1;[Rang 3];0)"))->errorKey(),
              "QVExpression_Error_Cross_Reference");
    EXPECT_FALSE(compile(list, a, "[Rang 4]")->isError());
    EXPECT_TRUE(list.column(c).formula->crossReferenceInColumn(list, a));
    EXPECT_FALSE(list.column(c).formula->crossReferenceInColumn(list, c));

    // A formula that is not compiled breaks the chain.
    list.column(b).formula.reset();
    EXPECT_FALSE(compile(list, a, "[Rang 3]")->isError());

    // The previous row reads the own column without naming it.
    EXPECT_FALSE(compile(list, a, "Previous()+1")->isError());
}

TEST(Compiler, DecimalSeparatorOfTheLocale)
{
    TestList &list = errorList();
    const QVExpressionPtr french = compile(list, Num, "1,5*2", u',');
    ASSERT_FALSE(french->isError());
    EXPECT_EQ(french->evaluateNumberRowInListInColumn(0, list, Num), 3);
    const QVExpressionPtr arguments = compile(list, Num, "Min(1,5;2)", u',');
    EXPECT_EQ(arguments->evaluateNumberRowInListInColumn(0, list, Num), 1.5);
    // The other mark is named, where it stands: not a bare syntax error.
    const QVExpressionPtr wrong = compile(list, Num, "1,5", u'.');
    EXPECT_EQ(asError(wrong)->errorKey(), "ErrDecimalSeparator");
    EXPECT_EQ(asError(wrong)->errorRange().location, 1);
    EXPECT_EQ(asError(wrong)->errorRange().length, 1);
    // A comma that is no decimal mark (between a name and a number) is left
    // to the syntax error.
    EXPECT_EQ(asError(compile(list, Num, "Min(1;x1,5)", u'.'))->errorKey(), "ErrSyntaxe");

    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(QVExpression_Compiler::defaultDecimalSeparator(), u',');
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(QVExpression_Compiler::defaultDecimalSeparator(), u'.');
    QLocale::setDefault(QLocale::system());
}

TEST(Compiler, OperatorStringOfTheBundle)
{
    EXPECT_EQ(QVExpression_Compiler::sharedOperatorString(), kOperators);

    // Without the key, "#" is the only operator, and it adds.
    QTemporaryDir folder;
    QDir(folder.path()).mkpath("French");
    QFile table(folder.filePath("Unlocalizable.strings"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("\"Other\" = \"x\";\n");
    table.close();
    QVBundle::mainBundle().setResourcePath(folder.path());
    const QString fallback = QVExpression_Compiler::readOperatorString();
    QVBundle::mainBundle().setResourcePath(QString());
    EXPECT_EQ(fallback, "#");
}

TEST(Compiler, WithTheFallbackOperatorString)
{
    TestList &list = errorList();
    const auto value = [&](const char *text) {
        const QVExpressionPtr tree = compile(list, Num, text, u'.', QStringLiteral("#"));
        return tree->isError() ? QStringLiteral("error")
                               : QString::number(tree->evaluateNumberRowInListInColumn(0, list, Num));
    };
    EXPECT_EQ(value("1#2"), "3");
    EXPECT_EQ(value("1+2"), "error");
    EXPECT_EQ(value("1-2"), "error");
    // A leading sign still reads but negates nothing.
    EXPECT_EQ(value("-2"), "2");
    EXPECT_EQ(value("+2#1"), "3");
}

TEST(Compiler, FormulasBeyondTheLimitsAreRefused)
{
    TestList &list = errorList();
    const auto key = [&](int column, const QString &text) {
        const QVExpressionPtr tree = compile(list, column, text);
        return asError(tree) ? asError(tree)->errorKey() : QStringLiteral("compiled");
    };
    const int nesting = QVExpression_Compiler::kMaximumNesting;
    EXPECT_EQ(key(Num, QString(nesting - 1, u'(') + "1" + QString(nesting - 1, u')')), "compiled");
    const QString deep = QString(100000, u'(') + "1" + QString(100000, u')');
    EXPECT_EQ(key(Num, deep), "QVExpression_Error_Too_Complex");
    EXPECT_EQ(asError(compile(list, Num, deep))->errorRange(), (QVStringAdditions::Range{0, deep.size()}));
    EXPECT_EQ(key(Num, QString("Abs(").repeated(nesting) + "1" + QString(nesting, u')')),
              "QVExpression_Error_Too_Complex");
    EXPECT_EQ(key(Num, QString("IsEmpty(").repeated(nesting) + "1" + QString(nesting, u')')),
              "QVExpression_Error_Too_Complex");
    EXPECT_EQ(key(Txt, QString("Trim(").repeated(nesting) + "\"a\"" + QString(nesting, u')')),
              "QVExpression_Error_Too_Complex");
    const int operands = QVExpression_Compiler::kMaximumOperands;
    const QVExpressionPtr longest = compile(list, Num, QString("1+").repeated(operands - 1) + "1");
    ASSERT_FALSE(longest->isError());
    EXPECT_EQ(longest->evaluateNumberRowInListInColumn(0, list, Num), operands);
    EXPECT_EQ(key(Num, QString("1+").repeated(100000) + "1"), "QVExpression_Error_Too_Complex");
}

TEST(Compiler, EachCompileIsItsOwn)
{
    // A compile started inside another (as the catalogue's own callers or a
    // second formula pane might) changes nothing in the first.
    TestList &list = errorList();
    QVExpression_Compiler outer(list, Num);
    outer.setFunctions(&testFunctions());
    outer.setDecimalSeparator(u'.');
    const QVExpressionPtr first = outer.compileExpression("1 +");
    const QVExpressionPtr inner = compile(list, Txt, "\"a\" \"b\"");
    ASSERT_TRUE(inner->isError());
    EXPECT_EQ(asError(first)->errorKey(), "ErrSyntaxe");
    EXPECT_EQ(outer.scanRange(), (QVStringAdditions::Range{3, 0}));
}

} // namespace

// Blanks may stand before any argument, after "(" and ";" alike, in either
// decimal convention: each spaced form gives what its tight form gives.
TEST(Compiler, BlanksBeforeArguments)
{
    TestList &list = errorList();
    const struct
    {
        const char *tight;
        const char *spaced;
    } cases[] = {
        {"Min(1;2)", "Min(1; 2)"},
        {"Min(1;2)", "Min( 1 ; 2 )"},
        {"Min([Rang 4];2)", "Min( [Rang 4] ;  2)"},
        {"Min([Rang 4]/20;2)", "Min([Rang 4] / 20;\t2)"},
        {"Abs(2)", "Abs( 2)"},
        {"Min(1;(2))", "Min(1; (2))"},
        {"Min(1;-2)", "Min(1; -2)"},
        {"Min(1;--2)", "Min(1; --2)"},
    };
    for (const auto &c : cases) {
        for (const QChar separator : {u',', u'.'}) {
            const QVExpressionPtr tight = compile(list, Num, QString::fromUtf8(c.tight), separator);
            const QVExpressionPtr spaced = compile(list, Num, QString::fromUtf8(c.spaced), separator);
            ASSERT_EQ(tight->isError(), spaced->isError()) << c.spaced;
            if (tight->isError()) {
                EXPECT_EQ(asError(tight)->errorKey(), asError(spaced)->errorKey()) << c.spaced;
                continue;
            }
            EXPECT_EQ(tight->evaluateNumberRowInListInColumn(0, list, Num),
                      spaced->evaluateNumberRowInListInColumn(0, list, Num))
                << c.spaced;
        }
    }
    EXPECT_FALSE(compile(list, Num, "Min(1; 2)")->isError());
}
