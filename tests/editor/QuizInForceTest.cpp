#include "editor/LoopbackQuizFixture.h"

#include "tabs/ChannelTab.h"
#include "tabs/EffectsTab.h"
#include "tabs/GainTab.h"
#include "tabs/SettingTab.h"

#include <ostream>
#include <vector>

using namespace lirntest;

namespace
{
/** The question in force, as the master's window and every instance hold it. */
struct QuestionSeen
{
    int targetChannel = 0;
    int currentEffect = 0;
    int currentAnswer = 0;
    std::vector<int> played;   // each instance's engine effect, the master first
    std::vector<float> values; // and its option-1 value

    bool operator== (const QuestionSeen& other) const
    {
        return targetChannel == other.targetChannel && currentEffect == other.currentEffect
               && currentAnswer == other.currentAnswer && played == other.played && values == other.values;
    }

    friend std::ostream& operator<< (std::ostream& out, const QuestionSeen& q)
    {
        out << "channel " << q.targetChannel << ", effect " << q.currentEffect << ", answer " << q.currentAnswer << ", played";
        for (size_t i = 0; i < q.played.size(); ++i)
            out << " " << q.played[i] << " (" << q.values[i] << ")";
        return out;
    }
};

/** A master with three slaves over the real link, with the student's clicks and keys. */
class QuizQuestionInForce : public LoopbackQuizFixture
{
protected:
    QuestionSeen seen()
    {
        const auto& asked = (*master)->questionInForce.get();
        QuestionSeen q { asked.targetChannel, asked.currentEffect, asked.currentAnswer, {}, {} };
        for (auto* p : everyone())
        {
            q.played.push_back (p->leftFilter->getSetup().filterType);
            q.values.push_back (p->leftFilter->getSetup().optionValue[0]);
        }
        return q;
    }

    void tick (int count = 1)
    {
        for (int i = 0; i < count; ++i)
            EditorAccess::tick (*editor);
    }

    /** Next, as the student presses it once the window offers it. */
    void next()
    {
        tick();
        ASSERT_TRUE (quiz().nextButton->isEnabled());
        click (quiz().nextButton);
    }

    /** Answers the question in force with the mouse, right or wrong. */
    void answerQuestion (bool right)
    {
        ASSERT_TRUE (question (*editor).questionActive());
        int count = 0;
        while (count < 16 && quiz().answerInUse[count])
            ++count;
        const int rightAnswer = question (*editor).getRightAnswer();
        const int index = right ? rightAnswer : (rightAnswer + 1) % count;
        ASSERT_TRUE (answer (index)->isEnabled());
        click (answer (index));
    }

    int attempts() { return (*master)->Attempts; }
    int correct() { return (*master)->CorrectResponses; }
    juce::String shownMessage() { return access (*editor).messageBox.getText(); }
};
} // namespace

//==============================================================================
// Closing and reopening the window neither skips the question in force nor asks a new one: in
// an exam, a hard question cannot be swapped for another by closing the window. In the value
// exercises the answer is judged against the question every instance still plays.
class QuestionInForceWhenReopened : public QuizQuestionInForce
    , public ::testing::WithParamInterface<std::tuple<int, bool>>
{
};

TEST_P (QuestionInForceWhenReopened, TheWindowGoesOnWithItsQuestion)
{
    const auto [exercise, answeredBeforeClosing] = GetParam();
    start (3, exercise);

    editor->handleReset (QuizModeCode::exam);
    next();
    answerQuestion (true);
    next();
    answerQuestion (false);
    next();
    if (answeredBeforeClosing)
        answerQuestion (true);

    const auto asked = seen();
    const int right = question (*editor).getRightAnswer();
    const int attemptsBefore = attempts();
    const int correctBefore = correct();

    for (int reopening = 0; reopening < 5; ++reopening)
    {
        closeWindow();
        openWindow (5);

        ASSERT_EQ (seen(), asked) << "reopening " << reopening;
        EXPECT_EQ (question (*editor).questionActive(), ! answeredBeforeClosing);
        EXPECT_EQ (editor->quizMode, QuizModeCode::exam);
        EXPECT_EQ (attempts(), attemptsBefore);
        EXPECT_EQ (quiz().nextButton->isEnabled(), answeredBeforeClosing);
    }

    if (answeredBeforeClosing)
    {
        // Answered already: another answer counts nothing, and Next asks the next question.
        click (answer (right));
        EXPECT_EQ (shownMessage(), juce::String ("You can only guess once. Try clicking 'Next' instead."));
        EXPECT_EQ (attempts(), attemptsBefore);
        next();
    }
    else
    {
        // The question is still there to be answered, and the answer it plays counts as right.
        EXPECT_EQ (question (*editor).getRightAnswer(), right);
        click (answer (right));
        EXPECT_EQ (attempts(), attemptsBefore + 1);
        EXPECT_EQ (correct(), correctBefore + 1);
    }
}

INSTANTIATE_TEST_SUITE_P (QuizAfterAClosedWindow, QuestionInForceWhenReopened, ::testing::Combine (::testing::Values (ExerciseSchema::whichEffect, ExerciseSchema::gain, ExerciseSchema::delayTime, ExerciseSchema::equaliserFrequency), ::testing::Bool()), [] (const auto& info)
                          {
                              const int exercise = std::get<0> (info.param);
                              const char* name = exercise == ExerciseSchema::whichEffect ? "WhichEffect" : exercise == ExerciseSchema::gain ? "Gain"
                                                                                                        : exercise == ExerciseSchema::delayTime ? "Delay"
                                                                                                                                                 : "EQ";
                              return std::string (name) + (std::get<1> (info.param) ? "AnsweredBeforeClosing" : "OpenWhenClosed"); });

// With every effect unticked the channel exercise has nothing to ask: the quiz says so, scores
// nothing, and asks again as soon as an effect is ticked.
TEST_F (QuizQuestionInForce, TheChannelExerciseWithoutEffectsAsksNothingAndRecovers)
{
    start (3, ExerciseSchema::whichChannel);
    ASSERT_TRUE (question (*editor).questionActive());
    click (answer (question (*editor).get().targetChannel - 1));
    ASSERT_EQ (attempts(), 1);
    ASSERT_EQ (correct(), 1);

    auto& effects = *access (*editor).effectsTab;
    for (int i = 0; i < 9; ++i)
        effects.getValueToggle (i)->setToggleState (false, juce::sendNotification);

    next();
    EXPECT_EQ (shownMessage(), juce::String ("Error: effects must be > zero."));
    EXPECT_FALSE (question (*editor).questionActive());

    // No question in force: Next stays offered, and an answer is refused without counting.
    tick();
    EXPECT_TRUE (quiz().nextButton->isEnabled());
    for (int channel = 0; channel < 3; ++channel)
    {
        click (answer (channel));
        EXPECT_EQ (shownMessage(), juce::String ("There is no question yet. Try clicking 'Next'."));
    }
    EXPECT_EQ (attempts(), 1);
    EXPECT_EQ (correct(), 1);

    // An effect ticked again: the key N asks a question that plays it.
    effects.getValueToggle (FilterType::gain)->setToggleState (true, juce::sendNotification);
    tick();
    EXPECT_TRUE (quiz().keyPressed (juce::KeyPress ('n')));
    ASSERT_TRUE (pumpUntil ([this]
                            { return question (*editor).questionActive(); },
                            5000));
    settle();
    EXPECT_EQ (question (*editor).get().currentEffect, FilterType::gain);
    EXPECT_EQ (slave (question (*editor).get().targetChannel).leftFilter->getSetup().filterType, FilterType::gain);

    click (answer (question (*editor).get().targetChannel - 1));
    EXPECT_EQ (attempts(), 2);
    EXPECT_EQ (correct(), 2);
}

// The teacher unticks the answer of the question in force: that question can still be answered
// and counts; later questions leave the answer out, and its button follows the tick again.
class UntickedAnswerInForce : public QuizQuestionInForce
    , public ::testing::WithParamInterface<int>
{
};

TEST_P (UntickedAnswerInForce, CanStillAnswerTheQuestion)
{
    const int exercise = GetParam();
    start (3, exercise);
    ASSERT_TRUE (question (*editor).questionActive());

    auto e = access (*editor);
    int index = question (*editor).get().currentAnswer;
    juce::Button* toggle = nullptr;
    if (exercise == ExerciseSchema::whichChannel)
    {
        index = question (*editor).get().targetChannel - 1;
        toggle = e.channelTab->getChannelToggle (index);
    }
    else if (exercise == ExerciseSchema::whichEffect)
    {
        index = question (*editor).get().currentEffect;
        toggle = e.effectsTab->getValueToggle (index);
    }
    else
    {
        toggle = e.gainTab->getValueToggle (index);
    }

    ASSERT_NE (toggle, nullptr);
    toggle->setToggleState (false, juce::sendNotification);
    tick (2);

    ASSERT_TRUE (answer (index)->isEnabled()) << "answer " << index;
    click (answer (index));
    EXPECT_EQ (attempts(), 1);
    EXPECT_EQ (correct(), 1);

    // Answered: the button takes the teacher's choice, and no later question asks it.
    tick();
    EXPECT_FALSE (answer (index)->isEnabled());
    for (int draw = 0; draw < 30; ++draw)
    {
        editor->handleNext();
        const int asked = exercise == ExerciseSchema::whichChannel  ? question (*editor).get().targetChannel - 1
                          : exercise == ExerciseSchema::whichEffect ? question (*editor).get().currentEffect
                                                                    : question (*editor).get().currentAnswer;
        ASSERT_NE (asked, index) << "draw " << draw;
    }
}

INSTANTIATE_TEST_SUITE_P (Quiz, UntickedAnswerInForce, ::testing::Values (ExerciseSchema::whichChannel, ExerciseSchema::whichEffect, ExerciseSchema::gain), [] (const auto& info)
                          { return info.param == ExerciseSchema::whichChannel ? "WhichChannel" : info.param == ExerciseSchema::whichEffect ? "WhichEffect"
                                                                                                                                           : "Gain"; });

//==============================================================================
// An audition ends with the window: every instance plays the question again, and in the
// reopened window the answer heard is the answer that counts.
TEST_F (QuizQuestionInForce, ClosingTheWindowDuringSoloEndsTheAudition)
{
    start (3, ExerciseSchema::whichEffect);
    ASSERT_TRUE (question (*editor).questionActive());
    const auto asked = seen();
    const int right = question (*editor).getRightAnswer();

    click (quiz().soloButton);
    click (answer ((right + 1) % 9));
    for (auto* p : everyone())
        ASSERT_TRUE (p->leftFilter->isAuditioning());

    closeWindow();
    settle();
    for (auto* p : everyone())
        EXPECT_FALSE (p->leftFilter->isAuditioning()) << "channel " << p->getChannel();
    EXPECT_EQ (seen(), asked);

    openWindow();
    EXPECT_FALSE (quiz().soloOn);
    EXPECT_EQ (seen(), asked);
    click (answer (right));
    EXPECT_EQ (attempts(), 1);
    EXPECT_EQ (correct(), 1);
}

// Every message of a reopened window reaches the instances, whatever numbers the window before
// it used: with no slaves the master's own instance plays each new question; with one, the
// first question after an exercise change made while the window was closed reaches the slave.
class NumbersOfAReopenedWindow : public QuizQuestionInForce
    , public ::testing::WithParamInterface<int>
{
};

TEST_P (NumbersOfAReopenedWindow, NoMessageIsTakenForARepeat)
{
    const int slaveCount = GetParam();
    start (slaveCount, ExerciseSchema::compressionRatio);

    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE (round);
        answerQuestion (true);
        closeWindow();
        if (slaveCount > 0)
            setHostParameter (**master, LirnParameter::schema, (round % 2 == 0 ? ExerciseSchema::gain : ExerciseSchema::compressionRatio) / 9.0f);

        openWindow();
        if (! question (*editor).questionActive())
            next();

        // Whatever the window asks is what its target plays.
        const auto& q = (*master)->questionInForce.get();
        auto& target = q.targetChannel == 9 ? **master : slave (q.targetChannel);
        const auto& row = lirn::getExercise (q.exercise);
        EXPECT_EQ (target.leftFilter->getSetup().filterType, row.effectType);
        EXPECT_EQ (target.leftFilter->getSetup().optionValue[0], (float) editor->getButtonName (q.currentAnswer).getDoubleValue());
    }
}

INSTANTIATE_TEST_SUITE_P (Quiz, NumbersOfAReopenedWindow, ::testing::Values (0, 1), [] (const auto& info)
                          { return info.param == 0 ? std::string ("NoSlaves") : std::string ("OneSlave"); });

// With every answer unticked nothing is drawn: the window says why, no question is in force and
// no answer counts; once an answer is ticked again, Next and N draw.
class NothingTicked : public QuizQuestionInForce
    , public ::testing::WithParamInterface<int>
{
};

TEST_P (NothingTicked, NoQuestionIsDrawnUntilAnAnswerIsTicked)
{
    const int exercise = GetParam();
    start (3, exercise);
    auto e = access (*editor);
    SettingTab& tab = exercise == ExerciseSchema::whichEffect ? static_cast<SettingTab&> (*e.effectsTab) : static_cast<SettingTab&> (*e.gainTab);
    tab.setSelections (false);
    answerQuestion (true); // the question asked before still counts
    ASSERT_EQ (attempts(), 1);

    const int sent = (*master)->messageCounter;
    next();
    EXPECT_EQ (shownMessage(), juce::String (exercise == ExerciseSchema::whichEffect ? "Error: effects must be > zero." : "Error: answers must be > zero."));
    EXPECT_FALSE (question (*editor).inForce());
    EXPECT_EQ ((*master)->messageCounter, sent);

    for (int i = 0; i < 3; ++i)
    {
        if (answer (i)->isEnabled())
            click (answer (i));
        EXPECT_FALSE (answer (i)->isEnabled()) << i;
    }
    EXPECT_EQ (attempts(), 1);

    tick();
    EXPECT_TRUE (quiz().nextButton->isEnabled());
    tab.getValueToggle (4)->setToggleState (true, juce::sendNotification);
    EXPECT_TRUE (quiz().keyPressed (juce::KeyPress ('n')));
    ASSERT_TRUE (pumpUntil ([this]
                            { return question (*editor).questionActive(); },
                            5000));
    settle();
    EXPECT_EQ (question (*editor).getRightAnswer(), 4);
    answerQuestion (true);
    EXPECT_EQ (attempts(), 2);
    EXPECT_EQ (correct(), 2);
}

INSTANTIATE_TEST_SUITE_P (Quiz, NothingTicked, ::testing::Values (ExerciseSchema::whichEffect, ExerciseSchema::gain), [] (const auto& info)
                          { return info.param == ExerciseSchema::whichEffect ? std::string ("WhichEffect") : std::string ("Gain"); });

// Fewer slaves than the channel of the question in force: its answer leaves the pad, the
// question ends uncounted, and Next and N draw again among the channels left.
TEST_F (QuizQuestionInForce, AQuestionOnAChannelThatGoesEnds)
{
    start (3, ExerciseSchema::whichChannel);
    for (int draw = 0; draw < 200 && question (*editor).get().targetChannel != 3; ++draw)
        editor->handleNext();
    settle();
    ASSERT_EQ (question (*editor).get().targetChannel, 3);

    LirnAudioProcessorEditor::slavesMenuCallback (2, editor.get());
    tick (2);
    settle();
    EXPECT_FALSE (answer (2)->isVisible());
    EXPECT_FALSE (question (*editor).inForce());
    EXPECT_TRUE (quiz().nextButton->isEnabled());

    EXPECT_TRUE (quiz().keyPressed (juce::KeyPress ('n')));
    ASSERT_TRUE (pumpUntil ([this]
                            { return question (*editor).questionActive(); },
                            5000));
    settle();
    const int target = question (*editor).get().targetChannel;
    ASSERT_TRUE (target == 1 || target == 2) << target;
    EXPECT_NE (slave (target).leftFilter->getSetup().filterType, FilterType::none);

    EXPECT_TRUE (quiz().keyPressed (juce::KeyPress ('1' + target - 1)));
    ASSERT_TRUE (pumpUntil ([this]
                            { return attempts() == 1; },
                            5000));
    EXPECT_EQ (correct(), 1);
}
