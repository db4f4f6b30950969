#pragma once

#include "common/Codes.h"

#include <array>

/*  The exercise table: one row per ExerciseSchema (0 to 9) with everything that tells one
    exercise from another: its answers, the tab that shows it, the choices it stores, its texts,
    its scheme-menu row and how a question of it is drawn. The editor, the tabs, the state blob,
    the presets and the quiz model read an exercise's data from here.
*/

namespace lirn
{
/** A scheme and its option choices (TabSettingId values), as a tab holds them in its `scheme`,
    `option2`, `option3` and `option4` fields and the processor keeps them per exercise. An
    exercise that stores two choices leaves option3 and option4 at their defaults.
*/
struct ExerciseChoices
{
    int scheme = TabSettingId::schemeA;
    int option2 = TabSettingId::firstOption2;
    int option3 = TabSettingId::firstOption3;
    int option4 = TabSettingId::firstOption4;

    /** Choice k: 0 the scheme, 1 to 3 options 2 to 4. */
    int& operator[] (int k) noexcept { return k <= 0 ? scheme : k == 1 ? option2
                                                            : k == 2   ? option3
                                                                       : option4; }
    int operator[] (int k) const noexcept { return k <= 0 ? scheme : k == 1 ? option2
                                                                 : k == 2   ? option3
                                                                            : option4; }

    bool operator== (const ExerciseChoices& other) const noexcept
    {
        return scheme == other.scheme && option2 == other.option2 && option3 == other.option3 && option4 == other.option4;
    }
    bool operator!= (const ExerciseChoices& other) const noexcept { return ! (*this == other); }
};

/** ExerciseSchema none to bitDepth. */
constexpr int kNumExercises = 10;

/** Every exercise's choices, indexed by ExerciseSchema. */
using ExerciseChoiceArray = std::array<ExerciseChoices, kNumExercises>;

/** How many ids each group of a tab's "+" menu has: schemes from 1001, options from 2001, 3001
    and 4001 (0 = the tab has no such group). The last id of an option group is "Random".
*/
struct TabSettingGroups
{
    int schemes = 0;
    int option2 = 0;
    int option3 = 0;
    int option4 = 0;
};

/** How a saved state brings back an exercise's stored choices. */
enum class ChoicesRestore
{
    all,         // every stored choice, each kept within its block of a thousand ids
    optionsOnly, // the scheme goes back to its default, the options are restored
    never        // saved only: the instance keeps what it has
};

/** How option 2, 3 or 4 of a question is drawn from the tab's choice of that option. */
enum class OptionDraw
{
    none,  // no option is sent in that slot
    table, // the choice's label table: its one label, or one drawn for the random choice
    index  // the choice's position (0 for the first), a drawn one for the random choice
};

struct QuestionOption
{
    OptionDraw draw = OptionDraw::none;
    int code = 0;    // the OptionCode sent with the value
    int choices = 0; // OptionDraw::index: the fixed choices before the random one
};

/** One exercise. */
struct ExerciseRow
{
    int exercise; // ExerciseSchema

    // Answers.
    int answerSet;          // AnswerSet naming the quiz answers; 0 for none
    int fixedAnswerCount;   // answers whatever the scheme; 0: the scheme's label table decides
    int unknownSchemeCount; // answers for a scheme no table has, when the table decides
    int toggleCount;        // value toggles the exercise's own tab makes

    // The tab shown in the exercise's slot.
    int tabAnswerSet;            // AnswerSet of that tab; 0 for none
    bool ownsTab;                // the tab shows and stores this exercise's choices
    bool isSettingTab;           // one of the seven setting tabs (not the effect tab)
    const char* tabName;         // the tab's title
    bool tabNameTranslated;      // the title goes through the translation
    const char* switchMessage;   // main message on a switch to it; nullptr: the tab's own
    TabSettingGroups menuGroups; // its "+" menu

    // Names.
    const char* name;        // the exercise button's text
    const char* menuText;    // the scheme menu's row; nullptr: not offered
    bool menuTranslated;     // the row goes through the translation
    bool menuNeedsSlaves;    // offered only with slaves, outside the standalone build
    bool menuSeparatorAfter; // a separator follows the row

    // Stored choices.
    const char* storedName; // prefix of the saved keys: "gain" saves gainScheme, gainOption2
    int storedChoices;      // 2 (scheme, option 2) or 4 (and options 3 and 4); 0 for none
    ChoicesRestore restore; // what a saved state brings back
    bool repostsMessage;    // restoring an option into the tab re-posts its main message

    // Question draw (the channel and effect exercises draw effects instead).
    int effectType;                        // FilterType played
    bool reportsEffect;                    // the drawn question's currentEffect is effectType
    int answerCode;                        // OptionCode of option 1, which carries the answer
    bool answerIsProcessId;                // option 1 sends the core process id, not the label
    std::array<QuestionOption, 3> options; // options 2 to 4
};

/** The row of an exercise, or the "none" row for a number outside 0 to 9. */
const ExerciseRow& getExercise (int exercise) noexcept;

/** The row whose answers an AnswerSet names, or the "none" row. */
const ExerciseRow& getExerciseForAnswerSet (int answerSet) noexcept;

/** The rows, in ExerciseSchema order. */
const std::array<ExerciseRow, kNumExercises>& getExercises() noexcept;

/** The exercises in the order the state blob writes their stored choices. */
const std::array<int, kNumExercises - 1>& getStoredChoicesOrder() noexcept;
} // namespace lirn
