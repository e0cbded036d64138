// The search of the task editor's sort-and-search tab, typed and read as a
// person does in the real window: the bound typed after an operator is
// chosen, an unreadable bound that keeps its field, a range chosen before
// any bound, and the summary that reads back the date and number criteria,
// a day in the running language's short date.
#include "EditorFixture.h"

#include "editors/QVEditorTexts.h"
#include "editors/QVEditor_Task_Sort_Search_Controls.h"
#include "editors/QVEditor_Task_Sort_Search_Facette_Sort_Search.h"
#include "editors/QVEditor_Task_Sort_Search_Facette_Synthese.h"
#include "editors/QVSortSearch_TextView.h"
#include "model/QVSearchPattern.h"
#include "values/QVDateTestSupport.h"
#include "values/QVDates.h"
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
constexpr quint32 kBoundsMontant = 3, kBoundsDate = 4;

void settleBounds()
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
        settleBounds();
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
        settleBounds();
    }
    // The titles of the summary's criteria, as its buttons read.
    QStringList summaryCriteria()
    {
        task().sortSearchSyntheseButton().click();
        settleBounds();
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
        settleBounds();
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
    Controls &controls = window.paneOf(kBoundsDate);
    const quint32 all = window.shownRows();
    ASSERT_TRUE(Controls::chooseItem(controls.operatorPopup(), 1));
    settleBounds();
    EXPECT_EQ(QApplication::focusWidget(), &controls.minimumField());

    QTest::keyClicks(&controls.minimumField(), QStringLiteral("zz/qq"));
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        QTest::keyClick(&controls.minimumField(), key);
        settleBounds();
        EXPECT_EQ(QApplication::focusWidget(), &controls.minimumField()) << key;
    }
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_FALSE(window.entry(kBoundsDate)->minValue().isValid());
    window.task().refreshUI();
    settleBounds();
    EXPECT_EQ(controls.minimumField().text(), QStringLiteral("zz/qq"));
    // Another operator is refused while the bound cannot be read.
    EXPECT_TRUE(Controls::chooseItem(controls.operatorPopup(), 3));
    settleBounds();
    EXPECT_EQ(window.entry(kBoundsDate)->searchOperator(), 1);
    EXPECT_EQ(beeps.count(), 3);

    // A day of the list: its rows alone.
    window.typeBound(controls.minimumField(), QStringLiteral("11/01/2024"));
    EXPECT_EQ(window.entry(kBoundsDate)->minValue().toString(), QStringLiteral("11/01/2024"));
    EXPECT_NE(QApplication::focusWidget(), &controls.minimumField());
    EXPECT_GT(window.shownRows(), 0u);
    EXPECT_LT(window.shownRows(), all);

    // "between" on another column, before its bounds: nothing more is hidden.
    Controls &amounts = window.paneOf(kBoundsMontant);
    const quint32 before = window.shownRows();
    ASSERT_TRUE(Controls::chooseItem(amounts.operatorPopup(), 7));
    settleBounds();
    EXPECT_EQ(window.entry(kBoundsMontant)->searchOperator(), 7);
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
        {kBoundsDate, 1, "11/01/2024", nullptr, date + phrase("est egal a") + QStringLiteral("11/01/2024")},
        {kBoundsDate, 2, "11/1/2024", nullptr, date + phrase("est different de") + QStringLiteral("11/01/2024")},
        {kBoundsDate, 3, "11/01/2024", nullptr, date + phrase("est inferieur a") + QStringLiteral("11/01/2024")},
        {kBoundsDate, 4, "11/01/2024", nullptr, date + phrase("est inferieur ou egal a") + QStringLiteral("11/01/2024")},
        {kBoundsDate, 5, "11/01/2024", nullptr, date + phrase("est superieur a") + QStringLiteral("11/01/2024")},
        {kBoundsDate, 6, "11/01/2024", nullptr, date + phrase("est superieur ou egal a") + QStringLiteral("11/01/2024")},
        {kBoundsDate, 7, "11/01/2024", "20/01/2024",
         date + phrase("est a l'interieur de") + QStringLiteral("11/01/2024 ") + phrase("et de") +
             QStringLiteral("20/01/2024")},
        {kBoundsDate, 8, "11/01/2024", "20/01/2024",
         date + phrase("est a l'exterieur de") + QStringLiteral("11/01/2024 ") + phrase("et de") +
             QStringLiteral("20/01/2024")},
        // A month with its year.
        {kBoundsDate, 1, "01/2024", nullptr, date + phrase("est egal a") + QStringLiteral("00/01/2024")},
        {kBoundsDate, 2, "01/2024", nullptr, date + phrase("est different de") + QStringLiteral("00/01/2024")},
        {kBoundsDate, 3, "01/2024", nullptr, date + phrase("est inferieur a") + QStringLiteral("01/01/2024")},
        {kBoundsDate, 4, "01/2024", nullptr, date + phrase("est inferieur ou egal a") + QStringLiteral("31/01/2024")},
        {kBoundsDate, 5, "01/2024", nullptr, date + phrase("est superieur a") + QStringLiteral("31/01/2024")},
        {kBoundsDate, 6, "01/2024", nullptr, date + phrase("est superieur ou egal a") + QStringLiteral("01/01/2024")},
        {kBoundsDate, 7, "01/2024", "02/2024",
         date + phrase("est a l'interieur de") + QStringLiteral("01/01/2024 ") + phrase("et de") +
             QStringLiteral("29/02/2024")},
        {kBoundsDate, 8, "01/2024", "02/2024",
         date + phrase("est a l'exterieur de") + QStringLiteral("01/01/2024 ") + phrase("et de") +
             QStringLiteral("29/02/2024")},
        // No bound typed yet.
        {kBoundsDate, 1, "", nullptr, date + QVEditorText("n'est pas valorisee")},
        {kBoundsDate, 3, "", nullptr, date + phrase("est inferieur a") + QVEditorText("vide (filtre tout ou rien)")},
        {kBoundsMontant, 1, "2500", nullptr, montant + phrase("est egal a") + QStringLiteral("2500")},
        {kBoundsMontant, 4, "12,5", nullptr, montant + phrase("est inferieur ou egal a") + QStringLiteral("12,5")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.min) + " op " + std::to_string(c.op));
        SearchWindow window;
        Controls &controls = window.paneOf(c.column);
        ASSERT_TRUE(Controls::chooseItem(controls.operatorPopup(), c.op));
        settleBounds();
        window.typeBound(controls.minimumField(), QString::fromLatin1(c.min));
        if (c.max)
            window.typeBound(controls.maximumField(), QString::fromLatin1(c.max));
        EXPECT_EQ(window.summaryCriteria(), QStringList{c.read});
    }
}

// A day typed as the running language writes it reads back in the summary
// as that language's short date: with dots in German, not slashes.
TEST(QVEditorTaskSearchBounds, TheSummaryWritesADayAsTheRunningLanguagesShortDate)
{
    const struct
    {
        const char *folder;
        const char *locale;
        const char *typed;
        const char *read;
    } cases[] = {
        {"French", "fr_FR", "15/01/2024", "15/01/2024"},
        {"German", "de_DE", "15.01.2024", "15.01.24"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        const PinnedLocale locale{QLocale(QString::fromLatin1(c.locale))};
        const PinnedLanguage running(QString::fromLatin1(c.folder));
        QVDates::sharedManager().reloadDates();
        SearchWindow window;
        Controls &controls = window.paneOf(kBoundsDate);
        ASSERT_TRUE(Controls::chooseItem(controls.operatorPopup(), 1));
        settleBounds();
        window.typeBound(controls.minimumField(), QString::fromLatin1(c.typed));
        ASSERT_EQ(window.entry(kBoundsDate)->searchOperator(), 1);
        EXPECT_EQ(window.summaryCriteria(),
                  QStringList{QStringLiteral("Date ") + QVEditorText("est egal a") + u' ' +
                              QString::fromLatin1(c.read)});
    }
    QVDates::sharedManager().reloadDates();
}
