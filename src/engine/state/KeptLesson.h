#pragma once

#include <juce_core/juce_core.h>

#include <ctime>

/** The lesson in progress as the instance keeps it while no window is open: the exercise its
    score belongs to and the exam's state. The score itself is the processor's Attempts and
    CorrectResponses, the question in force its QuestionInForce. A closing editor hands the
    lesson back; the next one takes it up again. Message thread only.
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
};
