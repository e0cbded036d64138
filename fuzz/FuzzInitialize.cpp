// The libFuzzer programs' start: a home of their own, as the replays have
// (see FuzzReplayMain.cpp), kept for the whole run.
#include "support/ScratchHome.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static const ScratchHome home;
    return 0;
}
