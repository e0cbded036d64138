/*
 * Opens a popup list of values when the arrow of a combo box cell is clicked. An event filter on
 * each installed table's viewport turns a left press into a cell, lets everything outside the
 * arrow through to the grid, and otherwise selects the cell and fills a menu from the column's
 * completion index. The menu does not block: a choice comes back later through its action's signal
 * and is written through the document's data source.
 */
#include "window/QVDocumentComboCells.h"

#include "document/QVListDocument.h"
#include "model/QVCompletionIndex.h"
#include "table/QVComboBoxCell.h"
#include "table/QVTableColumn.h"
#include "table/QVTableDataSource.h"
#include "table/QVTablePair.h"
#include "table/QVTableView.h"
#include "table/QVTableViewEditingDelegate.h"
#include "values/gui/QVMenuMnemonics.h"
#include "window/QVDocument.h"
#include "window/QVDocumentDataSource.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>

namespace {

// The table is the parent, so the watcher is deleted with it and mTable stays valid; the document
// is only referenced and has to outlive the watcher's use.
class ComboCellWatcher : public QObject
{
public:
    ComboCellWatcher(QVDocument &document, QVTableView &table)
        : QObject(&table), mDocument(document), mTable(table)
    {
        setObjectName(QStringLiteral("QVComboCellWatcher"));
        table.viewport()->installEventFilter(this);
    }

    QMenu *popup() const { return mPopup; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The second press of a quick double click arrives as a MouseButtonDblClick, so both types
        // are handled; otherwise that press would reach the grid.
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // Cells are located in content coordinates: a press at y 30 in a viewport scrolled down by
        // 200 is looked up at y 230.
        const QPointF point = mouse->position() + QPointF(mTable.horizontalScrollBar()->value(),
                                                          mTable.verticalScrollBar()->value());
        const qint32 row = mTable.rowAtPoint(point);
        const qint32 column = mTable.columnAtPoint(point);
        if (row < 0 || column < 0)
            return false;
        const QVTableColumn *tableColumn = mTable.tableColumnAt(column);
        if (!tableColumn)
            return false;
        const QVDataCellPtr cell = tableColumn->dataCellForRow(mTable, row);
        const QRectF frame = mTable.frameOfCellAtColumnRow(column, row);
        if (!dynamic_cast<const QVComboBoxCell *>(cell.get()) ||
            !QVComboBoxCell::hotZone(frame).contains(point))
            return false;
        // The click is the arrow's alone: the grid neither selects a band
        // nor opens an editor for it.
        open(column, row, frame);
        return true;
    }

private:
    void open(qint32 column, qint32 row, const QRectF &frame)
    {
        QVListDocument &document = mDocument.listDocument();
        // An edit that refuses to end keeps the popup closed, yet eventFilter() still consumes the
        // click.
        if (!document.endEditing())
            return;
        QVDocumentSelection selection;
        // The selection counts in document terms: location() turns the table's column into the
        // document's, and rowDelta() shifts the row. With a delta of 3, table row 5 is selected as
        // row 8, while choose() keeps using 5.
        selection.cells = {
            QRect(qint32(mDocument.tables().location(mTable, column)), qint32(quint32(row) + mTable.rowDelta()), 1, 1)};
        document.selectAndAnnounce(selection);
        mTable.setFocus();

        const QVTableColumn *tableColumn = mTable.tableColumnAt(column);
        const auto *cell = dynamic_cast<const QVCell *>(tableColumn->dataCell().get());
        const QString current = cell && mTable.dataSource()
                                    ? cell->stringForValue(mTable.dataSource()->objectValueForTableColumnRow(
                                          mTable, *tableColumn, row))
                                    : QString();
        // The empty prefix filters nothing out, so the list offers the column's values up to
        // kMaximumItems; without a delegate or an index it stays empty.
        QStringList texts;
        if (QVTableViewEditingDelegate *delegate = mTable.editingDelegate())
            if (const QVCompletionIndex *index = delegate->tableViewCompletionIndex(mTable, column))
                texts = index->textsWithPrefix(QString(), QVDocumentComboCells::kMaximumItems, true);

        if (mPopup)
            mPopup->deleteLater();
        mPopup = new QMenu(&mTable);
        mPopup->setObjectName(QString::fromLatin1(QVDocumentComboCells::kPopupName));
        mPopup->setAttribute(Qt::WA_DeleteOnClose);
        mPopup->setMinimumWidth(int(frame.width()));
        mPopup->setFont(tableColumn->dataCell() ? tableColumn->dataCell()->font() : mTable.font());
        for (const QString &text : texts) {
            QAction *item = mPopup->addAction(QString());
            // The texts of the cells, shown as they are written.
            QVMenuMnemonics::setPlainTitle(item, text);
            // Only the cell's own text carries a mark: the others are
            // choices, not switches.
            if (text == current) {
                item->setCheckable(true);
                item->setChecked(true);
                mPopup->setActiveAction(item);
            }
            connect(item, &QAction::triggered, this,
                    [this, column, row, text] { choose(column, row, text); });
        }
        // With no values, one blank disabled entry gives the menu something to show and nothing to
        // choose.
        if (texts.isEmpty())
            mPopup->addAction(QString())->setEnabled(false);
        // Takes the scroll offsets off again, the reverse of eventFilter(), to place the menu one
        // pixel under the cell's bottom edge.
        const QPoint below = mTable.viewport()->mapToGlobal(
            QPoint(int(frame.x() - mTable.horizontalScrollBar()->value()),
                   int(frame.bottom() + 1 - mTable.verticalScrollBar()->value())));
        mPopup->popup(below);
    }

    void choose(qint32 column, qint32 row, const QString &text)
    {
        // The row and column are those of the click: a change of the rows
        // since then (none can come while the list is open) would leave
        // them out of range, which the commit refuses.
        const QVTableColumn *tableColumn = mTable.tableColumnAt(column);
        if (!tableColumn || row >= mTable.numberOfRows())
            return;
        mDocument.dataSource().tableViewSetObjectValueForTableColumnRow(mTable, *tableColumn, row, text);
    }

    QVDocument &mDocument;
    QVTableView &mTable;
    // The menu deletes itself on closing, and QPointer then turns null, so neither open() nor
    // popup() meets a dangling pointer.
    QPointer<QMenu> mPopup;
};

} // namespace

// Meant for one call per table: openPopup() stops at the first watcher it finds among the
// children.
void QVDocumentComboCells::install(QVDocument &document, QVTableView &table)
{
    new ComboCellWatcher(document, table);
}

// Returns null when the table has no watcher, when its list was never opened, or once the closed
// menu is deleted.
QMenu *QVDocumentComboCells::openPopup(QVTableView &table)
{
    for (QObject *child : table.children())
        if (auto *watcher = dynamic_cast<ComboCellWatcher *>(child))
            return watcher->popup();
    return nullptr;
}
