// Per-column attributes of the concerned columns: widths (set, narrowed,
// widened, fitted), cell and header alignments, spell checking and typing
// assistance. A column that already has the new value is left out; when
// none is left, nothing is recorded.
#include "document/QVListDocument.h"

#include "document/QVListDocumentColumnValues.h"
#include "model/QVColumnFormatters.h"
#include "model/QVList.h"
#include "values/QVNumberFormatter.h"

#include <algorithm>
#include <cmath>

namespace {

using Getter = quint32 (QVList::*)(quint32) const;
using Setter = void (QVList::*)(quint32, quint32);

} // namespace

// The lower limit depends on the column as it is now: a number column whose formatter has the
// Score bit gets its own minimum, and other columns get the ordinary one.
float QVListDocument::clampedWidthOfColumnAtIndex(float width, quint32 visibleIndex) const
{
    float minimum = kMinimumColumnWidth;
    const QVColumnPtr column = mList->columnAtIndex(visibleIndex);
    // The type is tested along with the formatter, so a column of another type keeps the ordinary
    // minimum. So does an index that gives no column.
    if (column && column->type() == QVColumn::Number &&
        (QVColumnFormatters::numberFormatterType(mList->formatterOfColumnAtIndex(visibleIndex).get()) &
         QVNumberFormatter::Score))
        minimum = kMinimumScoreColumnWidth;
    // A NaN compares false with both limits and would pass through std::clamp unchanged. Either
    // infinity also ends at the minimum, even the positive one.
    if (!std::isfinite(width))
        return minimum;
    // std::clamp needs its lower limit not to exceed its upper one, so both minimums must stay at
    // or below kMaximumColumnWidth.
    return std::clamp(width, minimum, kMaximumColumnWidth);
}

// `newWidth` takes a visible index and is called only while the change is built, before any width
// is set. The recorded step keeps the resulting widths, not the function, so capturing it by
// reference is enough and a redo never calls it again. Without `column`, the concerned columns are
// the selected ones, or every visible one when none is selected.
bool QVListDocument::commitColumnWidths(const char *actionKey, const std::function<float(quint32)> &newWidth,
                                        std::optional<quint32> column)
{
    if (!endEditing())
        return false;
    // Clamped before it is compared, so that a column at a limit records
    // nothing.
    auto change = QVListDocumentColumnValues::change<float>(
        [this]() -> QVList & { return *mList; }, column ? QList<quint32>{*column} : concernedColumns(),
        [](const QVList &list, quint32 i) { return list.widthOfColumnAtIndex(i); },
        [](QVList &list, float width, quint32 i) { list.setWidthOfColumnAtIndex(width, i); },
        [this, &newWidth](quint32 i, float) -> std::optional<float> {
            // A column already at its minimum and asked for one less gets the minimum back,
            // compares equal and is left out.
            return clampedWidthOfColumnAtIndex(newWidth(i), i);
        },
        [](float a, float b) { return a == b; });
    return runColumnSteps(actionKey, {std::move(change)}, RefreshLayout);
}

bool QVListDocument::commitColumnWidth(float width)
{
    return commitColumnWidths("largeur de colonne", [width](quint32) { return width; });
}

// The index is checked here because a column given explicitly bypasses concernedColumns(), which
// yields visible indexes only.
bool QVListDocument::commitColumnWidthAtIndex(quint32 location, float width)
{
    if (location >= mList->numberOfVisibleColumns())
        return false;
    return commitColumnWidths("largeur de colonne", [width](quint32) { return width; }, location);
}

// Each column loses one from its own width, so widths of 80 and 120 become 79 and 119 if the
// limits allow, and undoing gives each its own width back.
bool QVListDocument::commitDecreaseColumnWidth()
{
    return commitColumnWidths("Diminuer la largeur",
                              [this](quint32 i) { return mList->widthOfColumnAtIndex(i) - 1.0f; });
}

bool QVListDocument::commitIncreaseColumnWidth()
{
    return commitColumnWidths("Augmenter la largeur",
                              [this](quint32 i) { return mList->widthOfColumnAtIndex(i) + 1.0f; });
}

bool QVListDocument::commitAdjustColumnWidth(const std::function<float(quint32 visibleIndex)> &fittedWidth)
{
    // Calling an empty std::function would throw, so it is turned away before the edit in progress
    // is ended.
    if (!fittedWidth)
        return false;
    // The 4 is added before clamping: a fitted width of 96 asks for 100, which the column's limits
    // may still alter.
    return commitColumnWidths("Ajuster la largeur",
                              [&fittedWidth](quint32 i) { return fittedWidth(i) + 4.0f; });
}

namespace {

// The change of one whole-number attribute of the concerned columns.
std::function<void(bool)> numberAttributeChange(std::function<QVList &()> list, const QList<quint32> &columns,
                                                Getter get, Setter set, quint32 value)
{
    // The setters take the value first and the index second. Both are quint32, so swapping them
    // would compile without complaint.
    return QVListDocumentColumnValues::change<quint32>(
        std::move(list), columns, [get](const QVList &l, quint32 i) { return (l.*get)(i); },
        [set](QVList &l, quint32 v, quint32 i) { (l.*set)(v, i); },
        [value](quint32, quint32) -> std::optional<quint32> { return value; },
        [](quint32 a, quint32 b) { return a == b; });
}

} // namespace

// Returns false when the edit in progress cannot be ended, or when every concerned column already
// has the value, since the change is then empty and runColumnSteps drops it.
bool QVListDocument::commitNumberAttribute(const char *actionKey, quint32 (QVList::*get)(quint32) const,
                                           void (QVList::*set)(quint32, quint32), quint32 value)
{
    if (!endEditing())
        return false;
    return runColumnSteps(
        actionKey,
        {numberAttributeChange([this]() -> QVList & { return *mList; }, concernedColumns(), get, set, value)},
        RefreshLayout);
}

bool QVListDocument::commitAlignColumn(quint32 alignment)
{
    return commitNumberAttribute("alignement colonne", &QVList::alignmentOfColumnAtIndex,
                                 &QVList::setAlignmentOfColumnAtIndex, alignment);
}

bool QVListDocument::commitAlignHeader(quint32 alignment)
{
    return commitNumberAttribute("alignement titre", &QVList::headerAlignmentOfColumnAtIndex,
                                 &QVList::setHeaderAlignmentOfColumnAtIndex, alignment);
}

// The switch is stored as 1 or 0 and compared as a number, so turning it on skips the columns that
// already hold 1.
bool QVListDocument::commitContinuousSpellChecking(bool on)
{
    return commitNumberAttribute("verifier l'orthographe", &QVList::continuousSpellCheckingOfColumnAtIndex,
                                 &QVList::setContinuousSpellCheckingOfColumnAtIndex, on ? 1 : 0);
}

bool QVListDocument::commitDataEntryAssist(bool on)
{
    return commitNumberAttribute("aider la saisie", &QVList::dataEntryAssistOfColumnAtIndex,
                                 &QVList::setDataEntryAssistOfColumnAtIndex, on ? 1 : 0);
}
