#pragma once
// The application-wide commands whose windows live above the application
// layer (the preferences, the release notes, the comment and crash-report
// panels): the document windows' menus call them here, and the program
// installs what they do at start-up (services/QVServices). Before that,
// they do nothing.

#include <QString>

#include <functional>

class QVControlledDocument;

namespace QVAppCommands {

struct Commands
{
    std::function<void()> showPreferences;
    std::function<void()> showReleaseNotes;
    std::function<void()> sendComment;
    std::function<void()> sendCrashReport;
    // Whether a crash not yet reported can be reported.
    std::function<bool()> canSendCrashReport;
    // Asked first when the program quits: false keeps it running (a
    // preferences pane refused to let go, its window now in front).
    std::function<bool()> applicationShouldTerminate;
    // The template chooser on a new untitled document, and the save of a
    // document as a template.
    std::function<void(QVControlledDocument &document)> newDocumentFromModel;
    std::function<void(QVControlledDocument &document)> saveDocumentAsModel;
    // The preferences window at the pane named by a string-table key, its
    // selection cleared when asked (the format menus' define items).
    std::function<void(const QString &paneKey, bool deselect)> showPreferencePane;
};

void install(Commands commands);
const Commands &installed();

void qvShowPreferences();
// The preferences on the pane of that title key, its selection cleared when
// asked; the window as it is when no pane command is installed.
void qvShowPreferencePane(const QString &paneKey, bool deselect);
void qvShowReleaseNotes();
void qvSendComment();
void qvSendCrashReport();
// The crash-report command is enabled for a crash not yet reported, or
// with Alt held down.
bool validateSendCrashReport();
bool applicationShouldTerminate();
// Nothing before the templates are installed.
void qvNewDocumentFromModel(QVControlledDocument &document);
void qvSaveDocumentAsModel(QVControlledDocument &document);
bool canChooseModels();

} // namespace QVAppCommands
