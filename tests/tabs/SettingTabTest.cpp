/*
 * Tests the eight tabs built on SettingTab against a fake host. The areas covered are toggle
 * labels and visibility per scheme, the main message, the options menu and its callback, scheme
 * switching, toggles driving QuestionEnabled and the quiz answers, and the four selection buttons.
 * A TabKind row tells each test which exercise block, answer set and choice fields a tab uses and
 * how to build it. Rig builds the host, the tab and then the quiz tab, and clears the host's
 * records. Assertions then read the host's recorded nextCalls, nameCalls and mainMessages
 * alongside the model's choices block.
 */
#include "editor/EditorTestSupport.h"
#include "quiz/LabelTables.h"
#include "tabs/BitDepthTab.h"
#include "tabs/ChannelTab.h"
#include "tabs/CoreTab.h"
#include "tabs/DelayTab.h"
#include "tabs/DistortionTab.h"
#include "tabs/DynamicsTab.h"
#include "tabs/EQTab.h"
#include "tabs/EffectsTab.h"
#include "tabs/GainTab.h"
#include "tabs/QuizTab.h"
#include "tabs/TabTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{
using namespace lirntest;

// Lets every TabKind hold a plain function pointer that builds its own tab type on a given host.
template <typename T>
std::unique_ptr<SettingTab> make (TabHost& host)
{
    return std::make_unique<T> (host);
}

/** One of the eight tabs built on SettingTab. */
struct TabKind
{
    // Used only in SCOPED_TRACE and failure output, so each case names the tab it was checking.
    const char* name;
    // Index passed to model.choicesOf to reach the block this tab reads and writes, and the
    // exercise Rig puts the host in by default.
    int exercise;
    // Key used with forAnswerSet on a drawn question and expected as the first member of each
    // nameCalls pair.
    int answerSet;
    // Pointer-to-member choosing which field of the exercise's choices block holds this tab's
    // scheme, so one test body can set or read it for any tab.
    int lirn::ExerciseChoices::*schemeField;
    int lirn::ExerciseChoices::*option2Field;
    int lirn::ExerciseChoices::*option3Field; // nullptr: the tab has no third setting
    // Null together with option3Field for two-setting tabs; tests compare option3 and option4 only
    // when option3Field is set.
    int lirn::ExerciseChoices::*option4Field;
    // Factory used by Rig and by tests that need extra tabs on an existing host.
    std::unique_ptr<SettingTab> (*build) (TabHost&);
};

// Gain, Delay, Core, Distortion, BitDepth and Effects map only scheme and option2, so their rows
// leave the last two fields null.
const TabKind kGain { "GainTab", 3, AnswerSet::gain, &lirn::ExerciseChoices::scheme, &lirn::ExerciseChoices::option2, nullptr, nullptr, make<GainTab> };
const TabKind kDelay { "DelayTab", 4, AnswerSet::delay, &lirn::ExerciseChoices::scheme, &lirn::ExerciseChoices::option2, nullptr, nullptr, make<DelayTab> };
// EQ and Dynamics are the only kinds mapping all four fields, and the only ones with sixteen
// toggles.
const TabKind kEQ { "EQTab", 5, AnswerSet::equaliser, &lirn::ExerciseChoices::scheme, &lirn::ExerciseChoices::option2, &lirn::ExerciseChoices::option3, &lirn::ExerciseChoices::option4, make<EQTab> };
const TabKind kCore { "CoreTab", 6, AnswerSet::core, &lirn::ExerciseChoices::scheme, &lirn::ExerciseChoices::option2, nullptr, nullptr, make<CoreTab> };
const TabKind kDynamics { "DynamicsTab", 7, AnswerSet::dynamics, &lirn::ExerciseChoices::scheme, &lirn::ExerciseChoices::option2, &lirn::ExerciseChoices::option3, &lirn::ExerciseChoices::option4, make<DynamicsTab> };
const TabKind kDistortion { "DistortionTab", 8, AnswerSet::distortion, &lirn::ExerciseChoices::scheme, &lirn::ExerciseChoices::option2, nullptr, nullptr, make<DistortionTab> };
const TabKind kBitDepth { "BitDepthTab", 9, AnswerSet::bitDepth, &lirn::ExerciseChoices::scheme, &lirn::ExerciseChoices::option2, nullptr, nullptr, make<BitDepthTab> };
const TabKind kEffects { "EffectsTab", 2, AnswerSet::effects, &lirn::ExerciseChoices::scheme, &lirn::ExerciseChoices::option2, nullptr, nullptr, make<EffectsTab> };

// Tests that must hold for every tab iterate this list; the entries are namespace-scope constants,
// so Rig's reference to one never dangles.
const TabKind* const kAllKinds[] = { &kGain, &kDelay, &kEQ, &kCore, &kDynamics, &kDistortion, &kBitDepth, &kEffects };

/** A host in the tab's exercise with the tab and then the quiz tab built, as the editor does. */
struct Rig
{
    // scheme defaults to 1001, the scheme the tests treat as current; an exercise below zero means
    // the kind's own exercise, while 0 or 1 puts the host elsewhere with the tab still bound to
    // its kind's block.
    explicit Rig (const TabKind& kind, int scheme = 1001, int exercise = -1)
        : kind (kind)
    {
        // Written before the tab exists because a tab takes its choices from the model when built,
        // as ChoicesAndToggleStatesComeFromTheProcessor checks.
        host.model.choicesOf (kind.exercise).*kind.schemeField = scheme;
        host.setExercise (exercise < 0 ? kind.exercise : exercise);
        // The tab is built before the quiz tab, the order the editor uses, so the quiz tab names
        // its answers from the tab's state.
        tab = kind.build (host);
        host.buildQuizTab();
        host.showAnswers (16);
        // Setup itself may record calls, so the records are cleared here; otherwise every
        // expectation such as nextCalls.empty() would see them.
        host.clearRecords();
    }

    FakeTabModel& model() { return host.model; }
    // Dereferences without a check, so index must be below getNumValueToggles().
    juce::ToggleButton& toggle (int index) { return *tab->getValueToggle (index); }
    // Looks a button up by component ID, compared as the decimal string of id; returns nullptr
    // when no child matches, which click would receive.
    juce::Component* selectButton (int id)
    {
        for (auto* c : tab->componentList)
            if (c->getComponentID() == juce::String (id))
                return c;
        return nullptr;
    }

    // host is declared after kind and tab after host, so the tab is destroyed first, before the
    // host it was built on.
    const TabKind& kind;
    FakeTabHost host;
    std::unique_ptr<SettingTab> tab;
};

// Collects every toggle's text in index order, hidden toggles included, so indexes match
// getValueToggle.
std::vector<std::string> labelsOf (SettingTab& tab)
{
    std::vector<std::string> labels;
    for (int i = 0; i < tab.getNumValueToggles(); ++i)
        labels.push_back (tab.getValueToggle (i)->getButtonText().toStdString());
    return labels;
}

// Counts shown toggles only; tests use it to check how many answers a scheme puts in use.
int visibleToggles (SettingTab& tab)
{
    int n = 0;
    for (int i = 0; i < tab.getNumValueToggles(); ++i)
        n += tab.getValueToggle (i)->isVisible() ? 1 : 0;
    return n;
}

//==============================================================================
struct LabelCase
{
    // Each case pairs a tab with one scheme and the layout that scheme must produce.
    const TabKind* kind;
    int scheme;
    int toggles;
    int visible; // the first `visible` toggles show, the rest are hidden
    // Sparse index–text pairs; indexes not listed are not checked.
    std::vector<std::pair<int, std::string>> labels;
};

TEST (SettingTabConstruction, LabelsAndVisibilityPerScheme)
{
    // Besides valid schemes, cases include schemes outside a tab's range, whose visible slots read
    // "Error: 2". Slots beyond a scheme's answer count stay hidden and read "Error: 1"; for
    // example, EQ 1001 shows toggles 0–9 and hides 10–15.
    const LabelCase cases[] = {
        { &kGain, 1001, 10, 10, { { 0, "+1" }, { 1, "0" }, { 9, "-50" } } },
        { &kGain, 1003, 10, 10, { { 1, "-5" }, { 9, "-45" } } },
        { &kGain, 1004, 10, 10, { { 0, "Error: 2" }, { 9, "Error: 2" } } },
        { &kDelay, 1004, 10, 10, { { 0, "0" }, { 1, "10" }, { 9, "90" } } },
        { &kEQ, 1001, 16, 10, { { 0, "32" }, { 9, "16000" }, { 10, "Error: 1" }, { 15, "Error: 1" } } },
        { &kEQ, 1003, 16, 16, { { 0, "31.5" }, { 15, "1000" } } },
        { &kEQ, 1006, 16, 10, { { 0, "Error: 2" }, { 9, "Error: 2" }, { 10, "Error: 1" } } },
        { &kCore, 1002, 15, 6, { { 1, "Gain" }, { 5, "Distortion" }, { 6, "Error: 1" } } },
        { &kCore, 1004, 15, 15, { { 5, "Swap Channels" }, { 14, "Distortion" } } },
        { &kCore, 1005, 15, 10, { { 0, "Error: 2" }, { 9, "Error: 2" }, { 10, "Error: 1" }, { 14, "Error: 1" } } },
        { &kDynamics, 1002, 16, 4, { { 0, "1.5" }, { 3, "12" }, { 4, "Error: 1" }, { 15, "Error: 1" } } },
        { &kDynamics, 1003, 16, 6, { { 5, "5" }, { 6, "Error: 1" } } },
        { &kDynamics, 1009, 16, 16, { { 0, "Error: 2" }, { 15, "Error: 2" } } },
        { &kDistortion, 1003, 10, 10, { { 0, "1" }, { 9, "10" } } },
        { &kBitDepth, 1002, 10, 10, { { 0, "4" }, { 6, "16" }, { 9, "22" } } },
        { &kEffects, 1001, 9, 9, { { 0, "No Effect" }, { 3, "Low Pass" }, { 8, "Compression" } } },
        { &kEffects, 1002, 9, 9, { { 0, "Error: 2" }, { 8, "Error: 2" } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.kind->name) + " scheme " + std::to_string (c.scheme));
        Rig rig (*c.kind, c.scheme);
        auto& tab = *rig.tab;

        EXPECT_EQ (tab.scheme, c.scheme);
        ASSERT_EQ (tab.getNumValueToggles(), c.toggles);
        // componentList holds the toggles followed by the four selection buttons, hence toggles +
        // 4; the menu button is kept out of it, as checked further down.
        ASSERT_EQ (tab.componentList.size(), c.toggles + 4);
        const auto labels = labelsOf (tab);
        for (const auto& [index, label] : c.labels)
            EXPECT_EQ (labels[(size_t) index], label) << "toggle " << index;

        for (int i = 0; i < c.toggles; ++i)
        {
            EXPECT_EQ (tab.getValueToggle (i)->isVisible(), i < c.visible) << "toggle " << i;
            // Toggle IDs are one-based: toggle i carries ID i + 1, which selectButton and
            // ClickCounter rely on.
            EXPECT_EQ (tab.componentList[i]->getComponentID(), juce::String (i + 1));
        }

        // The four selection buttons follow the toggles in this fixed order, each ID paired with
        // the text at the same index.
        const char* selections[] = { "801", "601", "901", "701" };
        const char* texts[] = { "Select All", "Select Odd", "Select None", "Select Even" };
        for (int s = 0; s < 4; ++s)
        {
            // The cast proves the entry is a TextButton; ASSERT_NE stops the case before a null
            // pointer is dereferenced.
            auto* button = dynamic_cast<juce::TextButton*> (tab.componentList[c.toggles + s]);
            ASSERT_NE (button, nullptr);
            EXPECT_EQ (button->getComponentID(), selections[s]);
            EXPECT_EQ (button->getButtonText(), texts[s]);
            EXPECT_TRUE (button->isVisible());
        }

        ASSERT_NE (tab.menuButton, nullptr);
        EXPECT_EQ (tab.menuButton->getButtonText(), "+");
        EXPECT_FALSE (tab.componentList.contains (tab.menuButton.get()));
        EXPECT_EQ (tab.menuButton->getParentComponent(), &tab);
        // Equals the visible count, e.g. 4 for Dynamics 1002 and 16 for Dynamics 1009.
        EXPECT_EQ (tab.getCountInUse(), c.visible);
    }
}

TEST (SettingTabConstruction, ChoicesAndToggleStatesComeFromTheProcessor)
{
    for (const auto* kind : kAllKinds)
    {
        SCOPED_TRACE (kind->name);
        FakeTabHost host;
        auto& p = host.model;
        p.choicesOf (kind->exercise).*kind->schemeField = 1002;
        p.choicesOf (kind->exercise).*kind->option2Field = 2003;
        if (kind->option3Field != nullptr)
            p.choicesOf (kind->exercise).*kind->option3Field = 3002;
        if (kind->option4Field != nullptr)
            p.choicesOf (kind->exercise).*kind->option4Field = 4003;
        // Pattern 0, 1, 7 repeating; the 7 shows that any non-zero value counts as on for the
        // toggles.
        for (int i = 0; i < 16; ++i)
            p.QuestionEnabled[i] = i % 3 == 0 ? 0 : (i % 3 == 1 ? 1 : 7);

        auto tab = kind->build (host);
        EXPECT_EQ (tab->scheme, 1002);
        EXPECT_EQ (tab->option2, 2003);
        // Two-setting tabs have no third or fourth field to compare, so only option3 tabs check
        // option3 and option4.
        if (kind->option3Field != nullptr)
        {
            EXPECT_EQ (tab->option3, 3002);
            EXPECT_EQ (tab->option4, 4003);
        }

        // Toggle i must be on exactly when QuestionEnabled[i] was non-zero, i.e. when i % 3 is not
        // 0.
        for (int i = 0; i < tab->getNumValueToggles(); ++i)
            EXPECT_EQ (tab->getValueToggle (i)->getToggleState(), i % 3 != 0) << "toggle " << i;

        // Building the tabs neither draws a question nor writes anything back.
        EXPECT_TRUE (host.nextCalls.empty());
        EXPECT_TRUE (host.mainMessages.empty());
        // QuestionEnabled[0] still 0 and [2] still 7 rather than 1 shows construction read the
        // array without writing a normalised value back.
        EXPECT_EQ (p.QuestionEnabled[0], 0);
        EXPECT_EQ (p.QuestionEnabled[2], 7);
    }
}

// Before any layout pass the Core toggles sit in a grid of 27-pixel rows. Toggle 7 is at y = 14 +
// 27 * 7 = 203 in the first column, and toggle 9 is in the second row of a second column at x =
// 216, so the first column holds toggles 0 to 7.
TEST (SettingTabConstruction, CoreTabHasProvisionalBoundsUntilLaidOut)
{
    Rig rig (kCore);
    EXPECT_EQ (rig.toggle (0).getBounds(), juce::Rectangle<int> (14, 14, 172, 22));
    EXPECT_EQ (rig.toggle (7).getBounds(), juce::Rectangle<int> (14, 14 + 27 * 7, 172, 22));
    EXPECT_EQ (rig.toggle (9).getBounds(), juce::Rectangle<int> (216, 14 + 27, 172, 22));
}

//==============================================================================
TEST (SettingTabMainMessage, TextsOfEachTab)
{
    struct Case
    {
        const TabKind* kind;
        lirn::TabChoices choices;
        const char* text;
    };
    // Covers each tab's format, an out-of-range scheme giving "Error" or "Unknown Error.", and a
    // Delay scheme past its range giving only the option text "-6 dB".
    const Case cases[] = {
        { &kGain, { 1002, 2001, 3001, 4001 }, "Gain Scheme: B \n " },
        { &kGain, { 1004, 2001, 3001, 4001 }, "Error" },
        { &kDelay, { 1004, 2003, 3001, 4001 }, "Delay Scheme: D \nGain: Random" },
        { &kDelay, { 1007, 2002, 3001, 4001 }, "-6 dB" },
        { &kEQ, { 1003, 2001, 3006, 4002 }, "EQ Scheme: C \nGain: +10 dB,      Q: Random,      Type: Bandpass" },
        { &kCore, { 1004, 2001, 3001, 4001 }, "Core Scheme: D \n " },
        { &kCore, { 1005, 2001, 3001, 4001 }, "Unknown Error." },
        { &kDynamics, { 1001, 2001, 3001, 4001 }, "Ratio Scheme: A \nThreshold: -12 dB,      Attack: 50 \xC2\xB5s,      Release: 50 ms" },
        { &kDynamics, { 1002, 2004, 3003, 4009 }, "Ratio Scheme: B \nThreshold: Random,      Attack: 1000 \xC2\xB5s,      Release: Error" },
        { &kDistortion, { 1001, 2002, 3001, 4001 }, "Distortion Scheme: A \nOrder: Odd" },
        { &kBitDepth, { 1003, 2003, 3001, 4001 }, "Bit Depth Scheme: C \nDither: Random" },
        { &kEffects, { 1001, 2001, 3001, 4001 }, "Effects Scheme: A\n " },
        { &kEffects, { 1002, 2001, 3001, 4001 }, "Unknown Error." },
    };

    // One rig supplies the host; each case builds a fresh tab on it and sets the choices on the
    // tab itself, so getMainMsg is tested on the tab's fields, not the model's.
    Rig rig (kGain);
    for (const auto& c : cases)
    {
        auto tab = c.kind->build (rig.host);
        tab->scheme = c.choices.scheme;
        tab->option2 = c.choices.option2;
        tab->option3 = c.choices.option3;
        tab->option4 = c.choices.option4;
        // Some expected texts contain non-ASCII UTF-8 bytes, so they are built with fromUTF8
        // before comparing.
        EXPECT_EQ (tab->getMainMsg(), juce::String::fromUTF8 (c.text)) << c.kind->name;
    }
}

TEST (SettingTabMainMessage, WrapperHandsTheTextToTheEditor)
{
    Rig rig (kDelay);
    // The wrapper must hand the text to the host exactly once and unchanged.
    rig.tab->setMainMsg_Wrapper ("Some text");
    ASSERT_EQ (rig.host.mainMessages.size(), 1u);
    EXPECT_EQ (rig.host.mainMessages[0], "Some text");
}

//==============================================================================
TEST (SettingTabMenu, ItemsAndTicksOfEveryTab)
{
    struct Case
    {
        const TabKind* kind;
        lirn::TabChoices choices;
        std::vector<std::string> lines;
    };

    // In describeMenu's output a bracketed line is a section header, an item line starts with its
    // result id, a trailing "*" marks the ticked item and "---" is a separator.
    const Case cases[] = {
        { &kGain, { 1002, 2001, 3001, 4001 }, { "[Gain (dB)]", "  1001 1  0  -1  -3  -6 -10 -20 -30 -40 -50", "  1002 0 -3  -6  -9 -12 -15 -18 -21 -24 -27 *", "  1003 0 -5 -10 -15 -20 -25 -30 -35 -40 -45" } },
        { &kDelay, { 1004, 2003, 3001, 4001 }, { "[Delay Time]", "  1001 0, 1, 2, 4, 8, 16, 32, 64, 128, 256", "  1002 0, 3, 6, 9, 12, 15, 18, 21, 24, 27", "  1003 0, 5, 10, 15, 20, 25, 30, 35, 40, 45", "  1004 0, 10, 20, 30, 40, 50, 60, 70, 80, 90 *", "---", "[Gain (dB)]", "  2001 -3", "  2002 -6", "  2003 0, -3, -6 *" } },
        { &kEQ, { 1003, 2004, 3002, 4004 }, { "[Frequency]", "  1001 32, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000", "  1002 250, 350, 500, 700, 1000, 1400, 2000, 2800, 4000, 5600", "  1003 31.5, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 630, 800, 1000 *", "  1004 100, 125, 160, 200, 250, 315, 400, 500, 630, 800, 1000, 1250, 1600, 2000, 2500, 3150", "  1005 315, 400, 500, 630, 800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000", "---", "[Gain (dB)]", "  2001 10", "  2002 -10", "  2003 12", "  2004 10, -10 *", "[Q]", "  3001 3.16", "  3002 0.67 *", "  3003 1.414", "  3004 2.0", "  3005 5.0", "  3006 0.67, 1.414, 2.0, 3.16, 5.0", "[Type]", "  4001 Peak", "  4002 Bandpass", "  4003 Feedback", "  4004 Peak, Bandpass, Feedback *" } },
        { &kCore, { 1001, 2001, 3001, 4001 }, { "[Topics]", "  1001 None, Mid +, Sides +, Left Heavy, Right Heavy, Swap Channels *", "  1002 None, Gain, Dynamics, Hiss, Hum, Distortion", "  1003 None, Hi-Pass, Lo-Pass, EQ, Gain, Comb Filter", "  1004 None, Mid +, Sides +, Left Heavy, Right Heavy, Swap Channels, Hi-Pass, Lo-Pass, EQ, Gain, Dynamics, Comb Filter, Hiss, Hum, Distortion" } },
        { &kDynamics, { 1002, 2001, 3004, 4003 }, { "[Ratio]", "  1001 1, 1.5, 3, 4.5, 18", "  1002 1.5, 2.5, 6, 12 *", "  1003 1.25, 2, 2.75, 3.5, 4.25, 5", "  1004 1, 1.25, 1.6, 2.5, 12.5", "[Threshold]", "  2001 -12 *", "  2002 -18", "  2003 -24", "  2004 -12, -18, -24", "[Attack]", "  3001 50", "  3002 500", "  3003 1000", "  3004 50, 500, 1000 *", "[Release]", "  4001 50", "  4002 200", "  4003 500 *", "  4004 50, 200, 500", "---" } },
        { &kDistortion, { 1003, 2002, 3001, 4001 }, { "[Distortion]", "  1001 1 2 3 4 5 6 7 8 9 10", "  1002 1 2 3 4 5 6 7 8 9 10", "  1003 1 2 3 4 5 6 7 8 9 10 *", "[Order]", "  2001 Even", "  2002 Odd *", "  2003 Even, Odd" } },
        { &kBitDepth, { 1001, 2003, 3001, 4001 }, { "[Bit Depth]", "  1001 6 7 8 9 10 11 12 13 14 15 *", "  1002 4 6 8 10 12 14 16 18 20 22", "  1003 3 4 5 6 7 8 9 10 11 12", "[Dither]", "  2001 Off", "  2002 On", "  2003 Off, On *" } },
        { &kEffects, { 1001, 2001, 3001, 4001 }, { "[Effects]", "  1001 None, Delay, Gain, Low Pass, High Pass, Distortion, Phase, Limiting, Compression *" } },
        // A scheme outside the tab's ticks nothing.
        { &kEffects, { 1002, 2001, 3001, 4001 }, { "[Effects]", "  1001 None, Delay, Gain, Low Pass, High Pass, Distortion, Phase, Limiting, Compression" } },
    };

    // Same pattern as the message test: tabs share one host and get their choices written directly
    // onto the tab before getMenu is called.
    Rig rig (kGain);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind->name);
        auto tab = c.kind->build (rig.host);
        tab->scheme = c.choices.scheme;
        tab->option2 = c.choices.option2;
        tab->option3 = c.choices.option3;
        tab->option4 = c.choices.option4;
        EXPECT_EQ (describeMenu (tab->getMenu()), c.lines);
    }
}

TEST (SettingTabMenu, MenuNamesAndTheirFallbacks)
{
    Rig rig (kDelay);
    auto delay = make<DelayTab> (rig.host);
    // Valid ids give their list joined with ", ". An unknown scheme of Delay gives ten "Error: 2"
    // entries and an unknown option gives a single "Error".
    EXPECT_EQ (delay->getMenuName (1002), "0, 3, 6, 9, 12, 15, 18, 21, 24, 27");
    EXPECT_EQ (delay->getMenuName (2003), "0, -3, -6");
    EXPECT_EQ (delay->getMenuName (1005), "Error: 2, Error: 2, Error: 2, Error: 2, Error: 2, Error: 2, Error: 2, Error: 2, Error: 2, Error: 2");
    EXPECT_EQ (delay->getMenuName (2004), "Error");

    auto dynamics = make<DynamicsTab> (rig.host);
    juce::StringArray sixteenErrors;
    for (int i = 0; i < 16; ++i)
        sixteenErrors.add ("Error: 2");
    // A Dynamics scheme out of range yields sixteen "Error: 2" entries, one per toggle slot of
    // that tab.
    EXPECT_EQ (dynamics->getMenuName (1007), sixteenErrors.joinIntoString (", "));
    EXPECT_EQ (dynamics->getMenuName (3002), "500");

    // Asking for a name changes nothing of the tab.
    const int before[] = { dynamics->scheme, dynamics->option2, dynamics->option3, dynamics->option4 };
    // Ids from another scheme and another option group are asked for to show neither is taken as a
    // selection.
    dynamics->getMenuName (1003);
    dynamics->getMenuName (4004);
    EXPECT_EQ (dynamics->scheme, before[0]);
    EXPECT_EQ (dynamics->option2, before[1]);
    EXPECT_EQ (dynamics->option3, before[2]);
    EXPECT_EQ (dynamics->option4, before[3]);
}

TEST (SettingTabMenu, TranslatedTextsExceptTopicsAndQ)
{
    // The mapping lasts for this scope only; it also maps "Topics" and "Q", which the checks below
    // expect to stay untranslated.
    ScopedTranslation german ("language: German\n"
                              "\"Even\" = \"Gerade\"\n"
                              "\"Odd\" = \"Ungerade\"\n"
                              "\"Even, Odd\" = \"Gerade oder ungerade\"\n"
                              "\"Order\" = \"Ordnung\"\n"
                              "\"Topics\" = \"Themen\"\n"
                              "\"Q\" = \"Guete\"\n"
                              "\"Type\" = \"Typ\"\n"
                              "\"Peak\" = \"Spitze\"\n"
                              "\"Select All\" = \"Alle\"\n");

    Rig distortion (kDistortion);
    EXPECT_EQ (describeMenu (distortion.tab->getMenu()),
               (std::vector<std::string> { "[Distortion]", "  1001 1 2 3 4 5 6 7 8 9 10 *", "  1002 1 2 3 4 5 6 7 8 9 10", "  1003 1 2 3 4 5 6 7 8 9 10", "[Ordnung]", "  2001 Gerade *", "  2002 Ungerade", "  2003 Gerade oder ungerade" }));
    // Index 10 is the first entry after Distortion's ten toggles, the "Select All" button, so its
    // text shows the buttons are translated too.
    EXPECT_EQ (dynamic_cast<juce::Button*> (distortion.tab->componentList[10])->getButtonText(), "Alle");

    Rig core (kCore);
    // "Topics" has a mapping yet the header stays in English.
    EXPECT_EQ (describeMenu (core.tab->getMenu())[0], "[Topics]");

    Rig eq (kEQ);
    const auto lines = describeMenu (eq.tab->getMenu());
    // The "Q" header stays in English while "Type" and "Peak" are translated, and in the 4004 list
    // only the Peak part changes.
    EXPECT_NE (std::find (lines.begin(), lines.end(), "[Q]"), lines.end());
    EXPECT_NE (std::find (lines.begin(), lines.end(), "[Typ]"), lines.end());
    EXPECT_NE (std::find (lines.begin(), lines.end(), "  4001 Spitze *"), lines.end());
    EXPECT_NE (std::find (lines.begin(), lines.end(), "  4004 Spitze, Bandpass, Feedback"), lines.end());
}

//==============================================================================
TEST (SettingTabMenuCallback, DismissedForeignAndCurrentChoicesDoNothing)
{
    // Every result here is either the current choice, dismissal (0), or an id no menu item
    // carries, so none may change the tab, the model or the host.
    for (const auto* kind : kAllKinds)
    {
        SCOPED_TRACE (kind->name);
        Rig rig (*kind);
        auto& tab = *rig.tab;
        // Set on the tab only; the model keeps its own values, snapshotted just below, so any
        // write-back would show up as a mismatch.
        tab.option2 = 2002; // every option group has a second choice
        tab.option3 = 3002;
        tab.option4 = 4002;
        const int block[] = { rig.model().choicesOf (kind->exercise).*kind->schemeField, rig.model().choicesOf (kind->exercise).*kind->option2Field };

        // 1001 is Rig's current scheme and 2002–4002 the options just set; the rest are dismissal,
        // ids past each group and ids of no group.
        for (int result : { 0, 1001, 2002, 3002, 4002, 1099, 2099, 3099, 4099, 5001, 999, -1, 9999 })
            SettingTab::menuInvocationCallback (result, &tab);

        // GainTab, CoreTab and EffectsTab take scheme ids only.
        if (kind == &kGain || kind == &kCore || kind == &kEffects)
            SettingTab::menuInvocationCallback (2001, &tab);

        EXPECT_TRUE (rig.host.nextCalls.empty());
        EXPECT_TRUE (rig.host.mainMessages.empty());
        EXPECT_TRUE (rig.host.nameCalls.empty());
        // Unchanged at Rig's default, so no result switched the scheme.
        EXPECT_EQ (tab.scheme, 1001);
        EXPECT_EQ (tab.option2, 2002);
        EXPECT_EQ (rig.model().choicesOf (kind->exercise).*kind->schemeField, block[0]);
        EXPECT_EQ (rig.model().choicesOf (kind->exercise).*kind->option2Field, block[1]);
    }

    // A null tab pointer must be tolerated, as when the menu returns after the tab is gone.
    SettingTab::menuInvocationCallback (1002, nullptr); // a tab that is gone
}

TEST (SettingTabMenuCallback, AnotherOptionStoresTheBlockAndDrawsOneQuestion)
{
    struct Case
    {
        const TabKind* kind;
        int scheme;
        int result;
        int SettingTab::*field;
        int lirn::ExerciseChoices::*blockField;
        const char* message;
    };
    // BitDepth scheme 1004 is outside its range, so the message holds only the option text, "Off".
    const Case cases[] = {
        { &kDelay, 1004, 2001, &SettingTab::option2, &lirn::ExerciseChoices::option2, "Delay Scheme: D \nGain: -3 dB" },
        { &kEQ, 1004, 3006, &SettingTab::option3, &lirn::ExerciseChoices::option3, "EQ Scheme: D \nGain: -10 dB,      Q: Random,      Type: Bandpass" },
        { &kEQ, 1004, 4003, &SettingTab::option4, &lirn::ExerciseChoices::option4, "EQ Scheme: D \nGain: -10 dB,      Q: 0.67,      Type: Feedback" },
        { &kDynamics, 1004, 2004, &SettingTab::option2, &lirn::ExerciseChoices::option2, "Ratio Scheme: D \nThreshold: Random,      Attack: 500 \xC2\xB5s,      Release: 200 ms" },
        { &kDynamics, 1004, 4001, &SettingTab::option4, &lirn::ExerciseChoices::option4, "Ratio Scheme: D \nThreshold: -18 dB,      Attack: 500 \xC2\xB5s,      Release: 50 ms" },
        { &kDistortion, 1003, 2003, &SettingTab::option2, &lirn::ExerciseChoices::option2, "Distortion Scheme: C \nOrder: Random" },
        // A scheme outside the tab's: the option text alone.
        { &kBitDepth, 1004, 2001, &SettingTab::option2, &lirn::ExerciseChoices::option2, "Off" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.kind->name) + " " + std::to_string (c.result));
        Rig rig (*c.kind, c.scheme);
        auto& tab = *rig.tab;
        // Every option starts on its second choice, so each case's result differs from the current
        // one and must be taken.
        tab.option2 = 2002;
        tab.option3 = 3002;
        tab.option4 = 4002;

        SettingTab::menuInvocationCallback (c.result, &tab);

        EXPECT_EQ (tab.*c.field, c.result);
        // The chosen option reaches both the tab field and the matching field of the model block.
        EXPECT_EQ (rig.model().choicesOf (c.kind->exercise).*c.blockField, c.result);
        // The whole block is copied, and before the question is drawn.
        ASSERT_EQ (rig.host.nextCalls.size(), 1u);
        // forAnswerSet picks out the choices the host drew the question with for this tab's answer
        // set.
        const auto& drawn = rig.host.nextCalls[0].forAnswerSet (c.kind->answerSet);
        EXPECT_EQ (drawn.scheme, c.scheme);
        EXPECT_EQ (drawn.option2, tab.option2);
        if (c.kind->option3Field != nullptr)
        {
            EXPECT_EQ (drawn.option3, tab.option3);
            EXPECT_EQ (drawn.option4, tab.option4);
        }
        ASSERT_EQ (rig.host.mainMessages.size(), 1u);
        EXPECT_EQ (rig.host.mainMessages[0], juce::String::fromUTF8 (c.message));
        // Options do not rename quiz answers; only scheme changes produce nameCalls.
        EXPECT_TRUE (rig.host.nameCalls.empty());

        // The same choice again changes nothing.
        SettingTab::menuInvocationCallback (c.result, &tab);
        // Still one call each after repeating the choice, so a repeated option neither redraws nor
        // rewrites the message.
        EXPECT_EQ (rig.host.nextCalls.size(), 1u);
        EXPECT_EQ (rig.host.mainMessages.size(), 1u);
    }
}

TEST (SettingTabMenuCallback, SchemeIdsSwitchTheScheme)
{
    // From scheme A to B (the effect tab from B to its only scheme, A), options as they start.
    const struct
    {
        const TabKind* kind;
        // count is both the expected number of visible toggles and the answer count passed when
        // the quiz answers are renamed.
        int from, to, count;
        const char* message;
    } cases[] = {
        { &kGain, 1001, 1002, 10, "Gain Scheme: B \n " },
        { &kDelay, 1001, 1002, 10, "Delay Scheme: B \nGain: -3 dB" },
        { &kEQ, 1001, 1002, 10, "EQ Scheme: B \nGain: +10 dB,      Q: 3.16,      Type: Peak" },
        { &kEQ, 1001, 1004, 16, "EQ Scheme: D \nGain: +10 dB,      Q: 3.16,      Type: Peak" },
        { &kCore, 1001, 1004, 15, "Core Scheme: D \n " },
        { &kDynamics, 1001, 1002, 4, "Ratio Scheme: B \nThreshold: -12 dB,      Attack: 50 \xC2\xB5s,      Release: 50 ms" },
        { &kDistortion, 1001, 1002, 10, "Distortion Scheme: B \nOrder: Even" },
        { &kBitDepth, 1001, 1002, 10, "Bit Depth Scheme: B \nDither: Off" },
        { &kEffects, 1002, 1001, 9, "Effects Scheme: A\n " },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind->name);
        Rig rig (*c.kind, c.from);

        SettingTab::menuInvocationCallback (c.to, rig.tab.get());

        EXPECT_EQ (rig.tab->scheme, c.to);
        EXPECT_EQ (rig.model().choicesOf (c.kind->exercise).*c.kind->schemeField, c.to);
        EXPECT_EQ (rig.host.nextCalls.size(), 1u);
        // A scheme switch names the answers once, as (answer set, count), e.g. (equaliser, 16) for
        // EQ scheme 1004.
        EXPECT_EQ (rig.host.nameCalls, (std::vector<std::pair<int, int>> { { c.kind->answerSet, c.count } }));
        EXPECT_EQ (rig.host.mainMessages, (std::vector<juce::String> { juce::String::fromUTF8 (c.message) }));
        EXPECT_EQ (visibleToggles (*rig.tab), c.count);
    }
}

//==============================================================================
TEST (SettingTabSetScheme, TheCurrentSchemeDoesNothing)
{
    for (const auto* kind : kAllKinds)
    {
        SCOPED_TRACE (kind->name);
        Rig rig (*kind);
        // A disabled toggle and a cleared QuestionEnabled slot act as markers that a real scheme
        // change would reset.
        rig.toggle (1).setEnabled (false);
        rig.model().QuestionEnabled[5] = 0;

        // All four flag combinations are tried with 1001, the scheme Rig already set, and none may
        // act.
        for (bool notify : { false, true })
            for (bool restoreOnly : { false, true })
                rig.tab->setScheme (1001, notify, restoreOnly);

        EXPECT_TRUE (rig.host.nextCalls.empty());
        EXPECT_TRUE (rig.host.nameCalls.empty());
        EXPECT_TRUE (rig.host.mainMessages.empty());
        EXPECT_FALSE (rig.toggle (1).isEnabled());
        EXPECT_EQ (rig.model().QuestionEnabled[5], 0);
    }
}

TEST (SettingTabSetScheme, NotifyStoresTheBlockDrawsOneQuestionAndRelabels)
{
    Rig rig (kDelay);
    // option2 is set on the tab alone; finding 2003 in the model afterwards shows notify copies
    // the tab's whole block, not just the scheme.
    rig.tab->option2 = 2003;
    rig.tab->setScheme (1003, true, false);

    EXPECT_EQ (rig.model().choicesOf (ExerciseSchema::delayTime).scheme, 1003);
    EXPECT_EQ (rig.model().choicesOf (ExerciseSchema::delayTime).option2, 2003);
    ASSERT_EQ (rig.host.nextCalls.size(), 1u);
    EXPECT_EQ (rig.host.nextCalls[0].forExercise (ExerciseSchema::delayTime).scheme, 1003);
    EXPECT_EQ (rig.host.nextCalls[0].forExercise (ExerciseSchema::delayTime).option2, 2003);
    EXPECT_EQ (rig.host.nameCalls, (std::vector<std::pair<int, int>> { { AnswerSet::delay, 10 } }));
    ASSERT_EQ (rig.host.mainMessages.size(), 1u);
    EXPECT_EQ (rig.host.mainMessages[0], "Delay Scheme: C \nGain: Random");
    // After the switch the toggles carry scheme C's labels, 0 to 45 in steps of 5.
    EXPECT_EQ (labelsOf (*rig.tab), (std::vector<std::string> { "0", "5", "10", "15", "20", "25", "30", "35", "40", "45" }));
}

TEST (SettingTabSetScheme, WithoutNotifyTheBlockStaysAndNoQuestionIsDrawn)
{
    Rig rig (kEQ);
    rig.tab->setScheme (1004, false, false);

    // Without notify the model block keeps Rig's 1001 and no question is drawn, yet the answers
    // are renamed and sixteen toggles show.
    EXPECT_EQ (rig.model().choicesOf (ExerciseSchema::equaliserFrequency).scheme, 1001);
    EXPECT_TRUE (rig.host.nextCalls.empty());
    EXPECT_EQ (rig.host.nameCalls, (std::vector<std::pair<int, int>> { { AnswerSet::equaliser, 16 } }));
    EXPECT_EQ (visibleToggles (*rig.tab), 16);
    EXPECT_EQ (rig.toggle (15).getButtonText(), "3150");
}

TEST (SettingTabSetScheme, EveryAnswerInUseTakesPartAfterASchemeChange)
{
    // The dynamics exercise, scheme A (five answers), with some toggles and answers off.
    Rig rig (kDynamics);
    auto& p = rig.model();
    // Sent with notification, so the toggle handlers clear the model slots and quiz answers, as
    // the asserts below confirm first.
    for (int i : { 1, 3, 4 })
    {
        rig.toggle (i).setToggleState (false, juce::sendNotification);
        rig.toggle (i).setEnabled (false);
    }
    ASSERT_EQ (p.QuestionEnabled[1], 0);
    ASSERT_FALSE (rig.host.answerEnabled (3));

    // The menu path to scheme 1002, which has four answers, must re-enable and switch on every
    // answer in use.
    SettingTab::menuInvocationCallback (1002, rig.tab.get());

    EXPECT_EQ (rig.tab->scheme, 1002);
    for (int i = 0; i < 16; ++i)
    {
        SCOPED_TRACE (i);
        const bool inUse = i < 4;
        EXPECT_EQ (rig.toggle (i).isVisible(), inUse);
        EXPECT_EQ (rig.host.answerEnabled (i), inUse);
        // In-use slots become 1 and the rest 0, so answers left over from the five-answer scheme
        // drop out.
        EXPECT_EQ (p.QuestionEnabled[i], inUse ? 1 : 0);
        if (inUse)
        {
            EXPECT_TRUE (rig.toggle (i).isEnabled());
            // The toggles show what takes part, so the editor's naming keeps those answers on.
            EXPECT_TRUE (rig.toggle (i).getToggleState());
        }
    }
    EXPECT_FALSE (rig.toggle (4).isEnabled()); // hidden toggles keep their state
    // A hidden toggle keeps its label from the old scheme: index 4 of scheme 1001 read "18".
    EXPECT_EQ (rig.toggle (4).getButtonText(), "18");
}

TEST (SettingTabSetScheme, RestoreOnlyRelabelsButLeavesEnablementAndTheQuizAlone)
{
    // Starts on scheme 1003 with six answers, then sets markers on a toggle, model slots and a
    // quiz answer that a full switch would reset.
    Rig rig (kDynamics, 1003);
    auto& p = rig.model();
    rig.toggle (0).setEnabled (false);
    rig.toggle (2).setToggleState (false, juce::dontSendNotification);
    p.QuestionEnabled[2] = 0;
    p.QuestionEnabled[9] = 1;
    rig.host.quizTab->componentList[1]->setEnabled (false);

    // restoreOnly relabels and hides toggles for the four-answer scheme but must leave every
    // marker, the model block and the question as they were.
    rig.tab->setScheme (1002, false, true);

    EXPECT_EQ (labelsOf (*rig.tab)[0], "1.5");
    EXPECT_EQ (visibleToggles (*rig.tab), 4);
    EXPECT_FALSE (rig.toggle (0).isEnabled());
    EXPECT_FALSE (rig.toggle (2).getToggleState());
    EXPECT_EQ (p.QuestionEnabled[2], 0);
    EXPECT_EQ (p.QuestionEnabled[9], 1);
    EXPECT_FALSE (rig.host.answerEnabled (1));
    EXPECT_TRUE (rig.host.answerEnabled (9));
    EXPECT_TRUE (rig.host.nextCalls.empty());
    EXPECT_EQ (p.choicesOf (ExerciseSchema::compressionRatio).scheme, 1003);
    // The answers are still named and the message rewritten.
    EXPECT_EQ (rig.host.nameCalls, (std::vector<std::pair<int, int>> { { AnswerSet::dynamics, 4 } }));
    EXPECT_EQ (rig.host.mainMessages.size(), 1u);
}

TEST (SettingTabSetScheme, ChannelAndNoExerciseLeaveTheQuizAlone)
{
    for (int exercise : { 0, 1 })
    {
        SCOPED_TRACE (exercise);
        // The host is in exercise 0 or 1 while the EQ tab is bound to its own exercise block.
        Rig rig (kEQ, 1001, exercise);
        auto& p = rig.model();
        p.QuestionEnabled[12] = 0;
        p.QuestionEnabled[3] = 0;
        rig.host.quizTab->componentList[3]->setEnabled (false);

        rig.tab->setScheme (1005, true, false);

        EXPECT_EQ (visibleToggles (*rig.tab), 16);
        EXPECT_EQ (p.QuestionEnabled[12], 0);
        EXPECT_EQ (p.QuestionEnabled[3], 0);
        EXPECT_FALSE (rig.host.answerEnabled (3));
        // The question is still drawn, but QuestionEnabled and the quiz answers stay untouched.
        EXPECT_EQ (rig.host.nextCalls.size(), 1u);
    }
}

//==============================================================================
TEST (SettingTabToggles, AToggleSwitchesItsAnswerInTheTabsExercise)
{
    for (const auto* kind : kAllKinds)
    {
        SCOPED_TRACE (kind->name);
        Rig rig (*kind);
        auto& p = rig.model();

        // Switching off toggle 1 clears its model slot and disables only quiz answer 1; answer 0
        // stays enabled.
        rig.toggle (1).setToggleState (false, juce::sendNotification);
        EXPECT_EQ (p.QuestionEnabled[1], 0);
        EXPECT_FALSE (rig.host.answerEnabled (1));
        EXPECT_TRUE (rig.host.answerEnabled (0));

        rig.toggle (1).setToggleState (true, juce::sendNotification);
        EXPECT_EQ (p.QuestionEnabled[1], 1);
        EXPECT_TRUE (rig.host.answerEnabled (1));
        // Toggling changes which answers take part but never draws a new question.
        EXPECT_TRUE (rig.host.nextCalls.empty());
    }
}

TEST (SettingTabToggles, ChannelAndNoExerciseLeaveTheQuizAlone)
{
    for (int exercise : { 0, 1 })
    {
        SCOPED_TRACE (exercise);
        Rig rig (kDelay, 1001, exercise);
        // With the host in another exercise the toggle's change reaches neither the model nor the
        // quiz.
        rig.toggle (4).setToggleState (false, juce::sendNotification);
        EXPECT_EQ (rig.model().QuestionEnabled[4], 1);
        EXPECT_TRUE (rig.host.answerEnabled (4));
    }
}

TEST (SettingTabToggles, ClickingAToggleFlipsItAndItsAnswer)
{
    Rig rig (kBitDepth);
    // Rig leaves every toggle on, so one click turns toggle 6 and its answer off.
    click (&rig.toggle (6));
    EXPECT_FALSE (rig.toggle (6).getToggleState());
    EXPECT_EQ (rig.model().QuestionEnabled[6], 0);
    EXPECT_FALSE (rig.host.answerEnabled (6));
}

//==============================================================================
/** The toggle states of a tab as a string of 1 and 0. */
std::string statesOf (SettingTab& tab)
{
    std::string s;
    for (int i = 0; i < tab.getNumValueToggles(); ++i)
        s += tab.getValueToggle (i)->getToggleState() ? '1' : '0';
    return s;
}

// Any value above zero reads as '1', matching how the toggles read QuestionEnabled.
std::string questionEnabledOf (const QuizState& p, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += p.QuestionEnabled[i] > 0 ? '1' : '0';
    return s;
}

TEST (SettingTabSelections, ButtonsActOnTheTogglesInUse)
{
    struct Case
    {
        const TabKind* kind;
        int scheme;
        int button;
        const char* states; // all toggles on before the click
    };
    // Odd keeps indexes 0, 2, 4… on, Even keeps 1, 3, 5…. Only toggles in use change: Dynamics
    // 1002 has four, so Select Odd gives "1010" and the hidden twelve stay on.
    const Case cases[] = {
        { &kDelay, 1001, ButtonId::selectOdd, "1010101010" },
        { &kDelay, 1001, ButtonId::selectEven, "0101010101" },
        { &kDelay, 1001, ButtonId::selectNone, "0000000000" },
        { &kGain, 1002, ButtonId::selectOdd, "1010101010" },
        { &kBitDepth, 1003, ButtonId::selectNone, "0000000000" },
        { &kDistortion, 1001, ButtonId::selectEven, "0101010101" },
        { &kDynamics, 1002, ButtonId::selectOdd, "1010111111111111" },
        { &kDynamics, 1002, ButtonId::selectNone, "0000111111111111" },
        { &kDynamics, 1009, ButtonId::selectEven, "0101010101010101" },
        { &kEQ, 1001, ButtonId::selectNone, "0000000000111111" },
        { &kEQ, 1003, ButtonId::selectEven, "0101010101010101" },
        { &kCore, 1002, ButtonId::selectOdd, "101010111111111" },
        { &kCore, 1005, ButtonId::selectNone, "000000000011111" },
        { &kEffects, 1001, ButtonId::selectOdd, "101010101" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.kind->name) + " " + std::to_string (c.scheme) + " " + std::to_string (c.button));
        Rig rig (*c.kind, c.scheme);
        const int n = rig.tab->getNumValueToggles();

        // The button is found by its component ID and clicked like a user would, not called
        // directly.
        click (rig.selectButton (c.button));

        EXPECT_EQ (statesOf (*rig.tab), c.states);
        // Each change went through the toggle's own handler.
        EXPECT_EQ (questionEnabledOf (rig.model(), n), c.states);

        // Select All turns every toggle back on, so all n model slots read 1 again.
        click (rig.selectButton (ButtonId::selectAll));
        EXPECT_EQ (statesOf (*rig.tab), std::string ((size_t) n, '1'));
        EXPECT_EQ (questionEnabledOf (rig.model(), n), std::string ((size_t) n, '1'));
    }
}

TEST (SettingTabSelections, NamedOperations)
{
    Rig rig (kDelay);
    // Both ends are included: 3 to 7 gives "0001111100", and the quiz answers follow the same
    // pattern.
    rig.tab->selectChannelRange (3, 7);
    EXPECT_EQ (statesOf (*rig.tab), "0001111100");
    EXPECT_EQ (questionEnabledOf (rig.model(), 10), "0001111100");
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (rig.host.answerEnabled (i), i >= 3 && i <= 7);

    rig.tab->selectOddChannels();
    EXPECT_EQ (statesOf (*rig.tab), "1010101010");
    rig.tab->selectEvenChannels();
    EXPECT_EQ (statesOf (*rig.tab), "0101010101");
    rig.tab->setSelections (true);
    EXPECT_EQ (questionEnabledOf (rig.model(), 10), "1111111111");
    rig.tab->setSelections (false);
    EXPECT_EQ (questionEnabledOf (rig.model(), 10), "0000000000");
}

/** Counts the clicks each toggle reports to its listeners. */
struct ClickCounter : public juce::Button::Listener
{
    // Toggle IDs start at 1, so subtracting 1 gives the toggle index; sixteen slots cover the
    // largest tab.
    void buttonClicked (juce::Button* b) override { ++clicks[b->getComponentID().getIntValue() - 1]; }
    int clicks[16] {};
};

TEST (SettingTabSelections, OnlyChangedTogglesNotify)
{
    Rig rig (kEffects);
    ClickCounter counter;
    for (int i = 0; i < 9; ++i)
        rig.toggle (i).addListener (&counter);

    // All nine toggles start on, so Select Odd changes only indexes 1, 3, 5 and 7, and only those
    // report a click.
    click (rig.selectButton (ButtonId::selectOdd));

    EXPECT_EQ (std::vector<int> (counter.clicks, counter.clicks + 9), (std::vector<int> { 0, 1, 0, 1, 0, 1, 0, 1, 0 }));
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ (rig.host.answerEnabled (i), i % 2 == 0) << i;
        // counter was declared after rig and is destroyed first, so it is removed from each toggle
        // before it goes.
        rig.toggle (i).removeListener (&counter);
    }
}

TEST (TabFamily, AllTenTabsInTheEditorsOrder)
{
    // The editor builds the nine other tabs before the quiz tab, so the quiz tab names its
    // answers from the exercise's tab as the processor stored it, before any tick.
    EditorFixture f (9, 0, 3);
    // Closing, storing gain scheme 1002 in the processor and reopening makes the editor build its
    // tabs from that stored choice.
    f.close();
    f.processor->choicesOf (ExerciseSchema::gain).scheme = 1002;
    f.open();
    auto& e = *f;

    // All ten tabs, the nine setting and channel tabs plus the quiz tab, must exist after the
    // editor opens.
    const std::vector<juce::Component*> tabs { access (e).effectsTab.get(), access (e).channelTab.get(), access (e).gainTab.get(), access (e).delayTab.get(), access (e).coreTab.get(), access (e).eqTab.get(), access (e).bitDepthTab.get(), access (e).dynamicsTab.get(), access (e).distortionTab.get(), access (e).quizTab.get() };
    for (size_t i = 0; i < tabs.size(); ++i)
        ASSERT_NE (tabs[i], nullptr) << i;

    EXPECT_EQ (access (e).gainTab->scheme, 1002);
    // The first ten quiz answers carry the gain labels of scheme 1002, matching the stored choice
    // rather than a default.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (access (e).quizTab->getAnswerButton (i)->getButtonText().toStdString(), lirn::getAnswerLabel (AnswerSet::gain, 1002, i)) << i;

    // The tab bar shows three of them: Channels, the effect tab until the first tick, Quiz.
    EXPECT_EQ (access (e).tabbedComponent.getTabNames(), juce::StringArray ("Channels", "Effects", "Quiz"));
    // The three tab pages hold the channel, effects and quiz components in that order.
    EXPECT_EQ (access (e).tabbedComponent.getTabContentComponent (0), access (e).channelTab.get());
    EXPECT_EQ (access (e).tabbedComponent.getTabContentComponent (1), access (e).effectsTab.get());
    EXPECT_EQ (access (e).tabbedComponent.getTabContentComponent (2), access (e).quizTab.get());
}

TEST (TabFamily, EffectsTabMenuCallbackTakesOnlyItsScheme)
{
    // Starts on 1002, outside the effects tab's range, so 1001 is a real change.
    Rig rig (kEffects, 1002);
    auto* effects = static_cast<EffectsTab*> (rig.tab.get());
    // An option id and the current scheme are both ignored through EffectsTab's own callback.
    EffectsTab::menuInvocationCallback (2001, effects);
    EffectsTab::menuInvocationCallback (1002, effects);
    EXPECT_TRUE (rig.host.nextCalls.empty());
    // Switching to 1001 draws one question, renames nine answers and relabels toggle 0 to "No
    // Effect".
    EffectsTab::menuInvocationCallback (1001, effects);
    EXPECT_EQ (effects->scheme, 1001);
    EXPECT_EQ (rig.host.nextCalls.size(), 1u);
    EXPECT_EQ (rig.host.nameCalls, (std::vector<std::pair<int, int>> { { AnswerSet::effects, 9 } }));
    EXPECT_EQ (rig.host.mainMessages.back(), "Effects Scheme: A\n ");
    EXPECT_EQ (rig.toggle (0).getButtonText(), "No Effect");
}
} // namespace
