// The Export command through the window: what the save panel proposes, and
// the HTML page's fonts named as the system names them.
#include "DocumentFixture.h"
#include "ImportFixture.h"

#include "io/QVExportOptions.h"
#include "io/sheets/QVExportSheet.h"
#include "io/sheets/QVTextMappingSheet.h"
#include "model/QVList.h"
#include "model/QVStyle.h"
#include "model/QVStyleAttributes.h"
#include "support/FileBytes.h"
#include "support/HTMLPage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace DocumentTest;
using namespace ImportTest;

namespace {

// Runs the Export command: the sheet answers with the format, the save
// panel with `path` (empty: cancelled). What the panel proposed.
QVSavePanel exportThroughTheSheet(QVDocument &document, QVScriptedSheetPresenter &presenter,
                                  QVExportOptions::Format format, const QString &path)
{
    presenter.answerSheet(QString::fromLatin1(QVExportSheet::kObjectName), [format](QDialog &dialog) {
        auto &sheet = *qobject_cast<QVExportSheet *>(&dialog);
        QVExportOptions options = sheet.options();
        options.format = format;
        sheet.setOptions(options);
        return int(QDialog::Accepted);
    });
    presenter.answerSavePanel(path);
    const qsizetype asked = presenter.requests().size();
    document.qvExport();
    settleAnswers(presenter);
    for (qsizetype i = asked; i < presenter.requests().size(); ++i)
        if (presenter.requests()[i].kind == QVScriptedSheetPresenter::Kind::SavePanel)
            return presenter.requests()[i].savePanel;
    ADD_FAILURE() << "no save panel";
    return {};
}

using TestFiles::bytesOf;

} // namespace

// A list imported from "membres.csv" is saved beside it as "membres.quirel";
// exporting it as ";" text proposes the document's name in its folder, and
// never the file the list came from, nor a file already there.
TEST(ExportWindow, TheSavePanelNeverProposesAFileThatIsThere)
{
    Program program;
    const QByteArray source = "Nom;Ville\r\nAnne;Lyon\r\nBruno;Metz\r\n";
    const QString path = program.write("membres.csv", source);
    program.presenter.answerSheet(QString::fromLatin1(QVTextMappingSheet::kObjectName), [](QDialog &dialog) {
        qobject_cast<QVTextMappingSheet *>(&dialog)->setFirstLineTitles(true);
        return int(QDialog::Accepted);
    });
    ASSERT_NE(program.controller.openDocument(path), nullptr);
    program.settle();
    QVDocument *document = program.front();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(QFileInfo(document->filePath()).fileName(), QStringLiteral("membres.quirel"));
    const QString folder = QFileInfo(path).absolutePath();

    struct Case
    {
        QVExportOptions::Format format;
        const char *proposed;
    };
    // "membres.csv" is the source; no "membres.txt", "membres.html" or
    // "membres" folder is there yet.
    for (const Case &c :
         {Case{QVExportOptions::SemicolonText, "membres 2.csv"},
          Case{QVExportOptions::TabText, "membres.txt"}, Case{QVExportOptions::HTMLPage, "membres.html"},
          Case{QVExportOptions::HTMLSite, "membres"}}) {
        const QVSavePanel panel = exportThroughTheSheet(*document, program.presenter, c.format, QString());
        EXPECT_EQ(QDir(panel.directory).absolutePath(), folder) << c.proposed;
        EXPECT_EQ(panel.fileName, QString::fromUtf8(c.proposed));
    }
    // Confirming what is proposed writes beside the source, which is left
    // whole; the next export proposes the name after it.
    const QVSavePanel first =
        exportThroughTheSheet(*document, program.presenter, QVExportOptions::SemicolonText,
                              QDir(folder).filePath(QStringLiteral("membres 2.csv")));
    EXPECT_EQ(first.fileName, QStringLiteral("membres 2.csv"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QFileInfo::exists(QDir(folder).filePath("membres 2.csv")); }, 30000));
    EXPECT_EQ(bytesOf(path), source);
    const QVSavePanel second =
        exportThroughTheSheet(*document, program.presenter, QVExportOptions::SemicolonText, QString());
    EXPECT_EQ(second.fileName, QStringLiteral("membres 3.csv"));
}

// The style's fonts are stored by their PostScript names; the page names
// their family as the system does, with their weight and slant.
TEST(ExportWindow, TheHTMLPageNamesFontsAsTheSystemDoes)
{
    OpenList open;
    QVList &list = open.list();
    using A = QVStyleAttributes;
    list.setCurrentStyle(std::make_shared<QVStyle>());
    list.setCurrentStyleAttribute(QString(A::kTextFont),
                                  QVariant::fromValue(QVFontValue{QStringLiteral("DejaVuSans-Bold"), 13, 0}));
    list.setCurrentStyleAttribute(QString(A::kColumnHeaderText), true);
    list.setCurrentStyleAttribute(
        QString(A::kColumnHeaderTextFont),
        QVariant::fromValue(QVFontValue{QStringLiteral("DejaVuSans-Oblique"), 11, 0}));
    const QString target = open.folder.filePath(QStringLiteral("Polices.html"));
    exportThroughTheSheet(*open.document, open.presenter, QVExportOptions::HTMLPage, target);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(target); }, 30000));
    const HTMLPage::Rules rules = HTMLPage::rulesOf(QString::fromUtf8(bytesOf(target)));
    // Three columns: titles 1 to 3, ordinary rows 4 to 6.
    const QMap<QString, QString> title = rules.value(QStringLiteral("p.p1"));
    EXPECT_EQ(title.value(QStringLiteral("font")), QStringLiteral("11.0px \"DejaVu Sans\""));
    EXPECT_EQ(title.value(QStringLiteral("font-style")), QStringLiteral("italic"));
    EXPECT_FALSE(title.contains(QStringLiteral("font-weight")));
    const QMap<QString, QString> row = rules.value(QStringLiteral("p.p4"));
    EXPECT_EQ(row.value(QStringLiteral("font")), QStringLiteral("13.0px \"DejaVu Sans\""));
    EXPECT_EQ(row.value(QStringLiteral("font-weight")), QStringLiteral("bold"));
    EXPECT_FALSE(row.contains(QStringLiteral("font-style")));
}

// A duration column whose format shows long durations as days: its data
// cells read on the page as on the grid, "2,0 j" for two days.
TEST(ExportWindow, TheHTMLPageShowsLongDurationsAsDaysAsTheGridDoes)
{
    OpenList open;
    QVListDocument &core = open.document->listDocument();
    ASSERT_TRUE(GridTest::useDaysDurationFormat(core, 1));
    ASSERT_TRUE(core.commitCellValue(0, 1, 172800.0));
    const QString target = open.folder.filePath(QStringLiteral("Durées.html"));
    exportThroughTheSheet(*open.document, open.presenter, QVExportOptions::HTMLPage, target);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(target); }, 30000));
    const QString page = QString::fromUtf8(bytesOf(target));
    EXPECT_TRUE(page.contains(QStringLiteral(">2,0 j<"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("2 0:00")));
}

// A NUL in a column's title and in a cell comes out of the Export command's
// page as a reference of its own, as the other control characters do, and
// a replacement character the list holds stays that character.
TEST(ExportWindow, TheHTMLPageWritesANulAsTheOtherControlCharacters)
{
    OpenList open;
    QVListDocument &core = open.document->listDocument();
    const QString nul(QChar(0));
    ASSERT_TRUE(core.commitColumnTitle(0, QStringLiteral("N") + nul + QStringLiteral("om") + QChar(0x1F)));
    ASSERT_TRUE(core.commitCellValue(0, 0, QString(QStringLiteral("A") + nul + QChar(0x01) + QChar(0xFFFD))));
    const QString target = open.folder.filePath(QStringLiteral("Nuls.html"));
    exportThroughTheSheet(*open.document, open.presenter, QVExportOptions::HTMLPage, target);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(target); }, 30000));
    const QByteArray page = bytesOf(target);
    EXPECT_FALSE(page.contains('\0'));
    EXPECT_TRUE(page.contains(">N&#0;om&#31;<")) << page.toStdString();
    EXPECT_TRUE(page.contains(">A&#0;&#1;\xEF\xBF\xBD<")) << page.toStdString();
    EXPECT_FALSE(page.contains("&#65533;")) << page.toStdString();
}
