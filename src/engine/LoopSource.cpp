/*
 * Cleans loop samples and resamples them with libsamplerate. convert feeds a two-channel converter
 * in 4096-frame interleaved blocks and splits each output block into a zeroed result of the
 * predicted length. convertTo picks a plain two-channel copy when the rates match, and otherwise
 * calls convert with the target rate over the source rate.
 */
#include "engine/LoopSource.h"

#include <samplerate.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace LoopConversion
{
void makePlayable (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = samples[i];
        // NaN and infinities become 0; finite samples are clipped, so 1.5 becomes 1.0.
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
    // The finiteness test runs first, so the library's check never decides on a NaN.
    return std::isfinite (ratio) && src_is_valid_ratio (ratio) != 0;
}

bool convert (const juce::AudioBuffer<float>& source, double ratio, juce::AudioBuffer<float>& result)
{
    if (source.getNumChannels() < 1 || ! isConvertibleRatio (ratio))
        return false;

    const auto length = static_cast<std::size_t> (source.getNumSamples());
    // Example: 1000 frames at ratio 0.5 give 501 frames; a fractional product is cut off.
    const auto outLength = static_cast<std::size_t> (ratio * static_cast<double> (length) + 1.0);

    if (outLength > static_cast<std::size_t> (std::numeric_limits<int>::max()))
        return false;

    int error = 0;
    // The deleter frees the converter on every return below.
    const std::unique_ptr<SRC_STATE, SRC_STATE* (*) (SRC_STATE*)> state (src_new (SRC_SINC_FASTEST, 2, &error), src_delete);

    if (state == nullptr)
        return false;

    // Zeroed, so frames the converter does not produce at the end stay silent.
    juce::AudioBuffer<float> converted (2, static_cast<int> (outLength));
    converted.clear();

    const auto* left = source.getReadPointer (0);
    const auto* right = source.getReadPointer (source.getNumChannels() > 1 ? 1 : 0);
    auto* outLeft = converted.getWritePointer (0);
    auto* outRight = converted.getWritePointer (1);

    // One block of interleaved input, and the output right behind it.
    constexpr std::size_t blockFrames = 4096;
    // Each half holds 4096 stereo frames, 8192 floats: input first, output after it.
    std::vector<float> blocks (4 * blockFrames);
    float* const input = blocks.data();
    float* const output = input + 2 * blockFrames;

    SRC_DATA data {};
    data.src_ratio = ratio;
    std::size_t nextIn = 0, produced = 0;

    // All outLength frames are handed over, not only those the converter reports.
    while (produced < outLength)
    {
        // A new block is read only once the previous one is used up.
        if (data.input_frames == 0 && nextIn < length)
        {
            const auto n = std::min (blockFrames, length - nextIn);

            for (std::size_t i = 0; i < n; ++i)
            {
                input[2 * i] = left[nextIn + i];
                input[2 * i + 1] = right[nextIn + i];
            }

            nextIn += n;
            data.data_in = input;
            data.input_frames = static_cast<long> (n);
        }

        // Marking the last block lets the converter flush the frames it still holds back.
        data.end_of_input = nextIn >= length ? 1 : 0;
        data.data_out = output;
        // The request never exceeds what is left, so no write goes past outLength.
        data.output_frames = static_cast<long> (std::min (blockFrames, outLength - produced));

        if (src_process (state.get(), &data) != 0)
            return false;

        const auto generated = static_cast<std::size_t> (data.output_frames_gen);

        for (std::size_t i = 0; i < generated; ++i)
        {
            outLeft[produced + i] = output[2 * i];
            outRight[produced + i] = output[2 * i + 1];
        }

        produced += generated;
        // The frames the converter did not take stay queued for the next call.
        data.input_frames -= data.input_frames_used;

        // A block used up leaves no pointer past its end, where the output starts: the converter
        // refuses an input that starts where its output does, even an empty one.
        data.data_in = data.input_frames > 0 ? data.data_in + 2 * data.input_frames_used : input;

        // Nothing moved: the converter has given all it will.
        if (generated == 0 && data.input_frames_used == 0 && (data.input_frames > 0 || nextIn >= length))
            break;
    }

    result = std::move (converted);
    return true;
}

bool convertTo (const LoopSource& source, double targetRate, juce::AudioBuffer<float>& result)
{
    // Rates below 1 Hz, and NaN, are refused.
    if (source.isEmpty() || ! (targetRate >= 1.0))
        return false;

    // The rates are compared exactly: 44100 against 48000 resamples at ratio 48000 / 44100, about
    // 1.088.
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
