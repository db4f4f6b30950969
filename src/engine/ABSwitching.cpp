#include "engine/ABSwitching.h"

#include <cmath>

namespace ABSwitching
{
int intervalForMode (int mode, int rate) noexcept
{
    switch (mode)
    {
        case ABModeCode::oneSecond:
            return rate;
        case ABModeCode::twoSeconds:
            return 2 * rate;
        case ABModeCode::threeSeconds:
            return 3 * rate;
        case ABModeCode::dynamic:
            return 8 * rate;
        default:
            return 0;
    }
}

int nextDynamicInterval (int interval, int rate) noexcept
{
    const auto r = static_cast<std::int64_t> (rate);
    const auto v = static_cast<std::int64_t> (interval);

    // Tested in this order; 3.5 s is recognised by its exact value, so at an odd rate the rounded
    // 3.5 s matches nothing and the sequence falls straight to 2 s.
    if (v == 2 * r)
        return interval;
    if (v == 8 * r)
        return static_cast<int> (std::lround (3.5 * rate));
    if (v == 6 * r)
        return static_cast<int> (3 * r);
    if (v == 4 * r)
        return static_cast<int> (std::lround (2.5 * rate));
    if (static_cast<double> (interval) == 3.5 * static_cast<double> (rate))
        return static_cast<int> (6 * r);
    if (v == 3 * r)
        return static_cast<int> (4 * r);
    return static_cast<int> (2 * r);
}
} // namespace ABSwitching
