/*
 * Looks up the exercises' label tables by tab and by scheme or option id, and turns labels into
 * counts, display texts and numbers. Every lookup returns a LabelTable view over the header's
 * static arrays, and an empty view when the id falls outside the tab's group. getAnswerCount and
 * getAnswerLabel combine the exercise rows with these views, and the error text getAnswerLabel
 * gives depends on the order of its checks. readLabelValue gives the number sent to the engine for
 * a label, independent of the process locale.
 */
#include "quiz/LabelTables.h"

#include "common/Exercises.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace lirn
{
namespace
{
// The array's length becomes the count, so a view's size always matches its array.
template <std::size_t N>
constexpr LabelTable tableOf (const char* const (&labels)[N]) noexcept
{
    return { labels, static_cast<int> (N) };
}

/** One entry of a table, as a table of its own. */
template <std::size_t N>
constexpr LabelTable entryOf (const char* const (&labels)[N], int index) noexcept
{
    // A one-label view into the same array; the index must lie within it.
    return { labels + index, 1 };
}

/** Picks by a 1-based position within a group of ids (1001 -> first), empty outside. */
template <std::size_t N>
LabelTable pick (int id, int firstId, const LabelTable (&choices)[N]) noexcept
{
    // Scheme 1003 with firstId 1001 gives position 2, the third choice. Ids before the group, or
    // past its last choice, give the empty view.
    const int position = id - firstId;
    if (position < 0 || position >= static_cast<int> (N))
        return {};
    return choices[position];
}

template <std::size_t N>
const char* nameAt (const char* const (&names)[N], int index) noexcept
{
    // Indices out of range, negative ones included, give kNameError instead of reading outside the
    // array.
    if (index < 0 || index >= static_cast<int> (N))
        return kNameError;
    return names[index];
}
} // namespace

std::string LabelTable::joined() const
{
    std::string text;
    // A null labels pointer gives the empty text; {"10", "-10"} gives "10, -10".
    for (int i = 0; i < count && labels != nullptr; ++i)
    {
        if (i > 0)
            text += ", ";
        text += labels[i];
    }
    return text;
}

LabelTable getAnswerTable (int answerSet, int scheme) noexcept
{
    using namespace TabSettingId;

    switch (answerSet)
    {
        case AnswerSet::delay:
        {
            // Each set of tables is a function-local constant, ordered scheme A, B, ..., so pick
            // maps 1001 to the first.
            static constexpr LabelTable tables[] = { tableOf (kDelayScheme_A_Names), tableOf (kDelayScheme_B_Names), tableOf (kDelayScheme_C_Names), tableOf (kDelayScheme_D_Names) };
            return pick (scheme, schemeA, tables);
        }
        case AnswerSet::gain:
        {
            static constexpr LabelTable tables[] = { tableOf (kGainScheme_A_Names), tableOf (kGainScheme_B_Names), tableOf (kGainScheme_C_Names) };
            return pick (scheme, schemeA, tables);
        }
        case AnswerSet::equaliser:
        {
            static constexpr LabelTable tables[] = { tableOf (kEQScheme_A_Names), tableOf (kEQScheme_B_Names), tableOf (kEQScheme_C_Names), tableOf (kEQScheme_D_Names), tableOf (kEQScheme_E_Names) };
            return pick (scheme, schemeA, tables);
        }
        case AnswerSet::core:
        {
            static constexpr LabelTable tables[] = { tableOf (kCoreScheme_A_Names), tableOf (kCoreScheme_B_Names), tableOf (kCoreScheme_C_Names), tableOf (kCoreScheme_D_Names) };
            return pick (scheme, schemeA, tables);
        }
        case AnswerSet::dynamics:
        {
            static constexpr LabelTable tables[] = { tableOf (kDynamicsScheme_A_Names), tableOf (kDynamicsScheme_B_Names), tableOf (kDynamicsScheme_C_Names), tableOf (kDynamicsScheme_D_Names) };
            return pick (scheme, schemeA, tables);
        }
        case AnswerSet::distortion:
        {
            // The same table stands for schemes A to C, so all three label alike, while scheme D
            // finds nothing.
            static constexpr LabelTable tables[] = { tableOf (kDistortionScheme_Names), tableOf (kDistortionScheme_Names), tableOf (kDistortionScheme_Names) };
            return pick (scheme, schemeA, tables);
        }
        case AnswerSet::bitDepth:
        {
            static constexpr LabelTable tables[] = { tableOf (kBitDepthScheme_A_Names), tableOf (kBitDepthScheme_B_Names), tableOf (kBitDepthScheme_C_Names) };
            return pick (scheme, schemeA, tables);
        }
        case AnswerSet::effects:
        {
            // Only scheme 1001 selects a table here; 1002 already gives the empty view.
            static constexpr LabelTable tables[] = { tableOf (kEffectsScheme_A_Names) };
            return pick (scheme, schemeA, tables);
        }
        default:
            return {};
    }
}

LabelTable getOptionTable (int answerSet, int optionId) noexcept
{
    using namespace TabSettingId;

    switch (answerSet)
    {
        case AnswerSet::delay:
        {
            // Delay has only option 2, so any option 3 or 4 id lands past this group and gives the
            // empty view.
            static constexpr LabelTable gains[] = { tableOf (kDelayOption2_A_Names), tableOf (kDelayOption2_B_Names), tableOf (kDelayOption2_C_Names) };
            return pick (optionId, firstOption2, gains);
        }
        case AnswerSet::equaliser:
        {
            static constexpr LabelTable gains[] = { tableOf (kEQBoostCut_A_Names), tableOf (kEQBoostCut_B_Names), tableOf (kEQBoostCut_C_Names), tableOf (kEQBoostCut_D_Names) };
            static constexpr LabelTable qs[] = { tableOf (kEQQ_A_Names), tableOf (kEQQ_B_Names), tableOf (kEQQ_C_Names), tableOf (kEQQ_D_Names), tableOf (kEQQ_E_Names), tableOf (kEQQ_F_Names) };
            static constexpr LabelTable types[] = { entryOf (kEQType_D_Names, 0), entryOf (kEQType_D_Names, 1), entryOf (kEQType_D_Names, 2), tableOf (kEQType_D_Names) };

            // The group is chosen by range before pick: 3002 falls below firstOption4 and selects
            // qs[1], kEQQ_B_Names. Ids below firstOption2 reach the gains group with a negative
            // position and give the empty view.
            if (optionId < firstOption3)
                return pick (optionId, firstOption2, gains);
            if (optionId < firstOption4)
                return pick (optionId, firstOption3, qs);
            return pick (optionId, firstOption4, types);
        }
        case AnswerSet::dynamics:
        {
            static constexpr LabelTable thresholds[] = { tableOf (kDynamicsThreshold_A_Names), tableOf (kDynamicsThreshold_B_Names), tableOf (kDynamicsThreshold_C_Names), tableOf (kDynamicsThreshold_D_Names) };
            static constexpr LabelTable attacks[] = { tableOf (kDynamicsAttack_A_Names), tableOf (kDynamicsAttack_B_Names), tableOf (kDynamicsAttack_C_Names), tableOf (kDynamicsAttack_D_Names) };
            static constexpr LabelTable releases[] = { tableOf (kDynamicsRelease_A_Names), tableOf (kDynamicsRelease_B_Names), tableOf (kDynamicsRelease_C_Names), tableOf (kDynamicsRelease_D_Names) };

            if (optionId < firstOption3)
                return pick (optionId, firstOption2, thresholds);
            if (optionId < firstOption4)
                return pick (optionId, firstOption3, attacks);
            return pick (optionId, firstOption4, releases);
        }
        default:
            return {};
    }
}

bool isTabScheme (int answerSet, int scheme) noexcept
{
    return ! getAnswerTable (answerSet, scheme).isEmpty();
}

int getAnswerCount (int answerSet, int scheme) noexcept
{
    const auto& row = getExerciseForAnswerSet (answerSet);
    // A row with no answer set, or with a fixed count, answers from fixedAnswerCount without
    // looking up a table.
    if (row.answerSet == 0 || row.fixedAnswerCount > 0)
        return row.fixedAnswerCount;

    const auto table = getAnswerTable (answerSet, scheme);
    // Otherwise the scheme's table gives the count (EQ scheme 1003 gives 16), and a scheme without
    // a table gives the row's unknownSchemeCount.
    return table.isEmpty() ? row.unknownSchemeCount : table.count;
}

int getToggleCount (int answerSet) noexcept
{
    return getExerciseForAnswerSet (answerSet).toggleCount;
}

std::string getAnswerLabel (int answerSet, int scheme, int index)
{
    // Channels come first because they have no table: index 0 gives "Channel 1\n".
    if (answerSet == AnswerSet::channels)
    {
        char text[32];
        std::snprintf (text, sizeof (text), "Channel %d\n", index + 1);
        return text;
    }

    const int count = getAnswerCount (answerSet, scheme);
    if (count == 0)
        return {};
    // The index is checked before the scheme, so an unknown scheme with an out-of-range index
    // reports Error: 1. EQ scheme 1009 with index 3 passes the count of 10 and then reports Error:
    // 2.
    if (index < 0 || index >= count)
        return kLabelIndexError;

    const auto table = getAnswerTable (answerSet, scheme);
    if (table.isEmpty())
        return kLabelSchemeError;

    const char* label = table.at (index);
    // When the count in use exceeds the table's size, the missing entries are null and show as the
    // empty text.
    return label != nullptr ? label : "";
}

int getCoreProcessId (int scheme, int index) noexcept
{
    static constexpr const int* nums[] = { kCoreScheme_A_Nums, kCoreScheme_B_Nums, kCoreScheme_C_Nums, kCoreScheme_D_Nums };
    static constexpr int counts[] = { static_cast<int> (std::size (kCoreScheme_A_Nums)),
                                      static_cast<int> (std::size (kCoreScheme_B_Nums)),
                                      static_cast<int> (std::size (kCoreScheme_C_Nums)),
                                      static_cast<int> (std::size (kCoreScheme_D_Nums)) };

    // Scheme 1002 with index 3 gives kCoreScheme_B_Nums[3] = 12, the id sent for Hiss. counts
    // keeps each array's length because the pointers in nums do not carry it.
    const int position = scheme - TabSettingId::schemeA;
    if (position < 0 || position >= static_cast<int> (std::size (nums)))
        return 0;
    if (index < 0 || index >= counts[position])
        return 0;
    return nums[position][index];
}

double readLabelValue (const std::string& label) noexcept
{
    const char* p = label.data();
    const char* const end = p + label.size();

    // Leading white space is skipped as atof does, judged per byte as unsigned char so that
    // isspace never sees a negative value.
    while (p != end && std::isspace (static_cast<unsigned char> (*p)))
        ++p;

    bool negative = false;
    // The sign is taken here because from_chars does not accept a leading '+'. "-1.5dB" reads 1.5
    // after the sign, stops at 'd' and returns -1.5.
    if (p != end && (*p == '+' || *p == '-'))
    {
        negative = (*p == '-');
        ++p;
    }

    // from_chars takes no sign of its own here, so "+-1" reads 0 as with atof.
    if (p == end || *p == '+' || *p == '-')
        return 0.0;

    double value = 0.0;
    const auto result = std::from_chars (p, end, value, std::chars_format::general);
    // A label with no digits, such as "Peak", gives invalid_argument and so reads 0.
    if (result.ec == std::errc::invalid_argument)
        return 0.0;
    // Out of range: from_chars leaves value alone; atof would give +-HUGE_VAL or 0. No label
    // comes near, so 0 keeps the value sane.
    if (result.ec == std::errc::result_out_of_range)
        return 0.0;

    // "inf" and "nan" read by atof would reach the engine as such; no label is one.
    if (! std::isfinite (value))
        return 0.0;

    return negative ? -value : value;
}

const char* getDifficultyName (int difficulty) noexcept
{
    static constexpr const char* names[] = { "None", "Easy", "Medium", "Hard", "Follow Master" };
    return nameAt (names, difficulty);
}

const char* getSchemeName (int exercise) noexcept
{
    // Indices outside the exercise table give kNameError before getExercise is called.
    if (exercise < 0 || exercise >= kNumExercises)
        return kNameError;
    return getExercise (exercise).name;
}

const char* getEffectName (int effect) noexcept
{
    static constexpr const char* names[] = { "No Effect", "Delay", "Gain", "Low Pass Filter", "High Pass Filter", "Distortion", "Phase Reversal", "Limiter", "Compressor", "EQ", "Core", "Bit Depth", "Hiss", "Hum" };
    return nameAt (names, effect);
}

char getSchemeLetter (int scheme) noexcept
{
    const int position = scheme - TabSettingId::schemeA;
    // 1026 is the last id with a letter: position 25 gives 'Z'.
    if (position < 0 || position >= 26)
        return 0;
    return static_cast<char> ('A' + position);
}
} // namespace lirn
