#pragma once

#include <juce_core/juce_core.h>

#include <ctime>

/** The lesson in progress as the instance keeps it while no window is open: the exercise its
    score belongs to, the exam's state and the question in force. The score itself is the processor's Attempts and
    CorrectResponses. A closing editor hands the lesson back; the next one takes it up again.
    Message thread only.
*/
struct KeptLesson
{
    bool kept = false; // an editor has handed a lesson back
    int exercise = -1; // the exercise the score belongs to
    int quizMode = 0;  // QuizModeCode
    int gradeAsYouGo = 5005;
    std::tm startTime {};
    juce::String graderEmail, studentEmail, studentName;
    juce::String answerLog;

    // The question in force: the next window asks it again, and every instance still plays it.
    bool questionActive = false;   // drawn and not yet answered
    bool questionAnswered = false; // answered, and none drawn since
    int targetChannel = 0, currentEffect = 0, currentAnswer = 0;

    /** Whether the lesson holds a question, answered or not, that a new window goes on from. */
    bool holdsQuestion() const { return questionActive || questionAnswered; }

    /** Forgets the question: the next window asks a new one. */
    void endQuestion() { questionActive = questionAnswered = false; }
};
