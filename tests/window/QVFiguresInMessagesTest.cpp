// The counts that messages tell are written in the figures of the running
// language, whatever the user's locale: a million is "1,000,000" in English,
// "1 000 000" in French (narrow no-break spaces), "1.000.000" in Spanish and
// German. Every message that tells a count is looked at in the four
// languages, built by the code that shows it where that is at hand, and
// every such text of the string tables is checked to take its count as a
// figure.
#include "controls/QVScrollView.h"
#include "designs/QVViewerPageControls.h"
#include "document/QVListDocument.h"
#include "io/sheets/QVProgressSheet.h"
#include "platform/QVBundle.h"
#include "platform/QVCountedString.h"
#include "platform/QVFormat.h"
#include "platform/QVProgress.h"
#include "services/QVInternetUpdate.h"
#include "support/RunningLanguage.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QWidget>

namespace {

struct LanguageFigures
{
    const char *folder;
    QString million;   // 1000000
    QString thousands; // 999999
    QString megabytes; // 123456789 bytes, in megabytes with one decimal
};

const LanguageFigures kLanguages[] = {
    {"English", QStringLiteral("1,000,000"), QStringLiteral("999,999"), QStringLiteral("123.5")},
    {"French", QStringLiteral("1\u202F000\u202F000"), QStringLiteral("999\u202F999"),
     QStringLiteral("123,5")},
    {"Spanish", QStringLiteral("1.000.000"), QStringLiteral("999.999"), QStringLiteral("123,5")},
    {"German", QStringLiteral("1.000.000"), QStringLiteral("999.999"), QStringLiteral("123,5")},
};

// The texts of the tables that tell counts, each with the counts it takes.
struct CountedText
{
    const char *key;
    int counts;
};

const CountedText kCountedTexts[] = {
    {"QVFind_Many_Replaced", 1},
    {"%d lignes", 1},
    {"%d sur %d", 2},
    {"Import_Marques_Illisibles", 1},
    {"Import_Marques_Ambigues", 1},
    {"Import_Lignes_Importees", 1},
    {"Import_Champs_Illisibles", 1},
    {"VCard_Taches_Categories", 1},
    {"Page %d sur %d", 2},
    {"Fiche %d/%d", 2},
    {"Ligne %d/%d", 2},
    {"QVCell_Texte_Trop_Long", 2},
    {"QVPaste_Texte_Trop_Long", 2},
};

} // namespace

TEST(Figures, MessagesThatTellACountWriteItAsTheRunningLanguageDoes)
{
    // The user's locale is neither of these languages' (nor the program's).
    const QLocale user;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Switzerland));
    for (const LanguageFigures &language : kLanguages) {
        SCOPED_TRACE(language.folder);
        RunningLanguage running(language.folder);
        const auto tells = [&](const QString &text, const QString &figure) {
            EXPECT_TRUE(text.contains(figure)) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("1000000")) || text.contains(QStringLiteral("999999")))
                << text.toStdString();
        };

        // Replace All's answer.
        tells(QVListDocument::findResultText(1000000), language.million);
        // The row count under the list.
        tells(QVScrollView::lineCountText(1000000), language.million);
        tells(QVScrollView::lineCountText(999999, 1000000), language.thousands);
        tells(QVScrollView::lineCountText(999999, 1000000), language.million);
        // What an import tells.
        tells(QVLocalizedCount(1000000, "Import_Ligne_Importee", "Import_Lignes_Importees"),
              language.million);
        tells(QVLocalizedCount(1000000, "Import_Champ_Illisible", "Import_Champs_Illisibles"),
              language.million);
        tells(QVLocalizedCount(1000000, "Import_Marque_Illisible", "Import_Marques_Illisibles"),
              language.million);
        tells(QVLocalizedCount(1000000, "Import_Marque_Ambigue", "Import_Marques_Ambigues"),
              language.million);
        // The pages of the label and sheet viewers.
        QWidget bar;
        QVViewerPageControls pages(&bar, {}, QString());
        pages.updatePageItems(1000000, 999999);
        tells(pages.pageNumberButton()->text(), language.million);
        tells(pages.pageNumberButton()->text(), language.thousands);
        // The progress sheet's counts (printing).
        auto progress = std::make_shared<QVProgress>();
        progress->setTotal(1000000);
        progress->advance(999999);
        QVProgressSheet sheet(QStringLiteral("…"), nullptr, progress);
        sheet.setCountsFormat(QVLocalizedString(QStringLiteral("QVPrint_Progress_Pages")));
        const auto *counts = sheet.findChild<QLabel *>(QStringLiteral("counts"));
        ASSERT_NE(counts, nullptr);
        tells(counts->text(), language.million);
        tells(counts->text(), language.thousands);
        // An update's size.
        tells(QVInternetUpdate::sizeText(999999), language.thousands);
        EXPECT_TRUE(QVInternetUpdate::sizeText(123456789).contains(language.megabytes))
            << QVInternetUpdate::sizeText(123456789).toStdString();

        // Every text of the tables that tells a count takes it as a figure.
        for (const CountedText &counted : kCountedTexts) {
            SCOPED_TRACE(counted.key);
            const QString text = QVLocalizedString(QString::fromUtf8(counted.key));
            QVariantList counts;
            for (int k = 0; k < counted.counts; ++k)
                counts << qint64(1000000);
            const QString told = qvFormatCounts(text, counts);
            EXPECT_EQ(told.count(language.million), counted.counts) << told.toStdString();
        }
    }
    QLocale::setDefault(user);
}
