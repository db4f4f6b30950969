#include "engine/PluginProcessor.h"

#include "engine/HumSample.h"
#include "engine/Preferences.h"

#include <ctime>

namespace
{
/** A host parameter that reports its value as stored. JUCE 7 snaps on every read, which would
    turn the default A/B code 0.4001 into 0.40 and 4/9 into 0.44; values set later are snapped to
    the 0.01 step when they are set, as before.
*/
class StoredValueParameter final : public juce::AudioParameterFloat
{
public:
    StoredValueParameter (const char* id, const char* name, float defaultValue)
        : AudioParameterFloat (juce::ParameterID { id, 1 }, name, juce::NormalisableRange<float> (0.0f, 1.0f, 0.01f), defaultValue)
        , exactDefault (defaultValue)
    {
    }

private:
    float getValue() const override { return getNormalisableRange().convertTo0to1 (get()); }
    float getDefaultValue() const override { return getNormalisableRange().convertTo0to1 (exactDefault); }

    const float exactDefault;
};
} // namespace

LirnAudioProcessor::LirnAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    addParameters();

    activeEffect = 0;
    abMode = ABModeCode::off;
    abIntervalSamples = 0;
    debugLevel = 9000;
    abPhase = false;
    noiseOn = false;

    leftFilter = std::make_unique<MirovaneFilter> (1, 44100.0);
    rightFilter = std::make_unique<MirovaneFilter> (2, 44100.0);

    // Each generator owns its random state, so one seed for both would make the two noise
    // channels identical and stereo noise would collapse to the centre.
    leftPink = std::make_unique<Pink>();
    rightPink = std::make_unique<Pink> (static_cast<unsigned int> (std::time (nullptr)) + 1u);

    preferencesFile = LirnPreferences::open (preferenceDefaults);
    syncDSPToPrefs();

    // The inter-instance link (connections, server and the 500 ms timer) starts here once it exists.
}

LirnAudioProcessor::~LirnAudioProcessor()
{
    stopTimer();

    // The engines keep a plain pointer into the hum table, so they go first.
    leftFilter.reset();
    rightFilter.reset();
    humSample.reset();
    leftPink.reset();
    rightPink.reset();
    preferencesFile.reset();
}

void LirnAudioProcessor::addParameters()
{
    // The standalone program is the master, and starts at Easy.
    const auto standalone = wrapperType == wrapperType_Standalone;

    auto add = [this] (const char* id, const char* name, float defaultValue)
    {
        auto* p = new StoredValueParameter (id, name, defaultValue);
        addParameter (p);
        return p;
    };

    difficulty = add ("difficulty", "Difficulty", standalone ? 1.0f / 9.0f : 4.0f / 9.0f);
    schema = add ("schema", "Schema", 2.0f / 9.0f);
    channelid = add ("channelid", "ChannelID", standalone ? 9.0f / 9.0f : 1.0f / 9.0f);
    numslaves = add ("numslaves", "NumChannels", 0.0f);
    abInterval = add ("abInterval", "ABInterval", 0.4001f);
    filter = add ("filter", "Filter", 0.0f);
    option1 = add ("option1", "Option1", 0.0f);
    option2 = add ("option2", "Option2", 0.0f);
    option3 = add ("option3", "Option3", 0.0f);
    option4 = add ("option4", "Option4", 0.0f);
    option1Value = add ("option1Value", "Option1Value", 0.0f);
    option2Value = add ("option2Value", "Option2Value", 0.0f);
    option3Value = add ("option3Value", "Option3Value", 0.0f);
    option4Value = add ("option4Value", "Option4Value", 0.0f);
}

void LirnAudioProcessor::syncDSPToPrefs()
{
    if (preferencesFile == nullptr)
        return;

    LirnPreferences::applyToEngine (*preferencesFile, *leftFilter);
    LirnPreferences::applyToEngine (*preferencesFile, *rightFilter);
}

//==============================================================================
const juce::String LirnAudioProcessor::getName() const { return "LIRN"; }

void LirnAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    if (! (sampleRate >= 1.0) || maximumExpectedSamplesPerBlock < 1)
        return;

    leftFilter->setSampleRate (sampleRate);
    rightFilter->setSampleRate (sampleRate);

    // Decoded once: the engines play the table at any rate by index stepping.
    if (humSample != nullptr)
        return;

    humSample = HumSample::decode (HumSample::getWavData(), HumSample::getWavSize(), humLength);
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
            for (int i = 0; i < numSamples; ++i)
                left[i] = leftPink->process();

            if (outRight != nullptr)
                for (int i = 0; i < numSamples; ++i)
                    outRight[i] = rightPink->process();
        }

        if (resourcePlaying.load (std::memory_order_relaxed))
            loopPlayer.render (left, outRight, numSamples);

        const bool stereo = right != nullptr;
        const bool copyLeft = stereo && numIn <= 1;
        const bool monoNoise = ! stereo && noise;
        const int effect = activeEffect.load (std::memory_order_relaxed);
        const int mode = abMode.load (std::memory_order_relaxed);
        const int rate = static_cast<int> (getSampleRate());
        auto& first = *leftFilter;
        auto& second = *rightFilter;

        for (int i = 0; i < numSamples; ++i)
        {
            if (copyLeft)
                right[i] = left[i];

            ab.advance (mode, rate);

            // On a mono bus the noise wins over the loop.
            if (monoNoise)
                left[i] = leftPink->process();

            if (ab.phase || effect <= 0)
                continue;

            if (stereo)
            {
                first.process (&left[i], &right[i]);

                if (! first.isStereoLinked())
                    second.process (&right[i], &left[i]);
            }
            else
            {
                first.process (&left[i], &left[i]);
            }
        }
    }

    abCounter.store (ab.counter, std::memory_order_relaxed);
    abPhase.store (ab.phase, std::memory_order_relaxed);
    abIntervalSamples.store (ab.interval, std::memory_order_relaxed);
}

void LirnAudioProcessor::resetABSwitching()
{
    const auto interval = ABSwitching::intervalForMode (abMode.load(), static_cast<int> (getSampleRate()));

    // Shown at once; the audio thread adopts the restart at its next block.
    abCounter = 0;
    abIntervalSamples = interval;
    abPhase = false;
    abRestartInterval.store (interval, std::memory_order_relaxed);
    abRestartRequest.fetch_add (1, std::memory_order_release);
}

void LirnAudioProcessor::loadAudioResource (juce::AudioBuffer<float>* buffer, std::uint64_t numSamples)
{
    resourcePlaying = true;
    loopPlayer.load (buffer, numSamples);
}

void LirnAudioProcessor::releaseRetiredLoops()
{
    loopPlayer.releaseRetired();
}

void LirnAudioProcessor::timerCallback()
{
    releaseRetiredLoops();
}

//==============================================================================
bool LirnAudioProcessor::supportsDoublePrecisionProcessing() const { return false; }
double LirnAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool LirnAudioProcessor::acceptsMidi() const { return false; }
bool LirnAudioProcessor::producesMidi() const { return false; }
void LirnAudioProcessor::reset() {}

juce::AudioProcessorEditor* LirnAudioProcessor::createEditor()
{
    ++editorCount;
    // Stands in until the quiz editor exists; it will be built with editorCount.
    return new juce::GenericAudioProcessorEditor (*this);
}

bool LirnAudioProcessor::hasEditor() const { return true; }

// The exercise presets and the state blob join these once they exist.
int LirnAudioProcessor::getNumPrograms() { return 1; }
int LirnAudioProcessor::getCurrentProgram() { return currentProgram; }
void LirnAudioProcessor::setCurrentProgram (int index) { currentProgram = index; }
const juce::String LirnAudioProcessor::getProgramName (int) { return {}; }
void LirnAudioProcessor::changeProgramName (int, const juce::String&) {}
void LirnAudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void LirnAudioProcessor::setStateInformation (const void*, int) {}

void LirnAudioProcessor::updateTrackProperties (const TrackProperties& properties)
{
    hostTrackName = properties.name;
    hostTrackColour = static_cast<int> (properties.colour.getARGB());
}

bool LirnAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    return in == out && (out.size() == 1 || out.size() == 2);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new LirnAudioProcessor();
}
