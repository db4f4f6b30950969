#include "engine/dsp/Pink.h"

#include <algorithm>
#include <ctime>

namespace
{
/** One step of a source: a one-pole low pass of the random value r. Shared by both paths so
    that they round alike.
*/
inline float lowPass (float s, float r, float pole) noexcept
{
    return (s - r) * pole + r;
}

inline bool outOfRange (float out) noexcept
{
    return out > 1.0f || out < -1.0f;
}

inline float toSample (std::uint32_t word) noexcept
{
    return static_cast<float> (static_cast<std::int32_t> (word >> 1));
}
} // namespace

Pink::Pink()
    : Pink (static_cast<unsigned int> (std::time (nullptr)))
{
}

Pink::Pink (unsigned int seed)
{
    // srand's seeding: a Lehmer sequence (16807 x previous mod 2^31 - 1, by Schrage's method so
    // that nothing overflows), then ten rounds of the generator thrown away.
    if (seed == 0)
        seed = 1;

    auto word = static_cast<std::int32_t> (seed);
    words[0] = static_cast<std::uint32_t> (word);

    for (int i = 1; i < degree; ++i)
    {
        const std::int64_t hi = word / 127773;
        const std::int64_t lo = word % 127773;
        std::int64_t next = 16807 * lo - 2836 * hi;
        if (next < 0)
            next += 2147483647;
        word = static_cast<std::int32_t> (next);
        words[i] = static_cast<std::uint32_t> (word);
    }

    position = separation;
    for (int i = 0; i < 10 * degree; ++i)
        nextWord();
}

std::uint32_t Pink::nextWord() noexcept
{
    // The slot 'separation' places behind the oldest holds the word three steps back.
    int back = position - separation;
    if (back < 0)
        back += degree;

    const std::uint32_t w = words[position] + words[back];
    words[position] = w;
    position = position + 1 == degree ? 0 : position + 1;
    return w;
}

float Pink::process() noexcept
{
    for (int i = 0; i < 3; ++i)
        state[i] = lowPass (state[i], toSample (nextWord()), pole[i]);

    const float out = (weight[0] * state[0] + weight[1] * state[1] + weight[2] * state[2]) * scale - offset;

    // The weighted sum is never negative, so only the upper bound is ever crossed; halving the
    // sources brings the next samples back inside.
    if (outOfRange (out))
        for (auto& s : state)
            s *= 0.5f;

    return out;
}

void Pink::process (float* destination, int numSamples) noexcept
{
    // The words run on in a straight buffer: the 31 kept ones first (oldest first), then the new
    // ones. Each sample takes three consecutive words, and word i is word i - 3 (the previous
    // sample's word at the same place) plus word i - 31, so the recursion stays in registers.
    constexpr int chunk = 256;
    std::uint32_t line[degree + 3 * chunk];

    for (int j = 0; j < degree; ++j)
    {
        const int slot = position + j;
        line[j] = words[slot < degree ? slot : slot - degree];
    }

    const float p0 = pole[0], p1 = pole[1], p2 = pole[2];
    const float w0 = weight[0], w1 = weight[1], w2 = weight[2];
    const float sc = scale, off = offset;
    float s0 = state[0], s1 = state[1], s2 = state[2];
    std::uint32_t a0 = line[degree - 3], a1 = line[degree - 2], a2 = line[degree - 1];

    for (int done = 0; done < numSamples;)
    {
        const int count = std::min (chunk, numSamples - done);
        float* const out = destination + done;

        for (int i = 0; i < count; ++i)
        {
            const std::uint32_t* const old = line + 3 * i;
            a0 += old[0];
            a1 += old[1];
            a2 += old[2];
            std::uint32_t* const fresh = line + degree + 3 * i;
            fresh[0] = a0;
            fresh[1] = a1;
            fresh[2] = a2;

            s0 = lowPass (s0, toSample (a0), p0);
            s1 = lowPass (s1, toSample (a1), p1);
            s2 = lowPass (s2, toSample (a2), p2);

            const float o = (w0 * s0 + w1 * s1 + w2 * s2) * sc - off;
            out[i] = o;

            if (__builtin_expect (outOfRange (o), 0))
            {
                s0 *= 0.5f;
                s1 *= 0.5f;
                s2 *= 0.5f;
            }
        }

        std::copy (line + 3 * count, line + 3 * count + degree, line);
        done += count;
    }

    std::copy (line, line + degree, words);
    position = 0;
    state[0] = s0;
    state[1] = s1;
    state[2] = s2;
}
