#pragma once
// What the document's window shows (its display type): the list table, the
// list-style editor, or the label or sheet viewer or editor. Any value
// above the last is laid out as the list table. The menus, the toolbar and
// the find bar ask which kind of view is up through the two tests below.
#include <QtGlobal>

namespace QVDisplayType {

enum : quint32
{
    ListBeforeInstall = 0, // no list installed yet; shown as the list table
    List = 1,
    StyleEditor = 2,
    LabelViewer = 3,
    LabelEditor = 4,
    SheetViewer = 5,
    SheetEditor = 6,
};

// The style editor or a label or sheet view: the list's own commands rest.
constexpr bool isWorkType(quint32 type)
{
    return type >= StyleEditor && type <= SheetEditor;
}

// A label or sheet page (viewer or editor): rulers and outlines apply, the
// find commands do not.
constexpr bool isPageType(quint32 type)
{
    return type >= LabelViewer && type <= SheetEditor;
}

// A label or sheet editor, where the design's grid shows.
constexpr bool isDesignEditor(quint32 type)
{
    return type == LabelEditor || type == SheetEditor;
}

} // namespace QVDisplayType
