#include "editor/EditorTestSupport.h"

#include "tabs/QuizTab.h"

#include <map>

using namespace lirntest;

namespace
{
/** Counts the clicks that reach each button it listens to. */
struct ClickCounter : public juce::Button::Listener
{
    void buttonClicked (juce::Button* b) override
    {
        ++clicks[b];
        ++total;
    }

    std::map<juce::Button*, int> clicks;
    int total = 0;
};

/** The master's editor in a window of its own on the screen, on its Quiz tab, with all sixteen
    answers showing. Clicks and keys come through the window as the window system delivers them.
*/
class QuizKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EditorAccess::stopTicks (*f.editor); // the test runs the ticks itself
        f.editor->addToDesktop (0);
        f.editor->setTopLeftPosition (60, 60);
        f.editor->setVisible (true);

        f.tick(); // applies the exercise (showing its tab) and draws the first question
        ASSERT_TRUE (question (*f).questionActive());
        access (*f).tabbedComponent.setCurrentTabIndex (2);

        for (int i = 0; i < 16; ++i)
        {
            quiz().getAnswerButton (i)->setVisible (true);
            quiz().getAnswerButton (i)->addListener (&counter);
        }
        quiz().nextButton->addListener (&counter);
        quiz().soloButton->addListener (&counter);

        // The new window takes the focus once the window manager has mapped it.
        ASSERT_TRUE (pumpUntil ([this]
                                {
                                    quiz().getAnswerButton (0)->grabKeyboardFocus();
                                    return quiz().getAnswerButton (0)->hasKeyboardFocus (false); }));
    }

    void TearDown() override
    {
        for (int i = 0; i < 16; ++i)
            quiz().getAnswerButton (i)->removeListener (&counter);
        quiz().nextButton->removeListener (&counter);
        quiz().soloButton->removeListener (&counter);
        f.editor->removeFromDesktop();
    }

    QuizTab& quiz() { return *access (*f).quizTab; }

    /** A press and release of the left mouse button over the component's centre. */
    void mousePress (juce::Component& component)
    {
        auto* peer = f.editor->getPeer();
        ASSERT_NE (peer, nullptr);
        const auto where = f.editor->getLocalPoint (&component, component.getLocalBounds().getCentre()).toFloat();
        const auto time = juce::Time::currentTimeMillis();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, juce::ModifierKeys(), juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time + 50);
    }

    /** A mouse click on one of the pad's buttons, which it counts. */
    void mouseClick (juce::Button& button)
    {
        const int before = counter.clicks[&button];
        mousePress (button);
        EXPECT_EQ (counter.clicks[&button], before + 1);
    }

    /** A key as the window system delivers it: to the focused component, then up. A key that
        is used clicks a button, and the click (a message of its own) is waited for.
    */
    bool press (const juce::KeyPress& key)
    {
        auto* peer = f.editor->getPeer();
        const int before = counter.total;
        const bool used = peer != nullptr && peer->handleKeyPress (key);
        if (used)
        {
            EXPECT_TRUE (pumpUntil ([&]
                                    { return counter.total > before; },
                                    5000));
        }
        return used;
    }

    int clicksOf (juce::Button* b) { return counter.clicks[b]; }

    EditorFixture f;
    ClickCounter counter;
};

/** How the student gave the last answer or asked for the last question. */
enum class Way
{
    nextByMouse,     // Next clicked, then disabled by the timer
    answerByMouse,   // an answer clicked
    nextByMouseSolo, // Next clicked, then hidden by Solo (switched on and off with S)
    nextByKey        // Next by its key
};

// Every answer key and N work after every way of answering and moving on.
TEST_F (QuizKeys, KeysWorkHoweverTheLastStepWasTaken)
{
    using KP = juce::KeyPress;
    const struct
    {
        KP key;
        int answer; // 0-based
    } answerKeys[] = {
        { KP ('1'), 0 },
        { KP ('2'), 1 },
        { KP ('3'), 2 },
        { KP ('4'), 3 },
        { KP ('5'), 4 },
        { KP ('6'), 5 },
        { KP ('7'), 6 },
        { KP ('8'), 7 },
        { KP ('9'), 8 },
        { KP ('0'), 9 },
        { KP (KP::F1Key), 10 },
        { KP (KP::F2Key), 11 },
        { KP (KP::F3Key), 12 },
        { KP (KP::F4Key), 13 },
        { KP (KP::F5Key), 14 },
        { KP (KP::F6Key), 15 },
    };

    auto& q = quiz();
    auto* next = q.nextButton;

    for (auto way : { Way::nextByMouse, Way::answerByMouse, Way::nextByMouseSolo, Way::nextByKey })
    {
        for (const auto& k : answerKeys)
        {
            SCOPED_TRACE ("way " + std::to_string ((int) way) + ", key " + k.key.getTextDescription().toStdString());

            // The question of the round before is answered: Next is enabled again.
            if (question (*f).questionActive())
            {
                ASSERT_TRUE (press (KP ('1')));
            }
            f.tick();
            ASSERT_TRUE (next->isEnabled());

            switch (way)
            {
                case Way::nextByMouse:
                    mouseClick (*next);
                    break;
                case Way::answerByMouse:
                    f->handleNext();
                    mouseClick (*q.getAnswerButton (2));
                    f->handleNext();
                    break;
                case Way::nextByMouseSolo:
                    mouseClick (*next);
                    ASSERT_TRUE (press (KP ('S')));
                    ASSERT_FALSE (next->isVisible());
                    ASSERT_TRUE (press (KP ('S')));
                    break;
                case Way::nextByKey:
                    ASSERT_TRUE (press (KP ('N')));
                    break;
            }

            f.tick();
            ASSERT_TRUE (question (*f).questionActive());
            ASSERT_FALSE (next->isEnabled());

            auto* target = q.getAnswerButton (k.answer);
            const int before = clicksOf (target);
            const int attempts = f->attemptCount;
            EXPECT_TRUE (press (k.key));
            EXPECT_EQ (clicksOf (target), before + 1);
            EXPECT_EQ (f->attemptCount, attempts + 1);
        }

        // N: after an answer the timer enables Next, and the key draws the next question.
        const int nextClicks = clicksOf (next);
        const int sent = access (*f).messageCounter;
        ASSERT_FALSE (question (*f).questionActive());
        f.tick();
        EXPECT_TRUE (press (juce::KeyPress ('N')));
        EXPECT_EQ (clicksOf (next), nextClicks + 1);
        EXPECT_EQ (access (*f).messageCounter, sent + 1);
        EXPECT_TRUE (question (*f).questionActive());
    }
}
} // namespace

namespace
{
// While the Quiz tab shows, the keys answer wherever the focus is in the window: on the tab bar,
// in the message box, on the window itself (as after a menu, or when the host gives the focus
// back). A click on a header button leaves the focus with the pad.
TEST_F (QuizKeys, KeysReachThePadWhereverTheFocusIsInTheWindow)
{
    auto e = access (*f);
    auto& q = quiz();
    auto* quizTabButton = e.tabbedComponent.getTabbedButtonBar().getTabButton (2);
    ASSERT_NE (quizTabButton, nullptr);

    const struct
    {
        const char* where;
        std::function<void()> moveFocus;
    } places[] = {
        // First, while the pad has the focus.
        { "a header button's menu", [&]
          {
              mousePress (e.difficultyButton);
              ASSERT_TRUE (pumpUntil ([]
                                      { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }));
              juce::PopupMenu::dismissAllActiveMenus();
              ASSERT_TRUE (pumpUntil ([]
                                      { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
              EXPECT_TRUE (q.hasKeyboardFocus (true)) << "the click took the focus from the pad";
          } },
        { "the Quiz tab's button", [&]
          { mousePress (*quizTabButton); } },
        { "the message box", [&]
          { e.messageBox.grabKeyboardFocus(); } },
        { "the window", [&]
          { f.editor->grabKeyboardFocus(); } },
    };

    for (const auto& place : places)
    {
        SCOPED_TRACE (place.where);
        f.tick();
        if (! question (*f).questionActive())
            ASSERT_TRUE (press (juce::KeyPress ('N')));
        ASSERT_TRUE (question (*f).questionActive());

        place.moveFocus();
        const int right = question (*f).getRightAnswer();
        const int before = clicksOf (q.getAnswerButton (right));
        const int attempts = f->attemptCount;
        EXPECT_TRUE (press (answerKey (right)));
        EXPECT_EQ (clicksOf (q.getAnswerButton (right)), before + 1);
        EXPECT_EQ (f->attemptCount, attempts + 1);
        EXPECT_EQ (f->correctCount, attempts + 1);
    }

    // With another tab showing, the keys are that tab's: nothing is answered.
    f->handleNext();
    e.tabbedComponent.setCurrentTabIndex (1);
    f.editor->grabKeyboardFocus();
    const int attempts = f->attemptCount;
    EXPECT_FALSE (press (juce::KeyPress ('1')));
    pumpFor (100);
    EXPECT_EQ (f->attemptCount, attempts);
}
} // namespace
