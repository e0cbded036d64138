#pragma once
// A disk with no room left, for a moment: while `write` runs, every file the
// process writes is limited to no bytes, so that writes fail as they do on
// a full disk (for any user, the superuser too) and nothing else changes.
// Nothing may be printed meanwhile: the test's own output is a file too.

#include <csignal>

#include <sys/resource.h>

template <typename Write> void onAFullDisk(Write write)
{
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit none = before;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
    write();
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
}
