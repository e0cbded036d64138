#pragma once
// A column of the list's grid: its identity (the column pattern and the
// list column), its width, its title, three settings of its column pattern
// (total type, data-entry assistance, continuous spell checking), its data
// cell, and, row by row, the cell that draws a row: the data cell itself for
// rows of data, a fresh text cell with the colours, font and baseline of
// the style for break rows and the total row.

#include "model/QVIdentifier.h"
#include "table/QVDataCell.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QVTableView;

class QVTableColumn
{
public:
    static constexpr qreal kMinimumWidth = 40;
    static constexpr qreal kMaximumWidth = 5000;

    explicit QVTableColumn(QVIdentifierPtr identifier = nullptr);
    // Tables own their columns through this class; a list block's columns
    // are of a derived class and must be destroyed whole.
    virtual ~QVTableColumn() = default;
    QVTableColumn(const QVTableColumn &) = default;
    QVTableColumn &operator=(const QVTableColumn &) = default;
    QVTableColumn(QVTableColumn &&) = default;
    QVTableColumn &operator=(QVTableColumn &&) = default;

    const QVIdentifierPtr &identifier() const { return mIdentifier; }
    void setIdentifier(QVIdentifierPtr identifier) { mIdentifier = std::move(identifier); }
    // The table that shows the column; set when the table takes it.
    QVTableView *tableView() const { return mTableView; }
    void setTableView(QVTableView *table) { mTableView = table; }

    // The width, kept between the minimum and the maximum width.
    qreal width() const { return mWidth; }
    void setWidth(qreal width);
    qreal minWidth() const { return mMinWidth; }
    void setMinWidth(qreal width);
    qreal maxWidth() const { return mMaxWidth; }
    void setMaxWidth(qreal width);

    // The title, its font and alignment (the header cell's, later).
    const QString &title() const { return mTitle; }
    void setTitle(const QString &title) { mTitle = title; }
    const QFont &titleFont() const { return mTitleFont; }
    void setTitleFont(const QFont &font) { mTitleFont = font; }
    quint32 titleAlignment() const { return mTitleAlignment; }
    void setTitleAlignment(quint32 alignment) { mTitleAlignment = alignment; }
    // The column's own title colours (its own or its alternative look's);
    // none where the style's colours are drawn.
    const std::optional<QColor> &titleColor() const { return mTitleColor; }
    void setTitleColor(const std::optional<QColor> &color) { mTitleColor = color; }
    const std::optional<QColor> &titleBackground() const { return mTitleBackground; }
    void setTitleBackground(const std::optional<QColor> &color) { mTitleBackground = color; }

    // The column's place in the sort: -1 ascending, 1 descending, 0 none;
    // its rank (0 for none).
    qint32 sortOrder() const { return mSortOrder; }
    void setSortOrder(qint32 order) { mSortOrder = order; }
    quint32 sortRank() const { return mSortRank; }
    void setSortRank(quint32 rank) { mSortRank = rank; }
    quint32 totalType() const { return mTotalType; }
    void setTotalType(quint32 type) { mTotalType = type; }
    quint32 dataEntryAssist() const { return mDataEntryAssist; }
    void setDataEntryAssist(quint32 assist) { mDataEntryAssist = assist; }
    quint32 continuousSpellChecking() const { return mContinuousSpellChecking; }
    void setContinuousSpellChecking(quint32 checking) { mContinuousSpellChecking = checking; }

    const QVDataCellPtr &dataCell() const { return mDataCell; }
    void setDataCell(QVDataCellPtr cell) { mDataCell = std::move(cell); }

    // The cell that draws `row` of `table`: the shared data cell for a row
    // of data (and a negative row); a new, non-editable text cell for a
    // break row and the total row, given the base cell's alignment,
    // formatter (a duration formatter copied to show long durations as
    // days), the row kind's colour and font failing the base cell's, and the
    // row kind's baseline. The caller uses a new cell for one drawing or one
    // copy and does not keep it.
    QVDataCellPtr dataCellForRow(const QVTableView &table, qint32 row) const;

private:
    QVIdentifierPtr mIdentifier;
    QVTableView *mTableView = nullptr;
    qreal mWidth = 100;
    qreal mMinWidth = kMinimumWidth;
    qreal mMaxWidth = kMaximumWidth;
    QString mTitle;
    QFont mTitleFont;
    quint32 mTitleAlignment = 2;
    std::optional<QColor> mTitleColor;
    std::optional<QColor> mTitleBackground;
    qint32 mSortOrder = 0;
    quint32 mSortRank = 0;
    quint32 mTotalType = 0;
    quint32 mDataEntryAssist = 0;
    quint32 mContinuousSpellChecking = 0;
    QVDataCellPtr mDataCell;
};
