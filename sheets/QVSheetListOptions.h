#pragma once
// The options of a sheet's list block, one nibble each of its list
// parameters (QVLabelListLayout's masks): the column titles, the locked
// columns, the column widths and the list's background. The sheet editor's
// contextual menu, the inspector's list facette and the document's
// commands read and write them here.

#include <QString>
#include <QtGlobal>

#include <vector>

namespace QVSheetListOptions {

enum class Option
{
    Header,
    Size,
    Anchor,
    Background
};

// The nibble's mask of an option.
quint32 maskOf(Option option);
// The parameters with the option's nibble replaced by `value` (which keeps
// only the bits of that nibble).
quint32 withOption(quint32 parameters, Option option, quint32 value);
// The undo action's string-table key of an option.
const char *undoNameKey(Option option);

// One entry of the list block's contextual menu.
struct MenuEntry
{
    enum Kind
    {
        Title, // a disabled heading
        Item,  // an option value
        Separator
    };
    Kind kind = Item;
    const char *titleKey = nullptr;
    Option option = Option::Header;
    quint32 tag = 0;
    bool checked = false;
    bool enabled = false;
};
// The fifteen entries for a block with those parameters: titles, values
// checked as the nibbles say, values enabled unless the block is locked.
// The background entry toggles: its tag is what choosing it sets.
std::vector<MenuEntry> menuEntries(quint32 parameters, bool locked);

// The list facette's check boxes from the parameters, and back.
struct FacetteState
{
    bool headerFirstPage = false;
    bool headerFirstPageEnabled = false;
    bool headerAllPages = false;
    bool anchorFirstPage = false;
    bool anchorFirstPageEnabled = false;
    bool anchorAllPages = false;
    bool sizeToFit = false;
    // On while no background is drawn.
    bool noBackground = false;
    bool enabled = false;
};
FacetteState facetteState(quint32 parameters, bool locked);
quint32 headerValue(bool firstPage, bool allPages);
quint32 anchorValue(bool firstPage, bool allPages);
quint32 sizeValue(bool toFit);
quint32 backgroundValue(bool noBackground);

} // namespace QVSheetListOptions
