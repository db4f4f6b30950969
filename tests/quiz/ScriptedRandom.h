#pragma once

#include "quiz/QuizRandom.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace lirntest
{
/** Quiz random sources that play back scripted values and log every call in order
    ("rand", "srand 1234", "uniform 3"). An exhausted script gives `fallbackRand` and 0.
*/
class ScriptedRandom : public lirn::QuizRandom
{
public:
    std::deque<int> rands;
    std::deque<int> uniforms;
    int fallbackRand = 1;
    std::time_t now = 1700000000;
    std::vector<std::string> calls;
    int randCalls = 0;

    int cRand() override
    {
        ++randCalls;
        calls.push_back ("rand");
        if (rands.empty())
            return fallbackRand;
        const int v = rands.front();
        rands.pop_front();
        return v;
    }

    void cSrand (unsigned int seed) override { calls.push_back ("srand " + std::to_string (seed)); }

    std::time_t nowSeconds() override { return now; }

    int uniform (int n) override
    {
        calls.push_back ("uniform " + std::to_string (n));
        if (uniforms.empty())
            return 0;
        const int v = uniforms.front();
        uniforms.pop_front();
        return v;
    }
};

/** A seedable stand-in for the C library generator (a 31-bit linear congruential generator,
    0 .. 32767), for draws that must look random but repeat from one run to the next.
*/
class LcgRandom : public lirn::QuizRandom
{
public:
    explicit LcgRandom (unsigned int seed = 1)
        : state (seed)
    {
    }

    int cRand() override
    {
        state = state * 1103515245u + 12345u;
        return static_cast<int> ((state >> 16) & 0x7fff);
    }

    void cSrand (unsigned int seed) override { state = seed; }

    std::time_t nowSeconds() override { return now; }

    int uniform (int n) override { return n < 1 ? 0 : cRand() % n; }

    std::time_t now = 1700000000;

private:
    std::uint32_t state;
};
} // namespace lirntest
