/*
 * Checks that the exercise table agrees with itself and with the label tables. Each row must sit
 * at its own index, and each tab's schemes must have labels and enough toggles. Each randomly
 * drawn option must have choices to draw from. Each option a tab's menu shows must be kept in the
 * stored state under a name no other exercise uses.
 */
#include "common/Exercises.h"

#include "quiz/LabelTables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace lirn
{
namespace
{
// Returns the size of menu group 1 to 4 of a tab, which are the schemes and then options 2 to 4,
// or 0 for any other group number.
int groupSize (const TabSettingGroups& groups, int group)
{
    const int sizes[] = { 0, groups.schemes, groups.option2, groups.option3, groups.option4 };
    return group >= 1 && group <= 4 ? sizes[group] : 0;
}
} // namespace

TEST (Exercises, EachRowSitsAtItsExercise)
{
    for (int e = 0; e < kNumExercises; ++e)
        EXPECT_EQ (getExercises()[(std::size_t) e].exercise, e);

    for (const auto& row : getExercises())
    {
        if (row.answerSet != 0)
        {
            // Looking an exercise up by its answer set must lead back to the same row, which fails
            // if two rows share a non-zero answer set.
            EXPECT_EQ (getExerciseForAnswerSet (row.answerSet).exercise, row.exercise) << row.name;
        }
    }
}

TEST (Exercises, EverySchemeOfATabHasItsLabelsAndToggles)
{
    for (const auto& row : getExercises())
    {
        if (! row.ownsTab)
            continue;

        SCOPED_TRACE (row.name);
        EXPECT_EQ (row.tabAnswerSet, row.answerSet);
        ASSERT_GT (row.menuGroups.schemes, 0);

        for (int i = 0; i < row.menuGroups.schemes; ++i)
        {
            // Scheme ids count up from schemeA, so the i-th scheme of a tab is schemeA + i.
            const int scheme = TabSettingId::schemeA + i;
            const auto table = getAnswerTable (row.answerSet, scheme);
            const int count = getAnswerCount (row.answerSet, scheme);

            // Every answer in use has a label and a toggle of its own.
            EXPECT_FALSE (table.isEmpty()) << scheme;
            // A table may hold more labels than the scheme uses, but never fewer.
            EXPECT_GE (table.count, count) << scheme;
            EXPECT_GT (count, 0) << scheme;
            EXPECT_LE (count, row.toggleCount) << scheme;
            EXPECT_LE (row.toggleCount, 16);
        }
    }
}

TEST (Exercises, EveryDrawnOptionIsOneTheTabOffers)
{
    for (const auto& row : getExercises())
    {
        SCOPED_TRACE (row.name);
        for (int k = 1; k < 4; ++k)
        {
            const auto& option = row.options[(std::size_t) (k - 1)];
            // options[0] to options[2] belong to menu groups 2 to 4.
            const int group = k + 1;
            const int size = groupSize (row.menuGroups, group);

            if (option.draw == OptionDraw::none)
                continue;

            ASSERT_GT (size, 1) << "option " << group;
            EXPECT_LE (group, row.storedChoices) << "option " << group;

            if (option.draw == OptionDraw::index)
            {
                // The fixed choices, then the random one.
                EXPECT_EQ (option.choices, size - 1) << "option " << group;
            }
            else
            {
                // Any other kind of draw reads its choices from option tables whose ids are group
                // * 1000 + 1 + choice, so option 3's first choice is 3001.
                for (int i = 0; i < size; ++i)
                    EXPECT_FALSE (getOptionTable (row.answerSet, group * 1000 + 1 + i).isEmpty()) << "option " << group << " choice " << i;
            }
        }
    }
}

TEST (Exercises, EveryChoiceATabOffersIsStoredUnderItsOwnKey)
{
    std::set<int> listed;
    std::set<std::string> names;

    // Each exercise in the stored order must appear once and have its own stored name, or two
    // exercises would share one key.
    for (const int exercise : getStoredChoicesOrder())
    {
        const auto& row = getExercise (exercise);
        SCOPED_TRACE (row.name);
        EXPECT_TRUE (listed.insert (exercise).second);
        ASSERT_NE (row.storedName, nullptr);
        EXPECT_TRUE (names.insert (row.storedName).second);
        // A tab keeps either two or four choices.
        EXPECT_TRUE (row.storedChoices == 2 || row.storedChoices == 4);
    }

    for (const auto& row : getExercises())
    {
        SCOPED_TRACE (row.name);
        // A row that keeps any choices must also appear in the stored order.
        if (row.storedChoices > 0)
        {
            EXPECT_EQ (listed.count (row.exercise), 1u);
        }

        // A choice the menu offers but the state does not keep would be lost on reload.
        for (int group = 2; group <= 4; ++group)
        {
            if (groupSize (row.menuGroups, group) > 0)
            {
                EXPECT_LE (group, row.storedChoices) << "option " << group;
            }
        }
    }
}
} // namespace lirn
