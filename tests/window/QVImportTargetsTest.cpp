// The text sheet's targets, answered by script over real documents: a new
// list that starts from one of the user's templates (its columns, types and
// formats).
#include "DocumentFixture.h"
#include "ImportFixture.h"

#include "io/QVFileParserVCF.h"
#include "io/QVVCardMappingOptions.h"
#include "io/sheets/QVMappingTemplates.h"
#include "io/sheets/QVTextFieldsModel.h"
#include "io/sheets/QVTextMappingSheet.h"
#include "io/sheets/QVVCardMappingSheet.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVFileManager.h"
#include "platform/QVFormat.h"
#include "platform/QVUndoManager.h"
#include "platform/QVUserDefaults.h"
#include "services/QVPersonalModels.h"
#include "values/QVDateArray.h"
#include "values/QVNumberFormatter.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <optional>

using namespace DocumentTest;
using namespace ImportTest;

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

    QVList &list = opened->listDocument().editableList();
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

namespace {

// The row of the field of that code's kind among the sheet's rows.
int rowOfKind(const QVImportMapping &mapping, quint32 kind)
{
    for (int row = 0; row < mapping.fields().size(); ++row)
        if ((mapping.fields()[row].code & QVFileParserVCF::kKindMask) == kind)
            return row;
    return -1;
}

int templateNamed(const QVVCardMappingSheet &sheet, const QString &title)
{
    for (int k = 0; k < sheet.templates().size(); ++k)
        if (sheet.templates()[k].title == title)
            return k;
    return -1;
}

const QByteArray kTemplateCards = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anne Roy\r\nEMAIL:anne@ici.fr\r\n"
                                  "BDAY:1990-05-04\r\nEND:VCARD\r\n"
                                  "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bruno Lac\r\nEMAIL:bruno@ici.fr\r\n"
                                  "END:VCARD\r\n";

} // namespace

// The cards fill the columns of a personal template: each field goes into
// the template column chosen for it in its row; a profile saved so applies
// to another file by field code, whatever the order of its fields.
TEST(ImportTargets, CardsFillATemplatesColumnsByFieldCode)
{
    SavedTemplate saved;
    Program program;
    QVUserDefaults::removeObjectForKey(QLatin1String(QVVCardMappingOptions::kProfilesKey));
    const QString path = program.write("Amis.vcf", kTemplateCards);
    QStringList choices;
    program.presenter.answerSheet(QVVCardMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = *qobject_cast<QVVCardMappingSheet *>(&dialog);
        const int chosen = templateNamed(sheet, QStringLiteral("Achats"));
        if (chosen < 0) {
            ADD_FAILURE() << "the template is not offered";
            return int(QDialog::Rejected);
        }
        auto *menu = sheet.findChild<QComboBox *>(QStringLiteral("templateChoice"));
        EXPECT_EQ(menu->itemText(0), QVLocalizedString(QStringLiteral("Balises vCard")));
        menu->setCurrentIndex(menu->findData(chosen));
        emit menu->activated(menu->currentIndex());
        EXPECT_EQ(sheet.templateIndex(), chosen);
        EXPECT_EQ(sheet.options().mapping.targetMode(), QVImportMapping::Template);
        QAbstractItemModel &model = *sheet.fieldsTable()->model();
        const auto *fields = qobject_cast<QVTextFieldsModel *>(&model);
        for (const QVTextFieldsModel::Choice &choice : fields->choicesOf(QVTextFieldsModel::TargetColumn))
            choices.append(choice.title);
        // The e-mail address in "Titre", the birthday in "Achat".
        const int mail = rowOfKind(sheet.options().mapping, QVFileParserVCF::EMail);
        const int birthday = rowOfKind(sheet.options().mapping, QVFileParserVCF::Birthday);
        EXPECT_TRUE(model.setData(model.index(mail, QVTextFieldsModel::TargetColumn), saved.titleId,
                                  QVTextFieldsModel::kChoiceRole));
        model.setData(model.index(birthday, QVTextFieldsModel::TargetColumn), saved.dayId,
                      QVTextFieldsModel::kChoiceRole);
        for (int row = 0; row < sheet.options().mapping.fields().size(); ++row)
            if (row != mail && row != birthday)
                model.setData(model.index(row, QVTextFieldsModel::TargetColumn), QString(),
                              QVTextFieldsModel::kChoiceRole);
        EXPECT_EQ(sheet.options().mapping.numberOfFieldsOn(), 2);
        sheet.saveProfile(QStringLiteral("Amis"));
        return int(QDialog::Accepted);
    });
    QVControlledDocument *opened = program.controller.openDocument(path);
    ASSERT_NE(opened, nullptr);
    program.settle();
    EXPECT_EQ(choices, (QStringList{QVLocalizedString(QStringLiteral("Import_Aucune_Colonne")), "Titre", "Prix",
                                    "Achat"}));
    const QVList &list = opened->listDocument().list();
    ASSERT_EQ(list.numberOfVisibleColumns(), 3u);
    ASSERT_EQ(list.numberOfRecordedRows(), 2u);
    EXPECT_EQ(list.columnWithIdentifier(saved.titleId)->objectValueAtLocation(1).toString(),
              QStringLiteral("bruno@ici.fr"));
    EXPECT_EQ(list.columnWithIdentifier(saved.dayId)->objectValueAtLocation(0).toDateTime().date(),
              QDate(1990, 5, 4));

    // Another file, its fields in another order: the profile gives each
    // field its template column by code.
    const QByteArray other = "BEGIN:VCARD\r\nVERSION:3.0\r\nBDAY:2001-02-03\r\nTITLE:Chef\r\n"
                             "EMAIL:chloe@ici.fr\r\nFN:Chloé Fort\r\nEND:VCARD\r\n";
    program.presenter.answerSheet(QVVCardMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = *qobject_cast<QVVCardMappingSheet *>(&dialog);
        EXPECT_TRUE(sheet.applyProfile(QStringLiteral("Amis")));
        EXPECT_EQ(sheet.templateIndex(), templateNamed(sheet, QStringLiteral("Achats")));
        const QVImportMapping &mapping = sheet.options().mapping;
        EXPECT_EQ(mapping.fields()[rowOfKind(mapping, QVFileParserVCF::EMail)].templateIdentifier, saved.titleId);
        EXPECT_EQ(mapping.fields()[rowOfKind(mapping, QVFileParserVCF::Birthday)].templateIdentifier, saved.dayId);
        EXPECT_FALSE(mapping.fields()[rowOfKind(mapping, QVFileParserVCF::Title)].on);
        return int(QDialog::Accepted);
    });
    QVControlledDocument *second = program.controller.openDocument(program.write("Autres.vcf", other));
    ASSERT_NE(second, nullptr);
    program.settle();
    const QVList &secondList = second->listDocument().list();
    ASSERT_EQ(secondList.numberOfRecordedRows(), 1u);
    EXPECT_EQ(secondList.columnWithIdentifier(saved.titleId)->objectValueAtLocation(0).toString(),
              QStringLiteral("chloe@ici.fr"));
    QVUserDefaults::removeObjectForKey(QLatin1String(QVVCardMappingOptions::kProfilesKey));
}

// A profile whose template is gone says so, and its fields make new
// columns titled automatically.
TEST(ImportTargets, AProfileWhoseTemplateIsGoneSaysSoAndMakesNewColumns)
{
    QVUserDefaults::removeObjectForKey(QLatin1String(QVTextImportOptions::kNewListProfilesKey));
    std::optional<SavedTemplate> saved(std::in_place);
    QVScriptedSheetPresenter presenter;
    auto parser = std::make_unique<QVFileParser>("a;1;x\nb;2;y\n", QStringLiteral("QVCSVFormat"));
    ASSERT_TRUE(parser->load());
    QVTextMappingSheet sheet(std::move(parser), QStringLiteral("Achats.csv"), nullptr);
    sheet.setPresenter(&presenter);
    const int chosen = templateNamed(sheet, QStringLiteral("Achats"));
    ASSERT_GE(chosen, 0);
    ASSERT_TRUE(sheet.setTemplate(chosen));
    sheet.saveProfile(QStringLiteral("Achats"));
    // The template leaves the folder.
    saved.reset();
    presenter.answerAlert(QString(), QVAlert::DefaultReturn);
    EXPECT_TRUE(sheet.applyProfile(QStringLiteral("Achats")));
    settleAnswers(presenter);
    ASSERT_FALSE(presenter.requests().isEmpty());
    const QVAlert &alert = presenter.requests().back().alert;
    EXPECT_EQ(alert.messageText, QStringLiteral("Quirel"));
    EXPECT_EQ(alert.informativeText,
              qvFormat(QVLocalizedString(QStringLiteral("QVImport_Modele_Inaccessible")), {QStringLiteral("Achats")}));
    EXPECT_EQ(alert.buttons.size(), 1);
    EXPECT_EQ(sheet.templateIndex(), -1);
    EXPECT_EQ(sheet.options().mapping.targetMode(), QVImportMapping::AutomaticTitles);
    ASSERT_EQ(sheet.options().mapping.fields().size(), 3);
    EXPECT_EQ(sheet.options().mapping.fields()[0].title, QStringLiteral("Colonne 1"));
    QVUserDefaults::removeObjectForKey(QLatin1String(QVTextImportOptions::kNewListProfilesKey));
}
