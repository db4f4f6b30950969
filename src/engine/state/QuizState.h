#pragma once

#include "common/Exercises.h"

/** The quiz state that outlives the editor: what the state blob saves besides the parameters.
    The processor inherits it, so the editor keeps writing processor.Attempts and the like.
*/
struct QuizState
{
    /** Every exercise's stored scheme and options, indexed by ExerciseSchema; the setting tabs
        mirror them. The channel exercise's pair is only ever saved.
    */
    lirn::ExerciseChoiceArray exerciseChoices {};

    /** The stored choices of an exercise (the unused "none" entry for a number outside 0 to 9). */
    lirn::ExerciseChoices& choicesOf (int exercise) noexcept { return exerciseChoices[(std::size_t) lirn::getExercise (exercise).exercise]; }
    const lirn::ExerciseChoices& choicesOf (int exercise) const noexcept { return exerciseChoices[(std::size_t) lirn::getExercise (exercise).exercise]; }

    int uiWidth = 452;
    int uiHeight = 62;
    int Cookie = 0;
    int Attempts = 0;
    int CorrectResponses = 0;
    int TabSelected = 0;
    int MasterDiff = 1;
    int ChannelEnabled[8] { 1, 1, 1, 1, 1, 1, 1, 1 };
    int QuestionEnabled[16] { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
    int QuestionInUse[16] { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
    int Questions = 0;
};
