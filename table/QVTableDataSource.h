#pragma once
// What a table view asks of the one that shows a list in it (the document,
// later): everything it paints, row by row, for the rows it paints only.
//
// Rows are the table's own rows: 0 is its first row; a table that shows a
// slice of a list (its rowDelta) is answered for its rows, the source adding
// the offset where it needs the list's displayed rows. Nothing here may
// cost more with a longer list: every answer is found in constant or
// logarithmic time.

#include "table/QVTableRowGeometry.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QVariant>

#include <optional>

class QVTableColumn;
class QVTableStyle;
class QVTableView;

// What kind of row a row of the table is.
struct QVTableRowInfo
{
    enum Kind
    {
        DataRow,
        BreakRow,
        TotalRow
    };
    Kind kind = DataRow;
    // Break rows: whether the break line exists, its mask (1 subtotal, 2
    // running sum, 4 empty line, 8 page break) and level, and the deepest
    // level of the list's breaks.
    bool hasBreakLine = false;
    quint32 breakMask = 0;
    quint32 breakLevel = 0;
    quint32 deepestBreakLevel = 0;
    // Data rows: the row's place in its group of data rows, counted from 0
    // after the break row above it (alternate rows count from it).
    qint32 ordinal = 0;
};

// The baselines of the special rows, from the top of the row to the text's
// baseline, computed with the row heights.
struct QVTableSpecialBaseLines
{
    float total = 12;
    float subtotal = 12;
    float cumul = 12;
};

class QVTableDataSource
{
public:
    virtual ~QVTableDataSource() = default;

    // The table's rows: the displayed rows, and the total row when shown.
    virtual qint32 numberOfRowsInTableView(const QVTableView &table) const = 0;
    // The value the cell shows: a text, a number (NaN for an empty number,
    // 0 or 1 for a check box), a date; the total on the total row; what a
    // break row shows in the column; nothing for an empty break cell.
    virtual QVariant objectValueForTableColumnRow(const QVTableView &table, const QVTableColumn &column,
                                                  qint32 row) const = 0;
    // The rows' heights and places, as many rows as numberOfRowsInTableView.
    virtual const QVTableRowGeometry &rowGeometryOfTableView(const QVTableView &table) const = 0;
    // The kind of the row.
    virtual QVTableRowInfo rowInfoOfTableView(const QVTableView &table, qint32 row) const = 0;
    // The list's current style as the grid draws it.
    virtual const QVTableStyle &tableStyleOfTableView(const QVTableView &table) const = 0;
    virtual QVTableSpecialBaseLines specialBaseLinesOfTableView(const QVTableView &table) const = 0;

    // The background colour of the table's column `column` (an index of that
    // table): its own, or its alternative look's; with `useDefault`, the
    // style's background colour failing those. Nothing when it has none.
    virtual std::optional<QColor> backgroundColorOfColumn(const QVTableView &table, qint32 column,
                                                          bool useDefault) const = 0;
    // Whether the column paints its own background.
    virtual bool backgroundDrawingOfColumn(const QVTableView &table, qint32 column) const = 0;

    // The style's background image at its own size, and a copy at exactly
    // `size` (kept by the source: asked again and again while scrolling);
    // null images when the style has none.
    virtual QImage backgroundImageOfTableView(const QVTableView &table) const
    {
        Q_UNUSED(table);
        return QImage();
    }
    virtual QImage backgroundImageOfTableViewWithSize(const QVTableView &table, const QSize &size) const
    {
        Q_UNUSED(table);
        Q_UNUSED(size);
        return QImage();
    }
};
