/*
 * Tests AudioFileLoader: loading files in several formats, converting them to the host's sample
 * rate, describing files it refuses, and rejecting unreadable, damaged, oversized or undecodable
 * input. Each test writes its files into a ScopedAudioFolder with the lirntest helpers, calls
 * AudioFileLoader::load with a host rate, and checks the returned outcome, problem text, file
 * name, info line and sample buffers. Loads whose header announces huge lengths, rates or frame
 * widths run through loadWithMemoryCap. That function forks a child process, caps its address
 * space, and passes back a fixed-size CappedLoad through a pipe, so a runaway load fails only in
 * the child and a hanging one is killed at a deadline.
 */
#include "editor/drawer/DrawerTestSupport.h"

#include "editor/drawer/AudioFileLoader.h"

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

using lirntest::Codec;

namespace
{
// One codec and bit depth to write; lossless selects the tighter amplitude tolerance and whether
// the bit-exact comparison at equal rates applies.
struct FormatCase
{
    Codec codec;
    int bits;
    bool lossless;
};

// Six cases, of which only the Ogg one is lossy, so the equal-rate test skips exactly that one.
const FormatCase everyFormat[] {
    { Codec::wav, 16, true },
    { Codec::wav, 32, true },
    { Codec::aiff, 24, true },
    { Codec::flac, 16, true },
    { Codec::flac, 24, true },
    { Codec::ogg, 16, false },
};

// Label for SCOPED_TRACE, made of the codec's extension and the bit depth followed by " bits".
juce::String describe (const FormatCase& c)
{
    return juce::String (lirntest::extensionOf (c.codec)) + " " + juce::String (c.bits) + " bits";
}

// Compares with exact float equality and reports only the first differing sample before returning,
// so a wrong buffer gives one failure instead of thousands; n must not exceed either buffer's
// length.
void expectSameSamples (const float* actual, const float* expected, int n, const juce::String& what)
{
    for (int i = 0; i < n; ++i)
    {
        if (actual[i] != expected[i])
        {
            ADD_FAILURE() << what << ": sample " << i << " is " << actual[i] << ", not " << expected[i];
            return;
        }
    }
}
} // namespace

// A 44.1 kHz stereo sine is written in every format and loaded for a 48 kHz host, so each load
// must go through conversion.
TEST (AudioFileLoader, EveryFormatIsConvertedToTheHostRateAtItsTruePitch)
{
    lirntest::ScopedAudioFolder folder;
    // 44 100 samples at 44.1 kHz: exactly 1000 periods of 1 kHz, so the loop has no seam.
    const auto source = lirntest::sines (44100, 1000.0, 44100.0, { 0.5f, -0.25f });

    for (const auto& c : everyFormat)
    {
        SCOPED_TRACE (describe (c));
        const auto file = folder.file (juce::String ("sine") + lirntest::extensionOf (c.codec));
        ASSERT_TRUE (lirntest::writeAudioFile (file, c.codec, source, 44100.0, c.bits));

        // The ratio handed to conversion is host rate over file rate, 48000 / 44100 here.
        const auto loaded = AudioFileLoader::load (juce::URL (file), 48000.0);

        ASSERT_EQ (loaded.outcome, LoadedAudioFile::Outcome::ready) << loaded.problem;
        EXPECT_EQ (loaded.fileName, file.getFileName());
        // The info line reports the file's own length and channel count, not the converted
        // buffer's 48001 frames.
        EXPECT_EQ (loaded.info, "Length: 44100; Ch: 2");
        ASSERT_EQ (loaded.samples.getNumChannels(), 2);
        // 44 100 x 48 000 / 44 100 + 1.
        ASSERT_EQ (loaded.samples.getNumSamples(), 48001);

        // Half a second from the middle: 500 whole periods at 48 kHz.
        const int start = 12000, n = 24000;
        // Starting at frame 12000 keeps the measured window away from both ends of the converted
        // buffer.
        const auto* left = loaded.samples.getReadPointer (0) + start;
        const auto* right = loaded.samples.getReadPointer (1) + start;
        // The tolerance is relative: for the left channel 0.5 × 0.002 gives an absolute bound of
        // 0.001 when lossless, and 0.5 × 0.02 = 0.01 for Vorbis.
        const double tolerance = c.lossless ? 0.002 : 0.02;

        EXPECT_NEAR (lirntest::amplitudeAt (left, n, 1000.0, 48000.0), 0.5, 0.5 * tolerance);
        EXPECT_NEAR (lirntest::amplitudeAt (right, n, 1000.0, 48000.0), 0.25, 0.25 * tolerance);
        // Played unconverted, the tone would sit at 1000 x 48000 / 44100 Hz.
        EXPECT_LT (lirntest::amplitudeAt (left, n, 1000.0 * 48000.0 / 44100.0, 48000.0), 0.01);
        // 24000 samples hold 500 periods, and each period crosses zero twice, hence 1000 crossings
        // give or take 2.
        EXPECT_NEAR (lirntest::zeroCrossings (left, n), 1000, 2);
    }
}

// When the file rate equals the host rate, the result keeps the file's length (3001, with no extra
// frame) and its exact sample values.
TEST (AudioFileLoader, EqualRatesHandTheFileOverUnconverted)
{
    lirntest::ScopedAudioFolder folder;
    // The exact comparison below relies on this noise passing through every lossless codec
    // unchanged.
    const auto source = lirntest::sixteenBitNoise (2, 3001, 7);

    for (const auto& c : everyFormat)
    {
        // A lossy codec cannot give back identical samples, so the Ogg case is left out here.
        if (! c.lossless)
            continue;

        SCOPED_TRACE (describe (c));
        const auto file = folder.file (juce::String ("noise") + lirntest::extensionOf (c.codec));
        ASSERT_TRUE (lirntest::writeAudioFile (file, c.codec, source, 48000.0, c.bits));

        const auto loaded = AudioFileLoader::load (juce::URL (file), 48000.0);

        ASSERT_EQ (loaded.outcome, LoadedAudioFile::Outcome::ready) << loaded.problem;
        EXPECT_EQ (loaded.info, "Length: 3001; Ch: 2");
        ASSERT_EQ (loaded.samples.getNumSamples(), 3001);
        expectSameSamples (loaded.samples.getReadPointer (0), source.getReadPointer (0), 3001, "left");
        expectSameSamples (loaded.samples.getReadPointer (1), source.getReadPointer (1), 3001, "right");
    }
}

// A four-channel file yields only two output channels, while the info line still reports all four.
TEST (AudioFileLoader, MoreThanTwoChannelsGiveTheFirstTwoAndTellTheCount)
{
    lirntest::ScopedAudioFolder folder;
    const auto source = lirntest::sixteenBitNoise (4, 1000, 11);

    // 48 kHz exercises the unconverted path and 44.1 kHz the converted one, both with a 48 kHz
    // host.
    for (const auto rate : { 48000.0, 44100.0 })
    {
        SCOPED_TRACE (rate);
        const auto file = folder.file ("four.wav");
        ASSERT_TRUE (lirntest::writeAudioFile (file, Codec::wav, source, rate, 16));

        const auto loaded = AudioFileLoader::load (juce::URL (file), 48000.0);

        ASSERT_EQ (loaded.outcome, LoadedAudioFile::Outcome::ready) << loaded.problem;
        EXPECT_EQ (loaded.info, "Length: 1000; Ch: 4");
        ASSERT_EQ (loaded.samples.getNumChannels(), 2);

        if (rate == 48000.0)
        {
            expectSameSamples (loaded.samples.getReadPointer (0), source.getReadPointer (0), 1000, "left");
            expectSameSamples (loaded.samples.getReadPointer (1), source.getReadPointer (1), 1000, "right");
        }
        else
        {
            // Converted: each side still follows its own file channel, not channels 2 or 3.
            juce::AudioBuffer<float> firstTwo (2, 1000);
            // The expected result converts file channels 0 and 1 with convert itself, so an exact
            // match also shows that load uses the same conversion.
            firstTwo.copyFrom (0, 0, source, 0, 0, 1000);
            firstTwo.copyFrom (1, 0, source, 1, 0, 1000);
            juce::AudioBuffer<float> expected;
            // Host rate over file rate gives the ratio load uses for this file.
            ASSERT_TRUE (AudioFileLoader::convert (firstTwo, 48000.0 / 44100.0, expected));
            ASSERT_EQ (loaded.samples.getNumSamples(), expected.getNumSamples());
            expectSameSamples (loaded.samples.getReadPointer (0), expected.getReadPointer (0), expected.getNumSamples(), "left");
            expectSameSamples (loaded.samples.getReadPointer (1), expected.getReadPointer (1), expected.getNumSamples(), "right");
        }
    }
}

// A mono file must come out as two identical channels, with the info line still saying Ch: 1.
TEST (AudioFileLoader, MonoFilePlaysItsChannelOnBothSides)
{
    lirntest::ScopedAudioFolder folder;
    const auto source = lirntest::sines (44100, 1000.0, 44100.0, { 0.5f });

    for (const auto rate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        const auto file = folder.file ("mono.wav");
        // The file stays at 44.1 kHz while the host rate varies: 44100 takes the unconverted path
        // and 48000 the converted one.
        ASSERT_TRUE (lirntest::writeAudioFile (file, Codec::wav, source, 44100.0, 32));

        const auto loaded = AudioFileLoader::load (juce::URL (file), rate);

        ASSERT_EQ (loaded.outcome, LoadedAudioFile::Outcome::ready) << loaded.problem;
        EXPECT_EQ (loaded.info, "Length: 44100; Ch: 1");
        ASSERT_EQ (loaded.samples.getNumChannels(), 2);
        // 44100 × 48000 / 44100 + 1 = 48001 frames when converted; equal rates keep 44100.
        EXPECT_EQ (loaded.samples.getNumSamples(), rate == 44100.0 ? 44100 : 48001);
        // The right channel is compared with the left channel of the same load, which proves the
        // duplication whatever conversion did.
        expectSameSamples (loaded.samples.getReadPointer (1), loaded.samples.getReadPointer (0), loaded.samples.getNumSamples(), "right");
        // Half a second, a whole number of periods at either rate.
        EXPECT_NEAR (lirntest::amplitudeAt (loaded.samples.getReadPointer (0) + 4410, (int) rate / 2, 1000.0, rate), 0.5, 0.001);
    }
}

// When conversion cannot run, the load fails but still fills in the file name and the info line
// read from the header.
TEST (AudioFileLoader, AFileThatCannotBeConvertedLoadsNothingButIsDescribed)
{
    lirntest::ScopedAudioFolder folder;

    struct Case
    {
        const char* what;
        double fileRate, hostRate;
    };

    // A host rate of zero or NaN gives no usable ratio; 48000 / 100 = 480 and 100 / 48000 = 1/480
    // both fall outside 1/256 to 256.
    const Case cases[] {
        { "host not prepared", 44100.0, 0.0 },
        { "host rate not a number", 44100.0, std::nan ("") },
        { "ratio above 256", 100.0, 48000.0 },
        { "ratio below 1/256", 48000.0, 100.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = folder.file ("tone.wav");
        ASSERT_TRUE (lirntest::writeAudioFile (file, Codec::wav, lirntest::sixteenBitNoise (2, 500, 3), c.fileRate, 16));

        const auto loaded = AudioFileLoader::load (juce::URL (file), c.hostRate);

        // Failed differs from unreadable: the file was recognised, so the name and info below are
        // set.
        EXPECT_EQ (loaded.outcome, LoadedAudioFile::Outcome::failed);
        EXPECT_EQ (loaded.problem, AudioFileLoader::getConversionFailedText());
        EXPECT_EQ (loaded.fileName, "tone.wav");
        EXPECT_EQ (loaded.info, "Length: 500; Ch: 2");
        EXPECT_EQ (loaded.samples.getNumSamples(), 0);
    }
}

// A header with zero frames is recognised and described but is refused with the no-audio text.
TEST (AudioFileLoader, AnEmptyFileIsDescribedButNotLoaded)
{
    lirntest::ScopedAudioFolder folder;
    const auto file = folder.file ("empty.wav");
    // A two-channel buffer with no samples produces a WAV header announcing nothing.
    ASSERT_TRUE (lirntest::writeAudioFile (file, Codec::wav, juce::AudioBuffer<float> (2, 0), 48000.0, 16));

    const auto loaded = AudioFileLoader::load (juce::URL (file), 48000.0);

    EXPECT_EQ (loaded.outcome, LoadedAudioFile::Outcome::failed);
    EXPECT_EQ (loaded.info, "Length: 0; Ch: 2");
    EXPECT_EQ (loaded.problem, AudioFileLoader::getNoAudioText());
}

// Files no registered format opens all come back unreadable, with no name, no info and no samples.
TEST (AudioFileLoader, WhatNoFormatReadsIsUnreadable)
{
    lirntest::ScopedAudioFolder folder;

    const auto garbage = folder.file ("garbage.wav");
    juce::MemoryBlock bytes (4096);
    // A fixed seed makes the random bytes the same on every run.
    juce::Random (5).fillBitsRandomly (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (garbage.replaceWithData (bytes.getData(), bytes.getSize()));

    // Good audio, but a local file is claimed by its extension only.
    const auto misnamed = folder.file ("tone.txt");
    // The bytes are a valid WAV, yet the .txt extension alone makes the local file unreadable.
    ASSERT_TRUE (lirntest::writeAudioFile (misnamed, Codec::wav, lirntest::sixteenBitNoise (2, 100, 1), 48000.0, 16));

    const auto truncated = folder.file ("truncated.flac");
    {
        const auto whole = folder.file ("whole.flac");
        ASSERT_TRUE (lirntest::writeAudioFile (whole, Codec::flac, lirntest::sixteenBitNoise (2, 100, 1), 48000.0, 16));
        juce::MemoryBlock data;
        ASSERT_TRUE (whole.loadFileAsData (data));
        // Only the first 20 bytes of a valid FLAC are kept, too few for any format to open.
        ASSERT_TRUE (truncated.replaceWithData (data.getData(), 20));
    }

    // missing.wav is never written, so this case covers a file that does not exist.
    for (const auto& file : { garbage, misnamed, truncated, folder.file ("missing.wav") })
    {
        SCOPED_TRACE (file.getFileName());
        const auto loaded = AudioFileLoader::load (juce::URL (file), 48000.0);

        EXPECT_EQ (loaded.outcome, LoadedAudioFile::Outcome::unreadable);
        EXPECT_TRUE (loaded.fileName.isEmpty());
        EXPECT_TRUE (loaded.info.isEmpty());
        EXPECT_EQ (loaded.samples.getNumSamples(), 0);
    }
}

// The converted length is ratio × length + 1, truncated: 2 × 10 + 1 = 21, 256 × 4 + 1 = 1025, 512
// / 256 + 1 = 3.
TEST (AudioFileLoader, ConversionKeepsEveryFrameOfRatioTimesLengthPlusOne)
{
    struct Case
    {
        double ratio;
        int length, expectedLength;
    };

    const Case cases[] {
        { 48000.0 / 44100.0, 44100, 48001 },
        { 44100.0 / 48000.0, 48000, 44101 },
        { 2.0, 10, 21 },
        { 256.0, 4, 1025 },
        { 1.0 / 256.0, 512, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.ratio);
        const auto source = lirntest::sixteenBitNoise (2, c.length, 9);
        juce::AudioBuffer<float> out;

        // convert returns true and fills out whenever the ratio lies within the range the
        // converter accepts.
        ASSERT_TRUE (AudioFileLoader::convert (source, c.ratio, out));
        EXPECT_EQ (out.getNumChannels(), 2);
        EXPECT_EQ (out.getNumSamples(), c.expectedLength);
    }
}

// A rejected ratio must leave out untouched, both its size and its contents.
TEST (AudioFileLoader, ConversionOutsideTheConvertersRangeLeavesTheResultAlone)
{
    const auto source = lirntest::sixteenBitNoise (2, 100, 9);

    // 1/257 and 257 lie just outside the 1/256 to 256 range; zero, negative, NaN and infinite
    // ratios must be refused too.
    for (const auto ratio : { 0.0, 1.0 / 257.0, 257.0, -1.0, std::nan (""), HUGE_VAL })
    {
        SCOPED_TRACE (ratio);
        juce::AudioBuffer<float> out (2, 3);
        out.clear();
        // A marker value at channel 1, frame 2 shows whether anything wrote to out.
        out.setSample (1, 2, 0.25f);

        EXPECT_FALSE (AudioFileLoader::convert (source, ratio, out));
        ASSERT_EQ (out.getNumSamples(), 3);
        EXPECT_EQ (out.getSample (1, 2), 0.25f);
    }
}

// The shown name is the URL's text after its last slash, left percent-encoded, so a space in the
// file name appears as %20.
TEST (AudioFileLoader, TheShownNameIsWhatTheAddressWritesAfterItsLastSlash)
{
    lirntest::ScopedAudioFolder folder;
    const auto file = folder.file ("my loop.wav");

    EXPECT_EQ (AudioFileLoader::getDisplayName (juce::URL (file)), "my%20loop.wav");
    EXPECT_EQ (AudioFileLoader::getDisplayName (juce::URL ("https://example.invalid/a/b/take%202.flac")), "take%202.flac");
}

TEST (AudioFileLoader, TheChooserOffersWhatTheLoaderReads)
{
    // getFilePatterns returns one semicolon-separated string; splitting it gives patterns such as
    // "*.wav".
    const auto patterns = juce::StringArray::fromTokens (AudioFileLoader::getFilePatterns(), ";", {});

    for (const auto* wanted : { "*.wav", "*.aif", "*.aiff", "*.flac", "*.ogg" })
        EXPECT_TRUE (patterns.contains (wanted)) << wanted;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    // Removing the leading "*" leaves ".wav" and similar, which must each map to one of the basic
    // formats.
    for (const auto& pattern : patterns)
        EXPECT_NE (formats.findFormatForFileExtension (pattern.fromFirstOccurrenceOf ("*", false, false)), nullptr) << pattern;
}

namespace
{
/** A WAV header announcing announcedBytes of data, followed by dataBytes bytes of a ramp. */
juce::MemoryBlock wavWithAnnouncedLength (int channels, int bits, double rate, juce::uint32 announcedBytes, int dataBytes)
{
    // The ramp bytes wrap at 256 because i × 7 is cast to uint8.
    std::vector<juce::uint8> data ((size_t) dataBytes);

    for (int i = 0; i < dataBytes; ++i)
        data[(size_t) i] = (juce::uint8) (i * 7);

    // announcedBytes can exceed the data actually written, giving a header that claims more audio
    // than the file holds.
    return lirntest::rawWav (1, channels, bits, rate, announcedBytes, data.data(), data.size());
}

/** Offset of a FLAC stream's STREAMINFO total-samples field (36 bits, from its low nibble). */
constexpr size_t flacTotalSamplesAt = 4 + 4 + 13;

// Writes a 36-bit total into STREAMINFO: bits 32 to 35 go into the low nibble at the offset, and
// the next four bytes take bits 31 to 0, most significant first.
void setFlacTotalSamples (juce::MemoryBlock& flac, juce::uint64 total)
{
    auto* d = static_cast<juce::uint8*> (flac.getData());
    // The high nibble belongs to the preceding field and is kept; for 0x7fff0000 the low nibble
    // becomes 0.
    d[flacTotalSamplesAt] = (juce::uint8) ((d[flacTotalSamplesAt] & 0xf0) | ((total >> 32) & 0x0f));

    // For 0x7fff0000 the four bytes become 7f, ff, 00, 00.
    for (int i = 0; i < 4; ++i)
        d[flacTotalSamplesAt + 1 + (size_t) i] = (juce::uint8) (total >> (24 - 8 * i));
}

// Encodes through a scratch file and returns its bytes; the block stays empty if writing fails,
// and reusing a scratch path overwrites the earlier file.
juce::MemoryBlock encodedFile (Codec codec, const juce::AudioBuffer<float>& samples, double rate, int bits, const juce::File& scratch)
{
    juce::MemoryBlock data;

    if (lirntest::writeAudioFile (scratch, codec, samples, rate, bits))
        scratch.loadFileAsData (data);

    return data;
}

/** What a load in a child process gave, whose address space is capped so that a load that
    tried to hold gigabytes fails there instead of taking the machine's memory. A load that does
    not end within childTimeLimitMs is stopped, so that a load that would never end fails the
    test instead of holding it up; the bound lies far above what any of these loads needs.
*/
constexpr int childTimeLimitMs = 180 * 1000;

// Kept as plain fixed-size fields so the child can write it through the pipe as raw bytes; the
// strings are copied into char arrays for that reason, and finished stays false in the default
// value returned on any failure.
struct CappedLoad
{
    bool finished = false;
    int outcome = -1;
    int samples = -1, sourceSamples = -1;
    char info[128] {}, problem[128] {};
};

// Returns the child's report, or a default CappedLoad with finished false if the pipe, the fork,
// the child or the deadline fails.
CappedLoad loadWithMemoryCap (const juce::File& file, double hostRate, juce::int64 capBytes)
{
    int fds[2];

    // Without a pipe there is no way to hear from a child, so the default report is returned.
    if (pipe (fds) != 0)
        return {};

    // fork returns 0 in the child; on failure it returns -1, the read loop below never runs, and
    // the default report comes back.
    const auto child = fork();

    if (child == 0)
    {
        // The child only writes, so it closes its copy of the read end.
        close (fds[0]);
        CappedLoad report;
        juce::int64 mapped = 0;

        // Allow what the process holds already plus the cap.
        juce::StringArray status;
        // VmSize is given in kB, hence the multiplication by 1024 below.
        juce::File ("/proc/self/status").readLines (status);

        for (const auto& line : status)
            if (line.startsWith ("VmSize:"))
                mapped = line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue() * 1024;

                // A sanitizer maps its own memory as it goes; there the buffer sizes alone show the bound.
#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
        rlimit limit { (rlim_t) (mapped + capBytes), (rlim_t) (mapped + capBytes) };
        // RLIMIT_AS bounds the child's whole address space, so an allocation past the cap fails
        // inside the load and not on the machine.
        setrlimit (RLIMIT_AS, &limit);
#else
        // Under a sanitizer no limit is set, and the size expectations in the tests stand in for
        // it.
        juce::ignoreUnused (mapped, capBytes);
#endif

        const auto loaded = AudioFileLoader::load (juce::URL (file), hostRate);
        // finished is set only after load returns, so a child that crashes never sends a report
        // marked finished.
        report.finished = true;
        report.outcome = (int) loaded.outcome;
        report.samples = loaded.samples.getNumSamples();
        report.sourceSamples = loaded.source.samples.getNumSamples();
        // copyToUTF8 truncates to fit the 128-byte arrays, terminator included.
        loaded.info.copyToUTF8 (report.info, sizeof (report.info));
        loaded.problem.copyToUTF8 (report.problem, sizeof (report.problem));
        const auto written = write (fds[1], &report, sizeof (report));
        // _exit leaves without running the test process's exit handlers and static destructors in
        // the child; exit status 1 marks a short write.
        _exit (written == (ssize_t) sizeof (report) ? 0 : 1);
    }

    // Closing the parent's write end lets read return 0 once the child exits without writing
    // everything.
    close (fds[1]);
    CappedLoad report;
    size_t got = 0;
    // The whole wait, across every partial read, shares a single deadline 180 s ahead.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) childTimeLimitMs;

    // The report may arrive in several pieces, so reading continues until all of it has come.
    while (child > 0 && got < sizeof (report))
    {
        const auto now = juce::Time::getMillisecondCounter();
        pollfd readable { fds[0], POLLIN, 0 };
        // The remaining time becomes poll's timeout; once the deadline has passed, ready is 0 and
        // counts as a timeout.
        const auto ready = now >= deadline ? 0 : poll (&readable, 1, (int) (deadline - now));

        // A signal interrupting poll is not a failure; the wait resumes with the time left.
        if (ready < 0 && errno == EINTR)
            continue;

        // On timeout or a poll error the child is killed, so a load that never ends cannot hold up
        // the test.
        if (ready <= 0)
        {
            kill (child, SIGKILL);
            break;
        }

        const auto n = read (fds[0], reinterpret_cast<char*> (&report) + got, sizeof (report) - got);

        // End of file or an error means the child died or exited before sending a whole report.
        if (n <= 0)
            break;

        got += (size_t) n;
    }

    close (fds[0]);
    int status = 0;

    // waitpid reaps the child, including one killed above.
    if (child > 0)
        waitpid (child, &status, 0);

    // A partial report is discarded, so callers see finished false.
    return got == sizeof (report) ? report : CappedLoad {};
}
} // namespace

// Headers announcing far more audio than the file holds must load only what is there, and within
// the memory cap.
TEST (AudioFileLoader, AnnouncedLengthsAreBoundedByWhatTheFileHolds)
{
    lirntest::ScopedAudioFolder folder;
    const auto scratch = folder.file ("scratch.flac");

    // A real FLAC of 4096 stereo samples whose STREAMINFO announces nearly 2^31.
    auto lyingFlac = encodedFile (Codec::flac, lirntest::sixteenBitNoise (2, 4096, 5), 44100.0, 16, scratch);
    // The file must reach past the five bytes setFlacTotalSamples writes.
    ASSERT_GT (lyingFlac.getSize(), flacTotalSamplesAt + 5);
    setFlacTotalSamples (lyingFlac, 0x7fff0000);

    struct Case
    {
        const char* what;
        const char* name;
        juce::MemoryBlock bytes;
        int realLength, channels;
    };

    // 200 bytes of 16-bit stereo are 200 / 4 = 50 frames; 300 bytes of 8-bit mono are 300 frames.
    const Case cases[] {
        // 244 bytes: 50 stereo frames behind a header announcing 2 GB of them.
        { "16-bit stereo announcing 2 GB", "huge.wav", wavWithAnnouncedLength (2, 16, 44100.0, 0x80000000u, 200), 50, 2 },
        { "8-bit mono announcing 2^31 frames", "huge8.wav", wavWithAnnouncedLength (1, 8, 44100.0, 0x80000000u, 300), 300, 1 },
        { "FLAC announcing nearly 2^31 samples", "huge.flac", lyingFlac, 4096, 2 },
    };

    for (const auto& c : cases)
    {
        const auto file = folder.file (c.name);
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        for (const auto hostRate : { 44100.0, 48000.0 })
        {
            SCOPED_TRACE (juce::String (c.what) + " at " + juce::String (hostRate));
            // Far below what the announced lengths would take, far above what the files hold.
            const auto loaded = loadWithMemoryCap (file, hostRate, 256 * 1024 * 1024);

            ASSERT_TRUE (loaded.finished);
            // The load is ready yet still carries the ended-early text, so a problem can accompany
            // usable audio.
            EXPECT_EQ (loaded.outcome, (int) LoadedAudioFile::Outcome::ready) << loaded.problem;
            EXPECT_EQ (juce::String (loaded.problem), AudioFileLoader::getEndedEarlyText());
            EXPECT_EQ (juce::String (loaded.info), "Length: " + juce::String (c.realLength) + "; Ch: " + juce::String (c.channels));
            EXPECT_EQ (loaded.sourceSamples, c.realLength);
            // At 44.1 kHz the length is unchanged; at 48 kHz it is 48000 / 44100 × length + 1,
            // truncated, e.g. 50 gives 54.4 + 1, so 55.
            EXPECT_EQ (loaded.samples, (int) (hostRate / 44100.0 * c.realLength + (hostRate == 44100.0 ? 0.0 : 1.0)));
        }
    }
}

// A file one sample beyond maxSeconds is refused, both when its header says so and when the header
// understates it.
TEST (AudioFileLoader, AFileLongerThanTheDrawerPlaysIsRefused)
{
    lirntest::ScopedAudioFolder folder;
    // At 1 kHz, one sample more than the longest loop; 8-bit mono keeps the files small.
    const auto length = (int) (1000.0 * AudioFileLoader::maxSeconds) + 1;
    juce::AudioBuffer<float> quiet (1, length);
    quiet.clear();

    auto announcingLess = encodedFile (Codec::flac, quiet, 1000.0, 16, folder.file ("scratch.flac"));
    ASSERT_GT (announcingLess.getSize(), flacTotalSamplesAt + 5);
    // The header now claims only 1000 samples, so the refusal must come from the frames actually
    // decoded.
    setFlacTotalSamples (announcingLess, 1000);

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
    };

    // Both FLAC cases share scratch.flac, which is harmless since each encoded file is already
    // held in memory.
    const Case cases[] {
        { "long.wav", encodedFile (Codec::wav, quiet, 1000.0, 8, folder.file ("scratch.wav")) },
        { "long.flac", encodedFile (Codec::flac, quiet, 1000.0, 16, folder.file ("scratch.flac")) },
        { "announcing-less.flac", announcingLess },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.file (c.name);
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        const auto loaded = AudioFileLoader::load (juce::URL (file), 48000.0);

        EXPECT_EQ (loaded.outcome, LoadedAudioFile::Outcome::failed);
        EXPECT_EQ (loaded.problem, AudioFileLoader::getTooLongText());
        EXPECT_EQ (loaded.samples.getNumSamples(), 0);
        // Even the file-rate source buffer is emptied on refusal, not just the converted one.
        EXPECT_EQ (loaded.source.samples.getNumSamples(), 0);
    }
}

TEST (AudioFileLoader, DamagedFilesSayWhatIsWrongAndPlayOnlyWhatTheyHold)
{
    lirntest::ScopedAudioFolder folder;
    const auto source = lirntest::sixteenBitNoise (2, 20000, 21);

    const auto wav = encodedFile (Codec::wav, source, 48000.0, 16, folder.file ("scratch.wav"));
    const auto aiff = encodedFile (Codec::aiff, source, 48000.0, 16, folder.file ("scratch.aiff"));
    const auto flac = encodedFile (Codec::flac, source, 48000.0, 16, folder.file ("scratch.flac"));
    ASSERT_TRUE (wav.getSize() > 1000 && aiff.getSize() > 1000 && flac.getSize() > 1000);

    // Keeps only the first size bytes of a block, imitating a truncated file.
    const auto cut = [] (const juce::MemoryBlock& b, size_t size)
    { return juce::MemoryBlock (b.getData(), size); };

    // An Ogg stream's header pages alone: every page before the first that places audio.
    const auto ogg = encodedFile (Codec::ogg, source, 48000.0, 16, folder.file ("scratch.ogg"));
    size_t oggHeaderBytes = 0;

    // In an Ogg page header the granule position sits at byte 6; header pages carry 0, so the loop
    // stops at the first page that places audio.
    for (const auto& page : lirntest::oggPages (ogg))
    {
        if (juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (ogg.getData()) + page.start + 6) != 0)
            break;

        // This records the end of the last header page seen so far.
        oggHeaderBytes = page.start + page.headerBytes + page.bodyBytes;
    }

    ASSERT_GT (oggHeaderBytes, 0u);
    ASSERT_LT (oggHeaderBytes, ogg.getSize());

    auto flipped = flac;
    // Flipping one bit in the middle of the stream corrupts encoded audio, and the expected
    // outcome is undecodable.
    static_cast<juce::uint8*> (flipped.getData())[flipped.getSize() / 2] ^= 0x10;

    // Two frames of 16-bit stereo, 8 bytes in total.
    const std::int16_t twoFrames[4] { 1000, -1000, 2000, -2000 };

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        LoadedAudioFile::Outcome outcome;
        juce::String problem;
        juce::String channels; // the end of the info line
        int maxLength;         // samples a loaded file may have (all from the source)
    };

    const auto early = AudioFileLoader::getEndedEarlyText();
    const auto undecodable = AudioFileLoader::getUndecodableText();
    using Outcome = LoadedAudioFile::Outcome;

    // half.wav keeps a 44-byte header plus 40000 bytes, i.e. 10000 frames of 4 bytes, which is
    // where maxLength 10000 comes from.
    const Case cases[] {
        { "short.aiff", cut (aiff, 30), Outcome::failed, early, "Ch: 2", 0 },
        // A whole format chunk with a rate no host converts from, and no data chunk after it.
        { "headeronly.wav", cut (lirntest::rawWav (1, 2, 16, 7.0, 0, nullptr, 0), 36), Outcome::failed, early, "Ch: 2", 0 },
        { "half.wav", cut (wav, 44 + 40000), Outcome::ready, early, "Ch: 2", 10000 },
        { "half.aiff", cut (aiff, aiff.getSize() - 40000), Outcome::ready, early, "Ch: 2", 10000 },
        { "half.flac", cut (flac, flac.getSize() / 2), Outcome::ready, early, "Ch: 2", 10000 },
        { "flipped.flac", flipped, Outcome::failed, undecodable, "Ch: 2", 0 },
        { "headers.ogg", cut (ogg, oggHeaderBytes), Outcome::failed, AudioFileLoader::getNoAudioText(), "Ch: 2", 0 },
        { "many.wav", lirntest::rawWav (1, 65535, 16, 48000.0, sizeof (twoFrames), twoFrames, sizeof (twoFrames)), Outcome::failed, AudioFileLoader::getTooManyChannelsText(), "Ch: 65535", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.file (c.name);
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        const auto loaded = AudioFileLoader::load (juce::URL (file), 48000.0);

        EXPECT_EQ (loaded.outcome, c.outcome);
        EXPECT_EQ (loaded.problem, c.problem);
        EXPECT_TRUE (loaded.info.endsWith ("; " + c.channels)) << loaded.info;

        const auto length = loaded.samples.getNumSamples();
        // A ready load may hold fewer frames than maxLength, but never more.
        EXPECT_LE (length, c.maxLength);

        if (c.outcome == Outcome::ready)
        {
            EXPECT_GT (length, 0);
            // For a damaged file, the info line reports the frames actually read rather than the
            // header's claim.
            EXPECT_EQ (loaded.info, "Length: " + juce::String (length) + "; " + c.channels);
            // File and host rate match, so the frames that were read must equal the start of the
            // source exactly.
            expectSameSamples (loaded.samples.getReadPointer (0), source.getReadPointer (0), length, "left");
            expectSameSamples (loaded.samples.getReadPointer (1), source.getReadPointer (1), length, "right");
        }
    }
}

// Frames wider than one reader block, or channel counts over maxChannels, must be refused from the
// header alone, before any sample is read.
TEST (AudioFileLoader, FramesTooWideForTheReaderAreRefusedBeforeAnythingIsRead)
{
    lirntest::ScopedAudioFolder folder;
    // 6000 bytes cover the widest single frame below, 5764 bytes.
    const std::vector<juce::uint8> bytes (6000, 0x11);
    // One channel over this limit is refused, and exactly this many is accepted.
    const auto limit = AudioFileLoader::maxChannels;

    struct Case
    {
        const char* name;
        juce::MemoryBlock file;
        int channels;
        bool refused;
    };

    // One frame each. The framework's readers read 5760 bytes at a time, which holds no whole
    // frame of the first two.
    const Case cases[] {
        { "wide16.wav", lirntest::rawWav (1, 2881, 16, 48000.0, 5762, bytes.data(), 5762), 2881, true },
        { "wide32.aiff", lirntest::rawAiff (1441, 32, 48000, 1, bytes.data(), 5764), 1441, true },
        { "over.wav", lirntest::rawWav (1, limit + 1, 16, 48000.0, (juce::uint32) (limit + 1) * 2, bytes.data(), (size_t) (limit + 1) * 2), limit + 1, true },
        { "most.aiff", lirntest::rawAiff (limit, 32, 48000, 1, bytes.data(), (size_t) limit * 4), limit, false },
    };

    // 2881 × 2 = 5762 and 1441 × 4 = 5764 bytes per frame, each over the 5760-byte block.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.file (c.name);
        ASSERT_TRUE (file.replaceWithData (c.file.getData(), c.file.getSize()));

        // In a child process: a load that reads for ever must end the test, not hold it.
        const auto loaded = loadWithMemoryCap (file, 48000.0, 256 * 1024 * 1024);

        // finished false means the child crashed or was killed at the deadline.
        ASSERT_TRUE (loaded.finished) << "the load did not end";
        // The header is read even for refused files, so the info line shows the one frame and the
        // full channel count.
        EXPECT_EQ (juce::String (loaded.info), "Length: 1; Ch: " + juce::String (c.channels));

        if (c.refused)
        {
            EXPECT_EQ (loaded.outcome, (int) LoadedAudioFile::Outcome::failed);
            EXPECT_EQ (juce::String (loaded.problem), AudioFileLoader::getTooManyChannelsText());
            EXPECT_EQ (loaded.sourceSamples, 0);
        }
        else
        {
            EXPECT_EQ (loaded.outcome, (int) LoadedAudioFile::Outcome::ready) << loaded.problem;
            EXPECT_EQ (loaded.sourceSamples, 1);
        }
    }
}

// The length limit is counted in host-rate frames, while buffers follow the frames the file really
// holds, whatever the header claims.
TEST (AudioFileLoader, WhatALoadHoldsFollowsWhatTheFileHoldsAtTheHostsRate)
{
    lirntest::ScopedAudioFolder folder;

    // Two seconds of Vorbis at 48 kHz whose last page claims ten minutes, once more with its
    // rate field claiming 384 kHz.
    auto claimsTenMinutes = encodedFile (Codec::ogg, lirntest::sines (96000, 440.0, 48000.0, { 0.5f, 0.25f }), 48000.0, 16, folder.file ("scratch.ogg"));
    ASSERT_GT (lirntest::oggPages (claimsTenMinutes).size(), 3u);
    // The last page's granule position claims 600 s at 48 kHz, though only 96000 frames exist.
    lirntest::setOggLastGranule (claimsTenMinutes, 600LL * 48000);

    auto claimsHighRate = claimsTenMinutes;
    // Rate and granule are changed together, so the claim stays at ten minutes, now at 384 kHz.
    lirntest::setOggVorbisRate (claimsHighRate, 384000);
    lirntest::setOggLastGranule (claimsHighRate, 600LL * 384000);

    // At a host of 8 kHz a file may hold ten minutes' worth of frames at that rate: 4.8 million
    // frames of constant FLAC at 192 kHz, 25 s, then one frame more.
    const auto hostFrames = (int) (8000.0 * AudioFileLoader::maxSeconds);
    juce::AudioBuffer<float> constant (2, hostFrames + 1);
    constant.clear();
    const auto highRateOver = encodedFile (Codec::flac, constant, 192000.0, 16, folder.file ("scratch.flac"));
    // setSize with true keeps the existing silence and drops the extra frame, giving a file
    // exactly at the limit.
    constant.setSize (2, hostFrames, true);
    const auto highRateAtLimit = encodedFile (Codec::flac, constant, 192000.0, 16, folder.file ("scratch.flac"));

    // 200 zero samples, 400 bytes, enough data for the 768 kHz header to be opened.
    const std::int16_t frames[200] {};
    using Outcome = LoadedAudioFile::Outcome;

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        double hostRate;
        Outcome outcome;
        juce::String problem;
        int sourceSamples, samples;
    };

    // highrate.ogg converts 96000 frames by 48000 / 384000 to 12000, plus 1 = 12001; limit.flac
    // gives 8000 / 192000 × hostFrames + 1.
    const Case cases[] {
        { "tenminutes.ogg", claimsTenMinutes, 48000.0, Outcome::ready, AudioFileLoader::getEndedEarlyText(), 96000, 96000 },
        // The same frames at 384 kHz: a quarter of a second, 48 000 / 384 000 x 96 000 + 1 at 48 kHz.
        { "highrate.ogg", claimsHighRate, 48000.0, Outcome::ready, AudioFileLoader::getEndedEarlyText(), 96000, 12001 },
        { "over.flac", highRateOver, 8000.0, Outcome::failed, AudioFileLoader::getTooLongText(), 0, 0 },
        { "limit.flac", highRateAtLimit, 8000.0, Outcome::ready, {}, hostFrames, (int) (8000.0 / 192000.0 * hostFrames + 1.0) },
        { "toohigh.wav", lirntest::rawWav (1, 2, 16, 768000.0, sizeof (frames), frames, sizeof (frames)), 48000.0, Outcome::failed, AudioFileLoader::getUnsupportedRateText(), 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.file (c.name);
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        // Far below what the announced lengths and rates would take, above what the files hold.
        const auto loaded = loadWithMemoryCap (file, c.hostRate, 160 * 1024 * 1024);

        ASSERT_TRUE (loaded.finished);
        EXPECT_EQ (loaded.outcome, (int) c.outcome) << loaded.problem;
        EXPECT_EQ (juce::String (loaded.problem), c.problem);
        EXPECT_EQ (loaded.sourceSamples, c.sourceSamples);
        EXPECT_EQ (loaded.samples, c.samples);

        // Only a ready load's info line is checked here against the frames that were read.
        if (c.outcome == Outcome::ready)
        {
            EXPECT_EQ (juce::String (loaded.info), "Length: " + juce::String (c.sourceSamples) + "; Ch: 2");
        }
    }
}

// Formats or headers no decoder here handles must fail as undecodable without setting off any
// framework assertion.
TEST (AudioFileLoader, SampleDataNoDecoderHereReadsSaysSo)
{
    lirntest::ScopedAudioFolder folder;
    const std::vector<juce::uint8> bytes (1600, 0x35);

    auto flacAtNoRate = encodedFile (Codec::flac, lirntest::sixteenBitNoise (2, 4096, 3), 48000.0, 16, folder.file ("scratch.flac"));
    ASSERT_GT (flacAtNoRate.getSize(), lirntest::flacRateAt + 3);
    // A zero sample rate in STREAMINFO leaves no rate to decode or convert at.
    lirntest::setFlacStreamInfoRate (flacAtNoRate, 0);

    auto oggAtNoRate = encodedFile (Codec::ogg, lirntest::sines (4800, 440.0, 48000.0, { 0.5f, 0.5f }), 48000.0, 16, folder.file ("scratch.ogg"));
    ASSERT_FALSE (lirntest::oggPages (oggAtNoRate).empty());
    // The Vorbis identification header's rate is zeroed in the same way.
    lirntest::setOggVorbisRate (oggAtNoRate, 0);

    struct Case
    {
        const char* name;
        juce::MemoryBlock file;
    };

    const Case cases[] {
        // 12 bits in 3 bytes per stereo frame, and 64-bit integers: no reader here takes either.
        { "twelve.wav", lirntest::rawWav (1, 2, 12, 48000.0, 300, bytes.data(), 300) },
        { "sixtyfour.aiff", lirntest::rawAiff (2, 64, 48000, 100, bytes.data(), 1600) },
        { "norate.flac", flacAtNoRate },
        { "norate.ogg", oggAtNoRate },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.file (c.name);
        ASSERT_TRUE (file.replaceWithData (c.file.getData(), c.file.getSize()));

        // The log collects framework assertions raised while it exists, so the check below catches
        // any that fire during this load.
        lirntest::ScopedAssertionLog log;
        const auto loaded = AudioFileLoader::load (juce::URL (file), 48000.0);

        EXPECT_EQ (loaded.outcome, LoadedAudioFile::Outcome::failed);
        EXPECT_EQ (loaded.problem, AudioFileLoader::getUndecodableText());
        // The name still comes from the file, since its header was recognised before decoding
        // failed.
        EXPECT_EQ (loaded.fileName, juce::String (c.name));
        EXPECT_TRUE (loaded.info.endsWith ("; Ch: 2")) << loaded.info;
        EXPECT_EQ (loaded.samples.getNumSamples(), 0);
        EXPECT_TRUE (log.assertions.isEmpty()) << log.assertions.joinIntoString ("\n");
    }
}
