#pragma once

#include <string_view>

/** Reads a text's leading decimal integer the way atoi does in the C locale: blanks first
    (space, tab, newline, vertical tab, form feed, carriage return), an optional sign, then
    digits; the first other character ends it, and no digits read as 0. Unlike atoi, a number
    beyond the int range saturates to INT_MAX or INT_MIN instead of overflowing, since its texts
    come from outside (files users edit, saved states, the web service's replies).
*/
int readLeadingInteger (std::string_view text) noexcept;
