/*
 * Tests the exercise preset table and the editor's one-shot preset hand-over. Each preset test
 * starts from a state whose block fields hold distinct marker values, applies a preset, then
 * compares the named block fields before and after. This shows which fields a preset wrote, and
 * the test also checks the exercise and sub-scheme the preset reports and the question count it
 * sets. Indices outside the table are checked to change only Questions. EditorFlags is checked to
 * hand over only the newest flagged preset, once, and to drop it on clear.
 */
#include "engine/state/Presets.h"
#include "engine/EditorFlags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/** Every block field of a QuizState, by name, to see which ones a preset touched. */
std::vector<std::pair<std::string, int>> blockFields (const QuizState& q)
{
    // The order of this list decides the order of names that changedFields returns, so the
    // expected vectors in the block test must list their names in this same order.
    return {
        { "bitScheme", q.choicesOf (ExerciseSchema::bitDepth).scheme },
        { "bitOption2", q.choicesOf (ExerciseSchema::bitDepth).option2 },
        { "coreScheme", q.choicesOf (ExerciseSchema::coreProperties).scheme },
        { "coreOption2", q.choicesOf (ExerciseSchema::coreProperties).option2 },
        { "delayScheme", q.choicesOf (ExerciseSchema::delayTime).scheme },
        { "delayOption2", q.choicesOf (ExerciseSchema::delayTime).option2 },
        { "distortionScheme", q.choicesOf (ExerciseSchema::distortion).scheme },
        { "distortionOption2", q.choicesOf (ExerciseSchema::distortion).option2 },
        { "dynamicsScheme", q.choicesOf (ExerciseSchema::compressionRatio).scheme },
        { "dynamicsOption2", q.choicesOf (ExerciseSchema::compressionRatio).option2 },
        { "dynamicsOption3", q.choicesOf (ExerciseSchema::compressionRatio).option3 },
        { "dynamicsOption4", q.choicesOf (ExerciseSchema::compressionRatio).option4 },
        { "eqScheme", q.choicesOf (ExerciseSchema::equaliserFrequency).scheme },
        { "eqOption2", q.choicesOf (ExerciseSchema::equaliserFrequency).option2 },
        { "eqOption3", q.choicesOf (ExerciseSchema::equaliserFrequency).option3 },
        { "eqOption4", q.choicesOf (ExerciseSchema::equaliserFrequency).option4 },
        { "fxScheme", q.choicesOf (ExerciseSchema::whichEffect).scheme },
        { "fxOption2", q.choicesOf (ExerciseSchema::whichEffect).option2 },
        { "gainScheme", q.choicesOf (ExerciseSchema::gain).scheme },
        { "gainOption2", q.choicesOf (ExerciseSchema::gain).option2 },
        { "mixerScheme", q.choicesOf (ExerciseSchema::whichChannel).scheme },
        { "mixerOption2", q.choicesOf (ExerciseSchema::whichChannel).option2 },
    };
}

/** A state whose blocks hold values no preset writes. */
QuizState marked()
{
    QuizState q;
    auto set = [] (int& field, int value)
    { field = value; };
    // The 22 fields get 9000 to 9021, all apart from the 1001 to 4003 values in the tables here,
    // so a preset that writes a field always shows up as a change.
    int n = 9000;
    for (int* f : { &q.choicesOf (ExerciseSchema::bitDepth).scheme, &q.choicesOf (ExerciseSchema::bitDepth).option2, &q.choicesOf (ExerciseSchema::coreProperties).scheme, &q.choicesOf (ExerciseSchema::coreProperties).option2, &q.choicesOf (ExerciseSchema::delayTime).scheme, &q.choicesOf (ExerciseSchema::delayTime).option2, &q.choicesOf (ExerciseSchema::distortion).scheme, &q.choicesOf (ExerciseSchema::distortion).option2, &q.choicesOf (ExerciseSchema::compressionRatio).scheme, &q.choicesOf (ExerciseSchema::compressionRatio).option2, &q.choicesOf (ExerciseSchema::compressionRatio).option3, &q.choicesOf (ExerciseSchema::compressionRatio).option4, &q.choicesOf (ExerciseSchema::equaliserFrequency).scheme, &q.choicesOf (ExerciseSchema::equaliserFrequency).option2, &q.choicesOf (ExerciseSchema::equaliserFrequency).option3, &q.choicesOf (ExerciseSchema::equaliserFrequency).option4, &q.choicesOf (ExerciseSchema::whichEffect).scheme, &q.choicesOf (ExerciseSchema::whichEffect).option2, &q.choicesOf (ExerciseSchema::gain).scheme, &q.choicesOf (ExerciseSchema::gain).option2, &q.choicesOf (ExerciseSchema::whichChannel).scheme, &q.choicesOf (ExerciseSchema::whichChannel).option2 })
        set (*f, n++);
    // Questions 3 matches none of the preset counts (5, 6, 10, 15), so a test can see that it was
    // set; Attempts 4 is checked later to stay untouched.
    q.Questions = 3;
    q.Attempts = 4;
    return q;
}

// Pairs fields by position, which holds because both lists come from blockFields in one fixed
// order and length.
std::vector<std::string> changedFields (const QuizState& before, const QuizState& after)
{
    std::vector<std::string> changed;
    const auto a = blockFields (before), b = blockFields (after);
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].second != b[i].second)
            changed.push_back (a[i].first);
    return changed;
}
} // namespace

// Checks a sample of rows; each row's writes name only the fields asserted for it, not every field
// the preset sets.
TEST (Presets, TableRowsAsNamed)
{
    struct Row
    {
        int index;
        const char* name;
        int exercise;
        std::vector<std::pair<std::string, int>> writes;
        int questions;
        int subScheme;
    };

    // Example: index 4, "Bandpass EQ 1A", is exercise 5, writes eq values 1001, 2001, 3001 and
    // 4002, and sets 10 questions and sub-scheme 1.
    const Row rows[] = {
        { 0, "Core 1", 6, { { "coreScheme", 1001 }, { "coreOption2", 2001 } }, 6, 0 },
        { 3, "Core 4", 6, { { "coreScheme", 1004 }, { "coreOption2", 2001 } }, 15, 0 },
        { 4, "Bandpass EQ 1A", 5, { { "eqScheme", 1001 }, { "eqOption2", 2001 }, { "eqOption3", 3001 }, { "eqOption4", 4002 } }, 10, 1 },
        { 10, "Bandpass EQ 2E", 5, { { "eqOption4", 4002 } }, 10, 7 },
        { 11, "Bandpass EQ 3", 5, { { "eqOption4", 4002 } }, 10, 0 },
        { 12, "Peak EQ - Boost 1A", 5, { { "eqOption4", 4001 } }, 10, 1 },
        { 20, "Peak EQ - Cut", 5, { { "eqOption2", 2002 }, { "eqOption4", 4001 } }, 10, 0 },
        { 21, "Delay 1A", 4, { { "delayScheme", 1001 }, { "delayOption2", 2001 } }, 10, 1 },
        { 26, "Delay 3", 4, { { "delayScheme", 1001 } }, 10, 0 },
        { 27, "Gain 1A", 3, { { "gainScheme", 1001 }, { "gainOption2", 2001 } }, 10, 1 },
        { 33, "Gain 3", 3, { { "gainScheme", 1001 } }, 10, 0 },
        { 34, "Dynamics Study 1", 7, { { "dynamicsScheme", 1004 }, { "dynamicsOption2", 2002 }, { "dynamicsOption3", 3001 }, { "dynamicsOption4", 4002 } }, 5, 1 },
        { 35, "Dynamics Study 2", 7, { { "dynamicsOption3", 3003 }, { "dynamicsOption4", 4003 } }, 5, 2 },
        { 36, "Dynamics Study 3", 7, { { "dynamicsOption2", 2003 }, { "dynamicsOption4", 4001 } }, 5, 0 },
        { 37, "Dynamics Music 1", 7, { { "dynamicsScheme", 1001 }, { "dynamicsOption2", 2003 } }, 5, 1 },
        { 39, "Dynamics Music 3", 7, { { "dynamicsScheme", 1001 } }, 5, 2 },
    };

    for (const auto& row : rows)
    {
        EXPECT_STREQ (getExercisePresetName (row.index), row.name);
        // A fresh marked state for each row, so one row's writes never carry into the next.
        auto q = marked();
        const auto change = applyExercisePreset (row.index, q);
        EXPECT_TRUE (change.inRange) << row.name;
        EXPECT_EQ (change.exercise, row.exercise) << row.name;
        EXPECT_EQ (change.subScheme, row.subScheme) << row.name;
        EXPECT_EQ (q.Questions, row.questions) << row.name;
        const auto fields = blockFields (q);
        // Each expected write is found by name among the 22 fields read back after the preset.
        for (const auto& [name, value] : row.writes)
        {
            for (const auto& [fieldName, fieldValue] : fields)
            {
                if (fieldName == name)
                {
                    EXPECT_EQ (fieldValue, value) << row.name << ": " << name;
                }
            }
        }
    }
}

TEST (Presets, EveryNameInOrder)
{
    const char* names[] = { "Core 1", "Core 2", "Core 3", "Core 4", "Bandpass EQ 1A", "Bandpass EQ 1B", "Bandpass EQ 2A", "Bandpass EQ 2B", "Bandpass EQ 2C", "Bandpass EQ 2D", "Bandpass EQ 2E", "Bandpass EQ 3", "Peak EQ - Boost 1A", "Peak EQ - Boost 1B", "Peak EQ - Boost 2A", "Peak EQ - Boost 2B", "Peak EQ - Boost 2C", "Peak EQ - Boost 2D", "Peak EQ - Boost 2E", "Peak EQ - Boost 3", "Peak EQ - Cut", "Delay 1A", "Delay 1B", "Delay 2A", "Delay 2B", "Delay 2C", "Delay 3", "Gain 1A", "Gain 1B", "Gain 2A", "Gain 2B", "Gain 2C", "Gain 2D", "Gain 3", "Dynamics Study 1", "Dynamics Study 2", "Dynamics Study 3", "Dynamics Music 1", "Dynamics Music 2", "Dynamics Music 3" };
    // The name array holds 40 entries, so this relies on kNumExercisePresets not exceeding 40.
    for (int i = 0; i < kNumExercisePresets; ++i)
        EXPECT_STREQ (getExercisePresetName (i), names[i]) << i;
    // One below the first index and one past the last both give an empty name.
    EXPECT_STREQ (getExercisePresetName (-1), "");
    EXPECT_STREQ (getExercisePresetName (40), "");
}

TEST (Presets, EachPresetWritesOnlyItsOwnExercisesBlock)
{
    // Indexed by the exercise number a preset reports; only 3 (gain) to 7 (dynamics) have blocks,
    // so 0 to 2 stay empty.
    const std::vector<std::string> blockOf[] = {
        {},
        {},
        {},
        { "gainScheme", "gainOption2" },
        { "delayScheme", "delayOption2" },
        { "eqScheme", "eqOption2", "eqOption3", "eqOption4" },
        { "coreScheme", "coreOption2" },
        { "dynamicsScheme", "dynamicsOption2", "dynamicsOption3", "dynamicsOption4" },
    };

    for (int i = 0; i < kNumExercisePresets; ++i)
    {
        const auto before = marked();
        auto after = before;
        const auto change = applyExercisePreset (i, after);
        // Guards the blockOf index; ASSERT ends the test rather than reading outside the array.
        ASSERT_TRUE (change.exercise >= 3 && change.exercise <= 7) << i;
        // Whole-vector equality: the preset must change every field of its own block away from the
        // marker, and no field of any other block.
        EXPECT_EQ (changedFields (before, after), blockOf[change.exercise]) << getExercisePresetName (i);
        EXPECT_EQ (after.Attempts, before.Attempts);
    }
}

TEST (Presets, NeighbouringRowsDifferOnlyWhereTheyShould)
{
    auto boost3 = marked(), cut = marked();
    // Index 19 is "Peak EQ - Boost 3" and 20 is "Peak EQ - Cut"; in the table the cut sets
    // eqOption2 to 2002, and that is the only field where the two differ.
    applyExercisePreset (19, boost3);
    applyExercisePreset (20, cut);
    EXPECT_EQ (changedFields (boost3, cut), std::vector<std::string> { "eqOption2" });

    auto music2 = marked(), music3 = marked();
    // Indices 38 and 39, "Dynamics Music 2" and "3", must match in every block field, in
    // Questions, exercise and sub-scheme; row 39 gives sub-scheme 2, so 38 must too.
    const auto c2 = applyExercisePreset (38, music2);
    const auto c3 = applyExercisePreset (39, music3);
    EXPECT_TRUE (changedFields (music2, music3).empty());
    EXPECT_EQ (music2.Questions, music3.Questions);
    EXPECT_EQ (c2.exercise, c3.exercise);
    EXPECT_EQ (c2.subScheme, c3.subScheme);
}

TEST (Presets, IndexOutsideTheTableOnlyResetsQuestions)
{
    // 40 is one past the table, -1 below it, 1000 far beyond it.
    for (int index : { 40, -1, 1000 })
    {
        const auto before = marked();
        auto after = before;
        const auto change = applyExercisePreset (index, after);
        EXPECT_FALSE (change.inRange) << index;
        EXPECT_EQ (change.exercise, 0);
        EXPECT_EQ (change.subScheme, 0);
        // Questions goes from the marker 3 to 10 even though nothing else changes.
        EXPECT_EQ (after.Questions, 10);
        EXPECT_TRUE (changedFields (before, after).empty());
    }
}

TEST (EditorFlags, PresetIsTakenOnceWithItsValues)
{
    EditorFlags flags;
    int q = -1, s = -1, sub = -1;
    // With nothing flagged, take reports false.
    EXPECT_FALSE (flags.takePreset (q, s, sub));

    flags.flagPreset (15, 6, 0);
    // Both calls land before any take, so the second set of values overwrites the first.
    flags.flagPreset (5, 7, 2); // a second change before the editor looked: the newest wins
    ASSERT_TRUE (flags.takePreset (q, s, sub));
    EXPECT_EQ (q, 5);
    EXPECT_EQ (s, 7);
    EXPECT_EQ (sub, 2);
    // A take clears the pending preset, so a repeat finds nothing.
    EXPECT_FALSE (flags.takePreset (q, s, sub));

    flags.reloadPending = true;
    flags.flagPreset (1, 2, 3);
    // clear drops a pending reload and a pending preset together.
    flags.clear();
    EXPECT_FALSE (flags.reloadPending);
    EXPECT_FALSE (flags.takePreset (q, s, sub));
}
