/*
 * Builds the pop-up menus behind the window's buttons and applies their choices to the processor's
 * parameters. buttonClicked routes each click: the four menu buttons open a menu through showMenu,
 * whose static callback later receives the chosen item ID and the editor, and clicks it does not
 * match go to buttonClickedThrough. Item IDs are parameter codes themselves, so each callback
 * stores the result directly and then updates the layout. fixOptionsMenu keeps the channel
 * toggles, the noise button and the quiz pad in line with the slave count and the current
 * exercise.
 */
#include "editor/PluginEditor.h"

#include "common/Exercises.h"
#include "editor/drawer/AudioFileChooser.h"
#include "editor/drawer/DrawerComponent.h"
#include "engine/PluginProcessor.h"
#include "tabs/ChannelTab.h"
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
    // Clicks not matched here go to buttonClickedThrough, including the file button while a
    // chooser is already pending.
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
    // Goes through the click path, so the pending check on the chooser applies here too.
    buttonClicked (&chooseFileButton);
}

void LirnAudioProcessorEditor::showMenu (juce::PopupMenu menu, juce::Button& target, void (*callback) (int, LirnAudioProcessorEditor*))
{
    // The call returns at once. forComponent hands the callback a pointer that reads null once the
    // editor has been deleted, which is why every callback checks it.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target),
                        juce::ModalCallbackFunction::forComponent (callback, this));
}

//==============================================================================
juce::PopupMenu LirnAudioProcessorEditor::makeChannelMenu() const
{
    // IDs 1 to 8 are the slave channels and 9 the master, as handleChannelMenu reads them. ID 0 is
    // left for a dismissed menu.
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
    // Item IDs are the difficulty codes from easy to hard, which difficultyMenuCallback stores as
    // chosen.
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
    // Exercises marked as needing slaves are offered only in a plug-in with a nonzero slave count.
    const bool withChannels = p.getSlaveCount() != 0 && ! isStandalone (p);

    juce::PopupMenu menu;
    for (const auto& row : lirn::getExercises())
    {
        // Rows without menu text are never offered. The item ID is the exercise code, which
        // schemeMenuCallback stores as the schema parameter.
        if (row.menuText == nullptr || (row.menuNeedsSlaves && ! withChannels))
            continue;

        menu.addItem (row.exercise, row.menuTranslated ? juce::translate (row.menuText) : juce::String (row.menuText));
        if (row.menuSeparatorAfter)
            menu.addSeparator();
    }
    return menu;
}

void LirnAudioProcessorEditor::channelMenuCallback (int result, LirnAudioProcessorEditor* editor)
{
    // A result of 0 is a dismissed menu, and a null editor was closed while the menu was open.
    if (result == 0 || editor == nullptr)
        return;

    // The parameter is stored first, so the next repaint, which reads the role from it, agrees
    // with the layout handleChannelMenu makes.
    editor->audioProcessor->setParameterCode (LirnParameter::channelid, result);
    editor->handleChannelMenu (result);
}

void LirnAudioProcessorEditor::slavesMenuCallback (int result, LirnAudioProcessorEditor* editor)
{
    if (result == 0 || editor == nullptr)
        return;

    editor->audioProcessor->setParameterCode (LirnParameter::numslaves, result);
    // Relays out the channel toggles for the new count. channelsChanged is raised only once the
    // tabs exist.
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
        // Counts of 0 and 9 leave the toggles as they are. A count of 3, for example, shows
        // toggles 1 to 3, each resent its stored ChannelEnabled state, and hides 4 to 8.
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

        // The noise button is offered only without slaves.
        pankButton.setVisible (s == 0);
    }

    const int e = p.getExercise();

    if (e == ExerciseSchema::whichChannel)
    {
        // One answer per slave, none without: a question on a channel that has gone can no
        // longer be answered, and ends.
        setUpAnswerPad (s);

        // Each of the eight answers follows its channel's ChannelEnabled entry.
        for (int i = 1; i <= 8; ++i)
            if (quizTab != nullptr)
                quizTab->setAnswerEnabled (i - 1, p.ChannelEnabled[i - 1] > 0);

        // This exercise has no auditions: Solo goes off, and stays off.
        if (quizTab != nullptr && quizTab->soloButton != nullptr)
        {
            quizTab->endSolo();
            quizTab->soloButton->setEnabled (false);
        }
    }
    else if (quizTab != nullptr && quizTab->soloButton != nullptr)
    {
        // Every other exercise gets Solo back.
        quizTab->soloButton->setEnabled (true);
    }
}
