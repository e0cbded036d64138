// The text sheet's targets, answered by script over real documents: a new
// list that starts from one of the user's templates (its columns, types and
// formats).
#include "DocumentFixture.h"
#include "ImportFixture.h"

#include "io/QVFileParserVCF.h"
#include "io/QVVCardMappingOptions.h"
#include "io/sheets/QVLostValuesAlert.h"
#include "io/sheets/QVMappingTemplates.h"
#include "io/sheets/QVTextFieldsModel.h"
#include "io/sheets/QVTextMappingSheet.h"
#include "io/sheets/QVVCardMappingSheet.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVCountedString.h"
#include "platform/QVFileManager.h"
#include "platform/QVFormat.h"
#include "platform/QVUndoManager.h"
#include "platform/QVUserDefaults.h"
#include "services/QVBuiltInModels.h"
#include "services/QVDocumentModel.h"
#include "services/QVModelOutlines.h"
#include "services/QVModelSaveWindow.h"
#include "services/QVModelSelectionWindow.h"
#include "services/QVPersonalModels.h"
#include "values/QVDateArray.h"
#include "values/QVNumberFormatter.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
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
    // Every column's identifier, in the order given.
    QStringList ids;

    SavedTemplate(const QString &name = QStringLiteral("Achats"),
                  const QList<quint32> &types = {QVColumn::Text, QVColumn::Number, QVColumn::Date},
                  const QStringList &titles = {"Titre", "Prix", "Achat"})
    {
        auto list = std::make_shared<QVList>();
        const auto columns = list->addColumnsOfDataTypes(types, titles);
        for (const auto &column : columns)
            ids.append(column->identifier());
        titleId = ids.value(0);
        priceId = ids.value(1);
        dayId = ids.value(2);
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
        path = folder + u'/' + name + QStringLiteral(".quirelmodel");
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

// With a template's columns, no line of the file titles the columns and
// the first line imported is data: the titles box shows it unticked, and
// greyed; new columns again, it shows the choice made before.
TEST(ImportTargets, TheTitlesBoxShowsWhatATemplateDoesWithTheFirstLine)
{
    SavedTemplate saved;
    Program program;
    const QString path = program.write("Achats.csv", "Objet;Prix\r\nLivre;12,5\r\nStylo;3\r\n");
    program.presenter.answerSheet(QVTextMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = *qobject_cast<QVTextMappingSheet *>(&dialog);
        auto *titles = sheet.findChild<QCheckBox *>(QStringLiteral("titles"));
        const int chosen = templateNamed(sheet, QStringLiteral("Achats"));
        if (!titles || chosen < 0) {
            ADD_FAILURE() << "no titles box or no template";
            return int(QDialog::Rejected);
        }
        sheet.setFirstLineTitles(true);
        EXPECT_TRUE(titles->isChecked());
        EXPECT_TRUE(sheet.setTemplate(chosen));
        EXPECT_EQ(sheet.options().mapping.firstDataLine(), 1u);
        EXPECT_FALSE(titles->isEnabled());
        EXPECT_FALSE(titles->isChecked());
        EXPECT_TRUE(sheet.setTemplate(-1));
        EXPECT_TRUE(titles->isEnabled());
        EXPECT_TRUE(titles->isChecked());
        EXPECT_EQ(sheet.options().mapping.firstDataLine(), 2u);
        return int(QDialog::Rejected);
    });
    program.controller.openDocument(path);
    program.settle();
}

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

// A list made from the built-in address book, saved as a personal template
// by the program's own command: the cards opened into it fill each column
// with the field that belongs there (by title, however the field's title
// goes on, then by what it holds), never a postcode column with names or a
// telephone column with e-mail addresses; the fields left go by place into
// the columns left.
TEST(ImportTargets, CardsFillATemplateMadeFromTheAddressBookByTitleAndMeaning)
{
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
    QVBuiltInModels::sharedManager().setFolderPath(QString());
    QVBuiltInModels::sharedManager().loadModels();
    const QString personal = QVFileManager::sharedManager().personalModelFolderPath(0x10);
    ASSERT_FALSE(personal.isEmpty());
    Program program;
    const auto cleanup = qScopeGuard([&personal] {
        QFile::remove(QDir(personal).filePath(QStringLiteral("Carnet perso.quirelmodel")));
        QVMappingTemplates::setSource({});
        QVPersonalModels::sharedManager().load();
        QVUserDefaults::removeObjectForKey(QStringLiteral("VCF_VCF_TEL_TREATMENT"));
        QVBundle::mainBundle().setLanguageFolder(QString());
    });

    // The chooser's address book, then "Enregistrer comme modèle".
    QVDocumentController::Opening opening;
    opening.document = std::make_unique<QVListDocument>();
    QVDocument made(std::move(opening));
    made.setSheetPresenter(&program.presenter);
    made.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&made.mainWindow()));
    program.presenter.answerSheet(QStringLiteral("QVModelSelectionWindow"), [](QDialog &dialog) {
        auto &chooser = static_cast<QVModelSelectionWindow &>(dialog);
        chooser.familyOutlineView()->selectItem(
            chooser.familyOutlineView()->itemWithType(QVModelFamilyOutlineView::BuiltInRoot));
        chooser.modelOutlineView()->selectItem(
            chooser.modelOutlineView()->itemWithName(QStringLiteral("Carnet d'adresses")));
        chooser.select();
        return int(QDialog::Accepted);
    });
    QVDocumentModel::qvNewDocumentFromModel(made);
    program.settle();
    ASSERT_EQ(made.listDocument().list().titleOfColumnAtIndex(3), QStringLiteral("Code postal"));
    program.presenter.answerSheet(QStringLiteral("QVModelSaveWindow"), [](QDialog &dialog) {
        static_cast<QVModelSaveWindow &>(dialog).nameField()->setText(QStringLiteral("Carnet perso"));
        return int(QDialog::Accepted);
    });
    QVDocumentModel::qvSaveDocumentAsModel(made);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QFile::exists(QDir(personal).filePath(QStringLiteral("Carnet perso.quirelmodel"))); }));
    QVPersonalModels::installAsMappingTemplates();

    // Telephones by type: the mobile is "Portable", titled like no column.
    QVUserDefaults::setIntValueForKey(0, QStringLiteral("VCF_VCF_TEL_TREATMENT"));
    const QByteArray cards = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anne Roy\r\nORG:Disques Martin\r\n"
                             "EMAIL;TYPE=WORK:anne@ici.fr\r\nTEL;TYPE=CELL:06 12 34 56 78\r\n"
                             "ADR;TYPE=HOME:;;12 rue des Lilas;Lyon;;69001;\r\nEND:VCARD\r\n"
                             "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bruno Lac\r\nORG:Vinyles\r\n"
                             "EMAIL;TYPE=WORK:bruno@ici.fr\r\nTEL;TYPE=CELL:07 98 76 54 32\r\n"
                             "ADR;TYPE=HOME:;;3 quai Neuf;Nantes;;44000;\r\nEND:VCARD\r\n";
    QStringList filled; // "field: column"
    program.presenter.answerSheet(QVVCardMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = *qobject_cast<QVVCardMappingSheet *>(&dialog);
        auto *menu = sheet.findChild<QComboBox *>(QStringLiteral("templateChoice"));
        const int item = menu->findText(QStringLiteral("Carnet perso"), Qt::MatchEndsWith);
        if (item < 0) {
            ADD_FAILURE() << "the template is not offered";
            return int(QDialog::Rejected);
        }
        menu->setCurrentIndex(item);
        emit menu->activated(item);
        QAbstractItemModel &model = *sheet.fieldsTable()->model();
        for (int row = 0; row < model.rowCount(); ++row) {
            const QString column = model.index(row, QVTextFieldsModel::TargetColumn).data().toString();
            filled.append(model.index(row, QVTextFieldsModel::FieldColumn).data().toString() + QStringLiteral(": ") +
                          (sheet.options().mapping.fields()[row].on ? column : QString()));
        }
        return int(QDialog::Accepted);
    });
    QVControlledDocument *opened = program.controller.openDocument(program.write("Amis.vcf", cards));
    ASSERT_NE(opened, nullptr);
    program.settle();
    filled.sort();
    const QStringList expected{"Code postal (domicile): Code postal", "E-mail (bureau): Courriel", "Nom complet: Nom",
                               "Portable: Téléphone", "Rue (domicile): Adresse", "Société: Prénom",
                               "Ville (domicile): Ville"};
    EXPECT_EQ(filled, expected);
    const QVList &list = opened->listDocument().list();
    ASSERT_EQ(list.numberOfRecordedRows(), 2u);
    const auto valueOf = [&list](const char *title, quint32 row) {
        for (quint32 c = 0; c < list.numberOfVisibleColumns(); ++c)
            if (list.titleOfColumnAtIndex(c) == QString::fromUtf8(title))
                return list.columnAtIndex(c)->objectValueAtLocation(row).toString();
        return QStringLiteral("(no column)");
    };
    EXPECT_EQ(valueOf("Code postal", 1), QStringLiteral("44000"));
    EXPECT_EQ(valueOf("Ville", 0), QStringLiteral("Lyon"));
    EXPECT_EQ(valueOf("Téléphone", 0), QStringLiteral("06 12 34 56 78"));
    EXPECT_EQ(valueOf("Courriel", 1), QStringLiteral("bruno@ici.fr"));
    EXPECT_EQ(valueOf("Nom", 0), QStringLiteral("Anne Roy"));
    EXPECT_EQ(valueOf("Prénom", 0), QStringLiteral("Disques Martin"));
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

namespace {

// A record shop's cards: a name, a shop ("Disques Martin 2", no date), an
// e-mail address (no number) and, on one card, a birthday.
const QByteArray kShopCards = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anne Roy\r\nORG:Disques Martin 2\r\n"
                              "EMAIL:anne@ici.fr\r\nBDAY:1990-05-04\r\nEND:VCARD\r\n"
                              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bruno Lac\r\nORG:Vinyles 12\r\n"
                              "EMAIL:bruno@ici.fr\r\nEND:VCARD\r\n";

// The answer of the question a lossy OK asks, and what it asked.
QString lossAsked(QVScriptedSheetPresenter &presenter, qsizetype before)
{
    for (qsizetype k = before; k < presenter.requests().size(); ++k)
        if (presenter.requests()[k].kind == QVScriptedSheetPresenter::Kind::Alert)
            return presenter.requests()[k].alert.messageText;
    return QString();
}

} // namespace

// Cards fill a template's columns by title and kind first, then by place,
// and never a column whose type would lose their values: the shop is no
// date and the e-mail address no number, whatever their places. A pairing
// the user chooses that would lose values is told, with their count, before
// anything is imported: "Revenir aux champs" goes back to the sheet.
TEST(ImportTargets, CardsNeverFillAColumnWhoseTypeWouldLoseTheirValues)
{
    SavedTemplate saved(QStringLiteral("Disques"),
                        {QVColumn::Text, QVColumn::Date, QVColumn::Number, QVColumn::Text, QVColumn::Text},
                        {"Interprète", "Acheté le", "Prix", "Disquaire", "E-mail"});
    const QString &artist = saved.ids[0], &bought = saved.ids[1], &price = saved.ids[2], &shop = saved.ids[3],
                  &mail = saved.ids[4];
    for (const QVVCardMappingOptions::Treatment &treatment : QVVCardMappingOptions::kTreatments)
        QVUserDefaults::removeObjectForKey(QLatin1String(treatment.defaultsKey));
    Program program;
    const QString path = program.write("Disquaires.vcf", kShopCards);
    QStringList paired, asked;
    QList<int> results;
    program.presenter.answerSheet(QVVCardMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = *qobject_cast<QVVCardMappingSheet *>(&dialog);
        const int chosen = templateNamed(sheet, QStringLiteral("Disques"));
        if (chosen < 0) {
            ADD_FAILURE() << "the template is not offered";
            return int(QDialog::Rejected);
        }
        auto *menu = sheet.findChild<QComboBox *>(QStringLiteral("templateChoice"));
        menu->setCurrentIndex(menu->findData(chosen));
        emit menu->activated(menu->currentIndex());
        const QVImportMapping &mapping = sheet.options().mapping;
        for (const quint32 kind : {QVFileParserVCF::FormattedName, QVFileParserVCF::Organization,
                                   QVFileParserVCF::EMail, QVFileParserVCF::Birthday}) {
            const int row = rowOfKind(mapping, kind);
            paired.append(row < 0 ? QStringLiteral("?") : mapping.fields()[row].templateIdentifier);
        }
        // The shop chosen for the price: two values would be lost.
        QAbstractItemModel &model = *sheet.fieldsTable()->model();
        const int organization = rowOfKind(mapping, QVFileParserVCF::Organization);
        model.setData(model.index(organization, QVTextFieldsModel::TargetColumn), price,
                      QVTextFieldsModel::kChoiceRole);
        QPushButton *ok = sheet.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        qsizetype before = program.presenter.requests().size();
        program.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
        QTest::mouseClick(ok, Qt::LeftButton);
        program.presenter.deliverAnswers();
        asked.append(lossAsked(program.presenter, before));
        results.append(sheet.result());
        // Back on the shop's column: nothing to ask.
        model.setData(model.index(organization, QVTextFieldsModel::TargetColumn), shop,
                      QVTextFieldsModel::kChoiceRole);
        before = program.presenter.requests().size();
        QTest::mouseClick(ok, Qt::LeftButton);
        program.presenter.deliverAnswers();
        asked.append(lossAsked(program.presenter, before));
        results.append(sheet.result());
        return sheet.result();
    });
    QVControlledDocument *opened = program.controller.openDocument(path);
    ASSERT_NE(opened, nullptr);
    program.settle();
    EXPECT_EQ(paired, (QStringList{artist, shop, mail, bought}));
    EXPECT_EQ(asked, (QStringList{QVLocalizedCount(2, "Import_Valeur_Perdue", "Import_Valeurs_Perdues"),
                                  QString()}));
    EXPECT_EQ(results, (QList<int>{QDialog::Rejected, QDialog::Accepted}));
    const QVList &list = opened->listDocument().list();
    ASSERT_EQ(list.numberOfRecordedRows(), 2u);
    EXPECT_EQ(list.columnWithIdentifier(shop)->objectValueAtLocation(0).toString(),
              QStringLiteral("Disques Martin 2"));
    EXPECT_EQ(list.columnWithIdentifier(mail)->objectValueAtLocation(1).toString(),
              QStringLiteral("bruno@ici.fr"));
    EXPECT_EQ(list.columnWithIdentifier(bought)->objectValueAtLocation(0).toDateTime().date(),
              QDate(1990, 5, 4));
    EXPECT_TRUE(std::isnan(list.columnWithIdentifier(price)->objectValueAtLocation(0).toDouble()));
}

// Text into the open list: a field goes to no column whose type would lose
// most of its values; OK tells how many values the columns chosen would
// lose (here the titles line and a word among the amounts), and "Importer
// quand même" imports.
TEST(ImportTargets, TextIntoTheOpenListTellsTheValuesItWouldLose)
{
    OpenList open;
    const QString path =
        open.write("Montants.csv", "Nom;Montant;Jour;Note\nChloé;2,5;25/12/2023;bien\n"
                                   "Denis;n/a;26/12/2023;assez bien\nEmma;4;27/12/2023;bien\n");
    QStringList paired;
    QString asked;
    open.presenter.answerOpenPanel({path});
    open.presenter.answerSheet(QVTextMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = *qobject_cast<QVTextMappingSheet *>(&dialog);
        for (const QVImportMapping::Field &field : sheet.options().mapping.fields())
            paired.append(field.templateIdentifier);
        const qsizetype before = open.presenter.requests().size();
        open.presenter.answerAlert(QString(), kImportLosingValues);
        QTest::mouseClick(sheet.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        open.presenter.deliverAnswers();
        asked = lossAsked(open.presenter, before);
        return sheet.result();
    });
    open.document->qvImport();
    open.settle();
    // "Note" is words: no date column takes it.
    EXPECT_EQ(paired, (QStringList{open.nameId, open.amountId, open.dayId, QString()}));
    EXPECT_EQ(asked, QVLocalizedCount(3, "Import_Valeur_Perdue", "Import_Valeurs_Perdues"));
    const QVList &list = open.list();
    ASSERT_EQ(list.numberOfRecordedRows(), 6u);
    const QVColumnPtr amount = list.columnWithIdentifier(open.amountId);
    EXPECT_EQ(amount->objectValueAtLocation(3).toDouble(), 2.5);
    EXPECT_TRUE(std::isnan(amount->objectValueAtLocation(4).toDouble()));
}
