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
class QVViewerPageControls;

namespace QVDesignPages {

// The editor's menu state and commands on its canvas.
void setUpEditorPage(QVDocumentPage &page, QVLabelGraphicView *canvas);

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
