#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

namespace fastLogDetail
{
inline float select (bool c, float a, float b) noexcept
{
    std::uint32_t ba, bb;
    std::memcpy (&ba, &a, sizeof ba);
    std::memcpy (&bb, &b, sizeof bb);
    const std::uint32_t mask = 0u - static_cast<std::uint32_t> (c);
    const std::uint32_t r = (ba & mask) | (bb & ~mask);
    float f;
    std::memcpy (&f, &r, sizeof f);
    return f;
}
} // namespace fastLogDetail

/** log1p of a float, computed in double and rounded once: within 1 ulp of the exact value.

    glibc's log1pf is an out-of-line call that dominated the odd distortion curve and kept its
    loop scalar. This is straight-line code without branches, calls or tables, so the compiler
    can inline and vectorise it; the per-sample and block paths both call it and stay bit-exact.

    Like log1p for every float: log1p (+-0) = +-0, tiny u gives u, inf gives inf, -1 gives -inf,
    NaN and anything below -1 give NaN.
*/
inline float log1pFast (float x) noexcept
{
    const double u = x;
    const double w = 1.0 + u;

    std::uint64_t bits;
    std::memcpy (&bits, &w, sizeof bits);

    // w = 2^k * m with m in [sqrt (1/2), sqrt (2)): the series below converges fast, and k ln 2
    // never cancels more than half of log (m). The offset lets a logical shift yield k + 1023
    // (SSE2 has no 64-bit arithmetic shift).
    constexpr std::uint64_t sqrtHalf = 0x3FE6A09E667F3BCDull, one = 0x3FF0000000000000ull;
    const std::uint64_t shifted = bits + (one - sqrtHalf);
    const std::uint64_t exponent = shifted & 0xFFF0000000000000ull;
    const std::uint64_t mBits = bits - exponent + one;
    const std::uint64_t scaleBits = 0x7FE0000000000000ull - exponent; // 2^-k

    // k as a double without an int64 conversion (none in SSE2): 2^52 + k + 1023, less the bias.
    const std::uint64_t kBits = (shifted >> 52) | 0x4330000000000000ull;

    double m, kBiased, scale;
    std::memcpy (&m, &mBits, sizeof m);
    std::memcpy (&kBiased, &kBits, sizeof kBiased);
    std::memcpy (&scale, &scaleBits, sizeof scale);
    const double k = kBiased - (4503599627370496.0 + 1023.0);

    // w is rounded only when |u| < 2^-29 or u > 2^52, and log1p (u) - log (w) is then close to
    // delta / w. That matters only for tiny u (log (w) is 0 there and delta is u), where w is 1
    // to within 2^-29, so delta 2^-k stands in for the division; for huge u it is negligible.
    const double delta = u - (w - 1.0);
    const double correction = delta * scale;

    // log (m) = 2 atanh (s), s = (m - 1) / (m + 1), |s| <= 0.1716: the series to s^11 leaves a
    // relative error under 5e-11, far below the final rounding to float.
    const double f = m - 1.0;
    const double s = f / (2.0 + f);
    const double z = s * s;
    const double p = 1.0 / 3 + z * (1.0 / 5 + z * (1.0 / 7 + z * (1.0 / 9 + z * (1.0 / 11))));
    const double logM = 2.0 * s + 2.0 * s * z * p;
    const double r = k * 0.69314718055994530942 + logM + correction;

    // log1p (u) <= u, so taking the minimum costs no accuracy; it turns the NaN that inf
    // produces above (inf - inf) into inf, passes NaN through and keeps the sign of -0. The
    // selects work on the float result by masks: as ternaries, GCC sinks the conversions into
    // branches, and a loop with a branch does not vectorise.
    const float rounded = static_cast<float> (r);
    const float below = x == -1.0f ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::quiet_NaN();
    return fastLogDetail::select (x > -1.0f, fastLogDetail::select (rounded < x, rounded, x), below);
}
