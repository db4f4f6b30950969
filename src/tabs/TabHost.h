#pragma once

#include "engine/state/QuestionInForce.h"
#include "tabs/QuizSession.h"
#include "tabs/TabModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class QuizTab;

/** What the exercise tabs ask of the editor that owns them. The editor implements it; a test
    can hand a tab a small fake instead.
*/
class TabHost
{
public:
    virtual ~TabHost() = default;

    /** What the tabs read and write of the processor. */
    virtual TabModel& getModel() = 0;

    /** The quiz tab, or nullptr while the editor is still building its tabs. */
    virtual QuizTab* getQuizTab() = 0;

    /** The quiz as it runs: counters, answer record, automatic advance. */
    virtual QuizSession& getSession() = 0;

    /** The question in force, which the answers are judged against. */
    virtual QuestionInForce& getQuestion() = 0;

    /** Draws the next question and sends it to every instance. */
    virtual void handleNext() = 0;

    /** Names, shows and enables the first count answer buttons from an AnswerSet. */
    virtual void updateQuizButtonNames (int answerSet, int count) = 0;

    /** The label of an answer of the current exercise. */
    virtual juce::String getButtonName (int index) = 0;

    /** An audition of an answer (0 to 15), or 999 when Solo itself changed. */
    virtual void prepAndSendSoloMessage (int index, bool on) = 0;

    /** Stores the exercise description and shows it unless a red message is up. */
    virtual void setMainMessage (const juce::String& text) = 0;

    /** Shows a red message for a while. */
    virtual void setAltMsg (const juce::String& text) = 0;

    /** The number the next link message carries. */
    virtual int nextMessageNumber() = 0;

    /** The three lines of the score under the tabs. */
    enum class ScoreLine
    {
        attempts,
        correct,
        score
    };

    /** Shows a text on one line of the score. */
    virtual void showScoreLine (ScoreLine line, const juce::String& text) = 0;

    /** The dialog panel's wrong-answer face: the two lines and the caption of its button. */
    virtual void showWrongAnswerFace (const juce::String& answerLine, const juce::String& responseLine, const juce::String& caption) = 0;

    /** After every evaluated guess: the exam fields that the VST3 build in REAPER appends to
        the answer record (nothing elsewhere).
    */
    virtual void appendExamFields() = 0;
};
