/*
 * Brings the editor back in line with the processor after a restored state or a preset.
 * reapplyRestoredState reads the stored score, slave count, pad size, tab and per-answer flags
 * from the processor and pushes them onto the tabs' toggles and the quiz pad. reapplyPreset
 * restores the preset exercise's tab and then ticks answers by a sub-scheme. Both end the same
 * way: QuestionEnabled is synchronised from the shown tab and a fresh question is drawn. Toggles
 * are reached by index in each tab's componentList through two local helpers.
 */
#include "editor/PluginEditor.h"

#include "engine/PluginProcessor.h"
#include "quiz/LabelTables.h"
#include "tabs/ChannelTab.h"
#include "tabs/CoreTab.h"
#include "tabs/DelayTab.h"
#include "tabs/DynamicsTab.h"
#include "tabs/EQTab.h"
#include "tabs/EffectsTab.h"
#include "tabs/GainTab.h"
#include "tabs/QuizTab.h"

namespace
{
// Returns null when the index is out of range, since OwnedArray returns null there, or when the
// entry is not a button.
juce::Button* toggleOf (const juce::OwnedArray<juce::Component>& list, int index)
{
    return dynamic_cast<juce::Button*> (list[index]);
}

// Does nothing when no button sits at that index, so callers may loop past a tab's end.
void setToggle (const juce::OwnedArray<juce::Component>& list, int index, bool on, juce::NotificationType notification)
{
    if (auto* toggle = toggleOf (list, index))
        toggle->setToggleState (on, notification);
}
} // namespace

void LirnAudioProcessorEditor::reapplyRestoredState()
{
    auto& p = *audioProcessor;
    // Questions holds the pad size that updateQuizButtonNames saved. A value of 0 leaves the pad
    // untouched.
    const int q = p.Questions;

    // The restored score is the instance's, for the restored exercise: shown, and kept by the
    // exercise switch that follows.
    currentSchema = p.getExercise();
    showStoredScore();

    // The restored slave count lays out the channels and the pad again, and every slave takes
    // its restored channel state at the next tick.
    fixOptionsMenu (true);
    channelsChanged = true;

    if (q > 0)
        setUpAnswerPad (q);

    // Tab 0 needs no call, so only a later tab is selected, and true sends the change message.
    if (p.TabSelected > 0)
        tabbedComponent.setCurrentTabIndex (p.TabSelected, true);

    int s = p.getExercise();
    // With no exercise stored, the toggles are left as they are and no question is drawn.
    if (s <= 0)
        return;

    // Without slaves, s is raised to at least whichEffect before the tab to restore is chosen.
    if (p.getSlaveCount() == 0)
        s = juce::jmax (s, (int) ExerciseSchema::whichEffect);

    for (int b = 0; b < juce::jmin (q, 16); ++b)
    {
        // For each pad answer, the quiz pad first takes the stored QuestionEnabled flag. The
        // branches below then restore the exercise tab's toggle for that answer.
        const bool enabled = p.QuestionEnabled[b] > 0;
        if (quizTab != nullptr)
            quizTab->setAnswerEnabled (b, enabled);

        if (s == ExerciseSchema::whichChannel)
        {
            // The channel exercise reads ChannelEnabled instead, which has eight entries, so
            // answers 8 and up are switched off here.
            const bool channelOn = b < 8 && p.ChannelEnabled[b] > 0;
            if (channelTab != nullptr)
                setToggle (channelTab->componentList, b, channelOn, juce::dontSendNotification);
            if (quizTab != nullptr)
                quizTab->setAnswerEnabled (b, channelOn);
        }
        else if (s == ExerciseSchema::gain)
        {
            // Only the gain toggles send notifications, so the gain tab reacts as to clicks. The
            // other tabs are set silently.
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
        // The effects tab is rebuilt whatever the exercise, from the whichEffect choices and the
        // first nine QuestionEnabled flags.
        const auto& effects = p.choicesOf (ExerciseSchema::whichEffect);
        effectsTab->setScheme (effects.scheme, false, true);
        effectsTab->option2 = effects.option2;
        for (int i = 0; i < 9; ++i)
            setToggle (effectsTab->componentList, i, p.QuestionEnabled[i] > 0, juce::dontSendNotification);
    }

    // Before handleNext, which copies QuestionEnabled into the draw, lastSeenSchema is zeroed and
    // QuestionEnabled is refreshed from the shown tab.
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
    // Each toggle change below with this flag notifies its listeners, as a click would.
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
            // For gain, sub 4 picks ranges[1] = {3, 5}, which ticks 3 to 5 on the tab and on the
            // quiz pad. Gain's four ranges cover subs 3 to 6, so a sub of 7 selects everything.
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
            if (quizTab != nullptr)
                quizTab->setAnswerEnabled (0, false);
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

            // The count is read after restoreExerciseTab, so it follows the preset exercise's
            // restored scheme.
            const int count = lirn::getAnswerCount (AnswerSet::equaliser, eqTab->scheme);
            for (int i = 0; i < count; ++i)
            {
                // Sub 1 keeps even indices and sub 2 odd ones, while subs 3 to 7 keep fixed
                // windows (sub 5, for instance, ticks 3 to 6). Any other sub ticks every answer.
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
            // The pad takes the same window, so sub 5 reads ranges[2] = {3, 6}. Subs 1 and 2 leave
            // the pad as it is.
            if (sub >= 3 && sub <= 7 && quizTab != nullptr)
                quizTab->selectChannelRange (ranges[sub - 3][0], ranges[sub - 3][1]);
            break;
        }

        case ExerciseSchema::coreProperties:
            // Every core answer of the tab's scheme is ticked, whatever the sub-scheme.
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

            // A left-out answer is cleared on both the tab and the quiz pad. Sub 2 drops answer 3,
            // sub 1 drops answers 1 and 3, and any other sub keeps all of them.
            const auto leaveOut = [&] (int i)
            {
                setToggle (dynamicsTab->componentList, i, false, on);
                if (quizTab != nullptr)
                    quizTab->setAnswerEnabled (i, false);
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

    // As after a restored state, QuestionEnabled is refreshed from the tab before the first
    // question is drawn.
    lastSeenSchema = 0;
    keepQuestionsInStep();
    handleNext();
}
