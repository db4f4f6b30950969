// Values from outside (a saved state, the preferences file) and odd values within range: every
// process must keep handing out finite samples of a sane level, whatever it was set up with.

#include "engine/dsp/EngineFixtures.h"
#include "engine/dsp/OptionBounds.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <string>

using lirn::test::Engine;

namespace
{
constexpr float inf = std::numeric_limits<float>::infinity();

// With input within +-1, no process at its loudest setting comes near this (+36 dB).
constexpr float saneLimit = 64.0f;

const float extremes[] { std::nanf (""), inf, -inf, FLT_MAX, -FLT_MAX, 1.0e30f, -1.0e30f, 1.0e5f, -1.0e5f, 1000.0f, -1000.0f, 16000.0f, 0.0f, 1.0e-30f, -1.0f, 0.5f, 1.0f, 2.0f, 15.0f };

std::vector<float> humTable()
{
    std::vector<float> hum (2940);
    for (size_t i = 0; i < hum.size(); ++i)
        hum[i] = static_cast<float> (std::sin (static_cast<double> (i) * 0.0855));
    return hum;
}

/** Noise through the audio path's two engines; the largest magnitude out, or infinity as soon
    as a sample is not finite.
*/
float loudestOut (Engine& left, Engine& right, int numSamples = 2048)
{
    RandomSource noise (5);
    float peak = 0.0f;
    for (int i = 0; i < numSamples; ++i)
    {
        float l = (noise.next (2001) - 1000) / 1000.0f, r = (noise.next (2001) - 1000) / 1000.0f;
        left.filter->process (&l, &r);
        if (! left.filter->isStereoLinked())
            right.filter->process (&r, &l);
        if (! std::isfinite (l) || ! std::isfinite (r))
            return inf;
        peak = std::max ({ peak, std::abs (l), std::abs (r) });
    }
    return peak;
}

struct Pair
{
    Pair (double rate = 44100.0)
        : left (rate, 1)
        , right (rate, 2)
    {
        for (auto* e : { &left, &right })
            e->filter->setHumTable (hum.size(), hum.data());
    }

    template <typename Fn>
    void both (Fn&& fn)
    {
        fn (*left.filter);
        fn (*right.filter);
    }

    std::vector<float> hum = humTable();
    Engine left, right;
};

std::string describe (int type, int difficulty, float value)
{
    return "type " + std::to_string (type) + " d " + std::to_string (difficulty) + " value " + std::to_string (value);
}

// Effect types with the table code's core operations written as 100 + id.
std::vector<int> everyProcess()
{
    std::vector<int> p;
    for (int type = 0; type <= 14; ++type)
        p.push_back (type);
    for (int op = 0; op <= 15; ++op)
        p.push_back (100 + op);
    return p;
}
} // namespace

TEST (MirovaneFilterExtremeValues, RawOptionValuesKeepEveryProcessFiniteAndSane)
{
    // What a state restore hands the engine without bounding: each value in every slot at once,
    // under every option code that changes what the engine does.
    for (int process : everyProcess())
    {
        const bool core = process >= 100;
        const int type = core ? FilterType::coreOperation : process;

        for (float v : extremes)
        {
            for (int code2 : { 0, OptionCode::levelInDecibels })
            {
                Pair p;
                p.both ([&] (MirovaneFilter& f)
                        {
                    f.setOption1 (core ? static_cast<float> (process - 100) : v, core ? OptionCode::useDifficultyTable : 3);
                    f.setOption2 (v, code2);
                    f.setOption3 (v, 4);
                    f.setOption4 (v, 6);
                    f.setFilterTypeAndDifficulty (type, 1); });
                EXPECT_LE (loudestOut (p.left, p.right), saneLimit) << describe (process, 1, v) << " code2 " << code2;
            }
        }
    }
}

TEST (MirovaneFilterExtremeValues, BoundedOptionValuesKeepEveryProcessFiniteAndSane)
{
    // The state restore's door: the same values through the bounding function first.
    for (int process : everyProcess())
    {
        const bool core = process >= 100;
        const int type = core ? FilterType::coreOperation : process;

        for (float v : extremes)
        {
            Pair p;
            const int codes[] { core ? OptionCode::useDifficultyTable : 3, OptionCode::levelInDecibels, 4, 6 };
            p.both ([&] (MirovaneFilter& f)
                    {
                for (int slot = 0; slot < 4; ++slot)
                {
                    const float sent = slot == 0 && core ? static_cast<float> (process - 100) : v;
                    const float value = OptionBounds::boundOptionValue (type, slot, codes[slot], sent);
                    ASSERT_TRUE (std::isfinite (value));
                    if (slot == 0)
                        f.setOption1 (value, codes[0]);
                    else if (slot == 1)
                        f.setOption2 (value, codes[1]);
                    else if (slot == 2)
                        f.setOption3 (value, codes[2]);
                    else
                        f.setOption4 (value, codes[3]);
                }
                f.setFilterTypeAndDifficulty (type, 1); });
            EXPECT_LE (loudestOut (p.left, p.right), saneLimit) << describe (process, 1, v);
        }
    }
}

TEST (MirovaneFilterExtremeValues, DifficultyTableValuesKeepEveryProcessFiniteAndSane)
{
    // What the preferences file can put into the table: every row and column at once.
    for (float v : extremes)
    {
        for (int process : everyProcess())
        {
            for (int difficulty = 0; difficulty <= 4; ++difficulty)
            {
                Pair p;
                p.both ([&] (MirovaneFilter& f)
                        {
                    for (int d = 1; d <= 3; ++d)
                    {
                        f.setGainDB (v, d);
                        f.setDistortionDrive (v, v, static_cast<int> (std::isfinite (v) ? std::fmod (v, 3.0f) : 1.0f), d);
                        f.setHissDB (v, d);
                        f.setHumDB (v, d);
                        f.setPhaseDB (v, d);
                        f.setDelayMS (v, v, d);
                        f.setBitDepth (v, 1, d);
                        f.setLPF (v, v, d);
                        f.setHPF (v, v, d);
                        f.setEQ (v, v, v, d);
                        f.setLimiter (v, v, d);
                        f.setCompressionDB (v, v, d);
                    }
                    const bool core = process >= 100;
                    f.setOption1 (core ? static_cast<float> (process - 100) : 0.0f, OptionCode::useDifficultyTable);
                    f.setFilterTypeAndDifficulty (core ? FilterType::coreOperation : process, difficulty); });
                EXPECT_LE (loudestOut (p.left, p.right, 1024), saneLimit) << describe (process, difficulty, v);
            }
        }
    }
}

TEST (MirovaneFilterExtremeValues, TheTableKeepsWhatTheFileSaidWhileTheProcessesReadItBounded)
{
    // The stored table shows the file's numbers; only what the processes read is bounded.
    Engine e;
    e.filter->setGainDB (1000.0f, 1);
    EXPECT_EQ (e.filter->getDifficultyTable().gainDB[1], 1000.0f);
    e.tableQuestion (FilterType::gain, 1);
    EXPECT_FLOAT_EQ (static_cast<float> (e.setup().gain), std::pow (10.0f, 24.0f / 20.0f));

    e.filter->setCompressionDB (6.0f, 0.5f, 2);
    e.tableQuestion (FilterType::compression, 2);
    EXPECT_EQ (e.setup().compSlope, 0.0);
    EXPECT_EQ (e.setup().compThreshold, 1.0);
}

TEST (MirovaneFilterExtremeValues, OddValuesWithinRangeStayStable)
{
    // Frequencies a question may carry, at rates where they reach or pass half the rate; a
    // drive curve of 0 on the odd shaper; an audition that reads another effect's options.
    struct Case
    {
        double rate;
        int type;
        float v[4];
    };

    const Case cases[] {
        { 32000.0, FilterType::lowPass, { 16000.0f } },
        { 32000.0, FilterType::highPass, { 20000.0f } },
        { 22050.0, FilterType::lowPass, { 11025.0f } },
        { 8000.0, FilterType::highPass, { 16000.0f } },
        { 8000.0, FilterType::equaliser, { 16000.0f, 12.0f, 0.67f, 0.0f } },
        { 8000.0, FilterType::equaliser, { 20000.0f, 0.0f, 0.0f, 2.0f } }, // ringing
        { 22050.0, FilterType::equaliser, { 16000.0f, 0.0f, 0.0f, 2.0f } },
        { 44100.0, FilterType::equaliser, { 1000.0f, 12.0f, 0.0f, 0.0f } }, // Q 0
        { 44100.0, FilterType::compression, { 1.0f, 0.0f, 0.0f, 0.0f } },
    };

    for (const auto& c : cases)
    {
        Pair p (c.rate);
        p.both ([&] (MirovaneFilter& f)
                {
            f.setOption1 (c.v[0], 3);
            f.setOption2 (c.v[1], 5);
            f.setOption3 (c.v[2], 4);
            f.setOption4 (c.v[3], 6);
            f.setFilterTypeAndDifficulty (c.type, 1); });
        EXPECT_LE (loudestOut (p.left, p.right, 48000), saneLimit) << "rate " << c.rate << " type " << c.type << " " << c.v[0];
    }

    Pair odd;
    odd.both ([] (MirovaneFilter& f)
              {
        f.setDistortionDrive (0.4f, 0.0f, 1, 1);
        f.setOption1 (0.0f, OptionCode::useDifficultyTable);
        f.setFilterTypeAndDifficulty (FilterType::distortion, 1); });
    EXPECT_LE (loudestOut (odd.left, odd.right), saneLimit);

    // A bit-depth question with dither and no word length dithers by one step of one bit.
    Pair bits;
    bits.both ([] (MirovaneFilter& f)
               {
        f.setOption1 (-40.0f, 11);
        f.setOption2 (1.0f, 11);
        f.setFilterTypeAndDifficulty (FilterType::bitDepth, 1); });
    EXPECT_LE (loudestOut (bits.left, bits.right), 2.0f);
}

TEST (MirovaneFilterExtremeValues, RateWithoutMeaningIsIgnored)
{
    for (double rate : { 0.0, -48000.0, std::nan (""), HUGE_VAL })
    {
        Pair p;
        p.both ([&] (MirovaneFilter& f)
                {
            f.setSampleRate (rate);
            f.setOption1 (1000.0f, 3);
            f.setFilterTypeAndDifficulty (FilterType::lowPass, 1); });
        EXPECT_EQ (p.left.setup().sampleRate, 44100.0) << rate;
        EXPECT_LE (loudestOut (p.left, p.right), saneLimit) << rate;
    }
}
