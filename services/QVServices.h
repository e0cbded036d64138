#pragma once
// Plugs the services into the program: the application-wide commands of the
// document windows' menus (preferences, release notes, comment, crash
// report), the preferences window's say in a quit, and the updater made at
// launch when its search is on.

namespace QVServices {

void installApplicationCommands();
// After the documents of the launch are open.
void applicationDidFinishLaunching();

} // namespace QVServices
