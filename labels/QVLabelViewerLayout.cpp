/*
 * Works out label pages by arithmetic: fromFormat reads the sheet's measures, paginate counts
 * positions and pages, and layoutPage places the cells of one page. A row takes poseNumber
 * consecutive positions, beginning at poseStart. The pagination given to layoutPage must have been
 * made with the same format's perPage, or slots and page breaks would not line up.
 */
#include "labels/QVLabelViewerLayout.h"

#include "model/QVFormats.h"

#include <algorithm>

QVLabelPageFormat QVLabelPageFormat::fromFormat(const QVariantMap &format)
{
    QVLabelPageFormat f;
    if (format.isEmpty())
        return f;
    f.page = QVFormats::pageSize(format);
    f.margin = {QVFormats::valueOf(format, QVFormats::kMarginSizeHKey),
                QVFormats::valueOf(format, QVFormats::kMarginSizeVKey)};
    f.label = QVFormats::labelSize(format);
    f.space = {QVFormats::valueOf(format, QVFormats::kSpaceSizeHKey),
               QVFormats::valueOf(format, QVFormats::kSpaceSizeVKey)};
    const auto count = [&](QLatin1StringView key) {
        const double v = QVFormats::valueOf(format, key);
        // Fractions are cut, 3.9 to 3, and anything outside the range gives 0, hence no page. The
        // limit also keeps across × down within 32 bits.
        return v > 0 && v < 10000 ? quint32(v) : 0u;
    };
    f.across = count(QVFormats::kLabelNumberHKey);
    f.down = count(QVFormats::kLabelNumberVKey);
    f.form = QVFormats::labelForm(format);
    return f;
}

namespace QVLabelViewerLayout {

QVLabelPagination paginate(qint64 rows, quint32 poseNumber, quint32 poseStart, quint32 perPage, qint64 page)
{
    QVLabelPagination p;
    p.rows = rows > 0 ? rows : 0;
    p.poseNumber = poseNumber ? poseNumber : 1;
    p.poseStart = poseStart ? poseStart : 1;
    p.perPage = perPage;
    if (p.rows == 0 || perPage == 0)
        return p;
    // Start 3 with 5 rows of 2 labels uses 3 + 10 - 1 = 12 positions; at 10 per page, (12 + 9) /
    // 10 rounds up to 2 pages.
    p.positions = qint64(p.poseStart) + p.rows * qint64(p.poseNumber) - 1;
    p.pageNumber = (p.positions + perPage - 1) / perPage;
    p.pageIndex = page < 1 ? 1 : (page > p.pageNumber ? p.pageNumber : page);
    return p;
}

QList<QVLabelCell> layoutPage(const QVLabelPageFormat &format, const QVLabelPagination &pagination,
                              qint64 pageIndex)
{
    QList<QVLabelCell> cells;
    if (pagination.pageNumber == 0 || pageIndex < 1 || pageIndex > pagination.pageNumber)
        return cells;
    const quint32 perPage = format.perPage();
    cells.reserve(perPage);
    const qint64 start = pagination.poseStart;
    qint64 j = (pageIndex - 1) * qint64(perPage);
    double y = format.margin.y();
    for (quint32 i = 0; i < format.down; ++i) {
        double x = format.margin.x();
        for (quint32 k = 0; k < format.across; ++k) {
            QVLabelCell cell{QRectF(QPointF(x, y), format.label), i * format.across + k + 1, -1};
            if (j >= start - 1) {
                // j counts positions from 0 over all pages. With start 3 and pose number 2, j 2
                // and 3 give slot 0, and j 4 gives slot 1.
                const qint64 slot = (j - start + 1) / pagination.poseNumber;
                // Matters on page 1, where the loop runs on past the last position in use.
                if (slot < pagination.rows)
                    cell.slot = slot;
            }
            cells.append(cell);
            ++j;
            if (j >= pagination.positions && pageIndex != 1)
                return cells;
            x += format.label.width() + format.space.width();
        }
        y += format.label.height() + format.space.height();
    }
    return cells;
}

qint64 firstSlotOfPage(const QVLabelPagination &pagination, qint64 pageIndex)
{
    if (pagination.pageNumber == 0 || pageIndex < 1 || pageIndex > pagination.pageNumber)
        return -1;
    // The positions before the pose start stay empty.
    const qint64 first =
        std::max((pageIndex - 1) * qint64(pagination.perPage), qint64(pagination.poseStart) - 1);
    // With start 13 and 10 per page, page 1 gets first 12, beyond its end, so -1; page 2 also gets
    // 12 and shows slot 0.
    if (first >= pageIndex * qint64(pagination.perPage) || first >= pagination.positions)
        return -1;
    return (first - pagination.poseStart + 1) / pagination.poseNumber;
}

} // namespace QVLabelViewerLayout
