// The Export command through the window: what the save panel proposes, and
// the HTML page's fonts named as the system names them.
#include "DocumentFixture.h"
#include "EditingWindow.h"
#include "ImportFixture.h"

#include "document/QVDocumentSelection.h"
#include "io/QVExportOptions.h"
#include "io/sheets/QVExportSheet.h"
#include "io/sheets/QVTextMappingSheet.h"
#include "model/QVBreakLine.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "model/QVSortPattern.h"
#include "model/QVStyle.h"
#include "model/QVStyleAttributes.h"
#include "platform/QVUserDefaults.h"
#include "support/FileBytes.h"
#include "support/HTMLPage.h"
#include "support/ProgramLanguages.h"
#include "values/QVDateTestSupport.h"
#include "values/QVDates.h"
#include "values/QVNumberFormatter.h"
#include "values/QVNumbers.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace DocumentTest;
using namespace ImportTest;

namespace {

// Runs the Export command: the sheet answers with the format (and what
// `choose` changes), the save panel with `path` (empty: cancelled). What
// the panel proposed.
QVSavePanel exportThroughTheSheet(QVDocument &document, QVScriptedSheetPresenter &presenter,
                                  QVExportOptions::Format format, const QString &path,
                                  const std::function<void(QVExportOptions &)> &choose = {})
{
    presenter.answerSheet(QString::fromLatin1(QVExportSheet::kObjectName), [format, choose](QDialog &dialog) {
        auto &sheet = *qobject_cast<QVExportSheet *>(&dialog);
        QVExportOptions options = sheet.options();
        options.format = format;
        if (choose)
            choose(options);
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

// Fichier › Exporter… is offered only for a list that shows a column and
// has a row in its table: not for a list without rows, nor for one whose
// columns are all hidden.
TEST(ExportWindow, ExportIsOfferedOnlyWithAColumnShownAndARow)
{
    struct Case
    {
        const char *label;
        bool shown; // the columns in the presentation
        quint32 rows;
        bool offered;
    };
    for (const Case &c : {Case{"two rows", true, 2, true}, Case{"no row", true, 0, false},
                          Case{"no column shown", false, 2, false}}) {
        SCOPED_TRACE(c.label);
        QVScriptedSheetPresenter presenter;
        auto list = std::make_shared<QVList>();
        if (c.shown)
            addShownColumns(*list, {QVColumn::Text, QVColumn::Number}, {"Nom", "Montant"});
        else
            list->addColumnsOfDataTypes({QVColumn::Text, QVColumn::Number}, {"Nom", "Montant"});
        for (quint32 r = 0; r < c.rows; ++r)
            list->addRow(r);
        const std::unique_ptr<QVDocument> document = showList(list, presenter);
        QAction *item = menuBarItemOfKeys(*document, {"Fichier", "Exporter…"});
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->isEnabled(), c.offered);
    }
}

// An edit the cell's editor refuses (a date that is none) holds the export
// back: Fichier › Exporter… beeps, shows no sheet and leaves the editor
// open on the text typed.
TEST(ExportWindow, AnEditTheCellRefusesHoldsTheExportBack)
{
    EditingTest::Window w;
    constexpr int date = 1;
    w.editing().selectCell(w.main(), date, firstDataRow(w.doc()));
    QTest::keyClick(w.keyTarget(), Qt::Key_7);
    QCoreApplication::processEvents();
    ASSERT_NE(w.field(), nullptr);
    for (const char c : std::string_view(" xyz"))
        QTest::keyClick(w.field(), c);
    w.beeps.reset();
    QAction *item = menuBarItemOfKeys(w.doc(), {"Fichier", "Exporter…"});
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    w.presenter.deliverAnswers();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.beeps.count(), 1);
    EXPECT_TRUE(w.presenter.requests().isEmpty());
    ASSERT_NE(w.field(), nullptr);
    EXPECT_EQ(w.field()->text(), QStringLiteral("7 xyz"));
}

// An export cancelled in its sheet, or in its save panel, writes nothing
// and leaves the choices remembered from the last confirmed export as they
// were, whatever was changed in the sheet.
TEST(ExportWindow, ACancelledExportWritesNothingAndRemembersNothing)
{
    OpenList open;
    QVExportOptions confirmed;
    confirmed.format = QVExportOptions::TabText;
    confirmed.encoding = QVDelimitedTextExport::ISOLatin1;
    confirmed.header = true;
    confirmed.remember();
    const QVExportOptions before = QVExportOptions::remembered();
    const auto entries = [&] {
        return QDir(open.folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const QStringList files = entries();
    const auto changed = [](QVExportOptions &options) {
        options.encoding = QVDelimitedTextExport::UTF16;
        options.header = false;
        options.breaks = true;
    };
    // The save panel cancelled.
    exportThroughTheSheet(*open.document, open.presenter, QVExportOptions::HTMLPage, QString(), changed);
    EXPECT_EQ(QVExportOptions::remembered(), before);
    EXPECT_EQ(entries(), files);
    // The sheet cancelled.
    const qsizetype asked = open.presenter.requests().size();
    open.presenter.answerSheet(QString::fromLatin1(QVExportSheet::kObjectName), [&](QDialog &dialog) {
        auto &sheet = *qobject_cast<QVExportSheet *>(&dialog);
        QVExportOptions options = sheet.options();
        changed(options);
        sheet.setOptions(options);
        return int(QDialog::Rejected);
    });
    open.document->qvExport();
    open.settle();
    for (qsizetype i = asked; i < open.presenter.requests().size(); ++i)
        EXPECT_NE(open.presenter.requests()[i].kind, QVScriptedSheetPresenter::Kind::SavePanel);
    EXPECT_EQ(QVExportOptions::remembered(), before);
    EXPECT_EQ(entries(), files);
}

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
    // "membres.site" folder is there yet.
    for (const Case &c :
         {Case{QVExportOptions::SemicolonText, "membres 2.csv"},
          Case{QVExportOptions::TabText, "membres.txt"}, Case{QVExportOptions::HTMLPage, "membres.html"},
          Case{QVExportOptions::HTMLSite, "membres.site"}}) {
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

// An HTML page exported without its title row, through the Export command:
// its body opens with the spacer paragraph, then the table ruled by groups,
// its first row empty; with the title row, the table opens the body and the
// titles are its first row.
TEST(ExportWindow, AnHTMLPageWithoutItsTitleRowOpensWithASpacerAndAnEmptyRow)
{
    OpenList open;
    for (const bool header : {false, true}) {
        SCOPED_TRACE(header ? "titles" : "no titles");
        const QString target =
            open.folder.filePath(header ? QStringLiteral("Titres.html") : QStringLiteral("Sans titres.html"));
        exportThroughTheSheet(*open.document, open.presenter, QVExportOptions::HTMLPage, target,
                              [header](QVExportOptions &options) { options.header = header; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(target); }, 30000));
        const QString page = QString::fromUtf8(bytesOf(target));
        const qsizetype body = page.indexOf(QStringLiteral("<body>\n"));
        ASSERT_GE(body, 0);
        const QString opening = page.mid(body + 7, page.indexOf(QStringLiteral("<tbody>\n")) + 8 - body - 7);
        static const QRegularExpression table(QStringLiteral(
            "^(<p class=\"p1\"><br></p>\n)?<table [^>]* rules=\"(none|groups)\">\n<tbody>\n$"));
        const QRegularExpressionMatch match = table.match(opening);
        ASSERT_TRUE(match.hasMatch()) << opening.toStdString();
        EXPECT_EQ(match.captured(1).isEmpty(), header);
        EXPECT_EQ(match.captured(2), header ? QStringLiteral("none") : QStringLiteral("groups"));
        const QString first = page.mid(body + 7 + opening.size()).section(u'\n', 0, 0);
        if (header) {
            EXPECT_TRUE(first.startsWith(QStringLiteral("<tr><td class=\"td1\"><p class=\"p1\">")) &&
                        first.contains(QStringLiteral(">Nom<")))
                << first.toStdString();
        } else {
            EXPECT_EQ(first, QStringLiteral("<tr></tr>"));
        }
        // The data rows follow: "Anne" in the first column's class of the
        // ordinary rows (three columns: 4).
        EXPECT_TRUE(page.contains(QStringLiteral("<tr><td class=\"td4\"><p class=\"p4\">Anne</p></td>")));
    }
}

// The HTML export's worked examples, through the Export command on a list of
// three columns, the first locked: the title row takes classes 1 to 3,
// ordinary rows 4 to 6, alternate rows 13 to 15, the total 16 to 18,
// running sums 19 to 21, subtotals 22 to 24 and empty lines 25 to 27. Every
// second data row after the start or after a break row is an alternate
// one; a page-break row in between does not restart the count when break
// rows are written, and does when they are not. A title of two lines is
// its first line, "<br>" and its second in one paragraph, a carriage return
// left as it is; Mac OS Roman chosen, the page is UTF-8 all the same.
TEST(ExportWindow, TheHTMLPagesWorkedExamplesHoldThroughTheExportCommand)
{
    QVScriptedSheetPresenter presenter;
    QTemporaryDir folder;
    auto list = std::make_shared<QVList>();
    const auto columns = addShownColumns(*list, {QVColumn::Text, QVColumn::Text, QVColumn::Number},
                                         {"Groupe", "Nom", "Montant"});
    columns[1]->setTitre(QStringLiteral("Nom\ncomplet"));
    columns[2]->setTitre(QStringLiteral("Mon\rtant"));
    const char *const groups[] = {"A", "A", "A", "B", "B", "B"};
    for (quint32 r = 0; r < 6; ++r) {
        list->addRow(r);
        columns[0]->setObjectValueAtLocation(QString::fromLatin1(groups[r]), r);
        columns[1]->setObjectValueAtLocation(QStringLiteral("Zoé %1").arg(r), r);
        columns[2]->setObjectValueAtLocation(double(r + 1), r);
    }
    list->setCurrentStyle(std::make_shared<QVStyle>());
    list->setCurrentStyleAttribute(QString(QVStyleAttributes::kAlternateBackground), true);
    list->setCurrentStyleAttribute(QString(QVStyleAttributes::kAlternateBackgroundFrequence), 2);
    list->setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, 2);
    const std::unique_ptr<QVDocument> document = showList(list, presenter);
    QVListDocument &core = document->listDocument();
    QVDocumentSelection first;
    first.columns = {0};
    core.setSelection(first);
    ASSERT_TRUE(core.commitFixColumns());
    ASSERT_EQ(core.lockedColumnCount(), 1u);
    const auto sortWithBreaks = [&](quint32 mask) {
        auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("par groupe"));
        sort->addColumnWithIdentifierInSortOrderInSortRank(columns[0]->identifier(), -1, 1);
        sort->setBreakMaskOfColumnAtIndex(mask, 0);
        core.commitUseSort(sort);
    };
    // The first cell's class of each row of the page, the title row's first.
    const auto exported = [&](const QString &name, bool breaks, int encoding) {
        const QString target = folder.filePath(name);
        exportThroughTheSheet(*document, presenter, QVExportOptions::HTMLPage, target,
                              [&](QVExportOptions &options) {
                                  options.header = true;
                                  options.breaks = breaks;
                                  options.total = true;
                                  options.encoding = encoding;
                              });
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(target); }, 30000));
        return bytesOf(target);
    };
    const auto classesOf = [](const QByteArray &page) {
        QList<QList<int>> classes;
        for (const HTMLPage::Row &row : HTMLPage::rowsOf(QString::fromUtf8(page))) {
            QList<int> cells;
            for (const HTMLPage::Cell &cell : row)
                cells.append(cell.cls);
            classes.append(cells);
        }
        return classes;
    };
    const auto run = [](int start) { return QList<int>{start, start + 1, start + 2}; };

    // Every kind of row.
    sortWithBreaks(QVBreakLine::Subtotal | QVBreakLine::RunningSum | QVBreakLine::EmptyLine);
    ASSERT_TRUE(core.hasRowTotal());
    const QByteArray kinds = exported(QStringLiteral("Sortes.html"), true, QVDelimitedTextExport::UTF8);
    QSet<int> starts;
    for (const QList<int> &row : classesOf(kinds)) {
        ASSERT_EQ(row.size(), 3);
        EXPECT_EQ(row, run(row.front()));
        starts.insert(row.front());
    }
    EXPECT_EQ(starts, (QSet<int>{1, 4, 13, 16, 19, 22, 25}));
    const QList<QList<int>> rows = classesOf(kinds);
    EXPECT_EQ(rows.front(), run(1));
    EXPECT_EQ(rows.back(), run(16));
    // After a break row the count starts again: ordinary, then alternate.
    for (qsizetype k = 1; k + 2 < rows.size(); ++k) {
        if (rows[k].front() >= 16 && rows[k + 1].front() < 16) {
            EXPECT_EQ(rows[k + 1].front(), 4) << k;
            if (rows[k + 2].front() < 16) {
                EXPECT_EQ(rows[k + 2].front(), 13) << k;
            }
        }
    }

    // Page breaks between the groups: A A A | B B B.
    sortWithBreaks(QVBreakLine::PageBreak);
    const QList<int> kept{4, 13, 4, 13, 4, 13}; // the count goes on over the page break
    const QList<int> again{4, 13, 4, 4, 13, 4}; // it starts again after it
    for (const bool breaks : {true, false}) {
        SCOPED_TRACE(breaks ? "break rows written" : "break rows left out");
        QList<int> data;
        for (const QList<int> &row : classesOf(exported(QStringLiteral("Pages%1.html").arg(int(breaks)),
                                                        breaks, QVDelimitedTextExport::MacOSRoman)))
            if (row.front() != 1 && row.front() != 16)
                data.append(row.front());
        EXPECT_EQ(data, breaks ? kept : again);
    }

    // The titles, and the page in UTF-8 though Mac OS Roman was chosen.
    const QByteArray page = exported(QStringLiteral("Titres.html"), false, QVDelimitedTextExport::MacOSRoman);
    EXPECT_TRUE(page.contains("<td class=\"td2\"><p class=\"p2\">Nom<br>complet</p></td>") ||
                page.contains("<td class=\"td2\"><p class=\"p2\"><b>Nom<br>complet</b></p></td>"))
        << page.toStdString();
    EXPECT_TRUE(page.contains("Mon\rtant")) << page.toStdString();
    EXPECT_TRUE(page.contains("charset=UTF-8"));
    EXPECT_TRUE(page.contains("Zo\xC3\xA9 0"));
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
    exportThroughTheSheet(*open.document, open.presenter, QVExportOptions::HTMLPage, target,
                          [](QVExportOptions &options) { options.header = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(target); }, 30000));
    const QByteArray page = bytesOf(target);
    EXPECT_FALSE(page.contains('\0'));
    EXPECT_TRUE(page.contains(">N&#0;om&#31;<")) << page.toStdString();
    EXPECT_TRUE(page.contains(">A&#0;&#1;\xEF\xBF\xBD<")) << page.toStdString();
    EXPECT_FALSE(page.contains("&#65533;")) << page.toStdString();
}

// The program's own delimited text, by each separator and in each language,
// opens again cell for cell: titles and values holding quotes, doubled
// quotes, separators, tabs and line breaks, blanks at a value's ends, values
// another program would take for formulas, and numbers.
TEST(ExportWindow, EachSeparatorsTextOpensAgainCellForCellInEveryLanguage)
{
    const QStringList titles{QStringLiteral("The City's \"Last\" King"), QStringLiteral("Note; remarque, etc."),
                             QStringLiteral("Prix")};
    const QList<QStringList> texts{
        {QStringLiteral("The City's \"Last\" King"), QStringLiteral("Said \"hi\"; then left, fast")},
        {QStringLiteral("\"Quoted\" whole"), QStringLiteral("line 1\nline 2")},
        {QStringLiteral("tab\tinside"), QStringLiteral("=1+1")},
        // The middle lines, which the separator is guessed from, hold a tab
        // in a quoted note: no separator of a ";" or "," text.
        {QStringLiteral("Anne"), QStringLiteral("a \"note\"\twith a tab")},
        {QStringLiteral("Bruno"), QStringLiteral("a \"tab\"\there")},
        {QStringLiteral("Chloé"), QStringLiteral("and \"another\"\tone")},
        {QStringLiteral("@SUM(A1:A2)"), QStringLiteral("\"\"")},
        {QStringLiteral("a;b,c"), QStringLiteral("+33 6 12 34 56 78")},
        {QStringLiteral("Plain"), QStringLiteral("-x-")},
        {QStringLiteral("  spaces around  "), QStringLiteral("ends with a tab\t")},
    };
    const double prices[] = {-12.5, 1234.5, 0, 4.5, 5, 6, 7, 3.25, -1000, 2};
    for (const ProgramLanguage &language : kProgramLanguages) {
        SCOPED_TRACE(language.folder);
        const PinnedLocale locale{QLocale(QString::fromLatin1(language.locale))};
        const PinnedLanguage running(QString::fromLatin1(language.folder));
        QVNumbers::sharedManager().reloadNumbers();
        QVDates::sharedManager().reloadDates();
        Program program;
        auto list = std::make_shared<QVList>();
        const auto columns = addShownColumns(*list, {QVColumn::Text, QVColumn::Text, QVColumn::Number}, titles);
        for (quint32 r = 0; r < quint32(texts.size()); ++r) {
            list->addRow(r);
            columns[0]->setObjectValueAtLocation(texts[r][0], r);
            columns[1]->setObjectValueAtLocation(texts[r][1], r);
            columns[2]->setObjectValueAtLocation(prices[r], r);
        }
        const std::unique_ptr<QVDocument> source = showList(list, program.presenter);
        const auto header = [](QVExportOptions &options) {
            options.header = true;
            options.encoding = QVDelimitedTextExport::UTF8;
        };
        struct Case
        {
            const char *separator;
            const char *name;
        };
        // A ";" text named ".txt" opens as tab-separated text until its
        // lines tell otherwise.
        for (const Case &c :
             {Case{"\t", "Livres tabulation.txt"}, Case{";", "Livres point-virgule.csv"},
              Case{";", "Livres point-virgule en texte.txt"}, Case{",", "Livres virgule.csv"}}) {
            SCOPED_TRACE(c.name);
            const QString path = program.folder.filePath(QString::fromUtf8(c.name));
            if (*c.separator == ',') {
                // The sheet offers ";" and tabs; the writer takes any separator.
                QVDelimitedTextExport::Options options;
                options.separator = QStringLiteral(",");
                options.encoding = QVDelimitedTextExport::UTF8;
                options.header = true;
                ASSERT_TRUE(QVDelimitedTextExport::writeList(*list, path, options));
            } else {
                exportThroughTheSheet(*source, program.presenter,
                                      *c.separator == ';' ? QVExportOptions::SemicolonText
                                                          : QVExportOptions::TabText,
                                      path, header);
                ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(path); }, 30000));
            }
            program.presenter.answerSheet(QVTextMappingSheet::kObjectName, [](QDialog &dialog) {
                qobject_cast<QVTextMappingSheet *>(&dialog)->setFirstLineTitles(true);
                return int(QDialog::Accepted);
            });
            QVControlledDocument *opened = program.controller.openDocument(path);
            program.settle();
            ASSERT_NE(opened, nullptr);
            const QVList &again = opened->listDocument().list();
            ASSERT_EQ(again.numberOfColumns(), 3u) << bytesOf(path).toStdString();
            ASSERT_EQ(again.numberOfRecordedRows(), quint32(texts.size())) << bytesOf(path).toStdString();
            for (quint32 c2 = 0; c2 < 3; ++c2)
                EXPECT_EQ(again.columnAtIndex(c2)->titre(), titles[c2]) << c2;
            EXPECT_EQ(again.typeOfColumnAtIndex(2), quint32(QVColumn::Number));
            for (quint32 r = 0; r < quint32(texts.size()); ++r) {
                EXPECT_EQ(again.columnAtIndex(0)->objectValueAtLocation(r).toString(), texts[r][0]) << r;
                EXPECT_EQ(again.columnAtIndex(1)->objectValueAtLocation(r).toString(), texts[r][1]) << r;
                EXPECT_DOUBLE_EQ(again.columnAtIndex(2)->objectValueAtLocation(r).toDouble(), prices[r]) << r;
            }
            program.controller.removeDocument(opened);
        }
    }
    QVNumbers::sharedManager().reloadNumbers();
    QVDates::sharedManager().reloadDates();
}

// Dates of two centuries, exported as ";" text through the Export command
// in each language under the short format a new date column takes there,
// and opened again as the person opens the file: every date comes back the
// same day. Where the format shows two-digit years (en_US "7/4/26", de_DE
// "04.07.26", es_ES "4/7/26"), the file carries all four digits, so a date
// before 1950 or after 2049 keeps its century.
TEST(ExportWindow, DatesOfTwoCenturiesOpenAgainOnTheSameDayInEveryLanguage)
{
    const PinnedToday today(QDate(2026, 1, 10));
    struct Case
    {
        const char *locale, *language;
        const char *shown; // 4 July 1926 as the column shows it, when the year shows two digits
    };
    const Case cases[] = {{"fr_FR", "French", nullptr},
                          {"en_US", "English", "7/4/26"},
                          {"en_GB", "English", nullptr},
                          {"de_DE", "German", "04.07.26"},
                          {"es_ES", "Spanish", "4/7/26"}};
    // 1 January 1900 to 31 December 2099, every eleventh day, with the days
    // that lie at the ends of the two-digit window.
    QList<QDate> days{QDate(1926, 7, 4),   QDate(2075, 6, 1), QDate(1949, 12, 31), QDate(2050, 1, 1),
                      QDate(1931, 12, 31), QDate(1932, 1, 1), QDate(2031, 12, 31), QDate(2032, 1, 1)};
    for (QDate day(1900, 1, 1); day <= QDate(2099, 12, 31); day = day.addDays(11))
        days.append(day);
    days.append(QDate(2099, 12, 31));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale);
        const PinnedLocale locale{QLocale(QString::fromLatin1(c.locale))};
        const PinnedLanguage running(QString::fromLatin1(c.language));
        QVNumbers::sharedManager().reloadNumbers();
        QVDates::sharedManager().reloadDates();
        Program program;
        auto list = std::make_shared<QVList>();
        const auto columns = addShownColumns(*list, {QVColumn::Text, QVColumn::Date}, {"Nom", "Naissance"});
        for (quint32 r = 0; r < quint32(days.size()); ++r) {
            list->addRow(r);
            columns[0]->setObjectValueAtLocation(QStringLiteral("N%1").arg(r), r);
            columns[1]->setObjectValueAtLocation(days[r].startOfDay(), r);
        }
        if (c.shown) {
            EXPECT_EQ(list->stringForRowColumn(0, 1), QString::fromLatin1(c.shown));
        }
        const std::unique_ptr<QVDocument> source = showList(list, program.presenter);
        const QString path = program.folder.filePath(QStringLiteral("Donateurs.csv"));
        exportThroughTheSheet(*source, program.presenter, QVExportOptions::SemicolonText, path,
                              [](QVExportOptions &options) {
                                  options.header = true;
                                  options.encoding = QVDelimitedTextExport::UTF8;
                              });
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(path); }, 30000));
        program.presenter.answerSheet(QVTextMappingSheet::kObjectName, [](QDialog &dialog) {
            qobject_cast<QVTextMappingSheet *>(&dialog)->setFirstLineTitles(true);
            return int(QDialog::Accepted);
        });
        QVControlledDocument *opened = program.controller.openDocument(path);
        program.settle();
        ASSERT_NE(opened, nullptr);
        const QVList &again = opened->listDocument().list();
        ASSERT_EQ(again.numberOfRecordedRows(), quint32(days.size()));
        ASSERT_EQ(again.typeOfColumnAtIndex(1), quint32(QVColumn::Date))
            << bytesOf(path).left(200).toStdString();
        int wrong = 0;
        for (quint32 r = 0; r < quint32(days.size()); ++r) {
            const QDate read = again.columnAtIndex(1)->objectValueAtLocation(r).toDateTime().date();
            if (read != days[r] && ++wrong <= 5)
                ADD_FAILURE() << days[r].toString(Qt::ISODate).toStdString() << " came back "
                              << read.toString(Qt::ISODate).toStdString();
        }
        EXPECT_EQ(wrong, 0);
        program.controller.removeDocument(opened);
    }
    QVNumbers::sharedManager().reloadNumbers();
    QVDates::sharedManager().reloadDates();
}

// A text export in an encoding that lacks some of the list's characters is
// written whole, "?" in their place, and then says how many were replaced,
// which, and in which rows.
TEST(ExportWindow, ReplacedCharactersAreToldWithTheirRows)
{
    struct Case
    {
        int encoding;
        const char *file;
        const char *message;
        const char *detail;
    };
    const Case cases[] = {
        {QVDelimitedTextExport::ISOLatin1, "Latin.csv",
         "3 caractères ont été remplacés par « ? » : l’encodage « ISO Latin 1 » ne peut pas les écrire.",
         "Caractères : « € », « Ł »\nLignes du fichier : 1 (titres), 3"},
        {QVDelimitedTextExport::MacOSRoman, "Roman.csv",
         "1 caractère a été remplacé par « ? » : l’encodage « Mac OS Roman » ne peut pas l’écrire.",
         "Caractères : « Ł »\nLignes du fichier : 3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        OpenList open;
        QVListDocument &core = open.document->listDocument();
        ASSERT_TRUE(core.commitColumnTitle(1, QString::fromUtf8("Montant €")));
        ASSERT_TRUE(core.commitCellValue(1, 0, QString::fromUtf8("Łukasz €")));
        open.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
        const QString target = open.folder.filePath(QString::fromUtf8(c.file));
        exportThroughTheSheet(*open.document, open.presenter, QVExportOptions::SemicolonText, target,
                              [&c](QVExportOptions &options) {
                                  options.encoding = c.encoding;
                                  options.header = true;
                              });
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(target); }, 30000));
        open.settle();
        const QList<QVScriptedSheetPresenter::Request> &requests = open.presenter.requests();
        const auto alert = std::find_if(requests.begin(), requests.end(), [](const auto &request) {
            return request.kind == QVScriptedSheetPresenter::Kind::Alert;
        });
        ASSERT_NE(alert, requests.end());
        EXPECT_EQ(alert->alert.messageText, QString::fromUtf8(c.message));
        EXPECT_EQ(alert->alert.informativeText.toStdString(), std::string(c.detail));
        // The file is written all the same.
        const QByteArray bytes = bytesOf(target);
        EXPECT_TRUE(bytes.contains("\n?ukasz")) << bytes.toStdString();
    }
}

// Amounts shown with "€" and dates shown with a dash the encoding lacks,
// exported to ISO Latin 1 through the Export command: every "€" and every
// dash written "?" is counted and named in the alert, as in titles and
// texts, on the lines where they stand; the total row's amount too.
TEST(ExportWindow, ReplacedCharactersOfFormattedValuesAreTold)
{
    OpenList open;
    QVListDocument &core = open.document->listDocument();
    ASSERT_TRUE(core.commitCellValue(0, 1, 240.0));
    ASSERT_TRUE(core.commitCellValue(1, 1, 1234.5));
    ASSERT_TRUE(core.commitCellValue(0, 2, QDateTime(QDate(1926, 7, 4), QTime(0, 0))));
    ASSERT_TRUE(core.commitCellValue(1, 2, QDateTime(QDate(2075, 6, 1), QTime(0, 0))));
    auto money = std::make_shared<QVNumberFormatter>();
    money->setFormat(QString::fromUtf8("#,##0.00 €;0,00 €;-#,##0.00 €"));
    money->setDecimalSeparator(QStringLiteral(","));
    money->setThousandSeparator(QStringLiteral("\u202f"));
    QVDocumentSelection selection;
    selection.columns = {1};
    core.setSelection(selection);
    ASSERT_TRUE(core.commitUseNumberFormat(money));
    selection.columns = {2};
    core.setSelection(selection);
    ASSERT_TRUE(core.commitUseDateFormat(QString::fromUtf8("%d\u2013%m\u2013%Y")));
    open.list().setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, 1);
    core.updateTableView(true);
    ASSERT_TRUE(open.document->listDocument().hasRowTotal());
    ASSERT_EQ(open.list().stringForRowColumn(0, 1), QString::fromUtf8("240,00 €"));

    open.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
    const QString target = open.folder.filePath(QStringLiteral("Dons.csv"));
    exportThroughTheSheet(*open.document, open.presenter, QVExportOptions::SemicolonText, target,
                          [](QVExportOptions &options) {
                              options.encoding = QVDelimitedTextExport::ISOLatin1;
                              options.header = true;
                              options.total = true;
                          });
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(target); }, 30000));
    open.settle();
    const QList<QVScriptedSheetPresenter::Request> &requests = open.presenter.requests();
    const auto alert = std::find_if(requests.begin(), requests.end(), [](const auto &request) {
        return request.kind == QVScriptedSheetPresenter::Kind::Alert;
    });
    ASSERT_NE(alert, requests.end());
    // Two amounts and their total, two dates of two dashes each.
    EXPECT_EQ(alert->alert.messageText.toStdString(),
              std::string("7 caractères ont été remplacés par «\u00A0?\u00A0» : l’encodage «\u00A0ISO Latin "
                          "1\u00A0» ne peut pas les écrire."));
    EXPECT_EQ(
        alert->alert.informativeText.toStdString(),
        std::string("Caractères : «\u00A0€\u00A0», «\u00A0–\u00A0»\nLignes du fichier : 2, 3, 4 (total)"));
    const QList<QByteArray> lines = bytesOf(target).split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[1].endsWith("240,00 ?;04?07?1926")) << lines[1].toStdString();
}

// A count in the break and total rows is a number of rows, as the grid
// shows it, whatever the column's format: exported through the Export
// command as text and as an HTML page, the counts of a money column read
// "1" and "2", never "1,00 €".
TEST(ExportWindow, CountsOfBreakAndTotalRowsAreWrittenAsTheGridShowsThem)
{
    OpenList open;
    QVListDocument &core = open.document->listDocument();
    QVList &list = open.list();
    ASSERT_TRUE(core.commitCellValue(0, 1, 240.0));
    ASSERT_TRUE(core.commitCellValue(1, 1, 1234.5));
    auto money = std::make_shared<QVNumberFormatter>();
    money->setFormat(QString::fromUtf8("#,##0.00 €;0,00 €;-#,##0.00 €"));
    money->setDecimalSeparator(QStringLiteral(","));
    money->setThousandSeparator(QStringLiteral("\u202f"));
    QVDocumentSelection selection;
    selection.columns = {1};
    core.setSelection(selection);
    ASSERT_TRUE(core.commitUseNumberFormat(money));
    list.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalCount, 1);
    auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("par nom"));
    sort->addColumnWithIdentifierInSortOrderInSortRank(open.nameId, 1, 1);
    sort->setBreakMaskOfColumnAtIndex(QVBreakLine::Subtotal, 0);
    core.commitUseSort(sort);
    ASSERT_TRUE(core.hasRowTotal());
    // A row, its subtotal, the other row, its subtotal, the total.
    ASSERT_EQ(core.numberOfGridRows(), 5u);
    const QStringList counts{core.gridCellText(1, 1), core.gridCellText(1, 3), core.gridCellText(1, 4)};
    ASSERT_EQ(counts, (QStringList{"1", "1", "2"}));

    const auto everything = [](QVExportOptions &options) {
        options.header = false;
        options.breaks = true;
        options.total = true;
        options.encoding = QVDelimitedTextExport::UTF8;
    };
    const QString text = open.folder.filePath(QStringLiteral("Comptes.txt"));
    exportThroughTheSheet(*open.document, open.presenter, QVExportOptions::TabText, text, everything);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(text); }, 30000));
    const QStringList lines = QString::fromUtf8(bytesOf(text)).split(u'\n');
    ASSERT_EQ(lines.size(), 5) << bytesOf(text).toStdString();
    EXPECT_EQ((QStringList{lines[1].section(u'\t', 1, 1), lines[3].section(u'\t', 1, 1),
                           lines[4].section(u'\t', 1, 1)}),
              counts);
    // The data rows keep their amounts.
    EXPECT_TRUE(lines[0].section(u'\t', 1, 1).endsWith(QString::fromUtf8(",50 €"))) << lines[0].toStdString();

    const QString page = open.folder.filePath(QStringLiteral("Comptes.html"));
    exportThroughTheSheet(*open.document, open.presenter, QVExportOptions::HTMLPage, page, everything);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(page); }, 30000));
    QList<HTMLPage::Row> rows = HTMLPage::rowsOf(QString::fromUtf8(bytesOf(page)));
    rows.removeIf([](const HTMLPage::Row &row) { return row.isEmpty(); });
    ASSERT_EQ(rows.size(), 5);
    const auto plain = [](QString cell) {
        return cell.remove(QStringLiteral("<b>")).remove(QStringLiteral("</b>"));
    };
    EXPECT_EQ((QStringList{plain(rows[1].value(1).text), plain(rows[3].value(1).text),
                           plain(rows[4].value(1).text)}),
              counts);
}

// The lines named are the file's, as a text editor shows them, whether the
// break rows shown are written or not; the narrow and figure spaces that
// group digits are written as no-break spaces, which Mac OS Roman and ISO
// Latin 1 hold, and are not counted as replaced.
TEST(ExportWindow, ReplacedCharactersAreToldByTheLinesOfTheFile)
{
    struct Case
    {
        int encoding;
        bool breaks;
        const char *file;
        const char *detail;
        QByteArray amount;
    };
    const Case cases[] = {
        {QVDelimitedTextExport::MacOSRoman, false, "Roman.txt", "Caractères : « Ł »\nLignes du fichier : 3",
         QByteArray("1\xCA" "240\xCA" "5")},
        {QVDelimitedTextExport::MacOSRoman, true, "Roman breaks.txt", "Caractères : « Ł »\nLignes du fichier : 5",
         QByteArray("1\xCA" "240\xCA" "5")},
        {QVDelimitedTextExport::ISOLatin1, true, "Latin breaks.txt", "Caractères : « Ł »\nLignes du fichier : 5",
         QByteArray("1\xA0" "240\xA0" "5")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        OpenList open;
        QVListDocument &core = open.document->listDocument();
        ASSERT_TRUE(core.commitCellValue(0, 0, QString::fromUtf8("1\u202F240\u20075")));
        ASSERT_TRUE(core.commitCellValue(1, 0, QString::fromUtf8("Łazienki")));
        // Break rows before each data row: the file's lines are not the
        // rows shown when they are not written.
        ASSERT_TRUE(core.commitAddBreak(0, QVBreakLine::EmptyLine));
        ASSERT_TRUE(core.commitAddBreak(2, QVBreakLine::EmptyLine));
        ASSERT_EQ(open.list().numberOfDisplayedRows(), 4u);
        open.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
        const QString target = open.folder.filePath(QString::fromUtf8(c.file));
        exportThroughTheSheet(*open.document, open.presenter, QVExportOptions::TabText, target,
                              [&c](QVExportOptions &options) {
                                  options.encoding = c.encoding;
                                  options.header = true;
                                  options.breaks = c.breaks;
                              });
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(target); }, 30000));
        open.settle();
        const QList<QVScriptedSheetPresenter::Request> &requests = open.presenter.requests();
        const auto alert = std::find_if(requests.begin(), requests.end(), [](const auto &request) {
            return request.kind == QVScriptedSheetPresenter::Kind::Alert;
        });
        ASSERT_NE(alert, requests.end());
        EXPECT_EQ(alert->alert.messageText.toStdString(),
                  QString::fromUtf8("1 caractère a été remplacé par « ? » : l’encodage « %1 » ne peut pas l’écrire.")
                      .arg(QVExportOptions::titleOfEncoding(c.encoding))
                      .toStdString());
        EXPECT_EQ(alert->alert.informativeText.toStdString(), std::string(c.detail));
        const QList<QByteArray> lines = bytesOf(target).split('\n');
        ASSERT_EQ(lines.size(), c.breaks ? 5 : 3);
        EXPECT_TRUE(lines[c.breaks ? 4 : 2].startsWith("?azienki")) << lines[c.breaks ? 4 : 2].toStdString();
        EXPECT_TRUE(lines[c.breaks ? 2 : 1].startsWith(c.amount)) << lines[c.breaks ? 2 : 1].toStdString();
    }
}

// The first export, with no choice remembered, proposes semicolon-separated
// text in UTF-8, every box off, and a ".csv" file.
TEST(ExportWindow, TheFirstExportProposesSemicolonTextInUTF8WithEveryBoxOff)
{
    for (const char *name : {"Format", "Encoding", "Header", "Break", "Total"})
        QVUserDefaults::removeObjectForKey(QLatin1String(QVExportOptions::kDefaultsPrefix) + QLatin1String(name));
    OpenList open;
    bool shown = false;
    open.presenter.answerSheet(QString::fromLatin1(QVExportSheet::kObjectName), [&](QDialog &dialog) {
        shown = true;
        const auto data = [&](const char *name) {
            return dialog.findChild<QComboBox *>(QLatin1String(name))->currentData().toInt();
        };
        EXPECT_EQ(data("format"), int(QVExportSheet::Text));
        EXPECT_EQ(data("separator"), int(QVExportOptions::SemicolonText));
        EXPECT_EQ(data("encoding"), int(QVDelimitedTextExport::UTF8));
        for (const char *box : {"header", "breaks", "total"})
            EXPECT_FALSE(dialog.findChild<QCheckBox *>(QLatin1String(box))->isChecked()) << box;
        return int(QDialog::Accepted);
    });
    open.presenter.answerSavePanel(QString());
    open.document->qvExport();
    open.settle();
    EXPECT_TRUE(shown);
    const auto panel = std::find_if(open.presenter.requests().begin(), open.presenter.requests().end(),
                                    [](const auto &request) {
                                        return request.kind == QVScriptedSheetPresenter::Kind::SavePanel;
                                    });
    ASSERT_NE(panel, open.presenter.requests().end());
    EXPECT_TRUE(panel->savePanel.fileName.endsWith(QStringLiteral(".csv"))) << panel->savePanel.fileName.toStdString();
}

// An HTML export confirmed after a text one leaves the text's separator as
// it was: choosing text again in the next sheet shows the tab chosen
// before, not the first item.
TEST(ExportWindow, TextChosenAgainAfterAnHTMLExportShowsItsSeparator)
{
    OpenList open;
    const auto separatorAfterHTML = [&](QVExportOptions::Format text) {
        exportThroughTheSheet(*open.document, open.presenter, text, open.folder.filePath(QStringLiteral("Liste.txt")));
        exportThroughTheSheet(*open.document, open.presenter, QVExportOptions::HTMLPage,
                              open.folder.filePath(QStringLiteral("Liste.html")));
        int separator = -1, kind = -1;
        open.presenter.answerSheet(QString::fromLatin1(QVExportSheet::kObjectName), [&](QDialog &dialog) {
            auto *formats = dialog.findChild<QComboBox *>(QStringLiteral("format"));
            kind = formats->currentData().toInt();
            formats->setCurrentIndex(formats->findData(int(QVExportSheet::Text)));
            separator = dialog.findChild<QComboBox *>(QStringLiteral("separator"))->currentData().toInt();
            return int(QDialog::Rejected);
        });
        open.document->qvExport();
        open.settle();
        EXPECT_EQ(kind, int(QVExportSheet::Page));
        return separator;
    };
    EXPECT_EQ(separatorAfterHTML(QVExportOptions::TabText), int(QVExportOptions::TabText));
    EXPECT_EQ(separatorAfterHTML(QVExportOptions::SemicolonText), int(QVExportOptions::SemicolonText));
}

// A site is a ".site" folder the save panel chooses whole. Exported again
// over a site of its own, it replaces it; a name given without the
// extension takes it; over a link it is refused, with the reason, and what
// the link points to is left whole.
TEST(ExportWindow, ASiteIsExportedAgainOverItsOwnAndNeverThroughALink)
{
    OpenList open;
    const QDir at(open.folder.path());
    const QString site = at.filePath(QStringLiteral("Liste.site"));
    const QString page = site + QStringLiteral("/Liste.html");
    const QVSavePanel panel = exportThroughTheSheet(*open.document, open.presenter, QVExportOptions::HTMLSite, site);
    EXPECT_EQ(panel.packageSuffix, QStringLiteral("site"));
    EXPECT_EQ(panel.defaultSuffix, QStringLiteral("site"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(page); }, 30000));

    ASSERT_TRUE(open.document->listDocument().commitCellValue(0, 0, QStringLiteral("Zoé")));
    exportThroughTheSheet(*open.document, open.presenter, QVExportOptions::HTMLSite, site);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bytesOf(page).contains("Zoé"); }, 30000));
    EXPECT_EQ(at.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Liste.site"});
    // The page closes with its spacer paragraph.
    EXPECT_TRUE(bytesOf(page).endsWith("</table>\n<p class=\"p1\"><br></p>\n</body>\n</html>\n"));

    exportThroughTheSheet(*open.document, open.presenter, QVExportOptions::HTMLSite, at.filePath("Autre"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(at.filePath("Autre.site/Autre.html")); }, 30000));

    ASSERT_TRUE(at.mkpath(QStringLiteral("ailleurs/www")));
    const QByteArray kept = "<p>la page de l'autre site</p>";
    {
        QFile file(at.filePath(QStringLiteral("ailleurs/www/index.html")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kept);
    }
    const QString linked = at.filePath(QStringLiteral("Lien.site"));
    ASSERT_TRUE(QFile::link(at.filePath(QStringLiteral("ailleurs/www")), linked));
    const QStringList before = at.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    open.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
    const qsizetype asked = open.presenter.requests().size();
    exportThroughTheSheet(*open.document, open.presenter, QVExportOptions::HTMLSite, linked);
    const auto alert = [&]() -> const QVScriptedSheetPresenter::Request * {
        for (qsizetype i = asked; i < open.presenter.requests().size(); ++i)
            if (open.presenter.requests()[i].kind == QVScriptedSheetPresenter::Kind::Alert)
                return &open.presenter.requests()[i];
        return nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] {
        open.settle();
        return alert() != nullptr;
    }, 30000));
    EXPECT_EQ(alert()->alert.messageText, QVLocalizedString(QStringLiteral("Export_Echec_Titre")));
    EXPECT_TRUE(alert()->alert.informativeText.contains(QVLocalizedString(QStringLiteral("Export_Site_Lien"))))
        << alert()->alert.informativeText.toStdString();
    EXPECT_EQ(bytesOf(at.filePath(QStringLiteral("ailleurs/www/index.html"))), kept);
    EXPECT_EQ(QDir(at.filePath(QStringLiteral("ailleurs/www"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"index.html"});
    EXPECT_EQ(at.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), before);
}

// A folder of the person's named "….site" is never taken for a site of the
// export's: exported over through the Export command, "perso.site" holding
// the person's "index.html" is left whole and the alert says why, and so is
// a folder holding only a style sheet, or a page named after another site.
TEST(ExportWindow, APersonsOwnSiteFolderIsRefusedAndLeftWhole)
{
    OpenList open;
    const QDir at(open.folder.path());
    struct Case
    {
        const char *folder;
        QStringList files;
    };
    const Case cases[] = {{"perso.site", {"index.html"}},
                          {"Styles.site", {"style.css"}},
                          {"Renomme.site", {"Liste.html", "style.css"}},
                          {"journal.site", {"journal.html"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = at.filePath(QString::fromLatin1(c.folder));
        ASSERT_TRUE(at.mkpath(QString::fromLatin1(c.folder)));
        for (const QString &name : c.files) {
            QFile file(folder + u'/' + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("<p>la page de la personne</p>");
        }
        open.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
        const qsizetype asked = open.presenter.requests().size();
        exportThroughTheSheet(*open.document, open.presenter, QVExportOptions::HTMLSite, folder);
        const auto alert = [&]() -> const QVScriptedSheetPresenter::Request * {
            for (qsizetype i = asked; i < open.presenter.requests().size(); ++i)
                if (open.presenter.requests()[i].kind == QVScriptedSheetPresenter::Kind::Alert)
                    return &open.presenter.requests()[i];
            return nullptr;
        };
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                open.settle();
                return alert() != nullptr;
            },
            30000));
        EXPECT_EQ(alert()->alert.messageText, QVLocalizedString(QStringLiteral("Export_Echec_Titre")));
        EXPECT_TRUE(alert()->alert.informativeText.contains(
            QVLocalizedString(QStringLiteral("Export_Site_Etranger"))))
            << alert()->alert.informativeText.toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                  c.files);
        for (const QString &name : c.files)
            EXPECT_EQ(bytesOf(folder + u'/' + name), QByteArray("<p>la page de la personne</p>"));
    }
    // Nothing of a building is left beside them.
    EXPECT_EQ(at.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"Renomme.site", "Styles.site", "journal.site", "perso.site"}));
}

// Each title cell lies over a relief image of its own, drawn with its
// column's own colour where the column has one.
TEST(ExportWindow, EachTitleCellOfASiteHasItsOwnReliefImage)
{
    OpenList open;
    open.list().setBackgroundColorOfColumnAtIndex(QVColorValue::rgb(0.9, 0.2, 0.1), 1);
    open.list().setBackgroundOfColumnAtIndex(true, 1);
    // The header's relief lets a column's own colour show through.
    open.list().setCurrentStyle(std::make_shared<QVStyle>());
    open.list().setCurrentStyleAttribute(QString(QVStyleAttributes::kColumnHeaderRelief), qint64(0x10001));
    open.list().setCurrentStyleAttribute(QString(QVStyleAttributes::kColumnHeaderBackgroundAlpha), qint64(60));
    const QString site = open.folder.filePath(QStringLiteral("Couleurs.site"));
    exportThroughTheSheet(*open.document, open.presenter, QVExportOptions::HTMLSite, site);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(site + QStringLiteral("/Couleurs.html")); }, 30000));
    QList<QImage> images;
    for (int k = 1; k <= 3; ++k) {
        images.append(QImage(site + QStringLiteral("/Images/tete_%1.png").arg(k)));
        ASSERT_FALSE(images.back().isNull()) << k;
    }
    const QPoint middle(images[0].width() / 2, images[0].height() / 2);
    EXPECT_EQ(images[0].pixel(middle), images[2].pixel(middle));
    EXPECT_NE(images[0].pixel(middle), images[1].pixel(middle));
}
