#pragma once
// The document's label side: the label viewer (display type 3) and the
// label editor (type 4) of one document window, the pages and the life
// cycle the designs' sides share (QVDesignSide) over the label's views, and
// what is the labels' own: the editor's design pop-up and label formats,
// the viewer's poses, the notice of fields that name no column, printing
// labels. installPages() makes every document window made afterwards get
// them.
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
#include "designs/QVDesignSide.h"

#include <QHash>
#include <QPointer>
#include <QToolButton>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QVDesign;
class QVLabel;
using QVLabelPtr = std::shared_ptr<QVLabel>;
class QVDocumentHost;
class QVGraphicViewInspector;
class QVLabelGraphicScrollView;
class QVLabelGraphicView;
class QVLabelViewerGraphicView;
class QWidget;

class QVDocumentLabel : public QVDesignSide
{
    Q_OBJECT
public:
    explicit QVDocumentLabel(QVDocumentHost &document);

    // Installs the factories of display types 3 and 4.
    static void installPages();
    // Installs the label properties facette of the designs' inspector.
    static void installInspectorFacettes();
    // The label side of a document window; null before its pages exist.
    static QVDocumentLabel *of(const QVDocumentHost &document);

    QVLabelGraphicView &labelGraphicView() const { return *mLabelGraphicView; }
    QVLabelGraphicScrollView &labelGraphicScrollView() const { return *mLabelGraphicScrollView; }
    QVLabelViewerGraphicView &labelViewerGraphicView() const { return *mLabelViewerGraphicView; }
    QVLabelGraphicScrollView &labelViewerGraphicScrollView() const { return *mLabelViewerGraphicScrollView; }
    // The place of the inspector under the editor (empty until the
    // inspector comes).
    QWidget *labelEditorSubView1() const { return inspectorPlace(); }

    // The viewer's page at the label's format and orientation.
    void labelViewerAdjustGraphicViewFromFormat();

    // --- controls of the editor
    // The editor's design pop-up: the label menu with its save and delete
    // commands, refilled each time it opens; its title is the current
    // design's entry.
    void updateLabelMenu();
    // Fills a pop-up with the stored page formats, the design's selected:
    // the one of its name, else the one of the same sheet of labels, else
    // its own format first (its name, or its labels' size and count).
    static void fillLabelFormatPopUp(QComboBox &popUp, const std::optional<QVariantMap> &designFormat);
    void adjustLabelGraphicViewFromFormat();
    void updateOrientationButton() override;
    void labelEditorUpdateTokenMenu(QMenu *menu);
    // The creation menu's items: "rect", "recr", "circ", "tria", "trir",
    // "poly", "line", "text", "imag".
    void labelCreateGraphic(const QString &tag);

    // --- the viewer's page and pose controls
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
    QComboBox *labelFormatPopUpButton() const { return formatPopUpButton(); }
    QToolButton *labelOrientationButton() const { return orientationButton(); }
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

protected:
    // The design's name pop-up before the page pop-up; the repeat button;
    // the notice of fields that name no column.
    void addEditorControls(QWidget *bar, QLayout *row) override;
    void addViewerControls(QWidget *bar, QHBoxLayout *row) override;
    void addViewerNotices(QWidget *page, QVBoxLayout *column) override;
    void fillFormatPopUp(QComboBox &popUp) override;
    // Both views take the new page.
    void designPageDidChange() override;
    void loadEditor() override;
    void editorDidLoad() override;
    void loadViewer() override;
    // A task that brought another design starts the viewer again at the
    // first pose.
    void currentDesignMayHaveChanged() override;
    std::unique_ptr<QVGraphicViewInspector> makeInspector() override;
    QVDesignFamily designFamily() override;

private:
    // The design commands, made on first use.
    QVDesignCommands<QVLabel> &designs();
    void bindUnboundFields();
    void updateNoFieldNotice();

    QVLabelGraphicView *mLabelGraphicView = nullptr;
    QVLabelGraphicScrollView *mLabelGraphicScrollView = nullptr;
    QVLabelViewerGraphicView *mLabelViewerGraphicView = nullptr;
    QVLabelGraphicScrollView *mLabelViewerGraphicScrollView = nullptr;
    // Gone with the editor's page, which may go before this side does.
    QPointer<QToolButton> mLabelEditorNamePopUpButton;
    QToolButton *mRepeatButton = nullptr;
    QLabel *mNoFieldNotice = nullptr;
    QWidget *mNoFieldBar = nullptr;
    QPushButton *mChooseColumnsButton = nullptr;
    std::unique_ptr<QVDesignCommands<QVLabel>> mDesigns;
    // The design the viewer's poses were set for: a task that brings
    // another design is noticed.
    std::shared_ptr<QVLabel> mPosesDesign;
};
