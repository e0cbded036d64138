#pragma once
// One side of a document window for one kind of design, the labels or the
// record sheets: its viewer page (display type 3 or 5) and its editor page
// (4 or 6), built in code, and the kind's design controller, which it makes
// and gives the window. The label and sheet sides are this over their own
// views, and add what is their kind's alone through the hooks below.
//
// - The editor page: its bar (the kind's own controls, the page pop-up, the
//   orientation button, then the editors' shared buttons), the canvas in
//   its scroll view, and under it the place of the inspector.
// - The viewer page: its bar (previous, the page, next, the kind's own
//   controls, Print), the kind's notices, the viewer in its scroll view.
// - Entering the editor loads the current design into it; leaving it saves
//   the editor into the design (when the switch keeps work) and empties the
//   working list. A task that brings another design while the editor is
//   loaded leaves the work in the design it was editing, which the task's
//   undo gives back, and loads the new one.
// - Entering the viewer lays its page out again; so does every change of
//   the list while it shows.

#include "designs/QVDesignController.h"
#include "designs/QVDesignEditorBar.h"
#include "designs/QVLabelGraphicScrollView.h"
#include "window/QVDesignFamily.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QComboBox;
class QHBoxLayout;
class QLayout;
class QToolButton;
class QVBoxLayout;
class QVDesign;
class QVDocumentChange;
class QVDocumentHost;
class QVGraphicView;
class QVGraphicViewInspector;
class QVLabelGraphicView;
class QVSplitView;
class QVViewerPageControls;
class QWidget;

class QVDesignSide : public QObject
{
    Q_OBJECT
public:
    // A text of the string tables, with its French default.
    struct Text
    {
        const char *key = nullptr;
        const char *french = nullptr;
    };
    // What one kind's side is made of.
    struct Setup
    {
        QVDesignController::Kind kind = QVDesignController::Kind::Label;
        // The window's property the side is found by.
        const char *property = nullptr;
        QVDesignEditorBar::Tokens tokens = QVDesignEditorBar::Tokens::Columns;
        Text formatTip;
        Text orientationTip;
        Text printTip;
        // The inspector's pane under the editor: its height; with a key, the
        // least height of a pane the person resizes, which opens at
        // paneDefaultHeight and keeps the height given it last under the key.
        int paneHeight = 0;
        const char *paneKey = nullptr;
        int paneDefaultHeight = 0;
        // The names the editor's widgets are found by (none where null).
        const char *editorBarName = nullptr;
        const char *formatPopUpName = nullptr;
        const char *orientationButtonName = nullptr;
        const char *inspectorPlaceName = nullptr;
        // The pages draw the list's style and presentation (a sheet's list
        // block) and follow their changes too.
        bool drawsListStyle = false;
    };
    // The viewer as the side drives it, whichever view the kind's is.
    struct Viewer
    {
        QVGraphicView *view = nullptr;
        QVLabelGraphicScrollView *scrollView = nullptr;
        std::function<qint64()> pageIndex;
        std::function<qint64()> pageCount;
        // Shows a page known to be in range.
        std::function<void(qint64 page)> showPage;
        // The page shown again.
        std::function<void()> reloadPage;
        std::function<void()> toggleRuler;
        std::function<void()> toggleBorder;
        // The view takes the user defaults (rulers, contour).
        std::function<void()> applyDefaults;
        std::function<void()> print;
    };

    ~QVDesignSide() override;

    QVDocumentHost &document() const { return mDocument; }
    QVDesignController &controller() const { return *mController; }
    QWidget *editorPage() const { return mEditorPage; }
    QWidget *viewerPage() const { return mViewerPage; }
    QVDesignEditorBar &editorBar() const { return *mBar; }
    QVViewerPageControls &pageControls() const { return *mPageControls; }
    // The editor bar's page pop-up (the stored page formats, the design's
    // selected) and its orientation button.
    QComboBox *formatPopUpButton() const;
    QToolButton *orientationButton() const;
    // The place of the inspector under the editor (empty until the
    // inspector comes), and the inspector there: null before the editor was
    // shown.
    QWidget *inspectorPlace() const { return mInspectorPlace; }
    QVGraphicViewInspector *inspector() const { return mInspector.get(); }

    // --- life cycle (the display switch sends them)
    void editorLoad();
    void editorSave();
    // The editor written into the design while it stays (the document is
    // saved).
    void editorRecord();
    void editorRelease();
    void viewerLoad();
    // The viewer laid out again at its page, when shown.
    void viewerUpdate();

    // The page pop-up filled again, the design's page selected.
    void updateFormatPopUpButton();
    virtual void updateOrientationButton() = 0;
    // The orientation button's picture: the page upright, or on its side.
    void showOrientation(bool landscape);
    // The editor's buttons follow the canvas's selection.
    virtual void editorSelectionDidChange();

protected:
    QVDesignSide(QVDocumentHost &document, const Setup &setup);
    // Builds both pages over the kind's views and follows the document; the
    // kind's constructor calls it once its own members stand.
    void buildPages(QVLabelGraphicView &canvas, QVLabelGraphicScrollView &canvasScrollView, Viewer viewer);
    // A viewer of the kind's view: both viewers page, scale and report
    // their pages alike.
    template <class View>
    Viewer viewerOf(View &view, QVLabelGraphicScrollView &scrollView, std::function<void()> applyDefaults,
                    std::function<void()> print);
    // Installs the factories of the kind's viewer and editor pages and of
    // its design family; `sideOf` gives a window's side, made on first use.
    static void installPages(QVDesignController::Kind kind,
                             std::function<QVDesignSide *(QVDocumentHost &document)> sideOf);

    // The list's current design of the kind; null without one.
    std::shared_ptr<QVDesign> listDesign() const;
    // The hooks of the kind's design commands (QVDesignCommands<Design>::
    // Hooks) that both kinds give alike: the canvas stopped or its editing
    // ended, the editor saved into the design, the inspector refreshed
    // after a save or a deletion.
    template <class Hooks> void setEditorHooks(Hooks &hooks);

    // --- what the kind adds
    // Its own controls on the editor's bar, before the page pop-up.
    virtual void addEditorControls(QWidget *bar, QLayout *row);
    // Its own controls on the viewer's bar, before Print.
    virtual void addViewerControls(QWidget *bar, QHBoxLayout *row);
    // What shows between the viewer's bar and its pages.
    virtual void addViewerNotices(QWidget *page, QVBoxLayout *column);
    virtual void fillFormatPopUp(QComboBox &popUp) = 0;
    // The design's format or orientation changed: the pop-up and the
    // orientation button follow.
    virtual void designPageDidChange();
    // What the editor takes of the current design (its page, its graphics);
    // the buttons, the caret and editorDidLoad follow.
    virtual void loadEditor() = 0;
    virtual void editorDidLoad();
    // The viewer lays out its page (its defaults taken first).
    virtual void loadViewer() = 0;
    // The list's rows, cells or columns changed (or its style, where the
    // pages draw it).
    virtual void listDidChange();
    // A task or a new list may have brought another current design.
    virtual void currentDesignMayHaveChanged();
    // The inspector under the editor, in its place over the canvas.
    virtual std::unique_ptr<QVGraphicViewInspector> makeInspector() = 0;
    virtual QVDesignFamily designFamily() = 0;

    QVDocumentHost &mDocument;
    QVDesignController *mController = nullptr; // a child

private:
    quint32 viewerType() const;
    quint32 editorType() const;
    void buildEditorPage(QVLabelGraphicView &canvas, QVLabelGraphicScrollView &scrollView);
    void buildViewerPage();
    void editorInit();
    void documentDidChange(const QVDocumentChange &change);
    // The editor follows a current design a task replaced.
    void editorFollowsCurrentDesign();
    void editorPreferencesDidChange();
    void viewerPageItemsDidChange(qint64 pageCount, qint64 pageIndex);
    // The canvas ends in-place editing and selects nothing, without an undo
    // step; with `stop`, its caret stops first.
    void endCanvasEditing(bool stop);
    void updateInspector();

    Setup mSetup;
    Viewer mViewer;
    QPointer<QWidget> mEditorPage;
    QPointer<QWidget> mViewerPage;
    QVSplitView *mEditorSplit = nullptr;
    QVLabelGraphicView *mCanvas = nullptr;
    QWidget *mInspectorPlace = nullptr;
    // Gone with the editor's page, which may go before the side does.
    QPointer<QComboBox> mFormatPopUpButton;
    QPointer<QToolButton> mOrientationButton;
    QVDesignEditorBar *mBar = nullptr;             // a child of the bar
    QVViewerPageControls *mPageControls = nullptr; // a child of the bar
    std::unique_ptr<QVGraphicViewInspector> mInspector;
    // The design the loaded editor works on.
    std::shared_ptr<QVDesign> mEditorDesign;
    bool mEditorInited = false;
    bool mViewerInited = false;
    bool mEditorLoaded = false;
    bool mFormatUpdating = false;
    quint64 mPreferencesObserver = 0;
};

template <class View>
QVDesignSide::Viewer QVDesignSide::viewerOf(View &view, QVLabelGraphicScrollView &scrollView,
                                            std::function<void()> applyDefaults, std::function<void()> print)
{
    connect(&scrollView, &QVLabelGraphicScrollView::scaleChosen, &view, &View::setScale);
    connect(&view, &View::pageItemsDidChange, this, &QVDesignSide::viewerPageItemsDidChange);
    const QPointer<View> shown(&view);
    Viewer viewer;
    viewer.view = &view;
    viewer.scrollView = &scrollView;
    viewer.pageIndex = [shown] { return shown ? qint64(shown->pageIndex()) : 0; };
    viewer.pageCount = [shown] { return shown ? qint64(shown->pageNumber()) : 0; };
    viewer.showPage = [shown](qint64 page) {
        if (!shown)
            return;
        shown->setPageIndex(decltype(shown->pageIndex())(page));
        shown->loadPage();
    };
    viewer.reloadPage = [shown] {
        if (shown)
            shown->loadPage();
    };
    viewer.toggleRuler = [shown] {
        if (shown)
            shown->toggleRuler();
    };
    viewer.toggleBorder = [shown] {
        if (shown)
            shown->toggleBorder();
    };
    viewer.applyDefaults = std::move(applyDefaults);
    viewer.print = std::move(print);
    return viewer;
}

template <class Hooks> void QVDesignSide::setEditorHooks(Hooks &hooks)
{
    hooks.stopEditor = [this] { endCanvasEditing(true); };
    hooks.endCanvasEditing = [this] { endCanvasEditing(false); };
    hooks.saveEditor = [this] { editorSave(); };
    hooks.didStore = [this] { updateInspector(); };
}
