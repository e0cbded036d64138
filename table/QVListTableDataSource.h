#pragma once
// The grid's data source over a list, which it only reads: the values of
// cells, totals and break rows, the kinds of rows, the rows' geometry (from
// the layout), the style as the grid draws it and the style's background
// image. The window's document (window/QVDocumentDataSource) is this source
// for its pair of tables, over its headless document's list; a list read
// again gets a source of its own.
//
// Everything it answers is found without walking the list: the places of
// the break rows are noted once per rebuild of the rows (reloadData), so a
// data row's place in its group is a binary search among them.

#include "model/QVStyleImageCache.h"
#include "table/QVTableDataSource.h"
#include "table/QVTableStyle.h"

#include <vector>

class QVList;
class QVListTableLayout;

class QVListTableDataSource : public QVTableDataSource
{
public:
    // The list must outlive the source.
    QVListTableDataSource(const QVList &list, QVListTableLayout &layout);

    // The displayed rows were rebuilt, or the style changed: the places of
    // the break rows, the style and the background image are read again.
    void reloadData();
    void styleDidChange();

    const QVList &list() const { return mList; }
    // Whether the cell may be edited: never on the total row, a break row or
    // in a formula column.
    bool shouldEditTableColumnRow(const QVTableView &table, const QVTableColumn &column, qint32 row) const;
    // Bytes held for the rows, for the memory benchmark.
    size_t memoryBytes() const;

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

private:
    void loadBackgroundImage();

    const QVList &mList;
    QVListTableLayout &mLayout;
    QVTableStyle mStyle;
    std::vector<quint32> mBreakRows; // displayed positions of the break rows, increasing
    QImage mBackImage;
    // A built-in or personal picture (kinds 1 and 2): its origin and bare
    // name; its sized copies are the picture manager's.
    quint32 mBackImageOrigin = 0;
    QString mBackImageName;
    mutable QVStyleImageCache<QImage> mScaledImages;
};
