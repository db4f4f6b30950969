#include "engine/state/QuestionInForce.h"

#include "common/Codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Q = QuestionInForce::Question;

// What each step of a lesson does to the question in force, and what an answer gets.
TEST (QuestionInForce, AnOpenQuestionCountsOnceAndOnlyAnEndOrANewQuestionEndsIt)
{
    struct Step
    {
        enum Kind
        {
            ask,
            answer,
            end
        } kind;
        int index;           // the answer pressed
        const char* verdict; // "right", "wrong" or "none"
        bool activeAfter, answeredAfter;
    };

    const std::vector<Step> steps = {
        { Step::answer, 3, "none", false, false }, // nothing asked yet
        { Step::ask, 0, "none", true, false },
        { Step::answer, 2, "wrong", false, true },
        { Step::answer, 3, "none", false, true }, // counted once
        { Step::ask, 0, "none", true, false },
        { Step::answer, 3, "right", false, true },
        { Step::ask, 0, "none", true, false },
        { Step::end, 0, "none", false, false },
        { Step::answer, 3, "none", false, false }, // ended uncounted
        { Step::ask, 0, "none", true, false },
        { Step::ask, 0, "none", true, false }, // a new question replaces an open one
        { Step::answer, 3, "right", false, true },
        { Step::end, 0, "none", false, false },
    };

    QuestionInForce q;
    const Q asked { ExerciseSchema::gain, 2, FilterType::gain, 3 };
    for (size_t i = 0; i < steps.size(); ++i)
    {
        SCOPED_TRACE ("step " + std::to_string (i));
        const auto& step = steps[i];
        std::string verdict = "none";
        if (step.kind == Step::ask)
            q.ask (asked);
        else if (step.kind == Step::end)
            q.end();
        else if (const auto v = q.answer (step.index))
            verdict = *v ? "right" : "wrong";

        EXPECT_EQ (verdict, step.verdict);
        EXPECT_EQ (q.questionActive(), step.activeAfter);
        EXPECT_EQ (q.questionAnswered(), step.answeredAfter);
        EXPECT_EQ (q.inForce(), step.activeAfter || step.answeredAfter);
    }
}

// The answer that is right depends on what the exercise asks: the channel, the effect or the
// value; one without a button is none.
TEST (QuestionInForce, TheRightAnswerIsWhatTheExerciseAsks)
{
    const struct
    {
        Q asked;
        int right;
    } cases[] = {
        { { ExerciseSchema::whichChannel, 3, FilterType::delay, 7 }, 2 },
        { { ExerciseSchema::whichChannel, 9, FilterType::delay, 7 }, 8 },
        { { ExerciseSchema::whichChannel, 0, FilterType::delay, 7 }, -1 },
        { { ExerciseSchema::whichEffect, 3, FilterType::equaliser, 7 }, FilterType::equaliser },
        { { ExerciseSchema::whichEffect, 3, FilterType::none, 7 }, 0 },
        { { ExerciseSchema::gain, 3, FilterType::gain, 7 }, 7 },
        { { ExerciseSchema::equaliserFrequency, 9, FilterType::equaliser, 15 }, 15 },
        { { ExerciseSchema::bitDepth, 9, FilterType::bitDepth, 16 }, -1 },
        { { ExerciseSchema::coreProperties, 9, FilterType::coreOperation, -1 }, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.asked.exercise);
        QuestionInForce q;
        EXPECT_EQ (q.getRightAnswer(), -1);
        q.ask (c.asked);
        EXPECT_EQ (q.getRightAnswer(), c.right);
        if (c.right >= 0)
        {
            EXPECT_EQ (q.answer (c.right), std::optional<bool> (true));
            EXPECT_EQ (q.getRightAnswer(), c.right); // answered, still in force
        }
        q.end();
        EXPECT_EQ (q.getRightAnswer(), -1);
    }
}
} // namespace
