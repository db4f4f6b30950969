#pragma once

#include "editor/drawer/AudioFileChooser.h"
#include "editor/drawer/DrawerComponent.h"
#include "engine/PluginProcessor.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <ogg/ogg.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace lirntest
{
/** A folder of its own for the audio files a test writes, removed afterwards. */
struct ScopedAudioFolder
{
    ScopedAudioFolder()
        : folder (juce::File::createTempFile ("lirn-audio"))
    {
        folder.createDirectory();
    }

    ~ScopedAudioFolder() { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    const juce::File folder;
};

enum class Codec
{
    wav,
    aiff,
    flac,
    ogg
};

inline const char* extensionOf (Codec codec)
{
    switch (codec)
    {
        case Codec::wav:
            return ".wav";
        case Codec::aiff:
            return ".aiff";
        case Codec::flac:
            return ".flac";
        case Codec::ogg:
            return ".ogg";
    }

    return "";
}

inline std::unique_ptr<juce::AudioFormat> formatOf (Codec codec)
{
    switch (codec)
    {
        case Codec::wav:
            return std::make_unique<juce::WavAudioFormat>();
        case Codec::aiff:
            return std::make_unique<juce::AiffAudioFormat>();
        case Codec::flac:
            return std::make_unique<juce::FlacAudioFormat>();
        case Codec::ogg:
            return std::make_unique<juce::OggVorbisAudioFormat>();
    }

    return {};
}

/** Writes the samples as an audio file with the framework's own writer; Ogg Vorbis at its
    highest quality, the others at the given bit depth.
*/
inline bool writeAudioFile (const juce::File& file, Codec codec, const juce::AudioBuffer<float>& samples, double rate, int bits)
{
    file.deleteFile();
    auto format = formatOf (codec);
    auto stream = file.createOutputStream();

    if (format == nullptr || stream == nullptr)
        return false;

    const auto quality = codec == Codec::ogg ? format->getQualityOptions().size() - 1 : 0;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format->createWriterFor (stream.get(), rate, (unsigned int) samples.getNumChannels(), bits, {}, quality));

    if (writer == nullptr)
        return false;

    stream.release(); // the writer owns it now

    if (samples.getNumSamples() == 0)
        return true; // the header alone

    if (writer->isFloatingPoint() || codec == Codec::ogg)
        return writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());

    // The writer's own float conversion scales by 2^31 - 1, which moves k / 32768 to the next
    // 16-bit step below; left-justified integers store such values exactly.
    const int channels = samples.getNumChannels();
    const int length = samples.getNumSamples();
    std::vector<std::vector<int>> ints ((size_t) channels, std::vector<int> ((size_t) length));
    std::vector<const int*> pointers;

    for (int ch = 0; ch < channels; ++ch)
    {
        for (int i = 0; i < length; ++i)
            ints[(size_t) ch][(size_t) i] = (int) juce::jlimit (-2147483648.0, 2147483647.0, std::round ((double) samples.getSample (ch, i) * 2147483648.0));

        pointers.push_back (ints[(size_t) ch].data());
    }

    pointers.push_back (nullptr);
    return writer->write (pointers.data(), length);
}

/** A canonical 44-byte WAV header (format tag 1 for integers, 3 for floats) whose data chunk
    announces announcedBytes, followed by the data bytes actually given.
*/
inline juce::MemoryBlock rawWav (int formatTag, int channels, int bits, double rate, juce::uint32 announcedBytes, const void* data, size_t dataBytes)
{
    juce::MemoryOutputStream out;
    const auto frameBytes = (juce::uint32) (channels * bits / 8);
    out.write ("RIFF", 4);
    out.writeInt ((int) (announcedBytes + 36));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort ((short) formatTag);
    out.writeShort ((short) channels);
    out.writeInt ((int) rate);
    out.writeInt ((int) ((juce::uint32) rate * frameBytes));
    out.writeShort ((short) frameBytes);
    out.writeShort ((short) bits);
    out.write ("data", 4);
    out.writeInt ((int) announcedBytes);
    out.write (data, dataBytes);
    return out.getMemoryBlock();
}

/** An uncompressed AIFF file: a COMM chunk announcing frames of the given layout at an integer
    rate, and an SSND chunk holding the data bytes given.
*/
inline juce::MemoryBlock rawAiff (int channels, int bits, juce::uint32 rate, juce::uint32 frames, const void* data, size_t dataBytes)
{
    juce::MemoryOutputStream out;
    out.write ("FORM", 4);
    out.writeIntBigEndian ((int) (4 + 26 + 16 + dataBytes));
    out.write ("AIFFCOMM", 8);
    out.writeIntBigEndian (18);
    out.writeShortBigEndian ((short) channels);
    out.writeIntBigEndian ((int) frames);
    out.writeShortBigEndian ((short) bits);

    // The rate as an 80-bit extended float: exponent, then the mantissa with its leading one.
    int exponent = 0;

    while (exponent < 31 && (rate >> (exponent + 1)) != 0)
        ++exponent;

    out.writeShortBigEndian ((short) (rate == 0 ? 0 : 16383 + exponent));
    out.writeInt64BigEndian ((juce::int64) ((juce::uint64) rate << (63 - exponent)));

    out.write ("SSND", 4);
    out.writeIntBigEndian ((int) (8 + dataBytes));
    out.writeIntBigEndian (0);
    out.writeIntBigEndian (0);
    out.write (data, dataBytes);
    return out.getMemoryBlock();
}

/** The pages of an Ogg stream, in order, as offsets into its bytes. */
struct OggPageSpan
{
    size_t start, headerBytes, bodyBytes;
};

inline std::vector<OggPageSpan> oggPages (const juce::MemoryBlock& ogg)
{
    std::vector<OggPageSpan> pages;
    const auto* d = static_cast<const juce::uint8*> (ogg.getData());

    for (size_t at = 0; at + 27 <= ogg.getSize() && std::memcmp (d + at, "OggS", 4) == 0;)
    {
        const size_t segments = d[at + 26];
        size_t body = 0;

        for (size_t i = 0; i < segments && at + 27 + i < ogg.getSize(); ++i)
            body += d[at + 27 + i];

        pages.push_back ({ at, 27 + segments, body });
        at += 27 + segments + body;
    }

    return pages;
}

/** Writes a page's checksum again after its bytes were changed. */
inline void resealOggPage (juce::MemoryBlock& ogg, const OggPageSpan& span)
{
    auto* d = static_cast<unsigned char*> (ogg.getData());
    ogg_page page { d + span.start, (long) span.headerBytes, d + span.start + span.headerBytes, (long) span.bodyBytes };
    ogg_page_checksum_set (&page);
}

/** Sets the granule position of an Ogg stream's last page: the length the stream announces. */
inline void setOggLastGranule (juce::MemoryBlock& ogg, juce::int64 granule)
{
    const auto pages = oggPages (ogg);

    if (pages.empty())
        return;

    auto* d = static_cast<juce::uint8*> (ogg.getData()) + pages.back().start;

    for (int i = 0; i < 8; ++i)
        d[6 + i] = (juce::uint8) ((juce::uint64) granule >> (8 * i));

    resealOggPage (ogg, pages.back());
}

/** Sets the rate in a Vorbis stream's identification header (the first page's packet). */
inline void setOggVorbisRate (juce::MemoryBlock& ogg, juce::uint32 rate)
{
    const auto pages = oggPages (ogg);

    if (pages.empty() || pages[0].bodyBytes < 16)
        return;

    auto* packet = static_cast<juce::uint8*> (ogg.getData()) + pages[0].start + pages[0].headerBytes;

    for (int i = 0; i < 4; ++i)
        packet[12 + i] = (juce::uint8) (rate >> (8 * i));

    resealOggPage (ogg, pages[0]);
}

/** Offset of a FLAC stream's STREAMINFO sample rate (20 bits, then channels and depth). */
constexpr size_t flacRateAt = 4 + 4 + 10;

inline void setFlacStreamInfoRate (juce::MemoryBlock& flac, juce::uint32 rate)
{
    auto* d = static_cast<juce::uint8*> (flac.getData()) + flacRateAt;
    d[0] = (juce::uint8) (rate >> 12);
    d[1] = (juce::uint8) (rate >> 4);
    d[2] = (juce::uint8) (((rate & 0x0f) << 4) | (d[2] & 0x0f));
}

/** What the framework's assertions logged while this lives; each message also goes to the
    error output, where a test run looks for them.
*/
struct ScopedAssertionLog final : public juce::Logger
{
    ScopedAssertionLog() { juce::Logger::setCurrentLogger (this); }
    ~ScopedAssertionLog() override { juce::Logger::setCurrentLogger (nullptr); }

    void logMessage (const juce::String& message) override
    {
        std::fputs ((message + "\n").toRawUTF8(), stderr);

        if (message.startsWith ("JUCE Assertion"))
            assertions.add (message);
    }

    juce::StringArray assertions;
};

/** A sine per channel: channel c has amplitude amplitudes[c]. */
inline juce::AudioBuffer<float> sines (int length, double frequency, double rate, std::initializer_list<float> amplitudes)
{
    juce::AudioBuffer<float> b ((int) amplitudes.size(), length);
    int ch = 0;

    for (auto amplitude : amplitudes)
    {
        auto* d = b.getWritePointer (ch++);

        for (int i = 0; i < length; ++i)
            d[i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate);
    }

    return b;
}

/** Values that every 16-bit or wider format stores exactly, different on every channel. */
inline juce::AudioBuffer<float> sixteenBitNoise (int channels, int length, juce::int64 seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> b (channels, length);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            b.setSample (ch, i, (float) (random.nextInt (65535) - 32767) / 32768.0f);

    return b;
}

/** Magnitude of the frequency's component in the samples (a single DFT bin, Goertzel). */
inline double amplitudeAt (const float* x, int n, double frequency, double rate)
{
    const double w = juce::MathConstants<double>::twoPi * frequency / rate;
    const double c = 2.0 * std::cos (w);
    double s1 = 0.0, s2 = 0.0;

    for (int i = 0; i < n; ++i)
    {
        const double s0 = x[i] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }

    const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    return 2.0 * std::sqrt (juce::jmax (0.0, power)) / n;
}

inline int zeroCrossings (const float* x, int n)
{
    int count = 0;

    for (int i = 1; i < n; ++i)
        if ((x[i - 1] < 0.0f) != (x[i] < 0.0f))
            ++count;

    return count;
}

/** What the processor plays over numSamples samples with empty input, in blocks of 512. */
struct Played
{
    std::vector<float> left, right;
};

inline Played play (LirnAudioProcessor& processor, int numSamples)
{
    Played out;
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;

    for (int done = 0; done < numSamples;)
    {
        const int n = juce::jmin (512, numSamples - done);
        block.setSize (2, n, false, false, true);
        block.clear();
        processor.processBlock (block, midi);
        out.left.insert (out.left.end(), block.getReadPointer (0), block.getReadPointer (0) + n);
        out.right.insert (out.right.end(), block.getReadPointer (1), block.getReadPointer (1) + n);
        done += n;
    }

    return out;
}

/** A chooser launcher that shows nothing and keeps what it was given. */
struct RecordingLauncher
{
    AudioFileChooser::Launcher make()
    {
        return [this] (const juce::String& t, const juce::String& p, AudioFileChooser::Completion c)
        {
            ++launches;
            title = t;
            patterns = p;
            completion = std::move (c);
            auto chooser = std::make_unique<juce::FileChooser> (t, juce::File(), p, false);
            lastChooser = chooser.get();
            return chooser;
        };
    }

    /** Closes the chooser as a cancelled dialog does. */
    void cancel()
    {
        ASSERT_TRUE (completion != nullptr);
        auto done = std::move (completion);
        completion = nullptr;
        done (*lastChooser);
    }

    int launches = 0;
    juce::String title, patterns;
    AudioFileChooser::Completion completion;
    juce::FileChooser* lastChooser = nullptr;
};

/** The editor's part: owns the drawer and the chooser, and reaches a processor. */
struct DrawerHost final : public PlayerDrawerHost
{
    explicit DrawerHost (LirnAudioProcessor& p)
        : processor (p)
    {
    }

    void chooseAudioFile() override { chooser.open(); }
    LirnAudioProcessor& getPlayerProcessor() override { return processor; }
    drawerComponent* getPlayerDrawer() override { return drawer.get(); }

    LirnAudioProcessor& processor;
    RecordingLauncher launcher;
    AudioFileChooser chooser { *this, launcher.make() };
    std::unique_ptr<drawerComponent> drawer = std::make_unique<drawerComponent> (*this);
};
} // namespace lirntest
