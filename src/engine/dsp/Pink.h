#pragma once

#include <cstdint>

/** Pink-noise generator: three one-pole low-passed random sources, the slow ones weighted most.

    The random source reproduces the C library's rand() sequence for the given seed (glibc's
    additive generator, r[i] = r[i - 3] + r[i - 31], each value halved), but from state owned by
    this object: glibc's rand() takes a lock, which the audio thread must never do.
*/
class Pink
{
public:
    /** Seeds with the current time in whole seconds, as srand (time (nullptr)) would. */
    Pink();
    explicit Pink (unsigned int seed);

    /** The next noise sample, normally within -1 to 1. */
    float process() noexcept;

    /** Writes the next numSamples samples: exactly what as many calls of process() return. */
    void process (float* destination, int numSamples) noexcept;

    float scale = 9.3132257e-10f; // 2^-30: maps the random integers to 0 .. 2
    float offset = 0.78096277f;   // sum of the weights, centres the output on 0
    float state[3] = { 0.0f, 0.0f, 0.0f };
    float weight[3] = { 0.021092379f, 0.071134783f, 0.688735604f };
    float pole[3] = { 0.319f, 0.7756f, 0.9613f };

private:
    static constexpr int degree = 31; // words of generator state
    static constexpr int separation = 3;

    std::uint32_t nextWord() noexcept;

    // The last 31 words; 'position' holds the oldest, the next to be replaced.
    std::uint32_t words[degree] {};
    int position = 0;
};
