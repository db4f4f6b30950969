#include "engine/dsp/Pink.h"

#include <ctime>

Pink::Pink()
    : Pink (static_cast<unsigned int> (std::time (nullptr)))
{
}

Pink::Pink (unsigned int seed)
{
#if defined(__GLIBC__)
    // A 128-byte state selects the same additive generator that rand() uses by default.
    initstate_r (seed, randomStateBuffer, sizeof (randomStateBuffer), &randomState);
#else
    lcgState = seed;
#endif
}

int Pink::nextRandom() noexcept
{
#if defined(__GLIBC__)
    int32_t result = 0;
    random_r (&randomState, &result);
    return result;
#else
    lcgState = lcgState * 1103515245u + 12345u;
    return static_cast<int> ((lcgState >> 1) & 0x7fffffffu);
#endif
}

float Pink::process() noexcept
{
    for (int i = 0; i < 3; ++i)
    {
        const auto r = static_cast<float> (nextRandom());
        state[i] = (state[i] - r) * pole[i] + r;
    }

    const float out = (weight[0] * state[0] + weight[1] * state[1] + weight[2] * state[2]) * scale - offset;

    // The weighted sum is never negative, so only the upper bound is ever crossed; halving the
    // sources brings the next samples back inside.
    if (out > 1.0f || out < -1.0f)
        for (auto& s : state)
            s *= 0.5f;

    return out;
}
