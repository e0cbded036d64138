#pragma once
// What the installer program does: copy an unpacked update package (the
// program's installed tree: bin/, share/, ...) over the install prefix.
// It first checks that every file can be written, so that an install the
// user may not make changes nothing; then it replaces each file through a
// temporary file renamed over the old one (a running program keeps its
// old file), keeping the package's permissions, and makes the package's
// links. Progress goes out as the lines the updater reads:
//   installer:PHASE:<text>   installer:%<fraction>   installer: Error <why>

#include <QString>

#include <functional>

namespace QVPackageInstaller {

// Writes each line of progress (without its line end).
using Output = std::function<void(const QString &line)>;

// True when the whole package was installed.
bool install(const QString &package, const QString &target, const Output &output);

} // namespace QVPackageInstaller
