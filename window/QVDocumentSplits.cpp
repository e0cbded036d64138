// The places of the window's dividers, kept in the list so that a document
// reopens as it was laid out: the source pane's width and the width it opens
// to when folded, the design lists' height and the height they unfold to,
// and the docked editor's height.
//
// They go into the list when the document is saved, and only then: moving
// a divider changes nothing of the document, so it neither marks it nor
// asks on closing. They are read once, when the window is set up; a file
// may hold anything under their keys, so each place read is kept within
// the window and within its pane's limits, and one that is negative or no
// finite number counts as none (a text reads as the number it starts with,
// as the list reads its preferences).
#include "window/QVDocument.h"

#include "controls/QVSplitView.h"
#include "document/QVDisplayType.h"
#include "document/QVListDocument.h"
#include "model/QVList.h"
#include "window/QVEditor.h"

#include <QMainWindow>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// A place the file holds: a size in pixels, or none when the key is
// missing or holds a negative or no finite number.
std::optional<double> storedPlace(const QVList &list, QLatin1StringView key)
{
    const double value = list.floatPreferencesForKeyInDefaultValue(QString(key), -1.0f);
    if (!std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

// `value` within [low, high], in whole pixels.
int within(double value, int low, int high)
{
    return int(std::lround(std::clamp(value, double(low), double(std::max(low, high)))));
}

} // namespace

void QVDocument::restoreSplitPositions()
{
    const QVList &list = mDocument->list();
    // No pane is larger than the window the frame gave; the panes' own
    // limits then keep the other pane of each split in view.
    const int width = std::max(mWindow->width(), mWindow->minimumWidth());
    const int height = std::max(mWindow->height(), mWindow->minimumHeight());

    // The source pane: its width, 0 when it was folded, and the width it
    // opens to. A folded pane is given that width first, so that the fold
    // the display mode makes remembers it.
    int beforeFold = 0;
    const int sourceMinimum = sourcePaneMinimum();
    if (const auto stored = storedPlace(list, QVList::kSplitViewVerticalSBCKey);
        stored && *stored >= kSourcePaneMinimum)
        beforeFold = within(*stored, sourceMinimum, width);
    int sourceWidth = kSourcePaneWidth;
    if (const auto stored = storedPlace(list, QVList::kSplitViewVerticalKey); stored && *stored >= 2)
        sourceWidth = within(*stored, sourceMinimum, width);
    else if (beforeFold > 0)
        sourceWidth = beforeFold;
    mSplitViewVertical->qvRestoreSubviewsSizeInStartAtEnd(sourceWidth, true);
    mSplitViewVertical->qvRestoreSubviewsSBCWithFloatInStartAtEnd(beforeFold, true);

    // The design lists: their height, at least their head (folded), and the
    // height they unfold to.
    const int folded = kFoldedStylesHeight + 6;
    const auto lists = storedPlace(list, QVList::kSplitViewSourceKey);
    mSplitViewSource->qvRestoreSubviewsSizeInStartAtEnd(
        lists ? within(*lists, folded, height) : int(kUnfoldedStylesHeight * 1.5), false);
    const auto unfolded = storedPlace(list, QVList::kSplitViewSourceSBCKey);
    mSplitViewSourceSBC = unfolded && *unfolded > folded ? within(*unfolded, folded, height) : 0;

    // The docked editor: its height, given when an editor that can be
    // resized is docked, within that editor's limits.
    const auto editor = storedPlace(list, QVList::kSplitViewHorizontalKey);
    mEditorPaneHeight = editor && *editor >= 2 ? within(*editor, kSmallestEditorPane, height) : 0;
}

void QVDocument::recordSplitPositions()
{
    // Panes never laid out have no places of their own yet: the list keeps
    // those it was read with.
    if (mSplitViewVertical->hasBeenShown()) {
        mDocument->setFloatPreferencesForKey(float(mSplitViewVertical->qvSaveSubviewsSize(true)),
                                             QString(QVList::kSplitViewVerticalKey));
        mDocument->setFloatPreferencesForKey(float(mSplitViewVertical->qvSaveSubviewsSBC(true)),
                                             QString(QVList::kSplitViewVerticalSBCKey));
    }
    if (mSplitViewSource->hasBeenShown()) {
        mDocument->setFloatPreferencesForKey(float(mSplitViewSource->qvSaveSubviewsSize(false)),
                                             QString(QVList::kSplitViewSourceKey));
        mDocument->setFloatPreferencesForKey(float(mSplitViewSourceSBC),
                                             QString(QVList::kSplitViewSourceSBCKey));
    }
    if (mEditorPaneHeight > 0)
        mDocument->setFloatPreferencesForKey(float(mEditorPaneHeight),
                                             QString(QVList::kSplitViewHorizontalKey));
}

bool QVDocument::editorPaneResizable() const
{
    // A docked editor of the list, shown, with a divider to drag.
    const QVSplitView &split = *mSplitViewHorizontal;
    return mEditor && !QVDisplayType::isWorkType(mDisplayType) && split.isVisible() &&
           split.dividerThickness() > 0 && !split.isSplitterAnimating() && !split.qvIsCollapsedSubView(1);
}

void QVDocument::editorPaneWasMoved()
{
    if (editorPaneResizable())
        mEditorPaneHeight = mSplitViewHorizontal->sizes()[1];
}

void QVDocument::editorPaneDidResize()
{
    // A window made smaller takes from the editor once the list is at its
    // least; made larger again, it gives the editor its height back. The
    // first layout of a window also comes here: its page is only then as
    // large as the window makes it.
    if (!editorPaneResizable())
        return;
    const int height = editorPaneHeight(mEditor->minimalHeight(), mEditor->maximalHeight());
    const int extent = mSplitViewHorizontal->height();
    if (height == 0 || height == mSplitViewHorizontal->sizes()[1] || extent == mEditorPaneGivenAt)
        return;
    mEditorPaneGivenAt = extent;
    mSplitViewHorizontal->qvRestoreSubviewsSizeInStartAtEnd(height, false);
}

void QVDocument::designPaneWasMoved(QVSplitView *split)
{
    if (split == lowerSplitForType(mDisplayType) && !split->qvIsCollapsedSubView(1))
        mDesignPaneHeight = split->sizes()[1];
}

void QVDocument::designPaneDidResize(QVSplitView *split)
{
    // The pane of the editor on show, with its divider, settled.
    if (split != lowerSplitForType(mDisplayType) || mDesignPaneHeight <= 0 || !split->isVisible() ||
        split->dividerThickness() <= 0 || split->isSplitterAnimating() || split->qvIsCollapsedSubView(1))
        return;
    const int extent = split->height();
    if (split->sizes()[1] == mDesignPaneHeight) {
        mDesignPaneGivenAt = extent;
        return;
    }
    // A split no larger than when the height was last given has no more
    // room for it (or its grip was moved).
    if (extent == mDesignPaneGivenAt)
        return;
    mDesignPaneGivenAt = extent;
    split->qvRestoreSubviewsSizeInStartAtEnd(mDesignPaneHeight, false);
}

int QVDocument::editorPaneHeight(int minimum, int maximum) const
{
    if (mEditorPaneHeight <= 0)
        return 0;
    const int high = maximum > 0 ? maximum : QWIDGETSIZE_MAX;
    return within(mEditorPaneHeight, std::min(std::max(minimum, kSmallestEditorPane), high), high);
}
