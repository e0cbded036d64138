#pragma once
// The document's label side: the label viewer (display type 3) and the
// label editor (type 4) of one document window, their pages built in code
// with the controls of each page, and the controller of the label design
// (QVDesignController, kind Label), which it makes and gives the window.
// installPages() makes every document window made afterwards get them.
//
// - Entering type 4 loads the current label into the editor; leaving it
//   saves the editor into the design (when the switch keeps work) and
//   empties the working list.
// - Entering type 3 lays the current page out again; the page controls
//   ("Page 2 sur 5", previous, next, the go-to-page field) and the pose
//   controls drive the viewer; Print prints its pages.

#include "controls/QVActionButton.h"
#include "controls/QVActionMenuButton.h"
#include "designs/QVDesignCommands.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QToolButton>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QVDesign;
class QVDesignController;
class QVDesignEditorBar;
class QVViewerPageControls;
class QVLabel;
using QVLabelPtr = std::shared_ptr<QVLabel>;
class QVDocumentHost;
class QVDocumentChange;
class QVGraphicViewInspector;
class QVLabelGraphicScrollView;
class QVLabelGraphicView;
class QVLabelViewerGraphicView;
class QVSplitView;
class QWidget;

class QVDocumentLabel : public QObject
{
    Q_OBJECT
public:
    explicit QVDocumentLabel(QVDocumentHost &document);
    ~QVDocumentLabel() override;

    // Installs the factories of display types 3 and 4.
    static void installPages();
    // Installs the label properties facette of the designs' inspector.
    static void installInspectorFacettes();
    // The label side of a document window; null before its pages exist.
    static QVDocumentLabel *of(const QVDocumentHost &document);

    QVDocumentHost &document() const { return mDocument; }
    QVDesignController &controller() const { return *mController; }
    QVLabelGraphicView &labelGraphicView() const { return *mLabelGraphicView; }
    QVLabelGraphicScrollView &labelGraphicScrollView() const { return *mLabelGraphicScrollView; }
    QVLabelViewerGraphicView &labelViewerGraphicView() const { return *mLabelViewerGraphicView; }
    QVLabelGraphicScrollView &labelViewerGraphicScrollView() const { return *mLabelViewerGraphicScrollView; }
    QWidget *editorPage() const { return mEditorPage; }
    QWidget *viewerPage() const { return mViewerPage; }
    // The place of the inspector under the editor (empty until the
    // inspector comes).
    QWidget *labelEditorSubView1() const { return mLabelEditorSubView1; }
    // The inspector there; null before the editor was shown.
    QVGraphicViewInspector *inspector() const { return mInspector.get(); }

    // --- life cycle (the display switch sends them)
    void labelEditorLoad();
    void labelEditorSave();
    void labelEditorRecord();
    void labelEditorRelease();
    void labelViewerLoad();
    // The viewer laid out again at its page, when shown.
    void labelViewerUpdate();
    void labelViewerAdjustGraphicViewFromFormat();

    // --- controls of the editor
    // The editor's design pop-up: the label menu with its save and delete
    // commands, refilled each time it opens; its title is the current
    // design's entry.
    void updateLabelMenu();
    void updateLabelFormatPopUpButton();
    // Fills a pop-up with the stored page formats, the design's selected:
    // the one of its name, else the one of the same sheet of labels, else
    // its own format first (its name, or its labels' size and count).
    static void fillLabelFormatPopUp(QComboBox &popUp, const std::optional<QVariantMap> &designFormat);
    void adjustLabelGraphicViewFromFormat();
    void updateLabelOrientationButton();
    void labelGrapicViewSelectionDidChange();
    void labelEditorUpdateTokenMenu(QMenu *menu);
    // The creation menu's items: "rect", "recr", "circ", "tria", "trir",
    // "poly", "line", "text", "imag".
    void labelCreateGraphic(const QString &tag);

    // --- the viewer's page and pose controls
    void labelViewerUpdatePageItems(qint64 pageCount, qint64 pageIndex);
    void labelViewerPageNextButtonAction();
    void labelViewerPagePreviousButtonAction();
    void labelViewerGoToPage(qint64 page);
    void setPoseStartPos(quint32 position);
    void setPoseNumberAndStart(quint32 number, quint32 start);
    void labelViewerRepeatButtonAction();
    bool isRepeatOn() const;
    // A double click on a filled label: the list is shown with the label's
    // row (a stored row) selected and scrolled into view.
    void displayRowForLabel(qint32 storedRow);
    // Print in display type 3.
    void printDocument(std::function<void(bool printed)> done = {});

    // --- using, saving and deleting designs (QVDocumentLabelDesigns.cpp);
    // each change is one undo step whose state serves do, undo and redo
    // Makes a copy of the design current, asking first about a changed one.
    void useLabel(const QVLabelPtr &design);
    // A new empty design, shown in the editor.
    void newLabel();
    // The stored version of the current design.
    void revertLabel();
    bool canRevertCurrentLabel() const;
    // Asks a name, then saves under it; recordLabel saves under the current
    // name when there is one.
    void saveLabel();
    void recordLabel();
    // Saves the current design under the name: into the list, the
    // favourites (0x10000000) or the built-in store (0x20000000). False,
    // after an alert, when a store could not be written.
    bool commitSaveLabel(const QString &name, quint32 flags);
    void deleteLabel(const QVLabelPtr &design);
    void deleteCurrentLabel();
    bool canDeleteCurrentLabel() const;
    // The untitled name and whether a design has it.
    static QString untitledName();
    static bool isUntitled(const QVDesign *design);

    QToolButton *labelEditorNamePopUpButton() const { return mLabelEditorNamePopUpButton; }
    QComboBox *labelFormatPopUpButton() const { return mLabelFormatPopUpButton; }
    QToolButton *labelOrientationButton() const { return mLabelOrientationButton; }
    QPushButton *pageNumberButton() const;
    QToolButton *pagePreviousButton() const;
    QToolButton *pageNextButton() const;
    QToolButton *repeatButton() const { return mRepeatButton; }
    // Above the viewer's pages, shown while one or more of the design's
    // fields name no column of the list: it names them (the labels would
    // print blank, or without those lines), with a button that opens the
    // sheet picking their columns.
    QLabel *noFieldNotice() const { return mNoFieldNotice; }
    QPushButton *chooseColumnsButton() const { return mChooseColumnsButton; }
    // The titles of the current design's fields that name no column of the
    // list, in order and once each.
    QStringList fieldsNamingNoColumn() const;
    // The sheet picking a column for each of those fields; its OK points
    // them at the columns chosen, as one undoable step.
    void chooseFieldColumns();
    // Points the fields of those titles at the columns (title → column
    // identifier), as one undoable step; false when no field changed.
    bool commitFieldColumns(const QHash<QString, QString> &columnOfTitle);
    QToolButton *printButton() const;
    QToolButton *bringToFrontButton() const;
    QToolButton *sendToBackButton() const;
    QVActionButton *alignButton() const;
    QToolButton *groupButton() const;
    QToolButton *ungroupButton() const;
    QToolButton *lockButton() const;
    QToolButton *unlockButton() const;
    QVActionMenuButton *tokenButton() const;
    QVActionButton *maskButton() const;
    QToolButton *unmaskButton() const;

private:
    // The design commands, made on first use.
    QVDesignCommands<QVLabel> &designs();
    void buildEditorPage();
    void labelEditorInit();
    void buildViewerPage();
    void documentDidChange(const QVDocumentChange &change);
    // After a task command: follows a current design the task replaced.
    void currentLabelMayHaveChanged();
    void editorPreferencesDidChange();
    void bindUnboundFields();
    void updateNoFieldNotice();

    QVDocumentHost &mDocument;
    QVDesignController *mController = nullptr; // a child
    QPointer<QWidget> mEditorPage;
    QPointer<QWidget> mViewerPage;
    QVSplitView *mEditorSplit = nullptr;
    QVLabelGraphicView *mLabelGraphicView = nullptr;
    QVLabelGraphicScrollView *mLabelGraphicScrollView = nullptr;
    QWidget *mLabelEditorSubView1 = nullptr;
    QVLabelViewerGraphicView *mLabelViewerGraphicView = nullptr;
    QVLabelGraphicScrollView *mLabelViewerGraphicScrollView = nullptr;
    // Gone with the editor's page, which may go before this side does.
    QPointer<QToolButton> mLabelEditorNamePopUpButton;
    QComboBox *mLabelFormatPopUpButton = nullptr;
    QToolButton *mLabelOrientationButton = nullptr;
    QVDesignEditorBar *mBar = nullptr; // a child of the bar
    QToolButton *mRepeatButton = nullptr;
    QLabel *mNoFieldNotice = nullptr;
    QWidget *mNoFieldBar = nullptr;
    QPushButton *mChooseColumnsButton = nullptr;
    QVViewerPageControls *mPageControls = nullptr; // a child of the bar
    std::unique_ptr<QVGraphicViewInspector> mInspector;
    std::unique_ptr<QVDesignCommands<QVLabel>> mDesigns;
    // The design the editor was loaded from, and the one the viewer's
    // poses were set for: a task that brings another design is noticed.
    std::shared_ptr<QVLabel> mEditorDesign;
    std::shared_ptr<QVLabel> mPosesDesign;
    bool mEditorInited = false;
    bool mViewerInited = false;
    bool mEditorLoaded = false;
    bool mFormatUpdating = false;
    quint64 mPreferencesObserver = 0;
};
