#pragma once
// What the label and record-sheet pages give the document window's menus:
// the editors cut, copy, paste, delete, select and toggle their rulers,
// grid and contour on their canvas; the viewers move by page, print and
// toggle their rulers and contour.

#include "window/QVDocumentPage.h"

#include <QPointer>

#include <functional>

class QVGraphicView;
class QVLabelGraphicView;
class QVSplitView;
class QVViewerPageControls;
class QWidget;

namespace QVDesignPages {

// The editor's menu state and commands on its canvas.
void setUpEditorPage(QVDocumentPage &page, QVLabelGraphicView *canvas);

struct Editor
{
    // The side that owns the page; once it is gone the page does nothing.
    QPointer<QObject> owner;
    QWidget *widget = nullptr;
    QVSplitView *lowerSplit = nullptr;
    int lowerPaneHeight = 0;
    QVLabelGraphicView *canvas = nullptr;
    // Entering loads the editor; leaving stops the canvas's caret, saves the
    // editor into the design when the switch keeps work, then releases it.
    std::function<void()> load;
    std::function<void()> save;
    std::function<void()> release;
};
// The editor's page: its widgets, its life cycle and its menus.
QVDocumentPage editorPage(Editor editor);

struct Viewer
{
    QPointer<QVGraphicView> view;
    QPointer<QVViewerPageControls> controls;
    std::function<qint64()> pageIndex;
    std::function<qint64()> pageCount;
    std::function<void()> print;
    std::function<void()> toggleRuler;
    std::function<void()> toggleBorder;
};
// The viewer's menu state and commands.
void setUpViewerPage(QVDocumentPage &page, Viewer viewer);

} // namespace QVDesignPages
