#pragma once
// The application's delegate: at start-up it installs what the core expects
// of a program (TZ set to the system zone when unset, the formula support of
// imported lists), loads the shared stores every document needs (themes,
// the user's date, number and duration formats, the localization), makes
// the document controller and reopens the documents of the last run; it
// answers whether an untitled document opens when none is, and carries the
// application-wide actions (new document, help). It tells the user, in an
// alert of the application, what went wrong with the files the program
// keeps for them (QVStorageProblems): each problem once, as soon as the
// program can show it.

#include "platform/QVNotificationCenter.h"

#include <QObject>

#include <memory>

class QVDocumentController;

class QVAppDelegate : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kCreateDocumentKey = "QVPreference_General_Create_Document";

    QVAppDelegate();
    ~QVAppDelegate() override;

    // What the core needs before any list is read; the program calls it
    // first thing, before the application object exists.
    static void installCoreSupport();

    QVDocumentController &documentController() { return *mDocumentController; }

    // Stores loaded, documents of the last run reopened (each failure in an
    // alert) unless `reopen` is false.
    void applicationWillFinishLaunching(bool reopen = true);
    // Opens the files the program was started on; when none opens (started
    // on none, or each told in its alert), an untitled document when the
    // preference asks for one, else the open panel.
    void applicationDidFinishLaunching(const QStringList &files);
    bool applicationShouldOpenUntitledFile() const;

public slots:
    void qvNewDocument();
    void qvOpenDocument();
    void qvShowHelp();

private:
    // The program started on files that did not open shows, once no alert
    // is left up and no document opened after all, the window of a start
    // without files.
    void openWindowWhenNothingIsShown();
    // No document open (the files of the start did not open, a file's
    // window closed before it had a list): the window of a start without
    // files, once the alerts of opening are answered.
    void openWindowWhenNothingIsOpen();
    // The untitled document the preference asks for, else the open panel.
    void openWindowOfStart();
    // Shows the problems reported and not yet shown, at the next turn of
    // the event loop (several reported together make one alert).
    void scheduleStorageProblems();
    void tellStorageProblems();

    std::unique_ptr<QVDocumentController> mDocumentController;
    QVObserverToken mStorageProblems;
    bool mStorageProblemsScheduled = false;
    bool mWaitingForOpeningAlerts = false;
};
