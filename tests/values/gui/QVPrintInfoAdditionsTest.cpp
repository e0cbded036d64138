// A design's print information as the page layout printing and PDF take,
// and back: the paper by size or by name, landscape, margins in points,
// margins that leave no page, and the keys a page layout has no place for.
#include "values/gui/QVPrintInfoAdditions.h"

#include <QPageSize>
#include <QRectF>
#include <gtest/gtest.h>

using namespace QVPrintInfoAdditions;

TEST(QVPrintInfoAdditions, PaperOrientationAndMarginsInPoints)
{
    struct Case
    {
        const char *name;
        QSizeF size;
        QVPrintInfo::Orientation orientation;
        QPageSize::PageSizeId id;
        QSizeF full; // the page as it lies
    } cases[] = {
        {"A4", QVPrintInfo::a4Size(), QVPrintInfo::Portrait, QPageSize::A4, {595.28, 841.89}},
        {"Letter", QVPrintInfo::letterSize(), QVPrintInfo::Landscape, QPageSize::Letter, {792, 612}},
        // Named only: the name gives the size.
        {"A5", {}, QVPrintInfo::Portrait, QPageSize::A5, {419.53, 595.28}},
        // A size of its own keeps it, whatever it is named.
        {"Carte", {283.46, 141.73}, QVPrintInfo::Portrait, QPageSize::Custom, {283.46, 141.73}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVPrintInfo info;
        info.setPaperName(QString::fromLatin1(c.name));
        if (!c.size.isEmpty())
            info.setPaperSize(c.size);
        info.setOrientation(c.orientation);
        info.setMargins(18, 36, 20, 40);
        const QPageLayout layout = qvPageLayout(info);
        EXPECT_EQ(layout.pageSize().id(), c.id);
        const QRectF full = layout.fullRect(QPageLayout::Point);
        EXPECT_NEAR(full.width(), c.full.width(), 0.5);
        EXPECT_NEAR(full.height(), c.full.height(), 0.5);
        EXPECT_EQ(layout.margins(QPageLayout::Point), QMarginsF(18, 36, 20, 40));
        EXPECT_EQ(layout.orientation() == QPageLayout::Landscape, c.orientation == QVPrintInfo::Landscape);
        // Full-page printing: the painter starts at the paper's corner (a
        // printer's own margins must not move labels), and what lies inside
        // the margins is what the print information says.
        EXPECT_EQ(layout.mode(), QPageLayout::FullPageMode);
        EXPECT_EQ(layout.paintRect(QPageLayout::Point), full);
        const QSizeF inside = full.marginsRemoved(layout.margins(QPageLayout::Point)).size();
        EXPECT_NEAR(inside.width(), c.full.width() - 38, 0.5);
        EXPECT_NEAR(inside.height(), c.full.height() - 76, 0.5);
        if (!c.size.isEmpty()) {
            EXPECT_NEAR(inside.width(), info.imageablePageSize().width(), 0.5);
            EXPECT_NEAR(inside.height(), info.imageablePageSize().height(), 0.5);
        }
    }
}

TEST(QVPrintInfoAdditions, NothingStoredGivesTheSharedPaperAndTheDefaultMargins)
{
    QVPrintInfo shared = QVPrintInfo::sharedPrintInfo();
    shared.setPaperName(QStringLiteral("Letter"));
    shared.setPaperSize(QVPrintInfo::letterSize());
    QVPrintInfo::setSharedPrintInfo(&shared);
    const QPageLayout layout = qvPageLayout(QVPrintInfo());
    QVPrintInfo::setSharedPrintInfo(nullptr);
    EXPECT_EQ(layout.pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(layout.orientation(), QPageLayout::Portrait);
    EXPECT_EQ(layout.margins(QPageLayout::Point), QMarginsF(72, 90, 72, 90));
}

TEST(QVPrintInfoAdditions, MarginsThatLeaveNoPageAreReduced)
{
    QVPrintInfo info;
    info.setPaperSize({200, 100});
    info.setMargins(150, 80, 150, 80);
    const QPageLayout layout = qvPageLayout(info);
    EXPECT_TRUE(layout.isValid());
    const QRectF inside =
        layout.fullRect(QPageLayout::Point).marginsRemoved(layout.margins(QPageLayout::Point));
    EXPECT_GE(inside.width(), 0);
    EXPECT_GE(inside.height(), 0);
    EXPECT_EQ(layout.margins(QPageLayout::Point).left(), 150);
    EXPECT_EQ(layout.margins(QPageLayout::Point).top(), 80);
    EXPECT_LE(layout.margins(QPageLayout::Point).right(), 50);
    EXPECT_LE(layout.margins(QPageLayout::Point).bottom(), 20);
}

TEST(QVPrintInfoAdditions, PageLayoutBackKeepsWhatItHasNoPlaceFor)
{
    QVPrintInfo info;
    info.setScalingFactor(0.8);
    info.setHorizontalPagination(QVPrintInfo::FitPagination);
    info.setHorizontallyCentered(false);
    info.setAttribute(QStringLiteral("QVUnknownKey"), QStringLiteral("kept"));
    const QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(10, 20, 30, 40),
                             QPageLayout::Point);
    qvSetPageLayout(info, layout);
    EXPECT_EQ(info.paperName(), QStringLiteral("Letter"));
    EXPECT_EQ(info.paperSize(), QVPrintInfo::letterSize());
    EXPECT_EQ(info.orientation(), QVPrintInfo::Landscape);
    EXPECT_EQ(info.leftMargin(), 10);
    EXPECT_EQ(info.topMargin(), 20);
    EXPECT_EQ(info.rightMargin(), 30);
    EXPECT_EQ(info.bottomMargin(), 40);
    EXPECT_EQ(info.scalingFactor(), 0.8);
    EXPECT_EQ(info.horizontalPagination(), QVPrintInfo::FitPagination);
    EXPECT_FALSE(info.isHorizontallyCentered());
    EXPECT_EQ(info.attribute(QStringLiteral("QVUnknownKey")), QStringLiteral("kept"));
    // And there again.
    const QPageLayout again = qvPageLayout(info);
    EXPECT_EQ(again.pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(again.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(again.margins(QPageLayout::Point), QMarginsF(10, 20, 30, 40));
}
