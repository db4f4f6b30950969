/*
 * Exercises LirnAudioProcessor, mostly through PreparedProcessor, one behaviour per test. It
 * covers A/B switching between the effect and dry audio, loop playback and its limits, noise,
 * routing for mono and forced layouts, a stereo-linked effect, and which prepareToPlay arguments
 * are refused. abHalves turns switching into numbers: it sends a constant level through a -6 dB
 * gain and counts how long each run of processed or dry samples lasts.
 */
#include "engine/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using lirntest::PreparedProcessor;
using lirntest::ScopedPreferencesFolder;

namespace
{
// -6 dB takes 0.5 to about 0.2506, far beyond the 0.01 tolerance, so any sample off by more than
// that counts as processed.
constexpr float dryLevel = 0.5f;

/** Feeds a constant stereo signal through a -6 dB gain effect and returns how long each
    stretch of processed or dry samples lasted, starting with the processed one.
*/
std::vector<int> abHalves (int mode, double rate, int blockSize, long totalSamples)
{
    PreparedProcessor p (2, 2, rate, blockSize);
    p.setEffect (FilterType::gain, -6.0f, 0);
    p->abMode = mode;
    // Resetting after the mode is set starts the count in the processed half, with the interval of
    // the new mode.
    p->resetABSwitching();

    // The first count belongs to the processed stretch; if the very first sample were dry, it
    // would stay at 0.
    std::vector<int> halves { 0 };
    bool lastProcessed = true;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (long done = 0; done < totalSamples; done += blockSize)
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), dryLevel, blockSize);

        p->processBlock (buffer, midi);

        for (int i = 0; i < blockSize; ++i)
        {
            const bool processed = std::abs (buffer.getSample (0, i) - dryLevel) > 0.01f;
            // Both sides must switch on the same sample.
            EXPECT_EQ (buffer.getSample (0, i), buffer.getSample (1, i));

            if (processed != lastProcessed)
            {
                halves.push_back (0);
                lastProcessed = processed;
            }

            ++halves.back();
        }
    }

    // The last stretch was still running when the samples ran out, so its length means nothing.
    halves.pop_back(); // cut short by the end of the run
    return halves;
}

// processBlock works in place, so the returned vector is a copy of the chosen channel after
// processing.
std::vector<float> process (LirnAudioProcessor& p, juce::AudioBuffer<float>& buffer, int channel)
{
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    return { buffer.getReadPointer (channel), buffer.getReadPointer (channel) + buffer.getNumSamples() };
}

juce::AudioBuffer<float> makeLoop (std::initializer_list<float> left, std::initializer_list<float> right)
{
    juce::AudioBuffer<float> loop (2, (int) left.size());
    int i = 0;
    for (auto v : left)
        loop.setSample (0, i++, v);
    i = 0;
    for (auto v : right)
        loop.setSample (1, i++, v);
    return loop;
}
} // namespace

TEST (ProcessorABSwitching, HalvesFollowTheModeAtAnyBlockSize)
{
    struct Case
    {
        const char* what;
        int mode;
        double rate;
        std::vector<int> halves;
    };

    // The first processed stretch lasts exactly one interval and each later one a sample longer,
    // as in 48000 then 48001. The dynamic mode runs 8 s, then 3.5, 6, 3, 4, 2.5 and 2 s, each plus
    // one: 154351 is 3.5 × 44100 + 1. At 44101 Hz, 3.5 s is 154353.5, rounded to 154354, and the
    // step after it falls to 2 s, 88202 + 1.
    const Case cases[] {
        { "every second at 48 kHz", 4002, 48000.0, { 48000, 48001, 48001, 48001 } },
        { "every 2 s at 44.1 kHz", 4003, 44100.0, { 88200, 88201, 88201 } },
        { "every 3 s at 48 kHz", 4004, 48000.0, { 144000, 144001 } },
        { "dynamic at 44.1 kHz", 4005, 44100.0, { 352800, 154351, 264601, 132301, 176401, 110251, 88201, 88201 } },
        { "dynamic at an odd rate drops to 2 s after the rounded 3.5 s", 4005, 44101.0, { 352808, 154355, 88203, 88203 } },
    };

    for (const auto& c : cases)
    {
        // One sample, plus every expected stretch, plus ten more lets the next stretch begin, so
        // the last expected stretch is complete and not dropped.
        long total = 1;
        for (auto h : c.halves)
            total += h;
        total += 10;

        // Sizes from 1 to 4096, including 37 so that switches fall inside blocks, must each put
        // every switch on the same sample.
        for (int blockSize : { 1, 37, 512, 4096 })
        {
            const auto halves = abHalves (c.mode, c.rate, blockSize, total);
            ASSERT_GE (halves.size(), c.halves.size()) << c.what << ", block " << blockSize;
            EXPECT_EQ (std::vector<int> (halves.begin(), halves.begin() + (long) c.halves.size()), c.halves)
                << c.what << ", block " << blockSize;
        }
    }
}

TEST (ProcessorABSwitching, OffOrUnknownModesKeepTheEffectOn)
{
    for (int mode : { 4001, 4000, 4006, 0 })
    {
        // 150000 samples at 48 kHz last over 3 s. An empty result means the output never left the
        // processed level, since the single stretch is dropped as unfinished.
        const auto halves = abHalves (mode, 48000.0, 512, 150000);
        EXPECT_TRUE (halves.empty()) << "mode " << mode << " switched after " << (halves.empty() ? 0 : halves[0]);
    }
}

TEST (ProcessorABSwitching, RestartBeginsWithTheProcessedHalf)
{
    // At 1000 Hz, mode 4002 switches every 1000 samples, so 11 blocks of 100 give 1000 processed
    // samples and then 100 dry ones.
    PreparedProcessor p (2, 2, 1000.0, 100);
    p.setEffect (FilterType::gain, -6.0f, 0);
    p->abMode = 4002;
    p->resetABSwitching();

    juce::AudioBuffer<float> buffer (2, 100);
    juce::MidiBuffer midi;

    // 1000 processed samples, then into the dry half.
    for (int block = 0; block < 11; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), dryLevel, 100);
        p->processBlock (buffer, midi);
    }

    ASSERT_TRUE (p->abPhase.load());
    ASSERT_EQ (buffer.getSample (0, 99), dryLevel);

    // A restart returns to the processed half with a fresh count, which stands at 100 after one
    // block.
    p->resetABSwitching();
    EXPECT_FALSE (p->abPhase.load());
    EXPECT_EQ (p->abIntervalSamples.load(), 1000);

    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), dryLevel, 100);
    p->processBlock (buffer, midi);

    // 0.501 is the -6 dB factor.
    EXPECT_NEAR (buffer.getSample (0, 0), dryLevel * 0.501f, 1e-3f);
    EXPECT_NEAR (buffer.getSample (0, 99), dryLevel * 0.501f, 1e-3f);
    EXPECT_EQ (p->abCounter.load(), 100);
}

TEST (ProcessorABSwitching, RestartBeforeAnyRateLeavesSwitchingOff)
{
    ScopedPreferencesFolder prefs;
    LirnAudioProcessor p;
    p.abMode = 4005;
    p.resetABSwitching();
    // With no prepared rate there is no interval to count, so switching stays off.
    EXPECT_EQ (p.abIntervalSamples.load(), 0);
}

TEST (ProcessorAudioPath, NoEffectLeavesTheAudioDryInEveryMode)
{
    for (int mode : { 4001, 4002, 4005 })
    {
        // At 100 Hz, 20 blocks of 64 give 1280 samples, 12.8 s, enough for the switching modes to
        // pass several switch points while the audio must stay untouched.
        PreparedProcessor p (2, 2, 100.0, 64);
        p->abMode = mode;
        p->resetABSwitching();

        juce::AudioBuffer<float> buffer (2, 64);
        for (int block = 0; block < 20; ++block)
        {
            for (int i = 0; i < 64; ++i)
            {
                buffer.setSample (0, i, 0.001f * (float) i);
                buffer.setSample (1, i, -0.002f * (float) i);
            }

            juce::MidiBuffer midi;
            p->processBlock (buffer, midi);

            for (int i = 0; i < 64; ++i)
            {
                ASSERT_EQ (buffer.getSample (0, i), 0.001f * (float) i) << "mode " << mode;
                ASSERT_EQ (buffer.getSample (1, i), -0.002f * (float) i) << "mode " << mode;
            }
        }
    }
}

TEST (ProcessorAudioPath, LoopPlaysFromItsSecondSampleAndWraps)
{
    // Blocks of 3 over a 4-sample loop put the wrap at a different place in each block; playback
    // starts at index 1 and returns to index 0 after index 3.
    PreparedProcessor p (2, 2, 48000.0, 3);
    auto loop = makeLoop ({ 1, 2, 3, 4 }, { 10, 20, 30, 40 });
    p->loadAudioResource (&loop, 4);
    EXPECT_EQ (p->getLoopLength(), 4u);

    std::vector<float> left, right;
    for (int block = 0; block < 4; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 3);
        buffer.clear();
        juce::MidiBuffer midi;
        p->processBlock (buffer, midi);
        left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 3);
        right.insert (right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + 3);
    }

    EXPECT_EQ (left, (std::vector<float> { 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1 }));
    EXPECT_EQ (right, (std::vector<float> { 20, 30, 40, 10, 20, 30, 40, 10, 20, 30, 40, 10 }));
}

TEST (ProcessorAudioPath, MonoBusPlaysTheMeanOfTheLoopSides)
{
    PreparedProcessor p (1, 1, 48000.0, 4);
    auto loop = makeLoop ({ 1, 2, 3, 4 }, { 3, 0, -3, 8 });
    p->loadAudioResource (&loop, 4);

    juce::AudioBuffer<float> buffer (1, 4);
    buffer.clear();
    // Played from the second sample on, the means are (2 + 0) / 2 = 1, (3 - 3) / 2 = 0 and (4 + 8)
    // / 2 = 6, and then the wrap gives (1 + 3) / 2 = 2.
    EXPECT_EQ (process (*p, buffer, 0), (std::vector<float> { 1, 0, 6, 2 }));
}

TEST (ProcessorAudioPath, StopKeepsThePositionAndALoadRestarts)
{
    PreparedProcessor p (2, 2, 48000.0, 1);
    auto loop = makeLoop ({ 1, 2, 3, 4 }, { 1, 2, 3, 4 });
    p->loadAudioResource (&loop, 4);

    juce::AudioBuffer<float> buffer (2, 1);
    auto next = [&]
    {
        buffer.clear();
        return process (*p, buffer, 0)[0];
    };

    // A stopped player outputs silence but keeps its place, so it resumes at 3. A new load while
    // stopped starts playing again from the new loop's second sample, 6.
    EXPECT_EQ (next(), 2.0f);
    p->resourcePlaying = false;
    EXPECT_EQ (next(), 0.0f);
    p->resourcePlaying = true;
    EXPECT_EQ (next(), 3.0f);

    p->resourcePlaying = false;
    auto other = makeLoop ({ 5, 6, 7 }, { 5, 6, 7 });
    p->loadAudioResource (&other, 3);
    EXPECT_TRUE (p->resourcePlaying.load());
    EXPECT_EQ (next(), 6.0f);
}

TEST (ProcessorAudioPath, UnsafeLoopRequestsAreCutToTheBuffer)
{
    struct Case
    {
        const char* what;
        int channels;
        int bufferLength;
        std::uint64_t requested;
        std::vector<float> left, right;
    };

    // Buffer channel c holds (c + 1) * 10 + sample index.
    const Case cases[] {
        { "mono buffer plays on both sides", 1, 3, 3, { 11, 12, 10, 11 }, { 11, 12, 10, 11 } },
        { "more samples asked than the buffer has", 2, 3, 1000, { 11, 12, 10, 11 }, { 21, 22, 20, 21 } },
        { "zero samples plays nothing", 2, 3, 0, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        PreparedProcessor p (2, 2, 48000.0, 4);
        juce::AudioBuffer<float> source (c.channels, c.bufferLength);
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < c.bufferLength; ++i)
                source.setSample (ch, i, (float) ((ch + 1) * 10 + i));

        // The requested length is limited to the buffer's frames, so 1000 plays as 3 and 0 plays
        // silence, and a mono buffer feeds both sides. Values still start at index 1: 11, 12, then
        // the wrap to 10.
        p->loadAudioResource (&source, c.requested);

        juce::AudioBuffer<float> buffer (2, 4);
        buffer.clear();
        EXPECT_EQ (process (*p, buffer, 0), c.left) << c.what;
        EXPECT_EQ (std::vector<float> (buffer.getReadPointer (1), buffer.getReadPointer (1) + 4), c.right) << c.what;
    }

    PreparedProcessor p (2, 2, 48000.0, 4);
    // A null buffer loads nothing and leaves the loop length at 0.
    p->loadAudioResource (nullptr, 10);
    EXPECT_EQ (p->getLoopLength(), 0u);
}

TEST (ProcessorAudioPath, NoiseGivesWayToTheLoopOnStereoButNotOnMono)
{
    auto loop = makeLoop ({ 0.25f, 0.25f }, { 0.75f, 0.75f });

    {
        PreparedProcessor p (2, 2, 48000.0, 256);
        p->noiseOn = true;
        p->loadAudioResource (&loop, 2);
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        const auto left = process (*p, buffer, 0);
        for (int i = 0; i < 256; ++i)
        {
            // With stereo output the loop takes the noise's place, so every sample equals the loop
            // exactly.
            ASSERT_EQ (left[(size_t) i], 0.25f);
            ASSERT_EQ (buffer.getSample (1, i), 0.75f);
        }
    }

    {
        PreparedProcessor p (1, 1, 48000.0, 256);
        p->noiseOn = true;
        p->loadAudioResource (&loop, 2);
        juce::AudioBuffer<float> buffer (1, 256);
        buffer.clear();
        const auto out = process (*p, buffer, 0);
        int loopValues = 0;
        for (auto v : out)
        {
            ASSERT_TRUE (v >= -1.0f && v <= 1.0f);
            loopValues += v == 0.5f ? 1 : 0;
        }
        // On mono the noise stays in the mix. The loop's mean would be 0.5 everywhere, so fewer
        // than 3 such samples shows noise was added, yet the output stays within ±1.
        EXPECT_LT (loopValues, 3);
    }
}

TEST (ProcessorAudioPath, StereoNoiseChannelsAreNotIdentical)
{
    PreparedProcessor p (2, 2, 48000.0, 2048);
    p->noiseOn = true;

    juce::AudioBuffer<float> buffer (2, 2048);
    juce::MidiBuffer midi;
    p->processBlock (buffer, midi); // past the generators' start-up

    buffer.clear();
    p->processBlock (buffer, midi);

    // Computes the Pearson correlation of the second block. |r| below 0.5 rules out one generator
    // copied to both sides, and positive variance rules out silence.
    double sumLR = 0, sumLL = 0, sumRR = 0, meanL = 0, meanR = 0;
    for (int i = 0; i < 2048; ++i)
    {
        meanL += buffer.getSample (0, i) / 2048.0;
        meanR += buffer.getSample (1, i) / 2048.0;
    }
    for (int i = 0; i < 2048; ++i)
    {
        const double l = buffer.getSample (0, i) - meanL, r = buffer.getSample (1, i) - meanR;
        sumLR += l * r;
        sumLL += l * l;
        sumRR += r * r;
    }

    ASSERT_GT (sumLL, 0.0);
    EXPECT_LT (std::abs (sumLR / std::sqrt (sumLL * sumRR)), 0.5);
}

TEST (ProcessorAudioPath, SingleInputIsCopiedToTheRightBeforeTheEffect)
{
    // The processor refuses this layout; a host that forces it anyway still gets a centred signal.
    struct ForcedLayoutProcessor : LirnAudioProcessor
    {
        // Accepting every layout lets the test force one input and two outputs.
        bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }
    };

    ScopedPreferencesFolder prefs;
    ForcedLayoutProcessor p;
    p.setPlayConfigDetails (1, 2, 48000.0, 8);
    p.prepareToPlay (48000.0, 8);
    ASSERT_EQ (p.getTotalNumInputChannels(), 1);

    for (auto* engine : { p.leftFilter.get(), p.rightFilter.get() })
    {
        engine->setOption1 (-6.0f, 0);
        engine->setFilterTypeAndDifficulty (FilterType::gain, 1);
    }
    p.activeEffect = FilterType::gain;

    juce::AudioBuffer<float> buffer (2, 8);
    for (int i = 0; i < 8; ++i)
    {
        buffer.setSample (0, i, 0.1f * (float) i);
        buffer.setSample (1, i, 99.0f); // not an input channel: must not leak through
    }

    const auto left = process (p, buffer, 0);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_NEAR (left[(size_t) i], 0.1f * (float) i * 0.501187f, 1e-5f);
        // Right equals left after the gain, so channel 0 was copied before the effect; 0.501187 is
        // 10^(-6/20).
        EXPECT_EQ (buffer.getSample (1, i), left[(size_t) i]);
    }
}

TEST (ProcessorAudioPath, StereoLinkedProcessRunsOnlyTheLeftEngine)
{
    // Swapping the channels is one stereo process: a second engine pass would swap them back.
    PreparedProcessor p (2, 2, 48000.0, 4);
    p.setEffect (FilterType::coreOperation, (float) CoreProcessId::swapChannels, OptionCode::useDifficultyTable);

    juce::AudioBuffer<float> buffer (2, 4);
    for (int i = 0; i < 4; ++i)
    {
        buffer.setSample (0, i, 0.25f);
        buffer.setSample (1, i, -0.5f);
    }

    const auto left = process (*p, buffer, 0);
    // Each side now holds the other's input, which only a single pass can give.
    EXPECT_EQ (left[3], -0.5f);
    EXPECT_EQ (buffer.getSample (1, 3), 0.25f);
}

TEST (ProcessorPrepare, InvalidArgumentsChangeNothing)
{
    ScopedPreferencesFolder prefs;
    LirnAudioProcessor p;

    // A zero rate, a zero block size and a NaN rate are each ignored: the engines keep the 44100
    // Hz default and no hum table is loaded.
    p.prepareToPlay (0.0, 512);
    p.prepareToPlay (48000.0, 0);
    p.prepareToPlay (std::nan (""), 512);
    EXPECT_EQ (p.leftFilter->getSetup().sampleRate, 44100.0);
    EXPECT_EQ (p.leftFilter->getSetup().humTable, nullptr);

    p.prepareToPlay (48000.0, 512);
    const auto hum = p.leftFilter->getSetup().humTable;
    ASSERT_NE (hum, nullptr);
    EXPECT_EQ (p.leftFilter->getSetup().humLength, 2940u);
    EXPECT_EQ (p.rightFilter->getSetup().humTable, hum);

    p.prepareToPlay (0.0, 512);
    EXPECT_EQ (p.leftFilter->getSetup().sampleRate, 48000.0);

    // A new rate reaches both engines; the hum is not decoded again.
    p.prepareToPlay (96000.0, 256);
    EXPECT_EQ (p.leftFilter->getSetup().sampleRate, 96000.0);
    EXPECT_EQ (p.rightFilter->getSetup().sampleRate, 96000.0);
    EXPECT_EQ (p.leftFilter->getSetup().humTable, hum);
}

TEST (ProcessorABSwitching, DynamicStepAfterARateChangeFallsToTwoSeconds)
{
    // A sequence begun at 48 kHz matches none of the 44.1 kHz values.
    EXPECT_EQ (ABSwitching::nextDynamicInterval (8 * 48000, 44100), 2 * 44100);
    // 168000 is 3.5 s at 48 kHz. At 44100 Hz it matches no step of the sequence, so the next
    // interval falls to 2 s. At 48000 Hz it is followed by 6 s, just as 154350 is followed by
    // 264600 at 44.1 kHz.
    EXPECT_EQ (ABSwitching::nextDynamicInterval (168000, 44100), 2 * 44100);
    EXPECT_EQ (ABSwitching::nextDynamicInterval (168000, 48000), 6 * 48000);
}
