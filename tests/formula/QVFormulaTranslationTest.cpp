// Translating the function names of formulas between the shipped languages:
// only the names of function calls change, never quoted texts or column
// references, and short names never inside other words.
#include "FormulaTestList.h"

#include "formula/QVFormulaTranslation.h"
#include "support/TestNames.h"

using namespace FormulaTest;

namespace {

enum TranslationLanguage : unsigned
{
    English = 1,
    French = 2,
    Spanish = 3,
    German = 4
};

struct TranslationCase
{
    unsigned from;
    unsigned to;
    const char *text;
    const char *expected;
    bool changed;
};

class Translation : public ::testing::TestWithParam<TranslationCase>
{
};

TEST_P(Translation, Names)
{
    const TranslationCase &c = GetParam();
    const auto result = QVFormulaTranslation::translateFunctionNames(QString::fromUtf8(c.text), c.from, c.to);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->text.toStdString(), c.expected) << c.text;
    EXPECT_EQ(result->changed, c.changed) << c.text;
}

const TranslationCase kTranslationCases[] = {
    {French, English, "Si([Rang 1]>0;Abs([Rang 1]);Racine(2))", "If([Rang 1]>0;Abs([Rang 1]);Sqrt(2))", true},
    {Spanish, English, "Y(1;O(0;1))", "And(1;Or(0;1))", true},
    {English, Spanish, "And(1;Or(0;1))", "Y(1;O(0;1))", true},
    {German, French, "Wenn(1;2;3)", "Si(1;2;3)", true},
    {French, English, "Année(Aujourdhui())", "Year(Today())", true},
    // Blanks between the name and "(" stay; any case is recognised.
    {French, English, "Racine (4)+racine\n(9)", "Sqrt (4)+Sqrt\n(9)", true},
    // Quoted texts and column references never change.
    {Spanish, English, "Concatenar(\"Y(\";[Y])", "Concat(\"Y(\";[Y])", true},
    {French, English, "Abs([Si (1)])", "Abs([Si (1)])", true},
    {French, English, "Concaténer(\"Si(\";\"Racine(2)\")", "Concat(\"Si(\";\"Racine(2)\")", true},
    // A short name is a whole token, never part of another word.
    {Spanish, English, "Hoy()", "Today()", true},
    {Spanish, English, "AñosEntre(Hoy();Fecha(1;1;2000))", "YearsBetween(Today();Date(1;1;2000))", true},
    {English, Spanish, "If(Y>0;1;2)", "Si(Y>0;1;2)", true},
    // A name the other language writes the same way (whatever its case) stays
    // as written.
    {French, English, "abs(1)", "abs(1)", true},
    // Names without "(" and unknown names stay; nothing known, nothing changed.
    {French, English, "[Rang 1]+1", "[Rang 1]+1", false},
    {French, English, "Racine + Foo(1)", "Racine + Foo(1)", false},
    {French, English, "", "", false},
    // A text left open runs to the end.
    {French, English, "Si(1;\"Racine(2)", "If(1;\"Racine(2)", true},
    {French, English, "Si(1 ? Racine(2))", "If(1 ? Sqrt(2))", true},
};

INSTANTIATE_TEST_SUITE_P(Table, Translation, ::testing::ValuesIn(kTranslationCases),
                         TestNames::by<TranslationCase>([](const TranslationCase &c) -> std::string {
                             return std::string(c.text) + " from " + std::to_string(c.from) + " to " +
                                    std::to_string(c.to);
                         }));

TEST(Translation, ATranslatedFormulaComputesTheSame)
{
    TestList list;
    const int own = list.addColumn(1, TestList::NumberColumn, "N", {kNaN});
    list.addColumn(2, TestList::NumberColumn, "A", {-4.0});
    const auto translated = QVFormulaTranslation::translateFunctionNames(
        QStringLiteral("Si([Rang 2]<0;Racine(Abs([Rang 2]));Moyenne(1;2))"), French, English);
    ASSERT_TRUE(translated.has_value());
    const QVExpressionPtr tree = compile(list, own, translated->text);
    ASSERT_FALSE(tree->isError()) << describe(tree).toStdString();
    EXPECT_EQ(tree->evaluateNumberRowInListInColumn(0, list, own), 2);
}

TEST(Translation, CodesTheOtherCatalogueLacks)
{
    const QVariantList from = {QVariantMap{
        {"QVFamilyName", "F"},
        {"QVFamilyCode", 1},
        {"QVFamilyFunctions",
         QVariantList{
             QVariantMap{{"QVFunctionName", "Un"}, {"QVFunctionCode", 1}, {"QVFunctionReturnType", 2}},
             QVariantMap{{"QVFunctionName", "Deux"}, {"QVFunctionCode", 2}, {"QVFunctionReturnType", 2}}}},
    }};
    const QVariantList to = {QVariantMap{
        {"QVFamilyName", "F"},
        {"QVFamilyCode", 1},
        {"QVFamilyFunctions",
         QVariantList{
             QVariantMap{{"QVFunctionName", "One"}, {"QVFunctionCode", 1}, {"QVFunctionReturnType", 2}}}},
    }};
    const auto result = QVFormulaTranslation::translateFunctionNames(
        QStringLiteral("Un()+Deux()"), QVFunctions::Index::fromPropertyList(from),
        QVFunctions::Index::fromPropertyList(to), u'.');
    EXPECT_EQ(result.text, "One()+Deux()");
    EXPECT_TRUE(result.changed);
}

TEST(Translation, NumbersAreReadAsTheCompilerReadsThem)
{
    // With "," as the decimal separator "1,5e2" is one number; the letters of
    // an exponent are never taken for a name.
    const auto result = QVFunctions::loadFunctionsForLanguage(French);
    ASSERT_TRUE(result.has_value());
    const QVFunctions::Index english = *QVFunctions::loadFunctionsForLanguage(English);
    const auto translated =
        QVFormulaTranslation::translateFunctionNames(QStringLiteral("1,5e2+Abs(2)"), *result, english, u',');
    EXPECT_EQ(translated.text, "1,5e2+Abs(2)");
}

} // namespace
