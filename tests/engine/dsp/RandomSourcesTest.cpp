#include "common/Random.h"
#include "engine/dsp/Pink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <thread>
#include <vector>

TEST (Pink, FollowsTheCLibraryGeneratorForItsSeed)
{
    // Reference: the same filter fed by srand/rand, which the generator must reproduce without
    // touching the shared (locked) C library state.
    const unsigned int seed = 12345;
    Pink pink (seed);

    std::srand (seed);
    float state[3] = { 0, 0, 0 };
    const float pole[3] = { 0.319f, 0.7756f, 0.9613f };
    const float weight[3] = { 0.021092379f, 0.071134783f, 0.688735604f };

    for (int n = 0; n < 2000; ++n)
    {
        for (int i = 0; i < 3; ++i)
        {
            const auto r = static_cast<float> (std::rand());
            state[i] = (state[i] - r) * pole[i] + r;
        }
        const float expected = (weight[0] * state[0] + weight[1] * state[1] + weight[2] * state[2]) * 9.3132257e-10f - 0.78096277f;
        if (expected > 1.0f || expected < -1.0f)
            for (auto& s : state)
                s *= 0.5f;

        ASSERT_EQ (pink.process(), expected) << "sample " << n;
    }
}

TEST (Pink, FollowsTheCLibraryGeneratorForEverySeed)
{
    // Seeds that srand treats specially (0 reads as 1) or that do not fit a signed int.
    for (unsigned int seed : { 0u, 1u, 2u, 99u, 2147483647u, 2147483648u, 3000000000u, 4294967295u })
    {
        Pink pink (seed);
        std::srand (seed);
        float state[3] = { 0, 0, 0 };
        for (int n = 0; n < 500; ++n)
        {
            for (int i = 0; i < 3; ++i)
            {
                const auto r = static_cast<float> (std::rand());
                state[i] = (state[i] - r) * pink.pole[i] + r;
            }
            const float expected = (pink.weight[0] * state[0] + pink.weight[1] * state[1] + pink.weight[2] * state[2]) * pink.scale - pink.offset;
            if (expected > 1.0f || expected < -1.0f)
                for (auto& s : state)
                    s *= 0.5f;

            ASSERT_EQ (pink.process(), expected) << "seed " << seed << ", sample " << n;
        }
    }
}

TEST (Pink, BlocksGiveExactlyThePerSampleSequence)
{
    const int sizes[] { 1, 2, 3, 10, 31, 64, 255, 256, 257, 1000, 4096 };

    for (unsigned int seed : { 1u, 12345u, 4000000000u })
    {
        for (int size : sizes)
        {
            Pink single (seed), block (seed);

            // Start from sources far above the random range, so that the first samples leave
            // [-1, 1] and the halving runs in both paths.
            for (auto* p : { &single, &block })
                p->state[0] = p->state[1] = p->state[2] = 4.0e9f;

            std::vector<float> expected (20000), actual (20000, 99.0f);
            for (auto& v : expected)
                v = single.process();

            // Blocks of this size, with every third one of another size, so that the generator's
            // words are carried over at many different places.
            int done = 0, k = 0;
            while (done < (int) actual.size())
            {
                const int n = std::min ((k++ % 3 == 2) ? sizes[(size + k) % std::size (sizes)] : size, (int) actual.size() - done);
                block.process (actual.data() + done, n);
                done += n;
            }

            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ (std::memcmp (&expected[i], &actual[i], sizeof (float)), 0)
                    << "seed " << seed << ", blocks of " << size << ", sample " << i << ": " << expected[i] << " vs " << actual[i];

            // Both go on alike after the blocks, whichever way they are asked next.
            EXPECT_EQ (single.process(), block.process());
            float next = 0;
            single.process (&next, 1);
            EXPECT_EQ (next, block.process());
            block.process (nullptr, 0);
            EXPECT_EQ (single.process(), block.process());
        }
    }
}

TEST (Pink, StartsLowThenSettlesAroundZero)
{
    Pink pink (99);
    EXPECT_LT (pink.process(), -0.6f);

    for (int i = 0; i < 200; ++i)
        pink.process();

    double sum = 0;
    const int n = 200000;
    float lowest = 0;
    for (int i = 0; i < n; ++i)
    {
        const float v = pink.process();
        sum += v;
        lowest = std::min (lowest, v);
        ASSERT_LT (v, 1.5f);
    }
    EXPECT_NEAR (sum / n, 0.0, 0.05);
    EXPECT_GE (lowest, -0.781f); // the weighted sum is never negative
}

TEST (Pink, OutOfRangeValueIsReturnedThenTheSourcesHalve)
{
    Pink pink (1);
    pink.state[0] = pink.state[1] = pink.state[2] = 4.0e9f; // far above the random range
    const float loud = pink.process();
    EXPECT_GT (loud, 1.0f);
    EXPECT_LT (pink.state[2], 2.1e9f); // halved for the next sample
    EXPECT_LT (pink.process(), loud);
}

TEST (Rand, StaysInItsRange)
{
    for (int i = 0; i < 1000; ++i)
    {
        EXPECT_EQ (RAND (1), 0);
        EXPECT_EQ (RAND (0), 0);
        EXPECT_EQ (RAND (-4), 0);
        const int big = RAND (2147483647);
        EXPECT_GE (big, 0);
        EXPECT_LE (big, 2147483646);
    }
}

TEST (Rand, ASeedRestartsTheDrawsOfThisThread)
{
    for (const std::uint32_t seed : { 1u, 77u, 4000000000u })
    {
        seedRAND (seed);
        RandomSource same (seed);
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ (RAND (6 + i), same.next (6 + i)) << seed << " " << i;
    }
}

TEST (Rand, IsUniform)
{
    int counts[6] = {};
    const int n = 60000;
    for (int i = 0; i < n; ++i)
        ++counts[RAND (6)];

    double chiSquare = 0;
    for (int c : counts)
        chiSquare += (c - n / 6.0) * (c - n / 6.0) / (n / 6.0);
    EXPECT_LT (chiSquare, 20.5); // 5 degrees of freedom, p = 0.001
}

TEST (RandConcurrency, TwoThreadsDrawAtOnce)
{
    std::vector<int> a (50000), b (50000);
    std::thread other ([&]
                       {
        for (auto& v : b)
            v = RAND (100); });
    for (auto& v : a)
        v = RAND (100);
    other.join();

    for (int v : a)
        ASSERT_TRUE (v >= 0 && v < 100);
    for (int v : b)
        ASSERT_TRUE (v >= 0 && v < 100);
    EXPECT_NE (a, b); // separately seeded generators
}
