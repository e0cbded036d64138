// The formula text view on screen: tokens, their menu and hover, the
// clipboard, colouring, completion with its chooser, brackets, placeholders
// and the typing undo.
#include "FormulaViewsHarness.h"
#include "support/ProgramLanguages.h"
#include "support/RunningLanguage.h"

#include "formula/views/QV_ScrollView_GrowBox.h"
#include "values/gui/QVBeep.h"
#include "values/gui/QVTimers.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

using namespace FormulaViewsTest;
using Range = QVRelationTextForms::Range;

TEST(QVRelationTextView, StoredFormulaShowsTokensAndComesBackUnchanged)
{
    ViewHarness h;
    h.view->setFormule(QStringLiteral("[Rang 1]*[Rang 2]"));
    // Each token is one object replacement character in the document, so the positions here count
    // a reference as 1, whatever the length of its title.
    EXPECT_EQ(h.view->displayedText(), QStringLiteral("\uFFFC*\uFFFC"));
    ASSERT_EQ(h.tokens(), (QList<int>{0, 2}));
    EXPECT_EQ(h.titleOfToken(0), QStringLiteral("Prix"));
    EXPECT_EQ(h.titleOfToken(2), QStringLiteral("Qte"));
    EXPECT_EQ(h.view->storedText(), QStringLiteral("[Rang 1]*[Rang 2]"));
    EXPECT_TRUE(h.view->isOriginalText());
    EXPECT_EQ(h.owner.changes, 0); // a load is no change of the user's

    // Typing makes it differ; typing undo stays in the view.
    h.type(QStringLiteral("+1"));
    EXPECT_FALSE(h.view->isOriginalText());
    EXPECT_EQ(h.view->storedText(), QStringLiteral("[Rang 1]*[Rang 2]+1"));
    EXPECT_GT(h.owner.changes, 0);
    // One undo takes back both typed characters, and it is sent as a key to show that the view
    // handles the shortcut itself.
    QTest::keyClick(h.view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(h.view->storedText(), QStringLiteral("[Rang 1]*[Rang 2]"));
    // The answer follows the text, not a flag set by the first edit: undoing back to the loaded
    // formula makes it original again.
    EXPECT_TRUE(h.view->isOriginalText());
    // Loads leave nothing to undo.
    h.view->setFormule(QStringLiteral("[Rang 2]"));
    // If a load could be undone, Ctrl+Z would bring back the formula shown before it.
    EXPECT_FALSE(h.view->document()->isUndoAvailable());

    // A lone "[" shows as plain text.
    h.view->setFormule(QStringLiteral("["));
    // tokenizedString() reads this text as no pieces at all; the view shows the bracket all the
    // same and still counts the formula as original.
    EXPECT_EQ(h.view->displayedText(), QStringLiteral("["));
    EXPECT_TRUE(h.view->isOriginalText());
}

TEST(QVRelationTextView, EditedColumnIsNeverListedAndUnmatchedTokensKeepTheirText)
{
    ViewHarness h;
    // With Rang 2 edited, the formula's reference to it loads as an unmatched token, which has no
    // identifier but keeps "[Rang 2]" for the stored text.
    h.view->setListSelectedColumnIdentifier(QStringLiteral("Rang 2"));
    h.view->setFormule(QStringLiteral("[Rang 2]+[Rang 1]"));
    ASSERT_EQ(h.tokens(), (QList<int>{0, 2}));
    EXPECT_EQ(h.identifierOfToken(0), QString());
    EXPECT_EQ(h.view->storedText(), QStringLiteral("[Rang 2]+[Rang 1]"));
    EXPECT_TRUE(h.view->isOriginalText());

    // The unmatched token's menu: "Colonne inconnue" selected, then Prix only.
    h.view->popUpTokenMenu(0, h.view->mapToGlobal(h.view->tokenRect(0).center()));
    QMenu *menu = h.view->tokenMenu();
    ASSERT_TRUE(menu);
    QStringList titles;
    // Separators are noted as "-" so that one comparison checks both the items and where the
    // separator stands.
    for (QAction *item : menu->actions())
        titles.append(item->isSeparator() ? QStringLiteral("-") : item->text());
    EXPECT_EQ(titles, (QStringList{QVLocalizedString(QStringLiteral("Colonne inconnue")), QStringLiteral("-"),
                                   QStringLiteral("Prix")}));
    // The first item only tells the token's state, so it cannot be chosen.
    EXPECT_FALSE(menu->actions().first()->isEnabled());
    // Choosing a column turns it into an ordinary token.
    const int before = h.owner.changes;
    // The last item is Prix, the one column left once the edited one is out. The choice goes
    // through the owner as a user's change, unlike a load.
    menu->actions().last()->trigger();
    EXPECT_EQ(h.identifierOfToken(0), QStringLiteral("Rang 1"));
    EXPECT_EQ(h.view->storedText(), QStringLiteral("[Rang 1]+[Rang 1]"));
    EXPECT_GT(h.owner.changes, before);
    menu->hide();

    // Completion never offers the edited column.
    EXPECT_TRUE(h.view->qvCompletionItemsForString(QStringLiteral("q")).isEmpty());
}

// A reference that names no column shows as a token titled as its menu's
// selected item, "Colonne inconnue" in the running language, sized for it.
TEST(QVRelationTextView, AnUnmatchedTokenIsTitledUnknownColumn)
{
    for (const ProgramLanguage &language : kProgramLanguages) {
        SCOPED_TRACE(language.folder);
        // Declared before the harness: the language is already set when the title is looked up and
        // the view built, and this object outlives the view.
        RunningLanguage running(language.folder);
        const QString unknown = QVLocalizedString(QStringLiteral("Colonne inconnue"));
        ViewHarness h;
        h.view->setFormule(QStringLiteral("[Rang 9]*2"));
        // Pending events run first, so that the token is measured after any layout still waiting.
        QApplication::processEvents();
        ASSERT_EQ(h.tokens(), (QList<int>{0}));
        EXPECT_EQ(h.identifierOfToken(0), QString());
        EXPECT_EQ(h.titleOfToken(0).toStdString(), unknown.toStdString());
        // The size comes from the localized title, so the capsule differs in width from one
        // language to another.
        EXPECT_EQ(h.view->tokenRect(0).size(), QVRelationTextAttachmentCell::cellSize(unknown).toSize());
        h.view->popUpTokenMenu(0, h.view->mapToGlobal(h.view->tokenRect(0).center()));
        QMenu *menu = h.view->tokenMenu();
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->actions().first()->text().toStdString(), unknown.toStdString());
        menu->hide();
        // Written back as it was read.
        EXPECT_EQ(h.view->storedText(), QStringLiteral("[Rang 9]*2"));
    }
}

TEST(QVRelationTextView, TokenIsACapsuleThatShowsItsHoverAndMenu)
{
    ViewHarness h;
    h.view->setFormule(QStringLiteral("[Rang 1]*2"));
    QApplication::processEvents();
    const QRect rect = h.view->tokenRect(0);
    const QSizeF size = QVRelationTextAttachmentCell::cellSize(QStringLiteral("Prix"));
    EXPECT_EQ(rect.size(), size.toSize());
    EXPECT_EQ(size.height(), 20);
    EXPECT_EQ(h.view->visibleTokenPositions(), (QList<int>{0}));
    // The token stands across its line's baseline, inside the line.
    const QTextBlock block = h.view->document()->begin();
    const QTextLine line = block.layout()->lineAt(0);
    // Brings the line into the viewport's coordinates, those of tokenRect(): the block's top in
    // the document less the scroll offset, then the line's own offset and ascent down to the
    // baseline.
    const qreal top = h.view->document()->documentLayout()->blockBoundingRect(block).top() -
                      h.view->verticalScrollBar()->value();
    const qreal baseline = top + line.y() + line.ascent();
    EXPECT_LT(rect.top(), baseline);
    EXPECT_GT(rect.bottom(), baseline);
    // Half a pixel is allowed on each side because the token's rectangle is in whole pixels and
    // the line's metrics are not.
    EXPECT_GE(rect.top(), top + line.y() - 0.5);
    EXPECT_LE(rect.bottom(), top + line.y() + line.height() + 0.5);

    // One point serves for the colour and for the mouse: 10 pixels in from the left edge, at
    // mid-height.
    const QPoint inside(rect.left() + 10, rect.center().y());
    const auto fillAt = [&] {
        const QImage image = h.view->viewport()->grab().toImage();
        // The grabbed image is in device pixels, so the point is scaled by the image's ratio;
        // unscaled, it would miss the spot on a high-density screen.
        return image.pixelColor(inside * image.devicePixelRatio());
    };
    EXPECT_EQ(fillAt(), QColor(222, 231, 248));
    QTest::mouseMove(h.view->viewport(), inside);
    // The hover follows a mouse event, so it is waited for before the fill is read again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return h.view->hoveredTokenPosition() == 0; }));
    EXPECT_EQ(fillAt(), QColor(187, 206, 241));
    // 40 pixels to the right and 40 down is clear of the token, and -1 stands for no token
    // hovered.
    QTest::mouseMove(h.view->viewport(), QPoint(rect.right() + 40, rect.center().y() + 40));
    EXPECT_TRUE(QTest::qWaitFor([&] { return h.view->hoveredTokenPosition() == -1; }));

    // A press pops the column menu, the token's column checked.
    QTest::mouseClick(h.view->viewport(), Qt::LeftButton, {}, inside);
    QMenu *menu = h.view->tokenMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    // A matched token's menu has just the two columns, without the "Colonne inconnue" item and
    // separator an unmatched one starts with.
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_TRUE(menu->actions()[0]->isChecked());
    menu->actions()[1]->trigger();
    menu->hide();
    // Only the chosen token's reference changes; the text after it stays.
    EXPECT_EQ(h.view->storedText(), QStringLiteral("[Rang 2]*2"));
    EXPECT_EQ(h.titleOfToken(0), QStringLiteral("Qte"));
}

TEST(QVRelationTextView, ClipboardCarriesReferencesByTitleBetweenLists)
{
    ViewHarness from;
    from.view->setFormule(QStringLiteral("[Rang 1]*[Rang 2]"));
    from.view->selectAll();
    from.view->copy();
    const QMimeData *data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    // The view's own type and the plain text carry the same pasteboard form, with both title and
    // identifier, so either one is enough to bind the references again.
    EXPECT_EQ(QString::fromUtf8(data->data(QStringLiteral("QVRelationTextViewPboardType"))),
              QStringLiteral("[Prix;Rang 1]*[Qte;Rang 2]"));
    EXPECT_EQ(data->text(), QStringLiteral("[Prix;Rang 1]*[Qte;Rang 2]"));

    // Another list: Prix is its sixth... seventh column, and it has no Qte.
    ViewHarness to({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                    QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("Prix")});
    to.view->paste();
    // Prix binds by title to the seventh column. Qte has no match and keeps its full source, even
    // though this list has a Rang 2 of its own, titled B.
    EXPECT_EQ(to.view->storedText(), QStringLiteral("[Rang 7]*[Qte;Rang 2]"));
    ASSERT_EQ(to.tokens(), (QList<int>{0, 2}));
    EXPECT_EQ(to.identifierOfToken(2), QString());

    // Plain text in the stored form names no column by title, and is not
    // written back as the column of that identifier.
    QApplication::clipboard()->setText(QStringLiteral("[Rang 1]"));
    // Clears the first paste, so that the next one is alone in the view.
    to.view->setFormule(QString());
    to.view->paste();
    EXPECT_EQ(to.identifierOfToken(0), QString());
    EXPECT_EQ(to.view->storedText(), QStringLiteral("[Rang 1;]"));

    // Within one list a paste keeps each reference on its column, even
    // among namesakes.
    ViewHarness twins({QStringLiteral("Prix"), QStringLiteral("Prix")});
    // By title alone both references would go to the last Prix, Rang 2; the identifier carried in
    // the pasteboard form tells the namesakes apart.
    twins.view->setFormule(QStringLiteral("[Rang 1]+[Rang 2]"));
    twins.view->selectAll();
    twins.view->copy();
    twins.view->setFormule(QString());
    twins.view->paste();
    EXPECT_EQ(twins.view->storedText(), QStringLiteral("[Rang 1]+[Rang 2]"));
}

TEST(QVRelationTextView, ColouringIsALayoutFormatAndLeavesUndoAlone)
{
    ViewHarness h;
    h.type(QStringLiteral("1+nil"));
    // Colours are read from the block's layout, not from the document's character formats, which
    // is what keeps them out of the undo stack.
    const QList<QTextLayout::FormatRange> formats = h.view->document()->begin().layout()->formats();
    // The "+" at position 1 gets no range, so the number and the constant are the only two.
    ASSERT_EQ(formats.size(), 2);
    EXPECT_EQ(formats[0].start, 0);
    EXPECT_EQ(formats[0].format.foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(formats[1].start, 2);
    EXPECT_EQ(formats[1].length, 3);
    EXPECT_EQ(formats[1].format.foreground().color(), QColor(255, 0, 0));
    // Undoing the typing undoes characters, never colours.
    for (int i = 0; i < 5; ++i)
        h.view->undo();
    // Five undo calls cover five typed characters even if each were its own step; were typing
    // merged into fewer, the extra calls would do nothing.
    EXPECT_EQ(h.view->displayedText(), QString());
}

TEST(QVRelationTextView, CompletionOpensAfterThePauseAndMakesAToken)
{
    ViewHarness h;
    // Time passes only through advance(), so the delays below are exact and need no waiting.
    QVManualTimerFactory clock;
    h.type(QStringLiteral("p"));
    clock.advance(200);
    h.type(QStringLiteral("r"));
    clock.advance(200); // the second key put the delay off
    EXPECT_EQ(h.view->completionChooser(), nullptr);
    // This makes 250 ms since "r" and 450 since "p". At the check above only 200 had passed since
    // the last key, so the chooser had to be still closed.
    clock.advance(50);
    QVRelation_TextView_Chooser *chooser = h.view->completionChooser();
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(chooser->isVisible());
    QStringList offered;
    for (const auto &item : chooser->items())
        offered.append(item.title());
    // The typed "pr" finds Précédent because accents are ignored, and the function comes first in
    // the shared alphabetical order.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Précédent"), QStringLiteral("Prix")}));
    EXPECT_EQ(chooser->selectedRow(), 0);
    // The view keeps the focus and passes the navigation keys.
    EXPECT_TRUE(h.view->hasFocus());
    QTest::keyClick(h.view, Qt::Key_Down);
    EXPECT_EQ(chooser->selectedRow(), 1);
    QTest::keyClick(h.view, Qt::Key_Up);
    QTest::keyClick(h.view, Qt::Key_Down);
    // Down, Up and Down again leave row 1, Prix, selected for Return.
    QTest::keyClick(h.view, Qt::Key_Return);
    EXPECT_EQ(h.view->completionChooser(), nullptr);
    // The token replaces the whole typed word, so no "pr" is left beside it.
    EXPECT_EQ(h.view->storedText(), QStringLiteral("[Rang 1]"));
    // The view reports no chooser at once, but deletions may still be pending; they run here
    // before another one opens.
    h.settle();

    // A word that matches nothing opens nothing; the command opens an empty chooser.
    h.view->setFormule(QString());
    h.type(QStringLiteral("zz"));
    // Beyond the 250 ms delay, so a missing chooser means no match rather than too short a wait.
    clock.advance(300);
    EXPECT_EQ(h.view->completionChooser(), nullptr);
    h.view->complete();
    ASSERT_TRUE(h.view->completionChooser());
    EXPECT_EQ(h.view->completionChooser()->numberOfRows(), 0);
    QTest::keyClick(h.view, Qt::Key_Return); // only closes
    EXPECT_EQ(h.view->completionChooser(), nullptr);
    // Return was spent on closing the chooser and put no line break in the text.
    EXPECT_EQ(h.view->storedText(), QStringLiteral("zz"));
    h.settle();
}

TEST(QVRelationTextView, ChooserFollowsTypingAndClosesOnKeys)
{
    ViewHarness h({QStringLiteral("Solde"), QStringLiteral("Sommaire")});
    QVManualTimerFactory clock;
    h.type(QStringLiteral("so"));
    clock.advance(250);
    QVRelation_TextView_Chooser *chooser = h.view->completionChooser();
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->numberOfRows(), 2); // Solde, Sommaire
    // An open chooser narrows at each key without the delay, as the clock is not advanced here:
    // "somma" leaves Sommaire alone.
    h.type(QStringLiteral("mma"));
    EXPECT_EQ(chooser->numberOfRows(), 1);
    h.type(QStringLiteral("x")); // nothing left: it closes
    EXPECT_EQ(h.view->completionChooser(), nullptr);
    h.settle();

    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Left, Qt::Key_Right}) {
        h.view->setFormule(QString());
        h.type(QStringLiteral("so"));
        // The chooser closed in the previous round, so each round needs the full delay again.
        clock.advance(250);
        ASSERT_TRUE(h.view->completionChooser()) << key;
        QTest::keyClick(h.view, key);
        EXPECT_EQ(h.view->completionChooser(), nullptr) << key;
        // The key is used up by the closing: had Left also moved the caret, it would be at 1
        // instead of 2.
        EXPECT_EQ(h.view->selectedRange(), (Range{2, 0})) << key;
        EXPECT_EQ(h.view->storedText(), QStringLiteral("so")) << key;
        h.settle();
    }
    // Escape with no chooser asks for completion.
    QTest::keyClick(h.view, Qt::Key_Escape);
    ASSERT_TRUE(h.view->completionChooser());
    // Tab completes with the selected row: the first, Solde.
    QTest::keyClick(h.view, Qt::Key_Tab);
    EXPECT_EQ(h.view->storedText(), QStringLiteral("[Rang 1]"));
    // Tab is taken as a completion key, so it does not pass the focus to another widget.
    EXPECT_TRUE(h.view->hasFocus());
    h.settle();
}

TEST(QVRelationTextView, ChoosingAFunctionSelectsItsPlaceholders)
{
    ViewHarness h;
    QVManualTimerFactory clock;
    h.type(QStringLiteral("1+si"));
    clock.advance(250);
    QVRelation_TextView_Chooser *chooser = h.view->completionChooser();
    ASSERT_TRUE(chooser);
    int row = -1;
    // The row is found by title, because its number depends on the names of the functions that are
    // loaded.
    for (int i = 0; i < chooser->numberOfRows(); ++i)
        if (chooser->items()[i].title() == QStringLiteral("Si"))
            row = i;
    ASSERT_GE(row, 0);
    chooser->list()->selectRow(row);
    // A double click completes, as Return does.
    chooser->completeWithSelectedRow();
    h.settle();
    const QString text = h.view->displayedText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("1+Si(<#"))) << text.toStdString();
    const Range first = h.view->selectedRange();
    // "1+Si(" is five characters long, so the first placeholder starts at 5.
    EXPECT_EQ(first.location, 5);
    EXPECT_EQ(text.mid(first.location, 2), QStringLiteral("<#"));
    // The selection takes in both marks, so typing an argument replaces the placeholder as a
    // whole.
    EXPECT_EQ(text.mid(first.end() - 2, 2), QStringLiteral("#>"));
    EXPECT_EQ(h.view->completionChooser(), nullptr); // the insertion does not reopen it
    h.view->qvFormuleParameterNext();
    const Range second = h.view->selectedRange();
    EXPECT_GT(second.location, first.location);
    EXPECT_EQ(text.mid(second.location, 2), QStringLiteral("<#"));
    // The shortcut goes back to the previous placeholder, the opposite of
    // qvFormuleParameterNext().
    QTest::keyClick(h.view, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(h.view->selectedRange(), first);
    // Double-clicking a word inside a placeholder selects the whole of it.
    h.view->setSelectedRange(Range{0, 0});
    QTextCursor at(h.view->document());
    // Three past the start skips "<#" and one more character, which puts the click between the two
    // marks.
    at.setPosition(int(second.location) + 3);
    const QRect caret = h.view->cursorRect(at);
    QTest::mouseDClick(h.view->viewport(), Qt::LeftButton, {}, QPoint(caret.x() + 1, caret.center().y()));
    EXPECT_EQ(h.view->selectedRange(), second);
}

TEST(QVRelationTextView, TypedClosingBracketFlashesItsPartner)
{
    ViewHarness h;
    QVManualTimerFactory clock;
    QVBeepCounter beeps;
    h.type(QStringLiteral("(a)"));
    EXPECT_TRUE(h.view->isFlashingBracket());
    // The flash is the selection itself, moved from the caret onto the partner, here the "(" at 0.
    EXPECT_EQ(h.view->selectedRange(), (Range{0, 1}));
    clock.advance(124);
    EXPECT_EQ(h.view->selectedRange(), (Range{0, 1}));
    // The flash lasts 125 ms: at 124 the bracket is still selected, and one more puts the caret
    // back after the ")", at 3.
    clock.advance(1);
    EXPECT_EQ(h.view->selectedRange(), (Range{3, 0}));
    EXPECT_EQ(beeps.count(), 0);

    // A key during the flash never replaces the flashed bracket.
    h.type(QStringLiteral("*(b)"));
    // The clock is not advanced after the ")", so this key arrives during the flash. With the
    // selection still on the "(" at 4, it would overwrite that bracket; the caret has to go back
    // to the end first.
    h.type(QStringLiteral("1"));
    EXPECT_EQ(h.view->displayedText(), QStringLiteral("(a)*(b)1"));

    // No partner: a beep, and the selection stays.
    h.view->setFormule(QString());
    h.type(QStringLiteral("a)"));
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(h.view->selectedRange(), (Range{2, 0}));
    // The "]" has no opening partner either, and each failed search beeps once.
    h.type(QStringLiteral("]"));
    EXPECT_EQ(beeps.count(), 2);
}

TEST(QVRelationTextView, DoubleClickOnABracketSelectsTheSpan)
{
    ViewHarness h;
    QVBeepCounter beeps;
    // setString() puts the characters in as they are. Through setFormule() the "[b]" would be read
    // as a reference and become one token, and the positions below would shift.
    h.view->setString(QStringLiteral("(a[b]c)+(x"));
    const auto clickOn = [&](int index) {
        QTextCursor at(h.view->document());
        at.setPosition(index);
        const QRect caret = h.view->cursorRect(at);
        // Two pixels right of the caret before a character lands on that character and not on the
        // one to its left.
        QTest::mouseDClick(h.view->viewport(), Qt::LeftButton, {}, QPoint(caret.x() + 2, caret.center().y()));
    };
    clickOn(0);
    // The selection includes both brackets: from 0 to the partner at 6 makes 7 characters.
    EXPECT_EQ(h.view->selectedRange(), (Range{0, 7}));
    clickOn(4);
    // A closing bracket works as well: the "]" at 4 finds the "[" at 2, hence {2,3}.
    EXPECT_EQ(h.view->selectedRange(), (Range{2, 3}));
    // The "(" at 8 is never closed, so there is no span to select and the double click beeps.
    clickOn(8);
    EXPECT_EQ(beeps.count(), 1);
}

TEST(QVRelationTextView, ChooserHangsUnderTheWordInsideTheWindow)
{
    // The box size is static and shared by all choosers, so it is saved here and put back at the
    // end.
    const QSize box = QVRelation_TextView_Chooser::boxSize();
    QVRelation_TextView_Chooser::setBoxSize(QSize(260, 100));
    // The first number is the box height and the second the kept one. The kept height is cut at
    // twice the box, so 5000 gives 200; a smaller one such as 50 stands, and 0 counts as none kept
    // and gives the box height.
    EXPECT_EQ(QVRelation_TextView_Chooser::frameHeight(100, 5000), 200);
    EXPECT_EQ(QVRelation_TextView_Chooser::frameHeight(100, 50), 50);
    EXPECT_EQ(QVRelation_TextView_Chooser::frameHeight(100, 0), 100);
    const QRect window(0, 0, 600, 320);
    // A frame that sticks out is moved, not shrunk: 500 + 260 is past 600, so its left goes to 600
    // - 260 = 340.
    EXPECT_EQ(QVRelation_TextView_Chooser::fittedFrame(QRect(500, 40, 260, 100), window),
              QRect(340, 40, 260, 100));
    // Both directions are corrected at once: the left goes from -10 to 0, and the top from 300 to
    // 320 - 100 = 220.
    EXPECT_EQ(QVRelation_TextView_Chooser::fittedFrame(QRect(-10, 300, 260, 100), window),
              QRect(0, 220, 260, 100));

    ViewHarness h({QStringLiteral("Solde")});
    QVManualTimerFactory clock;
    // The view stands in the window's lower right corner, so a chooser hung under the last word
    // would stick out on both sides.
    h.view->setGeometry(300, 200, 290, 110);
    h.type(QStringLiteral("abc abc abc abc abc so"));
    clock.advance(250);
    QVRelation_TextView_Chooser *chooser = h.view->completionChooser();
    ASSERT_TRUE(chooser);
    // The chooser is a child of the window and not of the view, whose edges would otherwise clip
    // it.
    EXPECT_EQ(chooser->parentWidget(), &h.window);
    EXPECT_TRUE(h.window.rect().contains(chooser->geometry()))
        << chooser->geometry().x() << "," << chooser->geometry().y();
    // Having been pushed back on both axes, the chooser touches the window's right and bottom
    // edges exactly.
    EXPECT_EQ(chooser->geometry().right(), h.window.rect().right());
    EXPECT_EQ(chooser->geometry().bottom(), h.window.rect().bottom());
    EXPECT_EQ(chooser->height(), 100);
    // Without focus of its own, the chooser leaves the keys with the view, which passes on those
    // meant for it.
    EXPECT_EQ(chooser->focusPolicy(), Qt::NoFocus);

    // The height the user gives it is kept, within twice the box.
    chooser->resize(chooser->width(), 150);
    // Resizing alone writes the height to the defaults; the chooser need not be closed first.
    EXPECT_EQ(
        QVUserDefaults::intValueForKeyInDefaultValue(QString(QVRelation_TextView_Chooser::kHeightKey), 0),
        150);
    QTest::keyClick(h.view, Qt::Key_Escape);
    h.settle();
    // Far over the limit on purpose: the next chooser must open at 200, twice the box height of
    // 100.
    QVUserDefaults::setIntValueForKey(5000, QString(QVRelation_TextView_Chooser::kHeightKey));
    // Moves the view up to leave room for a chooser 200 high below the word.
    h.view->setGeometry(10, 10, 400, 120);
    h.view->complete();
    ASSERT_TRUE(h.view->completionChooser());
    EXPECT_EQ(h.view->completionChooser()->height(), 200);
    QTest::keyClick(h.view, Qt::Key_Escape);
    h.settle();
    QVUserDefaults::setIntValueForKey(50, QString(QVRelation_TextView_Chooser::kHeightKey));
    h.view->complete();
    ASSERT_TRUE(h.view->completionChooser());
    // A kept height under the box height is used as it is, so the box sets no minimum.
    EXPECT_EQ(h.view->completionChooser()->height(), 50);

    // A sheet opening on the window closes it without inserting anything.
    QDialog sheet(&h.window);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.open();
    // The closing follows from an event, so it is waited for rather than checked at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return h.view->completionChooser() == nullptr; }));
    EXPECT_EQ(h.view->storedText(), QStringLiteral("abc abc abc abc abc so"));
    sheet.reject();
    h.settle();
    // Restored for the tests that follow, which would otherwise open their choosers at this test's
    // size.
    QVRelation_TextView_Chooser::setBoxSize(box);
}
