// A Spanish list in a real document window: the sort button of the column's
// action panel sorts it, and the grid shows the names an accent begins with
// right after those of their plain letter, never after z.
#include "DocumentFixture.h"

#include "../model/QVListFixtures.h"
#include "controls/QVColumnActionPanel.h"
#include "model/QVList.h"
#include "support/RunningLanguage.h"
#include "table/QVTableHeaderView.h"
#include "values/gui/QVKeyState.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace DocumentTest;

namespace AccentedNamesWindowTest {

// The keys and the pointer as the test moves them, in force while it lives.
struct PointerKeys : QVFixedKeyState
{
    PointerKeys() { QVKeyState::setCurrent(this); }
    ~PointerKeys() override { QVKeyState::setCurrent(nullptr); }
};

std::unique_ptr<QVListDocument> apellidosDocument(const QStringList &apellidos)
{
    std::shared_ptr<QVList> list(QVListFixtures::listWithRows(quint32(apellidos.size())).release());
    QVariantList values;
    for (const QString &name : apellidos)
        values.append(name);
    QVListFixtures::addColumn(*list, QVColumn::Text, values)->setTitre(u"Apellidos"_qs);
    return std::make_unique<QVListDocument>(std::move(list));
}

} // namespace AccentedNamesWindowTest

using namespace AccentedNamesWindowTest;

TEST(AccentedNamesWindow, TheSortButtonPutsAccentedNamesAfterTheirPlainLetter)
{
    RunningLanguage spanish("Spanish");
    OpenedWindow w(
        apellidosDocument({u"Zúñiga"_qs, u"Úbeda"_qs, u"Muro"_qs, u"Ñíguez"_qs, u"Álvarez"_qs, u"Muñoz"_qs,
                           u"Écija"_qs, u"Bravo"_qs, u"Alvarez"_qs, u"Zamora"_qs, u"Nadal"_qs, u"Munoz"_qs}));
    QApplication::setActiveWindow(&w.doc().mainWindow());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.doc().mainWindow()));
    QVTableView &table = w.doc().tableView();
    ASSERT_EQ(table.numberOfColumns(), 1);
    QVTableHeaderView &header = *table.headerView();

    // Alt over the title opens the column's action panel; its first button
    // sorts by the column.
    PointerKeys keys;
    keys.cursor = header.mapToGlobal(header.headerRectOfColumn(0).center().toPoint());
    keys.modifiers = Qt::AltModifier;
    ASSERT_TRUE(QTest::qWaitFor([&] { return header.actionView() != nullptr; }, 5000));
    QPointer<QVColumnActionPanel> panel = header.actionView();
    keys.modifiers = {};
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel && !panel->isFading(); }, 3000));
    QToolButton *sort = panel->sortButton();
    keys.cursor = sort->mapToGlobal(sort->rect().center());
    QTest::qWait(300);
    ASSERT_TRUE(panel && sort->isVisible());
    QTest::mouseClick(sort, Qt::LeftButton, {}, sort->rect().center());
    QCoreApplication::processEvents();

    QStringList shownNames;
    for (int row = 0; row < table.numberOfRows(); ++row)
        shownNames.append(shown(w.doc(), 0, row).toString());
    EXPECT_EQ(shownNames,
              (QStringList{u"Alvarez"_qs, u"Álvarez"_qs, u"Bravo"_qs, u"Écija"_qs, u"Munoz"_qs, u"Muñoz"_qs,
                           u"Muro"_qs, u"Nadal"_qs, u"Ñíguez"_qs, u"Úbeda"_qs, u"Zamora"_qs, u"Zúñiga"_qs}));
    EXPECT_TRUE(w.core().undoManager().canUndo());
}
