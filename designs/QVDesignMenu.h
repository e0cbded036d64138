#pragma once
// The "Objet" menu of the document window: the commands of the label and
// record-sheet editors on their graphics (duplicate, natural size, round to
// the grid, align, order, group, lock, mask), the colour of texts and the
// placeholders of the text edited in place. Each item runs on the canvas of
// the editor shown (display type 4 or 6) and is enabled by what that canvas
// answers (validateAction and the controller's questions); in the other
// display types the items are off, but for the placeholder items, which
// also work on the formula text that has the focus.

#include <QtGlobal>

class QVDocumentHost;
class QVLabelGraphicView;

namespace QVDesignMenu {

// The commands, by their tags in the menu (bits of
// QVMenuState::graphicCommands).
enum Command : int
{
    Duplicate,
    MakeNaturalSize,
    GridSelectedGraphics,
    AlignLeftEdges,
    AlignRightEdges,
    AlignTopEdges,
    AlignBottomEdges,
    AlignHorizontalCenters,
    AlignVerticalCenters,
    MakeSameWidth,
    MakeSameHeight,
    BringToFront,
    SendToBack,
    Group,
    Ungroup,
    Lock,
    Unlock,
    MaskFirst, // one item per mask shape, in QVDesignController::maskShapeTags order
    MaskLast = MaskFirst + 5,
    Unmask,
    TextColor,
    NextPlaceholder,
    PreviousPlaceholder,
    CommandCount
};

// Adds the menu to the window once (the label and sheet sides both ask).
void install(QVDocumentHost &document);
// The commands the canvas can run now, one bit per Command.
quint64 enabledCommands(const QVLabelGraphicView &canvas);
// Runs a command on the canvas (nothing when it cannot run).
void run(QVLabelGraphicView &canvas, int command);

} // namespace QVDesignMenu
