// A colour given to one column's text or background (a colour dropped on
// the column): the switch and the colour change together, in one step.
#include "document/QVListDocument.h"

#include "document/QVListDocumentColumnValues.h"
#include "model/QVList.h"

namespace {

// The column's own switch and colour, as one value.
struct ColumnColor
{
    bool on = false;
    std::optional<QVColorValue> color;
    bool operator==(const ColumnColor &) const = default;
};

} // namespace

bool QVListDocument::commitColumnColor(quint32 location, const QVColorValue &color, bool foreground)
{
    if (!endEditing())
        return false;
    if (location >= mList->numberOfVisibleColumns())
        return refuse();
    auto get = [foreground](const QVList &list, quint32 i) {
        return foreground
                   ? ColumnColor{list.foregroundOfColumnAtIndex(i), list.foregroundColorOfColumnAtIndex(i)}
                   : ColumnColor{list.backgroundOfColumnAtIndex(i), list.backgroundColorOfColumnAtIndex(i)};
    };
    auto set = [foreground](QVList &list, const ColumnColor &value, quint32 i) {
        if (foreground) {
            list.setForegroundColorOfColumnAtIndex(value.color, i);
            list.setForegroundOfColumnAtIndex(value.on, i);
        } else {
            list.setBackgroundColorOfColumnAtIndex(value.color, i);
            list.setBackgroundOfColumnAtIndex(value.on, i);
        }
    };
    auto change = QVListDocumentColumnValues::change<ColumnColor>(
        [this]() -> QVList & { return *mList; }, {location}, get, set,
        [color](quint32, const ColumnColor &) -> std::optional<ColumnColor> {
            return ColumnColor{true, color};
        },
        [](const ColumnColor &a, const ColumnColor &b) { return a == b; });
    return runColumnSteps("couleur de colonne", {std::move(change)}, RefreshLayout);
}
