#pragma once

#include "editor/EditorTestSupport.h"
#include "tabs/QuizTab.h"

#include <memory>
#include <vector>

namespace lirntest
{
/** A master editor and slaves on channels 1 to n, all whole processors over the real link. The
    test runs the editor's ticks itself, so it can count them.
*/
class LoopbackQuizFixture : public ::testing::Test
{
protected:
    /** Builds the instances and opens the master's editor; connected = false opens it, and runs
        its first tick, before the link has connected anything.
    */
    void start (int slaveCount, int exercise, bool connected = true)
    {
        master = std::make_unique<PreparedProcessor> (2, 2, 48000.0, 64);
        ASSERT_EQ ((*master)->getLinkPort(), LinkSettings::get().basePort);

        for (int channel = 1; channel <= slaveCount; ++channel)
        {
            slaves.push_back (std::make_unique<PreparedProcessor> (2, 2, 48000.0, 64));
            ASSERT_EQ ((*slaves.back())->getLinkPort(), LinkSettings::get().basePort + channel);
            setHostParameter (**slaves.back(), LirnParameter::channelid, channel / 9.0f);
            setHostParameter (**slaves.back(), LirnParameter::difficulty, 2.0f / 9.0f);
        }

        auto& m = **master;
        setHostParameter (m, LirnParameter::channelid, 1.0f);
        setHostParameter (m, LirnParameter::numslaves, slaveCount == 0 ? 1.0f : slaveCount / 9.0f);
        setHostParameter (m, LirnParameter::schema, exercise / 9.0f);
        m.isMaster = true; // as a restored state naming channel 9 makes it

        if (connected)
        {
            ASSERT_TRUE (pumpUntil ([&]
                                    { return m.isLinkConnected (0) && (slaveCount == 0 || m.isLinkConnected (slaveCount)); }));
        }

        editor.reset (dynamic_cast<LirnAudioProcessorEditor*> (m.createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
        editor->setVisible (true);
        EditorAccess::stopTicks (*editor);
        EditorAccess::tick (*editor); // the first tick applies the exercise and draws a question

        if (connected)
            settle();
    }

    void TearDown() override { closeWindow(); }

    /** Closes the master's window, as the host closes it. */
    void closeWindow()
    {
        if (editor != nullptr)
        {
            (*master)->editorBeingDeleted (editor.get());
            editor.reset();
        }
    }

    /** Opens the master's window again and runs its first ticks; the instances take what it
        sent.
    */
    void openWindow (int ticks = 3)
    {
        editor.reset (dynamic_cast<LirnAudioProcessorEditor*> ((*master)->createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
        editor->setVisible (true);
        EditorAccess::stopTicks (*editor);
        for (int i = 0; i < ticks; ++i)
            EditorAccess::tick (*editor);
        settle();
    }

    /** Clicks a button as the mouse would and waits until the click and its messages have
        arrived.
    */
    void click (juce::Button* button)
    {
        ASSERT_NE (button, nullptr);

        struct Clicked : juce::Button::Listener
        {
            void buttonClicked (juce::Button*) override { done = true; }
            bool done = false;
        } clicked;

        // Listeners are called last added first, but the click is one message: once it is
        // counted, the tab has handled it too.
        button->addListener (&clicked);
        button->triggerClick();
        const bool arrived = pumpUntil ([&clicked]
                                        { return clicked.done; });
        button->removeListener (&clicked);
        ASSERT_TRUE (arrived);
        settle();
    }

    /** Waits until every instance has taken the master's last message, whether a window is
        open or not.
    */
    void settle()
    {
        const float number = (float) (*master)->messageCounter;
        ASSERT_TRUE (pumpUntil ([&]
                                {
                                    for (auto* p : everyone())
                                        if (p->lastMessageNumber != number)
                                            return false;
                                    return true; }));
    }

    QuizTab& quiz() { return *access (*editor).quizTab; }
    juce::TextButton* answer (int index) { return quiz().getAnswerButton (index); }
    LirnAudioProcessor& slave (int channel) { return **slaves[(size_t) channel - 1]; }

    std::vector<LirnAudioProcessor*> everyone()
    {
        std::vector<LirnAudioProcessor*> all { &**master };
        for (auto& s : slaves)
            all.push_back (&**s);
        return all;
    }

    std::unique_ptr<PreparedProcessor> master;
    std::vector<std::unique_ptr<PreparedProcessor>> slaves;
    std::unique_ptr<LirnAudioProcessorEditor> editor;
};
} // namespace lirntest
