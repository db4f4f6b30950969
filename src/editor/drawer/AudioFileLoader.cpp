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
using AudioFileDecoding::DecodedStream;

/** What the file's bytes hold, as far as reading them showed. */
struct FileSamples
{
    juce::AudioBuffer<float> samples; // two channels at the file's rate
    int channels = 0;                 // as the file stores the count
    juce::int64 length = 0;           // samples read, or the length that was refused
    juce::String problem;             // why it cannot play, or that it ended early
    bool playable = false;
};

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

/** Decodes a FLAC or Ogg Vorbis stream with its own library, which tells where the data ends. */
FileSamples readCompressed (juce::AudioFormatReader& reader, bool isFlac, juce::int64 maxFrames)
{
    FileSamples file;
    file.channels = static_cast<int> (reader.numChannels);
    file.length = reader.lengthInSamples;

    if (reader.input == nullptr)
    {
        file.problem = getUndecodableText();
        return file;
    }

    auto decoded = isFlac ? AudioFileDecoding::decodeFlac (*reader.input, maxFrames)
                          : AudioFileDecoding::decodeOggVorbis (*reader.input, maxFrames);
    file.channels = decoded.channels > 0 ? decoded.channels : file.channels;

    switch (decoded.status)
    {
        case DecodedStream::Status::tooLong:
            file.length = static_cast<juce::int64> (juce::jmax (decoded.announcedLength, static_cast<juce::uint64> (decoded.decodedLength)));
            file.problem = getTooLongText();
            return file;
        case DecodedStream::Status::undecodable:
            file.problem = getUndecodableText();
            return file;
        case DecodedStream::Status::endedEarly:
            file.problem = getEndedEarlyText();
            break;
        case DecodedStream::Status::complete:
            break;
    }

    file.length = decoded.samples.getNumSamples();
    file.samples = std::move (decoded.samples);
    file.playable = file.length > 0;

    if (! file.playable && file.problem.isEmpty())
        file.problem = getNoAudioText();

    return file;
}

/** Whether the framework's reader reads this WAV or AIFF layout as stored: whole bytes of 8, 16,
    24 or 32 bits, packed as the header's block size says. Any other gives silence.
*/
bool isReadableLayout (const juce::AudioFormatReader& reader, const AudioFileDecoding::PcmLayout& layout)
{
    const auto bits = layout.bitsPerSample;

    if (! (bits == 8 || bits == 16 || bits == 24 || bits == 32) || static_cast<int> (reader.bitsPerSample) != bits)
        return false;

    return layout.blockAlign < 0 || layout.blockAlign == layout.channels * bits / 8;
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
juce::String getTooManyChannelsText() { return TRANS ("The file has too many channels."); }
juce::String getUnsupportedRateText() { return TRANS ("The file's sample rate is not supported."); }

juce::int64 getMaxFrames (double fileRate, double hostRate)
{
    const auto frames = std::floor (juce::jmin (fileRate, hostRate) * maxSeconds);

    if (! (frames >= 0.0))
        return 0;

    return frames >= static_cast<double> (std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : static_cast<juce::int64> (frames);
}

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
    A FLAC or Ogg Vorbis stream whose whole first header is there but that no reader takes (its
    rate is 0, say) cannot be decoded either.
*/
LoadedAudioFile describeUnreadContainer (const juce::URL& url)
{
    LoadedAudioFile file;

    if (! url.isLocalFile())
        return file;

    // A local file is claimed by its extension, as the readers claim it.
    const auto local = url.getLocalFile();
    const bool isPcm = juce::WavAudioFormat().canHandleFile (local) || juce::AiffAudioFormat().canHandleFile (local);
    const bool isCompressed = juce::FlacAudioFormat().canHandleFile (local) || juce::OggVorbisAudioFormat().canHandleFile (local);

    if (! isPcm && ! isCompressed)
        return file;

    juce::FileInputStream input (local);

    if (! input.openedOk())
        return file;

    if (const auto layout = isPcm ? AudioFileDecoding::probePcmLayout (input) : std::nullopt)
    {
        file.outcome = LoadedAudioFile::Outcome::failed;
        file.fileName = getDisplayName (url);
        file.info = describe (0, layout->channels);
        file.problem = layout->dataStart < 0 ? getEndedEarlyText() : getUndecodableText();
    }
    else if (const auto header = isCompressed ? AudioFileDecoding::probeCompressedHeader (input) : std::nullopt)
    {
        file.outcome = LoadedAudioFile::Outcome::failed;
        file.fileName = getDisplayName (url);
        file.info = describe (0, header->channels);
        file.problem = getUndecodableText();
    }

    return file;
}

/** Why a file described by its reader cannot be read here at all, before anything is read. */
juce::String checkReadable (const juce::AudioFormatReader& reader, const std::optional<AudioFileDecoding::PcmLayout>& layout, int channels, double hostRate)
{
    const auto fileRate = reader.sampleRate;

    // Refused before anything is read: the framework's readers cannot read frames this wide.
    if (channels > maxChannels)
        return getTooManyChannelsText();

    if (layout.has_value() && ! isReadableLayout (reader, *layout))
        return getUndecodableText();

    if (! (fileRate > 0.0 && std::isfinite (fileRate)))
        return getUndecodableText();

    // A host that has not given a rate yet has 0: playing the file unconverted there, or later at
    // another rate, would be at the wrong pitch.
    if (! (hostRate >= 1.0))
        return getConversionFailedText();

    if (fileRate > maxFileRate)
        return getUnsupportedRateText();

    if (! (hostRate == fileRate || LoopConversion::isConvertibleRatio (hostRate / fileRate)))
        return getConversionFailedText();

    return {};
}

LoadedAudioFile load (const juce::URL& url, double hostRate)
{
    LoadedAudioFile file;
    auto reader = createReader (url);

    if (reader == nullptr)
        return describeUnreadContainer (url);

    const auto fileRate = reader->sampleRate;
    const auto formatName = reader->getFormatName();
    const bool isFlac = formatName == juce::FlacAudioFormat().getFormatName();
    const bool isOgg = formatName == juce::OggVorbisAudioFormat().getFormatName();
    const auto layout = (isFlac || isOgg || reader->input == nullptr) ? std::nullopt : AudioFileDecoding::probePcmLayout (*reader->input);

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

    const auto channels = channelCountOf (*reader, layout);
    file.info = describe (reader->lengthInSamples, channels);

    // Checked before the read, so a file that cannot be played is not read for nothing.
    file.problem = checkReadable (*reader, layout, channels, hostRate);

    if (file.problem.isNotEmpty())
        return file;

    try
    {
        const auto maxFrames = getMaxFrames (fileRate, hostRate);
        auto read = (isFlac || isOgg) ? readCompressed (*reader, isFlac, maxFrames) : readWithReader (*reader, layout, maxFrames);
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
