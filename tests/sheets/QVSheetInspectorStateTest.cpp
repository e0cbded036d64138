// The pure parts of the sheet editor's options and of the inspector: the
// list block's nibbles and its contextual menu, the list facette's boxes,
// the angle slider, the graphic facette's state of a selection and the
// bounds typed in its fields.
#include "designs/QVGraphicViewInspectorState.h"
#include "designs/QVSliderAngle.h"
#include "graphics/QVLabelList.h"
#include "graphics/QVLabelRectangle.h"
#include "sheets/QVSheetListOptions.h"

#include <gtest/gtest.h>

#include <string>

using namespace QVSheetListOptions;

TEST(SheetListOptions, NibblesAreReplacedOneByOne)
{
    struct Row
    {
        quint32 parameters;
        Option option;
        quint32 value;
        quint32 expected;
    };
    const Row rows[] = {
        {0x1011, Option::Header, 2, 0x1012},
        {0x1202, Option::Header, 0, 0x1200},
        {0x1202, Option::Size, 0x10, 0x1212},
        {0x1212, Option::Anchor, 0x100, 0x1112},
        {0x1212, Option::Background, 0, 0x0212},
        {0x0212, Option::Background, 0x1000, 0x1212},
        // A value is kept to its nibble.
        {0x1202, Option::Header, 0x1F1, 0x1201},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.parameters);
        EXPECT_EQ(withOption(row.parameters, row.option, row.value), row.expected);
    }
    EXPECT_STREQ(undoNameKey(Option::Header), "Sheet_Editor_Undo_Column_Header");
    EXPECT_STREQ(undoNameKey(Option::Background), "Sheet_Editor_Undo_List_Background");
}

TEST(SheetListOptions, ContextMenuOfTheBlock)
{
    const std::vector<MenuEntry> entries = menuEntries(0x1212, false);
    ASSERT_EQ(entries.size(), 15u);
    std::vector<std::string> checked;
    int separators = 0, titles = 0;
    for (const MenuEntry &entry : entries) {
        if (entry.kind == MenuEntry::Separator)
            ++separators;
        else if (entry.kind == MenuEntry::Title) {
            ++titles;
            EXPECT_FALSE(entry.enabled);
        } else if (entry.checked)
            checked.push_back(entry.titleKey);
    }
    EXPECT_EQ(separators, 3);
    EXPECT_EQ(titles, 3);
    EXPECT_EQ(checked, (std::vector<std::string>{
                           "Sheet_Editor_Column_Header_All_Pages", "Sheet_Editor_Column_Anchor_All_Pages",
                           "Sheet_Editor_Column_Size_To_Fit", "Sheet_Editor_Background"}));
    // The background entry clears the nibble while it is on, sets it while
    // off, and any other value reads as off.
    EXPECT_EQ(entries.back().tag, 0u);
    EXPECT_EQ(menuEntries(0x0212, false).back().tag, 0x1000u);
    EXPECT_FALSE(menuEntries(0x3212, false).back().checked);
    EXPECT_EQ(menuEntries(0x3212, false).back().tag, 0x1000u);
    // A locked block shows every entry, none usable.
    for (const MenuEntry &entry : menuEntries(0x1212, true))
        EXPECT_FALSE(entry.enabled);
}

TEST(SheetListOptions, ListFacetteBoxes)
{
    FacetteState all = facetteState(0x1202, false);
    EXPECT_TRUE(all.headerFirstPage);
    EXPECT_TRUE(all.headerAllPages);
    EXPECT_FALSE(all.headerFirstPageEnabled);
    EXPECT_TRUE(all.anchorAllPages);
    EXPECT_FALSE(all.sizeToFit);
    EXPECT_FALSE(all.noBackground);
    // Switching the all-pages box off sends 1: the first-page box is on.
    EXPECT_EQ(headerValue(all.headerFirstPage, false), 1u);
    EXPECT_EQ(anchorValue(true, false), 0x100u);
    EXPECT_EQ(anchorValue(false, false), 0u);
    EXPECT_EQ(sizeValue(true), 0x10u);
    EXPECT_EQ(backgroundValue(true), 0u);
    EXPECT_EQ(backgroundValue(false), 0x1000u);
    const FacetteState none = facetteState(0x0000, true);
    EXPECT_FALSE(none.enabled);
    EXPECT_FALSE(none.headerFirstPageEnabled);
    EXPECT_TRUE(none.noBackground);
}

TEST(SliderAngle, AnglesAndValues)
{
    struct Row
    {
        float angle;
        float value;
    };
    for (const Row &row : {Row{0, 90}, Row{350, 100}, Row{90, 0}, Row{270, 180}, Row{180, 270}}) {
        SCOPED_TRACE(row.angle);
        EXPECT_FLOAT_EQ(QVSliderAngle::valueOfAngle(row.angle), row.value);
    }
    EXPECT_FLOAT_EQ(QVSliderAngle::angleOfValue(360), 90);
    EXPECT_FLOAT_EQ(QVSliderAngle::angleOfValue(0), 90);
    QVSliderAngle slider;
    slider.setAngleFloatValue(350);
    EXPECT_EQ(slider.value(), 100);
    EXPECT_FLOAT_EQ(slider.angleFloatValue(), 350);
}

namespace {

std::shared_ptr<QVLabelRectangle> rectangle(quint32 fill, QColor color)
{
    auto r = std::make_shared<QVLabelRectangle>();
    r->setBounds(QRectF(0, 0, 100, 50));
    r->setFill(fill);
    r->setFillColor(color);
    return r;
}

} // namespace

TEST(GraphicFacetteState, MixedValuesAndColoursByValue)
{
    auto a = rectangle(1, QColor(10, 20, 30));
    auto b = rectangle(2, QColor(10, 20, 30));
    QVGraphicFacetteState state = QVGraphicFacetteState::ofSelection({a, b});
    EXPECT_TRUE(state.fill.code.isMixed());
    // Equal colours of two graphics are one colour, not a mix.
    EXPECT_TRUE(state.fill.color.hasValue());
    EXPECT_EQ(state.fill.color.value, QColor(10, 20, 30));
    EXPECT_FALSE(state.bounds);
    EXPECT_FALSE(state.boundsEnabled());

    // A real -1 is a value, not the mark of a mix.
    QVFacetteValue<float> rotation;
    rotation.gather(-1);
    rotation.gather(-1);
    EXPECT_TRUE(rotation.hasValue());
    EXPECT_EQ(rotation.value, -1);

    // Shadow on for one, off for the other: mixed; dashes alike: one code.
    a->setShadow(1);
    b->setShadow(0);
    a->setStroke(QVLabelGraphic::kStrokeDash3);
    b->setStroke(QVLabelGraphic::kStrokeDash3);
    state = QVGraphicFacetteState::ofSelection({a, b});
    EXPECT_TRUE(state.shadow.on.isMixed());
    EXPECT_EQ(state.stroke.code.valueOr(0), QVLabelGraphic::kStrokeDash3);
    // Solid and dashed: same family, codes mixed.
    b->setStroke(QVLabelGraphic::kStrokeSolid);
    state = QVGraphicFacetteState::ofSelection({a, b});
    EXPECT_EQ(state.stroke.family.valueOr(0), 0x10000u);
    EXPECT_TRUE(state.stroke.code.isMixed());
}

TEST(GraphicFacetteState, LockedAndIncapableGraphicsAreLeftOut)
{
    auto a = rectangle(1, Qt::red);
    auto b = rectangle(1, Qt::blue);
    b->setLock(1);
    QVGraphicFacetteState state = QVGraphicFacetteState::ofSelection({a, b});
    EXPECT_TRUE(state.usable);
    EXPECT_EQ(state.fill.color.valueOr(QColor()), QColor(Qt::red));
    // All locked: shown, nothing usable, no group present.
    a->setLock(1);
    state = QVGraphicFacetteState::ofSelection({a, b});
    EXPECT_FALSE(state.usable);
    EXPECT_FALSE(state.fill.present);
    EXPECT_FALSE(state.fillEnabled());
    // The list block takes no fill, no turn, no opacity.
    auto block = std::make_shared<QVLabelList>();
    state = QVGraphicFacetteState::ofSelection({block});
    EXPECT_FALSE(state.fill.present);
    EXPECT_TRUE(state.stroke.present);
    EXPECT_TRUE(state.rotation.isAbsent());
    EXPECT_TRUE(state.opacity.isAbsent());
    ASSERT_TRUE(state.bounds);
    EXPECT_TRUE(state.boundsEnabled());
}

TEST(GraphicFacette, TypedBoundsKeepProportions)
{
    using QVGraphicFacette::typedBounds;
    const QRectF old(0, 0, 100, 50);
    EXPECT_EQ(typedBounds(old, QRectF(0, 0, 40, 50), true, true, false), QRectF(0, 0, 40, 20));
    EXPECT_EQ(typedBounds(old, QRectF(0, 0, 100, 10), true, false, true), QRectF(0, 0, 20, 10));
    EXPECT_EQ(typedBounds(old, QRectF(5, 6, 40, 50), false, true, false), QRectF(5, 6, 40, 50));
    // No ratio from a graphic of no width or height: only the typed size.
    const QRectF flat(0, 0, 100, 0);
    const QRectF typed = typedBounds(flat, QRectF(0, 0, 40, 0), true, true, false);
    EXPECT_EQ(typed, QRectF(0, 0, 40, 0));
    EXPECT_TRUE(
        std::isfinite(typedBounds(QRectF(0, 0, 0, 30), QRectF(0, 0, 0, 60), true, false, true).width()));
}
