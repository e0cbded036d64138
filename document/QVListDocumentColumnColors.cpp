// A colour given to one column's text or background (a colour dropped on
// the column): the switch and the colour change together, in one step.
#include "document/QVListDocument.h"

#include "document/QVListDocumentColumnValues.h"
#include "model/QVList.h"
#include "model/QVStyleAttributes.h"

namespace {

using A = QVStyleAttributes;

// The column's own switch and colour, as its presentation stores them: a
// step gives back exactly what it found (the list's setters would seed a
// colour from the style when the switch goes off without one).
struct ColumnColor
{
    QVariant on;
    QVariant color;
    bool operator==(const ColumnColor &) const = default;
};

} // namespace

bool QVListDocument::commitColumnColor(quint32 location, const QVColorValue &color, bool foreground)
{
    if (!endEditing())
        return false;
    if (location >= mList->numberOfVisibleColumns())
        return refuse();
    const QString switchKey = QString(foreground ? A::kColumnForeground : A::kColumnBackground);
    const QString colorKey = QString(foreground ? A::kColumnForegroundColor : A::kColumnBackgroundColor);
    auto get = [switchKey, colorKey](const QVList &list, quint32 i) {
        return ColumnColor{list.currentPatternColumnAttribute(i, switchKey),
                           list.currentPatternColumnAttribute(i, colorKey)};
    };
    auto set = [switchKey, colorKey](QVList &list, const ColumnColor &value, quint32 i) {
        list.setCurrentPatternColumnAttribute(i, switchKey, value.on);
        list.setCurrentPatternColumnAttribute(i, colorKey, value.color);
    };
    auto change = QVListDocumentColumnValues::change<ColumnColor>(
        [this]() -> QVList & { return *mList; }, {location}, get, set,
        [color](quint32, const ColumnColor &) -> std::optional<ColumnColor> {
            return ColumnColor{true, QVariant::fromValue(color)};
        },
        [](const ColumnColor &a, const ColumnColor &b) { return a == b; });
    return runColumnSteps("couleur de colonne", {std::move(change)}, RefreshLayout);
}
