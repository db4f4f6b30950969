#include "engine/HumSample.h"
#include "engine/PluginProcessor.h"

#include <new>

//==============================================================================
// The audio path: the host's prepare, the block, A/B switching and the loop it plays.

void LirnAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    if (! (sampleRate >= 1.0) || maximumExpectedSamplesPerBlock < 1)
        return;

    preparedSampleRate = sampleRate;

    leftFilter->setSampleRate (sampleRate);
    rightFilter->setSampleRate (sampleRate);

    // A loop made from a file is converted again from the file's own samples for the new rate;
    // the loop it replaces is freed on the message thread, whichever thread prepares.
    {
        const std::lock_guard<std::mutex> lock (loopSourceLock);
        matchLoopToRate (sampleRate, LoopPlayer::Release::later);
    }

    // A mode restored or received before the host gave this rate switches at the new rate.
    if (sampleRate != abIntervalRate.load() && ABSwitching::intervalForMode (abMode.load(), 1) > 0)
        restartABSwitching (sampleRate);

    // Decoded once per process: the engines play the table at any rate by index stepping.
    if (humSample != nullptr)
        return;

    humSample = HumSample::getShared (humLength);
    leftFilter->setHumTable (humLength, humSample.get());
    rightFilter->setHumTable (humLength, humSample.get());
}

void LirnAudioProcessor::releaseResources() {}

void LirnAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    LoopPlayer::BlockScope loopBlock (loopPlayer);

    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    const int numIn = getTotalNumInputChannels();
    const int numOut = getTotalNumOutputChannels();

    for (int ch = numIn; ch < juce::jmin (numOut, numChannels); ++ch)
        buffer.clear (ch, 0, numSamples);

    // A restart from the message thread replaces whatever this thread was counting.
    ABSwitching::State ab;
    const auto restart = abRestartRequest.load (std::memory_order_acquire);

    if (restart != abRestartSeen)
    {
        abRestartSeen = restart;
        ab.interval = abRestartInterval.load (std::memory_order_relaxed);
    }
    else
    {
        ab.counter = abCounter.load (std::memory_order_relaxed);
        ab.phase = abPhase.load (std::memory_order_relaxed);
        ab.interval = abIntervalSamples.load (std::memory_order_relaxed);
    }

    if (numChannels > 0 && numSamples > 0)
    {
        auto* left = buffer.getWritePointer (0);
        auto* right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;
        auto* outRight = numOut > 1 ? right : nullptr;

        const bool noise = noiseOn.load (std::memory_order_relaxed);

        if (noise)
        {
            leftPink->process (left, numSamples);

            if (outRight != nullptr)
                rightPink->process (outRight, numSamples);
        }

        if (resourcePlaying.load (std::memory_order_relaxed))
            loopPlayer.render (left, outRight, numSamples);

        const bool stereo = right != nullptr;
        const bool copyLeft = stereo && numIn <= 1;
        const bool monoNoise = ! stereo && noise;
        // An audition plays even on an instance whose question has no effect.
        const bool effectOn = activeEffect.load (std::memory_order_relaxed) > 0 || leftFilter->isAuditioning();
        const int mode = abMode.load (std::memory_order_relaxed);
        const int rate = static_cast<int> (getSampleRate());
        auto& first = *leftFilter;
        auto& second = *rightFilter;

        if (copyLeft)
            std::copy (left, left + numSamples, right);

        // On a mono bus the noise wins over the loop.
        if (monoNoise)
            leftPink->process (left, numSamples);

        // The effect runs over each stretch of the block that A/B switching leaves processed.
        const auto processRun = [&] (int start, int end)
        {
            if (end <= start || ! effectOn)
                return;

            if (stereo)
                MirovaneFilter::processStereoBlock (first, second, left + start, right + start, end - start);
            else
                first.processBlock (left + start, left + start, end - start);
        };

        int runStart = 0;
        for (int i = 0; i < numSamples; ++i)
        {
            ab.advance (mode, rate);

            if (ab.phase)
            {
                processRun (runStart, i);
                runStart = i + 1;
            }
        }

        processRun (runStart, numSamples);
    }

    abCounter.store (ab.counter, std::memory_order_relaxed);
    abPhase.store (ab.phase, std::memory_order_relaxed);
    abIntervalSamples.store (ab.interval, std::memory_order_relaxed);
}

void LirnAudioProcessor::resetABSwitching()
{
    restartABSwitching (preparedSampleRate.load());
}

void LirnAudioProcessor::restartABSwitching (double rate)
{
    abIntervalRate = rate;
    const auto interval = ABSwitching::intervalForMode (abMode.load(), static_cast<int> (rate));

    // Shown at once; the audio thread adopts the restart at its next block.
    abCounter = 0;
    abIntervalSamples = interval;
    abPhase = false;
    abRestartInterval.store (interval, std::memory_order_relaxed);
    abRestartRequest.fetch_add (1, std::memory_order_release);
}

void LirnAudioProcessor::loadAudioResource (juce::AudioBuffer<float>* buffer, std::uint64_t numSamples)
{
    const std::lock_guard<std::mutex> lock (loopSourceLock);
    loopSource = {};
    loopRate = 0.0;
    resourcePlaying = true;
    loopPlayer.load (buffer, numSamples);
}

bool LirnAudioProcessor::loadAudioFile (LoopSource source, const juce::AudioBuffer<float>& converted, double convertedRate)
{
    const std::lock_guard<std::mutex> lock (loopSourceLock);
    loopSource = std::move (source);
    loopRate = convertedRate;
    resourcePlaying = true;
    loopPlayer.load (&converted, static_cast<std::uint64_t> (converted.getNumSamples()));

    // The host may have prepared another rate while the file was being read.
    matchLoopToRate (preparedSampleRate.load(), LoopPlayer::Release::whenUnused);
    return loopPlayer.getLength() > 0;
}

void LirnAudioProcessor::matchLoopToRate (double rate, LoopPlayer::Release release)
{
    if (loopSource.isEmpty() || rate == loopRate || ! (rate >= 1.0))
        return;

    loopRate = rate;
    juce::AudioBuffer<float> converted;
    bool converts = false;

    try
    {
        converts = LoopConversion::convertTo (loopSource, rate, converted);
    }
    catch (const std::bad_alloc&)
    {
        converts = false;
    }

    if (converts)
        loopPlayer.load (&converted, static_cast<std::uint64_t> (converted.getNumSamples()), release);
    else
        loopPlayer.load (nullptr, 0, release);
}

void LirnAudioProcessor::releaseRetiredLoops()
{
    loopPlayer.releaseRetired();
}
