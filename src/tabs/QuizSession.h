#pragma once

#include <juce_core/juce_core.h>

#include <ctime>

/** The quiz as the open editor runs it: the question in play, the counters, the answer record
    and the automatic advance. The editor derives from it, so these are the editor's own
    members; the quiz tab writes them through the editor. The lesson part (the exam's mode and
    details, the grading setting, the answer record, the start time and the question in force)
    goes back to the processor when the editor closes, for the next editor to go on with.
    Message thread only.
*/
struct QuizSession
{
    int quizMode = 0;              // QuizModeCode: 0 practice, 5003 an exam has begun
    bool questionActive = false;   // a question was drawn and not yet answered
    bool questionAnswered = false; // the last question drawn was answered, none drawn since
    int gradeAsYouGo = 5005;       // 5005 while the score is shown as the student goes, else 0
    int targetChannel = 0;         // channel of the current question, 9 = the master
    int correctCount = 0;          // mirrors the processor's CorrectResponses
    int attemptCount = 0;          // mirrors the processor's Attempts
    int currentEffect = 0;         // FilterType of the current question (exercises 1 and 2)
    int currentAnswer = 0;         // answer index of the current question
    int advanceInterval = 0;       // automatic advance period in timer ticks; -1 = once
    int advanceCounter = 0;        // ticks counted towards it
    std::tm startTime {};          // start of the current run, local time
    juce::String graderEmail, studentEmail, studentName;
    juce::String answerLog; // one entry per evaluated guess, each starting with "|"
};
