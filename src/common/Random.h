#pragma once

#include <cstdint>
#include <random>

namespace lirn::detail
{
/** Unbiased draw in 0 .. n - 1 by multiply-and-shift with rejection: one generator step and one
    multiplication on almost every call. The rejection bound of the last range is cached, since
    callers draw from the same range again and again.
*/
template <typename Generator>
int uniformBelow (Generator& generator, int n, std::uint32_t& cachedRange, std::uint32_t& cachedBound) noexcept
{
    if (n < 1)
        return 0;

    const auto range = static_cast<std::uint32_t> (n);
    if (range != cachedRange)
    {
        cachedRange = range;
        cachedBound = (0u - range) % range;
    }

    std::uint64_t product;
    do
        product = static_cast<std::uint64_t> (static_cast<std::uint32_t> (generator())) * range;
    while (static_cast<std::uint32_t> (product) < cachedBound);

    return static_cast<int> (product >> 32);
}

std::uint32_t seedFromDevice();
} // namespace lirn::detail

/** A Mersenne Twister (MT19937) with a uniform integer draw; RAND's generator. */
class RandomSource
{
public:
    /** Seeds from the platform's non-deterministic device. */
    RandomSource();
    explicit RandomSource (std::uint32_t seed);

    /** Uniform in 0 .. n - 1; 0 when n is below 1. */
    int next (int n) noexcept { return lirn::detail::uniformBelow (generator, n, cachedRange, cachedBound); }

private:
    std::mt19937 generator;
    std::uint32_t cachedRange = 0, cachedBound = 0;
};

/** The audio thread's own generator for hiss and dither (xoshiro128**): uniform and independent
    draws at a fraction of the Mersenne Twister's cost, owned by one effect engine so that the
    audio thread never shares or locks a generator with the message thread.
*/
class AudioRandom
{
public:
    AudioRandom();
    explicit AudioRandom (std::uint32_t seed);

    int next (int n) noexcept { return lirn::detail::uniformBelow (*this, n, cachedRange, cachedBound); }

    std::uint32_t operator()() noexcept
    {
        const std::uint32_t result = rotl (s[1] * 5u, 7) * 9u;
        const std::uint32_t t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl (s[3], 11);
        return result;
    }

private:
    static std::uint32_t rotl (std::uint32_t x, int k) noexcept { return (x << k) | (x >> (32 - k)); }

    std::uint32_t s[4];
    std::uint32_t cachedRange = 0, cachedBound = 0;
};

/** Uniform random integer in 0 .. n - 1 (0 when n < 1). Each calling thread draws from a
    Mersenne Twister of its own, created and seeded from the random device on that thread's first
    call, so callers on different threads never touch the same state.
*/
int RAND (int n);

/** Restarts the calling thread's RAND generator from a seed: RAND then draws what a
    RandomSource made with that seed draws. Lets a test know which draws are coming.
*/
void seedRAND (std::uint32_t seed);
