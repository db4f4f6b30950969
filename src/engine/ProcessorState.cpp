#include "engine/PluginProcessor.h"
#include "engine/state/StateBlob.h"

//==============================================================================
// The saved state: captured and restored on the message thread, handed across threads when a
// host saves or restores from another one.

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
    // A state never restores the choices that the exercise table keeps out of a restore.
    auto quiz = state.quiz;
    for (const auto& row : lirn::getExercises())
        if (row.restore == lirn::ChoicesRestore::never)
            quiz.choicesOf (row.exercise) = choicesOf (row.exercise);
    static_cast<QuizState&> (*this) = quiz;

    // The restored score belongs to the restored exercise, which asks a question of its own.
    keptLesson.exercise = getExercise();
    questionInForce.end();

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
