#include "editor/LoopbackQuizFixture.h"

#include "editor/dialog/MyComponent.h"
#include "tabs/ChannelTab.h"
#include "tabs/EffectsTab.h"

using namespace lirntest;

namespace
{
/** The quiz over the link, with the right answer of the question in play at hand. */
class QuizOverLoopback : public LoopbackQuizFixture
{
protected:
    /** The index of the right answer of the question in play. */
    int rightAnswer()
    {
        const int exercise = (*master)->getExercise();
        if (exercise == 1)
            return question (*editor).get().targetChannel - 1;
        if (exercise == 2)
            return question (*editor).get().currentEffect;
        return question (*editor).get().currentAnswer;
    }
};
} // namespace

TEST_F (QuizOverLoopback, AQuestionReachesItsChannelAndIsScored)
{
    start (3, 2);
    auto& e = *editor;

    ASSERT_TRUE (question (e).questionActive());
    ASSERT_GE (question (e).get().targetChannel, 1);
    ASSERT_LE (question (e).get().targetChannel, 3);
    EXPECT_EQ (access (e).tabbedComponent.getTabNames(), juce::StringArray ("Channels", "Effects", "Quiz"));
    EXPECT_EQ (access (e).mainMsg, juce::String ("Effects Scheme: A\n "));

    // The drawn effect plays on the target channel only.
    for (int channel = 1; channel <= 3; ++channel)
        EXPECT_EQ (slave (channel).activeEffect.load(), channel == question (e).get().targetChannel ? question (e).get().currentEffect : 0) << channel;
    EXPECT_EQ ((*master)->activeEffect.load(), 0);

    // A right answer.
    const int right = rightAnswer();
    click (answer (right));
    EXPECT_FALSE (question (e).questionActive());
    EXPECT_EQ (access (e).attemptsLabel.getText(), juce::String ("Attempts: 1"));
    EXPECT_EQ (access (e).correctLabel.getText(), juce::String ("Correct: 1"));
    EXPECT_EQ (access (e).scoreLabel.getText(), juce::String ("100.00 %"));
    EXPECT_EQ ((*master)->Attempts, 1);
    EXPECT_EQ ((*master)->CorrectResponses, 1);
    EXPECT_EQ (e.answerLog, juce::String ("|Like, Groovy Man."));
    EXPECT_EQ (answer (right)->findColour (juce::TextButton::buttonColourId), juce::Colours::green);

    // Guessing again before Next is refused.
    click (answer ((right + 1) % 9));
    EXPECT_EQ (access (e).attemptsLabel.getText(), juce::String ("Attempts: 1"));
    EXPECT_EQ (access (e).messageBox.getText(), juce::String ("You can only guess once. Try clicking 'Next' instead."));
    EXPECT_TRUE (access (e).altMessageShown);

    // Next, then a wrong answer: the record names both.
    click (quiz().nextButton);
    settle();
    ASSERT_TRUE (question (e).questionActive());
    const int wrong = (rightAnswer() + 1) % 9;
    const int target = question (e).get().targetChannel;
    const int effect = question (e).get().currentEffect;
    click (answer (wrong));

    EXPECT_EQ (access (e).attemptsLabel.getText(), juce::String ("Attempts: 2"));
    EXPECT_EQ (access (e).correctLabel.getText(), juce::String ("Correct: 1"));
    EXPECT_EQ (access (e).scoreLabel.getText(), juce::String ("50.00 %"));
    const auto expectedEntry = "|Your Answer:  " + LirnAudioProcessorEditor::getEffectName (wrong) + " , The Correct Response: "
                               + LirnAudioProcessorEditor::getEffectName (effect) + "  [ch: " + juce::String (target) + "]";
    EXPECT_EQ (e.answerLog, "|Like, Groovy Man." + expectedEntry);
    EXPECT_EQ (answer (wrong)->findColour (juce::TextButton::buttonColourId), juce::Colours::red);
    EXPECT_EQ (answer (effect)->findColour (juce::TextButton::buttonColourId), juce::Colours::green);

    // The next question takes the colours away again.
    e.handleNext();
    EXPECT_NE (answer (wrong)->findColour (juce::TextButton::buttonColourId), juce::Colours::red);
}

TEST_F (QuizOverLoopback, AutomaticAdvance)
{
    start (3, 2);
    auto& e = *editor;
    auto& q = quiz();

    // After a guess: one question 24 ticks later, then no more.
    QuizTab::menuInvocationCallback (QuizTab::autoAdvanceAfterGuess, &q);
    click (answer (rightAnswer()));
    const int afterGuess = access (e).messageCounter;
    for (int tick = 1; tick <= 23; ++tick)
        EditorAccess::tick (e);
    EXPECT_EQ (access (e).messageCounter, afterGuess);
    EditorAccess::tick (e);
    EXPECT_EQ (access (e).messageCounter, afterGuess + 1);
    EXPECT_TRUE (question (e).questionActive());
    for (int tick = 0; tick < 300; ++tick)
        EditorAccess::tick (e);
    EXPECT_EQ (access (e).messageCounter, afterGuess + 1);

    // Every 5 seconds: questions 121 ticks apart, at once from the choice.
    QuizTab::menuInvocationCallback (QuizTab::autoAdvanceEvery5Seconds, &q);
    const int start5 = access (e).messageCounter;
    for (int tick = 1; tick <= 120; ++tick)
        EditorAccess::tick (e);
    EXPECT_EQ (access (e).messageCounter, start5);
    EditorAccess::tick (e);
    EXPECT_EQ (access (e).messageCounter, start5 + 1);
    for (int tick = 1; tick <= 121; ++tick)
        EditorAccess::tick (e);
    EXPECT_EQ (access (e).messageCounter, start5 + 2);
}

TEST_F (QuizOverLoopback, SoloAuditionsInPracticeButNotInAnExam)
{
    start (3, 2);
    auto& e = *editor;
    auto& q = quiz();

    click (q.soloButton);
    EXPECT_TRUE (q.soloOn);
    EXPECT_FALSE (q.nextButton->isVisible());
    EXPECT_EQ (access (e).tabbedComponent.getTabBackgroundColour (2), juce::Colours::yellow.withAlpha ((juce::uint8) 0xBF));

    // An answer now auditions that effect on every instance instead of being scored.
    const int before = e.attemptCount;
    click (answer (FilterType::gain));
    settle();
    EXPECT_EQ (e.attemptCount, before);
    for (int channel = 1; channel <= 3; ++channel)
        EXPECT_EQ (slave (channel).leftFilter->getSetup().filterType, FilterType::gain) << channel;

    click (q.soloButton);
    settle();
    EXPECT_FALSE (q.soloOn);
    EXPECT_TRUE (q.nextButton->isVisible());
    EXPECT_EQ (access (e).tabbedComponent.getTabBackgroundColour (2), juce::Colour (0x9F30A5E7));
    EXPECT_EQ (slave (question (e).get().targetChannel).leftFilter->getSetup().filterType, question (e).get().currentEffect);

    // In an exam Solo does not switch on, and nothing is sent.
    e.handleReset (QuizModeCode::exam);
    const int sent = access (e).messageCounter;
    click (q.soloButton);
    EXPECT_FALSE (q.soloOn);
    EXPECT_EQ (access (e).messageCounter, sent);
}

TEST_F (QuizOverLoopback, WhichChannelNeedsSlaves)
{
    start (3, 1);
    auto& e = *editor;

    // Three channel answers, named after their channels; Solo is off in this exercise.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (answer (i)->isVisible(), i < 3) << i;
    EXPECT_EQ (answer (1)->getButtonText(), juce::String ("Channel 2\n"));
    EXPECT_FALSE (quiz().soloButton->isEnabled());

    click (answer (question (e).get().targetChannel - 1));
    EXPECT_EQ (e.answerLog, juce::String ("|Like, Groovy Man."));
}

TEST_F (QuizOverLoopback, WhichChannelWithoutSlavesIsAnError)
{
    start (0, 1);
    EXPECT_EQ (access (*editor).messageBox.getText(), juce::String ("Error: slaves must be > zero."));
    EXPECT_TRUE (access (*editor).altMessageShown);

    // There is no channel to ask about: nothing is asked, no answer shows, Next stays offered.
    EXPECT_FALSE (question (*editor).inForce());
    EXPECT_EQ ((*master)->messageCounter, 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_FALSE (answer (i)->isVisible()) << i;
    EditorAccess::tick (*editor);
    EXPECT_TRUE (quiz().nextButton->isEnabled());

    // The red message gives way to the exercise's text after 96 ticks.
    for (int tick = 0; tick < 96; ++tick)
        EditorAccess::tick (*editor);
    EXPECT_FALSE (access (*editor).altMessageShown);
}

TEST_F (QuizOverLoopback, ChannelSwitchesReachTheirInstances)
{
    start (3, 2);
    auto& e = *editor;
    auto* toggle = dynamic_cast<juce::Button*> (access (e).channelTab->componentList[2]);
    ASSERT_NE (toggle, nullptr);

    const int before = access (e).messageCounter;
    toggle->setToggleState (false, juce::sendNotification);
    settle();
    EXPECT_EQ (access (e).messageCounter, before + 1);
    EXPECT_EQ ((*master)->ChannelEnabled[2], 0);
    EXPECT_TRUE (slave (3).leftFilter->getSetup().bypass);
    EXPECT_FALSE (slave (2).leftFilter->getSetup().bypass);

    // The timer re-sends every channel's state when the slave count changes.
    LirnAudioProcessorEditor::slavesMenuCallback (3, &e);
    EditorAccess::tick (e);
    settle();
    EXPECT_EQ (access (e).messageCounter, before + 4);
    EXPECT_TRUE (slave (3).leftFilter->getSetup().bypass);
}
