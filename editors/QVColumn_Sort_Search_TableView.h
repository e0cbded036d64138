#pragma once
// The columns table of the task editor's sort-and-search tab: one row per
// column of the list, its title (grey when the presentation hides it) with
// its sort and search marks, and whether it is shown. Rows move by
// dragging within the table (the private type
// "kQVEditorTaskDragInColumnsTableView", holding the dragged row numbers);
// the owner decides what a move does, and what a click on a shown mark
// does. Cells take no edits.
#include <QAbstractTableModel>
#include <QPixmap>
#include <QTableView>

#include <functional>

class QVColumn_Sort_Search_TableView : public QTableView
{
    Q_OBJECT
public:
    // The table columns by identifier: the title and the shown mark.
    static constexpr int kTitleColumn = 0;
    static constexpr int kShownColumn = 4;
    // The width of the shown marks' column when its title is short.
    static constexpr int kShownColumnWidth = 30;

    struct Row
    {
        QString title;
        bool shown = true;
        qint32 sortOrder = 0; // -1 ascending, 1 descending
        bool searched = false;
    };
    // What the owner answers.
    struct Source
    {
        std::function<int()> count;
        std::function<Row(int row)> row;
        // A drop of row `from` above row `to`; true when taken.
        std::function<bool(int from, int to)> move;
        // A click on a table column's header (its identifier).
        std::function<void(int identifier)> headerClick;
        // A click on a row's shown mark: the column to be shown or hidden.
        std::function<void(int row, bool shown)> visibility;
    };

    explicit QVColumn_Sort_Search_TableView(QWidget *parent = nullptr);
    ~QVColumn_Sort_Search_TableView() override;

    void setSource(Source source);
    // Reads every row again.
    void reloadData();
    int numberOfRows() const;
    int selectedRow() const;
    // Selects a row alone (none for -1) without telling the owner when
    // `silently`.
    void selectRow(int row, bool silently = false);
    // The table column of an identifier (-1 without one), and back.
    int columnOfIdentifier(int identifier) const;
    int identifierOfColumn(int column) const;
    // The header's indicator on the table column of an identifier (0 none).
    void setIndicator(int identifier, qint32 order);
    int highlightedIdentifier() const { return mHighlighted; }
    qint32 indicatorOrder() const { return mIndicatorOrder; }
    // The rectangle of a row in the viewport, and of its shown mark's box.
    QRect rowRect(int row) const;
    QRect shownMarkRect(int row) const;

    // The drag's data for rows, and the rows it holds (empty when it is not
    // this table's).
    static QMimeData *mimeDataForRows(const QList<int> &rows);
    static QList<int> rowsOfMimeData(const QMimeData *mime);
    // The place a drop at a viewport point goes to (above that row; past
    // the last row at the end).
    int dropRowAt(const QPoint &point) const;

signals:
    void rowSelectionDidChange(int row);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    class Model;
    Model *mModel = nullptr;
    Source mSource;
    bool mSilent = false;
    int mHighlighted = -1;
    qint32 mIndicatorOrder = 0;
};
