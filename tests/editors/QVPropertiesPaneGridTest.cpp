// The properties pane's content alignment as the grid shows it: the cells of
// the columns chosen take the alignment clicked, one column or several, in
// the locked table or the main one.
#include "EditorFixture.h"

#include "editors/QVEditor_Task_Column_Facette_Properties.h"
#include "table/QVDataCell.h"
#include "table/QVTableColumn.h"
#include "table/QVTableView.h"

#include <QAbstractButton>

using namespace EditorTest;

namespace {

void runDeferredCommands()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The alignment the grid draws a visible column's cells with.
quint32 drawnContentAlignment(QVDocument &document, int location)
{
    const int locked = document.tableViewLocked().numberOfColumns();
    QVTableView &table = location < locked ? document.tableViewLocked() : document.tableView();
    const QVTableColumn *column = table.tableColumnAt(location < locked ? location : location - locked);
    return column && column->dataCell() ? column->dataCell()->alignment() : 99u;
}

} // namespace

TEST(QVPropertiesPaneGrid, TheContentAlignmentClickedIsTheOneTheGridDraws)
{
    EditorWindow window(20);
    // One column locked, so that both tables are concerned.
    QVDocumentSelection first;
    first.columns = {0};
    window.core().setSelection(first);
    ASSERT_TRUE(window.core().commitFixColumns());
    window.task().selectTabViewItemWithIdentifier(QStringLiteral("1"));
    window.task().columnFacetteTableView().selectRow(0);
    runDeferredCommands();
    constexpr int kMontant = 3, kVille = 1, kName = 0;
    for (const QList<int> &columns : {QList<int>{kMontant}, QList<int>{kVille, kMontant}, QList<int>{kName}}) {
        for (const quint32 alignment : {2u, 0u, 1u, 2u}) {
            QVDocumentSelection selection;
            selection.columns = columns;
            window.core().selectAndAnnounce(selection);
            runDeferredCommands();
            auto *pane = dynamic_cast<QVEditor_Task_Column_Facette_Properties *>(window.task().columnFacetteEditor());
            ASSERT_NE(pane, nullptr);
            QTest::mouseClick(&pane->contentAlignButton(alignment), Qt::LeftButton);
            runDeferredCommands();
            EXPECT_TRUE(pane->contentAlignButton(alignment).isChecked());
            for (const int column : columns) {
                EXPECT_EQ(window.list().alignmentOfColumnAtIndex(quint32(column)), alignment) << column;
                EXPECT_EQ(drawnContentAlignment(window.doc(), column), alignment) << column << " " << alignment;
            }
        }
    }
}
