#pragma once

#include "engine/dsp/MirovaneFilter.h"

#include <cmath>
#include <memory>
#include <vector>

namespace lirn::test
{
constexpr double pi = 3.14159265358979323846;

/** One engine at a given rate, with helpers to set a question and run samples through it. */
struct Engine
{
    explicit Engine (double rate = 44100.0, int id = 1)
        : filter (std::make_unique<MirovaneFilter> (id, rate))
    {
        filter->setSampleRate (rate);
    }

    /** A question that takes its values from the difficulty table. */
    void tableQuestion (int type, int difficulty, float option1Value = 0.0f)
    {
        filter->setOption1 (option1Value, OptionCode::useDifficultyTable);
        filter->setFilterTypeAndDifficulty (type, difficulty);
    }

    /** A question that takes its values from the four options. */
    void optionQuestion (int type, float v1, float v2 = 0, float v3 = 0, float v4 = 0, int code2 = 0)
    {
        filter->setOption1 (v1, 0);
        filter->setOption2 (v2, code2);
        filter->setOption3 (v3, 0);
        filter->setOption4 (v4, 0);
        filter->setFilterTypeAndDifficulty (type, 1);
    }

    std::pair<float, float> pair (float x, float y)
    {
        filter->process (&x, &y);
        return { x, y };
    }

    float mono (float x) { return pair (x, x).first; }

    std::vector<float> run (const std::vector<float>& input)
    {
        std::vector<float> out;
        for (float x : input)
            out.push_back (mono (x));
        return out;
    }

    /** Steady-state RMS gain for a sine of frequency f (left side only, right silent). */
    double sineGain (double f, double rate, int settle = 20000, int measure = 20000)
    {
        double in2 = 0, out2 = 0;
        for (int n = 0; n < settle + measure; ++n)
        {
            const auto x = static_cast<float> (0.25 * std::sin (2.0 * pi * f * n / rate));
            const float y = pair (x, 0.0f).first;
            if (n >= settle)
            {
                in2 += double (x) * x;
                out2 += double (y) * y;
            }
        }
        return std::sqrt (out2 / in2);
    }

    MirovaneFilter::Setup setup() const { return filter->getSetup(); }

    std::unique_ptr<MirovaneFilter> filter;
};

inline double dB (double gain) { return 20.0 * std::log10 (gain); }
} // namespace lirn::test
