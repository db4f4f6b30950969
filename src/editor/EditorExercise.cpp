/*
 * Links the editor to the exercise table. It finds an exercise's tab by its answer set, restores
 * that tab's stored choices, and rebuilds the exercise tab, the answer pad and the messages.
 * switchExercise drives the sequence: it restores the tab, updates the scheme button's text, then
 * calls handleSchemeMenu. That method resets the score when the exercise changed, and asks a new
 * question unless a reopened window can go on with the question in force.
 */
#include "editor/PluginEditor.h"

#include "common/Exercises.h"
#include "engine/PluginProcessor.h"
#include "quiz/QuestionDraw.h"
#include "tabs/BitDepthTab.h"
#include "tabs/CoreTab.h"
#include "tabs/DelayTab.h"
#include "tabs/DistortionTab.h"
#include "tabs/DynamicsTab.h"
#include "tabs/EQTab.h"
#include "tabs/EffectsTab.h"
#include "tabs/GainTab.h"
#include "tabs/QuizTab.h"

#include <utility>

SettingTab* LirnAudioProcessorEditor::getTabForAnswerSet (int answerSet) const
{
    // Tabs not yet created are null and are skipped. The first tab whose answer set matches is
    // returned.
    SettingTab* const tabs[] = { effectsTab.get(), gainTab.get(), delayTab.get(), eqTab.get(), coreTab.get(), dynamicsTab.get(), distortionTab.get(), bitDepthTab.get() };

    for (auto* tab : tabs)
        if (tab != nullptr && tab->getAnswerSet() == answerSet)
            return tab;
    return nullptr;
}

SettingTab* LirnAudioProcessorEditor::getExerciseTab (int exercise) const
{
    const int answerSet = lirn::getExercise (exercise).tabAnswerSet;
    return answerSet != 0 ? getTabForAnswerSet (answerSet) : nullptr;
}

SettingTab* LirnAudioProcessorEditor::getSettingTab (int exercise) const
{
    return lirn::getExercise (exercise).isSettingTab ? getExerciseTab (exercise) : nullptr;
}

//==============================================================================
void LirnAudioProcessorEditor::switchExercise (int exercise)
{
    auto& p = *audioProcessor;
    const bool reloading = p.editorFlags.reloadPending.load();
    const bool flag = reloading || p.editorFlags.presetPending.load();

    // An exercise that a restored state brings comes with its own score: no change to reset.
    if (reloading)
        currentSchema = exercise;
    restoreExerciseTab (exercise, flag);

    const auto name = getSchemeName (exercise);
    if (schemeButton.getButtonText() != name)
        schemeButton.setButtonText (name);

    handleSchemeMenu();
}

void LirnAudioProcessorEditor::restoreExerciseTab (int exercise, bool flag)
{
    const auto& row = lirn::getExercise (exercise);
    auto* tab = row.ownsTab ? getExerciseTab (exercise) : nullptr;
    if (tab == nullptr)
        return;

    const auto& stored = audioProcessor->choicesOf (exercise);
    tab->setScheme (stored.scheme, false, flag);

    int* const options[] = { &tab->option2, &tab->option3, &tab->option4 };
    // Stored choice 0 is the scheme, set just above. Choices 1 to 3 map onto option2 to option4,
    // and at most storedChoices - 1 of them are copied.
    for (int k = 1; k < row.storedChoices && k < 4; ++k)
    {
        auto& field = *options[k - 1];
        if (field == stored[k])
            continue;

        field = stored[k];
        if (row.repostsMessage)
            tab->setMainMsg_Wrapper (tab->getMainMsg());
    }
}

void LirnAudioProcessorEditor::handleSchemeMenu (int)
{
    auto& p = *audioProcessor;
    const int e = p.getExercise();

    // Removes the tab at index 1, where an earlier call inserted the exercise tab, before a new
    // one is added there.
    if (tabbedComponent.getNumTabs() >= 3)
        tabbedComponent.removeTab (1);

    // std::exchange reads the first-setup flag and clears it, so only the first call after the
    // window opens can keep the question in force.
    const bool firstSetUp = std::exchange (firstExerciseSetUp, false);

    if (e != currentSchema)
    {
        currentSchema = e;
        handleReset (QuizModeCode::practice);
    }

    // The saved tab index is used only when Cookie is 7; otherwise index 1, the exercise tab, is
    // selected. Cookie is cleared further down.
    const int select = p.Cookie == 7 ? p.TabSelected : 1;
    const auto& row = lirn::getExercise (e);

    if (row.tabAnswerSet != 0)
    {
        auto* tab = getExerciseTab (e);
        const juce::String name = row.tabNameTranslated ? juce::translate (row.tabName) : juce::String (row.tabName);
        tabbedComponent.addTab (name, juce::Colours::ivory.withAlpha ((juce::uint8) 0x66), tab, false, 1);
        tabbedComponent.setCurrentTabIndex (select, true);

        const int slaves = p.getSlaveCount();

        // A channel exercise with no slaves shows an error message instead of setting up the
        // answer pad.
        if (row.answerSet == AnswerSet::channels && slaves == 0)
        {
            setAltMsg ("Error: slaves must be > zero.");
        }
        else
        {
            const int count = lirn::getAnswerCountForExercise (e, getTabChoices(), slaves);
            setUpAnswerPad (count);
            updateQuizButtonNames (row.answerSet, count);

            juce::String message;
            if (row.switchMessage != nullptr)
                message = row.switchMessage;
            else if (tab != nullptr)
                message = tab->getMainMsg();

            setMainMessage (message);
        }
    }

    p.Cookie = 0;
    keepQuestionsInStep();
    fixOptionsMenu (false);

    // A reopened window goes on with the question in force, answered or not, as long as it
    // belongs to this exercise and its answer is on the pad; anything else asks a new one.
    const auto& question = p.questionInForce;
    if (! (firstSetUp && question.inForce() && question.get().exercise == e))
        handleNext();
}
