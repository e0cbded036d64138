// Fichier > Importer… into the open list, through the real window: what a
// file chosen in the panel does, and what the list shows after the import.
#include "DocumentFixture.h"
#include "ImportFixture.h"

#include "io/QVEarlierListMappingOptions.h"
#include "io/sheets/QVEarlierListMappingSheet.h"
#include "io/sheets/QVTextMappingSheet.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "model/QVSearchColumnPattern.h"
#include "model/QVSearchPattern.h"
#include "platform/QVUndoManager.h"
#include "values/QVTextFormatter.h"

#include <gtest/gtest.h>

#include <QTableWidget>
#include <QTemporaryDir>


using namespace DocumentTest;
using namespace ImportTest;

namespace {

// The names the list shows, in order.
QStringList shownNames(const QVList &list, const QString &nameId)
{
    QStringList names;
    const QVColumnPtr column = list.columnWithIdentifier(nameId);
    for (quint32 p = 0; p < list.currentRows().numberOfItems(); ++p)
        if (const qint32 row = list.currentRows().intAtLocation(p); row >= 0)
            names.append(column->objectValueAtLocation(quint32(row)).toString());
    return names;
}

} // namespace

TEST(ImportIntoList, TheProgramsOwnDocumentsChosenInThePanelDoNothing)
{
    OpenList open;
    const QByteArray before = archiveOf(open.list());
    for (const char *name : {"Clients.quirel", "Modele.quirelmodel"}) {
        const QString path = open.write(name, archiveOf(open.list()));
        const qsizetype asked = open.presenter.requests().size();
        open.document->importFile(path);
        open.settle();
        // No sheet, no alert: nothing at all.
        EXPECT_EQ(open.presenter.requests().size(), asked) << name;
        EXPECT_EQ(archiveOf(open.list()), before) << name;
        EXPECT_FALSE(open.document->isDocumentEdited()) << name;
    }
}

TEST(ImportIntoList, RowsTheSearchLeavesOutAreHiddenAtTheEndAndComeBackWithUndo)
{
    OpenList open;
    QVListDocument &document = open.document->listDocument();
    // Under a search for "Famille" in the names' column, only Anne shows.
    open.list().columnWithIdentifier(open.nameId)->setObjectValueAtLocation(QStringLiteral("Anne Famille"), 0);
    auto search = std::make_shared<QVSearchPattern>(QStringLiteral("Famille"));
    search->expandWithIdentifiers(open.list().identifiersOfColumns());
    const auto entry = search->columnWithIdentifier(open.nameId);
    ASSERT_TRUE(entry);
    entry->setSearchMask(QVSearchColumnPattern::Contains);
    entry->setMinValue(QStringLiteral("Famille"));
    entry->setState(true);
    document.commitUseSearch(search);
    QCoreApplication::processEvents(); // the search is a step of its own
    ASSERT_EQ(shownNames(open.list(), open.nameId), QStringList{"Anne Famille"});

    const QString path = open.write("Ajout.csv", "Chloé Famille;2\nYann;3\nZoé Famille;4\nLuc;5\n");
    open.presenter.answerSheet(QVTextMappingSheet::kObjectName, int(QDialog::Accepted));
    open.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
    open.document->importFile(path);
    open.settle();
    ASSERT_EQ(open.list().numberOfRecordedRows(), 6u);
    // The rows that match show after those shown; Yann and Luc are kept, hidden.
    EXPECT_EQ(shownNames(open.list(), open.nameId),
              (QStringList{"Anne Famille", "Chloé Famille", "Zoé Famille"}));

    QVUndoManager &undo = document.undoManager();
    EXPECT_EQ(undo.undoActionName(), QVLocalizedString(QStringLiteral("Importer")));
    undo.undo();
    EXPECT_EQ(open.list().numberOfRecordedRows(), 2u);
    EXPECT_EQ(shownNames(open.list(), open.nameId), QStringList{"Anne Famille"});
    undo.redo();
    EXPECT_EQ(open.list().numberOfRecordedRows(), 6u);
    EXPECT_EQ(shownNames(open.list(), open.nameId),
              (QStringList{"Anne Famille", "Chloé Famille", "Zoé Famille"}));
    // Without the search every imported row shows.
    auto none = std::make_shared<QVSearchPattern>(QStringLiteral("Sans"));
    none->expandWithIdentifiers(open.list().identifiersOfColumns());
    document.commitUseSearch(none);
    EXPECT_EQ(open.list().numberOfDisplayedRows(), 6u);
}

// A file of four untitled fields into a list of four text columns, some
// titled for what they hold: field k fills the k-th column, whatever the
// titles say.
TEST(ImportIntoList, UntitledFieldsFillTheColumnsInTheirOrder)
{
    QTemporaryDir folder;
    QVScriptedSheetPresenter presenter;
    auto list = std::make_shared<QVList>();
    const auto columns = addShownColumns(*list, {QVColumn::Text, QVColumn::Text, QVColumn::Text, QVColumn::Text},
                                         {"Nom", "Courriel", "Téléphone", "Catégories"});
    const std::unique_ptr<QVDocument> document = showList(list, presenter);
    const QString path = writeInto(folder, "Clients.txt", "Dupont\tAnne\t0612345678\tFamille\n"
                                                          "Roy\tBruno\t0698765432\tAmis\n");
    QStringList paired;
    presenter.answerSheet(QVTextMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = *qobject_cast<QVTextMappingSheet *>(&dialog);
        for (const QVImportMapping::Field &field : sheet.options().mapping.fields())
            paired.append(field.templateIdentifier);
        return int(QDialog::Rejected);
    });
    document->importFile(path);
    settleAnswers(presenter);
    QStringList expected;
    for (const QVColumnPtr &column : columns)
        expected.append(column->identifier());
    EXPECT_EQ(paired, expected);
}

// The earlier product's list mapping sheet shows, beside each column, the
// value the import takes: a text as it is stored, not in the capitals its
// column shows it in.
TEST(ImportIntoList, TheEarlierListSheetShowsTheValueImported)
{
    OpenList open;
    QVList earlier;
    const auto columns = earlier.addColumnsOfDataTypes({QVColumn::Text}, {"Boisson"});
    auto pattern = QVColumnPattern::patternOfDataType(QVColumn::Text, columns[0]->identifier());
    pattern->setFormatter(std::make_shared<QVTextFormatter>(QStringLiteral("%M")));
    earlier.insertColumnPatternAtIndex(pattern, 0);
    earlier.addRow(0);
    columns[0]->setObjectValueAtLocation(QStringLiteral("café"), 0);
    ASSERT_EQ(earlier.formatterOfColumnAtIndex(0)->stringForObjectValue(QStringLiteral("café")),
              QStringLiteral("CAFÉ"));
    QVEarlierListMappingSheet sheet(earlier, QVEarlierListMappingOptions(earlier, open.list()),
                                    QStringLiteral("Ancien"));
    auto *table = sheet.findChild<QTableWidget *>(QStringLiteral("columns"));
    ASSERT_NE(table, nullptr);
    sheet.showNextRow();
    ASSERT_NE(table->item(0, 1), nullptr);
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("café"));
}

// A list without columns takes nothing from a file: Fichier > Importer…
// says so and offers to open the file instead, which makes a list with the
// columns of its fields; cancelled, nothing happens.
TEST(ImportIntoList, AListWithoutColumnsOffersToOpenTheFileInstead)
{
    Program program;
    QVControlledDocument *empty = program.controller.qvOpenUntitledDocumentAndDisplay(true);
    ASSERT_NE(empty, nullptr);
    auto *document = dynamic_cast<QVDocument *>(empty);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->listDocument().list().numberOfColumns(), 0u);
    const QString path = program.write("Clients.csv", "Nom;Ville\nAnne;Lyon\nBruno;Paris\n");
    for (const int answer : {int(QVAlert::AlternateReturn), int(QVAlert::DefaultReturn)}) {
        program.presenter.answerAlert(QString(), answer);
        program.presenter.answerSheet(QVTextMappingSheet::kObjectName, int(QDialog::Accepted));
        const qsizetype asked = program.presenter.requests().size();
        document->importFile(path);
        program.settle();
        ASSERT_GT(program.presenter.requests().size(), asked);
        const auto &request = program.presenter.requests()[asked];
        EXPECT_EQ(request.kind, QVScriptedSheetPresenter::Kind::Alert);
        EXPECT_TRUE(request.alert.messageText.contains(QStringLiteral("Clients.csv")));
        EXPECT_EQ(request.alert.escapeReturn(), int(QVAlert::AlternateReturn));
        EXPECT_EQ(document->listDocument().list().numberOfRecordedRows(), 0u);
        EXPECT_EQ(program.controller.documents().size(), answer == QVAlert::DefaultReturn ? 2u : 1u);
    }
    // The file opened is a list of its own, with its columns and rows.
    QVControlledDocument *opened = program.controller.documents().back().get();
    ASSERT_NE(opened, empty);
    EXPECT_EQ(opened->listDocument().list().numberOfColumns(), 2u);
    EXPECT_EQ(opened->listDocument().list().numberOfRecordedRows(), 2u);
}
