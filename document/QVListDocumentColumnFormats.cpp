// Formats of the concerned columns: a number, date or text format goes to
// the columns whose formatter is of its class, and to no other. Every
// column gets its own copy of the formatter.
#include "document/QVListDocument.h"

#include "document/QVListDocumentColumnValues.h"
#include "model/QVColumn.h"
#include "model/QVColumnFormatters.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "model/QVPattern.h"
#include "model/QVTask.h"
#include "platform/QVUndoManager.h"
#include "values/QVDateFormatter.h"
#include "values/QVNumberFormatter.h"
#include "values/QVTextFormatter.h"

#include <QSet>

namespace {

// The concerned columns whose formatter is a F.
template <typename F> QList<quint32> columnsFormattedBy(const QVList &list, const QList<quint32> &columns)
{
    // The order of `columns` is kept. A column without a formatter fails the cast and is dropped,
    // while a formatter of a class derived from F passes.
    QList<quint32> kept;
    for (quint32 column : columns)
        if (dynamic_cast<const F *>(list.formatterOfColumnAtIndex(column).get()))
            kept.append(column);
    return kept;
}

// The family of a number formatter: plain, check box, score or duration.
quint32 kindOf(const QVFormatter *formatter)
{
    // The other bits of the type are masked out, so two formats that differ only in those count as
    // the same kind. The result is 0 for a plain number.
    return QVColumnFormatters::numberFormatterType(formatter) &
           (QVNumberFormatter::CheckBox | QVNumberFormatter::Score | QVNumberFormatter::Duration);
}

// `same` is given two formatters already cast to F. `formatter` may be captured by reference
// because the new values are worked out before this returns; the function it returns holds only
// the finished entries.
template <typename F, typename Same>
std::function<void(bool)> formatterChange(std::function<QVList &()> list, const QList<quint32> &columns,
                                          const QVFormatterPtr &formatter, Same same)
{
    return QVListDocumentColumnValues::change<QVFormatterPtr>(
        std::move(list), columns, [](const QVList &l, quint32 i) { return l.formatterOfColumnAtIndex(i); },
        [](QVList &l, const QVFormatterPtr &f, quint32 i) { l.setFormatterOfColumnAtIndex(f, i); },
        [&formatter](quint32, const QVFormatterPtr &) -> std::optional<QVFormatterPtr> {
            // The copy is made once per column, while the change is built, so redoing gives the
            // column this same copy again.
            return QVColumnFormatters::copyFormatter(formatter.get());
        },
        [same](const QVFormatterPtr &a, const QVFormatterPtr &b) {
            // A formatter that is missing or not an F counts as different, so the column gets the
            // new format and `same` never sees a null.
            const auto *x = dynamic_cast<const F *>(a.get());
            const auto *y = dynamic_cast<const F *>(b.get());
            return x && y && same(*x, *y);
        });
}

} // namespace

// Refuses a formatter that is not a number formatter. It returns false when no concerned column
// has a number format, or when all of those already have an equal one.
bool QVListDocument::commitUseNumberFormat(const QVFormatterPtr &formatter)
{
    if (!endEditing())
        return false;
    const auto *number = dynamic_cast<const QVNumberFormatter *>(formatter.get());
    if (!number)
        return refuse();
    const auto list = [this]() -> QVList & { return *mList; };
    const QList<quint32> columns = columnsFormattedBy<QVNumberFormatter>(*mList, concernedColumns());
    auto format = formatterChange<QVNumberFormatter>(
        list, columns, formatter,
        [](const QVNumberFormatter &a, const QVNumberFormatter &b) { return a.isEqual(b); });
    // An empty change means no column takes a new format. Stopping here keeps the alignment from
    // changing on its own.
    if (!format)
        return false;
    // Check boxes, scores and durations are centred, plain numbers
    // right-aligned, unless the column already had a format of that kind
    // (its alignment is then the user's).
    const quint32 kind = kindOf(number);
    const quint32 alignment =
        kind == 0 ? quint32(QVColumnPattern::AlignRight) : quint32(QVColumnPattern::AlignCenter);
    QList<quint32> realigned;
    // The kinds must be read before runColumnSteps applies the new format; afterwards every column
    // would match `kind` and none would be realigned. When a score format is given, a plain column
    // is centred, but a column already showing scores keeps its alignment, even a left one.
    for (quint32 column : columns)
        if (kindOf(mList->formatterOfColumnAtIndex(column).get()) != kind)
            realigned.append(column);
    auto align = QVListDocumentColumnValues::change<quint32>(
        list, realigned, [](const QVList &l, quint32 i) { return l.alignmentOfColumnAtIndex(i); },
        [](QVList &l, quint32 a, quint32 i) { l.setAlignmentOfColumnAtIndex(a, i); },
        [alignment](quint32, quint32) -> std::optional<quint32> { return alignment; },
        [](quint32 a, quint32 b) { return a == b; });
    // Both changes run in one command. `align` may be empty, when no column changes kind or all
    // are already aligned so, and runColumnSteps then drops it.
    return runColumnSteps("format", {std::move(align), std::move(format)}, RefreshValues);
}

// Only columns that already have a date formatter are touched, and unlike number formats their
// alignment stays as it is.
bool QVListDocument::commitUseDateFormat(const QString &dateFormat)
{
    if (!endEditing())
        return false;
    const QVFormatterPtr formatter = std::make_shared<QVDateFormatter>(dateFormat, true);
    return runColumnSteps("format",
                          {formatterChange<QVDateFormatter>(
                              [this]() -> QVList & { return *mList; },
                              columnsFormattedBy<QVDateFormatter>(*mList, concernedColumns()), formatter,
                              [](const QVDateFormatter &a, const QVDateFormatter &b) {
                                  // Only the format string decides: a column whose formatter has
                                  // the same string keeps that formatter, whatever else may differ
                                  // in it.
                                  return a.dateFormat() == b.dateFormat();
                              })},
                          RefreshValues);
}

// Works as the date format does: columns with a text formatter take the new one, and those whose
// format string is already equal are left out.
bool QVListDocument::commitUseTextFormat(const QString &textFormat)
{
    if (!endEditing())
        return false;
    const QVFormatterPtr formatter = std::make_shared<QVTextFormatter>(textFormat);
    return runColumnSteps("format",
                          {formatterChange<QVTextFormatter>(
                              [this]() -> QVList & { return *mList; },
                              columnsFormattedBy<QVTextFormatter>(*mList, concernedColumns()), formatter,
                              [](const QVTextFormatter &a, const QVTextFormatter &b) {
                                  return a.textFormat() == b.textFormat();
                              })},
                          RefreshValues);
}

// Replaces the formats that look like a change's `from` with copies of its `to`, in shown and
// hidden columns of every presentation reached here. It registers no undo step itself. The result
// counts column patterns, not columns: a column with a pattern in two presentations can count
// twice.
qint32 QVListDocument::followFormatChanges(const std::vector<QVColumnFormatters::FormatChange> &changes)
{
    if (changes.empty())
        return 0;
    // Every column pattern of the list once: a presentation may share its
    // patterns with another.
    QSet<const QVColumnPattern *> seen;
    // Visiting a shared pattern twice would do more than count it twice: with changes A to B and B
    // to C, the first visit would give B and the second C. The set finds duplicates by address,
    // while the vector keeps the patterns alive and in the order found.
    std::vector<QVColumnPatternPtr> patterns;
    const auto gather = [&](const QVColumnPatternPtr &pattern) {
        if (pattern && !seen.contains(pattern.get())) {
            seen.insert(pattern.get());
            patterns.push_back(pattern);
        }
    };
    const auto gatherPresentation = [&](const QVPatternPtr &presentation) {
        if (!presentation)
            return;
        for (const QVColumnPatternPtr &pattern : presentation->columnPatterns())
            gather(pattern);
        // Hidden columns follow too, so that one shown again later does not come back with the old
        // format.
        for (const QVColumnPatternPtr &pattern : presentation->hiddenColumnPatterns())
            gather(pattern);
    };
    gatherPresentation(mList->currentPattern());
    // The current presentation and task may turn up again among the tasks below; `gather` drops
    // the repeats.
    if (const QVTaskPtr &current = mList->currentTask())
        gatherPresentation(current->taskPattern());
    for (const QVTaskPtr &task : mList->tasks())
        gatherPresentation(task->taskPattern());
    for (const QVColumnPtr &column : mList->columns())
        gather(column->columnPattern());

    qint32 changed = 0;
    for (const QVColumnPatternPtr &pattern : patterns) {
        // The first change of the pattern's own format: an edit of A into
        // B and of B into C leaves a column of A with B.
        const QVFormatter *shown = pattern->formatter().get();
        for (const QVColumnFormatters::FormatChange &change : changes) {
            if (QVColumnFormatters::showAlike(shown, change.from.get())) {
                pattern->setFormatter(QVColumnFormatters::copyFormatter(change.to.get()));
                ++changed;
                // Besides ending the search, this leaves `shown` unread once its formatter has
                // been replaced, as the pattern may have held the last reference to it.
                break;
            }
        }
    }
    // Without a match the list is not marked as modified and nothing is announced.
    if (changed == 0)
        return 0;
    // Totals and break values are brought up to date before the announcements, so that whoever
    // hears them reads the new ones.
    adjustTotals();
    adjustBreaks();
    // No column step carries the modified flags here, so the list is marked and the change counted
    // directly.
    mList->setListDirty(true);
    mUndoManager->updateChangeCount(QVUndoManager::ChangeDone);
    announce(QVDocumentChange::of(QVDocumentChange::Totals));
    announce(QVDocumentChange::of(QVDocumentChange::BreakValues));
    announce(QVDocumentChange::of(QVDocumentChange::Columns));
    announce(QVDocumentChange::of(QVDocumentChange::Dirty));
    return changed;
}
