#include "editor/LoopbackQuizFixture.h"

#include "common/Exercises.h"
#include "editor/dialog/MyComponent.h"
#include "editor/dialog/OptionsMenu.h"
#include "engine/dsp/OptionBounds.h"
#include "quiz/QuestionDraw.h"
#include "tabs/ChannelTab.h"
#include "tabs/EffectsTab.h"
#include "tabs/QuizTab.h"
#include "tabs/SettingTab.h"

#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace lirntest;

namespace
{
constexpr int kInstances = 3; // slaves built; the slave count the master uses goes from 0 to 3

/** What the walk expects of the question in force; the rules it follows are the quiz's own,
    written down independently of the code that keeps them.
*/
struct Expected
{
    enum class State
    {
        none,
        open,
        answered
    };

    State state = State::none;
    int attempts = 0;
    int correct = 0;
    bool soloOn = false;

    // The audition sent since Solo went on, if any: every instance it reached plays it until a
    // question replaces it or Solo goes off.
    bool auditioning = false;
    int auditionIndex = -1;
    int auditionExercise = 0;
};

const char* toText (Expected::State s)
{
    return s == Expected::State::none ? "none" : (s == Expected::State::open ? "open" : "answered");
}

/** A master with three slaves over the real link, walked through by the student and the teacher
    in a seeded random order. After every step the question that the window asks, what every
    instance plays and what the score counts must agree.
*/
class QuizWalk : public LoopbackQuizFixture
{
protected:
    //==============================================================================
    // The window's view of the question in force.
    struct WindowQuestion
    {
        Expected::State state = Expected::State::none;
        int exercise = 0;
        int targetChannel = 0;
        int currentEffect = 0;
        int currentAnswer = 0;
    };

    WindowQuestion windowQuestion()
    {
        const auto& q = processor().questionInForce;
        WindowQuestion w;
        w.state = q.questionActive() ? Expected::State::open : (q.questionAnswered() ? Expected::State::answered : Expected::State::none);
        w.exercise = q.get().exercise;
        w.targetChannel = q.get().targetChannel;
        w.currentEffect = q.get().currentEffect;
        w.currentAnswer = q.get().currentAnswer;
        return w;
    }

    /** The number of the last message the master sent. */
    int lastSentNumber() { return processor().messageCounter; }

    //==============================================================================
    LirnAudioProcessor& processor() { return **master; }
    int exercise() { return processor().getExercise(); }
    int slaveCount() { return processor().getSlaveCount(); }

    /** The instance on a channel (1 to 3, or 9 for the master). */
    LirnAudioProcessor& instance (int channel) { return channel == 9 ? processor() : slave (channel); }

    std::vector<int> channels()
    {
        std::vector<int> all { 9 };
        for (int c = 1; c <= kInstances; ++c)
            all.push_back (c);
        return all;
    }

    /** The answer button that is right for the window's question. */
    static int rightAnswerOf (const WindowQuestion& q)
    {
        if (q.exercise == ExerciseSchema::whichChannel)
            return q.targetChannel - 1;
        if (q.exercise == ExerciseSchema::whichEffect)
            return q.currentEffect;
        return q.currentAnswer;
    }

    /** The option-1 value an engine plays for answer index of a value exercise. */
    float playedValueOf (int ex, int index)
    {
        const auto& row = lirn::getExercise (ex);
        const float value = lirn::getSoloValue (ex, editor->getTabChoices(), index, index, true);
        return OptionBounds::boundOptionValue (row.effectType, 0, row.answerCode, value);
    }

    /** The option-1 value an engine plays while it auditions answer index, as it bounds it for
        what it plays (the audition may reach a channel that plays no effect).
    */
    float auditionedValueOf (const MirovaneFilter& engine, int ex, int index)
    {
        const auto setup = engine.getSetup();
        const float value = lirn::getSoloValue (ex, editor->getTabChoices(), index, index, true);
        return OptionBounds::boundOptionValue (setup.filterType, 0, setup.optionCode[0], value);
    }

    int answerCount (int ex) { return lirn::getAnswerCountForExercise (ex, editor->getTabChoices(), slaveCount()); }

    /** The answers that are right for what the instances play, found from their engines alone
        (no audition may be in force).
    */
    std::set<int> heardAnswers (int ex)
    {
        std::set<int> heard;
        if (ex == ExerciseSchema::whichChannel)
        {
            for (int c = 1; c <= kInstances; ++c)
                if (slave (c).leftFilter->getSetup().filterType != FilterType::none)
                    heard.insert (c - 1);
            return heard;
        }

        if (ex == ExerciseSchema::whichEffect)
        {
            for (int c : channels())
                if (const int type = instance (c).leftFilter->getSetup().filterType; type != FilterType::none)
                    heard.insert (type);
            if (heard.empty())
                heard.insert (0); // "No Effect"
            return heard;
        }

        const auto& row = lirn::getExercise (ex);
        for (int c : channels())
        {
            const auto setup = instance (c).leftFilter->getSetup();
            if (setup.filterType != row.effectType)
                continue;
            for (int i = 0; i < answerCount (ex); ++i)
                if (playedValueOf (ex, i) == setup.optionValue[0])
                    heard.insert (i);
        }
        return heard;
    }

    /** Whether the teacher's ticks leave anything to ask in the exercise shown. */
    bool somethingToAsk()
    {
        auto e = access (*editor);
        const int ex = exercise();
        const auto ticked = [] (juce::Button* b)
        { return b != nullptr && b->getToggleState(); };

        if (ex == ExerciseSchema::whichChannel)
        {
            bool channel = false, effect = false;
            for (int c = 0; c < slaveCount(); ++c)
                channel = channel || ticked (e.channelTab->getChannelToggle (c));
            for (int i = 1; i < 9; ++i)
                effect = effect || ticked (e.effectsTab->getValueToggle (i));
            return slaveCount() > 0 && channel && effect;
        }

        auto* tab = ex == ExerciseSchema::whichEffect ? static_cast<SettingTab*> (e.effectsTab.get()) : shownSettingTab();
        if (tab == nullptr)
            return false;
        for (int i = 0; i < tab->getCountInUse(); ++i)
            if (ticked (tab->getValueToggle (i)))
                return true;
        return false;
    }

    SettingTab* shownSettingTab() { return dynamic_cast<SettingTab*> (access (*editor).tabbedComponent.getTabContentComponent (1)); }

    //==============================================================================
    // Waiting for what a step set going.
    void tick (int count)
    {
        for (int i = 0; i < count; ++i)
            EditorAccess::tick (*editor);
    }

    /** Until every instance has taken the last message the master sent; false (with what each
        instance took last) when one never does.
    */
    ::testing::AssertionResult settleLink()
    {
        // What the last step posted (a click, a key's click) is handled first, as the message
        // loop would at once.
        runPendingMessages();

        const float number = (float) lastSentNumber();
        const auto settled = [&]
        {
            for (auto* p : everyone())
                if (p->lastMessageNumber != number)
                    return false;
            return true;
        };
        if (pumpUntil (settled))
            return ::testing::AssertionSuccess();

        auto failure = ::testing::AssertionFailure() << "message " << number << " sent, taken:";
        for (auto* p : everyone())
            failure << " " << p->lastMessageNumber << " (type " << p->lastMessage[LinkField::type] << ")";
        return failure;
    }

    /** Clicks a button and waits for the click; false when the button takes no click (disabled
        or hidden, as for the student).
    */
    bool clickIfPressable (juce::Button* button)
    {
        if (button == nullptr || ! button->isShowing() || ! button->isEnabled())
            return false;
        click (button);
        return true;
    }

    /** A key as the quiz tab takes it from the focused button; waits for the click it makes. */
    bool pressKey (const juce::KeyPress& key, juce::Button* target)
    {
        struct Clicked : juce::Button::Listener
        {
            void buttonClicked (juce::Button*) override { done = true; }
            bool done = false;
        } clicked;

        if (target != nullptr)
            target->addListener (&clicked);
        const bool used = quiz().keyPressed (key);
        const bool expectClick = used && target != nullptr && target->isEnabled();
        const bool arrived = ! expectClick || pumpUntil ([&clicked]
                                                         { return clicked.done; });
        if (target != nullptr)
            target->removeListener (&clicked);
        EXPECT_TRUE (arrived);
        return expectClick;
    }

    //==============================================================================
    /** The window's question after a step that draws one: open when something could be asked,
        with no audition left anywhere once a question went out.
    */
    void expectDraw()
    {
        drawnThisStep = true;
        const bool ask = somethingToAsk();
        expected.state = ask ? Expected::State::open : Expected::State::none;
        if (ask)
            expected.auditioning = false;
    }

    void expectScoreReset()
    {
        expected.attempts = 0;
        expected.correct = 0;
    }

    /** A student's answer, by mouse or key, and what it must count; false when the student
        could not press it.
    */
    bool answer (int index, bool byKey)
    {
        auto* button = quiz().getAnswerButton (index);
        const auto before = windowQuestion();
        const bool counts = ! expected.soloOn && expected.state == Expected::State::open;
        const auto heard = counts ? heardAnswers (before.exercise) : std::set<int> {};

        const bool pressed = byKey ? pressKey (answerKey (index), button) : clickIfPressable (button);
        if (! pressed)
            return false;
        EXPECT_TRUE (settleLink());

        if (expected.soloOn)
        {
            expected.auditioning = true;
            expected.auditionIndex = index;
            expected.auditionExercise = exercise();
        }
        else if (counts)
        {
            ++expected.attempts;
            expected.correct += heard.count (index) > 0 ? 1 : 0;
            expected.state = Expected::State::answered;
        }
        return true;
    }

    //==============================================================================
    // The invariants, after every step.
    std::string checkInvariants()
    {
        std::ostringstream problems;
        auto& p = processor();
        const auto q = windowQuestion();
        auto& tab = quiz();

        // The score counts what was answered, once, and only while a question was in force.
        if (p.Attempts != expected.attempts || p.CorrectResponses != expected.correct)
            problems << "score " << p.CorrectResponses << "/" << p.Attempts << ", expected " << expected.correct << "/" << expected.attempts << "; ";

        if (q.state != expected.state)
            problems << "question " << toText (q.state) << ", expected " << toText (expected.state) << "; ";

        if (tab.soloOn != expected.soloOn)
            problems << "Solo " << tab.soloOn << ", expected " << expected.soloOn << "; ";

        // Next is offered exactly between questions with Solo off.
        if (tab.nextButton->isEnabled() != (q.state != Expected::State::open && ! tab.soloOn))
            problems << "Next " << (tab.nextButton->isEnabled() ? "enabled" : "disabled") << " with the question " << toText (q.state) << "; ";

        // Solo can always be switched off again.
        if (tab.soloOn && (! tab.soloButton->isVisible() || ! tab.soloButton->isEnabled()))
            problems << "Solo is on and cannot be switched off; ";

        // Nothing is left of an audition once Solo is off; with Solo on, what is auditioned is
        // the answer last pressed.
        const int auditioned = expected.auditionExercise;
        for (int c : channels())
        {
            auto& engine = *instance (c).leftFilter;
            if (! engine.isAuditioning())
                continue;
            if (! expected.auditioning)
                problems << "channel " << c << " plays an audition; ";
            else if (auditioned == ExerciseSchema::whichEffect && engine.getSetup().filterType != expected.auditionIndex)
                problems << "channel " << c << " auditions effect " << engine.getSetup().filterType << ", not " << expected.auditionIndex << "; ";
            else if (auditioned != ExerciseSchema::whichEffect && engine.getSetup().optionValue[0] != auditionedValueOf (engine, auditioned, expected.auditionIndex))
                problems << "channel " << c << " auditions " << engine.getSetup().optionValue[0] << ", not answer " << expected.auditionIndex << "; ";
        }

        // Every switched-off channel is bypassed, every other one is not.
        for (int c = 1; c <= juce::jmin (slaveCount(), kInstances); ++c)
            if (slave (c).leftFilter->getSetup().bypass != (p.ChannelEnabled[c - 1] == 0))
                problems << "channel " << c << (p.ChannelEnabled[c - 1] == 0 ? " is off but plays" : " is on but bypassed") << "; ";

        if (q.state == Expected::State::none)
            return problems.str();

        // Every instance plays the question (the target its effect, the others none), unless it
        // plays an audition.
        const auto& row = lirn::getExercise (q.exercise);
        const bool valueExercise = q.exercise > ExerciseSchema::whichEffect;
        const int effect = valueExercise ? row.effectType : q.currentEffect;
        for (int c : channels())
        {
            auto& engine = *instance (c).leftFilter;
            if (engine.isAuditioning())
                continue;
            const auto setup = engine.getSetup();
            const int expectedType = c == q.targetChannel ? effect : FilterType::none;
            if (setup.filterType != expectedType)
                problems << "channel " << c << " plays effect " << setup.filterType << ", the question asks " << expectedType << "; ";
            else if (c == q.targetChannel && valueExercise && setup.optionValue[0] != playedValueOf (q.exercise, q.currentAnswer))
                problems << "channel " << c << " plays " << setup.optionValue[0] << ", the question asks answer " << q.currentAnswer << "; ";
        }

        if (q.state != Expected::State::open)
            return problems.str();

        // The question in force can be answered: its answer is on the pad and pressable, its key
        // reaches it, and it is what the instances play.
        const int right = rightAnswerOf (q);
        auto* button = tab.getAnswerButton (right);
        if (button == nullptr || ! tab.answerInUse[right] || ! button->isVisible() || ! button->isEnabled())
            problems << "the answer " << right << " cannot be pressed; ";

        bool anyAudition = false;
        for (int c : channels())
            anyAudition = anyAudition || instance (c).leftFilter->isAuditioning();
        if (! anyAudition && heardAnswers (q.exercise).count (right) == 0)
            problems << "the instances do not play answer " << right << "; ";

        return problems.str();
    }

    //==============================================================================
    // The steps.
    using Step = std::function<std::string()>;

    template <typename T>
    T pick (const std::vector<T>& from)
    {
        return from[std::uniform_int_distribution<size_t> (0, from.size() - 1) (rng)];
    }

    int pickInt (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (rng); }
    bool chance (int percent) { return pickInt (1, 100) <= percent; }

    std::string stepNext()
    {
        const bool byKey = chance (30);
        auto* next = quiz().nextButton;
        const bool pressed = byKey ? (next->isVisible() && pressKey (juce::KeyPress ('n'), next)) : clickIfPressable (next);
        if (pressed)
        {
            expectDraw();
            EXPECT_TRUE (settleLink());
        }
        return std::string ("Next by ") + (byKey ? "key" : "mouse") + (pressed ? "" : " (not offered)");
    }

    std::string stepAnswer()
    {
        // Half the time the answer heard, else any answer showing.
        const auto q = windowQuestion();
        int index = pickInt (0, 15);
        if (chance (50) && q.state != Expected::State::none)
            index = rightAnswerOf (q);
        if (index < 0 || index > 15)
            index = 0;

        const bool byKey = chance (40);
        const bool pressed = answer (index, byKey);
        return "answer " + std::to_string (index + 1) + (byKey ? " by key" : " by mouse") + (pressed ? "" : " (not pressable)");
    }

    std::string stepSolo()
    {
        const bool byKey = chance (30);
        auto* solo = quiz().soloButton;
        const bool pressed = byKey ? (solo->isVisible() && pressKey (juce::KeyPress ('s'), solo)) : clickIfPressable (solo);
        if (pressed)
        {
            const bool blocked = editor->quizMode > 0 && ! expected.soloOn;
            if (! blocked)
                expected.soloOn = ! expected.soloOn;
            if (! expected.soloOn)
                expected.auditioning = false;
            EXPECT_TRUE (settleLink());
        }
        return std::string ("Solo by ") + (byKey ? "key" : "mouse");
    }

    /** A toggle on the exercise's tab, the effect tab (channel exercise) or the channel tab. */
    std::string stepToggle()
    {
        auto e = access (*editor);
        const int ex = exercise();
        SettingTab* tab = ex == ExerciseSchema::whichEffect || ex == ExerciseSchema::whichChannel ? e.effectsTab.get() : shownSettingTab();
        if (tab == nullptr)
            return "toggle (no tab)";

        const int index = pickInt (0, juce::jmax (0, tab->getCountInUse() - 1));
        auto* toggle = tab->getValueToggle (index);
        if (toggle == nullptr || ! toggle->isVisible() || ! toggle->isEnabled())
            return "toggle (none)";
        const bool was = toggle->getToggleState();
        toggle->triggerClick();
        pumpUntil ([&]
                   { return toggle->getToggleState() != was; });
        EXPECT_TRUE (settleLink());
        return std::string (was ? "untick " : "tick ") + std::to_string (index + 1);
    }

    std::string stepSelect()
    {
        auto e = access (*editor);
        const int ex = exercise();
        const std::vector<int> ids { ButtonId::selectAll, ButtonId::selectNone, ButtonId::selectOdd, ButtonId::selectEven };
        const int id = pick (ids);

        juce::Component* tab = nullptr;
        std::string where;
        if (chance (35))
        {
            tab = e.channelTab.get();
            where = "channels";
        }
        else if (ex == ExerciseSchema::whichEffect || ex == ExerciseSchema::whichChannel)
        {
            tab = e.effectsTab.get();
            where = "effects";
        }
        else
        {
            tab = shownSettingTab();
            where = "settings";
        }
        if (tab == nullptr)
            return "select (no tab)";

        juce::Button* button = nullptr;
        for (auto* child : tab->getChildren())
            if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->getComponentID().getIntValue() == id && ! dynamic_cast<juce::ToggleButton*> (b))
                button = b;
        if (button == nullptr)
            return "select (no button)";

        button->triggerClick();
        runPendingMessages();
        EXPECT_TRUE (settleLink());
        const char* name = id == ButtonId::selectAll ? "all" : id == ButtonId::selectNone ? "none"
                                                           : id == ButtonId::selectOdd    ? "odd"
                                                                                          : "even";
        return "select " + std::string (name) + " on " + where;
    }

    std::string stepSlaves()
    {
        const int count = pickInt (0, kInstances);
        const auto before = windowQuestion();
        LirnAudioProcessorEditor::slavesMenuCallback (count == 0 ? 9 : count, editor.get());
        tick (2); // the bypass re-sync
        EXPECT_TRUE (settleLink());

        // The channel question's answer leaves the pad with its channel.
        if (before.exercise == ExerciseSchema::whichChannel && expected.state == Expected::State::open && before.targetChannel > count)
            expected.state = Expected::State::none;
        return "slaves " + std::to_string (count);
    }

    std::string stepExercise (bool byHost)
    {
        // The menu offers "which channel" only with slaves.
        const int ex = pickInt (slaveCount() > 0 ? 1 : 2, 9);
        const bool change = ex != exercise();
        if (byHost)
        {
            setHostParameter (processor(), LirnParameter::schema, ex / 9.0f);
            tick (1);
        }
        else
        {
            LirnAudioProcessorEditor::schemeMenuCallback (ex, editor.get());
        }

        if (change || ! byHost)
        {
            if (change)
                expectScoreReset();
            expectDraw();
        }
        EXPECT_TRUE (settleLink());
        return std::string (byHost ? "host sets exercise " : "exercise menu ") + std::to_string (ex);
    }

    std::string stepSchemeOrOption()
    {
        auto* tab = shownSettingTab();
        if (tab == nullptr || exercise() < ExerciseSchema::gain)
            return "scheme (none)";
        std::vector<int> ids;
        collectItemIds (tab->getMenu(), ids);
        if (ids.empty())
            return "scheme (no items)";

        const int id = pick (ids);
        const auto before = std::array<int, 4> { tab->scheme, tab->option2, tab->option3, tab->option4 };
        SettingTab::menuInvocationCallback (id, tab);
        const auto after = std::array<int, 4> { tab->scheme, tab->option2, tab->option3, tab->option4 };
        if (before != after)
            expectDraw();
        EXPECT_TRUE (settleLink());
        return "tab menu " + std::to_string (id);
    }

    std::string stepReset()
    {
        auto e = access (*editor);
        click (&e.resetButton);
        click (&e.dialogPanel->actionButton);
        expectScoreReset();
        expected.state = Expected::State::none;
        return "reset";
    }

    std::string stepExam (bool begin)
    {
        auto* host = EditorAccess::optionsMenuHost (*editor);
        menuInvocationCallback (begin ? OptionsMenuId::beginExam : OptionsMenuId::submitForGrading, host);
        runPendingMessages();
        if (access (*editor).dialogPanel->isVisible())
            access (*editor).dialogPanel->setVisible (false);
        EXPECT_TRUE (settleLink());

        expected.state = Expected::State::none;
        if (begin)
        {
            expectScoreReset();
            expected.soloOn = false;
            expected.auditioning = false;
        }
        return begin ? "begin exam" : "submit exam";
    }

    std::string stepSave()
    {
        saved.reset();
        processor().getStateInformation (saved);
        savedAttempts = processor().Attempts;
        savedCorrect = processor().CorrectResponses;
        return "save state";
    }

    std::string stepRestore()
    {
        if (saved.isEmpty())
            return "restore (nothing saved)";
        processor().setStateInformation (saved.getData(), (int) saved.getSize());
        tick (3);
        expected.attempts = savedAttempts;
        expected.correct = savedCorrect;
        expectDraw();
        EXPECT_TRUE (settleLink());
        return "restore state";
    }

    std::string stepReopen()
    {
        closeWindow();

        // Whatever the window left playing ends with it: the instances play the question.
        if (expected.soloOn)
        {
            expected.soloOn = false;
            expected.auditioning = false;
        }
        EXPECT_TRUE (settleLink());
        for (int c : channels())
            EXPECT_FALSE (instance (c).leftFilter->isAuditioning()) << "channel " << c << " auditions with the window closed";

        openWindow (3);
        if (expected.state == Expected::State::none)
            expectDraw();
        EXPECT_TRUE (settleLink());
        return "close and reopen the window";
    }

    std::string stepTicks()
    {
        const int n = pickInt (1, 30);
        tick (n);
        EXPECT_TRUE (settleLink());
        return std::to_string (n) + " ticks";
    }

    //==============================================================================
    /** Walks the given number of steps from a seed; a broken invariant fails the test with the
        seed and every step up to it.
    */
    void walk (unsigned seed, int steps)
    {
        rng.seed (seed);
        start (kInstances, ExerciseSchema::whichEffect);
        if (HasFatalFailure())
            return;

        expected = {};
        expected.state = Expected::State::open;
        expected.attempts = processor().Attempts;
        expected.correct = processor().CorrectResponses;

        const std::vector<std::pair<int, std::function<std::string()>>> table {
            { 14, [this]
              { return stepNext(); } },
            { 22, [this]
              { return stepAnswer(); } },
            { 7, [this]
              { return stepSolo(); } },
            { 9, [this]
              { return stepToggle(); } },
            { 6, [this]
              { return stepSelect(); } },
            { 5, [this]
              { return stepSlaves(); } },
            { 5, [this]
              { return stepExercise (false); } },
            { 2, [this]
              { return stepExercise (true); } },
            { 4, [this]
              { return stepSchemeOrOption(); } },
            { 2, [this]
              { return stepReset(); } },
            { 2, [this]
              { return stepExam (true); } },
            { 1, [this]
              { return stepExam (false); } },
            { 2, [this]
              { return stepSave(); } },
            { 2, [this]
              { return stepRestore(); } },
            { 5, [this]
              { return stepReopen(); } },
            { 3, [this]
              { return stepTicks(); } },
        };
        int total = 0;
        for (const auto& row : table)
            total += row.first;

        std::vector<std::string> log;
        for (int step = 0; step < steps; ++step)
        {
            int roll = pickInt (0, total - 1);
            size_t choice = 0;
            while (roll >= table[choice].first)
                roll -= table[choice++].first;

            const auto before = windowQuestion();
            drawnThisStep = false;
            log.push_back (table[choice].second());
            tick (1);
            EXPECT_TRUE (settleLink());

            // The channel exercise has no auditions: Solo is off there.
            if (exercise() == ExerciseSchema::whichChannel)
            {
                expected.soloOn = false;
                expected.auditioning = false;
            }

            auto problems = checkInvariants();

            // Only a new question, or a question's end, changes the question in force.
            const auto after = windowQuestion();
            if (! drawnThisStep && before.state != Expected::State::none && after.state != Expected::State::none
                && (after.exercise != before.exercise || after.targetChannel != before.targetChannel || after.currentEffect != before.currentEffect || after.currentAnswer != before.currentAnswer))
                problems += "the question in force changed without a new one being asked; ";

            if (! problems.empty() || HasFailure())
            {
                std::ostringstream steps;
                for (size_t i = 0; i < log.size(); ++i)
                    steps << "  " << i + 1 << ". " << log[i] << "\n";
                FAIL() << "seed " << seed << ", after step " << step + 1 << ": " << problems << "\nsteps:\n"
                       << steps.str();
                return;
            }
        }
    }

    std::mt19937 rng;
    Expected expected;
    bool drawnThisStep = false;
    juce::MemoryBlock saved;
    int savedAttempts = 0, savedCorrect = 0;
};

/** The seeds and length of a walk: a fixed set in CI; LIRN_QUIZ_WALK_SEEDS=first:count and
    LIRN_QUIZ_WALK_STEPS make a longer run by hand.
*/
std::vector<unsigned> walkSeeds()
{
    unsigned first = 1, count = 10;
    if (const char* env = std::getenv ("LIRN_QUIZ_WALK_SEEDS"))
    {
        const std::string text (env);
        const auto colon = text.find (':');
        first = (unsigned) std::stoul (text.substr (0, colon));
        count = colon == std::string::npos ? 1 : (unsigned) std::stoul (text.substr (colon + 1));
    }
    std::vector<unsigned> seeds;
    for (unsigned i = 0; i < count; ++i)
        seeds.push_back (first + i);
    return seeds;
}

int walkSteps()
{
    if (const char* env = std::getenv ("LIRN_QUIZ_WALK_STEPS"))
        return std::atoi (env);
    return 300;
}

class QuizWalkSeed : public QuizWalk
    , public ::testing::WithParamInterface<unsigned>
{
};
} // namespace

TEST_P (QuizWalkSeed, TheQuestionHeardIsTheQuestionScored)
{
    walk (GetParam(), walkSteps());
}

INSTANTIATE_TEST_SUITE_P (QuizWalk, QuizWalkSeed, ::testing::ValuesIn (walkSeeds()));
