/*
 * Checks the way between stored font values, whose name carries bold and italic as a suffix, and
 * QFont, which holds them as separate properties. Reading splits the suffix off the name and
 * writing appends it again. Font equality and the line heights of the shared font manager are
 * checked as well.
 */
#include "values/gui/QVFontAdditions.h"
#include "values/gui/QVFontManager.h"

#include <gtest/gtest.h>

using namespace QVFontAdditions;

namespace {

TEST(QVFontAdditions, FontsFromStoredValues)
{
    // Both Oblique and Italic are read as italic. Writing knows only Italic, so a name ending in
    // BoldOblique would come back ending in BoldItalic.
    struct Case
    {
        const char *name;
        const char *family;
        bool bold, italic;
    } cases[] = {
        {"Helvetica", "Helvetica", false, false},
        {"Helvetica-Bold", "Helvetica", true, false},
        {"Helvetica-BoldOblique", "Helvetica", true, true},
        {"Times-Italic", "Times", false, true},
        {"Times-BoldItalic", "Times", true, true},
        {"Lucida Grande", "Lucida Grande", false, false},
        {"-Bold", "-Bold", false, false}, // a suffix alone is a name
    };
    for (const Case &c : cases) {
        const QFont font = qvFontFromValue(QVFontValue{c.name, 13.5, 0});
        EXPECT_EQ(font.family(), QString::fromLatin1(c.family)) << c.name;
        EXPECT_EQ(font.weight() >= QFont::Bold, c.bold) << c.name;
        EXPECT_EQ(font.italic(), c.italic) << c.name;
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 13.5) << c.name;
    }
}

TEST(QVFontAdditions, StoredValuesFromFonts)
{
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSizeF(11);
    EXPECT_EQ(qvFontValueFromFont(font), (QVFontValue{"Helvetica", 11, 0}));
    font.setBold(true);
    // The second argument goes unchanged into the last field of the stored value; left out, that
    // field is 0.
    EXPECT_EQ(qvFontValueFromFont(font, 16), (QVFontValue{"Helvetica-Bold", 11, 16}));
    font.setItalic(true);
    EXPECT_EQ(qvFontValueFromFont(font).name, QStringLiteral("Helvetica-BoldItalic"));
    font.setBold(false);
    EXPECT_EQ(qvFontValueFromFont(font).name, QStringLiteral("Helvetica-Italic"));

    const QVFontValue stored{"Geneva-Bold", 9, 0};
    EXPECT_EQ(qvFontValueFromFont(qvFontFromValue(stored)), stored);

    // A QFont sized in pixels reports a point size of -1, so the stored size has to come from the
    // pixel size, here 14.
    QFont pixels(QStringLiteral("Geneva"));
    pixels.setPixelSize(14);
    EXPECT_DOUBLE_EQ(qvFontValueFromFont(pixels).size, 14.0);
}

TEST(QVFontAdditions, EqualityAndLineHeights)
{
    QFont a(QStringLiteral("Helvetica"), 12);
    QFont b(QStringLiteral("Helvetica"), 12);
    EXPECT_TRUE(qvEqualToFont(a, b));
    b.setPointSize(13);
    EXPECT_FALSE(qvEqualToFont(a, b));

    const QVFontManager &manager = QVFontManager::sharedManager();
    EXPECT_EQ(&manager, &QVFontManager::sharedManager());
    const qreal small = manager.defaultLineHeightForFont(a);
    EXPECT_GT(small, 0);
    // A separately built but equal font must give exactly the same height, hence no tolerance.
    EXPECT_EQ(small, manager.defaultLineHeightForFont(QFont(QStringLiteral("Helvetica"), 12)));
    EXPECT_GT(manager.defaultLineHeightForFont(QFont(QStringLiteral("Helvetica"), 24)), small);
    EXPECT_GT(manager.defaultLineHeightForFont2(a), 0);
}

} // namespace
