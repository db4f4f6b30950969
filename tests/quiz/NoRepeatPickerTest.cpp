/*
 * Tests NoRepeatPicker, which draws a value below its range and draws again while the value would
 * equal every entry in the first historyLength history slots. accept() writes lastDraw into a
 * four-slot ring at writeIndex. chooseAmongEnabled sets the range to the item count and also skips
 * disabled items. ScriptedRandom replays set values, counts the rand calls and records its seeding
 * calls, while LcgRandom gives a long seeded sequence. createQuizPickers builds and seeds the
 * editor's two pickers.
 */
#include "quiz/NoRepeatPicker.h"

#include "ScriptedRandom.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

using namespace lirn;
using lirntest::LcgRandom;
using lirntest::ScriptedRandom;

namespace
{
// Builds a picker and then overwrites all four history slots and the write position, so a case can
// start from any ring state, including slots beyond the history length.
NoRepeatPicker withHistory (int range, int length, std::array<int, 4> history, int writeIndex = 0)
{
    auto p = NoRepeatPicker::make (range, length);
    for (int i = 0; i < 4; ++i)
        p.history[i] = history[(std::size_t) i];
    p.writeIndex = writeIndex;
    return p;
}

/** The longest run of one value in a sequence. */
int longestRun (const std::vector<int>& values)
{
    int longest = 0, run = 0;
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        // A value equal to the one before it extends the run, and anything else starts a new run
        // of 1.
        run = (i > 0 && values[i] == values[i - 1]) ? run + 1 : 1;
        longest = std::max (longest, run);
    }
    return longest;
}
} // namespace

TEST (NoRepeatPicker, ADrawIsRefusedOnlyWhenItFillsTheWholeHistory)
{
    const struct
    {
        const char* what;
        NoRepeatPicker picker;
        std::vector<int> rands;
        // Each case gives the generator's values in order, the result expected and how many values
        // must be taken. With length 2 and history {2, 2}, the draws 2 and 2 are refused and 5
        // stands on the third draw. With range 16, 21 folds to 5 and is refused against {5, 5, 5},
        // and with range 8, -3 folds to 5.
        int expected, draws;
    } cases[] = {
        { "history (2, 2) refuses 2", withHistory (8, 2, { 2, 2, 0, 0 }), { 2, 2, 5 }, 5, 3 },
        { "history (2, 4) accepts 2", withHistory (8, 2, { 2, 4, 0, 0 }), { 2 }, 2, 1 },
        { "only the first historyLength slots count", withHistory (8, 2, { 2, 2, 7, 0 }), { 2, 3 }, 3, 2 },
        { "history of three", withHistory (16, 3, { 5, 5, 5, 0 }), { 21, 6 }, 6, 2 },
        { "the starting zeros refuse 0", NoRepeatPicker::make (16, 3), { 0, 16, 3 }, 3, 3 },
        { "taken modulo the range", NoRepeatPicker::make (8, 2), { 13 }, 5, 1 },
        { "negative generator values fold into the range", NoRepeatPicker::make (8, 2), { -3 }, 5, 1 },
        { "no history refuses nothing", NoRepeatPicker::make (8, 0), { 0 }, 0, 1 },
        { "a history length above 4 counts as 4", withHistory (8, 9, { 1, 1, 1, 1 }), { 1, 2 }, 2, 2 },
    };

    // cases is const while draw changes the picker, so each case is taken by copy.
    for (auto c : cases)
    {
        ScriptedRandom random;
        random.rands.assign (c.rands.begin(), c.rands.end());
        EXPECT_EQ (c.picker.draw (random), c.expected) << c.what;
        EXPECT_EQ (c.picker.lastDraw, c.expected) << c.what;
        EXPECT_EQ (random.randCalls, c.draws) << c.what;
    }
}

TEST (NoRepeatPicker, TheRedrawLimitEndsDegenerateRanges)
{
    // Range 1 with a history of zeros: 0 is refused 48 times, then the 49th draw stands.
    auto picker = NoRepeatPicker::make (1, 2);
    ScriptedRandom random;
    // Range 1 folds every generator value to 0, so only the redraw limit can end the loop.
    random.fallbackRand = 12345;
    EXPECT_EQ (picker.draw (random), 0);
    EXPECT_EQ (random.randCalls, 49);

    // The same once 0 fills a longer history.
    auto answers = withHistory (1, 3, { 0, 0, 0, 0 });
    ScriptedRandom other;
    EXPECT_EQ (answers.draw (other), 0);
    EXPECT_EQ (other.randCalls, 49);
}

TEST (NoRepeatPicker, ARangeBelowOneDrawsNothing)
{
    // A range of 0 or below makes no draw at all and clears lastDraw to 0.
    for (int range : { 0, -4 })
    {
        auto picker = NoRepeatPicker::make (range, 2);
        picker.lastDraw = 7;
        ScriptedRandom random;
        EXPECT_EQ (picker.draw (random), 0);
        EXPECT_EQ (picker.lastDraw, 0);
        EXPECT_EQ (random.randCalls, 0);
    }
}

TEST (NoRepeatPicker, AcceptedDrawsGoRoundTheRing)
{
    const struct
    {
        int historyLength;
        std::vector<int> writeIndices; // before each of six accepts
    } cases[] = {
        { 1, { 0, 0, 0, 0, 0, 0 } },
        { 2, { 0, 1, 0, 1, 0, 1 } },
        { 3, { 0, 1, 2, 0, 1, 2 } },
        { 4, { 0, 1, 2, 3, 0, 1 } },
        { 6, { 0, 1, 2, 3, 0, 1 } }, // the ring has four slots whatever the length says
        { 0, { 0, 0, 0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        // The ring wraps after min(historyLength, 4) slots, and a length of 0 keeps writing slot
        // 0.
        auto p = NoRepeatPicker::make (16, c.historyLength);
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_EQ (p.writeIndex, c.writeIndices[(std::size_t) i]) << c.historyLength << " accept " << i;
            const int slot = p.writeIndex;
            p.lastDraw = 10 + i;
            p.accept();
            EXPECT_EQ (p.history[slot], 10 + i);
        }
    }

    // A write position of 9 with length 3 writes slot 0 and then moves on to 1.
    auto corrupt = NoRepeatPicker::make (16, 3);
    corrupt.writeIndex = 9;
    corrupt.lastDraw = 4;
    corrupt.accept();
    EXPECT_EQ (corrupt.history[0], 4);
    EXPECT_EQ (corrupt.writeIndex, 1);
}

TEST (NoRepeatPicker, ChoosingAmongEnabledItems)
{
    // Flags mark an item as enabled with any non-zero value. Whether the result entered the ring
    // shows in writeIndex and history[0]. A lone enabled item comes back after a single draw, but
    // enters the ring only when that draw itself hit it.
    const struct
    {
        const char* what;
        std::vector<int> flags;
        std::vector<int> rands;
        int expected;
        bool entered;
        int draws;
    } cases[] = {
        { "an enabled draw is entered in the ring", { 1, 1, 1, 1 }, { 2 }, 2, true, 1 },
        { "nothing enabled takes the raw draw", { 0, 0, 0, 0 }, { 3 }, 3, false, 1 },
        { "one enabled item is taken at once", { 0, 0, 1, 0 }, { 1 }, 2, false, 1 },
        { "one enabled item that is drawn is entered", { 0, 0, 1, 0 }, { 2 }, 2, true, 1 },
        { "disabled draws are drawn again", { 1, 0, 0, 1 }, { 1, 2, 3 }, 3, true, 3 },
        { "non-zero flags count as enabled", { 0, -1, 0, 5 }, { 2, 1 }, 1, true, 2 },
    };

    for (const auto& c : cases)
    {
        auto picker = NoRepeatPicker::make (99, 2);
        ScriptedRandom random;
        random.rands.assign (c.rands.begin(), c.rands.end());

        EXPECT_EQ (picker.chooseAmongEnabled (c.flags.data(), (int) c.flags.size(), random), c.expected) << c.what;
        // chooseAmongEnabled sets the range to the number of flags, 4 here, whatever make was
        // given.
        EXPECT_EQ (picker.range, (int) c.flags.size()) << c.what;
        EXPECT_EQ (random.randCalls, c.draws) << c.what;
        EXPECT_EQ (picker.writeIndex, c.entered ? 1 : 0) << c.what;
        EXPECT_EQ (picker.history[0], c.entered ? c.expected : 0) << c.what;
    }
}

TEST (NoRepeatPicker, ABrokenGeneratorCannotHangTheChoice)
{
    // Two items enabled, the generator stuck on a disabled one.
    const int flags[] = { 1, 0, 1 };
    auto picker = NoRepeatPicker::make (3, 2);
    ScriptedRandom random;
    random.fallbackRand = 1;
    // Only 0 and 2 are enabled and every draw gives 1, yet the call still returns a choice, 2
    // here.
    EXPECT_EQ (picker.chooseAmongEnabled (flags, 3, random), 2);
}

TEST (NoRepeatPicker, NoItemComesMoreOftenInARowThanTheHistoryAllows)
{
    for (int historyLength : { 1, 2, 3 })
    {
        for (int range : { 2, 3, 8 })
        {
            // Each combination gets its own seed, so the runs differ from one another and a
            // failure repeats exactly.
            LcgRandom random (static_cast<unsigned int> (historyLength * 100 + range));
            auto picker = NoRepeatPicker::make (range, historyLength);
            const std::vector<int> flags ((std::size_t) range, 1);

            std::vector<int> choices;
            std::map<int, int> seen;
            for (int i = 0; i < 20000; ++i)
            {
                const int c = picker.chooseAmongEnabled (flags.data(), range, random);
                ASSERT_GE (c, 0);
                ASSERT_LT (c, range);
                choices.push_back (c);
                ++seen[c];
            }

            const int run = longestRun (choices);
            EXPECT_LE (run, historyLength) << "range " << range << ", history " << historyLength;
            // The rule refuses nothing more: a run of exactly historyLength does occur.
            EXPECT_EQ (run, historyLength) << "range " << range << ", history " << historyLength;
            // Every item turns up, so the refusals shut no value out.
            EXPECT_EQ ((int) seen.size(), range);
        }
    }
}

TEST (NoRepeatPicker, RunsOfDisabledItemsAreNotLimited)
{
    // Items taken without entering the ring (the only enabled one) repeat freely.
    const int flags[] = { 0, 0, 0, 1 };
    auto picker = NoRepeatPicker::make (4, 2);
    LcgRandom random (7);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ (picker.chooseAmongEnabled (flags, 4, random), 3);
}

TEST (NoRepeatPicker, TheEditorsPickersAndTheirSeeding)
{
    ScriptedRandom random;
    random.now = 1234567;
    // The recorded calls show the seeding chain: the generator is seeded from the time, and a
    // uniform draw with 2147483647 as its argument gives the next seed, 42. A second such draw
    // gives 77.
    random.uniforms = { 42, 77 };

    const auto pickers = createQuizPickers (random);

    EXPECT_EQ (pickers.channelPicker.range, 8);
    EXPECT_EQ (pickers.channelPicker.historyLength, 2);
    EXPECT_EQ (pickers.answerPicker.range, 16);
    EXPECT_EQ (pickers.answerPicker.historyLength, 3);
    EXPECT_EQ (random.calls, (std::vector<std::string> { "srand 1234567", "uniform 2147483647", "srand 42", "uniform 2147483647", "srand 77" }));
}
