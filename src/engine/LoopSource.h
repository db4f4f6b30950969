#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A loaded audio file's own samples at its own rate, kept so that the loop can be converted
    again when the host changes its rate.
*/
struct LoopSource
{
    juce::AudioBuffer<float> samples; // two channels (a mono file's channel on both)
    double rate = 0.0;

    bool isEmpty() const noexcept { return samples.getNumSamples() == 0 || ! (rate > 0.0); }
};

namespace LoopConversion
{
/** Loop samples stay within full scale: the range every integer file format holds, so a float
    file plays at the level its integer copy would, and the effect engines see the level they
    are set up for.
*/
constexpr float maxMagnitude = 1.0f;

/** Replaces NaN and infinities by silence and clips the rest to +-maxMagnitude. */
void makePlayable (float* samples, int numSamples) noexcept;

/** Replaces NaN and infinities by silence, leaving every finite sample as it is. */
void removeNonFinite (float* samples, int numSamples) noexcept;

/** Whether libsamplerate converts at this ratio (a NaN passes its own check). */
bool isConvertibleRatio (double ratio);

/** Conversion of the first two channels (one channel goes to both sides) with the fastest
    sinc converter, in blocks, so that it holds little beside its input and its result. The
    result has (ratio x length + 1) samples, truncated; frames the converter leaves unfilled are
    zero. Returns false, leaving result untouched, when the ratio is outside the converter's
    range, the result would be too long, or the conversion fails. May throw std::bad_alloc.
*/
bool convert (const juce::AudioBuffer<float>& source, double ratio, juce::AudioBuffer<float>& result);

/** The source converted to targetRate: the same samples when the rates are equal. */
bool convertTo (const LoopSource& source, double targetRate, juce::AudioBuffer<float>& result);
} // namespace LoopConversion
