#include "editor/drawer/DrawerTestSupport.h"

#include "editor/drawer/AudioFileLoader.h"

using lirntest::Codec;

namespace
{
struct FormatCase
{
    Codec codec;
    int bits;
    bool lossless;
};

const FormatCase everyFormat[] {
    { Codec::wav, 16, true },
    { Codec::wav, 32, true },
    { Codec::aiff, 24, true },
    { Codec::flac, 16, true },
    { Codec::flac, 24, true },
    { Codec::ogg, 16, false },
};

juce::String describe (const FormatCase& c)
{
    return juce::String (lirntest::extensionOf (c.codec)) + " " + juce::String (c.bits) + " bits";
}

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

        const auto loaded = AudioFileLoader::load (juce::URL (file), 48000.0);

        ASSERT_EQ (loaded.outcome, LoadedAudioFile::Outcome::ready) << loaded.problem;
        EXPECT_EQ (loaded.fileName, file.getFileName());
        EXPECT_EQ (loaded.info, "Length: 44100; Ch: 2");
        ASSERT_EQ (loaded.samples.getNumChannels(), 2);
        // 44 100 x 48 000 / 44 100 + 1.
        ASSERT_EQ (loaded.samples.getNumSamples(), 48001);

        // Half a second from the middle: 500 whole periods at 48 kHz.
        const int start = 12000, n = 24000;
        const auto* left = loaded.samples.getReadPointer (0) + start;
        const auto* right = loaded.samples.getReadPointer (1) + start;
        const double tolerance = c.lossless ? 0.002 : 0.02;

        EXPECT_NEAR (lirntest::amplitudeAt (left, n, 1000.0, 48000.0), 0.5, 0.5 * tolerance);
        EXPECT_NEAR (lirntest::amplitudeAt (right, n, 1000.0, 48000.0), 0.25, 0.25 * tolerance);
        // Played unconverted, the tone would sit at 1000 x 48000 / 44100 Hz.
        EXPECT_LT (lirntest::amplitudeAt (left, n, 1000.0 * 48000.0 / 44100.0, 48000.0), 0.01);
        EXPECT_NEAR (lirntest::zeroCrossings (left, n), 1000, 2);
    }
}

TEST (AudioFileLoader, EqualRatesHandTheFileOverUnconverted)
{
    lirntest::ScopedAudioFolder folder;
    const auto source = lirntest::sixteenBitNoise (2, 3001, 7);

    for (const auto& c : everyFormat)
    {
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

TEST (AudioFileLoader, MoreThanTwoChannelsGiveTheFirstTwoAndTellTheCount)
{
    lirntest::ScopedAudioFolder folder;
    const auto source = lirntest::sixteenBitNoise (4, 1000, 11);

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
            firstTwo.copyFrom (0, 0, source, 0, 0, 1000);
            firstTwo.copyFrom (1, 0, source, 1, 0, 1000);
            juce::AudioBuffer<float> expected;
            ASSERT_TRUE (AudioFileLoader::convert (firstTwo, 48000.0 / 44100.0, expected));
            ASSERT_EQ (loaded.samples.getNumSamples(), expected.getNumSamples());
            expectSameSamples (loaded.samples.getReadPointer (0), expected.getReadPointer (0), expected.getNumSamples(), "left");
            expectSameSamples (loaded.samples.getReadPointer (1), expected.getReadPointer (1), expected.getNumSamples(), "right");
        }
    }
}

TEST (AudioFileLoader, MonoFilePlaysItsChannelOnBothSides)
{
    lirntest::ScopedAudioFolder folder;
    const auto source = lirntest::sines (44100, 1000.0, 44100.0, { 0.5f });

    for (const auto rate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        const auto file = folder.file ("mono.wav");
        ASSERT_TRUE (lirntest::writeAudioFile (file, Codec::wav, source, 44100.0, 32));

        const auto loaded = AudioFileLoader::load (juce::URL (file), rate);

        ASSERT_EQ (loaded.outcome, LoadedAudioFile::Outcome::ready) << loaded.problem;
        EXPECT_EQ (loaded.info, "Length: 44100; Ch: 1");
        ASSERT_EQ (loaded.samples.getNumChannels(), 2);
        EXPECT_EQ (loaded.samples.getNumSamples(), rate == 44100.0 ? 44100 : 48001);
        expectSameSamples (loaded.samples.getReadPointer (1), loaded.samples.getReadPointer (0), loaded.samples.getNumSamples(), "right");
        // Half a second, a whole number of periods at either rate.
        EXPECT_NEAR (lirntest::amplitudeAt (loaded.samples.getReadPointer (0) + 4410, (int) rate / 2, 1000.0, rate), 0.5, 0.001);
    }
}

TEST (AudioFileLoader, AFileThatCannotBeConvertedLoadsNothingButIsDescribed)
{
    lirntest::ScopedAudioFolder folder;

    struct Case
    {
        const char* what;
        double fileRate, hostRate;
    };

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

        EXPECT_EQ (loaded.outcome, LoadedAudioFile::Outcome::failed);
        EXPECT_EQ (loaded.problem, AudioFileLoader::getConversionFailedText());
        EXPECT_EQ (loaded.fileName, "tone.wav");
        EXPECT_EQ (loaded.info, "Length: 500; Ch: 2");
        EXPECT_EQ (loaded.samples.getNumSamples(), 0);
    }
}

TEST (AudioFileLoader, AnEmptyFileIsDescribedButNotLoaded)
{
    lirntest::ScopedAudioFolder folder;
    const auto file = folder.file ("empty.wav");
    ASSERT_TRUE (lirntest::writeAudioFile (file, Codec::wav, juce::AudioBuffer<float> (2, 0), 48000.0, 16));

    const auto loaded = AudioFileLoader::load (juce::URL (file), 48000.0);

    EXPECT_EQ (loaded.outcome, LoadedAudioFile::Outcome::failed);
    EXPECT_EQ (loaded.info, "Length: 0; Ch: 2");
    EXPECT_EQ (loaded.problem, AudioFileLoader::getNoAudioText());
}

TEST (AudioFileLoader, WhatNoFormatReadsIsUnreadable)
{
    lirntest::ScopedAudioFolder folder;

    const auto garbage = folder.file ("garbage.wav");
    juce::MemoryBlock bytes (4096);
    juce::Random (5).fillBitsRandomly (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (garbage.replaceWithData (bytes.getData(), bytes.getSize()));

    // Good audio, but a local file is claimed by its extension only.
    const auto misnamed = folder.file ("tone.txt");
    ASSERT_TRUE (lirntest::writeAudioFile (misnamed, Codec::wav, lirntest::sixteenBitNoise (2, 100, 1), 48000.0, 16));

    const auto truncated = folder.file ("truncated.flac");
    {
        const auto whole = folder.file ("whole.flac");
        ASSERT_TRUE (lirntest::writeAudioFile (whole, Codec::flac, lirntest::sixteenBitNoise (2, 100, 1), 48000.0, 16));
        juce::MemoryBlock data;
        ASSERT_TRUE (whole.loadFileAsData (data));
        ASSERT_TRUE (truncated.replaceWithData (data.getData(), 20));
    }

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

        ASSERT_TRUE (AudioFileLoader::convert (source, c.ratio, out));
        EXPECT_EQ (out.getNumChannels(), 2);
        EXPECT_EQ (out.getNumSamples(), c.expectedLength);
    }
}

TEST (AudioFileLoader, ConversionOutsideTheConvertersRangeLeavesTheResultAlone)
{
    const auto source = lirntest::sixteenBitNoise (2, 100, 9);

    for (const auto ratio : { 0.0, 1.0 / 257.0, 257.0, -1.0, std::nan (""), HUGE_VAL })
    {
        SCOPED_TRACE (ratio);
        juce::AudioBuffer<float> out (2, 3);
        out.clear();
        out.setSample (1, 2, 0.25f);

        EXPECT_FALSE (AudioFileLoader::convert (source, ratio, out));
        ASSERT_EQ (out.getNumSamples(), 3);
        EXPECT_EQ (out.getSample (1, 2), 0.25f);
    }
}

TEST (AudioFileLoader, TheShownNameIsWhatTheAddressWritesAfterItsLastSlash)
{
    lirntest::ScopedAudioFolder folder;
    const auto file = folder.file ("my loop.wav");

    EXPECT_EQ (AudioFileLoader::getDisplayName (juce::URL (file)), "my%20loop.wav");
    EXPECT_EQ (AudioFileLoader::getDisplayName (juce::URL ("https://example.invalid/a/b/take%202.flac")), "take%202.flac");
}

TEST (AudioFileLoader, TheChooserOffersWhatTheLoaderReads)
{
    const auto patterns = juce::StringArray::fromTokens (AudioFileLoader::getFilePatterns(), ";", {});

    for (const auto* wanted : { "*.wav", "*.aif", "*.aiff", "*.flac", "*.ogg" })
        EXPECT_TRUE (patterns.contains (wanted)) << wanted;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    for (const auto& pattern : patterns)
        EXPECT_NE (formats.findFormatForFileExtension (pattern.fromFirstOccurrenceOf ("*", false, false)), nullptr) << pattern;
}
