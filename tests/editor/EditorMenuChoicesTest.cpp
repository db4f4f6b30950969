/*
 * Tests the editor's static scheme and channel menu callbacks, each on a fixture whose timer is
 * stopped, so the test decides when ticks happen. It checks the colour of the second tab after
 * each of the nine exercise choices, the message the effect exercise shows for each scheme, and
 * that the channels mark, set only by choosing 9, clears on the next tick.
 */
#include "editor/EditorTestSupport.h"

#include "tabs/EffectsTab.h"

using namespace lirntest;

TEST (EditorMenuChoices, TheSettingTabIsColouredIvory)
{
    EditorFixture f (9, 2, 2);
    // With the timer stopped, only this explicit tick runs before the menu choices.
    EditorAccess::stopTicks (*f);
    f.tick();

    const auto ivory = juce::Colours::ivory.withAlpha ((juce::uint8) 0x66);
    for (int exercise = 1; exercise <= 9; ++exercise)
    {
        // Exercises 1 to 9 are passed as menu choices.
        LirnAudioProcessorEditor::schemeMenuCallback (exercise, f.editor.get());
        ASSERT_EQ (access (*f).tabbedComponent.getNumTabs(), 3) << exercise;
        EXPECT_EQ (access (*f).tabbedComponent.getTabBackgroundColour (1), ivory) << exercise;
    }
}

TEST (EditorMenuChoices, TheEffectExerciseDescribesOnlyItsOwnScheme)
{
    EditorFixture f (9, 0, 3);
    EditorAccess::stopTicks (*f);
    f.tick();

    const struct
    {
        int scheme;
        const char* message;
    } cases[] = {
        { 1001, "Effects Scheme: A\n " },
        { 1002, "Unknown Error." },
        { 1005, "Unknown Error." },
        { 0, "Unknown Error." },
    };

    // Only scheme 1001 is described; 1002, 1005 and 0 all give "Unknown Error.", in both mainMsg
    // and the box.
    for (const auto& c : cases)
    {
        access (*f).effectsTab->scheme = c.scheme;
        LirnAudioProcessorEditor::schemeMenuCallback (2, f.editor.get());
        EXPECT_EQ (access (*f).mainMsg, juce::String (c.message)) << c.scheme;
        EXPECT_EQ (access (*f).messageBox.getText(), juce::String (c.message)) << c.scheme;
    }
}

TEST (EditorMenuChoices, BecomingTheMasterResendsTheChannels)
{
    const struct
    {
        int choice;
        bool changed;
    } cases[] = { { 9, true }, { 5, false } };

    for (const auto& c : cases)
    {
        // A slave whose processor counts three slaves: its own window never marks the channels.
        EditorFixture f (4, 3, 2);
        EditorAccess::stopTicks (*f);
        ASSERT_FALSE (access (*f).channelsChanged);

        // Choice 9 makes this slave the master and marks the channels; choice 5 leaves it
        // unmarked.
        LirnAudioProcessorEditor::channelMenuCallback (c.choice, f.editor.get());
        EXPECT_EQ (access (*f).channelsChanged, c.changed) << c.choice;

        // The next tick sends the channels' states and clears the mark.
        f.tick();
        EXPECT_FALSE (access (*f).channelsChanged) << c.choice;
    }
}
