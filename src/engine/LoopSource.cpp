#include "engine/LoopSource.h"

#include <samplerate.h>

#include <cmath>
#include <limits>
#include <vector>

namespace LoopConversion
{
void makePlayable (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = samples[i];
        samples[i] = std::isfinite (x) ? juce::jlimit (-maxMagnitude, maxMagnitude, x) : 0.0f;
    }
}

void removeNonFinite (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        if (! std::isfinite (samples[i]))
            samples[i] = 0.0f;
}

bool isConvertibleRatio (double ratio)
{
    return std::isfinite (ratio) && src_is_valid_ratio (ratio) != 0;
}

bool convert (const juce::AudioBuffer<float>& source, double ratio, juce::AudioBuffer<float>& result)
{
    if (source.getNumChannels() < 1 || ! isConvertibleRatio (ratio))
        return false;

    const auto length = static_cast<std::size_t> (source.getNumSamples());
    const auto outLength = static_cast<std::size_t> (ratio * static_cast<double> (length) + 1.0);

    if (outLength > static_cast<std::size_t> (std::numeric_limits<int>::max()))
        return false;

    const auto* left = source.getReadPointer (0);
    const auto* right = source.getReadPointer (source.getNumChannels() > 1 ? 1 : 0);

    std::vector<float> input (length * 2);

    for (std::size_t i = 0; i < length; ++i)
    {
        input[2 * i] = left[i];
        input[2 * i + 1] = right[i];
    }

    // Zeroed, so frames the converter does not produce at the end stay silent.
    std::vector<float> output (outLength * 2, 0.0f);

    SRC_DATA data {};
    data.data_in = input.data();
    data.data_out = output.data();
    data.input_frames = static_cast<long> (length);
    data.output_frames = static_cast<long> (outLength);
    data.src_ratio = ratio;
    data.end_of_input = 1;

    const auto error = src_simple (&data, SRC_SINC_FASTEST, 2);
    std::vector<float>().swap (input);

    if (error != 0)
        return false;

    // All outLength frames are handed over, not only those the converter reports.
    juce::AudioBuffer<float> converted (2, static_cast<int> (outLength));
    auto* outLeft = converted.getWritePointer (0);
    auto* outRight = converted.getWritePointer (1);

    for (std::size_t i = 0; i < outLength; ++i)
    {
        outLeft[i] = output[2 * i];
        outRight[i] = output[2 * i + 1];
    }

    result = std::move (converted);
    return true;
}

bool convertTo (const LoopSource& source, double targetRate, juce::AudioBuffer<float>& result)
{
    if (source.isEmpty() || ! (targetRate >= 1.0))
        return false;

    if (targetRate == source.rate)
    {
        juce::AudioBuffer<float> copy (2, source.samples.getNumSamples());
        const auto rightChannel = source.samples.getNumChannels() > 1 ? 1 : 0;
        copy.copyFrom (0, 0, source.samples, 0, 0, copy.getNumSamples());
        copy.copyFrom (1, 0, source.samples, rightChannel, 0, copy.getNumSamples());
        result = std::move (copy);
        return true;
    }

    return convert (source.samples, targetRate / source.rate, result);
}
} // namespace LoopConversion
