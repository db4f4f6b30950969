/*
 * Checks the text and menu tables behind each exercise tab. These cover the label a menu id shows,
 * which texts pass through a caller-supplied translator, the sub-menus with their titles,
 * separators and ticked items, how a chosen id maps to the setting field it changes, the main
 * message summing up a tab's choices, and the size of each setting group. Ids are grouped by
 * thousands: the 1000s are schemes and the 2000s to 4000s are the second to fourth options.
 * Several cases probe the id just outside a group. The mark helper wraps every translated piece in
 * angle brackets, so an expected string shows what was translated and in what pieces.
 */
#include "quiz/TabTexts.h"

#include <gtest/gtest.h>

#include <string>

using namespace lirn;

namespace
{
/** Marks every text it is asked for, so a test sees exactly what went through translation. */
std::string mark (const std::string& text) { return "<" + text + ">"; }

// Builds n copies of "Error: 2" joined by ", ". This is the label expected for an unknown scheme
// id, one copy per slot of the tab's answer table.
std::string repeatedSchemeError (int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += (i > 0 ? ", " : "") + std::string ("Error: 2");
    return text;
}

// Prefix of the attack unit in the dynamics messages. It is written as escaped bytes so the
// expected text does not depend on how this source file is encoded.
const char* const kMicro = "\xC2\xB5";
} // namespace

// Scheme labels of the delay, equaliser, core and dynamics tabs are table values joined by ", ".
// Gain, distortion and bit-depth scheme labels are fixed strings with their own spacing. The last
// id of an option group lists every value, as delay 2003 gives "0, -3, -6". The main-message tests
// show such an id as "Random".
TEST (TabTexts, MenuNamesJoinTheTablesLabels)
{
    const struct
    {
        int set, id;
        std::string expected;
    } cases[] = {
        { AnswerSet::delay, 1001, "0, 1, 2, 4, 8, 16, 32, 64, 128, 256" },
        { AnswerSet::delay, 1002, "0, 3, 6, 9, 12, 15, 18, 21, 24, 27" },
        { AnswerSet::delay, 1003, "0, 5, 10, 15, 20, 25, 30, 35, 40, 45" },
        { AnswerSet::delay, 1004, "0, 10, 20, 30, 40, 50, 60, 70, 80, 90" },
        { AnswerSet::delay, 2001, "-3" },
        { AnswerSet::delay, 2002, "-6" },
        { AnswerSet::delay, 2003, "0, -3, -6" },
        { AnswerSet::equaliser, 1001, "32, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000" },
        { AnswerSet::equaliser, 1003, "31.5, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 630, 800, 1000" },
        { AnswerSet::equaliser, 2001, "10" },
        { AnswerSet::equaliser, 2002, "-10" },
        { AnswerSet::equaliser, 2003, "12" },
        { AnswerSet::equaliser, 2004, "10, -10" },
        { AnswerSet::equaliser, 3001, "3.16" },
        { AnswerSet::equaliser, 3002, "0.67" },
        { AnswerSet::equaliser, 3003, "1.414" },
        { AnswerSet::equaliser, 3004, "2.0" },
        { AnswerSet::equaliser, 3005, "5.0" },
        { AnswerSet::equaliser, 3006, "0.67, 1.414, 2.0, 3.16, 5.0" },
        { AnswerSet::equaliser, 4001, "Peak" },
        { AnswerSet::equaliser, 4004, "Peak, Bandpass, Feedback" },
        { AnswerSet::core, 1001, "None, Mid +, Sides +, Left Heavy, Right Heavy, Swap Channels" },
        { AnswerSet::core, 1002, "None, Gain, Dynamics, Hiss, Hum, Distortion" },
        { AnswerSet::core, 1003, "None, Hi-Pass, Lo-Pass, EQ, Gain, Comb Filter" },
        { AnswerSet::core, 1004, "None, Mid +, Sides +, Left Heavy, Right Heavy, Swap Channels, Hi-Pass, Lo-Pass, EQ, Gain, Dynamics, Comb Filter, Hiss, Hum, Distortion" },
        { AnswerSet::dynamics, 1001, "1, 1.5, 3, 4.5, 18" },
        { AnswerSet::dynamics, 1002, "1.5, 2.5, 6, 12" },
        { AnswerSet::dynamics, 1003, "1.25, 2, 2.75, 3.5, 4.25, 5" },
        { AnswerSet::dynamics, 1004, "1, 1.25, 1.6, 2.5, 12.5" },
        { AnswerSet::dynamics, 2004, "-12, -18, -24" },
        { AnswerSet::dynamics, 3004, "50, 500, 1000" },
        { AnswerSet::dynamics, 4002, "200" },
        { AnswerSet::dynamics, 4004, "50, 200, 500" },
        // Fixed texts of the other menus.
        { AnswerSet::gain, 1001, "1  0  -1  -3  -6 -10 -20 -30 -40 -50" },
        { AnswerSet::gain, 1002, "0 -3  -6  -9 -12 -15 -18 -21 -24 -27" },
        { AnswerSet::gain, 1003, "0 -5 -10 -15 -20 -25 -30 -35 -40 -45" },
        { AnswerSet::distortion, 1001, "1 2 3 4 5 6 7 8 9 10" },
        { AnswerSet::distortion, 1003, "1 2 3 4 5 6 7 8 9 10" },
        { AnswerSet::distortion, 2001, "Even" },
        { AnswerSet::distortion, 2003, "Even, Odd" },
        { AnswerSet::bitDepth, 1001, "6 7 8 9 10 11 12 13 14 15" },
        { AnswerSet::bitDepth, 1002, "4 6 8 10 12 14 16 18 20 22" },
        { AnswerSet::bitDepth, 1003, "3 4 5 6 7 8 9 10 11 12" },
        { AnswerSet::bitDepth, 2002, "On" },
        { AnswerSet::bitDepth, 2003, "Off, On" },
        { AnswerSet::effects, 1001, "None, Delay, Gain, Low Pass, High Pass, Distortion, Phase, Limiting, Compression" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (getMenuName (c.set, c.id), c.expected) << c.set << " " << c.id;
}

// An unknown scheme id yields one "Error: 2" per answer slot: ten for delay, equaliser and core,
// sixteen for dynamics. Any other id outside the tab's groups, including zero, negative ids and
// any id on the channels tab, yields a plain "Error".
TEST (TabTexts, MenuNamesOfIdsOutsideTheTab)
{
    const struct
    {
        int set, id;
        std::string expected;
    } cases[] = {
        { AnswerSet::delay, 1005, repeatedSchemeError (10) },
        { AnswerSet::equaliser, 1006, repeatedSchemeError (10) },
        { AnswerSet::core, 1005, repeatedSchemeError (10) },
        { AnswerSet::dynamics, 1005, repeatedSchemeError (16) },
        { AnswerSet::delay, 2004, "Error" },
        { AnswerSet::delay, 3001, "Error" },
        { AnswerSet::equaliser, 2005, "Error" },
        { AnswerSet::equaliser, 3007, "Error" },
        { AnswerSet::equaliser, 4005, "Error" },
        { AnswerSet::core, 2001, "Error" },
        { AnswerSet::dynamics, 4005, "Error" },
        { AnswerSet::delay, 0, "Error" },
        { AnswerSet::delay, -1001, "Error" },
        { AnswerSet::gain, 1004, "Error" },
        { AnswerSet::distortion, 2004, "Error" },
        { AnswerSet::effects, 1002, "Error" },
        { AnswerSet::channels, 1001, "Error" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (getMenuName (c.set, c.id), c.expected) << c.set << " " << c.id;
}

// A single type label comes back as "<Bandpass>", so the translator is applied to the label itself
// and not to its id.
TEST (TabTexts, OnlyTheFlaggedMenuTextsAreTranslated)
{
    EXPECT_EQ (getMenuName (AnswerSet::equaliser, 4002, mark), "<Bandpass>");
    // Each type label is translated on its own, then joined.
    EXPECT_EQ (getMenuName (AnswerSet::equaliser, 4004, mark), "<Peak>, <Bandpass>, <Feedback>");
    // The order and dither texts are looked up whole.
    EXPECT_EQ (getMenuName (AnswerSet::distortion, 2003, mark), "<Even, Odd>");
    // Dither labels are translated whole, like the order labels: 2003 gives "<Off, On>" rather
    // than two marked parts.
    EXPECT_EQ (getMenuName (AnswerSet::bitDepth, 2001, mark), "<Off>");
    EXPECT_EQ (getMenuName (AnswerSet::bitDepth, 2003, mark), "<Off, On>");

    // Numeric lists, fixed scheme texts, core topic names and effect names are expected unmarked
    // even though a translator is passed.
    EXPECT_EQ (getMenuName (AnswerSet::equaliser, 3003, mark), "1.414");
    EXPECT_EQ (getMenuName (AnswerSet::distortion, 1001, mark), "1 2 3 4 5 6 7 8 9 10");
    EXPECT_EQ (getMenuName (AnswerSet::core, 1002, mark), "None, Gain, Dynamics, Hiss, Hum, Distortion");
    EXPECT_EQ (getMenuName (AnswerSet::effects, 1001, mark), "None, Delay, Gain, Low Pass, High Pass, Distortion, Phase, Limiting, Compression");
}

TEST (TabTexts, MenuStructureTitlesSeparatorsAndTicks)
{
    // The second argument holds the tab's current choices, as scheme and then options. Each
    // sub-menu has as many items as its group size in getTabSettingGroups (5, 4, 6 and 4 for the
    // equaliser).
    const auto eq = getTabMenu (AnswerSet::equaliser, { 1003, 2004, 3006, 4002 }, mark);
    ASSERT_EQ (eq.subMenus.size(), 4u);
    EXPECT_EQ (eq.subMenus[0].title, "<Frequency>");
    EXPECT_EQ (eq.subMenus[1].title, "<Gain (dB)>");
    // The Q title is expected unmarked while the other three titles are translated.
    EXPECT_EQ (eq.subMenus[2].title, "Q");
    EXPECT_EQ (eq.subMenus[3].title, "<Type>");
    EXPECT_FALSE (eq.subMenus[0].separatorBefore);
    // The first sub-menu has no separator before it and the second does. Whether a separator
    // follows the last sub-menu varies by tab: false for the equaliser, true for dynamics below.
    EXPECT_TRUE (eq.subMenus[1].separatorBefore);
    EXPECT_FALSE (eq.separatorAtEnd);
    ASSERT_EQ (eq.subMenus[0].items.size(), 5u);
    ASSERT_EQ (eq.subMenus[1].items.size(), 4u);
    ASSERT_EQ (eq.subMenus[2].items.size(), 6u);
    ASSERT_EQ (eq.subMenus[3].items.size(), 4u);

    // Collects the ids of ticked items, each followed by a space. An empty result means nothing is
    // ticked and a single id means exactly one is.
    auto tickedIds = [] (const TabSubMenu& sub)
    {
        std::string ids;
        for (const auto& item : sub.items)
            if (item.ticked)
                ids += std::to_string (item.id) + " ";
        return ids;
    };
    EXPECT_EQ (tickedIds (eq.subMenus[0]), "1003 ");
    EXPECT_EQ (tickedIds (eq.subMenus[1]), "2004 ");
    EXPECT_EQ (tickedIds (eq.subMenus[2]), "3006 ");
    EXPECT_EQ (tickedIds (eq.subMenus[3]), "4002 ");
    // The item text of the last type id is the same joined, per-label translated text that
    // getMenuName gives for 4004.
    EXPECT_EQ (eq.subMenus[3].items[3].text, "<Peak>, <Bandpass>, <Feedback>");
    EXPECT_EQ (eq.subMenus[2].items[5].id, 3006);

    // Without a translator, titles and item texts come back as plain English.
    const auto delay = getTabMenu (AnswerSet::delay, { 1004, 2003 });
    ASSERT_EQ (delay.subMenus.size(), 2u);
    EXPECT_EQ (delay.subMenus[0].title, "Delay Time");
    EXPECT_TRUE (delay.subMenus[1].separatorBefore);
    EXPECT_EQ (tickedIds (delay.subMenus[0]), "1004 ");
    EXPECT_EQ (tickedIds (delay.subMenus[1]), "2003 ");
    EXPECT_EQ (delay.subMenus[1].items[2].text, "0, -3, -6");

    // Empty choices still produce all four dynamics sub-menus.
    const auto dynamics = getTabMenu (AnswerSet::dynamics, {}, mark);
    ASSERT_EQ (dynamics.subMenus.size(), 4u);
    EXPECT_EQ (dynamics.subMenus[3].title, "<Release>");
    EXPECT_TRUE (dynamics.separatorAtEnd);

    // The core tab has one "Topics" sub-menu, whose title is not translated, with one item per
    // core scheme.
    const auto core = getTabMenu (AnswerSet::core, { 1009 }, mark);
    ASSERT_EQ (core.subMenus.size(), 1u);
    EXPECT_EQ (core.subMenus[0].title, "Topics");
    EXPECT_EQ (core.subMenus[0].items.size(), 4u);
    EXPECT_EQ (tickedIds (core.subMenus[0]), ""); // a foreign scheme ticks nothing

    const auto gain = getTabMenu (AnswerSet::gain, {}, mark);
    ASSERT_EQ (gain.subMenus.size(), 1u);
    EXPECT_EQ (gain.subMenus[0].title, "<Gain (dB)>");
    EXPECT_EQ (gain.subMenus[0].items[0].text, "1  0  -1  -3  -6 -10 -20 -30 -40 -50");

    // The order item for 2002 is the single translated label "<Odd>", unlike the whole-text lookup
    // for 2003.
    const auto distortion = getTabMenu (AnswerSet::distortion, { 1002, 2002 }, mark);
    ASSERT_EQ (distortion.subMenus.size(), 2u);
    EXPECT_EQ (distortion.subMenus[1].title, "<Order>");
    EXPECT_EQ (distortion.subMenus[1].items[1].text, "<Odd>");
    EXPECT_EQ (tickedIds (distortion.subMenus[1]), "2002 ");

    const auto bits = getTabMenu (AnswerSet::bitDepth, {}, mark);
    ASSERT_EQ (bits.subMenus.size(), 2u);
    EXPECT_EQ (bits.subMenus[0].title, "<Bit Depth>");
    EXPECT_EQ (bits.subMenus[1].title, "<Dither>");

    // The single effects item is expected ticked although no choice is passed.
    const auto effects = getTabMenu (AnswerSet::effects, {}, mark);
    ASSERT_EQ (effects.subMenus.size(), 1u);
    EXPECT_EQ (effects.subMenus[0].title, "<Effects>");
    ASSERT_EQ (effects.subMenus[0].items.size(), 1u);
    EXPECT_TRUE (effects.subMenus[0].items[0].ticked);

    // The channels tab has no setting groups, so its menu is empty.
    EXPECT_TRUE (getTabMenu (AnswerSet::channels, {}).subMenus.empty());
}

// An id counts only if it falls inside one of the tab's groups. Gain 1004 is past its three
// schemes, 2001 names a second option gain does not have, 4000 lies just below the type group, and
// dynamics 3005 is past its four attack times.
TEST (TabTexts, MenuResultsAcceptExactlyTheMenusIds)
{
    const struct
    {
        int set, result;
        MenuField expected;
    } cases[] = {
        { AnswerSet::gain, 1003, MenuField::scheme },
        { AnswerSet::gain, 1004, MenuField::none },
        { AnswerSet::gain, 2001, MenuField::none },
        { AnswerSet::core, 1004, MenuField::scheme },
        { AnswerSet::core, 2001, MenuField::none },
        { AnswerSet::delay, 2003, MenuField::option2 },
        { AnswerSet::delay, 2004, MenuField::none },
        { AnswerSet::equaliser, 3006, MenuField::option3 },
        { AnswerSet::equaliser, 4004, MenuField::option4 },
        { AnswerSet::equaliser, 4000, MenuField::none },
        { AnswerSet::dynamics, 4004, MenuField::option4 },
        { AnswerSet::dynamics, 3005, MenuField::none },
        { AnswerSet::distortion, 2003, MenuField::option2 },
        { AnswerSet::bitDepth, 1003, MenuField::scheme },
        { AnswerSet::effects, 1001, MenuField::scheme },
        { AnswerSet::effects, 2001, MenuField::none },
        { AnswerSet::delay, 0, MenuField::none },
        { AnswerSet::delay, -2001, MenuField::none },
        { AnswerSet::delay, 5001, MenuField::none },
    };

    for (const auto& c : cases)
        EXPECT_EQ (classifyMenuResult (c.set, c.result), c.expected) << c.set << " " << c.result;
}

TEST (TabTexts, MainMessages)
{
    // The unit keeps its leading space, so an attack of 50 reads "50" followed by a space and the
    // unit.
    const std::string us = std::string (" ") + kMicro + "s";
    const struct
    {
        int set;
        TabChoices choices;
        std::string expected;
    } cases[] = {
        { AnswerSet::gain, { 1001 }, "Gain Scheme: A \n " },
        { AnswerSet::gain, { 1003 }, "Gain Scheme: C \n " },
        { AnswerSet::core, { 1004 }, "Core Scheme: D \n " },
        { AnswerSet::delay, { 1004, 2003 }, "Delay Scheme: D \nGain: Random" },
        { AnswerSet::delay, { 1004, 2001 }, "Delay Scheme: D \nGain: -3 dB" },
        { AnswerSet::delay, { 1001, 2002 }, "Delay Scheme: A \nGain: -6 dB" },
        { AnswerSet::equaliser, { 1003, 2001, 3006, 4002 }, "EQ Scheme: C \nGain: +10 dB,      Q: Random,      Type: Bandpass" },
        { AnswerSet::equaliser, { 1005, 2003, 3003, 4004 }, "EQ Scheme: E \nGain: +12 dB,      Q: 1.414,      Type: Random" },
        { AnswerSet::equaliser, { 1001, 2002, 3004, 4001 }, "EQ Scheme: A \nGain: -10 dB,      Q: 2.0,      Type: Peak" },
        { AnswerSet::equaliser, { 1002, 2004, 3005, 4003 }, "EQ Scheme: B \nGain: Random,      Q: 5.0,      Type: Feedback" },
        { AnswerSet::dynamics, { 1001, 2001, 3001, 4001 }, "Ratio Scheme: A \nThreshold: -12 dB,      Attack: 50" + us + ",      Release: 50 ms" },
        { AnswerSet::dynamics, { 1004, 2004, 3003, 4003 }, "Ratio Scheme: D \nThreshold: Random,      Attack: 1000" + us + ",      Release: 500 ms" },
        { AnswerSet::dynamics, { 1002, 2003, 3004, 4004 }, "Ratio Scheme: B \nThreshold: -24 dB,      Attack: Random,      Release: Random" },
        { AnswerSet::distortion, { 1002, 2002 }, "Distortion Scheme: B \nOrder: Odd" },
        { AnswerSet::distortion, { 1003, 2003 }, "Distortion Scheme: C \nOrder: Random" },
        { AnswerSet::bitDepth, { 1001, 2001 }, "Bit Depth Scheme: A \nDither: Off" },
        { AnswerSet::bitDepth, { 1002, 2003 }, "Bit Depth Scheme: B \nDither: Random" },
        { AnswerSet::effects, { 1001 }, "Effects Scheme: A\n " },
    };

    // The layout is the tab name, "Scheme:", a letter counted from A for 1001, a space and a
    // newline, then the option texts joined by a comma and six spaces. Example: equaliser {1003,
    // 2001, 3006, 4002} gives scheme C, +10 dB, Q Random from the all-values id 3006, and
    // Bandpass. Tabs without options end in a newline and a space. The effects tab has no space
    // before its newline.
    for (const auto& c : cases)
        EXPECT_EQ (getMainMsg (c.set, c.choices), c.expected) << c.set << " " << c.choices.scheme;
}

// An option outside its group becomes "Error" in its own place. An unknown scheme replaces the
// whole message: gain gives "Error", core and effects give "Unknown Error.". The other tabs give
// just the second option's text, such as "-6 dB" for delay 2002, or "Error" when that option is
// unknown too.
TEST (TabTexts, MainMessageFailureTexts)
{
    const struct
    {
        int set;
        TabChoices choices;
        std::string expected;
    } cases[] = {
        // An option outside its group.
        { AnswerSet::delay, { 1001, 2004 }, "Delay Scheme: A \nGain: Error" },
        { AnswerSet::equaliser, { 1001, 2005, 3000, 4005 }, "EQ Scheme: A \nGain: Error,      Q: Error,      Type: Error" },
        { AnswerSet::dynamics, { 1001, 2001, 3005, 4001 }, "Ratio Scheme: A \nThreshold: -12 dB,      Attack: Error,      Release: 50 ms" },
        { AnswerSet::distortion, { 1001, 2000 }, "Distortion Scheme: A \nOrder: Error" },
        { AnswerSet::bitDepth, { 1001, 0 }, "Bit Depth Scheme: A \nDither: Error" },
        // A scheme outside the tab's.
        { AnswerSet::gain, { 1004 }, "Error" },
        { AnswerSet::core, { 1005 }, "Unknown Error." },
        { AnswerSet::effects, { 1002 }, "Unknown Error." },
        { AnswerSet::delay, { 1005, 2002 }, "-6 dB" },
        { AnswerSet::equaliser, { 1006, 2004, 3001, 4001 }, "Random" },
        { AnswerSet::dynamics, { 1000, 2003, 3001, 4001 }, "-24 dB" },
        { AnswerSet::distortion, { 1004, 2001 }, "Even" },
        { AnswerSet::bitDepth, { 999, 2002 }, "On" },
        { AnswerSet::delay, { 1005, 2009 }, "Error" },
        { AnswerSet::channels, {}, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (getMainMsg (c.set, c.choices), c.expected) << c.set << " " << c.choices.scheme;
}

// Each value is the number of ids in that group, and zero means the tab has no such group. The
// channels tab has all zeros, which matches its empty menu.
TEST (TabTexts, SettingGroupsPerTab)
{
    const struct
    {
        int set;
        TabSettingGroups expected;
    } cases[] = {
        { AnswerSet::gain, { 3, 0, 0, 0 } },
        { AnswerSet::delay, { 4, 3, 0, 0 } },
        { AnswerSet::equaliser, { 5, 4, 6, 4 } },
        { AnswerSet::core, { 4, 0, 0, 0 } },
        { AnswerSet::dynamics, { 4, 4, 4, 4 } },
        { AnswerSet::distortion, { 3, 3, 0, 0 } },
        { AnswerSet::bitDepth, { 3, 3, 0, 0 } },
        { AnswerSet::effects, { 1, 0, 0, 0 } },
        { AnswerSet::channels, { 0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        const auto g = getTabSettingGroups (c.set);
        EXPECT_EQ (g.schemes, c.expected.schemes) << c.set;
        EXPECT_EQ (g.option2, c.expected.option2) << c.set;
        EXPECT_EQ (g.option3, c.expected.option3) << c.set;
        EXPECT_EQ (g.option4, c.expected.option4) << c.set;
    }
}
