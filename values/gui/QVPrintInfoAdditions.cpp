/*
 * Carries paper, orientation and margins between stored print information and a Qt page layout, in
 * both directions. Going out, the paper is settled first, since its turned size bounds the
 * margins. Coming back, name and size are written together, because the outward path looks at the
 * size before the name. Two helpers translate between paper names and Qt identifiers, and must
 * cover the same papers.
 */
#include "values/gui/QVPrintInfoAdditions.h"

#include <QPageSize>

#include <algorithm>

namespace QVPrintInfoAdditions {

namespace {

// The paper names the print information stores for the sizes users meet
// most; any other size is named as Qt names it.
QPageSize::PageSizeId idOfName(const QString &name)
{
    // Letter case is ignored, so "a4" finds A4.
    static const struct
    {
        const char *name;
        QPageSize::PageSizeId id;
    } names[] = {{"A3", QPageSize::A3},           {"A4", QPageSize::A4},
                 {"A5", QPageSize::A5},           {"B5", QPageSize::B5},
                 {"Letter", QPageSize::Letter},   {"Legal", QPageSize::Legal},
                 {"Tabloid", QPageSize::Tabloid}, {"Executive", QPageSize::Executive}};
    for (const auto &entry : names)
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.id;
    // Custom stands for "not found": the caller then falls back to the shared paper.
    return QPageSize::Custom;
}

QString nameOfId(QPageSize::PageSizeId id, const QPageSize &size)
{
    switch (id) {
    case QPageSize::A3:
        return QStringLiteral("A3");
    case QPageSize::A4:
        return QStringLiteral("A4");
    case QPageSize::A5:
        return QStringLiteral("A5");
    case QPageSize::B5:
        return QStringLiteral("B5");
    case QPageSize::Letter:
        return QStringLiteral("Letter");
    case QPageSize::Legal:
        return QStringLiteral("Legal");
    case QPageSize::Tabloid:
        return QStringLiteral("Tabloid");
    case QPageSize::Executive:
        return QStringLiteral("Executive");
    default:
        return size.name();
    }
}

} // namespace

QPageLayout qvPageLayout(const QVPrintInfo &info)
{
    QPageSize page;
    const QSizeF size = info.paperSize();
    if (!size.isEmpty()) {
        // The fuzzy match tolerates small differences, so a stored 595.28 by 841.89 is still
        // recognised as A4.
        page = QPageSize(size, QPageSize::Point, info.paperName(), QPageSize::FuzzyMatch);
    } else if (const QPageSize::PageSizeId id = idOfName(info.paperName()); id != QPageSize::Custom) {
        page = QPageSize(id);
    } else {
        const QVPrintInfo shared = QVPrintInfo::sharedPrintInfo();
        page = QPageSize(shared.paperSize(), QPageSize::Point, shared.paperName(), QPageSize::FuzzyMatch);
    }
    const QPageLayout::Orientation orientation =
        info.orientation() == QVPrintInfo::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    // The full rectangle read from this layout is already turned: A4 in landscape is 842 points
    // wide, so left and right are bounded by the long side.
    QPageLayout layout(page, orientation, QMarginsF(), QPageLayout::Point);
    // Each margin at most what the paper leaves once the opposite one is
    // taken: a layout refuses margins that leave nothing.
    const QSizeF paper = layout.fullRect(QPageLayout::Point).size();
    // std::clamp needs an upper bound no lower than the lower one; a paper under one point across
    // would give a negative room.
    const auto clamp = [](double margin, double room) {
        return std::clamp(margin, 0.0, std::max(room, 0.0));
    };
    const double left = clamp(info.leftMargin(), paper.width() - 1);
    // The left margin wins: on 595 points, 400 and 300 become 400 and 194, leaving one point.
    const double right = clamp(info.rightMargin(), paper.width() - 1 - left);
    const double top = clamp(info.topMargin(), paper.height() - 1);
    const double bottom = clamp(info.bottomMargin(), paper.height() - 1 - top);
    layout.setMode(QPageLayout::FullPageMode);
    layout.setMargins(QMarginsF(left, top, right, bottom));
    return layout;
}

QString qvPaperName(const QPageSize &page)
{
    return nameOfId(page.id(), page);
}

QSizeF qvPointSize(const QPageSize &page)
{
    const QSizeF size = page.definitionSize();
    switch (page.definitionUnits()) {
    case QPageSize::Millimeter:
        return size * (72.0 / 25.4);
    case QPageSize::Inch:
        return size * 72.0;
    // Sizes defined in other units take Qt's own conversion.
    default:
        return page.size(QPageSize::Point);
    }
}

void qvSetPageLayout(QVPrintInfo &info, const QPageLayout &layout)
{
    // The page size is the unturned paper; the turn is stored apart, as the orientation.
    const QPageSize page = layout.pageSize();
    info.setPaperName(qvPaperName(page));
    info.setPaperSize(qvPointSize(page));
    info.setOrientation(layout.orientation() == QPageLayout::Landscape ? QVPrintInfo::Landscape
                                                                       : QVPrintInfo::Portrait);
    // Asked for in points, whatever units the layout was set in.
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    info.setMargins(margins.left(), margins.top(), margins.right(), margins.bottom());
}

} // namespace QVPrintInfoAdditions
