#pragma once

#include "engine/LoopSource.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

/** An audio file read for the loop, matched to the host's sample rate. */
struct LoadedAudioFile
{
    enum class Outcome
    {
        unreadable, // no format reads it: nothing to show and nothing to load
        failed,     // read, but it cannot be played here; `problem` says why
        ready       // `samples` holds the loop; `problem`, if any, says what is missing
    };

    Outcome outcome = Outcome::unreadable;

    // Set whenever a reader was found: the name, and the length and channel count that the
    // file's data holds (not merely what its header announces).
    juce::String fileName;
    juce::String info;

    juce::String problem;

    // Two channels at the host's rate (a mono file's channel on both sides).
    juce::AudioBuffer<float> samples;

    // The same at the file's own rate, to convert again when the host's rate changes.
    LoopSource source;
};

/** Reads a chosen audio file with the basic formats (WAV, AIFF, FLAC, Ogg Vorbis; MP3 only
    where this build of the framework has a reader for it) and converts it to the host's rate
    with libsamplerate. Message thread; it blocks while it reads and converts.

    A header's length is never trusted alone: a WAV or AIFF file gives no more samples than its
    data bytes hold, a FLAC or Ogg Vorbis stream no more than it decodes, and none more than
    getMaxFrames. What a load holds grows with what is decoded. The samples are made playable
    (finite, within full scale) before they are converted.
*/
namespace AudioFileLoader
{
/** The longest file the drawer plays. */
constexpr double maxSeconds = 10.0 * 60.0;

/** The most channels a file may have. The framework's WAV and AIFF readers read in chunks of
    5760 bytes, so frames must stay well below that (256 channels of 32 bits take 1 KiB); an Ogg
    Vorbis stream has at most 255.
*/
constexpr int maxChannels = 256;

/** The highest file rate the drawer plays, the highest that recording equipment and hosts use.
    The lowest is what the converter reaches from the host's rate (1/256 of it).
*/
constexpr double maxFileRate = 384000.0;

/** The most frames a file may hold: maxSeconds at its own rate, and no more than maxSeconds at
    the host's rate, so that neither the loop nor the file's own samples kept beside it outgrow
    the longest loop at the host's rate.
*/
juce::int64 getMaxFrames (double fileRate, double hostRate);

/** Reads the whole file behind the address and converts it to hostRate. */
LoadedAudioFile load (const juce::URL& url, double hostRate);

/** A reader for a local file, by its extension, or for any other address by its content. */
std::unique_ptr<juce::AudioFormatReader> createReader (const juce::URL& url);

/** The part of the address after its last "/", as the address writes it. */
juce::String getDisplayName (const juce::URL& url);

/** "*.wav;*.aif;*.aiff;*.flac;*.ogg;*.mp3", less the extensions no format here reads. */
juce::String getFilePatterns();

/** Conversion of the first two channels (one channel goes to both sides) with the fastest
    sinc converter, in blocks, so that it holds little beside its input and its result. The
    result has (ratio x length + 1) samples, truncated; frames the converter leaves unfilled are
    zero. Returns false, leaving result untouched, when the ratio is outside the converter's
    range or the conversion fails. May throw std::bad_alloc.
*/
bool convert (const juce::AudioBuffer<float>& source, double ratio, juce::AudioBuffer<float>& result);

/** Texts for the drawer's info line. */
juce::String getConversionFailedText();
juce::String getNoAudioText();
juce::String getTooLongText();
juce::String getReadFailedText();
juce::String getNoMemoryText();
juce::String getEndedEarlyText();
juce::String getUndecodableText();
juce::String getTooManyChannelsText();
juce::String getUnsupportedRateText();
} // namespace AudioFileLoader
