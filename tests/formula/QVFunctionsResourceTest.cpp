// The catalogues shipped in the bundle: every language's list reads, holds
// every function the formulas need with the types the compiler expects, and
// agrees with the other languages; names can be typed and translated.
#include "formula/QVFunctions.h"

#include "platform/QVBundle.h"
#include "values/QVTextFolding.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <map>

namespace {

using Entry = QVFunctions::Entry;
using Range = QVStringAdditions::Range;

constexpr unsigned kLanguages[] = {QVBundle::English, QVBundle::French, QVBundle::Spanish, QVBundle::German};

QString folder(unsigned language)
{
    return QVBundle::folderForLanguage(QVBundle::Language(language));
}

// What the compiler needs of each function: the result type, and either the
// exact parameter types or, for the functions that take a list of
// arguments, the type of every listed one.
struct Required
{
    quint32 family;
    std::vector<quint32> codes;
    int result;
    std::vector<int> parameters; // for a list: one element, the type of every member
    bool list = false;
};

const std::vector<Required> &required()
{
    static const std::vector<Required> table = {
        {1, {1}, 0, {}},
        {1, {2}, 2, {}},
        {2, {1, 2, 81, 82}, 2, {2}, true},
        {2, {17, 18}, 2, {2, 2, 2}},
        {2, {33, 34, 35, 36, 37, 38, 39, 40, 41, 49, 50, 51, 52, 65, 66, 67, 68}, 2, {2}},
        {2, {69}, 2, {2, 2}},
        {3, {1, 5}, 2, {3}},
        {3, {2}, 3, {2}},
        {3, {3}, 2, {3, 3, 2}},
        {3, {4}, 3, {3, 3, 2}},
        {3, {6}, 2, {3, 3}},
        {3, {7}, 3, {3, 2, 2}},
        {3, {8, 9}, 3, {3, 2}},
        {3, {10}, 3, {3}, true},
        {3, {11}, 3, {3}},
        {4, {1, 2, 3, 4, 5, 6}, 2, {4}},
        {4, {17, 18, 19, 20, 21, 22}, 4, {4, 2}},
        {4, {33, 34, 35, 36, 37, 38}, 2, {4, 4}},
        {4, {49}, 4, {}},
        {4, {65}, 4, {2, 2, 2}},
        {5, {1}, 0, {2, 0, 0}},
        {5, {2, 3, 4}, 2, {2}, true},
        {5, {5}, 2, {0}},
    };
    return table;
}

// Loads one language's catalogue as the running one.
class QVFunctionsResourceTest : public ::testing::Test
{
protected:
    void TearDown() override { QVBundle::mainBundle().setLanguageFolder(QString()); }

    QVFunctions &catalogue(unsigned language)
    {
        QVBundle::mainBundle().setLanguageFolder(folder(language));
        auto &slot = mCatalogues[language];
        if (!slot)
            slot = std::make_unique<QVFunctions>();
        return *slot;
    }

    std::map<unsigned, std::unique_ptr<QVFunctions>> mCatalogues;
};

QVFunctions::Index indexOf(unsigned language)
{
    std::optional<QVFunctions::Index> index = QVFunctions::loadFunctionsForLanguage(language);
    return index ? std::move(*index) : QVFunctions::Index();
}

// The parameter numbers a description refers to.
QSet<int> marks(const QString &description)
{
    static const QRegularExpression mark(QStringLiteral("#(\\d+)"));
    QSet<int> numbers;
    for (const QRegularExpressionMatch &m : mark.globalMatch(description))
        numbers.insert(m.captured(1).toInt());
    return numbers;
}

TEST_F(QVFunctionsResourceTest, EveryLanguageLoads)
{
    for (unsigned language : kLanguages) {
        QVFunctions &functions = catalogue(language);
        ASSERT_TRUE(functions.loadFunctions()) << folder(language).toStdString();
        EXPECT_EQ(functions.functions().size(), 5) << folder(language).toStdString();
        EXPECT_EQ(functions.functionsNames().size(), 62) << folder(language).toStdString();
        // Nothing in the shipped lists is skipped: every family and function counts.
        const QList<QVFunctions::Family> families = functions.menuFamilies();
        qsizetype count = 0;
        for (const QVFunctions::Family &family : families) {
            EXPECT_FALSE(family.name.isEmpty());
            EXPECT_FALSE(family.functions.isEmpty());
            count += family.functions.size();
        }
        EXPECT_EQ(families.size(), 5);
        EXPECT_EQ(count, 62) << folder(language).toStdString();
    }
}

TEST_F(QVFunctionsResourceTest, EveryRequiredFunctionIsThereWithItsTypes)
{
    for (unsigned language : kLanguages) {
        const QVFunctions::Index index = indexOf(language);
        const std::string where = folder(language).toStdString();
        QSet<quint32> expected;
        for (const Required &r : required()) {
            for (quint32 code : r.codes) {
                const std::string what = where + " " + std::to_string(r.family) + ":" + std::to_string(code);
                expected.insert((r.family << 16) + code);
                const Entry *entry = index.findFunctionInFunctionCode(r.family, code);
                ASSERT_NE(entry, nullptr) << what;
                EXPECT_EQ(entry->returnType, r.result) << what;
                if (r.list) {
                    // The compiler reads any number of members; the listed
                    // ones only make the help text and the template.
                    EXPECT_GE(entry->parameters.size(), 2) << what;
                    for (const QVFunctions::Parameter &p : entry->parameters)
                        EXPECT_EQ(p.type, r.parameters[0]) << what;
                    EXPECT_TRUE(entry->takesMoreParameters()) << what;
                    if (code == 82 && r.family == 2) {
                        EXPECT_EQ(entry->parameters.size() % 2, 0) << what; // pairs
                    }
                } else {
                    std::vector<int> types;
                    for (const QVFunctions::Parameter &p : entry->parameters)
                        types.push_back(p.type);
                    EXPECT_EQ(types, r.parameters) << what;
                    EXPECT_FALSE(entry->takesMoreParameters()) << what;
                }
            }
        }
        // And nothing else: a code the expression nodes do not know would
        // compile into a function that answers nothing.
        QSet<quint32> present;
        for (const Entry &entry : index.entries())
            present.insert(entry.operatorWord());
        EXPECT_EQ(present, expected) << where;
    }
}

TEST_F(QVFunctionsResourceTest, TheLanguagesAgree)
{
    const QVFunctions::Index reference = indexOf(QVBundle::French);
    ASSERT_FALSE(reference.isEmpty());
    for (unsigned language : kLanguages) {
        const QVFunctions::Index index = indexOf(language);
        const std::string where = folder(language).toStdString();
        ASSERT_EQ(index.size(), reference.size()) << where;
        for (qsizetype i = 0; i < reference.size(); ++i) {
            const Entry &a = reference.entries()[i];
            const Entry &b = index.entries()[i];
            const std::string what = where + " " + b.name.toStdString() + " / " + a.name.toStdString();
            // Same functions in the same order, so that menus line up.
            EXPECT_EQ(b.operatorWord(), a.operatorWord()) << what;
            EXPECT_EQ(b.returnType, a.returnType) << what;
            EXPECT_EQ(b.parametersNumber, a.parametersNumber) << what;
            ASSERT_EQ(b.parameters.size(), a.parameters.size()) << what;
            for (qsizetype p = 0; p < a.parameters.size(); ++p)
                EXPECT_EQ(b.parameters[p].type, a.parameters[p].type) << what << " parameter " << p + 1;
            // A translated help text speaks of the same parameters.
            EXPECT_EQ(marks(b.description), marks(a.description)) << what;
        }
    }
}

TEST_F(QVFunctionsResourceTest, NamesCanBeTypedInFormulas)
{
    for (unsigned language : kLanguages) {
        const QVFunctions::Index index = indexOf(language);
        QSet<QString> folded;
        for (const Entry &entry : index.entries()) {
            const std::string what = folder(language).toStdString() + " " + entry.name.toStdString();
            ASSERT_FALSE(entry.name.isEmpty()) << what;
            // The compiler reads a name as a run of letters and digits, and
            // so does the translation of formulas between languages, by its
            // own narrower test; a leading digit would be read as a number.
            EXPECT_FALSE(entry.name.front().isDigit()) << what;
            for (QChar c : entry.name) {
                EXPECT_TRUE(c.isLetterOrNumber()) << what;
                EXPECT_TRUE(QV_IsAlphaNum(c.unicode())) << what;
            }
            EXPECT_NE(entry.name.compare(QLatin1String("nil"), Qt::CaseInsensitive), 0) << what;
            // Names typed without accents or in any case find one function only.
            const QString key = QVStringAdditions::uppr_str_diac(entry.name);
            EXPECT_FALSE(folded.contains(key)) << what;
            folded.insert(key);
            // Help texts and parameter names are there for every function.
            EXPECT_FALSE(entry.description.trimmed().isEmpty()) << what;
            EXPECT_EQ(entry.description, entry.description.trimmed()) << what;
            for (int n : marks(entry.description))
                EXPECT_TRUE(n >= 1 && n <= entry.parameters.size()) << what << " #" << n;
            for (const QVFunctions::Parameter &p : entry.parameters)
                EXPECT_FALSE(p.name.isEmpty()) << what;
            // Placeholders must not end early.
            for (const QVFunctions::Parameter &p : entry.parameters)
                EXPECT_FALSE(p.name.contains(QLatin1String("#>"))) << what;
        }
    }
}

TEST_F(QVFunctionsResourceTest, LookupsByNameInEachLanguage)
{
    struct Case
    {
        unsigned language;
        const char16_t *typed;
        quint32 family, code;
    } cases[] = {
        {QVBundle::French, u"moyenne", 2, 81},    {QVBundle::French, u"MOYENNEPONDEREE", 2, 82},
        {QVBundle::French, u"annee", 4, 1},       {QVBundle::French, u"Année", 4, 1},
        {QVBundle::French, u"aujourdhui", 4, 49}, {QVBundle::French, u"concatener", 3, 10},
        {QVBundle::French, u"si", 5, 1},          {QVBundle::French, u"precedent", 1, 1},
        {QVBundle::English, u"average", 2, 81},   {QVBundle::English, u"TODAY", 4, 49},
        {QVBundle::English, u"isempty", 5, 5},    {QVBundle::English, u"daysbetween", 4, 35},
        {QVBundle::English, u"log10", 2, 51},     {QVBundle::Spanish, u"ano", 4, 1},
        {QVBundle::Spanish, u"DIASENTRE", 4, 35}, {QVBundle::Spanish, u"raiz", 2, 52},
        {QVBundle::Spanish, u"esvacio", 5, 5},    {QVBundle::Spanish, u"y", 5, 2},
        {QVBundle::German, u"lange", 3, 5},       {QVBundle::German, u"GLÄTTEN", 3, 11},
        {QVBundle::German, u"kurzen", 2, 66},     {QVBundle::German, u"wenn", 5, 1},
    };
    for (const Case &c : cases) {
        const std::string what =
            folder(c.language).toStdString() + " " + QString::fromUtf16(c.typed).toStdString();
        const Entry *entry = catalogue(c.language).findFunction(QStringView(c.typed));
        ASSERT_NE(entry, nullptr) << what;
        EXPECT_EQ(entry->familyCode, c.family) << what;
        EXPECT_EQ(entry->functionCode, c.code) << what;
        // The same function by its codes.
        EXPECT_EQ(catalogue(c.language).findFunctionInFunctionCode(c.family, c.code), entry) << what;
    }
    // A name of another language is not one of this language.
    EXPECT_EQ(catalogue(QVBundle::English).findFunction(u"Moyenne"), nullptr);
    EXPECT_EQ(catalogue(QVBundle::French).findFunction(u"Average"), nullptr);
}

TEST_F(QVFunctionsResourceTest, NamesTranslateBetweenEveryPairOfLanguages)
{
    std::map<unsigned, QVFunctions::Index> indexes;
    for (unsigned language : kLanguages)
        indexes[language] = indexOf(language);
    // Every function, every pair, through the indexes as the formula
    // translation uses them.
    for (unsigned from : kLanguages) {
        for (unsigned to : kLanguages) {
            for (const Entry &entry : indexes[from].entries()) {
                const Entry *found =
                    QVFunctions::findFunctionForLanguageInFunction(indexes[from], entry.name.toLower());
                ASSERT_NE(found, nullptr);
                const Entry *translated =
                    indexes[to].findFunctionInFunctionCode(found->familyCode, found->functionCode);
                ASSERT_NE(translated, nullptr) << entry.name.toStdString();
                EXPECT_EQ(translated->operatorWord(), entry.operatorWord());
            }
        }
    }
    // The one-call translation, on a sample in every pair.
    struct Sample
    {
        quint32 family, code;
        const char16_t *names[5]; // by language code 0 to 4 (0 unused)
    } samples[] = {
        {4, 35, {nullptr, u"DaysBetween", u"JoursEntre", u"DíasEntre", u"TageZwischen"}},
        {5, 1, {nullptr, u"If", u"Si", u"Si", u"Wenn"}},
        {3, 10, {nullptr, u"Concat", u"Concaténer", u"Concatenar", u"Verketten"}},
        {2,
         82,
         {nullptr, u"WeightedAverage", u"MoyennePondérée", u"PromedioPonderado", u"GewichteterMittelwert"}},
        {1, 1, {nullptr, u"Previous", u"Précédent", u"Anterior", u"Vorherige"}},
    };
    for (const Sample &s : samples) {
        for (unsigned from : kLanguages) {
            for (unsigned to : kLanguages) {
                EXPECT_EQ(QVFunctions::translatedFunctionName(QStringView(s.names[from]), from, to),
                          QString::fromUtf16(s.names[to]));
            }
        }
    }
    // Language 0 is French; a name without accents or in another case still translates.
    EXPECT_EQ(QVFunctions::translatedFunctionName(u"joursentre", 0, QVBundle::English), "DaysBetween");
    EXPECT_EQ(QVFunctions::translatedFunctionName(u"DIASENTRE", QVBundle::Spanish, 0), "JoursEntre");
    EXPECT_TRUE(
        QVFunctions::translatedFunctionName(u"Average", QVBundle::French, QVBundle::English).isNull());
}

TEST_F(QVFunctionsResourceTest, InsertionTemplatesAndHelpInEachLanguage)
{
    struct Case
    {
        unsigned language;
        const char16_t *name;
        const char16_t *text;
        const char16_t *firstPlaceholder; // null: no parameters, range untouched
        const char16_t *heading;
    } cases[] = {
        {QVBundle::French, u"Gauche", u"Gauche(<#(Texte)texte#>;<#(Nombre)longueur#>)", u"<#(Texte)texte#>",
         u"Gauche(texte;longueur)\n"},
        {QVBundle::French, u"Aujourdhui", u"Aujourdhui()", nullptr, u"Aujourdhui()\n"},
        {QVBundle::French, u"Si", u"Si(<#(Nombre)condition#>;<#alors#>;<#sinon#>)", u"<#(Nombre)condition#>",
         u"Si(condition;alors;sinon)\n"},
        {QVBundle::English, u"Today", u"Today()", nullptr, u"Today()\n"},
        {QVBundle::English, u"IsEmpty", u"IsEmpty(<#value#>)", u"<#value#>", u"IsEmpty(value)\n"},
        {QVBundle::English, u"Min", u"Min(<#(Number)value1#>;<#(Number)value2#>)", u"<#(Number)value1#>",
         u"Min(value1;value2;...)\n"},
        {QVBundle::Spanish, u"Fecha", u"Fecha(<#(Número)día#>;<#(Número)mes#>;<#(Número)año#>)",
         u"<#(Número)día#>", u"Fecha(día;mes;año)\n"},
        {QVBundle::German, u"TageZwischen", u"TageZwischen(<#(Datum)Ende#>;<#(Datum)Anfang#>)",
         u"<#(Datum)Ende#>", u"TageZwischen(Ende;Anfang)\n"},
    };
    for (const Case &c : cases) {
        QVFunctions &functions = catalogue(c.language);
        const std::string what = QString::fromUtf16(c.name).toStdString();
        Range range{-1, 0};
        const QString text = functions.functionInsertStringIoParamRange(QStringView(c.name), &range);
        EXPECT_EQ(text, QString::fromUtf16(c.text)) << what;
        if (c.firstPlaceholder) {
            EXPECT_EQ(range.location, QString::fromUtf16(c.name).size() + 1) << what;
            EXPECT_EQ(text.mid(range.location, range.length), QString::fromUtf16(c.firstPlaceholder)) << what;
        } else {
            EXPECT_EQ(range, (Range{-1, 0})) << what;
        }
        const std::optional<QVAttributedString> help = functions.functionDescription(QStringView(c.name));
        ASSERT_TRUE(help.has_value()) << what;
        const QString heading = QString::fromUtf16(c.heading);
        EXPECT_TRUE(help->string.startsWith(heading + u'\n')) << help->string.toStdString();
        // Every "#n" of the description became a parameter's name.
        EXPECT_FALSE(help->string.contains(u'#')) << what;
        EXPECT_GT(help->string.size(), heading.size() + 1) << what;
    }
    // The help text in full for one function.
    const std::optional<QVAttributedString> left = catalogue(QVBundle::English).functionDescription(u"Left");
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(left->string,
              "Left(text;count)\n\nThe first count characters of text: the whole text when count "
              "is at least its length, the empty text when count is 0 or less.");
}

} // namespace
