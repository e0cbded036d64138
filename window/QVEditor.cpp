/*
 * Keeps the table of editor factories and the behaviour editors share. makeEditor looks up a
 * factory and calls it; the editor hands its view to setView, and show and hide then move that
 * view in and out of a container, with mInSuperView telling which state holds. documentDidChange
 * turns one announcement into hook calls. A refused shouldHide stores the caller's command, which
 * resumeHeldCommand later runs once.
 */
#include "window/QVEditor.h"

#include "document/QVDocumentChange.h"

#include <QHash>
#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// A static inside the function is built on first use, so factories can be installed even during
// static initialisation of other files.
QHash<quint32, QVEditor::Factory> &factories()
{
    static QHash<quint32, QVEditor::Factory> all;
    return all;
}

} // namespace

QVEditor::QVEditor(QVDocumentHost &document) : mDocument(document) {}

QVEditor::~QVEditor()
{
    // Whatever it held goes with it.
    mHeldCommand = nullptr;
    // In a destructor this runs the base version, not a subclass's override. It takes the view out
    // of its container's layout before the view is deleted.
    hide();
    delete mView.data();
}

// On true the command is not kept and the caller goes on itself; on false the caller must stop, as
// the command will come back later. A newly held command replaces an earlier one.
bool QVEditor::shouldHide(std::function<void()> resume)
{
    if (shouldHide())
        return true;
    holdCommand(std::move(resume));
    return false;
}

bool QVEditor::shouldRelease(std::function<void()> resume)
{
    return shouldHide(std::move(resume));
}

void QVEditor::resumeHeldCommand()
{
    // The command may be held again by the editor it asks.
    std::function<void()> command = std::exchange(mHeldCommand, nullptr);
    if (command)
        command();
}

// The view is remembered even when the editor has no last key view yet; the Tab order is then left
// alone.
void QVEditor::setLastKeyViewNextKeyView(QWidget *view)
{
    mLastKeyViewNextKeyView = view;
    if (QWidget *last = lastKeyView(); last && view)
        QWidget::setTabOrder(last, view);
}

void QVEditor::documentDidChange(const QVDocumentChange &change)
{
    switch (change.kind) {
    case QVDocumentChange::Selection:
        listSelectionDidChange();
        break;
    // A component changed: the current task may be changed with it, and
    // the task's controls say so at once.
    case QVDocumentChange::Columns:
        columnsDidChange();
        currentPatternDidChange();
        currentTaskDidChange();
        break;
    case QVDocumentChange::Presentation:
        currentPatternDidChange();
        currentTaskDidChange();
        break;
    case QVDocumentChange::SortSearch:
        currentSortDidChange();
        currentSearchDidChange();
        currentTaskDidChange();
        break;
    case QVDocumentChange::Style:
        currentStyleDidChange();
        break;
    case QVDocumentChange::Task:
        currentTaskDidChange();
        break;
    // A whole new list runs the hooks of all the kinds above, with the selection last, after
    // columns and the rest are up to date.
    case QVDocumentChange::List:
        currentTaskDidChange();
        columnsDidChange();
        currentPatternDidChange();
        currentSortDidChange();
        currentSearchDidChange();
        currentStyleDidChange();
        listSelectionDidChange();
        break;
    default:
        break;
    }
}

// Giving the same view again must do nothing, or it would be deleted. A new view is not shown by
// this: show has to be called again.
void QVEditor::setView(QWidget *view)
{
    if (mView == view)
        return;
    hide();
    delete mView.data();
    mView = view;
}

// Does nothing while the view is already shown, even for another container; hide must come first.
// A layout made here stays with the container for the next view.
void QVEditor::show(QWidget *container)
{
    if (mInSuperView || !mView || !container)
        return;
    QLayout *layout = container->layout();
    if (!layout) {
        layout = new QVBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    mView->setParent(container);
    layout->addWidget(mView);
    mView->setGeometry(QRect(QPoint(0, 0), container->size()));
    mView->show();
    mInSuperView = true;
}

void QVEditor::hide()
{
    if (!mInSuperView)
        return;
    mInSuperView = false;
    // The view may have been destroyed along with its container; the guarded pointer is then null.
    if (!mView)
        return;
    if (QWidget *container = mView->parentWidget())
        if (QLayout *layout = container->layout())
            layout->removeWidget(mView);
    mView->hide();
    // Without a parent the view no longer dies with the container, and the editor can show it
    // again.
    mView->setParent(nullptr);
}

void QVEditor::setFactory(quint32 identification, Factory factory)
{
    if (factory)
        factories().insert(identification, std::move(factory));
    else
        factories().remove(identification);
}

bool QVEditor::hasFactory(quint32 identification)
{
    return factories().contains(identification);
}

// Gives null for an identification without a factory, so callers must check the result.
std::unique_ptr<QVEditor> QVEditor::makeEditor(quint32 identification, QVDocumentHost &document)
{
    const auto found = factories().constFind(identification);
    if (found == factories().constEnd() || !*found)
        return nullptr;
    return (*found)(document);
}
