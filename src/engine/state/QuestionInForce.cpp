/*
 * Tracks one question through none, open and answered: ask opens it, only the first answer to an
 * open question gets a verdict, and end clears it.
 */
#include "engine/state/QuestionInForce.h"

#include "common/Codes.h"

void QuestionInForce::ask (const Question& asked) noexcept
{
    question = asked;
    state = State::open;
}

std::optional<bool> QuestionInForce::answer (int index) noexcept
{
    if (state != State::open)
        return std::nullopt;

    state = State::answered;
    return index == getRightAnswer();
}

void QuestionInForce::end() noexcept
{
    state = State::none;
}

int QuestionInForce::getRightAnswer() const noexcept
{
    if (state == State::none)
        return -1;

    int index = question.currentAnswer;
    if (question.exercise == ExerciseSchema::whichChannel)
        index = question.targetChannel - 1;
    else if (question.exercise == ExerciseSchema::whichEffect)
        index = question.currentEffect;

    // Only indices 0 to 15 have a button, so a currentAnswer of 16, or target channel 0 giving -1,
    // reports -1.
    return index >= 0 && index < 16 ? index : -1;
}
