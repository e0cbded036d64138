#pragma once
// The program's four languages, each with a locale of a country that
// speaks it: what the tests that run "in every language" pin in turn.

struct ProgramLanguage
{
    const char *folder; // the bundle's language folder
    const char *locale;
};

inline constexpr ProgramLanguage kProgramLanguages[] = {
    {"English", "en_US"},
    {"French", "fr_FR"},
    {"Spanish", "es_ES"},
    {"German", "de_DE"},
};
