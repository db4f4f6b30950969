/*
 * Tests the link's message layer in two parts. toLinkText writes a message as comma-separated
 * numbers with six decimals, ending in null. parseLinkText reads such a body back and refuses
 * anything off that form. LinkReceiver checks each message, drops repeats, and applies questions,
 * auditions, bypass, A/B mode and debug level to one instance's left and right MirovaneFilter
 * engines. Helpers build messages field by field, and Instance bundles a receiver, its channel
 * identity and two engines. The last tests play signals through the engines after extreme messages
 * to check that the output stays finite and below a fixed level.
 */
#include "engine/link/LinkMessage.h"
#include "common/Codes.h"
#include "engine/dsp/MirovaneFilter.h"
#include "engine/link/LinkMessageBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <locale>
#include <string>
#include <vector>

namespace
{
// Shortens the shared builder's name for this file.
LinkMessage blank (int type, float number) { return lirntest::blankLinkMessage (type, number); }

// Sets only the target channel's address field; the code field carries the difficulty the question
// is sent with.
LinkMessage question (int target, int effect, int difficulty, float number)
{
    auto m = blank (LinkMessageType::question, number);
    m[target] = 1.0f;
    m[LinkField::effectType] = (float) effect;
    m[LinkField::code] = (float) difficulty;
    return m;
}

// Option n, counted from 1, fills two fields: value then code, starting at firstOption + 2 (n -
// 1). For example, option 3 fills firstOption + 4 and firstOption + 5.
void setPair (LinkMessage& m, int option, float value, int code)
{
    m[LinkField::firstOption + 2 * (option - 1)] = value;
    m[LinkField::firstOption + 2 * (option - 1) + 1] = (float) code;
}

// An answer outside 1 to 9, such as the 999 used for Solo off, sets no address field.
LinkMessage solo (int answer, bool on, float value, int channel, int type, float number)
{
    auto m = blank (LinkMessageType::soloAudition, number);
    if (answer >= 1 && answer <= 9)
        m[answer] = 1.0f;
    m[LinkField::soloOn] = on ? 1.0f : 0.0f;
    m[LinkField::soloValue] = value;
    m[LinkField::soloChannel] = (float) channel;
    m[LinkField::soloType] = (float) type;
    return m;
}

// Shortens the shared builder's name for this file.
LinkMessage everyone (int type, int code, float number) { return lirntest::linkMessageToAll (type, code, number); }

/** One sample pair through an engine. */
std::pair<float, float> play (MirovaneFilter& engine, float x, float y)
{
    // process works in place, so x and y hold the output after the call.
    engine.process (&x, &y);
    return { x, y };
}

/** One receiving instance: its receiver and its two engines. */
struct Instance
{
    // By default the instance plays easy difficulty with A/B mode 4001.
    explicit Instance (int channel, int difficulty = DifficultyCode::easy, int abMode = 4001)
        : me { channel, difficulty, abMode }
    {
    }

    // The sender defaults to 1, so tests that pass none look like one connection, and repeat
    // detection applies across all their messages.
    LinkReceipt receive (const LinkMessage& m, LinkSenderId sender = 1) { return receiver.receive (m, sender, me, left, right); }

    LinkInstance me;
    LinkReceiver receiver;
    MirovaneFilter left { 1, 44100.0 }, right { 2, 44100.0 };
};

// A valid question body, made by hand from the text form's rules.
const std::string knownBody =
    "-7919.000000,0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,0.000000,0.000000,0.000000,"
    "9.000000,2.000000,0.000000,0.000000,1000.000000,3.000000,-10.000000,5.000000,3.160000,4.000000,"
    "31.500000,6.000000,0.000000,3.000000,0.000000,17.000000,0.000000,null";

LinkMessage knownMessage()
{
    // The same message as knownBody, built with the helpers, so the write test compares the text
    // form with hand-made bytes.
    auto m = question (3, FilterType::equaliser, 2, 17.0f);
    setPair (m, 1, 1000.0f, 3);
    setPair (m, 2, -10.0f, 5);
    setPair (m, 3, 3.16f, 4);
    setPair (m, 4, 31.5f, 6);
    return m;
}

std::optional<LinkMessage> parse (const std::string& body) { return parseLinkText (body.data(), body.size()); }

/** knownBody with token 'field' replaced. */
std::string withToken (int field, const std::string& token)
{
    std::string body = knownBody;
    std::size_t start = 0;
    for (int i = 0; i < field; ++i)
        start = body.find (',', start) + 1;
    const auto end = body.find (',', start);
    return body.replace (start, end - start, token);
}

// A facet that makes iostreams write ',' as the decimal point, to catch any writer that formats
// through the global C++ locale.
struct CommaDecimal : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
};
} // namespace

//==============================================================================
TEST (LinkMessageText, KnownQuestionIsWrittenByteExact)
{
    EXPECT_EQ (toLinkText (knownMessage()), knownBody);
}

TEST (LinkMessageText, DecimalCommaLocaleDoesNotChangeTheBytes)
{
    // The locale takes ownership of the new facet. The previous global locale is returned, so it
    // can be put back right after writing.
    const auto previous = std::locale::global (std::locale (std::locale::classic(), new CommaDecimal));
    const auto text = toLinkText (knownMessage());
    std::locale::global (previous);
    EXPECT_EQ (text, knownBody);

    // The current name is copied into a string, because later setlocale calls may overwrite the
    // text the returned pointer points to.
    const char* oldC = std::setlocale (LC_NUMERIC, nullptr);
    const std::string savedC = oldC != nullptr ? oldC : "C";
    bool switched = false;
    // Locale names differ between systems, so several are tried and the first one accepted is
    // used.
    for (const char* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8" })
        if (std::setlocale (LC_NUMERIC, name) != nullptr)
        {
            switched = true;
            break;
        }

    // Both writing and parsing happen while the C locale is switched. It is restored before any
    // assertion, so a failing ASSERT cannot leave it changed for later tests.
    const auto cText = toLinkText (knownMessage());
    const auto parsed = parse (knownBody);
    std::setlocale (LC_NUMERIC, savedC.c_str());

    // Without a decimal-comma C locale on the machine this half checks the C locale only.
    EXPECT_EQ (cText, knownBody) << (switched ? "decimal-comma C locale" : "C locale");
    ASSERT_TRUE (parsed.has_value());
    // Field 18 is option 3's value, 3.16, which must be read with '.' even under a decimal-comma
    // locale.
    EXPECT_EQ ((*parsed)[18], 3.16f);
}

TEST (LinkMessageText, RoundTripKeepsEveryValue)
{
    std::vector<LinkMessage> messages;
    messages.push_back (knownMessage());

    auto s = solo (4, true, -24.0f, 3, kLinkSoloOption1, 1.0f);
    messages.push_back (s);

    // 16777216 is 2^24, eight whole digits, and it is kept exactly because a float has a 24-bit
    // significand.
    auto big = everyone (LinkMessageType::abMode, 4005, 16777216.0f);
    big[13] = -16777216.0f;
    big[14] = 0.000001f; // rounds to the sixth decimal
    messages.push_back (big);

    for (const auto& m : messages)
    {
        const auto parsed = parse (toLinkText (m));
        ASSERT_TRUE (parsed.has_value()) << toLinkText (m);
        // Every field is compared exactly, so the six-decimal text must read back to the same
        // float that was written.
        for (int i = 0; i < LinkMessage::size; ++i)
            EXPECT_EQ ((*parsed)[i], m[i]) << "field " << i;
    }
}

TEST (LinkMessageText, DamagedBodiesAreRejected)
{
    // Replaces the trailing null with one more number, making 28 numbers before null.
    const std::string twentyEight = knownBody.substr (0, knownBody.size() - 4) + "0.000000,null";

    struct Case
    {
        const char* what;
        std::string body;
    };

    // The cases give the rules of the form. Each token has exactly six decimals, at most one '-',
    // no '+', no spaces and at most eight whole digits, leading zeros counted. Magnitudes above
    // 2^24 are refused, 16777218 among them. The sentinel must match exactly, and the body must
    // end with lowercase null and nothing after it. The whole body may be at most
    // kLinkTextMaxLength bytes.
    const std::vector<Case> cases = {
        { "empty", "" },
        { "just null", "null" },
        { "28 numbers", twentyEight },
        { "null cut short", knownBody.substr (0, knownBody.size() - 1) },
        { "Null in capitals", knownBody.substr (0, knownBody.size() - 4) + "NULL" },
        { "trailing junk", knownBody + "x" },
        { "trailing zero byte", knownBody + std::string (1, '\0') },
        { "zero padding of a cut frame", knownBody.substr (0, 100) + std::string (knownBody.size() - 100, '\0') },
        { "garbage token", withToken (10, "abc") },
        { "empty token", withToken (10, "") },
        { "no decimals", withToken (10, "9") },
        { "five decimals", withToken (10, "9.00000") },
        { "seven decimals", withToken (10, "9.0000000") },
        { "plus sign", withToken (10, "+9.000000") },
        { "double minus", withToken (10, "--9.000000") },
        { "leading space", withToken (10, " 9.000000") },
        { "no whole digits", withToken (10, ".000000") },
        { "exponent", withToken (10, "9e1.000000") },
        { "hex", withToken (10, "0x9.000000") },
        { "decimal comma", withToken (10, "9,000000") },
        { "nine whole digits", withToken (25, "123456789.000000") },
        { "nine whole digits of a small number", withToken (25, "000000017.000000") },
        { "nine whole digits of a negative one", withToken (14, "-000001000.000000") },
        { "beyond every exact float integer", withToken (25, "16777218.000000") },
        { "huge negative", withToken (14, "-99999999.000000") },
        { "NaN text", withToken (14, "nan") },
        { "NaN with decimals", withToken (14, "nan.000000") },
        { "inf text", withToken (14, "inf") },
        { "wrong sentinel", withToken (0, "-7918.000000") },
        { "sentinel off by a millionth", withToken (0, "-7919.000001") },
        { "positive sentinel", withToken (0, "7919.000000") },
        { "zero sentinel", withToken (0, "0.000000") },
        { "non-ASCII bytes", withToken (10, "9.00000\xC3\xA9") },
        { "over-long body", std::string (kLinkTextMaxLength + 1, '1') },
    };

    for (const auto& c : cases)
        EXPECT_FALSE (parse (c.body).has_value()) << "case: " << c.what;

    EXPECT_TRUE (parse (knownBody).has_value()); // the base the cases were cut from is fine
    // A null data pointer is refused even with a nonzero size.
    EXPECT_FALSE (parseLinkText (nullptr, 10).has_value());
}

TEST (LinkMessageText, MissingLastFieldOrNullIsHarmless)
{
    const auto withoutNull = knownBody.substr (0, knownBody.size() - 4);
    // rfind finds the last "0.000000,null", that is, field 26 and the null. The bodies kept here
    // end with "17.000000,", so a trailing comma is accepted.
    const auto cut = knownBody.rfind ("0.000000,null"); // field 26 and what follows
    const auto twentySixWithNull = knownBody.substr (0, cut) + "null";
    const auto twentySix = knownBody.substr (0, cut);

    for (const auto& body : { withoutNull, twentySixWithNull, twentySix })
    {
        const auto parsed = parse (body);
        ASSERT_TRUE (parsed.has_value()) << body;
        // With 26 numbers the number field is still read, and the missing field 26 reads as 0.
        EXPECT_EQ ((*parsed)[LinkField::number], 17.0f);
        EXPECT_EQ ((*parsed)[LinkField::soloType], 0.0f);
    }

    // Twenty-five numbers are still too few.
    const auto twentyFive = twentySix.substr (0, twentySix.rfind ("17.000000,"));
    EXPECT_FALSE (parse (twentyFive).has_value());
}

TEST (LinkMessageText, AcceptsTheWidestValuesOfTheForm)
{
    // Eight whole digits and a minus sign in every field after the sentinel.
    auto m = knownMessage();
    // Every token after the sentinel becomes "-16777216.000000", 16 characters, which is the
    // widest number the form allows.
    for (int i = 1; i < LinkMessage::size; ++i)
        m[i] = -16777216.0f;
    const auto text = toLinkText (m);
    EXPECT_LE (text.size(), kLinkTextMaxLength);
    const auto parsed = parse (text);
    ASSERT_TRUE (parsed.has_value());
    EXPECT_EQ ((*parsed)[5], -16777216.0f);
    // A negative zero is within the form.
    EXPECT_TRUE (parse (withToken (3, "-0.000000")).has_value());

    // Eight whole digits are the form's width whatever their value: leading zeros included.
    const auto padded = parse (withToken (25, "00000017.000000"));
    ASSERT_TRUE (padded.has_value());
    EXPECT_EQ ((*padded)[LinkField::number], 17.0f);
    EXPECT_TRUE (parse (withToken (14, "-00001000.000000")).has_value());
}

//==============================================================================
TEST (LinkReceiver, QuestionSetsTheAddressedChannelOnly)
{
    Instance target (3), other (5);
    // This option 2 was set earlier on channel 5's left engine and must still be there after the
    // question for channel 3.
    other.left.setOption2 (7.0f, 5); // an earlier question's option, to be kept

    auto m = question (3, FilterType::equaliser, 2, 1.0f);
    setPair (m, 1, 1000.0f, 3);
    setPair (m, 2, -10.0f, 5);

    const auto r = target.receive (m);
    ASSERT_TRUE (r.accepted);
    EXPECT_EQ (r.activeEffect, FilterType::equaliser);
    EXPECT_EQ (r.filterCode, FilterType::equaliser);
    EXPECT_EQ (r.masterDiff, DifficultyCode::easy); // the instance's own difficulty
    ASSERT_TRUE (r.options[0].has_value());
    EXPECT_EQ (r.options[0]->code, 3);
    EXPECT_EQ (r.options[0]->value, 1000.0f);
    EXPECT_EQ (r.options[1]->value, -10.0f);
    EXPECT_FALSE (r.options[2].has_value()); // code 0: not part of the question
    EXPECT_FALSE (r.options[3].has_value());
    EXPECT_FALSE (r.abMode.has_value());
    for (auto* e : { &target.left, &target.right })
    {
        const auto s = e->getSetup();
        EXPECT_EQ (s.filterType, FilterType::equaliser);
        EXPECT_EQ (s.difficulty, 1);
        EXPECT_EQ (s.optionCode[0], 3);
        EXPECT_EQ (s.optionValue[0], 1000.0f);
        EXPECT_EQ (s.optionCode[1], 5);
        EXPECT_EQ (s.optionValue[1], -10.0f);
    }

    // For another channel the same question is accepted but ends any effect: type none, no options
    // reported, and the earlier option 2 kept as it was.
    const auto o = other.receive (m);
    ASSERT_TRUE (o.accepted);
    EXPECT_EQ (o.activeEffect, FilterType::none);
    EXPECT_EQ (o.filterCode, FilterType::none);
    for (const auto& w : o.options)
        EXPECT_FALSE (w.has_value());
    EXPECT_EQ (other.left.getSetup().filterType, FilterType::none);
    EXPECT_EQ (other.right.getSetup().filterType, FilterType::none);
    EXPECT_EQ (other.left.getSetup().optionCode[1], 5);
    EXPECT_EQ (other.left.getSetup().optionValue[1], 7.0f);
    EXPECT_EQ (other.left.getSetup().optionCode[0], 0);
}

TEST (LinkReceiver, UnaddressedQuestionEndsAnEarlierEffect)
{
    Instance i (2);
    i.receive (question (2, FilterType::gain, 1, 1.0f));
    ASSERT_EQ (i.left.getSetup().filterType, FilterType::gain);
    // A question for channel 9 also counts as unaddressed for channel 2. Its number, 2, differs
    // from the last one, so it is not a repeat.
    const auto r = i.receive (question (9, FilterType::delay, 1, 2.0f));
    EXPECT_EQ (r.activeEffect, FilterType::none);
    EXPECT_EQ (i.left.getSetup().filterType, FilterType::none);
    EXPECT_EQ (i.right.getSetup().filterType, FilterType::none);
}

TEST (LinkReceiver, FollowMasterTakesTheMastersDifficulty)
{
    struct Case
    {
        int own, sent, expected;
    };
    // Follow master takes the sent difficulty, 0 included; a fixed difficulty ignores the sent
    // one.
    const Case cases[] = {
        { DifficultyCode::followMaster, 2, 2 },
        { DifficultyCode::followMaster, 3, 3 },
        { DifficultyCode::followMaster, 0, 0 },
        { DifficultyCode::hard, 1, 3 },
        { DifficultyCode::easy, 3, 1 },
    };

    for (const auto& c : cases)
    {
        Instance i (9, c.own);
        const auto r = i.receive (question (9, FilterType::gain, c.sent, 1.0f));
        EXPECT_EQ (r.masterDiff, c.expected) << c.own << " / " << c.sent;
        EXPECT_EQ (i.left.getSetup().difficulty, c.expected);
        EXPECT_EQ (i.right.getSetup().difficulty, c.expected);
    }
}

TEST (LinkReceiver, SoloOfAnOptionValuePlaysOnTheSoloChannelOnly)
{
    Instance on3 (3), on5 (5);
    for (auto* i : { &on3, &on5 })
    {
        auto q = question (3, FilterType::gain, 1, 1.0f);
        setPair (q, 1, -6.0f, 2);
        i->receive (q);
    }

    // On channel 3 only the option value is replaced; the answer field (4) is not this channel and
    // is not consulted. The numbers rise 1, 2, 3, so none is a repeat.
    const auto start = solo (4, true, -20.0f, 3, kLinkSoloOption1, 2.0f);
    on3.receive (start);
    on5.receive (start);

    EXPECT_EQ (on3.left.getSetup().optionValue[0], -20.0f);
    EXPECT_EQ (on3.right.getSetup().optionValue[0], -20.0f);
    EXPECT_TRUE (on3.left.isSoloActive());
    EXPECT_FALSE (on5.left.isSoloActive());
    // Channel 5 was not addressed by the question, so its option was never set.
    EXPECT_EQ (on5.left.getSetup().optionValue[0], 0.0f); // channel 5 never had the question's options

    // Solo off carries value 0, yet both engines go back to the question's -6.
    on3.receive (solo (999, false, 0.0f, 3, kLinkSoloOption1, 3.0f));
    EXPECT_EQ (on3.left.getSetup().optionValue[0], -6.0f);
    EXPECT_EQ (on3.right.getSetup().optionValue[0], -6.0f);
    EXPECT_FALSE (on3.left.isSoloActive());
}

TEST (LinkReceiver, SoloOfAnEffectTypePlaysEverywhereAndRestores)
{
    for (int channel : { 1, 9 })
    {
        Instance i (channel);
        i.receive (question (9, FilterType::gain, 1, 1.0f));
        // For channel 1 this is none, because the question addressed channel 9; for channel 9 it
        // is gain.
        const int before = i.left.getSetup().filterType;

        // Addressing fields are not consulted: answer 4 is not this channel.
        i.receive (solo (4, true, 0.0f, 9, FilterType::highPass, 2.0f));
        EXPECT_EQ (i.left.getSetup().filterType, FilterType::highPass) << channel;
        EXPECT_EQ (i.right.getSetup().filterType, FilterType::highPass);

        // A type of 999 in Solo off still restores what was playing before.
        i.receive (solo (999, false, 0.0f, 9, 999, 3.0f));
        EXPECT_EQ (i.left.getSetup().filterType, before);
        EXPECT_EQ (i.right.getSetup().filterType, before);
    }
}

// Solo off brings every instance back to its question, whatever was auditioned and whatever
// kind of Solo off it is (the exercise may have changed in between).
TEST (LinkReceiver, SoloOffRestoresTheQuestionWhateverWasAuditioned)
{
    struct Audition
    {
        // kLinkSoloOption1 here means an audition of option 1's value; any other value is an
        // effect type.
        int type;    // auditioned effect type, or the option-1 audition
        float value; // the option-1 value
        int channel; // the solo's channel
    };
    struct Case
    {
        const char* what;
        std::vector<Audition> auditions;
        int offType; // field 26 of Solo off
    };

    // Auditions are chained and mixed, and Solo off carries either kind of type field. This shows
    // the restore does not depend on the off message matching the last audition.
    const Case cases[] = {
        { "two effects", { { FilterType::gain, 0, 9 }, { FilterType::lowPass, 0, 9 } }, 999 },
        { "three effects, off as an option audition", { { FilterType::gain, 0, 9 }, { FilterType::none, 0, 9 }, { FilterType::distortion, 0, 9 } }, kLinkSoloOption1 },
        { "option values", { { kLinkSoloOption1, -20.0f, 3 }, { kLinkSoloOption1, -3.0f, 3 } }, kLinkSoloOption1 },
        { "option value, off as an effect audition", { { kLinkSoloOption1, -20.0f, 3 } }, 999 },
        { "an effect then an option value", { { FilterType::phase, 0, 9 }, { kLinkSoloOption1, -20.0f, 3 } }, 999 },
    };

    for (const auto& c : cases)
    {
        Instance i (3);
        auto q = question (3, FilterType::limiting, 1, 1.0f);
        setPair (q, 1, -6.0f, 2);
        ASSERT_TRUE (i.receive (q).accepted);
        const auto questionSetup = i.left.getSetup();

        // Numbers start at 2, after the question's 1, and rise, so no audition is taken for a
        // repeat.
        float number = 2.0f;
        for (const auto& a : c.auditions)
            ASSERT_TRUE (i.receive (solo (1, true, a.value, a.channel, a.type, number++)).accepted) << c.what;
        // Either kind of audition counts as auditioning.
        ASSERT_TRUE (i.left.isAuditioning()) << c.what;

        ASSERT_TRUE (i.receive (solo (999, false, 0.0f, 3, c.offType, number++)).accepted) << c.what;
        for (auto* e : { &i.left, &i.right })
        {
            EXPECT_EQ (e->getSetup().filterType, FilterType::limiting) << c.what;
            EXPECT_EQ (e->getSetup().optionValue[0], questionSetup.optionValue[0]) << c.what;
            EXPECT_FALSE (e->isAuditioning()) << c.what;
        }
    }
}

TEST (LinkReceiver, BypassAffectsTheNamedChannelOnly)
{
    Instance on2 (2), on7 (7), master (9);

    // Builds a bypass addressed to one channel; a bypass field of 1 turns the effect off, and 0
    // turns it back on.
    auto bypass = [] (int channel, bool off, float number)
    {
        auto m = blank (LinkMessageType::channelBypass, number);
        m[channel] = 1.0f;
        m[LinkField::bypass] = off ? 1.0f : 0.0f;
        return m;
    };

    // Every instance gets the bypass for channel 7, but only channel 7 applies it.
    for (auto* i : { &on2, &on7, &master })
        i->receive (bypass (7, true, 1.0f));
    EXPECT_FALSE (on2.left.getSetup().bypass);
    EXPECT_TRUE (on7.left.getSetup().bypass);
    EXPECT_TRUE (on7.right.getSetup().bypass);
    EXPECT_FALSE (master.left.getSetup().bypass);

    for (auto* i : { &on2, &on7, &master })
        i->receive (bypass (9, true, 2.0f));
    EXPECT_TRUE (master.right.getSetup().bypass);
    EXPECT_TRUE (on7.left.getSetup().bypass); // untouched by a bypass of another channel

    on7.receive (bypass (7, false, 3.0f));
    EXPECT_FALSE (on7.left.getSetup().bypass);
    EXPECT_FALSE (on7.right.getSetup().bypass);
}

TEST (LinkReceiver, ABModeChangesOnlyWhenNew)
{
    struct Case
    {
        int current, sent;
        bool restarts;
    };
    // A new mode is reported only when it differs from the instance's current one; a message with
    // the same mode is still accepted.
    const Case cases[] = {
        { 4001, 4003, true },
        { 4003, 4003, false },
        { 4005, 4001, true },
        { 4001, 4001, false },
    };

    for (const auto& c : cases)
    {
        Instance i (4, 1, c.current);
        const auto r = i.receive (everyone (LinkMessageType::abMode, c.sent, 1.0f));
        EXPECT_TRUE (r.accepted);
        EXPECT_EQ (r.abMode.has_value(), c.restarts) << c.current << " -> " << c.sent;
        if (c.restarts)
        {
            EXPECT_EQ (*r.abMode, c.sent);
        }
    }
}

TEST (LinkReceiver, DebugLevelReachesEveryChannel)
{
    // linkMessageToAll sets all nine address fields, so each channel from 1 to 9 reports the
    // level.
    for (int channel = 1; channel <= 9; ++channel)
    {
        Instance i (channel);
        const auto r = i.receive (everyone (LinkMessageType::debugLevel, 9002, 1.0f));
        EXPECT_EQ (r.debugLevel, 9002) << channel;
    }
}

TEST (LinkReceiver, ARepeatIsTheLastNumberAgainByTheSameConnection)
{
    struct Sent
    {
        LinkSenderId sender;
        float number;
        bool accepted;
    };
    // A message is refused only when its sender and number both equal those of the last message
    // taken. A sender's first message is taken even with number 0.
    const std::vector<Sent> cases[] = {
        { { 1, 5, true }, { 1, 6, true }, { 1, 5, true } }, // only the last number is remembered
        { { 1, 5, true }, { 1, 5, false } },
        { { 1, 1, true }, { 1, 2, true }, { 1, 2, false }, { 1, 3, true } },
        { { 1, 0, true } }, // nothing was taken before
        // A sender started again connects anew and counts from 1 again: none of its messages is
        // a repeat of the last one taken from the sender before it.
        { { 1, 1, true }, { 2, 1, true }, { 2, 1, false } },
        { { 1, 7, true }, { 2, 7, true }, { 1, 7, true } },
    };

    for (const auto& c : cases)
    {
        Instance i (1);
        for (std::size_t k = 0; k < c.size(); ++k)
        {
            // The code works out as 9000 + (k % 4), always between 9000 and 9003, which are valid
            // debug levels. A refused message reports no debug level.
            const auto r = i.receive (everyone (LinkMessageType::debugLevel, 9000 + (int) k % 4, c[k].number), c[k].sender);
            EXPECT_EQ (r.accepted, c[k].accepted) << "message " << k << " numbered " << c[k].number << " by connection " << c[k].sender;
            EXPECT_EQ (r.debugLevel.has_value(), c[k].accepted);
        }
        // In every sequence the last number remembered equals the last number sent, whether that
        // message was taken or refused as a repeat.
        EXPECT_EQ (i.receiver.getLastMessageNumber(), c.back().number);
    }
}

TEST (LinkReceiver, ChannelZeroKeepsTheMessageButAppliesNothing)
{
    Instance i (0);
    auto m = question (1, FilterType::gain, 1, 4.0f);
    // Setting all nine address fields still does not make channel 0 apply anything.
    for (int k = 1; k <= 9; ++k)
        m[k] = 1.0f;
    const auto r = i.receive (m);
    EXPECT_TRUE (r.accepted);
    // Channel 0 still stores the message: its number and its fields can be read back.
    EXPECT_EQ (i.receiver.getLastMessageNumber(), 4.0f);
    EXPECT_EQ (i.receiver.getLastMessage()[LinkField::effectType], (float) FilterType::gain);
    EXPECT_FALSE (r.activeEffect.has_value());
    EXPECT_EQ (i.left.getSetup().filterType, FilterType::none);
}

TEST (LinkReceiver, UnknownTypeIsKeptAndIgnored)
{
    Instance i (1);
    // Type 7 is well-formed but not handled, so it is stored and nothing is reported.
    auto m = everyone (7, 9001, 3.0f);
    const auto r = i.receive (m);
    EXPECT_TRUE (r.accepted);
    EXPECT_EQ (i.receiver.getLastMessageNumber(), 3.0f);
    EXPECT_FALSE (r.debugLevel.has_value());
    EXPECT_FALSE (r.activeEffect.has_value());
}

// Each case fails the receiver's checks. Such a message must change nothing: the last number stays
// 0, the engine's earlier option 1 stays 3, and no effect or solo starts.
TEST (LinkReceiver, BrokenMessagesAreDroppedUnstored)
{
    auto q = []
    { return question (1, FilterType::gain, 1, 8.0f); };

    struct Case
    {
        const char* what;
        LinkMessage m;
    };
    std::vector<Case> cases;

    auto add = [&cases] (const char* what, LinkMessage m)
    { cases.push_back ({ what, m }); };

    {
        auto m = q();
        m[0] = -7918.0f;
        add ("wrong sentinel", m);
    }
    {
        auto m = q();
        // The nearest float to the sentinel toward zero, so the sentinel check is exact equality.
        m[0] = std::nextafter (kLinkMessageSentinel, 0.0f);
        add ("sentinel off by one step", m);
    }
    {
        auto m = q();
        // The follow-master test accepts difficulties 0 to 3; 5 is refused.
        m[LinkField::code] = 5.0f;
        add ("difficulty 5", m);
    }
    {
        auto m = q();
        // The last test accepts option values of ±100000, while 1e6 here and -2e5 in the solo case
        // below are refused.
        setPair (m, 2, 1.0e6f, 2);
        add ("option value beyond the parameter scale", m);
    }
    {
        auto m = q();
        setPair (m, 4, std::nanf (""), 2);
        add ("NaN option value", m);
    }
    {
        auto m = q();
        // Every field is checked for being finite, even one this message type does not use.
        m[LinkField::soloChannel] = INFINITY;
        add ("infinity in an unused field", m);
    }
    {
        auto m = q();
        // 3e7 is above 2^24, the largest magnitude the number field is accepted with.
        m[LinkField::number] = 3.0e7f;
        add ("message number beyond exact floats", m);
    }
    // A/B modes 4001 to 4005 are taken elsewhere in this file; 4000 and 4006 fall outside. Debug
    // levels from 9000 are taken; 8999 is refused.
    add ("A/B mode 4000", everyone (LinkMessageType::abMode, 4000, 8.0f));
    add ("A/B mode 4006", everyone (LinkMessageType::abMode, 4006, 8.0f));
    add ("debug level 8999", everyone (LinkMessageType::debugLevel, 8999, 8.0f));
    add ("solo of a huge value", solo (1, true, -2.0e5f, 1, kLinkSoloOption1, 8.0f));

    for (const auto& c : cases)
    {
        Instance i (1);
        // A known option value that a dropped message must not overwrite.
        i.left.setOption1 (3.0f, 2);
        const auto r = i.receive (c.m);
        EXPECT_FALSE (r.accepted) << c.what;
        EXPECT_FALSE (r.activeEffect.has_value()) << c.what;
        EXPECT_FALSE (r.abMode.has_value()) << c.what;
        EXPECT_FALSE (r.debugLevel.has_value()) << c.what;
        EXPECT_EQ (i.receiver.getLastMessageNumber(), 0.0f) << c.what;
        EXPECT_EQ (i.left.getSetup().filterType, FilterType::none) << c.what;
        EXPECT_EQ (i.left.getSetup().optionValue[0], 3.0f) << c.what;
        EXPECT_FALSE (i.left.isSoloActive()) << c.what;
    }

    // Switching an audition off restores whatever type field it carries.
    Instance i (1);
    // The type field of Solo off is not checked against known effect types: 50 is accepted.
    EXPECT_TRUE (i.receive (solo (1, false, 0.0f, 1, 50, 9.0f)).accepted);
}

TEST (LinkReceiver, UnknownEffectTypeGoesDry)
{
    // A well-formed question or audition of a type the engines do not know is stored and played
    // as none: the student hears the dry track, not the effect that was playing before.
    for (float type : { 12.0f, 13.0f, 50.0f, -1.0f, 4000.0f, 16777216.0f, -16777216.0f })
    {
        Instance i (1);
        auto gain = question (1, FilterType::gain, 1, 1.0f);
        setPair (gain, 1, -20.0f, 1);
        ASSERT_TRUE (i.receive (gain).accepted);
        // A -20 dB gain brings 0.5 down to 0.05, which shows the effect is playing before the
        // unknown type arrives.
        ASSERT_LT (play (i.left, 0.5f, 0.5f).first, 0.1f);

        auto unknown = question (1, FilterType::none, 1, 2.0f);
        unknown[LinkField::effectType] = type;
        const auto r = i.receive (unknown);
        EXPECT_TRUE (r.accepted) << type;
        EXPECT_EQ (r.activeEffect, static_cast<int> (type)) << type;
        EXPECT_EQ (r.filterCode, static_cast<int> (type)) << type;
        EXPECT_EQ (i.receiver.getLastMessageNumber(), 2.0f);
        for (auto* e : { &i.left, &i.right })
        {
            EXPECT_EQ (e->getSetup().filterType, static_cast<int> (type)) << type;
            // An unknown type is not stereo-linked, so each engine plays its own input, which is
            // passed through unchanged.
            EXPECT_EQ (e->getSetup().stereoLinked, 0) << type;
            EXPECT_EQ (play (*e, 0.5f, -0.25f), std::make_pair (0.5f, -0.25f)) << type;
        }

        // An audition of such a type plays dry too, and the restore brings the question back.
        i.receive (gain); // a new number is needed: this one repeats 1 after 2, so it counts
        ASSERT_EQ (i.left.getSetup().filterType, FilterType::gain);
        i.receive (solo (1, true, 0.0f, 1, static_cast<int> (type), 3.0f));
        EXPECT_EQ (i.left.getSetup().filterType, static_cast<int> (type)) << type;
        EXPECT_EQ (play (i.left, 0.5f, -0.25f), std::make_pair (0.5f, -0.25f)) << type;
        i.receive (solo (1, false, 0.0f, 1, static_cast<int> (type), 4.0f));
        EXPECT_EQ (i.left.getSetup().filterType, FilterType::gain) << type;
    }

    // Malformed stays dropped: the effect field not a number or beyond the field limit.
    for (const std::string token : { "nan", "16777218.000000", "99999999.000000" })
    {
        // Field 10 is the effect type; these tokens break the text form, so the body is never
        // parsed.
        const auto body = withToken (LinkField::effectType, token);
        EXPECT_FALSE (parse (body).has_value()) << token;
    }
}

namespace
{
/** Noise through the instance's two engines as the audio path runs them; the loudest sample
    out, or infinity as soon as one is not finite.
*/
float loudestOut (Instance& i, int numSamples = 1024)
{
    float peak = 0.0f;
    for (int n = 0; n < numSamples; ++n)
    {
        // A sine and a cosine at different rates, each at most 1 in size, give the two inputs.
        float l = std::sin (0.37f * (float) n), r = std::cos (0.11f * (float) n);
        // The left engine is given both samples, and it writes both of them when stereo-linked.
        i.left.process (&l, &r);
        if (! i.left.isStereoLinked())
            i.right.process (&r, &l);
        if (! std::isfinite (l) || ! std::isfinite (r))
            return INFINITY;
        peak = std::max ({ peak, std::abs (l), std::abs (r) });
    }
    return peak;
}

constexpr float saneLimit = 64.0f; // +36 dB over the input's full scale
} // namespace

TEST (LinkReceiver, OptionValuesReachTheEnginesBoundedForTheirEffect)
{
    struct Case
    {
        const char* what;
        int effect, slot, code;
        float sent, applied;
    };

    // The first eight cases must be bounded to the applied value. The three quiz values must come
    // through unchanged.
    const Case cases[] {
        { "a +1000 dB gain", FilterType::gain, 1, 1, 1000.0f, 24.0f },
        { "a ratio below 1", FilterType::compression, 1, 7, 0.5f, 1.0f },
        { "a threshold above full scale", FilterType::compression, 2, 8, 6.0f, 0.0f },
        { "a negative attack", FilterType::compression, 3, 9, -100.0f, 0.0f },
        { "a cutoff of 0 Hz", FilterType::lowPass, 1, 3, 0.0f, 10.0f },
        { "a drive setting of 50", FilterType::distortion, 1, 5, 50.0f, 10.0f },
        { "an echo level of +90 dB", FilterType::delay, 2, OptionCode::levelInDecibels, 90.0f, 24.0f },
        { "no core operation", FilterType::coreOperation, 1, OptionCode::useDifficultyTable, 99.0f, 0.0f },
        { "a quiz gain", FilterType::gain, 1, 1, -50.0f, -50.0f },
        { "a quiz Q", FilterType::equaliser, 3, 4, 0.67f, 0.67f },
        { "a quiz ratio", FilterType::compression, 1, 7, 18.0f, 18.0f },
    };

    for (const auto& c : cases)
    {
        Instance i (1);
        auto m = question (1, c.effect, 1, 1.0f);
        setPair (m, c.slot, c.sent, c.code);
        const auto r = i.receive (m);
        ASSERT_TRUE (r.accepted) << c.what;
        // Slots are counted from 1 in the message, but the receipt's options and the setup's
        // values are indexed from 0.
        ASSERT_TRUE (r.options[(size_t) c.slot - 1].has_value()) << c.what;
        EXPECT_EQ (r.options[(size_t) c.slot - 1]->value, c.applied) << c.what;
        EXPECT_EQ (i.left.getSetup().optionValue[c.slot - 1], c.applied) << c.what;
        EXPECT_EQ (i.right.getSetup().optionValue[c.slot - 1], c.applied) << c.what;
        // Beyond the value check, the effect as set must not drive the output past saneLimit.
        EXPECT_LE (loudestOut (i), saneLimit) << c.what;
    }
}

TEST (LinkReceiver, ExtremeQuestionsAndAuditionsKeepTheOutputFiniteAndSane)
{
    // Every value the link lets through, in every option slot of every effect, then an audition
    // of every type over it (which reads the question's options as its own) and an audition of
    // option 1.
    const float values[] { -100000.0f, -1000.0f, -120.0f, -1.0f, 0.0f, 0.001f, 1.0f, 2.0f, 16000.0f, 100000.0f };
    float number = 1.0f;

    // Every integer from none through hum is tried as an effect, together with every value in
    // every option slot.
    for (int effect = FilterType::none; effect <= FilterType::hum; ++effect)
    {
        for (float v : values)
        {
            // Option 1 is sent under code 3 and under the table code, so both meanings of slot 1
            // are reached.
            for (int code1 : { 3, OptionCode::useDifficultyTable })
            {
                Instance i (1);
                // The difficulty cycles through 1, 2 and 3 as the message number grows.
                const int difficulty = 1 + (int) number % 3;
                auto m = question (1, effect, difficulty, number++);
                setPair (m, 1, v, code1);
                setPair (m, 2, v, OptionCode::levelInDecibels);
                setPair (m, 3, v, 4);
                setPair (m, 4, v, 6);
                ASSERT_TRUE (i.receive (m).accepted);
                EXPECT_LE (loudestOut (i), saneLimit) << "effect " << effect << " value " << v << " code " << code1;

                for (int type = FilterType::none; type <= FilterType::hum; ++type)
                {
                    // Each audition is switched on, measured over 256 samples and switched off,
                    // with rising numbers so that none is a repeat.
                    i.receive (solo (1, true, 0.0f, 1, type, number++));
                    EXPECT_LE (loudestOut (i, 256), saneLimit) << "effect " << effect << " value " << v << " audition " << type;
                    i.receive (solo (1, false, 0.0f, 1, type, number++));
                }

                // The option-1 audition carries the extreme value itself.
                i.receive (solo (1, true, v, 1, kLinkSoloOption1, number++));
                EXPECT_LE (loudestOut (i, 256), saneLimit) << "effect " << effect << " value " << v << " option-1 audition";
            }
        }
    }
}
