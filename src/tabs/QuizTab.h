#pragma once

#include "tabs/TabFamily.h"
#include "tabs/TabHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The answer pad: sixteen answer buttons, Solo and Next, a "+" menu (auto advance, dialog on
    wrong answers) and keyboard shortcuts. A pressed answer either auditions it (Solo on) or is
    evaluated against the question the editor drew: counters, score labels, colours, the answer
    log and the wrong-answer face all go through the editor.
*/
class QuizTab : public juce::Component
    , private juce::Button::Listener
{
public:
    explicit QuizTab (TabHost& editor);
    ~QuizTab() override;

    /** Auto advance modes, the "+" menu's item ids. */
    enum AutoAdvance : int
    {
        autoAdvanceOff = 1111,
        autoAdvanceAfterGuess = 1112,
        autoAdvanceEvery5Seconds = 1113
    };

    /** The "+" menu's item that toggles showDialogOnIncorrect. */
    static constexpr int showDialogItemId = 2;

    bool soloOn = false;
    bool showDialogOnIncorrect = false;
    TabHost* editor;
    std::unique_ptr<juce::TextButton> menuButton;
    juce::TextButton* nextButton = nullptr; // owned by componentList
    juce::TextButton* soloButton = nullptr; // owned by componentList
    int autoAdvanceMode = autoAdvanceOff;
    juce::OwnedArray<juce::Component> componentList; // answers 1 to 16, Solo, Next
    bool answerInUse[16] {};                         // kept by the editor once built

    template <typename T>
    T* addToList (T* component)
    {
        return TabFamily::addToList (*this, componentList, component);
    }

    /** 1-9 and 0 answer 1 to 10, F1-F6 answers 11 to 16 and F7 Solo (no modifier held), S Solo
        and N Next. A key is consumed only when its target is showing. The tab takes the keyboard
        focus that a disabled or hidden button of its own gives up.
    */
    bool keyPressed (const juce::KeyPress& key) override;

    void resized() override;

    /** Enables the answers first to last (zero-based, among the first ten), disables all others. */
    void selectChannelRange (int first, int last);

    /** Enables or disables an answer as the teacher's choices ask. The answer of the question in
        force stays pressable whatever they ask, until it is answered: a question can always be
        answered, and unticking its answer only keeps it out of the questions drawn after it.
    */
    void setAnswerEnabled (int index, bool on);

    /** Follows the question in force: the answer of an open question is kept pressable, and an
        answer kept so for a question that has gone takes the teacher's choice again.
    */
    void followQuestionInForce();

    /** After the answers in use changed: an open question whose answer the pad no longer shows
        ends uncounted, then as followQuestionInForce.
    */
    void followAnswerPad();

    /** The answer (0 to 15) that is right for the open question, or -1 when no question is
        open or its answer has no button.
    */
    int getAnswerInForce() const;

    /** Switches Solo off, as its button does, when it is on: every instance plays the question
        in force again.
    */
    void endSolo();

    /** Applies a "+" menu result. */
    static void menuInvocationCallback (int result, QuizTab* tab);

    /** The "+" menu for the current settings, as the "+" button shows it. */
    juce::PopupMenu getMenu() const;

    /** Answer button index (0 to 15), or nullptr. */
    juce::TextButton* getAnswerButton (int index) const;

private:
    void buttonClicked (juce::Button* button) override;
    void toggleSolo();
    void evaluateGuess (int buttonId);
    void armAutoAdvance();
    void colourAnswer (int index, juce::Colour colour);
    void applyAnswerEnabled (int index);

    /** The teacher's choice for each answer; the buttons show it but for the answer kept. */
    bool answerChosen[16] {};
    int answerKept = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuizTab)
};
