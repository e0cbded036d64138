// The template chooser on the real sheet over a new document: the preview
// of a template with rows offers the template's tasks on a right click, as
// a list that cannot change offers them; the preview of a template without
// rows shows its sample rows unsorted, and no menu; a second click on a
// title of the preview sorts it; Return in the families chooses nothing.
#include "../table/GridTestList.h"
#include "ServicesEntries.h"
#include "../window/DocumentFixture.h"

#include "model/QVListArchive.h"
#include "model/QVSortPattern.h"
#include "platform/QVBundle.h"
#include "platform/QVFileManager.h"
#include "platform/QVUserDefaults.h"
#include "services/QVDocumentModel.h"
#include "services/QVModelOutlines.h"
#include "services/QVModelSelectionWindow.h"
#include "services/QVPersonalModels.h"
#include "values/QVClock.h"
#include "controls/QVTabView.h"
#include "table/QVTableHeaderView.h"
#include "table/QVTablePair.h"
#include "table/QVTableView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTabBar>
#include <QContextMenuEvent>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>

namespace {

using ServicesTest::kOutlineKeys;

struct ChooserTest : ::testing::Test
{
    QString personal;
    std::unique_ptr<QVDocument> made;
    QPointer<QVModelSelectionWindow> chooser;

    void SetUp() override
    {
        QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
        QDir(QVFileManager::sharedManager().personalModelFolderPath(0x10)).removeRecursively();
        personal = QVFileManager::sharedManager().personalModelFolderPath(0x10);
        ASSERT_FALSE(personal.isEmpty());
        for (const char *key : kOutlineKeys)
            QVUserDefaults::removeObjectForKey(QString::fromLatin1(key));
    }
    void TearDown() override
    {
        if (chooser)
            chooser->close();
        QCoreApplication::processEvents();
        made.reset();
        QDir(personal).removeRecursively();
        QVPersonalModels::sharedManager().load();
        for (const char *key : kOutlineKeys)
            QVUserDefaults::removeObjectForKey(QString::fromLatin1(key));
        QVBundle::mainBundle().setLanguageFolder(QString());
    }
    // A personal template of the grid's list, sorted by its cities
    // (descending), with that many rows.
    void writeTemplate(const QString &name, quint32 rows)
    {
        std::unique_ptr<QVListDocument> document = GridTest::makeDocument({.rows = rows, .breaks = false});
        QVList &list = document->editableList();
        auto sort = list.emptySortPattern();
        sort->setSortOrderOfColumnWithIdentifier(1, list.identifierOfColumnAtIndex(1));
        sort->adjustColumnsSortedNumber();
        list.setCurrentSort(sort);
        QFile file(QDir(personal).filePath(name + QStringLiteral(".quirelmodel")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(writeArchivedList(list, &file));
    }
    // The chooser shown over a new document, on the personal template.
    void showChooserOn(const QString &name)
    {
        QVPersonalModels::sharedManager().load();
        QVDocumentController::Opening opening;
        opening.document = std::make_unique<QVListDocument>();
        made = std::make_unique<QVDocument>(std::move(opening));
        made->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&made->mainWindow()));
        QApplication::setActiveWindow(&made->mainWindow());
        QVDocumentModel::qvNewDocumentFromModel(*made);
        chooser = made->mainWindow().findChild<QVModelSelectionWindow *>();
        ASSERT_TRUE(chooser);
        ASSERT_TRUE(QTest::qWaitFor([&] { return chooser->isVisible(); }, 3000));
        QApplication::setActiveWindow(chooser);
        chooser->familyOutlineView()->selectItem(
            chooser->familyOutlineView()->itemWithType(QVModelFamilyOutlineView::PersonalRoot));
        chooser->modelOutlineView()->selectItem(chooser->modelOutlineView()->itemWithName(name));
        ASSERT_TRUE(chooser->previewDocument());
    }
    // A right click in the preview's main table: the menu that shows, if any.
    QMenu *rightClickPreview()
    {
        // The preview shown, as a person shows it before clicking in it.
        chooser->commentPreviewSegmentedControl()->setCurrentIndex(1);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !chooser->commentPreviewTabView()->isAnimating(); }, 3000));
        QVTableView &table = chooser->previewTables()->mainTable();
        const QPoint at(20, 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, table.viewport()->mapToGlobal(at));
        QApplication::sendEvent(table.viewport(), &event);
        QCoreApplication::processEvents();
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }
};


TEST_F(ChooserTest, APreviewWithRowsOffersTheTemplatesTasks)
{
    writeTemplate(QStringLiteral("Ventes"), 12);
    showChooserOn(QStringLiteral("Ventes"));
    QMenu *menu = rightClickPreview();
    ASSERT_TRUE(menu);
    ASSERT_FALSE(menu->actions().isEmpty());
    QMenu *tasks = menu->actions().first()->menu();
    ASSERT_TRUE(tasks);
    EXPECT_EQ(tasks->title(), QVLocalizedString(QStringLiteral("QVContextual_Menu_Item_Task")));
    // Nothing that would change the list: the tasks alone.
    QStringList titles;
    for (QAction *item : tasks->actions())
        if (!item->isSeparator())
            titles << item->text();
    EXPECT_TRUE(titles.contains(QVLocalizedString(QStringLiteral("Toutes les lignes")))) << titles.join(u'|').toStdString();
    EXPECT_FALSE(titles.contains(QVLocalizedString(QStringLiteral("Supprimer"))));
    menu->close();
    // Every row of the template, through the all-rows task.
    for (QAction *item : tasks->actions())
        if (item->text() == QVLocalizedString(QStringLiteral("Toutes les lignes")))
            item->trigger();
    EXPECT_EQ(chooser->previewDocument()->list().currentRows().numberOfPositiveValues(), 12u);
}

TEST_F(ChooserTest, APreviewWithoutRowsShowsItsSampleRowsUnsortedAndNoMenu)
{
    writeTemplate(QStringLiteral("Vide"), 0);
    showChooserOn(QStringLiteral("Vide"));
    const QVList &preview = chooser->previewDocument()->list();
    ASSERT_EQ(preview.numberOfRecordedRows(), quint32(QVModelSelectionWindow::kSampleRows));
    EXPECT_EQ(preview.currentSort()->columnsSortedNumber(), 0u);
    QList<qint32> shown;
    for (quint32 r = 0; r < preview.currentRows().numberOfItems(); ++r)
        shown << preview.currentRows().intAtLocation(r);
    QList<qint32> made;
    for (qint32 r = 0; r < QVModelSelectionWindow::kSampleRows; ++r)
        made << r;
    EXPECT_EQ(shown, made);
    EXPECT_EQ(rightClickPreview(), nullptr);
}

// Two clicks on a title of the preview, a second apart: the preview sorts
// by that column too, as a document's window does.
TEST_F(ChooserTest, ASecondClickOnAPreviewTitleSortsThePreview)
{
    writeTemplate(QStringLiteral("Ventes"), 12);
    showChooserOn(QStringLiteral("Ventes"));
    chooser->commentPreviewSegmentedControl()->setCurrentIndex(1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !chooser->commentPreviewTabView()->isAnimating(); }, 3000));
    const QVList &preview = chooser->previewDocument()->list();
    ASSERT_EQ(preview.currentSort()->columnsSortedNumber(), 1u);
    QVTableHeaderView &header = *chooser->previewTables()->mainTable().headerView();
    const QPoint title = header.headerRectOfColumn(2).center().toPoint();
    const QDateTime now(QDate(2024, 3, 9), QTime(10, 0));
    QVClock::setFixedNow(now);
    QTest::mouseClick(&header, Qt::LeftButton, {}, title);
    EXPECT_EQ(preview.currentSort()->columnsSortedNumber(), 1u);
    QVClock::setFixedNow(now.addSecs(1));
    QTest::mouseClick(&header, Qt::LeftButton, {}, title);
    QVClock::clearFixedNow();
    EXPECT_EQ(preview.currentSort()->columnsSortedNumber(), 2u);
}

TEST_F(ChooserTest, ReturnInTheFamiliesChoosesNothing)
{
    writeTemplate(QStringLiteral("Ventes"), 3);
    showChooserOn(QStringLiteral("Ventes"));
    QVModelFamilyOutlineView *families = chooser->familyOutlineView();
    families->setFocus(Qt::OtherFocusReason);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(families, key);
    QCoreApplication::processEvents();
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(made->listDocument().list().numberOfColumns(), 0u);
    // Return among the templates still chooses.
    chooser->modelOutlineView()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(chooser->modelOutlineView(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chooser || !chooser->isVisible(); }, 3000));
    EXPECT_GT(made->listDocument().list().numberOfColumns(), 0u);
}

} // namespace
