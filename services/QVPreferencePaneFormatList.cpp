/*
 * Edits a working copy of a store's entries, mEntries, beside the saved copy, mEntriesCurrent.
 * load fills both and tags each entry with its place; save, shouldClose and shouldRelease write
 * the working copy back without the tags. The model holds no rows of its own but reads mEntries
 * through the pane, so a changed list needs a reload, which also drops the selection. Add, delete
 * and drop therefore change mEntries, reload, select a row, then compare the two copies for the
 * edited mark. Subclasses supply the store, the editor and what a row shows.
 */
#include "services/QVPreferencePaneFormatList.h"

#include "platform/QVBundle.h"
#include "platform/QVCoding.h"
#include "platform/QVNotificationCenter.h"
#include "services/QVPreferencesController.h"
#include "values/QVNumberFormatter.h"
#include "values/gui/QVAlert.h"
#include "values/gui/QVDragExecution.h"
#include "values/gui/QVKeyState.h"
#include "values/gui/QVSheetPresenter.h"

#include <QDataStream>
#include <QDrag>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QIODevice>
#include <QListView>
#include <QMainWindow>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <functional>

using QVLocalized::text;

namespace {

// The list: reorders its rows by dragging, and takes drops from itself only.
class QVFormatTableView : public QListView
{
public:
    using QListView::QListView;
    // Asked before a click or a key selects another row: false while the
    // editor cannot end its editing, and the row stays selected.
    std::function<bool()> mayChangeRow;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override
    {
        const QItemSelectionModel::SelectionFlags flags = QListView::selectionCommand(index, event);
        // mayChangeRow is tested last because it has effects: it ends the editing and may refuse.
        // It must not run for events that leave the selection alone, nor for a click on the row
        // already selected.
        if (flags != QItemSelectionModel::NoUpdate && index.isValid() && selectionModel() &&
            !selectionModel()->isSelected(index) && mayChangeRow && !mayChangeRow())
            return QItemSelectionModel::NoUpdate;
        return flags;
    }
    // Replaces the base class's drag, which removes the dragged rows from the model after a move.
    // Here dropMimeData has already moved the entry, so a removal would lose one.
    void startDrag(Qt::DropActions) override
    {
        const QModelIndexList indexes = selectedIndexes();
        if (indexes.isEmpty())
            return;
        auto *drag = new QDrag(this);
        QMimeData *data = model()->mimeData(indexes);
        // The view's address as decimal text names the list: two lists alive at the same time
        // cannot share it.
        data->setData(QStringLiteral("application/x-quirel-format-list-origin"),
                      QByteArray::number(quintptr(this)));
        drag->setMimeData(data);
        const QRect r = visualRect(indexes.first());
        QPixmap image(r.size());
        image.fill(Qt::transparent);
        viewport()->render(&image, QPoint(), QRegion(r));
        drag->setPixmap(image);
        // The hot spot is the pointer's place inside the row, so the image stays under the pointer
        // where the row was picked up.
        drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - r.topLeft());
        // The model moved the row at the drop: nothing to remove here.
        QVDragExecution::exec(*drag, Qt::MoveAction, Qt::MoveAction);
        drag->deleteLater();
    }
    // Only rows of this same list are taken: the data names the list it
    // comes from.
    bool isOwnDrag(const QDropEvent *event) const
    {
        // A drag without this format yields an empty array, which never equals the text of a
        // number, so drags from elsewhere fail the test too.
        return event->mimeData()->data(QStringLiteral("application/x-quirel-format-list-origin")) ==
               QByteArray::number(quintptr(this));
    }
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (!isOwnDrag(event)) {
            event->ignore();
            return;
        }
        QListView::dragEnterEvent(event);
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        if (!isOwnDrag(event)) {
            event->ignore();
            return;
        }
        QListView::dragMoveEvent(event);
    }
    void dropEvent(QDropEvent *event) override
    {
        if (!isOwnDrag(event)) {
            event->ignore();
            return;
        }
        QListView::dropEvent(event);
    }
};

// Formatters are held as objects inside the variants, so they are compared with isEqual. A
// formatter against a plain value is unequal; two plain values use the variants' own comparison.
bool formatValuesEqual(const QVariant &a, const QVariant &b)
{
    const auto formatterA = qvObjectFromVariant<QVNumberFormatter>(a);
    const auto formatterB = qvObjectFromVariant<QVNumberFormatter>(b);
    if (formatterA || formatterB)
        return formatterA && formatterB && formatterA->isEqual(*formatterB);
    return a == b;
}

} // namespace

int QVFormatListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(mPane.mEntries.size());
}

// rowValue gives either a plain value or a map with "text" and "color". For a map, the display and
// tool tip roles return the text and the foreground role the color; a plain value is returned as
// it is and has no color. Empty rows and other roles get an invalid variant.
QVariant QVFormatListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= mPane.mEntries.size())
        return QVariant();
    const QVariantMap entry = mPane.mEntries.at(index.row()).toMap();
    if (role == Qt::DisplayRole || role == Qt::ForegroundRole || role == Qt::ToolTipRole) {
        if (mPane.isEmptyRow(entry))
            return QVariant();
        const QVariant value = mPane.rowValue(entry);
        if (role == Qt::ForegroundRole)
            return value.typeId() == QMetaType::QVariantMap ? value.toMap().value(QStringLiteral("color"))
                                                            : QVariant();
        // The tool tip shows a name the list's width cuts short.
        return value.typeId() == QMetaType::QVariantMap ? value.toMap().value(QStringLiteral("text")) : value;
    }
    return QVariant();
}

// Rows can be dragged but take no drop themselves. The invalid index stands for the list as a
// whole and does take drops, which makes the gaps between rows the drop places.
Qt::ItemFlags QVFormatListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractListModel::flags(index);
    if (index.isValid())
        flags |= Qt::ItemIsDragEnabled;
    else
        flags |= Qt::ItemIsDropEnabled;
    return flags;
}

QStringList QVFormatListModel::mimeTypes() const
{
    return {mPane.dragType()};
}

// The row numbers are written as a list of qint32, and dropMimeData must read back the same type.
// The caller owns the returned object.
QMimeData *QVFormatListModel::mimeData(const QModelIndexList &indexes) const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    QList<qint32> rows;
    for (const QModelIndex &index : indexes)
        rows.append(index.row());
    stream << rows;
    auto *data = new QMimeData;
    data->setData(mPane.dragType(), bytes);
    return data;
}

bool QVFormatListModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int,
                                        const QModelIndex &) const
{
    return data && data->hasFormat(mPane.dragType());
}

// Takes the first row number in the data as the source, which is enough because the list selects
// one row at a time. Unreadable data, or a move that would change nothing, returns false with the
// entries untouched.
bool QVFormatListModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                     const QModelIndex &parent)
{
    if (action != Qt::MoveAction || !data || !data->hasFormat(mPane.dragType()))
        return false;
    QDataStream stream(data->data(mPane.dragType()));
    QList<qint32> rows;
    stream >> rows;
    if (stream.status() != QDataStream::Ok || rows.isEmpty())
        return false;
    // A drop on a row goes above it; below the last row, at the end.
    int target = row;
    // Qt passes row -1 when the drop is not between two rows; the parent then tells whether it
    // fell on a row or on the empty space.
    if (target < 0)
        target = parent.isValid() ? parent.row() : int(mPane.mEntries.size());
    const int moved = QVPreferencePaneFormatList::moveEntry(mPane.mEntries, rows.first(), target);
    if (moved < 0)
        return false;
    // The reload clears the selection, so the moved entry must be selected afterwards, by the row
    // moveEntry returned.
    reload();
    mPane.selectRow(moved);
    mPane.adjustDocumentEdited();
    return true;
}

// Nothing happens between the two calls because the caller has already changed the entries. The
// reset empties the selection without emitting selectionChanged, and modelReset makes the pane fit
// the list's width again.
void QVFormatListModel::reload()
{
    beginResetModel();
    endResetModel();
}

QVPreferencePaneFormatList::QVPreferencePaneFormatList() = default;
QVPreferencePaneFormatList::~QVPreferencePaneFormatList() = default;

// Inserts a copy first and then removes the original. In A B C D, source 0 and target 2 give A B A
// C D, then B A C D, and the result is 1. Source 3 and target 1 give A D B C D, then A D B C, and
// the result is 1.
int QVPreferencePaneFormatList::moveEntry(QVariantList &entries, int source, int target)
{
    const int count = int(entries.size());
    // The targets source and source + 1 are the gaps just above and just below the row itself, so
    // dropping there moves nothing.
    if (source < 0 || source >= count || target < 0 || target == source || target == source + 1)
        return -1;
    const QVariant moved = entries.at(source);
    if (target >= count)
        entries.append(moved);
    else
        entries.insert(target, moved);
    // A copy inserted above the original has pushed it down by one, hence source + 1 in that case.
    entries.removeAt(source < target ? source : source + 1);
    return source < target ? target - 1 : target;
}

int QVPreferencePaneFormatList::selectionAfterDelete(int removed, int count)
{
    // selectRow takes the -1 as a request to clear the selection.
    if (count <= 0)
        return -1;
    // The row that took the removed one's place, else the one before it;
    // never before the first.
    return std::max(0, removed < count - 1 ? removed : removed - 1);
}

// Place counts as well as content. The tag load puts in each entry is compared like any other key,
// so swapping two entries with the same content still makes the lists differ. Keys come sorted
// from the map, so the order in which they were inserted does not matter.
bool QVPreferencePaneFormatList::entriesEqual(const QVariantList &a, const QVariantList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QVariantMap ma = a.at(i).toMap();
        const QVariantMap mb = b.at(i).toMap();
        if (ma.keys() != mb.keys())
            return false;
        for (auto it = ma.cbegin(); it != ma.cend(); ++it)
            if (!formatValuesEqual(it.value(), mb.value(it.key())))
                return false;
    }
    return true;
}

QWidget *QVPreferencePaneFormatList::makeView()
{
    auto *view = new QWidget;
    view->setObjectName(paneClassName());
    auto *layout = new QHBoxLayout(view);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(16);

    auto *listColumn = new QVBoxLayout;
    listColumn->setSpacing(4);
    // The list goes with the view that shows it.
    mModel = new QVFormatListModel(*this);
    mModel->setParent(view);
    auto *table = new QVFormatTableView;
    // Selecting another row first goes through the subclass's endEditing; when that returns false
    // the present row stays selected.
    table->mayChangeRow = [this] { return endEditing(); };
    mTableView = table;
    mTableView->setObjectName(QStringLiteral("formatsTable"));
    mTableView->setModel(mModel);
    mTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    mTableView->setDragEnabled(true);
    mTableView->setAcceptDrops(true);
    mTableView->setDropIndicatorShown(true);
    mTableView->setDragDropMode(QAbstractItemView::DragDrop);
    mTableView->setDefaultDropAction(Qt::MoveAction);
    mTableView->setDragDropOverwriteMode(false);
    mTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mTableView->setUniformItemSizes(true);
    mTableView->setTextElideMode(Qt::ElideRight);
    mTableView->setMinimumWidth(kMinimumTableWidth);
    mTableView->setMinimumHeight(200);
    listColumn->addWidget(mTableView, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    mPlusButton = new QPushButton(QStringLiteral("+"));
    mPlusButton->setObjectName(QStringLiteral("plusButton"));
    mPlusButton->setToolTip(text("Preference_Format_Add"));
    mMoinsButton = new QPushButton(QStringLiteral("\u2212"));
    mMoinsButton->setObjectName(QStringLiteral("moinsButton"));
    mMoinsButton->setToolTip(text("Preference_Format_Delete"));
    for (QPushButton *button : {mPlusButton, mMoinsButton}) {
        button->setFixedSize(28, 24);
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    listColumn->addLayout(buttons);
    layout->addLayout(listColumn, 0);
    QWidget *editor = makeEditor();
    layout->addWidget(editor, 1);

    // The editor follows the selection. (A click makes the row current
    // before it selects it: the editor waits for the selection, which is
    // what editing acts on.)
    connect(mTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { refreshEditor(); });
    connect(mPlusButton, &QPushButton::clicked, this, &QVPreferencePaneFormatList::plusButtonAction);
    connect(mMoinsButton, &QPushButton::clicked, this, &QVPreferencePaneFormatList::moinsButtonAction);
    // Whatever changes the names, the list stays as wide as the longest.
    connect(mModel, &QAbstractItemModel::modelReset, this, &QVPreferencePaneFormatList::fitTableToEntries);
    connect(mModel, &QAbstractItemModel::rowsInserted, this, &QVPreferencePaneFormatList::fitTableToEntries);
    connect(mModel, &QAbstractItemModel::dataChanged, this, &QVPreferencePaneFormatList::fitTableToEntries);
    // The first fit is called directly, since no model signal has been emitted since the
    // connections were made.
    fitTableToEntries();
    // makeEditor has run by now, so a first responder it chose is kept.
    if (!mPaneFirstResponder)
        mPaneFirstResponder = mTableView;
    return view;
}

int QVPreferencePaneFormatList::selectedRow() const
{
    if (!mTableView)
        return -1;
    const QModelIndexList rows = mTableView->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// A row outside the entries, such as -1, clears the selection. The editor is refreshed explicitly
// in both cases, because selecting the row that is already selected emits no selectionChanged
// although its entry may have changed.
void QVPreferencePaneFormatList::selectRow(int row)
{
    if (!mTableView)
        return;
    if (row < 0 || row >= mEntries.size()) {
        mTableView->selectionModel()->clear();
        refreshEditor();
        return;
    }
    const QModelIndex index = mModel->index(row);
    mTableView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    mTableView->scrollTo(index);
    refreshEditor();
}

QVariantMap QVPreferencePaneFormatList::selectedEntry() const
{
    const int row = selectedRow();
    return row < 0 ? QVariantMap() : mEntries.at(row).toMap();
}

// Changes the working copy only; the caller still has to bring the list and the edited mark up to
// date.
void QVPreferencePaneFormatList::setSelectedEntry(const QVariantMap &entry)
{
    const int row = selectedRow();
    if (row >= 0)
        mEntries[row] = entry;
}

// Redraws the list after an entry changed in place and keeps its row selected. The selection
// model's signals are blocked, so selecting the row again does not refresh the editor in the
// middle of an edit.
void QVPreferencePaneFormatList::reloadTable()
{
    if (!mModel)
        return;
    const int row = selectedRow();
    const QSignalBlocker blocker(mTableView->selectionModel());
    mModel->reload();
    if (row >= 0 && row < mEntries.size())
        mTableView->selectionModel()->setCurrentIndex(mModel->index(row),
                                                      QItemSelectionModel::ClearAndSelect);
}

void QVPreferencePaneFormatList::fitTableToEntries()
{
    // The list is as wide as its longest name, in every language: a name
    // cut short is a format a person cannot tell from the next one.
    const QFontMetrics metrics(mTableView->font());
    int widest = 0;
    for (int row = 0; row < mModel->rowCount(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(mModel->index(row).data().toString()));
    QStyle *style = mTableView->style();
    const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, mTableView) + 1) +
                        2 * mTableView->frameWidth() +
                        style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, mTableView) + 4;
    // With 30 pixels of margins, a longest name of 150 keeps the minimum of 200, and one of 240
    // gives 270. The width shrinks again when the long name goes.
    const int width = std::max(kMinimumTableWidth, widest + margins);
    // An unchanged width stops here, so the controller is told only when the pane's size may
    // really change.
    if (width == mTableView->minimumWidth())
        return;
    mTableView->setMinimumWidth(width);
    if (QVPreferencesController *owner = controller())
        owner->paneViewDidChangeSize(this);
}

void QVPreferencePaneFormatList::adjustDeleteButton()
{
    if (mMoinsButton)
        mMoinsButton->setEnabled(canDelete(int(mEntries.size()), selectedRow()));
    if (mPlusButton)
        mPlusButton->setEnabled(true);
}

// The mark follows a comparison, not a count of edits, so undoing a change by hand clears it
// again.
void QVPreferencePaneFormatList::adjustDocumentEdited()
{
    setEdited(!entriesEqual(mEntries, mEntriesCurrent));
}

QVariantList QVPreferencePaneFormatList::entriesForStore() const
{
    QVariantList entries;
    for (const QVariant &each : mEntries) {
        QVariantMap entry = each.toMap();
        entry.remove(QString::fromLatin1(kOriginKey));
        entries.append(entry);
    }
    return entries;
}

// Pairs each edited entry with its saved original through the origin tag, so an entry moved from
// row 2 to row 0 is still compared with saved entry 2. New entries have no tag and are passed
// over. This must run while mEntriesCurrent still holds the state before the save.
QVariantMap QVPreferencePaneFormatList::changesOfSavedEntries() const
{
    std::vector<QVColumnFormatters::FormatChange> changes;
    for (const QVariant &each : mEntries) {
        const QVariantMap entry = each.toMap();
        bool known = false;
        const int origin = entry.value(QString::fromLatin1(kOriginKey)).toInt(&known);
        if (!known || origin < 0 || origin >= mEntriesCurrent.size())
            continue;
        QVColumnFormatters::FormatChange change{columnFormatterOfEntry(mEntriesCurrent.at(origin).toMap()),
                                                columnFormatterOfEntry(entry)};
        // Formats that show alike are left out, as are entries for which the subclass gives no
        // column formatter.
        if (change.from && change.to && !QVColumnFormatters::showAlike(change.from.get(), change.to.get()))
            changes.push_back(std::move(change));
    }
    if (changes.empty())
        return {};
    return {{QString::fromLatin1(QVColumnFormatters::kFormatChangesKey),
             QVColumnFormatters::variantOfFormatChanges(changes)}};
}

void QVPreferencePaneFormatList::load()
{
    // Comes first because makeView is what creates mModel, used below.
    paneView();
    willLoad();
    // Two copies of their own: an edit of the working copy's formatters
    // leaves the saved ones as they were.
    for (QVariantList *entries : {&mEntries, &mEntriesCurrent}) {
        *entries = storeEntries();
        for (qsizetype i = 0; i < entries->size(); ++i) {
            QVariantMap entry = entries->at(i).toMap();
            // The tag is the index in the store's order: the third entry gets 2 in both copies, so
            // the freshly loaded lists compare equal.
            entry.insert(QString::fromLatin1(kOriginKey), int(i));
            (*entries)[i] = entry;
        }
    }
    mModel->reload();
    mLoaded = true;
    selectRow(mEntries.isEmpty() ? -1 : 0);
    adjustDocumentEdited();
    adjustDeleteButton();
}

// Writes the working copy, then loads it again so that both copies and their tags match the store.
// Returns false, with the store untouched, when the editor refuses to end its editing.
bool QVPreferencePaneFormatList::save()
{
    if (!endEditing())
        return false;
    // Collected before load, which replaces the saved copy and renumbers the tags; afterwards no
    // change could be found.
    const QVariantMap changes = changesOfSavedEntries();
    saveEntriesToStore(entriesForStore());
    didSaveEntries(true);
    // load selects the first row, so the present one is remembered and selected again.
    const int row = selectedRow();
    load();
    if (row >= 0 && row < mEntries.size())
        selectRow(row);
    adjustDocumentEdited();
    QVNotificationCenter::defaultCenter().postNotificationName(notificationName(), nullptr, changes);
    return true;
}

bool QVPreferencePaneFormatList::revertToSaved()
{
    // A refusal does not stop the revert, since load replaces the working copy in any case.
    endEditing();
    load();
    adjustDocumentEdited();
    refreshEditor();
    QVNotificationCenter::defaultCenter().postNotificationName(notificationName());
    return true;
}

bool QVPreferencePaneFormatList::canRevertDocumentToSaved() const
{
    return mLoaded && !entriesEqual(mEntries, mEntriesCurrent);
}

// Saves without asking, even when nothing was edited, and returns false only when the editor
// refuses to end its editing.
bool QVPreferencePaneFormatList::shouldClose()
{
    if (!mLoaded)
        return true;
    if (!endEditing())
        return false;
    const QVariantMap changes = changesOfSavedEntries();
    saveEntriesToStore(entriesForStore());
    QVNotificationCenter::defaultCenter().postNotificationName(notificationName(), nullptr, changes);
    didSaveEntries(true);
    mEntriesCurrent = mEntries;
    // From here until the next load, shouldClose and shouldRelease return at once and write
    // nothing.
    mLoaded = false;
    return true;
}

// Writes the entries like shouldClose, but posts no notification, passes false to didSaveEntries
// and leaves the pane loaded.
bool QVPreferencePaneFormatList::shouldRelease()
{
    if (!mLoaded)
        return true;
    if (!endEditing())
        return false;
    saveEntriesToStore(entriesForStore());
    didSaveEntries(false);
    return true;
}

void QVPreferencePaneFormatList::deselectAll()
{
    if (mTableView)
        mTableView->selectionModel()->clear();
    refreshEditor();
    adjustDeleteButton();
}

void QVPreferencePaneFormatList::plusButtonAction()
{
    // The entry being edited is left as another row would leave it.
    if (!endEditing())
        return;
    // The new entry carries no origin tag, which is how changesOfSavedEntries tells it from a
    // saved one.
    mEntries.append(newEntry());
    mModel->reload();
    selectRow(int(mEntries.size()) - 1);
    if (QWidget *first = editorFirstResponderAfterAdd())
        first->setFocus(Qt::OtherFocusReason);
    adjustDocumentEdited();
    adjustDeleteButton();
}

void QVPreferencePaneFormatList::moinsButtonAction()
{
    const int row = selectedRow();
    if (!canDelete(int(mEntries.size()), row))
        return;
    if (QVKeyState::current().keyboardModifiers() & Qt::AltModifier) {
        deleteSelectedEntry();
        return;
    }
    const QString message = deleteMessage(mEntries.at(row).toMap());
    if (message.isEmpty())
        return;
    QVSheetPresenter &presenter =
        controller() ? controller()->sheetPresenter() : QVSheetPresenter::application();
    QVAlert question = QVAlert::withButtons(QVAlert::Style::Informational,
                                            QString::fromLatin1(QVAlert::kApplicationAlertTitle), message,
                                            text("Supprimer"), text("Annuler"));
    question.cancelReturn = QVAlert::AlternateReturn;
    // The answer comes later, when the pane may be gone, hence the QPointer. The selection is read
    // anew by deleteSelectedEntry, not taken from the row above.
    presenter.beginAlert(question, [self = QPointer<QVPreferencePaneFormatList>(this)](int answer) {
        if (self && answer == QVAlert::DefaultReturn)
            self->deleteSelectedEntry();
    });
}

void QVPreferencePaneFormatList::deleteSelectedEntry()
{
    if (deleteEndsEditing() && !endEditing())
        return;
    // Read after endEditing, which may have reloaded the list.
    const int row = selectedRow();
    if (row < 0 || row >= mEntries.size())
        return;
    mEntries.removeAt(row);
    {
        // With the signals blocked, the editor is refreshed only from selectRow below, once a row
        // of the shortened list has been chosen.
        const QSignalBlocker blocker(mTableView->selectionModel());
        mModel->reload();
    }
    selectRow(selectionAfterDelete(row, int(mEntries.size())));
    adjustDocumentEdited();
    adjustDeleteButton();
}
