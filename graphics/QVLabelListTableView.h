#pragma once
// The table of a list block (QVLabelList): a slice of the document's list,
// some of its columns from a first column and some of its rows from a first
// row, drawn at the block's scale on a printed page. It is a table of the
// grid, drawn by the grid's own passes, but never shown: the block draws it
// into whatever painter draws the page. It draws no contour, shadow or sort
// marks; the list's background colour and picture only when the block asks.
//
// It is its own data source: every question goes to the document's data
// source, asked for this table, whose row delta is the slice's first row;
// the row heights, the style's fonts and the baselines are the document's
// times the scale. Nothing is kept per row of the list, only per row of the
// slice.

#include "table/QVTableDataSource.h"
#include "table/QVTableRowGeometry.h"
#include "table/QVTableStyle.h"
#include "table/QVTableView.h"

class QVLabelList;

class QVLabelListTableView : public QVTableView, public QVTableDataSource
{
    Q_OBJECT
public:
    explicit QVLabelListTableView(QWidget *parent = nullptr);

    // The block the table belongs to (not owned).
    QVLabelList *graphic() const { return mGraphic; }
    void setGraphic(QVLabelList *graphic) { mGraphic = graphic; }

    // The document's main table whose data source answers for the slice
    // (not owned; it outlives the block's layouts).
    const QVTableView *sourceTable() const { return mSource; }
    // Takes the slice: `rowCount` rows from the displayed row `firstRow`,
    // at `scale` (1 keeps every size), with the list's background or
    // without. Builds the rows' geometry and the scaled style; the columns
    // are the caller's.
    void setSlice(const QVTableView &source, quint32 firstRow, quint32 rowCount, float scale,
                  bool background);
    float scaleFactor() const { return mScale; }
    bool drawsBackground() const { return mBackground; }

    // Makes the table's visible rectangle `size` at the origin, for drawing.
    void setVisibleSize(const QSizeF &size);

    // The table's drawing hooks.
    bool qvDrawsContour() const override { return false; }
    bool qvDrawsShadow() const override { return false; }
    bool qvDrawsSortOrder() const override { return false; }

    // QVTableDataSource
    qint32 numberOfRowsInTableView(const QVTableView &table) const override;
    QVariant objectValueForTableColumnRow(const QVTableView &table, const QVTableColumn &column,
                                          qint32 row) const override;
    const QVTableRowGeometry &rowGeometryOfTableView(const QVTableView &table) const override;
    QVTableRowInfo rowInfoOfTableView(const QVTableView &table, qint32 row) const override;
    const QVTableStyle &tableStyleOfTableView(const QVTableView &table) const override;
    QVTableSpecialBaseLines specialBaseLinesOfTableView(const QVTableView &table) const override;
    std::optional<QColor> backgroundColorOfColumn(const QVTableView &table, qint32 column,
                                                  bool useDefault) const override;
    bool backgroundDrawingOfColumn(const QVTableView &table, qint32 column) const override;
    QImage backgroundImageOfTableView(const QVTableView &table) const override;
    QImage backgroundImageOfTableViewWithSize(const QVTableView &table, const QSize &size) const override;

    // The style as the block draws it: `style` with its fonts scaled, and
    // without the list's background colour when `background` is off.
    static QVTableStyle scaledStyle(const QVTableStyle &style, float scale, bool background);
    static QFont scaledFont(const QFont &font, float scale);

private:
    const QVTableDataSource *sourceDataSource() const { return mSource ? mSource->dataSource() : nullptr; }

    QVLabelList *mGraphic = nullptr;
    const QVTableView *mSource = nullptr;
    quint32 mRowCount = 0;
    float mScale = 1;
    bool mBackground = true;
    QVTableRowGeometry mGeometry;
    QVTableStyle mStyle;
};
