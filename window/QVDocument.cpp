#include "window/QVDocument.h"

#include "appearance/QVRelief.h"
#include "controls/QVDecorButton.h"
#include "controls/QVSplitView.h"
#include "document/QVComponentMenus.h"
#include "document/QVDisplayType.h"
#include "document/QVDocumentSelection.h"
#include "document/QVListDocument.h"
#include "document/QVListPreview.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVNotificationCenter.h"
#include "platform/QVUndoManager.h"
#include "platform/QVUserDefaults.h"
#include "table/QVColumnTitleEditor.h"
#include "table/QVListTableLayout.h"
#include "table/QVTableHeaderView.h"
#include "table/QVTablePair.h"
#include "table/QVTableView.h"
#include "values/QVLocalization.h"
#include "values/gui/QVBeep.h"
#include "values/gui/QVEventAdditions.h"
#include "values/gui/QVWindowSheetPresenter.h"
#include "window/QVDocumentCommands.h"
#include "window/QVDocumentDataSource.h"
#include "window/QVDocumentEditing.h"
#include "window/QVDocumentEventRouting.h"
#include "window/QVDocumentSourceLists.h"
#include "window/QVDocumentWindow.h"
#include "window/QVEditor.h"
#include "window/QVFindBar.h"
#include "window/QVListEditorDataSource.h"
#include "window/QVOutlineView.h"
#include "window/QVQuickSearch.h"
#include "window/QVUndoActions.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The untitled windows of a run are numbered from the second on.
int gUntitledCount = 0;

// Minimum sizes of the window and of its content pane, wider where the
// language's texts are longer.
QSize minimumWindowSize(int language)
{
    return {language == QVLocalization::German ? 800 : language == QVLocalization::Spanish ? 790 : 780, 550};
}

int minimumContentWidth(int language)
{
    return language == QVLocalization::German ? 683 : language == QVLocalization::Spanish ? 670 : 663;
}

} // namespace

QVDocumentHost::~QVDocumentHost() = default;

QVDocument::QVDocument(QVDocumentController::Opening opening, QVDocumentController *controller)
    : mController(controller), mDocument(std::move(opening.document))
{
    if (!mDocument)
        mDocument = std::make_unique<QVListDocument>();
    // A document read from its file knows it already, and whether the file
    // holds a version of the person's.
    if (!opening.filePath.isEmpty() && opening.filePath != mDocument->filePath())
        mDocument->setFilePath(opening.filePath);
    if (filePath().isEmpty()) {
        const QString untitled = QVLocalizedString(QStringLiteral("Sans titre"));
        mUntitledName = ++gUntitledCount > 1 ? untitled + u' ' + QString::number(gUntitledCount) : untitled;
    }
    // The window hears the document before the pages of its other displays,
    // made with it (sheets, labels): they lay their pages out from the
    // grid's columns and data source, which the window renews first.
    connect(mDocument.get(), &QVListDocument::changed, this, [this](const QVDocumentChange &change) {
        if (mHearsDocument)
            documentDidChange(change);
    });
    setUpWindow();
    connectDocument();
    applyStoredQuickSearch();
    // A template's list is a new document that has not been saved yet.
    if (opening.edited)
        mDocument->markEdited();
    synchronizeWindowTitle();
}

QVDocument::~QVDocument()
{
    // No font panel update while the window goes; an editor's held command
    // goes with it.
    mReleasing = true;
    mDocument->setRowsCommandRunner({});
    // A job still reading the list ends before the list goes.
    abandonLongJobs();
    releaseImportFile();
    mEditor.reset();
    mListEditorStyleEditor.reset();
    // The commands leave first: they work on the window's views.
    delete std::exchange(mCommands, nullptr);
    delete std::exchange(mEventRouting, nullptr);
    // The tables ask the data source while they go: they go first.
    mWindow.reset();
}

void QVDocument::setUpWindow()
{
    mWindow = std::make_unique<QVDocumentWindow>(*this);
    mWindow->setObjectName(QStringLiteral("QVDocument"));
    const int language = QVLocalization::sharedManager().currentLanguage();

    buildPanes();
    mSplitViewVertical->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(1, 0, minimumContentWidth(language),
                                                                        0);
    mWindow->setCentralWidget(mSplitViewVertical);

    mWindow->setMinimumSize(minimumWindowSize(language));
    restoreWindowFrame();
    restoreSplitPositions();

    mEditing = std::make_unique<QVDocumentEditing>(*this);
    setEditingHooks([this] { return mEditing->endEditing(); }, [this] { mEditing->cancelEditing(); });
    installTables();
    mEventRouting = new QVDocumentEventRouting(*this);
    for (QVTableView *table : {&tableViewLocked(), &tableView()})
        table->cursorTimerStart();
    mUndoActions = std::make_unique<QVUndoActions>(mDocument->undoManager(), [this] { return endEditing(); });
    mUndoActions->setStepRunner([this](bool redo) { runUndoStep(redo); });
    connect(mUndoActions.get(), &QVUndoActions::didUpdate, this, &QVDocument::synchronizeWindowTitle);
    buildMenus();
    connectHeaders();
    mCommands = new QVDocumentCommands(*this);
    mCommands->install();
    installPrintCommands();
    installFocusKeys();
    // The pages of the other display types, then the display the list
    // stores (the list with both panes when it stores none).
    installDisplayPages();
    installSourceLists();
    applyStoredDisplay();
    QVNotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(QVRelief::kDidChangeNotification), nullptr,
        [this](const QVNotification &) { reliefsDidChange(); });
    observePreferences();
    connectDataSource();
}

void QVDocument::observePreferences()
{
    QVNotificationCenter &center = QVNotificationCenter::defaultCenter();
    // The contrast of selected rows and the other list settings: the
    // tables draw again with the style as it now reads.
    center.addObserver(this, QStringLiteral("QVListPreferencesDidChangeNotification"), nullptr,
                       [this](const QVNotification &) {
                           mDataSource->styleDidChange();
                           reloadColumns();
                       });
    // Weekly breaks start on the new first day.
    center.addObserver(this, QStringLiteral("QVDateWeekFirstDidChangeNotification"), nullptr,
                       [this](const QVNotification &) { mDocument->updateTableViewRows(false); });
    // The quick search keeps no more recent searches than the new maximum.
    center.addObserver(this, QString::fromLatin1(QVQuickSearch::kMaxRecentsKey), nullptr,
                       [this](const QVNotification &) {
                           if (mCommands && mCommands->quickSearch())
                               mCommands->quickSearch()->applyMaximumOfRecentSearches();
                       });
    // Date, number and duration formats: the columns shown with a format
    // the user edited follow the edit, and the cells show their formats
    // anew.
    for (const char *name : {"QVDatesDidChangeNotification", "QVNumbersDidChangeNotification"})
        center.addObserver(this, QString::fromLatin1(name), nullptr, [this](const QVNotification &note) {
            mDocument->followFormatChanges(QVColumnFormatters::formatChangesOfVariant(
                note.userInfo.value(QString::fromLatin1(QVColumnFormatters::kFormatChangesKey))));
            reloadRows();
        });
}

void QVDocument::installSourceLists()
{
    // The task list in its page of the source pane, the styles list in the
    // page "1" of the design lists.
    mSourceLists = new QVDocumentSourceLists(*this);
    QWidget *taskArea = mSourcePane->findChild<QWidget *>(QStringLiteral("mOutlineView"));
    QWidget *stylesArea = mSourcePane->findChild<QWidget *>(QStringLiteral("mStylesOutlineView"));
    QWidget *labelsArea = mSourcePane->findChild<QWidget *>(QStringLiteral("mLabelsOutlineView"));
    QWidget *sheetsArea = mSourcePane->findChild<QWidget *>(QStringLiteral("mSheetsOutlineView"));
    mSourceLists->install(taskArea, stylesArea, labelsArea, sheetsArea);
    connect(mSourceLists, &QVDocumentSourceLists::taskMenusNeedUpdate, mCommands,
            &QVDocumentCommands::validateToolbar);

    // The head's "+" and "-" act on the designs of the page shown: "+"
    // makes a new style, label or sheet design, or with Alt saves the
    // current one under a name; "-" deletes the selected designs (or the
    // current style) and follows what can be deleted.
    connect(mStylesSaveButton, &QToolButton::clicked, this, [this] {
        const quint32 family = QVListDocument::displayTypeFamily(mDisplayType);
        if (family == 3 || family == 5)
            mSourceLists->newDesign(family);
        else if (QVEventAdditions::isOptionKeyDown())
            mSourceLists->saveStyle();
        else
            mSourceLists->newStyle();
    });
    connect(mStylesDeleteButton, &QToolButton::clicked, this, [this] {
        const quint32 family = QVListDocument::displayTypeFamily(mDisplayType);
        if (family == 3 || family == 5)
            mSourceLists->deleteSelectedDesigns(family);
        else
            mSourceLists->deleteSelectedStyle();
    });
    connect(mSourceLists, &QVDocumentSourceLists::styleButtonsNeedUpdate, this, [this] {
        adjustSourceHeadButtons();
        stylesUpdateMenus();
    });
    adjustSourceHeadButtons();
    stylesUpdateMenus();

    // Leaving the styles' display types with a changed style asks about it;
    // the answers run the same commands as the lists.
    QVDesignFamily styles;
    styles.isModified = [this] { return mDocument->list().isCurrentStyleDirty(); };
    styles.name = [this] {
        const auto target = mDocument->recordStyleTarget();
        return target ? target->first : QString();
    };
    styles.isFavorite = [this] { return mDocument->currentStyleSaveFlags() != 0; };
    styles.save = [this](const QString &name, quint32 flags) { mSourceLists->commitSaveStyle(name, flags); };
    styles.askName = [this] { mSourceLists->saveStyle(); };
    styles.revert = [this] { mDocument->revertStyle(); };
    // A family registered by a page factory keeps its place.
    if (!mFamilies.count(1))
        registerDesignFamily(1, std::move(styles));
}

void QVDocument::adjustSourceHeadButtons()
{
    if (!mSourceLists || !mStylesSaveButton)
        return;
    const quint32 family = QVListDocument::displayTypeFamily(mDisplayType);
    const bool designs = family == 3 || family == 5;
    mStylesSaveButton->setEnabled(!designs || designFamily(family));
    mStylesDeleteButton->setEnabled(designs ? mSourceLists->canDeleteSelectedDesigns(family)
                                            : mSourceLists->canDeleteSelectedStyles());
}

void QVDocument::stylesUpdateMenus()
{
    // The menus of the family buttons follow the designs (their arrows show
    // once they hold some); each is filled again as it opens.
    if (!mCommands)
        return;
    const std::pair<QVDecorButton *, int> buttons[] = {
        {mStylesStylePopUpMenu, QVComponentMenus::StyleMenuTag},
        {mStylesSheetPopUpMenu, QVComponentMenus::SheetMenuTag},
        {mStylesLabelPopUpMenu, QVComponentMenus::LabelMenuTag}};
    for (const auto &[button, tag] : buttons)
        if (button && button->menu())
            mCommands->fillComponentMenu(button->menu(), tag, 0);
}

void QVDocument::designListsDidChange(quint32 family, bool rebuild)
{
    if (mSourceLists)
        mSourceLists->designsDidChange(family, rebuild);
}

void QVDocument::installTables()
{
    // A new list (a revert) needs a new layout and source: both read the list.
    mTables->setDataSource(nullptr);
    mTables->setDelegate(nullptr);
    mDataSource.reset();
    mLayout = std::make_unique<QVListTableLayout>(mDocument->list());
    mDataSource = std::make_unique<QVDocumentDataSource>(*mDocument, *mLayout, *mTables);
    mTables->setDataSource(mDataSource.get());
    mTables->setDelegate(mDataSource.get());
    for (QVTableView *table : {&tableViewLocked(), &tableView()})
        table->setEditingDelegate(mEditing.get());
    mDataSource->setEditorGate(
        [this](std::function<void()> resume) { return shouldReleaseCurrentEditor(std::move(resume)); });
    // A new list: no open edit and no completion texts of the old one remain.
    mEditing->documentDidChange(QVDocumentChange::of(QVDocumentChange::List));
    reloadColumns();
}

void QVDocument::applyStoredQuickSearch()
{
    // The document opened with the quick search its list was saved with in
    // force: the toolbar's field shows it, in its mode.
    if (QVQuickSearch *search = mCommands ? mCommands->quickSearch() : nullptr)
        search->synchronizeWithDocument();
}

void QVDocument::connectDocument()
{
    mHearsDocument = true;
    mDocument->setEditingGate([this] { return endEditing(); });
    // Commands that must go on cancel an edit that refuses to end.
    mDocument->setEditingCancel([this] {
        if (mCancelEditing)
            mCancelEditing();
    });
    mDocument->setBeep([] { QVBeep(); });
    mDocument->setRowsCommandRunner(
        [this](const std::function<void()> &command) { runRowsCommand(command); });
}

QVTableView &QVDocument::tableView() const
{
    return mTables->mainTable();
}

QVTableView &QVDocument::tableViewLocked() const
{
    return mTables->lockedTable();
}

QAction *QVDocument::undoAction() const
{
    return mUndoActions->undoAction();
}

QAction *QVDocument::redoAction() const
{
    return mUndoActions->redoAction();
}

QWidget *QVDocument::window() const
{
    return mWindow.get();
}

void QVDocument::showWindow()
{
    // Shown for the first time, the window gives the keys to its display
    // (the list's main table), not to the first control of its focus chain.
    const bool first = !mWindow->isVisible();
    mWindow->show();
    mWindow->raise();
    mWindow->activateWindow();
    if (first)
        if (QWidget *keys = keyViewOfDisplayType(mDisplayType))
            keys->setFocus(Qt::ActiveWindowFocusReason);
}

bool QVDocument::endEditing()
{
    return endEditing(false);
}

bool QVDocument::endEditing(bool keepActionPanels)
{
    // The headers belong to the list's display: their panels go and a title
    // being typed is kept, as when the title editor loses the keyboard.
    if (!mReleasing && !QVDisplayType::isWorkType(mDisplayType)) {
        const QVTableView *tables[] = {&tableView(), &tableViewLocked()};
        if (!keepActionPanels && !mKeepActionPanels)
            for (const QVTableView *table : tables)
                table->headerView()->hideActionView();
        if (!mKeepTitleEditors)
            for (const QVTableView *table : tables)
                table->headerView()->terminateEditionView(QVColumnTitleEditor::kEndFocusOut);
    }
    if (mEndEditing && !mEndEditing())
        return false;
    // A task being renamed in the source list ends too, its name kept.
    if (mSourceLists)
        if (QVOutlineView *tasks = mSourceLists->taskList())
            tasks->endEditing();
    return true;
}

void QVDocument::makeEditorKeyWindow()
{
    mWindow->activateWindow();
    mEditing->makeEditorKeyWindow();
}

void QVDocument::setEditingHooks(std::function<bool()> end, std::function<void()> cancel)
{
    mEndEditing = std::move(end);
    mCancelEditing = std::move(cancel);
}

QVSheetPresenter &QVDocument::sheetPresenter() const
{
    if (mScriptedPresenter)
        return *mScriptedPresenter;
    if (!mPresenter)
        const_cast<QVDocument *>(this)->mPresenter = std::make_unique<QVWindowSheetPresenter>(mWindow.get());
    return *mPresenter;
}

// ---- what the headless document announces

void QVDocument::documentDidChange(const QVDocumentChange &change)
{
    mEditing->documentDidChange(change);
    if (mEditor)
        mEditor->documentDidChange(change);
    switch (change.kind) {
    case QVDocumentChange::Cells:
        repaintCells(change);
        break;
    case QVDocumentChange::Totals:
        // Only the total row shows totals.
        for (QVTableView *table : {&tableViewLocked(), &tableView()})
            if (table->hasRowTotal() && table->numberOfRows() > 0)
                table->setNeedsDisplayInRect(table->rectOfRow(table->numberOfRows() - 1));
        break;
    case QVDocumentChange::BreakValues:
        tableViewLocked().setNeedsDisplay();
        tableView().setNeedsDisplay();
        break;
    case QVDocumentChange::Rows:
        reloadRows();
        updateFontPanel();
        break;
    case QVDocumentChange::SortSearch:
        if (mCommands && mCommands->quickSearch())
            mCommands->quickSearch()->synchronizeWithDocument();
        // The titles' sort marks follow the sort at once.
        mLayout->updateTableViewSortMarks(tableView(), tableViewLocked());
        reloadRows();
        updateFontPanel();
        break;
    case QVDocumentChange::Style:
        mDataSource->styleDidChange();
        reloadColumnsInPlace();
        break;
    case QVDocumentChange::Columns:
    case QVDocumentChange::Presentation:
        reloadColumnsInPlace();
        break;
    case QVDocumentChange::Selection: {
        const QVDocumentSelection &selection = mDocument->selection();
        mDataSource->applyDocumentSelection(selection);
        // A command, an undo or a redo that selects one column alone shows
        // it (a title changed back, a column inserted).
        if (selection.columns.size() == 1 && selection.cells.isEmpty() && selection.columns.front() >= 0) {
            const auto [table, column] = mTables->tableColumnOfLocation(quint32(selection.columns.front()));
            if (column >= 0 && column < table->numberOfColumns())
                table->scrollColumnToVisible(column);
        }
        // One cell selected by a command, an undo or a redo (a cell's value
        // given back) comes into view.
        if (const QPoint cell = selection.singleCell(); cell.x() >= 0) {
            const auto [table, column] = mTables->tableColumnOfLocation(quint32(cell.x()));
            if (column >= 0 && column < table->numberOfColumns() && cell.y() < table->numberOfRows()) {
                table->scrollRowToVisible(cell.y());
                table->scrollColumnToVisible(column);
            }
        }
        break;
    }
    case QVDocumentChange::List:
        // A list read again: new layout and source, and no steps to undo.
        installTables();
        connectDataSource();
        mUndoActions->update();
        mCommands->listDocumentDidChange();
        layoutDisplay();
        break;
    case QVDocumentChange::Display:
        layoutDisplay();
        break;
    case QVDocumentChange::Reveal:
        if (change.firstRow >= 0 && change.firstRow < tableView().numberOfRows())
            tableView().scrollRowToVisible(change.firstRow);
        break;
    case QVDocumentChange::Replace:
        if (mCommands && mCommands->findBar())
            mCommands->findBar()->showReplaceTexts(change.texts);
        break;
    case QVDocumentChange::Dirty:
    case QVDocumentChange::Task:
        break;
    }
    if (mSourceLists)
        mSourceLists->documentDidChange(change);
    listEditorDocumentDidChange(change);
    synchronizeWindowTitle();
}

void QVDocument::repaintCells(const QVDocumentChange &change)
{
    for (QVTableView *table : {&tableViewLocked(), &tableView()}) {
        if (change.allRows()) {
            table->setNeedsDisplay();
            continue;
        }
        const qint32 delta = qint32(table->rowDelta());
        const QRectF first = table->rectOfRow(change.firstRow - delta);
        const QRectF last = table->rectOfRow(std::max(change.firstRow, change.lastRow) - delta);
        table->setNeedsDisplayInRect(first.united(last));
    }
}

void QVDocument::reloadColumns()
{
    mLayout->buildTableViewColumns(tableView(), tableViewLocked());
    mLayout->computeRowsHeight();
    mDataSource->reloadData();
    mTables->setLockedWidth(mLayout->lockedWidth());
    mTables->reloadData();
    updateLineCount();
}

void QVDocument::reloadColumnsInPlace()
{
    // Building the columns empties the tables for a moment, which would take
    // the grid back to its first column: it goes back to where the person
    // works (a formula applied, a column renamed), the column worked on in
    // view.
    QScrollBar *across = tableView().horizontalScrollBar();
    QScrollBar *down = tableView().verticalScrollBar();
    const int x = across->value();
    const int y = down->value();
    reloadColumns();
    across->setValue(x);
    down->setValue(y);
    const QList<int> &columns = mDocument->selection().columns;
    if (columns.size() == 1) {
        const auto [table, shown] = mTables->tableColumnOfLocation(quint32(columns.first()));
        if (table == &tableView() && shown >= 0 && shown < tableView().numberOfColumns())
            tableView().scrollColumnToVisible(shown);
    }
}

void QVDocument::reloadRows()
{
    mLayout->computeRowsHeight();
    mDataSource->reloadData();
    mTables->reloadData();
    updateLineCount();
}

void QVDocument::updateLineCount()
{
    const QVList &list = mDocument->list();
    mTables->updateLineCount(int(list.currentRows().numberOfPositiveValues()),
                             int(list.numberOfRecordedRows()));
}

// ---- name and title

QString QVDocument::filePath() const
{
    return mDocument->filePath();
}

QString QVDocument::displayName() const
{
    return mDocument->baseDisplayName(mUntitledName);
}

QString QVDocument::windowTitle() const
{
    // While a save panel is up the name shows alone.
    return QVListDocument::displayNameForDisplayType(displayName(), mDisplayType, mDocumentSaving);
}

void QVDocument::synchronizeWindowTitle()
{
    if (!mWindow)
        return;
    const QString title = windowTitle() + QStringLiteral("[*]");
    const bool edited = isDocumentEdited();
    if (title == mWindow->windowTitle() && edited == mWindow->isWindowModified())
        return;
    mWindow->setWindowTitle(title);
    mWindow->setWindowModified(edited);
    mWindow->setWindowFilePath(filePath());
    emit titleDidChange();
}

bool QVDocument::isDocumentEdited() const
{
    return mDocument->undoManager().isDocumentEdited();
}

// ---- the window's frame

QRect QVWindowPlacement::placedFrame(QRect wanted, const QRect &available, const QList<QPoint> &others)
{
    if (available.isEmpty())
        return wanted;
    // Room for the window manager's title bar and borders, which the window
    // does not know before it is shown.
    const QSize decoration(kDecorationWidth, kDecorationHeight);
    const QSize room = (available.size() - decoration).expandedTo(QSize(1, 1));
    wanted.setSize(wanted.size().boundedTo(room));
    const auto clamp = [&](QPoint at) {
        return QPoint(std::clamp(at.x(), available.left(), available.left() + room.width() - wanted.width()),
                      std::clamp(at.y(), available.top(), available.top() + room.height() - wanted.height()));
    };
    QPoint at = clamp(wanted.topLeft());
    // A window already there: the new one goes a step down and right, back
    // to the top left corner when it would leave the screen.
    const auto taken = [&others](const QPoint &point) {
        return std::any_of(others.begin(), others.end(), [&point](const QPoint &other) {
            return (other - point).manhattanLength() < kCascadeStep / 2;
        });
    };
    int wraps = 0;
    for (int tries = 0; taken(at) && tries < 64; ++tries) {
        const QPoint next = at + QPoint(kCascadeStep, kCascadeStep);
        at = next == clamp(next) ? next : clamp(available.topLeft() + QPoint(++wraps * kCascadeStep * 2, 0));
    }
    wanted.moveTopLeft(at);
    return wanted;
}

void QVDocument::restoreWindowFrame()
{
    // The list's own frame, else the last frame of a window of that name,
    // else that of the last untitled window; else a size that shows a good
    // part of a list, in the middle of the screen. Whatever the frame, the
    // window opens on a screen, clear of the other document windows.
    QString frame = mDocument->list()
                        .preferences()
                        .value_or(QVariantMap())
                        .value(QStringLiteral("Window Frame"))
                        .toString();
    if (frame.isEmpty() && !filePath().isEmpty())
        frame = QVUserDefaults::stringValueForKeyInDefaultValue(windowFrameKeyForPath(filePath()), QString());
    if (frame.isEmpty())
        frame = QVUserDefaults::stringValueForKeyInDefaultValue(QLatin1String(kUntitledFrameKey), QString());
    const QStringList parts = frame.split(u' ', Qt::SkipEmptyParts);
    QRect wanted;
    if (parts.size() >= 4)
        wanted = QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
    const QScreen *screen = wanted.isValid() ? QGuiApplication::screenAt(wanted.center()) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    if (!wanted.isValid()) {
        QSize size(1100, 720);
        if (screen)
            size = size.boundedTo(available.size() * 0.9);
        size = size.expandedTo(mWindow->minimumSize());
        wanted = QRect(QPoint(), size);
        wanted.moveCenter(available.center());
    }
    QList<QPoint> others;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget != mWindow.get() && widget->isVisible() &&
            widget->objectName() == QLatin1String("QVDocument"))
            others << widget->pos();
    const QRect placed = QVWindowPlacement::placedFrame(wanted, available, others);
    mWindow->resize(placed.size());
    mWindow->move(placed.topLeft());
}

void QVDocument::storeWindowFrame()
{
    if (!mWindow)
        return;
    // The frame's place (where move() puts it back) and the content's size.
    const QPoint at = mWindow->pos();
    const QSize size = mWindow->size();
    const QString frame =
        QStringLiteral("%1 %2 %3 %4").arg(at.x()).arg(at.y()).arg(size.width()).arg(size.height());
    QVUserDefaults::setStringValueForKey(frame, windowFrameKeyForPath(filePath()));
}

QString QVDocument::windowFrameKeyForPath(const QString &path)
{
    return path.isEmpty() ? QString::fromLatin1(kUntitledFrameKey)
                          : QStringLiteral("NSWindow Frame %1").arg(path);
}

// ---- read-only documents

void QVDocument::setReadOnly(bool readOnly)
{
    // A click in a read-only grid does not even take the focus: the tables
    // ask before they take it.
    mReadOnly = readOnly;
}
