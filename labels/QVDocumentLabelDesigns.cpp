// Using, saving, reverting and deleting label designs: each change is one
// undo step holding what it replaced, so that the same step undoes and
// redoes it. Replacing a changed design asks first when the user default
// asks.
#include "labels/QVDocumentLabel.h"

#include "document/QVDisplayType.h"
#include "document/QVListDocument.h"
#include "labels/QVDesignController.h"
#include "labels/QVLabelGraphicView.h"
#include "labels/QVLabelViewerGraphicView.h"
#include "model/QVBuiltInLabels.h"
#include "model/QVLabel.h"
#include "model/QVList.h"
#include "model/QVPreferredLabels.h"
#include "model/QVTask.h"
#include "platform/QVBundle.h"
#include "platform/QVNotificationCenter.h"
#include "platform/QVUndoManager.h"
#include "platform/QVUserDefaults.h"
#include "values/gui/QVAlert.h"
#include "values/gui/QVSheetPresenter.h"
#include "window/QVDocument.h"
#include "window/sheets/QVGetALabelName.h"

#include <QMainWindow>

struct QVDocumentLabel::UseStep
{
    QVLabelPtr next;     // the design made current
    QVLabelPtr previous; // the one it replaced
    bool previousDirty = false;
    bool previousTaskDirty = false;
    quint32 displayType = 0; // shown after the change, 0 for no switch
};

struct QVDocumentLabel::SaveStep
{
    QString name;
    quint32 flags = 0;
    QVLabelPtr current;                                // the current design before the save
    QVLabelPtr replaced;                               // the list's design of that name before
    std::vector<std::pair<QString, QVLabelPtr>> tasks; // task id → its former design
};

struct QVDocumentLabel::DeleteStep
{
    QVLabelPtr design;
    quint32 origin = 0; // the stores it left
};

namespace {
constexpr quint32 kDesignsLabelComponent = 0x100000;
const char *kPreferredLabelsDidChange = "QVPreferredLabelsDidChangeNotification";
const char *kCurrentLabelDidChange = "QVCurrentLabelDidChangeNotification";

QString designText(const char *key, const char *french)
{
    return QVBundle::mainBundle().localizedStringForKeyValueTable(QString::fromUtf8(key),
                                                                  QString::fromUtf8(french));
}
} // namespace

QString QVDocumentLabel::untitledName()
{
    return QVDesignController::untitledName();
}

bool QVDocumentLabel::isUntitled(const QVDesign *design)
{
    return QVDesignController::isUntitled(design);
}

void QVDocumentLabel::designsDidChange()
{
    QVNotificationCenter::defaultCenter().postNotificationName(QString::fromLatin1(kCurrentLabelDidChange),
                                                               &mDocument.listDocument().list());
    if (mDocument.qvDisplayType() == QVDisplayType::LabelEditor)
        labelEditorLoad();
    labelViewerUpdate();
    mController->graphicsDidChange();
    mDocument.designListsDidChange(3, true);
}

// --- using

void QVDocumentLabel::useLabel(const QVLabelPtr &design)
{
    if (!design || !mDocument.endEditing())
        return;
    QVList &list = mDocument.listDocument().editableList();
    const QVLabelPtr &current = list.currentLabel();
    if (!list.isCurrentLabelDirty() && current && current->labelName() == design->labelName() &&
        current->labelID() == design->labelID())
        return;
    if (mDocument.qvDisplayType() == QVDisplayType::LabelEditor) {
        labelGraphicView().cursorTimerStop();
        labelGraphicView().endEditing();
        labelGraphicView().clearSelectionWithoutUndo();
        labelEditorSave();
    }
    auto step = std::make_shared<UseStep>();
    step->next = design->mutableCopy();
    if (!list.isCurrentLabelDirty() ||
        !QVUserDefaults::boolValueForKeyInDefaultValue(
            QString::fromLatin1(QVDocument::kSaveDecorConfirmationKey), true)) {
        commitUseLabel(step);
        return;
    }
    QVAlert alert;
    alert.style = QVAlert::Style::Critical;
    alert.messageText = designText("Confirm_Save_Label_Title", "Enregistrer les modifications du décor ?");
    alert.informativeText =
        designText("Confirm_Save_Label_Message", "Sinon, vos modifications seront perdues.");
    alert.buttons = {{designText("Enregistrer", "Enregistrer"), QVAlert::DefaultReturn},
                     {designText("Ne pas enregistrer", "Ne pas enregistrer"), QVAlert::AlternateReturn},
                     {designText("Annuler", "Annuler"), QVAlert::OtherReturn}};
    QPointer<QVDocumentLabel> self(this);
    mDocument.sheetPresenter().beginAlert(alert, [self, step](int code) {
        if (!self)
            return;
        QVList &l = self->mDocument.listDocument().editableList();
        if (code == QVAlert::DefaultReturn) {
            const QVLabelPtr &q = l.currentLabel();
            if (isUntitled(q.get())) {
                self->saveLabel();
                return;
            }
            if (!self->commitSaveLabel(q->labelName(),
                                       q->origin() == QVDesign::FavoriteOrigin ? 0x10000000 : 0))
                return;
            self->commitUseLabel(step);
        } else if (code == QVAlert::AlternateReturn) {
            self->commitUseLabel(step);
        } else {
            self->designsDidChange();
        }
    });
}

void QVDocumentLabel::newLabel()
{
    if (!mDocument.endEditing())
        return;
    if (mDocument.qvDisplayType() == QVDisplayType::LabelEditor)
        labelEditorSave();
    auto design = std::make_shared<QVLabel>();
    // A new design is laid out on the current one's page.
    if (const QVLabelPtr &current = mDocument.listDocument().list().currentLabel())
        design->setLabelFormat(current->labelFormat());
    design->setLabelGraphics(QVDesign::Graphics());
    auto step = std::make_shared<UseStep>();
    step->next = design;
    step->displayType = QVDisplayType::LabelEditor;
    QVList &list = mDocument.listDocument().editableList();
    if (!list.isCurrentLabelDirty() ||
        !QVUserDefaults::boolValueForKeyInDefaultValue(
            QString::fromLatin1(QVDocument::kSaveDecorConfirmationKey), true)) {
        commitUseLabel(step);
        return;
    }
    // A changed design is asked about as for any other design.
    QVAlert alert;
    alert.style = QVAlert::Style::Critical;
    alert.messageText = designText("Confirm_Save_Label_Title", "Enregistrer les modifications du décor ?");
    alert.informativeText =
        designText("Confirm_Save_Label_Message", "Sinon, vos modifications seront perdues.");
    alert.buttons = {{designText("Enregistrer", "Enregistrer"), QVAlert::DefaultReturn},
                     {designText("Ne pas enregistrer", "Ne pas enregistrer"), QVAlert::AlternateReturn},
                     {designText("Annuler", "Annuler"), QVAlert::OtherReturn}};
    QPointer<QVDocumentLabel> self(this);
    mDocument.sheetPresenter().beginAlert(alert, [self, step](int code) {
        if (!self)
            return;
        if (code == QVAlert::DefaultReturn) {
            const QVLabelPtr &q = self->mDocument.listDocument().list().currentLabel();
            if (isUntitled(q.get())) {
                self->saveLabel();
                return;
            }
            if (!self->commitSaveLabel(q->labelName(),
                                       q->origin() == QVDesign::FavoriteOrigin ? 0x10000000 : 0))
                return;
            self->commitUseLabel(step);
        } else if (code == QVAlert::AlternateReturn) {
            self->commitUseLabel(step);
        } else {
            self->designsDidChange();
        }
    });
}

void QVDocumentLabel::commitUseLabel(const std::shared_ptr<UseStep> &step)
{
    QVListDocument &core = mDocument.listDocument();
    QVList &list = core.editableList();
    labelGraphicView().endEditing();
    labelGraphicView().clearSelectionWithoutUndo();
    if (mDocument.qvDisplayType() == QVDisplayType::LabelEditor)
        mController->editorSave();
    // Do and redo put `next` in place of `previous`; undo swaps them back.
    const QVLabelPtr going = list.currentLabel();
    const bool goingDirty = list.isCurrentLabelDirty();
    const bool goingTaskDirty = list.isCurrentTaskDirty();
    if (step->next)
        list.useCurrentLabel(step->next);
    else
        list.setCurrentLabel(nullptr);
    list.setCurrentLabelDirty(step->previousDirty);
    if (!step->previous) {
        // Doing: the design taken is clean; the task that records labels
        // (or records nothing yet) is changed.
        list.setCurrentLabelDirty(false);
        const QVTaskPtr &task = list.currentTask();
        if (!task || task->taskFlags() == 0 || (task->taskFlags() & kDesignsLabelComponent))
            list.setCurrentTaskDirty(true);
    } else {
        list.setCurrentTaskDirty(step->previousTaskDirty);
    }
    // The step now holds the way back.
    auto back = std::make_shared<UseStep>();
    back->next = going;
    back->previous = list.currentLabel();
    back->previousDirty = goingDirty;
    back->previousTaskDirty = goingTaskDirty;
    labelViewerGraphicView().setPoseNumber(1);
    labelViewerGraphicView().setPoseStart(1);
    mPosesDesign = list.currentLabel();
    QPointer<QVDocumentLabel> self(this);
    const quint32 shown = mDocument.qvDisplayType();
    back->displayType = step->displayType ? shown : 0;
    core.undoManager().registerUndo(
        [self, back] {
            if (self)
                self->commitUseLabel(back);
        },
        this);
    core.undoManager().setActionName(designText("utiliser le format", "utiliser le format"));
    designsDidChange();
    if (step->displayType && step->displayType != shown)
        mDocument.qvSetDisplayTypeUI32(step->displayType);
}

void QVDocumentLabel::revertLabel()
{
    if (!mDocument.endEditing())
        return;
    const QVLabelPtr &q = mDocument.listDocument().list().currentLabel();
    QVLabelPtr replacement;
    if (q && !q->labelName().isEmpty()) {
        replacement = QVBuiltInLabels::sharedManager().labelWithNameInLabelID(q->labelName(), q->labelID());
        if (!replacement)
            replacement =
                QVPreferredLabels::sharedManager().labelWithNameInLabelID(q->labelName(), q->labelID());
        if (!replacement)
            replacement =
                mDocument.listDocument().list().labelWithNameInLabelID(q->labelName(), q->labelID());
        if (!replacement)
            replacement = isUntitled(q.get()) ? std::make_shared<QVLabel>() : q;
    } else {
        replacement = std::make_shared<QVLabel>();
    }
    auto step = std::make_shared<UseStep>();
    step->next = replacement->mutableCopy();
    commitUseLabel(step);
}

bool QVDocumentLabel::canRevertCurrentLabel() const
{
    const QVList &list = mDocument.listDocument().list();
    if (!list.isCurrentLabelDirty())
        return false;
    const QVLabelPtr &q = list.currentLabel();
    if (!q || isUntitled(q.get()))
        return true;
    return QVBuiltInLabels::sharedManager().labelWithNameInLabelID(q->labelName(), q->labelID()) ||
           QVPreferredLabels::sharedManager().labelWithNameInLabelID(q->labelName(), q->labelID()) ||
           list.labelWithNameInLabelID(q->labelName(), q->labelID());
}

// --- saving

void QVDocumentLabel::saveLabel()
{
    if (!mDocument.endEditing())
        return;
    if (mDocument.qvDisplayType() == QVDisplayType::LabelEditor)
        mController->editorSave();
    const QVList &list = mDocument.listDocument().list();
    const QVLabelPtr &q = list.currentLabel();
    const quint32 flags =
        q && q->origin() == QVDesign::FavoriteOrigin &&
                QVPreferredLabels::sharedManager().labelWithNameInLabelID(q->labelName(), q->labelID())
            ? 0x10000000
            : 0;
    const QString unnamed = designText("Decor sans nom", "Décor sans nom");
    QString name = isUntitled(q.get()) ? unnamed : q->labelName();
    if (name == unnamed) {
        const QStringList used = list.labelsNames();
        const QString format = designText("Decor sans nom X", "Décor sans nom %d")
                                   .replace(QStringLiteral("%d"), QStringLiteral("%1"));
        for (int k = 1;; ++k) {
            const QString candidate = format.arg(k);
            if (!used.contains(candidate)) {
                name = candidate;
                break;
            }
        }
    }
    QVGetAName::Request request;
    request.message = designText("Nom du decor :", "Nom du décor :");
    request.okButtonLabel = designText("Memoriser", "Mémoriser");
    request.defaultName = name;
    QVNameValidation::DesignNames names;
    names.listNames = list.labelsNames();
    names.favoriteNames = QVPreferredLabels::sharedManager().designsNames();
    names.builtInNames = QVBuiltInLabels::sharedManager().designsNames();
    names.reservedNames = {designText("Personnalise", "Personnalisé"), untitledName()};
    request.reservedNames = names.reservedNames;
    auto *sheet = new QVGetALabelName(request, flags, names, &mDocument.mainWindow());
    QPointer<QVDocumentLabel> self(this);
    mDocument.sheetPresenter().beginSheet(sheet, [self, sheet](int code) {
        const QString chosen = sheet->name();
        const quint32 chosenFlags = sheet->labelFlags();
        sheet->deleteLater();
        if (!self)
            return;
        if (code == QDialog::Accepted)
            self->commitSaveLabel(chosen, chosenFlags);
        else
            self->designsDidChange();
    });
}

void QVDocumentLabel::recordLabel()
{
    if (mDocument.qvDisplayType() == QVDisplayType::LabelEditor)
        mController->editorSave();
    const QVLabelPtr &q = mDocument.listDocument().list().currentLabel();
    if (!isUntitled(q.get())) {
        const quint32 flags =
            q->origin() == QVDesign::FavoriteOrigin &&
                    QVPreferredLabels::sharedManager().labelWithNameInLabelID(q->labelName(), q->labelID())
                ? 0x10000000
                : 0;
        commitSaveLabel(q->labelName(), flags);
    } else {
        saveLabel();
    }
}

bool QVDocumentLabel::commitSaveLabel(const QString &name, quint32 flags)
{
    QVList &list = mDocument.listDocument().editableList();
    if (name.isEmpty() || !list.currentLabel())
        return false;
    auto step = std::make_shared<SaveStep>();
    step->name = name;
    step->flags = flags;
    step->current = list.currentLabel()->mutableCopy();
    if (const QVLabelPtr before = list.labelWithName(name))
        step->replaced = before->mutableCopy();
    const bool written = list.saveCurrentLabelWithNameInFlags(name, flags);
    list.setCurrentLabelDirty(false);
    const QVLabelPtr &saved = list.currentLabel();
    for (const QVTaskPtr &task : list.tasks()) {
        const QVLabelPtr former = task->taskLabel();
        if (task->taskID().isEmpty() || !(task->taskFlags() & kDesignsLabelComponent) || !former ||
            former->labelID() != saved->labelID() ||
            (former->labelWorkingFlags() & QVDesign::kOriginMask) !=
                (saved->labelWorkingFlags() & QVDesign::kOriginMask))
            continue;
        step->tasks.emplace_back(task->taskID(), former->mutableCopy());
        task->setTaskLabel(saved->mutableCopy());
    }
    QPointer<QVDocumentLabel> self(this);
    mDocument.listDocument().undoManager().registerUndo(
        [self, step] {
            if (self)
                self->applySave(step, false);
        },
        this);
    mDocument.listDocument().undoManager().setActionName(
        designText("enregistrer le format", "enregistrer le format"));
    if (flags & 0x10000000)
        QVNotificationCenter::defaultCenter().postNotificationName(
            QString::fromLatin1(kPreferredLabelsDidChange), &list);
    designsDidChange();
    if (!written) {
        // A store that could not be written: the list keeps its copy, the
        // user learns that the store did not.
        QVAlert alert;
        alert.style = QVAlert::Style::Warning;
        alert.messageText =
            designText("Label_Save_Store_Error_Title", "Le décor n'a pas pu être enregistré.");
        const QVError error = (flags & 0x20000000) ? QVBuiltInLabels::sharedManager().lastError()
                                                   : QVPreferredLabels::sharedManager().lastError();
        alert.informativeText = error.localizedDescription();
        alert.buttons = {{designText("OK", "OK"), QVAlert::DefaultReturn}};
        mDocument.sheetPresenter().beginAlert(alert, [](int) {});
    }
    return written;
}

void QVDocumentLabel::applySave(const std::shared_ptr<SaveStep> &step, bool forward)
{
    QVList &list = mDocument.listDocument().editableList();
    if (forward) {
        step->current = list.currentLabel() ? list.currentLabel()->mutableCopy() : nullptr;
        list.saveCurrentLabelWithNameInFlags(step->name, step->flags & ~quint32(0x30000000));
        list.setCurrentLabelDirty(false);
        for (auto &[id, design] : step->tasks)
            if (const QVTaskPtr task = list.taskWithID(id)) {
                const QVLabelPtr former = task->taskLabel();
                task->setTaskLabel(list.currentLabel()->mutableCopy());
                design = former;
            }
    } else {
        list.removeLabelWithName(step->name);
        if (step->replaced)
            list.addLabel(step->replaced);
        const QVLabelPtr saved = list.currentLabel();
        if (step->current)
            list.setCurrentLabel(step->current);
        step->current = saved;
        list.setCurrentLabelDirty(false);
        for (auto &[id, design] : step->tasks)
            if (const QVTaskPtr task = list.taskWithID(id)) {
                const QVLabelPtr now = task->taskLabel();
                task->setTaskLabel(design ? design->mutableCopy() : nullptr);
                design = now;
            }
    }
    QPointer<QVDocumentLabel> self(this);
    mDocument.listDocument().undoManager().registerUndo(
        [self, step, forward] {
            if (self)
                self->applySave(step, !forward);
        },
        this);
    mDocument.listDocument().undoManager().setActionName(
        designText("enregistrer le format", "enregistrer le format"));
    designsDidChange();
}

// --- deleting

bool QVDocumentLabel::canDeleteCurrentLabel() const
{
    const QVList &list = mDocument.listDocument().list();
    const QVLabelPtr &q = list.currentLabel();
    return !list.isCurrentLabelDirty() && q && !q->labelName().isEmpty() &&
           !(q->labelWorkingFlags() & QVDesign::kOriginBuiltIn);
}

void QVDocumentLabel::deleteCurrentLabel()
{
    if (const QVLabelPtr &q = mDocument.listDocument().list().currentLabel())
        deleteLabel(q);
}

void QVDocumentLabel::deleteLabel(const QVLabelPtr &design)
{
    if (!design || !mDocument.endEditing())
        return;
    auto step = std::make_shared<DeleteStep>();
    step->design = design->mutableCopy();
    const QVTaskPtr user =
        mDocument.listDocument().list().taskWithLabelNameInLabelID(design->labelName(), design->labelID());
    QString message;
    if (user) {
        message = designText("Confirm_Delete_Label_Message_Task", "La tâche « %@ » utilise ce décor.")
                      .replace(QStringLiteral("%@"), user->taskName());
    } else if (!QVUserDefaults::boolValueForKeyInDefaultValue(
                   QStringLiteral("gQVUserDefaultsDeleteDecorConfirmation"), true)) {
        applyDelete(step, true);
        return;
    } else {
        message = designText("Confirm_Delete_Label_Message", "Cette opération peut être annulée.");
    }
    QVAlert alert;
    alert.style = QVAlert::Style::Critical;
    alert.messageText = designText("Confirm_Delete_Label_Title", "Supprimer le décor « %@ » ?")
                            .replace(QStringLiteral("%@"), design->labelName());
    alert.informativeText = message;
    alert.buttons = {{designText("Supprimer", "Supprimer"), QVAlert::DefaultReturn},
                     {designText("Annuler", "Annuler"), QVAlert::AlternateReturn}};
    QPointer<QVDocumentLabel> self(this);
    mDocument.sheetPresenter().beginAlert(alert, [self, step](int code) {
        if (self && code == QVAlert::DefaultReturn)
            self->applyDelete(step, true);
    });
}

void QVDocumentLabel::applyDelete(const std::shared_ptr<DeleteStep> &step, bool forward)
{
    QVList &list = mDocument.listDocument().editableList();
    const QVLabelPtr &d = step->design;
    QVBuiltInLabels &builtIns = QVBuiltInLabels::sharedManager();
    QVPreferredLabels &favourites = QVPreferredLabels::sharedManager();
    if (forward) {
        step->origin = 0;
        if (builtIns.labelWithNameInLabelID(d->labelName(), d->labelID())) {
            builtIns.removeLabelWithNameInLabelID(d->labelName(), d->labelID());
            step->origin = QVDesign::kOriginBuiltIn;
        } else {
            if (favourites.labelWithNameInLabelID(d->labelName(), d->labelID())) {
                favourites.removeLabelWithNameInLabelID(d->labelName(), d->labelID());
                step->origin |= QVDesign::kOriginFavorite;
            }
            if (list.labelWithNameInLabelID(d->labelName(), d->labelID())) {
                list.removeLabelWithNameInLabelID(d->labelName(), d->labelID());
                step->origin |= QVDesign::kOriginList;
            }
        }
    } else {
        if (step->origin & QVDesign::kOriginBuiltIn) {
            builtIns.addLabel(d->mutableCopy());
        } else {
            if (step->origin & QVDesign::kOriginFavorite)
                favourites.addLabel(d->mutableCopy());
            if (step->origin & QVDesign::kOriginList)
                list.addLabelWithID(d->mutableCopy());
        }
    }
    QPointer<QVDocumentLabel> self(this);
    mDocument.listDocument().undoManager().registerUndo(
        [self, step, forward] {
            if (self)
                self->applyDelete(step, !forward);
        },
        this);
    mDocument.listDocument().undoManager().setActionName(
        designText("supprimer le format", "supprimer le format"));
    if (step->origin & QVDesign::kOriginFavorite)
        QVNotificationCenter::defaultCenter().postNotificationName(
            QString::fromLatin1(kPreferredLabelsDidChange), &list);
    designsDidChange();
}
