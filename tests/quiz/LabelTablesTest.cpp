/*
 * Pins down the quiz's label tables and the lookups over them. It covers the exact labels of each
 * table and which table a set and a scheme or option id select. It also covers the counts in use
 * and the toggle counts, the label for an answer index with its error texts, and core process ids.
 * The remaining tests cover reading a label as a number, the editor's name tables and scheme
 * letters. Tables are compared as text by joining their labels with "|", so both order and count
 * matter.
 */
#include "quiz/LabelTables.h"

#include <gtest/gtest.h>

#include <clocale>
#include <iterator>
#include <string>
#include <vector>

using namespace lirn;

namespace
{
// Joins every label of a fixed-size array with "|", so {"0", "1"} gives "0|1" and a one-label
// table gives the label alone. N comes from the array's own type, so the whole declared table is
// covered.
template <std::size_t N>
std::string joinAll (const char* const (&labels)[N])
{
    std::string text;
    for (std::size_t i = 0; i < N; ++i)
        text += (i > 0 ? "|" : "") + std::string (labels[i]);
    return text;
}

// Joins only the first count labels of a table view; an empty table gives "", which is how the
// option test tells "no table" apart.
std::string joinView (const LabelTable& table)
{
    std::string text;
    for (int i = 0; i < table.count; ++i)
        text += (i > 0 ? "|" : "") + std::string (table.labels[i]);
    return text;
}

// Wraps a whole array as a table view with its declared length, to compare against what the
// lookups return.
template <std::size_t N>
LabelTable viewOf (const char* const (&labels)[N])
{
    return { labels, static_cast<int> (N) };
}
} // namespace

TEST (LabelTables, EveryTableHoldsExactlyItsLabelsInOrder)
{
    // Each case keeps the table's name, so a failure tells which table differs.
    const struct
    {
        const char* name;
        std::string actual, expected;
    } cases[] = {
        { "kDelayScheme_A_Names", joinAll (kDelayScheme_A_Names), "0|1|2|4|8|16|32|64|128|256" },
        { "kDelayScheme_B_Names", joinAll (kDelayScheme_B_Names), "0|3|6|9|12|15|18|21|24|27" },
        { "kDelayScheme_C_Names", joinAll (kDelayScheme_C_Names), "0|5|10|15|20|25|30|35|40|45" },
        { "kDelayScheme_D_Names", joinAll (kDelayScheme_D_Names), "0|10|20|30|40|50|60|70|80|90" },
        { "kDelayOption2_A_Names", joinAll (kDelayOption2_A_Names), "-3" },
        { "kDelayOption2_B_Names", joinAll (kDelayOption2_B_Names), "-6" },
        { "kDelayOption2_C_Names", joinAll (kDelayOption2_C_Names), "0|-3|-6" },
        { "kGainScheme_A_Names", joinAll (kGainScheme_A_Names), "+1|0|-1|-3|-6|-10|-20|-30|-40|-50" },
        { "kGainScheme_B_Names", joinAll (kGainScheme_B_Names), "0|-3|-6|-9|-12|-15|-18|-21|-24|-27" },
        { "kGainScheme_C_Names", joinAll (kGainScheme_C_Names), "0|-5|-10|-15|-20|-25|-30|-35|-40|-45" },
        { "kEQScheme_A_Names", joinAll (kEQScheme_A_Names), "32|63|125|250|500|1000|2000|4000|8000|16000" },
        { "kEQScheme_B_Names", joinAll (kEQScheme_B_Names), "250|350|500|700|1000|1400|2000|2800|4000|5600" },
        { "kEQScheme_C_Names", joinAll (kEQScheme_C_Names), "31.5|40|50|63|80|100|125|160|200|250|315|400|500|630|800|1000" },
        { "kEQScheme_D_Names", joinAll (kEQScheme_D_Names), "100|125|160|200|250|315|400|500|630|800|1000|1250|1600|2000|2500|3150" },
        { "kEQScheme_E_Names", joinAll (kEQScheme_E_Names), "315|400|500|630|800|1000|1250|1600|2000|2500|3150|4000|5000|6300|8000|10000" },
        { "kEQBoostCut_A_Names", joinAll (kEQBoostCut_A_Names), "10" },
        { "kEQBoostCut_B_Names", joinAll (kEQBoostCut_B_Names), "-10" },
        { "kEQBoostCut_C_Names", joinAll (kEQBoostCut_C_Names), "12" },
        { "kEQBoostCut_D_Names", joinAll (kEQBoostCut_D_Names), "10|-10" },
        { "kEQQ_A_Names", joinAll (kEQQ_A_Names), "3.16" },
        { "kEQQ_B_Names", joinAll (kEQQ_B_Names), "0.67" },
        { "kEQQ_C_Names", joinAll (kEQQ_C_Names), "1.414" },
        { "kEQQ_D_Names", joinAll (kEQQ_D_Names), "2.0" },
        { "kEQQ_E_Names", joinAll (kEQQ_E_Names), "5.0" },
        { "kEQQ_F_Names", joinAll (kEQQ_F_Names), "0.67|1.414|2.0|3.16|5.0" },
        { "kEQType_D_Names", joinAll (kEQType_D_Names), "Peak|Bandpass|Feedback" },
        { "kCoreScheme_A_Names", joinAll (kCoreScheme_A_Names), "None|Mid +|Sides +|Left Heavy|Right Heavy|Swap Channels" },
        { "kCoreScheme_B_Names", joinAll (kCoreScheme_B_Names), "None|Gain|Dynamics|Hiss|Hum|Distortion" },
        { "kCoreScheme_C_Names", joinAll (kCoreScheme_C_Names), "None|Hi-Pass|Lo-Pass|EQ|Gain|Comb Filter" },
        { "kCoreScheme_D_Names", joinAll (kCoreScheme_D_Names), "None|Mid +|Sides +|Left Heavy|Right Heavy|Swap Channels|Hi-Pass|Lo-Pass|EQ|Gain|Dynamics|Comb Filter|Hiss|Hum|Distortion" },
        { "kDynamicsScheme_A_Names", joinAll (kDynamicsScheme_A_Names), "1|1.5|3|4.5|18" },
        { "kDynamicsScheme_B_Names", joinAll (kDynamicsScheme_B_Names), "1.5|2.5|6|12" },
        { "kDynamicsScheme_C_Names", joinAll (kDynamicsScheme_C_Names), "1.25|2|2.75|3.5|4.25|5" },
        { "kDynamicsScheme_D_Names", joinAll (kDynamicsScheme_D_Names), "1|1.25|1.6|2.5|12.5" },
        { "kDynamicsThreshold_A_Names", joinAll (kDynamicsThreshold_A_Names), "-12" },
        { "kDynamicsThreshold_B_Names", joinAll (kDynamicsThreshold_B_Names), "-18" },
        { "kDynamicsThreshold_C_Names", joinAll (kDynamicsThreshold_C_Names), "-24" },
        { "kDynamicsThreshold_D_Names", joinAll (kDynamicsThreshold_D_Names), "-12|-18|-24" },
        { "kDynamicsAttack_A_Names", joinAll (kDynamicsAttack_A_Names), "50" },
        { "kDynamicsAttack_B_Names", joinAll (kDynamicsAttack_B_Names), "500" },
        { "kDynamicsAttack_C_Names", joinAll (kDynamicsAttack_C_Names), "1000" },
        { "kDynamicsAttack_D_Names", joinAll (kDynamicsAttack_D_Names), "50|500|1000" },
        { "kDynamicsRelease_A_Names", joinAll (kDynamicsRelease_A_Names), "50" },
        { "kDynamicsRelease_B_Names", joinAll (kDynamicsRelease_B_Names), "200" },
        { "kDynamicsRelease_C_Names", joinAll (kDynamicsRelease_C_Names), "500" },
        { "kDynamicsRelease_D_Names", joinAll (kDynamicsRelease_D_Names), "50|200|500" },
        { "kDistortionScheme_Names", joinAll (kDistortionScheme_Names), "1|2|3|4|5|6|7|8|9|10" },
        { "kBitDepthScheme_A_Names", joinAll (kBitDepthScheme_A_Names), "6|7|8|9|10|11|12|13|14|15" },
        { "kBitDepthScheme_B_Names", joinAll (kBitDepthScheme_B_Names), "4|6|8|10|12|14|16|18|20|22" },
        { "kBitDepthScheme_C_Names", joinAll (kBitDepthScheme_C_Names), "3|4|5|6|7|8|9|10|11|12" },
        { "kEffectsScheme_A_Names", joinAll (kEffectsScheme_A_Names), "No Effect|Delay|Gain|Low Pass|High Pass|Distortion|Phase|Limiting|Compression" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected) << c.name;
}

TEST (LabelTables, CoreNumsRunParallelToTheNames)
{
    // Copying the arrays into vectors lets a mismatch print both sequences in full.
    const std::vector<int> a (std::begin (kCoreScheme_A_Nums), std::end (kCoreScheme_A_Nums));
    const std::vector<int> b (std::begin (kCoreScheme_B_Nums), std::end (kCoreScheme_B_Nums));
    const std::vector<int> c (std::begin (kCoreScheme_C_Nums), std::end (kCoreScheme_C_Nums));
    const std::vector<int> d (std::begin (kCoreScheme_D_Nums), std::end (kCoreScheme_D_Nums));

    EXPECT_EQ (a, (std::vector<int> { 0, 1, 2, 3, 4, 5 }));
    // Each number is the label's position in scheme D, where Gain is 9, Dynamics 10, Hiss 12, Hum
    // 13 and Distortion 14. Scheme C's Hi-Pass, Lo-Pass, EQ, Gain and Comb Filter likewise sit at
    // 6, 7, 8, 9 and 11 there, and scheme A is D's first six.
    EXPECT_EQ (b, (std::vector<int> { 0, 9, 10, 12, 13, 14 }));
    EXPECT_EQ (c, (std::vector<int> { 0, 6, 7, 8, 9, 11 }));
    EXPECT_EQ (d, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 }));

    // A number array of another length than its names would leave a label without a number, or a
    // number without a label.
    EXPECT_EQ (std::size (kCoreScheme_A_Nums), std::size (kCoreScheme_A_Names));
    EXPECT_EQ (std::size (kCoreScheme_B_Nums), std::size (kCoreScheme_B_Names));
    EXPECT_EQ (std::size (kCoreScheme_C_Nums), std::size (kCoreScheme_C_Names));
    EXPECT_EQ (std::size (kCoreScheme_D_Nums), std::size (kCoreScheme_D_Names));
}

TEST (LabelTables, SchemeIdsSelectTheirAnswerTables)
{
    // Scheme ids start at 1001 for scheme A, and each set has its own number of schemes, from one
    // for effects to five for the equaliser.
    const struct
    {
        int set, scheme;
        LabelTable expected;
    } cases[] = {
        { AnswerSet::delay, 1001, viewOf (kDelayScheme_A_Names) },
        { AnswerSet::delay, 1002, viewOf (kDelayScheme_B_Names) },
        { AnswerSet::delay, 1003, viewOf (kDelayScheme_C_Names) },
        { AnswerSet::delay, 1004, viewOf (kDelayScheme_D_Names) },
        { AnswerSet::gain, 1001, viewOf (kGainScheme_A_Names) },
        { AnswerSet::gain, 1002, viewOf (kGainScheme_B_Names) },
        { AnswerSet::gain, 1003, viewOf (kGainScheme_C_Names) },
        { AnswerSet::equaliser, 1001, viewOf (kEQScheme_A_Names) },
        { AnswerSet::equaliser, 1002, viewOf (kEQScheme_B_Names) },
        { AnswerSet::equaliser, 1003, viewOf (kEQScheme_C_Names) },
        { AnswerSet::equaliser, 1004, viewOf (kEQScheme_D_Names) },
        { AnswerSet::equaliser, 1005, viewOf (kEQScheme_E_Names) },
        { AnswerSet::core, 1001, viewOf (kCoreScheme_A_Names) },
        { AnswerSet::core, 1002, viewOf (kCoreScheme_B_Names) },
        { AnswerSet::core, 1003, viewOf (kCoreScheme_C_Names) },
        { AnswerSet::core, 1004, viewOf (kCoreScheme_D_Names) },
        { AnswerSet::dynamics, 1001, viewOf (kDynamicsScheme_A_Names) },
        { AnswerSet::dynamics, 1002, viewOf (kDynamicsScheme_B_Names) },
        { AnswerSet::dynamics, 1003, viewOf (kDynamicsScheme_C_Names) },
        { AnswerSet::dynamics, 1004, viewOf (kDynamicsScheme_D_Names) },
        { AnswerSet::distortion, 1001, viewOf (kDistortionScheme_Names) },
        { AnswerSet::distortion, 1002, viewOf (kDistortionScheme_Names) },
        { AnswerSet::distortion, 1003, viewOf (kDistortionScheme_Names) },
        { AnswerSet::bitDepth, 1001, viewOf (kBitDepthScheme_A_Names) },
        { AnswerSet::bitDepth, 1002, viewOf (kBitDepthScheme_B_Names) },
        { AnswerSet::bitDepth, 1003, viewOf (kBitDepthScheme_C_Names) },
        { AnswerSet::effects, 1001, viewOf (kEffectsScheme_A_Names) },
    };

    for (const auto& c : cases)
    {
        const auto table = getAnswerTable (c.set, c.scheme);
        // The label pointers themselves are compared, so the lookup must hand back the very array
        // named in the case and not an equal copy.
        EXPECT_EQ (table.labels, c.expected.labels) << c.set << " " << c.scheme;
        EXPECT_EQ (table.count, c.expected.count) << c.set << " " << c.scheme;
        // Every scheme that has a table also counts as a scheme of its tab.
        EXPECT_TRUE (isTabScheme (c.set, c.scheme));
    }
}

TEST (LabelTables, SchemeIdsOutsideATabsSchemesSelectNothing)
{
    // The cases take the first id past each set's last scheme and 1000 just below scheme A. They
    // also take zero, a negative id, an option id and the channels set, which has no scheme
    // tables.
    const struct
    {
        int set, scheme;
    } cases[] = {
        { AnswerSet::delay, 1005 },
        { AnswerSet::delay, 1000 },
        { AnswerSet::gain, 1004 },
        { AnswerSet::equaliser, 1006 },
        { AnswerSet::core, 1005 },
        { AnswerSet::dynamics, 1005 },
        { AnswerSet::distortion, 1004 },
        { AnswerSet::bitDepth, 1004 },
        { AnswerSet::effects, 1002 },
        { AnswerSet::delay, 0 },
        { AnswerSet::delay, -1001 },
        { AnswerSet::delay, 2001 },
        { AnswerSet::channels, 1001 },
        { 7, 1001 },
    };

    for (const auto& c : cases)
    {
        // An id outside a tab gives an empty table rather than failing, and isTabScheme agrees
        // with it.
        EXPECT_TRUE (getAnswerTable (c.set, c.scheme).isEmpty()) << c.set << " " << c.scheme;
        EXPECT_FALSE (isTabScheme (c.set, c.scheme)) << c.set << " " << c.scheme;
    }
}

TEST (LabelTables, OptionIdsSelectTheirOptionTables)
{
    // An option id is the menu group times 1000 plus the choice counted from 1, so 2003 is group
    // 2's third choice. The last id of each group lists several of the group's labels together.
    // The id one past it, an id ending in 000 and groups a set lacks all give no table.
    const struct
    {
        int set, id;
        const char* expected; // labels joined with "|"; "" for no table
    } cases[] = {
        { AnswerSet::delay, 2001, "-3" },
        { AnswerSet::delay, 2002, "-6" },
        { AnswerSet::delay, 2003, "0|-3|-6" },
        { AnswerSet::delay, 2004, "" },
        { AnswerSet::delay, 2000, "" },
        { AnswerSet::delay, 3001, "" },
        { AnswerSet::equaliser, 2001, "10" },
        { AnswerSet::equaliser, 2002, "-10" },
        { AnswerSet::equaliser, 2003, "12" },
        { AnswerSet::equaliser, 2004, "10|-10" },
        { AnswerSet::equaliser, 2005, "" },
        { AnswerSet::equaliser, 3001, "3.16" },
        { AnswerSet::equaliser, 3002, "0.67" },
        { AnswerSet::equaliser, 3003, "1.414" },
        { AnswerSet::equaliser, 3004, "2.0" },
        { AnswerSet::equaliser, 3005, "5.0" },
        { AnswerSet::equaliser, 3006, "0.67|1.414|2.0|3.16|5.0" },
        { AnswerSet::equaliser, 3007, "" },
        { AnswerSet::equaliser, 4001, "Peak" },
        { AnswerSet::equaliser, 4002, "Bandpass" },
        { AnswerSet::equaliser, 4003, "Feedback" },
        { AnswerSet::equaliser, 4004, "Peak|Bandpass|Feedback" },
        { AnswerSet::equaliser, 4005, "" },
        { AnswerSet::equaliser, 5001, "" },
        { AnswerSet::dynamics, 2001, "-12" },
        { AnswerSet::dynamics, 2002, "-18" },
        { AnswerSet::dynamics, 2003, "-24" },
        { AnswerSet::dynamics, 2004, "-12|-18|-24" },
        { AnswerSet::dynamics, 3001, "50" },
        { AnswerSet::dynamics, 3002, "500" },
        { AnswerSet::dynamics, 3003, "1000" },
        { AnswerSet::dynamics, 3004, "50|500|1000" },
        { AnswerSet::dynamics, 4001, "50" },
        { AnswerSet::dynamics, 4002, "200" },
        { AnswerSet::dynamics, 4003, "500" },
        { AnswerSet::dynamics, 4004, "50|200|500" },
        { AnswerSet::dynamics, 4005, "" },
        { AnswerSet::distortion, 2001, "" },
        { AnswerSet::bitDepth, 2003, "" },
        { AnswerSet::gain, 2001, "" },
        { AnswerSet::core, 2001, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (joinView (getOptionTable (c.set, c.id)), c.expected) << c.set << " " << c.id;
}

TEST (LabelTables, CountsInUsePerScheme)
{
    // For each set the cases give the answers in use under schemes 1001 to 1005 and two ids
    // outside every tab. A scheme a set lacks still gives a count: the equaliser's 1006 gives 10
    // and the dynamics' 1005 gives 16, while set 0 gives 0 throughout.
    const struct
    {
        int set;
        int counts[7]; // schemes 1001 to 1005, then 1006 and 999 (outside every tab)
    } cases[] = {
        { AnswerSet::equaliser, { 10, 10, 16, 16, 16, 10, 10 } },
        { AnswerSet::core, { 6, 6, 6, 15, 10, 10, 10 } },
        { AnswerSet::dynamics, { 5, 4, 6, 5, 16, 16, 16 } },
        { AnswerSet::delay, { 10, 10, 10, 10, 10, 10, 10 } },
        { AnswerSet::gain, { 10, 10, 10, 10, 10, 10, 10 } },
        { AnswerSet::distortion, { 10, 10, 10, 10, 10, 10, 10 } },
        { AnswerSet::bitDepth, { 10, 10, 10, 10, 10, 10, 10 } },
        { AnswerSet::effects, { 9, 9, 9, 9, 9, 9, 9 } },
        { 0, { 0, 0, 0, 0, 0, 0, 0 } },
    };
    const int schemes[] = { 1001, 1002, 1003, 1004, 1005, 1006, 999 };

    for (const auto& c : cases)
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ (getAnswerCount (c.set, schemes[i]), c.counts[i]) << c.set << " " << schemes[i];

    // Toggle counts belong to a set, not a scheme, and can exceed a scheme's count in use. The
    // core's 15 matches its scheme D, while its scheme A uses 6.
    EXPECT_EQ (getToggleCount (AnswerSet::equaliser), 16);
    EXPECT_EQ (getToggleCount (AnswerSet::dynamics), 16);
    EXPECT_EQ (getToggleCount (AnswerSet::core), 15);
    EXPECT_EQ (getToggleCount (AnswerSet::delay), 10);
    EXPECT_EQ (getToggleCount (AnswerSet::bitDepth), 10);
    EXPECT_EQ (getToggleCount (AnswerSet::effects), 9);
    // The channels set has toggles even though it has no scheme tables.
    EXPECT_EQ (getToggleCount (AnswerSet::channels), 8);
}

TEST (LabelTables, AnswerLabelsAndTheirErrorTexts)
{
    const struct
    {
        // For a scheme outside the tab, the index is still checked against getAnswerCount. The
        // equaliser's 1006 counts 10, so index 9 gives "Error: 2" and index 10 gives "Error: 1".
        // Channel labels ignore the scheme and end with a newline, and an unknown set gives an
        // empty string.
        int set, scheme, index;
        const char* expected;
    } cases[] = {
        { AnswerSet::gain, 1001, 0, "+1" },
        { AnswerSet::gain, 1001, 9, "-50" },
        { AnswerSet::gain, 1001, 10, "Error: 1" },
        { AnswerSet::gain, 1001, -1, "Error: 1" },
        { AnswerSet::gain, 1004, 0, "Error: 2" },
        { AnswerSet::gain, 1004, 10, "Error: 1" }, // the index is checked first
        { AnswerSet::delay, 1004, 9, "90" },
        { AnswerSet::delay, 1000, 9, "Error: 2" },
        { AnswerSet::equaliser, 1001, 9, "16000" },
        { AnswerSet::equaliser, 1001, 10, "Error: 1" },
        { AnswerSet::equaliser, 1003, 0, "31.5" },
        { AnswerSet::equaliser, 1005, 15, "10000" },
        { AnswerSet::equaliser, 1005, 16, "Error: 1" },
        { AnswerSet::equaliser, 1006, 9, "Error: 2" },
        { AnswerSet::equaliser, 1006, 10, "Error: 1" },
        { AnswerSet::core, 1001, 5, "Swap Channels" },
        { AnswerSet::core, 1001, 6, "Error: 1" },
        { AnswerSet::core, 1004, 14, "Distortion" },
        { AnswerSet::core, 1004, 15, "Error: 1" },
        { AnswerSet::core, 1005, 9, "Error: 2" },
        { AnswerSet::core, 1005, 10, "Error: 1" },
        { AnswerSet::dynamics, 1002, 3, "12" },
        { AnswerSet::dynamics, 1002, 4, "Error: 1" },
        { AnswerSet::dynamics, 1003, 5, "5" },
        { AnswerSet::dynamics, 1005, 15, "Error: 2" },
        { AnswerSet::dynamics, 1005, 16, "Error: 1" },
        { AnswerSet::distortion, 1003, 9, "10" },
        { AnswerSet::bitDepth, 1003, 0, "3" },
        { AnswerSet::bitDepth, 1002, 9, "22" },
        { AnswerSet::effects, 1001, 8, "Compression" },
        { AnswerSet::effects, 1001, 9, "Error: 1" },
        { AnswerSet::effects, 1002, 0, "Error: 2" },
        { AnswerSet::channels, 0, 0, "Channel 1\n" },
        { AnswerSet::channels, 0, 7, "Channel 8\n" },
        { 99, 1001, 0, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (getAnswerLabel (c.set, c.scheme, c.index), c.expected) << c.set << " " << c.scheme << " " << c.index;
}

TEST (LabelTables, CoreProcessIdsByScheme)
{
    // An index follows the scheme's own core table, so index 5 is swapChannels under scheme A but
    // distortion under B. An index outside the table, or a scheme outside 1001 to 1004, gives 0.
    const struct
    {
        int scheme, index, expected;
    } cases[] = {
        { 1001, 0, CoreProcessId::none },
        { 1001, 5, CoreProcessId::swapChannels },
        { 1001, 6, 0 },
        { 1002, 1, CoreProcessId::gain },
        { 1002, 5, CoreProcessId::distortion },
        { 1003, 5, CoreProcessId::combFilter },
        { 1003, 3, CoreProcessId::equaliser },
        { 1004, 14, CoreProcessId::distortion },
        { 1004, 15, 0 },
        { 1004, -1, 0 },
        { 1005, 1, 0 },
        { 1000, 1, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (getCoreProcessId (c.scheme, c.index), c.expected) << c.scheme << " " << c.index;
}

TEST (LabelTables, LabelsReadAsNumbersLikeAtof)
{
    // A leading number is read the way atof reads it, skipping leading spaces and stopping at the
    // first character that cannot continue it, so "12abc" gives 12. Text without a number gives 0,
    // and only one sign is taken, so "+-1" gives 0. Unlike atof, "inf", "nan" and the overflowing
    // "1e999" also give 0.
    const struct
    {
        const char* text;
        double expected;
    } cases[] = {
        { "+1", 1.0 },
        { "31.5", 31.5 },
        { "-10", -10.0 },
        { "1.414", 1.414 },
        { "2.0", 2.0 },
        { "  12.5", 12.5 },
        { "16000", 16000.0 },
        { "12abc", 12.0 },
        { "Error: 1", 0.0 },
        { "Error: 2", 0.0 },
        { "Peak", 0.0 },
        { "Channel 3\n", 0.0 },
        { "", 0.0 },
        { "-", 0.0 },
        { "+-1", 0.0 },
        { "inf", 0.0 },
        { "nan", 0.0 },
        { "1e999", 0.0 },
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (readLabelValue (c.text), c.expected) << '"' << c.text << '"';
}

TEST (LabelTables, LabelsReadWithADecimalPointWhateverTheProcessLocale)
{
    // The string setlocale returns may be overwritten by the next call, so the current name is
    // copied before switching.
    const std::string previous = std::setlocale (LC_NUMERIC, nullptr);
    const char* const commaLocales[] = { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8" };
    const char* chosen = nullptr;
    // Locale names are spelled differently between systems, so several spellings are tried and the
    // first one installed is kept. A failed setlocale leaves the locale as it was.
    for (const char* name : commaLocales)
        if ((chosen = std::setlocale (LC_NUMERIC, name)) != nullptr)
            break;

    if (chosen == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma is installed";

    // Under a decimal comma, strtod would stop at the point and give 31, but the label must still
    // read as 31.5.
    const double value = readLabelValue ("31.5");
    // The earlier locale is restored as soon as the value is read, so the remaining tests run
    // under it.
    std::setlocale (LC_NUMERIC, previous.c_str());
    EXPECT_DOUBLE_EQ (value, 31.5);
}

TEST (LabelTables, EditorNameTables)
{
    // Each name list is indexed from 0, and the first index past the end, negative indexes and
    // extreme ints all give "... Error.".
    const std::vector<std::string> difficulties = { "None", "Easy", "Medium", "Hard", "Follow Master" };
    const std::vector<std::string> schemes = { "None", "Which channel is being targeted", "Which effect is being used", "Gain (dB)", "Delay Time", "EQ (Hz)", "Core Properties", "Compression Ratio", "Distortion", "Bit Depth" };
    const std::vector<std::string> effects = { "No Effect", "Delay", "Gain", "Low Pass Filter", "High Pass Filter", "Distortion", "Phase Reversal", "Limiter", "Compressor", "EQ", "Core", "Bit Depth", "Hiss", "Hum" };

    for (int i = 0; i < (int) difficulties.size(); ++i)
        EXPECT_EQ (getDifficultyName (i), difficulties[(std::size_t) i]);
    for (int i = 0; i < (int) schemes.size(); ++i)
        EXPECT_EQ (getSchemeName (i), schemes[(std::size_t) i]);
    for (int i = 0; i < (int) effects.size(); ++i)
        EXPECT_EQ (getEffectName (i), effects[(std::size_t) i]);

    for (int outside : { -1, 5, 1000 })
        EXPECT_STREQ (getDifficultyName (outside), "... Error.") << outside;
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int, so
    // -2147483648 would be a negated wider literal.
    for (int outside : { -1, 10, -2147483647 - 1 })
        EXPECT_STREQ (getSchemeName (outside), "... Error.") << outside;
    for (int outside : { -1, 14, 2147483647 })
        EXPECT_STREQ (getEffectName (outside), "... Error.") << outside;
}

TEST (LabelTables, SchemeLetters)
{
    // Letters count from 'A' at 1001, while 1000 and 1027, which would be one past 'Z', give 0.
    EXPECT_EQ (getSchemeLetter (1001), 'A');
    EXPECT_EQ (getSchemeLetter (1005), 'E');
    EXPECT_EQ (getSchemeLetter (1000), 0);
    EXPECT_EQ (getSchemeLetter (1027), 0);
}
