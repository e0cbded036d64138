// Completion of the token text view: the word, the offers, the chooser
// after a pause in typing, and a token put in place of the word.
#include "ListWithColumns.h"

#include "graphics/QVLabelTextAttachmentCell.h"
#include "graphics/QVLabelTextFunctions.h"
#include "graphics/QVLabelTextLayout.h"
#include "graphics/QVLabelTextView.h"
#include "graphics/QVLabelTextViewChooser.h"
#include "model/QVColumn.h"
#include "model/QVList.h"
#include "values/gui/QVMenuMnemonics.h"

#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

using GraphicsTest::listWithColumns;

TEST(QVLabelTextCompletion, TheWordAndTheOffers)
{
    auto list = listWithColumns({QStringLiteral("Ville"), QStringLiteral("Vêtement"), QStringLiteral("Nom")});
    QVLabelTextView view;
    view.setList(list);
    view.setCompletionColumn(true);
    view.setPlainText(QStringLiteral("Cher ve"));
    QTextCursor cursor = view.textCursor();
    cursor.movePosition(QTextCursor::End);
    view.setTextCursor(cursor);
    int position = -1, length = -1;
    EXPECT_EQ(view.completionWord(&position, &length), QStringLiteral("ve"));
    EXPECT_EQ(position, 5);
    EXPECT_EQ(length, 2);
    // Accents and case ignored; by title.
    QStringList titles;
    for (const auto &item : view.completionItemsForString(QStringLiteral("ve")))
        titles << item.title;
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Vêtement")}));
    titles.clear();
    for (const auto &item : view.completionItemsForString(QStringLiteral("V")))
        titles << item.title;
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Vêtement"), QStringLiteral("Ville")}));
    // Functions only when offered.
    view.setCompletionFunction(true);
    const QString page = QVLabelTextFunctions::sharedManager().functionName(QVLabelTextFunctions::kPageIndex);
    bool found = false;
    for (const auto &item : view.completionItemsForString(page.left(2)))
        found = found || (item.type == QVLabelTextCompletionItem::kFunction && item.title == page);
    EXPECT_TRUE(found);
    // After a space there is no word.
    view.setPlainText(QStringLiteral("Cher "));
    cursor = view.textCursor();
    cursor.movePosition(QTextCursor::End);
    view.setTextCursor(cursor);
    EXPECT_TRUE(view.completionWord().isEmpty());
}

TEST(QVLabelTextCompletion, CompletionInsertsAToken)
{
    auto list = listWithColumns({QStringLiteral("Ville"), QStringLiteral("Nom")});
    QWidget window;
    window.resize(300, 200);
    auto *view = new QVLabelTextView(&window);
    view->setGeometry(10, 10, 250, 60);
    view->setList(list);
    view->setCompletionColumn(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    view->setFocus();
    QTest::keyClicks(view, QStringLiteral("Bonjour vi"));
    // The pause opens the chooser under the word.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->completionChooser() != nullptr; }, 3000));
    QVLabelTextViewChooser *chooser = view->completionChooser();
    EXPECT_EQ(chooser->items().size(), 1);
    EXPECT_FALSE(chooser->isActiveWindow());
    // Return inserts the token in place of the word, and no line break.
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(view->completionChooser(), nullptr);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("Bonjour \uFFFC"));
    QTextCursor cursor(view->document());
    cursor.setPosition(8);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    const auto cell = std::dynamic_pointer_cast<QVLabelTextAttachmentCell>(
        cursor.charFormat().property(QVLabelTextLayout::kTokenCellProperty).value<QVCodingPtr>());
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->columnIdentifier(), list->columns()[1]->titre() == QLatin1String("Ville")
                                            ? list->columns()[1]->identifier()
                                            : list->columns()[0]->identifier());

    // Typing on narrows; nothing left closes the chooser; Escape closes it.
    QTest::keyClicks(view, QStringLiteral(" n"));
    EXPECT_EQ(view->toPlainText(), QStringLiteral("Bonjour \uFFFC n"));
    EXPECT_EQ(view->completionWord(), QStringLiteral("n"));
    EXPECT_TRUE(view->isAutoCompletionPending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->completionChooser() != nullptr; }, 3000));
    QTest::keyClicks(view, QStringLiteral("x"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->completionChooser() == nullptr; }, 1000));
    view->complete();
    ASSERT_NE(view->completionChooser(), nullptr); // asked: opens even empty
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(view->completionChooser(), nullptr);
}

// The chooser stays under its word: moving the window that holds the text,
// or scrolling the text, closes it without inserting.
TEST(QVLabelTextCompletion, MovingTheWindowOrScrollingTheTextClosesTheChooser)
{
    auto list = listWithColumns({QStringLiteral("Ville"), QStringLiteral("Nom")});
    QWidget window;
    window.resize(300, 200);
    window.move(100, 100);
    auto *view = new QVLabelTextView(&window);
    view->setGeometry(10, 10, 250, 60);
    view->setList(list);
    view->setCompletionColumn(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    view->setFocus();
    const auto open = [&] {
        view->complete();
        return view->completionChooser() != nullptr;
    };

    QTest::keyClicks(view, QStringLiteral("Bonjour vi"));
    ASSERT_TRUE(open());
    window.move(window.pos() + QPoint(40, 30));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->completionChooser() == nullptr; }, 2000));
    EXPECT_EQ(view->toPlainText(), QStringLiteral("Bonjour vi"));

    // Lines enough to scroll: the view follows the caret down, then is
    // scrolled back up.
    for (int line = 0; line < 12; ++line)
        QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, QStringLiteral("vi"));
    QScrollBar *scroll = view->verticalScrollBar();
    ASSERT_GT(scroll->value(), 0);
    ASSERT_TRUE(open());
    scroll->setValue(0);
    EXPECT_EQ(view->completionChooser(), nullptr);
    EXPECT_TRUE(view->toPlainText().endsWith(QStringLiteral("\nvi")));
}

// A field's menu lists the columns by their names as written: an "&" in a
// name shows, and underlines nothing.
TEST(QVLabelTextCompletion, TheFieldMenuShowsColumnNamesAsWritten)
{
    auto list = listWithColumns({QStringLiteral("&Date"), QStringLiteral("Nom")});
    QVLabelTextView view;
    view.setList(list);
    view.addColumnTokenInRange(list->columns()[1]->identifier(), QStringLiteral("Nom"), 0, 0);
    QMenu *menu = view.tokenMenu(0);
    ASSERT_NE(menu, nullptr);
    QStringList shown;
    for (QAction *item : menu->actions()) {
        if (item->isSeparator() || !item->isEnabled())
            continue;
        EXPECT_TRUE(QVMenuMnemonics::hasPlainTitle(item)) << item->text().toStdString();
        EXPECT_TRUE(QVMenuMnemonics::mnemonicOf(item->text()).isEmpty()) << item->text().toStdString();
        shown << item->text();
    }
    EXPECT_TRUE(shown.contains(QStringLiteral("&&Date"))) << shown.join(u'|').toStdString();
}
