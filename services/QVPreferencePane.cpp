/*
 * Gives a preference pane its view, built on first use, its name and icon, and its edited state.
 * That state is the modified flag of the controller's window, so panes of one controller share it;
 * without a window a pane reads as unedited. Edits made through changeSwitch record their undo
 * first, and saving or reverting later clears the flag.
 */
#include "services/QVPreferencePane.h"

#include "appearance/QVAmbianceManager.h"
#include "platform/QVBundle.h"
#include "platform/QVUndoManager.h"
#include "services/QVPreferencesController.h"
#include "values/gui/QVSafeImageReader.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QMainWindow>
#include <QWidget>

QVPreferencePane::QVPreferencePane() = default;

QVPreferencePane::~QVPreferencePane()
{
    // A view the window does not hold any more is the pane's own.
    if (mView && !mView->parent())
        delete mView.data();
}

QString QVPreferencePane::paneName() const
{
    const QString key = paneNameKey();
    return key.isEmpty() ? QString() : QVLocalizedString(key);
}

QString QVPreferencePane::paneClassName() const
{
    // The name is that of the object's runtime class, so a subclass needs Q_OBJECT to get its own;
    // the icon lookups depend on it.
    return QString::fromLatin1(metaObject()->className());
}

bool QVPreferencePane::shouldRelease()
{
    if (isEdited() && save())
        setEdited(false);
    return true;
}

bool QVPreferencePane::revertToSaved()
{
    // The undo actions hold values from before the reload, so they go last; undoing one afterwards
    // would bring back a discarded edit.
    load();
    setEdited(false);
    if (QVUndoManager *manager = undoManager())
        manager->removeAllActions();
    return true;
}

bool QVPreferencePane::canRevertDocumentToSaved() const
{
    return isEdited();
}

QVUndoManager *QVPreferencePane::undoManager() const
{
    return mController ? &mController->undoManager() : nullptr;
}

QIcon QVPreferencePane::paneIcon() const
{
    // The theme's picture first, at every resolution found beside it.
    const QIcon themed = QVAmbianceManager::sharedManager().iconWithName(paneClassName());
    if (!themed.isNull())
        return themed;
    const QVBundle &bundle = QVBundle::mainBundle();
    QString path = bundle.pathForImageResource(paneClassName());
    if (path.isEmpty())
        path = bundle.pathForResourceOfType(paneClassName(), QStringLiteral("svg"));
    return path.isEmpty() ? QIcon() : QVSafeImageReader::iconFromFile(path);
}

QWidget *QVPreferencePane::paneView()
{
    if (!mView) {
        mView = makeView();
        // The size the view was made for: its hint, or the size it is fixed at.
        if (mView)
            mView->ensurePolished();
        // The maximum is applied last, so it wins: a view fixed at 400 wide gives 400 whether its
        // hint is 300 or 520.
        if (mView)
            mMinSize = mView->sizeHint()
                           .expandedTo(mView->minimumSizeHint())
                           .expandedTo(mView->minimumSize())
                           .boundedTo(mView->maximumSize());
    }
    return mView;
}

bool QVPreferencePane::isEdited() const
{
    QMainWindow *window = mController ? mController->preferencesWindow() : nullptr;
    return window && window->isWindowModified();
}

void QVPreferencePane::setEdited(bool edited)
{
    if (QMainWindow *window = mController ? mController->preferencesWindow() : nullptr)
        window->setWindowModified(edited);
}

void QVPreferencePane::changeSwitch(bool &field, QCheckBox *button, bool value, bool dirty,
                                    const QString &undoName, std::function<void(bool old)> restore)
{
    if (value == field) {
        if (button)
            button->setChecked(field);
        return;
    }
    // Copied before the assignment below, since `field` is a reference: going from true to false,
    // the undo calls restore(true).
    const bool old = field;
    if (QVUndoManager *undo = undoManager()) {
        undo->registerUndo([restore = std::move(restore), old] { restore(old); }, this);
        undo->setActionName(undoName);
    }
    // Set before the button, whose toggled signal may call back here with the same value and then
    // stops at the equality test.
    field = value;
    if (button)
        button->setChecked(value);
    if (dirty)
        setEdited(true);
}
