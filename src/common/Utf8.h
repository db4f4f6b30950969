#pragma once

#include <string_view>

namespace lirn
{
/** Whether bytes are well-formed UTF-8: no stray or missing continuation bytes, no overlong
    forms, no surrogates, nothing above U+10FFFF. Text from outside (a saved state, a file, an
    archive's names) is checked with this before the framework's string classes see it: they
    take some malformed forms and then miscount their lengths.
*/
bool isValidUtf8 (std::string_view bytes) noexcept;
} // namespace lirn
