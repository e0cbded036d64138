#pragma once
// What the user must hear of the files the program keeps for them (the
// preferences, the favourite styles, labels and record sheets): a folder
// where they cannot be written (a full or read-only disk), a damaged file
// that was moved aside. The layers that read and write those files report
// here, from any layer; the application tells the user of each problem
// once in a run (a disk that stays full is told of once, not at every
// change), while the changes themselves stay in memory until the program
// ends. Used from the main thread.

#include <QString>
#include <QStringList>

#include <set>

class QVStorageProblems
{
public:
    // Posted (object nil) when a problem not reported before in this run
    // is recorded.
    static constexpr const char *kDidReportNotification = "QVStorageProblemsDidReportNotification";

    static QVStorageProblems &sharedManager();

    // Records `message` unless a problem of the same `key` was reported in
    // this run, and then posts the notification; true when it was new.
    bool report(const QString &key, const QString &message);
    // The messages recorded and not yet taken, in their order; taking them
    // empties the list.
    QStringList takePendingMessages();
    bool hasPendingMessages() const { return !mPending.isEmpty(); }
    // Forgets every problem (tests).
    void reset();

    // A folder where the program's files cannot be written: `whatKey` names
    // them ("QVStorage_Settings_Unwritable" for the preferences,
    // "QVStorage_Favorites_Unwritable" for the favourites), told once per
    // folder, with the folder and the system's reason (a general one when
    // it is not known).
    bool reportUnwritableFolder(const char *whatKey, const QString &folder, const QString &reason = {});
    // A damaged file of the user's moved aside to `aside` (or left where it
    // is when it could not be moved: `aside` empty).
    bool reportFileMovedAside(const QString &path, const QString &aside);
    // A file of the user's read but for the favourites `names` (each
    // possibly empty: a name that could not be read either): the file moved
    // aside whole to `aside` (or left where it is: `aside` empty), the rest
    // kept.
    bool reportItemsSetAside(const QString &path, const QString &aside, const QStringList &names);

private:
    std::set<QString> mReported;
    QStringList mPending;
};
