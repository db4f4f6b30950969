/*
 * Defines the constructors of both generators and RAND. RAND's state is one RandomSource per
 * thread, built on that thread's first call to RAND or seedRAND.
 */
#include "common/Random.h"

std::uint32_t lirn::detail::seedFromDevice()
{
    std::random_device device;
    return device();
}

RandomSource::RandomSource()
    : generator (lirn::detail::seedFromDevice())
{
}

RandomSource::RandomSource (std::uint32_t seed)
    : generator (seed)
{
}

AudioRandom::AudioRandom()
    : AudioRandom (lirn::detail::seedFromDevice())
{
}

AudioRandom::AudioRandom (std::uint32_t seed)
{
    // Spread the seed over the whole state (splitmix32 steps); the state must not be all zero.
    for (auto& word : s)
    {
        seed += 0x9e3779b9u;
        std::uint32_t z = seed;
        z = (z ^ (z >> 16)) * 0x85ebca6bu;
        z = (z ^ (z >> 13)) * 0xc2b2ae35u;
        word = z ^ (z >> 16);
    }
    // Four zero words after mixing are unlikely but not ruled out, so one word is forced to be
    // nonzero.
    if ((s[0] | s[1] | s[2] | s[3]) == 0)
        s[0] = 1;
}

namespace
{
RandomSource& randSourceOfThisThread()
{
    thread_local RandomSource source;
    return source;
}
} // namespace

int RAND (int n)
{
    return randSourceOfThisThread().next (n);
}

void seedRAND (std::uint32_t seed)
{
    // Replaces the whole generator, cached range and bound included, so the next draw matches a
    // fresh RandomSource made with this seed.
    randSourceOfThisThread() = RandomSource (seed);
}
