/*
 * Drives drawQuestion with a scripted random source, so every raw draw and uniform pick is fed in
 * and every rand, srand and uniform call is recorded in order for checking. Alongside the draw it
 * tests the helpers used around it: the nothing-to-ask check, button names, answer counts, solo
 * values and targets, and reading tab choices from the processor's state blocks. Most tests build
 * QuestionInputs, fresh pickers and a loaded ScriptedRandom for each case, then compare the drawn
 * question and the recorded calls. The test that draws four questions reuses one pair of pickers.
 */
#include "quiz/QuestionDraw.h"

#include "ScriptedRandom.h"
#include "engine/state/QuizState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lirn;
using lirntest::ScriptedRandom;

namespace
{
/** The editor's pickers as its construction makes them. */
struct Pickers
{
    // Channel picker over 8 and answer picker over 16. drawQuestion resets their range: the
    // one-slave test expects 1, and the scheme test expects 10 or 16. A second argument of 0 is
    // used elsewhere when a test wants no refusals.
    NoRepeatPicker channel = NoRepeatPicker::make (8, 2);
    NoRepeatPicker answer = NoRepeatPicker::make (16, 3);
};

// Prints all four option slots, default ones included, so unused slots take part in the
// comparison. std::to_string prints floats with six decimals, so 0.67f compares as text rather
// than as an exact float.
std::string pairsText (const DrawnQuestion& q)
{
    std::string text;
    for (const auto& p : q.options)
        text += "(" + std::to_string (p.code) + ", " + std::to_string (p.value) + ")";
    return text;
}

std::string pairsText (std::vector<OptionPair> pairs)
{
    // resize pads a shorter expected list with default pairs, so a case that lists fewer pairs
    // requires the remaining slots to be default. It also cuts a longer list down to four.
    pairs.resize (4);
    DrawnQuestion q;
    for (std::size_t i = 0; i < 4; ++i)
        q.options[i] = pairs[i];
    return pairsText (q);
}

int countCalls (const ScriptedRandom& random, const std::string& prefix)
{
    int n = 0;
    for (const auto& call : random.calls)
        if (call.rfind (prefix, 0) == 0)
            ++n;
    return n;
}
} // namespace

TEST (QuestionDraw, EachExerciseDrawsItsAnswerAndOptions)
{
    // One row per exercise setup. rands and uniforms are fed to the scripted source in order.
    // effect through pairs describe the expected question, uniformCalls lists the expected uniform
    // calls as text, and reseeds is the expected number of srand calls.
    struct Case
    {
        const char* what;
        int exercise;
        TabChoices choices; // the exercise's own tab
        std::vector<int> rands, uniforms;
        int effect, currentEffect, currentAnswer;
        std::vector<OptionPair> pairs;
        std::vector<std::string> uniformCalls;
        int reseeds;
    };

    // Raw draws are reduced by the answer range. 'effects are drawn from nine' feeds 12 and
    // expects 3 (12 mod 9). 'core D' feeds 29 into fifteen answers and expects 14, and 'EQ A'
    // feeds 25 into ten and expects 5. Only the channel and effect exercises set currentEffect;
    // the others leave it 0 and record the answer in currentAnswer.
    const Case cases[] = {
        { "channel exercise applies a drawn effect", 1, {}, { 5 }, {}, 5, 5, 0, { { 34, 0 } }, {}, 0 },
        { "effect exercise", 2, {}, { 7 }, {}, 7, 7, 0, { { 34, 0 } }, {}, 0 },
        { "effects are drawn from nine", 2, {}, { 12 }, {}, 3, 3, 0, { { 34, 0 } }, {}, 0 },
        { "gain B", 3, { 1002 }, { 4 }, {}, 2, 2, 4, { { 1, -12 } }, {}, 0 },
        { "gain A reads +1", 3, { 1001 }, { 10 }, {}, 2, 2, 0, { { 1, 1 } }, {}, 0 },
        { "gain outside the schemes sends 0", 3, { 1007 }, { 3 }, {}, 2, 2, 3, { { 1, 0 } }, {}, 0 },
        { "delay D random gain", 4, { 1004, 2003 }, { 3 }, { 2 }, 1, 0, 3, { { 2, 30 }, { 1, -6 } }, { "uniform 3" }, 1 },
        { "delay A fixed gain", 4, { 1001, 2001 }, { 9 }, {}, 1, 0, 9, { { 2, 256 }, { 1, -3 } }, {}, 1 },
        { "delay B -6", 4, { 1002, 2002 }, { 1 }, {}, 1, 0, 1, { { 2, 3 }, { 1, -6 } }, {}, 1 },
        { "delay gain outside the group", 4, { 1003, 2009 }, { 2 }, {}, 1, 0, 2, { { 2, 10 }, { 1, 0 } }, {}, 1 },
        { "EQ C all random", 5, { 1003, 2004, 3006, 4004 }, { 15 }, { 1, 0, 2 }, 9, 0, 15, { { 3, 1000 }, { 5, -10 }, { 4, 0.67f }, { 6, 2 } }, { "uniform 2", "uniform 5", "uniform 3" }, 3 },
        { "EQ A fixed options", 5, { 1001, 2003, 3004, 4002 }, { 25 }, {}, 9, 0, 5, { { 3, 1000 }, { 5, 12 }, { 4, 2.0f }, { 6, 1 } }, {}, 3 },
        { "EQ B other fixed options", 5, { 1002, 2002, 3001, 4003 }, { 3 }, {}, 9, 0, 3, { { 3, 700 }, { 5, -10 }, { 4, 3.16f }, { 6, 2 } }, {}, 3 },
        { "EQ Peak and random Q", 5, { 1005, 2001, 3006, 4001 }, { 1 }, { 4 }, 9, 0, 1, { { 3, 400 }, { 5, 10 }, { 4, 5.0f }, { 6, 0 } }, { "uniform 5" }, 3 },
        { "EQ options outside their groups", 5, { 1002, 2000, 3007, 4005 }, { 2 }, {}, 9, 0, 2, { { 3, 500 }, { 5, 0 }, { 4, 0 }, { 6, 0 } }, {}, 3 },
        { "EQ C reads 31.5", 5, { 1003, 2001, 3001, 4001 }, { 16 }, {}, 9, 0, 0, { { 3, 31.5f }, { 5, 10 }, { 4, 3.16f }, { 6, 0 } }, {}, 3 },
        { "core B Gain", 6, { 1002 }, { 1 }, {}, 10, 0, 1, { { 34, 9 } }, {}, 0 },
        { "core C Comb Filter", 6, { 1003 }, { 5 }, {}, 10, 0, 5, { { 34, 11 } }, {}, 0 },
        { "core D draws from fifteen", 6, { 1004 }, { 29 }, {}, 10, 0, 14, { { 34, 14 } }, {}, 0 },
        { "core outside the schemes draws from ten, sends 0", 6, { 1005 }, { 17 }, {}, 10, 0, 7, { { 34, 0 } }, {}, 0 },
        { "dynamics B all random", 7, { 1002, 2004, 3004, 4004 }, { 7 }, { 1, 2, 0 }, 8, 0, 3, { { 7, 12 }, { 8, -18 }, { 9, 1000 }, { 10, 50 } }, { "uniform 3", "uniform 3", "uniform 3" }, 3 },
        { "dynamics C fixed", 7, { 1003, 2003, 3002, 4002 }, { 4 }, {}, 8, 0, 4, { { 7, 4.25f }, { 8, -24 }, { 9, 500 }, { 10, 200 } }, {}, 3 },
        { "dynamics outside everything", 7, { 1009, 2005, 3005, 4005 }, { 12 }, {}, 8, 0, 12, { { 7, 0 }, { 8, 0 }, { 9, 0 }, { 10, 0 } }, {}, 3 },
        { "distortion C random order", 8, { 1003, 2003 }, { 6 }, { 1 }, 5, 0, 6, { { 5, 7 }, { 5, 1 } }, { "uniform 2" }, 1 },
        { "distortion odd", 8, { 1001, 2002 }, { 9 }, {}, 5, 0, 9, { { 5, 10 }, { 5, 1 } }, {}, 1 },
        { "distortion even", 8, { 1002, 2001 }, { 1 }, {}, 5, 0, 1, { { 5, 2 }, { 5, 0 } }, {}, 1 },
        { "bit depth B random dither", 9, { 1002, 2003 }, { 2 }, { 1 }, 11, 0, 2, { { 11, 8 }, { 11, 1 } }, { "uniform 2" }, 1 },
        { "bit depth A dither on", 9, { 1001, 2002 }, { 3 }, {}, 11, 0, 3, { { 11, 9 }, { 11, 1 } }, {}, 1 },
        { "bit depth dither outside the group", 9, { 1003, 2004 }, { 3 }, {}, 11, 0, 3, { { 11, 6 }, { 11, 0 } }, {}, 1 },
        { "no exercise sends effect 0 and no options", 0, {}, {}, {}, 0, 0, 0, {}, {}, 0 },
        { "an unknown exercise likewise", 10, {}, {}, {}, 0, 0, 0, {}, {}, 0 },
    };

    for (const auto& c : cases)
    {
        QuestionInputs in;
        in.exercise = c.exercise;
        // With no slaves the target is always the master, 9, and no raw draw is spent on the
        // channel. So randCalls must equal the answer draws alone.
        in.slaveCount = 0;
        // The case's choices go into the tab of the exercise's own answer set; every other tab
        // stays default.
        in.tabs.forAnswerSet (getAnswerSetForExercise (c.exercise)) = c.choices;

        Pickers pickers;
        // An answer history that refuses nothing the cases draw, so each case's first draw stands.
        pickers.answer.history[0] = 99;

        ScriptedRandom random;
        random.rands.assign (c.rands.begin(), c.rands.end());
        random.uniforms.assign (c.uniforms.begin(), c.uniforms.end());
        // The reseed value is checked below as the argument of every srand call.
        random.now = 1700000123;

        const auto q = drawQuestion (in, pickers.channel, pickers.answer, random);

        EXPECT_EQ (q.targetChannel, 9) << c.what;
        EXPECT_EQ (q.effectType, c.effect) << c.what;
        EXPECT_EQ (q.currentEffect, c.currentEffect) << c.what;
        EXPECT_EQ (q.currentAnswer, c.currentAnswer) << c.what;
        // Pairs are compared as text so that a mismatch prints all four slots at once.
        EXPECT_EQ (pairsText (q), pairsText (c.pairs)) << c.what;
        EXPECT_EQ (random.randCalls, (int) c.rands.size()) << c.what;
        EXPECT_EQ (countCalls (random, "srand 1700000123"), c.reseeds) << c.what;
        // Both counts must equal reseeds, so every reseed uses the current time. The count is
        // fixed per exercise: one for delay, distortion and bit depth and three for EQ and
        // dynamics, whether or not options are random. Channel, effect, gain and core never
        // reseed.
        EXPECT_EQ (countCalls (random, "srand"), c.reseeds) << c.what;

        std::vector<std::string> uniformCalls;
        for (const auto& call : random.calls)
            if (call.rfind ("uniform", 0) == 0)
                uniformCalls.push_back (call);
        // Uniform calls must match in order and in argument, e.g. 2, 5, 3 for the three random EQ
        // options.
        EXPECT_EQ (uniformCalls, c.uniformCalls) << c.what;
    }
}

TEST (QuestionDraw, TheGeneratorIsReseededBeforeEachDrawnOptionAfterTheDraws)
{
    QuestionInputs in;
    in.exercise = ExerciseSchema::equaliserFrequency;
    in.slaveCount = 2;
    // With scheme 1003 the answers number sixteen, so the second raw draw of 7 stands as answer 7.
    in.tabs.forExercise (ExerciseSchema::equaliserFrequency) = { 1003, 2004, 3006, 4004 };

    Pickers pickers;
    ScriptedRandom random;
    random.now = 55;
    // The first draw, 1, picks the channel: 1 mod 2 slaves plus one gives channel 2. The second
    // draw, 7, is the answer.
    random.rands = { 1, 7 };
    random.uniforms = { 0, 0, 0 };

    const auto q = drawQuestion (in, pickers.channel, pickers.answer, random);

    EXPECT_EQ (q.targetChannel, 2);
    EXPECT_EQ (q.currentAnswer, 7);
    // Both raw draws come first, then each random option is preceded by its own reseed with the
    // current time.
    EXPECT_EQ (random.calls, (std::vector<std::string> { "rand", "rand", "srand 55", "uniform 2", "srand 55", "uniform 5", "srand 55", "uniform 3" }));
}

TEST (QuestionDraw, TheChannelExercisePlaysOnlyEffectsThatChangeTheSound)
{
    // Brace initialisation zeroes the remaining elements, so onlyNoEffect enables index 0 alone
    // and noEffectAndThree enables indexes 0 and 3.
    const std::array<int, 16> all { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
    const std::array<int, 16> onlyNoEffect { 1 };
    const std::array<int, 16> nothing {};
    const std::array<int, 16> noEffectAndThree { 1, 0, 0, 1 };

    // Effects are drawn from nine, with 0 as No Effect. In the first case 9 reduces to 0 and is
    // drawn again, then 4 stands. With one enabled effect it is returned whatever the draw (0
    // gives 3). With none of 1 to 8 enabled, any of the eight is accepted, but No Effect is still
    // redrawn (18 reduces to 0, then 8 stands).
    const struct
    {
        const char* what;
        int exercise;
        std::array<int, 16> enabled;
        std::vector<int> rands;
        int effect, draws;
    } cases[] = {
        { "No Effect is drawn again", 1, all, { 9, 4 }, 4, 2 },
        { "the only enabled effect", 1, noEffectAndThree, { 0 }, 3, 1 },
        { "only No Effect enabled: any of the eight", 1, onlyNoEffect, { 0, 6 }, 6, 2 },
        { "nothing enabled: any of the eight", 1, nothing, { 18, 8 }, 8, 2 },
        { "the effect exercise still asks No Effect", 2, all, { 9 }, 0, 1 },
    };

    for (const auto& c : cases)
    {
        QuestionInputs in;
        in.exercise = c.exercise;
        in.questionEnabled = c.enabled;

        Pickers pickers;
        pickers.answer.history[0] = 99; // refuses nothing the cases draw

        ScriptedRandom random;
        random.rands.assign (c.rands.begin(), c.rands.end());

        const auto q = drawQuestion (in, pickers.channel, pickers.answer, random);
        EXPECT_EQ (q.effectType, c.effect) << c.what;
        EXPECT_EQ (q.currentEffect, c.effect) << c.what;
        // draws counts the redraws too, so a loop that accepted No Effect for the channel exercise
        // would show one draw fewer.
        EXPECT_EQ (random.randCalls, c.draws) << c.what;
    }

    // Only indexes 1 to 8 count. Index 0, which is No Effect, and index 9 are ignored.
    EXPECT_TRUE (anyEffectEnabled (all));
    EXPECT_TRUE (anyEffectEnabled (noEffectAndThree));
    EXPECT_FALSE (anyEffectEnabled (onlyNoEffect));
    EXPECT_FALSE (anyEffectEnabled (nothing));
    const std::array<int, 16> beyondTheEffects { 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 };
    EXPECT_FALSE (anyEffectEnabled (beyondTheEffects));
}

// A draw with nothing the teacher lets it ask asks nothing, and says why.
TEST (QuestionDraw, NothingToAskWhenNoAnswerCanBeAsked)
{
    const std::array<int, 16> all { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
    const std::array<int, 16> nothing {};
    const std::array<int, 16> onlyNoEffect { 1 };
    const std::array<int, 16> onlyTheTwelfth { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 };
    const std::array<int, 16> onlyTheSixteenth { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 };
    const std::array<int, 8> noChannel {};
    const std::array<int, 8> onlyTheFourth { 0, 0, 0, 1 };
    const std::array<int, 8> allChannels { 1, 1, 1, 1, 1, 1, 1, 1 };

    // why holds the exact message expected, or nullptr when something can be asked.
    const struct
    {
        const char* what;
        int exercise, slaves, eqScheme;
        std::array<int, 8> channels;
        std::array<int, 16> answers;
        const char* why; // nullptr: something to ask
    } cases[] = {
        { "channels: all ticked", 1, 3, 1001, allChannels, all, nullptr },
        { "channels: no slaves", 1, 0, 1001, allChannels, all, "Error: slaves must be > zero." },
        { "channels: none ticked", 1, 3, 1001, noChannel, all, "Error: channels must be > zero." },
        { "channels: only one beyond the slaves", 1, 3, 1001, onlyTheFourth, all, "Error: channels must be > zero." },
        { "channels: only No Effect", 1, 3, 1001, allChannels, onlyNoEffect, "Error: effects must be > zero." },
        { "effects: only No Effect", 2, 0, 1001, noChannel, onlyNoEffect, nullptr },
        { "effects: none ticked", 2, 3, 1001, allChannels, nothing, "Error: effects must be > zero." },
        { "effects: only one beyond the nine", 2, 3, 1001, allChannels, onlyTheTwelfth, "Error: effects must be > zero." },
        { "gain: none ticked", 3, 0, 1001, noChannel, nothing, "Error: answers must be > zero." },
        { "gain: only one beyond the ten", 3, 0, 1001, noChannel, onlyTheTwelfth, "Error: answers must be > zero." },
        { "EQ of ten: only the sixteenth", 5, 0, 1001, noChannel, onlyTheSixteenth, "Error: answers must be > zero." },
        { "EQ of sixteen: only the sixteenth", 5, 0, 1003, noChannel, onlyTheSixteenth, nullptr },
        { "no exercise: stops every effect", 0, 0, 1001, noChannel, nothing, nullptr },
    };

    // A channel exercise needs slaves and an enabled channel within the first slaveCount; channel
    // 4 alone fails with three slaves. It also needs an effect other than No Effect. The effect
    // exercise accepts No Effect alone. The sixteenth EQ answer is enough under scheme 1003 but
    // not under 1001.
    for (const auto& c : cases)
    {
        QuestionInputs in;
        in.exercise = c.exercise;
        in.slaveCount = c.slaves;
        in.channelEnabled = c.channels;
        in.questionEnabled = c.answers;
        in.tabs.forExercise (ExerciseSchema::equaliserFrequency).scheme = c.eqScheme;
        // Gain is pinned to scheme 1001 so its cases are judged against ten answers.
        in.tabs.forExercise (ExerciseSchema::gain).scheme = 1001;

        const char* why = findNothingToAsk (in);
        // A null result maps to a placeholder, so both outcomes compare as strings and raw
        // pointers are never compared.
        EXPECT_EQ (std::string (why != nullptr ? why : "(something)"), std::string (c.why != nullptr ? c.why : "(something)")) << c.what;
    }
}

TEST (QuestionDraw, TargetChannelAmongTheEnabledChannels)
{
    const struct
    {
        const char* what;
        int slaves;
        std::array<int, 8> enabled;
        std::vector<int> rands;
        int expected, draws;
    } cases[] = {
        { "no slaves: the master, no draw", 0, { 1, 1, 1, 1, 1, 1, 1, 1 }, {}, 9, 0 },
        { "a negative count is none", -999, { 1, 1, 1, 1, 1, 1, 1, 1 }, {}, 9, 0 },
        { "drawn among the slaves", 4, { 1, 1, 1, 1, 1, 1, 1, 1 }, { 6 }, 3, 1 },
        { "disabled channels are drawn again", 4, { 1, 0, 1, 1, 1, 1, 1, 1 }, { 1, 2 }, 3, 2 },
        { "a single enabled channel", 4, { 0, 0, 1, 0, 1, 1, 1, 1 }, { 1 }, 3, 1 },
        { "none enabled: the raw draw", 3, { 0, 0, 0, 1, 1, 1, 1, 1 }, { 2 }, 3, 1 },
        { "more than eight slaves count as eight", 12, { 1, 1, 1, 1, 1, 1, 1, 1 }, { 15 }, 8, 1 },
    };

    // Channels are the raw draw mod slaveCount plus one: 6 with four slaves gives 3, and 15 with
    // twelve slaves counted as eight gives 8. A draw of a disabled channel is repeated (1 gives
    // disabled channel 2, then 2 gives 3). A lone enabled channel is returned after one draw. When
    // no slave is enabled, the first raw draw stands.
    for (const auto& c : cases)
    {
        QuestionInputs in;
        // With no exercise there is no answer draw, so randCalls counts channel draws only.
        in.exercise = ExerciseSchema::none; // no answer draw
        in.slaveCount = c.slaves;
        in.channelEnabled = c.enabled;

        Pickers pickers;
        ScriptedRandom random;
        random.rands.assign (c.rands.begin(), c.rands.end());

        const auto q = drawQuestion (in, pickers.channel, pickers.answer, random);
        EXPECT_EQ (q.targetChannel, c.expected) << c.what;
        EXPECT_EQ (random.randCalls, c.draws) << c.what;
    }
}

TEST (QuestionDraw, WithOneSlaveTheFirstChannelComesAfterFortyNineDraws)
{
    QuestionInputs in;
    in.slaveCount = 1;
    Pickers pickers;
    ScriptedRandom random;

    // No rands are fed. The draw makes 49 raw calls in total and lands on channel 1.
    EXPECT_EQ (drawQuestion (in, pickers.channel, pickers.answer, random).targetChannel, 1);
    EXPECT_EQ (random.randCalls, 49);
    // The channel picker's range follows the slave count, here 1.
    EXPECT_EQ (pickers.channel.range, 1);
}

TEST (QuestionDraw, TheAnswerCountFollowsTheScheme)
{
    // Only answer 12 enabled: within sixteen answers it is the single enabled one; within ten
    // nothing is enabled and the raw draw stands.
    QuestionInputs in;
    in.exercise = ExerciseSchema::equaliserFrequency;
    in.questionEnabled = {};
    in.questionEnabled[12] = 1;

    // Raw 13 reduces to 3 within ten answers, where answer 12 lies outside and the raw draw
    // stands. Within sixteen, answer 12 is the single enabled one and is returned.
    for (const auto& [scheme, expected] : { std::pair { 1001, 3 }, std::pair { 1002, 3 }, std::pair { 1003, 12 }, std::pair { 1004, 12 }, std::pair { 1005, 12 }, std::pair { 1006, 3 } })
    {
        in.tabs.forExercise (ExerciseSchema::equaliserFrequency).scheme = scheme;
        Pickers pickers;
        ScriptedRandom random;
        random.rands = { 13 };
        EXPECT_EQ (drawQuestion (in, pickers.channel, pickers.answer, random).currentAnswer, expected) << scheme;
        // Schemes 1003 to 1005 give sixteen answers; the other schemes here give ten.
        EXPECT_EQ (pickers.answer.range, scheme >= 1003 && scheme <= 1005 ? 16 : 10) << scheme;
    }

    // The picker range after a draw depends on both exercise and scheme: core gives 6 for 1001 to
    // 1003, 15 for 1004 and 10 for the unlisted 1000. Dynamics ranges from 4 to 6, or 16 under
    // 1005.
    const struct
    {
        int exercise, scheme, range;
    } ranges[] = {
        { 1, 1001, 9 },
        { 2, 1001, 9 },
        { 3, 1001, 10 },
        { 4, 1004, 10 },
        { 6, 1001, 6 },
        { 6, 1002, 6 },
        { 6, 1003, 6 },
        { 6, 1004, 15 },
        { 6, 1000, 10 },
        { 7, 1001, 5 },
        { 7, 1002, 4 },
        { 7, 1003, 6 },
        { 7, 1004, 5 },
        { 7, 1005, 16 },
        { 8, 1002, 10 },
        { 9, 1003, 10 },
    };
    for (const auto& r : ranges)
    {
        QuestionInputs draw;
        draw.exercise = r.exercise;
        draw.tabs.forAnswerSet (getAnswerSetForExercise (r.exercise)).scheme = r.scheme;
        Pickers pickers;
        ScriptedRandom random;
        drawQuestion (draw, pickers.channel, pickers.answer, random);
        EXPECT_EQ (pickers.answer.range, r.range) << r.exercise << " " << r.scheme;
    }
}

TEST (QuestionDraw, TwoQuestionsInOneSecondRepeatTheirDraws)
{
    // The reseed after each delay question puts the C generator back where it was, so the next
    // question in the same second draws the same raw values.
    lirntest::LcgRandom random (99);
    random.now = 1000;

    QuestionInputs in;
    in.exercise = ExerciseSchema::delayTime;
    in.tabs.forExercise (ExerciseSchema::delayTime) = { 1001, 2001 };

    NoRepeatPicker answer = NoRepeatPicker::make (16, 0); // no refusals: the raw draws show
    NoRepeatPicker channel = NoRepeatPicker::make (8, 2);

    // The first question starts from the generator's own state; only the second and later start
    // from the reseed at 1000.
    drawQuestion (in, channel, answer, random);
    const int second = drawQuestion (in, channel, answer, random).currentAnswer;
    const int third = drawQuestion (in, channel, answer, random).currentAnswer;
    EXPECT_EQ (second, third);

    // The draws come before the reseed: a question in the next second still starts from the
    // previous second's seed.
    random.now = 1001;
    EXPECT_EQ (drawQuestion (in, channel, answer, random).currentAnswer, second);
}

TEST (QuestionDraw, ButtonNames)
{
    // tabs holds recognised schemes.
    ExerciseTabChoices tabs;
    tabs.forExercise (ExerciseSchema::gain).scheme = 1001;
    tabs.forExercise (ExerciseSchema::equaliserFrequency).scheme = 1003;
    tabs.forExercise (ExerciseSchema::coreProperties).scheme = 1002;
    tabs.forExercise (ExerciseSchema::compressionRatio).scheme = 1002;
    tabs.forExercise (ExerciseSchema::bitDepth).scheme = 1003;

    // foreign puts every exercise except the channel one on a scheme these tests treat as
    // unrecognised.
    ExerciseTabChoices foreign;
    foreign.forExercise (ExerciseSchema::whichEffect).scheme = 1002;
    foreign.forExercise (ExerciseSchema::gain).scheme = 1004;
    foreign.forExercise (ExerciseSchema::delayTime).scheme = 1005;
    foreign.forExercise (ExerciseSchema::equaliserFrequency).scheme = 1006;
    foreign.forExercise (ExerciseSchema::coreProperties).scheme = 1005;
    foreign.forExercise (ExerciseSchema::compressionRatio).scheme = 1005;
    foreign.forExercise (ExerciseSchema::distortion).scheme = 1004;
    foreign.forExercise (ExerciseSchema::bitDepth).scheme = 1000;

    const struct
    {
        int exercise;
        const ExerciseTabChoices* tabs;
        int index;
        const char* expected;
    } cases[] = {
        { 1, &tabs, 0, "Channel 1\n" },
        { 1, &tabs, 7, "Channel 8\n" },
        { 2, &tabs, 0, "No Effect" },
        { 2, &tabs, 8, "Compression" },
        { 2, &tabs, 9, "Error: 1" },
        { 2, &foreign, 0, "Error: 2" },
        { 3, &tabs, 0, "+1" },
        { 3, &tabs, 9, "-50" },
        { 3, &tabs, 10, "Error: 1" },
        { 3, &tabs, -1, "Error: 1" },
        { 3, &foreign, 9, "Error: 2" },
        { 4, &tabs, 9, "256" },
        { 4, &foreign, 0, "Error: 2" },
        { 5, &tabs, 15, "1000" },
        { 5, &tabs, 16, "Error: 1" },
        { 5, &foreign, 9, "Error: 2" },
        { 5, &foreign, 10, "Error: 1" },
        { 6, &tabs, 5, "Distortion" },
        { 6, &tabs, 6, "Error: 1" },
        { 6, &foreign, 9, "Error: 2" },
        { 7, &tabs, 3, "12" },
        { 7, &tabs, 4, "Error: 1" },
        { 7, &foreign, 15, "Error: 2" },
        { 8, &tabs, 9, "10" },
        { 8, &foreign, 0, "Error: 2" },
        { 9, &tabs, 0, "3" },
        { 9, &foreign, 0, "Error: 2" },
        { 0, &tabs, 0, "Error\n" },
        { 10, &tabs, 0, "Error\n" },
        { -1, &tabs, 0, "Error\n" },
    };

    // Out-of-range indexes read 'Error: 1', and in-range indexes under an unrecognised scheme read
    // 'Error: 2'. EQ under scheme 1006 gives 'Error: 2' at index 9 but 'Error: 1' at 10, so an
    // index past the answer count reports 'Error: 1' even under a foreign scheme. Channel names
    // and the unknown-exercise label end in a newline.
    for (const auto& c : cases)
        EXPECT_EQ (getButtonName (c.exercise, *c.tabs, c.index), c.expected) << c.exercise << " " << c.index;
}

TEST (QuestionDraw, AnswerCountsOfTheExerciseSwitchAndTheResults)
{
    ExerciseTabChoices tabs;
    tabs.forExercise (ExerciseSchema::equaliserFrequency).scheme = 1004;
    tabs.forExercise (ExerciseSchema::coreProperties).scheme = 1004;
    tabs.forExercise (ExerciseSchema::compressionRatio).scheme = 1003;

    // The channel exercise returns its third argument capped at 8: 11 gives 8. The others depend
    // on exercise and scheme, and no exercise gives 0.
    EXPECT_EQ (getAnswerCountForExercise (1, tabs, 5), 5);
    EXPECT_EQ (getAnswerCountForExercise (1, tabs, 11), 8);
    EXPECT_EQ (getAnswerCountForExercise (2, tabs, 5), 9);
    EXPECT_EQ (getAnswerCountForExercise (3, tabs, 5), 10);
    EXPECT_EQ (getAnswerCountForExercise (5, tabs, 5), 16);
    EXPECT_EQ (getAnswerCountForExercise (6, tabs, 5), 15);
    EXPECT_EQ (getAnswerCountForExercise (7, tabs, 5), 6);
    EXPECT_EQ (getAnswerCountForExercise (0, tabs, 5), 0);

    // Result slots differ from answer counts for unknown exercises: exercises 0 and 12 give 5
    // here, where the answer count gives 0. Bit depth gives 10 whatever the third argument.
    EXPECT_EQ (getResultsAnswerSlotCount (1, tabs, 3), 3);
    EXPECT_EQ (getResultsAnswerSlotCount (1, tabs, 0), 0);
    EXPECT_EQ (getResultsAnswerSlotCount (2, tabs, 3), 9);
    EXPECT_EQ (getResultsAnswerSlotCount (9, tabs, 3), 10);
    EXPECT_EQ (getResultsAnswerSlotCount (5, tabs, 3), 16);
    EXPECT_EQ (getResultsAnswerSlotCount (0, tabs, 3), 5);
    EXPECT_EQ (getResultsAnswerSlotCount (12, tabs, 3), 5);
}

TEST (QuestionDraw, SoloValues)
{
    ExerciseTabChoices tabs;
    tabs.forExercise (ExerciseSchema::gain).scheme = 1001;
    tabs.forExercise (ExerciseSchema::equaliserFrequency).scheme = 1003;
    tabs.forExercise (ExerciseSchema::coreProperties).scheme = 1002;

    // With solo off, the value comes from currentAnswer, not the index (answer 0 reads 1.0f,
    // answer 2 reads -1.0f). With solo on, it comes from the pressed index. Labels that are names
    // or errors read 0. EXPECT_FLOAT_EQ allows a few ULPs of difference.
    const struct
    {
        const char* what;
        int exercise, currentAnswer, index;
        bool on;
        float expected;
    } cases[] = {
        { "Solo off restores the current answer", 3, 0, 999, false, 1.0f },
        { "an audition takes the pressed answer", 3, 0, 4, true, -6.0f },
        { "index off falls back to the current answer", 3, 2, 4, false, -1.0f },
        { "EQ", 5, 0, 0, true, 31.5f },
        { "core sends the process id", 6, 0, 1, true, 9.0f },
        { "core beyond the scheme sends 0", 6, 0, 7, true, 0.0f },
        { "effect names read 0", 2, 0, 3, true, 0.0f },
        { "channel names read 0", 1, 0, 3, true, 0.0f },
        { "Error labels read 0", 3, 0, 12, true, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (getSoloValue (c.exercise, tabs, c.currentAnswer, c.index, c.on), c.expected) << c.what;
}

TEST (QuestionDraw, SoloTargets)
{
    const struct
    {
        const char* what;
        int target, slaves;
        std::array<int, 8> enabled;
        int expected;
    } cases[] = {
        { "an enabled channel stays", 5, 6, { 1, 1, 1, 1, 1, 1, 1, 1 }, 5 },
        { "a disabled channel moves to the first enabled", 3, 4, { 0, 1, 0, 1, 1, 1, 1, 1 }, 2 },
        { "no target while there are slaves", 0, 2, { 0, 0, 1, 1, 1, 1, 1, 1 }, 3 },
        { "no target and no slaves stays", 0, 0, { 1, 1, 1, 1, 1, 1, 1, 1 }, 0 },
        { "nothing enabled: the master", 3, 4, { 0, 0, 0, 0, 0, 0, 0, 0 }, 9 },
        { "the master stays", 9, 4, { 0, 0, 0, 0, 0, 0, 0, 0 }, 9 },
    };

    // An enabled target stays. A disabled target, or target 0 while there are slaves, moves to the
    // first enabled channel (3 moves to 2 when only 2 and 4 are enabled among four). With nothing
    // enabled the target becomes the master, 9. The master and target 0 with no slaves stay.
    for (const auto& c : cases)
        EXPECT_EQ (resolveSoloTarget (c.target, c.slaves, c.enabled), c.expected) << c.what;
}

TEST (QuestionDraw, ChoicesFromTheProcessorsBlocks)
{
    QuizState blocks;
    blocks.choicesOf (ExerciseSchema::whichEffect).scheme = 1001;
    blocks.choicesOf (ExerciseSchema::gain).scheme = 1003;
    blocks.choicesOf (ExerciseSchema::delayTime).scheme = 1004;
    blocks.choicesOf (ExerciseSchema::delayTime).option2 = 2003;
    blocks.choicesOf (ExerciseSchema::equaliserFrequency).scheme = 1005;
    blocks.choicesOf (ExerciseSchema::equaliserFrequency).option2 = 2002;
    blocks.choicesOf (ExerciseSchema::equaliserFrequency).option3 = 3004;
    blocks.choicesOf (ExerciseSchema::equaliserFrequency).option4 = 4003;
    blocks.choicesOf (ExerciseSchema::coreProperties).scheme = 1002;
    blocks.choicesOf (ExerciseSchema::compressionRatio).scheme = 1004;
    blocks.choicesOf (ExerciseSchema::compressionRatio).option2 = 2004;
    blocks.choicesOf (ExerciseSchema::compressionRatio).option3 = 3002;
    blocks.choicesOf (ExerciseSchema::compressionRatio).option4 = 4001;
    blocks.choicesOf (ExerciseSchema::distortion).scheme = 1002;
    blocks.choicesOf (ExerciseSchema::distortion).option2 = 2003;
    blocks.choicesOf (ExerciseSchema::bitDepth).scheme = 1003;
    blocks.choicesOf (ExerciseSchema::bitDepth).option2 = 2002;

    // Each exercise's scheme and option2 to option4 must come across from its own block; only the
    // fields set above are checked.
    const auto tabs = ExerciseTabChoices::fromChoices (blocks.exerciseChoices);
    EXPECT_EQ (tabs.forExercise (ExerciseSchema::gain).scheme, 1003);
    EXPECT_EQ (tabs.forExercise (ExerciseSchema::delayTime).scheme, 1004);
    EXPECT_EQ (tabs.forExercise (ExerciseSchema::delayTime).option2, 2003);
    EXPECT_EQ (tabs.forExercise (ExerciseSchema::equaliserFrequency).scheme, 1005);
    EXPECT_EQ (tabs.forExercise (ExerciseSchema::equaliserFrequency).option2, 2002);
    EXPECT_EQ (tabs.forExercise (ExerciseSchema::equaliserFrequency).option3, 3004);
    EXPECT_EQ (tabs.forExercise (ExerciseSchema::equaliserFrequency).option4, 4003);
    EXPECT_EQ (tabs.forExercise (ExerciseSchema::coreProperties).scheme, 1002);
    EXPECT_EQ (tabs.forExercise (ExerciseSchema::compressionRatio).scheme, 1004);
    EXPECT_EQ (tabs.forExercise (ExerciseSchema::compressionRatio).option2, 2004);
    EXPECT_EQ (tabs.forExercise (ExerciseSchema::compressionRatio).option3, 3002);
    EXPECT_EQ (tabs.forExercise (ExerciseSchema::compressionRatio).option4, 4001);
    EXPECT_EQ (tabs.forExercise (ExerciseSchema::distortion).scheme, 1002);
    EXPECT_EQ (tabs.forExercise (ExerciseSchema::distortion).option2, 2003);
    EXPECT_EQ (tabs.forExercise (ExerciseSchema::bitDepth).scheme, 1003);
    EXPECT_EQ (tabs.forExercise (ExerciseSchema::bitDepth).option2, 2002);
    EXPECT_EQ (tabs.forExercise (ExerciseSchema::whichEffect).scheme, 1001);
}
