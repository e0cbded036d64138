#pragma once
// A page of the document window's main tab view: what one display type
// shows (the list-style editor for type 2, the label viewer and editor for 3
// and 4, the sheet viewer and editor for 5 and 6). The issues that build
// those views register their page with the window (QVDocument::
// registerDisplayPage); a type without a page cannot be chosen.
//
// Entering the type shows the page and runs `enter` (listEditorUpdate, a
// design side's viewerLoad, ...); leaving it runs `leave` with the save
// flag (a design side's editorSave, emptying the editor's graphics, ...).
// An editor type (2, 4, 6) has a lower pane of a fixed height in
// `lowerSplit`, shown while the display mode shows the editor pane.

#include "document/QVMenuValidation.h"

#include <QFont>
#include <QPointer>
#include <QString>

#include <functional>

class QVSplitView;
class QWidget;

struct QVDocumentPage
{
    // The page (the tab view takes it).
    QWidget *widget = nullptr;
    // The split of the work area (pane 0) and the editor's lower pane
    // (pane 1), and that pane's fixed height: 202 for the list-style
    // editor, 180 for the label editor, 178 for the sheet editor.
    QVSplitView *lowerSplit = nullptr;
    int lowerPaneHeight = 0;
    // A lower pane the person resizes with its divider (the sheet editor's
    // inspector): lowerPaneHeight is then its least height, it opens at
    // lowerPaneDefaultHeight, and the height given last is kept under this
    // user-defaults key.
    QString lowerPaneKey;
    int lowerPaneDefaultHeight = 0;
    // What takes the keyboard when the type is entered.
    QWidget *focusView = nullptr;
    std::function<void()> enter;
    std::function<void(bool save)> leave;

    // The list-style editor's font routes (type 2): its tables' selected
    // columns and rows take the font panel's font and show theirs.
    std::function<bool()> hasSelectedColumns;
    std::function<bool()> hasSelectedRows;
    std::function<void(const QFont &font)> setColumnTextFont;
    std::function<void(const QFont &font)> setSelectedRowsFont;
    std::function<void()> updateFontPanel;
    // The design editors' font route (types 4 and 6): their texts take the
    // font the panel makes of theirs; updateFontPanel shows theirs.
    std::function<void(const std::function<QFont(const QFont &)> &convert)> changeFont;

    // The page's share of the menus: what it adds to the state they are
    // validated with, and the commands it performs itself (true when it
    // did: the label and sheet pages cut, copy and paste graphics, move by
    // page, print).
    std::function<void(QVMenuState &state)> fillMenuState;
    std::function<bool(QVMenuCommand command)> perform;
    // The label and sheet views (3 to 6): the contour item shows or hides
    // their contour (each view keeps its own setting).
    std::function<void()> toggleBorder;
};
