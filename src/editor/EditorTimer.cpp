#include "editor/PluginEditor.h"

#include "engine/PluginProcessor.h"
#include "quiz/LabelTables.h"
#include "quiz/OutgoingMessages.h"
#include "quiz/ResultTexts.h"
#include "tabs/BitDepthTab.h"
#include "tabs/ChannelTab.h"
#include "tabs/CoreTab.h"
#include "tabs/DelayTab.h"
#include "tabs/DistortionTab.h"
#include "tabs/DynamicsTab.h"
#include "tabs/EQTab.h"
#include "tabs/EffectsTab.h"
#include "tabs/GainTab.h"
#include "tabs/QuizTab.h"

namespace
{
void setTextIfChanged (juce::Button& button, const juce::String& text)
{
    if (button.getButtonText() != text)
        button.setButtonText (text);
}

juce::Button* toggleOf (const juce::OwnedArray<juce::Component>& list, int index)
{
    return dynamic_cast<juce::Button*> (list[index]);
}

void setToggle (const juce::OwnedArray<juce::Component>& list, int index, bool on, juce::NotificationType notification)
{
    if (auto* toggle = toggleOf (list, index))
        toggle->setToggleState (on, notification);
}

/** The stored block of an exercise's setting tab, as the processor keeps it. */
struct StoredBlock
{
    int scheme = 0, option2 = 0, option3 = 0, option4 = 0;
    bool hasOptions34 = false;
    bool repostMessage = false;
};

StoredBlock storedBlockOf (const LirnAudioProcessor& p, int exercise)
{
    switch (exercise)
    {
        case ExerciseSchema::whichEffect:
            return { p.fxScheme, p.fxOption2, 0, 0, false, false };
        case ExerciseSchema::gain:
            return { p.gainScheme, p.gainOption2, 0, 0, false, true };
        case ExerciseSchema::delayTime:
            return { p.delayScheme, p.delayOption2, 0, 0, false, true };
        case ExerciseSchema::equaliserFrequency:
            return { p.eqScheme, p.eqOption2, p.eqOption3, p.eqOption4, true, true };
        case ExerciseSchema::coreProperties:
            return { p.coreScheme, p.coreOption2, 0, 0, false, false };
        case ExerciseSchema::compressionRatio:
            return { p.dynamicsScheme, p.dynamicsOption2, p.dynamicsOption3, p.dynamicsOption4, true, true };
        case ExerciseSchema::distortion:
            return { p.distortionScheme, p.distortionOption2, 0, 0, false, true };
        case ExerciseSchema::bitDepth:
            return { p.bitScheme, p.bitOption2, 0, 0, false, true };
        default:
            return {};
    }
}
} // namespace

juce::Component* LirnAudioProcessorEditor::getExerciseTab (int exercise) const
{
    switch (exercise)
    {
        case ExerciseSchema::whichChannel:
        case ExerciseSchema::whichEffect:
            return effectsTab.get();
        case ExerciseSchema::gain:
            return gainTab.get();
        case ExerciseSchema::delayTime:
            return delayTab.get();
        case ExerciseSchema::equaliserFrequency:
            return eqTab.get();
        case ExerciseSchema::coreProperties:
            return coreTab.get();
        case ExerciseSchema::compressionRatio:
            return dynamicsTab.get();
        case ExerciseSchema::distortion:
            return distortionTab.get();
        case ExerciseSchema::bitDepth:
            return bitDepthTab.get();
        default:
            return nullptr;
    }
}

SettingTab* LirnAudioProcessorEditor::getSettingTab (int exercise) const
{
    if (exercise == ExerciseSchema::whichChannel || exercise == ExerciseSchema::whichEffect)
        return nullptr;
    return dynamic_cast<SettingTab*> (getExerciseTab (exercise));
}

//==============================================================================
void LirnAudioProcessorEditor::timerCallback()
{
    // The host's information and the exam check, where a host can give them.
    if (audioProcessor->wrapperType == juce::AudioProcessor::wrapperType_VST3)
        timerTick (audioProcessor->reaperHostInfo);

    // Automatic advance: every advanceInterval ticks, or once at the next tick for -1.
    ++tickCount;

    const int old = advanceCounter;
    advanceCounter = old + 1;
    if (advanceInterval > 0 && old >= advanceInterval)
    {
        advanceCounter = 0;
        handleNext();
    }

    if (advanceInterval == -1 && advanceCounter >= 0)
    {
        advanceInterval = 0;
        advanceCounter = 0;
        handleNext();
    }

    // A red message stays until the next multiple of 96 ticks.
    if (tickCount % 96 == 0 && altMessageShown)
    {
        messageBox.setColour (juce::TextEditor::textColourId, juce::Colours::white);
        messageBox.setFont (juce::Font (11.0f, juce::Font::plain));
        messageBox.setText (mainMsg, true);
        altMsg.clear();
        altMessageShown = false;
    }

    // Next is offered only between questions and while the quiz tab's solo is off.
    if (quizTab != nullptr && quizTab->nextButton != nullptr)
        quizTab->nextButton->setEnabled (! questionActive && ! quizTab->soloOn);

    // The header follows the parameters.
    followParameters();

    // The A/B button shows which half of the switching is playing.
    abPhaseButton.setState (audioProcessor->abPhase.load() ? juce::Button::buttonDown : juce::Button::buttonNormal);

    // After a change of channels, each slave's toggle and bypass follow the processor.
    resyncChannelBypasses();

    // At most one re-application per tick.
    if (audioProcessor->editorFlags.reloadPending.exchange (false))
        reapplyRestoredState();
    else if (audioProcessor->editorFlags.takePreset (presetQuestions, presetSchema, presetSubScheme))
        reapplyPreset();

    // The debug line, or the version text once it is switched off.
    showDebugLine();
}

void LirnAudioProcessorEditor::followParameters()
{
    auto& p = *audioProcessor;
    const int c = p.getChannel();
    const bool master = c == 9;

    setTextIfChanged (channelButton, master ? juce::String ("Master") : juce::String (c));

    if (master)
        setTextIfChanged (slavesButton, juce::String (p.getSlaveCount()));

    setTextIfChanged (difficultyButton, getDifficultyName (p.getDifficultyCode()));

    const int s = p.getExercise();
    if (! master || s == lastSeenSchema)
        return;

    lastSeenSchema = s;
    const bool reloading = p.editorFlags.reloadPending.load();
    const bool flag = reloading || p.editorFlags.presetPending.load();

    // An exercise that a restored state brings comes with its own score: no change to reset.
    if (reloading)
        currentSchema = s;
    restoreExerciseTab (s, flag);

    setTextIfChanged (schemeButton, getSchemeName (s));
    handleSchemeMenu();
}

void LirnAudioProcessorEditor::restoreExerciseTab (int exercise, bool flag)
{
    const auto stored = storedBlockOf (*audioProcessor, exercise);

    if (exercise == ExerciseSchema::whichEffect && effectsTab != nullptr)
    {
        effectsTab->setScheme (stored.scheme, false, flag);
        if (effectsTab->option2 != stored.option2)
            effectsTab->option2 = stored.option2;
        return;
    }

    auto* tab = getSettingTab (exercise);
    if (tab == nullptr)
        return;

    tab->setScheme (stored.scheme, false, flag);

    const auto restore = [&] (int& field, int value)
    {
        if (field == value)
            return;
        field = value;
        if (stored.repostMessage)
            tab->setMainMsg_Wrapper (tab->getMainMsg());
    };

    restore (tab->option2, stored.option2);
    if (stored.hasOptions34)
    {
        restore (tab->option3, stored.option3);
        restore (tab->option4, stored.option4);
    }
}

void LirnAudioProcessorEditor::resyncChannelBypasses()
{
    if (! channelsChanged)
        return;

    // Here a parameter of 1.0 counts as 9 slaves and is skipped, like 0.
    const int n = audioProcessor->getParameterCode (LirnParameter::numslaves);
    if (n < 1 || n > 8)
        return;

    channelsChanged = false;

    for (int k = 1; k <= n; ++k)
    {
        const bool enabled = audioProcessor->ChannelEnabled[k - 1] > 0;
        if (channelTab != nullptr)
            setToggle (channelTab->componentList, k - 1, enabled, juce::dontSendNotification);

        const auto message = lirn::makeChannelBypassMessage (k, ! enabled, nextMessageNumber());
        audioProcessor->sendMesssages (message.values.data());
    }
}

//==============================================================================
void LirnAudioProcessorEditor::reapplyRestoredState()
{
    auto& p = *audioProcessor;
    const int q = p.Questions;

    // The restored score is the instance's, for the restored exercise: shown, and kept by the
    // exercise switch that follows.
    currentSchema = p.getExercise();
    showStoredScore();

    if (q > 0)
        setUpAnswerPad (q);

    if (p.TabSelected > 0)
        tabbedComponent.setCurrentTabIndex (p.TabSelected, true);

    int s = p.getExercise();
    if (s <= 0)
        return;

    if (p.getSlaveCount() == 0)
        s = juce::jmax (s, (int) ExerciseSchema::whichEffect);

    for (int b = 0; b < juce::jmin (q, 16); ++b)
    {
        const bool enabled = p.QuestionEnabled[b] > 0;
        if (auto* answer = answerButton (b))
            answer->setEnabled (enabled);

        if (s == ExerciseSchema::whichChannel)
        {
            const bool channelOn = b < 8 && p.ChannelEnabled[b] > 0;
            if (channelTab != nullptr)
                setToggle (channelTab->componentList, b, channelOn, juce::dontSendNotification);
            if (auto* answer = answerButton (b))
                answer->setEnabled (channelOn);
        }
        else if (s == ExerciseSchema::gain)
        {
            if (gainTab != nullptr && b < gainTab->getNumValueToggles())
                setToggle (gainTab->componentList, b, enabled, juce::sendNotification);
        }
        else if (s == ExerciseSchema::whichEffect)
        {
            if (effectsTab != nullptr && b < effectsTab->getNumValueToggles())
                setToggle (effectsTab->componentList, b, enabled, juce::dontSendNotification);
        }
        else if (auto* tab = getSettingTab (s))
        {
            if (b < tab->getNumValueToggles())
                setToggle (tab->componentList, b, enabled, juce::dontSendNotification);
        }
    }

    if (effectsTab != nullptr)
    {
        effectsTab->setScheme (p.fxScheme, false, true);
        effectsTab->option2 = p.fxOption2;
        for (int i = 0; i < 9; ++i)
            setToggle (effectsTab->componentList, i, p.QuestionEnabled[i] > 0, juce::dontSendNotification);
    }

    lastSeenSchema = 0;
    keepQuestionsInStep();
    handleNext();
}

void LirnAudioProcessorEditor::reapplyPreset()
{
    auto& p = *audioProcessor;

    if (presetQuestions > 0)
        setUpAnswerPad (presetQuestions);

    // The tab's stored scheme and options, as an exercise change restores them.
    restoreExerciseTab (presetSchema, false);

    const int sub = presetSubScheme;
    const auto on = juce::sendNotification;

    // Sub-scheme 1 the odd answers, 2 the even ones, 3 onwards the ranges in order (on the quiz
    // pad too), any other all of them.
    const auto selectBySubScheme = [this, sub] (SettingTab& tab, std::initializer_list<std::pair<int, int>> ranges)
    {
        if (sub == 1)
            tab.selectOddChannels();
        else if (sub == 2)
            tab.selectEvenChannels();
        else if (sub >= 3 && sub < 3 + (int) ranges.size())
        {
            const auto range = ranges.begin()[sub - 3];
            tab.selectChannelRange (range.first, range.second);
            if (quizTab != nullptr)
                quizTab->selectChannelRange (range.first, range.second);
        }
        else
            tab.setSelections (true);
    };

    switch (presetSchema)
    {
        case ExerciseSchema::whichEffect:
            if (effectsTab != nullptr)
                effectsTab->setSelections (true);
            break;

        case ExerciseSchema::gain:
        {
            if (gainTab == nullptr)
                break;

            selectBySubScheme (*gainTab, { { 1, 3 }, { 3, 5 }, { 5, 7 }, { 7, 9 } });
            if (sub == 1)
                setToggle (gainTab->componentList, 0, false, on);

            // The first gain answer never takes part in a preset.
            if (auto* first = toggleOf (gainTab->componentList, 0))
            {
                first->setEnabled (false);
                first->setToggleState (false, on);
            }
            if (auto* answer = answerButton (0))
                answer->setEnabled (false);
            p.QuestionEnabled[0] = 0;
            break;
        }

        case ExerciseSchema::delayTime:
            if (delayTab != nullptr)
                selectBySubScheme (*delayTab, { { 0, 4 }, { 3, 7 }, { 5, 9 } });
            break;

        case ExerciseSchema::equaliserFrequency:
        {
            if (eqTab == nullptr)
                break;

            const int count = lirn::getAnswerCount (AnswerSet::equaliser, eqTab->scheme);
            for (int i = 0; i < count; ++i)
            {
                bool state = true;
                switch (sub)
                {
                    case 1:
                        state = i % 2 == 0;
                        break;
                    case 2:
                        state = i % 2 == 1;
                        break;
                    case 3:
                        state = i < 3;
                        break;
                    case 4:
                        state = i >= 2 && i <= 4;
                        break;
                    case 5:
                        state = i >= 3 && i <= 6;
                        break;
                    case 6:
                        state = i >= 5 && i <= 8;
                        break;
                    case 7:
                        state = i == 8 || i == 9;
                        break;
                    default:
                        break;
                }
                setToggle (eqTab->componentList, i, state, on);
            }

            static const int ranges[][2] = { { 0, 2 }, { 2, 4 }, { 3, 6 }, { 5, 8 }, { 8, 9 } };
            if (sub >= 3 && sub <= 7 && quizTab != nullptr)
                quizTab->selectChannelRange (ranges[sub - 3][0], ranges[sub - 3][1]);
            break;
        }

        case ExerciseSchema::coreProperties:
            if (coreTab != nullptr)
                for (int i = 0; i < lirn::getAnswerCount (AnswerSet::core, coreTab->scheme); ++i)
                    setToggle (coreTab->componentList, i, true, on);
            break;

        case ExerciseSchema::compressionRatio:
        {
            if (dynamicsTab == nullptr)
                break;

            for (int i = 0; i < lirn::getAnswerCount (AnswerSet::dynamics, dynamicsTab->scheme); ++i)
                setToggle (dynamicsTab->componentList, i, true, on);

            const auto leaveOut = [&] (int i)
            {
                setToggle (dynamicsTab->componentList, i, false, on);
                if (auto* answer = answerButton (i))
                    answer->setEnabled (false);
            };

            if (sub == 2)
                leaveOut (3);
            else if (sub == 1)
            {
                leaveOut (1);
                leaveOut (3);
            }
            break;
        }

        default:
            break;
    }

    lastSeenSchema = 0;
    keepQuestionsInStep();
    handleNext();
}

void LirnAudioProcessorEditor::showDebugLine()
{
    const int level = audioProcessor->debugLevel.load();
    if (level == DebugLevelCode::off && debugLevel == DebugLevelCode::off)
        return;

    debugLevel = level;

    if (level <= DebugLevelCode::off)
    {
        versionLabel.setText (getVersionText(), juce::dontSendNotification);
        return;
    }

    const int c = audioProcessor->getChannel();
    if (c == 9)
    {
        versionLabel.setText ("Debugging is: On", juce::dontSendNotification);
        return;
    }

    const auto setup = audioProcessor->leftFilter->getSetup();
    const bool on = setup.filterType != 0;

    // "%d %.2f" per option, the decimals with a point whatever locale the host has set.
    juce::String text;
    text << (on ? "ON: " : "OFF: ") << c << " " << (on ? setup.difficulty : audioProcessor->getDifficultyCode()) << " |";
    for (int k = 0; k < 4; ++k)
        text << (k == 0 ? " " : ", ") << setup.optionCode[k] << " " << juce::String (lirn::fixedTwoDecimals ((double) setup.optionValue[k]));
    if (on)
        text << " | " << setup.filterType << " | " << (setup.bypass ? 0 : 1);

    versionLabel.setText (text, juce::dontSendNotification);
}
