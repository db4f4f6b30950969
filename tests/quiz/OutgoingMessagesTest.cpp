/*
 * Checks the message builders field by field: each case builds a link message and compares every
 * field with a sparse map of expected values. Field 0 must hold the sentinel, and any field
 * missing from the map must be zero. The cases cover question, solo, channel-bypass and A/B-mode
 * messages. They include channel and answer indexes outside the addressed range, which must leave
 * every addressed field untouched while the rest of the message is still filled.
 */
#include "quiz/OutgoingMessages.h"

#include <gtest/gtest.h>

#include <map>

using namespace lirn;

namespace
{
/** Compares every field: those listed must hold their values, all others 0 (field 0 the
    sentinel).
*/
void expectFields (const LinkMessage& m, const std::map<int, float>& fields, const char* what)
{
    // Field 0 is checked on its own because the loop below starts at 1, so a map entry keyed 0
    // would never be compared.
    EXPECT_EQ (m[LinkField::sentinel], kLinkMessageSentinel) << what;
    for (int i = 1; i < LinkMessage::size; ++i)
    {
        const auto it = fields.find (i);
        // EXPECT_EQ compares floats exactly, so each expected value must be written exactly as the
        // builder stores it. A field absent from the map must read exactly 0.0f.
        EXPECT_EQ (m[i], it != fields.end() ? it->second : 0.0f) << what << ": field " << i;
    }
    // The sanity check runs after the field comparisons, so a bad message reports its wrong fields
    // as well as the failed check.
    EXPECT_TRUE (isSaneLinkMessage (m)) << what;
}
} // namespace

TEST (OutgoingMessages, Question)
{
    DrawnQuestion q;
    q.targetChannel = 3;
    q.effectType = FilterType::equaliser;
    q.options = { OptionPair { 3, 1000.0f }, OptionPair { 5, -10.0f }, OptionPair { 4, 0.67f }, OptionPair { 6, 2.0f } };

    // The target channel's own field (3) is set to 1. Each option pair lands as value then code in
    // consecutive fields from 14: 1000 at 14 with code 3 at 15, through 2 at 20 with code 6 at 21.
    // Field 25 carries the last argument, 17.
    expectFields (makeQuestionMessage (q, DifficultyCode::hard, 17),
                  { { 3, 1.0f }, { 10, 9.0f }, { 11, 3.0f }, { 14, 1000.0f }, { 15, 3.0f }, { 16, -10.0f }, { 17, 5.0f }, { 18, 0.67f }, { 19, 4.0f }, { 20, 2.0f }, { 21, 6.0f }, { 23, 3.0f }, { 25, 17.0f } },
                  "EQ question to channel 3");

    DrawnQuestion master;
    master.targetChannel = 9;
    master.effectType = FilterType::gain;
    master.options[0] = { 1, -12.0f };
    // Only the first option slot is filled, so fields 16 to 21 stay zero. Target 9 sets field 9.
    expectFields (makeQuestionMessage (master, DifficultyCode::easy, 1),
                  { { 9, 1.0f }, { 10, 2.0f }, { 11, 1.0f }, { 14, -12.0f }, { 15, 1.0f }, { 23, 3.0f }, { 25, 1.0f } },
                  "gain question to the master");

    DrawnQuestion none; // exercise 0: effect 0, no options
    // A default question still sets field 9 and field 11. Field 10, which held a value for both
    // effects above, stays zero.
    expectFields (makeQuestionMessage (none, DifficultyCode::medium, 4), { { 9, 1.0f }, { 11, 2.0f }, { 23, 3.0f }, { 25, 4.0f } }, "no exercise");
}

TEST (OutgoingMessages, SoloAudition)
{
    // With a nonzero slave count, the fourth argument (3) lands in field 24. Field 26 reads 998
    // for this gain case.
    expectFields (makeSoloMessage (4, true, -6.0f, 3, 2, ExerciseSchema::gain, 8),
                  { { 4, 1.0f }, { 12, 1.0f }, { 13, -6.0f }, { 24, 3.0f }, { 23, 2.0f }, { 25, 8.0f }, { 26, 998.0f } },
                  "gain audition with slaves");

    // The only difference from the case above is a slave count of 0, which turns field 24 from the
    // passed 3 into 9.
    expectFields (makeSoloMessage (4, true, -6.0f, 3, 0, ExerciseSchema::gain, 8),
                  { { 4, 1.0f }, { 12, 1.0f }, { 13, -6.0f }, { 24, 9.0f }, { 23, 2.0f }, { 25, 8.0f }, { 26, 998.0f } },
                  "without slaves the master auditions");

    // A value of 0.0f leaves field 13 at zero. Field 26 reads 5 here, not the 998 of the gain
    // cases.
    expectFields (makeSoloMessage (5, true, 0.0f, 2, 3, ExerciseSchema::whichEffect, 9),
                  { { 5, 1.0f }, { 12, 1.0f }, { 24, 2.0f }, { 23, 2.0f }, { 25, 9.0f }, { 26, 5.0f } },
                  "effect audition");

    // With solo off no answer field is set, even for index 999, yet the value 1.0f still reaches
    // field 13.
    expectFields (makeSoloMessage (999, false, 1.0f, 9, 0, ExerciseSchema::gain, 10),
                  { { 13, 1.0f }, { 24, 9.0f }, { 23, 2.0f }, { 25, 10.0f }, { 26, 998.0f } },
                  "Solo off");

    expectFields (makeSoloMessage (12, true, 1000.0f, 1, 1, ExerciseSchema::equaliserFrequency, 11),
                  { { 12, 1.0f }, { 13, 1000.0f }, { 24, 1.0f }, { 23, 2.0f }, { 25, 11.0f }, { 26, 998.0f } },
                  "an answer index above 9 addresses no field");

    expectFields (makeSoloMessage (0, true, 1.0f, 1, 1, ExerciseSchema::gain, 12),
                  { { 12, 1.0f }, { 13, 1.0f }, { 24, 1.0f }, { 23, 2.0f }, { 25, 12.0f }, { 26, 998.0f } },
                  "answer index 0 addresses no field");
}

TEST (OutgoingMessages, ChannelBypass)
{
    // Field 22 is set only when the second argument is true. Field 23 reads 1 in every bypass
    // message, and field 25 carries the last argument.
    expectFields (makeChannelBypassMessage (3, true, 5), { { 3, 1.0f }, { 22, 1.0f }, { 23, 1.0f }, { 25, 5.0f } }, "channel 3 off");
    expectFields (makeChannelBypassMessage (3, false, 6), { { 3, 1.0f }, { 23, 1.0f }, { 25, 6.0f } }, "channel 3 on");
    expectFields (makeChannelBypassMessage (9, true, 7), { { 9, 1.0f }, { 22, 1.0f }, { 23, 1.0f }, { 25, 7.0f } }, "the master");
    // Channels 0 and 12 set no channel field, but the remaining fields are still written.
    expectFields (makeChannelBypassMessage (0, true, 8), { { 22, 1.0f }, { 23, 1.0f }, { 25, 8.0f } }, "channel 0 addresses nobody");
    expectFields (makeChannelBypassMessage (12, true, 8), { { 22, 1.0f }, { 23, 1.0f }, { 25, 8.0f } }, "channel 12 addresses nobody");
}

TEST (OutgoingMessages, ToEveryInstance)
{
    std::map<int, float> all;
    // Fields 1 through 9 are all set to 1, addressing every channel and the master in one message.
    for (int k = 1; k <= 9; ++k)
        all[k] = 1.0f;

    auto ab = all;
    ab[11] = 4003.0f;
    ab[23] = 4.0f;
    ab[25] = 21.0f;
    // The A/B code shows up in field 11 as 4003, and field 23 reads 4 here.
    expectFields (makeABModeMessage (ABModeCode::twoSeconds, 21), ab, "A/B two seconds");
}
