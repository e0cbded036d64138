/*
 * Answers a Qt view from a tree of QVSourceListItem nodes. Each index carries a plain pointer to
 * its node, and an invalid index stands for the root, whose rows are the top-level nodes. Rows and
 * parents are not stored but worked out from a node's parent link and its place among its
 * siblings. New nodes come in through resetDataSource; after nodes are changed in place,
 * nodesDidChange must be called to bring the view's indexes up to date.
 */
#include "controls/QVSourceListModel.h"

#include <QColor>

QVSourceListModel::QVSourceListModel(QObject *parent) : QAbstractItemModel(parent) {}

QVSourceListModel::~QVSourceListModel() = default;

void QVSourceListModel::setColumns(std::vector<Column> columns)
{
    beginResetModel();
    mColumns = std::move(columns);
    endResetModel();
}

void QVSourceListModel::setFonts(const QFont &element, const QFont &folder)
{
    // No signal is sent: data() and headerData() read the fonts at each request.
    mElementFont = element;
    mFolderFont = folder;
}

void QVSourceListModel::setSelectable(std::function<bool(const QVSourceListItem &)> selectable)
{
    mSelectable = std::move(selectable);
}

void QVSourceListModel::setEditable(std::function<bool(const QVSourceListItem &)> editable)
{
    mEditable = std::move(editable);
}

void QVSourceListModel::resetDataSource(std::vector<QVSourceListItemPtr> nodes)
{
    beginResetModel();
    // The assignment may destroy the former nodes, to which old indexes still point; the
    // surrounding reset makes the views drop those indexes first.
    mDataSource = std::move(nodes);
    endResetModel();
}

void QVSourceListModel::nodesDidChange()
{
    // Rows sorted in place or titles changed: the same nodes, moved or
    // drawn otherwise. Persistent indexes follow their nodes.
    emit layoutAboutToBeChanged();
    // The nodes have already moved when this runs, so the rows in these indexes are out of date
    // and only their node pointers can be relied on. A node sorted from row 2 to row 0 has its
    // index replaced by one with row 0 and the same column.
    QModelIndexList from = persistentIndexList();
    std::vector<QVSourceListItem *> items;
    items.reserve(size_t(from.size()));
    for (const QModelIndex &index : from)
        items.push_back(itemOfIndex(index));
    QModelIndexList to;
    to.reserve(from.size());
    for (qsizetype i = 0; i < from.size(); ++i)
        to.append(items[size_t(i)] ? indexOfItem(items[size_t(i)], from[i].column()) : QModelIndex());
    changePersistentIndexList(from, to);
    emit layoutChanged();
}

QVSourceListItem *QVSourceListModel::itemOfIndex(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<QVSourceListItem *>(index.internalPointer()) : nullptr;
}

QModelIndex QVSourceListModel::indexOfItem(const QVSourceListItem *item, int column) const
{
    if (!item)
        return {};
    // Stays -1 when the node is not among its siblings, which gives an invalid index. The search
    // is linear, and the node must still be alive because its parent link is read.
    qint32 row = -1;
    if (const QVSourceListItem *parent = item->parentItem()) {
        row = parent->indexOfChild(item);
    } else {
        for (size_t i = 0; i < mDataSource.size(); ++i)
            if (mDataSource[i].get() == item)
                row = qint32(i);
    }
    return row < 0 ? QModelIndex() : createIndex(row, column, const_cast<QVSourceListItem *>(item));
}

QModelIndex QVSourceListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= columnCount())
        return {};
    if (const QVSourceListItem *item = itemOfIndex(parent)) {
        QVSourceListItem *child = item->childAtIndex(quint32(row));
        return child ? createIndex(row, column, child) : QModelIndex();
    }
    // A valid parent without a node has no rows; it must not be taken for the root.
    if (parent.isValid() || size_t(row) >= mDataSource.size())
        return {};
    return createIndex(row, column, mDataSource[size_t(row)].get());
}

QModelIndex QVSourceListModel::parent(const QModelIndex &child) const
{
    const QVSourceListItem *item = itemOfIndex(child);
    // A top-level node has no parent item, so indexOfItem gets null and returns the invalid index
    // that means the root. Other parents are reported in column 0, as Qt expects.
    return item ? indexOfItem(item->parentItem()) : QModelIndex();
}

int QVSourceListModel::rowCount(const QModelIndex &parent) const
{
    // By Qt's convention only column 0 has children.
    if (parent.column() > 0)
        return 0;
    if (const QVSourceListItem *item = itemOfIndex(parent))
        return int(item->numberOfChildren());
    return int(mDataSource.size());
}

int QVSourceListModel::columnCount(const QModelIndex &) const
{
    // At least one column, so a list without any set still shows its titles; that column's code is
    // 0.
    return std::max(1, int(mColumns.size()));
}

QVariant QVSourceListModel::data(const QModelIndex &index, int role) const
{
    const QVSourceListItem *item = itemOfIndex(index);
    if (!item)
        return {};
    const qint32 code = size_t(index.column()) < mColumns.size() ? mColumns[size_t(index.column())].code : 0;
    switch (role) {
    case Qt::DisplayRole:
        return item->objectValueForTableColumn(code);
    case Qt::EditRole:
        // Editing starts from the name, which can differ from the title on display.
        return item->name();
    case Qt::DecorationRole:
        if (index.column() == 0) {
            const QIcon icon = item->image();
            if (!icon.isNull())
                return icon;
        }
        return {};
    case Qt::FontRole: {
        if (item->isFolder())
            return mFolderFont;
        // A copy, because the bold setting differs from row to row.
        QFont font = mElementFont;
        font.setBold(item->isTitleBold());
        return font;
    }
    case Qt::ForegroundRole:
        // Folders in dark grey.
        return item->isFolder() ? QVariant(QColor(0x4a, 0x4a, 0x4a)) : QVariant();
    case Qt::ToolTipRole: {
        const QString tip = item->toolTipForTableColumn(code);
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    default:
        return {};
    }
}

bool QVSourceListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    QVSourceListItem *item = itemOfIndex(index);
    if (!item || role != Qt::EditRole)
        return false;
    const qint32 code = size_t(index.column()) < mColumns.size() ? mColumns[size_t(index.column())].code : 0;
    // The node decides what becomes of the value, and the base node ignores it. No dataChanged is
    // sent, so true means only that a node received the value.
    item->setObjectValueForTableColumn(value, code);
    return true;
}

Qt::ItemFlags QVSourceListModel::flags(const QModelIndex &index) const
{
    const QVSourceListItem *item = itemOfIndex(index);
    // The empty space below the rows takes drops too, as the top level.
    if (!item)
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
    // The defaults differ: without a callback every row can be selected, but none can be edited.
    if (!mSelectable || mSelectable(*item))
        flags |= Qt::ItemIsSelectable;
    if (!item->isFolder())
        flags |= Qt::ItemIsDragEnabled;
    if (mEditable && mEditable(*item))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant QVSourceListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A negative section turns into a huge number in the cast, so this test refuses it as well.
    if (orientation != Qt::Horizontal || size_t(section) >= mColumns.size())
        return {};
    if (role == Qt::DisplayRole)
        return mColumns[size_t(section)].title;
    if (role == Qt::FontRole)
        return mElementFont;
    return {};
}
