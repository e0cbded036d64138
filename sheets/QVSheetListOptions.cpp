/*
 * Translates between the packed list parameters of a list block and the forms that show them: a
 * contextual menu and a set of check boxes. It keeps no state; each function works from its
 * arguments alone. Reading goes through menuEntries() or facetteState(). For writing, an entry's
 * tag or the result of one of the ...Value() functions is already in its nibble's position and
 * goes to withOption(), which leaves the other options alone.
 */
#include "sheets/QVSheetListOptions.h"

#include "graphics/QVLabelListLayout.h"

namespace QVSheetListOptions {

using L = QVLabelListLayout;

quint32 maskOf(Option option)
{
    switch (option) {
    case Option::Header:
        return L::kHeaderMask;
    case Option::Size:
        return L::kSizeMask;
    case Option::Anchor:
        return L::kAnchorMask;
    case Option::Background:
        return L::kBackgroundMask;
    }
    // Reached only by a number outside the enum; the zero mask makes withOption() return the
    // parameters unchanged.
    return 0;
}

quint32 withOption(quint32 parameters, Option option, quint32 value)
{
    const quint32 mask = maskOf(option);
    // With a mask of 0xF0, parameters 0x123 and value 0x456 give 0x103 | 0x050 = 0x153: stray bits
    // of the value cannot reach a neighbouring option.
    return (parameters & ~mask) | (value & mask);
}

const char *undoNameKey(Option option)
{
    switch (option) {
    case Option::Header:
        return "Sheet_Editor_Undo_Column_Header";
    case Option::Size:
        return "Sheet_Editor_Undo_Column_Size";
    case Option::Anchor:
        return "Sheet_Editor_Undo_Column_Anchor";
    case Option::Background:
        return "Sheet_Editor_Undo_List_Background";
    }
    return "";
}

std::vector<MenuEntry> menuEntries(quint32 parameters, bool locked)
{
    std::vector<MenuEntry> entries;
    const auto title = [&](const char *key) {
        // Option::Header and tag 0 only fill the fields of a heading; they select nothing.
        entries.push_back({MenuEntry::Title, key, Option::Header, 0, false, false});
    };
    const auto item = [&](const char *key, Option option, quint32 tag) {
        // The whole nibble is compared with the tag, so a nibble that matches no tag leaves its
        // group without a check mark.
        entries.push_back({MenuEntry::Item, key, option, tag, (parameters & maskOf(option)) == tag, !locked});
    };
    const auto separator = [&]() { entries.push_back({MenuEntry::Separator}); };
    title("Sheet_Editor_Column_Header");
    item("Sheet_Editor_Column_Header_Never", Option::Header, L::kHeaderNever);
    item("Sheet_Editor_Column_Header_First_Page", Option::Header, L::kHeaderFirstPage);
    item("Sheet_Editor_Column_Header_All_Pages", Option::Header, L::kHeaderAllPages);
    separator();
    title("Sheet_Editor_Column_Anchor");
    item("Sheet_Editor_Column_Anchor_Never", Option::Anchor, L::kAnchorNever);
    item("Sheet_Editor_Column_Anchor_First_Page", Option::Anchor, L::kAnchorFirstPage);
    item("Sheet_Editor_Column_Anchor_All_Pages", Option::Anchor, L::kAnchorAllPages);
    separator();
    title("Sheet_Editor_Column_Size");
    item("Sheet_Editor_Column_Size_Fix", Option::Size, L::kSizeFixed);
    item("Sheet_Editor_Column_Size_To_Fit", Option::Size, L::kSizeToFit);
    separator();
    // A toggle: on clears the nibble, off sets it (any other value reads
    // as off).
    const bool on = (parameters & L::kBackgroundMask) == L::kBackgroundOn;
    entries.push_back({MenuEntry::Item, "Sheet_Editor_Background", Option::Background,
                       on ? 0u : L::kBackgroundOn, on, !locked});
    return entries;
}

FacetteState facetteState(quint32 parameters, bool locked)
{
    FacetteState state;
    const quint32 header = parameters & L::kHeaderMask;
    const quint32 anchor = parameters & L::kAnchorMask;
    state.enabled = !locked;
    state.headerFirstPage = header == L::kHeaderFirstPage || header == L::kHeaderAllPages;
    // "All pages" includes the first page, so the first-page box then shows checked but cannot be
    // changed until "all pages" is cleared. The anchor boxes follow the same rule.
    state.headerFirstPageEnabled = !locked && header != L::kHeaderAllPages;
    state.headerAllPages = header == L::kHeaderAllPages;
    state.anchorFirstPage = anchor == L::kAnchorFirstPage || anchor == L::kAnchorAllPages;
    state.anchorFirstPageEnabled = !locked && anchor != L::kAnchorAllPages;
    state.anchorAllPages = anchor == L::kAnchorAllPages;
    // Every non-zero size nibble reads as "to fit" here, while the menu checks an entry only on an
    // exact match.
    state.sizeToFit = (parameters & L::kSizeMask) != 0;
    state.noBackground = (parameters & L::kBackgroundMask) == 0;
    return state;
}

quint32 headerValue(bool firstPage, bool allPages)
{
    // allPages wins whatever firstPage says: (false, true) and (true, true) both give the
    // all-pages value, matching the boxes facetteState() shows.
    return allPages ? L::kHeaderAllPages : firstPage ? L::kHeaderFirstPage : L::kHeaderNever;
}

quint32 anchorValue(bool firstPage, bool allPages)
{
    return allPages ? L::kAnchorAllPages : firstPage ? L::kAnchorFirstPage : L::kAnchorNever;
}

quint32 sizeValue(bool toFit)
{
    return toFit ? L::kSizeToFit : L::kSizeFixed;
}

quint32 backgroundValue(bool noBackground)
{
    // The box is worded negatively, so checked clears the nibble and unchecked turns the
    // background on.
    return noBackground ? 0 : L::kBackgroundOn;
}

} // namespace QVSheetListOptions
