#include "engine/dsp/Pink.h"
#include "common/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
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
    std::thread other ([&] {
        for (auto& v : b)
            v = RAND (100);
    });
    for (auto& v : a)
        v = RAND (100);
    other.join();

    for (int v : a)
        ASSERT_TRUE (v >= 0 && v < 100);
    for (int v : b)
        ASSERT_TRUE (v >= 0 && v < 100);
    EXPECT_NE (a, b); // separately seeded generators
}
