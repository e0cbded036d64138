/*
 * Builds the buttons and menus of a design's editor and keeps them in step with what is selected
 * on the canvas. Creation, alignment and stacking commands go to the canvas; locking, grouping,
 * masking and text position go to the controller, whose selectionDidChange signal comes back here
 * to enable or disable the buttons. The token menu is refilled just before use, from the list's
 * columns or from the text functions. The constructor makes all the widgets, and addButtons then
 * lays them out in a row. Filling a pop-up with designs stands apart and uses none of this state.
 */
#include "designs/QVDesignEditorBar.h"

#include "controls/QVActionButton.h"
#include "controls/QVActionMenuButton.h"
#include "designs/QVDesignController.h"
#include "designs/QVLabelGraphicView.h"
#include "document/QVComponentMenus.h"
#include "document/QVListDocument.h"
#include "graphics/QVLabelText.h"
#include "graphics/QVLabelTextFunctions.h"
#include "model/QVColumn.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "values/QVTextFolding.h"
#include "values/gui/QVAlert.h"
#include "values/gui/QVMenuAdditions.h"
#include "values/gui/QVMenuMnemonics.h"
#include "values/gui/QVOpenPanel.h"
#include "values/gui/QVSheetPresenter.h"
#include "window/QVDocumentHost.h"

#include <QComboBox>
#include <QFileInfo>
#include <QImageReader>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QSpacerItem>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <optional>

// The French words go along as the value for a key without a translation. Both texts are read as
// UTF-8, since the words hold accents and typographic signs.
QString QVDesignEditorBar::text(const char *key, const char *french)
{
    return QVBundle::mainBundle().localizedStringForKeyValueTable(QString::fromUtf8(key),
                                                                  QString::fromUtf8(french));
}

// Shared by the creation menu and the mask menu, so that a shape bears the same name in both. A
// tag outside the table is shown as it is.
QString QVDesignEditorBar::graphicTitle(const QString &tag)
{
    static const std::pair<const char *, const char *> titles[] = {
        {"text", "Texte"},    {"rect", "Rectangle"}, {"recr", "Rectangle arrondi"},
        {"circ", "Ovale"},    {"tria", "Triangle"},  {"trir", "Triangle rectangle"},
        {"poly", "Polygone"}, {"line", "Ligne"},     {"imag", "Image…"}};
    // The tag completes the key: "recr" gives "Label_Editor_Graphic_recr". The temporary bytes of
    // the key last until text returns, and text makes its own string of them.
    for (const auto &[each, french] : titles)
        if (tag == QLatin1String(each))
            return text(QStringLiteral("Label_Editor_Graphic_%1").arg(tag).toUtf8().constData(), french);
    return tag;
}

QToolButton *QVDesignEditorBar::toolButton(QWidget *parent, const QString &text, const QString &tip,
                                           const QString &icon)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    if (!icon.isEmpty())
        button->setIcon(QIcon::fromTheme(icon));
    // A theme may lack the icon, and a button showing only an icon would then be blank; the text
    // takes over in that case.
    button->setToolButtonStyle(icon.isEmpty() || QIcon::fromTheme(icon).isNull() ? Qt::ToolButtonTextOnly
                                                                                 : Qt::ToolButtonIconOnly);
    // A click must not take the keyboard from the canvas, where a text may be being edited.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Leaves the button without a menu; the caller attaches one. Unlike toolButton it sets no
// icon-only style.
QVActionButton *QVDesignEditorBar::menuButton(QWidget *parent, const QString &text, const QString &tip,
                                              const QString &icon)
{
    auto *button = new QVActionButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    if (!icon.isEmpty())
        button->setIcon(QIcon::fromTheme(icon));
    button->setArrow(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The buttons are children of the given parent widget, not of this object. The kind of tokens
// decides what the token button inserts and, in the text position menu, whether a horizontal part
// can appear.
QVDesignEditorBar::QVDesignEditorBar(QVDocumentHost &document, QVDesignController &controller,
                                     QVLabelGraphicView &canvas, Tokens tokens, QWidget *parent)
    : QObject(parent), mDocument(document), mController(&controller), mCanvas(&canvas), mTokens(tokens)
{
    mGraphicButton =
        menuButton(parent, text("Label_Editor_New_Graphic", "Nouvel objet"),
                   text("Label_Editor_New_Graphic_Tip", "Ajouter un objet"), QStringLiteral("list-add"));
    auto *graphicMenu = new QMenu(mGraphicButton);
    for (const QString &tag : {QStringLiteral("text"), QStringLiteral("rect"), QStringLiteral("recr"),
                               QStringLiteral("circ"), QStringLiteral("tria"), QStringLiteral("trir"),
                               QStringLiteral("poly"), QStringLiteral("line"), QStringLiteral("imag")}) {
        QAction *action = graphicMenu->addAction(graphicTitle(tag));
        action->setData(tag);
        // The tag is captured by value, as the loop's variable is gone when the item is chosen.
        connect(action, &QAction::triggered, this, [this, tag] { createGraphic(tag); });
    }
    mGraphicButton->setMenu(graphicMenu);

    // One button with two uses: a plain click inserts the first token of the menu, and the menu
    // itself offers the others.
    mTokenButton = new QVActionMenuButton(parent);
    if (tokens == Tokens::Columns) {
        mTokenButton->setText(text("Label_Editor_Columns", "Rubriques"));
        mTokenButton->setToolTip(text("Label_Editor_Columns_Tip", "Insérer une rubrique de la liste"));
    } else {
        mTokenButton->setText(text("Sheet_Editor_Functions", "Fonctions"));
        mTokenButton->setToolTip(text("Sheet_Editor_Functions_Tip", "Insérer le numéro de page, la date…"));
    }
    mTokenButton->setArrow(true);
    mTokenButton->setFocusPolicy(Qt::NoFocus);
    auto *tokenMenu = new QMenu(mTokenButton);
    // Refilled before a click or a hold uses it, and whenever it shows.
    connect(mTokenButton, &QVActionMenuButton::willShowMenu, this,
            [this, tokenMenu] { updateTokenMenu(tokenMenu); });
    connect(tokenMenu, &QMenu::aboutToShow, this, [this, tokenMenu] { updateTokenMenu(tokenMenu); });
    connect(mTokenButton, &QVActionMenuButton::clicked, this, &QVDesignEditorBar::insertFirstToken);
    mTokenButton->setMenu(tokenMenu);

    mAlignButton = menuButton(parent, text("Label_Editor_Align", "Aligner"),
                              text("Label_Editor_Align_Tip", "Aligner les objets"));
    auto *alignMenu = new QMenu(mAlignButton);
    using Command = void (QVLabelGraphicView::*)();
    // The first text of a row is only the key of its title; what runs is the member pointer in the
    // third place. A new alignment needs one more row and nothing else.
    const std::tuple<const char *, const char *, Command> aligns[] = {
        {"alignLeftEdges:", "Bords gauches", &QVLabelGraphicView::alignLeftEdges},
        {"alignRightEdges:", "Bords droits", &QVLabelGraphicView::alignRightEdges},
        {"alignTopEdges:", "Bords supérieurs", &QVLabelGraphicView::alignTopEdges},
        {"alignBottomEdges:", "Bords inférieurs", &QVLabelGraphicView::alignBottomEdges},
        {"alignHorizontalCenters:", "Centres horizontaux", &QVLabelGraphicView::alignHorizontalCenters},
        {"alignVerticalCenters:", "Centres verticaux", &QVLabelGraphicView::alignVerticalCenters},
        {"makeSameWidth:", "Même largeur", &QVLabelGraphicView::makeSameWidth},
        {"makeSameHeight:", "Même hauteur", &QVLabelGraphicView::makeSameHeight}};
    for (const auto &[action, french, command] : aligns) {
        QAction *item = alignMenu->addAction(text(action, french));
        // Copied: a structured binding cannot be captured by every compiler.
        connect(item, &QAction::triggered, this, [this, call = command] {
            if (mCanvas)
                (mCanvas.data()->*call)();
        });
    }
    mAlignButton->setMenu(alignMenu);

    mVerticalAlignButton = menuButton(parent, text("Label_Editor_Vertical_Align", "Position du texte"),
                                      text("Label_Editor_Vertical_Align_Tip", "Position verticale du texte"));
    // Left empty here and filled by rebuildTextPositionMenu, which uses the menu without testing
    // for null; it therefore has to be attached before the first refresh at the end of the
    // constructor.
    mVerticalAlignButton->setMenu(new QMenu(mVerticalAlignButton));

    mBringToFrontButton = toolButton(parent, text("Label_Editor_Front", "Devant"),
                                     text("Label_Editor_Front_Tip", "Mettre au premier plan"));
    mSendToBackButton = toolButton(parent, text("Label_Editor_Back", "Derrière"),
                                   text("Label_Editor_Back_Tip", "Mettre à l’arrière-plan"));
    mGroupButton = toolButton(parent, text("Label_Editor_Group", "Grouper"),
                              text("Label_Editor_Group_Tip", "Grouper les objets"));
    mUngroupButton = toolButton(parent, text("Label_Editor_Ungroup", "Dégrouper"),
                                text("Label_Editor_Ungroup_Tip", "Dégrouper"));
    mLockButton = toolButton(parent, text("Label_Editor_Lock", "Verrouiller"),
                             text("Label_Editor_Lock_Tip", "Verrouiller les objets"));
    mUnlockButton = toolButton(parent, text("Label_Editor_Unlock", "Déverrouiller"),
                               text("Label_Editor_Unlock_Tip", "Déverrouiller les objets"));

    // A picture is masked with one of the shapes; its mask comes off again.
    mMaskButton = menuButton(parent, text("Label_Editor_Mask", "Masquer"),
                             text("Label_Editor_Mask_Tip", "Découper l’image selon une forme"));
    auto *maskMenu = new QMenu(mMaskButton);
    // Taken from the list that maskSelection checks against, so the menu offers no shape it would
    // turn down.
    for (const QString &tag : QVDesignController::maskShapeTags()) {
        QAction *item = maskMenu->addAction(graphicTitle(tag));
        item->setData(tag);
        // The controller is the connection's context, so the connection goes when the controller
        // does and the captured reference is not used afterwards.
        connect(item, &QAction::triggered, &controller,
                [&controller, tag] { controller.maskSelection(tag); });
    }
    mMaskButton->setMenu(maskMenu);
    mUnmaskButton = toolButton(parent, text("Label_Editor_Unmask", "Démasquer"),
                               text("Label_Editor_Unmask_Tip", "Retirer le masque de l’image"));
    connect(mUnmaskButton, &QToolButton::clicked, &controller, &QVDesignController::unmaskSelection);

    // Stacking belongs to the canvas, while the commands from grouping on belong to the
    // controller. Either way the button only sends the command; its enabled state comes from
    // selectionDidChange.
    connect(mBringToFrontButton, &QToolButton::clicked, &canvas, &QVLabelGraphicView::bringToFront);
    connect(mSendToBackButton, &QToolButton::clicked, &canvas, &QVLabelGraphicView::sendToBack);
    connect(mGroupButton, &QToolButton::clicked, &controller, &QVDesignController::groupSelection);
    connect(mUngroupButton, &QToolButton::clicked, &controller, &QVDesignController::ungroupSelection);
    connect(mLockButton, &QToolButton::clicked, &controller,
            [&controller] { controller.lockSelection(true); });
    connect(mUnlockButton, &QToolButton::clicked, &controller,
            [&controller] { controller.lockSelection(false); });
    // The controller's commands emit this signal once their change is made, so the buttons are
    // read from the new state.
    connect(&controller, &QVDesignController::selectionDidChange, this,
            &QVDesignEditorBar::selectionDidChange);
    // The first refresh gives the buttons their starting state. It touches nearly all of them, so
    // it stays after their creation.
    selectionDidChange();
}

QVDesignEditorBar::~QVDesignEditorBar() = default;

void QVDesignEditorBar::addButtons(QLayout *row)
{
    row->addWidget(mGraphicButton);
    row->addWidget(mTokenButton);
    // Sets the two buttons that add something apart from those that act on the selection. The
    // layout takes ownership of the spacer.
    row->addItem(new QSpacerItem(8, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    // The buttons are of different classes, so the list is typed by their common base.
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{
             mAlignButton, mVerticalAlignButton, mBringToFrontButton, mSendToBackButton, mGroupButton,
             mUngroupButton, mLockButton, mUnlockButton, mMaskButton, mUnmaskButton})
        row->addWidget(button);
}

void QVDesignEditorBar::selectionDidChange()
{
    // The signal can arrive when the canvas or the controller is already gone; the buttons then
    // stay as they are.
    if (!mCanvas || !mController)
        return;
    const QList<QVLabelGraphicPtr> &selection = mCanvas->selectedGraphics();
    const qsizetype n = mController->graphics().size();
    const qsizetype k = selection.size();
    // Stacking needs a graphic that stays where it is: with three graphics, one or two selected
    // enable the button, while all three do not, as there is nothing left to pass over.
    mSendToBackButton->setEnabled(n > 1 && k >= 1 && k < n);
    mBringToFrontButton->setEnabled(n > 1 && k >= 1 && k < n);
    // Alignment is relative, so it takes at least two selected graphics; unlike stacking, it also
    // makes sense with all of them selected.
    mAlignButton->setEnabled(n > 1 && k >= 2);
    rebuildTextPositionMenu();
    // From here on the controller's own tests decide, so the rules about locks, groups and masks
    // are kept in one place.
    mMaskButton->setEnabled(mController->canMaskSelection());
    mUnmaskButton->setEnabled(mController->canUnmaskSelection());
    mLockButton->setEnabled(mController->canLockSelection());
    mUnlockButton->setEnabled(mController->canUnlockSelection());
    mGroupButton->setEnabled(mController->canGroupSelection());
    mUngroupButton->setEnabled(mController->canUngroupSelection());
}

// Run at each change of selection, because both the items and their check marks depend on the
// selected texts. Without a text that can be aligned, the menu stays empty and its button
// disabled.
void QVDesignEditorBar::rebuildTextPositionMenu()
{
    const QList<QVLabelGraphicPtr> &selection = mCanvas->selectedGraphics();
    // The vertical part: the unlocked texts' common position, none when
    // they differ. The horizontal part (sheets): one unlocked text.
    bool vertical = false, mixed = false;
    std::optional<quint32> v;
    for (const QVLabelGraphicPtr &g : selection) {
        if (g->isLocked() || !g->canVerticalAlign())
            continue;
        vertical = true;
        // Each text is compared with the one before it, and `mixed` is never taken back. Positions
        // 0, 2, 2 set it at the second text; the third agrees with the second, but the result
        // stays mixed.
        if (v && *v != g->verticalAlign())
            mixed = true;
        v = g->verticalAlign();
    }
    // Without a common value no item is checked, yet the items remain, so that one choice can
    // bring all the texts to the same position.
    if (mixed)
        v.reset();
    std::optional<quint32> h;
    // The count is tested before first() is called, which needs a selection that is not empty.
    const bool horizontal = mTokens == Tokens::Functions && selection.size() == 1 &&
                            !selection.first()->isLocked() && selection.first()->canHorizontalAlign();
    if (horizontal)
        h = selection.first()->horizontalAlign();
    QMenu *menu = mVerticalAlignButton->menu();
    menu->clear();
    const auto addPart = [this, menu](const char *keyFormat, const char *const french[3],
                                      std::optional<quint32> current, bool isHorizontal) {
        // The stored values are not in the order of the menu: the middle position is 2 and the
        // last one 1. The titles follow this array, so 0, 2, 1 stand for "En haut", "Au milieu",
        // "En bas".
        const quint32 tags[] = {0, 2, 1};
        for (int i = 0; i < 3; ++i) {
            const quint32 tag = tags[i];
            // The tag, not the row, goes into the key: the second vertical item uses
            // "Label_Editor_Vertical_Align_2".
            QAction *item = menu->addAction(
                text(QString::fromLatin1(keyFormat).arg(tag).toUtf8().constData(), french[i]));
            item->setCheckable(true);
            item->setData(tag);
            // An absent current value leaves the item unchecked, which is how differing texts
            // show.
            item->setChecked(current && *current == tag);
            connect(item, &QAction::triggered, this, [this, tag, isHorizontal] {
                if (!mController)
                    return;
                if (isHorizontal)
                    mController->horizontalAlignSelection(tag);
                else
                    mController->verticalAlignSelection(tag);
            });
        }
    };
    static const char *const verticalTitles[3] = {"En haut", "Au milieu", "En bas"};
    static const char *const horizontalTitles[3] = {"À gauche", "Au centre", "À droite"};
    if (vertical)
        addPart("Label_Editor_Vertical_Align_%1", verticalTitles, v, false);
    // The line is drawn only between two parts, so a menu with a single part does not begin or end
    // with it.
    if (vertical && horizontal)
        menu->addSeparator();
    if (horizontal)
        addPart("Label_Editor_Align_Horizontal_%1", horizontalTitles, h, true);
    mVerticalAlignButton->setEnabled(vertical || horizontal);
}

// Looks for the first usable item depth first. The search is a std::function that captures itself
// by reference, which lets it call itself for submenus.
void QVDesignEditorBar::insertFirstToken()
{
    // The menu was refilled as the click ended; an empty one inserts nothing.
    const std::function<QAction *(QMenu *)> first = [&first](QMenu *menu) -> QAction * {
        for (QAction *item : menu->actions()) {
            if (item->isSeparator() || !item->isEnabled())
                continue;
            if (!item->menu())
                return item;
            // A submenu with nothing usable in it does not end the search; the next item is tried.
            if (QAction *inside = first(item->menu()))
                return inside;
        }
        return nullptr;
    };
    // Triggering the item runs the same connection as choosing it from the menu, so a click and a
    // choice insert the token in the same way.
    if (QMenu *menu = mTokenButton->menu())
        if (QAction *item = first(menu))
            item->trigger();
}

// Rebuilds the whole menu each time, so columns added, renamed or removed since the last use are
// taken into account without listening to the list.
void QVDesignEditorBar::updateTokenMenu(QMenu *menu)
{
    menu->clear();
    if (mTokens == Tokens::Functions) {
        QVLabelTextFunctions::sharedManager().fillMenuWithFunctions(menu, nullptr, QByteArray());
        for (QAction *item : menu->actions()) {
            // The function's name and tag are read from the item when it is chosen, so the lambda
            // needs only the item.
            connect(item, &QAction::triggered, this, [this, item] {
                if (mCanvas)
                    mCanvas->createTextTokenFunction(QVMenuAdditions::representedObject(item).toString(),
                                                     quint32(QVMenuAdditions::tag(item)));
            });
        }
        return;
    }
    const QVList &list = mDocument.listDocument().list();
    // A copy is sorted, so the order of the columns in the list itself is left alone.
    std::vector<QVColumnPtr> columns = list.columns();
    // Compared by the rules of the user's language, which place accented letters properly. Columns
    // of equal title keep the list's order, so the menu does not shuffle them from one opening to
    // the next.
    std::stable_sort(columns.begin(), columns.end(), [](const QVColumnPtr &a, const QVColumnPtr &b) {
        return QString::localeAwareCompare(a->titre(), b->titre()) < 0;
    });
    for (const QVColumnPtr &column : columns) {
        const QString title = QVStringAdditions::qvFlattenedColumnName(column->titre());
        QAction *item = menu->addAction(QString());
        // A column's name shows as it is written, its "&" included.
        QVMenuMnemonics::setPlainTitle(item, title);
        // Identifier and title are captured by value, so the item does not depend on the column
        // object staying alive. The identifier also tells apart two columns that have the same
        // title.
        const QString identifier = column->identifier();
        connect(item, &QAction::triggered, this, [this, identifier, title] {
            if (mCanvas)
                mCanvas->createTextTokenColumn(identifier, title);
        });
    }
}

// Clears the selection before anything else, even for an image whose choice the user may then
// cancel.
void QVDesignEditorBar::createGraphic(const QString &tag)
{
    if (!mCanvas)
        return;
    QVLabelGraphicView *canvas = mCanvas;
    canvas->clearSelection();
    // An image needs a file first, so it leaves here and is made later, in the panel's callback;
    // graphicWithTag has no branch for this tag.
    if (tag == QLatin1String("imag")) {
        chooseImage();
        return;
    }
    const QVLabelGraphicPtr graphic = QVDesignController::graphicWithTag(tag);
    if (!graphic)
        return;
    // A new text comes with its word, which the step that makes it holds:
    // the text's own undo, while it is edited, goes back to that word and
    // no further, and Redo of the creation brings the word back.
    if (auto *t = dynamic_cast<QVLabelText *>(graphic.get()); t && t->contents().string.isEmpty())
        t->setContents(text("Label_Editor_New_Text", "Texte"));
    // From here the canvas takes over the new graphic, so whatever it should start with has to be
    // set before this call.
    canvas->createGraphic(graphic);
}

void QVDesignEditorBar::chooseImage()
{
    QStringList patterns;
    // The filter follows the formats Qt can read on the running system: png and jpg would give
    // "*.png *.jpg" inside the brackets.
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    QVOpenPanel panel;
    panel.title = text("Label_Editor_Choose_Image", "Choisir une image");
    panel.nameFilters = {text("Label_Editor_Images", "Images") + QStringLiteral(" (") + patterns.join(u' ') +
                         u')'};
    // The answer can come after the editor has been closed. The weak pointer lets the callback
    // notice this instead of using a destroyed object.
    QPointer<QVDesignEditorBar> self(this);
    mDocument.sheetPresenter().beginOpenPanel(panel, [self](const QStringList &paths) {
        if (!self || !self->mCanvas || paths.isEmpty())
            return;
        // Only the first path is used. A true result ends here; false leads on to the alert.
        if (self->mCanvas->makeNewImageFromContentsOfFile(paths.first(), std::nullopt))
            return;
        // A file that is not a picture this program reads adds nothing: the
        // user hears why.
        QVAlert alert;
        alert.style = QVAlert::Style::Warning;
        // Only the file's name goes into the message, not its folder.
        alert.messageText = qvFormat(
            text("Label_Editor_Not_An_Image_Title", "Le fichier «\u00A0%@\u00A0» n’est pas une image."),
            {QFileInfo(paths.first()).fileName()});
        alert.informativeText =
            text("Label_Editor_Not_An_Image_Text",
                 "Choisissez une image PNG, JPEG, GIF, BMP ou TIFF. Rien n’a été ajouté.");
        alert.buttons = {{QVAlert::okButtonTitle(), QVAlert::DefaultReturn}};
        self->mDocument.sheetPresenter().beginAlert(alert, [](int) {});
    });
}

// Fills the pop-up but selects nothing: it returns the index of the first checked entry, or -1
// without one, and leaves the selection to the caller.
int QVDesignEditorBar::fillDesignPopUp(QComboBox &popUp, const std::vector<QVComponentMenuItem> &items)
{
    // A combo box selects its first item by itself as soon as one is added. The blocker keeps
    // that, and the clearing, from being announced as a choice of the user; it ends on return.
    const QSignalBlocker quiet(&popUp);
    popUp.clear();
    int current = -1;
    using Kind = QVComponentMenuItem::Kind;
    for (const QVComponentMenuItem &entry : items) {
        if (entry.kind == Kind::Separator) {
            // A separator takes an index like any item. None is put at the top of the pop-up,
            // where it would divide nothing.
            if (popUp.count() > 0)
                popUp.insertSeparator(popUp.count());
            continue;
        }
        // Entries of other kinds are left out and take up no index.
        if (entry.kind != Kind::Component && entry.kind != Kind::Customised)
            continue;
        // Read before the item is added, when the count is exactly the index it will get. For A, a
        // separator and a checked B, this gives 2. Later checked entries are ignored.
        if (entry.checked && current < 0)
            current = popUp.count();
        popUp.addItem(entry.title, entry.name);
        const int index = popUp.count() - 1;
        // The name is already the item's default data, so tag and identifier go under roles of
        // their own. A customised entry gets tag 0 whatever its own tag is.
        popUp.setItemData(index, entry.kind == Kind::Customised ? 0 : int(entry.tag), kDesignTagRole);
        popUp.setItemData(index, entry.identifier, kDesignIdentifierRole);
    }
    return current;
}
