/*
 * Handles colors and cells dropped on a document's table. An event filter on the table's viewport
 * answers drag moves by accepting or refusing the pointer's place and, for cells, marking the
 * target row in the table and its partner. The drop then repeats the same checks and hands the
 * change to the list document, as a color commit or a paste. Move and drop test the formats in the
 * same order, color first, then cells, then rows, so both treat mixed data alike. Formats outside
 * these three pass through the filter untouched.
 */
#include "window/QVDocumentDrops.h"

#include "document/QVListDocument.h"
#include "table/QVCell.h"
#include "table/QVComboBoxCell.h"
#include "table/QVTableColumn.h"
#include "table/QVTableDataSource.h"
#include "table/QVTablePair.h"
#include "table/QVTableView.h"
#include "values/gui/QVDragExecution.h"
#include "values/gui/QVEventAdditions.h"
#include "window/QVCellsMimeData.h"
#include "window/QVDocument.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>

namespace {

// Converts to RGB first, so a color given in another model such as HSV yields valid components,
// and discards alpha: half-transparent red becomes (1, 0, 0, 1).
QVColorValue opaque(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return QVColorValue::rgb(rgb.redF(), rgb.greenF(), rgb.blueF(), 1.0);
}

// One instance serves one table and is its child, so it is destroyed with the table. The document
// is held by plain reference and must outlive the handling of events here.
class TableDropTarget : public QObject
{
public:
    TableDropTarget(QVDocument &document, QVTableView &table)
        : QObject(&table), mDocument(document), mTable(table)
    {
        table.viewport()->setAcceptDrops(true);
        table.viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
            // A leave keeps the decoded cells, so each new drag must drop them on entry or it
            // would be judged by the previous drag's data.
            mCells.reset();
            [[fallthrough]];
        case QEvent::DragMove:
            return dragMove(*static_cast<QDragMoveEvent *>(event));
        case QEvent::DragLeave:
            endDrag();
            return false;
        case QEvent::Drop:
            return drop(*static_cast<QDropEvent *>(event));
        default:
            return false;
        }
    }

private:
    static bool offersCells(const QMimeData &data)
    {
        return data.hasFormat(QString(QVClipboardContents::kCellsPboardType));
    }
    static bool offersRows(const QMimeData &data)
    {
        return data.hasFormat(QString::fromLatin1(QVDocument::kLinesPboardType));
    }

    // Adds the scroll offsets, since events arrive in viewport coordinates while the row, column
    // and frame lookups work on the whole table. With the vertical bar at 200, a pointer at y 30
    // gives y 230.
    QPointF tablePoint(const QPointF &viewportPoint) const
    {
        return viewportPoint +
               QPointF(mTable.horizontalScrollBar()->value(), mTable.verticalScrollBar()->value());
    }

    // The dropped cells, decoded once per drag: only the private type, never
    // the text beside it; none when they do not decode.
    const std::optional<QVClipboardContents> &decodedCells(const QMimeData &data)
    {
        if (!mCells) {
            QVClipboardContents contents = QVCellsMimeData::contentsOf(&data);
            contents.text.clear();
            // Filling the outer optional first records that decoding was tried; the inner one
            // stays empty if the document cannot paste the contents, so a refused drag is not
            // decoded again at every move.
            mCells.emplace();
            if (mDocument.listDocument().canPaste(contents))
                *mCells = std::move(contents);
        }
        return *mCells;
    }

    void endDrag()
    {
        // The partner may be null, and a table without a mark is left alone.
        for (QVTableView *table : {&mTable, mTable.partner()})
            if (table && table->isDragging())
                table->setDraggingRowDestination(false, -1);
    }

    bool dragMove(QDragMoveEvent &event)
    {
        const QMimeData &data = *event.mimeData();
        const QPointF point = tablePoint(event.position());
        const qint32 row = mTable.rowAtPoint(point);
        if (data.hasColor()) {
            event.setDropAction(Qt::CopyAction);
            event.setAccepted(row >= 0);
            return true;
        }
        if (offersCells(data)) {
            // Cells dragged within this very table without Alt are a move,
            // which the document does not make: the drop leaves them where
            // they are. Any other drag of cells is a copy, pasted at the
            // drop row (so the source must not remove them).
            const bool accepted = row >= 0 && decodedCells(data).has_value();
            // The drop place is marked across both tables of the pair.
            if (accepted && (!mTable.isDragging() || mTable.draggingRowDestination() != row)) {
                // Reached only when this table shows no mark yet or the row has changed, so moves
                // within one row do not set the mark again.
                for (QVTableView *table : {&mTable, mTable.partner()})
                    if (table)
                        table->setDraggingRowDestination(true, row);
            } else if (!accepted) {
                endDrag();
            }
            event.setDropAction(isMove(event) ? Qt::MoveAction : Qt::CopyAction);
            event.setAccepted(accepted);
            return true;
        }
        if (offersRows(data)) {
            // Returning true after ignoring stops the event here, so row drags are refused without
            // reaching the viewport's own handling.
            event.ignore();
            return true;
        }
        return false;
    }

    // Cells dragged from this very table, Alt not held.
    bool isMove(const QDropEvent &event) const
    {
        // The event has no source when Qt does not know the drag as one begun in this application,
        // hence the fallback to the running drag. The source may also be a child of the table,
        // such as its viewport.
        QObject *source = event.source();
        if (!source)
            source = QVDragExecution::runningDragSource();
        const auto *widget = qobject_cast<const QWidget *>(source);
        return widget && (widget == &mTable || mTable.isAncestorOf(widget)) &&
               !QVEventAdditions::isOptionKeyDown();
    }

    bool drop(QDropEvent &event)
    {
        const QMimeData &data = *event.mimeData();
        const QPointF point = tablePoint(event.position());
        const qint32 row = mTable.rowAtPoint(point);
        // A drop is not followed by a leave event, so the row mark must be cleared here, whatever
        // the outcome.
        endDrag();
        if (data.hasColor()) {
            const QColor color = qvariant_cast<QColor>(data.colorData());
            if (row < 0 || !color.isValid() || !dropColor(point, row, opaque(color))) {
                event.ignore();
            } else {
                event.setDropAction(Qt::CopyAction);
                event.accept();
            }
            return true;
        }
        if (offersCells(data)) {
            const std::optional<QVClipboardContents> &contents = decodedCells(data);
            QVListDocument::PasteReport report;
            // The row test must come first: cast to unsigned, row -1 would become 4294967295.
            // Adding the row delta turns a table row into a document row, so row 3 with a delta of
            // 10 pastes at 13.
            const bool done = row >= 0 && contents && !isMove(event) &&
                              mDocument.listDocument().pasteCells(*contents, quint32(row) + mTable.rowDelta(),
                                                                  nullptr, &report);
            if (done) {
                event.setDropAction(Qt::CopyAction);
                event.accept();
                mDocument.reportPaste(report);
            } else {
                event.ignore();
            }
            // Only now, because the contents used above are a reference into this cache.
            mCells.reset();
            return true;
        }
        if (offersRows(data)) {
            event.ignore();
            return true;
        }
        return false;
    }

    // Whether the point lies on the value the cell draws: the text's own
    // rectangle for text cells; for check boxes and scores, the middle half
    // of the cell where the control is drawn.
    bool isOnValue(const QPointF &point, qint32 column, qint32 row) const
    {
        const QVTableColumn *tableColumn = mTable.tableColumnAt(column);
        if (!tableColumn || !mTable.dataSource())
            return false;
        const QRectF frame = mTable.frameOfCellAtColumnRow(column, row);
        const QVDataCellPtr cell = tableColumn->dataCellForRow(mTable, row);
        if (const auto *text = dynamic_cast<const QVCell *>(cell.get())) {
            const QVariant value =
                mTable.dataSource()->objectValueForTableColumnRow(mTable, *tableColumn, row);
            if (const auto *combo = dynamic_cast<const QVComboBoxCell *>(text))
                return combo->valueRect(frame, value).contains(point);
            return text->drawingRectForObjectValue(frame, value).contains(point);
        }
        // A cell 80 wide starting at x 0 counts from x 20 to x 60, over its full height.
        return frame.adjusted(frame.width() / 4, 0, -frame.width() / 4, 0).contains(point);
    }

    // The place decides first: a hot square recolors the grid lines whatever keys are held.
    // Otherwise Alt selects the column and its absence the row, and being on the value or beside
    // it is passed along to the commit. A point beside all columns fails with Alt, but still
    // colors the row without it. Returns whether the document took the color.
    bool dropColor(const QPointF &point, qint32 row, const QVColorValue &color)
    {
        QVListDocument &document = mDocument.listDocument();
        if (!mTable.hotSquareAtPoint(point).isEmpty())
            return document.commitGridLineColor(color);
        const qint32 column = mTable.columnAtPoint(point);
        if (QVEventAdditions::isOptionKeyDown()) {
            if (column < 0)
                return false;
            return document.commitColumnColor(mDocument.tables().location(mTable, column), color,
                                              isOnValue(point, column, row));
        }
        return document.commitRowColor(quint32(row) + mTable.rowDelta(), color,
                                       column >= 0 && isOnValue(point, column, row),
                                       QVEventAdditions::isShiftKeyDown());
    }

    QVDocument &mDocument;
    QVTableView &mTable;
    // The outer level says whether this drag was decoded, the inner one whether the result can be
    // pasted.
    std::optional<std::optional<QVClipboardContents>> mCells;
};

} // namespace

void QVDocumentDrops::install(QVDocument &document, QVTableView &table)
{
    // Not leaked: the constructor makes the table its parent.
    new TableDropTarget(document, table);
}
