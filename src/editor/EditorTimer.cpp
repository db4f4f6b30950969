#include "editor/PluginEditor.h"

#include "engine/PluginProcessor.h"
#include "quiz/OutgoingMessages.h"
#include "quiz/ResultTexts.h"
#include "tabs/ChannelTab.h"
#include "tabs/QuizTab.h"

namespace
{
void setTextIfChanged (juce::Button& button, const juce::String& text)
{
    if (button.getButtonText() != text)
        button.setButtonText (text);
}

void setToggle (const juce::OwnedArray<juce::Component>& list, int index, bool on, juce::NotificationType notification)
{
    if (auto* toggle = dynamic_cast<juce::Button*> (list[index]))
        toggle->setToggleState (on, notification);
}
} // namespace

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

    // Next is offered only between questions and while the quiz tab's solo is off; the answer
    // of the question in force can be pressed until it is answered.
    if (quizTab != nullptr && quizTab->nextButton != nullptr)
    {
        quizTab->nextButton->setEnabled (! audioProcessor->questionInForce.questionActive() && ! quizTab->soloOn);
        quizTab->followQuestionInForce();
    }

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
    switchExercise (s);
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
        audioProcessor->sendMesssages (message);
    }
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
