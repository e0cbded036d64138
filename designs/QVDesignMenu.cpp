/*
 * Builds the graphics menu of the document window and runs its items on the design canvas being
 * shown. install creates the items once and ties each to a command number; when an item is
 * triggered, it looks up the focused formula text or the shown canvas at that moment and hands
 * over the number. run tests that number against enabledCommands before acting, so the enabled
 * state and the execution follow the same conditions. Commands listed in kCanvasCommands call a
 * canvas method directly, while the rest go through the canvas's controller, its text editor or
 * the colour dialog.
 */
#include "designs/QVDesignMenu.h"

#include "designs/QVDesignController.h"
#include "designs/QVDesignEditorBar.h"
#include "designs/QVLabelGraphicView.h"
#include "document/QVDisplayType.h"
#include "document/QVMenuValidation.h"
#include "formula/views/QVRelation_TextView.h"
#include "graphics/QVLabelText.h"
#include "graphics/QVLabelTextView.h"
#include "graphics/QVPicture.h"
#include "platform/QVBundle.h"
#include "values/gui/QVSheetPresenter.h"
#include "window/QVDocumentCommands.h"
#include "window/QVDocumentHost.h"

#include <QColorDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {

using C = QVMenuCommand;

// The object name install searches for to know whether the bar already has the menu.
constexpr const char *kMenuName = "menuGraphics";

// The canvas of the design editor the window shows; null in the other
// display types.
QVLabelGraphicView *shownCanvas(const QVDocumentHost &document)
{
    // The display type picks the controller to ask for: 3 for the label editor, 5 for the sheet
    // editor. 0 means no design editor is shown and skips the lookup.
    const quint32 type = document.qvDisplayType();
    const quint32 family = type == QVDisplayType::LabelEditor   ? 3
                           : type == QVDisplayType::SheetEditor ? 5
                                                                : 0;
    QVDesignController *controller = family ? document.designController(family) : nullptr;
    // The cast also turns a canvas of another class into null, so callers have a single case to
    // test.
    return controller ? qobject_cast<QVLabelGraphicView *>(controller->canvas()) : nullptr;
}

// The formula text with the focus, where the placeholder items work in
// whatever the window shows; null when the focus is elsewhere.
QVRelation_TextView *focusedFormulaText(const QVDocumentHost &document)
{
    // The window remembers its focused child while a menu is open or another window is active, so
    // picking the item from the menu still finds the text.
    return qobject_cast<QVRelation_TextView *>(document.mainWindow().focusWidget());
}

// The canvas's own commands with their names in its validation.
struct CanvasCommand
{
    // The number is both the item's tag and its bit position; the action string is only the name
    // given to validateAction.
    QVDesignMenu::Command command;
    const char *action;
    void (QVLabelGraphicView::*run)();
};

// enabledCommands and run both walk this table, so a row added here is validated and executed
// without further code. Rows are matched by command, so their order is free; a command without a
// row must be handled in run's switch.
const CanvasCommand kCanvasCommands[] = {
    {QVDesignMenu::Duplicate, "duplicate:", &QVLabelGraphicView::duplicate},
    {QVDesignMenu::MakeNaturalSize, "makeNaturalSize:", &QVLabelGraphicView::makeNaturalSize},
    {QVDesignMenu::GridSelectedGraphics,
     "gridSelectedGraphicsAction:", &QVLabelGraphicView::gridSelectedGraphics},
    {QVDesignMenu::AlignLeftEdges, "alignLeftEdges:", &QVLabelGraphicView::alignLeftEdges},
    {QVDesignMenu::AlignRightEdges, "alignRightEdges:", &QVLabelGraphicView::alignRightEdges},
    {QVDesignMenu::AlignTopEdges, "alignTopEdges:", &QVLabelGraphicView::alignTopEdges},
    {QVDesignMenu::AlignBottomEdges, "alignBottomEdges:", &QVLabelGraphicView::alignBottomEdges},
    {QVDesignMenu::AlignHorizontalCenters,
     "alignHorizontalCenters:", &QVLabelGraphicView::alignHorizontalCenters},
    {QVDesignMenu::AlignVerticalCenters, "alignVerticalCenters:", &QVLabelGraphicView::alignVerticalCenters},
    {QVDesignMenu::MakeSameWidth, "makeSameWidth:", &QVLabelGraphicView::makeSameWidth},
    {QVDesignMenu::MakeSameHeight, "makeSameHeight:", &QVLabelGraphicView::makeSameHeight},
    {QVDesignMenu::BringToFront, "bringToFront:", &QVLabelGraphicView::bringToFront},
    {QVDesignMenu::SendToBack, "sendToBack:", &QVLabelGraphicView::sendToBack},
};

// The cast comes before the shift so that it is done in 64 bits. A command must lie between 0 and
// 63; the last one, PreviousPlaceholder, is 26. Group, for example, is 13 and gives 0x2000.
quint64 bit(int command)
{
    return quint64(1) << command;
}

// The text colour chooser, on the window; the chosen colour goes to the
// texts of the canvas then shown.
void chooseTextColor(QVDocumentHost &document, QVLabelGraphicView &canvas)
{
    // The dialog opens on the first coloured run of the first selected text. It opens on black
    // when no run has a colour, when no text is selected, or while a text is edited in place.
    QColor current = Qt::black;
    const QList<std::shared_ptr<QVLabelText>> texts = canvas.selectedTexts();
    if (!canvas.textEditor() && !texts.isEmpty())
        for (const QVAttributedRun &run : texts.first()->contents().runs)
            if (run.hasColor) {
                current = QVPicture::colorFromValue(run.color);
                break;
            }
    auto *dialog = new QColorDialog(current, &document.mainWindow());
    dialog->setObjectName(QStringLiteral("QVTextColorDialog"));
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    dialog->setWindowTitle(QVDesignEditorBar::text("Label_Editor_Text_Color_Title", "Couleur du texte"));
    // The callback runs when the dialog ends, and the canvas may have been destroyed by then,
    // hence a guarded pointer instead of the reference.
    QPointer<QVLabelGraphicView> target(&canvas);
    document.sheetPresenter().beginSheet(dialog, [dialog, target](int result) {
        // selectedColor is set only once the user has confirmed a colour; otherwise the colour
        // currently displayed is taken. It is used below only if the dialog was accepted.
        const QColor chosen =
            dialog->selectedColor().isValid() ? dialog->selectedColor() : dialog->currentColor();
        dialog->deleteLater();
        if (result == QDialog::Accepted && target)
            target->changeTextColor(chosen);
    });
}

} // namespace

// Starts from no command and adds a bit for each positive answer, so whatever nobody vouches for
// stays off. run relies on this: a bit also promises that the object needed by the command exists.
quint64 QVDesignMenu::enabledCommands(const QVLabelGraphicView &canvas)
{
    quint64 enabled = 0;
    for (const CanvasCommand &each : kCanvasCommands)
        if (canvas.validateAction(QString::fromLatin1(each.action)))
            enabled |= bit(each.command);
    // Without a controller the group, lock and mask bits stay clear, which lets run use the
    // controller without a null test.
    if (const QVDesignController *controller = canvas.controller()) {
        const std::pair<Command, bool> answers[] = {
            {Group, controller->canGroupSelection()},   {Ungroup, controller->canUngroupSelection()},
            {Lock, controller->canLockSelection()},     {Unlock, controller->canUnlockSelection()},
            {Unmask, controller->canUnmaskSelection()},
        };
        for (const auto &[command, can] : answers)
            if (can)
                enabled |= bit(command);
        // One answer covers all the shapes: bits 17 to 22 are set together.
        if (controller->canMaskSelection())
            for (int shape = MaskFirst; shape <= MaskLast; ++shape)
                enabled |= bit(shape);
    }
    if (canvas.canChangeTextAttributes())
        enabled |= bit(TextColor);
    // These two bits require a text being edited in place, since run calls its editor directly.
    if (canvas.textEditor())
        enabled |= bit(NextPlaceholder) | bit(PreviousPlaceholder);
    return enabled;
}

void QVDesignMenu::run(QVLabelGraphicView &canvas, int command)
{
    // The menu's state may be older than the selection, so the test is made again here. With no
    // text in edition, for example, NextPlaceholder stops at this line and never reaches the null
    // editor.
    if (!(enabledCommands(canvas) & bit(command)))
        return;
    for (const CanvasCommand &each : kCanvasCommands)
        if (each.command == command) {
            (canvas.*each.run)();
            return;
        }
    // May be null for TextColor and the placeholder commands, which don't use it. The other cases
    // are reached only when enabledCommands found a controller.
    QVDesignController *controller = canvas.controller();
    switch (command) {
    case Group:
        controller->groupSelection();
        break;
    case Ungroup:
        controller->ungroupSelection();
        break;
    case Lock:
    // One controller call serves both directions: true locks, false unlocks.
    case Unlock:
        controller->lockSelection(command == Lock);
        break;
    case Unmask:
        controller->unmaskSelection();
        break;
    case NextPlaceholder:
        canvas.textEditor()->qvFormuleParameterNext();
        break;
    case PreviousPlaceholder:
        canvas.textEditor()->qvFormuleParameterPrevious();
        break;
    case TextColor:
        if (QVDocumentHost *document = canvas.document())
            chooseTextColor(*document, canvas);
        break;
    default:
        // The shape is found by its distance from MaskFirst: command 19 less 17 gives index 2 in
        // maskShapeTags. The order of the tags therefore decides which shape an item applies.
        if (command >= MaskFirst && command <= MaskLast)
            controller->maskSelection(QVDesignController::maskShapeTags().value(command - MaskFirst));
        break;
    }
}

void QVDesignMenu::install(QVDocumentHost &document)
{
    QMenuBar *bar = document.mainWindow().menuBar();
    // A second call must stop here, or the items, shortcuts and state filler would be added twice.
    if (bar->findChild<QMenu *>(QLatin1String(kMenuName)))
        return;
    QVDocumentCommands &commands = document.commands();
    auto *menu = new QMenu(QVDesignEditorBar::text("Label_Editor_Menu", "Objet"), bar);
    menu->setObjectName(QLatin1String(kMenuName));
    // Beside the View menu, after the list's.
    QMenu *display = commands.menuNamed(QStringLiteral("menuDisplay"));
    // The menu goes just before the View menu; when that one isn't found, the null action makes Qt
    // append it at the end of the bar.
    bar->insertMenu(display ? display->menuAction() : nullptr, menu);
    commands.watchMenu(menu);
    // The callbacks below are kept by the commands object and run later, so they test this guarded
    // pointer before using the document.
    QPointer<QVDocumentHost> owner(&document);
    // Turns on the placeholder items for a focused formula text, even when no design canvas is
    // shown. The bits are added with OR to keep those already in the state.
    commands.addMenuStateFiller([owner](QVMenuState &state) {
        if (owner && focusedFormulaText(*owner))
            state.focusedTextCommands |= bit(NextPlaceholder) | bit(PreviousPlaceholder);
    });
    // Adds one item whose command number serves both as its tag and as the argument of its action.
    // The item is returned so that the mask loop can give it another title.
    const auto add = [&](QMenu *into, const char *key, const char *french, int command,
                         const QKeySequence &shortcut = {}) {
        QVCommandAction *item = commands.addCommand(
            into, key, C::GraphicCommand, command,
            [owner, command] {
                if (!owner)
                    return;
                // A focused formula text takes the placeholder commands before the canvas does.
                // Any other command still goes to the shown canvas, even with the focus in a
                // formula, and does nothing when there is no canvas.
                if (QVRelation_TextView *formula = focusedFormulaText(*owner);
                    formula && (command == NextPlaceholder || command == PreviousPlaceholder)) {
                    if (command == NextPlaceholder)
                        formula->qvFormuleParameterNext();
                    else
                        formula->qvFormuleParameterPrevious();
                } else if (QVLabelGraphicView *canvas = shownCanvas(*owner)) {
                    QVDesignMenu::run(*canvas, command);
                }
            },
            shortcut);
        item->setText(QVDesignEditorBar::text(key, french));
        return item;
    };
    add(menu, "Label_Editor_Menu_Duplicate", "Dupliquer", Duplicate, QKeySequence(Qt::CTRL | Qt::Key_D));
    add(menu, "Label_Editor_Menu_Natural_Size", "Taille naturelle", MakeNaturalSize,
        QKeySequence(Qt::CTRL | Qt::Key_0));
    add(menu, "Label_Editor_Menu_Grid", "Aligner sur la grille", GridSelectedGraphics,
        QKeySequence(Qt::CTRL | Qt::Key_K));
    QMenu *align = commands.addSubMenu(menu, "Label_Editor_Align", 0, "menuGraphicsAlign");
    align->setTitle(QVDesignEditorBar::text("Label_Editor_Align", "Aligner"));
    if (QAction *parent = align->menuAction())
        parent->setText(align->title());
    // The keys of these items match the action names in kCanvasCommands, but here they serve for
    // the text; the command number is what links an item to its row.
    add(align, "alignLeftEdges:", "Bords gauches", AlignLeftEdges);
    add(align, "alignRightEdges:", "Bords droits", AlignRightEdges);
    add(align, "alignTopEdges:", "Bords supérieurs", AlignTopEdges);
    add(align, "alignBottomEdges:", "Bords inférieurs", AlignBottomEdges);
    add(align, "alignHorizontalCenters:", "Centres horizontaux", AlignHorizontalCenters);
    add(align, "alignVerticalCenters:", "Centres verticaux", AlignVerticalCenters);
    align->addSeparator();
    add(align, "makeSameWidth:", "Même largeur", MakeSameWidth);
    add(align, "makeSameHeight:", "Même hauteur", MakeSameHeight);
    menu->addSeparator();
    add(menu, "Label_Editor_Menu_Front", "Mettre au premier plan", BringToFront,
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    add(menu, "Label_Editor_Menu_Back", "Mettre à l’arrière-plan", SendToBack,
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B));
    menu->addSeparator();
    // No keys: Ctrl+Alt+G shows the grid, and Ctrl+G and Ctrl+Shift+G find
    // on the desktops that use them.
    add(menu, "Label_Editor_Group", "Grouper", Group);
    add(menu, "Label_Editor_Ungroup", "Dégrouper", Ungroup);
    add(menu, "Label_Editor_Lock", "Verrouiller", Lock);
    add(menu, "Label_Editor_Unlock", "Déverrouiller", Unlock);
    menu->addSeparator();
    QMenu *mask = commands.addSubMenu(menu, "Label_Editor_Menu_Mask", 0, "menuGraphicsMask");
    mask->setTitle(QVDesignEditorBar::text("Label_Editor_Menu_Mask", "Masquer avec"));
    if (QAction *parent = mask->menuAction())
        parent->setText(mask->title());
    // Makes six items, MaskFirst to MaskLast, each taking the tag at its own offset, the same
    // index run uses. Changing the number of shapes means changing MaskLast along with
    // maskShapeTags.
    for (int shape = MaskFirst; shape <= MaskLast; ++shape) {
        const QString tag = QVDesignController::maskShapeTags().value(shape - MaskFirst);
        // No text key is passed, because the title comes from the shape's tag on the next line.
        QVCommandAction *item = add(mask, "", "", shape);
        item->setText(QVDesignEditorBar::graphicTitle(tag));
    }
    add(menu, "Label_Editor_Unmask", "Démasquer", Unmask);
    menu->addSeparator();
    add(menu, "Label_Editor_Menu_Text_Color", "Couleur du texte…", TextColor,
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    // The keys of the formula text's placeholders, for the label texts too.
    add(menu, "Label_Editor_Menu_Next_Placeholder", "Paramètre suivant", NextPlaceholder,
        QVRelation_TextView::parameterNextShortcut());
    add(menu, "Label_Editor_Menu_Previous_Placeholder", "Paramètre précédent", PreviousPlaceholder,
        QVRelation_TextView::parameterPreviousShortcut());
}
