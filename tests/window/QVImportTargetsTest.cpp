// The text sheet's targets, answered by script over real documents: a new
// list that starts from one of the user's templates (its columns, types and
// formats).
#include "DocumentFixture.h"
#include "ImportFixture.h"

#include "io/sheets/QVMappingTemplates.h"
#include "io/sheets/QVTextMappingSheet.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVFileManager.h"
#include "platform/QVUndoManager.h"
#include "platform/QVUserDefaults.h"
#include "services/QVPersonalModels.h"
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
