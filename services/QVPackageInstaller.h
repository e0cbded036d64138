#pragma once
// What the installer program does: copy an unpacked update package (the
// program's installed tree: bin/, share/, ...) over the install prefix, all
// or nothing, even when it is killed half way.
//
// It first checks that every file can be written, so that an install the
// user may not make changes nothing. Then every new file is copied into a
// staging folder inside the prefix (".quirel-install-XXXXXX": the same disk,
// so that what follows is only renaming): a disk that fills, or any write
// that fails, stops the install there with the prefix untouched.
//
// Then the staging folder gets its journal: every item of the package, and
// whether the prefix held it before. From the moment the journal is on the
// disk the install is bound to end: each file the prefix held is first
// linked into the staging folder (the former version kept whole), then the
// new one is renamed over it in one step, so that no file of the program is
// ever missing, not even for an instant. Should a rename fail, the journal
// is marked to go back and every replaced file is put back and every new
// item removed, so that the former program stays whole.
//
// An install that was stopped (the installer killed, the machine halted)
// leaves its staging folder. Whoever comes first, the program at its next
// start or the installer run again, finishes it from the journal, or puts
// the former version back when it was going back or cannot be finished; a
// stop before the journal changed nothing and only its folder goes. One
// that can be neither finished nor undone (a file the journal names new
// that is someone's now, a folder that became a link) has its staging
// folder set aside, with the former version's files it keeps, beside the
// prefix's files under a name no install takes for its own, and the user
// is told: the next update starts clean instead of stopping on it forever.
//
// That folder lies in the prefix, where anything with the user's rights may
// have changed it since. Recovery walks every path from the prefix's own
// descriptor, part by part, never through a link: a folder of the prefix,
// or a side of the staging folder, that is a link stops the item there. A
// journal that is not a regular file of bounded size, or not a journal,
// is damaged: the prefix is left as it is, and the former version's files
// that the staging folder keeps are set aside, never thrown away.
//
// Progress goes out as the lines the updater reads:
//   installer:PHASE:<text>   installer:%<fraction>   installer: Error <why>

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace QVPackageInstaller {

// Writes each line of progress (without its line end).
using Output = std::function<void(const QString &line)>;

// The name the staging folders begin with.
inline constexpr const char *kStagingPrefix = ".quirel-install-";
// The most a journal holds, in items and in bytes: a package of more items
// is refused before anything is written, and a larger journal is damaged.
inline constexpr int kMaxJournalEntries = 20'000;
inline constexpr qint64 kMaxJournalBytes = 4 * 1024 * 1024;

struct Options
{
    // Called before each new item is renamed into place, with the path it
    // goes to; answering false makes that rename fail (tests).
    std::function<bool(const QString &destination)> beforeRename;
    // Called before each step that writes the staging folder or the
    // prefix, numbered from 1 in the order they run (tests stop the
    // installer there).
    std::function<void(int step)> beforeStep;
};

// True when the whole package was installed; on failure the target holds
// what it held before.
bool install(const QString &package, const QString &target, const Output &output,
             const Options &options = {});

// What became of the installs found stopped in a prefix.
struct Recovery
{
    enum Outcome
    {
        Nothing,    // none was found, or none had changed anything yet
        Finished,   // the new version is now whole
        RolledBack, // the former version is whole again
        Busy,       // an installer is at work there now: left alone
        Failed,     // some files could be neither put in place nor back, and its folder stays
        Damaged,    // its journal could not be trusted: the prefix was left as it was
        SetAside    // it could be neither finished nor undone: its folder was set aside
    };
    Outcome outcome = Nothing;
    // For Failed: the item that could not be written, and why. For
    // Damaged: the folder that keeps the former version's files the
    // install had replaced, if it had replaced any. For SetAside: the item
    // and why, and the folder it was set aside as (`keptPath`).
    QString path;
    QString reason;
    QString keptPath;

    // Why it failed, in the running language (once the bundle is there).
    QString failureText() const;
    // What was done, told to the user at the program's start; empty when
    // there is nothing to tell.
    QString report() const;
};

// Finishes, or undoes, every install of `target` that was stopped before
// its end. Cheap when there is none: the prefix's folder is listed once.
// Nothing it does needs the program's resources.
Recovery finishStoppedInstalls(const QString &target, const Options &options = {});

// One item of an install's journal: what kind it is ('D' a folder, 'F' a
// file, 'L' a link), whether the prefix held it before, and where it goes.
struct JournalEntry
{
    char kind = 'F';
    bool existed = false;
    QString relative;
};
// The items of a journal's bytes, every one a path inside the prefix;
// nothing when the bytes are not such a journal.
std::optional<std::vector<JournalEntry>> readJournal(const QByteArray &bytes);

// The install prefix of the program at `programPath` ("<prefix>/bin/quirel"
// beside "<prefix>/share/quirel/resources"); empty when the program does
// not run from an installed tree.
QString installPrefixOfProgram(const QString &programPath);

} // namespace QVPackageInstaller
