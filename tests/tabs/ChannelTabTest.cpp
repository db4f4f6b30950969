/*
 * Tests the channel tab: the eight channel toggles and four selection buttons it builds, how
 * switching channels updates the model and the host's message counter, and how a linked processor
 * turns each changed channel into one link message. ChannelRig builds the tab against a
 * FakeTabHost in the editor's order, with the quiz tab built after the channel tab.
 * LinkedChannelRig adds a real processor set up as master and a MessageRecorder peer listening on
 * the next port. Link tests pump the message loop until the peer has recorded the expected
 * messages. One test also checks that FakeTabModel starts with the same values as a fresh
 * ProcessorTabModel.
 */
#include "tabs/ChannelTab.h"
#include "editor/ProcessorTabModel.h"
#include "engine/ProcessorTestSupport.h"
#include "engine/link/InterInstanceLink.h"
#include "tabs/TabTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace lirntest;

/** An instance on the link that only writes down what reaches it. */
struct MessageRecorder : public LinkHost
{
    // The link is built with this recorder as its host, so what reaches it comes back through
    // receiveLinkMessage.
    MessageRecorder()
        : link (*this)
    {
        // port keeps -1 until startListening returns; connected() compares it with the master's
        // link port plus one.
        port = link.startListening();
    }

    // Messages are kept in arrival order and the sender id is dropped, so tests index them by the
    // order they were sent.
    void receiveLinkMessage (const LinkMessage& message, LinkSenderId) override { messages.push_back (message); }

    std::vector<LinkMessage> messages;
    int port = -1;
    // Members are destroyed in reverse order, so the link is torn down before messages and port
    // and cannot deliver into a destroyed vector.
    InterInstanceLink link; // last, so it goes first
};

/** The host and its channel tab, built in the editor's order (the quiz tab last). */
struct ChannelRig
{
    // Exercise 2 is the default; TheChannelExerciseSwitchesTheAnswerToo shows that exercise 1 also
    // changes the answers.
    explicit ChannelRig (int exercise = 2)
    {
        host.setExercise (exercise);
        tab = std::make_unique<ChannelTab> (host);
        // Built after the tab, as the editor does; NothingHappensBeforeTheQuizTabExists shows
        // toggles have no effect before this call.
        host.buildQuizTab();
        host.showAnswers (8);
    }

    // Channels are counted from 1 here and getChannelToggle takes an index from 0, so toggle (3)
    // is index 2.
    juce::ToggleButton& toggle (int channel) { return *tab->getChannelToggle (channel - 1); }

    FakeTabHost host;
    std::unique_ptr<ChannelTab> tab;
};

/** A channel rig whose tab sees a real processor, the master of one listening peer. */
struct LinkedChannelRig : public ChannelRig
{
    LinkedChannelRig()
    {
        auto& p = *processor;
        static_cast<juce::AudioProcessorParameter*> (p.channelid)->setValueNotifyingHost (1.0f);
        p.isMaster = true;
        // The master connects to itself and to the next port: the peer.
        static_cast<juce::AudioProcessorParameter*> (p.numslaves)->setValueNotifyingHost (1.0f / 9.0f);
        // The tab now reaches the real processor through its model; the destructor clears this
        // pointer before the processor is destroyed.
        host.linkedModel = &processorModel;
        peer = std::make_unique<MessageRecorder>();
    }

    ~LinkedChannelRig()
    {
        // The peer goes first, then the model pointer, before the processor and prefs members are
        // destroyed.
        peer.reset();
        host.linkedModel = nullptr;
    }

    bool connected()
    {
        // Fails at once if the peer did not get the port right after the master's; otherwise pumps
        // until link slots 0 and 1 both report connected.
        return peer->port == processor->getLinkPort() + 1 && pumpUntil ([this]
                                                                        { return processor->isLinkConnected (0) && processor->isLinkConnected (1); });
    }

    /** Waits for count messages in all, then a little longer for any that should not come. */
    const std::vector<LinkMessage>& received (size_t count)
    {
        pumpUntil ([this, count]
                   { return peer->messages.size() >= count; });
        // The extra pumping gives a surplus message time to arrive, so the callers' size checks
        // catch it.
        pumpFor (150);
        return peer->messages;
    }

    // Declared before the processor, so the preferences folder outlives it.
    ScopedPreferencesFolder prefs;
    std::unique_ptr<LirnAudioProcessor> processor = std::make_unique<LirnAudioProcessor>();
    // Declared after the processor, so it is built around an existing one.
    ProcessorTabModel processorModel { *processor };
    std::unique_ptr<MessageRecorder> peer;
};

std::vector<float> channelFields (const LinkMessage& m)
{
    // Fields 1 to 9 of a message; a change to channel 3 shows as a 1 in the third entry, field 3.
    return { m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9] };
}

//==============================================================================
TEST (TabModelFake, StartsAsAFreshProcessorDoes)
{
    ScopedPreferencesFolder prefs;
    LirnAudioProcessor processor;
    ProcessorTabModel real (processor);
    FakeTabModel fake;

    EXPECT_EQ (fake.getExercise(), real.getExercise());
    EXPECT_EQ (fake.getSlaveCount(), real.getSlaveCount());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (fake.isQuestionEnabled (i), real.isQuestionEnabled (i)) << i;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (fake.ChannelEnabled[i], processor.ChannelEnabled[i]) << i;
    EXPECT_EQ (fake.Attempts, processor.Attempts);
    EXPECT_EQ (fake.CorrectResponses, processor.CorrectResponses);

    // Every exercise's four choices must match as well.
    for (int e = 0; e < lirn::kNumExercises; ++e)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (fake.getExerciseChoices()[(std::size_t) e][k], real.getExerciseChoices()[(std::size_t) e][k]) << e << " " << k;
}

//==============================================================================
TEST (ChannelTabConstruction, EightDisabledTogglesThatStartOn)
{
    ChannelRig rig;
    auto& tab = *rig.tab;
    // Eight toggles, then four selection buttons whose IDs, in list order, belong to All, Odd,
    // None and Even.
    ASSERT_EQ (tab.componentList.size(), 12);
    for (int channel = 1; channel <= 8; ++channel)
    {
        auto& toggle = rig.toggle (channel);
        EXPECT_EQ (toggle.getButtonText(), "Channel #" + juce::String (channel));
        EXPECT_EQ (toggle.getComponentID(), juce::String (channel));
        EXPECT_TRUE (toggle.getToggleState());
        EXPECT_FALSE (toggle.isEnabled());
        EXPECT_TRUE (toggle.isVisible());
    }

    const char* ids[] = { "801", "601", "901", "701" };
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ (tab.componentList[8 + s]->getComponentID(), ids[s]);

    EXPECT_EQ (tab.menuButton->getButtonText(), "+");
    // getButtonName takes an index from 0 and ends its name with a newline.
    EXPECT_EQ (ChannelTab::getButtonName (0), "Channel 1\n");
    EXPECT_EQ (ChannelTab::getButtonName (7), "Channel 8\n");
    // Building the tab sent nothing and wrote nothing.
    EXPECT_EQ (rig.host.messageCounter, 0);
}

TEST (ChannelTabLink, SwitchingAChannelSendsOneBypassMessage)
{
    LinkedChannelRig rig;
    ASSERT_TRUE (rig.connected());
    // With the counter at 41, the first message must carry 42, so each message takes the counter
    // plus one.
    rig.host.messageCounter = 41;

    // sendNotification runs the toggle's listener, the same path a click takes.
    rig.toggle (3).setToggleState (false, juce::sendNotification);
    EXPECT_EQ (rig.processor->ChannelEnabled[2], 0);

    const auto& off = rig.received (1);
    ASSERT_EQ (off.size(), 1u);
    EXPECT_EQ (off[0][LinkField::sentinel], kLinkMessageSentinel);
    EXPECT_EQ (channelFields (off[0]), (std::vector<float> { 0, 0, 1, 0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ (off[0][LinkField::bypass], 1.0f);
    EXPECT_EQ (off[0][LinkField::type], 1.0f);
    EXPECT_EQ (off[0][LinkField::number], 42.0f);
    // The listed payload fields must stay zero for a channel change.
    for (int field : { 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 24, 26 })
        EXPECT_EQ (off[0][field], 0.0f) << field;

    // Switching back on sends a second message with bypass 0 and number 43.
    rig.toggle (3).setToggleState (true, juce::sendNotification);
    const auto& on = rig.received (2);
    ASSERT_EQ (on.size(), 2u);
    EXPECT_EQ (on[1][3], 1.0f);
    EXPECT_EQ (on[1][LinkField::bypass], 0.0f);
    EXPECT_EQ (on[1][LinkField::number], 43.0f);
    EXPECT_EQ (rig.processor->ChannelEnabled[2], 1);
}

TEST (ChannelTabLink, SelectAllActsOnTheVisibleChannelsOnly)
{
    LinkedChannelRig rig;
    ASSERT_TRUE (rig.connected());

    // Four slaves: the editor hides channels 5 to 8.
    for (int channel = 5; channel <= 8; ++channel)
        rig.toggle (channel).setVisible (false);
    // Both the toggle and the processor are changed without a notification, so only Select All's
    // own changes send messages.
    for (int channel : { 2, 3, 6 })
    {
        rig.toggle (channel).setToggleState (false, juce::dontSendNotification);
        rig.processor->ChannelEnabled[channel - 1] = 0;
    }

    click (rig.tab->componentList[8]); // Select All

    // Of the visible channels 1 to 4, only 2 and 3 are off, so two messages come in ascending
    // order; hidden channel 6 stays off.
    const auto& messages = rig.received (2);
    ASSERT_EQ (messages.size(), 2u);
    EXPECT_EQ (channelFields (messages[0]), (std::vector<float> { 0, 1, 0, 0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ (channelFields (messages[1]), (std::vector<float> { 0, 0, 1, 0, 0, 0, 0, 0, 0 }));
    for (const auto& m : messages)
        EXPECT_EQ (m[LinkField::bypass], 0.0f);
    EXPECT_FALSE (rig.toggle (6).getToggleState());
    EXPECT_EQ (rig.processor->ChannelEnabled[5], 0);
}

TEST (ChannelTabLink, SelectOddSendsForEveryChangedChannel)
{
    LinkedChannelRig rig;
    ASSERT_TRUE (rig.connected());

    // Select Odd switches the four even channels off, one message each.
    click (rig.tab->componentList[9]); // Select Odd

    const auto& messages = rig.received (4);
    ASSERT_EQ (messages.size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        // i = 0 gives channel 2 and i = 3 gives channel 8; the odd channel before each stays on.
        const int channel = 2 * (i + 1);
        EXPECT_EQ (messages[(size_t) i][channel], 1.0f) << channel;
        EXPECT_EQ (messages[(size_t) i][LinkField::bypass], 1.0f);
        EXPECT_EQ (rig.processor->ChannelEnabled[channel - 1], 0);
        EXPECT_EQ (rig.processor->ChannelEnabled[channel - 2], 1);
    }
}

//==============================================================================
TEST (ChannelTabSelections, EachButtonOverTheLeadingVisibleRun)
{
    struct Case
    {
        int buttonIndex; // in componentList: All, Odd, None, Even
        int visible;     // channels 1 to visible show
        const char* before;
        const char* after;
    };
    // For example, None over three visible channels turns "11111111" into "00011111", three
    // changes, so the counter ends at 3; Even over five turns "10001111" into "01010111", four
    // changes.
    const Case cases[] = {
        { 8, 8, "00000000", "11111111" },
        { 9, 8, "11111111", "10101010" },
        { 10, 3, "11111111", "00011111" },
        { 11, 5, "10001111", "01010111" },
        { 8, 0, "00000000", "00000000" }, // the first toggle hidden: nothing
        { 10, 0, "11111111", "11111111" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.buttonIndex) + " over " + std::to_string (c.visible));
        ChannelRig rig;
        for (int channel = 1; channel <= 8; ++channel)
        {
            rig.toggle (channel).setVisible (channel <= c.visible);
            const bool on = c.before[channel - 1] == '1';
            rig.toggle (channel).setToggleState (on, juce::dontSendNotification);
            // The model is kept in step with the toggles, so the click's effect on both can be
            // checked.
            rig.host.model.ChannelEnabled[channel - 1] = on ? 1 : 0;
        }

        click (rig.tab->componentList[c.buttonIndex]);

        std::string states, enabled;
        int changed = 0;
        for (int channel = 1; channel <= 8; ++channel)
        {
            states += rig.toggle (channel).getToggleState() ? '1' : '0';
            enabled += rig.host.model.ChannelEnabled[channel - 1] > 0 ? '1' : '0';
            changed += c.before[channel - 1] != c.after[channel - 1] ? 1 : 0;
        }
        EXPECT_EQ (states, c.after);
        EXPECT_EQ (enabled, c.after);
        // One message number per changed channel.
        EXPECT_EQ (rig.host.messageCounter, changed);
    }
}

TEST (ChannelTabToggles, TheChannelExerciseSwitchesTheAnswerToo)
{
    for (int exercise : { 1, 2 })
    {
        SCOPED_TRACE (exercise);
        ChannelRig rig (exercise);
        rig.toggle (4).setToggleState (false, juce::sendNotification);
        // In exercise 1, switching channel 4 off disables answer index 3; in exercise 2 that
        // answer stays enabled.
        EXPECT_EQ (rig.host.answerEnabled (3), exercise != 1);
        EXPECT_EQ (rig.host.model.ChannelEnabled[3], 0);

        rig.toggle (4).setToggleState (true, juce::sendNotification);
        EXPECT_TRUE (rig.host.answerEnabled (3));
    }
}

TEST (ChannelTabToggles, NothingHappensBeforeTheQuizTabExists)
{
    FakeTabHost host;
    host.setExercise (1);
    ChannelTab tab (host);
    tab.getChannelToggle (2)->setToggleState (false, juce::sendNotification);
    // Without a quiz tab, a notified change leaves the model's channel on and sends nothing.
    EXPECT_EQ (host.model.ChannelEnabled[2], 1);
    EXPECT_EQ (host.messageCounter, 0);
}

TEST (ChannelTabToggles, ThePlusButtonDoesNothing)
{
    ChannelRig rig;
    click (rig.tab->menuButton.get());
    // dismissAllActiveMenus returns false when no menu is open, so the click opened no popup.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_EQ (rig.host.messageCounter, 0);
}
} // namespace
