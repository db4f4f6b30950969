#pragma once

#include <optional>

/** The question in force: the one question that every instance plays, that the master's window
    asks and that the score counts. The instance keeps it, so it outlives a closed window; the
    window changes it only through the operations below, and nothing else writes it.

    The rules, which the window and its tests hold to:
    - A question comes into force when it has been sent to every instance (ask). It is then
      open: every instance plays it, the target channel its effect and every other one none
      (a channel the teacher switched off stays bypassed).
    - An open question can be answered, by mouse or by key, and counts once: the first answer
      gets its verdict and the question is answered. It still plays, but counts nothing more.
    - No answer counts while no question is open.
    - A question ends uncounted only when a new one is asked (Next, automatic advance, an
      exercise, scheme or option change, a preset, a state restore), on a reset (an exam's
      start and the grading switch among them), on a submission for grading, when a draw finds
      nothing the teacher lets it ask, or when its answer leaves the window's answer pad.
    - Closing the window ends neither an open nor an answered question: the next window goes on
      with it.
    - While Solo is on, the answer pressed is auditioned instead: the instances it reaches play
      the audition until a new question replaces it. Solo off, an exam's start and a closing
      window end the audition, and every instance plays the question in force again.

    Message thread only.
*/
class QuestionInForce
{
public:
    struct Question
    {
        int exercise = 0;      // ExerciseSchema it was asked in
        int targetChannel = 0; // the channel that plays it: 1 to 8, 9 = the master
        int currentEffect = 0; // FilterType it plays (the answer of the effect exercise)
        int currentAnswer = 0; // answer index of the value exercises
    };

    /** A question sent to every instance comes into force, open. */
    void ask (const Question& asked) noexcept;

    /** An answer (0 to 15) to the open question: whether it is right, and the question is
        answered. Without an open question it counts nothing and gives nothing.
    */
    std::optional<bool> answer (int index) noexcept;

    /** Ends the question uncounted: none is in force until the next one is asked. */
    void end() noexcept;

    /** An open question, asked and not yet answered. */
    bool questionActive() const noexcept { return state == State::open; }

    /** The question in force was answered, and none has been asked since. */
    bool questionAnswered() const noexcept { return state == State::answered; }

    /** A question is in force, open or answered. */
    bool inForce() const noexcept { return state != State::none; }

    /** The question last asked (what the instances play, in force or not). */
    const Question& get() const noexcept { return question; }

    /** The answer (0 to 15) that is right for the question in force, or -1 when none is in
        force or its answer has no button.
    */
    int getRightAnswer() const noexcept;

private:
    enum class State
    {
        none,
        open,
        answered
    };

    State state = State::none;
    Question question;
};
