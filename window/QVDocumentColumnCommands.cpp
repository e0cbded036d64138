// The window's side of the column and row commands (their menu items are
// made with the other commands, in QVDocumentCommandsEditMenus.cpp): the
// sheets they open (insert columns, insert rows, width, insert break), the
// confirmation of a column deletion, what the headers tell (a click on a
// title, which sorts when it is the second on the selected title, see
// QVColumnTitleClicks; a column moved, or sized by its title's edge; a
// title edited; the action panel; a colour dropped) and the moves by page.
// The headless document does every change and its undo; this only asks the
// user and sends the commands.
#include "table/QVTableViewEditionView.h"
#include "values/QVFormatter.h"
#include "window/QVDocument.h"
#include "window/QVDocumentCommands.h"

#include "document/QVListDocument.h"
#include "model/QVColumn.h"
#include "model/QVList.h"
#include "platform/QVFormat.h"
#include "table/QVColumnTitleEditor.h"
#include "table/QVDataCell.h"
#include "table/QVListTableLayout.h"
#include "table/QVTableColumn.h"
#include "table/QVTableHeaderCell.h"
#include "table/QVTableHeaderView.h"
#include "table/QVTablePair.h"
#include "table/QVTableView.h"
#include "values/QVNumberFormatter.h"
#include "values/gui/QVEventAdditions.h"
#include "values/gui/QVSheetPresenter.h"
#include "window/QVColumnTitleClicks.h"
#include "window/QVDocumentComboCells.h"
#include "window/QVDocumentDataSource.h"
#include "window/QVDocumentDrops.h"
#include "window/QVDocumentEditing.h"
#include "window/QVEditor.h"
#include "window/sheets/QVGetAName.h"
#include "window/sheets/QVGetInsertBreakFlags.h"
#include "window/sheets/QVGetInsertColumnFlags.h"
#include "window/sheets/QVGetInsertRowFlags.h"
#include "window/sheets/QVSheetSupport.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <cmath>

using QVSheetSupport::text;

namespace {

// A title on one line, for the texts of an alert.
QString flattened(const QString &title)
{
    QString flat = title;
    flat.replace(u'\n', u' ').replace(u'\r', u' ').replace(QChar(0x2028), u' ');
    return flat.trimmed();
}

// 'Nom', 'Ville' et 'Pays'.
QString stringWithColumnsTitle(const std::vector<std::shared_ptr<QVColumn>> &columns)
{
    QString result;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            result += i + 1 == columns.size() ? text(" et ") : QStringLiteral(", ");
        result += u'\'' + flattened(columns[i]->titre()) + u'\'';
    }
    return result;
}

// The delete-columns alert's title and message for what the check found.
std::pair<QString, QString> deletionTexts(const QVListDocument::ColumnDeletionCheck &check)
{
    const QString first = check.first ? flattened(check.first->titre()) : QString();
    if (check.related == 0) {
        if (check.withData > 1)
            return {text("Delete_Column_Title_X"), text("Delete_Column_With_Data_Confirm_X")};
        return {qvFormat(text("Delete_Column_Title_1"), {first}), text("Delete_Column_With_Data_Confirm_1")};
    }
    if (check.withData > 0)
        return {text("Delete_Column_Title_X"), text("Delete_Column_Multiple_Data_Related_X")};
    if (check.related > 1)
        return {text("Delete_Column_Title_X"), text("Delete_Column_Multiple_Related_X")};
    if (check.firstReferrers.size() == 1)
        return {qvFormat(text("Delete_Column_Title_1"), {first}),
                qvFormat(text("Delete_Column_Single_Related"),
                         {flattened(check.firstReferrers.front()->titre())})};
    return {qvFormat(text("Delete_Column_Title_1"), {first}),
            qvFormat(text("Delete_Column_Multiple_Related"), {stringWithColumnsTitle(check.firstReferrers)})};
}

QVColorValue colorValue(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return QVColorValue::rgb(rgb.redF(), rgb.greenF(), rgb.blueF(), 1.0);
}

} // namespace

// ---- the headers

void QVDocument::connectHeaders()
{
    for (QVTableView *table : {&tableViewLocked(), &tableView()}) {
        QVTableHeaderView *header = table->headerView();
        connect(header, &QVTableHeaderView::columnMoveRequested, this, [this, table](qint32 from, qint32 to) {
            moveColumn(mTables->location(*table, from), mTables->location(*table, to));
        });
        connect(header, &QVTableHeaderView::columnResized, this,
                [this, table](qint32 column, double oldWidth) {
                    if (const QVTableColumn *tableColumn = table->tableColumnAt(column))
                        columnDidResize(mTables->location(*table, column), oldWidth, tableColumn->width());
                });
        connect(header, &QVTableHeaderView::editRequested, this,
                [this, table](qint32 column) { editColumnTitle(mTables->location(*table, column)); });
        connect(header, &QVTableHeaderView::titleEditTerminated, this,
                [this, table](qint32 column, const QString &title, quint16 character) {
                    headerTitleEditTerminated(*table, column, title, character);
                });
        // Select shows the column alone selected with the task editor on
        // its columns ("1"); search on its sort and search ("2").
        connect(header, &QVTableHeaderView::selectRequested, this, [this, table](qint32 column) {
            showColumnInTaskEditor(*table, column, QStringLiteral("1"));
        });
        connect(header, &QVTableHeaderView::searchRequested, this, [this, table](qint32 column) {
            showColumnInTaskEditor(*table, column, QStringLiteral("2"));
        });
        connect(header, &QVTableHeaderView::sortRequested, this, [this, table](qint32 column) {
            // The column joins the current sort (or its order turns),
            // keeping the other keys and their break rows; with Alt the
            // sort becomes this column alone. The panel stays for another
            // click.
            const quint32 location = mTables->location(*table, column);
            const QScopedValueRollback keep(mKeepActionPanels, true);
            if (endEditing())
                mDocument->commitUseSort(mDocument->list().sortPatternUsingColumnInCompleCurrentPatten(
                    location, !QVEventAdditions::isOptionKeyDown()));
        });
        connect(header, &QVTableHeaderView::colorDropped, this,
                [this, table](qint32 column, const QColor &color, bool) {
                    dropColorOnColumn(mTables->location(*table, column), color, false);
                });
        QVDocumentDrops::install(*this, *table);
        QVDocumentComboCells::install(*this, *table);
        header->cursorTimerStart();
    }
}

void QVDocument::connectDataSource()
{
    connect(mDataSource.get(), &QVDocumentDataSource::selectionDidChange, this,
            &QVDocument::selectionDidChange);
    // The clicks on the titles, remembered for as long as this source shows
    // the list (a list read again forgets them).
    auto *clicks = new QVColumnTitleClicks(*mDocument, *mTables, *mDataSource);
    // The docked editor follows the title clicked.
    connect(clicks, &QVColumnTitleClicks::columnClicked, this, [this](quint32 location) {
        if (mEditor)
            mEditor->tableColumnDidClick(qint32(location));
    });
    // A double click on a title while the titles are editable.
    connect(clicks, &QVColumnTitleClicks::titleEditRequested, this, &QVDocument::editColumnTitle);
}

void QVDocument::showColumnInTaskEditor(QVTableView &table, qint32 column, const QString &tab)
{
    if (column < 0 || column >= table.numberOfColumns() || !endEditing(true))
        return;
    table.qvSelectColumn(column);
    if (!showTaskEditor(tab))
        return;
    if (mEditor)
        mEditor->tableColumnDidClick(qint32(mTables->location(table, column)));
}

void QVDocument::editColumnTitle(quint32 location)
{
    const auto [table, column] = mTables->tableColumnOfLocation(location);
    if (column < 0 || column >= table->numberOfColumns() || !endEditing())
        return;
    for (QVTableView *each : {&tableViewLocked(), &tableView()})
        if (each->headerView()->headerEditionView())
            each->headerView()->terminateEditionView(QVColumnTitleEditor::kEndClose);
    table->qvSelectColumn(column);
    table->headerView()->showEditionViewColumn(column);
}

void QVDocument::headerTitleEditTerminated(QVTableView &table, qint32 column, const QString &title,
                                           quint16 character)
{
    QVTableHeaderView *header = table.headerView();
    const quint32 location = mTables->location(table, column);
    header->hideEditionView();
    if (character != QVColumnTitleEditor::kEndCancel &&
        location < mDocument->list().numberOfVisibleColumns() &&
        title != mDocument->list().titleOfColumnAtIndex(location)) {
        // A new title leaves a column action panel where it is.
        const QScopedValueRollback keep(mKeepActionPanels, true);
        mDocument->commitColumnTitle(location, title);
    }
    // Tab and back-Tab walk the titles of both tables as one row: from the
    // last title to the first, the locked ones included.
    const quint32 titles = quint32(tableViewLocked().numberOfColumns() + tableView().numberOfColumns());
    switch (character) {
    case QVColumnTitleEditor::kEndTab:
        if (titles > 0)
            editColumnTitle((location + 1) % titles);
        break;
    case QVColumnTitleEditor::kEndBacktab:
        if (titles > 0)
            editColumnTitle((location + titles - 1) % titles);
        break;
    case QVColumnTitleEditor::kEndEnter:
    case QVColumnTitleEditor::kEndCancel:
        if (column < table.numberOfColumns())
            table.qvSelectColumn(column);
        break;
    default:
        break;
    }
}

// ---- columns

void QVDocument::insertColumnBefore(quint32 type)
{
    insertColumnsAndNameThem({type, 1, QVListDocument::InsertColumnsOptions::Before});
}

void QVDocument::insertColumnAfter(quint32 type)
{
    insertColumnsAndNameThem({type, 1, QVListDocument::InsertColumnsOptions::After});
}

bool QVDocument::insertColumnsAndNameThem(const QVListDocument::InsertColumnsOptions &options)
{
    if (!mDocument->commitInsertColumns(options))
        return false;
    // What is typed next names the new column: the task editor shows its
    // properties with the keyboard in the title.
    if (showTaskEditor(QStringLiteral("1")) && mEditor)
        mEditor->makeFirstResponderColumnName();
    return true;
}

void QVDocument::insertColumns(quint32 type)
{
    if (!endEditing())
        return;
    auto *sheet = new QVGetInsertColumnFlags(mWindow.get());
    QVListDocument::InsertColumnsOptions options;
    options.type = type;
    options.count = mInsertColumnsNumber;
    if (mInsertColumnsPosition == QVListDocument::InsertColumnsOptions::Before)
        options.position = QVListDocument::InsertColumnsOptions::Before;
    sheet->setOptions(options);
    sheetPresenter().beginSheet(sheet, [this, sheet](int result) {
        sheet->deleteLater();
        if (result != QDialog::Accepted)
            return;
        const QVListDocument::InsertColumnsOptions chosen = sheet->options();
        mInsertColumnsNumber = chosen.count;
        mInsertColumnsPosition = chosen.position;
        insertColumnsAndNameThem(chosen);
    });
}

void QVDocument::deleteColumn()
{
    if (!endEditing() || mDocument->selection().columns.isEmpty())
        return;
    const QVListDocument::ColumnDeletionCheck check = mDocument->checkColumnDeletion();
    if (check.columns.empty())
        return;
    if (!check.needsConfirmation()) {
        mDocument->commitDeleteColumns();
        return;
    }
    const auto [title, message] = deletionTexts(check);
    // "Annuler" is the default; only "Supprimer" (the alternate) deletes.
    // It takes the columns' data, or columns that formulas read, with it:
    // the question is a critical alert.
    QVAlert alert =
        QVAlert::withButtons(QVAlert::Style::Critical, title, message, text("Annuler"), text("Supprimer"));
    alert.critical = true;
    sheetPresenter().beginAlert(alert, [this](int returnCode) {
        if (returnCode == QVAlert::AlternateReturn)
            mDocument->commitDeleteColumns();
    });
}

void QVDocument::changeColumnTypeOfSelectedColumn(quint32 type)
{
    const qint32 column = mDocument->selectedColumn();
    if (column < 0)
        return;
    const QVColumnPtr data = mDocument->list().columnAtIndex(quint32(column));
    if (!data || data->type() == type)
        return;
    // Every row is read: a change that would blank a value, wherever it
    // is, asks first.
    checkColumnType(data->identifier(), type,
                    [this, identifier = data->identifier(), type](const ColumnTypeCheck *check) {
                        if (check)
                            confirmColumnType(identifier, type, check->lossless);
                    });
}

void QVDocument::confirmColumnType(const QString &identifier, quint32 type, bool lossless,
                                   const QVFormatterPtr &formatter, std::function<void(bool converted)> ended)
{
    const QVColumnPtr data = mDocument->list().columnWithIdentifier(identifier);
    if (lossless || !data) {
        convertColumnType(identifier, type, formatter, std::move(ended));
        return;
    }
    // "Annuler" is the default; "Convertir" converts.
    const QVAlert alert =
        QVAlert::withButtons(QVAlert::Style::Critical,
                             qvFormat(text("Confirm_Column_Type_Loss_Title"), {flattened(data->titre())}),
                             text("Confirm_Column_Type_Loss_Message"), text("Annuler"), text("Convertir"));
    sheetPresenter().beginAlert(
        alert, [this, identifier, type, formatter, ended = std::move(ended)](int returnCode) {
            if (returnCode == QVAlert::AlternateReturn)
                convertColumnType(identifier, type, formatter, ended);
            else if (ended)
                ended(false);
        });
}

void QVDocument::rebuildIndexOfSelectedColumn()
{
    const qint32 column = mDocument->selectedColumn();
    if (column >= 0)
        mDocument->rebuildIndexOfColumn(quint32(column));
}

void QVDocument::hideSelectedColumns()
{
    mDocument->commitHideColumns();
}

void QVDocument::showAllColumns()
{
    // With Alt, a new presentation of every column in place of this one.
    if (QVEventAdditions::isOptionKeyDown()) {
        if (endEditing())
            mDocument->commitUsePattern(mDocument->list().emptyPattern());
        return;
    }
    mDocument->commitShowAllColumns();
}

void QVDocument::fixSelectedColumns()
{
    mDocument->commitFixColumns();
}

void QVDocument::decreaseColumnWidth()
{
    mDocument->commitDecreaseColumnWidth();
}

void QVDocument::increaseColumnWidth()
{
    mDocument->commitIncreaseColumnWidth();
}

void QVDocument::adjustColumnWidth()
{
    // What a column needs: its widest title line and its widest shown
    // value among the rows a screen holds around the top, in their fonts.
    mDocument->commitAdjustColumnWidth([this](quint32 location) -> float {
        const auto [table, column] = mTables->tableColumnOfLocation(location);
        if (column < 0 || column >= table->numberOfColumns())
            return 0;
        // The title with room around it (12 points), and beside it the room
        // its sort mark and rank take when the column is sorted.
        const QVTableHeaderCell header = table->headerView()->headerCellOfColumn(column);
        qreal width = std::max<qreal>(36, header.defaultLineWidth() + 12);
        if (header.defaultLineWidth() > 0) {
            const QRectF probe(0, 0, 1000, 100);
            const qreal margins = probe.width() - QVTableHeaderCell::contentRectForFrameRect(probe).width();
            const qreal taken = probe.width() - header.rectsForDrawingInFrame(probe).text.width();
            width = std::max(width, header.defaultLineWidth() - margins + taken);
        }
        const QVTableColumn &tableColumn = *table->tableColumnAt(column);
        const QFontMetricsF metrics(tableColumn.dataCell() ? tableColumn.dataCell()->font() : QFont());
        // The rows a few screens hold: enough to fit what the user sees,
        // without walking a list of millions.
        const quint32 rows = std::min<quint32>(mDocument->numberOfGridRows(), 2000);
        for (quint32 row = 0; row < rows; ++row)
            width = std::max(width, metrics.horizontalAdvance(mDocument->gridCellText(location, row)) + 8);
        return float(std::ceil(width));
    });
}

void QVDocument::setColumnWidth()
{
    if (!endEditing())
        return;
    const QList<quint32> columns = mDocument->concernedColumns();
    if (columns.isEmpty())
        return;
    // The columns' common width, else nothing proposed.
    const float first = mDocument->list().widthOfColumnAtIndex(columns.first());
    bool common = true;
    for (quint32 column : columns)
        common = common && mDocument->list().widthOfColumnAtIndex(column) == first;
    QVGetAName::Request request;
    request.message = text("Largeur :");
    request.okButtonLabel = text("Appliquer");
    request.defaultName = common ? QString::number(int(std::lround(first))) : QString();
    request.kind = QVGetAName::Kind::Width;
    auto *sheet = new QVGetAName(request, mWindow.get());
    sheet->setObjectName(QStringLiteral("QVGetAName.Width"));
    sheetPresenter().beginSheet(sheet, [this, sheet](int result) {
        sheet->deleteLater();
        if (result == QDialog::Accepted)
            if (const std::optional<int> width = sheet->width())
                mDocument->commitColumnWidth(float(*width));
    });
}

void QVDocument::alignColumn(quint32 alignment)
{
    mDocument->commitAlignColumn(alignment);
}

void QVDocument::alignHeader(quint32 alignment)
{
    mDocument->commitAlignHeader(alignment);
}

void QVDocument::setContinuousSpellChecking(bool on)
{
    mDocument->commitContinuousSpellChecking(on);
}

void QVDocument::setDataEntryAssist(bool on)
{
    mDocument->commitDataEntryAssist(on);
}

void QVDocument::useNumberFormat(const QString &format)
{
    auto formatter = std::make_shared<QVNumberFormatter>();
    formatter->setFormat(format);
    mDocument->commitUseNumberFormat(formatter);
}

void QVDocument::useDateFormat(const QString &format)
{
    mDocument->commitUseDateFormat(format);
}

void QVDocument::useTextFormat(const QString &format)
{
    mDocument->commitUseTextFormat(format);
}

void QVDocument::selectAllColumns()
{
    if (!endEditing())
        return;
    QVDocumentSelection all;
    for (quint32 c = 0; c < mDocument->list().numberOfVisibleColumns(); ++c)
        all.columns.append(int(c));
    mDocument->selectAndAnnounce(all);
}

void QVDocument::moveColumn(quint32 from, quint32 to)
{
    mDocument->commitMoveColumn(from, to);
}

void QVDocument::columnDidResize(quint32 location, double oldWidth, double width)
{
    // The step names the column by identity and keeps the selection as it
    // is: the edge selected nothing, and a title being typed goes on.
    const QScopedValueRollback keep(mKeepTitleEditors, true);
    if (mDocument->commitColumnWidthAtIndex(location, float(mLayout->columnWidthOfTableWidth(width))))
        return;
    // Refused (an edit that would not end) or nothing to record: the grid
    // shows the list's width again.
    const auto [table, column] = mTables->tableColumnOfLocation(location);
    if (QVTableColumn *tableColumn = table->tableColumnAt(column)) {
        tableColumn->setWidth(oldWidth);
        table->tile();
        if (table == &tableViewLocked())
            mTables->fitLockedWidth();
    }
}

void QVDocument::dropColorOnColumn(quint32 location, const QColor &color, bool foreground)
{
    mDocument->commitColumnColor(location, colorValue(color), foreground);
}

// ---- rows

// The new row's first editable cell is selected: its table takes the keys,
// wherever they were, so that typing fills the row.
static void qvInsertedRowTakesTheKeys(const QVDocumentEditing &editing)
{
    if (const std::optional<QVDocumentEditing::Cell> cell = editing.singleCell())
        cell->table->setFocus(Qt::OtherFocusReason);
}

void QVDocument::insertRowAbove()
{
    if (mDocument->insertRowAbove())
        qvInsertedRowTakesTheKeys(*mEditing);
}

void QVDocument::insertRowBelow()
{
    if (mDocument->insertRowBelow())
        qvInsertedRowTakesTheKeys(*mEditing);
}

void QVDocument::insertRows()
{
    if (!endEditing())
        return;
    auto *sheet = new QVGetInsertRowFlags(mWindow.get());
    sheet->setOptions(mDocument->insertRowsOptions(), mDocument->canInsertRowAbove(),
                      mDocument->canInsertRowBelow());
    sheetPresenter().beginSheet(sheet, [this, sheet](int result) {
        sheet->deleteLater();
        if (result == QDialog::Accepted)
            mDocument->insertRows(sheet->options());
    });
}

void QVDocument::performDelete()
{
    if (mDocument->canDeleteRows())
        deleteRows();
    else if (!mDocument->selection().columns.isEmpty())
        deleteColumn();
}

void QVDocument::deleteRows()
{
    mDocument->deleteSelectedRows();
}

void QVDocument::clearCells()
{
    clearSelection();
}

void QVDocument::recopy()
{
    // The value above goes into the editor, to be checked and committed
    // with the rest of the edit, or cancelled; the clipboard is left alone.
    // A text goes in at the insertion point of a text being typed, over
    // the whole of a number or a date; a check box or stars take it.
    const auto putInto = [this](QVTableViewEditor &editor, quint32 location, const QVariant &value,
                                bool wholeText) {
        if (auto *text = dynamic_cast<QVTableViewEditionView *>(&editor)) {
            const QVFormatterPtr formatter = mDocument->list().formatterOfColumnAtIndex(location);
            text->insertCopiedText(formatter ? formatter->stringForObjectValue(value) : value.toString(),
                                   wholeText ||
                                       mDocument->list().typeOfColumnAtIndex(location) != QVColumn::Text);
        } else {
            editor.setObjectValue(value);
        }
    };
    for (QVTableView *table : {&tableViewLocked(), &tableView()}) {
        QVTableViewEditor *editor = table->editionView();
        if (!editor)
            continue;
        const quint32 location = mTables->location(*table, editor->editedColumn());
        const std::optional<QVariant> value = mDocument->recopyValue(quint32(editor->editedRow()), location);
        if (!value) {
            mDocument->beep();
            return;
        }
        putInto(*editor, location, *value, false);
        return;
    }
    // Without an edit in progress the cell's editor opens with the value
    // above in it in place of the cell's own; with only break rows above,
    // with the cell's own value.
    const std::optional<QPoint> cell = mDocument->recopyCell();
    if (!cell)
        return;
    const auto [table, column] = mTables->tableColumnOfLocation(quint32(cell->x()));
    if (!table || !endEditing() || !table->editColumnRow(column, cell->y(), nullptr, true))
        return;
    QVTableViewEditor *editor = table->editionView();
    if (!editor)
        return;
    if (const std::optional<QVariant> value = mDocument->recopyValue(quint32(cell->y()), quint32(cell->x())))
        putInto(*editor, quint32(cell->x()), *value, true);
}

void QVDocument::insertBreak()
{
    if (!endEditing() || !mDocument->canInsertBreak())
        return;
    auto *sheet = new QVGetInsertBreakFlags(mWindow.get());
    const QVListDocument::InsertBreakOptions options = mDocument->insertBreakOptions();
    const bool above = mDocument->insertBreakPosition(1) > 0;
    const bool below = mDocument->insertBreakPosition(2) > 0;
    sheet->setInsertPosition(options.position, above, below, above && below);
    sheet->setBreakFlags(options.masks);
    sheetPresenter().beginSheet(sheet, [this, sheet](int result) {
        sheet->deleteLater();
        if (result == QDialog::Accepted)
            mDocument->insertBreakWithMasks(sheet->options());
    });
}

void QVDocument::qvMoveToBeginningOfDocument()
{
    tableView().verticalScrollBar()->setValue(0);
}

void QVDocument::qvMoveToEndOfDocument()
{
    tableView().verticalScrollBar()->setValue(tableView().verticalScrollBar()->maximum());
}

void QVDocument::qvMoveToPreviousPage()
{
    tableView().verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
}

void QVDocument::qvMoveToNextPage()
{
    tableView().verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
}
