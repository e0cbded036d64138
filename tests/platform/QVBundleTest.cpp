/*
 * Exercises the bundle's lookup of texts, files and property lists, and the parser of strings
 * files. The parser and name-mapping tests call static functions on given bytes or names; the
 * others go through the one main bundle, whose resource path, language and cached choices outlive
 * a test, so the fixture undoes them afterwards. Lookups run either on the program's own
 * resources, to check that the translations agree, or on a small test bundle whose contents are
 * known. The test of the running language needs a French system locale.
 */
#include "platform/QVBundle.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const QString kTestBundle = quirelTestData(QStringLiteral("/bundle"));

// A byte order mark is written only when asked for, so the parser can also be given UTF-16 that it
// must recognise from the bytes alone.
QByteArray utf16(const QString &text, QStringConverter::Encoding encoding, bool bom)
{
    QStringEncoder encoder(encoding,
                           bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

// Restores the bundle's automatic choices after each test.
class QVBundleTest : public ::testing::Test
{
protected:
    // Null strings hand the path and the language back to the automatic choice. The reset comes
    // last because the chosen language is cached: the variable and the setting have to be gone
    // before the next choice is made.
    void TearDown() override
    {
        QVBundle &bundle = QVBundle::mainBundle();
        bundle.setResourcePath(QString());
        bundle.setLanguageFolder(QString());
        unsetenv("QUIREL_LANGUAGE");
        // The setting is stored outside the process and would otherwise reach later runs too.
        QSettings(QStringLiteral("Quirel"), QStringLiteral("Quirel")).remove(QStringLiteral("QVLanguage"));
        bundle.reset();
    }
};

// The contents are a byte array because some cases hold zero bytes, in UTF-16 or as junk. The last
// field is the number of entries the parser has to report as malformed.
struct StringsCase
{
    const char *name;
    QByteArray contents;
    QHash<QString, QString> expected;
    int malformed;
};

TEST(QVBundleStrings, ParsesTheTextForm)
{
    using H = QHash<QString, QString>;
    const QString accents = QStringLiteral("Événement «été»");
    // Some results worth tracing: \101 is octal for 65, an A; \UD83D\UDE00 is a surrogate pair
    // that joins into one emoji; an unknown escape such as \z gives the letter itself; a key
    // without a value stands for itself. In the last case the 23 bytes are 10 + 3 + 10, and the
    // second entry is lost with the zero bytes because it is on their line.
    const StringsCase cases[] = {
        {"simple", "\"a\" = \"b\";", H{{"a", "b"}}, 0},
        {"blanks everywhere", "  \"a\"\t=\n\"b\"  ;\n\n\"c\"=\"d\";", H{{"a", "b"}, {"c", "d"}}, 0},
        {"comments",
         "/* head\n \"x\" = \"no\"; */\n\"a\" = /* inside */ \"b\"; // tail \"y\" = \"no\";\n// \"z\" = "
         "\"no\";\n\"c\" = \"d\";",
         H{{"a", "b"}, {"c", "d"}}, 0},
        {"escapes", R"("k" = "q\" b\\ n\n t\t r\r";)", H{{"k", "q\" b\\ n\n t\t r\r"}}, 0},
        {"unicode escapes", R"("k" = "\U00e9\u0041\UD83D\UDE00";)", H{{"k", QStringLiteral("éA😀")}}, 0},
        {"octal and unknown escapes", R"("k" = "\101\'\z";)", H{{"k", "A'z"}}, 0},
        {"unquoted", "Key_1 = value.2;\nother = \"x y\";", H{{"Key_1", "value.2"}, {"other", "x y"}}, 0},
        {"key alone", "\"same\";", H{{"same", "same"}}, 0},
        {"multi-line value", "\"k\" = \"one\ntwo\";", H{{"k", "one\ntwo"}}, 0},
        {"empty value and key", "\"\" = \"\";\"e\" = \"\";", H{{"", ""}, {"e", ""}}, 0},
        {"later wins", "\"k\" = \"1\";\n\"k\" = \"2\";", H{{"k", "2"}}, 0},
        {"utf-8 text", (QStringLiteral("\"k\" = \"") + accents + QStringLiteral("\";")).toUtf8(),
         H{{"k", accents}}, 0},
        {"utf-8 with mark", "\xEF\xBB\xBF\"k\" = \"v\";", H{{"k", "v"}}, 0},
        {"utf-16 little-endian with mark",
         utf16(QStringLiteral("\"k\" = \"") + accents + QStringLiteral("\";"), QStringConverter::Utf16LE,
               true),
         H{{"k", accents}}, 0},
        {"utf-16 big-endian with mark",
         utf16(QStringLiteral("\"k\" = \"v\";"), QStringConverter::Utf16BE, true), H{{"k", "v"}}, 0},
        {"utf-16 without mark", utf16(QStringLiteral("\"k\" = \"v\";"), QStringConverter::Utf16LE, false),
         H{{"k", "v"}}, 0},
        {"latin-1 fallback", "\"k\" = \"caf\xE9\";", H{{"k", QStringLiteral("café")}}, 0},
        {"empty", "", H{}, 0},
        {"comments only", "/* nothing */ // here", H{}, 0},
        // Malformed entries are skipped; the entries on later lines survive.
        {"missing semicolon", "\"a\" = \"b\"\n\"c\" = \"d\";", H{{"c", "d"}}, 1},
        {"missing equals", "\"a\" \"b\";\n\"c\" = \"d\";", H{{"c", "d"}}, 1},
        {"missing value", "\"a\" = ;\n\"c\" = \"d\";", H{{"c", "d"}}, 1},
        {"garbage line", "\"a\" = \"b\";\n#!@ junk here\n\"c\" = \"d\";", H{{"a", "b"}, {"c", "d"}}, 1},
        {"unterminated string", "\"c\" = \"d\";\n\"a\" = \"never closed;\n", H{{"c", "d"}}, 1},
        {"unterminated escape", "\"a\" = \"b\\", H{}, 1},
        {"bad unicode escape", "\"a\" = \"\\Uzz\";\n\"c\" = \"d\";", H{{"c", "d"}}, 1},
        {"unterminated comment", "\"a\" = \"b\"; /* never closed", H{{"a", "b"}}, 0},
        {"stray quote", "\"", H{}, 1},
        {"nul bytes", QByteArray("\"a\" = \"b\";\0\0\0\"c\" = \"d\";", 23), H{{"a", "b"}}, 1},
    };
    // A missing semicolon after "b" costs that entry, while "c" on the next line is kept and the
    // count is 1. A comment that never closes swallows the rest of the text without being counted.
    for (const StringsCase &c : cases) {
        // -1 is no possible count, so a parser that leaves it untouched fails even where 0 is
        // expected.
        int malformed = -1;
        const QHash<QString, QString> table = QVBundle::parseStringsFile(c.contents, &malformed);
        EXPECT_EQ(table, c.expected) << c.name;
        EXPECT_EQ(malformed, c.malformed) << c.name;
    }
}

TEST(QVBundleStrings, SurvivesArbitraryBytes)
{
    // Every prefix of a tricky text: no crash, no endless loop.
    const QByteArray text = "/* c */ \"a\\U00\" = \"\\\"b\";\n x = \"y\n\";\"z\"";
    // Both ends are included: n = 0 gives empty input and n = text.size() the whole text. The cuts
    // between them fall inside the comment, the escapes and the quoted strings.
    for (qsizetype n = 0; n <= text.size(); ++n)
        QVBundle::parseStringsFile(text.left(n));
    // Mostly characters with a meaning in the format, so the noise keeps opening and closing
    // strings, escapes and comments in odd places.
    const QByteArray alphabet = "\"=;\\/*\n aU0";
    QByteArray noise;
    // A fixed seed gives the same noise on every run, so a failure can be repeated. The product
    // wraps at 32 bits, and the upper half is used because the low bits of such a generator repeat
    // after few steps. The first step gives 3554416254, whose upper half is 54236; modulo the 11
    // characters that is 6, a newline.
    quint32 seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245u + 12345u;
        noise += alphabet.at((seed >> 16) % alphabet.size());
    }
    QVBundle::parseStringsFile(noise);
    SUCCEED();
}

TEST_F(QVBundleTest, FindsTheResourcesOfTheSourceTree)
{
    const QString root = QVBundle::mainBundle().resourcePath();
    // Stops on an empty root, as the paths below would then start at the root of the file system.
    ASSERT_FALSE(root.isEmpty());
    for (const QString &folder : QVBundle::languageFolders())
        EXPECT_TRUE(QFileInfo::exists(root + u'/' + folder + QStringLiteral("/Localizable.strings")))
            << folder.toStdString();
}

TEST_F(QVBundleTest, LooksUpTextsInEveryLanguage)
{
    // The English undo and redo texts equal their keys, so there the generic error text is what
    // shows that a table was read. German puts the placeholder first, which is why a caller cannot
    // build such a text by appending a name to a translated verb.
    const struct
    {
        const char *language;
        const char *undo;
        const char *redo;
        const char *generic;
        const char *templates;
    } cases[] = {
        {"English", "Undo %@", "Redo %@", "An error occurred (code %x).", "Templates"},
        {"French", "Annuler %@", "Rétablir %@", "Une erreur est survenue (code %x).", "Modèles"},
        {"Spanish", "Deshacer %@", "Rehacer %@", "Se ha producido un error (código %x).", "Plantillas"},
        {"German", "%@ widerrufen", "%@ wiederholen", "Ein Fehler ist aufgetreten (Code %x).", "Vorlagen"},
    };
    QVBundle &bundle = QVBundle::mainBundle();
    for (const auto &c : cases) {
        bundle.setLanguageFolder(QString::fromLatin1(c.language));
        EXPECT_EQ(bundle.languageFolder(), QString::fromLatin1(c.language));
        EXPECT_EQ(QVLocalizedString(QStringLiteral("Undo %@")), QString::fromUtf8(c.undo));
        EXPECT_EQ(QVLocalizedString(QStringLiteral("Redo %@")), QString::fromUtf8(c.redo));
        EXPECT_EQ(QVLocalizedString(QStringLiteral("QVError_Error")), QString::fromUtf8(c.generic));
        // The key differs from the text in all four languages, so a miss that returned the key
        // would be seen.
        EXPECT_EQ(bundle.localizedStringForKeyValueTable(QStringLiteral("Modeles"), QString(),
                                                         QStringLiteral("Localizable")),
                  QString::fromUtf8(c.templates));
        // Shared tables answer in every language.
        EXPECT_EQ(bundle.localizedStringForKeyValueTable(QStringLiteral("Decor sans titre"),
                                                         QStringLiteral("#"),
                                                         QStringLiteral("Unlocalizable")),
                  QStringLiteral("Décor sans titre"));
    }
}

TEST_F(QVBundleTest, EveryLanguageHasTheSameKeysAndPlaceholders)
{
    // Matches one printf-style placeholder: optional position, flags, width, precision and length,
    // then the conversion letter. It finds %@, %x and %1$@, and also %%, so an escaped percent
    // sign has to survive translation too.
    static const QRegularExpression placeholder(
        QStringLiteral("%(?:\\d+\\$)?[-+ 0#]*\\d*(?:\\.\\d+)?[hlqLzjt]*[@diuxXfegcs%]"));
    auto placeholders = [](const QString &text) {
        QStringList found;
        for (auto it = placeholder.globalMatch(text); it.hasNext();)
            found << it.next().captured();
        // Word order differs between languages, so the lists are sorted first: the placeholders
        // must agree in kind and number, not in order.
        found.sort();
        return found;
    };
    QVBundle &bundle = QVBundle::mainBundle();
    const QHash<QString, QString> english = bundle.tableInLanguage(QString(), QStringLiteral("English"));
    // Empty tables would agree with each other and let the test pass without comparing anything.
    ASSERT_GT(english.size(), 10);
    for (const QString &language : QVBundle::languageFolders()) {
        const QHash<QString, QString> table = bundle.tableInLanguage(QString(), language);
        EXPECT_EQ(QSet<QString>(table.keyBegin(), table.keyEnd()),
                  QSet<QString>(english.keyBegin(), english.keyEnd()))
            << language.toStdString();
        for (auto it = english.cbegin(); it != english.cend(); ++it)
            EXPECT_EQ(placeholders(table.value(it.key())), placeholders(it.value()))
                << language.toStdString() << " " << it.key().toStdString();
    }
    // The folder names of every personal folder in every language.
    for (const char *folder : {"Favorites", "Stroke", "Fill", "Template"}) {
        // The language is part of the key, as in Favorites.localized.fr, so all sixteen are asked
        // of one table whatever language is running. An absent key would come back as the # passed
        // for it.
        for (const char *code : {"en", "fr", "es", "de"}) {
            const QString key =
                QString::fromLatin1(folder) + QStringLiteral(".localized.") + QString::fromLatin1(code);
            const QString name = bundle.localizedStringForKeyValueTable(key, QStringLiteral("#"),
                                                                        QStringLiteral("Unlocalizable"));
            EXPECT_NE(name, QStringLiteral("#")) << key.toStdString();
        }
    }
}

TEST_F(QVBundleTest, FallsBackToTheSharedTableThenToTheValueThenToTheKey)
{
    QVBundle &bundle = QVBundle::mainBundle();
    bundle.setResourcePath(kTestBundle);
    bundle.setLanguageFolder(QStringLiteral("French"));
    const QString none;
    // An empty table name, Localizable and Localizable.strings all lead to the same table. The key
    // "Shared only" shows the two places a text can come from: asked of Unlocalizable it is the
    // root's, asked of the default table it is the French one.
    const struct
    {
        const char *key;
        const char *value;
        const char *table;
        const char *expected;
    } cases[] = {
        {"Greeting", "", "", "Bonjour"},
        {"Greeting", "", "Localizable", "Bonjour"},
        {"Greeting", "", "Localizable.strings", "Bonjour"},
        {"Greeting", "", "Other", "Salut"},
        {"Only English", "", "", "Only English"}, // not the other language's text
        {"Missing", "", "", "Missing"},           // the key itself
        {"Missing", "fallback", "", "fallback"},  // the value given
        {"Shared only", "#", "Unlocalizable", "from the root"},
        {"Shared only", "", "", "overridden in French"},
        {"Greeting", "#", "NoSuchTable", "#"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bundle.localizedStringForKeyValueTable(QString::fromUtf8(c.key), QString::fromUtf8(c.value),
                                                         QString::fromUtf8(c.table)),
                  QString::fromUtf8(c.expected))
            << c.key << " in " << c.table;
    // The language passed in counts for this lookup alone; the bundle itself stays French.
    EXPECT_EQ(
        bundle.stringForKeyInLanguage(QStringLiteral("Greeting"), none, none, QStringLiteral("English")),
        QStringLiteral("Hello"));
    // With no German text for it the key comes back, not the French or English greeting.
    EXPECT_EQ(bundle.stringForKeyInLanguage(QStringLiteral("Greeting"), none, none, QStringLiteral("German")),
              QStringLiteral("Greeting"));

    // A bundle folder that does not exist answers keys and values.
    bundle.setResourcePath(kTestBundle + QStringLiteral("/nowhere"));
    // This key gave Bonjour before the path changed, so tables read from the old path must no
    // longer answer.
    EXPECT_EQ(QVLocalizedString(QStringLiteral("Greeting")), QStringLiteral("Greeting"));
    EXPECT_TRUE(bundle.pathForResourceOfType(QStringLiteral("i_dot"), QStringLiteral("png")).isEmpty());
}

TEST_F(QVBundleTest, ChoosesTheRunningLanguage)
{
    QVBundle &bundle = QVBundle::mainBundle();
    bundle.reset();
    // The tests run with LANG=fr_FR.
    EXPECT_EQ(bundle.languageFolder(), QStringLiteral("French"));
    EXPECT_EQ(bundle.language(), QVBundle::French);

    // The temporary settings object is destroyed at the end of the statement, which writes the
    // value out before the bundle looks for it.
    QSettings(QStringLiteral("Quirel"), QStringLiteral("Quirel"))
        .setValue(QStringLiteral("QVLanguage"), "Spanish");
    EXPECT_EQ(bundle.languageFolder(), QStringLiteral("French")); // cached until reset
    bundle.reset();
    EXPECT_EQ(bundle.languageFolder(), QStringLiteral("Spanish"));

    // The setting still says Spanish, so getting German shows that the environment variable comes
    // before it.
    setenv("QUIREL_LANGUAGE", "de", 1);
    bundle.reset();
    EXPECT_EQ(bundle.language(), QVBundle::German);

    // A language set by hand comes before the variable and takes effect without a reset; en_GB is
    // mapped to its folder. The null string below lifts it again, and German returns from the
    // variable.
    bundle.setLanguageFolder(QStringLiteral("en_GB"));
    EXPECT_EQ(bundle.languageFolder(), QStringLiteral("English"));
    bundle.setLanguageFolder(QString());
    EXPECT_EQ(bundle.languageFolder(), QStringLiteral("German"));

    // An unknown setting falls through to the system's language.
    unsetenv("QUIREL_LANGUAGE");
    QSettings(QStringLiteral("Quirel"), QStringLiteral("Quirel"))
        .setValue(QStringLiteral("QVLanguage"), "Klingon");
    bundle.reset();
    EXPECT_EQ(bundle.languageFolder(), QStringLiteral("French"));
}

TEST(QVBundleLanguages, MapsNamesAndCodesToFolders)
{
    // Case is ignored, and what follows the code after _ or - is dropped: es_ES.UTF-8 counts as
    // es. Starting with a known code is not enough, so eng matches nothing. An unknown name gives
    // an empty string, not a default.
    const struct
    {
        const char *name;
        const char *folder;
    } cases[] = {{"English", "English"},
                 {"english", "English"},
                 {"en", "English"},
                 {"en_US", "English"},
                 {"fr", "French"},
                 {"fr-CA", "French"},
                 {"Spanish", "Spanish"},
                 {"es_ES.UTF-8", "Spanish"},
                 {"DE", "German"},
                 {"it", ""},
                 {"", ""},
                 {"eng", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(QVBundle::folderForName(QString::fromLatin1(c.name)), QString::fromLatin1(c.folder))
            << c.name;
    // Unlike an unknown name, a language without a folder of its own gets the French one.
    EXPECT_EQ(QVBundle::folderForLanguage(QVBundle::OtherLanguage), QStringLiteral("French"));
    EXPECT_EQ(QVBundle::folderForLanguage(QVBundle::German), QStringLiteral("German"));
}

TEST_F(QVBundleTest, FindsFilesInTheLanguageThenTheSharedFolder)
{
    QVBundle &bundle = QVBundle::mainBundle();
    bundle.setResourcePath(kTestBundle);
    bundle.setLanguageFolder(QStringLiteral("French"));
    // Found paths are compared as text, so the root needs the same cleaned form.
    const QString root = QDir::cleanPath(kTestBundle);
    // The extension may stand in the name or in the type, with or without its dot. A TIFF name
    // prefers a TIFF: i_kept has one and keeps it, i_dot has none and gets its PNG, i_none has
    // neither and gives an empty path. Asking for a GIF brings no such substitute.
    const struct
    {
        const char *name;
        const char *type;
        const char *expected; // under the bundle; "" when absent
    } cases[] = {
        {"i_dot", "png", "/i_dot.png"},
        {"i_dot.png", "", "/i_dot.png"},
        {"i_dot", ".png", "/i_dot.png"},
        {"i_flag", "png", "/French/i_flag.png"}, // the language's own first
        {"i_dot", "tiff", "/i_dot.png"},         // old TIFF names answered by the PNG
        {"i_dot.tiff", "", "/i_dot.png"},
        {"i_dot", "TIF", "/i_dot.png"},
        {"i_kept", "tiff", "/i_kept.tiff"}, // a real TIFF stays
        {"i_none", "tiff", ""},
        {"i_dot", "gif", ""},
    };
    for (const auto &c : cases) {
        const QString found =
            bundle.pathForResourceOfType(QString::fromLatin1(c.name), QString::fromLatin1(c.type));
        EXPECT_EQ(found, *c.expected ? root + QString::fromLatin1(c.expected) : QString())
            << c.name << "." << c.type;
    }
    // English has no i_flag of its own, so the shared one answers; the French one must not, though
    // French is the running language.
    EXPECT_EQ(bundle.pathForResourceOfTypeInLanguage(QStringLiteral("i_flag"), QStringLiteral("png"),
                                                     QStringLiteral("English")),
              root + QStringLiteral("/i_flag.png"));
    EXPECT_EQ(bundle.pathForImageResource(QStringLiteral("i_dot")), root + QStringLiteral("/i_dot.png"));
    EXPECT_EQ(bundle.pathForImageResource(QStringLiteral("i_column.tiff")), QString());
    EXPECT_EQ(bundle.pathForImageResource(QStringLiteral("i_dot.tiff")), root + QStringLiteral("/i_dot.png"));
}

TEST_F(QVBundleTest, ReadsPropertyLists)
{
    QVBundle &bundle = QVBundle::mainBundle();
    bundle.setResourcePath(kTestBundle);
    bundle.setLanguageFolder(QStringLiteral("English"));
    const QVariantMap shared = bundle.propertyListForResource(QStringLiteral("Settings")).toMap();
    EXPECT_EQ(shared.value(QStringLiteral("Name")), QVariant(QStringLiteral("shared")));
    // Whole numbers come back as qint64 and fractions as double, in the order of the list.
    EXPECT_EQ(shared.value(QStringLiteral("Sizes")),
              QVariant(QVariantList{QVariant::fromValue(qint64(10)), QVariant::fromValue(qint64(-2)), 1.5}));
    // The name may carry its extension, and the language given here wins over the running English.
    EXPECT_EQ(
        bundle.propertyListForResourceInLanguage(QStringLiteral("Settings.plist"), QStringLiteral("French"))
            .toMap()
            .value(QStringLiteral("Name")),
        QVariant(QStringLiteral("français")));
    // Failure shows as an invalid QVariant, so callers have to test isValid() before they use the
    // list.
    EXPECT_FALSE(bundle.propertyListForResource(QStringLiteral("Missing")).isValid());
    EXPECT_FALSE(bundle.propertyListForResource(QStringLiteral("Broken")).isValid());
}

} // namespace
