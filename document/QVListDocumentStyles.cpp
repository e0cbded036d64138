// The style commands: making a style current (use, new, revert), saving the
// current style under a name into the list or the favourites, deleting a
// style, and giving one to tasks.
//
// The favourites belong to every document: what a save or a deletion does
// there is not taken back by the document's undo (the store tells every
// document of its changes), but the list's own styles, the current style
// and its changed flag, and the tasks that took the style are.
#include "document/QVListDocument.h"
#include "document/QVListDocumentTaskFields.h"

#include "model/QVBuiltInStyles.h"
#include "model/QVList.h"
#include "model/QVPreferredStyles.h"
#include "model/QVTask.h"
#include "model/QVTaskFolder.h"
#include "platform/QVBundle.h"
#include "platform/QVUserDefaults.h"
#include "values/QVLocalization.h"

#include <QHash>

#include <optional>

using QVLocalized::text;

namespace {

constexpr int kFrench = 2;

QVPreferredStyles &favorites()
{
    return QVPreferredStyles::sharedManager();
}

QVBuiltInStyles &builtIns()
{
    return QVBuiltInStyles::sharedManager();
}

// The list's style of that name and identifier (the name alone when the
// identifier is missing).
QVStylePtr listStyleOf(const QVList &list, const QVStyle &style)
{
    return list.styleWithNameInStyleID(style.styleName(), style.styleID());
}

bool sameNameAndID(const QVStyle &a, const QVStyle &b)
{
    // Two missing identifiers are not the same identifier.
    return a.styleName() == b.styleName() && !a.styleID().isNull() && a.styleID() == b.styleID();
}

} // namespace

QString QVListDocument::untitledStyleName()
{
    return QVBundle::mainBundle().localizedStringForKeyValueTable(
        QStringLiteral("Decor sans titre"), QStringLiteral("#"), QStringLiteral("Unlocalizable"));
}

bool QVListDocument::isUntitledStyleName(const QString &name)
{
    return name.isEmpty() || name == untitledStyleName();
}

QString QVListDocument::styleDisplayName(const QVStyle &style)
{
    if (style.origin() == QVStyle::BuiltInOrigin &&
        QVLocalization::sharedManager().currentLanguage() != kFrench)
        return style.localizedStyleName();
    return style.styleName();
}

QString QVListDocument::shownStyleName(const QVStyle &style)
{
    // The untitled style keeps its stored name, which marks it; a person
    // reads it in the running language.
    if (isUntitledStyleName(style.styleName()))
        return text("Decor sans nom");
    if (QVLocalization::sharedManager().currentLanguage() == kFrench)
        return style.styleName();
    // A list's copy of a built-in style bears its name and identifier: it
    // shows the built-in style's translated name, as the menus do.
    const bool builtIn =
        style.origin() == QVStyle::BuiltInOrigin ||
        (!style.styleID().isNull() &&
         QVBuiltInStyles::sharedManager().styleWithNameInStyleID(style.styleName(), style.styleID()));
    return builtIn ? style.localizedStyleName() : style.styleName();
}

// --- using a style

QVListDocument::StyleChoice QVListDocument::styleChoice(const QVStylePtr &style) const
{
    if (!style)
        return StyleChoice::Nothing;
    const QVStylePtr &current = mList->currentStyle();
    if (!mList->isCurrentStyleDirty() && current && sameNameAndID(*current, *style))
        return StyleChoice::Nothing;
    return newStyleChoice();
}

QVListDocument::StyleChoice QVListDocument::newStyleChoice() const
{
    if (!mList->isCurrentStyleDirty() ||
        !QVUserDefaults::boolValueForKeyInDefaultValue(QString::fromLatin1(kSaveDecorConfirmationKey), true))
        return StyleChoice::Use;
    return StyleChoice::ConfirmSave;
}

// What a use of a style replaces; applying swaps it with the list's.
struct QVListDocument::StyleUseStep
{
    QVStylePtr style;
    bool styleDirty = false;
    bool taskDirty = false;
    // The list's styles to put back; none the first time, when making the
    // style current carries it in them as it must.
    std::optional<QVStyleArray> styles;
    // The display type to show with it; none: the display type is left alone.
    std::optional<quint32> displayType;
};

bool QVListDocument::commitUseStyle(const QVStylePtr &style, quint32 displayType)
{
    if (!style)
        return false;
    endOrCancelTaskEditing();
    auto step = std::make_shared<StyleUseStep>();
    step->style = style->mutableCopy();
    step->styleDirty = false;
    // The task changes with the style it keeps, or when it keeps nothing.
    const QVTaskPtr &task = mList->currentTask();
    const quint32 flags = task ? task->taskFlags() : 0;
    step->taskDirty = mList->isCurrentTaskDirty() || flags == 0 || (flags & QVTask::StyleFlag);
    if (displayType != 0)
        step->displayType = displayType;
    applyStyleUseStep(step);
    return true;
}

void QVListDocument::showDisplayTypeForStyle(quint32 type)
{
    // The style's own step gives the former type back: no step of its own.
    setDisplayType(type, false);
}

void QVListDocument::applyStyleUseStep(const std::shared_ptr<StyleUseStep> &step)
{
    QVList &list = *mList;
    QVStylePtr style = list.currentStyle();
    const bool styleDirty = list.isCurrentStyleDirty();
    const bool taskDirty = list.isCurrentTaskDirty();
    QVStyleArray styles = list.styles();
    list.setCurrentStyle(step->style);
    list.setCurrentStyleDirty(step->styleDirty);
    list.setCurrentTaskDirty(step->taskDirty);
    if (step->styles)
        list.setStyles(*step->styles);
    step->style = std::move(style);
    step->styleDirty = styleDirty;
    step->taskDirty = taskDirty;
    step->styles = std::move(styles);
    if (step->displayType) {
        const quint32 shown = list.listDisplayType();
        if (shown != *step->displayType)
            showDisplayTypeForStyle(*step->displayType);
        step->displayType = shown;
    }
    registerStep([this, step] { applyStyleUseStep(step); }, "utiliser le style");
    announce(QVDocumentChange::of(QVDocumentChange::Style));
    announce(QVDocumentChange::of(QVDocumentChange::Task));
}

// --- reverting

QVStylePtr QVListDocument::styleToRevertTo() const
{
    const QVStylePtr &current = mList->currentStyle();
    if (!current || current->styleName().isEmpty())
        return std::make_shared<QVStyle>();
    const QString name = current->styleName();
    const QString identifier = current->styleID();
    if (QVStylePtr found = builtIns().styleWithNameInStyleID(name, identifier))
        return found;
    if (QVStylePtr found = favorites().styleWithNameInStyleID(name, identifier))
        return found;
    if (QVStylePtr found = listStyleOf(*mList, *current))
        return found;
    return isUntitledStyleName(name) ? std::make_shared<QVStyle>() : current;
}

bool QVListDocument::revertStyle()
{
    if (!endEditing())
        return false;
    return commitUseStyle(styleToRevertTo()->mutableCopy());
}

bool QVListDocument::canRevertCurrentStyle() const
{
    if (!mList->isCurrentStyleDirty())
        return false;
    const QVStylePtr &current = mList->currentStyle();
    if (!current || isUntitledStyleName(current->styleName()))
        return true;
    const QString name = current->styleName();
    const QString identifier = current->styleID();
    return builtIns().styleWithNameInStyleID(name, identifier) ||
           favorites().styleWithNameInStyleID(name, identifier) || listStyleOf(*mList, *current);
}

bool QVListDocument::canDeleteCurrentStyle() const
{
    const QVStylePtr &current = mList->currentStyle();
    if (mList->isCurrentStyleDirty() || !current || current->styleName().isEmpty())
        return false;
    if (current->styleWorkingFlags() & QVStyle::kOriginBuiltIn)
        return false;
    // Only a style one of the user's collections holds can leave it.
    return current->origin() == QVStyle::FavoriteOrigin
               ? favorites().styleWithNameInStyleID(current->styleName(), current->styleID()) != nullptr
               : listStyleOf(*mList, *current) != nullptr;
}

// --- saving

quint32 QVListDocument::currentStyleSaveFlags() const
{
    const QVStylePtr &current = mList->currentStyle();
    if (current && current->origin() == QVStyle::FavoriteOrigin &&
        favorites().styleWithNameInStyleID(current->styleName(), current->styleID()))
        return QVStyle::kSaveToFavorites;
    return 0;
}

QVListDocument::StyleSaveProposal QVListDocument::styleSaveProposal() const
{
    StyleSaveProposal proposal;
    const QVStylePtr &current = mList->currentStyle();
    proposal.flags = currentStyleSaveFlags();
    proposal.name = current ? current->styleName() : QString();
    const QString untitled = text("Decor sans nom");
    if (isUntitledStyleName(proposal.name))
        proposal.name = untitled;
    if (proposal.name == untitled) {
        const QString format = text("Decor sans nom X");
        for (int n = 1;; ++n) {
            const QString candidate = format.contains(QLatin1String("%d"))
                                          ? QString(format).replace(QLatin1String("%d"), QString::number(n))
                                          : format.arg(n);
            if (!mList->styleWithName(candidate)) {
                proposal.name = candidate;
                break;
            }
        }
    } else if (current) {
        proposal.name = styleDisplayName(*current);
    }
    proposal.listNames = mList->stylesNames();
    proposal.favoriteNames = favorites().stylesNames();
    proposal.builtInNames = builtIns().stylesNames();
    proposal.reservedNames = {text("Personnalise"), untitledStyleName()};
    return proposal;
}

std::optional<std::pair<QString, quint32>> QVListDocument::recordStyleTarget() const
{
    const QVStylePtr &current = mList->currentStyle();
    if (!current || isUntitledStyleName(current->styleName()))
        return std::nullopt;
    return std::make_pair(styleDisplayName(*current), currentStyleSaveFlags());
}

// What a save replaces in the list: the current style, its changed flag and
// the list's styles; the tasks that recorded the style have their fields.
struct QVListDocument::StyleSaveStep
{
    QVStylePtr style;
    bool styleDirty = false;
    QVStyleArray styles;
    std::vector<TaskFields> tasks;
    bool toFavorites = false;
    bool forward = false; // applying it next does the save again
};

bool QVListDocument::commitSaveStyle(const QString &name, quint32 flags, QVError *error)
{
    if (name.isEmpty() || !endEditing())
        return false;
    QVList &list = *mList;
    auto step = std::make_shared<StyleSaveStep>();
    step->style = list.currentStyle() ? list.currentStyle()->mutableCopy() : nullptr;
    step->styleDirty = list.isCurrentStyleDirty();
    step->styles = list.styles();
    step->toFavorites = (flags & QVStyle::kSaveToFavorites) != 0;
    const QString identifier = list.currentStyle() ? list.currentStyle()->styleID() : QString();
    const QVStyleArray favoritesBefore = favorites().styles();
    // A refusal of the favourites is told by the window and undone below:
    // the storage alert, which says the change holds until the program
    // quits, would contradict it.
    const bool tells = favorites().tellsWriteFailures();
    favorites().setTellsWriteFailures(false);
    const bool stored = list.saveCurrentStyleWithNameInFlags(name, flags);
    favorites().setTellsWriteFailures(tells);
    if (!stored) {
        // The favourites refused the style: the list and the favourites
        // stay as they were, and the style keeps its unsaved changes.
        if (error)
            *error = favorites().lastError();
        favorites().restoreStyles(favoritesBefore);
        list.setCurrentStyle(step->style);
        list.setCurrentStyleDirty(step->styleDirty);
        list.setStyles(step->styles);
        announce(QVDocumentChange::of(QVDocumentChange::Style));
        return false;
    }
    list.setCurrentStyleDirty(false);
    const QVStylePtr saved = list.currentStyle();
    // The tasks that recorded the style under its identifier take the saved one.
    if (!identifier.isNull()) {
        for (const QVTaskPtr &task : list.tasks()) {
            const QVStylePtr &recorded = task->taskStyle();
            if (task->taskID().isEmpty() || !(task->taskFlags() & QVTask::StyleFlag) || !recorded ||
                recorded->styleID() != identifier || recorded->origin() != saved->origin())
                continue;
            TaskFields fields(task);
            fields.style = saved->mutableCopy();
            fields.swap();
            step->tasks.push_back(std::move(fields));
        }
    }
    // The step holds what comes back when it is undone.
    registerStep([this, step] { applyStyleSaveStep(step); }, "enregistrer le style");
    announce(QVDocumentChange::of(QVDocumentChange::Style));
    announce(QVDocumentChange::of(QVDocumentChange::Task));
    return true;
}

void QVListDocument::applyStyleSaveStep(const std::shared_ptr<StyleSaveStep> &step)
{
    QVList &list = *mList;
    QVStylePtr style = list.currentStyle();
    const bool dirty = list.isCurrentStyleDirty();
    QVStyleArray styles = list.styles();
    list.setCurrentStyle(step->style);
    list.setCurrentStyleDirty(step->styleDirty);
    list.setStyles(step->styles);
    step->style = std::move(style);
    step->styleDirty = dirty;
    step->styles = std::move(styles);
    for (TaskFields &fields : step->tasks)
        fields.swap();
    step->forward = !step->forward;
    // Redone, a save into the favourites that another document took out
    // since puts it back there.
    if (!step->forward && step->toFavorites && list.currentStyle()) {
        const QVStyle &current = *list.currentStyle();
        if (!favorites().styleWithNameInStyleID(current.styleName(), current.styleID()))
            favorites().addStyle(current.mutableCopy());
    }
    registerStep([this, step] { applyStyleSaveStep(step); }, "enregistrer le style");
    announce(QVDocumentChange::of(QVDocumentChange::Style));
    announce(QVDocumentChange::of(QVDocumentChange::Task));
}

// --- deleting

QVListDocument::StyleDeletionCheck QVListDocument::styleDeletionCheck(const QVStylePtr &style) const
{
    StyleDeletionCheck check;
    if (!style)
        return check;
    if (const QVTaskPtr task = mList->taskWithStyleNameInStyleID(style->styleName(), style->styleID())) {
        check.asks = true;
        check.taskName = task->taskName();
        return check;
    }
    check.asks =
        QVUserDefaults::boolValueForKeyInDefaultValue(QString::fromLatin1(kDeleteDecorConfirmationKey), true);
    return check;
}

// A deleted style and where it was: applying it takes it out or puts it back.
struct QVListDocument::StyleDeleteStep
{
    QVStylePtr style;
    bool fromFavorites = false;
    bool present = true;
    // A favourite leaves with the list's copy of it (same name and
    // identifier): the list's styles on the other side of the step, so
    // that undo puts the copy back where it stood.
    std::optional<QVStyleArray> otherListStyles;
};

bool QVListDocument::commitDeleteStyle(const QVStylePtr &chosen)
{
    if (!chosen || !endEditing())
        return false;
    // Never the built-in styles: they belong to the program.
    if (chosen->origin() == QVStyle::BuiltInOrigin)
        return false;
    auto step = std::make_shared<StyleDeleteStep>();
    step->fromFavorites = chosen->origin() == QVStyle::FavoriteOrigin;
    step->style = step->fromFavorites
                      ? favorites().styleWithNameInStyleID(chosen->styleName(), chosen->styleID())
                      : listStyleOf(*mList, *chosen);
    if (!step->style)
        return false;
    if (step->fromFavorites)
        if (const QVStylePtr copy = listStyleOf(*mList, *step->style)) {
            QVStyleArray without = mList->styles();
            QVStyleStore::removeStyleFrom(without, copy);
            step->otherListStyles = std::move(without);
        }
    applyStyleDeleteStep(step);
    return true;
}

void QVListDocument::applyStyleDeleteStep(const std::shared_ptr<StyleDeleteStep> &step)
{
    const QVStyle &style = *step->style;
    if (step->fromFavorites) {
        // The list first: the favourites' notification finds it as it ends.
        if (step->otherListStyles) {
            QVStyleArray present = mList->styles();
            mList->setStyles(std::move(*step->otherListStyles));
            step->otherListStyles = std::move(present);
        }
        if (step->present)
            favorites().removeStyleWithNameInStyleID(style.styleName(), style.styleID());
        else
            favorites().addStyle(step->style);
    } else {
        QVStyleArray styles = mList->styles();
        if (step->present)
            QVStyleStore::removeStyleFrom(styles, step->style);
        else
            QVStyleStore::addStyleTo(styles, step->style);
        mList->setStyles(std::move(styles));
    }
    step->present = !step->present;
    registerStep([this, step] { applyStyleDeleteStep(step); }, "supprimer le style");
    announce(QVDocumentChange::of(QVDocumentChange::Style));
    announce(QVDocumentChange::of(QVDocumentChange::Task));
}

// --- giving a style to tasks

bool QVListDocument::commitApplyStyleToTasks(const QVStylePtr &style, const QStringList &names)
{
    if (!style)
        return false;
    return applyComponentToTasks(
        QVTask::StyleFlag,
        [&style](TaskFields &changed) {
            changed.style = style->mutableCopy();
            changed.styleDirty = false;
        },
        names, true);
}

bool QVListDocument::commitApplyLabelToTasks(const QVLabelPtr &label, const QStringList &names)
{
    if (!label)
        return false;
    // The list's data is not saved by giving a task a design: its changed
    // flag stays as it was.
    return applyComponentToTasks(
        QVTask::LabelFlag,
        [&label](TaskFields &changed) {
            changed.label = label->mutableCopy();
            changed.labelDirty = false;
        },
        names, false);
}

bool QVListDocument::commitApplySheetToTasks(const QVSheetPtr &sheet, const QStringList &names)
{
    if (!sheet)
        return false;
    return applyComponentToTasks(
        QVTask::SheetFlag,
        [&sheet](TaskFields &changed) {
            changed.sheet = sheet->mutableCopy();
            changed.sheetDirty = false;
        },
        names, false);
}

bool QVListDocument::applyComponentToTasks(quint32 component, const std::function<void(TaskFields &)> &set,
                                           const QStringList &names, bool clearsListDirty)
{
    endOrCancelTaskEditing();
    const QVTaskPtr &current = mList->currentTask();
    const QString currentName = current ? current->taskName() : QString();
    std::vector<TaskFields> fields;
    fields.reserve(size_t(names.size()));
    QVTaskPtr currentDestination;
    const auto give = [&](const QVTaskPtr &task) {
        TaskFields changed(task, component);
        set(changed);
        changed.flags |= component;
        if (task->taskName() == currentName)
            currentDestination = task;
        fields.push_back(std::move(changed));
    };
    // The first task of a name takes it. The names mostly come in the
    // folder's order (the sheet lists them so): one pass side by side finds
    // them; otherwise one table does, so that many tasks cost no more than
    // one each.
    const std::vector<QVTaskFolderPtr> &nodes = mList->taskFolder()->children();
    const auto isTask = [](const QVTaskFolderPtr &node) {
        return node->type() == QVTaskFolder::TaskType && node->task();
    };
    std::vector<const QVTaskPtr *> inOrder;
    inOrder.reserve(size_t(names.size()));
    {
        qsizetype next = 0;
        for (const QVTaskFolderPtr &node : nodes) {
            if (next == names.size())
                break;
            if (!isTask(node))
                continue;
            if (node->task()->taskName() == names[next]) {
                inOrder.push_back(&node->task());
                ++next;
            }
        }
        if (next != names.size())
            inOrder.clear();
    }
    if (!inOrder.empty() || names.isEmpty()) {
        for (const QVTaskPtr *task : inOrder)
            give(*task);
    } else {
        QHash<QString, bool> wanted;
        wanted.reserve(names.size());
        for (const QString &name : names)
            wanted.insert(name, true);
        for (const QVTaskFolderPtr &node : nodes) {
            if (!isTask(node))
                continue;
            const auto found = wanted.find(node->task()->taskName());
            if (found == wanted.end())
                continue;
            wanted.erase(found);
            give(node->task());
        }
    }
    if (fields.empty())
        return false;
    return runTaskFieldsStep("appliquer le decor", currentDestination, std::move(fields), clearsListDirty);
}
