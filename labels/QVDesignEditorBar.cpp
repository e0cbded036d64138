/*
 * Builds the buttons with which a design is edited on its canvas and keeps their state in step
 * with the selection. The constructor makes the buttons and connects them to the canvas or the
 * controller, and addButtons then places them in the caller's row. At each selection change the
 * controller announces, the enabled states are computed afresh and the text position menu is
 * rebuilt, while the token menu is filled again whenever it opens. The token kind given at
 * construction decides whether that menu offers the list's columns or functions, and whether
 * horizontal text positions are offered.
 */
#include "labels/QVDesignEditorBar.h"

#include "document/QVComponentMenus.h"
#include "document/QVListDocument.h"
#include "graphics/QVLabelCircle.h"
#include "graphics/QVLabelLine.h"
#include "graphics/QVLabelPolygon.h"
#include "graphics/QVLabelRectangle.h"
#include "graphics/QVLabelRectangleRounded.h"
#include "graphics/QVLabelText.h"
#include "graphics/QVLabelTextFunctions.h"
#include "graphics/QVLabelTextView.h"
#include "graphics/QVLabelTriangle.h"
#include "graphics/QVLabelTriangleRight.h"
#include "labels/QVDesignController.h"
#include "labels/QVLabelGraphicView.h"
#include "model/QVColumn.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "values/QVTextFolding.h"
#include "values/gui/QVMenuAdditions.h"
#include "window/QVDocument.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImageReader>
#include <QMainWindow>
#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <optional>

// Both arguments are read as UTF-8, so French wordings with accents can be written directly in the
// calls.
QString QVDesignEditorBar::text(const char *key, const char *french)
{
    return QVBundle::mainBundle().localizedStringForKeyValueTable(QString::fromUtf8(key),
                                                                  QString::fromUtf8(french));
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
    // An icon name the current theme does not know gives a null icon. The button then shows its
    // text, as it does without an icon name, so it never comes out blank.
    button->setToolButtonStyle(icon.isEmpty() || QIcon::fromTheme(icon).isNull() ? Qt::ToolButtonTextOnly
                                                                                 : Qt::ToolButtonIconOnly);
    // A click leaves the keyboard focus where it was, for instance in a text being edited on the
    // canvas.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The buttons are children of the given parent, while this object only holds pointers to them. The
// last line calls selectionDidChange, which touches nearly all of them, so a new button whose
// state depends on the selection must be created before it.
QVDesignEditorBar::QVDesignEditorBar(QVDocument &document, QVDesignController &controller,
                                     QVLabelGraphicView &canvas, Tokens tokens, QWidget *parent)
    : QObject(parent), mDocument(document), mController(&controller), mCanvas(&canvas), mTokens(tokens)
{
    mGraphicButton =
        toolButton(parent, text("Label_Editor_New_Graphic", "Nouvel objet"),
                   text("Label_Editor_New_Graphic_Tip", "Ajouter un objet"), QStringLiteral("list-add"));
    // Overrides the style toolButton chose, so that the title stays visible even when the theme
    // has the icon.
    mGraphicButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    mGraphicButton->setPopupMode(QToolButton::InstantPopup);
    auto *graphicMenu = new QMenu(mGraphicButton);
    // These tags are the ones createGraphic compares. A kind added here needs a branch there, or
    // its item would only clear the selection. The tag also makes the key of the title: "rect"
    // gives Label_Editor_Graphic_rect.
    const std::pair<const char *, const char *> kinds[] = {
        {"text", "Texte"},    {"rect", "Rectangle"}, {"recr", "Rectangle arrondi"},
        {"circ", "Ovale"},    {"tria", "Triangle"},  {"trir", "Triangle rectangle"},
        {"poly", "Polygone"}, {"line", "Ligne"},     {"imag", "Image…"}};
    for (const auto &[tag, french] : kinds) {
        QAction *action = graphicMenu->addAction(
            text(QStringLiteral("Label_Editor_Graphic_%1").arg(QString::fromLatin1(tag)).toUtf8().constData(),
                 french));
        action->setData(QString::fromLatin1(tag));
        // The tag is copied into a string of the handler's own, since the loop variable is gone by
        // the time the item is chosen.
        connect(action, &QAction::triggered, this,
                [this, tag = QString::fromLatin1(tag)] { createGraphic(tag); });
    }
    mGraphicButton->setMenu(graphicMenu);

    if (tokens == Tokens::Columns)
        mTokenButton = toolButton(parent, text("Label_Editor_Columns", "Rubriques"),
                                  text("Label_Editor_Columns_Tip", "Insérer une rubrique de la liste"));
    else
        mTokenButton = toolButton(parent, text("Sheet_Editor_Functions", "Fonctions"),
                                  text("Sheet_Editor_Functions_Tip", "Insérer le numéro de page, la date…"));
    mTokenButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    mTokenButton->setPopupMode(QToolButton::InstantPopup);
    auto *tokenMenu = new QMenu(mTokenButton);
    // Filled at opening and not now, so that the menu shows the list's columns as they are at that
    // moment.
    connect(tokenMenu, &QMenu::aboutToShow, this, [this, tokenMenu] { updateTokenMenu(tokenMenu); });
    mTokenButton->setMenu(tokenMenu);

    mAlignButton = toolButton(parent, text("Label_Editor_Align", "Aligner"),
                              text("Label_Editor_Align_Tip", "Aligner les objets"));
    mAlignButton->setPopupMode(QToolButton::InstantPopup);
    auto *alignMenu = new QMenu(mAlignButton);
    using Command = void (QVLabelGraphicView::*)();
    // Each row pairs a title with a canvas method taking no argument, so a new alignment needs
    // only a row here.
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

    mVerticalAlignButton = toolButton(parent, text("Label_Editor_Vertical_Align", "Position du texte"),
                                      text("Label_Editor_Vertical_Align_Tip", "Position verticale du texte"));
    mVerticalAlignButton->setPopupMode(QToolButton::InstantPopup);
    // Left empty here. rebuildTextPositionMenu clears and fills this same menu, so it has to exist
    // before the first selectionDidChange.
    mVerticalAlignButton->setMenu(new QMenu(mVerticalAlignButton));

    mBringToFrontButton = toolButton(parent, text("Label_Editor_Front", "Devant"),
                                     text("Label_Editor_Front_Tip", "Mettre au premier plan"));
    mSendToBackButton = toolButton(parent, text("Label_Editor_Back", "Derrière"),
                                   text("Label_Editor_Back_Tip", "Mettre à l'arrière-plan"));
    mGroupButton = toolButton(parent, text("Label_Editor_Group", "Grouper"),
                              text("Label_Editor_Group_Tip", "Grouper les objets"));
    mUngroupButton = toolButton(parent, text("Label_Editor_Ungroup", "Dégrouper"),
                                text("Label_Editor_Ungroup_Tip", "Dégrouper"));
    mLockButton = toolButton(parent, text("Label_Editor_Lock", "Verrouiller"),
                             text("Label_Editor_Lock_Tip", "Verrouiller les objets"));
    mUnlockButton = toolButton(parent, text("Label_Editor_Unlock", "Déverrouiller"),
                               text("Label_Editor_Unlock_Tip", "Déverrouiller les objets"));

    connect(mBringToFrontButton, &QToolButton::clicked, &canvas, &QVLabelGraphicView::bringToFront);
    connect(mSendToBackButton, &QToolButton::clicked, &canvas, &QVLabelGraphicView::sendToBack);
    connect(mGroupButton, &QToolButton::clicked, &controller, &QVDesignController::groupSelection);
    connect(mUngroupButton, &QToolButton::clicked, &controller, &QVDesignController::ungroupSelection);
    // The lambda holds the controller by reference. The controller is also the context of the
    // connection, so Qt drops the connection when the controller is destroyed and the reference is
    // not used afterwards.
    connect(mLockButton, &QToolButton::clicked, &controller,
            [&controller] { controller.lockSelection(true); });
    connect(mUnlockButton, &QToolButton::clicked, &controller,
            [&controller] { controller.lockSelection(false); });
    connect(&controller, &QVDesignController::selectionDidChange, this,
            &QVDesignEditorBar::selectionDidChange);
    // No signal has come yet, so the first state is computed by hand.
    selectionDidChange();
}

QVDesignEditorBar::~QVDesignEditorBar() = default;

// The gap sets the two buttons that insert something apart from those that act on the selection.
void QVDesignEditorBar::addButtons(QHBoxLayout *row)
{
    row->addWidget(mGraphicButton);
    row->addWidget(mTokenButton);
    row->addSpacing(8);
    for (QToolButton *button : {mAlignButton, mVerticalAlignButton, mBringToFrontButton, mSendToBackButton,
                                mGroupButton, mUngroupButton, mLockButton, mUnlockButton})
        row->addWidget(button);
}

// Works from n, the number of graphics in the design, and k, the number selected. One selected
// graphic is judged by its own abilities, several by what they have in common.
void QVDesignEditorBar::selectionDidChange()
{
    if (!mCanvas || !mController)
        return;
    const QList<QVLabelGraphicPtr> &selection = mCanvas->selectedGraphics();
    const qsizetype n = mController->graphics().size();
    const qsizetype k = selection.size();
    // Moving to the back or front needs a graphic that is not selected to pass over. With 5
    // graphics, a selection of 2 enables both buttons, but a selection of all 5 disables them.
    mSendToBackButton->setEnabled(n > 1 && k >= 1 && k < n);
    mBringToFrontButton->setEnabled(n > 1 && k >= 1 && k < n);
    mAlignButton->setEnabled(n > 1 && k >= 2);
    rebuildTextPositionMenu();
    // On an empty selection any_of answers false, for this test and the next.
    const bool anyUnlocked =
        std::any_of(selection.begin(), selection.end(), [](const auto &g) { return !g->isLocked(); });
    const bool anyLocked =
        std::any_of(selection.begin(), selection.end(), [](const auto &g) { return g->isLocked(); });
    // A group is a single graphic here, so ungrouping is offered only for a selection of one, and
    // grouping only for two or more.
    if (k == 1) {
        const QVLabelGraphicPtr &g = selection.first();
        mLockButton->setEnabled(g->canLock() && !g->isLocked());
        mUnlockButton->setEnabled(g->canLock() && g->isLocked());
        mGroupButton->setEnabled(false);
        mUngroupButton->setEnabled(g->isGrouped() && !g->isLocked());
    } else {
        // A mixed selection enables both buttons: with one locked graphic among three, Lock serves
        // the other two and Unlock the one.
        mLockButton->setEnabled(k >= 2 && anyUnlocked);
        mUnlockButton->setEnabled(k >= 2 && anyLocked);
        // all_of is true on an empty list, so it is the test on k that keeps Group disabled when
        // nothing is selected.
        mGroupButton->setEnabled(k >= 2 && std::all_of(selection.begin(), selection.end(), [](const auto &g) {
                                     return !g->isLocked() && g->canGroup();
                                 }));
        mUngroupButton->setEnabled(false);
    }
}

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
        // Comparing with the previous text is enough, as positions that are not all equal must
        // differ somewhere between neighbours: 0, 0, 1 is found mixed at the third.
        if (v && *v != g->verticalAlign())
            mixed = true;
        v = g->verticalAlign();
    }
    // Without a value no item is checked, but the part is still offered, so that one choice can
    // bring the texts together.
    if (mixed)
        v.reset();
    std::optional<quint32> h;
    // The size is tested before first() is called, which is not allowed on an empty list.
    const bool horizontal = mTokens == Tokens::Functions && selection.size() == 1 &&
                            !selection.first()->isLocked() && selection.first()->canHorizontalAlign();
    if (horizontal)
        h = selection.first()->horizontalAlign();
    QMenu *menu = mVerticalAlignButton->menu();
    // The menu owns the actions it made, so this deletes them along with their connections, and
    // handlers do not pile up from one selection to the next.
    menu->clear();
    const auto addPart = [this, menu](const char *keyFormat, const char *const french[3],
                                      std::optional<quint32> current, bool isHorizontal) {
        // The tags follow the order on screen, not their numeric order: the middle is 2 and the
        // end is 1. For i = 1 the vertical part gets "Au milieu", tag 2 and the key
        // Label_Editor_Vertical_Align_2. The titles below must keep this same order.
        const quint32 tags[] = {0, 2, 1};
        for (int i = 0; i < 3; ++i) {
            const quint32 tag = tags[i];
            QAction *item = menu->addAction(
                text(QString::fromLatin1(keyFormat).arg(tag).toUtf8().constData(), french[i]));
            item->setCheckable(true);
            item->setData(tag);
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
    if (vertical && horizontal)
        menu->addSeparator();
    if (horizontal)
        addPart("Label_Editor_Align_Horizontal_%1", horizontalTitles, h, true);
    // With neither part the menu is empty, so the button is disabled rather than opening nothing.
    mVerticalAlignButton->setEnabled(vertical || horizontal);
}

// Clears the menu first, so that repeated openings do not add the same items twice. Functions come
// ready made from their manager; columns are built here from the document's list.
void QVDesignEditorBar::updateTokenMenu(QMenu *menu)
{
    menu->clear();
    if (mTokens == Tokens::Functions) {
        QVLabelTextFunctions::sharedManager().fillMenuWithFunctions(menu, nullptr, QByteArray());
        for (QAction *item : menu->actions()) {
            // The name and number of the function are read from the item only when it is chosen.
            // The raw pointer is good then, since it is the item itself that sends the signal.
            connect(item, &QAction::triggered, this, [this, item] {
                if (mCanvas)
                    mCanvas->createTextTokenFunction(QVMenuAdditions::representedObject(item).toString(),
                                                     quint32(QVMenuAdditions::tag(item)));
            });
        }
        return;
    }
    const QVList &list = mDocument.listDocument().list();
    // A copy, so that sorting the menu leaves the order of the list's own columns alone.
    std::vector<QVColumnPtr> columns = list.columns();
    // Sorted by the rules of the user's language. The sort is stable, so columns with equal titles
    // stay in the order of the list.
    std::stable_sort(columns.begin(), columns.end(), [](const QVColumnPtr &a, const QVColumnPtr &b) {
        return QString::localeAwareCompare(a->titre(), b->titre()) < 0;
    });
    for (const QVColumnPtr &column : columns) {
        const QString title = QVStringAdditions::qvFlattenedColumnName(column->titre());
        // The handler takes copies of the identifier and the title, not the column, so it does not
        // depend on the column still existing. The token gets the same flattened title the menu
        // shows.
        QAction *item = menu->addAction(title);
        const QString identifier = column->identifier();
        connect(item, &QAction::triggered, this, [this, identifier, title] {
            if (mCanvas)
                mCanvas->createTextTokenColumn(identifier, title);
        });
    }
}

// Images take a path of their own: a file has to be chosen first, so the graphic is made later, in
// the dialog's handler. The other kinds are created and given to the canvas at once.
void QVDesignEditorBar::createGraphic(const QString &tag)
{
    if (!mCanvas)
        return;
    QVLabelGraphicView *canvas = mCanvas;
    // Done before the tag is looked at, so the selection is cleared even if the user then cancels
    // the image dialog.
    canvas->clearSelection();
    if (tag == QLatin1String("imag")) {
        // Built from the formats Qt can read on this machine. With png and jpg among them, the
        // filter contains "*.png *.jpg".
        QStringList patterns;
        for (const QByteArray &format : QImageReader::supportedImageFormats())
            patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
        auto *dialog =
            new QFileDialog(&mDocument.mainWindow(), text("Label_Editor_Choose_Image", "Choisir une image"));
        // The dialog is opened without waiting and nobody keeps a pointer to it, so it must delete
        // itself when closed.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setNameFilter(text("Label_Editor_Images", "Images") + QStringLiteral(" (") +
                              patterns.join(u' ') + u')');
        // The canvas may be destroyed while the dialog is open; the guarded pointer is then null
        // and the chosen file is ignored.
        QPointer<QVLabelGraphicView> target(canvas);
        connect(dialog, &QFileDialog::fileSelected, this, [target](const QString &path) {
            if (target)
                target->makeNewImageFromContentsOfFile(path,
                                                       target->visibleRect().topLeft() + QPointF(20, 20));
        });
        dialog->open();
        return;
    }
    QVLabelGraphicPtr graphic;
    if (tag == QLatin1String("rect"))
        graphic = std::make_shared<QVLabelRectangle>();
    else if (tag == QLatin1String("recr"))
        graphic = std::make_shared<QVLabelRectangleRounded>();
    else if (tag == QLatin1String("circ"))
        graphic = std::make_shared<QVLabelCircle>();
    else if (tag == QLatin1String("tria"))
        graphic = std::make_shared<QVLabelTriangle>();
    else if (tag == QLatin1String("trir"))
        graphic = std::make_shared<QVLabelTriangleRight>();
    else if (tag == QLatin1String("poly"))
        graphic = std::make_shared<QVLabelPolygon>();
    else if (tag == QLatin1String("line"))
        graphic = std::make_shared<QVLabelLine>();
    else if (tag == QLatin1String("text"))
        graphic = std::make_shared<QVLabelText>();
    // A tag none of the branches knows leaves the pointer null, and nothing is created.
    if (!graphic)
        return;
    canvas->createGraphic(graphic);
    // Applies only to a new text that already has an editor with nothing in it. The sample word is
    // left selected, so the first thing typed replaces it.
    if (auto *t = dynamic_cast<QVLabelText *>(graphic.get());
        t && t->editor() && t->editor()->document()->isEmpty()) {
        t->editor()->insertPlainText(text("Label_Editor_New_Text", "Texte"));
        t->editor()->selectAll();
    }
}

// Fills the pop-up and returns the index of the first checked entry, or -1 when there is none. The
// entry is not selected here: that is left to the caller.
int QVDesignEditorBar::fillDesignPopUp(QComboBox &popUp, const std::vector<QVComponentMenuItem> &items)
{
    // Clearing and filling would otherwise emit index changes, as if the user had chosen a design.
    const QSignalBlocker quiet(&popUp);
    popUp.clear();
    int current = -1;
    using Kind = QVComponentMenuItem::Kind;
    for (const QVComponentMenuItem &entry : items) {
        if (entry.kind == Kind::Separator) {
            // A separator is added only after an item, so the pop-up does not start with one.
            if (popUp.count() > 0)
                popUp.insertSeparator(popUp.count());
            continue;
        }
        // Entries of other kinds, such as commands in the same menu, are left out: only designs
        // belong in the pop-up.
        if (entry.kind != Kind::Component && entry.kind != Kind::Customised)
            continue;
        // Taken before the item is added, so the count is the index it is about to get. Separators
        // count too: after one design and a separator, a checked design gets index 2.
        if (entry.checked && current < 0)
            current = popUp.count();
        popUp.addItem(entry.title, entry.name);
        const int index = popUp.count() - 1;
        // A customised entry gets 0 whatever its own tag says.
        popUp.setItemData(index, entry.kind == Kind::Customised ? 0 : int(entry.tag), kDesignTagRole);
        popUp.setItemData(index, entry.identifier, kDesignIdentifierRole);
    }
    return current;
}
