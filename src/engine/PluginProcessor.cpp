#include "engine/PluginProcessor.h"

#include "engine/HumSample.h"
#include "engine/state/Preferences.h"
#include "engine/state/Presets.h"
#include "engine/state/StateBlob.h"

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

/** The stored value, 0 to 1 (the float parameter keeps its own getValue private). */
float valueOf (const juce::AudioParameterFloat* parameter)
{
    return static_cast<const juce::AudioProcessorParameter*> (parameter)->getValue();
}

/** Writes a parameter and tells the host, as the editor and the link do. */
void setNotifying (juce::AudioParameterFloat* parameter, float value)
{
    auto* base = static_cast<juce::AudioProcessorParameter*> (parameter);
    base->setValue (value);
    base->sendValueChangedMessageToListeners (base->getValue());
}

int roundedTimes (const juce::AudioParameterFloat* parameter, double factor)
{
    return juce::roundToInt (static_cast<double> (valueOf (parameter)) * factor);
}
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

    link = std::make_unique<InterInstanceLink> (static_cast<LinkHost&> (*this));
    link->startListening();
    startTimer (link->settings.connectPeriodMs);
}

LirnAudioProcessor::~LirnAudioProcessor()
{
    stopTimer();

    // The link goes first, so no connection calls back into a processor being taken apart.
    link.reset();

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

        if (copyLeft)
            std::copy (left, left + numSamples, right);

        // On a mono bus the noise wins over the loop.
        if (monoNoise)
            for (int i = 0; i < numSamples; ++i)
                left[i] = leftPink->process();

        // The effect runs over each stretch of the block that A/B switching leaves processed.
        const auto processRun = [&] (int start, int end)
        {
            if (end <= start || effect <= 0)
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

    if (isMaster.load())
        link->connectTick (getSlaveCount());
}

//==============================================================================
int LirnAudioProcessor::getSlaveCount() const
{
    const float v = valueOf (numslaves);
    return v > 0.99f ? 0 : juce::jmax (0, roundedTimes (numslaves, 9.0));
}

int LirnAudioProcessor::getChannel() const
{
    return roundedTimes (channelid, 9.0);
}

void LirnAudioProcessor::sendMesssages (const float* values)
{
    if (values == nullptr || ! isMaster.load())
        return;

    link->send (LinkMessage::fromArray (values));
}

void LirnAudioProcessor::receiveLinkMessage (const LinkMessage& message)
{
    const LinkInstance me { getChannel(), roundedTimes (difficulty, 9.0), abMode.load() };
    const auto receipt = linkReceiver.receive (message, me, *leftFilter, *rightFilter);

    if (! receipt.accepted)
        return;

    lastMessageNumber = linkReceiver.getLastMessageNumber();
    const auto& stored = linkReceiver.getLastMessage();
    std::copy (stored.values.begin(), stored.values.end(), lastMessage);

    applyLinkReceipt (receipt);
}

void LirnAudioProcessor::applyLinkReceipt (const LinkReceipt& receipt)
{
    juce::AudioParameterFloat* const optionCodes[] = { option1, option2, option3, option4 };
    juce::AudioParameterFloat* const optionValues[] = { option1Value, option2Value, option3Value, option4Value };

    for (size_t k = 0; k < receipt.options.size(); ++k)
    {
        if (const auto& write = receipt.options[k])
        {
            setNotifying (optionCodes[k], static_cast<float> (write->code) / 16.0f);
            setNotifying (optionValues[k], write->value / 100000.0f);
        }
    }

    if (receipt.activeEffect)
        activeEffect = *receipt.activeEffect;

    if (receipt.filterCode)
        setNotifying (filter, static_cast<float> (*receipt.filterCode) / 16.0f);

    if (receipt.masterDiff)
        MasterDiff = *receipt.masterDiff;

    if (receipt.abMode)
    {
        abMode = *receipt.abMode;
        setNotifying (abInterval, static_cast<float> (*receipt.abMode) / 10000.0f);
        resetABSwitching();
    }

    if (receipt.debugLevel)
        debugLevel = *receipt.debugLevel;
}

bool LirnAudioProcessor::hasActiveEditor()
{
    // getActiveEditor holds the framework's editor lock only while it reads the pointer.
    return getActiveEditor() != nullptr;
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

//==============================================================================
// The exercise presets are offered only to hosts of the VST (version 2) program interface.
int LirnAudioProcessor::getNumPrograms()
{
    return wrapperType == wrapperType_VST ? kNumExercisePresets : 1;
}

int LirnAudioProcessor::getCurrentProgram() { return currentProgram; }

void LirnAudioProcessor::setCurrentProgram (int index)
{
    currentProgram = index;
    const auto change = applyExercisePreset (index, *this);

    if (change.inRange)
    {
        setNotifying (schema, static_cast<float> (change.exercise) / 9.0f);
        setNotifying (difficulty, 1.0f / 9.0f);
    }

    // The engines are not touched: the editor draws the next question with the new settings.
    if (hasActiveEditor())
        editorFlags.flagPreset (Questions, change.exercise, change.subScheme);
}

const juce::String LirnAudioProcessor::getProgramName (int index) { return getExercisePresetName (index); }
void LirnAudioProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
void LirnAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The open tab is copied into TabSelected here once the quiz editor exists.
    PluginStateData state;
    state.quiz = *this;

    auto& p = state.parameters;
    p.channelid = valueOf (channelid);
    p.numslaves = valueOf (numslaves);
    p.difficulty = valueOf (difficulty);
    p.schema = valueOf (schema);
    p.abInterval = valueOf (abInterval);
    p.filter = valueOf (filter);

    const juce::AudioParameterFloat* const codes[] = { option1, option2, option3, option4 };
    const juce::AudioParameterFloat* const values[] = { option1Value, option2Value, option3Value, option4Value };
    const auto engine = leftFilter->getSetup();

    for (int k = 0; k < 4; ++k)
    {
        p.option[k] = valueOf (codes[k]);
        p.optionValue[k] = valueOf (values[k]);
        // The parameters' 0.01 step loses the exact codes and values; the blob keeps them too.
        state.exact.optionCode[k] = engine.optionCode[k];
        state.exact.optionValue[k] = engine.optionValue[k];
    }

    state.exact.abMode = abMode.load();
    writePluginState (state, destData);
}

void LirnAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    PluginStateData state;
    state.quiz = *this; // fields a blob does not carry keep their values

    if (! readPluginState (data, sizeInBytes, state))
        return;

    static_cast<QuizState&> (*this) = state.quiz;

    const auto& p = state.parameters;
    setNotifying (channelid, p.channelid);
    isMaster = roundedTimes (channelid, 9.0) == 9;

    if (! isMaster.load())
        link->disconnectAll();

    setNotifying (numslaves, p.numslaves);
    setNotifying (difficulty, p.difficulty);
    setNotifying (schema, p.schema);
    setNotifying (abInterval, p.abInterval);
    setNotifying (filter, p.filter);

    juce::AudioParameterFloat* const codes[] = { option1, option2, option3, option4 };
    juce::AudioParameterFloat* const values[] = { option1Value, option2Value, option3Value, option4Value };
    for (int k = 0; k < 4; ++k)
    {
        setNotifying (codes[k], p.option[k]);
        setNotifying (values[k], p.optionValue[k]);
    }

    // The standalone program stays the master: channel 9, no slaves, Easy.
    if (wrapperType == wrapperType_Standalone)
    {
        setNotifying (channelid, 1.0f);
        setNotifying (numslaves, 0.0f);
        setNotifying (difficulty, 1.0f / 9.0f);
    }

    // Only the first restore after construction prepares the engines and the switching; the
    // effect is heard from the next question on.
    if (applyStateOnLoad)
    {
        applyStateOnLoad = false;
        const auto load = engineLoadFor (state);
        loadEngine (*leftFilter, load);
        loadEngine (*rightFilter, load);
        abMode = load.abMode;
        resetABSwitching();
    }

    if (hasActiveEditor())
        editorFlags.reloadPending = true;
}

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
