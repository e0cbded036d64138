#pragma once
// The label viewer's pages as arithmetic: which pages there are for a
// number of rows, a pose number (labels each row fills) and a pose start
// (the first position used on page 1), and which row slot each label
// position of a page shows. Nothing here depends on the rows themselves, so
// a page of a list of a million rows costs what a page of ten does; the
// viewer, printing and tests all lay pages out through it.
//
// Labels per page are the labels drawn: across × down. A format with none
// has no page.

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVariantMap>

struct QVLabelPageFormat
{
    QSizeF page;
    QPointF margin;
    QSizeF label;
    QSizeF space;
    quint32 across = 0;
    quint32 down = 0;
    quint32 form = 0;

    static QVLabelPageFormat fromFormat(const QVariantMap &format);
    quint32 perPage() const { return across * down; }
};

struct QVLabelPagination
{
    qint64 rows = 0;
    quint32 poseNumber = 1;
    quint32 poseStart = 1;
    quint32 perPage = 0;
    // Positions in use from the first position of page 1.
    qint64 positions = 0;
    // 0 when there is nothing to print; the index then is 0 too.
    qint64 pageNumber = 0;
    qint64 pageIndex = 0;
};

struct QVLabelCell
{
    QRectF frame;        // on the page, points
    quint32 labelNumber; // 1-based, across then down
    qint64 slot = -1;    // the row slot shown, -1 for an empty cell
};

namespace QVLabelViewerLayout {

// Pose number and start 0 count as 1; the page asked is brought into
// 1 … page count (0 asks page 1).
QVLabelPagination paginate(qint64 rows, quint32 poseNumber, quint32 poseStart, quint32 perPage, qint64 page);
// The cells of a page: every position of page 1, filled or not; on later
// pages the cells stop after the last position in use. Nothing for a page
// outside 1 … page count.
QList<QVLabelCell> layoutPage(const QVLabelPageFormat &format, const QVLabelPagination &pagination,
                              qint64 pageIndex);
// The row slot the first filled cell of a page shows, from the page's
// number alone; -1 for a page outside 1 … page count or with no filled
// cell.
qint64 firstSlotOfPage(const QVLabelPagination &pagination, qint64 pageIndex);

} // namespace QVLabelViewerLayout
