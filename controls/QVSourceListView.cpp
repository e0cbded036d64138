/*
 * Shows a tree of nodes and handles choosing, sorting, renaming and dragging its rows. load() and
 * reload() have loadDataSource fill a fresh set of nodes, give it to the model, sort it if header
 * sorting is on, and then report. Selection changes lead to selectionDidChange, except while the
 * list itself changes the selection; a mouse press can hold the reaction back until the button is
 * released. A title typed in place must pass textShouldEndEditing, and a drop must pass
 * validateDrop before acceptDrop runs. Nodes are replaced at each rebuild, so a selection that
 * must survive is held by shared pointers and matched again afterwards.
 */
#include "controls/QVSourceListView.h"

#include "controls/QVHeaderSortMarks.h"
#include "controls/QVSourceListModel.h"
#include "values/gui/QVBeep.h"
#include "values/gui/QVDragExecution.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <utility>

namespace {

// The editor of a title typed in place: Return ends the edit only when the
// list accepts the text, and then without moving on to another row; a
// refused text keeps the editor open. Leaving the editor otherwise (a click
// elsewhere) keeps an accepted text and drops a refused one.
class SourceListEditorDelegate : public QStyledItemDelegate
{
public:
    explicit SourceListEditorDelegate(QVSourceListView *view) : QStyledItemDelegate(view), mView(view) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        auto *editor = qobject_cast<QLineEdit *>(QStyledItemDelegate::createEditor(parent, option, index));
        // editItem looks the editor up by this name when indexWidget() does not give it.
        if (editor)
            editor->setObjectName(QStringLiteral("QVSourceListTitleEditor"));
        return editor;
    }

protected:
    // Returning true keeps a key from both the line edit and the base delegate, whose own handling
    // of Return and Tab would commit or move on without asking the list.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QLineEdit *>(object);
        if (!editor)
            return QStyledItemDelegate::eventFilter(object, event);
        // The row being edited is taken to be the current one; editItem makes it current before
        // opening the editor.
        const QModelIndex index = mView->currentIndex();
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // The next key takes a refusal's reason away.
            if (QToolTip::isVisible())
                QToolTip::hideText();
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (mView->editorTextShouldEnd(index, editor->text())) {
                    // The commit comes before the close, because the text is read from the editor.
                    // NoHint keeps the view from opening an editor on another row.
                    emit commitData(editor);
                    emit closeEditor(editor, NoHint);
                    mView->setFocus(Qt::OtherFocusReason);
                } else {
                    QVBeep();
                    // The reason stands under the field until the next key.
                    const QString reason = mView->editorTextRefusalReason(index, editor->text());
                    if (!reason.isEmpty())
                        QToolTip::showText(editor->mapToGlobal(QPoint(0, editor->height())), reason, editor);
                }
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                // Closed without a commit, so the typed text is dropped.
                emit closeEditor(editor, RevertModelCache);
                mView->setFocus(Qt::OtherFocusReason);
                return true;
            }
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                return true; // no moving on to another row
        } else if (event->type() == QEvent::FocusOut) {
            // Closing the editor can itself take the focus away. By then it is hidden or has no
            // parent, and its text must not be committed a second time.
            if (!editor->isVisible() || !editor->parentWidget())
                return false;
            QToolTip::hideText();
            if (mView->editorTextShouldEnd(index, editor->text()))
                emit commitData(editor);
            emit closeEditor(editor, NoHint);
            // False lets the line edit handle its own loss of focus.
            return false;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    QVSourceListView *mView;
};

} // namespace

// Reads a column's quoted four-character code and the optional cell kind after it: "'name',text"
// gives code 0x6E616D65 and kind "text". The split at commas comes first, so a code that contains
// a comma is refused.
std::optional<QVSourceListView::ColumnIdentifier>
QVSourceListView::readColumnIdentifier(const QString &identifier)
{
    const QStringList parts = identifier.split(QLatin1Char(','));
    const QString code = parts.value(0).trimmed();
    // "'abcd'": longer than 5 characters, quotes at the first and sixth.
    if (code.size() <= 5 || code.at(0) != QLatin1Char('\'') || code.at(5) != QLatin1Char('\''))
        return std::nullopt;
    const QByteArray bytes = code.mid(1, 4).toLatin1();
    if (bytes.size() != 4)
        return std::nullopt;
    ColumnIdentifier read;
    // The first character lands in the top byte. Going through quint8 keeps a character above 0x7F
    // from being sign-extended over the higher bytes.
    read.code = qint32((quint32(quint8(bytes[0])) << 24) | (quint32(quint8(bytes[1])) << 16) |
                       (quint32(quint8(bytes[2])) << 8) | quint32(quint8(bytes[3])));
    // The remaining parts are joined again, so a kind that contains commas stays whole:
    // "'name',a,b" gives "a,b".
    if (parts.size() > 1)
        read.cellKind = parts.mid(1).join(QLatin1Char(',')).trimmed();
    return read;
}

// Reduces a key press to a small code, 0 for keys the list has no code for. The key is looked at
// first and the typed text only when the key decides nothing; keyPressEvent relies on 6 and 7
// being the up and down arrows.
int QVSourceListView::keyDownKey(int key, const QString &text)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 1;
    case Qt::Key_Space:
        return 2;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return 3;
    case Qt::Key_Left:
        return 4;
    case Qt::Key_Right:
        return 5;
    case Qt::Key_Up:
        return 6;
    case Qt::Key_Down:
        return 7;
    default:
        break;
    }
    // The inner break leaves only the switch, so the first character that has a code decides: "a "
    // passes over the letter and answers 2.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case 0x03:
        case 0x0A:
        case 0x0C:
        case 0x0D:
        case 0x2028:
            return 1;
        case 0x20:
            return 2;
        case 0x7F:
            return 3;
        default:
            break;
        }
    }
    return 0;
}

QVSourceListView::QVSourceListView(QWidget *parent) : QTreeView(parent), mModel(new QVSourceListModel(this))
{
    setModel(mModel);
    setItemDelegate(new SourceListEditorDelegate(this));
    setIndentation(kIndentation);
    // The tree then measures one row and applies its height to all, so every row must have the
    // same height.
    setUniformRowHeights(true);
    setRootIsDecorated(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Neither a click nor a key opens an editor; edit() still does when editItem calls it.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    setIconSize(QSize(16, 16));
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false); // the list draws its own mark
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setFrameShape(QFrame::NoFrame);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, backgroundColor());
    colours.setColor(QPalette::AlternateBase, backgroundColor());
    setPalette(colours);
    viewport()->setAutoFillBackground(true);

    QFont folder = elementFont();
    folder.setBold(true);
    mModel->setFonts(elementFont(), folder);
    // Callbacks rather than stored answers: the model asks again for each row whenever its flags
    // are read, so a rule may depend on the list's present state.
    mModel->setSelectable([this](const QVSourceListItem &item) { return shouldSelectItem(item); });
    mModel->setEditable([this](const QVSourceListItem &item) { return shouldEditItem(item); });

    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(true);
    header()->setSortIndicatorShown(false);
    // Ascending points up, as in the list's titles.
    QVHeaderSortMarks::install(*header());
    header()->setFont(elementFont());
    connect(header(), &QHeaderView::sectionClicked, this,
            [this](int column) { didClickTableColumn(column); });
    // This connects to the selection model that setModel() created above. Another setModel() call
    // would bring a new selection model without this connection.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (mDelegateIgnoreSlectionDidChangeNotification)
            return;
        // While the button is down the change is only noted. mouseReleaseEvent then reports it, or
        // startDrag drops it.
        if (mPressing) {
            mChoiceWaits = true;
            return;
        }
        selectionDidChange();
    });
}

QVSourceListView::~QVSourceListView() = default;

QFont QVSourceListView::elementFont() const
{
    // The small system size of the lists.
    QFont font = QApplication::font();
    font.setPixelSize(11);
    return font;
}

void QVSourceListView::setColumns(const QStringList &identifiers, const QStringList &titles)
{
    std::vector<QVSourceListModel::Column> columns;
    for (qsizetype i = 0; i < identifiers.size(); ++i) {
        QVSourceListModel::Column column;
        // An identifier that cannot be read still makes a column, with code 0, so column numbers
        // keep matching positions in the list of identifiers. A missing title is left empty.
        if (const std::optional<ColumnIdentifier> read = readColumnIdentifier(identifiers[i]))
            column.code = read->code;
        column.title = titles.value(i);
        columns.push_back(column);
    }
    mModel->setColumns(std::move(columns));
}

qint32 QVSourceListView::codeOfColumn(int column) const
{
    const auto &columns = mModel->columns();
    // 0 stands for a column out of range as well as for one whose identifier could not be read.
    return column >= 0 && size_t(column) < columns.size() ? columns[size_t(column)].code : 0;
}

int QVSourceListView::columnWithCode(qint32 code) const
{
    const auto &columns = mModel->columns();
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].code == code)
            return int(i);
    return -1;
}

// --- building

const std::vector<QVSourceListItemPtr> &QVSourceListView::dataSource() const
{
    return mModel->dataSource();
}

void QVSourceListView::buildDataSource()
{
    // The nodes are gathered aside and handed over in one reset, so the view never meets a
    // half-filled tree. Former nodes that nobody else shares are destroyed then, and plain
    // pointers to them must not be used afterwards.
    std::vector<QVSourceListItemPtr> nodes;
    nodes.reserve(10);
    loadDataSource(nodes);
    mModel->resetDataSource(std::move(nodes));
}

// The first build. The default sort is read before the nodes are made and applied once they are in
// the model; the loaded mark is set before the signal, so a slot connected to didReload finds the
// list loaded.
void QVSourceListView::load()
{
    if (mSortFlags & kSortByHeaderClick)
        loadSortColumnAndOrder();
    buildDataSource();
    if ((mSortFlags & kSortByHeaderClick) && (mSortFlags & kSortShowsIndicator))
        setSortColumnInSortOrder(mSortColumn, mSortOrder);
    loadDataSourceCompletion();
    mIsLoaded = true;
    emit didReload();
}

void QVSourceListView::reload(bool keepSelection)
{
    // Saved before the rebuild: the shared pointers keep the old nodes alive, so that
    // restoreSelection still has something to compare the new ones with.
    const std::vector<QVSourceListItemPtr> saved =
        keepSelection ? saveSelection() : std::vector<QVSourceListItemPtr>{};
    if (!mIsLoaded) {
        load();
    } else {
        // Unlike load(), this path does not read the default sort again, so the column and order
        // in force outlast a rebuild.
        buildDataSource();
        if ((mSortFlags & kSortByHeaderClick) && (mSortFlags & kSortShowsIndicator))
            setSortColumnInSortOrder(mSortColumn, mSortOrder);
        loadDataSourceCompletion();
        emit didReload();
    }
    if (keepSelection)
        restoreSelection(saved);
}

// Opens the top-level nodes only; folders nested deeper stay as they are.
void QVSourceListView::expandAllItems()
{
    for (const QVSourceListItemPtr &node : dataSource())
        expand(mModel->indexOfItem(node.get()));
}

// Looks at the top level only and returns the first node of that kind, or null.
QVSourceListItem *QVSourceListView::itemWithType(quint32 type) const
{
    for (const QVSourceListItemPtr &node : dataSource())
        if (node->type() == type)
            return node.get();
    return nullptr;
}

// --- selection

QModelIndex QVSourceListView::indexOfItem(const QVSourceListItem *item) const
{
    return mModel->indexOfItem(item);
}

QVSourceListItem *QVSourceListView::itemAtIndex(const QModelIndex &index) const
{
    return mModel->itemOfIndex(index);
}

// Turns a plain pointer into the shared one that owns the node, by searching the children of its
// parent, or the top level when it has none. The node must be alive, since its parent link is
// read; null comes back when it is not among them.
QVSourceListItemPtr QVSourceListView::sharedItem(const QVSourceListItem *item) const
{
    if (!item)
        return nullptr;
    const std::vector<QVSourceListItemPtr> &siblings =
        item->parentItem() ? item->parentItem()->children() : dataSource();
    for (const QVSourceListItemPtr &node : siblings)
        if (node.get() == item)
            return node;
    return nullptr;
}

QVSourceListItem *QVSourceListView::selectedItem() const
{
    // The first selected row from the top. The pointer is borrowed from the tree, so it should not
    // be kept across a rebuild.
    const std::vector<QVSourceListItemPtr> selected = saveSelection();
    return selected.empty() ? nullptr : selected.front().get();
}

std::vector<QVSourceListItemPtr> QVSourceListView::saveSelection() const
{
    std::vector<QVSourceListItemPtr> nodes;
    // indexBelow follows the order on screen and enters only expanded folders. selectedRows()
    // alone promises no such order, and selectedItem depends on it.
    for (QModelIndex row = model()->index(0, 0); row.isValid(); row = indexBelow(row))
        if (selectionModel()->isSelected(row))
            nodes.push_back(sharedItem(itemAtIndex(row)));
    // Rows hidden in a collapsed folder count too, after the shown ones.
    for (const QModelIndex &index : selectionModel()->selectedRows()) {
        QVSourceListItemPtr node = sharedItem(itemAtIndex(index));
        // selectedRows() lists the visible rows again, so those already taken are skipped.
        if (node && std::find(nodes.begin(), nodes.end(), node) == nodes.end())
            nodes.push_back(node);
    }
    return nodes;
}

void QVSourceListView::withSelectionReactionsSuppressed(const std::function<void()> &work)
{
    // The former value is put back rather than false, because these calls nest: sortDataSource
    // runs restoreSelection inside its own suppressed work, and the inner call must not turn the
    // reactions on again.
    const bool former = std::exchange(mDelegateIgnoreSlectionDidChangeNotification, true);
    work();
    mDelegateIgnoreSlectionDidChangeNotification = former;
}

// Selects a row from code: selectionShouldChange is not asked and selectionDidChange does not run.
// chooseItem is the counterpart that acts as a user's choice.
void QVSourceListView::selectItem(const QVSourceListItem *item, bool extend)
{
    const QModelIndex index = indexOfItem(item);
    if (!index.isValid())
        return;
    withSelectionReactionsSuppressed([&] {
        selectionModel()->select(
            index, (extend ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
                       QItemSelectionModel::Rows);
        // NoUpdate moves the current row, where the arrow keys start from, without altering the
        // selection just made.
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    });
}

void QVSourceListView::deselectItem(const QVSourceListItem *item)
{
    const QModelIndex index = indexOfItem(item);
    if (!index.isValid() || !selectionModel()->isSelected(index))
        return;
    withSelectionReactionsSuppressed(
        [&] { selectionModel()->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows); });
}

// Returns a row number counted over the visible rows: with an open folder at row 0 holding two
// elements, the next folder is row 3. Nodes are matched by itemMatches, so one from an earlier
// build can be found; one inside a collapsed folder gives -1.
int QVSourceListView::findItemAllLevels(const QVSourceListItem &node) const
{
    int row = 0;
    for (QModelIndex index = model()->index(0, 0); index.isValid(); index = indexBelow(index), ++row)
        if (const QVSourceListItem *item = itemAtIndex(index); item && itemMatches(*item, node))
            return row;
    return -1;
}

void QVSourceListView::restoreSelection(const std::vector<QVSourceListItemPtr> &nodes, bool checkItemValue)
{
    withSelectionReactionsSuppressed([&] {
        // Cleared at the start, so if none of the nodes is found the list ends with nothing
        // selected, and no reaction reports it.
        selectionModel()->clearSelection();
        bool first = true;
        for (const QVSourceListItemPtr &node : nodes) {
            if (!node)
                continue;
            QModelIndex found;
            // Matching by value suits nodes from an earlier build. Matching by identity works only
            // for nodes still in the tree.
            if (checkItemValue) {
                const int row = findItemAllLevels(*node);
                int at = 0;
                // Walks the visible rows a second time to turn the row number back into an index;
                // with row -1 the loop does not start.
                for (QModelIndex index = model()->index(0, 0); index.isValid() && row >= 0;
                     index = indexBelow(index), ++at)
                    if (at == row) {
                        found = index;
                        break;
                    }
            } else {
                found = indexOfItem(node.get());
            }
            if (!found.isValid())
                continue;
            selectionModel()->select(
                found, (first ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) |
                           QItemSelectionModel::Rows);
            if (first) {
                selectionModel()->setCurrentIndex(found, QItemSelectionModel::NoUpdate);
                scrollTo(found);
            }
            // Reached only for a node that was found. If A and B were saved and A is gone, B takes
            // the first place: it becomes current and is scrolled into view.
            first = false;
        }
    });
}

// --- sorting

void QVSourceListView::loadSortColumnAndOrder()
{
    mSortColumn = mSortColumnDefault;
    mSortOrder = mSortOrderDefault;
}

void QVSourceListView::didClickTableColumn(int column)
{
    if (mSortFlags & kSortByHeaderClick)
        changeSortColumn(column);
}

void QVSourceListView::changeSortColumn(int column)
{
    // Two states: ascending and descending.
    const qint32 code = codeOfColumn(column);
    // An order not yet set becomes 1 before anything else, so a first click sorts a new column
    // descending, and the column already in force ascending.
    if (mSortOrder != -1 && mSortOrder != 1)
        mSortOrder = 1;
    // Clicking the same column flips the order, -1 to 1 and back. A new column takes over the
    // order in force.
    if (code == mSortColumn) {
        mSortOrder = mSortOrder == -1 ? 1 : -1;
    } else {
        if (mSortColumn != 0)
            resetSortColumnIndicator(mSortColumn);
        mSortColumn = code;
    }
    setSortColumnIndicator(column, mSortOrder);
    // Runs after both members are set, since sortDataSource reads the column and the order from
    // them.
    sortDataSource(true);
    saveSortColumnAndOrder();
}

void QVSourceListView::setSortColumnInSortOrder(qint32 code, qint32 order)
{
    // Cleared so that changeSortColumn takes a column with a non-zero code for a new one and keeps
    // the order instead of flipping it. The callers pass mSortColumn itself; the code arrives by
    // value, so clearing the member does not lose it.
    mSortColumn = 0;
    mSortOrder = order;
    if (mModel->columns().empty())
        return;
    int column = columnWithCode(code);
    // A code that no column has falls back to the first column.
    if (column < 0)
        column = 0;
    changeSortColumn(column);
}

void QVSourceListView::sortDataSource(bool keepSelection)
{
    std::vector<QVSourceListItemPtr> &nodes = mModel->mutableDataSource();
    // Order 0 leaves the nodes as they were built.
    if (mSortOrder == 0 || nodes.empty())
        return;
    // Reordering and selecting again may both signal a selection change, although the user has
    // chosen nothing.
    withSelectionReactionsSuppressed([&] {
        // Taken before the sort, because saveSelection walks the model's rows and these no longer
        // match the view's indexes once the nodes have moved.
        const std::vector<QVSourceListItemPtr> saved =
            keepSelection ? saveSelection() : std::vector<QVSourceListItemPtr>{};
        const qint32 column = mSortColumn;
        const qint32 order = mSortOrder;
        std::stable_sort(nodes.begin(), nodes.end(),
                         [column, order](const QVSourceListItemPtr &a, const QVSourceListItemPtr &b) {
                             return QVSourceListItem::compareForSort(*a, *b, column, order) < 0;
                         });
        // Reaches one level down; sortChildren does not go on to the children's own children.
        if (mSortFlags & kSortChildren)
            for (const QVSourceListItemPtr &node : nodes)
                node->sortChildren(column, order);
        // The sort worked directly on the model's own vector, so the view must be told before its
        // indexes are used again, as restoreSelection does next.
        mModel->nodesDidChange();
        if (!saved.empty())
            restoreSelection(saved, true);
    });
}

void QVSourceListView::setSortColumnIndicator(int column, qint32 order)
{
    if (column < 0 || order == 0) {
        header()->setSortIndicatorShown(false);
        return;
    }
    header()->setSortIndicatorShown(true);
    // Here -1 is ascending and 1 descending, the same meaning as in compareForSort.
    header()->setSortIndicator(column, order == -1 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void QVSourceListView::resetSortColumnIndicator(qint32 code)
{
    // The mark is hidden only while it stands on this column.
    if (columnWithCode(code) == header()->sortIndicatorSection())
        header()->setSortIndicatorShown(false);
}

// --- renaming

void QVSourceListView::editItem(const QVSourceListItem *item)
{
    const QModelIndex index = indexOfItem(item);
    // A null item gives an invalid index, so the item is dereferenced only once it is known to
    // exist.
    if (!index.isValid() || !shouldEditItem(*item))
        return;
    // The row becomes current without being chosen: choosing acts.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    edit(index);
    // The whole name is selected so that typing replaces it.
    if (auto *editor = qobject_cast<QLineEdit *>(indexWidget(index)))
        editor->selectAll();
    else if (auto *line = findChild<QLineEdit *>(QStringLiteral("QVSourceListTitleEditor")))
        line->selectAll();
}

// Ends an edit in progress from code: an accepted text is committed, a refused one is dropped, and
// the editor closes in both cases. Nothing happens during a commit, whose handling may itself ask
// for the end of the edit.
void QVSourceListView::endEditing()
{
    if (state() != EditingState || mCommitting)
        return;
    const QModelIndex index = currentIndex();
    auto *editor = qobject_cast<QLineEdit *>(indexWidget(index));
    if (!editor)
        return;
    if (editorTextShouldEnd(index, editor->text()))
        commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    // The new name lands now, before whatever asked for the end of the
    // edit: a member may hand it on once the editor is gone.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void QVSourceListView::commitData(QWidget *editor)
{
    // Committing hands the text to the node, and what follows from that may take the focus away or
    // end the edit, asking for another commit. It is ignored until the first one returns.
    if (mCommitting)
        return;
    mCommitting = true;
    QTreeView::commitData(editor);
    mCommitting = false;
}

bool QVSourceListView::editorTextShouldEnd(const QModelIndex &index, const QString &text)
{
    const QVSourceListItem *item = itemAtIndex(index);
    // A row that is gone accepts no text, so nothing is committed for it.
    return item && textShouldEndEditing(*item, text);
}

QString QVSourceListView::editorTextRefusalReason(const QModelIndex &index, const QString &text) const
{
    const QVSourceListItem *item = itemAtIndex(index);
    return item ? textRefusalReason(*item, text) : QString();
}

// --- events

void QVSourceListView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    const QVSourceListItem *item = itemAtIndex(at);
    // The right button opens the row's menu without choosing the row: its
    // commands act on that row, the current one stays as it is.
    if (event->button() == Qt::RightButton) {
        mMenuIndex = at;
        event->accept();
        return;
    }
    // A click that would choose another row asks first; a refusal keeps
    // the selection as it is.
    if (item && event->button() == Qt::LeftButton && !selectionModel()->isSelected(at) &&
        shouldSelectItem(*item) && !selectionShouldChange()) {
        event->accept();
        return;
    }
    // A row that cannot be chosen leaves the selection as it is; its
    // disclosure triangle, left of the row, still folds it.
    if (item && !shouldSelectItem(*item) && event->position().x() >= visualRect(at).left()) {
        event->accept();
        return;
    }
    // A choice left waiting by an earlier press must not be reported with this one.
    mChoiceWaits = false;
    // Set before the base handler, which changes the selection during the call; the slot connected
    // in the constructor reads this flag at that moment.
    mPressing = choosesRowOnRelease() && item && event->button() == Qt::LeftButton;
    QTreeView::mousePressEvent(event);
}

void QVSourceListView::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler runs while the press still counts, so a selection change it makes waits too
    // and is reported once, below.
    QTreeView::mouseReleaseEvent(event);
    mPressing = false;
    // The flag is cleared before the reaction runs, so anything that comes back here during it
    // does not report the same choice again.
    if (std::exchange(mChoiceWaits, false) && !mDelegateIgnoreSlectionDidChangeNotification)
        selectionDidChange();
}

void QVSourceListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    if (!at.isValid()) {
        QTreeView::mouseDoubleClickEvent(event);
        return;
    }
    // The double action rather than the tree's folding and editing.
    doubleAction();
    event->accept();
}

// Answering true means the key has been dealt with, and keyPressEvent then does nothing more; the
// default leaves every key to it.
bool QVSourceListView::keyDown(QKeyEvent *)
{
    return false;
}

void QVSourceListView::keyPressEvent(QKeyEvent *event)
{
    if (keyDown(event))
        return;
    const int code = keyDownKey(event->key(), event->text());
    // Moving the selection by the arrows asks first, as a click does.
    if ((code == 6 || code == 7) && state() != EditingState && !selectionShouldChange()) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

QVSourceListItem *QVSourceListView::menuItem() const
{
    // Invalid after a menu opened from the keyboard or over empty space; the selected row then
    // stands in.
    if (mMenuIndex.isValid())
        return itemAtIndex(mMenuIndex);
    return selectedItem();
}

// Selects a row as a click would: selectionShouldChange can refuse, and since reactions are not
// suppressed here, the change goes on to selectionDidChange. A row already selected is left alone,
// with no question and no reaction.
void QVSourceListView::chooseItem(const QVSourceListItem *item)
{
    const QModelIndex index = indexOfItem(item);
    if (!index.isValid() || !shouldSelectItem(*item))
        return;
    if (selectionModel()->isSelected(index) || !selectionShouldChange())
        return;
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void QVSourceListView::contextMenuEvent(QContextMenuEvent *event)
{
    // From the mouse, the row under the pointer; from the keyboard, the
    // selected row.
    mMenuIndex = event->reason() == QContextMenuEvent::Mouse ? QPersistentModelIndex(indexAt(event->pos()))
                                                             : QPersistentModelIndex();
    if (QMenu *menu = contextMenu()) {
        // popup() returns at once, so the menu has to outlive this function and deletes itself on
        // closing. contextMenu() must therefore hand over a menu that nobody else will delete.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
        event->accept();
        return;
    }
    QTreeView::contextMenuEvent(event);
}

// --- drag and drop

void QVSourceListView::startDrag(Qt::DropActions)
{
    // The drag takes the button's release: a row the press selected is not
    // chosen.
    mPressing = false;
    const bool choiceDropped = std::exchange(mChoiceWaits, false);
    runDrag();
    // Called after runDrag returns, so the list hears that the pressed row stayed unchosen only
    // once the drag is over.
    if (choiceDropped)
        dragDidEndWithoutChoice();
}

// Drags the selected elements, never folders. The shared pointers keep the nodes alive for the
// length of the drag, even if the list is rebuilt meanwhile. Nothing starts when no element is
// selected or dragDataForItems gives no data.
void QVSourceListView::runDrag()
{
    std::vector<QVSourceListItemPtr> items;
    for (const QVSourceListItemPtr &node : saveSelection())
        if (!node->isFolder())
            items.push_back(node);
    if (items.empty())
        return;
    QMimeData *data = dragDataForItems(items);
    if (!data)
        return;
    auto *drag = new QDrag(this);
    // The drag takes ownership of the data.
    drag->setMimeData(data);
    const QIcon icon = items.back()->image();
    if (!icon.isNull())
        drag->setPixmap(icon.pixmap(16, 16));
    QVDragExecution::exec(*drag, Qt::MoveAction, Qt::MoveAction);
}

// Turns a point into a place for the drop. An item with childIndex -1 means onto that row; an
// index of 0 or more means between the children of the item, or of the top level when the item is
// null. Over empty space the target stays invalid.
QVSourceListView::DropTarget QVSourceListView::dropTargetAt(const QPoint &point) const
{
    DropTarget target;
    const QModelIndex index = indexAt(point);
    QVSourceListItem *item = itemAtIndex(index);
    if (!item)
        return target;
    target.valid = true;
    const QRect rect = visualRect(index);
    // A quarter of the row at each edge means between rows. With a row 20 high starting at y 0 the
    // margin is 5: y 0 to 4 is before it, 5 to 14 onto it, 15 to 19 after it.
    const int margin = std::max(2, rect.height() / 4);
    QVSourceListItem *parent = item->parentItem();
    const int row = parent ? parent->indexOfChild(item) : index.row();
    if (point.y() < rect.top() + margin) {
        target.item = parent;
        target.childIndex = row;
    } else if (point.y() > rect.bottom() - margin) {
        // Below an open folder's title comes its first child, so the lower edge means the first
        // place inside the folder, not the place after it.
        if (isExpanded(index) && item->numberOfChildren() > 0) {
            target.item = item;
            target.childIndex = 0;
        } else {
            target.item = parent;
            target.childIndex = row + 1;
        }
    } else {
        target.item = item;
        target.childIndex = -1;
    }
    return target;
}

// Judges the pointer's position and also records it in mProposedDrop, which paintEvent draws from.
// A refusal clears the record, and the repaint happens either way so that an old mark disappears.
bool QVSourceListView::dropAllowed(QDropEvent *event)
{
    mProposedDrop = dropTargetAt(event->position().toPoint());
    const bool allowed =
        mProposedDrop.valid && validateDrop(event->mimeData(), mProposedDrop.item, mProposedDrop.childIndex);
    if (!allowed)
        mProposedDrop = {};
    viewport()->update();
    return allowed;
}

void QVSourceListView::dragEnterEvent(QDragEnterEvent *event)
{
    // Entering is allowed for any data; each position is judged as it moves.
    dropAllowed(event);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void QVSourceListView::dragMoveEvent(QDragMoveEvent *event)
{
    if (dropAllowed(event)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void QVSourceListView::dragLeaveEvent(QDragLeaveEvent *event)
{
    mProposedDrop = {};
    viewport()->update();
    event->accept();
}

void QVSourceListView::dropEvent(QDropEvent *event)
{
    // Judged once more at the point of release, so the target matches where the button was let go.
    const bool allowed = dropAllowed(event);
    // Copied before the record is cleared. The mark is thus gone by the time acceptDrop runs,
    // which may change the very rows the mark refers to.
    const DropTarget target = mProposedDrop;
    mProposedDrop = {};
    viewport()->update();
    if (!allowed) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    acceptDrop(event->mimeData(), target.item, target.childIndex);
}

void QVSourceListView::paintEvent(QPaintEvent *event)
{
    QTreeView::paintEvent(event);
    if (!mProposedDrop.valid)
        return;
    // The drop's mark: a frame around the row dropped on, or a line where
    // the rows would go.
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor mark = palette().color(QPalette::Highlight);
    // A negative index means onto the row, and dropTargetAt always gives an item with it.
    if (mProposedDrop.childIndex < 0) {
        const QRect rect = visualRect(indexOfItem(mProposedDrop.item)).adjusted(1, 1, -2, -2);
        painter.setPen(QPen(mark, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRect(0, rect.top(), viewport()->width() - 2, rect.height()), 4, 4);
        return;
    }
    const QVSourceListItem *parent = mProposedDrop.item;
    const quint32 count = parent ? parent->numberOfChildren() : quint32(dataSource().size());
    int y = 0;
    int x = 0;
    // The line goes above the child now at that index, or below the last child when the index
    // equals the count: with three children, index 1 uses the top of the second and index 3 the
    // bottom of the third. It starts at the child's indentation, which shows the level the rows
    // would join.
    if (quint32(mProposedDrop.childIndex) < count) {
        const QVSourceListItem *child = parent ? parent->childAtIndex(quint32(mProposedDrop.childIndex))
                                               : dataSource()[size_t(mProposedDrop.childIndex)].get();
        const QRect rect = visualRect(indexOfItem(child));
        y = rect.top();
        x = rect.left();
    } else if (count > 0) {
        const QVSourceListItem *child =
            parent ? parent->childAtIndex(count - 1) : dataSource()[count - 1].get();
        const QRect rect = visualRect(indexOfItem(child));
        y = rect.bottom() + 1;
        x = rect.left();
    }
    painter.setPen(QPen(mark, 2));
    painter.setBrush(Qt::white);
    painter.drawLine(QPointF(x + 4, y), QPointF(viewport()->width() - 2, y));
    painter.drawEllipse(QPointF(x + 2, y), 3, 3);
}
