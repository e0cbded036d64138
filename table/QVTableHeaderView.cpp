#include "table/QVTableHeaderView.h"

#include "controls/QVColumnActionPanel.h"
#include "model/QVList.h"
#include "table/QVColumnTitleEditor.h"
#include "table/QVTableColumn.h"
#include "table/QVTableCornerView.h"
#include "table/QVTableStyle.h"
#include "table/QVTableView.h"
#include "table/QVTableViewDelegate.h"
#include "table/QVTableViewEditor.h"
#include "values/gui/QVEventAdditions.h"
#include "values/gui/QVFontManager.h"
#include "values/gui/QVKeyState.h"

#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// How far a pressed title must move before it drags its column.
constexpr qreal kMoveThreshold = 4;
// How near a title's right edge, on either side, the pointer sizes the
// column rather than selects it; narrower than the hover zone's margins,
// so that the action panel never opens over an edge.
constexpr qreal kResizeSlop = 4;
// The hover zone of a title: this far from its left and right edges.
constexpr qreal kHoverLeft = 5;
constexpr qreal kHoverRight = 20;
// Resting ticks before the panel shows, and the pointer's allowed wander.
constexpr int kHoverTicks = 7;
constexpr int kHoverSlack = 3;

QVTableHeaderView::TitleMetrics metricsOf(const QFont &font, const QString &title)
{
    const qreal d = QVTableHeaderCell::fontDescender(font);
    const qreal a = QVFontManager::sharedManager().defaultLineHeightForFont(font) + d;
    return {d, a, title.isNull() ? 0 : qint32(title.count(u'\n')) + 1};
}

QVTableHeaderView::TitleMetrics metricsOf(const QVTableColumn &column)
{
    return metricsOf(column.titleFont(), column.title());
}

// The tallest title with the shared line height; without titles, one line
// of the header font.
qreal tallestTitle(const std::vector<QVTableHeaderView::TitleMetrics> &titles, const QFont &headerFont)
{
    const QVTableHeaderView::SharedMetrics shared = QVTableHeaderView::sharedMetrics(titles);
    qreal tallest = 0;
    for (const QVTableHeaderView::TitleMetrics &title : titles)
        tallest = std::max(tallest, title.lines * (shared.ascender - shared.descender) + 4);
    if (tallest == 0)
        tallest = std::ceil(QVFontManager::sharedManager().defaultLineHeightForFont(headerFont)) + 4;
    return tallest;
}

} // namespace

QVTableHeaderView::QVTableHeaderView(QVTableView *table) : QWidget(table), mTable(table)
{
    setAutoFillBackground(false);
    setAcceptDrops(true);
    // The resize cursor shows over the titles' edges as the pointer passes.
    setMouseTracking(true);
    mCornerView = new QVTableCornerView(table);
    table->addScrollBarWidget(mCornerView, Qt::AlignTop);
    mCursorTimer.setInterval(100);
    connect(&mCursorTimer, &QTimer::timeout, this, &QVTableHeaderView::cursorTimerAction);
}

QVTableHeaderView::~QVTableHeaderView()
{
    mCursorTimer.stop();
    delete mEditionView;
    delete mActionView;
}

QVColumnTitleEditor *QVTableHeaderView::headerEditionView() const
{
    return mEditionView;
}

QVColumnActionPanel *QVTableHeaderView::actionView() const
{
    return mActionView;
}

// ---- heights

QVTableHeaderView::SharedMetrics QVTableHeaderView::sharedMetrics(const std::vector<TitleMetrics> &titles)
{
    qreal singleA = 0, singleD = 0, multiA = 0, multiD = 0;
    qint32 most = 0;
    for (const TitleMetrics &title : titles) {
        if (title.lines > 1) {
            multiD = std::min(multiD, title.descender);
            multiA = std::max(multiA, title.ascender);
        } else {
            singleD = std::min(singleD, title.descender);
            singleA = std::max(singleA, title.ascender);
        }
        most = std::max(most, title.lines);
    }
    const qreal a1 = std::ceil(singleA);
    const qreal d1 = std::floor(singleD);
    SharedMetrics shared{a1, d1};
    if (most > 1) {
        shared = {std::ceil(multiA), std::floor(multiD)};
        if (a1 != 0 || d1 != 0) {
            // The block of lines, centred on the multi-line titles' middle,
            // must hold the single-line titles' extremes; else it grows.
            const qreal line = shared.ascender - shared.descender;
            const qreal middle = (shared.ascender + shared.descender) / 2;
            const qreal top = middle + most * line / 2;
            const qreal bottom = middle - most * line / 2;
            if (line > 0 && (a1 > top || bottom > d1)) {
                const qreal e = std::max(a1 - top, bottom - d1);
                const qreal f = 1 + e / line;
                shared = {std::ceil(shared.ascender * f), std::floor(shared.descender * f)};
            }
        }
    }
    return shared;
}

qreal QVTableHeaderView::headerHeight(qreal tallestTitle, int lineThickness, std::optional<double> ease,
                                      std::optional<double> olderHeight)
{
    qreal height = tallestTitle;
    if (height > 0)
        height += 3;
    height += std::max(0, lineThickness);
    if (ease)
        return height + *ease;
    // A style of the older kind kept an absolute height: it still wins
    // where it is larger, without being written back.
    if (olderHeight && *olderHeight > height)
        return *olderHeight;
    return height;
}

QVTableHeaderView::SharedMetrics QVTableHeaderView::computeSharedMetrics() const
{
    std::vector<TitleMetrics> titles;
    for (QVTableView *table : {mTable, mTable->partner()})
        if (table)
            for (const auto &column : table->tableColumns())
                titles.push_back(metricsOf(*column));
    return sharedMetrics(titles);
}

int QVTableHeaderView::preferredHeight() const
{
    std::vector<TitleMetrics> titles;
    for (QVTableView *table : {mTable, mTable->partner()})
        if (table)
            for (const auto &column : table->tableColumns())
                titles.push_back(metricsOf(*column));
    const QVTableStyle &style = mTable->tableStyle();
    return int(std::ceil(headerHeight(tallestTitle(titles, style.headerFont),
                                      style.headerLine ? style.headerLineThickness : 0, style.headerEase,
                                      style.headerOlderHeight)));
}

qreal QVTableHeaderView::computedHeaderHeightOfList(const QVList &list)
{
    std::vector<TitleMetrics> titles;
    for (quint32 i = 0; i < list.numberOfVisibleColumns(); ++i)
        titles.push_back(metricsOf(QVTableStyle::tableFont(list.textFontDrawingFontOfColumnHeaderAtIndex(i)),
                                   list.titleOfColumnAtIndex(i)));
    const QVTableStyle style = QVTableStyle::fromList(list);
    return headerHeight(tallestTitle(titles, style.headerFont),
                        style.headerLine ? style.headerLineThickness : 0, std::nullopt, std::nullopt);
}

qint32 QVTableHeaderView::numberOfLines() const
{
    qint32 lines = 1;
    for (const auto &column : mTable->tableColumns())
        lines = std::max(lines, metricsOf(*column).lines);
    return lines;
}

// ---- cells and geometry

QVTableHeaderCell QVTableHeaderView::headerCellOfColumn(qint32 column) const
{
    QVTableHeaderCell cell;
    const QVTableColumn *tableColumn = mTable->tableColumnAt(column);
    if (!tableColumn)
        return cell;
    const QVTableStyle &style = mTable->tableStyle();
    const SharedMetrics shared = computeSharedMetrics();
    cell.setTableView(mTable);
    cell.setFont(tableColumn->titleFont());
    cell.setStringValue(tableColumn->title());
    cell.setAlignment(tableColumn->titleAlignment());
    cell.setTextColor(tableColumn->titleColor().value_or(style.headerForeground));
    cell.setColumnHeaderColor(
        tableColumn->titleBackground().value_or(style.headerBackground.value_or(QColor(0xe6, 0xe6, 0xe6))));
    cell.setColumnHeaderColorAlpha(1);
    cell.setRelief(style.headerRelief);
    cell.setHorizontalLineColor(style.headerLine.value_or(QVTableStyle::gridColor()));
    cell.setHorizontalLineThickness(style.headerLine ? quint32(style.headerLineThickness) : 1);
    cell.setVerticalLineColor(style.verticalLine.value_or(QVTableStyle::gridColor()));
    cell.setVerticalLineThickness(style.verticalLine ? quint32(style.verticalThickness) : 1);
    const bool last = !mTable->isLockedTable() && column == mTable->numberOfColumns() - 1;
    cell.setType(last ? QVTableHeaderCell::kTypeLastTitle : QVTableHeaderCell::kTypeTitle);
    if (style.contour) {
        cell.setContourColor(style.contourColor);
        cell.setContourThickness(quint32(std::max(0, style.contourThickness)));
    }
    cell.setSortOrder(tableColumn->sortOrder());
    cell.setSortRank(tableColumn->sortRank());
    cell.setHighlighted(mTable->isColumnSelected(column));
    cell.setColumnsTitleEditable(mTable->columnsTitleEditable());
    cell.setEdited(mEditionView && mEditionView->column() == column);
    cell.setMaxAscender(shared.ascender);
    cell.setMaxDescender(shared.descender);
    return cell;
}

QRectF QVTableHeaderView::headerRectOfColumn(qint32 column) const
{
    const QRectF rect = mTable->rectOfColumn(column);
    return QRectF(rect.x() - mTable->horizontalScrollBar()->value(), 0, rect.width(), height());
}

qint32 QVTableHeaderView::columnAtPoint(const QPointF &point) const
{
    return mTable->columnAtPoint(QPointF(point.x() + mTable->horizontalScrollBar()->value(), 0));
}

qint32 QVTableHeaderView::resizableColumnAtPoint(const QPointF &point) const
{
    qint32 found = -1;
    qreal nearest = kResizeSlop;
    for (qint32 c = 0; c < mTable->numberOfColumns(); ++c) {
        const qreal distance = std::abs(point.x() - headerRectOfColumn(c).right());
        if (distance <= nearest) {
            nearest = distance;
            found = c;
        }
    }
    return found;
}

void QVTableHeaderView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QVTableStyle &style = mTable->tableStyle();
    painter.fillRect(rect(), style.headerBackground.value_or(QColor(0xe6, 0xe6, 0xe6)));
    for (qint32 c = 0; c < mTable->numberOfColumns(); ++c) {
        const QRectF frame = headerRectOfColumn(c);
        if (frame.right() < 0 || frame.left() > width())
            continue;
        headerCellOfColumn(c).drawInteriorWithFrame(painter, frame);
    }
    // Right of the last column: an unset cell, a grey relief without title.
    const qreal end =
        mTable->numberOfColumns() > 0 ? headerRectOfColumn(mTable->numberOfColumns() - 1).right() : 0;
    if (end < width()) {
        QVTableHeaderCell rest;
        rest.setTableView(mTable);
        rest.setHorizontalLineColor(style.headerLine.value_or(QVTableStyle::gridColor()));
        rest.setHorizontalLineThickness(1);
        rest.drawInteriorWithFrame(painter, QRectF(end, 0, width() - end, height()));
    }
    if (mMovingColumn && mMoveDestination >= 0) {
        // Where the dragged column would land.
        const QRectF target = headerRectOfColumn(mMoveDestination);
        const qreal x = mMoveDestination > mPressedColumn ? target.right() - 1 : target.left();
        painter.fillRect(QRectF(x - 1, 0, 3, height()), QColor(0x30, 0x60, 0xd0));
    }
}

void QVTableHeaderView::resizeEvent(QResizeEvent *)
{
    mCornerView->setFixedHeight(height());
}

// ---- mouse

void QVTableHeaderView::updateResizeCursor(const QPointF &point)
{
    if (mResizingColumn >= 0 || resizableColumnAtPoint(point) >= 0)
        setCursor(Qt::SplitHCursor);
    else
        unsetCursor();
}

void QVTableHeaderView::resizeColumnTo(qreal x)
{
    QVTableColumn *column = mTable->tableColumnAt(mResizingColumn);
    if (!column)
        return;
    const qreal before = column->width();
    // The column keeps its limits (a score column is wider than others).
    column->setWidth(std::round(mResizeOldWidth + x - mResizeStartX));
    if (column->width() == before)
        return;
    mTable->tile();
    emit columnWidthChanging(mResizingColumn);
    // The editors over the grid follow their columns.
    if (mEditionView)
        mEditionView->adjustPosition();
    if (QVTableViewEditor *editor = mTable->editionView())
        editor->adjustPosition();
}

void QVTableHeaderView::mousePressEvent(QMouseEvent *event)
{
    mPressedColumn = -1;
    mClickedColumn = -1;
    mMovingColumn = false;
    mResizingColumn = -1;
    if (event->button() != Qt::LeftButton)
        return;
    // On an edge the press sizes the column and nothing else: no selection,
    // no move, no title editor.
    const qint32 edge = resizableColumnAtPoint(event->position());
    if (edge >= 0) {
        mResizingColumn = edge;
        mResizeStartX = event->position().x();
        mResizeOldWidth = mTable->tableColumnAt(edge)->width();
        setCursor(Qt::SplitHCursor);
        // The press gave the table the focus; an open title editor keeps it
        // and follows its title instead of ending.
        if (mEditionView)
            mEditionView->editionTextView()->setFocus(Qt::OtherFocusReason);
        return;
    }
    const qint32 column = columnAtPoint(event->position());
    if (column < 0)
        return;
    if (mTable->delegate() &&
        !mTable->delegate()->tableViewShouldSelectTableColumn(*mTable, *mTable->tableColumnAt(column)))
        return;
    mClickedColumn = column;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::ControlModifier) {
        if (mTable->isColumnSelected(column))
            mTable->deselectColumn(column);
        else
            mTable->selectColumnIndexes({column}, true);
    } else if ((modifiers & Qt::ShiftModifier) && mTable->numberOfSelectedColumns() > 0) {
        const qint32 anchor = mTable->selectedColumnIndexes().first();
        QList<qint32> range;
        for (qint32 c = std::min(anchor, column); c <= std::max(anchor, column); ++c)
            range.append(c);
        mTable->selectColumnIndexes(range, false);
    } else {
        mTable->qvSelectColumn(column);
        mPressedColumn = column;
        mPressPoint = event->position();
    }
    update();
}

qint32 QVTableHeaderView::moveDestination(qreal x) const
{
    const qint32 count = mTable->numberOfColumns();
    if (count == 0)
        return -1;
    const qint32 column = columnAtPoint(QPointF(std::clamp<qreal>(x, 0, width() - 1), 0));
    return column < 0 ? count - 1 : column;
}

void QVTableHeaderView::mouseMoveEvent(QMouseEvent *event)
{
    if (mResizingColumn >= 0) {
        resizeColumnTo(event->position().x());
        return;
    }
    if (event->buttons() == Qt::NoButton) {
        updateResizeCursor(event->position());
        return;
    }
    if (mPressedColumn < 0)
        return;
    if (!mMovingColumn && std::abs(event->position().x() - mPressPoint.x()) < kMoveThreshold)
        return;
    mMovingColumn = true;
    mMoveDestination = moveDestination(event->position().x());
    update();
}

void QVTableHeaderView::mouseReleaseEvent(QMouseEvent *event)
{
    if (mResizingColumn >= 0) {
        const qint32 resized = mResizingColumn;
        mResizingColumn = -1;
        updateResizeCursor(event->position());
        const QVTableColumn *column = mTable->tableColumnAt(resized);
        if (column && column->width() != mResizeOldWidth)
            emit columnResized(resized, mResizeOldWidth);
        return;
    }
    const qint32 from = mPressedColumn;
    const qint32 clicked = mClickedColumn;
    const bool moving = mMovingColumn;
    mPressedColumn = -1;
    mClickedColumn = -1;
    mMovingColumn = false;
    update();
    // A click, not a drag: the column commands decide what it does (a
    // second click on the one selected title sorts by it).
    if (!moving && clicked >= 0 && clicked < mTable->numberOfColumns()) {
        emit columnClicked(clicked, event->modifiers().testFlag(Qt::AltModifier));
        return;
    }
    if (!moving || from < 0)
        return;
    const qint32 to = moveDestination(event->position().x());
    if (to >= 0 && to != from)
        emit columnMoveRequested(from, to);
}

void QVTableHeaderView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is a press like any other: on an
    // edge it sizes the column; on a title it makes a second click, which
    // the window's column commands tell apart (two quick clicks on the one
    // selected title sort by it; in the title-editing mode, two clicks on a
    // title within the double-click interval open its editor).
    mousePressEvent(event);
}

void QVTableHeaderView::leaveEvent(QEvent *)
{
    if (mResizingColumn < 0)
        unsetCursor();
}

// ---- colours dropped on titles

void QVTableHeaderView::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasColor())
        event->acceptProposedAction();
}

void QVTableHeaderView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasColor() && columnAtPoint(event->position()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void QVTableHeaderView::dropEvent(QDropEvent *event)
{
    const qint32 column = columnAtPoint(event->position());
    QColor color = qvariant_cast<QColor>(event->mimeData()->colorData());
    if (column < 0 || !color.isValid()) {
        event->ignore();
        return;
    }
    color.setAlphaF(1);
    event->acceptProposedAction();
    emit colorDropped(column, color, true);
}

// ---- the title editor

QRectF QVTableHeaderView::editorRectForHeaderRect(const QRectF &rect, quint32 thickness)
{
    switch (thickness) {
    case 2:
        return rect.adjusted(-1, 0, -2, 0);
    case 3:
        return rect.adjusted(-1, 0, -3, 0);
    case 4:
        return rect.adjusted(-1, 0, -4, 0);
    case 5:
        return rect.adjusted(-1, 0, -5, 0);
    default:
        return rect.adjusted(0, 0, -2, 0);
    }
}

void QVTableHeaderView::showEditionViewColumn(qint32 column)
{
    if (column < 0 || column >= mTable->numberOfColumns())
        return;
    hideEditionView();
    hideActionView();
    mTable->scrollColumnToVisible(column);
    const QVTableStyle &style = mTable->tableStyle();
    const quint32 thickness = style.verticalLine ? quint32(style.verticalThickness) : 0;
    mEditionView = new QVColumnTitleEditor(this, column, thickness);
    connect(mEditionView, &QVColumnTitleEditor::terminated, this,
            [this](quint16 character) { terminateEditionView(character); });
    update();
}

bool QVTableHeaderView::terminateEditionView(quint16 character)
{
    if (!mEditionView || mEditionTerminating)
        return true;
    mEditionTerminating = true;
    const qint32 column = mEditionView->column();
    const QString title = mEditionView->text();
    emit titleEditTerminated(column, title, character);
    mEditionTerminating = false;
    // Whoever took the title closes the editor; when nobody did, it closes
    // here.
    if (mEditionView && mEditionView->column() == column)
        hideEditionView();
    return true;
}

void QVTableHeaderView::hideEditionView()
{
    if (!mEditionView)
        return;
    QVColumnTitleEditor *editor = mEditionView;
    mEditionView = nullptr;
    // The table takes the focus back from the editor, not from a widget
    // the user went to.
    QWidget *focus = QApplication::focusWidget();
    const bool editorHadFocus = !focus || focus == editor || editor->isAncestorOf(focus);
    editor->hide();
    editor->deleteLater();
    if (editorHadFocus)
        mTable->setFocus();
    update();
}

// ---- the action panel

void QVTableHeaderView::cursorTimerStart()
{
    mCursorTimer.start();
}

void QVTableHeaderView::cursorTimerStop()
{
    mCursorTimer.stop();
}

void QVTableHeaderView::cursorTimerAction()
{
    // An edge being dragged is no title resting under the pointer.
    if (mResizingColumn >= 0)
        return;
    // The pointer and the keys as the key state tells them (tests set it).
    const QVKeyState &keys = QVKeyState::current();
    const QPointF local = mapFromGlobal(QPointF(keys.cursorPosition()));
    std::optional<QPointF> point;
    // Over the strip, or over the panel it shows (which hangs below it).
    if (rect().contains(local.toPoint()) || isOverActionView(local))
        point = local;
    const bool active =
        (window() && window()->isActiveWindow()) || (mEditionView && mEditionView->hasFocus());
    cursorTimerTick(point, active, QVEventAdditions::isOptionKeyDown(), QVEventAdditions::isCommandKeyDown());
}

bool QVTableHeaderView::isOverActionView(const QPointF &point) const
{
    // The panel lies over the window, not over the strip: through the
    // screen, whatever widgets stand between them.
    if (!mActionView || !mActionView->isVisible())
        return false;
    const QPoint onPanel = mActionView->mapFromGlobal(mapToGlobal(point)).toPoint();
    return mActionView->rect().contains(onPanel);
}

void QVTableHeaderView::cursorTimerTick(std::optional<QPointF> point, bool active, bool optionDown,
                                        bool commandDown)
{
    const bool hasColumns = mTable->numberOfColumns() > 0;
    // Tracking starts and goes on only over the strip itself.
    const bool onStrip = point && rect().contains(point->toPoint());
    const qint32 column = point ? columnAtPoint(*point) : -1;
    const QRectF rect = column >= 0 ? headerRectOfColumn(column) : QRectF();
    const bool inZone = onStrip && column >= 0 && point->x() >= rect.x() + kHoverLeft &&
                        point->x() <= rect.x() + rect.width() - kHoverRight;
    switch (mCursorState) {
    case 0:
        if (optionDown && !commandDown && active && hasColumns && inZone) {
            mCursorState = 1;
            mCursorTimerCount = kHoverTicks;
            mCursorTimerColumn = column;
            mCursorTimerLocation = *point;
        }
        break;
    case 1:
        if (!active || !hasColumns || !onStrip || column < 0 ||
            (mEditionView && mEditionView->column() == column)) {
            mCursorState = 0;
            break;
        }
        if (!inZone) {
            mCursorState = 0;
            mCursorTimerCount = 0;
            mCursorTimerColumn = column;
            mCursorTimerLocation = *point;
            break;
        }
        if (column == mCursorTimerColumn &&
            std::abs(int(point->x() - mCursorTimerLocation.x())) <= kHoverSlack &&
            std::abs(int(point->y() - mCursorTimerLocation.y())) <= kHoverSlack) {
            if (++mCursorTimerCount > kHoverTicks) {
                showActionViewRect(rect);
                mCursorState = 2;
            }
        } else {
            mCursorTimerCount = 0;
            mCursorTimerColumn = column;
            mCursorTimerLocation = *point;
        }
        break;
    case 2: {
        // The panel stays while the pointer is on it or on the rest of its
        // title, over the same column.
        const bool overPanel = point && isOverActionView(*point);
        if (!(mActionView && active && hasColumns && column == mCursorTimerColumn && (overPanel || inZone))) {
            mCursorState = 4;
            fadeOutActionView();
        }
        break;
    }
    default:
        break;
    }
}

void QVTableHeaderView::showActionViewRect(const QRectF &rect)
{
    hideActionView();
    const qint32 column = mCursorTimerColumn;
    QPointF centre = mCursorTimerLocation;
    if (!rect.contains(centre))
        centre = rect.center();
    mActionView = new QVColumnActionPanel(this, column, mapTo(window(), centre.toPoint()));
    connect(mActionView, &QVColumnActionPanel::sortAction, this, [this](qint32 c) { emit sortRequested(c); });
    connect(mActionView, &QVColumnActionPanel::searchAction, this,
            [this](qint32 c) { emit searchRequested(c); });
    connect(mActionView, &QVColumnActionPanel::editAction, this, [this](qint32 c) { emit editRequested(c); });
    connect(mActionView, &QVColumnActionPanel::selectAction, this,
            [this](qint32 c) { emit selectRequested(c); });
    connect(mActionView, &QObject::destroyed, this, [this] { mCursorState = 0; });
}

void QVTableHeaderView::hideActionView()
{
    if (mActionView)
        delete mActionView.data();
}

void QVTableHeaderView::fadeOutActionView()
{
    if (!mActionView)
        return;
    QVColumnActionPanel *panel = mActionView;
    mActionView = nullptr;
    panel->fadeOut();
}
