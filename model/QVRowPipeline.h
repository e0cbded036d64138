#pragma once
// Rebuilding the displayed rows of a list, headless, in the one order the
// document follows: the current sort gives every stored row in order, the
// current search filters them, the quick search filters them again, the
// result becomes the displayed rows; then formulas and totals are brought up
// to date (the hook), and only then are break rows inserted.

#include "model/QVBreaks.h"
#include "model/QVQuickSearchItem.h"
#include "values/QVIntegerArray.h"

#include <functional>
#include <optional>

class QVList;
class QVProgress;
class QVSearchPattern;

struct QVRowPipelineOptions
{
    // Quick-search flags: bit 1 in cells, bit 2 in lines (cells first when both).
    static constexpr quint32 kQuickSearchCells = 1;
    static constexpr quint32 kQuickSearchLines = 2;

    // The quick search's words and flags; no words, or flags without either
    // bit, leave the rows as the search gave them.
    QVQuickSearchItems quickSearchWords;
    quint32 quickSearchFlags = 0;
    // The text the words were read from, as it was typed (what a step that
    // drops the quick search gives back when undone).
    QString quickSearchText;
    // The data rows worked out ahead by displayedDataRows with the same
    // sort, search and quick search (on another thread while the window
    // waits): taken as they are instead of being worked out again.
    std::optional<QVIntegerArray> plannedRows;
    // With them, the break rows worked out ahead over them by
    // QVList::breaksOverRows (inner none: it answered none), taken as they
    // are when break rows show.
    std::optional<std::optional<QVBreaksLayout>> plannedBreaks;
    // Called once the displayed rows are installed and before break rows are
    // inserted: the place where formulas are recomputed and totals adjusted.
    std::function<void(QVList &)> afterRowsInstalled;
    // Called once break rows are inserted (not when breaks are hidden) and
    // before data rows are left out when they are hidden: the place where
    // the values of the break rows are filled.
    std::function<void(QVList &)> afterBreaksInserted;
};

struct QVRowPipelineResult
{
    // The rows left after the sort, the search and the quick search.
    quint32 dataRows = 0;
    // What insertBreaks answered (false when breaks are hidden).
    bool hasComputedBreaks = false;
};

// The stored rows in the order of the current sort, kept by the current
// search and then by the quick search of the options: the data rows the
// rebuilding displays. The list is only read. `progress` moves through
// each pass that has work; once it is cancelled the rows answered are none.
QVIntegerArray displayedDataRows(const QVList &list, const QVRowPipelineOptions &options,
                                 QVProgress *progress = nullptr);

// Rebuilds the list's displayed rows from its stored rows. Unless the list's
// breaks are hidden it inserts the break rows, sets the computed-breaks flag
// to the answer and clears the manual one; with data hidden only the break
// rows stay displayed, the whole rows being kept as the rows to show when
// data shows again. The other saved rows of the hide modes are cleared.
QVRowPipelineResult rebuildDisplayedRows(QVList &list, QVRowPipelineOptions options = {});
