// The columns table of the sort-and-search tab, ordered by title from its
// header, orders titles as a reader of the running language does.
#include "EditorFixture.h"

#include "editors/QVColumn_Sort_Search_TableView.h"
#include "model/QVColumn.h"
#include "platform/QVBundle.h"

#include <QHeaderView>
#include <QScopeGuard>

using namespace EditorTest;

// Clicks the title header, then compares the places of two rows. By raw character code "Cuota"
// would come first, since u (U+0075) is below ó (U+00F3). A Spanish reader takes ó as an o, and o
// stands before u, so "Código postal" has to come first.
TEST(QVEditorTaskColumnsTable, TitlesOrderAsAReaderOfTheLanguageExpects)
{
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("Spanish"));
    // Declared before the window, so it runs after the window is destroyed, and also when an
    // ASSERT returns early.
    const auto back = qScopeGuard([] { QVBundle::mainBundle().setLanguageFolder(QString()); });
    EditorWindow window(20, QStringLiteral("2"));
    // Two columns of a Spanish association's list.
    window.list().columnWithIdentifier(window.list().identifierOfColumnAtIndex(1))->setTitre(u"Cuota"_qs);
    window.list().columnWithIdentifier(window.list().identifierOfColumnAtIndex(3))->setTitre(u"Código postal"_qs);

    QVColumn_Sort_Search_TableView &table = window.task().columnsTableView();
    QHeaderView &header = *table.horizontalHeader();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(table.window()));
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                      QPoint(header.sectionViewportPosition(0) + 8, header.height() / 2));
    QCoreApplication::processEvents();
    ASSERT_EQ(window.task().columnsTableViewSortColumn(), 0);
    ASSERT_EQ(window.task().columnsTableViewSortOrder(), -1);

    QStringList titles;
    for (int row = 0; row < table.model()->rowCount(); ++row)
        titles << table.model()->index(row, 0).data().toString();
    const qsizetype codigo = titles.indexOf(u"Código postal"_qs);
    const qsizetype cuota = titles.indexOf(u"Cuota"_qs);
    // indexOf gives -1 for a missing title, and -1 would pass the comparison below.
    ASSERT_GE(codigo, 0);
    ASSERT_GE(cuota, 0);
    EXPECT_LT(codigo, cuota) << qPrintable(titles.join(u", "_qs));
}
