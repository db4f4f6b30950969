// Whole-processor cost per 64-sample stereo block at 48 kHz: effect off, each effect on, A/B
// dynamic, noise and loop, next to a plain copy of the block as the floor. Every iteration copies
// the input into the block first, so the floor is what the copy alone costs.

#include "engine/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 64;

// A fixed stereo sine block, copied into the working block before every processBlock call, so each
// call starts from the same input and not from what the last call wrote.
struct Input
{
    Input()
        : buffer (2, blockSize)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            buffer.setSample (0, i, 0.5f * std::sin (0.031f * (float) i));
            buffer.setSample (1, i, 0.4f * std::sin (0.047f * (float) i + 1.0f));
        }
    }

    void copyInto (juce::AudioBuffer<float>& block) const
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::copy (block.getWritePointer (ch), buffer.getReadPointer (ch), blockSize);
    }

    juce::AudioBuffer<float> buffer;
};

void plainCopy (benchmark::State& state)
{
    Input input;
    juce::AudioBuffer<float> block (2, blockSize);

    for (auto _ : state)
    {
        input.copyInto (block);
        // DoNotOptimize and ClobberMemory stop the compiler from dropping the copy or the
        // processing as unused.
        benchmark::DoNotOptimize (block.getWritePointer (0));
        benchmark::ClobberMemory();
    }
}

// Scenario numbers share one range with FilterType: effectOff is 0, as FilterType::none is, 1 to
// 11 are the effect types themselves, and abDynamic starts at 100 so that it, noise (101) and loop
// (102) cannot collide with an effect.
enum Scenario
{
    effectOff,
    abDynamic = 100,
    noise,
    loop
};

void processor (benchmark::State& state)
{
    // main() holds the message manager and the preferences folder the processor expects.
    const auto scenario = static_cast<int> (state.range (0));

    LirnAudioProcessor p;
    // The channel layout is set before prepareToPlay, so the processor is prepared for two inputs
    // and two outputs at 48 kHz and 64 samples.
    p.setPlayConfigDetails (2, 2, rate, blockSize);
    p.prepareToPlay (rate, blockSize);

    // Both channel engines get the same type at the easy difficulty, with option 1 read from the
    // difficulty table, and the processor's activeEffect is set to match.
    auto setEffect = [&p] (int type, float option1)
    {
        for (auto* engine : { p.leftFilter.get(), p.rightFilter.get() })
        {
            engine->setOption1 (option1, OptionCode::useDifficultyTable);
            engine->setFilterTypeAndDifficulty (type, DifficultyCode::easy);
        }
        p.activeEffect = type;
    };

    // One second of stereo audio at 48 kHz, channel 1 at twice channel 0's frequency; it is
    // declared at function scope so it lives through the timed loop.
    juce::AudioBuffer<float> loopBuffer (2, 48000);
    for (int i = 0; i < loopBuffer.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            loopBuffer.setSample (ch, i, 0.3f * std::sin (0.01f * (float) (i * (ch + 1))));

    // Scenario 10 sends CoreProcessId::combFilter (11) as option 1; every other effect sends 0.
    if (scenario >= FilterType::delay && scenario <= FilterType::bitDepth)
    {
        // The core operation measured is the comb filter, one of the heavier ones.
        setEffect (scenario, scenario == FilterType::coreOperation ? (float) CoreProcessId::combFilter : 0.0f);
    }
    else if (scenario == abDynamic)
    {
        setEffect (FilterType::gain, 0.0f);
        p.abMode = ABModeCode::dynamic;
        p.resetABSwitching();
    }
    else if (scenario == noise)
    {
        p.noiseOn = true;
    }
    else if (scenario == loop)
    {
        p.loadAudioResource (&loopBuffer, (std::uint64_t) loopBuffer.getNumSamples());
    }

    Input input;
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        input.copyInto (block);
        p.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getWritePointer (0));
        benchmark::ClobberMemory();
    }
}

// Gives each registered benchmark its name; a number not listed here yields "?".
const char* scenarioName (int s)
{
    switch (s)
    {
        case effectOff:
            return "off";
        case FilterType::delay:
            return "delay";
        case FilterType::gain:
            return "gain";
        case FilterType::lowPass:
            return "lowPass";
        case FilterType::highPass:
            return "highPass";
        case FilterType::distortion:
            return "distortion";
        case FilterType::phase:
            return "phase";
        case FilterType::limiting:
            return "limiting";
        case FilterType::compression:
            return "compression";
        case FilterType::equaliser:
            return "equaliser";
        case FilterType::coreOperation:
            return "coreCombFilter";
        case FilterType::bitDepth:
            return "bitDepth";
        case abDynamic:
            return "abDynamicGain";
        case noise:
            return "noise";
        case loop:
            return "loop";
        default:
            return "?";
    }
}

// A static initialiser registers the benchmarks when the program loads, before main runs them:
// plainCopy and 15 processor scenarios, e.g. "ProcessorBlock64/coreCombFilter" with argument 10.
const bool registered = []
{
    benchmark::RegisterBenchmark ("ProcessorBlock64/plainCopy", plainCopy);

    for (int s : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, (int) abDynamic, (int) noise, (int) loop })
        benchmark::RegisterBenchmark ((std::string ("ProcessorBlock64/") + scenarioName (s)).c_str(), processor)->Arg (s);

    return true;
}();
} // namespace
