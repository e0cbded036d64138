// The grid's floating editors as a user meets them: the completion list of
// a column with data-entry assistance, typed into and walked with every key
// it answers, and the score editor's clicks beside the stars.
#include "EditingWindow.h"

#include "table/QVTableViewEditionViewCheck.h"
#include "values/gui/QVTimers.h"

#include <QAction>
#include <QListView>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace EditingTest;

namespace {

constexpr int kTown = 1; // the locked town column, with data-entry assistance

// The edit window with the towns "Ville 01" to "Ville NN" on the data rows
// (as many as there are), then the names given, one per row from the end.
struct CompletionWindow : EditingTest::Window
{
    QVManualTimerFactory timers;
    QList<int> rows;

    explicit CompletionWindow(const QStringList &last = {})
    {
        EXPECT_TRUE(assistTown());
        const QVIntegerArray &displayed = core().list().currentRows();
        for (quint32 r = 0; r < displayed.numberOfItems(); ++r)
            if (displayed.intAtLocation(r) >= 0)
                rows.append(int(r));
        for (int i = 0; i < rows.size(); ++i) {
            const int fromEnd = int(rows.size()) - 1 - i;
            const QString town = fromEnd < last.size()
                                     ? last.at(fromEnd)
                                     : QStringLiteral("Ville %1").arg(i + 1, 2, 10, QLatin1Char('0'));
            core().commitCellValue(quint32(rows.at(i)), kTown, town);
        }
        core().undoManager().removeAllActions();
    }
    QVTableViewEditionView *textEditor() { return qobject_cast<QVTableViewEditionView *>(editor()); }
    QListView *list()
    {
        QVTableViewEditionView *text = textEditor();
        return text ? text->completionList() : nullptr;
    }
    int chosen()
    {
        QVTableViewEditionView *text = textEditor();
        return text ? text->completionRow() : -2;
    }
    // The rows of the list the user sees.
    QStringList shownTexts()
    {
        QStringList texts;
        if (QListView *view = list())
            for (int r = 0; r < view->model()->rowCount(); ++r)
                texts << view->model()->index(r, 0).data().toString();
        return texts;
    }
    void startTyping(int row, const QString &typed)
    {
        editing().selectCell(locked(), kTown, row);
        typeText(typed);
    }
};

} // namespace

TEST(GridCompletion, ListsEveryMatchAfterItsPauseAndWalksRound)
{
    CompletionWindow w;
    ASSERT_GE(w.rows.size(), 40);
    w.startTyping(w.rows.first(), QStringLiteral("V"));
    ASSERT_NE(w.field(), nullptr);
    // Completed in place at once, the added part selected.
    EXPECT_EQ(w.field()->text(), QStringLiteral("Ville 01"));
    EXPECT_EQ(w.field()->selectedText(), QStringLiteral("ille 01"));
    // The list waits for a pause of 0.15 s in the typing.
    EXPECT_EQ(w.list(), nullptr);
    w.timers.advance(QVTableViewEditionView::kCompletionDelay - 1);
    EXPECT_EQ(w.list(), nullptr);
    w.timers.advance(1);
    ASSERT_NE(w.list(), nullptr);
    EXPECT_TRUE(w.list()->isVisible());
    // Every town, not the first few: forty and more.
    EXPECT_EQ(w.shownTexts().size(), w.rows.size());
    EXPECT_EQ(w.shownTexts().last(), QStringLiteral("Ville %1").arg(w.rows.size()));
    EXPECT_EQ(w.chosen(), 0);

    // Up from the first goes round to the last, Down from the last to the
    // first; each choice is put into the field.
    w.key(Qt::Key_Up);
    EXPECT_EQ(w.chosen(), int(w.rows.size()) - 1);
    EXPECT_EQ(w.field()->text(), w.shownTexts().last());
    w.key(Qt::Key_Down);
    EXPECT_EQ(w.chosen(), 0);
    EXPECT_EQ(w.field()->text(), QStringLiteral("Ville 01"));
    w.key(Qt::Key_Down);
    EXPECT_EQ(w.field()->text(), QStringLiteral("Ville 02"));

    // The page keys move in the list.
    w.key(Qt::Key_PageDown);
    EXPECT_GT(w.chosen(), 2);
    EXPECT_EQ(w.field()->text(), w.shownTexts().at(w.chosen()));
    // The field has the keyboard, so that the window's own Ctrl+End gives way.
    EXPECT_EQ(QApplication::focusWidget(), w.field());
    w.key(Qt::Key_End, Qt::ControlModifier);
    ASSERT_NE(w.field(), nullptr);
    EXPECT_EQ(w.chosen(), int(w.rows.size()) - 1);
    w.key(Qt::Key_PageUp);
    EXPECT_LT(w.chosen(), int(w.rows.size()) - 1);

    // Return only closes the list; the edit goes on, the second commits.
    const QString taken = w.field()->text();
    w.key(Qt::Key_Return);
    EXPECT_EQ(w.list(), nullptr);
    ASSERT_NE(w.editor(), nullptr);
    EXPECT_EQ(w.field()->text(), taken);
    w.key(Qt::Key_Return);
    EXPECT_EQ(w.value('L', kTown, w.rows.first()).toString(), taken);
}

TEST(GridCompletion, RightOrLeftOnAChosenTextTakesItAndMovesOn)
{
    CompletionWindow w;
    w.startTyping(w.rows.at(1), QStringLiteral("Ville 1"));
    w.timers.advance(QVTableViewEditionView::kCompletionDelay);
    ASSERT_NE(w.list(), nullptr);
    w.key(Qt::Key_Down);
    const QString chosen = w.field()->text();
    EXPECT_EQ(chosen, QStringLiteral("Ville 11"));
    // Right takes the chosen text into the cell and edits the next one.
    w.key(Qt::Key_Right);
    EXPECT_EQ(w.value('L', kTown, w.rows.at(1)).toString(), chosen);
    ASSERT_NE(w.editor(), nullptr);
    EXPECT_NE(w.editor()->editedColumn(), kTown);
    w.key(Qt::Key_Escape);

    // Left goes back to the previous cell with the chosen text.
    w.startTyping(w.rows.at(2), QStringLiteral("Ville 2"));
    w.timers.advance(QVTableViewEditionView::kCompletionDelay);
    ASSERT_NE(w.list(), nullptr);
    w.key(Qt::Key_Down);
    EXPECT_EQ(w.field()->text(), QStringLiteral("Ville 21"));
    w.key(Qt::Key_Left);
    EXPECT_EQ(w.value('L', kTown, w.rows.at(2)).toString(), QStringLiteral("Ville 21"));
    ASSERT_NE(w.editor(), nullptr);
    EXPECT_EQ(w.editor()->editedColumn(), kTown - 1);
    w.key(Qt::Key_Escape);
}

TEST(GridCompletion, EscapeClosesTheListThenCancels)
{
    CompletionWindow w;
    const QString before = w.value('L', kTown, w.rows.first()).toString();
    w.startTyping(w.rows.first(), QStringLiteral("Ville 3"));
    w.timers.advance(QVTableViewEditionView::kCompletionDelay);
    ASSERT_NE(w.list(), nullptr);
    w.key(Qt::Key_Escape);
    EXPECT_EQ(w.list(), nullptr);
    ASSERT_NE(w.editor(), nullptr);
    w.key(Qt::Key_Escape);
    EXPECT_EQ(w.editor(), nullptr);
    EXPECT_EQ(w.value('L', kTown, w.rows.first()).toString(), before);
}

TEST(GridCompletion, EveryTextAtOnceByKeyOrArrowButton)
{
    CompletionWindow w;
    // Ctrl+End in an empty field lists every text of the column, at once.
    w.editing().selectCell(w.locked(), kTown, w.rows.first());
    w.key(Qt::Key_Enter);
    ASSERT_NE(w.field(), nullptr);
    w.field()->selectAll();
    w.key(Qt::Key_Backspace);
    ASSERT_TRUE(w.field()->text().isEmpty());
    w.timers.advance(QVTableViewEditionView::kCompletionDelay);
    EXPECT_EQ(w.list(), nullptr);
    w.key(Qt::Key_End, Qt::ControlModifier);
    ASSERT_NE(w.list(), nullptr);
    EXPECT_EQ(w.shownTexts().size(), w.rows.size());
    // Nothing typed: nothing completed.
    EXPECT_TRUE(w.field()->text().isEmpty());
    w.key(Qt::Key_Escape);
    EXPECT_EQ(w.list(), nullptr);

    // Alt+Down does the same, and so does the arrow at the right of the field.
    w.key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_NE(w.list(), nullptr);
    w.key(Qt::Key_Escape);
    ASSERT_NE(w.textEditor()->showAllAction(), nullptr);
    w.textEditor()->showAllAction()->trigger();
    ASSERT_NE(w.list(), nullptr);
    EXPECT_EQ(w.shownTexts().size(), w.rows.size());
    w.key(Qt::Key_Escape);
    w.key(Qt::Key_Escape);
}

TEST(GridCompletion, EveryTextMatchesWhatWasTypedNotWhatIsSelected)
{
    CompletionWindow w;
    // A filled cell opened for editing: its value, all selected, narrows
    // nothing; it shows chosen among every text.
    const QString value = w.value('L', kTown, w.rows.at(4)).toString();
    w.editing().selectCell(w.locked(), kTown, w.rows.at(4));
    w.key(Qt::Key_Enter);
    ASSERT_NE(w.field(), nullptr);
    w.field()->selectAll();
    ASSERT_EQ(w.field()->selectedText(), value);
    w.key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_NE(w.list(), nullptr);
    EXPECT_EQ(w.shownTexts().size(), w.rows.size());
    ASSERT_GE(w.chosen(), 0);
    EXPECT_EQ(w.shownTexts().at(w.chosen()), value);
    EXPECT_EQ(w.field()->text(), value);
    w.key(Qt::Key_Escape);
    w.key(Qt::Key_Escape);

    // After a completion, the arrow lists what begins with the typed part.
    w.startTyping(w.rows.first(), QStringLiteral("Ville 1"));
    ASSERT_NE(w.field(), nullptr);
    EXPECT_EQ(w.field()->text(), QStringLiteral("Ville 10"));
    w.timers.advance(QVTableViewEditionView::kCompletionDelay);
    w.key(Qt::Key_Escape);
    ASSERT_EQ(w.list(), nullptr);
    ASSERT_NE(w.textEditor()->showAllAction(), nullptr);
    w.textEditor()->showAllAction()->trigger();
    ASSERT_NE(w.list(), nullptr);
    EXPECT_EQ(w.shownTexts().size(), 10);
    EXPECT_EQ(w.shownTexts().first(), QStringLiteral("Ville 10"));
    EXPECT_EQ(w.chosen(), 0);
    EXPECT_EQ(w.field()->text(), QStringLiteral("Ville 10"));
    w.key(Qt::Key_Escape);
    w.key(Qt::Key_Escape);
}

TEST(GridCompletion, CaseBlindListCaseMindedCompletion)
{
    CompletionWindow w(
        {QStringLiteral("Paris"), QStringLiteral("pau"), QStringLiteral("Lyon"), QStringLiteral("PARC")});
    w.startTyping(w.rows.first(), QStringLiteral("pa"));
    w.timers.advance(QVTableViewEditionView::kCompletionDelay);
    EXPECT_EQ(w.shownTexts(),
              (QStringList{QStringLiteral("PARC"), QStringLiteral("Paris"), QStringLiteral("pau")}));
    EXPECT_EQ(w.field()->text(), QStringLiteral("pau"));
    EXPECT_EQ(w.field()->selectedText(), QStringLiteral("u"));
    EXPECT_EQ(w.chosen(), 2);
    // A deletion lists again without completing.
    w.key(Qt::Key_Backspace);
    w.key(Qt::Key_Backspace);
    EXPECT_EQ(w.field()->text(), QStringLiteral("p"));
    w.timers.advance(QVTableViewEditionView::kCompletionDelay);
    EXPECT_EQ(w.shownTexts(),
              (QStringList{QStringLiteral("PARC"), QStringLiteral("Paris"), QStringLiteral("pau")}));
    w.key(Qt::Key_Escape);
    w.key(Qt::Key_Escape);
}

// The list is ten rows high and has no scroll bar, even with a text far
// wider than the list: the chosen row is never hidden behind a bar.
TEST(GridCompletion, TenRowsWithoutScrollBarsWhateverTheTexts)
{
    const QString wide = QStringLiteral("Ville ") + QString(80, QLatin1Char('W'));
    CompletionWindow w({wide});
    w.startTyping(w.rows.first(), QStringLiteral("Ville"));
    w.timers.advance(QVTableViewEditionView::kCompletionDelay);
    QListView *view = w.list();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(w.shownTexts().contains(wide));
    const auto check = [&](const char *where) {
        SCOPED_TRACE(where);
        QCoreApplication::processEvents();
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(view->verticalScrollBar()->isVisible());
        const int rowHeight = view->sizeHintForRow(0);
        EXPECT_GE(view->viewport()->height(), QVTableViewEditionView::kCompletionRows * rowHeight);
        EXPECT_LT(view->viewport()->height(), (QVTableViewEditionView::kCompletionRows + 1) * rowHeight);
        ASSERT_GE(w.chosen(), 0);
        const QRect chosen = view->visualRect(view->model()->index(w.chosen(), 0));
        EXPECT_GE(chosen.top(), 0);
        EXPECT_LE(chosen.bottom(), view->viewport()->rect().bottom()) << "the chosen row shows whole";
    };
    check("opened");
    // Walked down to the wide text, the last of the list: it shows whole
    // in height, cut at the right.
    w.key(Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(w.field()->text(), wide);
    check("on the wide text");
    w.key(Qt::Key_Down);
    check("round to the first");
    w.key(Qt::Key_Escape);
    w.key(Qt::Key_Escape);
}

// Three texts only: still ten rows high, the rest blank.
TEST(GridCompletion, TenRowsHighWithFewerTexts)
{
    CompletionWindow few({QStringLiteral("Aube"), QStringLiteral("Auch"), QStringLiteral("Autun")});
    few.startTyping(few.rows.first(), QStringLiteral("Au"));
    few.timers.advance(QVTableViewEditionView::kCompletionDelay);
    ASSERT_NE(few.list(), nullptr);
    EXPECT_EQ(few.shownTexts().size(), 3);
    EXPECT_GE(few.list()->viewport()->height(),
              QVTableViewEditionView::kCompletionRows * few.list()->sizeHintForRow(0));
    few.key(Qt::Key_Escape);
    few.key(Qt::Key_Escape);
}

TEST(GridCompletion, TheListClosesWhenTheWindowMovesOrChangesSize)
{
    CompletionWindow w;
    QWidget &window = w.doc().mainWindow();
    for (int attempt = 0; attempt < 2; ++attempt) {
        w.startTyping(w.rows.first(), QStringLiteral("V"));
        w.timers.advance(QVTableViewEditionView::kCompletionDelay);
        ASSERT_NE(w.list(), nullptr);
        if (attempt == 0) {
            window.resize(window.width() + 40, window.height());
        } else {
            QMoveEvent moved(window.pos() + QPoint(30, 0), window.pos());
            QCoreApplication::sendEvent(&window, &moved);
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(w.list(), nullptr) << attempt;
        // The editor itself stays over its cell.
        ASSERT_NE(w.editor(), nullptr);
        w.key(Qt::Key_Escape);
    }
}

TEST(GridScoreEditor, AClickLeftOfTheStarsClearsThemAndRightOfThemGivesAll)
{
    EditingTest::Window w;
    const int row = firstDataRow(w.doc());
    constexpr int score = 3;
    // A wide column, so that there is room beside the stars.
    QVDocumentSelection wide;
    wide.columns = {int(w.locked().numberOfColumns()) + score};
    w.core().setSelection(wide);
    ASSERT_TRUE(w.core().commitColumnWidth(220));
    w.editing().selectCell(w.main(), score, row);
    w.typeText(QStringLiteral("3"));
    auto *stars = qobject_cast<QVTableViewEditionViewScore *>(w.editor());
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->score(), 3);
    QWidget *indicator = stars->control();
    QWidget *panel = indicator->parentWidget();
    const QRect geometry = indicator->geometry();
    ASSERT_GT(geometry.left(), 2);
    ASSERT_LT(geometry.right(), panel->width() - 3);
    // Right of the stars: every star.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(geometry.right() + 2, panel->height() / 2));
    EXPECT_EQ(stars->score(), QVTableViewEditionViewScore::kMaximumScore);
    // Left of them: none.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(geometry.left() - 2, panel->height() / 2));
    EXPECT_EQ(stars->score(), 0);
    // The same just beside the first and the last star inside the indicator.
    const int side = std::min(indicator->height() - 2, indicator->width() / 5);
    const int left = (indicator->width() - 5 * side) / 2;
    if (left > 1) {
        QTest::mouseClick(indicator, Qt::LeftButton, {},
                          QPoint(indicator->width() - 1, indicator->height() / 2));
        EXPECT_EQ(stars->score(), QVTableViewEditionViewScore::kMaximumScore);
        QTest::mouseClick(indicator, Qt::LeftButton, {}, QPoint(0, indicator->height() / 2));
        EXPECT_EQ(stars->score(), 0);
    }
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(geometry.right() + 2, panel->height() / 2));
    w.key(Qt::Key_Enter);
    EXPECT_DOUBLE_EQ(w.value('M', score, row).toDouble(), 5);
}
