#include "engine/ProcessorTestSupport.h"
#include "engine/link/LinkMessageBuilders.h"
#include "engine/link/LinkTestSupport.h"
#include "engine/state/Presets.h"
#include "engine/state/StateBlob.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <optional>
#include <thread>

namespace
{
using namespace lirntest;

void setParameter (juce::AudioParameterFloat* p, float value)
{
    p->setValueNotifyingHost (value);
}

float stored (juce::AudioProcessorParameter* p)
{
    return p->getValue();
}

juce::MemoryBlock blobOf (const PluginStateData& s)
{
    juce::MemoryBlock block;
    writePluginState (s, block);
    return block;
}

void restore (LirnAudioProcessor& p, const juce::MemoryBlock& blob)
{
    p.setStateInformation (blob.getData(), (int) blob.getSize());
}

/** A question addressed to channel 9 with two option pairs, as the master's editor sends it. */
LinkMessage questionToMaster (float number, int type, int code1, float value1, int code2, float value2)
{
    auto m = blankLinkMessage (LinkMessageType::question, number);
    m[LinkField::masterChannel] = 1.0f;
    m[LinkField::effectType] = (float) type;
    m[LinkField::code] = 1.0f;
    m[LinkField::firstOption] = value1;
    m[LinkField::firstOption + 1] = (float) code1;
    m[LinkField::firstOption + 2] = value2;
    m[LinkField::firstOption + 3] = (float) code2;
    return m;
}

/** Hands a message to the processor as its link connection would. */
void deliver (LirnAudioProcessor& p, const LinkMessage& m)
{
    static_cast<LinkHost&> (p).receiveLinkMessage (m, 1);
}
} // namespace

TEST (ProcessorState, RoundTripIntoAFreshProcessor)
{
    PreparedProcessor source (2, 2, 44100.0, 64), target (2, 2, 44100.0, 64);
    source->Attempts = 12;
    source->CorrectResponses = 7;
    source->choicesOf (ExerciseSchema::gain).scheme = 1003;
    source->ChannelEnabled[4] = 0;
    setParameter (source->channelid, 9.0f / 9.0f);
    setParameter (source->schema, 5.0f / 9.0f);
    source->abMode = 4005;
    deliver (*source, questionToMaster (1.0f, FilterType::coreOperation, OptionCode::useDifficultyTable, (float) CoreProcessId::combFilter, 1, -7.25f));

    juce::MemoryBlock blob;
    source->getStateInformation (blob);
    restore (*target, blob);

    EXPECT_EQ (target->Attempts, 12);
    EXPECT_EQ (target->CorrectResponses, 7);
    EXPECT_EQ (target->choicesOf (ExerciseSchema::gain).scheme, 1003);
    EXPECT_EQ (target->ChannelEnabled[4], 0);
    EXPECT_TRUE (target->isMaster.load());
    EXPECT_EQ (target->getChannel(), 9);
    EXPECT_NEAR (stored (target->schema), 5.0f / 9.0f, 0.006f);
    // The exact A/B code and option values survive, which the 0.01 parameter step alone would lose.
    EXPECT_EQ (target->abMode.load(), 4005);
    EXPECT_EQ (target->leftFilter->getSetup().optionValue[0], (float) CoreProcessId::combFilter);
    EXPECT_EQ (target->leftFilter->getSetup().optionCode[0], OptionCode::useDifficultyTable);
    EXPECT_EQ (target->rightFilter->getSetup().optionValue[1], -7.25f);
    EXPECT_EQ (target->activeEffect.load(), 0); // heard only from the next question

    // A second restore changes fields and parameters but leaves the engines alone.
    target->leftFilter->setOption1 (1.0f, 5);
    restore (*target, blob);
    EXPECT_EQ (target->leftFilter->getSetup().optionValue[0], 1.0f);
}

TEST (ProcessorState, SaveReopenSaveGivesTheSameState)
{
    // A host compares state chunks to tell whether a project changed: a state restored into a
    // new processor and saved again, with nothing done in between, must be the same bytes.
    struct Case
    {
        const char* what;
        std::function<void (LirnAudioProcessor&)> prepare;
    };

    const Case cases[] {
        { "no question yet", [] (LirnAudioProcessor&) {} },
        { "after a question", [] (LirnAudioProcessor& p)
          { deliver (p, questionToMaster (1.0f, FilterType::delay, 2, 64.0f, 1, -6.0f)); } },
        { "a core question under the table code", [] (LirnAudioProcessor& p)
          { deliver (p, questionToMaster (1.0f, FilterType::coreOperation, OptionCode::useDifficultyTable, (float) CoreProcessId::combFilter, 0, 0.0f)); } },
        { "the host moved an option after the question", [] (LirnAudioProcessor& p)
          {
              deliver (p, questionToMaster (1.0f, FilterType::delay, 2, 64.0f, 1, -6.0f));
              setParameter (p.option1, 5.0f / 16.0f);
          } },
        { "option values beyond what the effect takes", [] (LirnAudioProcessor& p)
          {
              setParameter (p.filter, (float) FilterType::gain / 16.0f);
              setParameter (p.option1Value, 0.12f);
              setParameter (p.option4Value, 0.99f);
          } },
    };

    const auto textOf = [] (const juce::MemoryBlock& blob)
    { return juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9); };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PreparedProcessor source (2, 2, 44100.0, 64);

        // As a host leaves them once it has set them: a fresh processor's defaults are exact,
        // every value set since sits on the parameters' 0.01 step, a restore's too.
        for (auto* parameter : source->getParameters())
            parameter->setValueNotifyingHost (parameter->getValue());
        setParameter (source->channelid, 1.0f);
        c.prepare (*source);

        juce::MemoryBlock saved;
        source->getStateInformation (saved);

        // Reopened twice over: each new processor saves what it restored.
        for (int reopen = 1; reopen <= 2; ++reopen)
        {
            PreparedProcessor reopened (2, 2, 44100.0, 64);
            restore (*reopened, saved);

            juce::MemoryBlock savedAgain;
            reopened->getStateInformation (savedAgain);
            EXPECT_EQ (textOf (savedAgain), textOf (saved)) << "reopen " << reopen;
            EXPECT_TRUE (savedAgain == saved) << "reopen " << reopen;
            saved = savedAgain;
        }
    }
}

TEST (ProcessorState, DamagedBlobsChangeNothing)
{
    PreparedProcessor source (2, 2, 44100.0, 64), target (2, 2, 44100.0, 64);
    source->Attempts = 99;
    juce::MemoryBlock blob;
    source->getStateInformation (blob);

    const std::vector<juce::MemoryBlock> damaged = {
        juce::MemoryBlock (blob.getData(), blob.getSize() / 2),
        juce::MemoryBlock ("not a state at all", 18),
        juce::MemoryBlock(),
    };

    for (const auto& bad : damaged)
    {
        target->setStateInformation (bad.getData(), (int) bad.getSize());
        EXPECT_EQ (target->Attempts, 0);
        EXPECT_FALSE (target->isMaster.load());
    }

    // Still the first restore: a good blob afterwards loads the engines.
    restore (*target, blob);
    EXPECT_EQ (target->Attempts, 99);
}

TEST (ProcessorState, ExactValuesCountOnlyWhileTheyAgreeWithTheirParameters)
{
    struct Case
    {
        const char* what;
        float option1, option1Value;     // stored parameter values
        std::optional<int> exactCode;    // ExactOption1Code
        std::optional<float> exactValue; // ExactOption1Value
        float abInterval;                // stored parameter value
        std::optional<int> exactABMode;  // ExactABMode
        int expectedCode, expectedMode;  // what the engines and the switching load
        float expectedValue;
        int expectedShown; // the A/B code the window takes
    };

    const Case cases[] {
        { "agreeing: code 34 saturates, 11 snaps to 0", 1.0f, 0.0f, 34, 11.0f, 0.40f, 4003, 34, 4003, 11.0f, 4003 },
        { "agreeing: 1234.5 lies in the 0.01 step", 0.06f, 0.01f, 1, 1234.5f, 0.40f, 4005, 1, 4005, 1234.5f, 4005 },
        { "host moved the code since the question", 0.31f, 0.0f, 0, 0.0f, 0.40f, 4001, 5, 4001, 0.0f, 4001 },
        { "host moved the value since the question", 0.06f, 0.44f, 1, 250.0f, 0.40f, 4002, 1, 4002, 44000.0f, 4002 },
        { "host moved the A/B mode since", 0.0f, 0.0f, 0, 0.0f, 0.0f, 4003, 0, 4001, 0.0f, 0 },
        { "no exact values: the parameters decide", 0.31f, 0.02f, std::nullopt, std::nullopt, 0.40f, std::nullopt, 5, 4001, 2000.0f, 4001 },
        { "a code beside the 0.01 grid snaps as any host value does", 0.0f, 0.0f, std::nullopt, std::nullopt, 0.4004f, std::nullopt, 0, 4001, 0.0f, 4001 },
        { "exact values of another step", 0.0f, 0.0f, 16, 1.0e30f, 0.40f, 17, 0, 4001, 0.0f, 4001 },
    };

    for (const auto& c : cases)
    {
        PluginStateData s;
        s.parameters.option[0] = c.option1;
        s.parameters.optionValue[0] = c.option1Value;
        s.parameters.abInterval = c.abInterval;
        s.exact.optionCode[0] = c.exactCode;
        s.exact.optionValue[0] = c.exactValue;
        s.exact.abMode = c.exactABMode;

        PreparedProcessor p (2, 2, 48000.0, 64);
        restore (*p, blobOf (s));

        const auto setup = p->leftFilter->getSetup();
        EXPECT_EQ (setup.optionCode[0], c.expectedCode) << c.what;
        EXPECT_FLOAT_EQ (setup.optionValue[0], c.expectedValue) << c.what;
        EXPECT_EQ (p->rightFilter->getSetup().optionCode[0], c.expectedCode) << c.what;
        EXPECT_EQ (p->abMode.load(), c.expectedMode) << c.what;
        // The parameters hold what the blob stored, and the window shows the mode in force.
        EXPECT_NEAR (stored (p->option1), c.option1, 1e-6f) << c.what;
        EXPECT_EQ (p->getABModeCode(), c.expectedShown) << c.what;
    }
}

TEST (ProcessorState, ExtremeValuesInABlobAreBoundedBeforeTheyReachTheEngines)
{
    struct Case
    {
        int type, code;
        float value;
        bool bounded;
    };

    // A gain of 1e30 dB, a delay of -1e30 ms, an equaliser frequency of 1e30 Hz: each agrees
    // with a saturated parameter, so the exact value is used. The gain and the delay are bounded
    // on their way in; the frequency has a meaning as it is (a ring length) and only the peak
    // design bounds it.
    for (const auto& c : { Case { FilterType::gain, 1, 1.0e30f, true }, Case { FilterType::delay, 2, -1.0e30f, true }, Case { FilterType::equaliser, 4, 1.0e30f, false } })
    {
        PluginStateData s;
        s.parameters.filter = (float) c.type / 16.0f;
        s.parameters.option[0] = (float) c.code / 16.0f;
        s.parameters.optionValue[0] = c.value > 0.0f ? 1.0f : 0.0f;
        s.exact.optionCode[0] = c.code;
        s.exact.optionValue[0] = c.value;

        PreparedProcessor p (2, 2, 48000.0, 256);
        restore (*p, blobOf (s));
        EXPECT_TRUE (std::isfinite (p->leftFilter->getSetup().optionValue[0])) << c.type;
        if (c.bounded)
            EXPECT_LT (std::abs (p->leftFilter->getSetup().optionValue[0]), 1.0e6f) << c.type;
        else
            EXPECT_EQ (p->leftFilter->getSetup().optionValue[0], c.value) << c.type;

        p->activeEffect = c.type;
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int block = 0; block < 20; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, std::sin (0.05f * (float) (block * 256 + i)));
            p->processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    ASSERT_LE (std::abs (buffer.getSample (ch, i)), 64.0f) << c.type;
        }
    }
}

TEST (ProcessorState, HostChangesAfterTheLastQuestionSurviveASave)
{
    PreparedProcessor source (2, 2, 48000.0, 64), target (2, 2, 48000.0, 64);
    setParameter (source->channelid, 1.0f);
    deliver (*source, questionToMaster (1.0f, FilterType::delay, 2, 64.0f, 1, -6.0f));

    // The host moves Option1 and Option3 after the question, as automation or a preset would.
    setParameter (source->option1, 5.0f / 16.0f);
    setParameter (source->option3, 7.0f / 16.0f);

    juce::MemoryBlock blob;
    source->getStateInformation (blob);
    restore (*target, blob);

    const auto setup = target->leftFilter->getSetup();
    EXPECT_EQ (setup.optionCode[0], 5); // the host's value, not the question's 2
    EXPECT_EQ (setup.optionCode[2], 7); // never part of a question
    EXPECT_EQ (setup.optionCode[1], 1); // unchanged since the question: the exact value
    EXPECT_EQ (setup.optionValue[1], -6.0f);
}

TEST (ProcessorState, SavedDuringASoloTheQuestionsValuesAreKept)
{
    PreparedProcessor source (2, 2, 48000.0, 64), target (2, 2, 48000.0, 64);
    setParameter (source->channelid, 1.0f);
    deliver (*source, questionToMaster (1.0f, FilterType::gain, 1, -10.0f, 0, 0.0f));

    // The student auditions another answer on this channel while the host saves.
    auto solo = blankLinkMessage (LinkMessageType::soloAudition, 2.0f);
    solo[LinkField::soloOn] = 1.0f;
    solo[LinkField::soloValue] = -40.0f;
    solo[LinkField::soloChannel] = 9.0f;
    solo[LinkField::soloType] = (float) kLinkSoloOption1;
    deliver (*source, solo);
    ASSERT_EQ (source->leftFilter->getSetup().optionValue[0], -40.0f);

    juce::MemoryBlock blob;
    source->getStateInformation (blob);
    restore (*target, blob);
    EXPECT_EQ (target->leftFilter->getSetup().optionValue[0], -10.0f);
}

TEST (ProcessorState, ABModeFollowsTheRateTheHostGivesAfterARestore)
{
    struct Case
    {
        int mode;
        int expectedInterval; // at 48 kHz
    };

    for (const auto& c : { Case { 4003, 96000 }, Case { 4005, 384000 }, Case { 4002, 48000 } })
    {
        PluginStateData s;
        s.parameters.abInterval = 0.40f;
        s.exact.abMode = c.mode;

        // The wrappers restore before the host prepares: no rate is known yet.
        ScopedPreferencesFolder prefs;
        LirnAudioProcessor p;
        restore (p, blobOf (s));
        EXPECT_EQ (p.abMode.load(), c.mode);
        EXPECT_EQ (p.abIntervalSamples.load(), 0);

        p.setPlayConfigDetails (2, 2, 48000.0, 64);
        p.prepareToPlay (48000.0, 64);
        EXPECT_EQ (p.abIntervalSamples.load(), c.expectedInterval) << c.mode;

        // A rate change while the mode is set restarts the switching at the new rate; a block
        // size change alone leaves it running.
        p.abCounter = 1000;
        p.prepareToPlay (48000.0, 128);
        EXPECT_EQ (p.abCounter.load(), 1000) << c.mode;
        p.setPlayConfigDetails (2, 2, 96000.0, 64);
        p.prepareToPlay (96000.0, 64);
        EXPECT_EQ (p.abIntervalSamples.load(), 2 * c.expectedInterval) << c.mode;

        // The parameter, the mode in force and what the window shows agree.
        EXPECT_EQ (p.getABModeCode(), c.mode);
        EXPECT_EQ (LirnParameter::stepOf (c.mode / 10000.0), LirnParameter::stepOf (stored (p.abInterval)));
    }

    // A slave told a mode before the host prepares switches once the rate is known.
    ScopedPreferencesFolder prefs;
    LirnAudioProcessor late;
    deliver (late, linkMessageToAll (LinkMessageType::abMode, 4004, 1.0f));
    EXPECT_EQ (late.abIntervalSamples.load(), 0);
    late.setPlayConfigDetails (2, 2, 44100.0, 64);
    late.prepareToPlay (44100.0, 64);
    EXPECT_EQ (late.abIntervalSamples.load(), 3 * 44100);
}

TEST (ProcessorState, ParameterCodesRoundHalvesAwayFromZero)
{
    PreparedProcessor p (2, 2, 48000.0, 64);
    // 9 x 0.5 = 4.5: channel, slave count and difficulty 5, not 4 (a tie to even would give
    // Follow Master for the difficulty).
    setParameter (p->channelid, 0.5f);
    setParameter (p->numslaves, 0.5f);
    setParameter (p->difficulty, 0.5f);
    EXPECT_EQ (p->getChannel(), 5);
    EXPECT_EQ (p->getSlaveCount(), 5);
    EXPECT_EQ (p->getDifficultyCode(), 5);

    // A difficulty of 5 is no "Follow Master": a question is applied at the value sent only
    // for 4; 5 is handed to the engines as it stands.
    setParameter (p->channelid, 1.0f);
    deliver (*p, questionToMaster (1.0f, FilterType::gain, 0, 0.0f, 0, 0.0f));
    EXPECT_EQ (p->MasterDiff, 5);

    EXPECT_EQ (LirnParameter::codeOf (LirnParameter::filter, 0.40625f), 7); // 6.5 -> 7
}

TEST (ProcessorState, SlaveCountAboveNinetyNineHundredthsIsNone)
{
    struct Case
    {
        float value;
        int expected;
    };

    for (const auto& c : { Case { 1.0f, 0 }, Case { 0.995f, 0 }, Case { 0.99f, 8 }, Case { 8.0f / 9.0f, 8 }, Case { 0.0f, 0 }, Case { 3.0f / 9.0f, 3 } })
        EXPECT_EQ (LirnParameter::slaveCountOf (c.value), c.expected) << c.value;
}

TEST (ProcessorState, StandaloneStaysAnEasyMasterAfterEveryRestore)
{
    ScopedPreferencesFolder prefs;
    LirnAudioProcessor slaveInstance;
    setParameter (slaveInstance.channelid, 4.0f / 9.0f);
    setParameter (slaveInstance.numslaves, 3.0f / 9.0f);
    setParameter (slaveInstance.difficulty, 3.0f / 9.0f);
    juce::MemoryBlock slaveBlob;
    slaveInstance.getStateInformation (slaveBlob);

    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    LirnAudioProcessor standalone;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    // Before any saved state the standalone program is not yet the master.
    EXPECT_FALSE (standalone.isMaster.load());

    // A state that names channel 4: the master role follows the stored channel, then the
    // standalone program forces channel 9, no slaves and Easy.
    restore (standalone, slaveBlob);
    EXPECT_FALSE (standalone.isMaster.load());
    EXPECT_EQ (standalone.getChannel(), 9);
    EXPECT_EQ (standalone.getSlaveCount(), 0);
    EXPECT_NEAR (stored (standalone.difficulty), 1.0f / 9.0f, 0.006f);

    // The first restore loads the engines with Easy, not with the blob's Hard.
    EXPECT_EQ (standalone.leftFilter->getSetup().difficulty, DifficultyCode::easy);
    EXPECT_EQ (standalone.rightFilter->getSetup().difficulty, DifficultyCode::easy);

    // What it saves names channel 9, so its next start makes it the master.
    juce::MemoryBlock ownBlob;
    standalone.getStateInformation (ownBlob);
    restore (standalone, ownBlob);
    EXPECT_TRUE (standalone.isMaster.load());
}

TEST (ProcessorState, ARestoreOnAHostThreadReachesTheQuizStateOnTheMessageThread)
{
    PreparedProcessor source (2, 2, 48000.0, 64), target (2, 2, 48000.0, 64);
    source->Attempts = 42;
    source->CorrectResponses = 40;
    source->choicesOf (ExerciseSchema::equaliserFrequency).scheme = 1004;
    juce::MemoryBlock blob;
    source->getStateInformation (blob);

    // The host restores on its own thread while the message thread keeps writing the quiz
    // state, as the editor does on every answer.
    std::atomic<bool> restored { false };
    std::thread host ([&]
                      {
                          restore (*target, blob);
                          restored = true; });

    int answers = 0;
    while (! restored.load())
    {
        target->Attempts = ++answers;
        juce::dispatchNextMessageOnSystemQueue (true);
    }
    host.join();

    // A save from a host thread before the hand-over is the restored state.
    juce::MemoryBlock early;
    std::thread saver ([&]
                       { target->getStateInformation (early); });
    saver.join();

    PluginStateData seen;
    ASSERT_TRUE (readPluginState (early.getData(), (int) early.getSize(), seen));
    EXPECT_EQ (seen.quiz.Attempts, 42);

    // Attempts may have been written again after the hand-over; the other fields were not.
    ASSERT_TRUE (pumpUntil ([&]
                            { return target->choicesOf (ExerciseSchema::equaliserFrequency).scheme == 1004; }));
    EXPECT_EQ (target->CorrectResponses, 40);

    // Later saves from a host thread see what the message thread wrote since.
    target->Attempts = 43;
    juce::MemoryBlock later;
    std::atomic<bool> saved { false };
    std::thread laterSaver ([&]
                            {
                                target->getStateInformation (later);
                                saved = true; });
    ASSERT_TRUE (pumpUntil ([&]
                            { return saved.load(); }));
    laterSaver.join();
    ASSERT_TRUE (readPluginState (later.getData(), (int) later.getSize(), seen));
    EXPECT_EQ (seen.quiz.Attempts, 43);
}

TEST (ProcessorPrograms, PresetsOnlyThroughTheVst2ProgramInterface)
{
    PreparedProcessor p (2, 2, 44100.0, 64);
    EXPECT_EQ (p->getNumPrograms(), 1); // neither VST3 nor the standalone offers them
    EXPECT_EQ (p->getProgramName (0), juce::String (getExercisePresetName (0)));
    EXPECT_EQ (p->getProgramName (40), juce::String());

    p->setCurrentProgram (3);
    EXPECT_EQ (p->getCurrentProgram(), 3);
    EXPECT_NEAR (stored (p->schema), getExercisePreset (3)->exercise / 9.0f, 0.006f);
    EXPECT_NEAR (stored (p->difficulty), 1.0f / 9.0f, 0.006f);
    EXPECT_EQ (p->Questions, getExercisePreset (3)->questions);
    EXPECT_FALSE (p->editorFlags.presetPending.load()); // no editor open: nothing flagged

    p->setCurrentProgram (77);
    EXPECT_EQ (p->getCurrentProgram(), 77);
    EXPECT_EQ (p->Questions, 10);

    // Under the VST2 wrapper all forty are offered.
    ScopedPreferencesFolder prefs;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST);
    LirnAudioProcessor vst2;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    EXPECT_EQ (vst2.getNumPrograms(), kNumExercisePresets);
}

TEST (ProcessorEditorFlags, ARestoreAndAPresetReachAnOpenEditor)
{
    PreparedProcessor source (2, 2, 44100.0, 64), p (2, 2, 44100.0, 64);
    juce::MemoryBlock blob;
    source->getStateInformation (blob);

    // Nothing is flagged while no editor is open.
    restore (*p, blob);
    EXPECT_FALSE (p->editorFlags.reloadPending.load());

    std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    p->editorFlags.clear();

    restore (*p, blob);
    EXPECT_TRUE (p->editorFlags.reloadPending.load());

    p->setCurrentProgram (12);
    int questions = 0, schema = 0, subScheme = 0;
    ASSERT_TRUE (p->editorFlags.takePreset (questions, schema, subScheme));
    EXPECT_EQ (questions, getExercisePreset (12)->questions);
    EXPECT_EQ (schema, getExercisePreset (12)->exercise);
    EXPECT_EQ (subScheme, getExercisePreset (12)->subScheme);
    EXPECT_FALSE (p->editorFlags.takePreset (questions, schema, subScheme)); // taken once

    p->editorBeingDeleted (editor.get());
    editor.reset();
}
