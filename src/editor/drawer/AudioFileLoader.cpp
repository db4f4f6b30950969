#include "editor/drawer/AudioFileLoader.h"

#include <samplerate.h>

#include <cmath>
#include <limits>
#include <new>
#include <vector>

namespace AudioFileLoader
{
namespace
{
constexpr auto maxSamples = static_cast<juce::int64> (std::numeric_limits<int>::max());

void copyFirstChannelToSecond (juce::AudioBuffer<float>& buffer)
{
    buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
}

bool isConvertibleRatio (double ratio)
{
    // The converter's own range check lets a NaN through.
    return std::isfinite (ratio) && src_is_valid_ratio (ratio) != 0;
}

/** The conversion proper, from interleaved stereo frames. The input is freed as soon as
    the converter is done with it, so no more than two copies of the audio are held at once.
*/
bool convertInterleaved (std::vector<float>&& input, std::size_t length, double ratio, juce::AudioBuffer<float>& result)
{
    if (! isConvertibleRatio (ratio) || input.size() < length * 2)
        return false;

    const auto outLength = static_cast<std::size_t> (ratio * static_cast<double> (length) + 1.0);

    if (outLength > static_cast<std::size_t> (maxSamples))
        return false;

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

/** Reads the first one or two channels of the whole file as interleaved stereo frames, a
    block at a time, so no second planar copy of the file is held.
*/
bool readInterleaved (juce::AudioFormatReader& reader, int channelsToRead, int numSamples, std::vector<float>& frames)
{
    constexpr int blockSize = 32768;
    juce::AudioBuffer<float> block (2, blockSize);
    frames.assign (static_cast<std::size_t> (numSamples) * 2, 0.0f);

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const int n = juce::jmin (blockSize, numSamples - start);

        if (! reader.read (block.getArrayOfWritePointers(), channelsToRead, start, n))
            return false;

        const auto* left = block.getReadPointer (0);
        const auto* right = block.getReadPointer (channelsToRead > 1 ? 1 : 0);
        auto* out = frames.data() + static_cast<std::size_t> (start) * 2;

        for (int i = 0; i < n; ++i)
        {
            out[2 * i] = left[i];
            out[2 * i + 1] = right[i];
        }
    }

    return true;
}
} // namespace

juce::String getConversionFailedText() { return TRANS ("Could not convert to the host's sample rate."); }
juce::String getNoAudioText() { return TRANS ("The file holds no audio."); }
juce::String getTooLongText() { return TRANS ("The file is too long to play."); }
juce::String getReadFailedText() { return TRANS ("The file could not be read."); }
juce::String getNoMemoryText() { return TRANS ("Not enough memory to play the file."); }

juce::String getDisplayName (const juce::URL& url)
{
    return url.toString (false).fromLastOccurrenceOf ("/", false, false);
}

juce::String getFilePatterns()
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    juce::StringArray patterns;

    for (const auto* extension : { ".wav", ".aif", ".aiff", ".flac", ".ogg", ".mp3" })
        if (formats.findFormatForFileExtension (extension) != nullptr)
            patterns.add (juce::String ("*") + extension);

    return patterns.joinIntoString (";");
}

std::unique_ptr<juce::AudioFormatReader> createReader (const juce::URL& url)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    // Each reader owns its stream; the formats themselves are not needed once it exists.
    if (url.isLocalFile())
        return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (url.getLocalFile()));

    auto stream = url.createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress));

    if (stream == nullptr)
        return {};

    return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (std::move (stream)));
}

bool convert (const juce::AudioBuffer<float>& source, double ratio, juce::AudioBuffer<float>& result)
{
    if (source.getNumChannels() < 1 || ! isConvertibleRatio (ratio))
        return false;

    const auto length = static_cast<std::size_t> (source.getNumSamples());
    const auto* left = source.getReadPointer (0);
    const auto* right = source.getReadPointer (source.getNumChannels() > 1 ? 1 : 0);

    std::vector<float> input (length * 2);

    for (std::size_t i = 0; i < length; ++i)
    {
        input[2 * i] = left[i];
        input[2 * i + 1] = right[i];
    }

    return convertInterleaved (std::move (input), length, ratio, result);
}

LoadedAudioFile load (const juce::URL& url, double hostRate)
{
    LoadedAudioFile file;
    auto reader = createReader (url);

    if (reader == nullptr)
        return file;

    const auto length = reader->lengthInSamples;
    const auto fileChannels = static_cast<int> (reader->numChannels);
    const auto fileRate = reader->sampleRate;

    file.outcome = LoadedAudioFile::Outcome::failed;
    file.fileName = getDisplayName (url);
    file.info = "Length: " + juce::String (length) + "; Ch: " + juce::String (fileChannels);

    // An empty file would replace the playing loop with nothing.
    if (length <= 0 || fileChannels < 1)
    {
        file.problem = getNoAudioText();
        return file;
    }

    if (length > maxSamples)
    {
        file.problem = getTooLongText();
        return file;
    }

    const auto numSamples = static_cast<int> (length);
    const auto channelsToRead = juce::jmin (fileChannels, 2);
    const bool sameRate = hostRate == fileRate;
    const auto ratio = hostRate / fileRate;

    // Checked before the read, so a file that cannot be converted is not read for nothing. A
    // host that has not given a rate yet has 0: playing the file unconverted there, or later at
    // another rate, would be at the wrong pitch.
    if (! (hostRate >= 1.0 && fileRate > 0.0) || ! (sameRate || isConvertibleRatio (ratio)))
    {
        file.problem = getConversionFailedText();
        return file;
    }

    try
    {
        if (sameRate)
        {
            juce::AudioBuffer<float> read (2, numSamples);

            if (! reader->read (read.getArrayOfWritePointers(), channelsToRead, 0, numSamples))
            {
                file.problem = getReadFailedText();
                return file;
            }

            if (channelsToRead == 1)
                copyFirstChannelToSecond (read);

            file.samples = std::move (read);
        }
        else
        {
            std::vector<float> frames;

            if (! readInterleaved (*reader, channelsToRead, numSamples, frames))
            {
                file.problem = getReadFailedText();
                return file;
            }

            reader.reset();

            if (! convertInterleaved (std::move (frames), static_cast<std::size_t> (numSamples), ratio, file.samples))
            {
                file.problem = getConversionFailedText();
                return file;
            }
        }
    }
    catch (const std::bad_alloc&)
    {
        file.samples = {};
        file.problem = getNoMemoryText();
        return file;
    }

    file.outcome = LoadedAudioFile::Outcome::ready;
    return file;
}
} // namespace AudioFileLoader
