#include "engine/PluginProcessor.h"

#include "engine/HumSample.h"
#include "engine/state/Preferences.h"
#include "engine/state/Presets.h"
#include "engine/state/StateBlob.h"

#include <ctime>
#include <new>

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

    hostIntegration = createHostIntegration (*this);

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

    for (int i = 0; i < LirnParameter::count; ++i)
    {
        const auto& row = LirnParameter::row (static_cast<LirnParameter::Index> (i));
        parameterList[(size_t) i] = add (row.id, row.name, standalone ? row.standaloneDefault : row.defaultValue);
    }

    using P = LirnParameter::Index;
    difficulty = parameterAt (P::difficulty);
    schema = parameterAt (P::schema);
    channelid = parameterAt (P::channelid);
    numslaves = parameterAt (P::numslaves);
    abInterval = parameterAt (P::abInterval);
    filter = parameterAt (P::filter);
    option1 = parameterAt (P::option1);
    option2 = parameterAt (P::option2);
    option3 = parameterAt (P::option3);
    option4 = parameterAt (P::option4);
    option1Value = parameterAt (P::option1Value);
    option2Value = parameterAt (P::option2Value);
    option3Value = parameterAt (P::option3Value);
    option4Value = parameterAt (P::option4Value);
}

float LirnAudioProcessor::getParameterValue (LirnParameter::Index index) const noexcept
{
    // The float parameter keeps its own getValue private.
    return static_cast<const juce::AudioProcessorParameter*> (parameterAt (index))->getValue();
}

void LirnAudioProcessor::setParameterNotifying (LirnParameter::Index index, float value)
{
    auto* base = static_cast<juce::AudioProcessorParameter*> (parameterAt (index));
    base->setValue (value);
    base->sendValueChangedMessageToListeners (base->getValue());
}

int LirnAudioProcessor::getABModeCode() const noexcept
{
    const int mode = abMode.load();
    if (LirnParameter::agreesWith (LirnParameter::abInterval, mode, getParameterValue (LirnParameter::abInterval)))
        return mode;
    return getParameterCode (LirnParameter::abInterval);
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

void LirnAudioProcessor::timerCallback()
{
    releaseRetiredLoops();

    if (isMaster.load())
        link->connectTick (getSlaveCount());
}

//==============================================================================
void LirnAudioProcessor::sendMesssages (const float* values)
{
    if (values == nullptr || ! isMaster.load())
        return;

    link->send (LinkMessage::fromArray (values));
}

void LirnAudioProcessor::receiveLinkMessage (const LinkMessage& message)
{
    const LinkInstance me { getChannel(), getDifficultyCode(), abMode.load() };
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
    for (int k = 0; k < (int) receipt.options.size(); ++k)
    {
        if (const auto& write = receipt.options[(size_t) k])
        {
            setParameterCode (LirnParameter::optionCode (k), write->code);
            setParameterCode (LirnParameter::optionValue (k), write->value);

            const std::lock_guard<std::mutex> lock (questionValuesLock);
            questionValues.optionCode[k] = write->code;
            questionValues.optionValue[k] = write->value;
        }
    }

    if (receipt.activeEffect)
        activeEffect = *receipt.activeEffect;

    if (receipt.filterCode)
        setParameterCode (LirnParameter::filter, *receipt.filterCode);

    if (receipt.masterDiff)
        MasterDiff = *receipt.masterDiff;

    if (receipt.abMode)
    {
        abMode = *receipt.abMode;
        setParameterCode (LirnParameter::abInterval, *receipt.abMode);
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
    return createLirnEditor (*this, editorCount);
}

void LirnAudioProcessor::setIHostApplication (Steinberg::FUnknown* host)
{
    if (hostIntegration != nullptr)
        hostIntegration->setHostContext (host);
}

bool LirnAudioProcessor::hasEditor() const { return true; }

//==============================================================================
// The exercise presets are offered only to hosts of the VST (version 2) program interface, a
// wrapper this build does not make (common/DormantFeatures.h).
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
        setParameterCode (LirnParameter::schema, change.exercise);
        setParameterCode (LirnParameter::difficulty, DifficultyCode::easy);
    }

    // The engines are not touched: the editor draws the next question with the new settings.
    if (hasActiveEditor())
        editorFlags.flagPreset (Questions, change.exercise, change.subScheme);
}

const juce::String LirnAudioProcessor::getProgramName (int index) { return getExercisePresetName (index); }
void LirnAudioProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
PluginStateData LirnAudioProcessor::captureState()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    PluginStateData state;
    state.quiz = *this;

    // The open tab travels with the state.
    if (auto* editor = dynamic_cast<const OpenTabSource*> (getActiveEditor()))
        state.quiz.TabSelected = editor->getOpenTabIndex();

    state.parameters = currentParameters();

    {
        // The question's own values, not an audition that may be playing now.
        const std::lock_guard<std::mutex> lock (questionValuesLock);
        state.exact = questionValues;
    }

    state.exact.abMode = abMode.load();
    return state;
}

void LirnAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        const auto state = captureState();
        {
            const std::lock_guard<std::mutex> lock (stateLock);
            stateSnapshot = state;
        }
        writePluginState (state, destData);
        return;
    }

    // Another thread, as a VST3 host on Linux calls before it opens the window (the plug-in's
    // message thread is then its own). The quiz state is the message thread's: a restore still
    // on its way there is the newest; otherwise the message thread makes a fresh copy, or,
    // when it does not answer in time, the last copy it made stands. The parameters are read
    // as they are now.
    std::optional<PluginStateData> state;
    {
        const std::lock_guard<std::mutex> lock (stateLock);
        state = pendingRestore;
    }

    if (! state)
    {
        auto done = std::make_shared<juce::WaitableEvent>();
        juce::MessageManager::callAsync ([self = selfReference, done]
                                         {
                                             if (auto* processor = self.get())
                                             {
                                                 const auto copy = processor->captureState();
                                                 const std::lock_guard<std::mutex> lock (processor->stateLock);
                                                 processor->stateSnapshot = copy;
                                             }
                                             done->signal(); });
        done->wait (500);

        const std::lock_guard<std::mutex> lock (stateLock);
        state = stateSnapshot ? stateSnapshot : std::optional<PluginStateData> (PluginStateData {});
        state->exact.abMode = abMode.load();
    }

    state->parameters = currentParameters();
    writePluginState (*state, destData);
}

StateParameters LirnAudioProcessor::currentParameters() const
{
    using P = LirnParameter::Index;
    StateParameters p;
    p.channelid = getParameterValue (P::channelid);
    p.numslaves = getParameterValue (P::numslaves);
    p.difficulty = getParameterValue (P::difficulty);
    p.schema = getParameterValue (P::schema);
    p.abInterval = getParameterValue (P::abInterval);
    p.filter = getParameterValue (P::filter);

    for (int k = 0; k < 4; ++k)
    {
        p.option[k] = getParameterValue (LirnParameter::optionCode (k));
        p.optionValue[k] = getParameterValue (LirnParameter::optionValue (k));
    }

    return p;
}

void LirnAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    PluginStateData state;

    {
        // Fields a blob does not carry keep their values (the message thread's, or a restore
        // that is still on its way there).
        const std::lock_guard<std::mutex> lock (stateLock);
        if (pendingRestore)
            state.quiz = pendingRestore->quiz;
        else if (stateSnapshot)
            state.quiz = stateSnapshot->quiz;
    }

    if (juce::MessageManager::existsAndIsCurrentThread())
        state.quiz = *this;

    if (! readPluginState (data, sizeInBytes, state))
        return;

    // The parameters are the framework's and safe from any thread.
    using P = LirnParameter::Index;
    const auto& p = state.parameters;
    setParameterNotifying (P::channelid, p.channelid);
    isMaster = getChannel() == 9;

    setParameterNotifying (P::numslaves, p.numslaves);
    setParameterNotifying (P::difficulty, p.difficulty);
    setParameterNotifying (P::schema, p.schema);
    setParameterNotifying (P::abInterval, p.abInterval);
    setParameterNotifying (P::filter, p.filter);

    for (int k = 0; k < 4; ++k)
    {
        setParameterNotifying (LirnParameter::optionCode (k), p.option[k]);
        setParameterNotifying (LirnParameter::optionValue (k), p.optionValue[k]);
    }

    // The standalone program stays the master: channel 9, no slaves, Easy.
    if (wrapperType == wrapperType_Standalone)
    {
        setParameterCode (P::channelid, 9);
        setParameterNotifying (P::numslaves, 0.0f);
        setParameterCode (P::difficulty, DifficultyCode::easy);
    }

    // From here on the parameters hold what the engines are loaded from.
    state.parameters = currentParameters();

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        applyRestoredState (state);
        return;
    }

    {
        const std::lock_guard<std::mutex> lock (stateLock);
        pendingRestore = state;
    }
    triggerAsyncUpdate();
}

void LirnAudioProcessor::handleAsyncUpdate()
{
    std::optional<PluginStateData> state;
    {
        const std::lock_guard<std::mutex> lock (stateLock);
        state.swap (pendingRestore);
    }

    if (state)
        applyRestoredState (*state);
}

void LirnAudioProcessor::applyRestoredState (const PluginStateData& state)
{
    // A state never restores the mixer pair.
    auto quiz = state.quiz;
    quiz.mixerScheme = mixerScheme;
    quiz.mixerOption2 = mixerOption2;
    static_cast<QuizState&> (*this) = quiz;

    // The restored score belongs to the restored exercise.
    keptLesson.exercise = getExercise();

    if (! isMaster.load())
        link->disconnectAll();

    // Only the first restore after construction prepares the engines and the switching; the
    // effect is heard from the next question on.
    if (applyStateOnLoad)
    {
        applyStateOnLoad = false;
        const auto load = engineLoadFor (state);
        loadEngine (*leftFilter, load);
        loadEngine (*rightFilter, load);

        {
            // The exact values the state carried, and only those: the engines' load of a state
            // without them comes from its parameters, which a save writes back as they were, so
            // saving again gives the state that was restored.
            const std::lock_guard<std::mutex> lock (questionValuesLock);
            for (int k = 0; k < 4; ++k)
            {
                questionValues.optionCode[k] = state.exact.optionCode[k];
                questionValues.optionValue[k] = state.exact.optionValue[k];
            }
        }

        abMode = load.abMode;
        resetABSwitching();
    }

    {
        const std::lock_guard<std::mutex> lock (stateLock);
        stateSnapshot = state;
        stateSnapshot->exact.abMode = abMode.load();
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
