// The hum's table position: floor (44100 x counter / rate) modulo the table length, exactly, for
// as long as the hum runs; and the engine playing it through a sample-rate change.

#include "engine/dsp/HumIndex.h"
#include "engine/dsp/EngineFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using lirn::test::Engine;

namespace
{
__extension__ typedef unsigned __int128 Wide;

/** A rate as the exact fraction a double holds: numerator / 2^shift. */
struct ExactRate
{
    std::uint64_t numerator;
    int shift;
};

ExactRate exactRate (double rate)
{
    int exponent = 0;
    const double fraction = std::frexp (rate, &exponent);
    auto m = static_cast<std::uint64_t> (std::ldexp (fraction, 53));
    int shift = 53 - exponent;
    while (shift > 0 && (m & 1u) == 0)
    {
        m >>= 1;
        --shift;
    }
    return { m, shift };
}

/** floor (44100 x counter / rate) modulo length, in 128-bit arithmetic. */
std::uint64_t expectedIndex (std::uint64_t counter, double rate, std::uint64_t length)
{
    const auto r = exactRate (rate);
    const Wide scaled = (Wide) 44100 * counter;
    const Wide whole = r.shift >= 0 ? (scaled << r.shift) / r.numerator : scaled / ((Wide) r.numerator << -r.shift);
    return static_cast<std::uint64_t> (whole % length);
}
} // namespace

TEST (HumIndex, FollowsTheExactIndexOverAMillionSamples)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (std::uint64_t length : { std::uint64_t (2940), std::uint64_t (1) << 40 })
        {
            HumIndex index;
            index.configure (rate, length);
            for (std::uint64_t c = 1; c <= 1000000; ++c)
            {
                const auto i = index.next();
                ASSERT_EQ (i, 44100 * c / static_cast<std::uint64_t> (rate) % length) << rate << " Hz, counter " << c;
            }
            EXPECT_EQ (index.getCounter(), 1000000u);
        }
    }
}

TEST (HumIndex, AgreesWithTheSinglePrecisionProductWhereThatIsExact)
{
    // (float) (44100 / rate) x (float) counter, truncated, is the other reading of the index. It
    // may differ only where its rounding carries it across a whole number; at 44.1 kHz, where
    // the ratio is 1 and every counter below 2^24 is a float, it never differs.
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        HumIndex index;
        index.configure (rate, std::uint64_t (1) << 40);
        int differences = 0;
        for (std::uint64_t c = 1; c <= 1000000; ++c)
        {
            const auto exact = index.next();
            const float product = static_cast<float> (44100.0 / rate) * static_cast<float> (c);
            const auto reading = static_cast<std::uint64_t> (product);
            if (reading == exact)
                continue;

            ++differences;
            const double trueValue = 44100.0 * static_cast<double> (c) / rate;
            const double low = std::min<double> (product, trueValue), high = std::max<double> (product, trueValue);
            ASSERT_NE (std::floor (low), std::floor (high)) << rate << " Hz, counter " << c << ": " << reading << " vs " << exact;
        }
        if (rate == 44100.0)
        {
            EXPECT_EQ (differences, 0);
        }
    }

    HumIndex at48;
    at48.configure (48000.0, 2940);
    at48.seek (319);
    EXPECT_EQ (at48.next(), 294u); // 44100 x 320 / 48000 is exactly 294
}

TEST (HumIndex, StaysExactAndInsideTheTablePastTwoToThe31And32)
{
    const std::uint64_t starts[] { (std::uint64_t (1) << 31) - 300, (std::uint64_t (1) << 32) - 300, (std::uint64_t (1) << 53) - 300, (std::uint64_t (1) << 63) - 300, ~std::uint64_t (0) - 300 };
    const double rates[] { 44100.0, 48000.0, 96000.0, 8000.0, 192000.0, 22050.0, 44100.5, 48000.0 / 1.001, 705600.0 };
    const std::uint64_t lengths[] { 2940, 1, 7, 44100, (std::uint64_t (1) << 40) + 3 };

    for (auto start : starts)
        for (double rate : rates)
            for (auto length : lengths)
            {
                HumIndex index;
                index.configure (rate, length);
                index.seek (start);
                EXPECT_EQ (index.getIndex(), expectedIndex (start, rate, length)) << rate << " Hz, length " << length << ", counter " << start;
                for (std::uint64_t c = start + 1; c != start + 600 && c != 0; ++c)
                {
                    const auto i = index.next();
                    ASSERT_LT (i, length);
                    ASSERT_EQ (i, expectedIndex (c, rate, length)) << rate << " Hz, length " << length << ", counter " << c;
                }
            }
}

TEST (HumIndex, ARateChangeKeepsTheCounter)
{
    HumIndex index;
    index.configure (48000.0, 2940);
    for (int c = 1; c <= 1000; ++c)
        index.next();

    index.configure (96000.0, 2940);
    EXPECT_EQ (index.getCounter(), 1000u);
    EXPECT_EQ (index.next(), 44100u * 1001u / 96000u % 2940u);
}

namespace
{
/** An engine playing the hum of a table whose samples are their own indices, at 0 dB. */
struct HumEngine
{
    explicit HumEngine (double rate)
        : e (rate)
    {
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = static_cast<float> (i);
        e.filter->setHumDB (0.0f, 1);
        e.filter->setHumTable (table.size(), table.data());
        e.tableQuestion (FilterType::coreOperation, 1, CoreProcessId::hum);
    }

    std::uint64_t nextIndex() { return static_cast<std::uint64_t> (e.mono (0.0f)); }

    std::vector<float> table = std::vector<float> (2940);
    Engine e;
};
} // namespace

TEST (HumIndex, EnginePlaysTheExactIndexAndKeepsCountingThroughARateChange)
{
    HumEngine h (48000.0);
    for (std::uint64_t c = 1; c <= 1000; ++c)
        ASSERT_EQ (h.nextIndex(), 44100 * c / 48000 % 2940) << c;

    // A new rate mid-stream: the counter goes on with the new step, so the index jumps to where
    // 1001 samples at 96 kHz lead rather than stepping on from the old position.
    h.e.filter->setSampleRate (96000.0);
    for (std::uint64_t c = 1001; c <= 3000; ++c)
        ASSERT_EQ (h.nextIndex(), 44100 * c / 96000 % 2940) << c;

    // Other questions in between do not restart it; only a table does.
    h.e.tableQuestion (FilterType::gain, 1);
    h.e.mono (0.0f);
    h.e.tableQuestion (FilterType::coreOperation, 1, CoreProcessId::hum);
    EXPECT_EQ (h.nextIndex(), 44100u * 3001u / 96000u % 2940u);

    h.e.filter->setHumTable (h.table.size(), h.table.data());
    for (std::uint64_t c = 1; c <= 100; ++c)
        ASSERT_EQ (h.nextIndex(), 44100 * c / 96000 % 2940) << c;
}

TEST (HumIndex, EngineAt48kHzPlaysIndex294AtCounter320)
{
    HumEngine h (48000.0);
    std::uint64_t index = 0;
    for (int c = 1; c <= 320; ++c)
        index = h.nextIndex();
    EXPECT_EQ (index, 294u);
}
