/*
 * Builds and runs the answer pad. The sixteen answer buttons, Solo and Next sit in componentList
 * in that order, and their component IDs route both clicks and keys through buttonClicked. A
 * pressed answer goes to evaluateGuess, which either passes it to the editor for auditioning while
 * Solo is on, or asks the editor's question for a verdict and then updates the session counters,
 * the processor, the score lines, the colours and the log through the editor. answerChosen holds
 * the teacher's choice for each answer and answerKept the one answer held pressable for the open
 * question; applyAnswerEnabled combines the two. Auto advance only writes the session's interval
 * and counter.
 */
#include "tabs/QuizTab.h"

#include "common/Codes.h"
#include "common/Random.h"
#include "quiz/ResultTexts.h"
#include "tabs/TabLayout.h"
#include "tabs/TabTranslation.h"

#include <utility>

namespace
{
// Answer buttons occupy componentList indices 0 to 15 and carry component IDs 1 to 16.
constexpr int kNumAnswers = 16;
constexpr int kSoloIndex = 16; // Solo and Next follow the answers in componentList
constexpr int kNextIndex = 17;
// Passed to prepAndSendSoloMessage in place of an answer index, so it lies outside 0 to 15.
constexpr int kSoloChanged = 999; // tells the editor that Solo itself was switched

constexpr const char* kGuessOnceText = "You can only guess once. Try clicking 'Next' instead.";
constexpr const char* kNoQuestionText = "There is no question yet. Try clicking 'Next'.";
} // namespace

QuizTab::QuizTab (TabHost& host)
    : editor (&host)
{
    // Only the first slaveCount answers are shown. With a count of 4, answers 1 to 4 appear and 5
    // to 16 exist but stay hidden, so the index arithmetic never shifts.
    const int slaveCount = host.getModel().getSlaveCount();

    for (int i = 0; i < kNumAnswers; ++i)
    {
        auto* answer = addToList (new juce::TextButton (host.getButtonName (i)));
        // The ID is one-based; evaluateGuess subtracts one to get the answer index.
        answer->setComponentID (juce::String (i + 1));
        answerInUse[i] = i < slaveCount;
        answer->setVisible (answerInUse[i]);
        answer->addListener (this);
        // Every answer starts chosen by the teacher; setAnswerEnabled narrows this later.
        answerChosen[i] = true;
    }

    soloButton = addToList (new juce::TextButton (juce::translate ("Solo")));
    soloButton->setComponentID (juce::String (ButtonId::solo));
    soloButton->addListener (this);

    nextButton = addToList (new juce::TextButton (juce::translate ("Next")));
    nextButton->setComponentID (juce::String (ButtonId::next));
    nextButton->addListener (this);

    menuButton = TabFamily::makeMenuButton (*this, *this);

    // The answer keys reach the tab through the focus. A button clicked with the mouse takes
    // the focus, and a button that is then disabled or hidden (Next, by the editor's timer or by
    // Solo) hands it to its parent: the tab takes it, so the keys keep working.
    setWantsKeyboardFocus (true);
}

QuizTab::~QuizTab()
{
    // Detaches this tab as listener while componentList and menuButton still hold the buttons,
    // since members are destroyed after the destructor body.
    TabFamily::stopListening (componentList, *menuButton, *this);
}

juce::TextButton* QuizTab::getAnswerButton (int index) const
{
    // Returns nullptr for -1, which lets applyAnswerEnabled ignore "no answer kept".
    return index >= 0 && index < kNumAnswers ? dynamic_cast<juce::TextButton*> (componentList[index]) : nullptr;
}

//==============================================================================
void QuizTab::resized()
{
    const int width = getWidth();
    const auto grid = lirn::TabGrid::forHeight (getHeight());
    const int half = width / 2;
    // Example for a width of 400: half is 200 and each column is 172 wide, with the left one at x
    // 14 and the right one at x 214.
    const int columnWidth = half - 28;
    const int h = grid.buttonHeight;

    for (int i = 0; i < kNumAnswers; ++i)
        if (auto* answer = componentList[i])
            answer->setBounds (i < 8 ? 14 : half + 14, grid.top + (i % 8) * grid.step, columnWidth, h);

    auto* solo = componentList[kSoloIndex];
    auto* next = componentList[kNextIndex];

    if (grid.compact)
    {
        // Compact grids put Solo, Next and the menu on row 7 in the right half. With width 400,
        // Solo sits at x 200 and Next at x 301, each 100 wide.
        const int y = grid.top + 7 * grid.step + 5;
        if (solo != nullptr)
            solo->setBounds (half, y, half - 100, h);
        if (next != nullptr)
            next->setBounds (2 * half - 99, y, half - 100, h);
        menuButton->setBounds (width - h - 14, y, h, h);
        return;
    }

    const int y = grid.top + 9 * grid.step + 5;
    // Below 300 pixels the buttons lose only 24 rather than 48; with width 400 each is 172 − 48 =
    // 124 wide.
    const int w = width < 300 ? columnWidth - 24 : columnWidth - 48;
    if (solo != nullptr)
        solo->setBounds (38, y, w, h);
    if (next != nullptr)
        next->setBounds (half, y, w, h);
    menuButton->setBounds (width - h - 14, grid.top + 9 * grid.step, h, h);
}

bool QuizTab::keyPressed (const juce::KeyPress& key)
{
    // F1 to F6 map in order to componentList 10 to 15, that is answers 11 to 16; F3 gives i = 2
    // and so index 12, answer 13.
    static const int functionKeys[] = { juce::KeyPress::F1Key, juce::KeyPress::F2Key, juce::KeyPress::F3Key, juce::KeyPress::F4Key, juce::KeyPress::F5Key, juce::KeyPress::F6Key };

    const int code = key.getKeyCode();
    const bool noModifier = ! key.getModifiers().isAnyModifierKeyDown();

    juce::Component* target = nullptr;
    // Digit and letter keys ignore modifiers: '3' maps to index 2 (answer 3) and '0' to index 9
    // (answer 10).
    if (code >= '1' && code <= '9')
        target = componentList[code - '1'];
    else if (code == '0')
        target = componentList[9];
    else if (code == 'N' || code == 'n')
        target = nextButton;
    else if (code == 'S' || code == 's')
        target = soloButton;
    else if (noModifier && code == juce::KeyPress::F7Key)
        target = componentList[kSoloIndex];
    else if (noModifier)
        for (int i = 0; i < (int) std::size (functionKeys); ++i)
            if (code == functionKeys[i])
                target = componentList[10 + i];

    // A key whose target is absent or hidden returns false, so JUCE passes it on to the parent
    // components.
    auto* button = dynamic_cast<juce::Button*> (target);
    if (button == nullptr || ! button->isVisible())
        return false;

    // triggerClick takes the same click path as the mouse, so a key press reaches buttonClicked.
    button->triggerClick();
    return true;
}

void QuizTab::selectChannelRange (int first, int last)
{
    // Answers 11 to 16 always end up disabled here. The range is zero-based, so (2, 4) enables
    // answers 3 to 5.
    for (int i = 0; i < kNumAnswers; ++i)
        setAnswerEnabled (i, i < 10 && first <= i && i <= last);
}

void QuizTab::setAnswerEnabled (int index, bool on)
{
    if (index < 0 || index >= kNumAnswers)
        return;

    // The choice is stored even for the kept answer, so it takes effect once that answer is
    // released.
    answerChosen[index] = on;
    applyAnswerEnabled (index);
}

void QuizTab::applyAnswerEnabled (int index)
{
    if (auto* answer = getAnswerButton (index))
    {
        // The kept answer stays enabled whatever the teacher chose. The state is written only when
        // it differs.
        const bool enabled = answerChosen[index] || index == answerKept;
        if (answer->isEnabled() != enabled)
            answer->setEnabled (enabled);
    }
}

void QuizTab::followAnswerPad()
{
    // A question whose answer the pad no longer shows cannot be answered: it ends uncounted,
    // and Next draws again.
    auto& question = editor->getQuestion();
    if (question.questionActive())
    {
        const int right = question.getRightAnswer();
        // A right answer of -1, or one whose button is not in use, cannot be pressed.
        if (right < 0 || ! answerInUse[right])
            question.end();
    }

    // Runs whether or not a question ended, so the kept answer always matches the question in
    // force.
    followQuestionInForce();
}

void QuizTab::followQuestionInForce()
{
    const int inForce = getAnswerInForce();
    // Nothing changes while the same answer stays in force, including -1 staying -1.
    if (inForce == answerKept)
        return;

    // Both the released answer and the newly kept one are re-evaluated; either may be -1, which
    // applyAnswerEnabled skips.
    const int previous = std::exchange (answerKept, inForce);
    applyAnswerEnabled (previous);
    applyAnswerEnabled (inForce);
}

int QuizTab::getAnswerInForce() const
{
    const auto& question = editor->getQuestion();
    return question.questionActive() ? question.getRightAnswer() : -1;
}

//==============================================================================
juce::PopupMenu QuizTab::getMenu() const
{
    juce::PopupMenu autoAdvance;
    // Item ids are the AutoAdvance values that menuInvocationCallback switches on; the tick marks
    // the current mode.
    autoAdvance.addItem (autoAdvanceOff, "Off", true, autoAdvanceMode == autoAdvanceOff);
    autoAdvance.addItem (autoAdvanceAfterGuess, "After a Guess", true, autoAdvanceMode == autoAdvanceAfterGuess);
    autoAdvance.addItem (autoAdvanceEvery5Seconds, "Every 5 Seconds", true, autoAdvanceMode == autoAdvanceEvery5Seconds);

    juce::PopupMenu menu;
    menu.addSubMenu (juce::translate ("Auto Advance"), autoAdvance);
    menu.addItem (showDialogItemId, "Show Dialog on Incorrect Responses", true, showDialogOnIncorrect);
    return menu;
}

void QuizTab::menuInvocationCallback (int result, QuizTab* tab)
{
    // forComponent hands over null when the tab was deleted before the asynchronous menu closed.
    if (tab == nullptr)
        return;

    switch (result)
    {
        case showDialogItemId:
            tab->showDialogOnIncorrect = ! tab->showDialogOnIncorrect;
            break;

        case autoAdvanceOff:
        case autoAdvanceAfterGuess:
            // A count already running goes on until the next guess re-arms it.
            tab->autoAdvanceMode = result;
            break;

        case autoAdvanceEvery5Seconds:
            // Choosing this mode again leaves a running five-second count alone. Switching into it
            // restarts the count at zero with an interval of 120 ticks.
            if (tab->autoAdvanceMode != autoAdvanceEvery5Seconds)
            {
                tab->autoAdvanceMode = autoAdvanceEvery5Seconds;
                auto& session = tab->editor->getSession();
                session.advanceInterval = 120;
                session.advanceCounter = 0;
            }
            break;

        default:
            break;
    }
}

void QuizTab::buttonClicked (juce::Button* button)
{
    if (button == menuButton.get())
    {
        getMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (menuButton.get()),
                                 juce::ModalCallbackFunction::forComponent (menuInvocationCallback, this));
        return;
    }

    // Next and Solo are tested before the answer range, so their IDs are matched first.
    const int id = button->getComponentID().getIntValue();
    if (id == ButtonId::next)
        editor->handleNext();
    else if (id == ButtonId::solo)
        toggleSolo();
    else if (id >= 1 && id <= kNumAnswers)
        evaluateGuess (id);
}

void QuizTab::toggleSolo()
{
    // During an exam Solo can be switched off, never on.
    if (editor->getSession().quizMode > 0 && ! soloOn)
        return;

    soloOn = ! soloOn;
    // The editor receives kSoloChanged with the new state rather than an answer index.
    editor->prepAndSendSoloMessage (kSoloChanged, soloOn);
    // Next is hidden while Solo is on, so no new question is drawn during an audition.
    nextButton->setVisible (! soloOn);
}

void QuizTab::endSolo()
{
    if (soloOn)
        toggleSolo();
}

void QuizTab::colourAnswer (int index, juce::Colour colour)
{
    if (auto* answer = getAnswerButton (index))
        answer->setColour (juce::TextButton::buttonColourId, colour);
}

void QuizTab::evaluateGuess (int buttonId)
{
    // buttonId is one-based; pressed is the zero-based index used for auditioning and colouring.
    const int pressed = buttonId - 1;

    if (soloOn)
    {
        // While Solo is on, a press only auditions that answer: no verdict, counter or log entry
        // follows.
        editor->prepAndSendSoloMessage (pressed, true);
        return;
    }

    auto& question = editor->getQuestion();
    // Taken before answer() is called, and used below to colour the right answer.
    const int correctIndex = question.getRightAnswer();
    const auto verdict = question.answer (pressed);
    // An empty verdict means this guess cannot be counted: the question was already answered, or
    // none has been drawn.
    if (! verdict)
    {
        editor->setAltMsg (question.questionAnswered() ? kGuessOnceText : kNoQuestionText);
        return;
    }

    const bool correct = *verdict;
    auto& session = editor->getSession();
    auto& model = editor->getModel();

    // Attempts are counted, shown and sent to the processor for every evaluated guess, whether
    // grading or not.
    session.attemptCount += 1;
    editor->showScoreLine (TabHost::ScoreLine::attempts, lirn::toJuceString (lirn::getAttemptsText (session.attemptCount)));
    model.setAttempts (session.attemptCount);

    const bool grading = session.gradeAsYouGo > 0;

    // The correct count rises even without grading; only its display depends on grading.
    if (correct)
        session.correctCount += 1;

    if (grading)
    {
        if (correct)
            editor->showScoreLine (TabHost::ScoreLine::correct, lirn::toJuceString (lirn::getCorrectText (session.correctCount)));
        editor->showScoreLine (TabHost::ScoreLine::score, lirn::toJuceString (lirn::getScoreText (session.correctCount, session.attemptCount)));
    }

    if (correct)
    {
        model.setCorrectResponses (session.correctCount);
        session.answerLog += lirn::toJuceString (lirn::makeCorrectLogEntry());
        if (grading)
            colourAnswer (correctIndex, juce::Colours::green);
    }
    else
    {
        const auto& asked = question.get();
        const lirn::AskedQuestion described { asked.exercise, asked.targetChannel, asked.currentEffect, asked.currentAnswer };
        // describeWrongGuess gets the one-based buttonId and the tab choices stored in the model.
        const auto lines = lirn::describeWrongGuess (described, lirn::ExerciseTabChoices::fromChoices (model.getExerciseChoices()), buttonId);
        session.answerLog += lirn::toJuceString (lirn::makeWrongLogEntry (lines));

        if (grading)
        {
            // With grading, the right answer turns green and the pressed one red.
            colourAnswer (correctIndex, juce::Colours::green);
            colourAnswer (pressed, juce::Colours::red);
        }

        // One draw for every wrong guess, shown or not.
        const auto caption = lirn::toJuceString (lirn::getWrongAnswerCaption (RAND (6)));
        // The face appears only when grading and the menu option are both on.
        if (grading && showDialogOnIncorrect)
            editor->showWrongAnswerFace (lirn::toJuceString (lines.answerLine), lirn::toJuceString (lines.responseLine), caption);
    }

    editor->appendExamFields();
    // Once the question is answered, its kept answer returns to the teacher's choice.
    followQuestionInForce();
    armAutoAdvance();
}

void QuizTab::armAutoAdvance()
{
    auto& session = editor->getSession();
    // Modes are ordered ids, so anything below AfterGuess (1112) means off, and interval and
    // counter are cleared.
    if (autoAdvanceMode < autoAdvanceAfterGuess)
    {
        session.advanceInterval = 0;
        session.advanceCounter = 0;
    }
    else if (autoAdvanceMode == autoAdvanceAfterGuess)
    {
        // One question about a second after the guess.
        session.advanceInterval = -1;
        // An interval of -1 asks for a single advance; starting the counter at -24 rather than 0
        // sets the delay before it.
        session.advanceCounter = -24;
    }
    else
    {
        // Every five seconds: an interval of 120 ticks, restarted from zero after each guess.
        session.advanceInterval = 120;
        session.advanceCounter = 0;
    }
}
