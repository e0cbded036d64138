// Commands of the presentation: the per-column look attributes of the
// selected columns (fonts, colours, their switches, the alternative look),
// two attributes of one column together, attributes of the current style,
// and the switch to another presentation.
#include "document/QVListDocument.h"

#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "model/QVPattern.h"
#include "model/QVStyleAttributes.h"
#include "model/QVTask.h"
#include "platform/QVUndoManager.h"

#include <QSet>

namespace {

using Look = QVListDocument::ColumnLook;

// The kind decides how valueOfKind checks a given value and how sameValue compares two. A new kind
// needs a case in both: without one, valueOfKind gives an invalid value and setColumnLook refuses
// every change of that look.
enum class ValueKind
{
    Font,
    Switch,
    Color,
    Number,
};

// One row of the table of per-column looks: what a column shows for it,
// how it is set, how two values compare and the Edit menu's name of a change.
struct LookEntry
{
    Look look;
    ValueKind kind;
    const char *actionKey;
    // An invalid result means the column has nothing to show for this look, and setColumnLook then
    // leaves that column out.
    QVariant (*get)(const QVList &list, quint32 column);
    void (*set)(QVList &list, const QVariant &value, quint32 column);
};

// An empty optional becomes an invalid QVariant rather than a default font or colour, so a caller
// can tell "no value" from a real one with isValid().
template <typename T> QVariant optionalVariant(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// The lambdas capture nothing, so they convert to plain function pointers that an undo step can
// keep by copy. The order of the rows matters only for the first, which entryOf falls back on.
const LookEntry kLooks[] = {
    {Look::HeaderTextFont, ValueKind::Font, "changer la police",
     [](const QVList &l, quint32 i) { return optionalVariant(l.textFontOfColumnHeaderAtIndex(i)); },
     [](QVList &l, const QVariant &v, quint32 i) {
         l.setTextFontOfColumnHeaderAtIndex(v.value<QVFontValue>(), i);
     }},
    {Look::HeaderText, ValueKind::Switch, "changer la police",
     [](const QVList &l, quint32 i) { return QVariant(l.textOfColumnHeaderAtIndex(i)); },
     [](QVList &l, const QVariant &v, quint32 i) { l.setTextOfColumnHeaderAtIndex(v.toBool(), i); }},
    {Look::HeaderForegroundColor, ValueKind::Color, "changer la couleur de texte",
     [](const QVList &l, quint32 i) { return optionalVariant(l.foregroundColorOfColumnHeaderAtIndex(i)); },
     [](QVList &l, const QVariant &v, quint32 i) {
         l.setForegroundColorOfColumnHeaderAtIndex(v.value<QVColorValue>(), i);
     }},
    {Look::HeaderForeground, ValueKind::Switch, "changer la couleur de texte",
     [](const QVList &l, quint32 i) { return QVariant(l.foregroundOfColumnHeaderAtIndex(i)); },
     [](QVList &l, const QVariant &v, quint32 i) { l.setForegroundOfColumnHeaderAtIndex(v.toBool(), i); }},
    {Look::TextFont, ValueKind::Font, "changer la police",
     [](const QVList &l, quint32 i) { return QVariant::fromValue(l.textFontDrawingFontOfColumnAtIndex(i)); },
     [](QVList &l, const QVariant &v, quint32 i) {
         l.setTextFontOfColumnAtIndex(v.value<QVFontValue>(), i);
     }},
    {Look::Text, ValueKind::Switch, "changer la police",
     [](const QVList &l, quint32 i) { return QVariant(l.textOfColumnAtIndex(i)); },
     [](QVList &l, const QVariant &v, quint32 i) { l.setTextOfColumnAtIndex(v.toBool(), i); }},
    {Look::ForegroundColor, ValueKind::Color, "changer la couleur de texte",
     [](const QVList &l, quint32 i) { return optionalVariant(l.foregroundColorOfColumnAtIndex(i)); },
     [](QVList &l, const QVariant &v, quint32 i) {
         l.setForegroundColorOfColumnAtIndex(v.value<QVColorValue>(), i);
     }},
    {Look::Foreground, ValueKind::Switch, "changer la couleur de texte",
     [](const QVList &l, quint32 i) { return QVariant(l.foregroundOfColumnAtIndex(i)); },
     [](QVList &l, const QVariant &v, quint32 i) { l.setForegroundOfColumnAtIndex(v.toBool(), i); }},
    {Look::BackgroundColor, ValueKind::Color, "changer la couleur de fond",
     // A column without a colour of its own compares with the colour it is
     // drawn on, so that it can take one.
     [](const QVList &l, quint32 i) {
         // columnLookOfColumnAtIndex hands out this fallback too, so a valid colour does not prove
         // that the column has its own. Choosing exactly the colour the column is drawn on counts
         // as no change in setColumnLook.
         const auto own = l.backgroundColorOfColumnAtIndex(i);
         return optionalVariant(own ? own : l.backgroundDrawingColorOfColumnAtIndexInDefault(i, true));
     },
     [](QVList &l, const QVariant &v, quint32 i) {
         l.setBackgroundColorOfColumnAtIndex(v.value<QVColorValue>(), i);
     }},
    {Look::Background, ValueKind::Switch, "changer la couleur de fond",
     [](const QVList &l, quint32 i) { return QVariant(l.backgroundOfColumnAtIndex(i)); },
     [](QVList &l, const QVariant &v, quint32 i) { l.setBackgroundOfColumnAtIndex(v.toBool(), i); }},
    {Look::Alternative, ValueKind::Number, "changer l'alternative de la colonne",
     [](const QVList &l, quint32 i) { return QVariant::fromValue(l.alternativeOfColumnAtIndex(i)); },
     [](QVList &l, const QVariant &v, quint32 i) { l.setAlternativeOfColumnAtIndex(v.toLongLong(), i); }},
};

const LookEntry &entryOf(Look look)
{
    for (const LookEntry &entry : kLooks)
        if (entry.look == look)
            return entry;
    // A look without a row in the table would read and write the header text font, so every look
    // passed in needs its own row.
    return kLooks[0];
}

// Both sides are converted to the type of the kind before they are compared, so the type each
// QVariant happens to hold does not count: a number held as int 2 equals one held as qint64 2.
bool sameValue(ValueKind kind, const QVariant &a, const QVariant &b)
{
    switch (kind) {
    case ValueKind::Font:
        return a.value<QVFontValue>() == b.value<QVFontValue>();
    case ValueKind::Color:
        return a.value<QVColorValue>() == b.value<QVColorValue>();
    case ValueKind::Switch:
        return a.toBool() == b.toBool();
    case ValueKind::Number:
        return a.toLongLong() == b.toLongLong();
    }
    return false;
}

// A value of the kind the look takes; invalid when it is not one.
QVariant valueOfKind(ValueKind kind, const QVariant &value)
{
    switch (kind) {
    case ValueKind::Font:
        return value.canConvert<QVFontValue>() ? value : QVariant();
    case ValueKind::Color:
        return value.canConvert<QVColorValue>() ? value : QVariant();
    case ValueKind::Switch:
        // Switches and numbers are stored in one normal form, so the step writes a real bool even
        // when it was given the integer 1. Fonts and colours pass through as they came.
        return value.canConvert<bool>() ? QVariant(value.toBool()) : QVariant();
    case ValueKind::Number:
        return value.canConvert<qint64>() ? QVariant::fromValue(value.toLongLong()) : QVariant();
    }
    return {};
}

// A column's own attributes as they were, to give back whole on undo.
struct OwnAttributes
{
    // Columns are named by identifier, not by index, because they may have moved or gone by the
    // time the step is undone or redone.
    QString identifier;
    // The whole set is kept, not just the look that changes, so that undo need not know which keys
    // a setter writes.
    QVariantMap before;
    // The column had no attributes at all (none stored, not an empty set).
    bool none = false;
};

// This is the undo half of setColumnLook. A column that is no longer in the list is skipped, and
// the others are still restored.
void restoreOwnAttributes(QVList &list, const OwnAttributes &own)
{
    const quint32 at = list.indexOfColumnWithIdentifier(own.identifier);
    if (at == kQVNotFound)
        return;
    const QVColumnPatternPtr pattern = list.columnPatternAtIndex(at);
    if (!pattern)
        return;
    // Keys of both the old and the present set are visited, so that attributes added since are
    // taken back too. With {a: 1} before and {a: 2, b: 3} now, a is written back as 1 and b gets
    // an invalid QVariant, since the old set has no b.
    QSet<QString> keys(own.before.keyBegin(), own.before.keyEnd());
    // Called on a temporary map, asKeyValueRange takes the map over, which keeps it alive for the
    // whole loop.
    for (const auto &[key, value] :
         pattern->currentPatternAttributes().value_or(QVariantMap()).asKeyValueRange())
        keys.insert(key);
    for (const QString &key : keys)
        list.setCurrentPatternColumnAttribute(at, key, own.before.value(key));
    // A column that had none gets none back, not an empty set: undo gives
    // back the very presentation, as the document stores it.
    if (own.none)
        pattern->setCurrentPatternAttributes(std::nullopt);
}

// A column without a pattern and one without a stored set both give an empty map here, which is
// why setColumnLook records that case separately in OwnAttributes::none.
QVariantMap ownAttributesOf(const QVList &list, quint32 column)
{
    const QVColumnPatternPtr pattern = list.columnPatternAtIndex(column);
    return pattern ? pattern->currentPatternAttributes().value_or(QVariantMap()) : QVariantMap();
}

} // namespace

// An index past the visible columns gives an invalid QVariant, the same answer as a look the
// column has no value for.
QVariant QVListDocument::columnLookOfColumnAtIndex(ColumnLook look, quint32 visibleIndex) const
{
    if (visibleIndex >= mList->numberOfVisibleColumns())
        return {};
    return entryOf(look).get(*mList, visibleIndex);
}

// Applies one value to the concerned columns as a single undoable step. It returns false, and
// leaves nothing to undo, when the value is not of the look's kind or no column would change.
bool QVListDocument::setColumnLook(ColumnLook look, const QVariant &given)
{
    const LookEntry &entry = entryOf(look);
    const QVariant value = valueOfKind(entry.kind, given);
    if (!value.isValid())
        return false;
    // This comes after the check of the value, so that a refused value leaves an open edit alone,
    // and before any column is read, so that the state kept for undo is the one after the edit has
    // ended.
    endOrCancelEditing();
    // The columns that change: those with a value that differs.
    std::vector<OwnAttributes> changed;
    for (quint32 column : concernedColumns()) {
        const QVariant present = entry.get(*mList, column);
        // Only columns that really differ enter the step. If a switch is on, off and off in three
        // columns and is to be turned on, two are recorded, and undo does not touch the first.
        if (!present.isValid() || sameValue(entry.kind, present, value))
            continue;
        const QVColumnPatternPtr pattern = mList->columnPatternAtIndex(column);
        // The snapshot has to be taken before the step runs, because the setters write into the
        // very attributes it copies.
        changed.push_back({mList->identifierOfColumnAtIndex(column), ownAttributesOf(*mList, column),
                           !pattern || !pattern->currentPatternAttributes()});
    }
    if (changed.empty())
        return false;
    // Copies of the step share this list. It is const because undo and redo go through it again
    // and again, and none of them may use it up.
    auto columns = std::make_shared<const std::vector<OwnAttributes>>(std::move(changed));
    ColumnChange change = [this, columns, value, set = entry.set](bool forward) {
        for (const OwnAttributes &own : *columns) {
            if (!forward) {
                restoreOwnAttributes(*mList, own);
                continue;
            }
            // The index is looked up at each run, since the one found while collecting may no
            // longer fit at a redo.
            const quint32 at = mList->indexOfColumnWithIdentifier(own.identifier);
            if (at != kQVNotFound)
                set(*mList, value, at);
        }
    };
    // The look commands mark the presentation changed and let the task
    // follow its style bit; the alternative follows the presentation's rule.
    std::optional<DirtyFlags> flags;
    // For the alternative the flags stay empty. For the other looks the task's answer is asked
    // here, before the step changes anything, and travels with it.
    if (look != ColumnLook::Alternative) {
        DirtyFlags own;
        own.component = DirtyComponent::Presentation;
        own.newComponent = true;
        own.newTask = currentTaskCheckFlagsDirty(QVTask::StyleFlag);
        flags = own;
    }
    return runColumnSteps(entry.actionKey, {std::move(change)}, RefreshLayout, {}, true, flags);
}

// Sets two attributes of one column in one step, so that a single undo takes back both. If just
// one of them differs, both are still written; it returns false when neither does or the column is
// not visible.
bool QVListDocument::changeColumnCurrentPatternAttribute2(quint32 visibleIndex, const QString &name1,
                                                          const QVariant &value1, const QString &name2,
                                                          const QVariant &value2)
{
    endOrCancelEditing();
    if (visibleIndex >= mList->numberOfVisibleColumns())
        return false;
    if (mList->currentPatternColumnAttribute(visibleIndex, name1) == value1 &&
        mList->currentPatternColumnAttribute(visibleIndex, name2) == value2)
        return false;
    // Holds what the next run will write; after the run it holds what was there before.
    struct Swap
    {
        QString identifier;
        std::vector<std::pair<QString, QVariant>> values;
    };
    auto swap = std::make_shared<Swap>(
        Swap{mList->identifierOfColumnAtIndex(visibleIndex), {{name1, value1}, {name2, value2}}});
    // The direction is ignored because a swap is its own inverse. With 1 in the column and 2 kept
    // here, the first run writes 2 and keeps 1, undo writes 1 and keeps 2, and redo starts over.
    ColumnChange change = [this, swap](bool) {
        const quint32 at = mList->indexOfColumnWithIdentifier(swap->identifier);
        if (at == kQVNotFound)
            return;
        // Both present values are read before either is written. Were the two names the same,
        // reading in between would keep the first new value instead of the old one, and undo would
        // give back the wrong state.
        std::vector<QVariant> present;
        for (const auto &[name, value] : swap->values)
            present.push_back(mList->currentPatternColumnAttribute(at, name));
        for (const auto &[name, value] : swap->values)
            mList->setCurrentPatternColumnAttribute(at, name, value);
        // The positions match because present was filled in the order of values.
        for (size_t i = 0; i < present.size(); ++i)
            swap->values[i].second = present[i];
    };
    return runColumnSteps("changer l'attribut de presentation", {std::move(change)}, RefreshLayout, {},
                          false);
}

bool QVListDocument::changeCurrentPatternAttribute(const QString &name, const QVariant &value,
                                                   bool adjustBackgroundImage)
{
    endOrCancelEditing();
    return commitStyleAttributes({{name, value}}, "changer l'attribut de presentation",
                                 adjustBackgroundImage);
}

// Both attributes go to one commit; setSelectedRowsFont uses this to turn a text switch on
// together with its font.
bool QVListDocument::changeCurrentPatternAttribute2(const QString &name1, const QVariant &value1,
                                                    const QString &name2, const QVariant &value2,
                                                    bool adjustBackgroundImage)
{
    endOrCancelEditing();
    return commitStyleAttributes({{name1, value1}, {name2, value2}}, "changer l'attribut de presentation",
                                 adjustBackgroundImage);
}

bool QVListDocument::changeCurrentPatternAttribute3(const QString &name1, const QVariant &value1,
                                                    const QString &name2, const QVariant &value2,
                                                    const QString &name3, const QVariant &value3,
                                                    bool adjustBackgroundImage)
{
    endOrCancelEditing();
    return commitStyleAttributes({{name1, value1}, {name2, value2}, {name3, value3}},
                                 "changer l'attribut de presentation", adjustBackgroundImage);
}

// --- another presentation

// The presentation the step installs and the flags it puts; each
// application swaps them with the list's.
struct QVListDocument::UsePatternStep
{
    QVPatternPtr pattern;
    bool patternDirty = false;
    bool taskDirty = false;
};

// A null presentation is ignored, so the list keeps the one it has.
void QVListDocument::commitUsePattern(std::shared_ptr<QVPattern> pattern)
{
    if (!pattern)
        return;
    auto step = std::make_shared<UsePatternStep>();
    step->pattern = std::move(pattern);
    // The new presentation starts out unchanged. The flag of the one it replaces is not lost: the
    // first application moves it into the step.
    step->patternDirty = false;
    // Another presentation is a change of the task when the task records one.
    step->taskDirty = currentTaskCheckFlags(QVTask::PresentationFlag) || mList->isCurrentTaskDirty();
    applyUsePatternStep(step);
}

// Runs for the command itself and again for each undo and redo, swapping the list's presentation
// and flags with those in the step.
void QVListDocument::applyUsePatternStep(const std::shared_ptr<UsePatternStep> &step)
{
    endOrCancelEditing();
    // The present state is read before setCurrentPattern, so that the flags kept belong to the
    // presentation going out. If that one had unsaved changes, undo brings it back still marked as
    // changed.
    QVPatternPtr present = mList->currentPattern();
    const bool patternDirty = mList->isCurrentPatternDirty();
    const bool taskDirty = mList->isCurrentTaskDirty();
    mList->setCurrentPattern(step->pattern);
    mList->setCurrentPatternDirty(step->patternDirty);
    mList->setCurrentTaskDirty(step->taskDirty);
    step->pattern = std::move(present);
    step->patternDirty = patternDirty;
    step->taskDirty = taskDirty;
    // The same step object is registered again, and it now holds the replaced presentation, so
    // running it reverses what was just done.
    registerStep([this, step] { applyUsePatternStep(step); }, "utiliser la presentation");
    // Other columns show, with other totals.
    updateTableViewColumns();
    adjustTotals();
    adjustBreaks();
    // Listeners are told only once the columns, totals and breaks have been brought up to date, so
    // what they read already fits the new presentation.
    announce(QVDocumentChange::of(QVDocumentChange::Columns));
    announce(QVDocumentChange::of(QVDocumentChange::Presentation));
    announce(QVDocumentChange::of(QVDocumentChange::Totals));
    announce(QVDocumentChange::of(QVDocumentChange::BreakValues));
}
