// Fields (column tokens) in the label editor's texts, through the real
// window: typed into a new text with the "Rubriques" menu, pointed at other
// columns from their own menu, bound to the columns of another list by
// their titles when they arrive from it, and the font panel on texts and
// their fields.
#include "LabelWindowFixture.h"

#include "document/QVDocumentSelection.h"

#include "controls/QVFontPanel.h"
#include "designs/QVDesignEditorBar.h"
#include "designs/QVDesignMenu.h"
#include "graphics/QVLabelGroup.h"
#include "graphics/QVLabelText.h"
#include "graphics/QVLabelTextAttachmentCell.h"
#include "graphics/QVLabelTextFunctionAttachmentCell.h"
#include "graphics/QVLabelTextFunctions.h"
#include "graphics/QVLabelTextLayout.h"
#include "graphics/QVLabelTextView.h"
#include "graphics/QVPicture.h"
#include "platform/QVUndoManager.h"
#include "values/gui/QVFontAdditions.h"
#include "values/gui/QVFontManager.h"
#include "values/gui/QVMenuMnemonics.h"
#include "values/gui/QVTimers.h"
#include "window/QVDocumentCommands.h"

#include <QClipboard>
#include <QColorDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

using namespace LabelTest;

namespace {

// A text as the user reads it: fields in brackets by the title they show.
QString readable(const QVAttributedString &text)
{
    QString out;
    int position = 0;
    for (const QVAttributedRun &run : text.runs) {
        const QString piece = text.string.mid(position, run.length);
        position += run.length;
        const auto token = run.hasAttachment
                               ? std::dynamic_pointer_cast<QVLabelTextTokenCell>(run.attachment.cell)
                               : nullptr;
        out += token ? QStringLiteral("[%1]").arg(token->title()) : piece;
    }
    return out.replace(QChar::ParagraphSeparator, u'\n');
}

// The column tokens of a text, in order.
QList<std::shared_ptr<QVLabelTextAttachmentCell>> fieldsOf(const QVAttributedString &text)
{
    QList<std::shared_ptr<QVLabelTextAttachmentCell>> fields;
    for (const QVAttributedRun &run : text.runs)
        if (run.hasAttachment)
            if (auto field = std::dynamic_pointer_cast<QVLabelTextAttachmentCell>(run.attachment.cell))
                fields.append(field);
    return fields;
}

QList<std::shared_ptr<QVLabelText>> textsOf(const QList<QVLabelGraphicPtr> &graphics)
{
    QList<std::shared_ptr<QVLabelText>> texts;
    for (const QVLabelGraphicPtr &graphic : graphics)
        if (auto text = std::dynamic_pointer_cast<QVLabelText>(graphic))
            texts.append(text);
    return texts;
}

// The item of a tool button's menu with that title, the menu shown first.
QAction *menuItem(QVHoldButton *button, const QString &title)
{
    QMenu *menu = button->menu();
    emit menu->aboutToShow();
    for (QAction *item : menu->actions())
        if (item->text() == title)
            return item;
    return nullptr;
}

// The font panel is one window for every test: it leaves the screen.
void hideFontPanel()
{
    if (QVFontPanel::hasSharedFontPanel())
        QVFontPanel::sharedFontPanel().hide();
}

void typeKeys(const QString &keys)
{
    for (const QChar c : keys) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        QTest::keyClick(focus, c.toLatin1());
    }
}

} // namespace

// The bar's buttons as the editor places them: "Rubriques" inserts the
// first field of its menu on a click (the menu refilled first) and opens the
// menu when held; "Nouvel objet" and "Aligner" are their menus, opened as
// soon as they are pressed and enabled only with a menu.
TEST(QVLabelEditorFields, TheFieldButtonInsertsTheFirstFieldOnAClickAndOpensItsMenuWhenHeld)
{
    LabelWindow w;
    w.showEditor();
    QVActionMenuButton *fields = w.side().tokenButton();
    QVActionButton *align = w.side().alignButton();
    QVActionButton *create = nullptr;
    for (QVActionButton *button : align->parentWidget()->findChildren<QVActionButton *>())
        if (button->text() == QVDesignEditorBar::text("Label_Editor_New_Graphic", "Nouvel objet"))
            create = button;
    ASSERT_TRUE(create);
    EXPECT_TRUE(create->isEnabled());
    EXPECT_TRUE(create->arrow());
    // A press opens the creation menu at once; its "Texte" makes a text.
    QTest::mousePress(create, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(create->menu()->isVisible());
    create->menu()->actions().first()->trigger();
    create->menu()->close();
    QTest::mouseRelease(create, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    w.settle();
    ASSERT_EQ(textsOf(w.controller().graphics()).size(), 1);
    // One object: nothing to align, though the button has its menu.
    EXPECT_TRUE(align->menu());
    EXPECT_FALSE(align->isEnabled());

    // A click on "Rubriques": the first column by title goes into the text.
    fields->menu()->clear();
    QTest::mouseClick(fields, Qt::LeftButton);
    w.settle();
    ASSERT_FALSE(fields->menu()->actions().isEmpty());
    const QString first = QVMenuMnemonics::plainTitleOf(fields->menu()->actions().first());
    w.canvas().endEditing();
    w.settle();
    auto texts = textsOf(w.controller().graphics());
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(readable(texts.first()->contents()), QLatin1Char('[') + first + QLatin1Char(']'));

    // Held, it opens its menu and inserts nothing.
    QVManualTimerFactory clock;
    QTest::mousePress(fields, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    clock.advance(QVActionMenuButton::kHoldTime);
    EXPECT_TRUE(fields->menu()->isVisible());
    fields->menu()->close();
    QTest::mouseRelease(fields, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    w.settle();
    EXPECT_EQ(readable(textsOf(w.controller().graphics()).first()->contents()),
              QLatin1Char('[') + first + QLatin1Char(']'));
}

// A field inserted with "Rubriques" where no text was makes a text and
// fills it in one step: Ctrl+Z, the text still being edited, takes the new
// text away whole, and Ctrl+Maj+Z brings it back with its field.
TEST(QVLabelEditorFields, UndoAfterAFieldInANewTextGivesTheDesignBack)
{
    LabelWindow w;
    w.showEditor();
    const qsizetype before = w.controller().graphics().size();
    QVActionMenuButton *fields = w.side().tokenButton();
    QTest::mouseClick(fields, Qt::LeftButton);
    w.settle();
    ASSERT_EQ(w.controller().graphics().size(), before + 1);
    ASSERT_TRUE(w.canvas().editingGraphic());
    ASSERT_FALSE(fields->menu()->actions().isEmpty());
    const QString first = QVMenuMnemonics::plainTitleOf(fields->menu()->actions().first());

    QWidget *focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
    w.settle();
    EXPECT_EQ(w.controller().graphics().size(), before);
    EXPECT_TRUE(textsOf(w.controller().graphics()).isEmpty());
    EXPECT_FALSE(w.canvas().editingGraphic());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    w.settle();
    const auto texts = textsOf(w.controller().graphics());
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(readable(texts.first()->contents()), QLatin1Char('[') + first + QLatin1Char(']'));
}

TEST(QVLabelEditorFields, FieldsTypedIntoANewTextStayInThatText)
{
    LabelWindow w;
    w.showEditor();
    // Objet > Texte, then Rubriques > Nom, a space, Rubriques > Ville.
    w.side().labelCreateGraphic(QStringLiteral("text"));
    w.settle();
    QAction *nom = menuItem(w.side().tokenButton(), QStringLiteral("Nom"));
    ASSERT_TRUE(nom);
    nom->trigger();
    w.settle();
    typeKeys(QStringLiteral(" "));
    w.settle();
    QAction *ville = menuItem(w.side().tokenButton(), QStringLiteral("Ville"));
    ASSERT_TRUE(ville);
    ville->trigger();
    w.settle();
    w.canvas().endEditing();
    w.settle();

    const auto texts = textsOf(w.controller().graphics());
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(readable(texts.first()->contents()), QStringLiteral("[Nom] [Ville]"));
    EXPECT_EQ(w.controller().graphics().size(), 1);
    // The fields take the text's font: the font panel shows one.
    w.canvas().clearSelection();
    w.canvas().selectGraphic(texts.first());
    w.settle();
    w.doc().orderFrontFontPanel();
    EXPECT_FALSE(QVFontManager::sharedManager().isMultiple());
    EXPECT_EQ(QVLabelText::fontsOf(texts.first()->contents()).size(), 1);
    hideFontPanel();
}

// A field inserted from "Rubriques" with nothing selected makes its text;
// undone, Edition's Redo item is named as the insertion was, not after the
// selection the undo took away.
TEST(QVLabelEditorFields, RedoOfAnUndoneFieldIsNamedAsTheInsertion)
{
    LabelWindow w;
    w.showEditor();
    QAction *nom = menuItem(w.side().tokenButton(), QStringLiteral("Nom"));
    ASSERT_TRUE(nom);
    nom->trigger();
    w.settle();
    w.canvas().endEditing();
    w.settle();
    ASSERT_EQ(textsOf(w.controller().graphics()).size(), 1);
    const QString name = w.undo().undoActionName();
    ASSERT_FALSE(name.isEmpty());
    const QString selection = QVLocalizedString(QStringLiteral("Label_Editor_Undo_Selection_Change"));
    EXPECT_NE(name, selection);
    w.doc().undoAction()->trigger();
    w.settle();
    EXPECT_TRUE(textsOf(w.controller().graphics()).isEmpty());
    EXPECT_EQ(w.undo().redoActionName(), name);
    EXPECT_TRUE(w.doc().redoAction()->text().contains(name)) << w.doc().redoAction()->text().toStdString();
    EXPECT_FALSE(w.doc().redoAction()->text().contains(selection));
    w.doc().redoAction()->trigger();
    w.settle();
    EXPECT_EQ(textsOf(w.controller().graphics()).size(), 1);
    EXPECT_EQ(w.undo().undoActionName(), name);
}

namespace {

// Starts editing the text in place, its fields bound to the editor.
QVLabelTextView *editText(LabelWindow &w, const std::shared_ptr<QVLabelText> &text)
{
    w.canvas().clearSelection();
    w.canvas().selectGraphic(text);
    w.canvas().startEditingGraphic(text);
    w.settle();
    return w.canvas().textEditor();
}

// A text of fields added to the design and being edited.
QVLabelTextView *editFields(LabelWindow &w, std::shared_ptr<QVLabelText> &text, const QString &pattern)
{
    text = fieldsText(w.list(), pattern, QRectF(10, 10, 220, 40));
    w.add({text});
    return editText(w, text);
}

// A text of fields added to the design and selected on the canvas.
std::shared_ptr<QVLabelText> selectFields(LabelWindow &w, const QString &pattern)
{
    auto text = fieldsText(w.list(), pattern, QRectF(10, 10, 220, 40));
    w.add({text});
    w.canvas().selectGraphic(text);
    w.settle();
    return text;
}

// A new empty text of the design, being edited.
QVLabelTextView *editNewText(LabelWindow &w, std::shared_ptr<QVLabelText> &text, const QRectF &bounds)
{
    text = std::make_shared<QVLabelText>();
    text->setBounds(bounds);
    w.add({text});
    return editText(w, text);
}

} // namespace

TEST(QVLabelEditorFields, AClickOnAFieldOpensItsMenuToPointItElsewhere)
{
    LabelWindow w;
    w.showEditor();
    std::shared_ptr<QVLabelText> text;
    QVLabelTextView *editor = editFields(w, text, QStringLiteral("[Nom] [Ville]"));
    ASSERT_TRUE(editor);
    const QList<QVLabelTextView::TokenPlace> places = editor->tokenPlaces();
    ASSERT_EQ(places.size(), 2);
    // A click on the first field: its menu, the list's columns by title, its
    // own checked.
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier,
                      places.first().rect.center().toPoint());
    QMenu *menu = editor->findChild<QMenu *>(QStringLiteral("QVLabelTextTokenMenu"));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());
    QStringList titles;
    QAction *checked = nullptr, *date = nullptr;
    for (QAction *item : menu->actions()) {
        titles << item->text();
        if (item->isChecked())
            checked = item;
        if (item->text() == QLatin1String("Date"))
            date = item;
    }
    EXPECT_EQ(titles.size(), qsizetype(w.list().columns().size()));
    EXPECT_LT(titles.indexOf(QStringLiteral("Commentaire")), titles.indexOf(QStringLiteral("Date")));
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->text(), QStringLiteral("Nom"));
    ASSERT_TRUE(date);
    menu->hide();
    date->trigger();
    w.settle();
    w.canvas().endEditing();
    w.settle();
    EXPECT_EQ(readable(text->contents()), QStringLiteral("[Date] [Ville]"));
    EXPECT_EQ(fieldsOf(text->contents()).first()->columnIdentifier(),
              columnNamed(w.list(), QStringLiteral("Date")));
    EXPECT_TRUE(w.list().isCurrentLabelDirty());
    // One step takes the edit back.
    w.undo().undo();
    EXPECT_EQ(readable(text->contents()), QStringLiteral("[Nom] [Ville]"));
}

TEST(QVLabelEditorFields, AFieldOfNoColumnShowsAsUnknownAndCanBePointedAtOne)
{
    LabelWindow w;
    w.showEditor();
    std::shared_ptr<QVLabelText> text;
    QVLabelTextView *editor = editFields(w, text, QStringLiteral("[Fonction] [Nom]"));
    ASSERT_TRUE(editor);
    QMenu *menu = editor->tokenMenu(editor->tokenPlaces().first().position);
    ASSERT_TRUE(menu);
    const QList<QAction *> items = menu->actions();
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items.first()->text(), QVLabelTextAttachmentCell::unknownColumnTitle());
    EXPECT_TRUE(items.first()->isChecked());
    EXPECT_FALSE(items.first()->isEnabled());
    EXPECT_TRUE(items.at(1)->isSeparator());
    for (QAction *item : items)
        if (item->text() == QLatin1String("Remise"))
            item->trigger();
    w.canvas().endEditing();
    w.settle();
    EXPECT_EQ(readable(text->contents()), QStringLiteral("[Remise] [Nom]"));
}

TEST(QVLabelEditorFields, AFieldWhoseColumnWasDeletedCanBePointedAtAnother)
{
    LabelWindow w;
    w.showEditor();
    auto text = fieldsText(w.list(), QStringLiteral("[Ville] [Nom]"), QRectF(10, 10, 220, 40));
    w.add({text});
    const QString ville = columnNamed(w.list(), QStringLiteral("Ville"));
    QVDocumentSelection selection;
    selection.columns = {int(w.list().indexOfColumnWithIdentifier(ville))};
    w.opened->core().setSelection(selection);
    ASSERT_TRUE(w.opened->core().commitDeleteColumns());
    w.settle();
    ASSERT_FALSE(w.list().columnWithIdentifier(ville));
    QVLabelTextView *editor = editText(w, text);
    ASSERT_TRUE(editor);
    QMenu *menu = editor->tokenMenu(editor->tokenPlaces().first().position);
    ASSERT_TRUE(menu);
    const QList<QAction *> items = menu->actions();
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items.first()->text(), QVLabelTextAttachmentCell::unknownColumnTitle());
    EXPECT_TRUE(items.first()->isChecked());
    for (QAction *item : items)
        if (item->text() == QLatin1String("Date"))
            item->trigger();
    w.canvas().endEditing();
    w.settle();
    EXPECT_EQ(readable(text->contents()), QStringLiteral("[Date] [Nom]"));
    EXPECT_EQ(fieldsOf(text->contents()).first()->columnIdentifier(),
              columnNamed(w.list(), QStringLiteral("Date")));
}

TEST(QVLabelEditorFields, AFunctionFieldChoosesAnotherFunction)
{
    LabelWindow w;
    w.showEditor();
    std::shared_ptr<QVLabelText> text;
    QVLabelTextView *editor = editNewText(w, text, QRectF(10, 10, 200, 30));
    ASSERT_TRUE(editor);
    editor->addFunctionTokenInRange(QStringLiteral("Page"), QVLabelTextFunctions::kPageIndex, 0, 0);
    QMenu *menu = editor->tokenMenu(0);
    ASSERT_TRUE(menu);
    // The page number is checked; another function is chosen.
    QAction *other = nullptr;
    for (QAction *item : menu->actions())
        if (!item->isSeparator() && !item->isChecked() && !other)
            other = item;
    ASSERT_TRUE(other);
    other->trigger();
    w.canvas().endEditing();
    w.settle();
    ASSERT_EQ(text->contents().runs.size(), 1);
    const auto token = std::dynamic_pointer_cast<QVLabelTextFunctionAttachmentCell>(
        text->contents().runs.first().attachment.cell);
    ASSERT_TRUE(token);
    EXPECT_NE(token->functionCode(), QVLabelTextFunctions::kPageIndex);
    EXPECT_EQ(token->title(), QVMenuMnemonics::withoutMarker(other->text()));
}

TEST(QVLabelEditorFields, ThePointerOverAFieldLightsItUp)
{
    hideFontPanel();
    LabelWindow w;
    w.showEditor();
    std::shared_ptr<QVLabelText> text;
    QVLabelTextView *editor = editFields(w, text, QStringLiteral("[Nom] et [Ville]"));
    ASSERT_TRUE(editor);
    const QList<QVLabelTextView::TokenPlace> places = editor->tokenPlaces();
    ASSERT_EQ(places.size(), 2);
    // From off the fields onto one: a move to where a test before this one
    // left the pointer would be no move at all.
    const QPoint off(editor->viewport()->width() - 2, editor->viewport()->height() - 2);
    ASSERT_FALSE(places.at(0).rect.contains(off) || places.at(1).rect.contains(off));
    QTest::mouseMove(editor->viewport(), off);
    w.settle();
    QTest::mouseMove(editor->viewport(), places.at(1).rect.center().toPoint());
    w.settle();
    EXPECT_EQ(editor->hoveredToken(), places.at(1).cell);
    EXPECT_TRUE(places.at(1).cell->mouseEntered());
    EXPECT_FALSE(places.at(0).cell->mouseEntered());
    QTest::mouseMove(editor->viewport(), places.at(0).rect.center().toPoint());
    w.settle();
    EXPECT_TRUE(places.at(0).cell->mouseEntered());
    EXPECT_FALSE(places.at(1).cell->mouseEntered());
    // Editing ends: nothing stays lit.
    w.canvas().endEditing();
    EXPECT_FALSE(places.at(0).cell->mouseEntered());
    EXPECT_FALSE(editor->hoveredToken());
}

TEST(QVLabelEditorFields, PlaceholdersAreReachedFromTheObjetMenu)
{
    LabelWindow w;
    w.showEditor();
    auto text = std::make_shared<QVLabelText>();
    text->setBounds(QRectF(10, 10, 220, 40));
    text->setContents(QStringLiteral("Cher <#titre#>, <#nom#> vous salue"));
    w.add({text});
    QVLabelTextView *editor = editText(w, text);
    ASSERT_TRUE(editor);
    QTextCursor start = editor->textCursor();
    start.setPosition(0);
    editor->setTextCursor(start);
    QMenu *objet = w.doc().mainWindow().menuBar()->findChild<QMenu *>(QStringLiteral("menuGraphics"));
    ASSERT_TRUE(objet);
    const auto choose = [&](int command) {
        emit objet->aboutToShow();
        for (QAction *item : objet->actions())
            if (auto *action = qobject_cast<QVCommandAction *>(item); action && action->tag() == command) {
                EXPECT_TRUE(action->isEnabled());
                action->trigger();
            }
        emit objet->aboutToHide();
    };
    choose(QVDesignMenu::NextPlaceholder);
    EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("<#titre#>"));
    choose(QVDesignMenu::NextPlaceholder);
    EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("<#nom#>"));
    EXPECT_FALSE(editor->qvFormuleParameterNext());
    choose(QVDesignMenu::PreviousPlaceholder);
    EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("<#titre#>"));
    EXPECT_FALSE(editor->qvFormuleParameterPrevious());
}

TEST(QVLabelEditorFields, ATextLoadsFromATokenStringAndKnowsWhetherItChanged)
{
    LabelWindow w;
    w.showEditor();
    std::shared_ptr<QVLabelText> text;
    QVLabelTextView *editor = editNewText(w, text, QRectF(10, 10, 220, 40));
    ASSERT_TRUE(editor);
    const QString nom = columnNamed(w.list(), QStringLiteral("Nom"));
    const QString formule =
        QStringLiteral("À [%1] de [%2]").arg(nom, columnNamed(w.list(), QStringLiteral("Ville")));
    editor->setFormule(formule);
    EXPECT_EQ(editor->tokenPlaces().size(), 2);
    EXPECT_TRUE(editor->isOriginalText());
    editor->insertPlainText(QStringLiteral("!"));
    EXPECT_FALSE(editor->isOriginalText());
    // A string without a token loads as plain text.
    editor->setFormule(QStringLiteral("Rien à lire"));
    EXPECT_TRUE(editor->tokenPlaces().isEmpty());
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Rien à lire"));
    EXPECT_TRUE(editor->isOriginalText());
    editor->setString(QString());
    EXPECT_TRUE(editor->isOriginalText());
}

TEST(QVLabelEditorFields, TheFontPanelSetsTheTextAndItsFieldsAsOneStep)
{
    LabelWindow w;
    w.showEditor();
    const auto text = selectFields(w, QStringLiteral("Client : [Nom]"));
    w.undo().removeAllActions();
    // Ctrl+T: the panel shows the text's one font.
    w.doc().orderFrontFontPanel();
    QVFontManager &manager = QVFontManager::sharedManager();
    EXPECT_FALSE(manager.isMultiple());
    EXPECT_EQ(manager.selectedFont().pointSizeF(), 12);
    QFont chosen(QStringLiteral("DejaVu Sans"));
    chosen.setPointSizeF(20);
    chosen.setItalic(true);
    manager.fontPanelDidChooseFont(chosen);
    w.settle();
    for (const QVAttributedRun &run : text->contents().runs) {
        ASSERT_TRUE(run.hasFont);
        const QFont font = QVFontAdditions::qvFontFromValue(run.font);
        EXPECT_EQ(font.pointSizeF(), 20);
        EXPECT_TRUE(font.italic());
    }
    const auto field = fieldsOf(text->contents()).first();
    ASSERT_TRUE(field->textFont());
    EXPECT_EQ(field->textFont()->pointSizeF(), 20);
    EXPECT_TRUE(field->textFont()->italic());
    EXPECT_FALSE(manager.isMultiple());
    EXPECT_EQ(w.undo().undoActionName(), QVLocalizedString(QStringLiteral("Label_Editor_Undo_Set_Font")));
    w.undo().undo();
    EXPECT_FALSE(w.undo().canUndo());
    EXPECT_EQ(QVFontAdditions::qvFontFromValue(text->contents().runs.first().font).pointSizeF(), 12);
    EXPECT_FALSE(fieldsOf(text->contents()).first()->textFont()->italic());

    // Selected in place: only the selection takes the font.
    QVLabelTextView *editor = editText(w, text);
    ASSERT_TRUE(editor);
    QTextCursor client = editor->textCursor();
    client.setPosition(0);
    client.setPosition(6, QTextCursor::KeepAnchor);
    editor->setTextCursor(client);
    manager.fontPanelDidChooseFont(chosen);
    w.canvas().endEditing();
    w.settle();
    const QVAttributedString &edited = text->contents();
    EXPECT_EQ(QVFontAdditions::qvFontFromValue(edited.runs.first().font).pointSizeF(), 20);
    EXPECT_EQ(edited.runs.first().length, 6);
    EXPECT_EQ(QVFontAdditions::qvFontFromValue(edited.runs.last().font).pointSizeF(), 12);
    hideFontPanel();
}

TEST(QVLabelEditorFields, FieldsPastedFromAnotherListKeepTheirColumnsByTitle)
{
    LabelWindow a;
    a.showEditor();
    auto group = std::make_shared<QVLabelGroup>();
    const auto fields = fieldsText(a.list(), QStringLiteral("[Nom] [Ville]"), QRectF(10, 10, 200, 30));
    group->setGraphics({fields});
    group->setBounds(QRectF(10, 10, 200, 30));
    a.add({group});
    a.canvas().selectGraphic(group);
    a.settle();
    a.canvas().copy();

    // Another list whose identifiers mean other columns: Nom's is its
    // "Libellé", Ville's its "Lieu"; its "Nom" is elsewhere, it has no
    // "Ville".
    LabelWindow b;
    const QString nomOfA = columnNamed(a.list(), QStringLiteral("Nom"));
    const QString villeOfA = columnNamed(a.list(), QStringLiteral("Ville"));
    b.list().columnWithIdentifier(nomOfA)->setTitre(QStringLiteral("Libellé"));
    b.list().columnWithIdentifier(villeOfA)->setTitre(QStringLiteral("Lieu"));
    const QString nomOfB = columnNamed(b.list(), QStringLiteral("Commentaire"));
    b.list().columnWithIdentifier(nomOfB)->setTitre(QStringLiteral("Nom"));
    b.showEditor();
    b.canvas().paste();
    b.settle();
    ASSERT_EQ(b.controller().graphics().size(), 1);
    const auto pasted = std::dynamic_pointer_cast<QVLabelGroup>(b.controller().graphics().first());
    ASSERT_TRUE(pasted);
    const auto text = std::dynamic_pointer_cast<QVLabelText>(pasted->graphics().first());
    ASSERT_TRUE(text);
    const auto pastedFields = fieldsOf(text->contents());
    ASSERT_EQ(pastedFields.size(), 2);
    EXPECT_EQ(pastedFields.at(0)->columnIdentifier(), nomOfB);
    EXPECT_EQ(pastedFields.at(0)->title(), QStringLiteral("Nom"));
    EXPECT_TRUE(pastedFields.at(1)->columnIdentifier().isEmpty());
    EXPECT_EQ(pastedFields.at(1)->title(), QVLabelTextAttachmentCell::unknownColumnTitle());

    // Pasted back into its own list, nothing moves.
    a.canvas().paste();
    a.settle();
    const auto again = std::dynamic_pointer_cast<QVLabelGroup>(a.controller().graphics().first());
    ASSERT_TRUE(again);
    const auto own = fieldsOf(std::dynamic_pointer_cast<QVLabelText>(again->graphics().first())->contents());
    EXPECT_EQ(own.at(0)->columnIdentifier(), nomOfA);
    EXPECT_EQ(own.at(1)->columnIdentifier(), villeOfA);
}

TEST(QVLabelEditorFields, TheTextColourReachesTheTextAndItsFields)
{
    LabelWindow w;
    w.showEditor();
    const auto text = selectFields(w, QStringLiteral("Ville : [Ville]"));
    const QColor red(200, 20, 20);
    w.presenter().answerSheet(QStringLiteral("QVTextColorDialog"), [red](QDialog &dialog) {
        static_cast<QColorDialog &>(dialog).setCurrentColor(red);
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(chooseObjectItem(w.doc(), QVDesignMenu::TextColor));
    w.presenter().deliverAnswers();
    w.settle();
    for (const QVAttributedRun &run : text->contents().runs) {
        ASSERT_TRUE(run.hasColor);
        EXPECT_EQ(QVPicture::colorFromValue(run.color).rgb(), red.rgb());
    }
    EXPECT_EQ(fieldsOf(text->contents()).first()->textColor().rgb(), red.rgb());
    EXPECT_EQ(w.undo().undoActionName(),
              QVLocalizedString(QStringLiteral("Label_Editor_Undo_Set_Text_Color")));
    w.undo().undo();
    EXPECT_FALSE(text->contents().runs.first().hasColor);
}

TEST(QVLabelEditorFields, ANewTextPrintsWhatWasTypedIntoIt)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    LabelWindow w(4);
    w.showEditor();
    // Objet > Texte, typed over, then the Ville field on a line of its own.
    w.side().labelCreateGraphic(QStringLiteral("text"));
    w.settle();
    typeKeys(QStringLiteral("Bonjour"));
    QWidget *focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    QTest::keyClick(focus, Qt::Key_Return);
    QAction *ville = menuItem(w.side().tokenButton(), QStringLiteral("Ville"));
    ASSERT_TRUE(ville);
    ville->trigger();
    w.settle();
    // Made its natural size: both lines stay whole.
    w.canvas().endEditing();
    w.canvas().makeNaturalSize();
    w.settle();
    // A new graphic is made where the canvas is looked at, which may lie
    // beside the label: the person moves it onto the label.
    ASSERT_EQ(textsOf(w.controller().graphics()).size(), 1);
    w.canvas().moveSelectedGraphicsByPoint(QPointF(2, 2) -
                                           textsOf(w.controller().graphics()).first()->bounds().topLeft());
    w.settle();
    w.showViewer();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("labels.pdf"));
    ASSERT_TRUE(printLabelsToPdf(w.viewer(), path));
    const QString page = pdfText(path, 1);
    EXPECT_EQ(page.count(QStringLiteral("Bonjour")), 4) << page.toStdString();
    const QVIntegerArray rows = w.opened->core().rowsForLabels();
    const QVColumnPtr town = w.list().columnWithIdentifier(columnNamed(w.list(), QStringLiteral("Ville")));
    // Each label's second line: its town (a long name wraps in the width
    // of the first line).
    for (quint32 i = 0; i < rows.numberOfItems(); ++i)
        EXPECT_TRUE(
            page.contains(town->objectValueAtLocation(quint32(rows.intAtLocation(i))).toString().left(4)))
            << i << "\n"
            << page.toStdString();
}

namespace {

// The columns of the viewport's pixels darker than mid grey: the ink of
// the text (and its fields' pills).
QPair<int, int> inkColumns(QWidget *viewport)
{
    const QImage image = viewport->grab().toImage();
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100 && qAlpha(image.pixel(x, y)) > 200) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

} // namespace

TEST(QVLabelEditorFields, ATextEditedAtTwoHundredPercentIsDrawnAndClickedAtThatZoom)
{
    LabelWindow w;
    w.showEditor();
    w.canvas().setScale(200);
    w.settle();
    std::shared_ptr<QVLabelText> text;
    QVLabelTextView *editor = editFields(w, text, QStringLiteral("[Nom] et [Ville]"));
    ASSERT_TRUE(editor);
    // The editor covers the zoomed graphic.
    const QRect over = w.canvas().pointsToWidget().mapRect(text->bounds()).toAlignedRect();
    EXPECT_TRUE(over.adjusted(-1, -1, 1, 1).contains(editor->geometry())) << editor->geometry().width();
    EXPECT_GT(editor->geometry().width(), over.width() - 8);
    EXPECT_EQ(editor->zoom(), 2.0);
    // Its text twice as wide as at 100 %.
    editor->selectAll();
    editor->moveCursor(QTextCursor::End);
    const QPair<int, int> zoomed = inkColumns(editor->viewport());
    editor->setZoom(1);
    const QPair<int, int> actual = inkColumns(editor->viewport());
    editor->setZoom(2);
    ASSERT_GT(actual.second, actual.first);
    EXPECT_NEAR(double(zoomed.second - zoomed.first) / (actual.second - actual.first), 2.0, 0.15);
    EXPECT_NEAR(zoomed.first, 2 * actual.first, 3);

    // A click on the second field, where it shows, opens its menu.
    const QList<QVLabelTextView::TokenPlace> places = editor->tokenPlaces();
    ASSERT_EQ(places.size(), 2);
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier,
                      (places.at(1).rect.center() * 2).toPoint());
    QMenu *menu = editor->findChild<QMenu *>(QStringLiteral("QVLabelTextTokenMenu"));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());
    QAction *checked = nullptr;
    for (QAction *item : menu->actions())
        if (item->isChecked())
            checked = item;
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->text(), QStringLiteral("Ville"));
    menu->hide();
    // A click between the words puts the insertion point there: after "et".
    QTextCursor after(editor->document());
    after.setPosition(4);
    const QRect caret = editor->cursorRect(after);
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(2 * caret.x() - 1, 2 * caret.center().y()));
    EXPECT_EQ(editor->textCursor().position(), 4);
    w.canvas().endEditing();
}

// A text of fields being edited, then Objet › Image… over it: the picture,
// the newer graphic, lies over the text's fields on the canvas and takes
// the clicks and double-clicks that land there; the text keeps what was
// typed as a step of its own.
TEST(QVLabelEditorFields, APictureAddedOverAnEditedTextTakesItsPlaceOnTop)
{
    LabelWindow w;
    w.showEditor();
    std::shared_ptr<QVLabelText> text;
    QVLabelTextView *editor = editFields(w, text, QStringLiteral("[Nom] [Ville]"));
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, QStringLiteral(" !"));
    w.settle();
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.png"));
    QImage yellow(2000, 1200, QImage::Format_RGB32);
    yellow.fill(Qt::yellow);
    ASSERT_TRUE(yellow.save(photo));
    w.presenter().answerOpenPanel({photo});
    w.side().labelCreateGraphic(QStringLiteral("imag"));
    w.presenter().deliverAnswers();
    w.settle();
    ASSERT_EQ(w.controller().graphics().size(), 2);
    const QVLabelGraphicPtr picture = w.controller().graphics().first();
    ASSERT_TRUE(picture->bounds().contains(text->bounds()));
    EXPECT_EQ(w.canvas().editingGraphic(), nullptr);
    EXPECT_TRUE(text->contents().string.endsWith(QStringLiteral(" !")));

    // The canvas as the window shows it: the first field's place is yellow.
    const QPoint field = w.widgetPoint(QPointF(30, 25)).toPoint();
    EXPECT_EQ(w.canvas().grab().toImage().pixelColor(field), QColor(Qt::yellow));
    // A click and a double click there reach what lies on top.
    const auto under = [&w, field] {
        QWidget *child = w.canvas().childAt(field);
        return child && child->isVisible() ? child : static_cast<QWidget *>(&w.canvas());
    };
    QWidget *target = under();
    EXPECT_EQ(target, &w.canvas());
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&w.canvas(), field));
    w.settle();
    EXPECT_TRUE(w.canvas().graphicIsSelected(picture.get()));
    EXPECT_FALSE(w.canvas().graphicIsSelected(text.get()));
    target = under();
    QTest::mouseDClick(target, Qt::LeftButton, {}, target->mapFrom(&w.canvas(), field));
    w.settle();
    EXPECT_EQ(w.canvas().editingGraphic(), nullptr);
    EXPECT_TRUE(w.canvas().graphicIsSelected(picture.get()));

    // Undo takes the selections and the picture away, what was typed
    // staying until the next step back.
    while (w.controller().graphics().size() == 2 && w.undo().canUndo())
        w.undo().undo();
    w.settle();
    EXPECT_EQ(w.controller().graphics().size(), 1);
    EXPECT_TRUE(text->contents().string.endsWith(QStringLiteral(" !")));
    w.undo().undo();
    EXPECT_FALSE(text->contents().string.endsWith(QStringLiteral(" !")));
}
