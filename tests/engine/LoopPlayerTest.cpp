#include "engine/LoopPlayer.h"
#include "engine/LoopSource.h"

#include "engine/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <iterator>
#include <limits>
#include <thread>

namespace
{
juce::AudioBuffer<float> constantLoop (int length, float value)
{
    juce::AudioBuffer<float> b (2, length);
    juce::FloatVectorOperations::fill (b.getWritePointer (0), value, length);
    juce::FloatVectorOperations::fill (b.getWritePointer (1), -value, length);
    return b;
}
} // namespace

TEST (LoopPlayer, ReplacedLoopLivesUntilTheBlockUsingItEnds)
{
    LoopPlayer player;
    auto first = constantLoop (8, 1.0f);
    auto second = constantLoop (8, 2.0f);
    player.load (&first, 8);

    float left[4] {}, right[4] {};
    {
        LoopPlayer::BlockScope block (player);

        player.load (&second, 8);
        EXPECT_EQ (player.getNumRetired(), 1);
        player.releaseRetired();
        EXPECT_EQ (player.getNumRetired(), 1); // the block is still running

        player.render (left, right, 4);
        EXPECT_EQ (left[3], 1.0f);
        EXPECT_EQ (right[3], -1.0f);
    }

    player.releaseRetired();
    EXPECT_EQ (player.getNumRetired(), 0);

    LoopPlayer::BlockScope block (player);
    player.render (left, right, 4);
    EXPECT_EQ (left[0], 2.0f);
    EXPECT_EQ (player.getPosition(), 4u);
}

TEST (LoopPlayer, LoadBetweenBlocksFreesTheOldLoopAtOnce)
{
    LoopPlayer player;
    auto loop = constantLoop (4, 1.0f);

    for (int i = 0; i < 3; ++i)
    {
        {
            LoopPlayer::BlockScope block (player);
        }
        EXPECT_TRUE (player.load (&loop, 4));
        EXPECT_EQ (player.getNumRetired(), 0);
    }
}

TEST (LoopPlayerConcurrency, EveryBlockPlaysOneWholeLoop)
{
    LoopPlayer player;
    std::atomic<bool> stop { false };
    std::atomic<long> mixedBlocks { 0 }, blocks { 0 };

    std::thread audio ([&]
                       {
        float left[64], right[64];

        while (! stop.load())
        {
            LoopPlayer::BlockScope block (player);
            left[0] = right[0] = 0.0f;
            player.render (left, right, 64);

            // A block sees one loop: its arrays and length arrive together.
            for (int i = 1; i < 64 && left[0] != 0.0f; ++i)
                if (left[i] != left[0] || right[i] != -left[0])
                {
                    ++mixedBlocks;
                    break;
                }

            ++blocks;
        } });

    // Keep replacing until the audio thread has run plenty of blocks alongside.
    for (int k = 1; k <= 2000 || blocks.load() < 20000; ++k)
    {
        auto loop = constantLoop (1 + (k * 37) % 500, (float) k);
        player.load (&loop, (std::uint64_t) loop.getNumSamples());
        if (k % 5 == 0)
            player.releaseRetired();
    }

    stop = true;
    audio.join();
    player.releaseRetired();

    EXPECT_GT (blocks.load(), 0);
    EXPECT_EQ (mixedBlocks.load(), 0);
    EXPECT_EQ (player.getNumRetired(), 0);
}

TEST (LoopPlayer, NonFiniteSamplesPlayAsSilence)
{
    const auto inf = std::numeric_limits<float>::infinity();
    const float values[] { std::nanf (""), inf, -inf, 1.0e30f, -1.0e30f, 0.5f, -2.0f, 1.0f };
    const int n = (int) std::size (values);
    juce::AudioBuffer<float> wild (2, n);

    for (int i = 0; i < n; ++i)
    {
        wild.setSample (0, i, values[i]);
        wild.setSample (1, i, values[n - 1 - i]);
    }

    LoopPlayer player;
    ASSERT_TRUE (player.load (&wild, (std::uint64_t) n));

    float left[64] {}, right[64] {};
    LoopPlayer::BlockScope block (player);
    player.render (left, right, 64);

    for (int i = 0; i < 64; ++i)
    {
        // The loop plays from its second sample on.
        const auto expected = [] (float x)
        { return std::isfinite (x) ? x : 0.0f; };
        EXPECT_EQ (left[i], expected (values[(i + 1) % n])) << i;
        EXPECT_EQ (right[i], expected (values[n - 1 - (i + 1) % n])) << i;
    }
}

TEST (LoopPlayer, AFileLoopIsConvertedAgainWhenTheHostChangesItsRate)
{
    lirntest::PreparedProcessor processor (2, 2, 48000.0, 512);

    // One second of 1 kHz at 48 kHz: a whole number of periods, so the loop has no seam.
    LoopSource source;
    source.samples.setSize (2, 48000);
    source.rate = 48000.0;

    for (int i = 0; i < 48000; ++i)
        for (int ch = 0; ch < 2; ++ch)
            source.samples.setSample (ch, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / 48000.0));

    const auto converted = source.samples;
    ASSERT_TRUE (processor->loadAudioFile (std::move (source), converted, 48000.0));
    ASSERT_EQ (processor->getLoopLength(), 48000u);

    // The host prepares again at 96 kHz from a thread of its own, not the message thread.
    processor->setPlayConfigDetails (2, 2, 96000.0, 512);
    std::thread host ([&]
                      { processor->prepareToPlay (96000.0, 512); });
    host.join();

    EXPECT_EQ (processor->getLoopLength(), 96001u);
    // The replaced loop waits for the message thread.
    EXPECT_EQ (processor->getNumRetiredLoops(), 1);
    processor->releaseRetiredLoops();
    EXPECT_EQ (processor->getNumRetiredLoops(), 0);

    // One second at 96 kHz holds 1000 periods: 2000 zero crossings per side, not 4000.
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    std::vector<float> left, right;

    while (left.size() < 96000)
    {
        block.clear();
        processor->processBlock (block, midi);
        left.insert (left.end(), block.getReadPointer (0), block.getReadPointer (0) + 512);
        right.insert (right.end(), block.getReadPointer (1), block.getReadPointer (1) + 512);
    }

    for (const auto* side : { &left, &right })
    {
        int crossings = 0;

        for (size_t i = 1; i < 96000; ++i)
            crossings += ((*side)[i - 1] < 0.0f) != ((*side)[i] < 0.0f) ? 1 : 0;

        EXPECT_NEAR (crossings, 2000, 3);
    }

    // Preparing again at the same rate keeps the loop as it is.
    processor->prepareToPlay (96000.0, 512);
    EXPECT_EQ (processor->getNumRetiredLoops(), 0);
}

// The conversion goes through the converter block by block. Whatever the length, a whole block,
// several, or a frame either side, a tone comes out whole to the loop's end.
TEST (LoopConversion, ATonePassesWholeWhateverTheSourcesLength)
{
    for (const int length : { 1000, 4095, 4096, 4097, 8192, 3 * 4096 + 7 })
    {
        for (const double ratio : { 48000.0 / 44100.0, 44100.0 / 48000.0, 2.0, 0.5 })
        {
            SCOPED_TRACE (juce::String (length) + " frames at ratio " + juce::String (ratio));

            // 1 kHz at the source's rate of 48 kHz, the same on both sides.
            juce::AudioBuffer<float> source (2, length);
            for (int i = 0; i < length; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    source.setSample (ch, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / 48000.0));

            juce::AudioBuffer<float> result;
            ASSERT_TRUE (LoopConversion::convert (source, ratio, result));
            ASSERT_EQ (result.getNumChannels(), 2);
            ASSERT_EQ (result.getNumSamples(), (int) (ratio * length + 1.0));

            // Every stretch of a few periods, away from the filter's run-in and run-out, holds the
            // tone at its level.
            const int window = (int) (ratio * 48 * 4);
            const int margin = (int) (ratio * 64) + 1;
            for (int start = margin; start + window <= result.getNumSamples() - margin; start += window)
                for (int ch = 0; ch < 2; ++ch)
                    ASSERT_NEAR (result.getMagnitude (ch, start, window), 0.5f, 0.05f) << "from " << start << ", channel " << ch;
        }
    }
}
