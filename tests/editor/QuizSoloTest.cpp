#include "editor/LoopbackQuizFixture.h"

#include "tabs/ChannelTab.h"
#include "tabs/EffectsTab.h"

#include <cmath>

using namespace lirntest;

namespace
{
/** The quiz over the link, with auditions to ask for. */
class SoloOverLoopback : public LoopbackQuizFixture
{
protected:
    /** Draws a question of this effect on this channel, as a teacher narrowing the choice on the
        Channels and Effects tabs would, then offers every answer and channel again.
    */
    void askFor (int effect, int channel)
    {
        auto& e = *editor;
        const auto selectOnly = [] (auto getToggle, int count, int onlyIndex)
        {
            for (int i = 0; i < count; ++i)
                if (auto* toggle = getToggle (i))
                    toggle->setToggleState (i == onlyIndex, juce::sendNotification);
        };
        const auto channelToggle = [&e] (int i)
        { return access (e).channelTab->getChannelToggle (i); };
        const auto effectToggle = [&e] (int i)
        { return access (e).effectsTab->getValueToggle (i); };

        selectOnly (channelToggle, (int) slaves.size(), channel - 1);
        selectOnly (effectToggle, 9, effect);
        e.handleNext();
        ASSERT_EQ (question (e).get().targetChannel, channel);
        ASSERT_EQ (question (e).get().currentEffect, effect);

        for (int i = 0; i < (int) slaves.size(); ++i)
            channelToggle (i)->setToggleState (true, juce::sendNotification);
        for (int i = 0; i < 9; ++i)
            effectToggle (i)->setToggleState (true, juce::sendNotification);
        settle();
    }

    /** Whether an instance plays its question: both engines run the question's effect for the
        target channel, and no effect elsewhere, with no audition left in force.
    */
    void expectQuestionPlays (const char* what)
    {
        for (int channel = 1; channel <= (int) slaves.size(); ++channel)
        {
            auto& s = slave (channel);
            const int expected = channel == question (*editor).get().targetChannel ? question (*editor).get().currentEffect : FilterType::none;
            EXPECT_EQ (s.leftFilter->getSetup().filterType, expected) << what << ", channel " << channel;
            EXPECT_EQ (s.rightFilter->getSetup().filterType, expected) << what << ", channel " << channel;
            EXPECT_FALSE (s.leftFilter->isAuditioning()) << what << ", channel " << channel;
        }
    }

    /** The largest change one block of a 3 kHz tone undergoes through an instance. */
    static float changeOfATone (LirnAudioProcessor& p)
    {
        juce::AudioBuffer<float> buffer (2, 2048);
        juce::MidiBuffer midi;
        float largest = 0.0f;

        // A few blocks, so that filters have settled.
        for (int block = 0; block < 4; ++block)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const auto x = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 3000.0 * (block * 2048 + i) / 48000.0);
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
            }

            p.processBlock (buffer, midi);

            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const auto x = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 3000.0 * (block * 2048 + i) / 48000.0);
                if (block == 3)
                    largest = std::max (largest, std::abs (buffer.getSample (0, i) - x));
            }
        }
        return largest;
    }
};

//==============================================================================
// However many effects were auditioned, Solo off leaves every instance on its question.
TEST_F (SoloOverLoopback, SoloOffPlaysEveryInstancesQuestion)
{
    struct Case
    {
        int question;
        std::vector<int> auditions;
    };

    const Case cases[] = {
        { FilterType::limiting, { FilterType::gain } },
        { FilterType::limiting, { FilterType::gain, FilterType::lowPass } },
        { FilterType::limiting, { FilterType::lowPass, FilterType::none, FilterType::distortion } },
        { FilterType::none, { FilterType::gain, FilterType::lowPass } },
        { FilterType::phase, { FilterType::phase, FilterType::gain } },
    };

    start (3, 2);
    auto& q = quiz();

    for (const auto& c : cases)
    {
        askFor (c.question, 2);

        click (q.soloButton);
        ASSERT_TRUE (q.soloOn);
        for (int effect : c.auditions)
        {
            click (answer (effect));
            for (auto* p : everyone())
                ASSERT_EQ (p->leftFilter->getSetup().filterType, effect);
        }

        click (q.soloButton);
        ASSERT_FALSE (q.soloOn);
        expectQuestionPlays ("Solo off");
    }
}

// A question that comes while Solo is on (the automatic advance) is what plays after Solo off.
TEST_F (SoloOverLoopback, AQuestionDuringAnAuditionIsWhatPlaysAfterIt)
{
    start (3, 2);
    auto& q = quiz();

    askFor (FilterType::compression, 1);
    click (q.soloButton);
    click (answer (FilterType::gain));

    askFor (FilterType::limiting, 3);
    expectQuestionPlays ("the new question");

    click (answer (FilterType::lowPass));
    click (q.soloButton);
    expectQuestionPlays ("Solo off");
}

// An audition is heard whatever the question is, "No Effect" included.
TEST_F (SoloOverLoopback, AnAuditionIsHeardWhenTheQuestionHasNoEffect)
{
    start (3, 2);
    auto& q = quiz();
    askFor (FilterType::none, 2);

    for (int channel = 1; channel <= 3; ++channel)
        ASSERT_EQ (changeOfATone (slave (channel)), 0.0f) << channel;

    click (q.soloButton);
    for (int effect : { FilterType::gain, FilterType::lowPass })
    {
        click (answer (effect));
        for (int channel = 1; channel <= 3; ++channel)
            EXPECT_GT (changeOfATone (slave (channel)), 0.05f) << "effect " << effect << ", channel " << channel;
    }

    click (q.soloButton);
    for (int channel = 1; channel <= 3; ++channel)
        EXPECT_EQ (changeOfATone (slave (channel)), 0.0f) << "Solo off, channel " << channel;
}

// In an exam nothing is auditioned: an answer pressed while Solo was left on ends the audition
// (Solo switches off and every instance plays its question) and scores nothing.
TEST_F (SoloOverLoopback, AnExamEndsAnAuditionLeftOn)
{
    start (3, 2);
    auto& e = *editor;
    auto& q = quiz();
    askFor (FilterType::limiting, 2);

    click (q.soloButton);
    click (answer (FilterType::gain));
    ASSERT_TRUE (slave (1).leftFilter->isAuditioning());

    e.handleReset (QuizModeCode::exam);
    ASSERT_TRUE (q.soloOn);
    click (answer (FilterType::lowPass));

    EXPECT_FALSE (q.soloOn);
    EXPECT_TRUE (q.nextButton->isVisible());
    EXPECT_EQ (e.attemptCount, 0);
    EXPECT_EQ (access (e).tabbedComponent.getTabBackgroundColour (2), juce::Colour (0x9F30A5E7));
    expectQuestionPlays ("exam");

    // Beginning an exam from the options menu does the same.
    e.handleReset (QuizModeCode::practice);
    click (q.soloButton);
    click (answer (FilterType::gain));
    e.handleReset (QuizModeCode::exam);
    e.prepAndSendSoloMessage (999, false);
    settle();
    EXPECT_FALSE (q.soloOn);
    expectQuestionPlays ("begin exam");
}

// The option value of an answer is auditioned on the question's channel, or on the first
// channel still switched on when that one has been switched off since; the question keeps its
// channel, and the answer to it stays the same.
TEST_F (SoloOverLoopback, AnOptionAuditionGoesToAChannelThatIsOn)
{
    start (3, 3);
    auto& e = *editor;
    auto& q = quiz();

    access (e).channelTab->getChannelToggle (0)->setToggleState (false, juce::sendNotification);
    access (e).channelTab->getChannelToggle (2)->setToggleState (false, juce::sendNotification);
    e.handleNext();
    settle();
    ASSERT_EQ (question (e).get().targetChannel, 2);

    access (e).channelTab->getChannelToggle (2)->setToggleState (true, juce::sendNotification);
    access (e).channelTab->getChannelToggle (1)->setToggleState (false, juce::sendNotification);
    settle();

    const auto asked = question (e).get();
    click (q.soloButton);
    click (answer (5));
    EXPECT_EQ (question (e).get().targetChannel, 2);
    EXPECT_EQ (question (e).get().currentAnswer, asked.currentAnswer);
    const auto auditioned = (float) e.getButtonName (5).getDoubleValue();
    EXPECT_TRUE (slave (3).leftFilter->isAuditioning());
    EXPECT_EQ (slave (3).leftFilter->getSetup().optionValue[0], auditioned);
    EXPECT_FALSE (slave (2).leftFilter->isAuditioning());
    EXPECT_FALSE (slave (1).leftFilter->isAuditioning());
}

// A question drawn while the link is still connecting reaches the instances once it has.
TEST_F (SoloOverLoopback, AQuestionDrawnBeforeTheSlavesAreConnectedReachesThem)
{
    start (3, 3, false);
    auto& e = *editor;
    auto& m = **master;
    ASSERT_FALSE (m.isLinkConnected (0)); // the first question went to no one
    ASSERT_TRUE (question (e).questionActive());
    ASSERT_GE (question (e).get().targetChannel, 1);

    ASSERT_TRUE (pumpUntil ([&]
                            { return m.isLinkConnected (0) && m.isLinkConnected (3); }));
    ASSERT_TRUE (pumpUntil ([&]
                            { return slave (question (e).get().targetChannel).activeEffect.load() == FilterType::gain; },
                            5000));

    for (int channel = 1; channel <= 3; ++channel)
    {
        auto& s = slave (channel);
        const bool target = channel == question (e).get().targetChannel;
        EXPECT_EQ (s.activeEffect.load(), target ? FilterType::gain : FilterType::none) << channel;
        if (target)
        {
            EXPECT_EQ (s.leftFilter->getSetup().optionValue[0], (float) e.getButtonName (question (e).get().currentAnswer).getDoubleValue());
        }
    }
}

//==============================================================================
// Next waits while a question is open and while Solo is on.
TEST (QuizNextButton, EnabledOnlyWithoutAQuestionAndWithSoloOff)
{
    EditorFixture f;
    auto& q = *access (*f).quizTab;

    f.tick (2); // the first draws a question, the second sees it
    ASSERT_TRUE (question (*f).questionActive());
    EXPECT_FALSE (q.nextButton->isEnabled());

    struct Case
    {
        bool questionActive, soloOn, enabled;
    };
    const Case cases[] = {
        { false, false, true },
        { false, true, false },
        { true, true, false },
        { true, false, false },
        { false, false, true },
    };

    const auto asked = question (*f).get();
    for (const auto& c : cases)
    {
        if (c.questionActive)
            question (*f).ask (asked);
        else
            question (*f).end();
        q.soloOn = c.soloOn;
        f.tick();
        EXPECT_EQ (q.nextButton->isEnabled(), c.enabled) << c.questionActive << " " << c.soloOn;
    }
}
} // namespace
