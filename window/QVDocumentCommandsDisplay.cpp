// The View menu ("Affichage") of the document window: the panes (the
// shortcuts on the left, the workshop under the list, the design lists), the
// list alone, the display types by family, the editor toggle, the four pane
// layouts, and the font panel.
#include "window/QVDocumentCommands.h"

#include "platform/QVBundle.h"
#include "window/QVDocument.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

using C = QVMenuCommand;

} // namespace

void QVDocumentCommands::buildDisplayMenu()
{
    QMenuBar *bar = mDocument.mainWindow().menuBar();
    auto *menu = new QMenu(QVLocalized::text("Affichage"), bar);
    menu->setObjectName(QStringLiteral("menuDisplay"));
    // Before Help, which stays last.
    QMenu *help = menuNamed(QStringLiteral("menuHelp"));
    bar->insertMenu(help ? help->menuAction() : nullptr, menu);
    watchMenu(menu);

    addCommand(
        menu, "Afficher les raccourcis", C::ShowHideSource, 0, [this] { mDocument.qvShowHideSource(); },
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    addCommand(
        menu, "Afficher l'atelier", C::ShowHideEditor, 0, [this] { mDocument.qvShowHideEditor(); },
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E));
    addCommand(menu, "Afficher les decors", C::ShowHideStyles, 0, [this] { mDocument.toggleStyleList(); });
    addCommand(
        menu, "Plein ecran", C::ToggleFullScreen, 0, [this] { mDocument.qvToggleFullScreen(); },
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F));
    QMenu *modes = addSubMenu(menu, "QVToolbar_Item_Display_Mode_Label", 0, "menuDisplayModes");
    for (const auto &[title, mode] :
         {std::pair{"tb_mode_liste", 0x100}, std::pair{"tb_mode_liste_source", 0x110},
          std::pair{"tb_mode_liste_editor", 0x101}, std::pair{"tb_mode_liste_source_editor", 0x111}})
        addCommand(modes, title, C::SetDisplayMode, mode,
                   [this, mode = mode] { mDocument.qvSetDisplayMode(quint32(mode)); });
    menu->addSeparator();
    // One item per family: the list, the sheets, the labels.
    addCommand(
        menu, "Display_Type_List", C::SetDisplayType, 1, [this] { mDocument.qvSetDisplayType(1); },
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_1));
    addCommand(
        menu, "Display_Type_Sheet", C::SetDisplayType, 5, [this] { mDocument.qvSetDisplayType(5); },
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_2));
    addCommand(
        menu, "Display_Type_Label", C::SetDisplayType, 3, [this] { mDocument.qvSetDisplayType(3); },
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_3));
    addCommand(menu, "QVToolbar_Item_Edit_Label", C::ToggleEdit, 0, [this] { mDocument.qvToggleEdit(); });
    addCommand(menu, "Afficher le contour", C::ToggleBorder, 0, [this] { mDocument.toggleBorder(); });
    // The label and sheet views answer these themselves (rulers in the
    // viewers and editors, the grid in the editors); elsewhere the items
    // are disabled.
    addCommand(menu, "Afficher les regles", C::ToggleRuler, 0, {},
               QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R));
    addCommand(menu, "Afficher la grille", C::ToggleGrid, 0, {},
               QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_G));
    menu->addSeparator();
    addCommand(
        menu, "Polices…", C::Other, 0, [this] { mDocument.orderFrontFontPanel(); },
        QKeySequence(Qt::CTRL | Qt::Key_T));
}
