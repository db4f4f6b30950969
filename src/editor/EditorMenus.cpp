#include "editor/PluginEditor.h"

#include "editor/drawer/AudioFileChooser.h"
#include "editor/drawer/DrawerComponent.h"
#include "engine/PluginProcessor.h"
#include "quiz/QuestionDraw.h"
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
bool isStandalone (const LirnAudioProcessor& p)
{
    return p.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}
} // namespace

void LirnAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (button == &channelButton)
        showMenu (makeChannelMenu(), channelButton, channelMenuCallback);
    else if (button == &slavesButton)
        showMenu (makeSlavesMenu(), slavesButton, slavesMenuCallback);
    else if (button == &difficultyButton)
        showMenu (makeDifficultyMenu(), difficultyButton, difficultyMenuCallback);
    else if (button == &schemeButton)
        showMenu (makeSchemeMenu(), schemeButton, schemeMenuCallback);
    else if (button == &hostAppButton)
        juce::PluginHostType().switchToHostApplication(); // no effect on the platforms built here
    else if (button == &showDrawerButton)
    {
        if (playerDrawer != nullptr)
            playerDrawer->fadeIn();
    }
    else if (button == &chooseFileButton && fileChooser != nullptr && ! fileChooser->isPending())
        fileChooser->open();
    else
        buttonClickedThrough (button);
}

void LirnAudioProcessorEditor::chooseAudioFile()
{
    buttonClicked (&chooseFileButton);
}

void LirnAudioProcessorEditor::showMenu (juce::PopupMenu menu, juce::Button& target, void (*callback) (int, LirnAudioProcessorEditor*))
{
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target),
                        juce::ModalCallbackFunction::forComponent (callback, this));
}

//==============================================================================
juce::PopupMenu LirnAudioProcessorEditor::makeChannelMenu() const
{
    juce::PopupMenu menu;
    for (int i = 1; i <= 8; ++i)
        menu.addItem (i, juce::String::formatted ("%d", i));
    menu.addSeparator();
    menu.addItem (9, TRANS ("Master"));
    return menu;
}

juce::PopupMenu LirnAudioProcessorEditor::makeSlavesMenu() const
{
    // A result of 0 means dismissed, so "0" travels as 9 (9/9 reads back as no slaves).
    juce::PopupMenu menu;
    menu.addItem (9, "0");
    for (int i = 1; i <= 8; ++i)
        menu.addItem (i, juce::String::formatted ("%d", i));
    return menu;
}

juce::PopupMenu LirnAudioProcessorEditor::makeDifficultyMenu() const
{
    juce::PopupMenu menu;
    for (int i = DifficultyCode::easy; i <= DifficultyCode::hard; ++i)
        menu.addItem (i, juce::String::formatted (" %s ", getDifficultyName (i).toRawUTF8()));

    // A master cannot follow itself.
    if (audioProcessor->getChannel() != 9 && ! isStandalone (*audioProcessor))
        menu.addItem (DifficultyCode::followMaster, juce::String::formatted (" %s ", getDifficultyName (DifficultyCode::followMaster).toRawUTF8()));

    return menu;
}

juce::PopupMenu LirnAudioProcessorEditor::makeSchemeMenu()
{
    auto& p = *audioProcessor;
    const bool withChannels = p.getSlaveCount() != 0 && ! isStandalone (p);

    juce::PopupMenu menu;
    if (withChannels)
        menu.addItem (ExerciseSchema::whichChannel, TRANS ("Which channel is being targeted"));
    menu.addItem (ExerciseSchema::whichEffect, TRANS ("Which effect is being used"));
    menu.addSeparator();
    menu.addItem (ExerciseSchema::gain, TRANS ("Gain (dB)"));
    menu.addItem (ExerciseSchema::delayTime, TRANS ("Delay Time"));
    menu.addItem (ExerciseSchema::equaliserFrequency, "EQ (Hz)\n");
    menu.addItem (ExerciseSchema::coreProperties, TRANS ("Core Properties"));
    menu.addItem (ExerciseSchema::compressionRatio, TRANS ("Compression Ratio"));
    menu.addItem (ExerciseSchema::distortion, TRANS ("Distortion"));
    menu.addItem (ExerciseSchema::bitDepth, TRANS ("Bit Depth"));
    return menu;
}

void LirnAudioProcessorEditor::channelMenuCallback (int result, LirnAudioProcessorEditor* editor)
{
    if (result == 0 || editor == nullptr)
        return;

    editor->audioProcessor->setParameterCode (LirnParameter::channelid, result);
    editor->handleChannelMenu (result);
}

void LirnAudioProcessorEditor::slavesMenuCallback (int result, LirnAudioProcessorEditor* editor)
{
    if (result == 0 || editor == nullptr)
        return;

    editor->audioProcessor->setParameterCode (LirnParameter::numslaves, result);
    editor->fixOptionsMenu (true);

    if (editor->tabbedComponent.getNumTabs() > 0)
        editor->channelsChanged = true;
}

void LirnAudioProcessorEditor::difficultyMenuCallback (int result, LirnAudioProcessorEditor* editor)
{
    if (result == 0 || editor == nullptr)
        return;

    editor->audioProcessor->setParameterCode (LirnParameter::difficulty, result);
}

void LirnAudioProcessorEditor::schemeMenuCallback (int result, LirnAudioProcessorEditor* editor)
{
    if (result == 0 || editor == nullptr)
        return;

    editor->audioProcessor->setParameterCode (LirnParameter::schema, result);
    editor->handleSchemeMenu();
}

//==============================================================================
void LirnAudioProcessorEditor::fixOptionsMenu (bool relayoutChannels)
{
    auto& p = *audioProcessor;
    const int s = p.getSlaveCount();

    if (relayoutChannels)
    {
        if (s != 0 && s != 9 && channelTab != nullptr)
        {
            for (int i = 1; i <= 8; ++i)
            {
                auto* toggle = dynamic_cast<juce::Button*> (channelTab->componentList[i - 1]);
                if (toggle == nullptr)
                    continue;

                const bool shown = i <= s;
                toggle->setVisible (shown);

                // A shown channel notifies, so the channel tab reacts to every change as to a
                // click. A hidden one is only drawn off: its channel keeps its choice for when
                // the slave count grows again.
                if (shown)
                    toggle->setToggleState (p.ChannelEnabled[i - 1] > 0, juce::sendNotification);
                else
                    toggle->setToggleState (false, juce::dontSendNotification);
            }
        }

        pankButton.setVisible (s == 0);
    }

    const int e = p.getExercise();

    if (e == ExerciseSchema::whichChannel)
    {
        if (s > 0)
            setUpAnswerPad (s);

        for (int i = 1; i <= 8; ++i)
            if (auto* answer = answerButton (i - 1))
                answer->setEnabled (p.ChannelEnabled[i - 1] > 0);

        if (quizTab != nullptr && quizTab->soloButton != nullptr)
            quizTab->soloButton->setEnabled (false);
    }
    else if (quizTab != nullptr && quizTab->soloButton != nullptr)
    {
        quizTab->soloButton->setEnabled (true);
    }
}

void LirnAudioProcessorEditor::handleSchemeMenu (int)
{
    auto& p = *audioProcessor;
    const int e = p.getExercise();

    if (tabbedComponent.getNumTabs() >= 3)
        tabbedComponent.removeTab (1);

    if (e != currentSchema)
    {
        currentSchema = e;
        handleReset (QuizModeCode::practice);
    }

    const int select = p.Cookie == 7 ? p.TabSelected : 1;

    struct Row
    {
        const char* name;
        bool translated;
        juce::Component* tab;
        int answerSet;
    };

    const Row rows[] = {
        { "Effects", true, effectsTab.get(), AnswerSet::channels },
        { "Effects", true, effectsTab.get(), AnswerSet::effects },
        { "Gain (dB)", true, gainTab.get(), AnswerSet::gain },
        { "Delay", true, delayTab.get(), AnswerSet::delay },
        { "EQ", false, eqTab.get(), AnswerSet::equaliser },
        { "Core", false, coreTab.get(), AnswerSet::core },
        { "Ratio", false, dynamicsTab.get(), AnswerSet::dynamics },
        { "Distortion", true, distortionTab.get(), AnswerSet::distortion },
        { "Bit Depth", true, bitDepthTab.get(), AnswerSet::bitDepth },
    };

    if (e >= 1 && e <= 9)
    {
        const auto& row = rows[e - 1];
        const juce::String name = row.translated ? juce::translate (row.name) : juce::String (row.name);
        tabbedComponent.addTab (name, juce::Colours::ivory.withAlpha ((juce::uint8) 0x66), row.tab, false, 1);
        tabbedComponent.setCurrentTabIndex (select, true);

        const int slaves = p.getSlaveCount();

        if (e == ExerciseSchema::whichChannel && slaves == 0)
        {
            setAltMsg ("Error: slaves must be > zero.");
        }
        else
        {
            const int count = lirn::getAnswerCountForExercise (e, getTabChoices(), slaves);
            setUpAnswerPad (count);
            updateQuizButtonNames (row.answerSet, count);

            juce::String message;
            if (e == ExerciseSchema::whichChannel)
                message = "Channels...";
            else if (e == ExerciseSchema::whichEffect)
                message = effectsTab != nullptr && effectsTab->scheme == TabSettingId::schemeA ? "Effects Scheme: A\n " : "Unknown Error.";
            else if (auto* tab = getSettingTab (e))
                message = tab->getMainMsg();

            setMainMessage (message);
        }
    }

    p.Cookie = 0;
    keepQuestionsInStep();
    fixOptionsMenu (false);
    handleNext();
}
