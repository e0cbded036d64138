// A document made from a built-in template in each region, on the real
// window: in the United States it prints on Letter, its labels are laid
// out on Letter, its
// address book has a city, a state and a ZIP code and writes its dates
// month first; in Britain and France it keeps A4, the postcode and the
// day first. A language whose templates are on A4 (Spanish) still prints
// on Letter in the United States.
#include "../labels/LabelWindowFixture.h"
#include "../support/RegionalPaper.h"
#include "../support/RunningLanguage.h"

#include "document/QVDisplayType.h"
#include "graphics/QVLabelText.h"
#include "labels/QVDocumentLabel.h"
#include "model/QVColumn.h"
#include "services/QVBuiltInModels.h"
#include "services/QVDocumentModel.h"
#include "services/QVModelOutlines.h"
#include "services/QVModelSelectionWindow.h"
#include "sheets/QVDocumentSheet.h"
#include "values/gui/QVScriptedSheetPresenter.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Fichier > Nouveau d'après un modèle…, the built-in template of that name
// chosen, in a new window.
std::unique_ptr<QVDocument> documentFromBuiltInTemplate(QVScriptedSheetPresenter &presenter,
                                                        const QString &name)
{
    QVDocumentController::Opening opening;
    opening.document = std::make_unique<QVListDocument>();
    auto document = std::make_unique<QVDocument>(std::move(opening));
    document->setSheetPresenter(&presenter);
    document->showWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&document->mainWindow()));
    bool offered = false;
    presenter.answerSheet(QStringLiteral("QVModelSelectionWindow"), [&](QDialog &dialog) {
        auto &chooser = static_cast<QVModelSelectionWindow &>(dialog);
        chooser.familyOutlineView()->selectItem(
            chooser.familyOutlineView()->itemWithType(QVModelFamilyOutlineView::BuiltInRoot));
        offered = chooser.modelOutlineView()->itemWithName(name) != nullptr;
        chooser.modelOutlineView()->selectItem(chooser.modelOutlineView()->itemWithName(name));
        chooser.select();
        return int(QDialog::Accepted);
    });
    QVDocumentModel::qvNewDocumentFromModel(*document);
    presenter.deliverAnswers();
    EXPECT_TRUE(offered) << name.toStdString();
    return document;
}

// Prints what the window shows (Fichier > Imprimer…, Alt held) into a PDF
// file, and answers the size of its first page.
QSizeF printedPageSize(QVDocument &document)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    bool printed = false;
    {
        LabelTest::PrintToPdfAtOnce atOnce(path);
        document.printDocument([&](bool done) { printed = done; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return printed; }, 60000));
    }
    return LabelTest::pdfPageSize(path);
}

int columnTitled(const QVList &list, const QString &title)
{
    for (quint32 c = 0; c < list.numberOfVisibleColumns(); ++c)
        if (list.titleOfColumnAtIndex(c) == title)
            return int(c);
    return -1;
}

} // namespace

TEST(RegionalTemplates, ADocumentFromABuiltInTemplateIsOnTheRegionsPaperAndWritesAsTheRegionDoes)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    const struct
    {
        const char *locale;
        const char *language;
        const char *book; // the address book's name
        QSizeF page;
        QStringList columns;  // of the address, as the region writes it
        const char *birthday; // the 25th of December 1990
    } cases[] = {
        {"en_US",
         "English",
         "Address book",
         {612, 792},
         {u"City"_qs, u"State"_qs, u"ZIP Code"_qs},
         "12/25/1990"},
        {"en_GB", "English", "Address book", {595.28, 841.89}, {u"Town"_qs, u"Postcode"_qs}, "25/12/1990"},
        {"fr_FR",
         "French",
         "Carnet d'adresses",
         {595.28, 841.89},
         {u"Ville"_qs, u"Code postal"_qs},
         "25/12/1990"},
        {"es_US",
         "Spanish",
         "Agenda de direcciones",
         {612, 792},
         {u"Ciudad"_qs, u"Código postal"_qs},
         "25/12/1990"},
    };
    LabelTest::Settings settings;
    QVDocumentSheet::installPages();
    QVDocumentLabel::installPages();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        {
            const RunningLanguage language(c.language);
            const RegionalPaper region(c.locale);
            QVBuiltInModels::sharedManager().setFolderPath(QString());
            QVBuiltInModels::sharedManager().load();
            QVScriptedSheetPresenter presenter;
            std::unique_ptr<QVDocument> made =
                documentFromBuiltInTemplate(presenter, QString::fromUtf8(c.book));
            const QVList &list = made->listDocument().list();
            ASSERT_GT(list.numberOfVisibleColumns(), 0u);

            // The address's columns, and the labels' fields naming them.
            for (const QString &title : c.columns)
                EXPECT_GE(columnTitled(list, title), 0) << title.toStdString();
            ASSERT_TRUE(list.currentLabel());
            const QStringList fields = QVLabelText::columnFieldsOf(*list.currentLabel(), list).titles;
            for (const QString &title : c.columns)
                EXPECT_TRUE(fields.contains(title)) << title.toStdString();
            for (const QString &field : fields)
                EXPECT_GE(columnTitled(list, field), 0) << field.toStdString();
            // Birthdays as the region writes a date.
            const quint32 birthday = list.numberOfVisibleColumns() - 1;
            ASSERT_EQ(list.typeOfColumnAtIndex(birthday), quint32(QVColumn::Date));
            EXPECT_EQ(list.formatterOfColumnAtIndex(birthday)->stringForObjectValue(QDate(1990, 12, 25)),
                      QString::fromLatin1(c.birthday));

            // A first row typed in: the list prints on the region's paper,
            // and so do its labels.
            ASSERT_TRUE(made->listDocument().insertRowBelow());
            ASSERT_TRUE(DocumentTest::type(*made, 0, DocumentTest::firstDataRow(*made), u"Martin"_qs));
            const QSizeF listPage = printedPageSize(*made);
            EXPECT_NEAR(listPage.width(), c.page.width(), 1);
            EXPECT_NEAR(listPage.height(), c.page.height(), 1);
            made->qvSetDisplayTypeUI32(QVDisplayType::LabelViewer);
            QCoreApplication::processEvents();
            const QSizeF labelPage = printedPageSize(*made);
            EXPECT_NEAR(labelPage.width(), c.page.width(), 1);
            EXPECT_NEAR(labelPage.height(), c.page.height(), 1);
            made.reset();
        }
        QVBuiltInModels::sharedManager().load();
        RegionalPaper::reload();
    }
    QVDocument::setDisplayPageFactory(3, {});
    QVDocument::setDisplayPageFactory(4, {});
    QVDocument::setDesignFamilyFactory(3, {});
    QVDocument::setDisplayPageFactory(5, {});
    QVDocument::setDisplayPageFactory(6, {});
    QVDocument::setDesignFamilyFactory(5, {});
}
