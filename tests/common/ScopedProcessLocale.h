#pragma once

#include <clocale>
#include <initializer_list>
#include <string>

namespace lirntest
{
/** Locales that write numbers with a decimal comma, as a host in Germany or France may set for
    its whole process.
*/
inline constexpr std::initializer_list<const char*> decimalCommaLocales { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8" };

/** Sets the process's locale to the first of the names that the system has, and puts back the
    one it found when it goes (or when restore() is called). `ok` tells whether one was set.
*/
struct ScopedProcessLocale
{
    explicit ScopedProcessLocale (std::initializer_list<const char*> names)
        : previous (std::setlocale (LC_ALL, nullptr))
    {
        for (const char* name : names)
            if ((ok = std::setlocale (LC_ALL, name) != nullptr))
                break;
    }

    ~ScopedProcessLocale() { restore(); }

    void restore() { std::setlocale (LC_ALL, previous.c_str()); }

    const std::string previous;
    bool ok = false;
};
} // namespace lirntest
