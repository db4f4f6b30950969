/*
 * Holds the fixed table of exercise presets and applies one to a QuizState. Each row gives, as
 * applyExercisePreset reads it, a name, an exercise number, up to four choice values, a question
 * count and a sub-scheme. For example, "Core 4" is exercise 6 with choices 1004 and 2001, 15
 * questions and sub-scheme 0. Lookups outside the table give nullptr or an empty name rather than
 * failing.
 */
#include "engine/state/Presets.h"

namespace
{
const ExercisePreset presets[kNumExercisePresets] = {
    { "Core 1", 6, { 1001, 2001 }, 6, 0 },
    { "Core 2", 6, { 1002, 2001 }, 6, 0 },
    { "Core 3", 6, { 1003, 2001 }, 6, 0 },
    { "Core 4", 6, { 1004, 2001 }, 15, 0 },
    { "Bandpass EQ 1A", 5, { 1001, 2001, 3001, 4002 }, 10, 1 },
    { "Bandpass EQ 1B", 5, { 1001, 2001, 3001, 4002 }, 10, 2 },
    { "Bandpass EQ 2A", 5, { 1001, 2001, 3001, 4002 }, 10, 3 },
    { "Bandpass EQ 2B", 5, { 1001, 2001, 3001, 4002 }, 10, 4 },
    { "Bandpass EQ 2C", 5, { 1001, 2001, 3001, 4002 }, 10, 5 },
    { "Bandpass EQ 2D", 5, { 1001, 2001, 3001, 4002 }, 10, 6 },
    { "Bandpass EQ 2E", 5, { 1001, 2001, 3001, 4002 }, 10, 7 },
    { "Bandpass EQ 3", 5, { 1001, 2001, 3001, 4002 }, 10, 0 },
    { "Peak EQ - Boost 1A", 5, { 1001, 2001, 3001, 4001 }, 10, 1 },
    { "Peak EQ - Boost 1B", 5, { 1001, 2001, 3001, 4001 }, 10, 2 },
    { "Peak EQ - Boost 2A", 5, { 1001, 2001, 3001, 4001 }, 10, 3 },
    { "Peak EQ - Boost 2B", 5, { 1001, 2001, 3001, 4001 }, 10, 4 },
    { "Peak EQ - Boost 2C", 5, { 1001, 2001, 3001, 4001 }, 10, 5 },
    { "Peak EQ - Boost 2D", 5, { 1001, 2001, 3001, 4001 }, 10, 6 },
    { "Peak EQ - Boost 2E", 5, { 1001, 2001, 3001, 4001 }, 10, 7 },
    { "Peak EQ - Boost 3", 5, { 1001, 2001, 3001, 4001 }, 10, 0 },
    { "Peak EQ - Cut", 5, { 1001, 2002, 3001, 4001 }, 10, 0 },
    { "Delay 1A", 4, { 1001, 2001 }, 10, 1 },
    { "Delay 1B", 4, { 1001, 2001 }, 10, 2 },
    { "Delay 2A", 4, { 1001, 2001 }, 10, 3 },
    { "Delay 2B", 4, { 1001, 2001 }, 10, 4 },
    { "Delay 2C", 4, { 1001, 2001 }, 10, 5 },
    { "Delay 3", 4, { 1001, 2001 }, 10, 0 },
    { "Gain 1A", 3, { 1001, 2001 }, 10, 1 },
    { "Gain 1B", 3, { 1001, 2001 }, 10, 2 },
    { "Gain 2A", 3, { 1001, 2001 }, 10, 3 },
    { "Gain 2B", 3, { 1001, 2001 }, 10, 4 },
    { "Gain 2C", 3, { 1001, 2001 }, 10, 5 },
    { "Gain 2D", 3, { 1001, 2001 }, 10, 6 },
    { "Gain 3", 3, { 1001, 2001 }, 10, 0 },
    { "Dynamics Study 1", 7, { 1004, 2002, 3001, 4002 }, 5, 1 },
    { "Dynamics Study 2", 7, { 1004, 2002, 3003, 4003 }, 5, 2 },
    { "Dynamics Study 3", 7, { 1004, 2003, 3001, 4001 }, 5, 0 },
    { "Dynamics Music 1", 7, { 1001, 2003, 3001, 4001 }, 5, 1 },
    { "Dynamics Music 2", 7, { 1001, 2003, 3001, 4001 }, 5, 2 },
    { "Dynamics Music 3", 7, { 1001, 2003, 3001, 4001 }, 5, 2 }, // as Music 2, sub-scheme included
};
} // namespace

const ExercisePreset* getExercisePreset (int index) noexcept
{
    // Valid indices run from 0 to kNumExercisePresets - 1; anything else, negative included, gives
    // nullptr.
    return index >= 0 && index < kNumExercisePresets ? &presets[index] : nullptr;
}

const char* getExercisePresetName (int index) noexcept
{
    // An out-of-range index yields an empty string, never nullptr, so callers can show the result
    // directly.
    const auto* preset = getExercisePreset (index);
    return preset != nullptr ? preset->name : "";
}

PresetChange applyExercisePreset (int index, QuizState& quiz) noexcept
{
    // Questions is set to 10 before the lookup, so an unknown index still leaves the quiz at 10
    // questions and returns an empty PresetChange.
    quiz.Questions = 10;

    const auto* preset = getExercisePreset (index);
    if (preset == nullptr)
        return {};

    // The exercise's stored choices, as many as the exercise table says it stores.
    auto& choices = quiz.choicesOf (preset->exercise);
    const int stored = lirn::getExercise (preset->exercise).storedChoices;
    // At most four values are copied, and no more than the exercise stores. Rows that list two
    // values hold zeros in the rest, so an exercise storing four gets 0 for choices 2 and 3.
    for (int k = 0; k < stored && k < 4; ++k)
        choices[k] = preset->values[k];

    quiz.Questions = preset->questions;
    // The change reports that a preset was applied, along with its exercise and sub-scheme.
    return { true, preset->exercise, preset->subScheme };
}
