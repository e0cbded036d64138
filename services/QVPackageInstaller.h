#pragma once
// What the installer program does: copy an unpacked update package (the
// program's installed tree: bin/, share/, ...) over the install prefix, all
// or nothing.
//
// It first checks that every file can be written, so that an install the
// user may not make changes nothing. Then every new file is copied into a
// staging folder inside the prefix (".quirel-install-XXXXXX": the same disk,
// so that what follows is only renaming): a disk that fills, or any write
// that fails, stops the install there with the prefix untouched. Only then
// is each new item renamed into place, the file it replaces first renamed
// into the staging folder; should a rename fail, every replaced file is put
// back and every new item removed, so that the old program stays whole. A
// running program keeps its old files. A staging folder that a stopped
// install left is found by the next one, which puts its replaced files back
// before it starts.
//
// Progress goes out as the lines the updater reads:
//   installer:PHASE:<text>   installer:%<fraction>   installer: Error <why>

#include <QString>

#include <functional>

namespace QVPackageInstaller {

// Writes each line of progress (without its line end).
using Output = std::function<void(const QString &line)>;

// The name the staging folders begin with.
inline constexpr const char *kStagingPrefix = ".quirel-install-";

struct Options
{
    // Called before each new item is renamed into place, with the path it
    // goes to; answering false makes that rename fail (tests).
    std::function<bool(const QString &destination)> beforeRename;
};

// True when the whole package was installed; on failure the target holds
// what it held before.
bool install(const QString &package, const QString &target, const Output &output,
             const Options &options = {});

} // namespace QVPackageInstaller
