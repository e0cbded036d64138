// The mapping sheets' targets, answered by script over real documents: a
// vCard file's cards appended to the open list and undone, vCard files that
// cannot be imported, and a new list that starts from one of the user's
// templates (its columns, types and formats) through the text sheet.
#include "DocumentFixture.h"
#include "ImportFixture.h"

#include "io/QVFileParserVCF.h"
#include "io/sheets/QVMappingTemplates.h"
#include "io/sheets/QVTextMappingSheet.h"
#include "io/sheets/QVVCardMappingSheet.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVFileManager.h"
#include "platform/QVUndoManager.h"
#include "platform/QVUserDefaults.h"
#include "services/QVModel.h"
#include "values/QVDateArray.h"
#include "values/QVNumberFormatter.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace DocumentTest;
using namespace ImportTest;

namespace {

// An open list of a name, a birthday, an amount and an e-mail column, with
// two rows.
struct CardsTargetList
{
    QTemporaryDir folder;
    QVScriptedSheetPresenter presenter;
    std::unique_ptr<QVDocument> document;
    QString nameId, birthdayId, amountId, mailId;

    CardsTargetList()
    {
        auto list = std::make_shared<QVList>();
        const auto columns =
            addShownColumns(*list, {QVColumn::Text, QVColumn::Date, QVColumn::Number, QVColumn::Text},
                            {"Nom", "Anniversaire", "Montant", "Courriel"});
        nameId = columns[0]->identifier();
        birthdayId = columns[1]->identifier();
        amountId = columns[2]->identifier();
        mailId = columns[3]->identifier();
        list->addRow(0);
        list->addRow(1);
        columns[0]->setObjectValueAtLocation(QStringLiteral("Anne"), 0);
        columns[0]->setObjectValueAtLocation(QStringLiteral("Bruno"), 1);
        columns[2]->setObjectValueAtLocation(7.5, 1);
        document = showList(std::move(list), presenter);
    }
    QVList &list() { return document->listDocument().list(); }
    QString write(const char *name, const QByteArray &bytes) { return writeInto(folder, name, bytes); }
    void settle() { settleAnswers(presenter); }
    QVariant cell(const QString &identifier, quint32 row)
    {
        return list().columnWithIdentifier(identifier)->objectValueAtLocation(row);
    }
};

// The row of the sheet whose field holds `value` on the first card.
int rowOfCardValue(const QVVCardMappingSheet &sheet, const QString &value)
{
    const QVFileParserVCF::Card card = sheet.parser().fieldsForCard(0);
    for (int row = 0; row < sheet.mapping().fields().size(); ++row)
        for (const QVFileParserVCF::Field &field : card)
            if (field.code == sheet.mapping().fields()[row].code && field.value == value)
                return row;
    return -1;
}

const QByteArray kTargetCards =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Chloé Fort\r\nEMAIL;TYPE=WORK:chloe@fort.fr\r\n"
    "BDAY:1980-12-24\r\nORG:12\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:David Roc\r\nBDAY:bientôt\r\nORG:Roc SA\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Émile Gué\r\nEND:VCARD\r\n";

} // namespace

TEST(ImportTargets, VCardFileImportsIntoTheOpenListAsOneStepThatUndoes)
{
    CardsTargetList open;
    const QByteArray before = archiveOf(open.list());
    const QString path = open.write("Contacts.vcf", kTargetCards);
    int nameRow = -1;
    QString defaultBirthday;
    open.presenter.answerSheet(QVVCardMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = *qobject_cast<QVVCardMappingSheet *>(&dialog);
        EXPECT_TRUE(sheet.importsIntoList());
        nameRow = rowOfCardValue(sheet, QStringLiteral("Chloé Fort"));
        const int mailRow = rowOfCardValue(sheet, QStringLiteral("chloe@fort.fr"));
        const int orgRow = rowOfCardValue(sheet, QStringLiteral("12"));
        if (nameRow < 0 || mailRow < 0 || orgRow < 0) {
            ADD_FAILURE() << "fields not found";
            return int(QDialog::Rejected);
        }
        // A field starts in the column of its title; the others start
        // unassigned and off.
        for (const QVImportMapping::Field &field : sheet.mapping().fields())
            if (field.code == QVFileParserVCF::Birthday)
                defaultBirthday = field.templateIdentifier;
        EXPECT_FALSE(sheet.mapping().fields()[nameRow].on);
        EXPECT_TRUE(sheet.mapping().fields()[nameRow].templateIdentifier.isEmpty());
        // The name takes the names, the e-mail the e-mail column, the
        // organisation the amounts.
        sheet.setFieldTarget(nameRow, open.nameId);
        sheet.setFieldTarget(mailRow, open.mailId);
        sheet.setFieldTarget(orgRow, open.amountId);
        // A column is filled by one field at most.
        int filling = 0;
        for (const QVImportMapping::Field &field : sheet.mapping().fields())
            filling += field.on && field.templateIdentifier == open.mailId ? 1 : 0;
        EXPECT_EQ(filling, 1);
        return int(QDialog::Accepted);
    });
    open.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
    open.document->importFile(path);
    open.settle();
    ASSERT_GE(nameRow, 0);
    EXPECT_EQ(defaultBirthday, open.birthdayId);

    QVList &list = open.list();
    ASSERT_EQ(list.numberOfRecordedRows(), 5u);
    EXPECT_EQ(list.numberOfDisplayedRows(), 5u);
    EXPECT_EQ(open.document->lastImportReport().rows, 3u);
    // "bientôt" is no birthday and "Roc SA" no amount: empty cells, counted.
    EXPECT_EQ(open.document->lastImportReport().unreadableFields, 2u);
    EXPECT_TRUE(open.document->isDocumentEdited());
    EXPECT_EQ(open.cell(open.nameId, 2).toString(), QStringLiteral("Chloé Fort"));
    EXPECT_EQ(open.cell(open.mailId, 2).toString(), QStringLiteral("chloe@fort.fr"));
    EXPECT_DOUBLE_EQ(open.cell(open.amountId, 2).toDouble(), 12.0);
    EXPECT_EQ(open.cell(open.birthdayId, 2).toDateTime().date(), QDate(1980, 12, 24));
    EXPECT_EQ(open.cell(open.nameId, 3).toString(), QStringLiteral("David Roc"));
    EXPECT_EQ(open.cell(open.birthdayId, 3).toDateTime(), QVDateArray::nullDate());
    EXPECT_TRUE(std::isnan(open.cell(open.amountId, 3).toDouble()));
    EXPECT_EQ(open.cell(open.nameId, 4).toString(), QStringLiteral("Émile Gué"));
    EXPECT_TRUE(open.cell(open.mailId, 4).toString().isEmpty());
    EXPECT_TRUE(std::isnan(open.cell(open.amountId, 4).toDouble()));
    // The rows the list had are untouched.
    EXPECT_DOUBLE_EQ(open.cell(open.amountId, 1).toDouble(), 7.5);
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
    EXPECT_EQ(open.cell(open.nameId, 1).toString(), QStringLiteral("Bruno"));
    EXPECT_DOUBLE_EQ(open.cell(open.amountId, 1).toDouble(), 7.5);
    EXPECT_EQ(archiveOf(list), before);
    undo.redo();
    ASSERT_EQ(list.numberOfRecordedRows(), 5u);
    EXPECT_EQ(open.cell(open.nameId, 4).toString(), QStringLiteral("Émile Gué"));
}

TEST(ImportTargets, DamagedOrEmptyVCardFilesAreToldAndLeaveTheOpenListUnchanged)
{
    CardsTargetList open;
    const QByteArray before = archiveOf(open.list());
    for (const auto &[name, bytes] :
         {std::pair{"Vide.vcf", QByteArray()}, std::pair{"Blanc.vcf", QByteArray("\r\n\r\n")},
          std::pair{"Abime.vcf", QByteArray("Ceci n'est pas une fiche\r\n")}}) {
        const QString path = open.write(name, bytes);
        open.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
        const qsizetype asked = open.presenter.requests().size();
        open.document->importFile(path);
        open.settle();
        ASSERT_GT(open.presenter.requests().size(), asked) << name;
        // An alert that says why, and no sheet.
        EXPECT_EQ(open.presenter.requests()[asked].kind, QVScriptedSheetPresenter::Kind::Alert) << name;
        EXPECT_FALSE(open.presenter.requests()[asked].alert.informativeText.isEmpty()) << name;
        EXPECT_EQ(open.presenter.requests().size(), asked + 1) << name;
        EXPECT_EQ(archiveOf(open.list()), before) << name;
        EXPECT_FALSE(open.document->isDocumentEdited()) << name;
        EXPECT_FALSE(open.document->listDocument().undoManager().canUndo()) << name;
    }
}

namespace {

// A personal template of a title, a price shown with two decimals and a
// purchase date, holding one row, saved in the scratch home's personal
// templates folder; the program's source of templates installed.
struct SavedTemplate
{
    QString path;
    QString titleId, priceId, dayId;

    SavedTemplate()
    {
        auto list = std::make_shared<QVList>();
        const auto columns = list->addColumnsOfDataTypes({QVColumn::Text, QVColumn::Number, QVColumn::Date},
                                                         {"Titre", "Prix", "Achat"});
        titleId = columns[0]->identifier();
        priceId = columns[1]->identifier();
        dayId = columns[2]->identifier();
        for (const auto &column : columns) {
            auto pattern = QVColumnPattern::patternOfDataType(column->type(), column->identifier());
            if (column->type() == QVColumn::Number) {
                auto formatter = std::make_shared<QVNumberFormatter>();
                formatter->setFormat(QStringLiteral("0.00"));
                pattern->setFormatter(formatter);
            }
            list->insertColumnPatternAtIndex(pattern, list->numberOfVisibleColumns());
        }
        list->addRow(0);
        columns[0]->setObjectValueAtLocation(QStringLiteral("Exemple"), 0);
        const QString folder = QVFileManager::sharedManager().personalModelFolderPath(0);
        EXPECT_FALSE(folder.isEmpty());
        path = folder + QStringLiteral("/Achats.quirelmodel");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && writeArchivedList(*list, &file) && file.flush());
        QVPersonalModels::installAsMappingTemplates();
    }
    ~SavedTemplate()
    {
        QVMappingTemplates::setSource({});
        QFile::remove(path);
    }
};

int templateNamed(const QVTextMappingSheet &sheet, const QString &title)
{
    for (int k = 0; k < sheet.templates().size(); ++k)
        if (sheet.templates()[k].title == title)
            return k;
    return -1;
}

} // namespace

TEST(ImportTargets, ANewListStartsFromAPersonalTemplatesColumns)
{
    SavedTemplate saved;
    Program program;
    const QString path =
        program.write("Achats.csv", "Prix;Objet;Date\r\n12,5;Livre;24/12/2023\r\n3;Stylo;01/02/2024\r\n");
    std::shared_ptr<const QVList> kept;
    QStringList offered;
    program.presenter.answerSheet(QVTextMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = *qobject_cast<QVTextMappingSheet *>(&dialog);
        const int chosen = templateNamed(sheet, QStringLiteral("Achats"));
        if (chosen < 0) {
            ADD_FAILURE() << "the template is not offered";
            return int(QDialog::Rejected);
        }
        auto *menu = sheet.findChild<QComboBox *>(QStringLiteral("templateChoice"));
        for (int i = 0; menu && i < menu->count(); ++i)
            offered.append(menu->itemText(i).trimmed());
        EXPECT_TRUE(sheet.setTemplate(chosen));
        EXPECT_EQ(sheet.options().mapping.targetMode(), QVImportMapping::Template);
        // Field k fills the template's column k from the start.
        EXPECT_EQ(sheet.options().mapping.fields()[0].templateIdentifier, saved.titleId);
        sheet.setLineStart(2);
        sheet.setNumberFormat(QVTextImportOptions::DecimalComma);
        sheet.setDateOrder(QVTextImportOptions::DayMonthYear);
        sheet.setFieldTarget(0, saved.priceId);
        sheet.setFieldTarget(1, saved.titleId);
        sheet.setFieldTarget(2, saved.dayId);
        EXPECT_EQ(sheet.unreadablePreviewCells(), 0);
        // A profile names the template; applied, it chooses it again.
        sheet.saveProfile(QStringLiteral("Achats"));
        EXPECT_TRUE(sheet.setTemplate(-1));
        EXPECT_NE(sheet.options().mapping.targetMode(), QVImportMapping::Template);
        EXPECT_TRUE(sheet.applyProfile(QStringLiteral("Achats")));
        EXPECT_EQ(sheet.templateIndex(), chosen);
        EXPECT_EQ(sheet.options().mapping.targetMode(), QVImportMapping::Template);
        EXPECT_EQ(sheet.options().mapping.fields()[0].templateIdentifier, saved.priceId);
        EXPECT_EQ(sheet.options().mapping.lineStart(), 2u);
        kept = sheet.templates()[chosen].columnsList(nullptr);
        return int(QDialog::Accepted);
    });
    QVControlledDocument *opened = program.controller.openDocument(path);
    ASSERT_NE(opened, nullptr);
    program.settle();
    EXPECT_TRUE(offered.contains(QVLocalizedString(QStringLiteral("Import_Mes_Modeles"))));
    EXPECT_TRUE(offered.contains(QStringLiteral("Achats")));

    QVList &list = opened->listDocument().list();
    ASSERT_EQ(list.numberOfVisibleColumns(), 3u);
    EXPECT_EQ(list.titleOfColumnAtIndex(0), QStringLiteral("Titre"));
    EXPECT_EQ(list.titleOfColumnAtIndex(1), QStringLiteral("Prix"));
    EXPECT_EQ(list.titleOfColumnAtIndex(2), QStringLiteral("Achat"));
    EXPECT_EQ(list.typeOfColumnAtIndex(1), quint32(QVColumn::Number));
    EXPECT_EQ(list.typeOfColumnAtIndex(2), quint32(QVColumn::Date));
    const auto formatter = std::dynamic_pointer_cast<QVNumberFormatter>(
        list.columnPatternWithIdentifier(saved.priceId)->formatter());
    ASSERT_TRUE(formatter);
    EXPECT_EQ(formatter->numberFormat(), QStringLiteral("0.00"));
    // The template's own row is not part of the new list.
    ASSERT_EQ(list.numberOfRecordedRows(), 2u);
    EXPECT_EQ(list.columnWithIdentifier(saved.titleId)->objectValueAtLocation(0).toString(),
              QStringLiteral("Livre"));
    EXPECT_DOUBLE_EQ(list.columnWithIdentifier(saved.priceId)->objectValueAtLocation(0).toDouble(), 12.5);
    EXPECT_EQ(list.columnWithIdentifier(saved.dayId)->objectValueAtLocation(1).toDateTime().date(),
              QDate(2024, 2, 1));
    // The list the sheet showed is the registry's, untouched: the document
    // got a list of its own.
    ASSERT_TRUE(kept);
    EXPECT_NE(kept.get(), &list);
    EXPECT_EQ(kept->numberOfRecordedRows(), 1u);
    EXPECT_EQ(QFileInfo(opened->filePath()).fileName(), QStringLiteral("Achats.quirel"));
}

TEST(ImportTargets, WithoutASourceNoTemplateIsOfferedAndNewColumnsAreMade)
{
    Program program;
    QVMappingTemplates::setSource({});
    const QString path = program.write("Seul.csv", "a;1\r\nb;2\r\n");
    bool enabled = true;
    program.presenter.answerSheet(QVTextMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = *qobject_cast<QVTextMappingSheet *>(&dialog);
        EXPECT_TRUE(sheet.templates().isEmpty());
        EXPECT_FALSE(sheet.setTemplate(0));
        enabled = sheet.findChild<QComboBox *>(QStringLiteral("templateChoice"))->isEnabled();
        sheet.setFirstLineTitles(false);
        return int(QDialog::Accepted);
    });
    QVControlledDocument *opened = program.controller.openDocument(path);
    ASSERT_NE(opened, nullptr);
    program.settle();
    EXPECT_FALSE(enabled);
    EXPECT_EQ(opened->listDocument().list().numberOfRecordedRows(), 2u);
    EXPECT_EQ(opened->listDocument().list().numberOfVisibleColumns(), 2u);
}
