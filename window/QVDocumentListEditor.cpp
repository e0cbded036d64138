// The list-style editor, display type 2: the list (or the bundle's
// specimen) drawn in the current style, in a second pair of tables, over
// the style editor panel. The preview list is the editor's own: a copy of
// the document's list, made again only when the list's data, presentation,
// sort, search or breaks changed (a style change alone only gives the copy
// the new style), or the specimen, broken and totalled anew at each load.
// Every style change is one of the document's undoable commands; the
// preview follows the document's announcements and is never edited.
//
// Selections of the two preview tables are taken as one set in global
// column coordinates (document/QVListPreviewSelections): the arrow and Tab
// keys move it, wrapping at the ends, and the font panel gives its font to
// the kinds of the selected rows.
#include "window/QVDocument.h"

#include "appearance/QVLabelToolViewH.h"
#include "controls/QVSplitView.h"
#include "document/QVListDocument.h"
#include "document/QVListPreview.h"
#include "document/QVListPreviewSelections.h"
#include "model/QVList.h"
#include "model/QVSortPattern.h"
#include "model/QVStyleAttributes.h"
#include "platform/QVBundle.h"
#include "platform/QVUndoManager.h"
#include "platform/QVUserDefaults.h"
#include "table/QVListTableLayout.h"
#include "table/QVTableColumn.h"
#include "table/QVTableHeaderView.h"
#include "table/QVTablePair.h"
#include "table/QVTableView.h"
#include "values/gui/QVFontAdditions.h"
#include "values/gui/QVImageCache.h"
#include "window/QVDocumentEditing.h"
#include "window/QVEditor.h"
#include "window/QVListEditorDataSource.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

namespace PreviewSelections = QVListPreviewSelections;

// The arrow and Tab keys of the preview tables move the joined selection.
class ListEditorPreviewKeys : public QObject
{
public:
    ListEditorPreviewKeys(QVDocument &document, QObject *parent) : QObject(parent), mDocument(document) {}

protected:
    // Returning true swallows the key before the table sees it and false lets it through. The
    // filter is installed on the two table views, so both feed the same joined selection.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        // Shift is left out of this mask on purpose of the switch below: a shifted Tab still has
        // to reach it, while Ctrl, Alt and Meta combinations go on to the table untouched.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        switch (key->key()) {
        case Qt::Key_Up:
            mDocument.listEditorTableSelectionsMoveDown(-1);
            return true;
        case Qt::Key_Down:
            mDocument.listEditorTableSelectionsMoveDown(1);
            return true;
        case Qt::Key_Left:
        // Qt usually reports Shift+Tab as Key_Backtab, without Key_Tab; the Key_Tab case tests
        // Shift as well, so both forms step one column back.
        case Qt::Key_Backtab:
            mDocument.listEditorTableSelectionsMoveRight(-1);
            return true;
        case Qt::Key_Right:
            mDocument.listEditorTableSelectionsMoveRight(1);
            return true;
        case Qt::Key_Tab:
            mDocument.listEditorTableSelectionsMoveRight(key->modifiers() & Qt::ShiftModifier ? -1 : 1);
            return true;
        // A letter or digit has printable text and stops here. Escape and Return carry none or a
        // control character, so they go on to the table's own handling.
        default:
            // Typing never edits the preview.
            return !key->text().isEmpty() && key->text().at(0).isPrint();
        }
    }

private:
    // Held by reference, so the filter must not outlive the document; it is a child of the table
    // pair, which takes it along when destroyed.
    QVDocument &mDocument;
};

// Goes through QPixmap, so it belongs on the window's thread.
QIcon listEditorButtonIcon(const char *name)
{
    return QIcon(QPixmap::fromImage(QVImageCache::sharedCache().imageWithName(QString::fromLatin1(name))));
}

QString listEditorText(const char *key)
{
    return QVBundle::mainBundle().localizedStringForKeyValueTable(QString::fromLatin1(key), QString());
}

} // namespace

// ---- the page

QVDocumentPage QVDocument::buildListEditorPage()
{
    // Only builds the widgets, over an empty list; the real list is not copied until page.enter
    // runs listEditorUpdate. The members set here stay null before that, which is why the public
    // listEditor methods test mListEditorTables first.
    QVDocumentPage page;
    auto *widget = new QWidget;
    widget->setObjectName(QStringLiteral("mListEditorView"));
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The tool strip above the tables: the document's list or the specimen.
    mListEditorStrip = new QVLabelToolViewH;
    mListEditorStrip->setObjectName(QStringLiteral("mListEditorStrip"));
    mListEditorStrip->setFixedHeight(30);
    auto *strip = new QHBoxLayout(mListEditorStrip);
    strip->setContentsMargins(8, 2, 8, 2);
    strip->setSpacing(4);
    // The tag picks the source: 0 calls listEditorToggleList(false) for the document's list, 1
    // calls it with true for the specimen.
    const auto sourceButton = [this](const char *name, const char *titleKey, int tag) {
        auto *button = new QToolButton;
        button->setObjectName(QString::fromLatin1(name));
        button->setText(listEditorText(titleKey));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        button->setCheckable(true);
        button->setIconSize(QSize(18, 18));
        // A click on a checkable button flips its state first, so clicking the source already
        // shown would uncheck it; listEditorLoad sets both buttons again from mListEditorSpecimen.
        // It uses setChecked, which emits no clicked signal, so this does not loop.
        connect(button, &QToolButton::clicked, this, [this, tag] { listEditorToggleList(tag != 0); });
        return button;
    };
    mListEditorListButton = sourceButton("mListEditorListButton", "QVListEditor_List", 0);
    mListEditorSpecimenButton = sourceButton("mListEditorSpecimenButton", "QVListEditor_Specimen", 1);
    strip->addWidget(mListEditorSpecimenButton);
    strip->addWidget(mListEditorListButton);
    strip->addStretch(1);
    layout->addWidget(mListEditorStrip);

    auto *split = new QVSplitView(Qt::Vertical);
    split->setObjectName(QStringLiteral("mListEditorSplitView"));
    mListEditorTables = new QVTablePair;
    mListEditorTables->setObjectName(QStringLiteral("mListEditorTables"));
    mListEditorSubView1 = new QWidget;
    mListEditorSubView1->setObjectName(QStringLiteral("mListEditorSubView1"));
    split->addWidget(mListEditorTables);
    split->addWidget(mListEditorSubView1);
    layout->addWidget(split, 1);

    auto *keys = new ListEditorPreviewKeys(*this, mListEditorTables);
    for (QVTableView *table : {&listEditorTableViewLocked(), &listEditorTableView()}) {
        // Nothing is dropped on the preview.
        table->setAcceptDrops(false);
        // Drag events of a scroll area arrive at its viewport, so refusing them on the table alone
        // is not enough.
        table->viewport()->setAcceptDrops(false);
        table->installEventFilter(keys);
        // Each table reports its own scrolling and the other follows; see
        // listEditorSynchronizeTableScrollViews for what ends the exchange.
        connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this,
                [this, table] { listEditorSynchronizeTableScrollViews(table); });
    }

    // Both objects must exist before installListEditorSource, which reads the preview and falls
    // back on the empty list while the preview has none.
    mListEditorPreview = std::make_unique<QVListPreview>();
    mListEditorEmptyList = std::make_shared<QVList>();
    installListEditorSource();

    page.widget = widget;
    page.lowerSplit = split;
    page.lowerPaneHeight = kListEditorPaneHeight;
    page.focusView = &listEditorTableView();
    // listEditorUpdate does nothing unless mDisplayType is already 2, so the display type has to
    // be set before enter is called.
    page.enter = [this] {
        for (QVTableView *table : {&listEditorTableViewLocked(), &listEditorTableView()})
            table->cursorTimerStart();
        listEditorUpdate();
    };
    page.leave = [this](bool) {
        for (QVTableView *table : {&listEditorTableViewLocked(), &listEditorTableView()})
            table->cursorTimerStop();
    };
    // Only the main table's columns count here, as in listEditorUpdateFontPanel; the row test
    // below works on the joined selection of both tables.
    page.hasSelectedColumns = [this] { return !listEditorTableView().selectedColumnIndexes().isEmpty(); };
    page.hasSelectedRows = [this] { return listEditorTableSelectionsNumberOfSelectedRows() > 0; };
    page.setColumnTextFont = [this](const QFont &font) { listEditorSetColumnTextFont(font); };
    page.setSelectedRowsFont = [this](const QFont &font) { listEditorSetSelectedRowsFont(font); };
    page.updateFontPanel = [this] { listEditorUpdateFontPanel(); };
    return page;
}

// Must run each time the preview's list object is replaced, before the tables are asked to show
// anything. The tables are given plain pointers to the source, so they are detached before it is
// destroyed, and the source goes before the layout it was built on.
void QVDocument::installListEditorSource()
{
    // A new preview list needs a new layout and source: both read the list.
    mListEditorTables->setDataSource(nullptr);
    mListEditorTables->setDelegate(nullptr);
    mListEditorSource.reset();
    // The source and layout take a reference, so there must be a list to refer to;
    // mListEditorEmptyList lives as long as the document keeps it and stands in when the preview
    // has none.
    const QVList &shown = mListEditorPreview->list() ? *mListEditorPreview->list() : *mListEditorEmptyList;
    mListEditorLayout = std::make_unique<QVListTableLayout>(shown);
    mListEditorSource = std::make_unique<QVListEditorDataSource>(
        shown, *mListEditorLayout, [this](QVTableView &) { listEditorSelectionDidChange(); });
    mListEditorTables->setDataSource(mListEditorSource.get());
    mListEditorTables->setDelegate(mListEditorSource.get());
}

QVTableView &QVDocument::listEditorTableView() const
{
    return mListEditorTables->mainTable();
}

QVTableView &QVDocument::listEditorTableViewLocked() const
{
    return mListEditorTables->lockedTable();
}

// Null before the page is built and while the preview holds no list; callers have to test it.
QVList *QVDocument::listEditorList() const
{
    return mListEditorPreview ? mListEditorPreview->list() : nullptr;
}

std::shared_ptr<QVList> QVDocument::listEditorSharedList() const
{
    return mListEditorPreview ? mListEditorPreview->sharedList() : nullptr;
}

// ---- life cycle

void QVDocument::listEditorDocumentDidChange(const QVDocumentChange &change)
{
    // The page may never have been built, in which case there is no preview to keep up to date.
    if (!mListEditorTables)
        return;
    switch (change.kind) {
    case QVDocumentChange::Selection:
    case QVDocumentChange::Dirty:
    case QVDocumentChange::Task:
    case QVDocumentChange::Display:
        return;
    case QVDocumentChange::Style:
        // The copy keeps its rows; it takes the new style at the load.
        break;
    // The flag is set even when another page is showing: listEditorUpdate then returns at once,
    // the flag stays, and the next enter makes a new copy.
    default:
        // The data, presentation, sort, search or breaks changed.
        mListEditorCopyStale = true;
        break;
    }
    listEditorUpdate();
}

// The ordinary way to refresh: it acts only while this page is displayed, and decides whether the
// load can keep the current copy or must start from a new one.
void QVDocument::listEditorUpdate()
{
    if (mDisplayType != 2 || !mListEditorTables)
        return;
    // The specimen does not depend on the document's rows, so a stale copy is no reason to rebuild
    // while it is shown.
    if (!mListEditorSpecimen && mListEditorCopyStale)
        mListEditorInited = false;
    listEditorLoad();
}

// Clears mListEditorInited even when the source is unchanged, so the list is made anew at each
// call. It loads directly, without the display type test of listEditorUpdate.
void QVDocument::listEditorToggleList(bool specimen)
{
    if (!mListEditorTables)
        return;
    mListEditorSpecimen = specimen;
    mListEditorInited = false;
    listEditorLoad();
}

// Replaces the list object, after which the layout and source still refer to the former one;
// listEditorInit calls installListEditorSource straight after for that reason.
void QVDocument::listEditorCreateList()
{
    // The preview lets go of its former list first, so it does not hold two full copies while the
    // new one is being made.
    mListEditorPreview->setList(nullptr);
    std::shared_ptr<QVList> list =
        mListEditorSpecimen ? QVListPreview::specimenList() : QVListPreview::copyOfList(mDocument->list());
    mListEditorPreview->setList(std::move(list));
    // Cleared for the specimen too. Nothing is lost by that, since going back to the document's
    // list passes through listEditorToggleList, which forces a new copy anyway.
    mListEditorCopyStale = false;
}

// The costly part of a load, run only when mListEditorInited is false: a new list, then a layout
// and source over it, then the settings that depend on which list is shown.
void QVDocument::listEditorInit()
{
    listEditorCreateList();
    installListEditorSource();
    // The specimen shows its contour and watermark unless the user hid
    // them; the document's list never does.
    const bool contour = mListEditorSpecimen && QVUserDefaults::boolValueForKeyInDefaultValue(
                                                    QString::fromLatin1(kListEditorContourKey), true);
    if (listEditorTableView().borderDraw() != contour)
        listEditorTableView().setBorderDraw(contour);
    // The style editor panel, once: it lives as long as the document.
    if (!mListEditorStyleEditor) {
        // makeEditor can give null; the member then stays empty and the next listEditorInit tries
        // again.
        mListEditorStyleEditor = QVEditor::makeEditor(QVEditor::kStyleEditor, *this);
        if (mListEditorStyleEditor) {
            mListEditorStyleEditor->load();
            mListEditorStyleEditor->show(mListEditorSubView1);
        }
    }
}

// Brings the whole preview up to date, in a fixed order: list, style, columns, rows, then
// selection and scroll position. Both listEditorUpdate and listEditorToggleList end here, and a
// load with mListEditorInited still true keeps the list and redoes the rest.
void QVDocument::listEditorLoad()
{
    if (!mListEditorTables)
        return;
    mListEditorSpecimenButton->setIcon(
        listEditorButtonIcon(mListEditorSpecimen ? "QVLabelDecorSample_a.tiff" : "QVLabelDecorSample.tiff"));
    mListEditorListButton->setIcon(
        listEditorButtonIcon(mListEditorSpecimen ? "QVLabelDecorList.tiff" : "QVLabelDecorList_a.tiff"));
    mListEditorSpecimenButton->setChecked(mListEditorSpecimen);
    mListEditorListButton->setChecked(!mListEditorSpecimen);

    if (!mListEditorInited) {
        listEditorInit();
        mListEditorInited = true;
    }
    // Done at every load, not only after a new copy: this is how a style change reaches a list
    // that is otherwise kept. It comes before the columns and rows, which are built from the
    // styled list.
    mListEditorPreview->setStyle(mDocument->list().currentStyle());

    // Read before the columns and rows are rebuilt, and put back afterwards, so that a style
    // change does not move the user's place in the preview.
    const QRectF visible = listEditorTableViewScrollRect();
    const QVTableSelections selections = listEditorTableSelections();

    listEditorBuildTableViewColumns();
    // The rows come before listEditorReloadRows, which computes their heights and reads their
    // count.
    mListEditorPreview->updateRows(mListEditorSpecimen);
    listEditorReloadRows();

    listEditorSetTableSelections(selections, true);
    // Must follow the selections: setting them scrolls the selected cells into view, and this puts
    // the former position back over that.
    listEditorTableViewScrollRectToVisible(visible);
    if (mListEditorStyleEditor)
        mListEditorStyleEditor->currentStyleDidChange();
}

void QVDocument::listEditorBuildTableViewColumns()
{
    QVTableView &main = listEditorTableView();
    QVTableView &locked = listEditorTableViewLocked();
    mListEditorLayout->buildTableViewColumns(main, locked);
    if (QVList *list = mListEditorPreview->list()) {
        // Older styles keep absolute heights of their total rows: the
        // preview's copy of the style gets the extra heights they make.
        if (mListEditorLayout->storeSpecialRowEases(*list))
            mListEditorLayout->updateTableViewColumns(main, locked, false);
    }
    // Headers show sort ranks only when more than one column is sorted.
    if (const QVList *list = mListEditorPreview->list()) {
        // With one sorted column the count is 1, ranks is false and each header gets rank 0; with
        // two, 2 >= 2 holds and the ranks built with the columns stay. A list with no sort is
        // treated like one column.
        const bool ranks = list->currentSort() && list->currentSort()->columnsSortedNumber() >= 2;
        if (!ranks)
            for (QVTableView *table : {&locked, &main})
                for (const auto &column : table->tableColumns())
                    column->setSortRank(0);
    }
    mListEditorPreview->adjustRelationsOrder();
    mListEditorTables->setLockedWidth(mListEditorLayout->lockedWidth());
}

// Heights first, then the source, then the tables, since each step relies on the one before: the
// tables ask the source, and the source was built on the layout.
void QVDocument::listEditorReloadRows()
{
    mListEditorLayout->computeRowsHeight();
    mListEditorSource->reloadData();
    mListEditorTables->reloadData();
    const QVList *list = mListEditorPreview->list();
    mListEditorTables->updateLineCount(list ? int(list->currentRows().numberOfPositiveValues()) : 0,
                                       list ? int(list->numberOfRecordedRows()) : 0);
    listEditorUpdateFontPanel();
}

// Acts on this page's main table when display type 2 is shown, else hands over to the current page
// if it has a toggle of its own.
void QVDocument::toggleBorder()
{
    if (mDisplayType != 2 || !mListEditorTables) {
        // The label and sheet views keep their own contour.
        const auto page = mPages.find(mDisplayType);
        if (page != mPages.end() && page->second.toggleBorder)
            page->second.toggleBorder();
        return;
    }
    QVTableView &table = listEditorTableView();
    table.setBorderDraw(!table.borderDraw());
    // Stored whichever list is shown, but read back only for the specimen: listEditorInit turns
    // the contour off for the document's list.
    QVUserDefaults::setBoolValueForKey(table.borderDraw(), QString::fromLatin1(kListEditorContourKey));
    table.setNeedsDisplay();
}

// Copies the vertical position of the table that scrolled to the other one; horizontal scrolling
// stays separate. A source other than the locked table counts as the main one.
void QVDocument::listEditorSynchronizeTableScrollViews(QVTableView *source)
{
    QVTableView &main = listEditorTableView();
    QVTableView &locked = listEditorTableViewLocked();
    QVTableView &from = source == &locked ? locked : main;
    QVTableView &to = &from == &locked ? main : locked;
    const int y = from.verticalScrollBar()->value();
    // Ends the echo. When main moves to 120, locked is set to 120 and its own signal calls back
    // here; main already stands at 120, so nothing more is set.
    if (to.verticalScrollBar()->value() != y)
        to.verticalScrollBar()->setValue(y);
}

QRectF QVDocument::listEditorTableViewScrollRect() const
{
    const QVTableView &table = listEditorTableView();
    return QRectF(table.horizontalScrollBar()->value(), table.verticalScrollBar()->value(),
                  table.viewport()->width(), table.viewport()->height());
}

// Only the corner of the rectangle is used, as a scroll position; its size is ignored. The scroll
// bars clamp the values, so a position past the end of shorter content lands on the last one.
void QVDocument::listEditorTableViewScrollRectToVisible(const QRectF &rect)
{
    QVTableView &table = listEditorTableView();
    table.horizontalScrollBar()->setValue(int(rect.x()));
    table.verticalScrollBar()->setValue(int(rect.y()));
}

// ---- selections

QVTableSelections QVDocument::listEditorTableSelections() const
{
    // The locked table comes first in the joined set, so its columns keep their numbers and the
    // main table's follow them.
    return QVDocumentEditing::selectionsOfPair(listEditorTableViewLocked(), listEditorTableView());
}

void QVDocument::listEditorSetTableSelections(const QVTableSelections &selections, bool display)
{
    QVTableView &main = listEditorTableView();
    QVTableView &locked = listEditorTableViewLocked();
    // Both tables are emptied first, so a table that gets no part of the new set does not keep its
    // old one.
    listEditorTableDeselectAll(true);
    // The split needs the sizes of both tables as they are now, so the columns and rows must
    // already be built; listEditorLoad restores selections only after that.
    const PreviewSelections::Split split =
        PreviewSelections::distribute(selections, qint32(locked.numberOfColumns()),
                                      qint32(main.numberOfColumns()), qint32(main.numberOfRows()));
    if (locked.numberOfColumns() > 0)
        locked.setTableSelections(split.locked);
    if (main.numberOfColumns() > 0)
        main.setTableSelections(split.main);
    if (display) {
        locked.displaySelections();
        main.displaySelections();
    }
    listEditorTableSelectionsScrollToVisible();
}

// Negative n moves up. moved() knows only the set and the offset; the table sizes come in with
// distribute(), inside listEditorSetTableSelections, so an offset set has to go through there
// before it is used.
void QVDocument::listEditorTableSelectionsMoveDown(int n)
{
    const QVTableSelections selections = listEditorTableSelections();
    if (selections.isEmpty())
        return;
    listEditorSetTableSelections(PreviewSelections::moved(selections, n, 0), true);
    listEditorSelectionDidChange();
}

void QVDocument::listEditorTableSelectionsMoveRight(int n)
{
    const QVTableSelections selections = listEditorTableSelections();
    if (selections.isEmpty())
        return;
    listEditorSetTableSelections(PreviewSelections::moved(selections, 0, n), true);
    // The font panel is refreshed here explicitly, since setting the selections does not do so in
    // listEditorSetTableSelections itself.
    listEditorSelectionDidChange();
}

std::optional<QList<qint32>> QVDocument::listEditorTableSelectionsSelectedRowsIndexes() const
{
    return PreviewSelections::selectedRows(
        listEditorTableSelections(),
        qint32(listEditorTableViewLocked().numberOfColumns() + listEditorTableView().numberOfColumns()));
}

// An answer without a value and an empty list both count as 0, so page.hasSelectedRows is false
// for either.
int QVDocument::listEditorTableSelectionsNumberOfSelectedRows() const
{
    const auto rows = listEditorTableSelectionsSelectedRowsIndexes();
    return rows ? int(rows->size()) : 0;
}

// In global numbers: with 2 locked columns, column 1 of the main table is given as 1 + 2 = 3, and
// locked columns keep theirs. The order is locked first, then main.
QList<qint32> QVDocument::listEditorSelectedColumnIndexes() const
{
    const QVTableView &locked = listEditorTableViewLocked();
    QList<qint32> indexes = locked.selectedColumnIndexes();
    for (const qint32 column : listEditorTableView().selectedColumnIndexes())
        indexes.append(column + qint32(locked.numberOfColumns()));
    return indexes;
}

// The counterpart of listEditorSelectedColumnIndexes: takes global indexes and a shift, and
// selects the resulting columns in whichever table holds them.
void QVDocument::listEditorSetSelectedColumnIndexes(const QList<qint32> &indexes, int shift)
{
    QVTableView &main = listEditorTableView();
    QVTableView &locked = listEditorTableViewLocked();
    const PreviewSelections::ColumnTargets targets = PreviewSelections::columnTargets(
        indexes, shift, qint32(locked.numberOfColumns()), qint32(main.numberOfColumns()));
    listEditorTableDeselectAll(true);
    if (!targets.locked.isEmpty()) {
        locked.selectColumnIndexes(targets.locked, false);
        locked.scrollColumnToVisible(targets.locked.first());
        // The locked table takes the keyboard focus only when the main table has nothing to
        // select; with columns in both, the main table gets it.
        if (targets.main.isEmpty())
            locked.setFocus(Qt::OtherFocusReason);
    }
    if (!targets.main.isEmpty()) {
        main.selectColumnIndexes(targets.main, false);
        main.scrollColumnToVisible(targets.main.first());
        main.setFocus(Qt::OtherFocusReason);
    }
}

int QVDocument::listEditorNumberOfSelectedColumns() const
{
    return int(listEditorSelectedColumnIndexes().size());
}

bool QVDocument::listEditorIsColumnSelected(int column) const
{
    return listEditorSelectedColumnIndexes().contains(column);
}

void QVDocument::listEditorTableDeselectAll(bool display)
{
    for (QVTableView *table : {&listEditorTableViewLocked(), &listEditorTableView()}) {
        if (table->numberOfColumns() == 0)
            continue;
        // With display false, drawing is held during the clearing and then returned to the state
        // this call gave back. With true the state is only read, and writing it back below changes
        // nothing.
        const bool drawing = display ? table->drawingDisable() : table->setDrawingDisable(true);
        table->deselectAll();
        table->removeAllSelections();
        table->setDrawingDisable(drawing);
        if (display)
            table->setNeedsDisplay();
    }
}

void QVDocument::listEditorTableSelectionsScrollToVisible()
{
    for (QVTableView *table : {&listEditorTableView(), &listEditorTableViewLocked()}) {
        if (table->numberOfColumns() == 0)
            continue;
        // Selected columns take precedence over selected cells and are turned into a set of cells,
        // so the scrolling below handles both alike.
        const QVTableSelections set = !table->selectedColumnIndexes().isEmpty()
                                          ? table->tableSelectionsFromSelectedColumns()
                                          : table->tableSelections();
        if (set.isEmpty())
            continue;
        const QRect cells = set.cells();
        // The far corner is shown first and the near one last, so the near corner wins when both
        // do not fit. For y = 4 and height 3 the calls are row 6, then row 4. A single block in
        // the main table goes to its near corner alone.
        if (table != &listEditorTableView() || set.count() > 1) {
            table->scrollRowToVisible(cells.y() + cells.height() - 1);
            table->scrollColumnToVisible(cells.x() + cells.width() - 1);
        }
        table->scrollRowToVisible(cells.y());
        table->scrollColumnToVisible(cells.x());
    }
}

// Reached from the data source's callback and from the key moves, so what must follow a change of
// selection belongs here.
void QVDocument::listEditorSelectionDidChange()
{
    listEditorUpdateFontPanel();
}

// ---- fonts

std::optional<QFont> QVDocument::listEditorSelectedRowsFont(bool *multiple) const
{
    // Reset before the early returns, so the caller can read it whatever the answer is.
    if (multiple)
        *multiple = false;
    const QVList *list = listEditorList();
    const auto rows = listEditorTableSelectionsSelectedRowsIndexes();
    if (!list || !rows)
        return std::nullopt;
    std::optional<QFont> answer;
    for (const PreviewSelections::RowKind kind :
         PreviewSelections::kindsOfRows(*list, listEditorTableView().hasRowTotal(), *rows)) {
        const QFont font = listEditorFontOfKind(int(kind));
        // The first kind's font is the answer. The first different one only raises the flag and
        // ends the loop, since further kinds could not change the result.
        if (!answer)
            answer = font;
        else if (!QVFontAdditions::qvEqualToFont(font, *answer)) {
            if (multiple)
                *multiple = true;
            break;
        }
    }
    return answer;
}

// Needs a list: it is used without a test, so callers check listEditorList first. A kind other
// than Data uses its own font only while its switch is on; in the remaining cases, or when that
// font is absent, the text font serves, and a default QFont if there is none either.
QFont QVDocument::listEditorFontOfKind(int kind) const
{
    const QVList *list = listEditorList();
    const auto rowKind = PreviewSelections::RowKind(kind);
    const auto fontOf = [list](const char *key) {
        return QVStyleAttributes::fontOf(list->currentStyleAttribute(QString::fromLatin1(key)));
    };
    std::optional<QVFontValue> value;
    if (rowKind != PreviewSelections::RowKind::Data &&
        QVStyleAttributes::isOn(
            list->currentStyleAttribute(QString::fromLatin1(PreviewSelections::switchAttribute(rowKind)))))
        value = fontOf(PreviewSelections::fontAttribute(rowKind));
    if (!value)
        value = fontOf("kQVListPatternAttributeTextFont");
    return value ? QVFontAdditions::qvFontFromValue(*value) : QFont();
}

void QVDocument::listEditorSetSelectedRowsFont(const QFont &font)
{
    const QVList *list = listEditorList();
    const auto rows = listEditorTableSelectionsSelectedRowsIndexes();
    if (!list || !rows)
        return;
    // Each command loads the preview again, which may replace its list:
    // the kinds are collected first.
    const std::vector<PreviewSelections::RowKind> kinds =
        PreviewSelections::kindsOfRows(*list, listEditorTableView().hasRowTotal(), *rows);
    const QVariant value = QVariant::fromValue(QVFontAdditions::qvFontValueFromFont(font));
    // One step per kind, even within the one event of the font panel.
    QVUndoManager &undo = mDocument->undoManager();
    // The undo manager's setting is put back after the loop, so grouping by event goes on as
    // before for the commands that follow.
    const bool byEvent = undo.groupsByEvent();
    undo.setGroupsByEvent(false);
    // The switch and the font are set in one command: without the switch, listEditorFontOfKind
    // would ignore a row kind's own font and go on showing the text font.
    for (const PreviewSelections::RowKind kind : kinds)
        mDocument->changeCurrentPatternAttribute2(
            QString::fromLatin1(PreviewSelections::switchAttribute(kind)), QVariant(true),
            QString::fromLatin1(PreviewSelections::fontAttribute(kind)), value);
    undo.setGroupsByEvent(byEvent);
}

void QVDocument::listEditorSetColumnTextFont(const QFont &)
{
    // The columns' own fonts are the presentation's, not the style's.
}

void QVDocument::listEditorUpdateFontPanel()
{
    if (mReleasing || !mDocument || mDisplayType != 2)
        return;
    QVFontManager &manager = QVFontManager::sharedManager();
    // Leaves the shared font panel alone while it serves another object, such as another window.
    if (manager.targetObject() != this)
        return;
    // When a target inside the window holds the font panel, it reports its own font and the
    // preview's selection is not consulted.
    if (auto *target = dynamic_cast<QVFontPanelTarget *>(mFontManagerTarget.data())) {
        target->updateFontPanel();
        return;
    }
    const QVList *list = listEditorList();
    if (!list)
        return;
    const QVTableView &main = listEditorTableView();
    if (!main.selectedColumnIndexes().isEmpty()) {
        const qint32 shift = qint32(listEditorTableViewLocked().numberOfColumns());
        std::optional<QFont> first;
        bool multiple = false;
        for (const qint32 column : main.selectedColumnIndexes()) {
            // The list counts columns across both tables, hence the shift: with 2 locked columns,
            // main column 0 is the list's column 2.
            const QFont font = QVFontAdditions::qvFontFromValue(
                list->textFontDrawingFontOfColumnAtIndex(quint32(column + shift)));
            if (!first)
                first = font;
            else if (!QVFontAdditions::qvEqualToFont(font, *first))
                multiple = true;
        }
        if (first)
            manager.setSelectedFontIsMultiple(*first, multiple);
        return;
    }
    // Without selected columns, the fonts of the selected rows are shown; no value comes back when
    // no row is selected, and the last line then applies.
    bool multiple = false;
    if (const std::optional<QFont> font = listEditorSelectedRowsFont(&multiple)) {
        manager.setSelectedFontIsMultiple(*font, multiple);
        return;
    }
    // With nothing selected, the panel shows the font of the data rows, marked as multiple because
    // it stands for no particular selection.
    manager.setSelectedFontIsMultiple(listEditorFontOfKind(int(PreviewSelections::RowKind::Data)), true);
}
