#pragma once
// A home of its own for a program that is not the program itself (a fuzz
// replay, a benchmark): its settings, personal folders and caches go into
// a new temporary folder, removed when the program ends, and never into the
// person's own, which may hold the program's settings from its real use.
// Call it first thing, before anything reads a setting.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>

class ScratchHome
{
public:
    ScratchHome()
    {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quirel-home-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            return;
        mRoot = pattern;
        ::setenv("HOME", mRoot.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (mRoot + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (mRoot + "/data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (mRoot + "/cache").c_str(), 1);
        ::setenv("XDG_DOCUMENTS_DIR", (mRoot + "/Documents").c_str(), 1);
    }
    ~ScratchHome()
    {
        if (mRoot.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(mRoot, ignored);
    }
    ScratchHome(const ScratchHome &) = delete;
    ScratchHome &operator=(const ScratchHome &) = delete;

private:
    std::string mRoot;
};
