#pragma once
// The title strip above a table of the pair. It draws one header cell per
// column, gives the titles of both tables one line height and one strip
// height (from the tallest title of either table, several lines counted),
// selects columns when a title is clicked, moves a column dragged along the
// strip, sizes a column whose title's right edge is dragged, opens the
// floating title editor over a title, and runs the hover timer that shows
// the column action panel over a resting title.
//
// What the user does to the titles (a click, a column moved or sized, a
// new title, the panel's commands, a colour dropped on a title) leaves as
// signals: the window's column commands turn them into the document's
// commands (a second click on the selected title sorts there). A column
// sized by its edge follows the pointer at once; the signal that it was
// sized comes when the button comes up.

#include "table/QVTableHeaderCell.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <optional>
#include <vector>

class QVColumnActionPanel;
class QVList;
class QVColumnTitleEditor;
class QVTableCornerView;
class QVTableView;

class QVTableHeaderView : public QWidget
{
    Q_OBJECT
public:
    explicit QVTableHeaderView(QVTableView *table);
    ~QVTableHeaderView() override;

    QVTableView *tableView() const { return mTable; }
    QVTableCornerView *cornerView() const { return mCornerView; }

    // --- the height of the strip
    // What one title brings to the common height.
    struct TitleMetrics
    {
        qreal descender = 0; // of its font, negative
        qreal ascender = 0;  // its default line height plus the descender
        qint32 lines = 1;
    };
    // The common ascender and descender of the given titles: those of the
    // single-line titles, else, with several lines, those of the multi-line
    // titles, scaled when the block of lines would not hold the single-line
    // extremes.
    struct SharedMetrics
    {
        qreal ascender = 0;
        qreal descender = 0;
    };
    static SharedMetrics sharedMetrics(const std::vector<TitleMetrics> &titles);
    // The strip's height from the tallest title (0 without titles): plus 3,
    // plus the bottom line; then the style's extra height, or the older
    // absolute height where it is larger and the style has no extra height.
    // Nothing is written back into the style.
    static qreal headerHeight(qreal tallestTitle, int lineThickness, std::optional<double> ease,
                              std::optional<double> olderHeight);
    // Computes the shared metrics over both tables and the height.
    int preferredHeight() const;
    // The height the list's titles give the strip before any extra height
    // (what a style's older absolute height is measured against when a
    // document is read).
    static qreal computedHeaderHeightOfList(const QVList &list);
    // The largest number of lines of this table's titles, at least 1.
    qint32 numberOfLines() const;

    // The title cell of a column, as it draws it.
    QVTableHeaderCell headerCellOfColumn(qint32 column) const;
    // The title's rectangle of a column, in the strip's coordinates.
    QRectF headerRectOfColumn(qint32 column) const;
    qint32 columnAtPoint(const QPointF &point) const;
    // The column whose title's right edge lies within a few pixels of the
    // point, on either side (the nearest edge); -1 when none.
    qint32 resizableColumnAtPoint(const QPointF &point) const;
    bool isResizingColumn() const { return mResizingColumn >= 0; }

    // --- the title editor
    // The rectangle an editor takes over a title: the title narrowed by the
    // vertical grid line's thickness.
    static QRectF editorRectForHeaderRect(const QRectF &rect, quint32 thickness);
    void showEditionViewColumn(qint32 column);
    QVColumnTitleEditor *headerEditionView() const;
    // Ends the open editor with the key character (3 Enter, 9 Tab, 25
    // Backtab, 127 Escape, 87 Close, 0 a title too narrow); true when none
    // is open or it is already ending.
    bool terminateEditionView(quint16 character);
    void hideEditionView();

    // --- the action panel and its hover timer
    void cursorTimerStart();
    void cursorTimerStop();
    bool isCursorTimerRunning() const { return mCursorTimer.isActive(); }
    // One tick of the hover logic at the pointer `point` (strip
    // coordinates; nullopt when neither on the strip nor on its action
    // panel), the logic being active or not, Option held or not.
    void cursorTimerTick(std::optional<QPointF> point, bool active, bool optionDown, bool commandDown);
    int cursorState() const { return mCursorState; }
    void setCursorState(int state) { mCursorState = state; }
    void showActionViewRect(const QRectF &rect);
    void hideActionView();
    void fadeOutActionView();
    QVColumnActionPanel *actionView() const;

signals:
    // A click on the title of `column` ended without a drag, the title
    // selected by it; `alone` when Alt was held. Two quick clicks are two
    // such clicks, in the title-editing mode too.
    void columnClicked(qint32 column, bool alone);
    // The user dragged a column title to another place of this table.
    void columnMoveRequested(qint32 from, qint32 to);
    // The column's width changed under a dragged edge (the drag goes on).
    void columnWidthChanging(qint32 column);
    // The edge of the title of `column` was dragged and let go: the column
    // is now as wide as the drag left it, `oldWidth` before.
    void columnResized(qint32 column, double oldWidth);
    // The title editor ended: the text typed and the key that ended it.
    void titleEditTerminated(qint32 column, const QString &title, quint16 character);
    // The action panel's buttons.
    void sortRequested(qint32 column);
    void searchRequested(qint32 column);
    void editRequested(qint32 column);
    void selectRequested(qint32 column);
    // A colour dropped on a title.
    void colorDropped(qint32 column, const QColor &color, bool onTitle);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void cursorTimerAction();
    // The point of the strip lies on the shown action panel.
    bool isOverActionView(const QPointF &point) const;
    // The column a dragged title would go to, at x.
    qint32 moveDestination(qreal x) const;
    SharedMetrics computeSharedMetrics() const;
    // The resize cursor over an edge, the table's own elsewhere.
    void updateResizeCursor(const QPointF &point);
    // The column under a dragged edge as wide as the pointer makes it.
    void resizeColumnTo(qreal x);

    QVTableView *mTable;
    QVTableCornerView *mCornerView = nullptr;
    QPointer<QVColumnTitleEditor> mEditionView;
    bool mEditionTerminating = false;
    QPointer<QVColumnActionPanel> mActionView;

    QTimer mCursorTimer;
    int mCursorState = 0;
    int mCursorTimerCount = 0;
    qint32 mCursorTimerColumn = -1;
    QPointF mCursorTimerLocation;

    // A press on a title: the column and where; moving it past a few points
    // drags the column.
    qint32 mPressedColumn = -1;
    // The title a click went down on, told as clicked when the button
    // comes up without a drag; -1 when none.
    qint32 mClickedColumn = -1;
    QPointF mPressPoint;
    bool mMovingColumn = false;
    qint32 mMoveDestination = -1;

    // A press on a title's edge: the column it sizes (-1 when none), where
    // the press went down and the width it had then.
    qint32 mResizingColumn = -1;
    qreal mResizeStartX = 0;
    qreal mResizeOldWidth = 0;
};
