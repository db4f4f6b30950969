#include "editor/drawer/AudioFileLoader.h"

#include "editor/drawer/AudioFileDecoding.h"
#include "engine/LoopSource.h"

#include <cmath>
#include <limits>
#include <new>

namespace AudioFileLoader
{
namespace
{
using AudioFileDecoding::FlacResult;

/** What the file's bytes hold, as far as reading them showed. */
struct FileSamples
{
    juce::AudioBuffer<float> samples; // two channels at the file's rate
    int channels = 0;                 // as the file stores the count
    juce::int64 length = 0;           // samples read, or the length that was refused
    juce::String problem;             // why it cannot play, or that it ended early
    bool playable = false;
};

juce::int64 maxFramesAt (double fileRate)
{
    const auto frames = std::floor (fileRate * maxSeconds);
    return frames >= static_cast<double> (std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : static_cast<juce::int64> (frames);
}

/** The channel count as the file stores it; the reader's own may have wrapped. */
int channelCountOf (const juce::AudioFormatReader& reader, const std::optional<AudioFileDecoding::PcmLayout>& layout)
{
    if (layout.has_value())
        return layout->channels;

    return static_cast<int> (juce::jmin (reader.numChannels, static_cast<unsigned int> (std::numeric_limits<int>::max())));
}

juce::String describe (juce::int64 length, int channels)
{
    return "Length: " + juce::String (length) + "; Ch: " + juce::String (channels);
}

FileSamples readFlac (juce::AudioFormatReader& reader, juce::int64 maxFrames)
{
    FileSamples file;
    file.channels = static_cast<int> (reader.numChannels);
    file.length = reader.lengthInSamples;

    if (reader.input == nullptr)
    {
        file.problem = getUndecodableText();
        return file;
    }

    auto flac = AudioFileDecoding::decodeFlac (*reader.input, maxFrames);
    file.channels = flac.channels > 0 ? flac.channels : file.channels;

    switch (flac.status)
    {
        case FlacResult::Status::tooLong:
            file.length = static_cast<juce::int64> (flac.announcedLength);
            file.problem = getTooLongText();
            return file;
        case FlacResult::Status::undecodable:
            file.problem = getUndecodableText();
            return file;
        case FlacResult::Status::endedEarly:
            file.problem = getEndedEarlyText();
            break;
        case FlacResult::Status::complete:
            break;
    }

    file.length = flac.samples.getNumSamples();
    file.samples = std::move (flac.samples);
    file.playable = file.length > 0;
    return file;
}

/** Reads a file whose reader gives what its bytes hold: the announced length of a WAV or AIFF
    file is first cut to what its data can hold; that of any other format is trusted only up to
    the limit.
*/
FileSamples readWithReader (juce::AudioFormatReader& reader, const std::optional<AudioFileDecoding::PcmLayout>& layout, juce::int64 maxFrames)
{
    FileSamples file;
    file.channels = channelCountOf (reader, layout);
    file.length = reader.lengthInSamples;
    bool endedEarly = false;

    if (layout.has_value())
    {
        const auto bytesPerFrame = static_cast<juce::int64> (reader.numChannels) * reader.bitsPerSample / 8;

        // A count the reader took for another (a 16-bit field read as signed) cannot be read.
        if (static_cast<juce::int64> (reader.numChannels) != layout->channels || bytesPerFrame <= 0)
        {
            file.problem = getUndecodableText();
            return file;
        }

        const auto total = reader.input->getTotalLength();

        if (total >= 0)
        {
            const auto held = layout->dataStart < 0 ? 0 : juce::jmax (juce::int64 (0), total - layout->dataStart) / bytesPerFrame;

            if (held < file.length)
            {
                file.length = held;
                endedEarly = true;
            }
        }
    }

    if (file.length <= 0 || file.channels < 1)
    {
        file.length = juce::jmax (juce::int64 (0), file.length);
        file.problem = endedEarly ? getEndedEarlyText() : getNoAudioText();
        return file;
    }

    if (file.length > maxFrames)
    {
        file.problem = getTooLongText();
        return file;
    }

    const auto numSamples = static_cast<int> (file.length);
    juce::AudioBuffer<float> read (2, numSamples);

    if (! reader.read (read.getArrayOfWritePointers(), juce::jmin (file.channels, 2), 0, numSamples))
    {
        file.problem = getReadFailedText();
        return file;
    }

    if (file.channels == 1)
        read.copyFrom (1, 0, read, 0, 0, numSamples);

    file.samples = std::move (read);
    file.problem = endedEarly ? getEndedEarlyText() : juce::String();
    file.playable = true;
    return file;
}
} // namespace

juce::String getConversionFailedText() { return TRANS ("Could not convert to the host's sample rate."); }
juce::String getNoAudioText() { return TRANS ("The file holds no audio."); }
juce::String getTooLongText() { return TRANS ("The file is too long to play."); }
juce::String getReadFailedText() { return TRANS ("The file could not be read."); }
juce::String getNoMemoryText() { return TRANS ("Not enough memory to play the file."); }
juce::String getEndedEarlyText() { return TRANS ("The file ended early."); }
juce::String getUndecodableText() { return TRANS ("The file could not be decoded."); }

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
    return LoopConversion::convert (source, ratio, result);
}

/** A WAV or AIFF file that no reader takes, such as one cut off inside its header, is still
    that kind of file: it is named with what its header holds, and said to have ended early when
    no sample data is there, else not to be decodable. The framework's readers decide on a cut
    header from bytes past the end of the file, so this is decided here, from the bytes it has.
*/
LoadedAudioFile describeUnreadContainer (const juce::URL& url)
{
    LoadedAudioFile file;

    // A local file is claimed by its extension, as the readers claim it.
    if (! url.isLocalFile()
        || ! (juce::WavAudioFormat().canHandleFile (url.getLocalFile()) || juce::AiffAudioFormat().canHandleFile (url.getLocalFile())))
        return file;

    juce::FileInputStream input (url.getLocalFile());

    if (! input.openedOk())
        return file;

    if (const auto layout = AudioFileDecoding::probePcmLayout (input))
    {
        file.outcome = LoadedAudioFile::Outcome::failed;
        file.fileName = getDisplayName (url);
        file.info = describe (0, layout->channels);
        file.problem = layout->dataStart < 0 ? getEndedEarlyText() : getUndecodableText();
    }

    return file;
}

LoadedAudioFile load (const juce::URL& url, double hostRate)
{
    LoadedAudioFile file;
    auto reader = createReader (url);

    if (reader == nullptr)
        return describeUnreadContainer (url);

    const auto fileRate = reader->sampleRate;
    const auto ratio = hostRate / fileRate;
    const bool isFlac = reader->getFormatName() == juce::FlacAudioFormat().getFormatName();
    const auto layout = (isFlac || reader->input == nullptr) ? std::nullopt : AudioFileDecoding::probePcmLayout (*reader->input);

    file.outcome = LoadedAudioFile::Outcome::failed;
    file.fileName = getDisplayName (url);

    // A WAV or AIFF file whose bytes hold no sample data ended early, whatever the reader made of
    // a header it may have read past the file's end (its rate among it).
    if (layout.has_value() && layout->dataStart < 0)
    {
        file.info = describe (0, layout->channels);
        file.problem = getEndedEarlyText();
        return file;
    }

    file.info = describe (reader->lengthInSamples, channelCountOf (*reader, layout));

    // Checked before the read, so a file that cannot be converted is not read for nothing. A
    // host that has not given a rate yet has 0: playing the file unconverted there, or later at
    // another rate, would be at the wrong pitch.
    if (! (hostRate >= 1.0 && fileRate > 0.0) || ! (hostRate == fileRate || LoopConversion::isConvertibleRatio (ratio)))
    {
        file.problem = getConversionFailedText();
        return file;
    }

    try
    {
        const auto maxFrames = maxFramesAt (fileRate);
        auto read = isFlac ? readFlac (*reader, maxFrames) : readWithReader (*reader, layout, maxFrames);
        reader.reset();

        file.info = describe (read.length, read.channels);
        file.problem = read.problem;

        if (! read.playable)
            return file;

        for (int ch = 0; ch < 2; ++ch)
            LoopConversion::makePlayable (read.samples.getWritePointer (ch), read.samples.getNumSamples());

        file.source.samples = std::move (read.samples);
        file.source.rate = fileRate;

        if (! LoopConversion::convertTo (file.source, hostRate, file.samples))
        {
            file.source = {};
            file.problem = getConversionFailedText();
            return file;
        }
    }
    catch (const std::bad_alloc&)
    {
        file.source = {};
        file.samples = {};
        file.problem = getNoMemoryText();
        return file;
    }

    file.outcome = LoadedAudioFile::Outcome::ready;
    return file;
}
} // namespace AudioFileLoader
