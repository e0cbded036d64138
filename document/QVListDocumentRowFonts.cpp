// The font of whole selected rows, as the font panel shows and changes it:
// data rows take the style's text font, the total row, subtotal rows and
// running-sum rows their own row-kind fonts.
#include "document/QVListDocument.h"

#include "model/QVBreakLine.h"
#include "model/QVBreaks.h"
#include "model/QVList.h"
#include "model/QVStyleAttributes.h"
#include "platform/QVUndoManager.h"

#include <algorithm>

using A = QVStyleAttributes;

// Grid rows run over the displayed rows and then the total row, if there is one. With 10 displayed
// rows, grid row 10 can be the total and row 11 has no kind.
std::optional<QVListDocument::RowFontKind> QVListDocument::rowFontKindOfGridRow(quint32 gridRow) const
{
    const QVList &list = *mList;
    const quint32 displayed = list.numberOfDisplayedRows();
    if (gridRow >= displayed) {
        if (gridRow == displayed && hasRowTotal())
            return RowFontKind::Total;
        return std::nullopt;
    }
    const qint32 entry = list.currentRows().intAtLocation(gridRow);
    if (entry >= 0)
        return RowFontKind::Data;
    const QVBreaksPtr &breaks = list.currentBreaks();
    const QVBreakLinePtr line = breaks ? breaks->breakLineAtPosition(quint32(-qint64(entry))) : nullptr;
    switch (line ? line->breakMask() : 0) {
    case 1:
        return RowFontKind::SubTotal;
    case 2:
        return RowFontKind::RunningSum;
    default:
        return std::nullopt;
    }
}

QVFontValue QVListDocument::fontOfRowFontKind(RowFontKind kind) const
{
    switch (kind) {
    case RowFontKind::Total:
        return mList->textFontDrawingFontOfTotal();
    case RowFontKind::SubTotal:
        return mList->textFontDrawingFontOfSousTotal();
    case RowFontKind::RunningSum:
        return mList->textFontDrawingFontOfCumul();
    case RowFontKind::Data:
        break;
    }
    // Data rows have no font of their own: they all share the style's text font, or a default
    // QVFontValue when the style gives none.
    return A::fontOf(mList->currentStyleAttribute(QString(A::kTextFont))).value_or(QVFontValue());
}


// Returns the font of the first kind met and sets multiple when another selected kind has a
// different one. Nothing is returned when no whole row is selected or none of the rows has a font
// kind.
std::optional<QVFontValue> QVListDocument::selectedRowsFont(bool *multiple) const
{
    if (multiple)
        *multiple = false;
    const QList<QRect> rects = mSelection.wholeRowRects(int(numberOfGridColumns()));
    if (rects.isEmpty())
        return std::nullopt;
    std::optional<QVFontValue> first;
    // Indexed by the value of RowFontKind, so the array must grow with the enum, as must the test
    // for all four below.
    bool seen[4] = {false, false, false, false};
    const QVIntegerArray &rows = mList->currentRows();
    const quint32 displayed = mList->numberOfDisplayedRows();
    for (const QRect &rect : rects) {
        // QRect's bottom is inclusive, hence the 1 added: a rectangle from 2 to 4 covers rows 2, 3
        // and 4. Negative edges are clamped before the conversion to unsigned, which would turn
        // them into huge row numbers.
        const quint32 end = quint32(std::max(0, rect.bottom() + 1));
        for (quint32 row = quint32(std::max(0, rect.top())); row < end; ++row) {
            // Data rows are nearly all of a long list: read them directly.
            std::optional<RowFontKind> kind;
            if (row < displayed && rows.intAtLocation(row) >= 0)
                kind = RowFontKind::Data;
            else
                kind = rowFontKindOfGridRow(row);
            // The font depends on the kind alone, so one row of each kind is enough.
            if (!kind || seen[int(*kind)])
                continue;
            seen[int(*kind)] = true;
            const QVFontValue font = fontOfRowFontKind(*kind);
            if (!first) {
                first = font;
            } else if (!(font == *first)) {
                if (multiple)
                    *multiple = true;
                return first;
            }
            if (seen[0] && seen[1] && seen[2] && seen[3])
                return first;
        }
    }
    return first;
}

// Sets the font for each kind of row in the selection, which changes all rows of that kind and not
// just the selected ones. It returns true if at least one kind changed.
bool QVListDocument::setSelectedRowsFont(const QVFontValue &font)
{
    const QList<QRect> rects = mSelection.wholeRowRects(int(numberOfGridColumns()));
    if (rects.isEmpty())
        return false;
    // The kinds present, in the order they are met.
    std::vector<RowFontKind> kinds;
    const QVIntegerArray &rows = mList->currentRows();
    const quint32 displayed = mList->numberOfDisplayedRows();
    for (const QRect &rect : rects) {
        const quint32 end = quint32(std::max(0, rect.bottom() + 1));
        for (quint32 row = quint32(std::max(0, rect.top())); row < end && kinds.size() < 4; ++row) {
            std::optional<RowFontKind> kind;
            if (row < displayed && rows.intAtLocation(row) >= 0)
                kind = RowFontKind::Data;
            else
                kind = rowFontKindOfGridRow(row);
            if (kind && std::find(kinds.begin(), kinds.end(), *kind) == kinds.end())
                kinds.push_back(*kind);
        }
    }
    // The kinds are complete before the first change is made, so the loop below no longer reads
    // the rows or the selection.
    bool changed = false;
    for (RowFontKind kind : kinds) {
        QLatin1StringView on, key;
        switch (kind) {
        case RowFontKind::Data:
            on = A::kText, key = A::kTextFont;
            break;
        case RowFontKind::Total:
            on = A::kTotalText, key = A::kTotalTextFont;
            break;
        case RowFontKind::SubTotal:
            on = A::kSousTotalText, key = A::kSousTotalTextFont;
            break;
        case RowFontKind::RunningSum:
            on = A::kCumulText, key = A::kCumulTextFont;
            break;
        }
        // Each kind is a step of its own in the Edit menu.
        mUndoManager->closeImplicitGroup();
        // The call stands to the left of the || so that it runs for every kind; the other way
        // round, the first success would skip the rest.
        changed =
            changeCurrentPatternAttribute2(QString(on), true, QString(key), QVariant::fromValue(font)) ||
            changed;
    }
    // Closes the last kind's group as well, so that a later command does not join it.
    mUndoManager->closeImplicitGroup();
    return changed;
}
