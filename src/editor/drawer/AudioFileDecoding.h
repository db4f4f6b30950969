#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

/** What the loader learns from a file's own bytes rather than from what its header announces. */
namespace AudioFileDecoding
{
/** Where the sample data of a WAV or AIFF file begins, and its channel count as the header
    stores it (an unsigned 16-bit field).
*/
struct PcmLayout
{
    int channels = 0;
    juce::int64 dataStart = -1; // -1: the file has no data chunk
};

/** Walks the chunks of a WAV (RIFF, RF64, BW64) or AIFF file; nothing for another content. */
std::optional<PcmLayout> probePcmLayout (juce::InputStream& input);

/** A FLAC stream decoded up to a limit, with what went wrong on the way. */
struct FlacResult
{
    enum class Status
    {
        complete,    // every announced sample decoded, every frame intact
        endedEarly,  // the data stopped before the announced length
        undecodable, // a frame was damaged, or the stream is not FLAC
        tooLong      // more than maxFrames samples
    };

    Status status = Status::undecodable;
    juce::AudioBuffer<float> samples; // two channels (a mono file's channel on both)
    int channels = 0;
    double rate = 0.0;
    juce::uint64 announcedLength = 0; // 0: the stream does not say
};

/** Decodes the whole stream from its start, never holding more than maxFrames samples per
    channel however long the stream says it is. May throw std::bad_alloc.
*/
FlacResult decodeFlac (juce::InputStream& input, juce::int64 maxFrames);
} // namespace AudioFileDecoding
