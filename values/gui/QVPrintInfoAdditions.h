#pragma once
// The conversions between a design's print information and the page layout
// Qt's printing and PDF writing take: paper, orientation and margins, in
// points. The scale, the pagination and the centring have no place in a
// page layout: whoever prints reads them from the print information.

#include "platform/QVPrintInfo.h"

#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>

namespace QVPrintInfoAdditions {

// The page layout of `info`. The paper is the stored size (the standard
// size Qt knows by it when there is one, under the stored name otherwise);
// without a size, the named paper; without either, the shared print
// information's paper. The layout is in full-page mode: painting starts at
// the paper's corner whatever a printer's own margins, and the margins are
// carried for whoever places the content (and for the print dialog).
// Margins too wide for the paper are reduced to what it allows.
QPageLayout qvPageLayout(const QVPrintInfo &info);

// `info` with the paper, orientation and margins of `layout`; its other
// attributes, unknown keys included, kept.
void qvSetPageLayout(QVPrintInfo &info, const QPageLayout &layout);

// The name the print information stores for a paper ("A4", "Letter"...).
QString qvPaperName(const QPageSize &page);

// The paper's size in points from its own definition: A4 is 595.28 by
// 841.89 (Qt's point sizes are whole points, 595 by 842, which read
// 20,99 cm).
QSizeF qvPointSize(const QPageSize &page);

} // namespace QVPrintInfoAdditions
