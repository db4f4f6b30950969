/*
 * Turns the quiz settings into a question: a target channel, an answer, and the value and option
 * pairs sent with it, all read from the exercise and label tables. drawQuestion chooses the target
 * with channelPicker and then the answer with answerPicker, so both pickers' histories carry over
 * from one question to the next. The remaining functions answer the editor's questions about the
 * same tables: how many answers a pad shows and their labels, whether a draw has anything to ask,
 * and what a solo audition sends and to which channel. ExerciseTabChoices decides whose tab
 * choices apply to an exercise or an answer set.
 */
#include "quiz/QuestionDraw.h"

#include "quiz/LabelTables.h"

#include <algorithm>

namespace lirn
{
namespace
{
constexpr int kMaxChannels = 8;
constexpr int kMaxAnswers = 16;
constexpr int kEffectCount = 9; // "No Effect" and the eight effects that change the sound

/** The value of an option whose choices are label tables (delay gain, EQ gain and Q, dynamics
    threshold, attack and release): the one label of a fixed choice, a label drawn with
    uniform (n) for the random choice, 0 for an id outside the group.
*/
float tableOptionValue (int answerSet, int optionId, QuizRandom& random)
{
    const auto table = getOptionTable (answerSet, optionId);
    if (table.isEmpty())
        return 0.0f;
    // The result indexes labels, so uniform's value is clamped into range. With a single label no
    // draw is made and the generator does not advance.
    const int index = table.count > 1 ? std::clamp (random.uniform (table.count), 0, table.count - 1) : 0;
    return static_cast<float> (readLabelValue (table.labels[index]));
}

/** The value of an option whose choices are indices (EQ type, distortion order, bit-depth
    dither): choice k of n - 1 fixed ones sends k, the last (random) one a drawn index, anything
    else 0. The first choice sends 0.
*/
float indexOptionValue (int optionId, int firstId, int choices, QuizRandom& random)
{
    // Ids count up from firstId. With firstId 2001 and choices 3, id 2002 sends 1, 2003 sends 2,
    // 2004 draws 0 to 2, and 2001 or any other id sends 0.
    const int position = optionId - firstId;
    if (position == choices)
        return static_cast<float> (std::clamp (random.uniform (choices), 0, choices - 1));
    if (position > 0 && position < choices)
        return static_cast<float> (position);
    return 0.0f;
}

float answerValue (int answerSet, int scheme, int answer)
{
    return static_cast<float> (readLabelValue (getAnswerLabel (answerSet, scheme, answer)));
}
} // namespace

const TabChoices& ExerciseTabChoices::forExercise (int exercise) const noexcept
{
    return byExercise[(std::size_t) getExercise (exercise).exercise];
}

TabChoices& ExerciseTabChoices::forExercise (int exercise) noexcept
{
    return byExercise[(std::size_t) getExercise (exercise).exercise];
}

const TabChoices& ExerciseTabChoices::forAnswerSet (int answerSet) const noexcept
{
    const auto& row = getExerciseForAnswerSet (answerSet);
    return forExercise (row.ownsTab ? row.exercise : (int) ExerciseSchema::whichEffect);
}

TabChoices& ExerciseTabChoices::forAnswerSet (int answerSet) noexcept
{
    // Reuses the const lookup so that both overloads pick the same tab.
    return const_cast<TabChoices&> (static_cast<const ExerciseTabChoices&> (*this).forAnswerSet (answerSet));
}

ExerciseTabChoices ExerciseTabChoices::fromChoices (const ExerciseChoiceArray& stored) noexcept
{
    ExerciseTabChoices tabs;
    tabs.byExercise = stored;
    return tabs;
}

int getAnswerSetForExercise (int exercise) noexcept
{
    return getExercise (exercise).answerSet;
}

int getAnswerCountForExercise (int exercise, const ExerciseTabChoices& tabs, int slaveCount) noexcept
{
    // The channel exercise counts slaves rather than answers; a negative count gives 0 and a count
    // above 8 gives 8.
    if (exercise == ExerciseSchema::whichChannel)
        return std::clamp (slaveCount, 0, kMaxChannels);

    const int answerSet = getAnswerSetForExercise (exercise);
    if (answerSet == 0)
        return 0;
    return getAnswerCount (answerSet, tabs.forAnswerSet (answerSet).scheme);
}

std::string getButtonName (int exercise, const ExerciseTabChoices& tabs, int index)
{
    const int answerSet = getAnswerSetForExercise (exercise);
    if (answerSet == 0)
        return "Error\n";
    return getAnswerLabel (answerSet, tabs.forAnswerSet (answerSet).scheme, index);
}

bool anyEffectEnabled (const std::array<int, 16>& questionEnabled) noexcept
{
    for (int i = 1; i < kEffectCount; ++i)
        if (questionEnabled[(std::size_t) i] != 0)
            return true;
    return false;
}

const char* findNothingToAsk (const QuestionInputs& in) noexcept
{
    const auto anyOf = [] (const auto& flags, int count)
    {
        // The size bound keeps a count larger than the array, such as 10 slaves against eight
        // channel flags, from reading past its end.
        for (int i = 0; i < count && i < (int) flags.size(); ++i)
            if (flags[(std::size_t) i] != 0)
                return true;
        return false;
    };

    if (in.exercise == ExerciseSchema::whichChannel)
    {
        if (in.slaveCount <= 0)
            return "Error: slaves must be > zero.";
        if (! anyOf (in.channelEnabled, in.slaveCount))
            return "Error: channels must be > zero.";
        if (! anyEffectEnabled (in.questionEnabled))
            return "Error: effects must be > zero.";
        return nullptr;
    }

    const int count = getAnswerCountForExercise (in.exercise, in.tabs, in.slaveCount);
    // A count of 0 means an exercise without answers, which still makes a question, so it is
    // reported as having something to ask.
    if (count == 0 || anyOf (in.questionEnabled, count))
        return nullptr;

    return in.exercise == ExerciseSchema::whichEffect ? "Error: effects must be > zero." : "Error: answers must be > zero.";
}

DrawnQuestion drawQuestion (const QuestionInputs& in, NoRepeatPicker& channelPicker, NoRepeatPicker& answerPicker, QuizRandom& random)
{
    DrawnQuestion q;

    // The cut to 8 matches channelEnabled's eight entries; the picker's 0 .. 7 becomes channel 1
    // .. 8 below.
    const int slaves = std::min (in.slaveCount, kMaxChannels);
    if (slaves <= 0)
        q.targetChannel = 9;
    else
        q.targetChannel = channelPicker.chooseAmongEnabled (in.channelEnabled.data(), slaves, random) + 1;

    q.currentEffect = 0;
    q.currentAnswer = 0;

    auto chooseAnswer = [&] (int count)
    {
        // The cut to 16 keeps the picker within questionEnabled's 16 flags.
        return answerPicker.chooseAmongEnabled (in.questionEnabled.data(), std::min (count, kMaxAnswers), random);
    };

    auto& o = q.options;
    const auto& row = getExercise (in.exercise);
    const int answerSet = row.answerSet;

    if (answerSet == AnswerSet::channels)
    {
        // The target channel must sound different: never "No Effect", and any effect when none
        // is enabled.
        std::array<int, kEffectCount> flags {};
        const bool any = anyEffectEnabled (in.questionEnabled);
        for (int i = 1; i < kEffectCount; ++i)
            flags[(std::size_t) i] = any ? in.questionEnabled[(std::size_t) i] : 1;

        // The copy is indexed like the answer numbers, so the chosen index is the effect number
        // itself, drawn with the same answerPicker history as the other exercises.
        const int a = answerPicker.chooseAmongEnabled (flags.data(), kEffectCount, random);
        q.effectType = a;
        q.currentEffect = a;
        o[0] = { OptionCode::useDifficultyTable, 0.0f };
        return q;
    }

    if (answerSet == AnswerSet::effects)
    {
        const int a = chooseAnswer (kEffectCount);
        q.effectType = a;
        q.currentEffect = a;
        o[0] = { OptionCode::useDifficultyTable, 0.0f };
        return q;
    }

    // With no answer set, q keeps its defaults apart from the target: effect none and every option
    // code 0.
    if (answerSet == 0)
        return q;

    // An exercise of values: the answer in option 1, then the options its table lists, the
    // generator reseeded before each.
    const auto& tab = in.tabs.forAnswerSet (answerSet);
    const int a = chooseAnswer (getAnswerCount (answerSet, tab.scheme));
    q.effectType = row.effectType;
    q.currentAnswer = a;
    if (row.reportsEffect)
        q.currentEffect = row.effectType;

    // Process-id exercises send the core scheme's process id of the answer instead of its label
    // read as a number.
    const float answer = row.answerIsProcessId ? static_cast<float> (getCoreProcessId (tab.scheme, a))
                                               : answerValue (answerSet, tab.scheme, a);
    o[0] = { row.answerCode, answer };

    for (int k = 1; k < 4; ++k)
    {
        const auto& option = row.options[(std::size_t) (k - 1)];
        if (option.draw == OptionDraw::none)
            continue;

        // The seed is the clock second, so options drawn within the same second start from the
        // same seed.
        random.reseedFromClock();
        const int choice = tab[k];
        // Slot k's index ids start at (k + 1) * 1000 + 1: 2001 for slot 1 and 3001 for slot 2.
        const float value = option.draw == OptionDraw::table
                                ? tableOptionValue (answerSet, choice, random)
                                : indexOptionValue (choice, (k + 1) * 1000 + 1, option.choices, random);
        o[(std::size_t) k] = { option.code, value };
    }

    return q;
}

float getSoloValue (int exercise, const ExerciseTabChoices& tabs, int currentAnswer, int index, bool on)
{
    // When the audition is off, or index is 999, the current question's answer is auditioned
    // instead of index.
    const int answer = (on && index != 999) ? index : currentAnswer;

    if (getExercise (exercise).answerIsProcessId)
        return static_cast<float> (getCoreProcessId (tabs.forExercise (exercise).scheme, answer));

    // Reads the same label text the pad button shows, so the value matches the button's wording.
    return static_cast<float> (readLabelValue (getButtonName (exercise, tabs, answer)));
}

int resolveSoloTarget (int targetChannel, int slaveCount, const std::array<int, 8>& channelEnabled) noexcept
{
    const bool disabledChannel = targetChannel >= 1 && targetChannel <= kMaxChannels
                                 && channelEnabled[(std::size_t) (targetChannel - 1)] == 0;
    // A target of 0 or less needs replacing only while slaves exist; without slaves it is returned
    // unchanged.
    const bool noChannelWithSlaves = targetChannel <= 0 && slaveCount > 0;

    if (! disabledChannel && ! noChannelWithSlaves)
        return targetChannel;

    // Falls back to the first enabled channel: flags {0, 0, 1, ...} give 3, and with none enabled
    // the master, 9, is returned.
    for (int k = 0; k < kMaxChannels; ++k)
        if (channelEnabled[(std::size_t) k] != 0)
            return k + 1;
    return 9;
}

int getResultsAnswerSlotCount (int exercise, const ExerciseTabChoices& tabs, int visibleChannelButtons) noexcept
{
    if (exercise == ExerciseSchema::whichChannel)
        return std::clamp (visibleChannelButtons, 0, kMaxChannels);

    const int answerSet = getAnswerSetForExercise (exercise);
    // Without an answer set the record still lists five slots.
    if (answerSet == 0)
        return 5;
    return getAnswerCount (answerSet, tabs.forAnswerSet (answerSet).scheme);
}
} // namespace lirn
