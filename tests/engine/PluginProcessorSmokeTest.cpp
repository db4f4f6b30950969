/*
 * Builds the plugin through the factory function a host calls and prepares it for stereo at 48
 * kHz. It then checks that one block of two sine tones passes through with no effect chosen, each
 * sample equal to its input.
 */
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <memory>

// Defined by the plugin itself, so the test gets the processor exactly as a host would.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

float referenceSample (int channel, int index)
{
    // Different frequency per channel, so a channel swap would also show up.
    const auto freq = channel == 0 ? 440.0 : 1000.0;
    // Recomputing the tone from channel and index gives the expected output without keeping a copy
    // of the input.
    return (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * freq * index / sampleRate));
}
} // namespace

TEST (PluginProcessorSmoke, PassesStereoSignalUnchanged)
{
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    ASSERT_NE (processor, nullptr);

    processor->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, referenceSample (ch, i));

    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_FLOAT_EQ (buffer.getSample (ch, i), referenceSample (ch, i)) << "channel " << ch << ", sample " << i;

    processor->releaseResources();
}
