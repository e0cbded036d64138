/*
 * Runs a preferences window whose panes come from a table of factories ordered by rank. The
 * controller owns the panes and shows one view at a time as the window's central widget;
 * mCurrentPreferencePane tells which, and menus, toolbar and sizing follow it. A pane change,
 * whether by button, key or opening, goes through loadPrefsPaneNamedDisplay, which asks the pane
 * being left before it places, loads and measures the next. Closing asks the same question and
 * hides the window, which is kept for the next opening. The last pane's name is stored for
 * reopening.
 */
#include "services/QVPreferencesController.h"

#include "app/QV_Help_Button.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVUserDefaults.h"
#include "services/QVPreferencePane.h"
#include "services/QVPreferencePaneDates.h"
#include "services/QVPreferencePaneDurations.h"
#include "services/QVPreferencePaneEditor.h"
#include "services/QVPreferencePaneFormats.h"
#include "services/QVPreferencePaneGeneral.h"
#include "services/QVPreferencePaneInternetUpdate.h"
#include "services/QVPreferencePaneNumbers.h"
#include "services/QVPreferencePaneQuickSearch.h"
#include "services/QVPreferencePaneReliefs.h"
#include "values/gui/QVBeep.h"
#include "values/gui/QVSheetPresenter.h"
#include "values/gui/QVWindowAdditions.h"
#include "values/gui/QVWindowSheetPresenter.h"
#include "window/QVUndoActions.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

using QVLocalized::text;

namespace {

// Set by sharedController(true) and owned here until releaseController deletes it. A controller
// built directly from a list of panes is not recorded in it.
QVPreferencesController *gQVPreferencesController = nullptr;

std::map<int, QVPreferencesController::PaneFactory> &paneFactories()
{
    using C = QVPreferencesController;
    // A local static is built on first use, so a factory registered during static initialisation
    // of another file finds the table ready. The map sorts by rank, and that order becomes the
    // order of the panes.
    static std::map<int, QVPreferencesController::PaneFactory> factories = {
        {QVPreferencesController::ReliefsRank, [] { return std::make_unique<QVPreferencePaneReliefs>(); }},
        {C::GeneralRank, [] { return std::make_unique<QVPreferencePaneGeneral>(); }},
        {C::QuickSearchRank, [] { return std::make_unique<QVPreferencePaneQuickSearch>(); }},
        {C::DatesRank, [] { return std::make_unique<QVPreferencePaneDates>(); }},
        {C::DurationsRank, [] { return std::make_unique<QVPreferencePaneDurations>(); }},
        {C::NumbersRank, [] { return std::make_unique<QVPreferencePaneNumbers>(); }},
        {C::FormatsRank, [] { return std::make_unique<QVPreferencePaneFormats>(); }},
        {C::EditorRank, [] { return std::make_unique<QVPreferencePaneEditor>(); }},
        {QVPreferencesController::InternetUpdateRank,
         [] { return std::make_unique<QVPreferencePaneInternetUpdate>(); }}};
    return factories;
}

// Forgets what a layout and the layouts inside it measured: a nested box
// layout keeps the height it found for a width until it is told, so a text
// set since (a longer result that wraps) would be measured at its old
// number of lines.
void invalidateWhole(QLayout &layout)
{
    layout.invalidate();
    // itemAt returns null past the last item, which ends the loop. Items that are widgets or
    // spacers have no inner layout and are passed over.
    for (int i = 0; QLayoutItem *item = layout.itemAt(i); ++i)
        if (QLayout *inner = item->layout())
            invalidateWhole(*inner);
}

} // namespace

// The arrow keys on the pane bar's button go to the pane before or after.
class QVPreferencesController::ToolbarKeys : public QObject
{
public:
    explicit ToolbarKeys(QVPreferencesController &controller) : mController(controller) {}

protected:
    // Returning true consumes the key, so the button does not handle the arrow as well; every
    // other event goes on to it.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Arrow keys may carry the keypad modifier, which is let through. With Ctrl, Shift or Alt
        // the key is left to others.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        int step = 0;
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            step = -1;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            step = 1;
            break;
        default:
            return false;
        }
        // Loading a pane moves the focus to its first field, so the button is given the focus
        // after this call. If the current pane refuses to close, it is still current and its own
        // button gets the focus.
        mController.showAdjacentPane(step);
        // The keyboard stays on the bar, on the pane now shown.
        if (mController.mCurrentPreferencePane && mController.mPrefsToolbar)
            if (QAction *item = mController.toolbarItemNamed(mController.mCurrentPreferencePane->paneName()))
                if (QWidget *button = mController.mPrefsToolbar->widgetForAction(item))
                    button->setFocus(Qt::TabFocusReason);
        Q_UNUSED(object);
        return true;
    }

private:
    QVPreferencesController &mController;
};

// The window: closing it asks the current pane, and only hides it; a change
// of its edited mark updates the menu commands.
class QVPreferencesController::Window : public QMainWindow
{
public:
    explicit Window(QVPreferencesController &controller) : mController(controller) {}

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // The answer must come before the event is accepted, since accepting is what hides the
        // window. The window is still visible when windowDidClose runs, which is why that method
        // defers its work.
        if (mController.windowShouldClose()) {
            event->accept();
            mController.windowDidClose();
        } else {
            event->ignore();
        }
    }
    void changeEvent(QEvent *event) override
    {
        // Qt sends ModifiedChange when setWindowModified changes the mark, so code that sets or
        // clears it need not refresh the menus itself.
        QMainWindow::changeEvent(event);
        if (event->type() == QEvent::ModifiedChange)
            mController.validateMenuItems();
    }

private:
    QVPreferencesController &mController;
};

QString QVPreferencesController::lastPaneKey()
{
    return QLatin1String(kBundleIdentifier) + QLatin1String(kLastPaneKeySuffix);
}

QVPreferencesController &QVPreferencesController::sharedController()
{
    // Passing true makes the controller if there is none, so the pointer is not null here.
    return *sharedController(true);
}

QVPreferencesController *QVPreferencesController::sharedController(bool create)
{
    // With create false this is a plain query: it returns null rather than building the panes just
    // to answer.
    if (!gQVPreferencesController && create)
        gQVPreferencesController = new QVPreferencesController;
    return gQVPreferencesController;
}

void QVPreferencesController::releaseController()
{
    if (!gQVPreferencesController)
        return;
    // The answer is not looked at: the controller is deleted whatever the pane replies.
    gQVPreferencesController->shouldRelease();
    delete gQVPreferencesController;
    gQVPreferencesController = nullptr;
}

void QVPreferencesController::registerPaneFactory(int rank, PaneFactory factory)
{
    // An empty factory removes the rank, and a rank already present is replaced. The table is read
    // when a controller is constructed, so a change made later does not alter the panes of an
    // existing one.
    if (!factory)
        paneFactories().erase(rank);
    else
        paneFactories()[rank] = std::move(factory);
}

void QVPreferencesController::unregisterPaneFactory(int rank)
{
    paneFactories().erase(rank);
}

QVPreferencesController::PaneFactory QVPreferencesController::paneFactory(int rank)
{
    const auto found = paneFactories().find(rank);
    // An empty function stands for an unknown rank; test it before calling it.
    return found == paneFactories().end() ? PaneFactory() : found->second;
}

QVPreferencesController::QVPreferencesController()
{
    std::vector<std::unique_ptr<QVPreferencePane>> panes;
    // Goes through the table in rising rank. A factory may return null, and its pane is then left
    // out.
    for (const auto &[rank, factory] : paneFactories())
        if (auto pane = factory())
            panes.push_back(std::move(pane));
    adoptPanes(std::move(panes));
}

QVPreferencesController::QVPreferencesController(std::vector<std::unique_ptr<QVPreferencePane>> panes)
{
    adoptPanes(std::move(panes));
}

void QVPreferencesController::adoptPanes(std::vector<std::unique_ptr<QVPreferencePane>> panes)
{
    // A floor for the window width in two languages; 0 leaves the width to the pane, since
    // fitWindowToPane takes the larger of the two.
    switch (QVBundle::mainBundle().language()) {
    case QVBundle::French:
        mMinimalWindowWidth = 505;
        break;
    case QVBundle::Spanish:
        mMinimalWindowWidth = 480;
        break;
    default:
        mMinimalWindowWidth = 0;
    }
    for (auto &pane : panes) {
        const QString name = pane->paneName();
        // The name is the key for lookup, toolbar and order, so it must be present and unique. On
        // a duplicate the first pane wins, and the later one is destroyed with the vector.
        if (name.isEmpty() || mPreferencePanes.count(name))
            continue;
        pane->setController(this);
        // The raw pointer is taken before the move below, which would leave pane null. It stays
        // valid because moving a unique_ptr does not move the object it owns.
        mPreferencePanes[name] = pane.get();
        mPanesOrder.append(name);
        mPanes.push_back(std::move(pane));
    }
}

QVPreferencesController::~QVPreferencesController()
{
    // The global may hold another controller, or none, when this one was built from a list of
    // panes.
    if (gQVPreferencesController == this)
        gQVPreferencesController = nullptr;
    // The undo actions and the presenter go first: the presenter was made with a pointer to the
    // window.
    mUndoActions.reset();
    mPresenter.reset();
    mPrefsWindow.reset();
    mPanes.clear();
}

QVSheetPresenter &QVPreferencesController::sheetPresenter()
{
    // A presenter set for tests wins over the rest. Without a window there is nothing to attach a
    // sheet to, so the application's presenter serves; otherwise one is made on first need and
    // kept until the window is destroyed.
    if (mTestPresenter)
        return *mTestPresenter;
    if (!mPrefsWindow)
        return QVSheetPresenter::application();
    if (!mPresenter)
        mPresenter = std::make_unique<QVWindowSheetPresenter>(mPrefsWindow.get());
    return *mPresenter;
}

QMainWindow *QVPreferencesController::preferencesWindow() const
{
    return mPrefsWindow.get();
}

QVPreferencePane *QVPreferencesController::paneNamed(const QString &name) const
{
    const auto found = mPreferencePanes.find(name);
    return found == mPreferencePanes.end() ? nullptr : found->second;
}

QString QVPreferencesController::storedPaneName(const QVPreferencePane &pane)
{
    // The key does not depend on the language of the interface, while the name may, so a stored
    // key still finds its pane after a change of language. A pane without a key is stored by name.
    const QString key = pane.paneNameKey();
    return key.isEmpty() ? pane.paneName() : key;
}

QString QVPreferencesController::paneNameOfStored(const QString &stored) const
{
    if (stored.isEmpty())
        return QString();
    // The first pass compares keys and current names, which is cheap. Only if it fails does the
    // second pass look up each key in every language folder. Names in mPanesOrder have a pane, as
    // adoptPanes and setPanesOrder see to, so paneNamed can be dereferenced.
    for (const QString &name : mPanesOrder)
        if (storedPaneName(*paneNamed(name)) == stored || name == stored)
            return name;
    // A name written in the language the program ran in then.
    const QVBundle &bundle = QVBundle::mainBundle();
    for (const QString &name : mPanesOrder) {
        const QString key = paneNamed(name)->paneNameKey();
        if (key.isEmpty())
            continue;
        for (const QString &folder : QVBundle::languageFolders())
            if (bundle.stringForKeyInLanguage(key, QString(), QString(), folder) == stored)
                return name;
    }
    // An empty result tells the caller that no pane in the order matches, for instance when the
    // pane has since been removed.
    return QString();
}

QAction *QVPreferencesController::toolbarItemNamed(const QString &name) const
{
    const auto found = mPrefsToolbarItems.find(name);
    return found == mPrefsToolbarItems.end() ? nullptr : found->second;
}

QAction *QVPreferencesController::undoAction() const
{
    return mUndoActions ? mUndoActions->undoAction() : nullptr;
}

QAction *QVPreferencesController::redoAction() const
{
    return mUndoActions ? mUndoActions->redoAction() : nullptr;
}

void QVPreferencesController::setPanesOrder(const QStringList &order)
{
    // Unknown names are dropped to keep the rule that each name in the order has a pane. A pane
    // left out is still owned and can be found by name, but has no place in the keyboard steps.
    // The toolbar reads the order when it is built, so one that exists does not change.
    mPanesOrder.clear();
    for (const QString &name : order)
        if (paneNamed(name))
            mPanesOrder.append(name);
}

void QVPreferencesController::destroyPreferencesWindow()
{
    // The window deletes its child widgets. Detaching the view first lets the pane keep it for a
    // window made later.
    if (mCurrentPreferencePane && mCurrentPreferencePane->paneView())
        mCurrentPreferencePane->paneView()->setParent(nullptr);
    mCurrentPreferencePane = nullptr;
    mUndoActions.reset();
    mPresenter.reset();
    mPrefsWindow.reset();
    // The toolbar is a child of the window, and its group and actions belong to the toolbar, so
    // they have already been deleted; here only the pointers are dropped.
    mPrefsToolbar = nullptr;
    mToolbarGroup = nullptr;
    mPrefsToolbarItems.clear();
    mSaveAction = mRevertAction = nullptr;
}

void QVPreferencesController::createPrefsToolbar()
{
    mPrefsToolbar = new QToolBar(mPrefsWindow.get());
    mPrefsToolbar->setObjectName(QLatin1String(kBundleIdentifier) + QLatin1String(kToolbarIdentifierSuffix));
    mPrefsToolbar->setMovable(false);
    mPrefsToolbar->setFloatable(false);
    mPrefsToolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    mPrefsToolbar->setIconSize(QSize(32, 32));
    // Qt offers this action in the main window's context menu; disabled, it cannot be used to hide
    // the bar.
    mPrefsToolbar->toggleViewAction()->setEnabled(false);
    mToolbarGroup = new QActionGroup(mPrefsToolbar);
    // Checking one button unchecks the one before, so selectToolbarItem has only to check the new
    // one.
    mToolbarGroup->setExclusive(true);
    for (const QString &name : std::as_const(mPanesOrder)) {
        QVPreferencePane *pane = paneNamed(name);
        if (!pane)
            continue;
        QAction *item = mPrefsToolbar->addAction(pane->paneIcon(), name);
        item->setCheckable(true);
        item->setObjectName(name);
        const QString tip = pane->paneToolTip();
        item->setToolTip(tip.isEmpty() ? name : tip);
        mToolbarGroup->addAction(item);
        // The signal triggered comes from a user's click and not from setChecked, so
        // selectToolbarItem can check a button without loading the pane again. The name is
        // captured by value because the loop variable does not outlive the loop.
        connect(item, &QAction::triggered, this, [this, name] { prefsToolbarItemClicked(name); });
        mPrefsToolbarItems[name] = item;
    }
    // The help on the preferences at the far end.
    auto *spacer = new QWidget;
    // An empty widget that takes the free width and so pushes the help button to the end.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    mPrefsToolbar->addWidget(spacer);
    mPrefsToolbar->addWidget(new QV_Help_Button(QString::fromLatin1(kHelpCommand)));
    // With a single pane there is nothing to choose, so the bar stays out of the window unless it
    // is asked for. Its actions exist all the same, and toolbarItemNamed still finds them.
    if (mPrefsToolbarItems.size() > 1 || mAlwaysShowsToolbar)
        mPrefsWindow->addToolBar(Qt::TopToolBarArea, mPrefsToolbar);
    else
        mPrefsToolbar->hide();
    auto *keys = new ToolbarKeys(*this);
    // Owned by the toolbar, so the filter lives as long as the buttons it watches.
    keys->setParent(mPrefsToolbar);
    for (const auto &[name, item] : mPrefsToolbarItems)
        if (QWidget *button = mPrefsToolbar->widgetForAction(item))
            button->installEventFilter(keys);
    // The usual keys of a window of panes.
    const std::pair<QKeySequence, int> paneKeys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1}};
    // Shift+Tab can arrive as Backtab or as Tab with Shift, hence both sequences above. The step
    // is copied under its own name because C++17 does not let a lambda capture a structured
    // binding directly.
    for (const auto &[sequence, step] : paneKeys) {
        auto *shortcut = new QShortcut(sequence, mPrefsWindow.get());
        connect(shortcut, &QShortcut::activated, this, [this, step = step] { showAdjacentPane(step); });
    }
}

void QVPreferencesController::adjustToolbarFocus()
{
    if (!mPrefsToolbar)
        return;
    const QString current = mCurrentPreferencePane ? mCurrentPreferencePane->paneName() : QString();
    // Only the button of the pane shown accepts the Tab key, so the bar is one stop in the tab
    // order and the arrows move within it. It must run after mCurrentPreferencePane changes.
    for (const auto &[name, item] : mPrefsToolbarItems)
        if (QWidget *button = mPrefsToolbar->widgetForAction(item))
            button->setFocusPolicy(name == current ? Qt::TabFocus : Qt::NoFocus);
}

void QVPreferencesController::showAdjacentPane(int step)
{
    if (mPanesOrder.isEmpty())
        return;
    const qsizetype count = mPanesOrder.size();
    const qsizetype at =
        mCurrentPreferencePane ? mPanesOrder.indexOf(mCurrentPreferencePane->paneName()) : -1;
    // Wraps at both ends. With 9 panes, a step of -1 from index 0 gives (-1 % 9 + 9) % 9 = 8, and
    // a step of 1 from index 8 gives 0. The second addition is needed because the remainder of a
    // negative number is negative in C++. With no current pane, or one missing from the order, the
    // first is chosen.
    const QString name = mPanesOrder.at(((at < 0 ? 0 : at + step) % count + count) % count);
    // With a single pane the step leads back to it; loading it again would ask it to close and
    // read its values anew.
    if (!mCurrentPreferencePane || mCurrentPreferencePane->paneName() != name)
        loadPrefsPaneNamedDisplay(name, true);
}

void QVPreferencesController::buildMenus()
{
    QMenuBar *bar = mPrefsWindow->menuBar();
    QMenu *file = bar->addMenu(text("Fichier"));
    file->setObjectName(QStringLiteral("menuFile"));
    // Goes through QWidget::close, so the menu asks the pane through closeEvent just as the close
    // box does.
    QAction *close = file->addAction(text("Fermer"), mPrefsWindow.get(), &QWidget::close);
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    close->setObjectName(QStringLiteral("actionClose"));
    mSaveAction = file->addAction(text("Enregistrer"), this, &QVPreferencesController::saveDocument);
    mSaveAction->setShortcut(QKeySequence::Save);
    mSaveAction->setObjectName(QStringLiteral("actionSave"));
    // A pane that can write a copy elsewhere (the reliefs) offers it here.
    mSaveAsAction =
        file->addAction(text("Enregistrer sous…"), this, &QVPreferencesController::saveDocumentAs);
    // The keys the help gives, as in the document windows.
    mSaveAsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    mSaveAsAction->setObjectName(QStringLiteral("actionSaveAs"));
    mRevertAction = file->addAction(text("Revenir à la version enregistrée"), this,
                                    &QVPreferencesController::revertDocumentToSaved);
    mRevertAction->setObjectName(QStringLiteral("actionRevert"));
    // Whether a pane can revert or save a copy may change without any signal, so the state is read
    // again as the menu opens.
    connect(file, &QMenu::aboutToShow, this, &QVPreferencesController::validateMenuItems);

    QMenu *edit = bar->addMenu(text("Édition"));
    edit->setObjectName(QStringLiteral("menuEdit"));
    mUndoActions = std::make_unique<QVUndoActions>(mUndoManager, [] { return true; });
    connect(mUndoActions.get(), &QVUndoActions::didUpdate, this, &QVPreferencesController::validateMenuItems);
    edit->addAction(mUndoActions->undoAction());
    edit->addAction(mUndoActions->redoAction());
    // Window-wide, so that the shortcuts reach them from any field of a pane.
    mPrefsWindow->addAction(mUndoActions->undoAction());
    mPrefsWindow->addAction(mUndoActions->redoAction());
    validateMenuItems();
}

void QVPreferencesController::validateMenuItems()
{
    // Saving is offered while the window has its edited mark; the other two commands ask the
    // current pane. The actions are tested for null because this can be called before the menus
    // are built.
    if (mSaveAction)
        mSaveAction->setEnabled(mPrefsWindow && mPrefsWindow->isWindowModified());
    if (mSaveAsAction)
        mSaveAsAction->setEnabled(canSaveDocumentAs());
    if (mRevertAction)
        mRevertAction->setEnabled(canRevertDocumentToSaved());
}

void QVPreferencesController::createPreferencesWindowAndDisplay(bool display)
{
    // Remembers which window to go back to on closing. The preferences window itself is excluded,
    // or asking for it twice would make it its own return window.
    if (QWidget *active = QApplication::activeWindow(); display && active && active != mPrefsWindow.get())
        mReturnWindow = active;
    if (mPrefsWindow) {
        // A window already visible is neither moved nor loaded again, which would put stored
        // values over what is being edited.
        if (!mPrefsWindow->isVisible()) {
            if (mAlwaysOpensCentered)
                mPrefsWindow->move(mPrefsWindow->screen()->availableGeometry().center() -
                                   mPrefsWindow->rect().center());
            // The values are read again each time the window comes back.
            if (mCurrentPreferencePane)
                mCurrentPreferencePane->load();
        }
        if (display) {
            mPrefsWindow->show();
            mPrefsWindow->raise();
            mPrefsWindow->activateWindow();
            if (mCurrentPreferencePane)
                paneViewDidChangeSize(mCurrentPreferencePane);
        }
        return;
    }

    mPrefsWindow = std::make_unique<Window>(*this);
    mPrefsWindow->setObjectName(QStringLiteral("QVPreferencesWindow"));
    // Qt replaces the [*] by the edited mark when the window is modified; setWindowModified needs
    // it in the title.
    mPrefsWindow->setWindowTitle(text("QVPreferences_Window_Title") + QStringLiteral("[*]"));
    mPrefsWindow->setUnifiedTitleAndToolBarOnMac(false);
    mPrefsWindow->resize(350, 200);
    // Escape closes it as its close box does: the pane shown may refuse.
    QVWindowAdditions::closeOnEscape(mPrefsWindow.get());
    buildMenus();
    createPrefsToolbar();

    // A default for a first run, when no pane has been stored: the first in order.
    if (!mPanesOrder.isEmpty())
        QVUserDefaults::registerDefaults({{lastPaneKey(), storedPaneName(*paneNamed(mPanesOrder.first()))}});

    // Called once a pane has loaded, so the window first appears with its contents and near its
    // final size. The centre of the window is put on the centre of the free screen area: for 1920
    // x 1040 at the origin and a window of 600 x 400, (959, 519) - (299, 199) gives (660, 320).
    const auto shown = [this, display] {
        if (!display)
            return;
        if (!mPrefsWindow->isVisible())
            mPrefsWindow->move(mPrefsWindow->screen()->availableGeometry().center() -
                               mPrefsWindow->rect().center());
        mPrefsWindow->show();
        mPrefsWindow->raise();
        mPrefsWindow->activateWindow();
        // Texts are measured for good only once shown.
        if (mCurrentPreferencePane)
            paneViewDidChangeSize(mCurrentPreferencePane);
        if (mCurrentPreferencePane) {
            mCurrentPreferencePane->adjustKeyViewLoop();
            if (QWidget *first = mCurrentPreferencePane->paneFirstResponder())
                first->setFocus(Qt::OtherFocusReason);
        }
    };
    const QString last =
        paneNameOfStored(QVUserDefaults::stringValueForKeyInDefaultValue(lastPaneKey(), QString()));
    // Loaded without display, so that a pane that fails does not flash an empty window.
    if (!last.isEmpty() && loadPrefsPaneNamedDisplay(last, false)) {
        shown();
        return;
    }
    // The remembered pane is gone or does not load: the first that loads,
    // in order.
    for (const QString &name : std::as_const(mPanesOrder)) {
        if (name == last)
            continue;
        if (loadPrefsPaneNamedDisplay(name, false)) {
            shown();
            return;
        }
    }
    // No pane loaded. The window goes before the alert, which is therefore shown by the
    // application's presenter, and the next request starts again from nothing.
    destroyPreferencesWindow();
    QVSheetPresenter::application().beginAlert(
        QVAlert::withButtons(QVAlert::Style::Warning, text("QVPreferences_Window_Title"),
                             qvFormat(text("QVPreferences_Not_Available"), {QStringLiteral("Quirel")}),
                             QVAlert::okButtonTitle()),
        [](int) {});
}

bool QVPreferencesController::loadPrefsPaneNamedDisplay(const QString &name, bool display)
{
    if (mCurrentPreferencePane) {
        // The pane may refuse to be left. The click has already checked the other button by then,
        // so the current one is checked again.
        if (!mCurrentPreferencePane->shouldClose()) {
            selectToolbarItem(mCurrentPreferencePane->paneName());
            return false;
        }
        if (mPrefsWindow)
            mPrefsWindow->setWindowModified(false);
        // The panes share one undo manager: steps left in it would act on a pane no longer shown.
        clearUndo();
    }
    if (!mPrefsWindow) {
        QVBeep();
        return false;
    }
    QVPreferencePane *pane = paneNamed(name);
    QWidget *view = pane ? pane->paneView() : nullptr;
    // An unknown name or a pane without a view gives false, which lets
    // createPreferencesWindowAndDisplay try the next one.
    if (!view)
        return false;
    placePaneView(*pane, view, display);
    // With several panes the title names the one shown. With the bar hidden, the general title set
    // at creation stays.
    if (mPrefsToolbar && !mPrefsToolbar->isHidden())
        mPrefsWindow->setWindowTitle(name + QStringLiteral("[*]"));
    QVUserDefaults::setStringValueForKey(storedPaneName(*pane), lastPaneKey());
    selectToolbarItem(name);
    // Set before load, because paneViewDidChangeSize ignores a pane that is not current, and
    // before adjustToolbarFocus, which reads it.
    mCurrentPreferencePane = pane;
    adjustToolbarFocus();
    pane->load();
    // What the pane now shows may take more room than its empty view did.
    fitWindowToPane(*pane, view, display);
    pane->adjustKeyViewLoop();
    if (QWidget *first = pane->paneFirstResponder())
        first->setFocus(Qt::OtherFocusReason);
    validateMenuItems();
    return true;
}

void QVPreferencesController::placePaneView(QVPreferencePane &pane, QWidget *view, bool display)
{
    // The old view leaves the window without being destroyed: it is its pane's.
    if (QWidget *old = mPrefsWindow->centralWidget(); old && old != view) {
        // Setting another central widget would delete the old one; taking it out first hands it
        // back.
        mPrefsWindow->takeCentralWidget();
        old->hide();
    }
    if (mPrefsWindow->centralWidget() != view)
        mPrefsWindow->setCentralWidget(view);
    // A pane whose contents later ask for more room than it was given
    // (names loaded, a longer text set) gets it at once.
    view->removeEventFilter(this);
    view->installEventFilter(this);
    view->show();
    fitWindowToPane(pane, view, display);
}

bool QVPreferencesController::eventFilter(QObject *watched, QEvent *event)
{
    // Reacts to the current pane's view alone, and to width alone: a view 420 wide whose layout
    // now needs at least 460 is fitted again, one that needs 400 is left as it is. mFitting stops
    // the fitting, which itself changes sizes and layouts, from starting another.
    if (event->type() == QEvent::LayoutRequest && mCurrentPreferencePane && mPrefsWindow &&
        watched == mPrefsWindow->centralWidget() && watched == mCurrentPreferencePane->paneView() &&
        !mFitting) {
        auto *view = static_cast<QWidget *>(watched);
        if (QLayout *layout = view->layout(); layout && layout->totalMinimumSize().width() > view->width()) {
            mFitting = true;
            fitWindowToPane(*mCurrentPreferencePane, view, true);
            mFitting = false;
        }
    }
    return QObject::eventFilter(watched, event);
}

void QVPreferencesController::paneViewDidChangeSize(QVPreferencePane *pane)
{
    // A pane may report a change while it is not shown; its size then matters only when it is
    // placed.
    if (pane && pane == mCurrentPreferencePane && mPrefsWindow &&
        pane->paneView() == mPrefsWindow->centralWidget())
        fitWindowToPane(*pane, pane->paneView(), true);
}

void QVPreferencesController::fitWindowToPane(QVPreferencePane &pane, QWidget *view, bool display)
{
    // Taken before any size changes, so that the window can be put back at the same corner.
    const QPoint topLeft = mPrefsWindow->pos();
    // Measured as they will show: styled, which a window not yet shown is not.
    mPrefsWindow->ensurePolished();
    QSize size = pane.minSize();
    // A pane whose contents grew since it was made (longer names loaded
    // into it) is given the width they now ask for.
    if (QLayout *layout = view->layout()) {
        invalidateWhole(*layout);
        size.setWidth(
            std::max({size.width(), layout->totalSizeHint().width(), layout->totalMinimumSize().width()}));
    }
    // For a pane whose minimum is 400 wide and whose layout asks for 460, the width is 505 in
    // French and 460 where there is no floor. The height below is then measured for that width.
    const int width = std::max(size.width(), int(mMinimalWindowWidth));
    // Texts that wrap, or that the pane changed since, need the height they
    // take at the width given.
    if (QLayout *layout = view->layout()) {
        invalidateWhole(*layout);
        const int needed = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                       : layout->totalSizeHint().height();
        size.setHeight(std::max(size.height(), needed));
    }
    const bool horizontal = pane.allowsHorizontalResizing();
    const bool vertical = pane.allowsVerticalResizing();
    // A direction that may not be resized has equal minimum and maximum. One that may has no upper
    // limit, and its minimum width is the pane's own, without the language's floor, which the
    // window's minimum still keeps.
    view->setMinimumSize(horizontal ? size.width() : width, size.height());
    view->setMaximumSize(horizontal ? QWIDGETSIZE_MAX : width, vertical ? QWIDGETSIZE_MAX : size.height());
    // The limits of the previous pane are lifted first: they would stop the window from shrinking
    // or growing to the new size.
    mPrefsWindow->setMinimumSize(0, 0);
    mPrefsWindow->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    mPrefsWindow->layout()->invalidate();
    // Applies the view's new limits now, so that sizeHint below does not return the size of the
    // former contents.
    mPrefsWindow->layout()->activate();
    // The window the size of the pane plus its menus and toolbar, its top
    // edge where it was.
    const QSize frame = mPrefsWindow->sizeHint().expandedTo(QSize(width, 0));
    mPrefsWindow->resize(frame);
    // A hidden window loaded without display is not moved, as the caller centres it when it shows
    // it.
    if (mPrefsWindow->isVisible() || display)
        mPrefsWindow->move(topLeft);
    // The fitted size is also the smallest allowed, so a resizable pane can only grow from it.
    mPrefsWindow->setMinimumSize(frame);
    mPrefsWindow->setMaximumSize(horizontal ? QWIDGETSIZE_MAX : frame.width(),
                                 vertical ? QWIDGETSIZE_MAX : frame.height());
}

void QVPreferencesController::selectToolbarItem(const QString &name)
{
    if (QAction *item = toolbarItemNamed(name))
        item->setChecked(true);
}

void QVPreferencesController::prefsToolbarItemClicked(const QString &name)
{
    // A click on the button of the pane already shown keeps its edits and just returns the
    // keyboard to its first field.
    if (mCurrentPreferencePane && mCurrentPreferencePane->paneName() == name) {
        if (QWidget *first = mCurrentPreferencePane->paneFirstResponder())
            first->setFocus(Qt::OtherFocusReason);
        return;
    }
    loadPrefsPaneNamedDisplay(name, true);
}

bool QVPreferencesController::shouldRelease()
{
    return mCurrentPreferencePane ? mCurrentPreferencePane->shouldRelease() : true;
}

bool QVPreferencesController::windowShouldClose()
{
    // A refusal leaves the edited mark and the undo steps as they were. Once the pane agrees, both
    // are cleared, since the window is kept and would bring them back at its next opening.
    if (mCurrentPreferencePane && !mCurrentPreferencePane->shouldClose())
        return false;
    if (mPrefsWindow)
        mPrefsWindow->setWindowModified(false);
    clearUndo();
    return true;
}

void QVPreferencesController::windowDidClose()
{
    // Once the window is gone, the one the preferences were asked from takes
    // the keyboard back. A window system that leaves that to the program
    // (one without a window manager) would otherwise send the keys nowhere,
    // Ctrl+, included, and spend the next click on making a window active.
    QTimer::singleShot(0, this, [this] {
        // The preferences may have been opened again before the timer ran; they then keep the
        // keyboard. With this as its context, the call is dropped if the controller is deleted
        // first.
        if (mPrefsWindow && mPrefsWindow->isVisible())
            return;
        QWidget *back = mReturnWindow;
        // If the remembered window is gone or hidden, any other visible main window will do.
        // Dialogs and popups are passed over by the cast.
        if (!back || !back->isVisible()) {
            back = nullptr;
            for (QWidget *window : QApplication::topLevelWidgets())
                if (window != mPrefsWindow.get() && window->isVisible() && qobject_cast<QMainWindow *>(window)) {
                    back = window;
                    break;
                }
        }
        if (!back || QApplication::activeWindow() == back)
            return;
        back->raise();
        back->activateWindow();
    });
}

void QVPreferencesController::clearUndo()
{
    mUndoManager.removeAllActions();
    // The actions are told explicitly, so that undo and redo reflect the emptied manager.
    if (mUndoActions)
        mUndoActions->update();
}

void QVPreferencesController::saveDocument()
{
    // The edited mark goes only if the pane reports success; after a failed save the window still
    // counts as modified.
    if (mCurrentPreferencePane && mPrefsWindow && mCurrentPreferencePane->save())
        mPrefsWindow->setWindowModified(false);
}

void QVPreferencesController::revertDocumentToSaved()
{
    if (mCurrentPreferencePane)
        mCurrentPreferencePane->revertToSaved();
    if (mUndoActions)
        mUndoActions->update();
    validateMenuItems();
}

bool QVPreferencesController::canRevertDocumentToSaved() const
{
    return mCurrentPreferencePane && mCurrentPreferencePane->canRevertDocumentToSaved();
}

void QVPreferencesController::saveDocumentAs()
{
    // Asked again here because the shortcut can come without the menu having been opened, and so
    // without a fresh check.
    if (mCurrentPreferencePane && mCurrentPreferencePane->canSaveDocumentAs())
        mCurrentPreferencePane->saveAs();
}

bool QVPreferencesController::canSaveDocumentAs() const
{
    return mCurrentPreferencePane && mCurrentPreferencePane->canSaveDocumentAs();
}
