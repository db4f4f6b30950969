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
    int bitsPerSample = 0;      // as the header stores it
    int blockAlign = -1;        // a WAV file's bytes per frame as stored; -1 in an AIFF file
    juce::int64 dataStart = -1; // -1: the file has no data chunk
};

/** Walks the chunks of a WAV (RIFF, RF64, BW64) or AIFF file; nothing for another content. */
std::optional<PcmLayout> probePcmLayout (juce::InputStream& input);

/** What the first bytes of a FLAC or Ogg Vorbis stream say of it, for a stream that no reader
    takes: its channel count and rate as stored (the rate may be 0, which no reader accepts).
*/
struct StreamHeader
{
    int channels = 0;
    double rate = 0.0;
};

/** A FLAC stream with a whole STREAMINFO block, or an Ogg stream that begins with a Vorbis
    identification header; nothing for another content or a header cut short.
*/
std::optional<StreamHeader> probeCompressedHeader (juce::InputStream& input);

/** A compressed stream decoded up to a limit, with what went wrong on the way. */
struct DecodedStream
{
    enum class Status
    {
        complete,    // every announced sample decoded, every frame intact
        endedEarly,  // the data stopped before the announced length
        undecodable, // a frame was damaged, or the stream is not of its kind
        tooLong      // more than maxFrames samples
    };

    Status status = Status::undecodable;
    juce::AudioBuffer<float> samples; // two channels (a mono file's channel on both)
    int channels = 0;
    double rate = 0.0;
    juce::uint64 announcedLength = 0; // 0: the stream does not say
    juce::int64 decodedLength = 0;    // frames decoded, also when they were not kept
};

/** Decodes the whole FLAC stream from its start, never holding more than maxFrames samples per
    channel however long the stream says it is; what it holds grows with what is decoded. May
    throw std::bad_alloc.
*/
DecodedStream decodeFlac (juce::InputStream& input, juce::int64 maxFrames);

/** The same for an Ogg Vorbis stream. A stream whose later part changes its channel count or
    rate, or that has a gap in its pages, is undecodable.
*/
DecodedStream decodeOggVorbis (juce::InputStream& input, juce::int64 maxFrames);
} // namespace AudioFileDecoding
