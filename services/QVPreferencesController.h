#pragma once
// The preferences window: one window built in code, a toolbar with one
// exclusive item per pane and, below it, the current pane's view. The
// window takes each pane's size, keeping its top edge (at least 505 points
// wide in French and 480 in Spanish, whose names are longer), remembers
// the last pane shown, and routes its own File and Edit menus (Close, Save,
// Revert, Undo, Redo) to the current pane over one undo manager. The
// current pane may refuse a switch, the window's closing and the program's
// quit.
//
// The panes come from the registered factories in the order of their
// ranks, the internet update pane last; each later pane registers itself
// with its rank (QVPreferencesController::registerPaneFactory).

#include "platform/QVUndoManager.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QMainWindow;
class QToolBar;
class QVPreferencePane;
class QVUndoActions;
class QVSheetPresenter;

class QVPreferencesController : public QObject
{
    Q_OBJECT
public:
    // Where its help button opens the help.
    static constexpr const char *kHelpCommand = "Aide Quirel:#services";
    // The ranks of the panes, in toolbar order.
    enum PaneRank : int
    {
        GeneralRank = 100,
        QuickSearchRank = 200,
        DatesRank = 300,
        DurationsRank = 400,
        NumbersRank = 500,
        FormatsRank = 600,
        EditorRank = 700,
        ReliefsRank = 800,
        InternetUpdateRank = 10000
    };
    using PaneFactory = std::function<std::unique_ptr<QVPreferencePane>()>;

    // The key of the last pane shown, after the bundle identifier.
    static constexpr const char *kLastPaneKeySuffix = "_Preferences_Last_Pane_Defaults_Key";
    static constexpr const char *kToolbarIdentifierSuffix = "_Preferences_Toolbar_Identifier";
    static constexpr const char *kBundleIdentifier = "org.quirel.Quirel";
    static QString lastPaneKey();

    // The shared controller, made on first use.
    static QVPreferencesController &sharedController();
    // The shared controller when `create` is false and none exists: null.
    static QVPreferencesController *sharedController(bool create);
    // Asks the shared controller to let go (its answer is not used), then
    // destroys it and its window.
    static void releaseController();

    // Adds a pane to the ones every new controller makes; a factory of an
    // existing rank replaces it, and an empty one takes it away.
    static void registerPaneFactory(int rank, PaneFactory factory);
    static void unregisterPaneFactory(int rank);
    // The factory of a rank; empty when none is registered (a test puts
    // back the one it replaced).
    static PaneFactory paneFactory(int rank);

    // A controller of the registered panes.
    QVPreferencesController();
    // A controller of the given panes, in their order (tests).
    explicit QVPreferencesController(std::vector<std::unique_ptr<QVPreferencePane>> panes);
    ~QVPreferencesController() override;

    void showPreferencesWindow() { createPreferencesWindowAndDisplay(true); }
    void createPreferencesWindow() { createPreferencesWindowAndDisplay(true); }
    void destroyPreferencesWindow();
    void createPreferencesWindowAndDisplay(bool display);
    bool loadPreferencePaneNamed(const QString &name) { return loadPrefsPaneNamedDisplay(name, true); }
    bool loadPrefsPaneNamedDisplay(const QString &name, bool display);

    QVPreferencePane *currentPreferencePane() const { return mCurrentPreferencePane; }
    QMainWindow *preferencesWindow() const;
    QVUndoManager &undoManager() { return mUndoManager; }
    QStringList loadedPanes() const { return panesOrder(); }
    QStringList panesOrder() const { return mPanesOrder; }
    // Keeps, in the given order, the names that have a pane.
    void setPanesOrder(const QStringList &order);
    QVPreferencePane *paneNamed(const QString &name) const;
    QAction *toolbarItemNamed(const QString &name) const;
    QToolBar *toolbar() const { return mPrefsToolbar; }
    // The current pane's contents changed size (a text that wraps
    // otherwise): the window takes the size they need, its top edge kept.
    void paneViewDidChangeSize(QVPreferencePane *pane);

    // The window's smallest width for the running language (0: the pane's own).
    float minimalWindowWidth() const { return mMinimalWindowWidth; }

    bool shouldRelease();
    bool windowShouldClose();
    void prefsToolbarItemClicked(const QString &name);
    // The pane after (step 1) or before (-1) the current one in the bar's
    // order, the ends joined: Ctrl+PgDn and Ctrl+PgUp, Ctrl+Tab and
    // Ctrl+Shift+Tab, and the arrow keys on the pane bar.
    void showAdjacentPane(int step);

    // The menu commands of the window.
    void saveDocument();
    void revertDocumentToSaved();
    bool canRevertDocumentToSaved() const;
    void saveDocumentAs();
    bool canSaveDocumentAs() const;
    // Save only while the window is edited, Save As and Revert as the pane
    // says.
    void validateMenuItems();
    QAction *saveAction() const { return mSaveAction; }
    QAction *saveAsAction() const { return mSaveAsAction; }
    QAction *revertAction() const { return mRevertAction; }
    QAction *undoAction() const;
    QAction *redoAction() const;

    // Sheets and alerts of the panes go through the window's presenter; a
    // test sets its own (not owned; null restores the window's).
    QVSheetPresenter &sheetPresenter();
    void setSheetPresenter(QVSheetPresenter *presenter) { mTestPresenter = presenter; }

    bool alwaysShowsToolbar() const { return mAlwaysShowsToolbar; }
    void setAlwaysShowsToolbar(bool value) { mAlwaysShowsToolbar = value; }
    bool alwaysOpensCentered() const { return mAlwaysOpensCentered; }
    void setAlwaysOpensCentered(bool value) { mAlwaysOpensCentered = value; }

private:
    class Window;
    void adoptPanes(std::vector<std::unique_ptr<QVPreferencePane>> panes);
    void createPrefsToolbar();
    void buildMenus();
    void selectToolbarItem(const QString &name);
    // What the last-pane default holds for a pane: its name's key, the same
    // in every language (its name when it has no key).
    static QString storedPaneName(const QVPreferencePane &pane);
    // The pane's name (in panesOrder) that a stored value stands for: a
    // pane's key, or its name in any language (as values were stored
    // before); empty when none.
    QString paneNameOfStored(const QString &stored) const;
    // The pane bar is one stop of the window's focus chain: its current
    // pane's button, whose arrow keys go to the other panes.
    void adjustToolbarFocus();
    class ToolbarKeys;
    void clearUndo();
    // The window closed (any way): the one it was asked from is active again.
    void windowDidClose();
    void placePaneView(QVPreferencePane &pane, QWidget *view, bool display);
    void fitWindowToPane(QVPreferencePane &pane, QWidget *view, bool display);
    bool eventFilter(QObject *watched, QEvent *event) override;

    std::unique_ptr<Window> mPrefsWindow;
    // The window that was active when the preferences were asked for.
    QPointer<QWidget> mReturnWindow;
    std::vector<std::unique_ptr<QVPreferencePane>> mPanes;
    std::map<QString, QVPreferencePane *> mPreferencePanes;
    QVPreferencePane *mCurrentPreferencePane = nullptr;
    QStringList mPanesOrder;
    bool mFitting = false;
    QToolBar *mPrefsToolbar = nullptr;
    QActionGroup *mToolbarGroup = nullptr;
    std::map<QString, QAction *> mPrefsToolbarItems;
    QAction *mSaveAction = nullptr;
    QAction *mSaveAsAction = nullptr;
    QAction *mRevertAction = nullptr;
    std::unique_ptr<QVUndoActions> mUndoActions;
    QVUndoManager mUndoManager;
    std::unique_ptr<QVSheetPresenter> mPresenter;
    QVSheetPresenter *mTestPresenter = nullptr;
    float mMinimalWindowWidth = 0;
    bool mAlwaysShowsToolbar = true;
    bool mAlwaysOpensCentered = false;
};
