#pragma once

#include <cstdlib>

/** Pink-noise generator: three one-pole low-passed random sources, the slow ones weighted most.

    The random source reproduces the C library's rand() sequence for the given seed, but from
    state owned by this object: glibc's rand() takes a lock, which the audio thread must never do.
*/
class Pink
{
public:
    /** Seeds with the current time in whole seconds, as srand (time (nullptr)) would. */
    Pink();
    explicit Pink (unsigned int seed);

    /** The next noise sample, normally within -1 to 1. */
    float process() noexcept;

    float scale = 9.3132257e-10f; // 2^-30: maps the random integers to 0 .. 2
    float offset = 0.78096277f;   // sum of the weights, centres the output on 0
    float state[3] = { 0.0f, 0.0f, 0.0f };
    float weight[3] = { 0.021092379f, 0.071134783f, 0.688735604f };
    float pole[3] = { 0.319f, 0.7756f, 0.9613f };

private:
    int nextRandom() noexcept;

#if defined(__GLIBC__)
    char randomStateBuffer[128] {};
    random_data randomState {};
#else
    unsigned int lcgState = 1;
#endif
};
