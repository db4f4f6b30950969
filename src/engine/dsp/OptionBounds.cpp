#include "engine/dsp/OptionBounds.h"

#include "common/Codes.h"

#include <algorithm>
#include <limits>

namespace OptionBounds
{
namespace
{
struct Range
{
    float lowest, highest;
};

constexpr Range gainDB { lowestGainDB, highestGainDB };
constexpr Range frequency { lowestFrequency, highestFrequency };
constexpr Range delayMilliseconds { 0.0f, longestDelayMilliseconds };
constexpr Range anyValue { -optionValueLimit, optionValueLimit };
constexpr Range onOff { 0.0f, 1.0f };

// Values whose every finite value the set-up gives a meaning to: the equaliser's Q (the design
// raises it to at least theta / pi) and its frequency, which the ringing mode turns into a ring
// length for any value. Only the infinities are bounded.
constexpr Range anyFinite { std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max() };

// The bit-depth mask clears 24 - bits bits; dither needs at least one bit left.
constexpr Range bits { 1.0f, 24.0f };

// The compressor's slope (r - 1) / r needs r >= 1; its threshold is a level below full scale.
constexpr Range ratio { 1.0f, 1000.0f };
constexpr Range thresholdDB { lowestGainDB, 0.0f };
constexpr Range attackMicroseconds { 0.0f, 1.0e6f };
constexpr Range releaseMilliseconds { 0.0f, 1.0e5f };

// The drive setting maps 1 .. 10 onto the curve 128 .. 32; beyond 13 the curve turns negative.
constexpr Range driveSetting { 1.0f, 10.0f };
constexpr Range driveAmount { 0.0f, 1.0f };
constexpr Range driveCurve { 1.0f, 10000.0f };

// Resonance in dB above a damping of 1: +24 dB is a Q of about 16.
constexpr Range resonanceDB { -24.0f, 24.0f };

constexpr Range echoLevel { -1.0f, 1.0f };

// The limiter's knee is 10^(1 - 2t) or 10^(2t - 2): t from 0 to 1 spans the useful knees.
constexpr Range limiterThreshold { 0.0f, 1.0f };
constexpr Range limiterMode { 0.0f, 1.0f };

float bound (float value, Range r) noexcept
{
    if (! (value == value))
        value = 0.0f;
    return std::clamp (value, r.lowest, r.highest);
}

/** The range an option slot of a type is read in; anyValue where the type does not read it. */
Range optionRange (int filterType, int slot, int code) noexcept
{
    switch (filterType)
    {
        case FilterType::delay:
            if (slot == 0)
                return delayMilliseconds;
            if (slot == 1 && code == OptionCode::levelInDecibels)
                return gainDB;
            return anyValue;

        case FilterType::gain:
            return slot == 0 ? gainDB : anyValue;

        case FilterType::lowPass:
        case FilterType::highPass:
            return slot == 0 ? frequency : anyValue;

        case FilterType::distortion:
            return slot == 0 ? driveSetting : slot == 1 ? onOff
                                                        : anyValue;

        case FilterType::compression:
        {
            const Range ranges[] { ratio, thresholdDB, attackMicroseconds, releaseMilliseconds };
            return ranges[slot];
        }

        case FilterType::equaliser:
        {
            const Range ranges[] { anyFinite, gainDB, anyFinite, anyValue };
            return ranges[slot];
        }

        case FilterType::bitDepth:
            return slot == 0 ? bits : slot == 1 ? onOff
                                                : anyValue;

        default:
            return anyValue;
    }
}

void boundColumn (float* values, Range r) noexcept
{
    for (int d = 1; d <= 3; ++d)
        values[d] = bound (values[d], r);
}

void boundColumn (float (*rows)[2], int column, Range r) noexcept
{
    for (int d = 1; d <= 3; ++d)
        rows[d][column] = bound (rows[d][column], r);
}

void boundColumn (float (*rows)[3], int column, Range r) noexcept
{
    for (int d = 1; d <= 3; ++d)
        rows[d][column] = bound (rows[d][column], r);
}
} // namespace

float boundOptionValue (int filterType, int slot, int code, float value) noexcept
{
    if (slot < 0 || slot > 3)
        return bound (value, anyValue);

    if (filterType == FilterType::coreOperation)
    {
        if (slot != 0)
            return bound (value, anyValue);

        // The process id is read by truncation; an id that names no operation plays none, and
        // so does 0, which it becomes.
        const float id = bound (value, anyValue);
        return id > -1.0f && id < static_cast<float> (CoreProcessId::distortion + 1) ? id : 0.0f;
    }

    // Under the table code option 1 carries no value of the effect.
    if (slot == 0 && code == OptionCode::useDifficultyTable)
        return bound (value, anyValue);

    // Option 4 of the equaliser picks 0 peak, 1 band-pass only or 2 ringing, read as the value
    // or its whole part; anything beyond the three plays the peak, and so does 0.
    if (filterType == FilterType::equaliser && slot == 3)
        return value >= 0.0f && value < 3.0f ? value : 0.0f;

    return bound (value, optionRange (filterType, slot, code));
}

MirovaneFilter::DifficultyTable boundDifficultyTable (const MirovaneFilter::DifficultyTable& table) noexcept
{
    auto t = table;

    boundColumn (t.gainDB, gainDB);
    boundColumn (t.hissDB, gainDB);
    boundColumn (t.humDB, gainDB);
    boundColumn (t.phaseDB, gainDB);

    boundColumn (t.distortionDrive, 0, driveAmount);
    boundColumn (t.distortionDrive, 1, driveCurve);
    boundColumn (t.distortionDrive, 2, onOff);

    boundColumn (t.delayMS, 0, delayMilliseconds);
    boundColumn (t.delayMS, 1, echoLevel);

    boundColumn (t.bitDepthBits, bits);
    for (int d = 1; d <= 3; ++d)
        t.bitDepthDither[d] = std::clamp (t.bitDepthDither[d], 0, 1);

    boundColumn (t.lpf, 0, frequency);
    boundColumn (t.lpf, 1, resonanceDB);
    boundColumn (t.hpf, 0, frequency);
    boundColumn (t.hpf, 1, resonanceDB);

    boundColumn (t.eq, 0, frequency);
    boundColumn (t.eq, 1, gainDB);
    boundColumn (t.eq, 2, anyFinite);

    boundColumn (t.limiter, 0, limiterThreshold);
    boundColumn (t.limiter, 1, limiterMode);

    boundColumn (t.compressionDB, 0, thresholdDB);
    boundColumn (t.compressionDB, 1, ratio);
    return t;
}
} // namespace OptionBounds
