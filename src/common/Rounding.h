#pragma once

#include <cmath>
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

/** A whole number to the nearest integer, halves away from zero (0.5 gives 1, -0.5 gives -1),
    as every reader of a scaled host parameter rounds. Saturates like truncated(); NaN reads 0.
*/
inline int roundedHalfAway (double v) noexcept
{
    return truncated (std::round (v));
}
