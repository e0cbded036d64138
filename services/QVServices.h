#pragma once
// Plugs the services into the program: the application-wide commands of the
// document windows' menus (preferences, release notes, comment, crash
// report), the preferences window's say in a quit, the updater made at
// launch when its search is on, and the end of an update that was stopped.

#include "services/QVPackageInstaller.h"

#include <QString>

namespace QVServices {

// First thing at start: an update of the install the program at
// `programPath` (this program's own by default) that was stopped half way
// is finished, or the former version put back, before anything of the
// program is read. Needs no application object.
QVPackageInstaller::Recovery finishStoppedUpdate(const QString &programPath = QString());

void installApplicationCommands();
// After the documents of the launch are open: the updater, and an alert
// when a stopped update could be neither finished nor undone.
void applicationDidFinishLaunching();

} // namespace QVServices
