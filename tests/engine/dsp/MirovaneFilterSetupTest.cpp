/*
 * Unit tests pin down how MirovaneFilter turns a question into its set-up. Each test builds an
 * Engine fixture or a bare filter, then poses either a table question (values from a difficulty
 * column) or an option question (explicit values). It then reads getSetup() and compares
 * coefficients, lengths and flags. Table-driven tests loop over a local Case array and tag each
 * failure with its inputs. Later tests check audition sequences, where each setFor…Solo pairs with
 * a restore…AfterSolo and a new question ends any audition. Other tests cover the difficulty-table
 * setters, the peaking-equaliser formulas and the ring-length search FindRootFromFc.
 */
#include "engine/dsp/EngineFixtures.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <type_traits>
#include <vector>

using lirn::test::Engine;

namespace
{
// Converts decibels to a linear amplitude ratio, 10^(dB/20), the form in which the set-up's gains
// are compared: -6 dB gives about 0.501, -8 dB about 0.398 and +6 dB about 1.995.
double toGain (double dB) { return std::pow (10.0, dB / 20.0); }
} // namespace

// A filter that has had no question yet must report neutral defaults: no filter type, unlinked
// channels, no bypass, no solo and empty option slots.
TEST (MirovaneFilterSetup, FreshEngineIsNeutral)
{
    MirovaneFilter filter (1, 96000.0);
    const auto s = filter.getSetup();
    EXPECT_EQ (s.sampleRate, 44100.0); // the constructor's rate is not used
    EXPECT_EQ (s.filterType, FilterType::none);
    EXPECT_EQ (s.stereoLinked, 0);
    EXPECT_FALSE (s.bypass);
    EXPECT_EQ (s.delayLength, 11999);
    // 22 is what FindRootFromFc gives for 2000 Hz at 44100 Hz (see its cases below), so the
    // default ring length agrees with the default ring frequency and rate.
    EXPECT_EQ (s.ringLength, 22);
    EXPECT_FLOAT_EQ (s.ringFrequency, 2000.0f);
    EXPECT_FALSE (filter.isSoloActive());
    // All four option slots start with code 0 and value 0.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (s.optionCode[i], 0);
        EXPECT_EQ (s.optionValue[i], 0.0f);
    }
}

// The delay length in samples is the time in ms times rate / 1000 at the default 44100 Hz, so 10
// ms gives 441; option 2 sets the level only when its code is levelInDecibels.
TEST (MirovaneFilterSetup, DelayLengthAndLevel)
{
    // With table set, only difficulty is used; otherwise ms, levelValue and code2 become options 1
    // and 2 of an option question.
    struct Case
    {
        bool table;
        int difficulty;
        float ms;
        float levelValue;
        int code2;
        int expectedLength;
        double expectedLevel;
    };

    // 600 ms would be 26460 samples, so 24575 is the cap on the length. The dB row expects
    // 10^(-6/20) ≈ 0.501 computed in float, which is why the tolerance is 1e-7. Negative and NaN
    // times both end at length 0.
    const Case cases[] = {
        { true, 1, 0, 0, 0, 88, 0.8 },
        { true, 2, 0, 0, 0, 44, 0.6 },
        { true, 3, 0, 0, 0, 22, 0.5 },
        { false, 1, 600.0f, 0, 0, 24575, 0.5 }, // cut to the line, not 26460
        { false, 1, 10.0f, -6.0f, OptionCode::levelInDecibels, 441, std::pow (10.0f, -6.0f / 20.0f) },
        { false, 1, 10.0f, -6.0f, 3, 441, 0.5 }, // any other code: fixed level
        { false, 1, -5.0f, 0, 0, 0, 0.5 },       // negative delays become 0
        { false, 1, std::nanf (""), 0, 0, 0, 0.5 },
    };

    for (const auto& c : cases)
    {
        Engine e;
        // optionQuestion takes options 1 to 4 and then option 2's code, so here option 3 and
        // option 4 are 0 and code2 decides how levelValue is read.
        if (c.table)
            e.tableQuestion (FilterType::delay, c.difficulty);
        else
            e.optionQuestion (FilterType::delay, c.ms, c.levelValue, 0, 0, c.code2);

        const auto s = e.setup();
        EXPECT_EQ (s.delayLength, c.expectedLength) << "ms " << c.ms << " d " << c.difficulty;
        EXPECT_NEAR (s.delayLevel, c.expectedLevel, 1e-7) << "ms " << c.ms << " d " << c.difficulty;
    }
}

// The core id, sent as option 1 of a table question, decides whether the two channels are
// processed together (stereoLinked). For the heavy-side ops it also decides a coreGain that
// depends on the difficulty. Ids 15 and -3 are expected to leave the channels unlinked.
TEST (MirovaneFilterSetup, CoreOperationsSetTheirValues)
{
    struct Case
    {
        int op;
        int difficulty;
        int stereoLinked;
        double coreGain; // 0: not checked
    };

    // Expected coreGain values are rounded to five significant digits, so they are checked to
    // 5e-5. Difficulty 0 is included for rightHeavy and dynamics.
    const Case cases[] = {
        { CoreProcessId::midSum, 1, 1, 0 },
        { CoreProcessId::sides, 1, 1, 0 },
        { CoreProcessId::leftHeavy, 1, 1, 0.44617 },
        { CoreProcessId::rightHeavy, 2, 1, 0.79407 },
        { CoreProcessId::leftHeavy, 3, 1, 0.89110 },
        { CoreProcessId::rightHeavy, 0, 1, 2.2413 },
        { CoreProcessId::swapChannels, 1, 1, 0 },
        { CoreProcessId::highPass, 1, 0, 0 },
        { CoreProcessId::dynamics, 2, 1, 0 },
        { CoreProcessId::dynamics, 0, 1, 0 },
        { CoreProcessId::hiss, 1, 0, 0 },
        { 15, 1, 0, 0 },
        { -3, 1, 0, 0 },
    };

    for (const auto& c : cases)
    {
        Engine e;
        // The id travels as a float; the cast is exact for these small integers.
        e.tableQuestion (FilterType::coreOperation, c.difficulty, static_cast<float> (c.op));
        const auto s = e.setup();
        EXPECT_EQ (s.stereoLinked, c.stereoLinked) << "op " << c.op << " d " << c.difficulty;
        // Rows with coreGain 0 check only the channel linkage.
        if (c.coreGain != 0)
        {
            EXPECT_NEAR (s.coreGain, c.coreGain, 5e-5) << "op " << c.op << " d " << c.difficulty;
        }
    }
}

// For gain, hiss and hum, the level in dB comes from that op's own row of the difficulty table.
// For example, gain at difficulty 1 is -8 dB, about 0.398 linear.
TEST (MirovaneFilterSetup, CoreLevelsComeFromTheirRows)
{
    struct Case
    {
        int op;
        int difficulty;
        double expectedGainDB;
    };

    const Case cases[] = {
        { CoreProcessId::gain, 1, -8 },
        { CoreProcessId::gain, 3, -2 },
        { CoreProcessId::hiss, 1, -30 },
        { CoreProcessId::hiss, 3, -42 },
        { CoreProcessId::hum, 2, -24 },
    };

    for (const auto& c : cases)
    {
        Engine e;
        e.tableQuestion (FilterType::coreOperation, c.difficulty, static_cast<float> (c.op));
        EXPECT_NEAR (e.setup().gain, toGain (c.expectedGainDB), 1e-9) << "op " << c.op;
    }
}

// Option 1 here carries code 5 rather than the table code, so coreOperation picks no op. The
// set-up from the earlier gain question stays: unlinked, with gain still about 0.398.
TEST (MirovaneFilterSetup, CoreWithoutTableCodeChangesNothing)
{
    Engine e;
    e.tableQuestion (FilterType::gain, 1); // gain -8 dB
    e.filter->setOption1 (9.0f, 5);
    e.filter->setFilterTypeAndDifficulty (FilterType::coreOperation, 3);
    const auto s = e.setup();
    EXPECT_EQ (s.stereoLinked, 0);
    EXPECT_NEAR (s.gain, toGain (-8), 1e-9);
}

// Limiting always links the channels. Each field is compared as a ratio within 1e-4 because the
// expected values range from about 3e-4 to 3. Only difficulty 3 switches limitMode to 1.
TEST (MirovaneFilterSetup, LimiterPerDifficulty)
{
    struct Case
    {
        int difficulty;
        double knee, drive, attack, release, mode;
    };

    const Case cases[] = {
        { 1, 0.017378, 3.1623, 0.56234, 0.00031623, 0 },
        { 2, 0.031623, 1.9953, 0.30903, 0.00022387, 0 },
        { 3, 1.2589, 1.5849, 0.12303, 0.00044668, 1 },
        { 0, 0.017378, 3.1623, 0.56234, 0.00031623, 0 }, // no column: exactly the easy set-up
        { 4, 0.017378, 3.1623, 0.56234, 0.00031623, 0 },
    };

    for (const auto& c : cases)
    {
        Engine e;
        e.tableQuestion (FilterType::limiting, c.difficulty);
        const auto s = e.setup();
        EXPECT_EQ (s.stereoLinked, 1);
        EXPECT_NEAR (s.limitKnee / c.knee, 1.0, 1e-4) << "d " << c.difficulty;
        EXPECT_NEAR (s.limitDrive / c.drive, 1.0, 1e-4) << "d " << c.difficulty;
        EXPECT_NEAR (s.limitAttack / c.attack, 1.0, 1e-4) << "d " << c.difficulty;
        EXPECT_NEAR (s.limitRelease / c.release, 1.0, 1e-4) << "d " << c.difficulty;
        EXPECT_EQ (s.limitMode, c.mode);
    }
}

// Difficulty 0 is stored along with the type, but the gain keeps the -8 dB from the difficulty-1
// question before it.
TEST (MirovaneFilterSetup, DifficultyWithoutColumnKeepsEarlierCoefficients)
{
    Engine e;
    e.tableQuestion (FilterType::gain, 1);
    e.tableQuestion (FilterType::gain, 0);
    EXPECT_NEAR (e.setup().gain, toGain (-8), 1e-9);
    EXPECT_EQ (e.setup().filterType, FilterType::gain);
    EXPECT_EQ (e.setup().difficulty, 0);

    e.tableQuestion (FilterType::phase, 1);
    EXPECT_NEAR (e.setup().phaseGain, toGain (-18), 1e-9);
    // For phase, difficulty 4 gives a phaseGain of exactly 1.0 instead of keeping the -18 dB
    // (≈0.126) set just before.
    e.tableQuestion (FilterType::phase, 4);
    EXPECT_EQ (e.setup().phaseGain, 1.0);

    // The peaking equaliser falls back to 4000 Hz, 6 dB, Q 0.667 rather than keeping old values.
    Engine a, b;
    // Engine a asks difficulty 0 and b asks difficulty 1, so equal a0 and b1 show that the two
    // produce the same biquad. wetGain is the linear 6 dB gain minus one, about 0.995.
    a.tableQuestion (FilterType::equaliser, 0);
    b.tableQuestion (FilterType::equaliser, 1);
    EXPECT_NEAR (a.setup().a0, b.setup().a0, 1e-12);
    EXPECT_NEAR (a.setup().b1, b.setup().b1, 1e-12);
    EXPECT_NEAR (a.setup().wetGain, toGain (6) - 1, 1e-9);
}

// An unrecognised type number is still recorded as filterType and leaves the channels unlinked.
// pair() then returns the input samples unchanged, even though a phase question set coefficients
// just before.
TEST (MirovaneFilterSetup, UnknownTypeIsStoredAndPassesAudio)
{
    Engine e;
    e.tableQuestion (FilterType::phase, 1);
    e.tableQuestion (42, 1);
    EXPECT_EQ (e.setup().filterType, 42);
    EXPECT_EQ (e.setup().stereoLinked, 0);
    EXPECT_EQ (e.pair (0.25f, -0.5f), std::make_pair (0.25f, -0.5f));
}

// Option 1 is the drive setting and option 2 the odd flag. Setting 1 gives amount 0.4, curve 128
// and makeup 0.5. Setting 10 gives amount 0.1 and curve 32, with makeup 0.91 if the flag is odd
// and 1.0 if not. Every table column expects curve 64.
TEST (MirovaneFilterSetup, DistortionDrive)
{
    struct Case
    {
        bool table;
        int difficulty;
        float setting, oddFlag;
        double amount, curve, makeup;
        int odd;
    };

    const Case cases[] = {
        { false, 1, 1, 1, 0.4, 128, 0.5, 1 },
        { false, 1, 10, 1, 0.1, 32, 0.91, 1 },
        { false, 1, 10, 0, 0.1, 32, 1.0, 0 },
        { true, 1, 0, 0, 0.4, 64, 0.5, 1 },
        { true, 2, 0, 0, 0.2, 64, 0.707, 1 },
        { true, 3, 0, 0, 0.1, 64, 1.0, 0 },
    };

    for (const auto& c : cases)
    {
        Engine e;
        if (c.table)
            e.tableQuestion (FilterType::distortion, c.difficulty);
        else
            e.optionQuestion (FilterType::distortion, c.setting, c.oddFlag);
        const auto s = e.setup();
        EXPECT_NEAR (s.driveAmount, c.amount, 1e-6);
        EXPECT_NEAR (s.driveCurve, c.curve, 1e-9);
        EXPECT_NEAR (s.driveMakeup, c.makeup, 1e-9);
        EXPECT_EQ (s.driveOdd, c.odd);
    }
}

// At 48 kHz, times must become one-pole coefficients with (1 - coef)^(time × rate) = 0.5. The 100
// µs attack is 4.8 samples and the 125 ms release is 6000 samples. compSlope 0.75 equals 1 - 1/4
// for the 4:1 ratio.
TEST (MirovaneFilterSetup, CompressorTimingHalvesInTheGivenTimes)
{
    const double rate = 48000.0;
    Engine e (rate);
    e.tableQuestion (FilterType::compression, 1); // -24 dB, 4:1, 100 us, 125 ms, +6 dB
    auto s = e.setup();
    EXPECT_EQ (s.stereoLinked, 1);
    EXPECT_NEAR (s.compThreshold, toGain (-24), 1e-9);
    EXPECT_NEAR (s.compSlope, 0.75, 1e-12);
    EXPECT_NEAR (s.compMakeup, toGain (6), 1e-9);
    // After attack-time samples the envelope has covered half of the distance; the release halves it.
    EXPECT_NEAR (std::pow (1.0 - s.compAttackCoef, 100e-6 * rate), 0.5, 1e-6);
    EXPECT_NEAR (std::pow (1.0 - s.compReleaseCoef, 0.125 * rate), 0.5, 1e-6);

    // The options are ratio 4, threshold -24 dB, attack 50 µs and release 300 ms, with no makeup
    // sent. The expected makeup of sqrt(18) ≈ 4.243 dB equals the 24 dB threshold depth times the
    // 0.75 slope, under a square root.
    e.optionQuestion (FilterType::compression, 4.0f, -24.0f, 50.0f, 300.0f);
    s = e.setup();
    EXPECT_NEAR (s.compMakeup, toGain (std::sqrt (18.0)), 1e-6);
    EXPECT_NEAR (std::pow (1.0 - s.compAttackCoef, 50e-6 * rate), 0.5, 1e-6);
    EXPECT_NEAR (std::pow (1.0 - s.compReleaseCoef, 0.3 * rate), 0.5, 1e-6);
}

// Table questions take bits and dither from the column. The option question truncates 6.9 to 6
// bits, and its option 2 of 1 turns dither on.
TEST (MirovaneFilterSetup, BitDepthFromTableOrOptions)
{
    Engine e;
    e.tableQuestion (FilterType::bitDepth, 1);
    EXPECT_EQ (e.setup().bits, 4);
    EXPECT_EQ (e.setup().ditherOn, 1);
    e.tableQuestion (FilterType::bitDepth, 3);
    EXPECT_EQ (e.setup().bits, 12);
    EXPECT_EQ (e.setup().ditherOn, 0);
    e.optionQuestion (FilterType::bitDepth, 6.9f, 1.0f);
    EXPECT_EQ (e.setup().bits, 6);
    EXPECT_EQ (e.setup().ditherOn, 1);
}

// Option 4 = 2 selects ringing: ringFrequency and ringLength follow option 1 (1000 Hz gives 44
// samples at 44100 Hz). The biquad coefficients from the earlier difficulty-2 question stay bit
// for bit.
TEST (MirovaneFilterSetup, RingingEqualiserKeepsTheBiquad)
{
    Engine e;
    e.tableQuestion (FilterType::equaliser, 2);
    const auto before = e.setup();
    e.optionQuestion (FilterType::equaliser, 1000.0f, 6.0f, 2.0f, 2.0f);
    const auto after = e.setup();
    EXPECT_EQ (after.ringFrequency, 1000.0f);
    EXPECT_EQ (after.ringLength, 44);
    EXPECT_EQ (after.a0, before.a0);
    EXPECT_EQ (after.b1, before.b1);
    EXPECT_EQ (after.b2, before.b2);
}

// The expected length is the period rate / frequency, multiplied or divided by the smallest whole
// factor up to 9 that brings it into 17..512, then truncated. Examples: 44100/2000 = 22.05 gives
// 22; 4.41 × 4 = 17.64 gives 17; 882 / 2 = 441; 48000/94 ≈ 510.6 gives 510. Anything with no
// fitting factor, including 0, NaN and negative frequencies, falls back to 512.
TEST (MirovaneFilterSetup, FindRootFromFc)
{
    struct Case
    {
        double rate;
        float frequency;
        int length;
    };

    const Case cases[] = {
        { 44100, 2000, 22 },
        { 44100, 10000, 17 }, // 4.41 x 4
        { 44100, 50, 441 },   // 882 halved
        { 44100, 1000, 44 },
        { 48000, 94, 510 },
        { 44100, 40000, 512 }, // nothing up to x9 reaches 17
        { 44100, 1, 512 },     // nothing down to /9 falls to 512
        { 44100, 0, 512 },
        { 44100, std::nanf (""), 512 },
        { 44100, -100, 512 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (MirovaneFilter::FindRootFromFc (c.rate, c.frequency), c.length) << c.rate << " / " << c.frequency;
}

// Four independent scenarios: stacked type auditions, a restore of the other kind, stacked
// option-1 auditions, and restores with no audition at all.
TEST (MirovaneFilterSetup, AuditionSequences)
{
    {
        Engine e;
        e.tableQuestion (FilterType::gain, 1);
        e.filter->setFilterTypeForSolo (FilterType::distortion);
        e.filter->setFilterTypeForSolo (FilterType::compression);
        // isAuditioning stays true while any audition is in progress, however many were stacked.
        EXPECT_TRUE (e.filter->isAuditioning());
        e.filter->restoreFilterTypeAfterSolo();
        // However many auditions came, the question's type comes back.
        EXPECT_EQ (e.setup().filterType, FilterType::gain);
        EXPECT_FALSE (e.filter->isSoloActive());
        EXPECT_FALSE (e.filter->isAuditioning());
    }
    {
        Engine e;
        e.tableQuestion (FilterType::gain, 1);
        e.filter->setFilterTypeForSolo (FilterType::phase);
        // The phase audition applies its own linkage at once, although the gain question was
        // unlinked.
        EXPECT_EQ (e.setup().stereoLinked, 1);
        e.filter->restoreFilterOption1AfterSolo(); // no option-1 audition: the type one stays
        EXPECT_EQ (e.setup().filterType, FilterType::phase);
        // The mismatched option-1 restore also leaves the solo active.
        EXPECT_TRUE (e.filter->isSoloActive());
        e.filter->restoreFilterTypeAfterSolo();
        EXPECT_EQ (e.setup().filterType, FilterType::gain);
        EXPECT_FALSE (e.filter->isSoloActive());
        e.filter->restoreFilterTypeAfterSolo(); // nothing left to restore
        EXPECT_EQ (e.setup().filterType, FilterType::gain);
    }
    {
        Engine e;
        // Option-1 auditions replace only optionValue[0]; the question's value 250 and code 3 are
        // held aside for the restore.
        e.filter->setOption1 (250.0f, 3);
        e.filter->setFilterTypeAndDifficulty (FilterType::lowPass, 1);
        e.filter->setFilterOption1ForSolo (4000.0f);
        e.filter->setFilterOption1ForSolo (2000.0f);
        EXPECT_EQ (e.setup().optionValue[0], 2000.0f);
        e.filter->restoreFilterTypeAfterSolo(); // no type audition: the value stays
        EXPECT_EQ (e.setup().optionValue[0], 2000.0f);
        // Only the option-1 restore brings back both the question's value and its code, and
        // afterwards no audition remains.
        e.filter->restoreFilterOption1AfterSolo();
        EXPECT_EQ (e.setup().optionValue[0], 250.0f);
        EXPECT_EQ (e.setup().optionCode[0], 3);
        EXPECT_FALSE (e.filter->isAuditioning());
    }
    {
        Engine e; // restores without an audition do nothing
        e.tableQuestion (FilterType::gain, 2);
        e.filter->restoreFilterTypeAfterSolo();
        e.filter->restoreFilterOption1AfterSolo();
        EXPECT_EQ (e.setup().filterType, FilterType::gain);
        // optionValue[0] keeps its fresh value of 0.
        EXPECT_EQ (e.setup().optionValue[0], 0.0f);
    }
}

// A question ends every audition: it is what plays, then and after a later restore.
TEST (MirovaneFilterSetup, AQuestionEndsAnAudition)
{
    {
        // A question arriving mid-audition becomes what plays and clears the audition, so the
        // restore has no stored type and keeps limiting. A later audition then restores back to
        // limiting, the newest question.
        Engine e;
        e.tableQuestion (FilterType::gain, 1);
        e.filter->setFilterTypeForSolo (FilterType::lowPass);
        e.tableQuestion (FilterType::limiting, 2);
        EXPECT_EQ (e.setup().filterType, FilterType::limiting);
        EXPECT_FALSE (e.filter->isAuditioning());
        e.filter->restoreFilterTypeAfterSolo();
        EXPECT_EQ (e.setup().filterType, FilterType::limiting);

        e.filter->setFilterTypeForSolo (FilterType::delay);
        e.filter->restoreFilterTypeAfterSolo();
        EXPECT_EQ (e.setup().filterType, FilterType::limiting);
    }
    {
        // setFilterTypeAndDifficulty is the question here, and it uses the option 1 set beforehand
        // by setOption1.
        Engine e;
        e.filter->setOption1 (250.0f, 3);
        e.filter->setFilterTypeAndDifficulty (FilterType::lowPass, 1);
        e.filter->setFilterOption1ForSolo (4000.0f);
        // A question that leaves option 1 alone keeps the question's value, not the audition's.
        e.filter->setFilterTypeAndDifficulty (FilterType::lowPass, 2);
        EXPECT_EQ (e.setup().optionValue[0], 250.0f);
        EXPECT_FALSE (e.filter->isAuditioning());
        // An option 1 sent after the audition has ended counts as the question's own, so the stray
        // restore must keep 500 and not bring back 250.
        e.filter->setOption1 (500.0f, 3);
        e.filter->restoreFilterOption1AfterSolo();
        EXPECT_EQ (e.setup().optionValue[0], 500.0f);
    }
}

// An auditioned effect sounds as an effect question plays it, from the difficulty table, whatever
// option 1 the instance's own question left; the restore gives the question its code back.
TEST (MirovaneFilterSetup, AnEffectIsAuditionedFromTheDifficultyTable)
{
    struct Case
    {
        const char* what;
        float value;
        int code; // the question's option 1; 0 = never set
    };
    const Case cases[] = {
        { "no option", 0.0f, 0 },
        { "a delay time", 8.0f, 2 },
        { "a gain value", -12.0f, 1 },
    };

    for (const auto& c : cases)
    {
        Engine e;
        if (c.code != 0)
            e.filter->setOption1 (c.value, c.code);
        // Type none at difficulty 2 is the question. The gain audition then plays the difficulty-2
        // gain column, -4 dB ≈ 0.631, whatever value and code option 1 holds.
        e.filter->setFilterTypeAndDifficulty (FilterType::none, 2);

        e.filter->setFilterTypeForSolo (FilterType::gain);
        EXPECT_NEAR (e.setup().gain, toGain (-4.0), 1e-6) << c.what;

        // A question's option 1 arriving meanwhile is kept for after the audition.
        e.filter->setOption1 (c.value, c.code);
        EXPECT_NEAR (e.setup().gain, toGain (-4.0), 1e-6) << c.what;

        // The restore returns type none together with the option 1 that arrived during the
        // audition; for the first case that is code 0 and value 0.
        e.filter->restoreFilterTypeAfterSolo();
        EXPECT_EQ (e.setup().filterType, FilterType::none) << c.what;
        EXPECT_EQ (e.setup().optionCode[0], c.code) << c.what;
        EXPECT_EQ (e.setup().optionValue[0], c.value) << c.what;
    }
}

// Only a lowPass set up from options is redesigned by setSampleRate, and it then matches an engine
// built at 48 kHz to double precision. The highPass keeps its 44.1 kHz coefficients exactly, while
// its set-up still reports the new rate.
TEST (MirovaneFilterSetup, SampleRateChangeRedesignsOnlyTheOptionLowPass)
{
    Engine lowPass (44100.0), highPass (44100.0), reference (48000.0);
    lowPass.optionQuestion (FilterType::lowPass, 1000.0f);
    highPass.optionQuestion (FilterType::highPass, 1000.0f);
    reference.optionQuestion (FilterType::lowPass, 1000.0f);
    const auto highBefore = highPass.setup();

    lowPass.filter->setSampleRate (48000.0);
    highPass.filter->setSampleRate (48000.0);

    EXPECT_DOUBLE_EQ (lowPass.setup().a0, reference.setup().a0);
    EXPECT_DOUBLE_EQ (lowPass.setup().b1, reference.setup().b1);
    EXPECT_EQ (highPass.setup().a0, highBefore.a0);
    EXPECT_EQ (highPass.setup().b1, highBefore.b1);
    EXPECT_EQ (highPass.setup().sampleRate, 48000.0);
}

// Columns are indexed by difficulty; index 0 exists, but setters accept only 1 to 3, so
// difficulties 0, 4 and -1 must change nothing. Difficulty 2 is then accepted and read back
// through a table question: -6 dB ≈ 0.501.
TEST (MirovaneFilterSetup, TableSettersIgnoreDifficultiesWithoutColumn)
{
    MirovaneFilter filter (1, 44100.0);
    const auto before = filter.getDifficultyTable();
    filter.setGainDB (-6.0f, 0);
    filter.setGainDB (-6.0f, 4);
    filter.setEQ (100.0f, 1.0f, 1.0f, -1);
    const auto after = filter.getDifficultyTable();
    for (int d = 0; d < 4; ++d)
    {
        EXPECT_EQ (after.gainDB[d], before.gainDB[d]);
        EXPECT_EQ (after.eq[d][0], before.eq[d][0]);
    }

    filter.setGainDB (-6.0f, 2);
    filter.setOption1 (0.0f, OptionCode::useDifficultyTable);
    filter.setFilterTypeAndDifficulty (FilterType::gain, 2);
    EXPECT_NEAR (filter.getSetup().gain, toGain (-6), 1e-9);
}

// For each setter and each difficulty 1 to 3, a fresh table is copied and the expect lambda writes
// into the copy what the setter should change. The whole flattened table must then match the copy,
// so a setter that touches any other row or column fails.
TEST (MirovaneFilterSetup, TableSetterWritesItsOwnRowOfOneColumn)
{
    using Table = MirovaneFilter::DifficultyTable;

    struct Case
    {
        const char* setter;
        void (*set) (MirovaneFilter&, int d);
        void (*expect) (Table&, int d); // what the setter should change in column d
    };

    // Each setter is given 11, 12 and 13, as many as its row holds.
    const Case cases[] = {
        { "setGainDB", [] (MirovaneFilter& f, int d)
          { f.setGainDB (11, d); },
          [] (Table& t, int d)
          { t.gainDB[d] = 11; } },
        { "setDistortionDrive", [] (MirovaneFilter& f, int d)
          { f.setDistortionDrive (11, 12, 13, d); },
          [] (Table& t, int d)
          { t.distortionDrive[d][0] = 11, t.distortionDrive[d][1] = 12, t.distortionDrive[d][2] = 13; } },
        { "setHissDB", [] (MirovaneFilter& f, int d)
          { f.setHissDB (11, d); },
          [] (Table& t, int d)
          { t.hissDB[d] = 11; } },
        { "setHumDB", [] (MirovaneFilter& f, int d)
          { f.setHumDB (11, d); },
          [] (Table& t, int d)
          { t.humDB[d] = 11; } },
        { "setPhaseDB", [] (MirovaneFilter& f, int d)
          { f.setPhaseDB (11, d); },
          [] (Table& t, int d)
          { t.phaseDB[d] = 11; } },
        { "setDelayMS", [] (MirovaneFilter& f, int d)
          { f.setDelayMS (11, 12, d); },
          [] (Table& t, int d)
          { t.delayMS[d][0] = 11, t.delayMS[d][1] = 12; } },
        { "setBitDepth", [] (MirovaneFilter& f, int d)
          { f.setBitDepth (11, 12, d); },
          [] (Table& t, int d)
          { t.bitDepthBits[d] = 11, t.bitDepthDither[d] = 12; } },
        { "setLPF", [] (MirovaneFilter& f, int d)
          { f.setLPF (11, 12, d); },
          [] (Table& t, int d)
          { t.lpf[d][0] = 11, t.lpf[d][1] = 12; } },
        { "setHPF", [] (MirovaneFilter& f, int d)
          { f.setHPF (11, 12, d); },
          [] (Table& t, int d)
          { t.hpf[d][0] = 11, t.hpf[d][1] = 12; } },
        { "setEQ", [] (MirovaneFilter& f, int d)
          { f.setEQ (11, 12, 13, d); },
          [] (Table& t, int d)
          { t.eq[d][0] = 11, t.eq[d][1] = 12, t.eq[d][2] = 13; } },
        { "setLimiter", [] (MirovaneFilter& f, int d)
          { f.setLimiter (11, 12, d); },
          [] (Table& t, int d)
          { t.limiter[d][0] = 11, t.limiter[d][1] = 12; } },
        { "setCompressionDB", [] (MirovaneFilter& f, int d)
          { f.setCompressionDB (11, 12, d); },
          [] (Table& t, int d)
          { t.compressionDB[d][0] = 11, t.compressionDB[d][1] = 12; } },
    };

    // Every value of the table, in order, for a readable comparison.
    const auto flat = [] (const Table& t)
    {
        // add appends a row of scalars one value at a time, or a row of arrays by inserting each
        // inner array in turn.
        std::vector<double> v;
        const auto add = [&v] (const auto& rows)
        {
            for (const auto& row : rows)
            {
                // decltype(row) is a reference type; removing the reference lets is_array_v decide
                // at compile time which branch each row uses.
                if constexpr (std::is_array_v<std::remove_reference_t<decltype (row)>>)
                    v.insert (v.end(), std::begin (row), std::end (row));
                else
                    v.push_back (row);
            }
        };
        // The comma operator sequences the add calls left to right; the order only has to be the
        // same for both tables compared.
        add (t.gainDB), add (t.distortionDrive), add (t.hissDB), add (t.humDB), add (t.phaseDB), add (t.delayMS);
        add (t.bitDepthBits), add (t.bitDepthDither), add (t.lpf), add (t.hpf), add (t.eq), add (t.limiter);
        add (t.compressionDB);
        return v;
    };

    for (const auto& c : cases)
    {
        for (int d = 1; d <= 3; ++d)
        {
            // SCOPED_TRACE labels any failure in this scope with the setter and the difficulty.
            SCOPED_TRACE (std::string (c.setter) + ", difficulty " + std::to_string (d));
            // A new filter for every case, so earlier setters leave nothing behind.
            MirovaneFilter filter (1, 44100.0);
            auto expected = filter.getDifficultyTable();
            c.expect (expected, d);

            c.set (filter, d);
            EXPECT_EQ (flat (filter.getDifficultyTable()), flat (expected));
        }
    }
}

// A peaking question with frequency 0 and Q 0 switches filterType to equaliser. It must keep the
// earlier lowPass coefficients and wetGain unchanged.
TEST (MirovaneFilterSetup, PeakingWithoutFrequencyOrQChangesNothing)
{
    Engine e;
    e.tableQuestion (FilterType::lowPass, 2);
    const auto before = e.setup();
    e.optionQuestion (FilterType::equaliser, 0.0f, 6.0f, 0.0f, 0.0f);
    const auto after = e.setup();
    EXPECT_EQ (after.filterType, FilterType::equaliser);
    EXPECT_EQ (after.a0, before.a0);
    EXPECT_EQ (after.a1, before.a1);
    EXPECT_EQ (after.b2, before.b2);
    EXPECT_EQ (after.wetGain, before.wetGain);
    EXPECT_EQ (after.biquadReset, before.biquadReset); // the filter memory is kept too
}

TEST (MirovaneFilterSetup, PeakingRaisesAnyQToThetaOverPi)
{
    // q = max (theta / pi, Q) for every Q: 0 and negative ones give theta / pi, large ones
    // stay as sent.
    constexpr double rate = 44100.0, frequency = 1000.0, gainDB = 6.0;

    // At 1 kHz, theta / pi ≈ 0.0454, so 0.05 lies just above the floor while 0 and -1 fall below
    // it.
    for (float sentQ : { 0.0f, -1.0f, 0.05f, 0.5f, 60.0f, 500.0f })
    {
        SCOPED_TRACE (sentQ);
        Engine e (rate);
        e.optionQuestion (FilterType::equaliser, (float) frequency, (float) gainDB, sentQ, 0.0f);

        // The reference design: z = 4/(1+A) × tan(theta/2q), then beta and gamma give a0 = 0.5 -
        // beta, a2 = -a0, b1 = -2·gamma and b2 = 2·beta.
        const double theta = 2.0 * lirn::test::pi * frequency / rate;
        const double q = std::max (theta / lirn::test::pi, (double) sentQ);
        const double a = toGain (gainDB);
        const double z = 4.0 / (1.0 + a) * std::tan (theta / (2.0 * q));
        const double beta = 0.5 * (1.0 - z) / (1.0 + z);
        const double gamma = (0.5 + beta) * std::cos (theta);

        const auto s = e.setup();
        EXPECT_NEAR (s.a0, 0.5 - beta, 1e-12);
        EXPECT_NEAR (s.a2, -(0.5 - beta), 1e-12);
        EXPECT_NEAR (s.b1, -2.0 * gamma, 1e-12);
        EXPECT_NEAR (s.b2, 2.0 * beta, 1e-12);

        // The output stays finite under a full-scale impulse and noise.
        for (int n = 0; n < 4000; ++n)
            ASSERT_TRUE (std::isfinite (e.mono (n == 0 ? 1.0f : (float) ((n * 7919) % 200 - 100) / 100.0f))) << n;
    }
}

// Ringing stores the frequency it is given, with NaN stored as 0, and finds its length by the same
// rule as FindRootFromFc. Zero, negative, tiny and huge frequencies get 512.
TEST (MirovaneFilterSetup, RingingTakesAnyFrequencyForItsLength)
{
    struct Case
    {
        double rate;
        float frequency;
        float stored; // ringFrequency after the set-up
        int length;
    };

    const Case cases[] = {
        { 44100, 0.0f, 0.0f, 512 },           // no period: the fallback
        { 44100, 5.0f, 5.0f, 512 },           // 8820 samples, too long even divided by 9
        { 8000, 5.0f, 5.0f, 400 },            // 1600 divided by 4
        { 44100, 22000.0f, 22000.0f, 18 },    // 2.0045 x 9
        { 44100, 30000.0f, 30000.0f, 512 },   // 1.47 x 9 still below 17
        { 44100, -100.0f, -100.0f, 512 },     // a negative period fits nowhere
        { 44100, std::nanf (""), 0.0f, 512 }, // not a number reads as 0
        { 44100, 1.0e30f, 1.0e30f, 512 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.rate) + " Hz rate, ring at " + std::to_string (c.frequency));
        Engine e (c.rate);
        e.optionQuestion (FilterType::equaliser, c.frequency, 0.0f, 0.0f, 2.0f);
        EXPECT_EQ (e.setup().ringFrequency, c.stored);
        EXPECT_EQ (e.setup().ringLength, c.length);

        // A rate change runs the ring set-up again with the same result.
        e.filter->setSampleRate (c.rate);
        EXPECT_EQ (e.setup().ringLength, c.length);

        // After an impulse comes a repeatable pseudo-noise in [-1, 0.99] from (n × 7919) mod 200.
        // ASSERT stops at the first non-finite sample and reports n.
        for (int n = 0; n < 4000; ++n)
            ASSERT_TRUE (std::isfinite (e.mono (n == 0 ? 1.0f : (float) ((n * 7919) % 200 - 100) / 100.0f))) << n;
    }
}
