#include "quiz/QuestionDraw.h"

#include "engine/state/QuizState.h"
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
    const int index = table.count > 1 ? std::clamp (random.uniform (table.count), 0, table.count - 1) : 0;
    return static_cast<float> (readLabelValue (table.labels[index]));
}

/** The value of an option whose choices are indices (EQ type, distortion order, bit-depth
    dither): choice k of n - 1 fixed ones sends k, the last (random) one a drawn index, anything
    else 0. The first choice sends 0.
*/
float indexOptionValue (int optionId, int firstId, int choices, QuizRandom& random)
{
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

const TabChoices& ExerciseTabChoices::forAnswerSet (int answerSet) const noexcept
{
    switch (answerSet)
    {
        case AnswerSet::gain:
            return gain;
        case AnswerSet::delay:
            return delay;
        case AnswerSet::equaliser:
            return equaliser;
        case AnswerSet::core:
            return core;
        case AnswerSet::dynamics:
            return dynamics;
        case AnswerSet::distortion:
            return distortion;
        case AnswerSet::bitDepth:
            return bitDepth;
        default:
            return effects;
    }
}

TabChoices& ExerciseTabChoices::forAnswerSet (int answerSet) noexcept
{
    return const_cast<TabChoices&> (static_cast<const ExerciseTabChoices&> (*this).forAnswerSet (answerSet));
}

ExerciseTabChoices ExerciseTabChoices::fromBlocks (const ExerciseBlocks& b) noexcept
{
    ExerciseTabChoices tabs;
    tabs.effects.scheme = b.fxScheme;
    tabs.effects.option2 = b.fxOption2;
    tabs.gain.scheme = b.gainScheme;
    tabs.gain.option2 = b.gainOption2;
    tabs.delay.scheme = b.delayScheme;
    tabs.delay.option2 = b.delayOption2;
    tabs.equaliser = { b.eqScheme, b.eqOption2, b.eqOption3, b.eqOption4 };
    tabs.core.scheme = b.coreScheme;
    tabs.core.option2 = b.coreOption2;
    tabs.dynamics = { b.dynamicsScheme, b.dynamicsOption2, b.dynamicsOption3, b.dynamicsOption4 };
    tabs.distortion.scheme = b.distortionScheme;
    tabs.distortion.option2 = b.distortionOption2;
    tabs.bitDepth.scheme = b.bitScheme;
    tabs.bitDepth.option2 = b.bitOption2;
    return tabs;
}

int getAnswerSetForExercise (int exercise) noexcept
{
    switch (exercise)
    {
        case ExerciseSchema::whichChannel:
            return AnswerSet::channels;
        case ExerciseSchema::whichEffect:
            return AnswerSet::effects;
        case ExerciseSchema::gain:
            return AnswerSet::gain;
        case ExerciseSchema::delayTime:
            return AnswerSet::delay;
        case ExerciseSchema::equaliserFrequency:
            return AnswerSet::equaliser;
        case ExerciseSchema::coreProperties:
            return AnswerSet::core;
        case ExerciseSchema::compressionRatio:
            return AnswerSet::dynamics;
        case ExerciseSchema::distortion:
            return AnswerSet::distortion;
        case ExerciseSchema::bitDepth:
            return AnswerSet::bitDepth;
        default:
            return 0;
    }
}

int getAnswerCountForExercise (int exercise, const ExerciseTabChoices& tabs, int slaveCount) noexcept
{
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

DrawnQuestion drawQuestion (const QuestionInputs& in, NoRepeatPicker& channelPicker, NoRepeatPicker& answerPicker, QuizRandom& random)
{
    DrawnQuestion q;

    const int slaves = std::min (in.slaveCount, kMaxChannels);
    if (slaves <= 0)
        q.targetChannel = 9;
    else
        q.targetChannel = channelPicker.chooseAmongEnabled (in.channelEnabled.data(), slaves, random) + 1;

    q.currentEffect = 0;
    q.currentAnswer = 0;

    auto chooseAnswer = [&] (int count)
    {
        return answerPicker.chooseAmongEnabled (in.questionEnabled.data(), std::min (count, kMaxAnswers), random);
    };

    auto& o = q.options;
    const int answerSet = getAnswerSetForExercise (in.exercise);
    const auto& tab = in.tabs.forAnswerSet (answerSet);

    switch (in.exercise)
    {
        case ExerciseSchema::whichChannel:
        {
            // The target channel must sound different: never "No Effect", and any effect when
            // none is enabled.
            std::array<int, kEffectCount> flags {};
            const bool any = anyEffectEnabled (in.questionEnabled);
            for (int i = 1; i < kEffectCount; ++i)
                flags[(std::size_t) i] = any ? in.questionEnabled[(std::size_t) i] : 1;

            const int a = answerPicker.chooseAmongEnabled (flags.data(), kEffectCount, random);
            q.effectType = a;
            q.currentEffect = a;
            o[0] = { OptionCode::useDifficultyTable, 0.0f };
            break;
        }

        case ExerciseSchema::whichEffect:
        {
            const int a = chooseAnswer (kEffectCount);
            q.effectType = a;
            q.currentEffect = a;
            o[0] = { OptionCode::useDifficultyTable, 0.0f };
            break;
        }

        case ExerciseSchema::gain:
        {
            const int a = chooseAnswer (getAnswerCount (answerSet, tab.scheme));
            q.effectType = FilterType::gain;
            q.currentEffect = FilterType::gain;
            q.currentAnswer = a;
            o[0] = { 1, answerValue (answerSet, tab.scheme, a) };
            break;
        }

        case ExerciseSchema::delayTime:
        {
            const int a = chooseAnswer (getAnswerCount (answerSet, tab.scheme));
            q.effectType = FilterType::delay;
            q.currentAnswer = a;
            o[0] = { 2, answerValue (answerSet, tab.scheme, a) };
            random.reseedFromClock();
            o[1] = { OptionCode::levelInDecibels, tableOptionValue (answerSet, tab.option2, random) };
            break;
        }

        case ExerciseSchema::equaliserFrequency:
        {
            const int a = chooseAnswer (getAnswerCount (answerSet, tab.scheme));
            q.effectType = FilterType::equaliser;
            q.currentAnswer = a;
            o[0] = { 3, answerValue (answerSet, tab.scheme, a) };
            random.reseedFromClock();
            o[1] = { 5, tableOptionValue (answerSet, tab.option2, random) };
            random.reseedFromClock();
            o[2] = { 4, tableOptionValue (answerSet, tab.option3, random) };
            random.reseedFromClock();
            o[3] = { 6, indexOptionValue (tab.option4, TabSettingId::firstOption4, 3, random) };
            break;
        }

        case ExerciseSchema::coreProperties:
        {
            const int a = chooseAnswer (getAnswerCount (answerSet, tab.scheme));
            q.effectType = FilterType::coreOperation;
            q.currentAnswer = a;
            o[0] = { OptionCode::useDifficultyTable, static_cast<float> (getCoreProcessId (tab.scheme, a)) };
            break;
        }

        case ExerciseSchema::compressionRatio:
        {
            const int a = chooseAnswer (getAnswerCount (answerSet, tab.scheme));
            q.effectType = FilterType::compression;
            q.currentAnswer = a;
            o[0] = { 7, answerValue (answerSet, tab.scheme, a) };
            random.reseedFromClock();
            o[1] = { 8, tableOptionValue (answerSet, tab.option2, random) };
            random.reseedFromClock();
            o[2] = { 9, tableOptionValue (answerSet, tab.option3, random) };
            random.reseedFromClock();
            o[3] = { 10, tableOptionValue (answerSet, tab.option4, random) };
            break;
        }

        case ExerciseSchema::distortion:
        {
            const int a = chooseAnswer (getAnswerCount (answerSet, tab.scheme));
            q.effectType = FilterType::distortion;
            q.currentAnswer = a;
            o[0] = { 5, answerValue (answerSet, tab.scheme, a) };
            random.reseedFromClock();
            o[1] = { 5, indexOptionValue (tab.option2, TabSettingId::firstOption2, 2, random) };
            break;
        }

        case ExerciseSchema::bitDepth:
        {
            const int a = chooseAnswer (getAnswerCount (answerSet, tab.scheme));
            q.effectType = FilterType::bitDepth;
            q.currentAnswer = a;
            o[0] = { 11, answerValue (answerSet, tab.scheme, a) };
            random.reseedFromClock();
            o[1] = { 11, indexOptionValue (tab.option2, TabSettingId::firstOption2, 2, random) };
            break;
        }

        default:
            break;
    }

    return q;
}

float getSoloValue (int exercise, const ExerciseTabChoices& tabs, int currentAnswer, int index, bool on)
{
    const int answer = (on && index != 999) ? index : currentAnswer;

    if (exercise == ExerciseSchema::coreProperties)
        return static_cast<float> (getCoreProcessId (tabs.core.scheme, answer));

    return static_cast<float> (readLabelValue (getButtonName (exercise, tabs, answer)));
}

int resolveSoloTarget (int targetChannel, int slaveCount, const std::array<int, 8>& channelEnabled) noexcept
{
    const bool disabledChannel = targetChannel >= 1 && targetChannel <= kMaxChannels
                                 && channelEnabled[(std::size_t) (targetChannel - 1)] == 0;
    const bool noChannelWithSlaves = targetChannel <= 0 && slaveCount > 0;

    if (! disabledChannel && ! noChannelWithSlaves)
        return targetChannel;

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
    if (answerSet == 0)
        return 5;
    return getAnswerCount (answerSet, tabs.forAnswerSet (answerSet).scheme);
}
} // namespace lirn
