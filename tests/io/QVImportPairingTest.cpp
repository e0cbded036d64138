// The pairing of a file's fields with a list's columns before the user
// chooses: by code and title, a card's field by what it holds, then by
// place, never into a column whose type would lose most of a field's
// values; and the count of what a pairing would lose.
#include "io/QVImportPairing.h"

#include "io/QVFileParserVCF.h"

#include <gtest/gtest.h>

namespace {

using Column = QVImportPairing::Column;
using Field = QVImportPairing::Field;

// Each column gives its code, its title, its type and the code of a card's field, 0 for none. The
// order matters to the first case: the shop "Disques Martin 2" has to step over a date and a
// number column to reach "shop", and the date, with no free column after that, comes back to
// "bought". "price" is left without a field.
const QList<Column> kShopColumns{{"artist", "Interprète", QVColumn::Text, 0},
                                 {"bought", "Acheté le", QVColumn::Date, 0},
                                 {"price", "Prix", QVColumn::Number, 0},
                                 {"shop", "Disquaire", QVColumn::Text, 0},
                                 {"mail", "E-mail", QVColumn::Text, 0}};

} // namespace

TEST(ImportPairing, FieldsGoByCodeTitleAndPlaceIntoColumnsThatKeepTheirValues)
{
    const QVImportMapping mapping;
    struct Case
    {
        const char *what;
        // A field gives its title, its card code or 0, its sample values and, where a case needs
        // it, a type.
        QList<Field> fields;
        QList<Column> columns;
        // One column code per field, in the order of the fields and not of the columns; an empty
        // string stands for a field left unpaired.
        QStringList paired;
    };
    // The third case, traced: "Loyer" steps over the date column to "t"; the date finds only the
    // number column after it and goes back to "d"; the numbers then go on to "n", so going back
    // does not move the place from which the next field looks.
    const QList<Case> cases{
        {"by place after the titles: a shop is no date nor a number; the date goes back to the free column "
         "of dates",
         {{"Nom complet", 0, {"Anne Roy", "Bruno Lac"}},
          {"Société", 0, {"Disques Martin 2", "Vinyles 12"}},
          {"e-mail", 0, {"anne@ici.fr"}},
          {"Anniversaire", 0, {"04/05/1990"}, QVColumn::Date}},
         kShopColumns,
         {"artist", "shop", "mail", "bought"}},
        {"by place: a field no free column keeps stays unpaired",
         {{"", 0, {"a"}}, {"", 0, {"12", "13,5"}}, {"", 0, {"mot"}}},
         {{"t", "T", QVColumn::Text, 0}, {"n", "N", QVColumn::Number, 0}, {"d", "D", QVColumn::Date, 0}},
         {"t", "n", ""}},
        {"by place: a field no later column keeps goes back to the first free one that does; the next goes on",
         {{"", 0, {"Loyer"}}, {"", 0, {"04/05/1990"}, QVColumn::Date}, {"", 0, {"12", "13,5"}}},
         {{"d", "D", QVColumn::Date, 0}, {"t", "T", QVColumn::Text, 0}, {"n", "N", QVColumn::Number, 0}},
         {"t", "d", "n"}},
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

// Checks the count of lost values and the test of a single value that it rests on, then the form
// in which titles are compared.
TEST(ImportPairing, LostValuesAreThoseTheColumnsTypeDoesNotReadAsWritten)
{
    const QVImportMapping mapping;
    const QStringList values{"12", "", "douze", "Disques 2", "04/05/1990", "3 mars 2024"};
    EXPECT_EQ(QVImportPairing::lostValues(mapping, values, QVColumn::Text), 0);
    // "12" and the empty value are kept; the four others are lost. "Disques 2" is among them
    // although it holds a digit: the value has to read as a number as a whole.
    EXPECT_EQ(QVImportPairing::lostValues(mapping, values, QVColumn::Number), 4);
    // "Disques 2" is no date, though a lenient reading makes a day of it.
    EXPECT_FALSE(QVImportPairing::keepsValue(mapping, QStringLiteral("Disques 2"), QVColumn::Date));
    EXPECT_TRUE(QVImportPairing::keepsValue(mapping, QStringLiteral("04/05/1990"), QVColumn::Date));
    // Case, outer spaces and the hyphen do not count in a compared title.
    EXPECT_EQ(QVImportPairing::comparedTitle(QStringLiteral(" E-Mail ")),
              QVImportPairing::comparedTitle(QStringLiteral("email")));
    // Accents do not count either, and a space and a hyphen compare alike.
    EXPECT_EQ(QVImportPairing::comparedTitle(QStringLiteral("Acheté le")),
              QVImportPairing::comparedTitle(QStringLiteral("ACHETE-LE")));
    // A digit does count, so that two numbered columns are not taken for one another.
    EXPECT_NE(QVImportPairing::comparedTitle(QStringLiteral("Prix")),
              QVImportPairing::comparedTitle(QStringLiteral("Prix 2")));
}

// A column's title pairs it with a field whose title begins or holds it (or
// is begun or held by it), before any pairing by place; a column whose title
// tells what it holds never takes a card's field that holds something else,
// by title or by place, and a card's field goes to the column of what it
// holds. A line's field goes by place to any column that keeps its values.
TEST(ImportPairing, TitlesThatGoOnAndWhatAColumnHoldsDecideBeforePlace)
{
    const QVImportMapping mapping;
    // Makes each title serve as the column's code too, so that the expected pairs below read as
    // titles. The columns are all text with no card code: neither type nor code can decide, which
    // leaves titles, what they say and place.
    const auto textColumns = [](std::initializer_list<const char *> titles) {
        QList<Column> columns;
        for (const char *title : titles)
            columns.append({QString::fromUtf8(title), QString::fromUtf8(title), QVColumn::Text, 0});
        return columns;
    };
    // "Prénom" stands second on purpose: no field of the first case matches it, so it is the
    // column left for the company.
    const QList<Column> book = textColumns({"Nom", "Prénom", "Adresse", "Code postal", "Ville", "Téléphone",
                                            "Courriel"});
    // An address field's code joins its kind, its place and a number that tells its parts apart,
    // such as 0x30 for the street and 0x40 for the town.
    constexpr quint32 home = QVFileParserVCF::Home;
    struct Case
    {
        const char *what;
        QList<Field> fields;
        QList<Column> columns;
        QStringList paired;
    };
    // In the first case "E-mail (bureau)" reaches "Courriel" by what it holds, as the titles share
    // no word; eight fields for seven columns leave the country unpaired. In the second, "Ville"
    // takes the column of the same title although "Ville de naissance" comes first and begins with
    // it; the latter goes to the column that holds it. In the third, "CP" begins "CPAM" but is too
    // short to match, so place gives it "Notes". In the fifth, "Amis," finds only a date and a
    // number column left and stays unpaired.
    const QList<Case> cases{
        {"cards into an address book: each field where it belongs, the company by place into the column left",
         {{"Nom complet", QVFileParserVCF::FormattedName, {"Anne Roy"}},
          {"Société", QVFileParserVCF::Organization, {"Disques Martin"}},
          {"E-mail (bureau)", QVFileParserVCF::EMail | QVFileParserVCF::Work, {"anne@ici.fr"}},
          {"Portable", QVFileParserVCF::Telephone | QVFileParserVCF::Mobile, {"06 12 34 56 78"}},
          {"Rue (domicile)", QVFileParserVCF::Address | home | 0x30, {"12 rue des Lilas"}},
          {"Ville (domicile)", QVFileParserVCF::Address | home | 0x40, {"Lyon"}},
          {"Code postal (domicile)", QVFileParserVCF::Address | home | 0x60, {"69001"}},
          {"Pays (domicile)", QVFileParserVCF::Address | home | 0x70, {"France"}}},
         book,
         {"Nom", "Prénom", "Courriel", "Téléphone", "Adresse", "Ville", "Code postal", ""}},
        {"a whole title first, then one that begins, then one that holds; either way round",
         {{"Tél.", 0, {"0612345678"}}, {"Ville de naissance", 0, {"Lyon"}}, {"Ville", 0, {"Paris"}},
          {"Mail", 0, {"a@b.fr"}}},
         textColumns({"Téléphone mobile", "Ville", "Lieu : ville de naissance", "Adresse mail"}),
         {"Téléphone mobile", "Lieu : ville de naissance", "Ville", "Adresse mail"}},
        {"titles of fewer than three letters match only whole",
         {{"CP", 0, {"75001"}}},
         textColumns({"Notes", "CPAM"}),
         {"Notes"}},
        {"a line's untitled fields go by place, whatever the columns' titles",
         {{"", 0, {"06 12 34 56 78"}}, {"", 0, {"Anne Roy", "Bruno Lac"}}, {"", 0, {"anne@ici.fr"}}},
         textColumns({"Code postal", "Téléphone", "Courriel", "Notes"}),
         {"Code postal", "Téléphone", "Courriel"}},
        {"a card's fields left go by place into the columns left whose type keeps them, whatever their titles",
         {{"Nom", QVFileParserVCF::NameParts | 0x10, {"Roux"}},
          {"Prénom", QVFileParserVCF::NameParts | 0x20, {"Anne"}},
          {"Nom complet", QVFileParserVCF::FormattedName, {"Anne Roux"}},
          {"Catégories", QVFileParserVCF::Categories, {"Amis,"}}},
         {{"Client", "Client", QVColumn::Text, 0},
          {"Région", "Région", QVColumn::Text, 0},
          {"Ville", "Ville", QVColumn::Text, 0},
          {"Commande", "Commande", QVColumn::Date, 0},
          {"Montant", "Montant", QVColumn::Number, 0}},
         {"Client", "Région", "Ville", ""}},
        {"a number column's title says nothing its type does not",
         {{"", 0, {"3"}}},
         {{"n", "Nombre", QVColumn::Number, 0}},
         {"n"}},
    };
    // A failed case prints its description and the loop goes on, so one run shows every case that
    // fails.
    for (const Case &c : cases)
        EXPECT_EQ(QVImportPairing::pair(mapping, c.fields, c.columns), c.paired) << c.what;
}
