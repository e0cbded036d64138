// The older header height of a style, converted once when a document is
// read: what it kept above the titles' own height becomes the extra height,
// and the older setting goes, so that nothing the window computes later
// writes into the style.
#include "document/QVDocumentFiles.h"

#include "model/QVList.h"
#include "model/QVStyle.h"
#include "model/QVStyleAttributes.h"
#include "support/TestNames.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using A = QVStyleAttributes;

namespace {

struct HeaderHeightCase
{
    std::optional<double> older;
    std::optional<double> ease;
    double computed;
    bool converted;
    std::optional<double> easeAfter;
};

class HeaderHeightConversionTest : public testing::TestWithParam<HeaderHeightCase>
{
};

std::optional<double> headerSetting(const QVList &list, QLatin1StringView key)
{
    const QVariant value =
        list.currentStyle() ? list.currentStyle()->styleAttribute(QString(key)) : QVariant();
    return value.isValid() ? A::numberOf(value) : std::nullopt;
}

TEST_P(HeaderHeightConversionTest, TheOlderHeightBecomesTheExtraHeightOnce)
{
    const HeaderHeightCase &c = GetParam();
    QVList list;
    list.setCurrentStyle(std::make_shared<QVStyle>());
    if (c.older)
        list.currentStyle()->setStyleAttribute(QString(A::kColumnHeaderTextHeight), *c.older);
    if (c.ease)
        list.currentStyle()->setStyleAttribute(QString(A::kColumnHeaderTextEase), *c.ease);
    int measured = 0;
    const auto measure = [&measured, &c](const QVList &) {
        ++measured;
        return c.computed;
    };
    EXPECT_EQ(QVDocumentFiles::convertOlderHeaderHeight(list, measure), c.converted);
    EXPECT_EQ(headerSetting(list, A::kColumnHeaderTextEase), c.easeAfter);
    EXPECT_FALSE(headerSetting(list, A::kColumnHeaderTextHeight)) << "the older setting goes";
    EXPECT_LE(measured, 1);
    // Once: a second reading finds nothing to convert.
    EXPECT_FALSE(QVDocumentFiles::convertOlderHeaderHeight(list, measure));
    EXPECT_EQ(headerSetting(list, A::kColumnHeaderTextEase), c.easeAfter);
}

INSTANTIATE_TEST_SUITE_P(Styles, HeaderHeightConversionTest,
                         testing::Values(
                             // taller than the titles: the difference, rounded
                             HeaderHeightCase{40.0, std::nullopt, 30, true, 10.0},
                             HeaderHeightCase{40.6, std::nullopt, 30, true, 11.0},
                             // lower than the titles need: no extra height
                             HeaderHeightCase{20.0, std::nullopt, 30, true, 0.0},
                             HeaderHeightCase{30.0, std::nullopt, 30, true, 0.0},
                             // a style with an extra height keeps it
                             HeaderHeightCase{40.0, 5.0, 30, true, 5.0},
                             // nothing older: nothing to do
                             HeaderHeightCase{std::nullopt, 5.0, 30, false, 5.0},
                             HeaderHeightCase{std::nullopt, std::nullopt, 30, false, std::nullopt}),
                         TestNames::by<HeaderHeightCase>([](const HeaderHeightCase &c) -> std::string {
                             const auto text = [](const std::optional<double> &v) {
                                 return v ? std::to_string(int(*v)) : std::string("none");
                             };
                             return "older " + text(c.older) + " ease " + text(c.ease) + " computed " +
                                    std::to_string(int(c.computed));
                         }));

TEST(HeaderHeightConversion, WithoutAMeasureTheStyleIsLeftAsItIs)
{
    QVList list;
    list.setCurrentStyle(std::make_shared<QVStyle>());
    list.currentStyle()->setStyleAttribute(QString(A::kColumnHeaderTextHeight), 40.0);
    EXPECT_FALSE(QVDocumentFiles::convertOlderHeaderHeight(list, {}));
    EXPECT_EQ(headerSetting(list, A::kColumnHeaderTextHeight), 40.0);
    EXPECT_FALSE(headerSetting(list, A::kColumnHeaderTextEase));
}

TEST(HeaderHeightConversion, ReadingADocumentConvertsItsStyle)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Ancien.quirel"));
    QVList list;
    list.setCurrentStyle(std::make_shared<QVStyle>());
    list.currentStyle()->setStyleAttribute(QString(A::kColumnHeaderTextHeight), 44.0);
    ASSERT_TRUE(QVDocumentFiles::writeList(list, path).isNull());

    QVDocumentFiles::setHeaderHeightMeasure([](const QVList &) { return 24.0; });
    const QVDocumentFiles::ReadResult read = QVDocumentFiles::readFile(path);
    QVDocumentFiles::setHeaderHeightMeasure({});
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(headerSetting(*read.list, A::kColumnHeaderTextEase), 20.0);
    EXPECT_FALSE(headerSetting(*read.list, A::kColumnHeaderTextHeight));

    // Without the measure (a tool of the core alone), the file reads as it is.
    const QVDocumentFiles::ReadResult plain = QVDocumentFiles::readFile(path);
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(headerSetting(*plain.list, A::kColumnHeaderTextHeight), 44.0);
    EXPECT_EQ(read.list->isCurrentStyleDirty(), plain.list->isCurrentStyleDirty())
        << "reading is no change of the user's";
}

} // namespace
