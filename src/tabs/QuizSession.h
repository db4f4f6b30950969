#pragma once

#include <juce_core/juce_core.h>

#include <ctime>

/** The quiz as the open editor runs it: the counters, the answer record and the automatic
    advance. The editor derives from it, so these are the editor's own members; the quiz tab
    writes them through the editor. The lesson part (the exam's mode and details, the grading
    setting, the answer record and the start time) goes back to the processor when the editor
    closes, for the next editor to go on with. The question itself is the instance's
    QuestionInForce. Message thread only.
*/
struct QuizSession
{
    int quizMode = 0;        // QuizModeCode: 0 practice, 5003 an exam has begun
    int gradeAsYouGo = 5005; // 5005 while the score is shown as the student goes, else 0
    int correctCount = 0;    // mirrors the processor's CorrectResponses
    int attemptCount = 0;    // mirrors the processor's Attempts
    int advanceInterval = 0; // automatic advance period in timer ticks; -1 = once
    int advanceCounter = 0;  // ticks counted towards it
    std::tm startTime {};    // start of the current run, local time
    juce::String graderEmail, studentEmail, studentName;
    juce::String answerLog; // one entry per evaluated guess, each starting with "|"
};
