// The document window in English as each region writes it: American
// spellings in the United States ("Customize", "Capitalized", "Favorites",
// "Color", "ZIP Code"), British ones in Britain, the other languages as they
// are; the menu items keep their underlined letter.
#include "DocumentFixture.h"

#include "platform/QVBundle.h"
#include "support/RunningLanguage.h"
#include "values/QVDateTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <functional>

using namespace DocumentTest;

namespace {

// Every item of the window's menu bar, submenus included, as it reads
// (without the mark of its underlined letter).
QStringList menuTexts(QMainWindow &window)
{
    QStringList texts;
    std::function<void(QMenu *)> walk = [&](QMenu *menu) {
        for (QAction *action : menu->actions()) {
            texts << QString(action->text()).remove(u'&');
            if (action->menu())
                walk(action->menu());
        }
    };
    for (QAction *action : window.menuBar()->actions())
        if (action->menu())
            walk(action->menu());
    return texts;
}

} // namespace

TEST(RegionalEnglish, TheWindowSpellsAsTheRegionWrites)
{
    const struct
    {
        const char *locale;
        const char *language;
        const char *customize; // the toolbar's item, its letter marked
        const char *favorites;
        const char *color;
        const char *postalCode;
        const char *region; // of an address
    } cases[] = {
        {"en_US", "English", "Custo&mize Toolbar…", "Favorites", "Color", "ZIP Code", "State"},
        {"en_GB", "English", "Custo&mise Toolbar…", "Favourites", "Colour", "Postcode", "Region"},
        {"en_AU", "English", "Custo&mise Toolbar…", "Favourites", "Colour", "Postcode", nullptr},
        {"fr_FR", "French", nullptr, "Décors favoris", nullptr, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        const PinnedLocale locale{QLocale(QString::fromLatin1(c.locale))};
        const RunningLanguage language(c.language);
        QVBundle::mainBundle().reset();
        OpenedWindow window(5);
        const QStringList texts = menuTexts(window.doc().mainWindow());
        if (c.customize) {
            EXPECT_TRUE(texts.contains(QString::fromUtf8(c.customize).remove(u'&')));
        }
        const QVBundle &bundle = QVBundle::mainBundle();
        EXPECT_EQ(bundle.localizedStringForKeyValueTable(QStringLiteral("Source_Style_Folder_Preferred")),
                  QString::fromUtf8(c.favorites));
        if (c.color) {
            EXPECT_EQ(bundle.localizedStringForKeyValueTable(QStringLiteral("Graphic_Inspector_Fill_Color")),
                      QString::fromUtf8(c.color));
        }
        if (c.postalCode) {
            EXPECT_EQ(bundle.localizedStringForKeyValueTable(QStringLiteral("VCF_ADR_POSTAL_CODE")),
                      QString::fromUtf8(c.postalCode));
        }
        if (c.region) {
            EXPECT_EQ(bundle.localizedStringForKeyValueTable(QStringLiteral("VCF_ADR_REGION")),
                      QString::fromUtf8(c.region));
        }
        // The same through a whole table, as the menus' letters are read.
        if (c.customize) {
            const QString plain = QString::fromUtf8(c.customize).remove(u'&');
            EXPECT_EQ(bundle.tableInLanguage(QStringLiteral("Menus"), bundle.languageFolder()).value(plain),
                      QString::fromUtf8(c.customize));
        }
    }
    QVBundle::mainBundle().reset();
}

// No text of the program reads in British spelling in the United States:
// each English text written the British way has its American one.
TEST(RegionalEnglish, NoBritishSpellingIsLeftInTheUnitedStates)
{
    const PinnedLocale locale{QLocale(QStringLiteral("en_US"))};
    const RunningLanguage language("English");
    QVBundle &bundle = QVBundle::mainBundle();
    bundle.reset();
    static const QRegularExpression british(
        QStringLiteral("colour|favourit|centre|customis|capitalis|organis|\\bgrey|postcode|cancelled|"
                       "licence|behaviour|recognis|catalogue|metre"),
        QRegularExpression::CaseInsensitiveOption);
    // Texts a person never reads as such: the other titles a column may
    // have, the titles of the built-in designs' fields in both spellings,
    // and the pattern of a town line, whose fields are named by them; and
    // the letters of a menu item keyed by its British title, which the
    // United States' item never asks for.
    const QStringList unread{QStringLiteral("Label_Field_Usual_Names"), QStringLiteral("Label_Field_Titles"),
                             QStringLiteral("Label_Field_Town_Line_With_State")};
    const QDir folder(bundle.resourcePath() + QStringLiteral("/English"));
    int tables = 0;
    for (const QFileInfo &file : folder.entryInfoList({QStringLiteral("*.strings")}, QDir::Files)) {
        ++tables;
        const QHash<QString, QString> table = bundle.tableInLanguage(file.completeBaseName(), QStringLiteral("English"));
        for (auto it = table.cbegin(); it != table.cend(); ++it)
            if (!unread.contains(it.key()) && !british.match(it.key()).hasMatch()) {
                EXPECT_FALSE(british.match(it.value()).hasMatch())
                    << file.fileName().toStdString() << ": " << it.key().toStdString() << " = "
                    << it.value().toStdString();
            }
    }
    EXPECT_GT(tables, 5);
    bundle.reset();
}
