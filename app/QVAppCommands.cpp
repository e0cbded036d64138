/*
 * Forwards application-wide commands to one shared set of callbacks. Each wrapper tests its
 * callback before the call, since calling an empty std::function throws. Without a callback,
 * actions do nothing or fall back, and questions get a fixed answer.
 */
#include "app/QVAppCommands.h"

#include "values/gui/QVKeyState.h"

namespace QVAppCommands {

namespace {
Commands &commands()
{
    static Commands installedCommands;
    return installedCommands;
}
} // namespace

// Replaces the whole set: a callback left empty in the new one is no longer installed, even if it
// was before.
void install(Commands newCommands)
{
    commands() = std::move(newCommands);
}

const Commands &installed()
{
    return commands();
}

void qvShowPreferences()
{
    if (commands().showPreferences)
        commands().showPreferences();
}

void qvShowPreferencePane(const QString &paneKey, bool deselect)
{
    if (commands().showPreferencePane)
        commands().showPreferencePane(paneKey, deselect);
    else
        qvShowPreferences();
}

void qvShowReleaseNotes()
{
    if (commands().showReleaseNotes)
        commands().showReleaseNotes();
}

void qvSendComment()
{
    if (commands().sendComment)
        commands().sendComment();
}

void qvSendCrashReport()
{
    if (commands().sendCrashReport)
        commands().sendCrashReport();
}

bool validateSendCrashReport()
{
    if (!commands().sendCrashReport)
        return false;
    // Alt is tested first, so canSendCrashReport is not consulted while it is held.
    if (QVKeyState::current().keyboardModifiers() & Qt::AltModifier)
        return true;
    return commands().canSendCrashReport && commands().canSendCrashReport();
}

bool applicationShouldTerminate()
{
    // With no callback nothing can object, so the quit goes ahead.
    return !commands().applicationShouldTerminate || commands().applicationShouldTerminate();
}

void qvNewDocumentFromModel(QVControlledDocument &document)
{
    if (commands().newDocumentFromModel)
        commands().newDocumentFromModel(document);
}

void qvSaveDocumentAsModel(QVControlledDocument &document)
{
    if (commands().saveDocumentAsModel)
        commands().saveDocumentAsModel(document);
}

bool canChooseModels()
{
    // Looks only at newDocumentFromModel, without calling it; saveDocumentAsModel has no say.
    return bool(commands().newDocumentFromModel);
}

} // namespace QVAppCommands
