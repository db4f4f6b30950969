#pragma once

#include "common/Codes.h"
#include "quiz/NoRepeatPicker.h"
#include "quiz/QuizRandom.h"
#include "quiz/TabTexts.h"

#include <array>
#include <string>

namespace lirn
{
/** The current choices of every tab that names answers, by exercise: the tabs' own `scheme` and
    option fields (which the processor's stored choices mirror).
*/
struct ExerciseTabChoices
{
    ExerciseChoiceArray byExercise {};

    /** The choices of an exercise's tab (the "none" entry for a number outside 0 to 9). */
    const TabChoices& forExercise (int exercise) const noexcept;
    TabChoices& forExercise (int exercise) noexcept;

    /** The choices of the tab with that AnswerSet code; the effects tab's for a code whose
        exercise has no tab of its own.
    */
    const TabChoices& forAnswerSet (int answerSet) const noexcept;
    TabChoices& forAnswerSet (int answerSet) noexcept;

    /** The choices as the processor stores them. */
    static ExerciseTabChoices fromChoices (const ExerciseChoiceArray& stored) noexcept;
};

/** The AnswerSet of an exercise, from the exercise table; 0 for any other number. */
int getAnswerSetForExercise (int exercise) noexcept;

/** How many answers the exercise's quiz pad shows (the exercise switch's count): exercise 1 the
    slave count, 2 nine, 3, 4, 8 and 9 ten, 5, 6 and 7 by the tab's scheme; 0 otherwise.
*/
int getAnswerCountForExercise (int exercise, const ExerciseTabChoices& tabs, int slaveCount) noexcept;

/** The label of answer index in the current exercise, as the editor's getButtonName gives it:
    exercise 1 "Channel %d\n" of index + 1; exercises 2 to 9 the tab's label with "Error: 1"
    (index beyond the scheme's count, or negative) and "Error: 2" (scheme not the tab's);
    any other exercise "Error\n".
*/
std::string getButtonName (int exercise, const ExerciseTabChoices& tabs, int index);

/** Everything handleNext needs to know. */
struct QuestionInputs
{
    int slaveCount = 0; // N; 0 or less: every question targets the master; more than 8 counts as 8
    std::array<int, 8> channelEnabled { 1, 1, 1, 1, 1, 1, 1, 1 };
    std::array<int, 16> questionEnabled { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
    int exercise = ExerciseSchema::none;
    ExerciseTabChoices tabs;
};

/** An option slot of a question: OptionCode and value; code 0 = none. */
struct OptionPair
{
    int code = 0;
    float value = 0.0f;
};

/** What handleNext decided. */
struct DrawnQuestion
{
    int targetChannel = 9; // 1 to 8, or 9 for the master
    int effectType = FilterType::none;
    int currentEffect = 0; // the answer of exercise 2 (and 1's applied effect)
    int currentAnswer = 0; // the answer of exercises 3 to 9
    std::array<OptionPair, 4> options {};
};

/** Whether any effect that changes the sound (1 to 8, not "No Effect") is enabled. */
bool anyEffectEnabled (const std::array<int, 16>& questionEnabled) noexcept;

/** Why a draw would have nothing to ask, as the window says it, or nullptr when it has something.
    The channel exercise needs slaves ("Error: slaves must be > zero."), a channel that takes part
    ("Error: channels must be > zero.") and an effect that changes the sound ("Error: effects
    must be > zero."); the effect exercise an enabled effect, "No Effect" included ("Error:
    effects must be > zero."); a setting exercise an enabled answer among those its pad shows
    ("Error: answers must be > zero."). An exercise without answers always draws: its question
    stops every effect.
*/
const char* findNothingToAsk (const QuestionInputs& inputs) noexcept;

/** handleNext's decision, without sending anything.

    1. Target: 9 without slaves (channelPicker untouched), else choose among the first N
       channelEnabled entries with channelPicker, plus 1.
    2. By exercise, the answer a chosen with answerPicker among the first R questionEnabled
       entries (R: 9 for exercises 1 and 2; exercise 1 never draws "No Effect" and draws among
       all eight effects when none of them is enabled; 10 for 3, 4, 8, 9, the scheme's count for 5, 6, 7),
       its value read from the label (Error labels read 0; core sends the Nums entry), and the
       option pairs. Before each drawn option the C generator is reseeded with the time in
       seconds; a "Random" option draws its index with uniform (n).
    3. Any other exercise draws no answer and sends effect 0 with no options.
*/
DrawnQuestion drawQuestion (const QuestionInputs& inputs, NoRepeatPicker& channelPicker, NoRepeatPicker& answerPicker, QuizRandom& random = defaultQuizRandom());

/** The value that a solo audition sends in field 13: the label of the auditioned answer read
    as a number (index when on and index is not 999, else currentAnswer); in exercise 6 the
    core scheme's process id of that answer instead (0 beyond the count or for a foreign scheme).
*/
float getSoloValue (int exercise, const ExerciseTabChoices& tabs, int currentAnswer, int index, bool on);

/** The target channel of a solo audition: a target of 1 to 8 whose channel is disabled, or a
    target of 0 or less while there are slaves, becomes the first enabled channel (1 to 8), or 9
    when none is enabled. Any other target (9 included) stays.
*/
int resolveSoloTarget (int targetChannel, int slaveCount, const std::array<int, 8>& channelEnabled) noexcept;

/** The number of answer slots the results record lists (postResults): exercise 1 the channel
    buttons showing (at most 8), 2 nine, 3, 4, 8, 9 ten, 5, 6, 7 by scheme, any other five.
*/
int getResultsAnswerSlotCount (int exercise, const ExerciseTabChoices& tabs, int visibleChannelButtons) noexcept;
} // namespace lirn
