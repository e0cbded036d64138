#pragma once
// How a list block (QVLabelList) lays the document's table out inside its
// bounds on a record sheet, and draws it: the part of the list it shows
// (a page rectangle: first column, first row, how many of each), the
// block's own table and title strip built from copies of the document's
// columns, the scale that fits the columns to the block's width, and where
// the title strip and the rows go inside the block.
//
// The list block's option word (the graphic's list parameters) says, nibble
// by nibble: whether titles are drawn (never, above the first page's slice,
// on every page), whether the columns keep their widths or are scaled to
// the block's width, whether the document's locked columns are shown at the
// left (never, on the first page, on every page), and whether the table
// draws the list's background colour and picture.
//
// Two layouts: the editor's shows the list from its first column and first
// row, as many rows as fit; the viewer lays out one page slice after
// another, and asks the scale first (tableViewScaleFactorCompute) to cut
// the list into pages. A layout reads the document's tables and keeps
// nothing per row of the list; between layouts the block draws the last
// slice laid out.

#include "graphics/QVLabelListTableHeaderView.h"
#include "graphics/QVLabelListTableView.h"

#include <QRectF>

#include <memory>
#include <vector>

class QPainter;
class QVLabelListTableColumn;

// The part of the list a slice shows, in the document's columns (of the
// main table) and displayed rows.
struct QVLabelListPageRect
{
    qint32 firstColumn = 0;
    qint32 firstRow = 0;
    qint32 numberOfColumns = 0;
    qint32 numberOfRows = 0;
    bool operator==(const QVLabelListPageRect &) const = default;
};

class QVLabelListLayout
{
public:
    // --- the list parameters, nibble by nibble
    static constexpr quint32 kHeaderMask = 0xF;
    static constexpr quint32 kHeaderNever = 0;
    static constexpr quint32 kHeaderFirstPage = 1;
    static constexpr quint32 kHeaderAllPages = 2;
    static constexpr quint32 kSizeMask = 0xF0;
    static constexpr quint32 kSizeFixed = 0;
    static constexpr quint32 kSizeToFit = 0x10;
    static constexpr quint32 kAnchorMask = 0xF00;
    static constexpr quint32 kAnchorNever = 0;
    static constexpr quint32 kAnchorFirstPage = 0x100;
    static constexpr quint32 kAnchorAllPages = 0x200;
    static constexpr quint32 kBackgroundMask = 0xF000;
    static constexpr quint32 kBackgroundOn = 0x1000;
    // A new block: titles on every page, columns at their widths, locked
    // columns on every page, the list's background.
    static constexpr quint32 kDefaultListParameters = 0x1202;
    // Alignments of the table inside the block: the top or left edge, the
    // bottom or right edge, centred.
    static constexpr quint32 kAlignStart = 0;
    static constexpr quint32 kAlignEnd = 1;
    static constexpr quint32 kAlignCentre = 2;

    // What of the block a layout reads.
    struct Settings
    {
        QRectF bounds;
        quint32 listParameters = kDefaultListParameters;
        quint32 verticalAlign = kAlignStart;
        quint32 horizontalAlign = kAlignStart;
    };

    QVLabelListLayout();
    ~QVLabelListLayout();
    QVLabelListLayout(const QVLabelListLayout &) = delete;
    QVLabelListLayout &operator=(const QVLabelListLayout &) = delete;

    // The block the table belongs to (not owned).
    void setGraphic(QVLabelList *graphic);

    // --- layouts, from the document's main table and its locked table
    // (either may be null: nothing to show)
    // The editor's: every column from the first, the rows from the first
    // that fit.
    void loadTableView(const QVTableView *main, const QVTableView *locked, const Settings &settings);
    // One page slice, with the locked columns or without; the caller keeps
    // the rectangle within the document's columns and displayed rows.
    void loadTableViewInAnchorColumns(const QVTableView *main, const QVTableView *locked,
                                      const Settings &settings, const QVLabelListPageRect &page,
                                      bool anchored);
    // The scale a slice is drawn at, without laying out: 1, or in the
    // to-fit mode the block's width over the widths of the document's
    // columns (the locked ones too when they are shown); 1 for no width.
    static float tableViewScaleFactorCompute(const QVTableView *main, const QVTableView *locked,
                                             const Settings &settings);

    // --- what the last layout made
    // The block's table, null when the document had no columns.
    QVLabelListTableView *tableView() const { return mHasTable ? mTableView.get() : nullptr; }
    // The title strip, null when the slice has none.
    const QVLabelListTableHeaderView *headerView() const
    {
        return mHasTable && mHeader ? mHeaderView.get() : nullptr;
    }
    QRectF tableViewFrame() const { return mTableViewFrame; }
    // Zero without titles.
    QRectF headerViewFrame() const { return mHeaderViewFrame; }
    // What the table takes in the block: the clip of its drawing, and the
    // block's outline.
    QRectF tableFrame() const { return mTableFrame; }
    const QVLabelListPageRect &pageRect() const { return mPageRect; }
    // The copies of the document's columns, main and locked, and their
    // widths there.
    const std::vector<std::unique_ptr<QVLabelListTableColumn>> &columns() const { return mColumns; }
    const std::vector<std::unique_ptr<QVLabelListTableColumn>> &anchoredColumns() const
    {
        return mAnchoredColumns;
    }
    qreal columnsSourceWidth() const { return mColumnsSourceWidth; }
    qreal anchoredColumnsSourceWidth() const { return mAnchoredColumnsSourceWidth; }
    // The width the placed columns take, each with one spacing.
    qreal columnsWidth() const { return mColumnsWidth; }
    quint32 columnSizeMode() const { return mColumnSizeMode; }
    float tableViewScaleFactor() const { return mScaleFactor; }
    void setTableViewScaleFactor(float factor) { mScaleFactor = factor; }

    // --- the slice's rows, as the table sees them (row 0 is the slice's first)
    qint32 numberOfRows() const;
    double heightOfRow(qint32 row) const;
    QRectF rectOfRow(qint32 row) const;

    // Draws the titles and the rows, clipped to the table frame, in the
    // block's coordinates.
    void draw(QPainter &painter) const;

private:
    void reset(const QRectF &bounds);
    void buildTableView(const QVTableView &main, const Settings &settings, bool withHeader);
    void buildTableViewColumns(const QVTableView &main, const QVTableView *locked);
    float scaleFactorOfColumns(const Settings &settings) const;
    void applyScaleToHeader(const QVTableView &main, const Settings &settings);
    void updateTableViewColumns(const Settings &settings, bool anchored);
    void place(const Settings &settings);
    void addColumn(const QVLabelListTableColumn &column, qreal width);

    std::unique_ptr<QVLabelListTableView> mTableView;
    std::unique_ptr<QVLabelListTableHeaderView> mHeaderView;
    bool mHasTable = false;
    bool mHeader = false;
    QVLabelList *mGraphic = nullptr;
    QRectF mTableViewFrame;
    QRectF mHeaderViewFrame;
    qreal mHeaderHeight = 0;
    std::vector<std::unique_ptr<QVLabelListTableColumn>> mColumns;
    qreal mColumnsSourceWidth = 0;
    std::vector<std::unique_ptr<QVLabelListTableColumn>> mAnchoredColumns;
    qreal mAnchoredColumnsSourceWidth = 0;
    qreal mColumnsWidth = 0;
    quint32 mColumnSizeMode = kSizeFixed;
    float mScaleFactor = 1;
    QRectF mTableFrame;
    QVLabelListPageRect mPageRect;
    QSizeF mSpacing{1, 1};
    bool mBackground = true;
};
