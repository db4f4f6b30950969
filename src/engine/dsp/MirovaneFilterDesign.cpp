/*
 * Turns the working setup's filter type, difficulty and four options into the coefficients and
 * levels that processing reads. runTypeSetup is the entry point, and it chooses one of two sources
 * for each type. The first is the option values, each read through option(), which bounds it for
 * its type and slot. The second is the inForce row for the difficulty, used when option 1 carries
 * the table code. The helpers write their results into working, and those that build a filter bump
 * a counter named for it (biquadReset, delayReset, compReset, limitReset, dcReset). The
 * core-operation type reuses these helpers, which then take their table branch because the type is
 * no longer delay or equaliser.
 */
#include "common/Rounding.h"
#include "engine/dsp/MirovaneFilter.h"
#include "engine/dsp/OptionBounds.h"

#include <algorithm>
#include <cmath>

//==============================================================================
// The designs: what each process's coefficients are for its type, difficulty and options.

namespace
{
constexpr double pi = 3.14159265358979323846;

// Louder than the highest level any setting may have would only risk overflow; not a number
// reads as 0 dB.
double decibelsToGain (double dB) noexcept
{
    if (! (dB == dB))
        dB = 0.0;
    // Only the top is capped; low levels just approach 0. For example, 6 dB gives 10^0.3 ≈ 1.995
    // and -6 dB gives about 0.501.
    return std::pow (10.0, std::min (dB, static_cast<double> (OptionBounds::highestGainDB)) / 20.0);
}

// The pass and ring designs turn unstable at and beyond half the rate.
constexpr double highestDesignFrequency = 0.49; // x the rate
} // namespace

// Each option the designs read comes through the bounds for the current type, slot and code, so
// NaN reads as 0 and values sit in the type's range. The bit-depth branch and the equaliser's
// empty-design test read optionValue directly instead.
float MirovaneFilter::option (int slot) const
{
    return OptionBounds::boundOptionValue (working.filterType, slot, working.optionCode[slot], working.optionValue[slot]);
}

// previousType is consulted only by distortion, to tell a change into distortion from a re-run of
// it. Under the table code with no row for d, the gain, pass, distortion, delay, compression and
// bit-depth branches keep their earlier values. Phase falls back to unity, the limiter to row 1
// and the equaliser to built-in values.
void MirovaneFilter::runTypeSetup (int previousType)
{
    auto& s = working;
    const int d = s.difficulty;
    const bool fromTable = s.optionCode[0] == OptionCode::useDifficultyTable;

    switch (s.filterType)
    {
        case FilterType::delay:
            calculateDelayParams (d);
            break;

        case FilterType::gain:
            if (! fromTable)
                s.gain = decibelsToGain (option (0));
            else if (inTable (d))
                s.gain = decibelsToGain (inForce.gainDB[d]);
            break;

        case FilterType::lowPass:
            if (! fromTable)
                designLowPass (option (0), 0.0);
            else if (inTable (d))
                designLowPass (inForce.lpf[d][0], inForce.lpf[d][1]);
            break;

        case FilterType::highPass:
            if (! fromTable)
                designHighPass (option (0), 0.0);
            else if (inTable (d))
                designHighPass (inForce.hpf[d][0], inForce.hpf[d][1]);
            break;

        case FilterType::distortion:
            // Entering distortion from another type bumps dcReset here, so the counter moves even
            // when d has no table row and the design below returns early.
            if (previousType != FilterType::distortion)
                ++s.dcReset;

            if (! fromTable)
            {
                // The drive setting, bounded to 1..10, becomes w in 0..9. w = 0 gives amount 0.4
                // and curve 128; w = 9 gives 0.1 and 32.
                const double w = option (0) - 1.0;
                s.driveAmount = 0.4 - 0.3 * w / 9.0;
                s.driveCurve = 128.0 - 96.0 * w / 9.0;
                // Over the curve range 32..128 the logarithm is positive. At w = 0 this is 0.5 ×
                // 0.4 / ln 129 ≈ 0.0412.
                s.driveOddScale = 0.5 * s.driveAmount / std::log (1.0 + s.driveCurve);
                s.driveOdd = truncated (option (1));
                // With the odd flag on, make-up runs from 0.5 at w = 0 to 0.91 at w = 9, the same
                // end points as the table's make-up for difficulties 1 and 3.
                s.driveMakeup = s.driveOdd > 0 ? 0.5 + 0.41 * w / 9.0 : 1.0;
                ++s.dcReset;
            }
            else
            {
                setDistortionFromTable (d);
            }
            break;

        case FilterType::phase:
            s.stereoLinked = 1;
            s.phaseGain = inTable (d) ? decibelsToGain (inForce.phaseDB[d]) : 1.0;
            break;

        case FilterType::limiting:
            s.stereoLinked = 1;
            // designLimiter does its own row choice and does not test inTable.
            designLimiter (d);
            break;

        case FilterType::compression:
            s.stereoLinked = 1;
            if (! fromTable)
            {
                // A ratio of at least 1 and a threshold at or below full scale keep the make-up
                // gain's square root real.
                const double ratio = option (0), thresholdDB = option (1);
                // Example: threshold -20 dB and ratio 4 give -5 + 20 = 15, so about 3.87 dB of
                // make-up. Slots 2 and 3 are attack in microseconds and release in milliseconds.
                designCompressor (thresholdDB, ratio, option (2), option (3), std::sqrt (thresholdDB / ratio - thresholdDB));
            }
            else
            {
                designCompressorFromTable (d);
            }
            break;

        case FilterType::equaliser:
            calculatePeakParams (d);
            break;

        case FilterType::coreOperation:
            calculateCoreParams (d);
            break;

        case FilterType::bitDepth:
            if (! fromTable)
            {
                // Read as sent: a word length outside 1 to 23 leaves the samples at 24 bits.
                s.bits = truncated (s.optionValue[0]);
                s.ditherOn = truncated (s.optionValue[1]);
            }
            else if (inTable (d))
            {
                s.bits = truncated (inForce.bitDepthBits[d]);
                s.ditherOn = inForce.bitDepthDither[d];
            }
            break;

        default:
            break;
    }
}

// Shared by the distortion type and the core distortion process. Column 2 of the row is the odd
// flag stored as a float, and the odd make-up is picked by difficulty, not derived from the drive
// amount.
void MirovaneFilter::setDistortionFromTable (int d)
{
    if (! inTable (d))
        return;

    static constexpr double oddMakeup[4] = { 1.0, 0.5, 0.707, 0.91 };
    auto& s = working;
    s.driveAmount = inForce.distortionDrive[d][0];
    s.driveCurve = inForce.distortionDrive[d][1];
    s.driveOddScale = 0.5 * s.driveAmount / std::log (1.0 + s.driveCurve);
    s.driveOdd = truncated (inForce.distortionDrive[d][2]);
    s.driveMakeup = s.driveOdd > 0 ? oddMakeup[d] : 1.0;
    ++s.dcReset;
}

// Called for the delay type and the core comb filter. For any other type, or under the table code,
// delay and level come from row d, and without a row nothing changes and no counter moves.
void MirovaneFilter::calculateDelayParams (int d)
{
    auto& s = working;
    double milliseconds = 0.0, level = 0.0;

    if (s.filterType != FilterType::delay || s.optionCode[0] == OptionCode::useDifficultyTable)
    {
        if (! inTable (d))
            return;
        milliseconds = inForce.delayMS[d][0];
        level = inForce.delayMS[d][1];
    }
    else
    {
        milliseconds = option (0);
        // Only the decibel code takes the echo level from option 2, computed in float as
        // 10^(dB/20); any other code fixes it at 0.5.
        level = s.optionCode[1] == OptionCode::levelInDecibels
                    ? static_cast<double> (std::pow (10.0f, option (1) / 20.0f))
                    : 0.5;
    }

    // Example: 250 ms at 48000 Hz gives 12000 samples. 1000 ms gives 48000, which the cap below
    // cuts to 24575.
    const double samples = std::trunc (milliseconds * s.sampleRate / 1000.0);
    s.delayLevel = level;

    // The line holds 24576 samples; the longest usable delay is one less. NaN counts as no delay.
    if (samples >= static_cast<double> (delayLineSize))
        s.delayLength = delayLineSize - 1;
    else if (samples > 0.0)
        s.delayLength = static_cast<int> (samples);
    else
        s.delayLength = 0;

    ++s.delayReset;
}

// Reached from the equaliser type and the core equaliser process. For the core process the type
// test sends it to the table row, so its ringing mode never applies there.
void MirovaneFilter::calculatePeakParams (int d)
{
    auto& s = working;
    double f = 4000.0, gainDB = 6.0, q = 0.667;

    if (s.filterType != FilterType::equaliser || s.optionCode[0] == OptionCode::useDifficultyTable)
    {
        if (inTable (d))
        {
            f = inForce.eq[d][0];
            gainDB = inForce.eq[d][1];
            q = inForce.eq[d][2];
        }
        else
        {
            // No table column: the easy values, written out so that a changed table cannot leak in.
            f = 4000.0f;
            gainDB = 6.0f;
            q = 0.667f;
        }
    }
    else
    {
        // Option 4 is compared after truncation, so 2.5 also rings. Values other than 2 reach the
        // peak design below.
        if (truncated (s.optionValue[3]) == 2)
        {
            s.ringFrequency = option (0);
            ++s.ringBpReset;
            runRingSetup();
            return;
        }

        // Neither a frequency nor a Q as sent leaves nothing to design: the filter stays as it
        // was. Otherwise the design takes them within their bounds.
        const double sentTheta = 2.0 * pi * s.optionValue[0] / s.sampleRate;
        if (std::max (sentTheta / pi, static_cast<double> (s.optionValue[2])) == 0.0)
            return;

        // For the equaliser, option() leaves the frequency at any finite value, so the design
        // range is applied here.
        f = std::clamp (option (0), OptionBounds::lowestFrequency, OptionBounds::highestFrequency);
        gainDB = option (1);
        q = option (2);
    }

    const double theta = 2.0 * pi * f / s.sampleRate;
    // For positive theta, raising Q to at least theta / pi keeps the tangent's argument theta / (2
    // qq) at or below pi / 2.
    const double qq = std::max (theta / pi, q);

    const double a = decibelsToGain (gainDB);
    // Example at 48000 Hz with the built-in values: theta ≈ 0.5236, qq = 0.667, a ≈ 1.995, z ≈
    // 0.552, beta ≈ 0.144.
    const double z = 4.0 / (1.0 + a) * std::tan (theta / (2.0 * qq));
    const double beta = 0.5 * (1.0 - z) / (1.0 + z);
    const double gamma = (0.5 + beta) * std::cos (theta);

    s.a0 = 0.5 - beta;
    s.a1 = 0.0;
    s.a2 = -(0.5 - beta);
    s.b1 = -2.0 * gamma;
    s.b2 = 2.0 * beta;
    // Dry at 1 plus the band-pass section scaled by a - 1. A +6 dB peak gives wetGain ≈ 0.995, and
    // 0 dB gives 0, leaving only the dry signal.
    s.wetGain = a - 1.0;
    s.dryGain = 1.0;
    ++s.biquadReset;
}

// Does nothing unless option 1 holds the table code. The process id is option 1's raw value
// truncated, and each case reads row d much as the matching effect type does.
void MirovaneFilter::calculateCoreParams (int d)
{
    auto& s = working;

    if (s.optionCode[0] != OptionCode::useDifficultyTable)
        return;

    // Linking is cleared first, so only the cases below that set it leave the channels linked.
    s.stereoLinked = 0;
    const int op = truncated (s.optionValue[0]);

    switch (op)
    {
        case CoreProcessId::midSum:
        case CoreProcessId::sides:
        case CoreProcessId::swapChannels:
            s.stereoLinked = 1;
            break;

        case CoreProcessId::leftHeavy:
        case CoreProcessId::rightHeavy:
        {
            s.stereoLinked = 1;
            static constexpr double attenuationDB[4] = { 7.01, -7.01, -7.01 / 3.5, -7.01 / 7.0 };
            // Index 0, used when d has no row, gives +7.01 dB (≈ 2.24). Rows 1 to 3 give -7.01,
            // about -2.00 and about -1.00 dB, i.e. gains ≈ 0.446, 0.794 and 0.891.
            s.coreGain = decibelsToGain (attenuationDB[inTable (d) ? d : 0]);
            break;
        }

        case CoreProcessId::highPass:
            if (inTable (d))
                designHighPass (inForce.hpf[d][0], inForce.hpf[d][1]);
            break;

        case CoreProcessId::lowPass:
            if (inTable (d))
                designLowPass (inForce.lpf[d][0], inForce.lpf[d][1]);
            break;

        case CoreProcessId::equaliser:
            // Because the type is the core operation, calculatePeakParams takes its table branch
            // here.
            calculatePeakParams (d);
            break;

        case CoreProcessId::gain:
            if (inTable (d))
                s.gain = decibelsToGain (inForce.gainDB[d]);
            break;

        case CoreProcessId::dynamics:
            s.stereoLinked = 1;
            designCompressorFromTable (d);
            break;

        case CoreProcessId::combFilter:
            calculateDelayParams (d);
            break;

        case CoreProcessId::hiss:
            if (inTable (d))
                s.gain = decibelsToGain (inForce.hissDB[d]);
            break;

        case CoreProcessId::hum:
            if (inTable (d))
                s.gain = decibelsToGain (inForce.humDB[d]);
            break;

        case CoreProcessId::distortion:
            setDistortionFromTable (d);
            break;

        default:
            break;
    }
}

void MirovaneFilter::designLowPass (double frequency, double resonanceDB) { designPass (false, frequency, resonanceDB); }
void MirovaneFilter::designHighPass (double frequency, double resonanceDB) { designPass (true, frequency, resonanceDB); }

void MirovaneFilter::designPass (bool highPass, double frequency, double resonanceDB)
{
    auto& s = working;
    // Frequencies above 0.49 of the rate are designed at 0.49 × rate, e.g. 23520 Hz at 48 kHz.
    const double theta = 2.0 * pi * std::min (frequency, highestDesignFrequency * s.sampleRate) / s.sampleRate;
    // Resonance lowers h: 0 dB gives 0.5 and +6 dB about 0.25. Example at 1 kHz, 48 kHz and 0 dB:
    // theta ≈ 0.1309, t ≈ 0.0653, beta ≈ 0.4387, gamma ≈ 0.9307.
    const double h = 0.5 * std::pow (10.0, -resonanceDB / 20.0);
    const double t = h * std::sin (theta);
    const double beta = 0.5 * (1.0 - t) / (1.0 + t);
    const double gamma = (0.5 + beta) * std::cos (theta);
    // Low-pass and high-pass differ only in the sign of gamma here and of a1 below. The numerator
    // is 2α, ±4α, 2α.
    const double alpha = (0.5 + beta + (highPass ? gamma : -gamma)) / 4.0;

    s.a0 = 2.0 * alpha;
    s.a1 = (highPass ? -4.0 : 4.0) * alpha;
    s.a2 = 2.0 * alpha;
    s.b1 = -2.0 * gamma;
    s.b2 = 2.0 * beta;
    ++s.biquadReset;
}

void MirovaneFilter::designCompressorFromTable (int d)
{
    // Attack (us), release (ms) and make-up (dB) that go with each difficulty's row.
    static constexpr double timing[4][3] = { {}, { 100, 125, 6 }, { 80, 175, 4 }, { 60, 250, 2 } };

    if (inTable (d))
        designCompressor (inForce.compressionDB[d][0], inForce.compressionDB[d][1], timing[d][0], timing[d][1], timing[d][2]);
}

void MirovaneFilter::designCompressor (double thresholdDB, double ratio, double attackMicros, double releaseMillis, double makeupDB)
{
    auto& s = working;
    s.compThreshold = decibelsToGain (thresholdDB);
    // Example: ratio 4 gives slope 0.75, and ratio 1 gives 0.
    s.compSlope = (ratio - 1.0) / ratio;
    s.compMakeup = decibelsToGain (makeupDB);
    // The envelope covers half the way to a louder peak in the attack time and halves in the
    // release time (the constants are 10^6 log10 2 and 10^3 log10 2).
    s.compAttackCoef = 1.0 - std::pow (10.0, -301030.1 / (attackMicros * s.sampleRate));
    s.compReleaseCoef = 1.0 - std::pow (10.0, -301.0301 / (releaseMillis * s.sampleRate));
    ++s.compReset;
}

void MirovaneFilter::designLimiter (int d)
{
    auto& s = working;
    // Difficulties 2 and 3 use their own rows; every other d, including ones outside the table,
    // uses row 1, so this design never skips.
    const int row = (d == 2 || d == 3) ? d : 1;
    const double threshold = inForce.limiter[row][0];
    const double mode = inForce.limiter[row][1];

    double p = 0.5, q = 0.24, e = 1.5;
    if (d == 2)
    {
        p = 0.3;
        q = 0.5;
        e = 1.65;
    }
    else if (d == 3)
    {
        p = 0.2;
        q = 0.9;
        e = 1.35;
    }

    // Mode above 0.5 takes 10^(1 - 2t), otherwise 10^(2t - 2). t = 0.5 gives 1 or 0.1.
    s.limitKnee = mode > 0.5 ? std::pow (10.0, 1.0 - 2.0 * threshold) : std::pow (10.0, 2.0 * threshold - 2.0);
    // Difficulty 1 gives drive ≈ 3.16, attack 10^-0.25 ≈ 0.562 and release 10^-3.5 ≈ 3.2e-4.
    // Difficulty 3 gives drive ≈ 1.58.
    s.limitDrive = std::pow (10.0, p);
    s.limitAttack = std::pow (10.0, -0.01 - q);
    s.limitRelease = std::pow (10.0, -2.0 - e);
    s.limitMode = mode;
    ++s.limitReset;
}

void MirovaneFilter::designRing (Setup& s)
{
    // The loop length follows the frequency as it is, 0 and not a number included; the filters
    // take it within 0 and just below half the rate, where they stay stable.
    s.ringLength = FindRootFromFc (s.sampleRate, s.ringFrequency);
    const float f = s.ringFrequency > 0.0f ? std::min (s.ringFrequency, static_cast<float> (highestDesignFrequency * s.sampleRate)) : 0.0f;
    const float omega = 2.0f * static_cast<float> (pi) * f / static_cast<float> (s.sampleRate);
    const float t = std::tan (omega / 8.62f);
    const float c = 0.5f * (1.0f - t) / (1.0f + t);

    s.ringBpA = (0.5f - c) * 0.5f;
    s.ringBpB = c;
    s.ringBpG = (c + 0.5f) * std::cos (omega);

    const float sn = std::sin (omega) / 8.62f;
    const float a = 1.0592537f; // a +1 dB peak
    const float cs = -2.0f * std::cos (omega);
    s.ringPkNum0 = 1.0f + sn * a;
    s.ringPkNum1 = cs;
    s.ringPkNum2 = 1.0f - sn * a;
    s.ringPkDen0 = 1.0f + sn / a;
    s.ringPkDen1 = cs;
    s.ringPkDen2 = 1.0f - sn / a;

    const float d0 = s.ringPkDen0;
    // ringPkScaled holds the peak's coefficients divided by its leading denominator, so that term
    // becomes 1 and is not stored.
    s.ringPkScaled[0] = s.ringPkNum0 / d0;
    s.ringPkScaled[1] = s.ringPkNum1 / d0;
    s.ringPkScaled[2] = s.ringPkNum2 / d0;
    s.ringPkScaled[3] = s.ringPkDen1 / d0;
    s.ringPkScaled[4] = s.ringPkDen2 / d0;
}

// Folds the period rate / frequency into 17..512, taking the first fit and truncating it. Short
// periods try the multipliers 2 to 9 and long ones the divisors 2 to 9. At 48000 Hz, 4 kHz gives
// 12, doubled to 24, and 50 Hz gives 960, halved to 480. 10 Hz gives 4800, whose ninth is still
// 533, so the result is ringBufferSize. NaN, infinite and negative ratios also fit nothing.
int MirovaneFilter::FindRootFromFc (double sampleRate, float frequency)
{
    const float r = static_cast<float> (sampleRate / frequency);
    const auto fits = [] (float v)
    { return v >= 17.0f && v <= 512.0f; };

    if (fits (r))
        return static_cast<int> (r);

    if (r < 17.0f)
    {
        for (int m = 2; m <= 9; ++m)
            if (fits (r * static_cast<float> (m)))
                return static_cast<int> (r * static_cast<float> (m));
    }
    else if (r > 512.0f)
    {
        const float candidates[] = { r * 0.5f, r / 3.0f, r * 0.25f, r / 5.0f, r / 6.0f, r / 7.0f, r * 0.125f, r / 9.0f };
        for (float c : candidates)
            if (fits (c))
                return static_cast<int> (c);
    }

    return ringBufferSize;
}

// Soft clipper of the ring loop: transparent below 0.822, bending towards 0.9917 above.
float MirovaneFilter::ringClip (float u) noexcept
{
    // The curve works on v = 48 ln|u|: above -9.4 the quadratic bends it and -0.4 caps it, and the
    // sign of u is restored at the end. Example: u = 0.9 gives v ≈ -5.06, e ≈ 4.34, curve ≈ -5.45
    // and an output of about 0.893.
    constexpr float k = 48.0f, t = -9.4f, q1 = 1.017f, q2 = -0.025f, c = -0.4f;

    // Below exp (t / k) = 0.82215 the curve is the identity: skip the logarithm and exponential.
    if (std::abs (u) < 0.82215f)
        return u;

    float v = k * std::log (std::abs (u));
    if (v > t)
    {
        const float e = v - t;
        const float curve = t + q1 * e + q2 * e * e;
        // An infinite input makes the curve NaN (infinity minus infinity), which takes the cap.
        v = (curve != curve) ? c : std::min (c, curve);
    }

    const float r = std::exp (v / k);
    return u < 0.0f ? -r : r;
}
