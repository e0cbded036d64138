// The search of the task editor's sort-and-search tab, typed and read as a
// person does in the real window: the bound typed after an operator is
// chosen, an unreadable bound that keeps its field, a range chosen before
// any bound, and the summary that reads back the date and number criteria.
#include "EditorFixture.h"

#include "editors/QVEditorTexts.h"
#include "editors/QVEditor_Task_Sort_Search_Controls.h"
#include "editors/QVEditor_Task_Sort_Search_Facette_Sort_Search.h"
#include "editors/QVEditor_Task_Sort_Search_Facette_Synthese.h"
#include "editors/QVSortSearch_TextView.h"
#include "model/QVSearchPattern.h"
#include "values/gui/QVBeep.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QToolButton>

using namespace EditorTest;
using Controls = QVEditor_Task_Sort_Search_Controls;

namespace {

// Columns of the grid's test list, as the presentation shows them.
constexpr quint32 kMontant = 3, kDate = 4;

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

struct SearchWindow : EditorWindow
{
    SearchWindow() : EditorWindow(60, QStringLiteral("2"))
    {
        QApplication::setActiveWindow(&doc().mainWindow());
        EXPECT_TRUE(QTest::qWaitForWindowActive(&doc().mainWindow()));
    }
    // The tab's pane on the column shown at `index`.
    Controls &paneOf(quint32 index)
    {
        task().sortSearchSelectColumnWithIdentifier(list().identifierOfColumnAtIndex(index));
        settle();
        auto *pane =
            dynamic_cast<QVEditor_Task_Sort_Search_Facette_Sort_Search *>(task().sortSearchFacetteEditor());
        EXPECT_NE(pane, nullptr);
        return pane->controls();
    }
    QVList &list() { return core().editableList(); }
    quint32 shownRows() { return list().currentRows().numberOfPositiveValues(); }
    QVSearchColumnPatternPtr entry(quint32 index)
    {
        return list().currentSearch()->columnWithIdentifier(list().identifierOfColumnAtIndex(index));
    }
    // Types into a bound field as a person does, and Tab.
    void typeBound(QLineEdit &field, const QString &text)
    {
        field.setFocus(Qt::MouseFocusReason);
        field.selectAll();
        QTest::keyClicks(&field, text);
        QTest::keyClick(&field, Qt::Key_Tab);
        settle();
    }
    // The titles of the summary's criteria, as its buttons read.
    QStringList summaryCriteria()
    {
        task().sortSearchSyntheseButton().click();
        settle();
        auto *summary =
            dynamic_cast<QVEditor_Task_Sort_Search_Facette_Synthese *>(task().sortSearchFacetteEditor());
        QStringList criteria;
        if (summary) {
            summary->textView().viewport()->grab();
            for (const auto &placed : summary->textView().placedButtons())
                if (placed.button.type == 2)
                    criteria << placed.button.plainTitle();
        }
        task().sortSearchSyntheseButton().click();
        settle();
        return criteria;
    }
};

} // namespace

// After an operator is chosen, the first bound has the keyboard: typing
// there filters. A bound the column cannot read stays in its field, Tab and
// Return refused with a beep, nothing stored; a refresh leaves it, and the
// operator cannot change meanwhile. "between" chosen first filters nothing.
TEST(QVEditorTaskSearchBounds, TheBoundTakesTheKeyboardAndAnUnreadableOneStays)
{
    SearchWindow window;
    QVBeepCounter beeps;
    Controls &controls = window.paneOf(kDate);
    const quint32 all = window.shownRows();
    ASSERT_TRUE(Controls::chooseItem(controls.operatorPopup(), 1));
    settle();
    EXPECT_EQ(QApplication::focusWidget(), &controls.minimumField());

    QTest::keyClicks(&controls.minimumField(), QStringLiteral("zz/qq"));
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        QTest::keyClick(&controls.minimumField(), key);
        settle();
        EXPECT_EQ(QApplication::focusWidget(), &controls.minimumField()) << key;
    }
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_FALSE(window.entry(kDate)->minValue().isValid());
    window.task().refreshUI();
    settle();
    EXPECT_EQ(controls.minimumField().text(), QStringLiteral("zz/qq"));
    // Another operator is refused while the bound cannot be read.
    EXPECT_TRUE(Controls::chooseItem(controls.operatorPopup(), 3));
    settle();
    EXPECT_EQ(window.entry(kDate)->searchOperator(), 1);
    EXPECT_EQ(beeps.count(), 3);

    // A day of the list: its rows alone.
    window.typeBound(controls.minimumField(), QStringLiteral("11/01/2024"));
    EXPECT_EQ(window.entry(kDate)->minValue().toString(), QStringLiteral("11/01/2024"));
    EXPECT_NE(QApplication::focusWidget(), &controls.minimumField());
    EXPECT_GT(window.shownRows(), 0u);
    EXPECT_LT(window.shownRows(), all);

    // "between" on another column, before its bounds: nothing more is hidden.
    Controls &amounts = window.paneOf(kMontant);
    const quint32 before = window.shownRows();
    ASSERT_TRUE(Controls::chooseItem(amounts.operatorPopup(), 7));
    settle();
    EXPECT_EQ(window.entry(kMontant)->searchOperator(), 7);
    EXPECT_EQ(window.shownRows(), before);
    EXPECT_EQ(QApplication::focusWidget(), &amounts.minimumField());
}

// The summary reads the criteria the search rules hand it: a day as the
// short date, a month as its days, a number plainly.
TEST(QVEditorTaskSearchBounds, TheSummaryReadsDateAndNumberCriteria)
{
    const QString date = QStringLiteral("Date ");
    const QString montant = QStringLiteral("Montant ");
    const auto phrase = [](const char *key) { return QVEditorText(key) + u' '; };
    const struct
    {
        quint32 column;
        qint32 op;
        const char *min;
        const char *max;
        QString read;
    } cases[] = {
        {kDate, 1, "11/01/2024", nullptr, date + phrase("est egal a") + QStringLiteral("11/01/2024")},
        {kDate, 2, "11/1/2024", nullptr, date + phrase("est different de") + QStringLiteral("11/01/2024")},
        {kDate, 3, "11/01/2024", nullptr, date + phrase("est inferieur a") + QStringLiteral("11/01/2024")},
        {kDate, 6, "01/2024", nullptr, date + phrase("est superieur ou egal a") + QStringLiteral("01/01/2024")},
        {kDate, 7, "01/2024", "02/2024",
         date + phrase("est a l'interieur de") + QStringLiteral("01/01/2024 ") + phrase("et de") +
             QStringLiteral("29/02/2024")},
        {kDate, 1, "01/2024", nullptr, date + phrase("est egal a") + QStringLiteral("00/01/2024")},
        {kMontant, 1, "2500", nullptr, montant + phrase("est egal a") + QStringLiteral("2500")},
        {kMontant, 4, "12,5", nullptr, montant + phrase("est inferieur ou egal a") + QStringLiteral("12,5")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.min) + " op " + std::to_string(c.op));
        SearchWindow window;
        Controls &controls = window.paneOf(c.column);
        ASSERT_TRUE(Controls::chooseItem(controls.operatorPopup(), c.op));
        settle();
        window.typeBound(controls.minimumField(), QString::fromLatin1(c.min));
        if (c.max)
            window.typeBound(controls.maximumField(), QString::fromLatin1(c.max));
        EXPECT_EQ(window.summaryCriteria(), QStringList{c.read});
    }
}
