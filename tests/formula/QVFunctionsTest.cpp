// The catalogue's own rules, on lists written by the tests: what counts, the
// lookups, the help text and the insertion template.
#include "formula/QVFunctions.h"

#include "platform/QVBundle.h"
#include "platform/QVPropertyList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Range = QVStringAdditions::Range;

// A null name leaves the QVParameterName key out altogether, which is how the list describes an
// unnamed parameter. The catalogue then shows the word for its type instead, as in "<#Nb#>".
QVariantMap parameter(const QString &name, int type)
{
    QVariantMap p{{"QVParameterType", type}};
    if (!name.isNull())
        p.insert("QVParameterName", name);
    return p;
}

// Name and code are variants so that a test can write a value of the wrong kind, such as the code
// "5" as text.
QVariantMap function(const QVariant &name, const QVariant &code, int returnType,
                     const QVariantList &parameters = {}, const QVariantMap &more = {})
{
    QVariantMap f{{"QVFunctionName", name}, {"QVFunctionCode", code}, {"QVFunctionReturnType", returnType}};
    // A function without parameters has no QVFunctionParameters key at all, rather than an empty
    // array, so the catalogue must cope with the key being absent.
    if (!parameters.isEmpty())
        f.insert("QVFunctionParameters", parameters);
    // The extra keys go in last, so one that repeats a key set above replaces its value.
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        f.insert(it.key(), it.value());
    return f;
}

QVariantMap family(const QVariant &name, const QVariant &code, const QVariantList &functions)
{
    return {{"QVFamilyName", name}, {"QVFamilyCode", code}, {"QVFamilyFunctions", functions}};
}

// Builds the last argument of function(): the description together with further optional keys. The
// description is inserted after the copy, so it wins over one already in the map.
QVariantMap described(const QString &description, const QVariantMap &more = {})
{
    QVariantMap m = more;
    m.insert("QVFunctionDescription", description);
    return m;
}

// A list that exercises every rule: skipped families and functions, a
// repeated name, names differing only by case or accents, unnamed and
// any-typed parameters.
QVariantList fixtureList()
{
    const QVariantList one = {parameter("x", 2)};
    // Only the families with codes 1 and 7 count. The first gives four usable functions under
    // three names, because "Double" comes twice, and the second gives eight, so the index holds
    // eleven names. The order matters too: the "Double" with code 6 must follow the one with code
    // 3 for the test of repeated names.
    return {
        family("Général", 1,
               {function("Précédent", 1, 0, {}, described("Vaut # 1 et #1")), function("Ligne", 2, 2),
                function("Double", 3, 2, one, described("Premier double")), function("", 4, 2), // no name
                function("Zéro", 0, 2),                                                         // no code
                function("Texte", "5", 2), // code written as text
                function("Double", 6, 3, {parameter("t", 3)}, described("Second double"))}),
        family("", 2, {function("SansFamille", 1, 2)}),  // no family name
        family("Nulle", 0, {function("CodeNul", 1, 2)}), // no family code
        family("Vide", 6, {}),                           // no function
        family("Essais", 7,
               {function("Un", 1, 2, one,
                         described("  A#1 B#2 C#0 D#a E#12 F#", {{"QVFunctionFullName", "Un seul"}})),
                function("Mélange", 2, 4,
                         {parameter("n", 2), parameter("t", 3), parameter("d", 4), parameter("a", 0),
                          parameter(QString(), 2), parameter(QString(), 3), parameter(QString(), 4),
                          parameter(QString(), 0)}),
                function("Liste", 3, 2, {parameter("a", 2), parameter("b", 2)},
                         described("#1 puis #2", {{"QVFunctionParametersNumber", 1}})),
                function("Paires", 4, 2, {parameter("v", 2), parameter("p", 2)},
                         {{"QVFunctionParametersNumber", 2}}),
                function("Trois", 5, 2, {parameter("v", 2)}, {{"QVFunctionParametersNumber", 3}}),
                function("ÉTÉ", 6, 2), function("Casse", 7, 2), function("CASSE", 8, 2)}),
    };
}

// A bundle of its own in a scratch folder, French running, with words of
// its own for the parameter types so that the test sees they are read.
class QVFunctionsTest : public ::testing::Test
{
protected:
    // No function list is written here, so a test decides when one appears and can first see how
    // the catalogue behaves without it.
    void SetUp() override
    {
        ASSERT_TRUE(mRoot.isValid());
        ASSERT_TRUE(QDir(mRoot.path()).mkpath("French"));
        QFile strings(mRoot.filePath("French/Localizable.strings"));
        ASSERT_TRUE(strings.open(QIODevice::WriteOnly));
        // These short words differ from a parameter's own name, so the expected templates show
        // where each one is used: before the name in brackets, as in "(Nb)x", or alone when the
        // parameter has no name.
        strings.write("\"Function_Parameter_Number\" = \"Nb\";\n\"Function_Parameter_Text\" = \"Txt\";\n"
                      "\"Function_Parameter_Date\" = \"Dt\";\n\"Function_Parameter_Param\" = \"Prm\";\n");
        // Closing writes the buffered text to disk before the bundle is pointed at the folder.
        strings.close();
        QVBundle::mainBundle().setResourcePath(mRoot.path());
        QVBundle::mainBundle().setLanguageFolder("French");
    }
    // The main bundle outlives the test while the scratch folder is deleted with the fixture, so
    // both settings are cleared here and do not leave later tests pointing at a folder that is
    // gone.
    void TearDown() override
    {
        QVBundle::mainBundle().setResourcePath(QString());
        QVBundle::mainBundle().setLanguageFolder(QString());
    }
    // Writes or replaces the list of one language folder, creating the folder if needed. The list
    // is a plain variant so that a test can also write a root that is not an array. A failed
    // assertion here ends only this helper, though it still marks the test as failed.
    void writeList(const QVariant &list, const QString &folder = "French")
    {
        QDir(mRoot.path()).mkpath(folder);
        ASSERT_TRUE(QVPropertyList::toFile(list, mRoot.filePath(folder + "/QVFunctions.plist"),
                                           QVPropertyList::Format::XML));
    }

    // Each test has a fixture object of its own and so a folder of its own. The folder and its
    // contents are removed when that object is destroyed.
    QTemporaryDir mRoot;
};

QVColorValue colour(int type)
{
    return QVFunctions::colorForParameterType(type);
}

// The text and the colour of each run, for compact comparisons.
QList<std::pair<QString, QString>> runs(const QVAttributedString &text)
{
    QList<std::pair<QString, QString>> result;
    // A run stores its length but not its position, so the start is the sum of the lengths before
    // it. This holds as long as the runs follow each other without gaps from the start of the
    // string.
    qsizetype at = 0;
    for (const QVAttributedRun &run : text.runs) {
        QString attributes = run.font.name + u' ' + QString::number(run.font.size);
        // A run without a colour gets the font alone, which keeps "System 12" distinct from
        // "System 12 0,0,0". Components are scaled to 255 and rounded, so 0.25 gives 63.75 and is
        // written as 64.
        if (run.hasColor)
            attributes += QStringLiteral(" %1,%2,%3")
                              .arg(qRound(run.color.red * 255))
                              .arg(qRound(run.color.green * 255))
                              .arg(qRound(run.color.blue * 255));
        result.append({text.string.mid(at, run.length), attributes});
        at += run.length;
    }
    return result;
}

// The list is on disk before the catalogue is made, so the empty answers show that neither the
// constructor nor these accessors read it. The first lookup does.
TEST_F(QVFunctionsTest, NothingIsThereBeforeTheFirstLoad)
{
    writeList(fixtureList());
    QVFunctions catalogue;
    EXPECT_FALSE(catalogue.isLoaded());
    EXPECT_TRUE(catalogue.functions().isEmpty());
    EXPECT_TRUE(catalogue.functionsNames().isEmpty());
    EXPECT_TRUE(catalogue.index().isEmpty());
    // A lookup loads.
    EXPECT_NE(catalogue.findFunction(u"Ligne"), nullptr);
    EXPECT_TRUE(catalogue.isLoaded());
    EXPECT_EQ(catalogue.functions().size(), 5);
}

// One catalogue object goes through all the failures and then succeeds, which shows that a failed
// load is not remembered as the final answer.
TEST_F(QVFunctionsTest, AMissingOrMalformedListIsTriedAgain)
{
    QVFunctions catalogue;
    EXPECT_FALSE(catalogue.loadFunctions());
    // With no list to load, the lookups answer null, the help text has no value, the template is a
    // null string and the menu is empty.
    EXPECT_EQ(catalogue.findFunction(u"Ligne"), nullptr);
    EXPECT_EQ(catalogue.findFunctionInFunctionCode(1, 2), nullptr);
    EXPECT_FALSE(catalogue.functionDescription(u"Ligne").has_value());
    EXPECT_TRUE(catalogue.functionInsertStringIoParamRange(u"Ligne", nullptr).isNull());
    EXPECT_TRUE(catalogue.menuFamilies().isEmpty());

    // This file is a well-formed property list, but its root is a dictionary where an array of
    // families is expected.
    writeList(QVariantMap{{"QVFamilyName", "not an array"}});
    EXPECT_FALSE(catalogue.loadFunctions());
    QFile broken(mRoot.filePath("French/QVFunctions.plist"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The XML stops inside an open key, so this time the parser itself must fail. The file is
    // closed before the load so that the text has reached the disk.
    broken.write("<?xml version=\"1.0\"?><plist><array><dict><key>");
    broken.close();
    EXPECT_FALSE(catalogue.loadFunctions());

    writeList(fixtureList());
    EXPECT_TRUE(catalogue.loadFunctions());
    EXPECT_NE(catalogue.findFunction(u"Ligne"), nullptr);
}

TEST_F(QVFunctionsTest, OnlyWhatCountsIsIndexed)
{
    writeList(fixtureList());
    QVFunctions catalogue;
    ASSERT_TRUE(catalogue.loadFunctions());
    QStringList names = catalogue.functionsNames();
    // Sorting makes the check independent of the order in which the index gives its names. The
    // comparison goes by character code, so "CASSE" comes before "Casse" and "ÉTÉ" after all the
    // unaccented initials.
    names.sort();
    EXPECT_EQ(names, QStringList({"CASSE", "Casse", "Double", "Ligne", "Liste", "Mélange", "Paires",
                                  "Précédent", "Trois", "Un", "ÉTÉ"}));
    // Four reasons to be skipped: a function code of zero, a function code written as text, a
    // family with an empty name and a family code of zero.
    for (const char *skipped : {"Zéro", "Texte", "SansFamille", "CodeNul"})
        EXPECT_EQ(catalogue.findFunction(QString::fromUtf8(skipped)), nullptr) << skipped;
    // The family array is kept as read, skipped entries included.
    EXPECT_EQ(catalogue.functions().size(), 5);
    // The seven are the four usable functions plus the one without a name, the one with code zero
    // and the one whose code is text.
    EXPECT_EQ(catalogue.functions()[0].toMap()["QVFamilyFunctions"].toList().size(), 7);
}

TEST_F(QVFunctionsTest, TheLaterOfTwoFunctionsWithOneNameIsFound)
{
    writeList(fixtureList());
    QVFunctions catalogue;
    const QVFunctions::Entry *entry = catalogue.findFunction(u"Double");
    ASSERT_NE(entry, nullptr);
    // Both the code and the return type tell the two apart: the earlier "Double" has code 3 and
    // returns type 2, the later one has code 6 and returns type 3.
    EXPECT_EQ(entry->functionCode, 6u);
    EXPECT_EQ(entry->returnType, 3);
    // The earlier one is no longer in the index, not even by its codes ...
    EXPECT_EQ(catalogue.findFunctionInFunctionCode(1, 3), nullptr);
    // ... but the menu shows both, in file order.
    const QList<QVFunctions::Family> families = catalogue.menuFamilies();
    // The families with an empty name, with code zero or without functions are left out of the
    // menu, which takes five down to two.
    ASSERT_EQ(families.size(), 2);
    QStringList general;
    for (const QVFunctions::Entry &f : families[0].functions)
        general << f.name + u':' + QString::number(f.functionCode);
    // The menu applies the same rules to functions as the index does, except that a repeated name
    // is kept.
    EXPECT_EQ(general, QStringList({"Précédent:1", "Ligne:2", "Double:3", "Double:6"}));
}

TEST_F(QVFunctionsTest, EntriesCarryTheirFamilyAndTheirDictionary)
{
    writeList(fixtureList());
    QVFunctions catalogue;
    const QVFunctions::Entry *entry = catalogue.findFunction(u"Un");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->familyCode, 7u);
    EXPECT_EQ(entry->functionCode, 1u);
    // The family code fills the upper 16 bits and the function code the lower ones: 7 shifted left
    // by 16 is 0x70000, and adding 1 gives 0x70001.
    EXPECT_EQ(entry->operatorWord(), 0x70001u);
    EXPECT_EQ(entry->returnType, 2);
    EXPECT_EQ(entry->parameters, (QList<QVFunctions::Parameter>{{"x", 2}}));
    EXPECT_EQ(entry->menuTitle(), "Un seul");
    // The function's dictionary in the list has no family code. The catalogue adds it, so an
    // entry's dictionary tells which family it belongs to.
    EXPECT_EQ(entry->dictionary.value("QVFamilyCode").toLongLong(), 7);
    EXPECT_EQ(entry->dictionary.value("QVFunctionName").toString(), "Un");
    EXPECT_EQ(catalogue.findFunction(u"Ligne")->menuTitle(), "Ligne"); // no full name
}

TEST_F(QVFunctionsTest, NamesAreFoundWithoutRegardToCaseOrAccents)
{
    writeList(fixtureList());
    QVFunctions catalogue;
    struct Case
    {
        const char16_t *asked;
        quint32 family, code; // 0: not found
    } cases[] = {
        {u"Ligne", 1, 2},
        {u"ligne", 1, 2},
        {u"LIGNE", 1, 2},
        {u"précédent", 1, 1},
        {u"PRÉCÉDENT", 1, 1},
        {u"precedent", 1, 1},             // accents dropped
        {u"Pre\u0301ce\u0301dent", 1, 1}, // combining accents
        {u"été", 7, 6},
        {u"ete", 7, 6},
        {u"Casse", 7, 7}, // exact names first
        {u"CASSE", 7, 8},
        {u"Lign", 0, 0},
        {u"Lignes", 0, 0},
        {u"", 0, 0},
        {u"nil", 0, 0},
    };
    for (const Case &c : cases) {
        const QVFunctions::Entry *entry = catalogue.findFunction(QStringView(c.asked));
        // Zero can stand for "not found" because a family with code zero is never indexed.
        if (c.family == 0) {
            EXPECT_EQ(entry, nullptr) << QString::fromUtf16(c.asked).toStdString();
            continue;
        }
        ASSERT_NE(entry, nullptr) << QString::fromUtf16(c.asked).toStdString();
        EXPECT_EQ(entry->familyCode, c.family) << QString::fromUtf16(c.asked).toStdString();
        EXPECT_EQ(entry->functionCode, c.code) << QString::fromUtf16(c.asked).toStdString();
    }
    // Among names that differ only by case, a third spelling finds one of them.
    const QVFunctions::Entry *either = catalogue.findFunction(u"cAsSe");
    ASSERT_NE(either, nullptr);
    // Both names become the same key once case is ignored, and which of the two is kept under it
    // is deliberately left open. Only the exact spellings have a fixed answer.
    EXPECT_TRUE(either->name == "Casse" || either->name == "CASSE");
}

TEST_F(QVFunctionsTest, CodesFindTheirFunction)
{
    writeList(fixtureList());
    QVFunctions catalogue;
    struct Case
    {
        quint32 family, code;
        const char *name; // null: not found
    } cases[] = {
        {1, 1, "Précédent"},       {1, 2, "Ligne"}, {7, 2, "Mélange"}, {1, 6, "Double"}, {1, 0, nullptr},
        {0, 1, nullptr},           {2, 1, nullptr}, {7, 9, nullptr},   {1, 5, nullptr}, // the code written as
                                                                                        // text
        {0x10000 + 1, 1, nullptr}, // codes beyond 16 bits are not mixed up
    };
    for (const Case &c : cases) {
        // The family 0x10001 is there for the packed word. Shifted left by 16 and cut to 32 bits,
        // with code 1 added, it would become 0x10001, which is the word of "Précédent" in family
        // 1, so the lookup must not answer with that function.
        const QVFunctions::Entry *entry = catalogue.findFunctionInFunctionCode(c.family, c.code);
        if (!c.name) {
            EXPECT_EQ(entry, nullptr) << c.family << ":" << c.code;
            continue;
        }
        ASSERT_NE(entry, nullptr) << c.family << ":" << c.code;
        EXPECT_EQ(entry->name, QString::fromUtf8(c.name));
    }
}

TEST_F(QVFunctionsTest, InsertionTemplates)
{
    writeList(fixtureList());
    QVFunctions catalogue;
    // A range that none of the templates below produces, so an unchanged value proves that the
    // call did not write to it.
    const Range untouched{99, 7};
    struct Case
    {
        const char16_t *name;
        const char16_t *text;
        // Covers the first placeholder with its marks, counted in UTF-16 units. For
        // "Un(<#(Nb)x#>)" the name and the bracket take 3 units, so the location is 3, and
        // "<#(Nb)x#>" is 9 long. The "é" of "Mélange" is one unit, so its placeholder starts at 8.
        Range range;
    } cases[] = {
        {u"Ligne", u"Ligne()", untouched},
        {u"ligne", u"ligne()", untouched}, // the name as passed in
        {u"Un", u"Un(<#(Nb)x#>)", {3, 9}},
        {u"Liste", u"Liste(<#(Nb)a#>;<#(Nb)b#>)", {6, 9}},
        {u"Double", u"Double(<#(Txt)t#>)", {7, 10}},
        {u"Mélange", u"Mélange(<#(Nb)n#>;<#(Txt)t#>;<#(Dt)d#>;<#a#>;<#Nb#>;<#Txt#>;<#Dt#>;<#Prm#>)", {8, 9}},
    };
    for (const Case &c : cases) {
        // Reset for each function, otherwise a range left by the previous one could hide that
        // nothing was written.
        Range range = untouched;
        const QString text = catalogue.functionInsertStringIoParamRange(QStringView(c.name), &range);
        EXPECT_EQ(text, QString::fromUtf16(c.text));
        EXPECT_EQ(range, c.range) << text.toStdString();
        if (range != untouched) {
            EXPECT_TRUE(text.mid(range.location, range.length).startsWith("<#") &&
                        text.mid(range.location, range.length).endsWith("#>"));
        }
        // The range is optional.
        EXPECT_EQ(catalogue.functionInsertStringIoParamRange(QStringView(c.name), nullptr), text);
    }
    Range range = untouched;
    // An unknown name gives a null string, not an empty pair of brackets, and leaves the caller's
    // range alone.
    EXPECT_TRUE(catalogue.functionInsertStringIoParamRange(u"Inconnue", &range).isNull());
    EXPECT_EQ(range, untouched);
}

TEST_F(QVFunctionsTest, HelpTextHeadings)
{
    writeList(fixtureList());
    QVFunctions catalogue;
    struct Case
    {
        const char16_t *name;
        const char16_t *heading;
    } cases[] = {
        {u"Ligne", u"Ligne()\n"},
        {u"LIGNE", u"LIGNE()\n"},
        {u"Un", u"Un(x)\n"},
        {u"Liste", u"Liste(a;b;...)\n"},   // parameters number 1
        {u"Paires", u"Paires(v;p;...)\n"}, // 2
        {u"Trois", u"Trois(v)\n"},         // any other: nothing more
        {u"Mélange", u"Mélange(n;t;d;a;Nb;Txt;Dt;Prm)\n"},
    };
    for (const Case &c : cases) {
        const std::optional<QVAttributedString> help = catalogue.functionDescription(QStringView(c.name));
        ASSERT_TRUE(help.has_value());
        // Each expected heading ends with its line end, so the comparison also proves that nothing
        // follows the bracket: "Trois(v)" with ";..." added would not match. The name appears as
        // it was asked for, hence "LIGNE()".
        EXPECT_TRUE(help->string.startsWith(QString::fromUtf16(c.heading))) << help->string.toStdString();
    }
    EXPECT_FALSE(catalogue.functionDescription(u"Inconnue").has_value());
}

TEST_F(QVFunctionsTest, HelpTextAttributes)
{
    writeList(fixtureList());
    QVFunctions catalogue;
    const std::optional<QVAttributedString> help = catalogue.functionDescription(u"Liste");
    ASSERT_TRUE(help.has_value());
    // Only the parameter names are coloured, in the heading and again where the description's "#1"
    // and "#2" were replaced. The dots share a run with the separator before them and the closing
    // bracket after them. The second line end already has the body font, because it belongs to the
    // description.
    const QList<std::pair<QString, QString>> expected = {
        {"Liste(", "System-Bold 14"},    {"a", "System-Bold 14 0,0,255"}, {";", "System-Bold 14"},
        {"b", "System-Bold 14 0,0,255"}, {";...)\n", "System-Bold 14"},   {"\n", "System 12"},
        {"a", "System 12 0,0,255"},      {" puis ", "System 12"},         {"b", "System 12 0,0,255"},
    };
    EXPECT_EQ(runs(*help), expected);

    const std::optional<QVAttributedString> mixed = catalogue.functionDescription(u"Mélange");
    ASSERT_TRUE(mixed.has_value());
    const QList<std::pair<QString, QString>> colours = runs(*mixed);
    // The heading's runs alternate between plain text and parameter names, starting with
    // "Mélange(" at index 0. Parameter n is therefore at index 2n-1, which puts the first four,
    // one of each type, at 1, 3, 5 and 7. The assertion keeps those indexes within the list.
    ASSERT_GE(colours.size(), 16);
    EXPECT_EQ(colours[1].second, "System-Bold 14 0,0,255");   // number
    EXPECT_EQ(colours[3].second, "System-Bold 14 128,64,0");  // text
    EXPECT_EQ(colours[5].second, "System-Bold 14 0,128,0");   // date
    EXPECT_EQ(colours[7].second, "System-Bold 14 255,127,0"); // any
    EXPECT_EQ(colour(2).space, QVColorValue::DeviceRGB);
    EXPECT_EQ(colour(2).alpha, 1.0);
    // The first line end is also the last character, so even the blank line that separates heading
    // and body is missing.
    EXPECT_EQ(mixed->string.size(), mixed->string.indexOf(u'\n') + 1); // no description, no body
}

// The digits after "#" are read as one number. "E#12" therefore asks for parameter 12 and leaves
// "E", whereas reading "#1" alone would give "Ex2".
TEST_F(QVFunctionsTest, HelpTextParameterMarks)
{
    writeList(fixtureList());
    QVFunctions catalogue;
    struct Case
    {
        const char16_t *name;
        const char16_t *body; // after the heading and the line end
    } cases[] = {
        // One parameter: #1 is its name, #2, #0 and #12 name nothing, a "#"
        // before a letter or at the end is dropped; blanks are trimmed.
        {u"Un", u"Ax B C Da E F"},
        {u"Liste", u"a puis b"},
        // Without parameters the description stands as written.
        {u"Précédent", u"Vaut # 1 et #1"},
        {u"Double", u"Second double"},
    };
    for (const Case &c : cases) {
        const std::optional<QVAttributedString> help = catalogue.functionDescription(QStringView(c.name));
        ASSERT_TRUE(help.has_value());
        // Skips the heading's own line end and the blank line after it. In "Un(x)\n\nAx B" the
        // first line end is at 5, so the body starts at 7.
        const qsizetype bodyStart = help->string.indexOf(u'\n') + 2;
        EXPECT_EQ(help->string.mid(bodyStart), QString::fromUtf16(c.body));
        EXPECT_EQ(help->string.mid(bodyStart - 2, 2), "\n\n");
    }
}

TEST_F(QVFunctionsTest, OtherLanguagesAreReadIntoIndexesOfTheirOwn)
{
    writeList(fixtureList());
    // The English list gives its two functions in the opposite order of codes, so a match by
    // position would pair "Ligne" with the wrong name. Only the codes connect the two lists.
    writeList(QVariantList{family("General", 1, {function("Row", 2, 2), function("Previous", 1, 0)})},
              "English");
    QVFunctions catalogue;
    struct Case
    {
        unsigned language;
        const char *rowName; // null: no list
    } cases[] = {{0, "Ligne"}, {1, "Row"}, {2, "Ligne"}, {3, nullptr}, {4, nullptr}, {9, "Ligne"}};
    for (const Case &c : cases) {
        // Languages 0, 2 and 9 all read the French list, so 0 and a number outside the known ones
        // fall back to it. Languages 3 and 4 are known but have no list here, and they give no
        // value instead of falling back.
        const std::optional<QVFunctions::Index> index = QVFunctions::loadFunctionsForLanguage(c.language);
        if (!c.rowName) {
            EXPECT_FALSE(index.has_value()) << c.language;
            continue;
        }
        ASSERT_TRUE(index.has_value()) << c.language;
        // The entry belongs to the index and is used only while that index is alive, within this
        // pass of the loop.
        const QVFunctions::Entry *row = index->findFunctionInFunctionCode(1, 2);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->name, c.rowName);
        // Finding the same entry by its name in capitals shows that an index read for another
        // language ignores case just as the catalogue does.
        EXPECT_EQ(QVFunctions::findFunctionForLanguageInFunction(*index, QString(c.rowName).toUpper()), row);
    }
    // The catalogue itself stays unloaded.
    EXPECT_FALSE(catalogue.isLoaded());

    // A translation goes from the name to its codes in the first list and from the codes to the
    // name in the second: "ligne" is 1:2 in French, and 1:2 is "Row" in English. The result has
    // the catalogue's spelling, not the case that was typed.
    EXPECT_EQ(QVFunctions::translatedFunctionName(u"ligne", 2, 1), "Row");
    EXPECT_EQ(QVFunctions::translatedFunctionName(u"PREVIOUS", 1, 2), "Précédent");
    // "Double" stands for 1:6 in the French index, and the English family has only the codes 1 and
    // 2.
    EXPECT_TRUE(QVFunctions::translatedFunctionName(u"Double", 2, 1).isNull()); // no counterpart
    EXPECT_TRUE(QVFunctions::translatedFunctionName(u"Row", 1, 3).isNull());    // no Spanish list
    EXPECT_TRUE(QVFunctions::translatedFunctionName(u"Inconnue", 2, 1).isNull());
}

// Comparing addresses shows that repeated calls give the same object rather than equal copies, so
// what one caller loads is there for the next.
TEST_F(QVFunctionsTest, TheSharedCatalogueIsOne)
{
    EXPECT_EQ(&QVFunctions::sharedManager(), &QVFunctions::sharedManager());
}

} // namespace
