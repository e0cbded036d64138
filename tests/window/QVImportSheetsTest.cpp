// The import and export sheets answered by script over real documents: new
// lists from delimited text and vCard files, the import into the open list
// and its undo, profiles, the export sheet and the HTML export, and the
// files that cannot be imported.
#include "DocumentFixture.h"

#include "document/QVDocumentFiles.h"
#include "io/QVDelimitedTextExport.h"
#include "io/QVFileParser.h"
#include "io/sheets/QVExportSheet.h"
#include "io/sheets/QVTextMappingSheet.h"
#include "io/sheets/QVVCardMappingSheet.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "model/QVTask.h"
#include "platform/QVBundle.h"
#include "platform/QVUndoManager.h"
#include "platform/QVUserDefaults.h"
#include "support/ZoneScope.h"

#include "values/QVDateArray.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace DocumentTest;

namespace {

QString writeInto(const QTemporaryDir &folder, const char *name, const QByteArray &bytes)
{
    const QString path = folder.filePath(QString::fromUtf8(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Runs the answers and what they start until nothing is left.
void settleAnswers(QVScriptedSheetPresenter &presenter)
{
    presenter.deliverAnswers();
    QCoreApplication::processEvents();
    presenter.deliverAnswers();
}

struct Program
{
    QTemporaryDir folder;
    QVScriptedSheetPresenter presenter;
    QVDocumentController controller;

    Program()
    {
        presenter.installAsApplicationPresenter();
        controller.setDocumentFactory([this](QVDocumentController::Opening opening) {
            auto document = std::make_unique<QVDocument>(std::move(opening), &controller);
            document->setSheetPresenter(&presenter);
            return document;
        });
        QVUserDefaults::removeObjectForKey(QLatin1String(QVTextImportOptions::kNewListProfilesKey));
        QVUserDefaults::removeObjectForKey(QLatin1String(QVTextImportOptions::kImportProfilesKey));
    }
    ~Program()
    {
        while (!controller.documents().empty())
            controller.removeDocument(controller.documents().front().get());
        QCoreApplication::processEvents();
    }
    QString write(const char *name, const QByteArray &bytes) { return writeInto(folder, name, bytes); }
    QVDocument *front()
    {
        return controller.documents().empty()
                   ? nullptr
                   : dynamic_cast<QVDocument *>(controller.documents().front().get());
    }
    void settle() { settleAnswers(presenter); }
};

template <typename Sheet> Sheet &as(QDialog &dialog)
{
    return *qobject_cast<Sheet *>(&dialog);
}

// A list of a text, a number and a date column, with two rows.
struct OpenList
{
    QTemporaryDir folder;
    QVScriptedSheetPresenter presenter;
    std::unique_ptr<QVDocument> document;
    QString nameId, amountId, dayId;

    OpenList()
    {
        auto list = std::make_shared<QVList>();
        const auto columns = list->addColumnsOfDataTypes({QVColumn::Text, QVColumn::Number, QVColumn::Date},
                                                         {"Nom", "Montant", "Jour"});
        nameId = columns[0]->identifier();
        amountId = columns[1]->identifier();
        dayId = columns[2]->identifier();
        for (const auto &column : columns)
            list->insertColumnPatternAtIndex(
                QVColumnPattern::patternOfDataType(column->type(), column->identifier()),
                list->numberOfVisibleColumns());
        list->addRow(0);
        list->addRow(1);
        columns[0]->setObjectValueAtLocation(QStringLiteral("Anne"), 0);
        columns[0]->setObjectValueAtLocation(QStringLiteral("Bruno"), 1);
        QVDocumentController::Opening opening;
        opening.document = std::make_unique<QVListDocument>(std::move(list));
        opening.document->updateTableView(true);
        document = std::make_unique<QVDocument>(std::move(opening));
        document->setSheetPresenter(&presenter);
        document->showWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&document->mainWindow()));
    }
    QVList &list() { return document->listDocument().list(); }
    QString write(const char *name, const QByteArray &bytes) { return writeInto(folder, name, bytes); }
    void settle() { settleAnswers(presenter); }
};

QDateTime day(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

const QByteArray kSemicolonFile = "Nom;Montant;Arrivée\r\n"
                                  "Anne;1 234,50;25/12/2023\r\n"
                                  "Bruno;-7,25;03/04/2024\r\n"
                                  "Chloé;;01/02/2024\r\n";

} // namespace

TEST(ImportSheets, SemicolonFileWithDecimalCommaAndDayFirstDatesOpensAsATypedList)
{
    ZoneScope zone("Europe/Paris");
    Program program;
    const QString path = program.write("Clients.csv", kSemicolonFile);
    int unreadable = -1, ambiguous = -1;
    QString note;
    program.presenter.answerSheet(QVTextMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = as<QVTextMappingSheet>(dialog);
        sheet.setNumberFormat(QVTextImportOptions::DecimalComma);
        sheet.setDateOrder(QVTextImportOptions::DayMonthYear);
        sheet.setFirstLineTitles(true);
        // The types follow what the samples read as.
        EXPECT_EQ(sheet.options().mapping.fields()[1].type, QVColumn::Number);
        EXPECT_EQ(sheet.options().mapping.fields()[2].type, QVColumn::Date);
        unreadable = sheet.unreadablePreviewCells();
        ambiguous = sheet.ambiguousPreviewDates();
        note = sheet.guessNote();
        return int(QDialog::Accepted);
    });
    QVControlledDocument *opened = program.controller.openDocument(path);
    ASSERT_NE(opened, nullptr);
    program.settle();
    EXPECT_EQ(unreadable, 0);
    // 03/04/2024 and 01/02/2024 read as other days month first.
    EXPECT_EQ(ambiguous, 2);
    EXPECT_TRUE(note.contains(QVLocalizedString(QStringLiteral("Import_Point_Virgule"))))
        << note.toStdString();

    QVList &list = opened->listDocument().list();
    ASSERT_EQ(list.numberOfVisibleColumns(), 3u);
    ASSERT_EQ(list.numberOfRecordedRows(), 3u);
    EXPECT_EQ(list.titleOfColumnAtIndex(2), QStringLiteral("Arrivée"));
    EXPECT_EQ(list.typeOfColumnAtIndex(1), quint32(QVColumn::Number));
    EXPECT_EQ(list.typeOfColumnAtIndex(2), quint32(QVColumn::Date));
    const QVColumnPtr amount = list.columnAtIndex(1);
    const QVColumnPtr arrival = list.columnAtIndex(2);
    EXPECT_DOUBLE_EQ(amount->objectValueAtLocation(0).toDouble(), 1234.5);
    EXPECT_DOUBLE_EQ(amount->objectValueAtLocation(1).toDouble(), -7.25);
    EXPECT_TRUE(std::isnan(amount->objectValueAtLocation(2).toDouble())); // empty, not 0
    EXPECT_EQ(arrival->objectValueAtLocation(1).toDateTime().date(), QDate(2024, 4, 3));
    // The list was saved beside the file, once confirmed.
    EXPECT_EQ(QFileInfo(opened->filePath()).fileName(), QStringLiteral("Clients.quirel"));
    EXPECT_TRUE(QFileInfo::exists(opened->filePath()));
    EXPECT_FALSE(opened->isDocumentEdited());
}

TEST(ImportSheets, CancelClosesTheNewDocumentAndMakesNoFile)
{
    Program program;
    const QString path = program.write("Clients.csv", kSemicolonFile);
    program.presenter.answerSheet(QVTextMappingSheet::kObjectName, int(QDialog::Rejected));
    ASSERT_NE(program.controller.openDocument(path), nullptr);
    program.settle();
    QCoreApplication::processEvents();
    EXPECT_TRUE(program.controller.documents().empty());
    EXPECT_EQ(QDir(program.folder.path()).entryList(QDir::Files), QStringList{"Clients.csv"});
}

TEST(ImportSheets, TabFileWithQuotedTabsAndLineBreaksImportsRightOnceTheQuoteIsChosen)
{
    Program program;
    const QByteArray data = "Nom\tNote\n"
                            "Anne\t\"deux\tparties\"\n"
                            "Bruno\t\"sur\ndeux lignes\"\n"
                            "Chloé\tsimple\n";
    const QString path = program.write("Notes.txt", data);
    QString guessedQuote;
    program.presenter.answerSheet(QVTextMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = as<QVTextMappingSheet>(dialog);
        guessedQuote = sheet.options().quote;
        // The guess reads it unquoted, and says so above the preview.
        EXPECT_TRUE(sheet.guessNote().contains(QVLocalizedString(QStringLiteral("Import_Aucun"))));
        sheet.setQuote(QStringLiteral("\""));
        sheet.setFirstLineTitles(true);
        EXPECT_EQ(sheet.previewTable()->rowCount(), 3);
        EXPECT_EQ(sheet.previewTable()->item(0, 1)->text(), QStringLiteral("deux\tparties"));
        return int(QDialog::Accepted);
    });
    QVControlledDocument *opened = program.controller.openDocument(path);
    ASSERT_NE(opened, nullptr);
    program.settle();
    EXPECT_TRUE(guessedQuote.isEmpty());
    QVList &list = opened->listDocument().list();
    ASSERT_EQ(list.numberOfRecordedRows(), 3u);
    ASSERT_EQ(list.numberOfVisibleColumns(), 2u);
    EXPECT_EQ(list.columnAtIndex(1)->objectValueAtLocation(0).toString(), QStringLiteral("deux\tparties"));
    // Line breaks inside a field become spaces in a cell of one line.
    EXPECT_EQ(list.columnAtIndex(1)->objectValueAtLocation(1).toString(), QStringLiteral("sur deux lignes"));
    EXPECT_EQ(list.columnAtIndex(0)->objectValueAtLocation(2).toString(), QStringLiteral("Chloé"));
}

TEST(ImportSheets, VCardWithCategoriesOpensWithOneTaskPerCategory)
{
    Program program;
    const QByteArray cards =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anne Roy\r\nCATEGORIES:Work,Amis\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bruno Lac\r\nCATEGORIES:Homework\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Chloé Fort\r\nEND:VCARD\r\n";
    const QString path = program.write("Contacts.vcf", cards);
    program.presenter.answerSheet(QVVCardMappingSheet::kObjectName, [&](QDialog &dialog) {
        as<QVVCardMappingSheet>(dialog).setCategoryTasks(true);
        return int(QDialog::Accepted);
    });
    QVControlledDocument *opened = program.controller.openDocument(path);
    ASSERT_NE(opened, nullptr);
    program.settle();
    QVList &list = opened->listDocument().list();
    EXPECT_EQ(list.numberOfRecordedRows(), 3u);
    QStringList names;
    for (const QVTaskPtr &task : list.tasks())
        names.append(task->taskName());
    for (const char *category : {"Work", "Amis", "Homework"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(category))) << names.join(',').toStdString();
    // "Work" matches whole categories: the row of "Homework" is not one of them.
    QVColumnPtr categories;
    for (const QVColumnPtr &column : list.columns())
        if (column->contentType() == 0x56090000)
            categories = column;
    ASSERT_TRUE(categories);
    EXPECT_EQ(categories->objectValueAtLocation(0).toString(), QStringLiteral(",Work,Amis,"));
    EXPECT_FALSE(categories->objectValueAtLocation(1).toString().contains(QStringLiteral(",Work,")));
}

TEST(ImportSheets, TextFileImportsIntoTheOpenListAsOneStepThatUndoes)
{
    ZoneScope zone("Asia/Tokyo");
    OpenList open;
    const QString path =
        open.write("Ajout.csv", "Chloé;12,5;24/12/2023\r\nDavid;douze;bientôt\r\nÉmile;;\r\n");
    open.presenter.answerSheet(QVTextMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = as<QVTextMappingSheet>(dialog);
        EXPECT_TRUE(sheet.importsIntoList());
        sheet.setNumberFormat(QVTextImportOptions::DecimalComma);
        sheet.setDateOrder(QVTextImportOptions::DayMonthYear);
        // Field k fills the k-th column from the start.
        EXPECT_EQ(sheet.options().mapping.fields()[1].templateIdentifier, open.amountId);
        EXPECT_EQ(sheet.unreadablePreviewCells(), 2);
        return int(QDialog::Accepted);
    });
    open.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
    open.document->importFile(path);
    open.settle();
    QVList &list = open.list();
    ASSERT_EQ(list.numberOfRecordedRows(), 5u);
    EXPECT_EQ(open.document->lastImportReport().rows, 3u);
    EXPECT_EQ(open.document->lastImportReport().unreadableFields, 2u);
    EXPECT_TRUE(open.document->isDocumentEdited());
    const QVColumnPtr amount = list.columnWithIdentifier(open.amountId);
    const QVColumnPtr dayColumn = list.columnWithIdentifier(open.dayId);
    EXPECT_DOUBLE_EQ(amount->objectValueAtLocation(2).toDouble(), 12.5);
    EXPECT_TRUE(std::isnan(amount->objectValueAtLocation(3).toDouble()));
    EXPECT_EQ(dayColumn->objectValueAtLocation(2).toDateTime().date(), QDate(2023, 12, 24));
    EXPECT_EQ(dayColumn->objectValueAtLocation(3).toDateTime(), QVDateArray::nullDate());
    EXPECT_EQ(list.numberOfDisplayedRows(), 5u);
    // The report names the fields that could not be read.
    bool reported = false;
    for (const auto &request : open.presenter.requests())
        reported = reported || request.alert.informativeText.contains(u'2');
    EXPECT_TRUE(reported);

    QVUndoManager &undo = open.document->listDocument().undoManager();
    QCoreApplication::processEvents();
    EXPECT_EQ(undo.undoActionName(), QVLocalizedString(QStringLiteral("Importer")));
    undo.undo();
    EXPECT_EQ(list.numberOfRecordedRows(), 2u);
    EXPECT_EQ(list.numberOfDisplayedRows(), 2u);
    EXPECT_EQ(list.columnWithIdentifier(open.nameId)->objectValueAtLocation(1).toString(),
              QStringLiteral("Bruno"));
    undo.redo();
    EXPECT_EQ(list.numberOfRecordedRows(), 5u);
    EXPECT_EQ(list.columnWithIdentifier(open.nameId)->objectValueAtLocation(4).toString(),
              QStringLiteral("Émile"));
}

TEST(ImportSheets, DamagedOrEmptyFilesAreToldAndLeaveTheOpenListUnchanged)
{
    OpenList open;
    const QByteArray before = archiveOf(open.list());
    for (const auto &[name, bytes] :
         {std::pair{"Vide.csv", QByteArray("\r\n\r\n")}, std::pair{"Rien.txt", QByteArray()},
          std::pair{"Abime.txt", QByteArray("\xff\xfe\x00", 3)}}) {
        const QString path = open.write(name, bytes);
        open.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
        open.presenter.answerSheet(QVTextMappingSheet::kObjectName, int(QDialog::Accepted));
        const qsizetype asked = open.presenter.requests().size();
        open.document->importFile(path);
        open.settle();
        ASSERT_GT(open.presenter.requests().size(), asked) << name;
        EXPECT_EQ(open.presenter.requests()[asked].kind, QVScriptedSheetPresenter::Kind::Alert) << name;
        EXPECT_FALSE(open.presenter.requests()[asked].alert.informativeText.isEmpty());
        EXPECT_EQ(archiveOf(open.list()), before) << name;
        EXPECT_FALSE(open.document->isDocumentEdited()) << name;
        // Scripts not used by this file go before the next.
        open.presenter.deliverAnswers();
    }

    // Opened as new documents, such files make no document.
    Program program;
    QVError error;
    EXPECT_EQ(
        program.controller.openDocumentWithContentsOfUrl(program.write("Vide.csv", "\n\n"), true, &error),
        nullptr);
    EXPECT_EQ(error.code(), int(QVError::FileEmptyError));
    EXPECT_FALSE(error.localizedDescription().isEmpty());
    EXPECT_TRUE(program.controller.documents().empty());
}

TEST(ImportSheets, AProfileIsSavedAppliedAndDeleted)
{
    OpenList open;
    const QString path = open.write("Ajout.csv", "Chloé;12,5;24/12/2023\r\n");
    open.presenter.answerSheet(QVTextMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = as<QVTextMappingSheet>(dialog);
        sheet.setNumberFormat(QVTextImportOptions::DecimalComma);
        sheet.setDateOrder(QVTextImportOptions::YearMonthDay);
        sheet.setFieldTarget(0, QString());
        sheet.saveProfile(QStringLiteral("Banque"));
        sheet.saveProfile(QStringLiteral("autre"));
        EXPECT_EQ(QVTextImportOptions::profileNames(sheet.profilesKey()), (QStringList{"autre", "Banque"}));
        sheet.resetToGuesses();
        EXPECT_EQ(sheet.options().dateOrder, QVTextImportOptions::runningDateOrder());
        EXPECT_TRUE(sheet.options().mapping.fields()[0].on);
        EXPECT_TRUE(sheet.applyProfile(QStringLiteral("Banque")));
        EXPECT_EQ(sheet.options().numberFormat, QVTextImportOptions::DecimalComma);
        EXPECT_EQ(sheet.options().dateOrder, QVTextImportOptions::YearMonthDay);
        EXPECT_FALSE(sheet.options().mapping.fields()[0].on);
        sheet.deleteProfile(QStringLiteral("Banque"));
        EXPECT_EQ(QVTextImportOptions::profileNames(sheet.profilesKey()), QStringList{"autre"});
        EXPECT_FALSE(sheet.applyProfile(QStringLiteral("Banque")));
        sheet.deleteProfile(QStringLiteral("autre"));
        return int(QDialog::Rejected);
    });
    open.document->importFile(path);
    open.settle();
    EXPECT_EQ(open.list().numberOfRecordedRows(), 2u);
    EXPECT_TRUE(QVTextImportOptions::profileNames(QVTextImportOptions::kImportProfilesKey).isEmpty());
}

TEST(ImportSheets, ExportSheetWritesAFileThatReadsBackIntoTheSameCells)
{
    OpenList open;
    QVList &list = open.list();
    list.columnWithIdentifier(open.amountId)->setObjectValueAtLocation(1234.5, 0);
    list.columnWithIdentifier(open.nameId)
        ->setObjectValueAtLocation(QStringLiteral("Anne; \"la\" grande"), 0);
    const QString target = open.folder.filePath(QStringLiteral("Export.txt"));
    open.presenter.answerSheet(QVExportSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = as<QVExportSheet>(dialog);
        QVExportSheet::Choices choices = sheet.choices();
        choices.format = QVExportSheet::DelimitedText;
        choices.separator = QStringLiteral(";");
        choices.encoding = QVDelimitedTextExport::UTF8;
        choices.header = true;
        sheet.setChoices(choices);
        return int(QDialog::Accepted);
    });
    open.presenter.answerSavePanel(target);
    open.document->qvExport();
    open.settle();
    ASSERT_TRUE(QFileInfo::exists(target));
    // The choices are remembered.
    EXPECT_EQ(QVExportSheet::rememberedChoices().separator, QStringLiteral(";"));

    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QVFileParser parser(file.readAll(), QStringLiteral("QVCSVFormat"));
    ASSERT_TRUE(parser.load());
    ASSERT_EQ(parser.lineCount(), 3u);
    EXPECT_EQ(parser.fieldsAtLine(0), (QStringList{"Nom", "Montant", "Jour"}));
    for (quint32 r = 0; r < 2; ++r)
        for (quint32 c = 0; c < 3; ++c)
            EXPECT_EQ(parser.fieldsAtLine(r + 1).value(c), list.stringForRowColumn(r, c)) << r << ' ' << c;
}

TEST(ImportSheets, HTMLExportOfAListWithMarkupAndAccentsIsEscaped)
{
    OpenList open;
    open.list()
        .columnWithIdentifier(open.nameId)
        ->setObjectValueAtLocation(QStringLiteral("<b>Zoé</b> & Cie"), 0);
    const QString target = open.folder.filePath(QStringLiteral("Page.html"));
    QVExportSheet::Choices choices;
    choices.format = QVExportSheet::HTMLPage;
    ASSERT_TRUE(open.document->exportToPath(target, choices));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("<td>&lt;b&gt;Zoé&lt;/b&gt; &amp; Cie</td>")))
        << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<b>Zoé")));
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    EXPECT_EQ(html.count(QStringLiteral("<tr")), html.count(QStringLiteral("</tr>")));
}
