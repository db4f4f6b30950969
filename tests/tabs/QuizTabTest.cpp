/*
 * Tests the quiz tab that FakeTabHost builds: its sixteen answer buttons with Solo and Next, how a
 * guess is scored, logged and coloured, the auto-advance and wrong-answer dialog options in its
 * menu, Solo and Next themselves, keyboard shortcuts and channel-range selection. QuizRig builds a
 * tab for exercise 4 with ten answers showing and a question open. guess() opens a fresh question
 * before each click, so every press counts as a first guess. Results are read from the host's
 * labels, session and model and from its recorders: faces, altMessages, soloCalls and nextCalls.
 * Key tests pump pending messages before checking what a key press did.
 */
#include "tabs/TabTestSupport.h"

#include "common/Random.h"
#include "quiz/ResultTexts.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
using namespace lirntest;

/** A quiz tab in an exercise with ten answers showing and a question open. */
struct QuizRig
{
    explicit QuizRig (int exercise = 4)
    {
        host.setExercise (exercise);
        host.buildQuizTab();
        host.showAnswers (10);
        // QuizTabGuess.TheWhichEffectExercise treats target channel 9 as the master, which adds no
        // channel part to the log.
        host.asked.targetChannel = 9;
        host.openQuestion();
    }

    QuizTab& quiz() { return *host.quizTab; }
    // Takes an answer index from 0, unlike guess().
    juce::TextButton& answer (int index) { return *quiz().getAnswerButton (index); }

    /** Presses answer button k (1 to 16) for a fresh question. */
    void guess (int buttonId)
    {
        // A fresh question per press keeps the once-per-question rule from rejecting a later
        // guess.
        host.openQuestion();
        // buttonId counts from 1: guess (3) presses componentList[2], answer index 2.
        click (quiz().componentList[buttonId - 1]);
    }

    bool coloured (int index, juce::Colour colour)
    {
        // A colour must be set explicitly; an unset colour never matches, even if its default
        // would.
        return answer (index).isColourSpecified (juce::TextButton::buttonColourId)
               && answer (index).findColour (juce::TextButton::buttonColourId) == colour;
    }

    FakeTabHost host;
};

//==============================================================================
TEST (QuizTabConstruction, AnswersSoloNextAndPlus)
{
    FakeTabHost host;
    host.setExercise (3);
    // Three slaves: only answers 0 to 2 exist and show.
    host.setSlaveCount (3);
    auto& quiz = host.buildQuizTab();

    // Sixteen answers, then Solo and Next, 18 in all.
    ASSERT_EQ (quiz.componentList.size(), 18);
    for (int i = 0; i < 16; ++i)
    {
        SCOPED_TRACE (i);
        auto* answer = quiz.getAnswerButton (i);
        ASSERT_NE (answer, nullptr);
        EXPECT_EQ (answer->getComponentID(), juce::String (i + 1));
        EXPECT_EQ (answer->getButtonText(), host.getButtonName (i));
        // The slave count decides which answers exist until the editor names them.
        EXPECT_EQ (answer->isVisible(), i < 3);
        EXPECT_EQ (quiz.answerInUse[i], i < 3);
    }
    EXPECT_EQ (quiz.getAnswerButton (0)->getButtonText(), "+1");
    EXPECT_EQ (quiz.componentList[16], quiz.soloButton);
    EXPECT_EQ (quiz.componentList[17], quiz.nextButton);
    EXPECT_EQ (quiz.soloButton->getButtonText(), "Solo");
    EXPECT_EQ (quiz.soloButton->getComponentID(), "901");
    EXPECT_EQ (quiz.nextButton->getButtonText(), "Next");
    EXPECT_EQ (quiz.nextButton->getComponentID(), "701");
    EXPECT_EQ (quiz.menuButton->getButtonText(), "+");
    EXPECT_FALSE (quiz.soloOn);
    EXPECT_FALSE (quiz.showDialogOnIncorrect);
    // 1111 is the Off item in the Auto Advance menu.
    EXPECT_EQ (quiz.autoAdvanceMode, 1111);
}

TEST (QuizTabConstruction, NoSlavesShowsNoAnswer)
{
    FakeTabHost host;
    host.setSlaveCount (0);
    auto& quiz = host.buildQuizTab();
    for (int i = 0; i < 16; ++i)
        EXPECT_FALSE (quiz.componentList[i]->isVisible());
}

//==============================================================================
TEST (QuizTabGuess, CorrectAndWrongGuessesScoreAndLog)
{
    QuizRig rig;
    auto& s = rig.host.session;
    auto& p = rig.host.model;

    rig.host.asked.currentAnswer = 2;
    // currentAnswer is an index from 0, so guess (3), index 2, is correct: one of one gives 100.00
    // %.
    rig.guess (3);
    EXPECT_EQ (rig.host.attemptsLabel.getText(), "Attempts: 1");
    EXPECT_EQ (rig.host.correctLabel.getText(), "Correct: 1");
    EXPECT_EQ (rig.host.scoreLabel.getText(), "100.00 %");
    EXPECT_EQ (p.Attempts, 1);
    EXPECT_EQ (p.CorrectResponses, 1);
    EXPECT_EQ (s.answerLog, "|Like, Groovy Man.");
    EXPECT_TRUE (rig.coloured (2, juce::Colours::green));
    EXPECT_FALSE (rig.host.question.questionActive());
    EXPECT_TRUE (rig.host.faces.empty());

    rig.host.asked.currentAnswer = 5;
    // Index 5 is correct, then index 3 against answer 0 is wrong: two of three gives 66.67 %.
    rig.guess (6);
    rig.host.asked.currentAnswer = 0;
    rig.guess (4); // wrong: 8 ms for 0 ms
    EXPECT_EQ (rig.host.attemptsLabel.getText(), "Attempts: 3");
    EXPECT_EQ (rig.host.correctLabel.getText(), "Correct: 2");
    EXPECT_EQ (rig.host.scoreLabel.getText(), "66.67 %");
    EXPECT_EQ (p.Attempts, 3);
    EXPECT_EQ (p.CorrectResponses, 2);
    EXPECT_EQ (s.attemptCount, 3);
    EXPECT_EQ (s.correctCount, 2);
    // The target is channel 9, so the wrong entry has no "[ch: ...]" part.
    EXPECT_EQ (s.answerLog, "|Like, Groovy Man.|Like, Groovy Man.|Your Answer:  4 , The Correct Response: 0");
    // After the last guess, the correct answer is green and the pressed wrong one red.
    EXPECT_TRUE (rig.coloured (0, juce::Colours::green));
    EXPECT_TRUE (rig.coloured (3, juce::Colours::red));

    // The exam hook runs after every evaluated guess, once it has its verdict.
    EXPECT_EQ (rig.host.examFieldsQuestionAnswered, (std::vector<bool> { true, true, true }));
}

TEST (QuizTabGuess, AWrongFirstGuessScoresNothing)
{
    QuizRig rig;
    // guess (1) presses index 0 against answer 1, so it is wrong.
    rig.host.asked.currentAnswer = 1;
    rig.host.asked.targetChannel = 5;
    rig.guess (1);
    EXPECT_EQ (rig.host.scoreLabel.getText(), "0.00 %");
    // The correct label is still empty after a wrong first guess, while the score shows 0 of 1 as
    // 0.00 %.
    EXPECT_EQ (rig.host.correctLabel.getText(), "");
    EXPECT_EQ (rig.host.model.CorrectResponses, 0);
    // A target that is not the master appends the channel to the wrong entry.
    EXPECT_EQ (rig.host.session.answerLog, "|Your Answer:  0 , The Correct Response: 1  [ch: 5]");
}

TEST (QuizTabGuess, TheWhichChannelExercise)
{
    // In exercise 1 the correct answer is the target channel, so guess (3), index 2, is right for
    // channel 3.
    QuizRig rig (1);
    auto& s = rig.host.session;
    rig.host.asked.targetChannel = 3;
    rig.host.asked.currentEffect = 9;
    rig.guess (3);
    EXPECT_EQ (s.answerLog, "|Like, Groovy Man.");
    EXPECT_TRUE (rig.coloured (2, juce::Colours::green));

    rig.guess (5);
    // A wrong guess here names the effect, EQ for effect 9, rather than the channel; one of two
    // gives 50.00 %.
    EXPECT_EQ (s.answerLog, "|Like, Groovy Man.|Your Answer:  5 , The Correct Response: 3  [EQ]");
    EXPECT_EQ (rig.host.scoreLabel.getText(), "50.00 %");
}

TEST (QuizTabGuess, TheWhichEffectExercise)
{
    // In exercise 2 the correct answer is the effect: effect 9 colours index 9 green, and index 0,
    // "No Effect", red.
    QuizRig rig (2);
    auto& s = rig.host.session;
    rig.host.asked.currentEffect = 9;
    rig.host.asked.targetChannel = 4;
    rig.guess (1);
    EXPECT_EQ (s.answerLog, "|Your Answer:  No Effect , The Correct Response: EQ  [ch: 4]");
    EXPECT_TRUE (rig.coloured (9, juce::Colours::green));
    EXPECT_TRUE (rig.coloured (0, juce::Colours::red));

    // The master as target: no channel part.
    rig.host.asked.targetChannel = 9;
    rig.host.asked.currentEffect = 2;
    s.answerLog.clear();
    // Effect 2 makes index 2 correct, so guess (2), index 1, is wrong and guess (3) is right.
    rig.guess (2);
    EXPECT_EQ (s.answerLog, "|Your Answer:  Delay , The Correct Response: Gain");

    rig.host.asked.currentEffect = 2;
    rig.guess (3);
    EXPECT_EQ (s.answerLog, "|Your Answer:  Delay , The Correct Response: Gain|Like, Groovy Man.");
}

TEST (QuizTabGuess, OnlyOneGuessPerQuestion)
{
    QuizRig rig;
    rig.host.asked.currentAnswer = 0;
    rig.guess (1);
    // A second click with no fresh question is refused with a message and counts nothing; the exam
    // hook still ran only once.
    click (rig.quiz().componentList[1]);

    ASSERT_EQ (rig.host.altMessages.size(), 1u);
    EXPECT_EQ (rig.host.altMessages[0], "You can only guess once. Try clicking 'Next' instead.");
    EXPECT_EQ (rig.host.session.attemptCount, 1);
    EXPECT_EQ (rig.host.model.Attempts, 1);
    EXPECT_EQ (rig.host.session.answerLog, "|Like, Groovy Man.");
    EXPECT_EQ (rig.host.examFieldCalls, 1);
}

TEST (QuizTabGuess, WithoutGradingOnlyAttemptsShow)
{
    QuizRig rig;
    // With grading off, attempts and correct counts still rise, but the correct and score labels,
    // colours and dialog stay untouched.
    rig.host.session.gradeAsYouGo = 0;
    rig.quiz().showDialogOnIncorrect = true;
    rig.host.correctLabel.setText ("untouched", juce::dontSendNotification);
    rig.host.scoreLabel.setText ("untouched", juce::dontSendNotification);

    rig.host.asked.currentAnswer = 4;
    // Index 4 is correct, then index 0 is wrong.
    rig.guess (5);
    rig.guess (1);

    EXPECT_EQ (rig.host.attemptsLabel.getText(), "Attempts: 2");
    EXPECT_EQ (rig.host.correctLabel.getText(), "untouched");
    EXPECT_EQ (rig.host.scoreLabel.getText(), "untouched");
    EXPECT_EQ (rig.host.session.correctCount, 1);
    EXPECT_EQ (rig.host.model.CorrectResponses, 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_FALSE (rig.answer (i).isColourSpecified (juce::TextButton::buttonColourId)) << i;
    EXPECT_TRUE (rig.host.faces.empty());
    // Only the log's prefix is checked: the correct entry comes first.
    EXPECT_EQ (rig.host.session.answerLog.upToFirstOccurrenceOf ("|Your", false, false), "|Like, Groovy Man.");
}

TEST (QuizTabGuess, TheWrongAnswerFaceWhenAsked)
{
    QuizRig rig (3);
    // Index 3 is correct; guess (1), index 0, is wrong in the first two guesses.
    rig.host.asked.currentAnswer = 3;
    rig.host.asked.targetChannel = 2;

    rig.guess (1);
    EXPECT_TRUE (rig.host.faces.empty()); // not asked for yet

    rig.quiz().showDialogOnIncorrect = true;
    rig.guess (1);
    ASSERT_EQ (rig.host.faces.size(), 1u);
    // The face shows the names of the pressed and correct buttons, with the target channel
    // appended to the response line.
    EXPECT_EQ (rig.host.faces[0].answerLine, "Your Answer:  +1 ");
    EXPECT_EQ (rig.host.faces[0].responseLine, "The Correct Response: -3  [ch: 2]");
    const juce::StringArray captions { "Ruh Roh !", "Zoinks !", "Like...No Way Man !", "Creepers !", "Like Wow !", "Jinkies !" };
    // Which caption appears depends on a random draw, so any of the six is accepted.
    EXPECT_TRUE (captions.contains (rig.host.faces[0].caption)) << rig.host.faces[0].caption;

    // A correct guess opens nothing.
    rig.guess (4);
    EXPECT_EQ (rig.host.faces.size(), 1u);
}

TEST (QuizTabGuess, EveryWrongGuessDrawsItsCaptionShownOrNot)
{
    // A seed whose fourth caption differs from the three before it: the dialog of the last
    // wrong guess below shows the third draw only when the two hidden wrong guesses drew theirs
    // and the correct guess drew none.
    const auto draws = [] (std::uint32_t seed)
    {
        // The test expects seedRAND (seed) to make the tab's draws follow this same sequence of
        // next (6).
        RandomSource source (seed);
        std::array<int, 4> d {};
        for (auto& draw : d)
            draw = source.next (6);
        return d;
    };

    // Each caption a wrong guess could show (the first, second or fourth draw) must differ from
    // the third, so a wrong path makes the check fail.
    std::uint32_t seed = 1;
    while (draws (seed)[2] == draws (seed)[0] || draws (seed)[2] == draws (seed)[1] || draws (seed)[2] == draws (seed)[3])
        ++seed;

    QuizRig rig (3);
    auto& s = rig.host.session;
    // Saved so grading can be restored for the last guess.
    const int grading = s.gradeAsYouGo;
    ASSERT_GT (grading, 0);
    rig.host.asked.currentAnswer = 3;
    seedRAND (seed);

    rig.guess (1); // graded, no dialog asked for
    rig.guess (4); // correct
    s.gradeAsYouGo = 0;
    rig.quiz().showDialogOnIncorrect = true;
    rig.guess (1); // dialog asked for, but not graded
    EXPECT_TRUE (rig.host.faces.empty());

    s.gradeAsYouGo = grading;
    rig.guess (2);
    ASSERT_EQ (rig.host.faces.size(), 1u);
    // The dialog must show the caption of the third draw.
    EXPECT_EQ (rig.host.faces[0].caption, juce::String (lirn::getWrongAnswerCaption (draws (seed)[2])));
}

TEST (QuizTabGuess, CorrectAnswersOutsideThePadColourNothing)
{
    QuizRig rig (1);
    // Targets 0 and 40 have no answer button, so only the pressed index 1 is coloured, red, and
    // nothing turns green.
    rig.host.asked.targetChannel = 0; // no channel drawn
    rig.guess (2);
    rig.host.asked.targetChannel = 40;
    rig.guess (2);
    EXPECT_EQ (rig.host.session.attemptCount, 2);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (rig.answer (i).isColourSpecified (juce::TextButton::buttonColourId), i == 1) << i;
    EXPECT_FALSE (rig.quiz().soloButton->isColourSpecified (juce::TextButton::buttonColourId));
    EXPECT_FALSE (rig.quiz().nextButton->isColourSpecified (juce::TextButton::buttonColourId));
}

TEST (QuizTabGuess, AutoAdvanceIsArmedAfterEveryGuess)
{
    struct Case
    {
        int mode;
        int interval;
        int counter;
    };
    // Each mode sets the interval and counter to its own values after a guess, whatever they were
    // before: Off gives 0 and 0.
    for (const auto& c : { Case { 1111, 0, 0 }, Case { 1112, -1, -24 }, Case { 1113, 120, 0 } })
    {
        SCOPED_TRACE (c.mode);
        QuizRig rig;
        rig.quiz().autoAdvanceMode = c.mode;
        rig.host.session.advanceInterval = 77;
        rig.host.session.advanceCounter = 55;
        rig.guess (9);
        EXPECT_EQ (rig.host.session.advanceInterval, c.interval);
        EXPECT_EQ (rig.host.session.advanceCounter, c.counter);
    }
}

//==============================================================================
TEST (QuizTabMenu, ItemsAndTicks)
{
    QuizRig rig;
    auto& quiz = rig.quiz();
    // describeMenu shows the section header in brackets, indents its items, gives each item ID,
    // and marks ticked items with "*".
    EXPECT_EQ (describeMenu (quiz.getMenu()),
               (std::vector<std::string> { "[Auto Advance]", "  1111 Off *", "  1112 After a Guess", "  1113 Every 5 Seconds", "2 Show Dialog on Incorrect Responses" }));

    quiz.autoAdvanceMode = 1112;
    quiz.showDialogOnIncorrect = true;
    EXPECT_EQ (describeMenu (quiz.getMenu()),
               (std::vector<std::string> { "[Auto Advance]", "  1111 Off", "  1112 After a Guess *", "  1113 Every 5 Seconds", "2 Show Dialog on Incorrect Responses *" }));
}

TEST (QuizTabMenu, ChoicesApply)
{
    QuizRig rig;
    auto& quiz = rig.quiz();
    auto& s = rig.host.session;

    // Item 2 flips the dialog option on each call; the callback is static and takes the tab as a
    // pointer.
    QuizTab::menuInvocationCallback (2, &quiz);
    EXPECT_TRUE (quiz.showDialogOnIncorrect);
    QuizTab::menuInvocationCallback (2, &quiz);
    EXPECT_FALSE (quiz.showDialogOnIncorrect);

    // Choosing 1113 sets interval 120 and counter 0.
    QuizTab::menuInvocationCallback (1113, &quiz);
    EXPECT_EQ (quiz.autoAdvanceMode, 1113);
    EXPECT_EQ (s.advanceInterval, 120);
    EXPECT_EQ (s.advanceCounter, 0);

    // Again while it runs: the count goes on.
    s.advanceCounter = 57;
    QuizTab::menuInvocationCallback (1113, &quiz);
    EXPECT_EQ (s.advanceCounter, 57);
    EXPECT_EQ (s.advanceInterval, 120);

    // Off leaves a running count alone until the next guess.
    QuizTab::menuInvocationCallback (1111, &quiz);
    EXPECT_EQ (quiz.autoAdvanceMode, 1111);
    EXPECT_EQ (s.advanceInterval, 120);
    EXPECT_EQ (s.advanceCounter, 57);

    QuizTab::menuInvocationCallback (1112, &quiz);
    EXPECT_EQ (quiz.autoAdvanceMode, 1112);
    EXPECT_EQ (s.advanceInterval, 120);

    // IDs that are not menu items change nothing.
    for (int ignored : { 0, 1, 3, 1110, 1114, 4001, -1 })
        QuizTab::menuInvocationCallback (ignored, &quiz);
    EXPECT_EQ (quiz.autoAdvanceMode, 1112);
    EXPECT_FALSE (quiz.showDialogOnIncorrect);
    EXPECT_EQ (s.advanceCounter, 57);

    // The test only requires this call with no tab to return.
    QuizTab::menuInvocationCallback (2, nullptr);
}

//==============================================================================
TEST (QuizTabSolo, SwitchesInPractice)
{
    QuizRig rig;
    auto& quiz = rig.quiz();

    // Solo on hides Next.
    click (quiz.soloButton);
    EXPECT_TRUE (quiz.soloOn);
    EXPECT_FALSE (quiz.nextButton->isVisible());

    // Answers now audition: nothing is counted.
    click (quiz.componentList[4]);
    EXPECT_EQ (rig.host.session.attemptCount, 0);
    EXPECT_TRUE (rig.host.question.questionActive());

    click (quiz.soloButton);
    EXPECT_FALSE (quiz.soloOn);
    EXPECT_TRUE (quiz.nextButton->isVisible());

    // Switching on and off is recorded with 999; an auditioned answer is recorded with its index.
    EXPECT_EQ (rig.host.soloCalls, (std::vector<std::pair<int, bool>> { { 999, true }, { 4, true }, { 999, false } }));
}

TEST (QuizTabSolo, AnExamOnlySwitchesItOff)
{
    QuizRig rig;
    auto& quiz = rig.quiz();
    // With quizMode 5003, a click while Solo is off changes nothing and makes no solo call.
    rig.host.session.quizMode = 5003;

    click (quiz.soloButton);
    EXPECT_FALSE (quiz.soloOn);
    EXPECT_TRUE (quiz.nextButton->isVisible());
    EXPECT_TRUE (rig.host.soloCalls.empty());

    // Switched on before the exam began: it can still be switched off.
    quiz.soloOn = true;
    quiz.nextButton->setVisible (false);
    click (quiz.soloButton);
    EXPECT_FALSE (quiz.soloOn);
    EXPECT_TRUE (quiz.nextButton->isVisible());
    EXPECT_EQ (rig.host.soloCalls, (std::vector<std::pair<int, bool>> { { 999, false } }));
}

TEST (QuizTabNext, DrawsAQuestionWhateverTheState)
{
    QuizRig rig;
    // Next draws a question both while a question is open and after it has ended.
    click (rig.quiz().nextButton);
    rig.host.question.end();
    click (rig.quiz().nextButton);
    EXPECT_EQ (rig.host.nextCalls.size(), 2u);
}

//==============================================================================
TEST (QuizTabKeys, ShortcutsClickTheirTargets)
{
    QuizRig rig;
    // All sixteen answers show, so F1 to F6 can reach indexes 10 to 15.
    rig.host.showAnswers (16);
    auto& quiz = rig.quiz();
    using KP = juce::KeyPress;
    const auto shift = juce::ModifierKeys::shiftModifier;

    struct Case
    {
        KP key;
        int answer; // the answer index pressed, or -1
    };
    // Digits 1 to 9 press indexes 0 to 8, 0 presses index 9, and F1 to F6 press 10 to 15.
    const Case cases[] = {
        { KP ('1'), 0 },
        { KP ('9'), 8 },
        { KP ('0'), 9 },
        { KP ('3', shift, 0), 2 }, // digits whatever modifier
        { KP (KP::F1Key), 10 },
        { KP (KP::F6Key), 15 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key.getTextDescription());
        // The pressed index is made the correct answer, so a handled key shows as one more correct
        // response.
        rig.host.asked.currentAnswer = c.answer;
        rig.host.openQuestion();
        const int before = rig.host.session.correctCount;
        EXPECT_TRUE (quiz.keyPressed (c.key));
        pumpPending();
        EXPECT_EQ (rig.host.session.correctCount, before + 1);
    }

    // Function keys with a modifier are not shortcuts.
    rig.host.openQuestion();
    EXPECT_FALSE (quiz.keyPressed (KP (KP::F2Key, shift, 0)));
    EXPECT_FALSE (quiz.keyPressed (KP (KP::F2Key, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (quiz.keyPressed (KP (KP::F8Key)));
    EXPECT_FALSE (quiz.keyPressed (KP ('x')));
    pumpPending();
    EXPECT_TRUE (rig.host.question.questionActive());
}

TEST (QuizTabKeys, SoloAndNextKeys)
{
    QuizRig rig;
    auto& quiz = rig.quiz();
    using KP = juce::KeyPress;

    // S switches Solo on; letters match in either case and with modifiers, as the ctrl+n and
    // shift+s cases below show.
    EXPECT_TRUE (quiz.keyPressed (KP ('S')));
    pumpPending();
    EXPECT_TRUE (quiz.soloOn);

    // Next is hidden while Solo is on.
    EXPECT_FALSE (quiz.keyPressed (KP ('N')));
    pumpPending();
    EXPECT_TRUE (rig.host.nextCalls.empty());

    // Shifted F7 is refused; plain F7 switches Solo off.
    EXPECT_FALSE (quiz.keyPressed (KP (KP::F7Key, juce::ModifierKeys::shiftModifier, 0)));
    pumpPending();
    EXPECT_TRUE (quiz.soloOn);

    EXPECT_TRUE (quiz.keyPressed (KP (KP::F7Key)));
    pumpPending();
    EXPECT_FALSE (quiz.soloOn);

    EXPECT_TRUE (quiz.keyPressed (KP ('n', juce::ModifierKeys::ctrlModifier, 0)));
    pumpPending();
    EXPECT_EQ (rig.host.nextCalls.size(), 1u);

    EXPECT_TRUE (quiz.keyPressed (KP ('s', juce::ModifierKeys::shiftModifier, 0)));
    pumpPending();
    EXPECT_TRUE (quiz.soloOn);
}

TEST (QuizTabKeys, HiddenAnswersIgnoreTheirKeys)
{
    QuizRig rig;
    // With four answers showing, only keys for indexes 0 to 3 are taken, so one attempt is
    // counted.
    rig.host.showAnswers (4);
    EXPECT_TRUE (rig.quiz().keyPressed (juce::KeyPress ('4')));
    EXPECT_FALSE (rig.quiz().keyPressed (juce::KeyPress ('5')));
    EXPECT_FALSE (rig.quiz().keyPressed (juce::KeyPress ('0')));
    EXPECT_FALSE (rig.quiz().keyPressed (juce::KeyPress (juce::KeyPress::F1Key)));
    pumpPending();
    EXPECT_EQ (rig.host.session.attemptCount, 1);
}

TEST (QuizTabKeys, DisabledTargetsTakeTheKeyButDoNothing)
{
    QuizRig rig;
    // A disabled answer's key is still taken, but nothing is counted.
    rig.quiz().componentList[0]->setEnabled (false);
    EXPECT_TRUE (rig.quiz().keyPressed (juce::KeyPress ('1')));
    pumpPending();
    EXPECT_EQ (rig.host.session.attemptCount, 0);
}

//==============================================================================
TEST (QuizTabSelection, ChannelRangeEnablesThoseAnswersOnly)
{
    QuizRig rig;
    rig.host.showAnswers (16);
    auto& p = rig.host.model;
    // Enables answer indexes 3 to 7 only; visibility, answerInUse and QuestionEnabled stay on for
    // all sixteen.
    rig.quiz().selectChannelRange (3, 7);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ (rig.host.answerEnabled (i), i >= 3 && i <= 7) << i;
        EXPECT_TRUE (rig.quiz().componentList[i]->isVisible());
        EXPECT_TRUE (rig.quiz().answerInUse[i]);
        EXPECT_EQ (p.QuestionEnabled[i], 1);
    }

    // With range 8 to 15, this rig expects only indexes 8 and 9 enabled.
    rig.quiz().selectChannelRange (8, 15);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (rig.host.answerEnabled (i), i == 8 || i == 9) << i;
}
} // namespace
