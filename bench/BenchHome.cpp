// Every benchmark program runs in a home of its own, made before its main
// starts: the settings, personal folders and caches of the program's real
// use are never read or written by a measurement.
#include "support/ScratchHome.h"

namespace {

const ScratchHome gHome;

} // namespace
