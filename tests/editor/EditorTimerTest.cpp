/*
 * Tests that drive the editor's timer and header menus against a live processor. Each test changes
 * the processor the way a host would, through parameters, a state restore, a preset or a static
 * menu callback. It then calls f.tick() to run the editor's timer once, or several times where a
 * change takes more than one tick. Finally it reads the editor's private widgets through access().
 * As the cases use it, EditorFixture's first number is the channel (9 for the master), the second
 * the slave count and the third the exercise. A menu callback given item ID 0 stands for a
 * dismissed menu.
 */
#include "common/ScopedProcessLocale.h"
#include "editor/EditorTestSupport.h"

#include "engine/state/Presets.h"
#include "tabs/ChannelTab.h"
#include "tabs/CoreTab.h"
#include "tabs/DelayTab.h"
#include "tabs/DynamicsTab.h"
#include "tabs/EQTab.h"
#include "tabs/EffectsTab.h"
#include "tabs/GainTab.h"
#include "tabs/QuizTab.h"

#include <clocale>
#include <string>

using namespace lirntest;

namespace
{
// Returns false, without failing, when the entry is missing or is not a button: OwnedArray's index
// operator gives nullptr out of range, and dynamic_cast of nullptr stays nullptr.
bool toggleOn (const juce::OwnedArray<juce::Component>& list, int index)
{
    auto* button = dynamic_cast<juce::Button*> (list[index]);
    return button != nullptr && button->getToggleState();
}

/** Every parameter change the host is told about. */
struct HostSide final : public juce::AudioProcessorListener
{
    // Records every notification in arrival order, with the parameter index and its normalised
    // value, so a test can check which parameters the host was told about.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { changes.push_back ({ index, value }); }
    // Whole-processor changes are ignored, so only per-parameter notifications are collected.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    std::vector<std::pair<int, float>> changes;
};

// Flattens only the top level of a menu into (ID, text) pairs, because the iterator is not asked
// to recurse; a separator becomes ID -1 so its position can be compared.
std::vector<std::pair<int, juce::String>> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<std::pair<int, juce::String>> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.push_back ({ it.getItem().isSeparator ? -1 : it.getItem().itemID, it.getItem().text });
    return items;
}
} // namespace

TEST (EditorTimer, TheHeaderFollowsTheParameters)
{
    EditorFixture f (9, 2, 2);
    f.tick();

    // Header parameters are normalised over 9, so 5/9 is five slaves and 3/9 is difficulty code 3,
    // shown as "Hard".
    setHostParameter (*f.processor, LirnParameter::numslaves, 5.0f / 9.0f);
    setHostParameter (*f.processor, LirnParameter::difficulty, 3.0f / 9.0f);
    f.tick();
    EXPECT_EQ (access (*f).slavesButton.getButtonText(), juce::String ("5"));
    EXPECT_EQ (access (*f).difficultyButton.getButtonText(), juce::String ("Hard"));

    // Code 6 has no difficulty name, so the button shows the error text; channel 7/9 is shown as
    // "7".
    setHostParameter (*f.processor, LirnParameter::difficulty, 6.0f / 9.0f);
    setHostParameter (*f.processor, LirnParameter::channelid, 7.0f / 9.0f);
    f.tick();
    EXPECT_EQ (access (*f).difficultyButton.getButtonText(), juce::String ("... Error."));
    EXPECT_EQ (access (*f).channelButton.getButtonText(), juce::String ("7"));
}

TEST (EditorTimer, AnExerciseChangeReappliesItsStoredTabOnce)
{
    EditorFixture f (9, 0, 2);
    f.tick();

    // The stored choices are set before the exercise switch, so the tick that applies schema 4
    // must copy them into the Delay tab.
    f.processor->choicesOf (ExerciseSchema::delayTime).scheme = 1004;
    f.processor->choicesOf (ExerciseSchema::delayTime).option2 = 2003;
    setHostParameter (*f.processor, LirnParameter::schema, 4.0f / 9.0f);

    // Each question drawn bumps messageCounter, so the difference counts the questions drawn.
    const int before = access (*f).messageCounter;
    f.tick();
    EXPECT_EQ (access (*f).delayTab->scheme, 1004);
    EXPECT_EQ (access (*f).delayTab->option2, 2003);
    EXPECT_EQ (access (*f).tabbedComponent.getTabNames(), juce::StringArray ("Channels", "Delay", "Quiz"));
    EXPECT_EQ (access (*f).mainMsg, juce::String ("Delay Scheme: D \nGain: Random"));
    EXPECT_EQ (access (*f).schemeButton.getButtonText(), juce::String ("Delay Time"));
    // Exactly one question must follow the switch; a second would mean the exercise was applied
    // twice.
    EXPECT_EQ (access (*f).messageCounter, before + 1); // one question of the new exercise
    EXPECT_EQ (access (*f).quizTab->getAnswerButton (3)->getButtonText(), juce::String ("30"));

    // Nothing more while the exercise stays.
    f.tick (5);
    EXPECT_EQ (access (*f).messageCounter, before + 1);

    // A slave's window never switches exercises.
    EditorFixture slave (2, 0, 2);
    slave.tick();
    setHostParameter (*slave.processor, LirnParameter::schema, 4.0f / 9.0f);
    slave.tick();
    EXPECT_EQ (access (*slave).lastSeenSchema, 0);
}

TEST (EditorTimer, AStateRestoreReappliesTheTabsAndDrawsAQuestion)
{
    EditorFixture source (9, 0, 3);
    source.close(); // an open window would save its own tab
    // Five questions with every even answer enabled, and tab 2 selected, so the restored editor
    // can be checked against these numbers.
    source.processor->Questions = 5;
    source.processor->TabSelected = 2;
    for (int i = 0; i < 16; ++i)
        source.processor->QuestionEnabled[i] = i % 2 == 0 ? 1 : 0;
    juce::MemoryBlock blob;
    // The blob carries Questions, TabSelected and QuestionEnabled into the second fixture through
    // the ordinary save and restore path.
    source.processor->getStateInformation (blob);

    EditorFixture f (9, 0, 3);
    f.tick();
    const int before = access (*f).messageCounter;
    f.processor->setStateInformation (blob.getData(), (int) blob.getSize());
    // One tick after the restore must re-apply all of it: only answers 0 to 4 show and are in use,
    // and only the even ones among them are ticked on the Gain tab.
    f.tick();

    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ (access (*f).quizTab->getAnswerButton (i)->isVisible(), i < 5) << i;
        EXPECT_EQ (access (*f).quizTab->answerInUse[i], i < 5) << i;
    }

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (toggleOn (access (*f).gainTab->componentList, i), i % 2 == 0) << i;

    EXPECT_EQ (access (*f).tabbedComponent.getCurrentTabIndex(), 2);
    EXPECT_GT (access (*f).messageCounter, before); // a question was drawn
    EXPECT_TRUE (question (*f).questionActive());

    // A restore with no exercise re-applies nothing and draws nothing.
    EditorFixture none (9, 0, 0);
    none.tick();
    juce::MemoryBlock noneBlob;
    none.processor->getStateInformation (noneBlob);
    const int noneBefore = access (*none).messageCounter;
    none.processor->setStateInformation (noneBlob.getData(), (int) noneBlob.getSize());
    none.tick();
    EXPECT_EQ (access (*none).messageCounter, noneBefore);
}

TEST (EditorTimer, APresetSelectsItsAnswers)
{
    struct Case
    {
        const char* name;
        std::function<void (LirnAudioProcessorEditor&)> check;
    };

    // Finds a preset's index by its display name; an unknown name fails the test and falls back to
    // preset 0, so the loop still runs.
    const auto index = [] (const char* name)
    {
        for (int i = 0; i < kNumExercisePresets; ++i)
            if (juce::String (getExercisePresetName (i)) == name)
                return i;
        ADD_FAILURE() << name;
        return 0;
    };

    const Case cases[] = {
        { "Gain 1A", [] (LirnAudioProcessorEditor& e)
          {
              // Odd toggles, but never the first gain answer.
              for (int i = 0; i < 10; ++i)
                  EXPECT_EQ (toggleOn (access (e).gainTab->componentList, i), i > 0 && i % 2 == 0) << i;
              // The first answer is off both in the quiz and in the processor's QuestionEnabled,
              // so a preset that leaves it out never asks it.
              EXPECT_FALSE (access (e).quizTab->getAnswerButton (0)->isEnabled());
              EXPECT_EQ (access (e).audioProcessor->QuestionEnabled[0], 0);
          } },
        { "Gain 2B", [] (LirnAudioProcessorEditor& e)
          {
              // Sub-scheme 4: the second range, answers 4 to 6.
              for (int i = 0; i < 10; ++i)
                  EXPECT_EQ (toggleOn (access (e).gainTab->componentList, i), i >= 3 && i <= 5) << i;
              for (int i = 0; i < 10; ++i)
                  EXPECT_EQ (access (e).quizTab->getAnswerButton (i)->isEnabled(), i >= 3 && i <= 5) << i;
          } },
        { "Delay 2A", [] (LirnAudioProcessorEditor& e)
          {
              for (int i = 0; i < 10; ++i)
                  EXPECT_EQ (toggleOn (access (e).delayTab->componentList, i), i <= 4) << i;
          } },
        { "Bandpass EQ 1A", [] (LirnAudioProcessorEditor& e)
          {
              EXPECT_EQ (access (e).eqTab->option4, 4002);
              for (int i = 0; i < 10; ++i)
                  EXPECT_EQ (toggleOn (access (e).eqTab->componentList, i), i % 2 == 0) << i;
          } },
        { "Peak EQ - Boost 2C", [] (LirnAudioProcessorEditor& e)
          {
              for (int i = 0; i < 10; ++i)
                  EXPECT_EQ (toggleOn (access (e).eqTab->componentList, i), i >= 3 && i <= 6) << i;
              for (int i = 0; i < 10; ++i)
                  EXPECT_EQ (access (e).quizTab->getAnswerButton (i)->isEnabled(), i >= 3 && i <= 6) << i;
          } },
        { "Core 4", [] (LirnAudioProcessorEditor& e)
          {
              // Core 4 ticks all fifteen core answers, and the quiz shows exactly fifteen buttons.
              EXPECT_EQ (access (e).coreTab->scheme, 1004);
              for (int i = 0; i < 15; ++i)
                  EXPECT_TRUE (toggleOn (access (e).coreTab->componentList, i)) << i;
              for (int i = 0; i < 16; ++i)
                  EXPECT_EQ (access (e).quizTab->getAnswerButton (i)->isVisible(), i < 15) << i;
          } },
        { "Dynamics Study 1", [] (LirnAudioProcessorEditor& e)
          {
              for (int i = 0; i < 5; ++i)
                  EXPECT_EQ (toggleOn (access (e).dynamicsTab->componentList, i), i != 1 && i != 3) << i;
              EXPECT_FALSE (access (e).quizTab->getAnswerButton (1)->isEnabled());
              EXPECT_FALSE (access (e).quizTab->getAnswerButton (3)->isEnabled());
          } },
        { "Dynamics Study 2", [] (LirnAudioProcessorEditor& e)
          {
              for (int i = 0; i < 5; ++i)
                  EXPECT_EQ (toggleOn (access (e).dynamicsTab->componentList, i), i != 3) << i;
          } },
    };

    // Each case gets a fresh fixture, so no preset's selections carry over into the next case.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorFixture f (9, 0, 2);
        f.tick();

        const int before = access (*f).messageCounter;
        f.processor->setCurrentProgram (index (c.name));
        // Two ticks are needed: the first applies the preset's exercise, the second its
        // selections; presetPending being false afterwards shows the preset was used up.
        f.tick(); // the exercise switch, then the preset's selections
        f.tick();
        c.check (*f);
        EXPECT_GT (access (*f).messageCounter, before);
        EXPECT_FALSE (f.processor->editorFlags.presetPending.load());
    }
}

TEST (EditorTimer, TheDebugLineKeepsItsDecimalPointWhateverTheHostsLocale)
{
    // A host that has set a locale with a decimal comma for its whole process.
    ScopedProcessLocale commaLocale (decimalCommaLocales);
    // Without such a locale installed the test cannot show anything, so it is skipped rather than
    // passed.
    if (! commaLocale.ok)
        GTEST_SKIP() << "no locale with a decimal comma is installed";

    juce::String text;
    {
        EditorFixture f (3, 0, 2);
        f.processor->leftFilter->setOption1 (-6.5f, 1);
        f.processor->leftFilter->setOption2 (1234.25f, 2);
        f.processor->leftFilter->setFilterTypeAndDifficulty (FilterType::gain, 2);
        // debugLevel 9001 replaces the version label with an engine line; each option appears as
        // its code and then its value at two decimals, so setOption1(-6.5, 1) gives "1 -6.50" and
        // unset options give "0 0.00".
        f.processor->debugLevel = 9001;
        f.tick();
        text = access (*f).versionLabel.getText();
    }
    commaLocale.restore();

    EXPECT_TRUE (text.startsWith ("ON: 3 2 | 1 -6.50, 2 1234.25, 0 0.00, 0 0.00 | 2 | 1")) << text;
}

TEST (EditorTimer, TheDebugLineShowsASlavesEngine)
{
    EditorFixture f (3, 0, 2);
    // An option asking for the difficulty table shows the value 0.00 under the code printed in the
    // expectation below.
    f.processor->leftFilter->setOption1 (0.0f, OptionCode::useDifficultyTable);
    f.processor->leftFilter->setFilterTypeAndDifficulty (FilterType::gain, 2);

    f.processor->debugLevel = 9001;
    f.tick();
    EXPECT_TRUE (access (*f).versionLabel.getText().startsWith ("ON: 3 2 | 34 0.00, ")) << access (*f).versionLabel.getText();
    EXPECT_TRUE (access (*f).versionLabel.getText().endsWith (" | 2 | 1")) << access (*f).versionLabel.getText();

    // Going back to 9000 must put the ordinary version text back, so the debug line is not left
    // behind.
    f.processor->debugLevel = 9000;
    f.tick();
    EXPECT_EQ (access (*f).versionLabel.getText(), f->getVersionText());

    // On the master it only says so.
    EditorFixture master (9, 0, 2);
    // On channel 9 a debug level only turns the label into a status line; no engine values are
    // shown.
    master.processor->debugLevel = 9003;
    master.tick();
    EXPECT_EQ (access (*master).versionLabel.getText(), juce::String ("Debugging is: On"));
}

TEST (EditorMenus, ItemsPerRoleAndWrapper)
{
    EditorFixture master (9, 2, 2);
    // Channel menu: IDs 1 to 8 for the slave channels, a separator, then ID 9 for the master.
    EXPECT_EQ (itemsOf (master->makeChannelMenu()), (std::vector<std::pair<int, juce::String>> { { 1, "1" }, { 2, "2" }, { 3, "3" }, { 4, "4" }, { 5, "5" }, { 6, "6" }, { 7, "7" }, { 8, "8" }, { -1, "" }, { 9, "Master" } }));
    // In the slaves menu, ID 9 is the item labelled "0", so zero slaves never uses the reserved ID
    // 0.
    EXPECT_EQ (itemsOf (master->makeSlavesMenu()).front(), (std::pair<int, juce::String> { 9, "0" }));
    EXPECT_EQ (itemsOf (master->makeSlavesMenu()).size(), 9u);
    EXPECT_EQ (itemsOf (master->makeDifficultyMenu()), (std::vector<std::pair<int, juce::String>> { { 1, " Easy " }, { 2, " Medium " }, { 3, " Hard " } }));

    const auto withSlaves = itemsOf (master->makeSchemeMenu());
    ASSERT_EQ (withSlaves.size(), 10u);
    EXPECT_EQ (withSlaves[0], (std::pair<int, juce::String> { 1, "Which channel is being targeted" }));
    EXPECT_EQ (withSlaves[2].first, -1); // the separator
    EXPECT_EQ (withSlaves[5], (std::pair<int, juce::String> { 5, "EQ (Hz)\n" }));

    EditorFixture slave (4, 0, 2);
    // Only a slave's difficulty menu offers a fourth choice, "Follow Master", as ID 4.
    EXPECT_EQ (itemsOf (slave->makeDifficultyMenu()).back(), (std::pair<int, juce::String> { 4, " Follow Master " }));

    EditorFixture alone (9, 0, 2);
    // Without slaves, and under the Standalone wrapper, the scheme menu starts at ID 2 because the
    // channel exercise is left out.
    EXPECT_EQ (itemsOf (alone->makeSchemeMenu()).front().first, 2); // no slaves: no channel exercise

    EditorFixture standalone (9, 3, 2, juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_EQ (itemsOf (standalone->makeSchemeMenu()).front().first, 2);
    EXPECT_EQ (itemsOf (standalone->makeDifficultyMenu()).size(), 3u);
}

TEST (EditorMenus, ChoicesWriteParametersTheHostHearsOf)
{
    EditorFixture f (9, 0, 2);
    f.tick();
    HostSide host;
    f.processor->addListener (&host);

    LirnAudioProcessorEditor::difficultyMenuCallback (3, f.editor.get());
    // Item 9 writes the normalised value 1.0 (9/9) while the processor counts 0 slaves.
    LirnAudioProcessorEditor::slavesMenuCallback (9, f.editor.get()); // "0"
    LirnAudioProcessorEditor::schemeMenuCallback (5, f.editor.get());
    LirnAudioProcessorEditor::channelMenuCallback (4, f.editor.get());

    EXPECT_EQ (f.processor->getDifficultyCode(), 3);
    EXPECT_EQ (f.processor->getParameterValue (LirnParameter::numslaves), 1.0f);
    EXPECT_EQ (f.processor->getSlaveCount(), 0);
    EXPECT_EQ (f.processor->getExercise(), 5);
    EXPECT_EQ (f.processor->getChannel(), 4);
    // Choosing channel 4 turns the window into a slave: its height becomes 62 and the tabs are
    // hidden.
    EXPECT_EQ (f.processor->uiHeight, 62); // the slave layout
    EXPECT_FALSE (access (*f).tabbedComponent.isVisible());

    std::set<int> told;
    for (const auto& [index, value] : host.changes)
        told.insert (index);
    EXPECT_TRUE (told.count (LirnParameter::difficulty) && told.count (LirnParameter::numslaves) && told.count (LirnParameter::schema) && told.count (LirnParameter::channelid));

    // A dismissed menu changes nothing.
    host.changes.clear();
    // ID 0 from every menu must reach neither the host nor the processor; the channel must stay 4.
    LirnAudioProcessorEditor::difficultyMenuCallback (0, f.editor.get());
    LirnAudioProcessorEditor::slavesMenuCallback (0, f.editor.get());
    LirnAudioProcessorEditor::schemeMenuCallback (0, f.editor.get());
    LirnAudioProcessorEditor::channelMenuCallback (0, f.editor.get());
    EXPECT_TRUE (host.changes.empty());
    EXPECT_EQ (f.processor->getChannel(), 4);

    f.processor->removeListener (&host);
}

TEST (EditorMenus, SlaveCountArrangesChannelsAnswersAndNoise)
{
    EditorFixture f (9, 0, 1);
    f.tick();
    // Channel 2 is disabled before the slave count changes, so its toggle must show off although
    // it becomes visible.
    f.processor->ChannelEnabled[1] = 0;

    LirnAudioProcessorEditor::slavesMenuCallback (3, f.editor.get());
    for (int i = 0; i < 8; ++i)
    {
        auto* toggle = dynamic_cast<juce::Button*> (access (*f).channelTab->componentList[i]);
        EXPECT_EQ (toggle->isVisible(), i < 3) << i;
        EXPECT_EQ (toggle->getToggleState(), i < 3 && i != 1) << i;
    }
    // channelsChanged is set so the timer can re-send every channel's state.
    EXPECT_TRUE (access (*f).channelsChanged);

    // In the channel exercise: three answers, enabled by their channels; no Solo.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (access (*f).quizTab->getAnswerButton (i)->isVisible(), i < 3) << i;
    EXPECT_FALSE (access (*f).quizTab->getAnswerButton (1)->isEnabled());
    // Solo is disabled while the channel exercise is in play.
    EXPECT_FALSE (access (*f).quizTab->soloButton->isEnabled());

    // No slaves: the noise button, and Solo back in another exercise.
    LirnAudioProcessorEditor::slavesMenuCallback (9, f.editor.get());
    EXPECT_TRUE (access (*f).pankButton.isVisible());
    LirnAudioProcessorEditor::schemeMenuCallback (2, f.editor.get());
    EXPECT_TRUE (access (*f).quizTab->soloButton->isEnabled());
}
