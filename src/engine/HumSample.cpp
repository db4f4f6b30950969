/*
 * Turns the embedded WAV bytes into a mono float table. decode reads at most ten seconds of the
 * first channel through the framework's WAV reader. getShared gives every caller the same decoded
 * table for as long as any holder keeps it, and decodes again only once all holders have let it
 * go.
 */
#include "engine/HumSample.h"

#include <LirnBinaryData.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <limits>
#include <mutex>
#include <new>

namespace HumSample
{
const void* getWavData() noexcept { return LirnBinary::hum_wav; }
std::size_t getWavSize() noexcept { return static_cast<std::size_t> (LirnBinary::hum_wavSize); }

std::unique_ptr<float[]> decode (const void* data, std::size_t size, std::uint64_t& length)
{
    length = 0;

    if (data == nullptr || size == 0)
        return {};

    juce::WavAudioFormat wav;
    // The stream does not copy the bytes, so data must outlive the reader; the reader takes the
    // stream, and it is deleted if no reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (data, size, false), true));

    // The negated comparison also rejects a NaN sample rate.
    if (reader == nullptr || ! (reader->sampleRate > 0.0) || reader->lengthInSamples <= 0 || reader->numChannels < 1)
        return {};

    // Example: at 48000 Hz the cap is 480000 samples, while a three-second file keeps its own
    // 144000.
    const auto tenSeconds = static_cast<juce::int64> (reader->sampleRate * 10.0);
    const auto n = std::min (reader->lengthInSamples, tenSeconds);

    // read takes an int count, so a longer table is refused.
    if (n <= 0 || n > std::numeric_limits<int>::max())
        return {};

    // Only the first channel is wanted, so only it is read.
    std::unique_ptr<float[]> table (new (std::nothrow) float[static_cast<std::size_t> (n)]);

    if (table == nullptr)
        return {};

    float* channels[] { table.get() };

    if (! reader->read (channels, 1, 0, static_cast<int> (n)))
        return {};

    length = static_cast<std::uint64_t> (n);
    return table;
}

std::shared_ptr<const float[]> getShared (std::uint64_t& length)
{
    // The weak pointer lets the table die with its last holder; the mutex makes the check and the
    // decode one step, so two first callers cannot both decode.
    static std::mutex lock;
    static std::weak_ptr<const float[]> kept;
    static std::uint64_t keptLength = 0;

    const std::lock_guard<std::mutex> guard (lock);

    if (auto table = kept.lock())
    {
        length = keptLength;
        return table;
    }

    // A failed decode leaves kept empty, so the next call tries again.
    std::shared_ptr<const float[]> table (decode (getWavData(), getWavSize(), length));
    kept = table;
    keptLength = length;
    return table;
}
} // namespace HumSample
