/*
 * Two stress tests of the engine. In the first, an audio thread feeds noise through a left and a
 * right engine while the main thread keeps changing questions, solos, bypasses and gains, and
 * every output sample must stay finite. In the second, the global operator new is replaced with
 * one that counts calls while a thread-local flag is set, and processing is checked to allocate
 * nothing for each filter type combined with several core operations.
 */
#include "engine/dsp/EngineFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

// Counts allocations made on the thread that set the flag, so the audio path can be shown to
// allocate nothing.
namespace
{
// Thread-local, so allocations made by other threads while the flag is set are never counted.
thread_local bool countingAllocations = false;
std::atomic<long> allocationCount { 0 };
} // namespace

void* operator new (std::size_t size)
{
    if (countingAllocations)
        allocationCount.fetch_add (1, std::memory_order_relaxed);
    // malloc may return null for a size of zero, so one byte is asked for instead; otherwise an
    // empty request could be taken as a failure and throw.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// The array form goes through the counting operator new, so array allocations are counted too.
void* operator new[] (std::size_t size) { return operator new (size); }
// Memory from the replaced new comes from malloc, so every delete form, sized or not, hands it
// back with free.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

TEST (MirovaneFilterConcurrency, QuestionsChangeWhileAudioRuns)
{
    MirovaneFilter left (1, 48000.0), right (2, 48000.0);
    std::vector<float> hum (2940, 0.1f);
    left.setHumTable (hum.size(), hum.data());
    right.setHumTable (hum.size(), hum.data());

    std::atomic<bool> stop { false };
    std::atomic<bool> allFinite { true };

    std::thread audio ([&]
                       {
        RandomSource noise (5);
        while (! stop.load())
        {
            for (int i = 0; i < 256; ++i)
            {
                float l = (noise.next (2001) - 1000) / 1000.0f, r = (noise.next (2001) - 1000) / 1000.0f;
                left.process (&l, &r);
                // This follows the audio path: when the left engine is linked it has already
                // handled both samples, so the right engine is skipped.
                if (! left.isStereoLinked())
                    right.process (&r, &l);
                // One non-finite sample clears the flag for good; it is atomic because the main
                // thread reads it after the join.
                if (! std::isfinite (l) || ! std::isfinite (r))
                    allFinite = false;
            }
        } });

    // The message thread's side: questions, auditions, bypasses and rates in quick succession.
    RandomSource choice (9);
    for (int step = 0; step < 3000; ++step)
    {
        for (auto* f : { &left, &right })
        {
            const int type = choice.next (12);
            // Option values inside the ranges the quiz sends (ratios of at least 1, thresholds of
            // at most 0 dB, drive settings 1 to 10).
            if (choice.next (2) == 0)
                f->setOption1 (static_cast<float> (choice.next (15)), OptionCode::useDifficultyTable);
            else
                f->setOption1 (static_cast<float> (1 + choice.next (10)), 0);
            f->setOption2 (-static_cast<float> (choice.next (2)), 0);
            f->setOption3 (10.0f, 0);
            f->setOption4 (static_cast<float> (choice.next (3)), 0);
            f->setFilterTypeAndDifficulty (type, 1 + choice.next (3));

            // Any draw other than 0 to 3 leaves the engine as the question set it.
            switch (choice.next (6))
            {
                case 0:
                    f->setFilterTypeForSolo (choice.next (12));
                    break;
                case 1:
                    f->restoreFilterTypeAfterSolo();
                    break;
                case 2:
                    f->setBypass (choice.next (2) == 0);
                    break;
                case 3:
                    f->setGainDB (-3.0f, 2);
                    break;
                default:
                    break;
            }
        }
        (void) left.getSetup();
    }

    // The audio thread checks the flag only between batches of 256 samples, so the join waits for
    // the batch in progress to finish.
    stop = true;
    audio.join();
    EXPECT_TRUE (allFinite.load());
}

TEST (MirovaneFilterConcurrency, ProcessAllocatesNothing)
{
    MirovaneFilter filter (1, 44100.0);
    float hum[4] = { 0.1f, 0.2f, 0.3f, 0.4f };
    filter.setHumTable (4, hum);

    for (int type = 0; type <= 11; ++type)
    {
        for (int op : { 0, 10, 12, 13 })
        {
            filter.setOption1 (static_cast<float> (op), OptionCode::useDifficultyTable);
            // For the equaliser, option 4 of 2 selects the ringing loop, so that path is measured
            // as well.
            filter.setOption4 (type == FilterType::equaliser ? 2.0f : 0.0f, 0);
            filter.setFilterTypeAndDifficulty (type, 1);

            // The counter is reset and the flag set only after the setters have run, so only
            // allocations made while processing are counted.
            allocationCount = 0;
            countingAllocations = true;
            for (int i = 0; i < 1000; ++i)
            {
                float l = 0.25f, r = -0.25f;
                filter.process (&l, &r);
            }
            countingAllocations = false;
            EXPECT_EQ (allocationCount.load(), 0) << "type " << type << " op " << op;
        }
    }
}
