#pragma once
// The document's record-sheet side: the sheet viewer (display type 5) and
// the sheet editor (type 6) of one document window, their pages built in
// code, and the controller of the sheet design (QVDesignController, kind
// Sheet), which it makes and gives the window. The editor's bar, the
// viewer's page controls and the pages' menu commands are the label
// side's, over the sheet's views.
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

#include <QComboBox>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <memory>

class QPushButton;
class QVDesignController;
class QVDesignEditorBar;
class QVDocumentHost;
class QVLabelGraphic;
class QVDocumentChange;
class QVGraphicViewInspector;
class QVSheetEditorGraphicScrollView;
class QVSheetEditorGraphicView;
class QVSheetViewerGraphicScrollView;
class QVSheetViewerGraphicView;
class QVSheet;
using QVSheetPtr = std::shared_ptr<QVSheet>;
class QVSplitView;
class QVViewerPageControls;

class QVDocumentSheet : public QObject
{
    Q_OBJECT
public:
    explicit QVDocumentSheet(QVDocumentHost &document);
    ~QVDocumentSheet() override;

    // Installs the factories of display types 5 and 6.
    static void installPages();
    // Installs the sheet properties and list block facettes of the designs'
    // inspector.
    static void installInspectorFacettes();
    // The sheet side of a document window; null before its pages exist.
    static QVDocumentSheet *of(const QVDocumentHost &document);

    QVDocumentHost &document() const { return mDocument; }
    QVDesignController &controller() const { return *mController; }
    QVSheetEditorGraphicView &sheetGraphicView() const { return *mSheetGraphicView; }
    QVSheetEditorGraphicScrollView &sheetGraphicScrollView() const { return *mSheetGraphicScrollView; }
    QVSheetViewerGraphicView &sheetViewerGraphicView() const { return *mSheetViewerGraphicView; }
    QVSheetViewerGraphicScrollView &sheetViewerGraphicScrollView() const
    {
        return *mSheetViewerGraphicScrollView;
    }
    QWidget *editorPage() const { return mEditorPage; }
    QWidget *viewerPage() const { return mViewerPage; }
    QWidget *sheetEditorSubView1() const { return mSheetEditorSubView1; }
    QVDesignEditorBar &editorBar() const { return *mBar; }
    // The editor bar's page pop-up (the stored page formats, the sheet's
    // selected) and its orientation button, which shows the orientation of
    // the sheet's print settings and is never enabled: the print settings
    // turn the sheet.
    QComboBox *sheetFormatPopUpButton() const { return mSheetFormatPopUpButton; }
    QToolButton *sheetOrientationButton() const { return mSheetOrientationButton; }
    void updateSheetFormatPopUpButton();
    void updateSheetOrientationButton();
    QVViewerPageControls &pageControls() const { return *mPageControls; }
    // The inspector under the editor; null before the editor was shown.
    QVGraphicViewInspector *inspector() const { return mInspector.get(); }

    // --- life cycle (the display switch sends them)
    void sheetEditorLoad();
    void sheetEditorSave();
    void sheetEditorRecord();
    void sheetEditorRelease();
    // The list block reloaded and the canvas redrawn, in type 6.
    void sheetEditorUpdate();
    void sheetViewerLoad();
    // The viewer cut again at its page, when shown.
    void sheetViewerUpdate();
    // Both views take the page of the sheet's print settings again.
    void adjustSheetGraphicViewFromFormat();
    void sheetGrapicViewSelectionDidChange();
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

private:
    // The design commands, made on first use.
    QVDesignCommands<QVSheet> &designs();
    void buildEditorPage();
    void buildViewerPage();
    void sheetEditorInit();
    void documentDidChange(const QVDocumentChange &change);
    void editorPreferencesDidChange();
    // The current sheet is another than the editor's: the editor follows.
    void currentSheetMayHaveChanged();

    QVDocumentHost &mDocument;
    QVDesignController *mController = nullptr; // a child
    QPointer<QWidget> mEditorPage;
    QPointer<QWidget> mViewerPage;
    QVSplitView *mEditorSplit = nullptr;
    QVSheetEditorGraphicView *mSheetGraphicView = nullptr;
    QVSheetEditorGraphicScrollView *mSheetGraphicScrollView = nullptr;
    QWidget *mSheetEditorSubView1 = nullptr;
    QVDesignEditorBar *mBar = nullptr;
    QPointer<QComboBox> mSheetFormatPopUpButton;
    QPointer<QToolButton> mSheetOrientationButton;
    bool mFormatUpdating = false;
    QVSheetViewerGraphicView *mSheetViewerGraphicView = nullptr;
    QVSheetViewerGraphicScrollView *mSheetViewerGraphicScrollView = nullptr;
    QVViewerPageControls *mPageControls = nullptr;
    std::unique_ptr<QVGraphicViewInspector> mInspector;
    std::unique_ptr<QVDesignCommands<QVSheet>> mDesigns;
    bool mSheetEditorInited = false;
    bool mSheetViewerInited = false;
    bool mSheetEditorLoaded = false;
    // The sheet the loaded editor works on.
    std::shared_ptr<QVSheet> mEditorDesign;
    quint64 mPreferencesObserver = 0;
};
