// Hand-inserted breaks: the undoable insertion and deletion of one break
// row. A step names its row by the break-line object and the rows it stands
// between by what they show (a stored row or another break line), never by
// displayed position or line number, which a rebuilding of the rows changes.
#include "document/QVListDocument.h"

#include "model/QVList.h"

// A break step names its rows by what they show; the step itself is a
// member type of the document, so these are named where it can hold them.
namespace QVListDocumentBreakSteps {

// A displayed row by what it shows: a stored row, a break line, or neither
// for the end of the rows.
struct RowIdentity
{
    qint32 storedRow = -1;
    QVBreakLinePtr line;

    bool isEnd() const { return storedRow < 0 && !line; }
};

RowIdentity identityAt(const QVList &list, qint64 p)
{
    const QVIntegerArray &rows = list.currentRows();
    if (p < 0 || p >= qint64(rows.numberOfItems()))
        return {};
    const qint32 entry = rows.intAtLocation(quint32(p));
    if (entry >= 0)
        return {entry, nullptr};
    return {-1, list.currentBreaks()->breakLineAtPosition(quint32(-qint64(entry)))};
}

// Where the row shows now; -1 when it does not.
qint64 placeOf(const QVList &list, const RowIdentity &row)
{
    if (row.storedRow >= 0)
        return list.whereIsDisplayedRecordedRow(row.storedRow);
    if (!row.line)
        return -1;
    const quint32 n = list.currentBreaks()->positionOfBreakLine(row.line.get());
    if (n == 0)
        return -1;
    const quint32 p = list.currentRows().locationOfInt(-qint32(n));
    return p == kQVNotFound ? -1 : qint64(p);
}

} // namespace QVListDocumentBreakSteps

using namespace QVListDocumentBreakSteps;

// One break line shown or taken away, the rows above and below it, and
// whether the line is the step's own (made by an insertion: taking its row
// away takes it out of the breaks too, so that the breaks are as before).
struct QVListDocument::BreakChange
{
    QVBreakLinePtr line;
    bool show = true;
    bool ownsLine = false;
    RowIdentity above;
    RowIdentity below;
    // The list's rows-changed flag that applying the step sets: a list whose
    // rows are not marked so is sorted again when its file is opened, which
    // would drop every hand-made row. Applying keeps the flag it found, for
    // the other direction.
    bool listDirty = true;
};

bool QVListDocument::commitAddBreak(quint32 displayedRow, quint32 mask)
{
    const bool oneBit = mask == QVBreakLine::Subtotal || mask == QVBreakLine::RunningSum ||
                        mask == QVBreakLine::EmptyLine || mask == QVBreakLine::PageBreak;
    if (!oneBit || displayedRow > mList->currentRows().numberOfItems() || mList->breaksHidden())
        return false;
    auto change = std::make_shared<BreakChange>();
    change->line = std::make_shared<QVBreakLine>(0, mask, 0, 0, 0, QString());
    change->show = true;
    change->ownsLine = true;
    change->above = identityAt(*mList, qint64(displayedRow) - 1);
    change->below = identityAt(*mList, displayedRow);
    applyBreakChange(change);
    return true;
}

bool QVListDocument::commitDeleteBreak(quint32 displayedRow)
{
    if (displayedRow >= mList->currentRows().numberOfItems())
        return false;
    const RowIdentity row = identityAt(*mList, displayedRow);
    if (!row.line)
        return false;
    auto change = std::make_shared<BreakChange>();
    change->line = row.line;
    change->show = false;
    applyBreakChange(change);
    return true;
}

void QVListDocument::applyBreakChange(const std::shared_ptr<BreakChange> &change)
{
    const bool show = change->show;
    if (show)
        showBreakLine(*change);
    else
        hideBreakLine(*change);
    change->show = !show;
    const bool dirty = mList->isListDirty();
    mList->setListDirty(change->listDirty);
    change->listDirty = dirty;
    settleBreakFlags();
    registerStep([this, change] { applyBreakChange(change); },
                 change->ownsLine ? "Intercaler" : "Supprimer une rupture");
    announce(QVDocumentChange::of(QVDocumentChange::Rows));
    if (inCommandGroup())
        return; // the group recomputes once
    evaluateRelationsOnAddDeleteBreaks();
    adjustTotals();
    adjustBreaks();
}

void QVListDocument::showBreakLine(BreakChange &change)
{
    if (!mList->currentBreaks())
        mList->setCurrentBreaks(nullptr);
    QVBreaks &breaks = *mList->currentBreaks();
    const RowIdentity self{-1, change.line};
    if (placeOf(*mList, self) >= 0)
        return; // already shown: never twice
    // Below the row it stood under, else above the row it stood over; an end
    // of the rows is always there. Between rows that no longer show (a
    // rebuilding left them out) it has no place and stays away.
    qint64 p = -1;
    if (change.above.isEnd())
        p = 0;
    else if (const qint64 above = placeOf(*mList, change.above); above >= 0)
        p = above + 1;
    else if (change.below.isEnd())
        p = mList->currentRows().numberOfItems();
    else if (const qint64 below = placeOf(*mList, change.below); below >= 0)
        p = below;
    if (p < 0)
        return;
    quint32 n = breaks.positionOfBreakLine(change.line.get());
    if (n == 0) {
        // A line that a rebuilding of the rows took away comes back only
        // when it is the step's own: the rebuilt breaks have their own
        // line for any group it stood for.
        if (!change.ownsLine)
            return;
        n = breaks.appendBreakLine(change.line);
        change.line->setBreakPosition(quint32(-qint32(n))); // a hand-made line records its row code
    }
    mList->addBreakRow(quint32(p), -qint32(n));
}

void QVListDocument::hideBreakLine(BreakChange &change)
{
    const qint64 p = placeOf(*mList, {-1, change.line});
    if (p >= 0) {
        change.above = identityAt(*mList, p - 1);
        change.below = identityAt(*mList, p + 1);
        mList->deleteBreakRow(quint32(p));
    }
    if (change.ownsLine)
        mList->deleteBreakLine(mList->currentBreaks()->positionOfBreakLine(change.line.get()));
}

void QVListDocument::settleBreakFlags()
{
    // Break values are computed exactly when a subtotal or running-sum row
    // is displayed; the rows hold hand-made breaks while a line that no
    // break column made is displayed.
    const QVIntegerArray &rows = mList->currentRows();
    const QVBreaksPtr &breaks = mList->currentBreaks();
    bool computed = false;
    bool manual = false;
    for (quint32 p = 0; breaks && p < rows.numberOfItems() && !(computed && manual); ++p) {
        const qint32 entry = rows.intAtLocation(p);
        if (entry < 0)
            if (const QVBreakLinePtr line = breaks->breakLineAtPosition(quint32(-qint64(entry)))) {
                computed = computed || line->showsValues();
                manual = manual || line->breakColumn().isEmpty();
            }
    }
    mList->setHasComputedBreaks(computed);
    mList->setHasManualBreaks(manual);
}
