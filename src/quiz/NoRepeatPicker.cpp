/*
 * Draws indices with the C generator through QuizRandom and keeps a small ring of accepted draws,
 * so that a value matching every compared slot is drawn again. draw only stores its result in
 * lastDraw and leaves the ring alone. accept moves lastDraw into the ring, so chooseAmongEnabled
 * calls draw and then calls accept only for an enabled result. createQuizPickers builds both
 * pickers on one shared generator.
 */
#include "quiz/NoRepeatPicker.h"

#include <algorithm>

namespace lirn
{
NoRepeatPicker NoRepeatPicker::make (int range, int historyLength) noexcept
{
    NoRepeatPicker picker;
    picker.range = range;
    picker.historyLength = historyLength;
    return picker;
}

int NoRepeatPicker::draw (QuizRandom& random) noexcept
{
    if (range < 1)
    {
        lastDraw = 0;
        return 0;
    }

    // The clamp runs on every call rather than in make, so a field holding -1 or 7 compares 0 or 4
    // slots and the loop never reads past history.
    const int compared = std::clamp (static_cast<int> (historyLength), 0, maxHistory);

    auto oneDraw = [&]
    {
        const int r = random.cRand() % range;
        // In C++ the % of a negative int keeps its sign: -3 % 8 gives -3, which the fold turns
        // into 5.
        return r < 0 ? r + range : r;
    };

    auto fillsHistory = [&] (int r)
    {
        if (compared == 0)
            return false;
        for (int i = 0; i < compared; ++i)
            if (history[i] != r)
                return false;
        return true;
    };

    int r = oneDraw();
    // A draw is refused only when it matches all compared slots: with historyLength 2, history {5,
    // 5} refuses 5, while {5, 3} refuses nothing.
    for (int redraws = 0; redraws < maxRedraws && fillsHistory (r); ++redraws)
        r = oneDraw();

    lastDraw = r;
    return r;
}

void NoRepeatPicker::accept() noexcept
{
    if (writeIndex < 0 || writeIndex >= maxHistory)
        writeIndex = 0;

    history[writeIndex] = lastDraw;

    // With historyLength 2 the index runs 0, 1, 0. With 4 it runs 0 to 3, and the second test
    // sends 3 back to 0. With 0 or less the first test always holds, so every accepted draw lands
    // in slot 0.
    if (writeIndex >= historyLength - 1 || writeIndex > 2)
        writeIndex = 0;
    else
        ++writeIndex;
}

int NoRepeatPicker::chooseAmongEnabled (const int* flags, int n, QuizRandom& random) noexcept
{
    // The range given to make is replaced here, so draw yields 0 .. n - 1 for this call.
    range = n;

    int enabledCount = 0, onlyEnabled = 0;
    for (int i = 0; i < n; ++i)
    {
        if (flags[i] != 0)
        {
            ++enabledCount;
            onlyEnabled = i;
        }
    }

    constexpr int maxRounds = 4096;
    int r = 0;
    for (int round = 0; round < maxRounds; ++round)
    {
        r = draw (random);

        if (enabledCount == 0)
            return r;

        // r is within 0 .. n - 1 because range is n. With n below 1, enabledCount is 0 and the
        // return above comes first, so flags is never read.
        if (flags[r] != 0)
        {
            accept();
            return r;
        }

        if (enabledCount == 1)
            return onlyEnabled;
    }

    for (int i = 0; i < n; ++i)
    {
        // The scan wraps around: with n 8 and r 6 it tries 6, 7, 0, 1 and so on.
        const int candidate = (r + i) % n;
        if (flags[candidate] != 0)
            return candidate;
    }
    return r;
}

QuizPickers createQuizPickers (QuizRandom& random)
{
    random.reseedFromClock();
    QuizPickers pickers;
    pickers.channelPicker = NoRepeatPicker::make (8, 2);
    // make does not use the generator, so each reseed only sets the seed that later cRand draws
    // start from, taken from uniform rather than from the clock.
    random.cSrand (static_cast<unsigned int> (random.uniform (2147483647)));
    pickers.answerPicker = NoRepeatPicker::make (16, 3);
    random.cSrand (static_cast<unsigned int> (random.uniform (2147483647)));
    return pickers;
}
} // namespace lirn
