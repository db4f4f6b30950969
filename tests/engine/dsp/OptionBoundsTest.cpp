/*
 * Checks that boundOptionValue returns every option value the quiz sends exactly as sent, and
 * clamps, zeroes or makes finite any value the effect cannot use. It also checks that
 * boundDifficultyTable does the same for a whole difficulty table, field by field. Each call takes
 * an effect type, an option slot, an option code and a value. Each result is compared with an
 * exact float, so any change to a bound, even a rounding one, fails a case. The quiz list is built
 * once and shared; the tests keep no other state and can run in any order.
 */
#include "engine/dsp/OptionBounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using OptionBounds::boundOptionValue;

namespace
{
// Infinities are clamped like any large finite value rather than zeroed: in the cases below, +inf
// and -inf land on the same limit as 1e30.
constexpr float inf = std::numeric_limits<float>::infinity();
// Every NaN case below expects 0, whatever the effect, slot or code.
const float notANumber = std::nanf ("");

// One row of the quiz list: an effect type, an option slot, the option code the quiz attaches, and
// every value it sends in that slot.
struct Sent
{
    int type, slot, code;
    std::vector<float> values;
};

// Every value the quiz sends, by effect, option slot and the code it attaches.
const std::vector<Sent>& quizValues()
{
    // A function-local static, so the list is built on the first call and the returned reference
    // stays valid for the rest of the run. Codes appear both as bare numbers and as OptionCode
    // constants, as the quiz sends them.
    static const std::vector<Sent> sent {
        { FilterType::gain, 0, 1, { 1, 0, -1, -3, -6, -10, -20, -30, -40, -50, -9, -12, -15, -18, -21, -24, -27, -5, -25, -35, -45 } },
        { FilterType::delay, 0, 2, { 0, 1, 2, 4, 8, 16, 32, 64, 128, 256, 3, 6, 9, 12, 15, 18, 21, 24, 27, 5, 10, 20, 25, 30, 35, 40, 45, 50, 60, 70, 80, 90 } },
        { FilterType::delay, 1, OptionCode::levelInDecibels, { 0, -3, -6 } },
        { FilterType::equaliser, 0, 3, { 31.5f, 32, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 350, 400, 500, 630, 700, 800, 1000, 1250, 1400, 1600, 2000, 2500, 2800, 3150, 4000, 5000, 5600, 6300, 8000, 10000, 16000 } },
        { FilterType::equaliser, 1, 5, { 10, -10, 12, 0 } },
        { FilterType::equaliser, 2, 4, { 3.16f, 0.67f, 1.414f, 2.0f, 5.0f } },
        { FilterType::equaliser, 3, 6, { 0, 1, 2 } },
        { FilterType::coreOperation, 0, OptionCode::useDifficultyTable, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 } },
        { FilterType::compression, 0, 7, { 1, 1.5f, 3, 4.5f, 18, 2.5f, 6, 12, 1.25f, 2, 2.75f, 3.5f, 4.25f, 5, 1.6f, 12.5f } },
        { FilterType::compression, 1, 8, { -12, -18, -24, 0 } },
        { FilterType::compression, 2, 9, { 50, 500, 1000, 0 } },
        { FilterType::compression, 3, 10, { 50, 200, 500, 0 } },
        { FilterType::distortion, 0, 5, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 } },
        { FilterType::distortion, 1, 5, { 0, 1 } },
        { FilterType::bitDepth, 0, 11, { 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 20, 22 } },
        { FilterType::bitDepth, 1, 11, { 0, 1 } },
    };
    return sent;
}
} // namespace

// The comparison is exact float equality, so a bound must not even round a value. For example,
// 31.5f and 3.16f must come back bit-equal.
TEST (OptionBounds, EveryValueTheQuizSendsPassesUnchanged)
{
    // Every (type, slot, code) row is tried with each of its values.
    for (const auto& s : quizValues())
        for (float v : s.values)
            EXPECT_EQ (boundOptionValue (s.type, s.slot, s.code, v), v) << "type " << s.type << " slot " << s.slot << " value " << v;

    // Exercises 1 and 2 send (34, 0) with every effect.
    for (int type = FilterType::none; type <= FilterType::compression; ++type)
        EXPECT_EQ (boundOptionValue (type, 0, OptionCode::useDifficultyTable, 0.0f), 0.0f) << "type " << type;
}

// The expected results give the bounds. Gain and level in dB stay in [-120, 24]. Delay stays in
// [0, longestDelayMilliseconds], cutoffs in [10, 20000] and drive in [1, 10]. Ratio stays in [1,
// 1000], threshold in [-120, 0], and attack and release in [0, 1e5]. Two-choice fields (distortion
// slot 1, bit depth slot 1) stay in [0, 1], and bit depth in [1, 24].
TEST (OptionBounds, ValuesBeyondWhatTheEffectCanMeanAreBounded)
{
    struct Case
    {
        int type, slot, code;
        float value, expected;
    };

    // A slot is bounded only under the code that gives it its meaning: delay slot 1 under code 2
    // and low-pass under the table code pass through unchanged. Phase and the unknown types 50 and
    // -4 are only kept finite, with infinities mapped to ±1e5 and NaN to 0. The equaliser's
    // frequency and Q instead map infinities to the float extremes.
    const Case cases[] {
        { FilterType::gain, 0, 1, 1000.0f, 24.0f },
        { FilterType::gain, 0, 1, -1.0e30f, -120.0f },
        { FilterType::gain, 0, 1, inf, 24.0f },
        { FilterType::gain, 0, 1, notANumber, 0.0f },
        { FilterType::delay, 0, 2, -5.0f, 0.0f },
        { FilterType::delay, 0, 2, 1.0e9f, OptionBounds::longestDelayMilliseconds },
        { FilterType::delay, 1, OptionCode::levelInDecibels, 1000.0f, 24.0f },
        { FilterType::delay, 1, 2, 1000.0f, 1000.0f }, // not a level under this code: unread
        { FilterType::lowPass, 0, 0, 0.0f, 10.0f },
        { FilterType::highPass, 0, 0, 1.0e6f, 20000.0f },
        { FilterType::lowPass, 0, OptionCode::useDifficultyTable, 0.0f, 0.0f }, // the table's code: no frequency
        { FilterType::distortion, 0, 5, 0.0f, 1.0f },
        { FilterType::distortion, 0, 5, 20.0f, 10.0f },
        { FilterType::distortion, 1, 5, 7.0f, 1.0f },
        { FilterType::compression, 0, 7, 0.5f, 1.0f },
        { FilterType::compression, 0, 7, inf, 1000.0f },
        { FilterType::compression, 1, 8, 6.0f, 0.0f },
        { FilterType::compression, 1, 8, -1.0e5f, -120.0f },
        { FilterType::compression, 2, 9, -50.0f, 0.0f },
        { FilterType::compression, 3, 10, 1.0e30f, 1.0e5f },
        { FilterType::equaliser, 0, 3, notANumber, 0.0f },
        { FilterType::equaliser, 0, 3, inf, std::numeric_limits<float>::max() },
        { FilterType::equaliser, 1, 5, 300.0f, 24.0f },
        { FilterType::equaliser, 2, 4, -inf, std::numeric_limits<float>::lowest() },
        { FilterType::equaliser, 2, 4, notANumber, 0.0f },
        { FilterType::coreOperation, 0, OptionCode::useDifficultyTable, 15.0f, 0.0f }, // names no operation
        { FilterType::coreOperation, 0, OptionCode::useDifficultyTable, -1.0f, 0.0f },
        { FilterType::coreOperation, 0, OptionCode::useDifficultyTable, 14.5f, 14.5f }, // read as 14
        { FilterType::coreOperation, 0, 0, 1.0e30f, 0.0f },
        { FilterType::coreOperation, 1, 0, 1.0e30f, 1.0e5f },
        { FilterType::bitDepth, 0, 11, 0.0f, 1.0f },
        { FilterType::bitDepth, 0, 11, 99.0f, 24.0f },
        { FilterType::bitDepth, 1, 11, -3.0f, 0.0f },
        { FilterType::phase, 0, 1, -1.0e30f, -1.0e5f }, // read by no effect: only kept finite
        { 50, 2, 3, inf, 1.0e5f },
        { -4, 3, 3, notANumber, 0.0f },
    };

    // Each failure message names the type, slot, code and value, so one broken case is easy to
    // find among the others.
    for (const auto& c : cases)
        EXPECT_EQ (boundOptionValue (c.type, c.slot, c.code, c.value), c.expected)
            << "type " << c.type << " slot " << c.slot << " code " << c.code << " value " << c.value;
}

// For frequency and Q, no finite value is clamped, not even zero, negative or 1e30. Only the
// non-finite inputs tested above are changed.
TEST (OptionBounds, EqualiserFrequencyAndQPassAsTheSetUpReadsThem)
{
    // The design raises any Q to theta / pi, and the ringing mode makes a loop length of any
    // frequency: every finite value reaches the engine as sent.
    for (float frequency : { 0.0f, 5.0f, 9.99f, 22000.0f, 30000.0f, -100.0f, 1.0e30f })
        EXPECT_EQ (boundOptionValue (FilterType::equaliser, 0, 3, frequency), frequency) << frequency;
    // Q values from 0 and negative through 1e30 must all pass unchanged.
    for (float q : { 0.0f, 0.05f, -1.0f, 40.5f, 500.0f, 1.0e30f })
        EXPECT_EQ (boundOptionValue (FilterType::equaliser, 2, 4, q), q) << q;
}

// The mode keeps any value in [0, 2], fractions included. Anything outside that range, NaN and
// both infinities included, becomes 0.
TEST (OptionBounds, EqualiserModeOutsideItsChoicesPlaysThePeak)
{
    // The mode plays a peak unless it reads as 1 or 2: a value beyond the three choices plays a
    // peak still, never the ringing or band-pass mode that clamping would make of it.
    for (float mode : { 0.0f, 1.0f, 2.0f, 2.5f, 0.5f })
        EXPECT_EQ (boundOptionValue (FilterType::equaliser, 3, 6, mode), mode) << mode;
    // -0.5 is outside [0, 2] and so also goes to 0, even though it is closer to 0 than 0.5, which
    // passes.
    for (float mode : { 3.0f, 7.0f, -3.0f, 1.0e5f, -0.5f, inf, notANumber })
        EXPECT_EQ (boundOptionValue (FilterType::equaliser, 3, 6, mode), 0.0f) << mode;
}

// The expected results show each field's range. The second delay entry, the limiter pair, the
// second compression entry and dither stay in [0, 1]. The second entries of lpf and hpf and the
// second equaliser entry stay in [-24, 24]. The first lpf and hpf entries and the first equaliser
// entry stay in [10, 20000]. Drive stays in [1, 10] after 0 for a negative value, and bits stay at
// least 1.
TEST (OptionBounds, DifficultyTableIsBoundedValueByValue)
{
    MirovaneFilter::DifficultyTable extreme;
    // Only difficulties 1 to 3 are filled with extremes; index 0 keeps its default-initialised
    // values.
    for (int d = 1; d <= 3; ++d)
    {
        extreme.gainDB[d] = 1.0e30f;
        extreme.hissDB[d] = inf;
        extreme.humDB[d] = notANumber;
        extreme.phaseDB[d] = -inf;
        extreme.distortionDrive[d][0] = -5.0f;
        extreme.distortionDrive[d][1] = 0.0f;
        extreme.distortionDrive[d][2] = 64.0f;
        extreme.delayMS[d][0] = -1.0f;
        extreme.delayMS[d][1] = 1.0e30f;
        extreme.bitDepthBits[d] = 0.0f;
        extreme.bitDepthDither[d] = 7;
        extreme.lpf[d][0] = 1.0e9f;
        extreme.lpf[d][1] = 1000.0f;
        extreme.hpf[d][0] = -100.0f;
        extreme.hpf[d][1] = -1000.0f;
        extreme.eq[d][0] = 0.0f;
        extreme.eq[d][1] = 1000.0f;
        extreme.eq[d][2] = 0.0f;
        extreme.limiter[d][0] = 50.0f;
        extreme.limiter[d][1] = -2.0f;
        extreme.compressionDB[d][0] = 12.0f;
        extreme.compressionDB[d][1] = -30.0f;
    }

    // The bounded table is returned as a new value and is checked field by field below.
    const auto t = OptionBounds::boundDifficultyTable (extreme);
    for (int d = 1; d <= 3; ++d)
    {
        // Attaches the difficulty to every failure inside this block.
        SCOPED_TRACE (d);
        EXPECT_EQ (t.gainDB[d], 24.0f);
        EXPECT_EQ (t.hissDB[d], 24.0f);
        EXPECT_EQ (t.humDB[d], 0.0f);
        EXPECT_EQ (t.phaseDB[d], -120.0f);
        EXPECT_EQ (t.distortionDrive[d][0], 0.0f);
        EXPECT_EQ (t.distortionDrive[d][1], 1.0f);
        EXPECT_EQ (t.distortionDrive[d][2], 1.0f);
        EXPECT_EQ (t.delayMS[d][0], 0.0f);
        EXPECT_EQ (t.delayMS[d][1], 1.0f);
        EXPECT_EQ (t.bitDepthBits[d], 1.0f);
        EXPECT_EQ (t.bitDepthDither[d], 1);
        EXPECT_EQ (t.lpf[d][0], 20000.0f);
        EXPECT_EQ (t.lpf[d][1], 24.0f);
        EXPECT_EQ (t.hpf[d][0], 10.0f);
        EXPECT_EQ (t.hpf[d][1], -24.0f);
        EXPECT_EQ (t.eq[d][0], 10.0f);
        EXPECT_EQ (t.eq[d][1], 24.0f);
        EXPECT_EQ (t.eq[d][2], 0.0f); // the design raises it to theta / pi
        EXPECT_EQ (t.limiter[d][0], 1.0f);
        EXPECT_EQ (t.limiter[d][1], 0.0f);
        EXPECT_EQ (t.compressionDB[d][0], 0.0f);
        EXPECT_EQ (t.compressionDB[d][1], 1.0f);
    }

    // The engine's own table and the preferences file's defaults are inside every bound.
    const MirovaneFilter::DifficultyTable initial;
    // Bounding a table already inside every range must leave it as it was.
    const auto same = OptionBounds::boundDifficultyTable (initial);
    // memcmp compares raw bytes, so a change to any field, including fields not checked above, or
    // even a sign flip on a zero, would fail.
    EXPECT_EQ (std::memcmp (&same, &initial, sizeof initial), 0);
}
