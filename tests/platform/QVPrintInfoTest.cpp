/*
 * Checks print settings that are kept as keyed attributes and read through typed getters, which
 * answer defaults where an attribute is missing or unusable. The tests go from an empty object and
 * the shared one through a keyed archive and back, then to the text form of sizes and the page
 * geometry derived from paper, orientation and margins. The shared settings are state common to
 * the whole process, so the test that replaces them also puts them back.
 */
#include "platform/QVPrintInfo.h"
#include "platform/QVKeyedArchiver.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

TEST(QVPrintInfo, EmptyInformationReadsThePlatformDefaults)
{
    const QVPrintInfo info;
    EXPECT_TRUE(info.paperName().isEmpty());
    // Paper has no default here: the size is invalid, not zero, until one is set.
    EXPECT_FALSE(info.paperSize().isValid());
    EXPECT_EQ(info.orientation(), QVPrintInfo::Portrait);
    EXPECT_EQ(info.scalingFactor(), 1.0);
    EXPECT_EQ(info.leftMargin(), 72.0);
    EXPECT_EQ(info.rightMargin(), 72.0);
    EXPECT_EQ(info.topMargin(), 90.0);
    EXPECT_EQ(info.bottomMargin(), 90.0);
    EXPECT_EQ(info.horizontalPagination(), QVPrintInfo::ClipPagination);
    EXPECT_EQ(info.verticalPagination(), QVPrintInfo::AutoPagination);
    EXPECT_TRUE(info.isHorizontallyCentered());
    EXPECT_TRUE(info.isVerticallyCentered());
}

TEST(QVPrintInfo, SharedInformationFollowsTheLocaleUntilReplaced)
{
    const QVPrintInfo shared = QVPrintInfo::sharedPrintInfo();
    // Only the US system selects Letter; the UK imperial system takes A4 like the metric one.
    const bool letter = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
    EXPECT_EQ(shared.paperSize(), letter ? QVPrintInfo::letterSize() : QVPrintInfo::a4Size());
    EXPECT_EQ(shared.leftMargin(), 72.0);

    QVPrintInfo mine;
    mine.setPaperName(QStringLiteral("Legal"));
    QVPrintInfo::setSharedPrintInfo(&mine);
    EXPECT_EQ(QVPrintInfo::sharedPrintInfo().paperName(), QStringLiteral("Legal"));
    // Null brings back the settings derived from the locale, and keeps "Legal" from reaching later
    // tests.
    QVPrintInfo::setSharedPrintInfo(nullptr);
    EXPECT_EQ(QVPrintInfo::sharedPrintInfo(), shared);
}

TEST(QVPrintInfo, RoundTripKeepsKeysItDoesNotKnow)
{
    QVPrintInfo info = QVPrintInfo::sharedPrintInfo();
    info.setOrientation(QVPrintInfo::Landscape);
    info.setScalingFactor(0.75);
    // The second argument is the top margin, as the value 2 read back below shows.
    info.setMargins(1, 2, 3, 4);
    info.setHorizontalPagination(QVPrintInfo::FitPagination);
    info.setVerticallyCentered(false);
    info.setAttribute(QStringLiteral("NSCopies"), 3);
    info.setAttribute(QStringLiteral("NSJobDisposition"), QStringLiteral("NSPrintSpoolJob"));

    const QByteArray data =
        QVKeyedArchiver::archivedDataWithRootObject(QVCodingPtr(std::make_shared<QVPrintInfo>(info)));
    QVKeyedUnarchiver reader(data);
    const auto read = reader.decodeRootObjectOfClass<QVPrintInfo>(QStringLiteral("NSPrintInfo"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->orientation(), QVPrintInfo::Landscape);
    EXPECT_EQ(read->scalingFactor(), 0.75);
    EXPECT_EQ(read->topMargin(), 2.0);
    EXPECT_EQ(read->horizontalPagination(), QVPrintInfo::FitPagination);
    EXPECT_FALSE(read->isVerticallyCentered());
    EXPECT_EQ(read->attribute(QStringLiteral("NSCopies")).toInt(), 3);
    EXPECT_EQ(read->attribute(QStringLiteral("NSJobDisposition")), QStringLiteral("NSPrintSpoolJob"));
    EXPECT_EQ(read->paperSize(), info.paperSize());
    // Whole equality also covers what the checks above leave out, such as the other three margins.
    EXPECT_EQ(*read, info);
}

TEST(QVPrintInfo, SizesInThePlatformsTextForm)
{
    // An empty size in the table is QSizeF's default, which is invalid, and marks text to be
    // refused. "{0, 0}" is a valid size, so zero must not be taken for failure. Infinity would
    // count as valid in a QSizeF, so the parser itself has to turn it down.
    struct Case
    {
        const char *text;
        QSizeF size;
    } cases[] = {
        {"{612, 792}", {612, 792}},
        {"{595.2756, 841.8898}", {595.2756, 841.8898}},
        {" { 1e2 ,3 } ", {100, 3}},
        {"{0, 0}", {0, 0}},
        {"612, 792", {}},
        {"{612}", {}},
        {"{-1, 2}", {}},
        {"{nan, 2}", {}},
        {"{inf, 2}", {}},
        {"{1, 2, 3}", {}},
        {"", {}},
    };
    for (const Case &c : cases) {
        const QSizeF read = QVPrintInfo::sizeFromString(QString::fromLatin1(c.text));
        EXPECT_EQ(read.isValid(), c.size.isValid()) << c.text;
        if (c.size.isValid()) {
            EXPECT_EQ(read, c.size) << c.text;
        }
    }
    EXPECT_EQ(QVPrintInfo::sizeFromString(QVPrintInfo::stringFromSize({595.2756, 841.8898})),
              QSizeF(595.2756, 841.8898));
}

TEST(QVPrintInfo, OrientedAndImageableSizes)
{
    QVPrintInfo info;
    info.setPaperSize({612, 792});
    info.setMargins(36, 18, 36, 18);
    EXPECT_EQ(info.orientedPaperSize(), QSizeF(612, 792));
    // Left and right take 36 each from 612, top and bottom 18 each from 792.
    EXPECT_EQ(info.imageablePageSize(), QSizeF(540, 756));
    info.setOrientation(QVPrintInfo::Landscape);
    EXPECT_EQ(info.orientedPaperSize(), QSizeF(792, 612));
    // Landscape swaps the paper's sides but not the margins: 792 - 72 = 720 and 612 - 36 = 576.
    EXPECT_EQ(info.imageablePageSize(), QSizeF(720, 576));
    info.setMargins(400, 0, 400, 0);
    // The side margins add up to 800 on a page 792 wide, which leaves no area.
    EXPECT_TRUE(info.imageablePageSize().isEmpty());
    // Values that are no numbers read as the defaults; negative margins as 0.
    info.setAttribute(QString(QVPrintInfo::kScalingFactorKey), QStringLiteral("nonsense"));
    info.setAttribute(QString(QVPrintInfo::kLeftMarginKey), -5);
    EXPECT_EQ(info.scalingFactor(), 1.0);
    EXPECT_EQ(info.leftMargin(), 0.0);
}

} // namespace
