#pragma once

#include "quiz/QuizRandom.h"

#include <cstdint>

namespace lirn
{
/** The no-repeat draw of the quiz: an item comes at most historyLength times in a row.

    A plain record of eight 32-bit ints. The draws come from the C library generator (through
    QuizRandom::cRand), which the question draw reseeds with the time in seconds, so two
    questions drawn within one second repeat their draws unless the history refuses them.
*/
struct NoRepeatPicker
{
    static constexpr int maxHistory = 4;
    static constexpr int maxRedraws = 48; // 49 draws in all, then the last one stands

    std::int32_t range = 0;         // draws fall in 0 .. range - 1
    std::int32_t historyLength = 0; // history slots compared and filled, 0 .. 4
    std::int32_t history[maxHistory] {};
    std::int32_t writeIndex = 0; // the slot the next accepted draw fills
    std::int32_t lastDraw = 0;

    /** A picker with an empty (all zero) history. */
    static NoRepeatPicker make (int range, int historyLength) noexcept;

    /** r = cRand() % range, drawn again (at most 48 times) while r equals every one of the first
        historyLength history entries; stored in lastDraw and returned. The zeros the history
        starts with therefore refuse 0 until another value has been accepted.

        Hardening: a range below 1 draws nothing and gives 0; a negative generator value is
        folded into the range; a history length of 0 or less refuses nothing, one above 4 counts
        as 4.
    */
    int draw (QuizRandom& random) noexcept;

    /** Enters lastDraw into the ring: history[writeIndex] = lastDraw, then writeIndex moves on,
        back to 0 after slot historyLength - 1 (and after slot 3). A writeIndex outside the ring
        starts again at 0.
    */
    void accept() noexcept;

    /** Chooses among enabled items 0 .. n - 1 (flag i non-zero = enabled), after setting
        range = n. It draws r. With no item enabled, r is taken as it is (not entered in the
        ring); an enabled r is entered in the ring and taken; else, with exactly one item
        enabled, that item is taken (not entered in the ring); else it draws again.
        The redrawing ends after 4096 rounds with the first enabled item at or after r, so
        that a broken generator cannot hang the message thread; with the C library generator it
        is never reached. flags must hold at least n entries.
    */
    int chooseAmongEnabled (const int* flags, int n, QuizRandom& random) noexcept;
};

static_assert (sizeof (NoRepeatPicker) == 8 * sizeof (std::int32_t), "eight 32-bit ints");

/** The editor's two pickers: channelPicker {range 8, history 2}, answerPicker {range 16,
    history 3}.
*/
struct QuizPickers
{
    NoRepeatPicker channelPicker;
    NoRepeatPicker answerPicker;
};

/** Makes the editor's pickers the way its construction does: the C generator is seeded with the
    time in seconds, then, after each picker is made, reseeded with uniform (2147483647).
*/
QuizPickers createQuizPickers (QuizRandom& random);
} // namespace lirn
