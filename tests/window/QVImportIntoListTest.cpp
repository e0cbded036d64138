// Fichier > Importer… into the open list, through the real window: what a
// file chosen in the panel does, and what the list shows after the import.
#include "DocumentFixture.h"
#include "ImportFixture.h"
#include "../io/Corvanel3Writer.h"

#include "io/QVEarlierListMappingOptions.h"
#include "io/sheets/QVEarlierListMappingSheet.h"
#include "io/sheets/QVTextFieldsModel.h"
#include "io/sheets/QVTextMappingSheet.h"
#include "formula/QVRelation.h"
#include "model/QVColumnPattern.h"
#include "model/QVListArchive.h"
#include "model/QVList.h"
#include "model/QVSearchColumnPattern.h"
#include "model/QVSearchPattern.h"
#include "model/QVSortColumnPattern.h"
#include "model/QVSortPattern.h"
#include "platform/QVBundle.h"
#include "platform/QVFileManager.h"
#include "platform/QVUndoManager.h"
#include "support/RunningLanguage.h"
#include "values/QVDateArray.h"
#include "values/QVDateTestSupport.h"
#include "values/QVDateFormatter.h"
#include "values/QVTextFormatter.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cmath>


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

// Fichier > Importer… opens its panel where Open does, in the folder last
// opened from (whatever folder the program was started in), and the file
// imported from elsewhere leaves that folder as it was.
TEST(ImportIntoList, ThePanelOpensWhereOpenDoes)
{
    OpenList open;
    QVFileManager &files = QVFileManager::sharedManager();
    const QString before = files.documentsFolderPath();
    const auto restore = qScopeGuard([&] {
        if (!before.isEmpty())
            files.adjustAfterOpenDocumentInReturnCode(before, 1);
    });
    QTemporaryDir lists;
    ASSERT_TRUE(lists.isValid());
    files.adjustAfterOpenDocumentInReturnCode(lists.path(), 1);
    ASSERT_NE(QDir::currentPath(), lists.path());
    const QString path = open.write("Ventes.csv", "Nom;Montant\nChloé;2\nDenis;3\n");
    open.presenter.answerOpenPanel({path});
    open.presenter.answerSheet(QVTextMappingSheet::kObjectName, int(QDialog::Rejected));
    open.document->qvImport();
    open.settle();
    ASSERT_FALSE(open.presenter.requests().isEmpty());
    const auto &panel = open.presenter.requests().first();
    ASSERT_EQ(panel.kind, QVScriptedSheetPresenter::Kind::OpenPanel);
    EXPECT_EQ(panel.openPanel.directory, lists.path());
    EXPECT_EQ(files.documentsFolderPath(), lists.path());
}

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

// Under a task that sorts by a column with a subtotal at each change, the
// imported rows take their places in the sort, each group closed by its
// break row, without Actualiser; nothing is selected; undo gives the rows
// back as they were.
TEST(ImportIntoList, TheImportedRowsTakeTheirPlacesInTheSortAndItsBreaks)
{
    OpenList open;
    QVListDocument &document = open.document->listDocument();
    QVList &list = open.list();
    list.columnWithIdentifier(open.nameId)->setObjectValueAtLocation(QStringLiteral("Brest"), 0);
    list.columnWithIdentifier(open.nameId)->setObjectValueAtLocation(QStringLiteral("Annecy"), 1);
    auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("par nom"));
    sort->addColumnWithIdentifierInSortOrderInSortRank(open.nameId, QVSortColumnPattern::Ascending, 1);
    sort->setBreakMaskOfColumnAtIndex(QVSortColumnPattern::BreakSubtotal, 0);
    sort->adjustColumnsSortedNumber();
    document.commitUseSort(sort);
    QCoreApplication::processEvents();
    const auto layout = [&] {
        QStringList shown;
        const QVColumnPtr names = list.columnWithIdentifier(open.nameId);
        for (quint32 p = 0; p < list.currentRows().numberOfItems(); ++p) {
            const qint32 row = list.currentRows().intAtLocation(p);
            shown.append(row >= 0 ? names->objectValueAtLocation(quint32(row)).toString() : QStringLiteral("-"));
        }
        return shown;
    };
    const QStringList before = layout();
    ASSERT_EQ(before, (QStringList{"Annecy", "-", "Brest", "-"}));

    const QString path = open.write("Ajout.csv", "Brest;2\nAnnecy;3\nBrest;4\n");
    open.presenter.answerSheet(QVTextMappingSheet::kObjectName, int(QDialog::Accepted));
    open.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
    open.document->importFile(path);
    open.settle();
    ASSERT_EQ(list.numberOfRecordedRows(), 5u);
    EXPECT_EQ(layout(), (QStringList{"Annecy", "Annecy", "-", "Brest", "Brest", "Brest", "-"}));
    EXPECT_TRUE(document.selection().isEmpty());
    EXPECT_FALSE(document.canDeleteRows());

    document.undoManager().undo();
    EXPECT_EQ(layout(), before);
    document.undoManager().redo();
    EXPECT_EQ(layout(), (QStringList{"Annecy", "Annecy", "-", "Brest", "Brest", "Brest", "-"}));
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
    // Its pop-up of the list's columns: "Ne pas importer", set apart by a
    // line, then the columns.
    auto *destination = qobject_cast<QComboBox *>(table->cellWidget(0, 2));
    ASSERT_NE(destination, nullptr);
    ASSERT_EQ(destination->count(), 5);
    EXPECT_EQ(destination->itemText(0), QVLocalizedString(QStringLiteral("Import_Aucune_Colonne")));
    EXPECT_EQ(destination->itemData(1, Qt::AccessibleDescriptionRole).toString(), QStringLiteral("separator"));
    EXPECT_EQ(destination->itemText(2), QStringLiteral("Nom"));
}

// An earlier product's file whose amounts show as a currency: beside each
// cell the sheet shows the text a text column takes, in the default number
// format, and a cell the file shows blank (a zero it hides) stays blank.
TEST(ImportIntoList, TheEarlierListSheetShowsTheTextATextColumnTakes)
{
    OpenList open;
    Corvanel3Description file;
    file.rows = 2;
    file.displayedRows = {0, 1};
    file.decimalSeparator = ',';
    file.thousandSeparator = ' ';
    file.currency = "F";
    Corvanel3Column price;
    price.fileType = 2;
    price.flags = 0x02; // a zero is shown blank
    price.title = "Prix\r";
    price.numbers = {1.5, 0};
    file.columns = {price};
    const QString path = open.write("Ancien", writeCorvanel3(file));
    QStringList shown;
    open.presenter.answerSheet(QVEarlierListMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = static_cast<QVEarlierListMappingSheet &>(dialog);
        auto *table = sheet.findChild<QTableWidget *>(QStringLiteral("columns"));
        auto *target = table ? qobject_cast<QComboBox *>(table->cellWidget(0, 2)) : nullptr;
        if (!target)
            return int(QDialog::Rejected);
        target->setCurrentIndex(target->findData(open.nameId));
        emit target->activated(target->currentIndex());
        for (int row = 1; row <= 2; ++row) {
            sheet.showNextRow();
            shown.append(table->item(0, 1)->text());
        }
        return int(QDialog::Accepted);
    });
    open.document->importFile(path);
    open.settle();
    const QString amount =
        QVColumn::defaultFormatterForType(QVColumn::Number)->stringForObjectValue(1.5);
    ASSERT_FALSE(amount.isEmpty());
    EXPECT_EQ(shown, (QStringList{amount, QString()}));
    ASSERT_EQ(open.list().numberOfRecordedRows(), 4u);
    const QVColumnPtr names = open.list().columnWithIdentifier(open.nameId);
    EXPECT_EQ(names->objectValueAtLocation(2).toString(), amount);
    EXPECT_EQ(names->objectValueAtLocation(3).toString(), QString());
}

// Beside each destination the sheet shows the type of the list column, with
// the alert when the earlier list's first row does not read as it, as the
// text import's sheet does; a column that goes nowhere shows no type.
TEST(ImportIntoList, TheEarlierListSheetShowsEachDestinationsTypeAndWhatDoesNotRead)
{
    OpenList open;
    QVList earlier;
    const auto sources = addShownColumns(earlier, {QVColumn::Text, QVColumn::Text, QVColumn::Text},
                                         {"Nom", "Montant", "Jour"});
    earlier.addRow(0);
    sources[0]->setObjectValueAtLocation(QStringLiteral("Anne"), 0);
    sources[1]->setObjectValueAtLocation(QStringLiteral("12,5"), 0);
    sources[2]->setObjectValueAtLocation(QStringLiteral("jamais"), 0);
    QVEarlierListMappingSheet sheet(earlier, QVEarlierListMappingOptions(earlier, open.list()),
                                    QStringLiteral("Ancien"));
    auto *table = sheet.findChild<QTableWidget *>(QStringLiteral("columns"));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->columnCount(), 4);
    EXPECT_EQ(table->horizontalHeaderItem(3)->text(), QVLocalized::text("Import_Type"));
    // Paired by title: Nom, Montant, Jour.
    ASSERT_EQ(sheet.options().destination(2), open.dayId);
    EXPECT_TRUE(sheet.sampleReads(0));
    EXPECT_TRUE(sheet.sampleReads(1));
    EXPECT_FALSE(sheet.sampleReads(2));
    const auto imageOf = [&](int row) {
        return table->item(row, 3)->data(Qt::DecorationRole).value<QPixmap>().toImage();
    };
    ASSERT_FALSE(imageOf(0).isNull());
    EXPECT_EQ(imageOf(0), QVTextFieldsModel::typeImage(QVColumn::Text, false).toImage());
    EXPECT_EQ(imageOf(1), QVTextFieldsModel::typeImage(QVColumn::Number, false).toImage());
    EXPECT_EQ(imageOf(2), QVTextFieldsModel::typeImage(QVColumn::Date, true).toImage());
    EXPECT_EQ(table->item(2, 3)->toolTip(), QVLocalized::text("Import_Type_Erreur"));
    // Sent nowhere, the row loses its type.
    auto *target = qobject_cast<QComboBox *>(table->cellWidget(2, 2));
    ASSERT_NE(target, nullptr);
    target->setCurrentIndex(0);
    emit target->activated(0);
    EXPECT_TRUE(table->item(2, 3)->data(Qt::DecorationRole).isNull());
}

// An earlier list's column of one type into a list column of another: the
// value goes over as its text, a number in the default number format and a
// date in the date format, read back by the list column's type.
TEST(ImportIntoList, EachTypeOfTheEarlierListGoesIntoEachTypeOfColumn)
{
    OpenList open;
    QVList earlier;
    const auto sources = addShownColumns(earlier, {QVColumn::Text, QVColumn::Number, QVColumn::Date},
                                         {"Mot", "Part", "Jour"});
    earlier.addRow(0);
    sources[0]->setObjectValueAtLocation(QStringLiteral("14/03/2025"), 0);
    sources[1]->setObjectValueAtLocation(123456.125, 0);
    const QDateTime day(QDate(2025, 3, 14), QTime(0, 0));
    sources[2]->setObjectValueAtLocation(day, 0);
    const QVImportMapping reading = QVEarlierListMappingOptions::valueMapping();
    const QString dayText = reading.dateFormatter()->stringForObjectValue(day);
    ASSERT_FALSE(dayText.isEmpty());
    struct Case
    {
        int source;
        QString target;
        QVariant value;
    };
    const QVariant nothing;
    const Case cases[] = {
        {0, open.nameId, QStringLiteral("14/03/2025")},
        // A number as the default number format writes it, as the sheet shows it.
        {1, open.nameId, QVColumn::defaultFormatterForType(QVColumn::Number)->stringForObjectValue(123456.125)},
        {2, open.nameId, dayText},
        {0, open.amountId, nothing},
        // The date's text "14 03 2025" reads as one number, its spaces as
        // the number format's grouping.
        {2, open.amountId, 14032025.0},
        {1, open.amountId, 123456.125},
        {0, open.dayId, day},
        {1, open.dayId, nothing},
        {2, open.dayId, day},
    };
    for (const Case &c : cases) {
        const QHash<QString, QString> columns{{sources[c.source]->identifier(), c.target}};
        ASSERT_TRUE(open.document->listDocument().importFromList(earlier, columns, reading, nullptr));
        // Nothing is selected after an import: no key removes rows unasked.
        EXPECT_TRUE(open.document->listDocument().selection().isEmpty());
        const quint32 row = open.list().numberOfRecordedRows() - 1;
        const QVariant got = open.list().columnWithIdentifier(c.target)->objectValueAtLocation(row);
        const auto label = [&] { return std::to_string(c.source) + " -> " + c.target.toStdString(); };
        if (!c.value.isValid()) {
            const bool empty = !got.isValid() ||
                               (got.typeId() == QMetaType::Double && std::isnan(got.toDouble())) ||
                               (got.typeId() == QMetaType::QDateTime && got.toDateTime() == QVDateArray::nullDate());
            EXPECT_TRUE(empty) << label() << " " << got.toString().toStdString();
        } else if (c.value.typeId() == QMetaType::QDateTime) {
            EXPECT_EQ(got.toDateTime().date(), c.value.toDateTime().date()) << label();
        } else {
            EXPECT_EQ(got, c.value) << label() << " " << got.toString().toStdString();
        }
    }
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
        if (answer == QVAlert::AlternateReturn) {
            EXPECT_EQ(document->listDocument().list().numberOfRecordedRows(), 0u);
            EXPECT_EQ(program.controller.documents().size(), 1u);
        }
    }
    // The file opened is a list of its own, with its columns and rows; the
    // untouched untitled list it was asked from gives it its place.
    ASSERT_EQ(program.controller.documents().size(), 1u);
    QVControlledDocument *opened = program.controller.documents().back().get();
    EXPECT_EQ(opened->listDocument().list().numberOfColumns(), 2u);
    EXPECT_EQ(opened->listDocument().list().numberOfRecordedRows(), 2u);
}

// The earlier product's list sheet has a row per column of the open list
// (formula columns counted): row k stands for the earlier list's column k
// and chooses where it goes. Rows past the earlier list's columns are off
// and show the list columns left; the earlier list's columns past the open
// list's count have no row and are told left out.
TEST(ImportIntoList, TheEarlierListSheetHasARowPerColumnOfTheList)
{
    const auto comboAt = [](QTableWidget *table, int row) {
        return qobject_cast<QComboBox *>(table->cellWidget(row, 2));
    };
    const auto titleAt = [](QTableWidget *table, int row) { return table->item(row, 0)->text(); };
    {
        SCOPED_TRACE("two columns into a list of three");
        OpenList open;
        QVList earlier;
        addShownColumns(earlier, {QVColumn::Text, QVColumn::Number}, {"Qui", "Combien"});
        QVEarlierListMappingSheet sheet(earlier, QVEarlierListMappingOptions(earlier, open.list()),
                                        QStringLiteral("Ancien"));
        auto *table = sheet.findChild<QTableWidget *>(QStringLiteral("columns"));
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->rowCount(), 3);
        EXPECT_EQ(titleAt(table, 0), QStringLiteral("Qui"));
        EXPECT_EQ(comboAt(table, 0)->currentData().toString(), open.nameId);
        EXPECT_TRUE(comboAt(table, 0)->isEnabled());
        EXPECT_EQ(titleAt(table, 1), QStringLiteral("Combien"));
        EXPECT_EQ(comboAt(table, 1)->currentData().toString(), open.amountId);
        // The third row is off: it shows the column left and takes no choice.
        EXPECT_TRUE(titleAt(table, 2).isEmpty());
        EXPECT_EQ(comboAt(table, 2)->currentData().toString(), open.dayId);
        EXPECT_FALSE(comboAt(table, 2)->isEnabled());
        // "Ne pas importer", then a line, then the list's columns.
        EXPECT_EQ(comboAt(table, 0)->itemData(1, Qt::AccessibleDescriptionRole).toString(),
                  QStringLiteral("separator"));
        EXPECT_EQ(sheet.options().columns().size(), 2);
    }
    {
        SCOPED_TRACE("five columns into a list of three");
        OpenList open;
        QVList earlier;
        addShownColumns(earlier, {QVColumn::Text, QVColumn::Number, QVColumn::Date, QVColumn::Text, QVColumn::Text},
                        {"Qui", "Combien", "Quand", "Note", "Autre"});
        QVEarlierListMappingOptions options(earlier, open.list());
        EXPECT_FALSE(options.hasRow(3));
        EXPECT_FALSE(options.setDestination(3, open.nameId));
        QVEarlierListMappingSheet sheet(earlier, options, QStringLiteral("Ancien"));
        auto *table = sheet.findChild<QTableWidget *>(QStringLiteral("columns"));
        ASSERT_EQ(table->rowCount(), 3);
        EXPECT_EQ(titleAt(table, 2), QStringLiteral("Quand"));
        EXPECT_EQ(comboAt(table, 2)->currentData().toString(), open.dayId);
        auto *left = sheet.findChild<QLabel *>(QStringLiteral("unmapped"));
        ASSERT_NE(left, nullptr);
        EXPECT_TRUE(left->text().contains(QStringLiteral("Note, Autre"))) << left->text().toStdString();
        EXPECT_EQ(sheet.options().columns().size(), 3);
    }
    {
        SCOPED_TRACE("three columns into a list of three, one of them a formula");
        QVScriptedSheetPresenter presenter;
        auto list = std::make_shared<QVList>();
        const auto columns = addShownColumns(*list, {QVColumn::Text, QVColumn::Number, QVColumn::Text},
                                             {"Nom", "Total", "Ville"});
        columns[1]->setRelation(std::make_shared<QVRelation>());
        QVList earlier;
        addShownColumns(earlier, {QVColumn::Text, QVColumn::Text, QVColumn::Text}, {"N", "T", "V"});
        QVEarlierListMappingSheet sheet(earlier, QVEarlierListMappingOptions(earlier, *list),
                                        QStringLiteral("Ancien"));
        auto *table = sheet.findChild<QTableWidget *>(QStringLiteral("columns"));
        ASSERT_EQ(table->rowCount(), 3);
        EXPECT_EQ(comboAt(table, 0)->currentData().toString(), columns[0]->identifier());
        EXPECT_EQ(comboAt(table, 1)->currentData().toString(), columns[2]->identifier());
        // The third source has a row but no destination until one is chosen,
        // which the row that had it then loses.
        EXPECT_EQ(titleAt(table, 2), QStringLiteral("V"));
        EXPECT_TRUE(comboAt(table, 2)->isEnabled());
        EXPECT_TRUE(comboAt(table, 2)->currentData().toString().isEmpty());
        QComboBox *third = comboAt(table, 2);
        third->setCurrentIndex(third->findData(columns[2]->identifier()));
        emit third->activated(third->currentIndex());
        EXPECT_EQ(sheet.options().destination(2), columns[2]->identifier());
        EXPECT_TRUE(sheet.options().destination(1).isEmpty());
        EXPECT_TRUE(comboAt(table, 1)->currentData().toString().isEmpty());
    }
}

// The German household book: Datum, Beschreibung, Kategorie, Einnahme,
// Ausgabe. A file of four untitled fields, the date last: the texts and the
// amount take the columns by place, and the date, which no later column
// keeps, goes back to the free column of dates rather than nowhere.
TEST(ImportIntoList, AFieldNoLaterColumnKeepsGoesBackToTheFirstFreeColumnThatDoes)
{
    const PinnedLocale locale{QLocale(QStringLiteral("de_DE"))};
    const RunningLanguage language("German");
    QFile model(QDir(QVBundle::mainBundle().resourcePath()).filePath(QStringLiteral("German/Modeles/Haushaltsbuch.quirelmodel")));
    ASSERT_TRUE(model.open(QIODevice::ReadOnly));
    std::shared_ptr<QVList> list = listWithArchivedData(model.readAll());
    ASSERT_TRUE(list);
    QStringList titles;
    for (quint32 c = 0; c < list->numberOfVisibleColumns(); ++c)
        titles.append(list->titleOfColumnAtIndex(c));
    ASSERT_EQ(titles, (QStringList{"Datum", "Beschreibung", "Kategorie", "Einnahme", "Ausgabe"}));
    QTemporaryDir folder;
    QVScriptedSheetPresenter presenter;
    const std::unique_ptr<QVDocument> document = showList(list, presenter);
    const QString path = writeInto(folder, "Konto.csv", "Einkauf;Lebensmittel;12,50;03.05.2024\n"
                                                        "Miete;Wohnen;850,00;01.06.2024\n");
    QStringList paired;
    presenter.answerSheet(QVTextMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = *qobject_cast<QVTextMappingSheet *>(&dialog);
        for (const QVImportMapping::Field &field : sheet.options().mapping.fields())
            paired.append(field.on ? list->titleOfColumnWithIdentifier(field.templateIdentifier) : QString());
        return int(QDialog::Accepted);
    });
    document->importFile(path);
    settleAnswers(presenter);
    EXPECT_EQ(paired, (QStringList{"Beschreibung", "Kategorie", "Einnahme", "Datum"}));
    ASSERT_EQ(list->numberOfRecordedRows(), 2u);
    EXPECT_EQ(list->stringForRowColumn(0, 0), QStringLiteral("03.05.2024"));
}

// A number of the earlier list sent to a column of dates is marked: the
// lenient reading would make a day of "12,5", which the import does not
// keep.
TEST(ImportIntoList, TheEarlierListSheetMarksANumberSentToADate)
{
    OpenList open;
    QVList earlier;
    const auto sources = addShownColumns(earlier, {QVColumn::Number}, {"Montant"});
    earlier.addRow(0);
    sources[0]->setObjectValueAtLocation(12.5, 0);
    QVEarlierListMappingOptions options(earlier, open.list());
    ASSERT_TRUE(options.setDestination(0, open.dayId));
    QVEarlierListMappingSheet sheet(earlier, options, QStringLiteral("Ancien"));
    EXPECT_FALSE(sheet.sampleReads(0));
    ASSERT_TRUE(options.setDestination(0, open.amountId));
    sheet.setOptions(options);
    EXPECT_TRUE(sheet.sampleReads(0));
}
