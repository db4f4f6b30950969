#pragma once

#include "engine/state/QuizState.h"

/** The forty exercise presets: each sets up one exercise (its setting tab's block, the number
    of answer buttons and Easy difficulty) in one step, and names a sub-scheme for the editor.
*/
struct ExercisePreset
{
    const char* name;
    int exercise;  // ExerciseSchema, written to the schema parameter as exercise / 9
    int values[4]; // the exercise's stored choices in order; two-choice exercises use the first two
    int questions;
    int subScheme; // handed to the editor
};

constexpr int kNumExercisePresets = 40;

/** The row for index 0 to 39, else nullptr. */
const ExercisePreset* getExercisePreset (int index) noexcept;

/** The preset's name, or "" outside 0 to 39. */
const char* getExercisePresetName (int index) noexcept;

/** What a preset change hands on. */
struct PresetChange
{
    bool inRange = false; // the processor sets schema = exercise / 9 and difficulty = 1 / 9 only then
    int exercise = 0;
    int subScheme = 0;
};

/** The state part of choosing a preset: Questions becomes 10, then for 0 to 39 the row's stored
    choices and Questions are written. Any other index changes nothing more.
*/
PresetChange applyExercisePreset (int index, QuizState& quiz) noexcept;
