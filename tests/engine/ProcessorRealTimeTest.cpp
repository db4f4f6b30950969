/*
 * Replaces the global new and delete operators with counting versions. These tests can then prove
 * that processBlock makes no heap calls for any effect, A/B mode, noise or loop set-up. Counting
 * is per thread and armed by ScopedHeapCount, so only calls made on the arming thread inside its
 * scope are counted. A second test runs processBlock on its own thread while the test thread keeps
 * changing effects, modes and loops, then checks that every output sample stayed finite.
 */
#include "engine/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <thread>

using lirntest::PreparedProcessor;

//==============================================================================
// Counts heap traffic on the thread that arms it; every other allocation passes straight through.
namespace
{
// thread_local keeps the counting to the arming thread. Allocations on other threads go uncounted
// and cannot race on the counter.
thread_local bool countingArmed = false;
thread_local long heapCalls = 0;

void* allocate (std::size_t size)
{
    if (countingArmed)
        ++heapCalls;

    // malloc(0) may return null. Asking for at least one byte means null always signals failure,
    // which becomes bad_alloc because operator new must not return null.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void release (void* p) noexcept
{
    // Deleting null is a no-op, so it is not counted as heap traffic.
    if (p != nullptr && countingArmed)
        ++heapCalls;

    std::free (p);
}

// Zeroes the count and arms it on construction, and disarms on destruction. Read heapCalls while
// the object is still alive.
struct ScopedHeapCount
{
    ScopedHeapCount()
    {
        heapCalls = 0;
        countingArmed = true;
    }
    ~ScopedHeapCount() { countingArmed = false; }
};
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
// The sized forms route through release too, so each delete the compiler picks is counted the same
// way.
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }

// The non-throwing forms too, so that every allocation and its release go the same way (a
// sanitizer's allocator would otherwise see its own allocation freed with free()).
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // Turns allocation failure into a null return, as the nothrow form requires.
    try
    {
        return allocate (size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept { return operator new (size, tag); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }

//==============================================================================
TEST (ProcessorRealTime, HeapCountingSeesAnAllocation)
{
    // Shows that the replacement operators are in effect. Without this, a zero count in the next
    // test would pass even if nothing were hooked.
    ScopedHeapCount count;
    auto* p = new int (3);
    delete p;
    EXPECT_GT (heapCalls, 0);
}

TEST (ProcessorRealTime, ProcessBlockNeverTouchesTheHeap)
{
    struct Case
    {
        const char* what;
        int channels;
        int effect;
        float option1;
        int mode;
        bool noise, loop;
    };

    std::vector<Case> cases {
        { "dry", 2, FilterType::none, 0, 4001, false, false },
        { "noise and loop, dynamic A/B", 2, FilterType::gain, -6, 4005, true, true },
        { "mono, noise and loop", 1, FilterType::delay, 0, 4002, true, true },
    };

    // Adds one case for each integer type from delay through bitDepth.
    for (int type = FilterType::delay; type <= FilterType::bitDepth; ++type)
        cases.push_back ({ "effect from the table", 2, type, 0, 4002, false, false });

    // The core operation id travels as option1, with the coreOperation type.
    for (int core = CoreProcessId::midSum; core <= CoreProcessId::distortion; ++core)
        cases.push_back ({ "core operation", 2, FilterType::coreOperation, (float) core, 4001, false, false });

    for (const auto& c : cases)
    {
        PreparedProcessor p (c.channels, c.channels, 1000.0, 256);
        p.setEffect (c.effect, c.option1, OptionCode::useDifficultyTable);
        p->abMode = c.mode;
        p->resetABSwitching();
        p->noiseOn = c.noise;

        juce::AudioBuffer<float> loop (2, 1000);
        loop.clear();
        if (c.loop)
            p->loadAudioResource (&loop, 1000);

        juce::AudioBuffer<float> buffer (c.channels, 256);
        juce::MidiBuffer midi;
        long calls = 0;

        // At 1000 Hz with 256-sample blocks, 80 blocks come to 20,480 samples, about 20.5 seconds
        // of audio.
        for (int block = 0; block < 80; ++block) // past several A/B toggles at 1 kHz
        {
            // processBlock overwrites the buffer in place, so each block is refilled. The refill
            // happens before counting is armed, so its cost is never counted.
            for (int ch = 0; ch < c.channels; ++ch)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.25f, 256);

            ScopedHeapCount count;
            p->processBlock (buffer, midi);
            // heapCalls is read inside the scope, while counting is still armed for this block.
            calls += heapCalls;
        }

        EXPECT_EQ (calls, 0) << c.what << ", type " << c.effect << ", option " << c.option1;
    }
}

//==============================================================================
TEST (ProcessorConcurrency, MessageThreadChangesWhileAudioRuns)
{
    PreparedProcessor p (2, 2, 48000.0, 64);
    std::atomic<bool> stop { false };
    std::atomic<long> blocks { 0 }, nonFinite { 0 };

    std::thread audio ([&]
                       {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        float phase = 0.0f;

        while (! stop.load())
        {
            // phase carries on across blocks in steps of 0.05 radians, so the signal has no jump
            // at block boundaries.
            for (int i = 0; i < 64; ++i, phase += 0.05f)
            {
                buffer.setSample (0, i, 0.5f * std::sin (phase));
                buffer.setSample (1, i, 0.5f * std::cos (phase));
            }

            p->processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 64; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        ++nonFinite;

            ++blocks;
        } });

    std::mt19937 random (1234);
    auto pick = [&random] (int lo, int hi)
    { return std::uniform_int_distribution<int> (lo, hi) (random); };

    // Runs at least 600 steps and keeps going until the audio thread has processed 5000 blocks, so
    // the two threads overlap however they are scheduled.
    for (int step = 0; step < 600 || blocks.load() < 5000; ++step)
    {
        const auto type = pick (0, FilterType::bitDepth);
        // Option values 1 to 14 are drawn only for coreOperation. Difficulty is drawn from 1 to 3.
        const auto option = type == FilterType::coreOperation ? (float) pick (1, 14) : 0.0f;
        p.setEffect (type, option, OptionCode::useDifficultyTable, pick (1, 3));

        p->abMode = pick (4001, 4005);
        p->resetABSwitching();
        p->noiseOn = pick (0, 1) == 1;

        // Every third step loads a loop of 1 to 3000 samples, holding 0.1 on the left channel and
        // 0.2 on the right.
        if (step % 3 == 0)
        {
            juce::AudioBuffer<float> loop (2, pick (1, 3000));
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (loop.getWritePointer (ch), 0.1f * (float) (ch + 1), loop.getNumSamples());
            p->loadAudioResource (&loop, (std::uint64_t) loop.getNumSamples());
        }

        if (step % 7 == 0)
            p->resourcePlaying = ! p->resourcePlaying.load();

        // Called from this thread on every step, never from the audio thread.
        p->releaseRetiredLoops();
        std::this_thread::yield();
    }

    // The audio thread is joined before the counters are read, so blocks and nonFinite hold their
    // final values.
    stop = true;
    audio.join();

    EXPECT_GT (blocks.load(), 0);
    EXPECT_EQ (nonFinite.load(), 0);
}
