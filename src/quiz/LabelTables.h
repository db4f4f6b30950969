#pragma once

#include "common/Codes.h"

#include <string>

/*  The exercises' label tables and the lookups that the tabs, the quiz pad and the question draw
    share. A label is the text on a value toggle and on the matching quiz answer and, for most
    exercises, read as a decimal number, the value sent to the effect engine.

    Tabs are named by their AnswerSet code throughout (AnswerSet::delay for DelayTab,
    AnswerSet::equaliser for EQTab, AnswerSet::effects for EffectsTab, ...): it is the one number
    that already tells the tabs apart.
*/

namespace lirn
{
//==============================================================================
// Delay exercise: answers in ms; option 2 is the echo gain in dB.
inline constexpr const char* kDelayScheme_A_Names[] = { "0", "1", "2", "4", "8", "16", "32", "64", "128", "256" };
inline constexpr const char* kDelayScheme_B_Names[] = { "0", "3", "6", "9", "12", "15", "18", "21", "24", "27" };
inline constexpr const char* kDelayScheme_C_Names[] = { "0", "5", "10", "15", "20", "25", "30", "35", "40", "45" };
inline constexpr const char* kDelayScheme_D_Names[] = { "0", "10", "20", "30", "40", "50", "60", "70", "80", "90" };
inline constexpr const char* kDelayOption2_A_Names[] = { "-3" };
inline constexpr const char* kDelayOption2_B_Names[] = { "-6" };
inline constexpr const char* kDelayOption2_C_Names[] = { "0", "-3", "-6" };

// Gain exercise: answers in dB.
inline constexpr const char* kGainScheme_A_Names[] = { "+1", "0", "-1", "-3", "-6", "-10", "-20", "-30", "-40", "-50" };
inline constexpr const char* kGainScheme_B_Names[] = { "0", "-3", "-6", "-9", "-12", "-15", "-18", "-21", "-24", "-27" };
inline constexpr const char* kGainScheme_C_Names[] = { "0", "-5", "-10", "-15", "-20", "-25", "-30", "-35", "-40", "-45" };

// Equaliser exercise: answers in Hz; options boost/cut (dB), Q and filter type.
inline constexpr const char* kEQScheme_A_Names[] = { "32", "63", "125", "250", "500", "1000", "2000", "4000", "8000", "16000" };
inline constexpr const char* kEQScheme_B_Names[] = { "250", "350", "500", "700", "1000", "1400", "2000", "2800", "4000", "5600" };
inline constexpr const char* kEQScheme_C_Names[] = { "31.5", "40", "50", "63", "80", "100", "125", "160", "200", "250", "315", "400", "500", "630", "800", "1000" };
inline constexpr const char* kEQScheme_D_Names[] = { "100", "125", "160", "200", "250", "315", "400", "500", "630", "800", "1000", "1250", "1600", "2000", "2500", "3150" };
inline constexpr const char* kEQScheme_E_Names[] = { "315", "400", "500", "630", "800", "1000", "1250", "1600", "2000", "2500", "3150", "4000", "5000", "6300", "8000", "10000" };
inline constexpr const char* kEQBoostCut_A_Names[] = { "10" };
inline constexpr const char* kEQBoostCut_B_Names[] = { "-10" };
inline constexpr const char* kEQBoostCut_C_Names[] = { "12" };
inline constexpr const char* kEQBoostCut_D_Names[] = { "10", "-10" };
inline constexpr const char* kEQQ_A_Names[] = { "3.16" };
inline constexpr const char* kEQQ_B_Names[] = { "0.67" };
inline constexpr const char* kEQQ_C_Names[] = { "1.414" };
inline constexpr const char* kEQQ_D_Names[] = { "2.0" };
inline constexpr const char* kEQQ_E_Names[] = { "5.0" };
inline constexpr const char* kEQQ_F_Names[] = { "0.67", "1.414", "2.0", "3.16", "5.0" };
// Display texts only: the value sent is the index (Peak 0, Bandpass 1, Feedback 2).
inline constexpr const char* kEQType_D_Names[] = { "Peak", "Bandpass", "Feedback" };

// Core-properties exercise: display texts, and the CoreProcessId sent for each.
inline constexpr const char* kCoreScheme_A_Names[] = { "None", "Mid +", "Sides +", "Left Heavy", "Right Heavy", "Swap Channels" };
inline constexpr int kCoreScheme_A_Nums[] = { 0, 1, 2, 3, 4, 5 };
inline constexpr const char* kCoreScheme_B_Names[] = { "None", "Gain", "Dynamics", "Hiss", "Hum", "Distortion" };
inline constexpr int kCoreScheme_B_Nums[] = { 0, 9, 10, 12, 13, 14 };
inline constexpr const char* kCoreScheme_C_Names[] = { "None", "Hi-Pass", "Lo-Pass", "EQ", "Gain", "Comb Filter" };
inline constexpr int kCoreScheme_C_Nums[] = { 0, 6, 7, 8, 9, 11 };
inline constexpr const char* kCoreScheme_D_Names[] = { "None", "Mid +", "Sides +", "Left Heavy", "Right Heavy", "Swap Channels", "Hi-Pass", "Lo-Pass", "EQ", "Gain", "Dynamics", "Comb Filter", "Hiss", "Hum", "Distortion" };
inline constexpr int kCoreScheme_D_Nums[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 };

// Compression-ratio exercise: ratios; threshold in dB, attack in microseconds, release in ms.
inline constexpr const char* kDynamicsScheme_A_Names[] = { "1", "1.5", "3", "4.5", "18" };
inline constexpr const char* kDynamicsScheme_B_Names[] = { "1.5", "2.5", "6", "12" };
inline constexpr const char* kDynamicsScheme_C_Names[] = { "1.25", "2", "2.75", "3.5", "4.25", "5" };
inline constexpr const char* kDynamicsScheme_D_Names[] = { "1", "1.25", "1.6", "2.5", "12.5" };
inline constexpr const char* kDynamicsThreshold_A_Names[] = { "-12" };
inline constexpr const char* kDynamicsThreshold_B_Names[] = { "-18" };
inline constexpr const char* kDynamicsThreshold_C_Names[] = { "-24" };
inline constexpr const char* kDynamicsThreshold_D_Names[] = { "-12", "-18", "-24" };
inline constexpr const char* kDynamicsAttack_A_Names[] = { "50" };
inline constexpr const char* kDynamicsAttack_B_Names[] = { "500" };
inline constexpr const char* kDynamicsAttack_C_Names[] = { "1000" };
inline constexpr const char* kDynamicsAttack_D_Names[] = { "50", "500", "1000" };
inline constexpr const char* kDynamicsRelease_A_Names[] = { "50" };
inline constexpr const char* kDynamicsRelease_B_Names[] = { "200" };
inline constexpr const char* kDynamicsRelease_C_Names[] = { "500" };
inline constexpr const char* kDynamicsRelease_D_Names[] = { "50", "200", "500" };

// Distortion exercise: one table for all three schemes. Its order option has no table.
inline constexpr const char* kDistortionScheme_Names[] = { "1", "2", "3", "4", "5", "6", "7", "8", "9", "10" };

// Bit-depth exercise: bits. Its dither option has no table.
inline constexpr const char* kBitDepthScheme_A_Names[] = { "6", "7", "8", "9", "10", "11", "12", "13", "14", "15" };
inline constexpr const char* kBitDepthScheme_B_Names[] = { "4", "6", "8", "10", "12", "14", "16", "18", "20", "22" };
inline constexpr const char* kBitDepthScheme_C_Names[] = { "3", "4", "5", "6", "7", "8", "9", "10", "11", "12" };

// Effect-choice exercise (scheme 1001 only): the index is the FilterType sent.
inline constexpr const char* kEffectsScheme_A_Names[] = { "No Effect", "Delay", "Gain", "Low Pass", "High Pass", "Distortion", "Phase", "Limiting", "Compression" };

//==============================================================================
/** A view of a label table, or of one entry of it. Empty (no labels) when a lookup finds no
    table.
*/
struct LabelTable
{
    const char* const* labels = nullptr;
    int count = 0;

    bool isEmpty() const noexcept { return labels == nullptr || count <= 0; }
    bool contains (int index) const noexcept { return ! isEmpty() && index >= 0 && index < count; }

    /** The label at index, or nullptr outside the table. */
    const char* at (int index) const noexcept { return contains (index) ? labels[index] : nullptr; }

    /** The labels joined with ", ". */
    std::string joined() const;
};

/** The failure labels of the tabs and the quiz pad. */
inline constexpr const char* kLabelIndexError = "Error: 1";  // answer beyond the scheme's count
inline constexpr const char* kLabelSchemeError = "Error: 2"; // scheme not one of the tab's
inline constexpr const char* kNameError = "... Error.";      // name-table index out of range

/** The answer table that a tab's scheme selects (1001 = A, ...); empty for a scheme that is not
    one of the tab's and for the channel set, which has no table.
*/
LabelTable getAnswerTable (int answerSet, int scheme) noexcept;

/** The option table that an option id selects on a tab (2001.. option 2, 3001.. option 3,
    4001.. option 4). The EQ type ids 4001 to 4003 select one entry of kEQType_D_Names, 4004 all
    three. Empty for ids outside the tab's groups, and for the distortion order and bit-depth
    dither, which have no tables.
*/
LabelTable getOptionTable (int answerSet, int optionId) noexcept;

/** Whether the scheme id is one of the tab's own (gain A-C, delay A-D, EQ A-E, core A-D,
    dynamics A-D, distortion A-C, bit depth A-C, effects A).
*/
bool isTabScheme (int answerSet, int scheme) noexcept;

/** The number of answers in use for a scheme: EQ 10, 10, 16, 16, 16, other 10; core 6, 6, 6,
    15, other 10; dynamics 5, 4, 6, 5, other 16; delay, gain, distortion and bit depth 10; effects
    9; channels 8 (the channel toggles; the quiz shows as many as there are slaves). 0 for a code
    that is no AnswerSet.
*/
int getAnswerCount (int answerSet, int scheme) noexcept;

/** The number of value toggles a tab creates: EQ and dynamics 16, core 15, effects 9,
    channels 8, the other setting tabs 10; 0 for a code that is no AnswerSet.
*/
int getToggleCount (int answerSet) noexcept;

/** The label of answer index in a tab's scheme, as the quiz pad and the value toggles show it:
    "Error: 1" for an index outside 0 .. count in use - 1 (checked first), "Error: 2" for a
    scheme that is not one of the tab's, the empty text for an index within the count that the
    table has no entry for; the channel set gives "Channel %d\n" of index + 1. A code that is no
    AnswerSet gives the empty text. The same rule labels a tab's value toggles (constructor and
    setScheme) and the quiz answers (getButtonName, updateQuizButtonNames).
*/
std::string getAnswerLabel (int answerSet, int scheme, int index);

/** The CoreProcessId sent for answer index of a core scheme; 0 beyond the scheme's count and
    for a scheme that is not one of the four.
*/
int getCoreProcessId (int scheme, int index) noexcept;

/** A label read as a number the way the C library's atof reads it in the "C" locale, whatever
    the process locale (a host may have set one that writes decimal commas): leading white space,
    an optional sign, the longest decimal prefix; 0 when there is none ("Error: 1", "Error: 2",
    "Peak"). "+1" reads 1, "31.5" 31.5. Infinities, NaNs and overflowing numbers read 0, so that
    no label can send a non-finite value.
*/
double readLabelValue (const std::string& label) noexcept;

//==============================================================================
/** Difficulty button and menu: DifficultyCode 0-4; "... Error." outside. */
const char* getDifficultyName (int difficulty) noexcept;

/** Exercise button: ExerciseSchema 0-9; "... Error." outside. */
const char* getSchemeName (int exercise) noexcept;

/** Effect names of the quiz feedback: FilterType 0-13 (with hiss and hum); "... Error." outside. */
const char* getEffectName (int effect) noexcept;

/** The scheme letter of a scheme id (1001 gives 'A'), or 0 when the id is not 1001 to 1026. */
char getSchemeLetter (int scheme) noexcept;
} // namespace lirn
