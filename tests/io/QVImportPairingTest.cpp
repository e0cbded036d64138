// The pairing of a file's fields with a list's columns before the user
// chooses: by code, title, kind and place, never into a column whose type
// would lose most of a field's values; and the count of what a pairing
// would lose.
#include "io/QVImportPairing.h"

#include "io/QVFileParserVCF.h"

#include <gtest/gtest.h>

namespace {

using Column = QVImportPairing::Column;
using Field = QVImportPairing::Field;

const QList<Column> kShopColumns{{"artist", "Interprète", QVColumn::Text, 0},
                                 {"bought", "Acheté le", QVColumn::Date, 0},
                                 {"price", "Prix", QVColumn::Number, 0},
                                 {"shop", "Disquaire", QVColumn::Text, 0},
                                 {"mail", "E-mail", QVColumn::Text, 0}};

} // namespace

TEST(ImportPairing, FieldsGoByCodeTitleKindAndPlaceIntoColumnsThatKeepTheirValues)
{
    const QVImportMapping mapping;
    struct Case
    {
        const char *what;
        QList<Field> fields;
        QList<Column> columns;
        QStringList paired;
    };
    const QList<Case> cases{
        {"a shop is no date, an e-mail address no number; the birthday goes to the date column",
         {{"Nom complet", 0, {"Anne Roy", "Bruno Lac"}},
          {"Société", 0, {"Disques Martin 2", "Vinyles 12"}},
          {"e-mail", 0, {"anne@ici.fr"}},
          {"Anniversaire", 0, {"04/05/1990"}, QVColumn::Date}},
         kShopColumns,
         {"artist", "shop", "mail", "bought"}},
        {"by place, never back: a field no later column keeps stays unpaired",
         {{"", 0, {"a"}}, {"", 0, {"12", "13,5"}}, {"", 0, {"mot"}}},
         {{"t", "T", QVColumn::Text, 0}, {"n", "N", QVColumn::Number, 0}, {"d", "D", QVColumn::Date, 0}},
         {"t", "n", ""}},
        {"a title line loses one value of three: kept; two of three: not",
         {{"", 0, {"Montant", "12", "14"}}, {"", 0, {"Jour", "bien", "25/12/2023"}}},
         {{"n", "N", QVColumn::Number, 0}, {"d", "D", QVColumn::Date, 0}},
         {"n", ""}},
        {"a field without values goes anywhere", {{"", 0, {}}}, {{"d", "D", QVColumn::Date, 0}}, {"d"}},
        {"the column an import of cards made for a field's code takes it first",
         {{"Catégories", QVFileParserVCF::Categories, {"Amis"}}, {"Note", 0, {"x"}}},
         {{"note", "Note", QVColumn::Text, 0},
          {"groups", "Groupes", QVColumn::Text, QVFileParserVCF::Categories}},
         {"groups", "note"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QVImportPairing::pair(mapping, c.fields, c.columns), c.paired) << c.what;
}

TEST(ImportPairing, LostValuesAreThoseTheColumnsTypeDoesNotReadAsWritten)
{
    const QVImportMapping mapping;
    const QStringList values{"12", "", "douze", "Disques 2", "04/05/1990", "3 mars 2024"};
    EXPECT_EQ(QVImportPairing::lostValues(mapping, values, QVColumn::Text), 0);
    EXPECT_EQ(QVImportPairing::lostValues(mapping, values, QVColumn::Number), 4);
    // "Disques 2" is no date, though a lenient reading makes a day of it.
    EXPECT_FALSE(QVImportPairing::keepsValue(mapping, QStringLiteral("Disques 2"), QVColumn::Date));
    EXPECT_TRUE(QVImportPairing::keepsValue(mapping, QStringLiteral("04/05/1990"), QVColumn::Date));
    EXPECT_EQ(QVImportPairing::comparedTitle(QStringLiteral(" E-Mail ")),
              QVImportPairing::comparedTitle(QStringLiteral("email")));
    EXPECT_EQ(QVImportPairing::comparedTitle(QStringLiteral("Acheté le")),
              QVImportPairing::comparedTitle(QStringLiteral("ACHETE-LE")));
    EXPECT_NE(QVImportPairing::comparedTitle(QStringLiteral("Prix")),
              QVImportPairing::comparedTitle(QStringLiteral("Prix 2")));
}
