/*
 * Shows a two-column table, a title with sort and search marks beside a check box, whose rows
 * belong to the owner and are read through the callbacks in mSource. The model stores no rows:
 * painting pulls them from the source, while box clicks, header clicks and drops are passed back
 * to the owner's callbacks. After the owner changes its rows it calls reloadData, which resets the
 * model and restores the selection by row number. mSilent is shared by the selection code to hold
 * back rowSelectionDidChange during programmatic changes. Dragging bypasses the model and uses a
 * small private format, written and read here.
 */
#include "editors/QVColumn_Sort_Search_TableView.h"

#include "controls/QVHeaderSortMarks.h"
#include "controls/QVSortSearchTruncateTextFieldCell.h"
#include "editors/QVEditorTexts.h"
#include "platform/QVBundle.h"

#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QIODevice>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

namespace {
} // namespace

// Adapter between the source's callbacks and Qt's model interface. It keeps a reference to the
// table, which is also its QObject parent, so the model does not outlive the table under normal
// ownership.
class QVColumn_Sort_Search_TableView::Model : public QAbstractTableModel
{
public:
    explicit Model(QVColumn_Sort_Search_TableView &table) : QAbstractTableModel(&table), mTable(table)
    {
        mAscending = QVSortSearchTruncateTextFieldCell::sortIndicator(true);
        mDescending = QVSortSearchTruncateTextFieldCell::sortIndicator(false);
        mLoupe = QVSortSearchTruncateTextFieldCell::searchMark();
    }
    int rowCount(const QModelIndex &parent) const override
    {
        // With no count callback, as during construction before setSource, the table is simply
        // empty. Valid parents report no children because the model is flat.
        return parent.isValid() || !mTable.mSource.count ? 0 : mTable.mSource.count();
    }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || !mTable.mSource.row)
            return {};
        // The row is fetched again for each role, so the source's row callback runs often during
        // painting and should stay cheap.
        const Row row = mTable.mSource.row(index.row());
        if (index.column() == 0) {
            switch (role) {
            case Qt::DisplayRole:
                return row.title;
            case Qt::ForegroundRole:
                // Hidden columns in grey.
                return row.shown ? QColor(Qt::black) : QColor(Qt::gray);
            case QVSortSearchTruncateTextFieldCell::SortMarkRole:
                // The sign follows setIndicator: -1 is ascending and 1 descending. Other values
                // show no mark.
                if (row.sortOrder == -1)
                    return mAscending;
                if (row.sortOrder == 1)
                    return mDescending;
                return {};
            case QVSortSearchTruncateTextFieldCell::SearchMarkRole:
                return row.searched ? QVariant(mLoupe) : QVariant();
            default:
                return {};
            }
        }
        // The second column answers this role alone, so it draws a box without text.
        if (role == Qt::CheckStateRole)
            return row.shown ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return section == 0 ? QVEditorText("QVEditor_Task_Columns_Title")
                            : QVEditorText("QVEditor_Task_Columns_Shown");
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // The area outside the rows accepts drops, while the rows themselves do not carry the drop
        // flag; dropRowAt works out the target from the pointer position instead.
        if (!index.isValid())
            return Qt::ItemIsDropEnabled;
        const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
        return index.column() == 1 ? flags | Qt::ItemIsUserCheckable : flags;
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || index.column() != 1 || role != Qt::CheckStateRole ||
            !mTable.mSource.visibility)
            return false;
        // Compared with Checked, so a partially checked value counts as hidden.
        const bool shown = value.toInt() == Qt::Checked;
        // The owner's command rebuilds the rows: it runs once the click that
        // asked has ended.
        QTimer::singleShot(0, &mTable, [table = &mTable, row = index.row(), shown] {
            // Tested again because setSource may have replaced the callbacks before the timer
            // fired. With the table as the timer's context, the call is dropped if the table is
            // destroyed first, which keeps the captured pointer valid.
            if (table->mSource.visibility)
                table->mSource.visibility(row, shown);
        });
        // Returned before the owner has acted. The box's state still comes from the source's row,
        // not from a value kept here.
        return true;
    }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override
    {
        return {QString::fromLatin1("application/x-") + QString::fromLatin1(kType)};
    }
    void reset()
    {
        // A reset makes the view discard its selection, so callers that want to keep it go through
        // reloadData.
        beginResetModel();
        endResetModel();
    }
    static constexpr const char *kType = "kQVEditorTaskDragInColumnsTableView";

private:
    QVColumn_Sort_Search_TableView &mTable;
    QPixmap mAscending, mDescending, mLoupe;
};

namespace {
// Must spell the same type as Model::mimeTypes, which builds it from kType; the drag handlers
// below compare against this one.
QString columnsTableDragType()
{
    return QStringLiteral("application/x-kQVEditorTaskDragInColumnsTableView");
}
} // namespace

QVColumn_Sort_Search_TableView::QVColumn_Sort_Search_TableView(QWidget *parent) : QTableView(parent)
{
    mModel = new Model(*this);
    // Comes before the header and selection setup: the per-section resize modes need existing
    // sections, and setModel creates the selection model connected at the end.
    setModel(mModel);
    // Tab goes on to the next control; the arrows move in the list.
    setTabKeyNavigation(false);
    auto *cell = new QVSortSearchTruncateTextFieldCell(this);
    cell->setLineBreakMode(QVStringAdditions::LineBreakByTruncatingTail);
    setItemDelegateForColumn(0, cell);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(18);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    // The "shown" column as narrow as its boxes allow, but never narrower
    // than its title in the running language.
    QStyleOptionHeader title;
    title.initFrom(horizontalHeader());
    title.section = 1;
    title.orientation = Qt::Horizontal;
    title.text = mModel->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString();
    const QSize titleSize = horizontalHeader()->style()->sizeFromContents(QStyle::CT_HeaderSection, &title,
                                                                          QSize(), horizontalHeader());
    // The larger width wins, so a long translated title widens the column and a short one leaves
    // it at kShownColumnWidth.
    horizontalHeader()->resizeSection(1, std::max(kShownColumnWidth, titleSize.width()));
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSortIndicatorShown(false);
    // Ascending points up, as in the rows' marks and the list's titles.
    QVHeaderSortMarks::install(*horizontalHeader());
    setShowGrid(false);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // This stops editors from opening, but a click on a check box still reaches Model::setData
    // through the delegate.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (mSource.headerClick)
            mSource.headerClick(identifierOfColumn(section));
    });
    // Selection changes made under mSilent are not announced; user changes and non-silent
    // selectRow calls are.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!mSilent)
            emit rowSelectionDidChange(selectedRow());
    });
}

QVColumn_Sort_Search_TableView::~QVColumn_Sort_Search_TableView() = default;

void QVColumn_Sort_Search_TableView::setSource(Source source)
{
    mSource = std::move(source);
    reloadData();
}

void QVColumn_Sort_Search_TableView::reloadData()
{
    // Read before the reset, which clears the selection. Restoring goes by position, not by
    // content: if row 4 was selected and 3 rows remain, nothing is selected afterwards and no
    // signal tells the owner.
    const int selected = selectedRow();
    // The previous value is saved rather than assumed false, so a reload inside another silent
    // operation does not end that silence early.
    const bool wasSilent = std::exchange(mSilent, true);
    mModel->reset();
    if (selected >= 0 && selected < numberOfRows())
        QTableView::selectRow(selected);
    mSilent = wasSilent;
}

int QVColumn_Sort_Search_TableView::numberOfRows() const
{
    return mModel->rowCount(QModelIndex());
}

int QVColumn_Sort_Search_TableView::selectedRow() const
{
    // Single selection means at most one row is listed; -1 stands for none.
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void QVColumn_Sort_Search_TableView::selectRow(int row, bool silently)
{
    // Silence can be added but not lifted: a call with silently false inside a silent operation
    // stays silent.
    const bool wasSilent = std::exchange(mSilent, mSilent || silently);
    // An out-of-range row, such as -1, clears the selection.
    if (row < 0 || row >= numberOfRows())
        clearSelection();
    else
        QTableView::selectRow(row);
    mSilent = wasSilent;
}

int QVColumn_Sort_Search_TableView::columnOfIdentifier(int identifier) const
{
    if (identifier == kTitleColumn)
        return 0;
    if (identifier == kShownColumn)
        return 1;
    return -1;
}

int QVColumn_Sort_Search_TableView::identifierOfColumn(int column) const
{
    return column == 0 ? kTitleColumn : column == 1 ? kShownColumn : -1;
}

void QVColumn_Sort_Search_TableView::setIndicator(int identifier, qint32 order)
{
    const int column = columnOfIdentifier(identifier);
    // An unknown identifier or a zero order removes the arrow and forgets the highlighted column.
    if (column < 0 || order == 0) {
        mHighlighted = -1;
        mIndicatorOrder = 0;
        horizontalHeader()->setSortIndicatorShown(false);
        return;
    }
    // Holds the identifier, not the column number used by the header below.
    mHighlighted = identifier;
    mIndicatorOrder = order;
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column, order < 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

QRect QVColumn_Sort_Search_TableView::rowRect(int row) const
{
    // In viewport coordinates, so the rectangle moves with scrolling and can lie outside the
    // visible area.
    return QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row));
}

QRect QVColumn_Sort_Search_TableView::shownMarkRect(int row) const
{
    const QModelIndex index = mModel->index(row, 1);
    if (!index.isValid())
        return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    // Without this feature the style would reserve no room for a box, and the rectangle asked for
    // below would not match the one drawn.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.checkState = mModel->data(index, Qt::CheckStateRole).value<Qt::CheckState>();
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

QMimeData *QVColumn_Sort_Search_TableView::mimeDataForRows(const QList<int> &rows)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // The count comes first, then the rows, all as qint32: row 3 alone is written as 1, 3.
    // rowsOfMimeData reads the same layout, so the two must change together.
    stream << qint32(rows.size());
    for (int row : rows)
        stream << qint32(row);
    // Has no parent: ownership passes to the caller, and startDrag hands it to QDrag.
    auto *mime = new QMimeData;
    mime->setData(columnsTableDragType(), bytes);
    return mime;
}

QList<int> QVColumn_Sort_Search_TableView::rowsOfMimeData(const QMimeData *mime)
{
    if (!mime || !mime->hasFormat(columnsTableDragType()))
        return {};
    QDataStream stream(mime->data(columnsTableDragType()));
    qint32 count = 0;
    stream >> count;
    QList<int> rows;
    // The count comes from the data, so the loop also stops at a fixed cap and at the first failed
    // read. Truncated data yields the rows read so far, and a negative count yields none.
    for (qint32 i = 0; i < count && i < 100000 && stream.status() == QDataStream::Ok; ++i) {
        qint32 row = -1;
        stream >> row;
        if (stream.status() == QDataStream::Ok)
            rows << row;
    }
    return rows;
}

int QVColumn_Sort_Search_TableView::dropRowAt(const QPoint &point) const
{
    const int row = rowAt(point.y());
    // Below the last row, the drop goes to the end.
    if (row < 0)
        return numberOfRows();
    // A drop onto a row goes above it; on its lower half, above the next.
    const QRect r = rowRect(row);
    // The result is a gap between rows, from 0 to the row count. With unscrolled 18-pixel rows,
    // row 2 covers y 36 to 53 and its centre is 44: y 44 gives 2, y 45 gives 3.
    return point.y() > r.center().y() ? row + 1 : row;
}

void QVColumn_Sort_Search_TableView::startDrag(Qt::DropActions)
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // Replaces the base class's drag, which would encode model items and try to remove the moved
    // row itself. Here the result of exec is ignored, since dropEvent has already asked the owner
    // to move the row.
    auto *drag = new QDrag(this);
    drag->setMimeData(mimeDataForRows({row}));
    drag->exec(Qt::MoveAction);
}

void QVColumn_Sort_Search_TableView::dragEnterEvent(QDragEnterEvent *event)
{
    // Only this table's own rows.
    if (event->source() == this && event->mimeData()->hasFormat(columnsTableDragType())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    event->ignore();
}

void QVColumn_Sort_Search_TableView::dragMoveEvent(QDragMoveEvent *event)
{
    // Repeated for moves because the base handler, which would consult the model, is not called.
    if (event->source() == this && event->mimeData()->hasFormat(columnsTableDragType())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    event->ignore();
}

void QVColumn_Sort_Search_TableView::dropEvent(QDropEvent *event)
{
    // Empty for a foreign format, so the test below covers that case too.
    const QList<int> rows = rowsOfMimeData(event->mimeData());
    if (event->source() != this || rows.isEmpty() || !mSource.move) {
        event->ignore();
        return;
    }
    const int to = dropRowAt(event->position().toPoint());
    // Both numbers refer to the order before the move: dragging row 1 to the lower half of row 3
    // calls move(1, 4). The owner must allow for the removed row when it inserts, and may return
    // false to refuse the drop.
    if (mSource.move(rows.first(), to)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    event->ignore();
}
