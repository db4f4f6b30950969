/*
 * Checks each MirovaneFilter process on known input, through the Engine fixture. A test first
 * fixes the difficulty table or hum table where it needs to, then sets up a question with
 * tableQuestion (a difficulty row) or optionQuestion (explicit option values), and then feeds
 * samples through run, pair, mono or sineGain. The expected values are worked out in the tests
 * from the effect's formula or given as measured constants. Most cases build a fresh Engine, so no
 * filter, envelope or delay line carries state from one case into the next. A few tests re-ask a
 * question on the same engine on purpose, to check what survives or is cleared.
 */
#include "engine/dsp/EngineFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

using lirn::test::dB;
using lirn::test::Engine;

TEST (MirovaneFilterProcess, DelayAddsOneScaledEcho)
{
    Engine e (1000.0); // 3 ms = 3 samples
    e.optionQuestion (FilterType::delay, 3.0f);
    // Input 1 at sample 0 returns as 0.5 at sample 3, and input 0.5 at sample 5 returns as 0.25 at
    // sample 8. Sample 6 stays 0, so the echo is not fed back into the line: there is one echo at
    // half gain.
    EXPECT_EQ (e.run ({ 1, 0, 0, 0, 0, 0.5f, 0, 0, 0 }), (std::vector<float> { 1, 0, 0, 0.5f, 0, 0.5f, 0, 0, 0.25f }));

    e.optionQuestion (FilterType::delay, 0.0f); // no delay: unchanged
    EXPECT_EQ (e.run ({ 1, 0.5f, 0 }), (std::vector<float> { 1, 0.5f, 0 }));
}

TEST (MirovaneFilterProcess, NewDelayQuestionStartsFromAnEmptyLine)
{
    Engine e (1000.0);
    e.optionQuestion (FilterType::delay, 3.0f);
    e.run ({ 1, 1, 1 });
    // Asking the same question again must clear the line. Without that, the three 1s written above
    // would come back as 0.5 at samples 0 to 2 of the next run.
    e.optionQuestion (FilterType::delay, 3.0f);
    EXPECT_EQ (e.run ({ 0, 0, 0, 0 }), (std::vector<float> { 0, 0, 0, 0 }));
}

TEST (MirovaneFilterProcess, StereoProcessesOnAPair)
{
    struct Case
    {
        int type;
        float option1; // core id for type 10
        int difficulty;
        float x, y;
        float expectedX, expectedY;
    };

    // The average of the 0.5 and 0.1 used below, which midSum puts on both sides.
    const float mid = 0.3f;
    // Phase with gain 1 and the sides operation both give the same pair as inverting the second
    // sample. An unknown core id such as 99 leaves the pair unchanged, just as none does.
    const Case cases[] = {
        { FilterType::phase, 0, 0, 0.5f, 0.5f, 0.5f, -0.5f }, // equal sides: inversion only
        { FilterType::phase, 0, 2, 0.5f, 0.5f, 0.5f, -0.5f },
        { FilterType::phase, 0, 0, 0.5f, 0.1f, 0.5f, -0.1f }, // phaseGain 1
        { FilterType::coreOperation, CoreProcessId::midSum, 1, 0.5f, 0.1f, mid, mid },
        { FilterType::coreOperation, CoreProcessId::swapChannels, 1, 0.5f, 0.1f, 0.1f, 0.5f },
        { FilterType::coreOperation, CoreProcessId::sides, 1, 0.5f, 0.1f, 0.5f, -0.1f },
        { FilterType::coreOperation, CoreProcessId::none, 1, 0.5f, 0.1f, 0.5f, 0.1f },
        { FilterType::coreOperation, 99, 1, 0.5f, 0.1f, 0.5f, 0.1f },
    };

    for (const auto& c : cases)
    {
        Engine e;
        e.tableQuestion (c.type, c.difficulty, c.option1);
        const auto out = e.pair (c.x, c.y);
        EXPECT_FLOAT_EQ (out.first, c.expectedX) << "type " << c.type << " op " << c.option1;
        EXPECT_FLOAT_EQ (out.second, c.expectedY) << "type " << c.type << " op " << c.option1;
    }
}

TEST (MirovaneFilterProcess, PhaseWithAttenuatedMid)
{
    Engine e;
    // The expected pair fits mid 0.3 and side 0.2, with the mid scaled by the gain first: 0.15 +
    // 0.2 = 0.35 and -(0.15 - 0.2) = 0.05. With gain 1 the same steps give the 0.5 and -0.1 of the
    // table above.
    e.filter->setPhaseDB (static_cast<float> (dB (0.5)), 1); // phaseGain 0.5
    e.tableQuestion (FilterType::phase, 1);
    const auto out = e.pair (0.5f, 0.1f);
    EXPECT_NEAR (out.first, 0.35f, 1e-6);
    EXPECT_NEAR (out.second, 0.05f, 1e-6);
}

TEST (MirovaneFilterProcess, HeavySidesAndCoreGain)
{
    Engine e;
    // leftHeavy keeps the left sample and scales the right by 0.44617; rightHeavy below is its
    // mirror. The operation is switched on the same engine without building a new one.
    e.tableQuestion (FilterType::coreOperation, 1, CoreProcessId::leftHeavy);
    auto out = e.pair (0.5f, 0.5f);
    EXPECT_NEAR (out.first, 0.5f, 1e-7);
    EXPECT_NEAR (out.second, 0.5f * 0.44617f, 1e-5);

    e.tableQuestion (FilterType::coreOperation, 1, CoreProcessId::rightHeavy);
    out = e.pair (0.5f, 0.5f);
    EXPECT_NEAR (out.first, 0.5f * 0.44617f, 1e-5);
    EXPECT_NEAR (out.second, 0.5f, 1e-7);
}

TEST (MirovaneFilterProcess, MonoBusWritesTheSecondSampleLast)
{
    Engine e;
    e.tableQuestion (FilterType::coreOperation, 1, CoreProcessId::sides);
    float sample = 0.4f;
    // Both pointers name one sample, as on a mono bus. The result is the negated second output, so
    // that write must come after the first; if the first were written last, the sample would stay
    // 0.4.
    e.filter->process (&sample, &sample);
    EXPECT_FLOAT_EQ (sample, -0.4f);
}

TEST (MirovaneFilterProcess, BitDepthRoundsTowardsMinusInfinity)
{
    struct Case
    {
        float bits;
        float in, expected;
    };

    // 0.3 times 2^23 is 2516582.4, truncated to 2516582 and scaled back. The 0 and -5 bit cases
    // expect this same 24-bit result, so a word length without meaning falls back to 24 bits.
    const float truncated24 = static_cast<float> (static_cast<int> (0.3 * 8388608.0)) / 8388608.0f;
    // The step is 2^-(bits-1) and the output is floored to it. With 4 bits the step is 1/8, so 0.3
    // becomes 2/8 = 0.25 and -0.3 becomes -3/8 = -0.375. With 1 bit the step is 1, so 0.3 becomes
    // 0 and -0.3 becomes -1.
    const Case cases[] = {
        { 4, 0.3f, 0.25f },
        { 4, -0.3f, -0.375f },
        { 1, 0.3f, 0.0f },
        { 1, -0.3f, -1.0f },
        { 12, 0.5f, 0.5f },
        { 24, 0.3f, truncated24 },
        { 0, 0.3f, truncated24 },
        { -5, 0.3f, truncated24 },
    };

    for (const auto& c : cases)
    {
        Engine e;
        // The second option is 0 here, against the 1 the dither test uses.
        e.optionQuestion (FilterType::bitDepth, c.bits, 0.0f);
        EXPECT_FLOAT_EQ (e.mono (c.in), c.expected) << c.bits << " bits, in " << c.in;
    }
}

TEST (MirovaneFilterProcess, DitherStaysWithinOneStep)
{
    Engine e;
    e.optionQuestion (FilterType::bitDepth, 8.0f, 1.0f);
    // 8 bits give a step of 2^-7.
    const float step = 1.0f / 128.0f;
    bool varied = false;
    float first = e.mono (0.3f);
    for (int i = 0; i < 2000; ++i)
    {
        const float out = e.mono (0.3f);
        varied = varied || out != first;
        // The lower bound allows for the flooring plus one step of dither downwards; the upper
        // bound allows one step upwards.
        EXPECT_GE (out, 0.3f - 2 * step);
        EXPECT_LE (out, 0.3f + step);
        // Always a whole step of the reduced word.
        EXPECT_FLOAT_EQ (out / step, std::round (out / step));
    }
    // Without this check, a dither that never moved would still pass the bound checks above.
    EXPECT_TRUE (varied);
}

TEST (MirovaneFilterProcess, DistortionShapers)
{
    // The first sample after a set-up passes the DC blocker unchanged, so it shows the shaper.
    struct Case
    {
        float setting, oddFlag, in, expected;
    };

    // For the even shaper, 0.5 gives 0.5 + 0.2 = 0.7 and -0.5 gives -0.5 + 0.2 = -0.3. This
    // asymmetry is the offset the DC blocker must take away.
    const Case cases[] = {
        { 1, 0, 0.5f, 0.7f }, // even: x + 0.4|x|
        { 1, 0, -0.5f, -0.3f },
        { 1, 1, 0.5f, 0.5f * 0.67179f }, // odd, with its make-up gain of 0.5
        { 1, 1, -0.5f, -0.5f * 0.67179f },
    };

    for (const auto& c : cases)
    {
        Engine e;
        e.optionQuestion (FilterType::distortion, c.setting, c.oddFlag);
        EXPECT_NEAR (e.mono (c.in), c.expected, 2e-5) << "odd " << c.oddFlag << " in " << c.in;
    }

    // The DC blocker removes the offset the even shaper adds.
    Engine e;
    e.optionQuestion (FilterType::distortion, 1.0f, 0.0f);
    // The alternating input becomes 0.7 and -0.3 after shaping, a mean of 0.2. Only the second
    // 10000 samples are summed, so the blocker has time to settle before its mean must be within
    // 1e-3 of zero.
    double sum = 0;
    for (int i = 0; i < 20000; ++i)
    {
        const float y = e.mono (i % 2 ? 0.5f : -0.5f);
        if (i >= 10000)
            sum += y;
    }
    EXPECT_NEAR (sum / 10000.0, 0.0, 1e-3);
}

TEST (MirovaneFilterProcess, CompressorDetectsThePeakOfThePair)
{
    const double rate = 48000.0;
    Engine e (rate);
    // Ratio 2, threshold -6 dB, attack 0 (the envelope jumps to the peak), release 100 ms.
    e.optionQuestion (FilterType::compression, 2.0f, -6.0f, 0.0f, 100.0f);
    const double threshold = std::pow (10.0, -6.0 / 20.0);
    const double makeup = std::pow (10.0, std::sqrt (3.0) / 20.0);
    // This is the ratio-2 gain for a peak of 0.9: 0.9 / 0.501 is about 1.796, so the divisor is 1
    // + 0.5 × 0.796 = 1.398. The make-up of sqrt(3) dB is the value the check expects.
    const double gain = makeup / (1.0 + 0.5 * (0.9 / threshold - 1.0));

    // The pair's peak is the 0.9 of the second sample, so both sides get the gain computed from
    // 0.9 and not from 0.5.
    const auto out = e.pair (0.5f, -0.9f);
    EXPECT_NEAR (out.first, 0.5 * gain, 1e-6);
    EXPECT_NEAR (out.second, -0.9 * gain, 1e-6);
}

TEST (MirovaneFilterProcess, CompressorSteadyStateAboveAndBelowThreshold)
{
    const double rate = 44100.0;
    for (double level : { 0.05, 0.9 })
    {
        Engine e (rate);
        e.tableQuestion (FilterType::compression, 3); // -12 dB, 2:1, make-up 2 dB
        std::pair<float, float> out;
        // 48000 samples is more than a second at this rate, long enough for the envelope to reach
        // its steady state.
        for (int i = 0; i < 48000; ++i)
            out = e.pair (static_cast<float> (level), static_cast<float> (level));

        const double threshold = std::pow (10.0, -12.0 / 20.0), makeup = std::pow (10.0, 2.0 / 20.0);
        // 0.05 is below the 0.251 threshold, so only the make-up applies. 0.9 is above it and also
        // gets the ratio-2 reduction.
        const double expected = level > threshold ? makeup / (1.0 + 0.5 * (level / threshold - 1.0)) : makeup;
        EXPECT_NEAR (out.first / level, expected, 1e-4) << "level " << level;
        EXPECT_EQ (out.first, out.second);
    }
}

TEST (MirovaneFilterProcess, LimiterGainStaysBounded)
{
    for (int d : { 1, 2, 3 })
    {
        Engine e;
        e.tableQuestion (FilterType::limiting, d);
        // Read back from the set-up, so the bound follows whatever drive the difficulty row gives.
        const double drive = e.setup().limitDrive;
        RandomSource noise (7);
        float peak = 0;
        for (int i = 0; i < 44100; ++i)
        {
            const float l = (noise.next (2001) - 1000) / 1000.0f, r = (noise.next (2001) - 1000) / 1000.0f;
            const auto out = e.pair (l, r);
            ASSERT_TRUE (std::isfinite (out.first) && std::isfinite (out.second));
            // Both sides get the same gain, which never exceeds 1 before the drive.
            EXPECT_LE (std::abs (out.first), std::abs (l) * drive + 1e-6);
            // Zero inputs are skipped so the gain ratio never divides by zero.
            if (l != 0 && r != 0)
            {
                EXPECT_NEAR (out.first / l, out.second / r, 1e-4);
            }
            peak = std::max (peak, std::abs (out.first));
        }
        // A peak below the drive shows the gain dropped under 1 at some point, not merely that it
        // never rose above it.
        EXPECT_LT (peak, drive); // the gain did come down
    }
}

namespace
{
// Magnitude of the bilinear-transformed second-order section whose cutoff is pre-warped to fc:
// the analogue prototype evaluated at the warped frequency ratio.
double secondOrderDB (bool highPass, double f, double fc, double resonanceDB, double rate)
{
    // A resonance of 0 dB gives Q 1.
    const double q = std::pow (10.0, resonanceDB / 20.0);
    // This ratio is 1 at the cutoff. The denominator is then 1/q, so the response there equals the
    // resonance in dB, which is why the cases at a cutoff expect 0, 1.5 or 3 dB.
    const double r = std::tan (lirn::test::pi * f / rate) / std::tan (lirn::test::pi * fc / rate);
    const double denominator = std::sqrt ((1.0 - r * r) * (1.0 - r * r) + (r / q) * (r / q));
    return dB ((highPass ? r * r : 1.0) / denominator);
}
} // namespace

TEST (MirovaneFilterProcess, FilterMagnitudeResponse)
{
    const double rate = 44100.0;
    struct Case
    {
        int type;
        float option1; // core id
        int difficulty;
        double frequency;
        double expectedDB;
    };

    // Easy, medium, hard rows: low pass 250/0, 1000/1.5, 4000/3; high pass 4000/0, 1000/1.5, 250/3.
    const Case cases[] = {
        { FilterType::lowPass, 0, 1, 250, 0.0 },
        { FilterType::lowPass, 0, 1, 20, secondOrderDB (false, 20, 250, 0, rate) },
        { FilterType::lowPass, 0, 1, 4000, secondOrderDB (false, 4000, 250, 0, rate) },
        { FilterType::lowPass, 0, 3, 4000, 3.0 },
        { FilterType::lowPass, 0, 3, 1000, secondOrderDB (false, 1000, 4000, 3, rate) },
        { FilterType::highPass, 0, 1, 4000, 0.0 },
        { FilterType::highPass, 0, 1, 12000, secondOrderDB (true, 12000, 4000, 0, rate) },
        { FilterType::highPass, 0, 2, 1000, 1.5 },
        { FilterType::highPass, 0, 3, 62.5, secondOrderDB (true, 62.5, 250, 3, rate) },
        { FilterType::equaliser, 0, 1, 4000, 6.0 },
        { FilterType::equaliser, 0, 2, 1000, 4.0 },
        { FilterType::equaliser, 0, 3, 250, 3.0 },
        { FilterType::equaliser, 0, 3, 5000, 0.0 },
        { FilterType::coreOperation, CoreProcessId::highPass, 1, 4000, 0.0 },
        { FilterType::coreOperation, CoreProcessId::lowPass, 2, 1000, 1.5 },
        { FilterType::coreOperation, CoreProcessId::equaliser, 2, 1000, 4.0 },
    };

    for (const auto& c : cases)
    {
        Engine e (rate);
        e.tableQuestion (c.type, c.difficulty, c.option1);
        // The sine response is compared in dB with a tolerance of 0.1 dB.
        EXPECT_NEAR (dB (e.sineGain (c.frequency, rate)), c.expectedDB, 0.1)
            << "type " << c.type << " d " << c.difficulty << " at " << c.frequency << " Hz";
    }

    // With options the resonance is 0 dB.
    Engine e (rate);
    // An option question gives only a cutoff, and the check expects unity (Q 1) at 2000 Hz.
    e.optionQuestion (FilterType::lowPass, 2000.0f);
    EXPECT_NEAR (dB (e.sineGain (2000.0, rate)), 0.0, 0.1);
    EXPECT_NEAR (dB (e.sineGain (8000.0, rate)), secondOrderDB (false, 8000, 2000, 0, rate), 0.1);
}

TEST (MirovaneFilterProcess, PassFiltersDesignedNearHalfTheRate)
{
    // At 32 kHz: cutoffs just below the design limit of 0.49 x the rate keep their own design;
    // a cutoff beyond it is designed at 15680 Hz. The expected responses are those of the
    // bilinear-transformed second-order section with Q 1 (resonance 0 dB), computed apart from
    // this code: the cookbook coefficients evaluated on the unit circle in complex arithmetic.
    const double rate = 32000.0;
    struct Case
    {
        int type;
        float cutoff;
        double frequency;
        double expectedDB;
    };

    const Case cases[] = {
        { FilterType::lowPass, 15360.0f, 15360.0, 0.0 },     // 0.48 x the rate: unity at the cutoff
        { FilterType::lowPass, 15360.0f, 15680.0, -11.158 }, // and falling fast above it
        { FilterType::lowPass, 15360.0f, 14400.0, 0.619 },
        { FilterType::lowPass, 15680.0f, 15680.0, 0.0 }, // exactly at the limit
        { FilterType::lowPass, 20000.0f, 15680.0, 0.0 }, // beyond it: designed at the limit
        { FilterType::lowPass, 20000.0f, 14400.0, 0.167 },
        { FilterType::highPass, 15360.0f, 12800.0, -28.361 },
        { FilterType::highPass, 15360.0f, 15680.0, 0.900 },
        { FilterType::highPass, 20000.0f, 12800.0, -40.539 },
        { FilterType::highPass, 20000.0f, 15680.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        Engine e (rate);
        e.optionQuestion (c.type, c.cutoff);
        EXPECT_NEAR (dB (e.sineGain (c.frequency, rate)), c.expectedDB, 0.1)
            << "type " << c.type << " cutoff " << c.cutoff << " at " << c.frequency << " Hz";
    }
}

TEST (MirovaneFilterProcess, EqualiserModes)
{
    const double rate = 48000.0;
    // Band-pass only: silence in, silence out; at the centre it passes (A - 1) times the input.
    Engine bandPass (rate);
    // Options are 1000 Hz centre, 6 dB, a third value of 2 and a mode of 1; mode 1 is the
    // band-pass-only case.
    bandPass.optionQuestion (FilterType::equaliser, 1000.0f, 6.0f, 2.0f, 1.0f);
    for (float y : bandPass.run (std::vector<float> (512, 0.0f)))
        EXPECT_EQ (y, 0.0f);
    // A is 10^(6/20), about 1.995, so the centre gain expected is about 0.995.
    EXPECT_NEAR (bandPass.sineGain (1000.0, rate), std::pow (10.0, 6.0 / 20.0) - 1.0, 0.01);

    // Ringing: one impulse keeps ringing long after it (a loop gain just below one at the ring
    // frequency), bounded by the clipper.
    Engine ring (rate);
    // A mode of 2 turns on ringing at the 1000 Hz centre, with zero gain and zero third option.
    ring.optionQuestion (FilterType::equaliser, 1000.0f, 0.0f, 0.0f, 2.0f);
    std::vector<float> input (48000, 0.0f);
    input[0] = 1.0f;
    const auto out = ring.run (input);
    float late = 0, peak = 0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (out[i]));
        peak = std::max (peak, std::abs (out[i]));
        if (i > 4800 && i < 9600) // 100 to 200 ms after the impulse
            late = std::max (late, std::abs (out[i]));
    }
    EXPECT_GT (late, 1e-3f);
    // However long the ring lasts, every sample must stay within the clipper's reach of 1.
    EXPECT_LE (peak, 1.0f);
}

TEST (MirovaneFilterProcess, RingClipper)
{
    struct Case
    {
        float in, out;
    };

    // ringClip, called without an engine, passes up to 0.8 unchanged, softens above that and falls
    // again by 2.0. It is odd symmetric, so -1 maps to -0.95821.
    const Case cases[] = {
        { 0.0f, 0.0f },
        { 0.5f, 0.5f },
        { 0.8f, 0.8f },
        { 0.9f, 0.89257f },
        { 1.0f, 0.95821f },
        { 1.2f, 0.99170f },
        { 1.5f, 0.98198f },
        { 2.0f, 0.78656f },
        { -1.0f, -0.95821f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (MirovaneFilter::ringClip (c.in), c.out, 2e-5) << c.in;
}

TEST (MirovaneFilterProcess, HumPlaysTheTableAtItsOwnPitch)
{
    const float table[] = { 0.0f, 0.1f, 0.2f, 0.3f, 0.4f };
    struct Case
    {
        double rate;
        std::vector<int> indices;
    };

    // The table is read at a speed of 44100 divided by the rate. At 44100 the read moves one entry
    // per sample, at 88200 half an entry so each index repeats, and at 22050 two entries. All
    // readings wrap modulo the table length of 5, and the first sample already reads one step
    // along.
    const Case cases[] = {
        { 44100.0, { 1, 2, 3, 4, 0, 1, 2 } }, // wraps around the table
        { 88200.0, { 0, 1, 1, 2, 2, 3, 3, 4, 4, 0 } },
        { 22050.0, { 2, 4, 1, 3, 0 } },
    };

    for (const auto& c : cases)
    {
        Engine e (c.rate);
        // The hum level of 0 dB and the table are both set before the question, so the table
        // values are added unscaled.
        e.filter->setHumDB (0.0f, 1);
        e.filter->setHumTable (5, table);
        e.tableQuestion (FilterType::coreOperation, 1, CoreProcessId::hum);
        for (size_t i = 0; i < c.indices.size(); ++i)
            EXPECT_FLOAT_EQ (e.mono (0.25f), 0.25f + table[c.indices[i]]) << c.rate << " sample " << i;
    }

    Engine noTable;
    noTable.tableQuestion (FilterType::coreOperation, 1, CoreProcessId::hum);
    // Without a hum table, the hum operation adds nothing.
    EXPECT_EQ (noTable.mono (0.25f), 0.25f);
}

TEST (MirovaneFilterProcess, HissIsUniformAtTheHissLevel)
{
    Engine e;
    e.tableQuestion (FilterType::coreOperation, 1, CoreProcessId::hiss); // -30 dB
    // At -30 dB, level is about 0.0316. Uniform noise of that amplitude has a mean of 0 and an RMS
    // of level divided by sqrt(3).
    const double level = std::pow (10.0, -30.0 / 20.0);
    double sum = 0, sumSquares = 0;
    const int n = 100000;
    for (int i = 0; i < n; ++i)
    {
        const double noise = e.mono (0.5f) - 0.5;
        ASSERT_LE (std::abs (noise), level + 1e-6);
        sum += noise;
        sumSquares += noise * noise;
    }
    EXPECT_NEAR (sum / n, 0.0, level * 0.02);
    EXPECT_NEAR (std::sqrt (sumSquares / n), level / std::sqrt (3.0), level * 0.02);
}

TEST (MirovaneFilterProcess, NothingHappensWhileSwitchedOff)
{
    Engine bypassed;
    bypassed.tableQuestion (FilterType::coreOperation, 1, CoreProcessId::swapChannels);
    // Bypass is switched on an engine that already has its question. Turning it off again brings
    // the swap back without a new question.
    bypassed.filter->setBypass (true);
    EXPECT_EQ (bypassed.pair (0.5f, 0.1f), std::make_pair (0.5f, 0.1f));
    bypassed.filter->setBypass (false);
    EXPECT_EQ (bypassed.pair (0.5f, 0.1f), std::make_pair (0.1f, 0.5f));

    Engine noEffect;
    // An engine that was never asked a question passes the pair through.
    EXPECT_EQ (noEffect.pair (0.5f, 0.1f), std::make_pair (0.5f, 0.1f));

    // This engine is built with 0 as its second argument and, even with a gain question, passes
    // the pair through unchanged.
    Engine idZero (44100.0, 0);
    idZero.tableQuestion (FilterType::gain, 1);
    EXPECT_EQ (idZero.pair (0.5f, 0.1f), std::make_pair (0.5f, 0.1f));
}

TEST (MirovaneFilterProcess, RingIndexStaysInsideTheLoopWhenItShortens)
{
    // A ring at 100 Hz loops over 441 samples; moving it to 2000 Hz shortens the loop to 22 while
    // the read position is far beyond that. The position must come back inside the loop.
    Engine e;
    e.optionQuestion (FilterType::equaliser, 100.0f, 0, 0, 2.0f);
    std::vector<float> noise (300);
    RandomSource source (3);
    for (auto& x : noise)
        x = (source.next (2001) - 1000) / 2000.0f;
    e.run (noise);
    e.optionQuestion (FilterType::equaliser, 2000.0f, 0, 0, 2.0f);
    // Every sample after the loop shortens must stay finite and within the clipper's bound of 1.
    for (float y : e.run (std::vector<float> (5000, 0.1f)))
        ASSERT_TRUE (std::isfinite (y) && std::abs (y) <= 1.0f);
}

TEST (MirovaneFilterProcess, OutputDoesNotDependOnWhatTheEnginesMemoryHeldBefore)
{
    // Each engine is built on memory of its own, filled beforehand with the given byte, as a
    // reused heap block may be; the same set-up and input must give the same output on either.
    struct EngineOn
    {
        explicit EngineOn (unsigned char fill)
        {
            // The storage comes from plain new of unsigned char, so it is only aligned enough if
            // the filter needs no more than the default new alignment.
            static_assert (alignof (MirovaneFilter) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
            std::fill (storage.get(), storage.get() + sizeof (MirovaneFilter), fill);
            // Placement new builds the filter over the pre-filled bytes. Any member the
            // constructor or set-up leaves unset would therefore start from the fill byte.
            filter = new (storage.get()) MirovaneFilter (1, 44100.0);
        }

        // The placed object has to be destroyed explicitly. The storage member is released after
        // this body, so the object always ends before its memory.
        ~EngineOn() { filter->~MirovaneFilter(); }

        std::unique_ptr<unsigned char[]> storage { new unsigned char[sizeof (MirovaneFilter)] };
        MirovaneFilter* filter = nullptr;
    };

    struct Case
    {
        const char* name;
        double rate;
        void (*setUp) (MirovaneFilter&);
    };

    const Case cases[] = {
        { "delay from a difficulty without column", 44100.0, [] (MirovaneFilter& f)
          {
              f.setOption1 (0.0f, OptionCode::useDifficultyTable);
              // Difficulty 0 is the case named above as having no column in the table.
              f.setFilterTypeAndDifficulty (FilterType::delay, 0);
          } },
        { "delay from the table", 48000.0, [] (MirovaneFilter& f)
          {
              f.setOption1 (0.0f, OptionCode::useDifficultyTable);
              f.setFilterTypeAndDifficulty (FilterType::delay, 1);
          } },
        { "longest delay", 96000.0, [] (MirovaneFilter& f)
          {
              f.setOption1 (1000.0f, 0);
              f.setFilterTypeAndDifficulty (FilterType::delay, 1);
          } },
        { "comb filter from a difficulty without column", 44100.0, [] (MirovaneFilter& f)
          {
              f.setOption1 (static_cast<float> (CoreProcessId::combFilter), OptionCode::useDifficultyTable);
              f.setFilterTypeAndDifficulty (FilterType::coreOperation, 0);
          } },
        { "ringing equaliser", 44100.0, [] (MirovaneFilter& f)
          {
              f.setOption1 (1000.0f, 0);
              f.setOption4 (2.0f, 0);
              f.setFilterTypeAndDifficulty (FilterType::equaliser, 1);
          } },
        { "ringing equaliser at a low frequency", 8000.0, [] (MirovaneFilter& f)
          {
              f.setOption1 (16.0f, 0);
              f.setOption4 (2.0f, 0);
              f.setFilterTypeAndDifficulty (FilterType::equaliser, 1);
          } },
    };

    // 30000 is not a multiple of 480, so the last block holds 240 samples; the std::min call below
    // handles it.
    constexpr int numSamples = 30000, blockSize = 480;
    std::vector<float> input ((size_t) numSamples);
    for (int n = 0; n < numSamples; ++n)
        input[(size_t) n] = static_cast<float> (0.5 * std::sin (0.05 * n) * std::cos (0.0007 * n));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<float> outputs[2];
        // An exact comparison of the outputs from the two fills catches any dependence on the
        // prior memory, however small.
        const unsigned char fills[2] = { 0x00, 0x5a };

        for (int k = 0; k < 2; ++k)
        {
            EngineOn engine (fills[k]);
            // The rate is set before the set-up, so each question is built at the case's rate.
            engine.filter->setSampleRate (c.rate);
            c.setUp (*engine.filter);

            auto left = input, right = input;
            for (int start = 0; start < numSamples; start += blockSize)
                engine.filter->processBlock (left.data() + start, right.data() + start, std::min (blockSize, numSamples - start));

            // The right channel is appended after the left, so one comparison covers both
            // channels.
            outputs[k] = left;
            outputs[k].insert (outputs[k].end(), right.begin(), right.end());
        }

        EXPECT_EQ (outputs[0], outputs[1]);
    }
}
