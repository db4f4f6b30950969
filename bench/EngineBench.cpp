// Cost of the effect engine per stereo sample pair at 48 kHz, next to a plain biquad loop as
// the floor, and of the pink-noise generator per sample. Each iteration processes one block of
// 512 pairs (or samples); items = pairs, so the reported "items_per_second" gives pairs per
// second and the time per item is ns per pair.

#include "engine/dsp/MirovaneFilter.h"
#include "engine/dsp/Pink.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

struct Block
{
    Block()
    {
        RandomSource noise (1);
        for (int i = 0; i < blockSize; ++i)
        {
            left[i] = (noise.next (2001) - 1000) / 1200.0f;
            right[i] = (noise.next (2001) - 1000) / 1200.0f;
        }
    }

    float left[blockSize];
    float right[blockSize];
};

void plainBiquad (benchmark::State& state)
{
    Block source, block;
    // A 1 kHz low pass, both channels, the usual direct form I in double precision.
    const double a0 = 0.0039, a1 = 0.0078, a2 = 0.0039, b1 = -1.815, b2 = 0.831;
    double mem[2][4] = {};

    for (auto _ : state)
    {
        block = source;
        for (int i = 0; i < blockSize; ++i)
        {
            float* samples[2] = { &block.left[i], &block.right[i] };
            for (int c = 0; c < 2; ++c)
            {
                auto& m = mem[c];
                const double in = *samples[c];
                const double out = a0 * in + a1 * m[0] + a2 * m[1] - b1 * m[2] - b2 * m[3];
                m[1] = m[0];
                m[0] = in;
                m[3] = m[2];
                m[2] = out;
                *samples[c] = static_cast<float> (out);
            }
        }
        benchmark::DoNotOptimize (block);
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (plainBiquad);

// type, option 1 value (core id), option 4 value (equaliser mode), difficulty, path (0: the
// per-sample loop, 1: processStereoBlock over the whole block)
void engine (benchmark::State& state)
{
    const int type = static_cast<int> (state.range (0));
    const auto option1 = static_cast<float> (state.range (1));
    const auto option4 = static_cast<float> (state.range (2));
    const int difficulty = static_cast<int> (state.range (3));
    const bool blockPath = state.range (4) == 1;

    std::vector<float> hum (2940);
    for (size_t i = 0; i < hum.size(); ++i)
        hum[i] = static_cast<float> (std::sin (i * 0.0855));

    auto left = std::make_unique<MirovaneFilter> (1, rate);
    auto right = std::make_unique<MirovaneFilter> (2, rate);
    for (auto* f : { left.get(), right.get() })
    {
        f->setSampleRate (rate);
        f->setHumTable (hum.size(), hum.data());
        f->setOption1 (option1, OptionCode::useDifficultyTable);
        f->setOption4 (option4, 0);
        f->setFilterTypeAndDifficulty (type, difficulty);
    }

    if (option4 == 2.0f) // the ringing mode needs its options
        for (auto* f : { left.get(), right.get() })
        {
            f->setOption1 (1000.0f, 0);
            f->setFilterTypeAndDifficulty (type, difficulty);
        }

    Block source, block;
    for (auto _ : state)
    {
        block = source;
        if (blockPath)
        {
            MirovaneFilter::processStereoBlock (*left, *right, block.left, block.right, blockSize);
        }
        else
        {
            for (int i = 0; i < blockSize; ++i)
            {
                left->process (&block.left[i], &block.right[i]);
                if (! left->isStereoLinked())
                    right->process (&block.right[i], &block.left[i]);
            }
        }
        benchmark::DoNotOptimize (block);
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}

// The pink-noise generator: one sample per item, by process() one at a time or by the block
// method over the whole block.
void pinkPerSample (benchmark::State& state)
{
    Pink pink (1234);
    float out[blockSize];
    for (auto _ : state)
    {
        for (auto& v : out)
            v = pink.process();
        benchmark::DoNotOptimize (out);
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (pinkPerSample);

void pinkBlock (benchmark::State& state)
{
    Pink pink (1234);
    float out[blockSize];
    for (auto _ : state)
    {
        pink.process (out, blockSize);
        benchmark::DoNotOptimize (out);
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (pinkBlock);

// The processor's noise: two generators, one per channel, over a 64-sample host block; items =
// stereo pairs. Argument 0: process() per sample, as the audio path's loops call it; 1: the
// block method.
void pinkStereo64 (benchmark::State& state)
{
    constexpr int hostBlock = 64;
    const bool blockMethod = state.range (0) == 1;
    Pink left (1234), right (1235);
    float l[hostBlock], r[hostBlock];
    for (auto _ : state)
    {
        if (blockMethod)
        {
            left.process (l, hostBlock);
            right.process (r, hostBlock);
        }
        else
        {
            for (auto& v : l)
                v = left.process();
            for (auto& v : r)
                v = right.process();
        }
        benchmark::DoNotOptimize (l);
        benchmark::DoNotOptimize (r);
    }
    state.SetItemsProcessed (state.iterations() * hostBlock);
}
BENCHMARK (pinkStereo64)->Arg (0)->Arg (1);

const char* typeNames[] = { "none", "delay", "gain", "lowPass", "highPass", "distortion", "phase", "limiting", "compression", "equaliser", "core", "bitDepth" };
const char* coreNames[] = { "none", "midSum", "sides", "leftHeavy", "rightHeavy", "swap", "highPass", "lowPass", "equaliser", "gain", "dynamics", "comb", "hiss", "hum", "distortion" };

[[maybe_unused]] const bool registered = []
{
    for (int path = 0; path <= 1; ++path)
    {
        const std::string prefix = path == 0 ? "perSample/" : "block/";
        const auto add = [&] (const std::string& name, std::vector<int64_t> args)
        {
            args.push_back (path);
            benchmark::RegisterBenchmark ((prefix + name).c_str(), engine)->Args (args);
        };

        for (int type = 0; type <= 11; ++type)
            if (type != FilterType::coreOperation)
                add (typeNames[type], { type, 0, 0, 2 });

        add ("equaliserBandPass", { FilterType::equaliser, 0, 1, 2 });
        add ("equaliserRinging", { FilterType::equaliser, 0, 2, 2 });

        for (int op = 1; op <= 14; ++op)
            add (std::string ("core/") + coreNames[op], { FilterType::coreOperation, op, 0, 2 });

        // The medium row's distortion is odd; the hard row's is even.
        add ("distortionEven", { FilterType::distortion, 0, 0, 3 });
    }
    return true;
}();
} // namespace
