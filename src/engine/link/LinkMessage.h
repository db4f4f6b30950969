#pragma once

#include "common/Codes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class MirovaneFilter;

/** The one message that the master sends to every instance over the loopback link: 27 floats,
    travelling as text ("%f," for each value, then "null").

    Integer codes travel as floats and are read back by truncation towards zero.
*/
struct LinkMessage
{
    static constexpr int size = 27;

    std::array<float, size> values {};

    float& operator[] (int index) noexcept { return values[(std::size_t) index]; }
    float operator[] (int index) const noexcept { return values[(std::size_t) index]; }

    /** Copies 27 values, as the editor's writers fill them. */
    static LinkMessage fromArray (const float* source) noexcept;
};

/** Field 0 of every message. Any fixed negative whole number exactly representable as a float
    would do; this one is unlikely to turn up by accident.
*/
constexpr float kLinkMessageSentinel = -7919.0f;

namespace LinkMessageType
{
enum : int
{
    channelBypass = 1,
    soloAudition = 2,
    question = 3,
    abMode = 4,
    debugLevel = 5
};
}

/** Field numbers. Fields 1 to 9 address channels 1 to 9 (9 = the master). */
namespace LinkField
{
enum : int
{
    sentinel = 0,
    firstChannel = 1,
    masterChannel = 9,
    effectType = 10,
    code = 11, // difficulty of a question, A/B mode, debug level
    soloOn = 12,
    soloValue = 13,
    firstOption = 14, // option p (1 to 4): value at 12 + 2p, code at 13 + 2p
    bypass = 22,
    type = 23,
    soloChannel = 24,
    number = 25,
    soloType = 26
};
}

/** A solo's field 26 when it auditions the option-1 value rather than an effect type. */
constexpr int kLinkSoloOption1 = 998;

/** Largest magnitude any field may have: every integer up to it is exact in a float, and no
    code, channel, counter or option value of the product comes near it.
*/
constexpr float kLinkFieldLimit = 16777216.0f;

/** The last message number a sender uses before it starts again at 1: the largest whole number
    below the field limit, so consecutive numbers always differ as floats.
*/
constexpr int kLinkLastMessageNumber = (int) kLinkFieldLimit - 1;

/** Which incoming connection a message came by. Every connection an instance accepts gets a
    number of its own, never used again in the process; 0 is no connection.
*/
using LinkSenderId = std::uint64_t;

/** Largest magnitude of an option value: what the option-value parameters can hold (v / 100000). */
constexpr float kLinkOptionValueLimit = 100000.0f;

/** Longest body of the text form: 27 values of at most 8 whole digits with sign, six decimals
    and the comma, then "null".
*/
constexpr std::size_t kLinkTextMaxLength = 27 * 17 + 4;

/** The text form: each value widened to double and written as with "%f," in the C locale
    (whatever the process locale is), then "null".
*/
std::string toLinkText (const LinkMessage& message);

/** Reads a body strictly: 27 tokens of the text form (optional '-', 1 to 8 digits, '.', six
    digits, ','), then "null" or nothing; a body that ends after the 26th token reads field 26 as
    0. Every value must lie within kLinkFieldLimit and field 0 must be the sentinel. Anything else
    gives nullopt.
*/
std::optional<LinkMessage> parseLinkText (const void* data, std::size_t numBytes);

//==============================================================================
/** What the receiving instance tells the receiver about itself. */
struct LinkInstance
{
    int channel = 0;              // 9 x the channelid parameter, rounded
    int difficulty = 0;           // 9 x the difficulty parameter, rounded
    int abMode = ABModeCode::off; // the ABModeCode in force
};

/** An option pair that a question asks the instance to write to its parameters. */
struct LinkOptionWrite
{
    int code = 0;
    float value = 0.0f;
};

/** What the processor must do after the receiver has set up the engines. Every field that is
    set asks for one change; unset ones leave things as they are.
*/
struct LinkReceipt
{
    bool accepted = false; // stored as the last message (a repeat or a broken message is not)

    std::optional<int> activeEffect;
    std::optional<int> masterDiff;
    std::optional<int> filterCode;                         // parameter filter = code / 16
    std::array<std::optional<LinkOptionWrite>, 4> options; // option k = code / 16, value / 100000
    std::optional<int> abMode;                             // new mode: abInterval = mode / 10000, restart switching
    std::optional<int> debugLevel;
};

/** Whether every field is finite and within the ranges its type gives it. A message that fails
    is dropped without being stored. An effect type (of a question or an audition) may be any
    whole number within the field limit: one the engines do not know leaves the audio dry.
*/
bool isSaneLinkMessage (const LinkMessage& message) noexcept;

/** The receiving side of one instance: checks a message, remembers it and sets up the two
    effect engines; the rest (fields, parameters, A/B restart) comes back as a LinkReceipt.
    Option values reach the engines and the receipt bounded to what the question's effect can
    mean (OptionBounds::boundOptionValue). Message thread only.

    A message is a repeat, and dropped, when it carries the number of the last message taken
    and came by the same connection. A sender numbers its messages on from its last one however
    often its window opens, and a sender started again connects anew, so nothing it sends is
    taken for a repeat of what an earlier sender sent.
*/
class LinkReceiver
{
public:
    LinkReceipt receive (const LinkMessage& message, LinkSenderId sender, const LinkInstance& instance, MirovaneFilter& left, MirovaneFilter& right);

    float getLastMessageNumber() const noexcept { return lastMessageNumber; }
    const LinkMessage& getLastMessage() const noexcept { return lastMessage; }

private:
    float lastMessageNumber = 0.0f; // senders count from 1
    LinkSenderId lastSender = 0;
    LinkMessage lastMessage {};
};
