#pragma once

#include <limits>

/** Truncation towards zero that stays defined for any input: NaN reads as 0 and values beyond
    the int range saturate (option values arrive from outside and may be anything).
*/
inline int truncated (double v) noexcept
{
    if (! (v == v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return static_cast<int> (v);
}
