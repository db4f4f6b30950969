// log1pFast against the double-precision std::log1p, measured in ulps of the float result.
// (An exhaustive run over all floats above -1 found at most 0.5006 ulp; 1 ulp leaves room for
// other compilers' code generation.)

#include "engine/dsp/FastLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
float fromBits (std::uint32_t b)
{
    float f;
    std::memcpy (&f, &b, sizeof f);
    return f;
}

std::uint32_t toBits (float f)
{
    std::uint32_t b;
    std::memcpy (&b, &f, sizeof b);
    return b;
}

// Error of r in units of the float spacing at the exact value (denormal spacing at the bottom).
double ulpError (float r, double exact)
{
    int e;
    std::frexp (exact, &e);
    const double ulp = std::ldexp (1.0, std::max (e - 24, -149));
    return std::abs (static_cast<double> (r) - exact) / ulp;
}

struct Worst
{
    double ulps = 0.0;
    float at = 0.0f;

    void check (float u)
    {
        const double e = ulpError (log1pFast (u), std::log1p (static_cast<double> (u)));
        if (! (e <= ulps)) // NaN counts as worst
        {
            ulps = e;
            at = u;
        }
    }
};
} // namespace

TEST (FastLog, WithinOneUlpOverNonNegativeFloatsUpToBeyondAMillion)
{
    // Every 37th float from 0 to 2^21 (about 34 million values), then every float in [0.5, 4],
    // where the reduced argument sweeps its whole range at k = 0, 1 and 2.
    Worst w;
    const std::uint32_t top = toBits (2097152.0f);
    for (std::uint32_t b = 0; b <= top; b += 37)
        w.check (fromBits (b));
    for (std::uint32_t b = toBits (0.5f); b <= toBits (4.0f); ++b)
        w.check (fromBits (b));

    EXPECT_LE (w.ulps, 1.0) << "at " << w.at;
}

TEST (FastLog, WithinOneUlpAcrossTheWholeFloatRangeAndBelowZero)
{
    Worst w;
    for (std::uint32_t b = 0; b < toBits (std::numeric_limits<float>::infinity()); b += 4099)
        w.check (fromBits (b));
    // (-1, 0): the distortion never passes negative arguments, but the function covers them.
    for (std::uint32_t b = toBits (-0.0f); b < toBits (-1.0f); b += 101)
        w.check (fromBits (b));

    EXPECT_LE (w.ulps, 1.0) << "at " << w.at;
}

TEST (FastLog, EdgeValues)
{
    const float inf = std::numeric_limits<float>::infinity();

    EXPECT_EQ (toBits (log1pFast (0.0f)), toBits (0.0f));
    EXPECT_EQ (toBits (log1pFast (-0.0f)), toBits (-0.0f));

    // Tiny arguments come back unchanged, as with the exact function.
    for (float u : { std::numeric_limits<float>::denorm_min(), 1e-40f, std::numeric_limits<float>::min(), 1e-20f, 1e-9f, -1e-9f })
        EXPECT_EQ (log1pFast (u), u) << u;

    EXPECT_EQ (log1pFast (inf), inf);
    EXPECT_EQ (log1pFast (-1.0f), -inf);
    EXPECT_TRUE (std::isnan (log1pFast (-2.0f)));
    EXPECT_TRUE (std::isnan (log1pFast (-inf)));
    EXPECT_TRUE (std::isnan (log1pFast (std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ (log1pFast (std::numeric_limits<float>::max()), static_cast<float> (std::log1p (static_cast<double> (std::numeric_limits<float>::max()))));
    EXPECT_EQ (log1pFast (1.0f), static_cast<float> (std::log (2.0)));
}
