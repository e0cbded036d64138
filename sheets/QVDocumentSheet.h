#pragma once
// The document's record-sheet side: the sheet viewer (display type 5) and
// the sheet editor (type 6) of one document window, the pages and the life
// cycle the designs' sides share (QVDesignSide) over the sheet's views, and
// what is the sheets' own: whole-page formats, the orientation of the
// print settings, the editor's list block, printing sheets.
//
// - Entering type 6 copies the current sheet into the editor; a sheet
//   without list block gets one over the printable area, marked changed
//   without an undo step. Leaving it saves the editor into the design
//   (when the switch keeps work) and empties the working list.
// - Entering type 5 cuts the list into pages again and shows the page it
//   showed ("Page 2 sur 5"); Print prints the pages.
// - The inspector stands under the editor: the sheet's design pop-up with
//   its record, revert, delete and save, the sheet's page, the selected
//   graphics and the list block's options.
// - Sheets are used, saved under a name, reverted and deleted by the
//   commands shared with the labels (QVDesignCommands); the window asks
//   through design family 5.

#include "designs/QVDesignCommands.h"
#include "designs/QVDesignSide.h"

#include <QComboBox>
#include <QList>
#include <QToolButton>
#include <QWidget>

#include <memory>

class QVDocumentHost;
class QVLabelGraphic;
class QVGraphicViewInspector;
class QVSheetEditorGraphicScrollView;
class QVSheetEditorGraphicView;
class QVSheetViewerGraphicScrollView;
class QVSheetViewerGraphicView;
class QVSheet;
using QVSheetPtr = std::shared_ptr<QVSheet>;

class QVDocumentSheet : public QVDesignSide
{
    Q_OBJECT
public:
    explicit QVDocumentSheet(QVDocumentHost &document);

    // Installs the factories of display types 5 and 6.
    static void installPages();
    // Installs the sheet properties and list block facettes of the designs'
    // inspector.
    static void installInspectorFacettes();
    // The sheet side of a document window; null before its pages exist.
    static QVDocumentSheet *of(const QVDocumentHost &document);

    QVSheetEditorGraphicView &sheetGraphicView() const { return *mSheetGraphicView; }
    QVSheetEditorGraphicScrollView &sheetGraphicScrollView() const { return *mSheetGraphicScrollView; }
    QVSheetViewerGraphicView &sheetViewerGraphicView() const { return *mSheetViewerGraphicView; }
    QVSheetViewerGraphicScrollView &sheetViewerGraphicScrollView() const
    {
        return *mSheetViewerGraphicScrollView;
    }
    QWidget *sheetEditorSubView1() const { return inspectorPlace(); }
    // The editor bar's page pop-up (the stored page formats, the sheet's
    // selected) and its orientation button, which shows the orientation of
    // the sheet's print settings and is never enabled: the print settings
    // turn the sheet.
    QComboBox *sheetFormatPopUpButton() const { return formatPopUpButton(); }
    QToolButton *sheetOrientationButton() const { return orientationButton(); }
    void updateOrientationButton() override;

    // The list block reloaded and the canvas redrawn, in type 6.
    void sheetEditorUpdate();
    // Both views take the page of the sheet's print settings again.
    void adjustSheetGraphicViewFromFormat();
    // The buttons, and the inspector, follow the canvas's selection.
    void editorSelectionDidChange() override;
    void printDocument();
    // Sets one option (QVSheetListOptions::Option, as an int) of the list
    // parameters of every unlocked graphic of `graphics` that has them, in
    // one undo step that marks the sheet changed and refreshes the editor's
    // buttons and menus, again when undone; nothing for no graphic.
    static void listOptionInGraphics(QVDocumentHost &document, int option, quint32 value,
                                     const QList<std::shared_ptr<QVLabelGraphic>> &graphics);

    // --- using, saving and deleting designs (QVDocumentSheetDesigns.cpp);
    // each change is one undo step whose state serves do, undo and redo
    // Makes a copy of the design current, asking first about a changed one.
    void useSheet(const QVSheetPtr &design);
    // A new empty sheet on the current one's paper, shown in the editor.
    void newSheet();
    // The stored version of the current design.
    void revertSheet();
    bool canRevertCurrentSheet() const;
    // Asks a name (Ctrl+Alt held: a name among the built-in sheets), then
    // saves under it; recordSheet saves under the current name when there
    // is one.
    void saveSheet();
    void recordSheet();
    // Saves the current design under the name: into the list, the
    // favourites (0x10000000) or the built-in store (0x20000000). False,
    // after an alert, when a store could not be written.
    bool commitSaveSheet(const QString &name, quint32 flags);
    void deleteSheet(const QVSheetPtr &design);
    void deleteCurrentSheet();
    bool canDeleteCurrentSheet() const;

protected:
    // The stored formats of a whole page.
    void fillFormatPopUp(QComboBox &popUp) override;
    void loadEditor() override;
    void editorDidLoad() override;
    void loadViewer() override;
    // The editor's list block follows the list too.
    void listDidChange() override;
    std::unique_ptr<QVGraphicViewInspector> makeInspector() override;
    QVDesignFamily designFamily() override;

private:
    // The design commands, made on first use.
    QVDesignCommands<QVSheet> &designs();

    QVSheetEditorGraphicView *mSheetGraphicView = nullptr;
    QVSheetEditorGraphicScrollView *mSheetGraphicScrollView = nullptr;
    QVSheetViewerGraphicView *mSheetViewerGraphicView = nullptr;
    QVSheetViewerGraphicScrollView *mSheetViewerGraphicScrollView = nullptr;
    std::unique_ptr<QVDesignCommands<QVSheet>> mDesigns;
};
