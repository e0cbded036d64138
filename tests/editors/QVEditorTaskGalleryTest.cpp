// Pictures of the task editor's tabs and panes for a person to look at:
// skipped unless QUIREL_EDITOR_SHOTS names a folder to write them in.
#include "EditorFixture.h"

#include "editors/QVEditor_Task_Sort_Search_Facette.h"
#include "model/QVSortPattern.h"

#include <QDir>
#include <QMainWindow>
#include <QPushButton>

using namespace EditorTest;

TEST(QVEditorTaskGallery, GrabsTheTabsForReview)
{
    // An unset variable reads as an empty string, so an ordinary run skips here before a window is
    // built.
    const QString folder = qEnvironmentVariable("QUIREL_EDITOR_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP();
    QDir().mkpath(folder);
    EditorWindow window(200);
    window.doc().mainWindow().resize(1300, 800);
    QVEditor_Task &task = window.task();
    // Pending events are run first so that layout and repaints catch up with the last change. The
    // tab transition is then brought to its end, otherwise the picture could show two tabs half
    // way through their change.
    auto shoot = [&](const QString &name) {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        task.tabView().finishTransition();
        window.doc().mainWindow().grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    };
    QVDocumentSelection selection;
    selection.columns = {4};
    // The selection is announced before the sort command because that command acts on the selected
    // columns.
    window.core().selectAndAnnounce(selection);
    // A sort with a break and a search to describe.
    window.core().setSortOrderOfSelectedColumns(-1, false);
    for (int row = 0; row < 4; ++row) {
        // Rows count from 0 and pictures from 1, so row 0 is saved as columns-1.png and row 3 as
        // columns-4.png.
        task.columnFacetteTableView().selectRow(row);
        shoot(QStringLiteral("columns-%1").arg(row + 1));
    }
    task.selectTabViewItemWithIdentifier(QStringLiteral("2"));
    task.sortSearchSelectColumnWithIdentifier(window.list().identifierOfColumnAtIndex(4));
    shoot(QStringLiteral("sort-search"));
    task.sortSearchSyntheseButton().click();
    shoot(QStringLiteral("summary"));
    task.selectTabViewItemWithIdentifier(QStringLiteral("3"));
    shoot(QStringLiteral("layout"));
    // Every layout pane.
    for (int row = 0; row < task.patternTableView().entries().size(); ++row) {
        task.patternTableView().selectRow(row);
        shoot(QStringLiteral("layout-%1").arg(row + 1));
    }
}

#include "editors/QVEditor_Style.h"

TEST(QVEditorTaskGallery, GrabsTheStyleEditorPanelForReview)
{
    const QString folder = qEnvironmentVariable("QUIREL_EDITOR_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP();
    QDir().mkpath(folder);
    EditorWindow window(200);
    window.doc().mainWindow().resize(1300, 800);
    window.doc().qvSetDisplayTypeUI32(2);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    auto *panel = qobject_cast<QVEditor_Style *>(window.doc().listEditorStyleEditor());
    // qobject_cast gives null when the display type shows some other editor, which stops the test
    // here instead of crashing below.
    ASSERT_NE(panel, nullptr);
    // Selecting the row marks it in the table, and loadEditor is called as well to put that row's
    // editor in the panel. Rows 0, 2 and 8 give style-panel-1, -3 and -9.
    for (int row : {0, 2, 8}) {
        panel->editorsTableView()->selectRow(row);
        panel->loadEditor(row);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        window.doc().mainWindow().grab().save(folder + QStringLiteral("/style-panel-%1.png").arg(row + 1));
    }
}
