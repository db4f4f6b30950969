#include "engine/LoopPlayer.h"

#include <gtest/gtest.h>

#include <atomic>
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
