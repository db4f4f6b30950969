/*
 * Holds the fixed table of the ten exercises in ExerciseSchema order, and the order in which a
 * saved state writes their stored choices. The lookups hand out references into these constants,
 * which live for the whole program. A number or answer set that matches no row falls back to row
 * 0, the "none" row, so callers always get a usable row and never a null. The table's field order
 * must follow ExerciseRow's declaration, because the rows use aggregate initialisation.
 */
#include "common/Exercises.h"

namespace lirn
{
namespace
{
using R = ChoicesRestore;
using D = OptionDraw;

// All three slots value-initialised to OptionDraw::none with code 0, for exercises whose questions
// send no option 2, 3 or 4.
constexpr std::array<QuestionOption, 3> noOptions {};

// One row per exercise, its lines in the order of ExerciseRow's groups: the exercise, its
// answers, its tab, its names, its stored choices, its question draw.
// clang-format off
const std::array<ExerciseRow, kNumExercises> rows { {
    { ExerciseSchema::none,
      0, 0, 0, 0,
      0, false, false, nullptr, false, nullptr, {},
      "None", nullptr, false, false, false,
      nullptr, 0, R::never, false,
      FilterType::none, false, 0, false, noOptions },

    { ExerciseSchema::whichChannel,
      AnswerSet::channels, 8, 0, 8,
      AnswerSet::effects, false, false, "Effects", true, "Channels...", {},
      "Which channel is being targeted", "Which channel is being targeted", true, true, false,
      "mixer", 2, R::never, false,
      FilterType::none, false, 0, false, noOptions },

    { ExerciseSchema::whichEffect,
      AnswerSet::effects, 9, 0, 9,
      AnswerSet::effects, true, false, "Effects", true, nullptr, { 1, 0, 0, 0 },
      "Which effect is being used", "Which effect is being used", true, false, true,
      "fx", 2, R::optionsOnly, false,
      FilterType::none, false, 0, false, noOptions },

    { ExerciseSchema::gain,
      AnswerSet::gain, 10, 0, 10,
      AnswerSet::gain, true, true, "Gain (dB)", true, nullptr, { 3, 0, 0, 0 },
      "Gain (dB)", "Gain (dB)", true, false, false,
      "gain", 2, R::all, true,
      FilterType::gain, true, 1, false, noOptions },

    { ExerciseSchema::delayTime,
      AnswerSet::delay, 10, 0, 10,
      AnswerSet::delay, true, true, "Delay", true, nullptr, { 4, 3, 0, 0 },
      "Delay Time", "Delay Time", true, false, false,
      "delay", 2, R::all, true,
      FilterType::delay, false, 2, false, { { { D::table, OptionCode::levelInDecibels, 0 } } } },

    { ExerciseSchema::equaliserFrequency,
      AnswerSet::equaliser, 0, 10, 16,
      AnswerSet::equaliser, true, true, "EQ", false, nullptr, { 5, 4, 6, 4 },
      "EQ (Hz)", "EQ (Hz)\n", false, false, false,
      "eq", 4, R::all, true,
      FilterType::equaliser, false, 3, false, { { { D::table, 5, 0 }, { D::table, 4, 0 }, { D::index, 6, 3 } } } },

    { ExerciseSchema::coreProperties,
      AnswerSet::core, 0, 10, 15,
      AnswerSet::core, true, true, "Core", false, nullptr, { 4, 0, 0, 0 },
      "Core Properties", "Core Properties", true, false, false,
      "core", 2, R::all, false,
      FilterType::coreOperation, false, OptionCode::useDifficultyTable, true, noOptions },

    { ExerciseSchema::compressionRatio,
      AnswerSet::dynamics, 0, 16, 16,
      AnswerSet::dynamics, true, true, "Ratio", false, nullptr, { 4, 4, 4, 4 },
      "Compression Ratio", "Compression Ratio", true, false, false,
      "dynamics", 4, R::all, true,
      FilterType::compression, false, 7, false, { { { D::table, 8, 0 }, { D::table, 9, 0 }, { D::table, 10, 0 } } } },

    { ExerciseSchema::distortion,
      AnswerSet::distortion, 10, 0, 10,
      AnswerSet::distortion, true, true, "Distortion", true, nullptr, { 3, 3, 0, 0 },
      "Distortion", "Distortion", true, false, false,
      "distortion", 2, R::all, true,
      FilterType::distortion, false, 5, false, { { { D::index, 5, 2 } } } },

    { ExerciseSchema::bitDepth,
      AnswerSet::bitDepth, 10, 0, 10,
      AnswerSet::bitDepth, true, true, "Bit Depth", true, nullptr, { 3, 3, 0, 0 },
      "Bit Depth", "Bit Depth", true, false, false,
      "bit", 2, R::all, true,
      FilterType::bitDepth, false, 11, false, { { { D::index, 11, 2 } } } },
} };
// clang-format on

// The saved state lists the stored choices in this order; saved projects rely on it.
constexpr std::array<int, kNumExercises - 1> storedChoicesOrder {
    ExerciseSchema::bitDepth,
    ExerciseSchema::coreProperties,
    ExerciseSchema::delayTime,
    ExerciseSchema::distortion,
    ExerciseSchema::compressionRatio,
    ExerciseSchema::whichEffect,
    ExerciseSchema::equaliserFrequency,
    ExerciseSchema::gain,
    ExerciseSchema::whichChannel,
};
} // namespace

const ExerciseRow& getExercise (int exercise) noexcept
{
    // Anything outside 0 to 9 maps to the "none" row: both -1 and 12 return rows[0].
    return exercise >= 0 && exercise < kNumExercises ? rows[(std::size_t) exercise] : rows[0];
}

const ExerciseRow& getExerciseForAnswerSet (int answerSet) noexcept
{
    // Matches answerSet, not tabAnswerSet: AnswerSet::effects (-1) finds the whichEffect row, even
    // though whichChannel's tab also uses that set. Each answerSet appears in only one row, so the
    // first match is the only one. Zero skips the scan, since only the "none" row carries it.
    if (answerSet != 0)
        for (const auto& row : rows)
            if (row.answerSet == answerSet)
                return row;
    return rows[0];
}

const std::array<ExerciseRow, kNumExercises>& getExercises() noexcept
{
    return rows;
}

// Nine entries, one for each exercise except "none", which stores no choices; the state writes and
// reads them in this order, so reordering them breaks saved projects.
const std::array<int, kNumExercises - 1>& getStoredChoicesOrder() noexcept
{
    return storedChoicesOrder;
}
} // namespace lirn
