#include "editor/LoopbackQuizFixture.h"

#include "tabs/ChannelTab.h"
#include "tabs/EffectsTab.h"
#include "tabs/GainTab.h"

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
    std::vector<int> played; // each instance's engine effect, the master first

    bool operator== (const QuestionSeen& other) const
    {
        return targetChannel == other.targetChannel && currentEffect == other.currentEffect
               && currentAnswer == other.currentAnswer && played == other.played;
    }

    friend std::ostream& operator<< (std::ostream& out, const QuestionSeen& q)
    {
        out << "channel " << q.targetChannel << ", effect " << q.currentEffect << ", answer " << q.currentAnswer << ", played";
        for (const int effect : q.played)
            out << " " << effect;
        return out;
    }
};

/** A master with three slaves over the real link, with the student's clicks and keys. */
class QuestionInForce : public LoopbackQuizFixture
{
protected:
    QuestionSeen seen()
    {
        QuestionSeen q { editor->targetChannel, editor->currentEffect, editor->currentAnswer, {} };
        for (auto* p : everyone())
            q.played.push_back (p->leftFilter->getSetup().filterType);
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

    /** Answers the question in force, right or wrong (which-effect exercise). */
    void answerEffect (bool right)
    {
        ASSERT_TRUE (editor->questionActive);
        const int index = right ? editor->currentEffect : (editor->currentEffect + 1) % 9;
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
// an exam, a hard question cannot be swapped for another by closing the window.
class QuestionInForceWhenReopened : public QuestionInForce
    , public ::testing::WithParamInterface<bool>
{
};

TEST_P (QuestionInForceWhenReopened, TheWindowGoesOnWithItsQuestion)
{
    const bool answeredBeforeClosing = GetParam();
    start (3, ExerciseSchema::whichEffect);

    editor->handleReset (QuizModeCode::exam);
    next();
    answerEffect (true);
    next();
    answerEffect (false);
    next();
    if (answeredBeforeClosing)
        answerEffect (true);

    const auto question = seen();
    const int attemptsBefore = attempts();
    const int correctBefore = correct();

    for (int reopening = 0; reopening < 5; ++reopening)
    {
        closeWindow();
        openWindow (5);

        ASSERT_EQ (seen(), question) << "reopening " << reopening;
        EXPECT_EQ (editor->questionActive, ! answeredBeforeClosing);
        EXPECT_EQ (editor->quizMode, QuizModeCode::exam);
        EXPECT_EQ (attempts(), attemptsBefore);
        EXPECT_EQ (quiz().nextButton->isEnabled(), answeredBeforeClosing);
    }

    if (answeredBeforeClosing)
    {
        // Answered already: another answer counts nothing, and Next asks the next question.
        click (answer (question.currentEffect));
        EXPECT_EQ (shownMessage(), juce::String ("You can only guess once. Try clicking 'Next' instead."));
        EXPECT_EQ (attempts(), attemptsBefore);
        next();
    }
    else
    {
        // The question is still there to be answered, and it counts.
        answerEffect (true);
        EXPECT_EQ (attempts(), attemptsBefore + 1);
        EXPECT_EQ (correct(), correctBefore + 1);
    }
}

INSTANTIATE_TEST_SUITE_P (QuizAfterAClosedWindow, QuestionInForceWhenReopened, ::testing::Bool(), [] (const auto& info)
                          { return info.param ? "AnsweredBeforeClosing" : "OpenWhenClosed"; });

// With every effect unticked the channel exercise has nothing to ask: the quiz says so, scores
// nothing, and asks again as soon as an effect is ticked.
TEST_F (QuestionInForce, TheChannelExerciseWithoutEffectsAsksNothingAndRecovers)
{
    start (3, ExerciseSchema::whichChannel);
    ASSERT_TRUE (editor->questionActive);
    click (answer (editor->targetChannel - 1));
    ASSERT_EQ (attempts(), 1);
    ASSERT_EQ (correct(), 1);

    auto& effects = *access (*editor).effectsTab;
    for (int i = 0; i < 9; ++i)
        effects.getValueToggle (i)->setToggleState (false, juce::sendNotification);

    next();
    EXPECT_EQ (shownMessage(), juce::String ("Error: effects must be > zero."));
    EXPECT_FALSE (editor->questionActive);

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
                            { return editor->questionActive; },
                            5000));
    settle();
    EXPECT_EQ (editor->currentEffect, FilterType::gain);
    EXPECT_EQ (slave (editor->targetChannel).leftFilter->getSetup().filterType, FilterType::gain);

    click (answer (editor->targetChannel - 1));
    EXPECT_EQ (attempts(), 2);
    EXPECT_EQ (correct(), 2);
}

// The teacher unticks the answer of the question in force: that question can still be answered
// and counts; later questions leave the answer out, and its button follows the tick again.
class UntickedAnswerInForce : public QuestionInForce
    , public ::testing::WithParamInterface<int>
{
};

TEST_P (UntickedAnswerInForce, CanStillAnswerTheQuestion)
{
    const int exercise = GetParam();
    start (3, exercise);
    ASSERT_TRUE (editor->questionActive);

    auto e = access (*editor);
    int index = editor->currentAnswer;
    juce::Button* toggle = nullptr;
    if (exercise == ExerciseSchema::whichChannel)
    {
        index = editor->targetChannel - 1;
        toggle = e.channelTab->getChannelToggle (index);
    }
    else if (exercise == ExerciseSchema::whichEffect)
    {
        index = editor->currentEffect;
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
        const int asked = exercise == ExerciseSchema::whichChannel  ? editor->targetChannel - 1
                          : exercise == ExerciseSchema::whichEffect ? editor->currentEffect
                                                                    : editor->currentAnswer;
        ASSERT_NE (asked, index) << "draw " << draw;
    }
}

INSTANTIATE_TEST_SUITE_P (Quiz, UntickedAnswerInForce, ::testing::Values (ExerciseSchema::whichChannel, ExerciseSchema::whichEffect, ExerciseSchema::gain), [] (const auto& info)
                          { return info.param == ExerciseSchema::whichChannel ? "WhichChannel" : info.param == ExerciseSchema::whichEffect ? "WhichEffect"
                                                                                                                                           : "Gain"; });
