/*
 * Builds the link messages the quiz sends. Each builder starts from a blank message carrying the
 * sentinel, type and number, then sets the fields its type uses. A single-channel field of 1
 * addresses one receiver, and toEveryone sets all of those fields. Each builder returns its
 * message by value and keeps no state between calls.
 */
#include "quiz/OutgoingMessages.h"

namespace lirn
{
namespace
{
LinkMessage blankMessage (int type, int messageNumber) noexcept
{
    LinkMessage m;
    m[LinkField::sentinel] = kLinkMessageSentinel;
    m[LinkField::type] = static_cast<float> (type);
    m[LinkField::number] = static_cast<float> (messageNumber);
    return m;
}

void address (LinkMessage& m, int channel) noexcept
{
    // A channel outside firstChannel .. masterChannel writes nothing, so every address field stays
    // 0 and no other field is overwritten.
    if (channel >= LinkField::firstChannel && channel <= LinkField::masterChannel)
        m[channel] = 1.0f;
}

LinkMessage toEveryone (int type, int code, int messageNumber) noexcept
{
    auto m = blankMessage (type, messageNumber);
    for (int k = LinkField::firstChannel; k <= LinkField::masterChannel; ++k)
        m[k] = 1.0f;
    m[LinkField::code] = static_cast<float> (code);
    return m;
}
} // namespace

LinkMessage makeQuestionMessage (const DrawnQuestion& question, int difficulty, int messageNumber) noexcept
{
    auto m = blankMessage (LinkMessageType::question, messageNumber);
    address (m, question.targetChannel);
    m[LinkField::effectType] = static_cast<float> (question.effectType);
    m[LinkField::code] = static_cast<float> (difficulty);

    // Option p fills two neighbouring fields: for p 2, the value goes to firstOption + 4 and the
    // code to firstOption + 5.
    for (int p = 0; p < 4; ++p)
    {
        const auto& pair = question.options[(std::size_t) p];
        m[LinkField::firstOption + 2 * p] = pair.value;
        m[LinkField::firstOption + 2 * p + 1] = static_cast<float> (pair.code);
    }
    return m;
}

LinkMessage makeSoloMessage (int index, bool on, float value, int targetChannel, int slaveCount, int exercise, int messageNumber) noexcept
{
    auto m = blankMessage (LinkMessageType::soloAudition, messageNumber);
    address (m, index);
    m[LinkField::soloOn] = on ? 1.0f : 0.0f;
    m[LinkField::soloValue] = value;
    // Without slaves the audition goes to the master, 9, whatever targetChannel holds.
    m[LinkField::soloChannel] = static_cast<float> (slaveCount > 0 ? targetChannel : 9);
    // Only the which-effect exercise carries the addressed index in the type field; every other
    // exercise sends kLinkSoloOption1.
    m[LinkField::soloType] = static_cast<float> (exercise == ExerciseSchema::whichEffect ? index : kLinkSoloOption1);
    return m;
}

LinkMessage makeChannelBypassMessage (int channel, bool switchedOff, int messageNumber) noexcept
{
    auto m = blankMessage (LinkMessageType::channelBypass, messageNumber);
    address (m, channel);
    m[LinkField::bypass] = switchedOff ? 1.0f : 0.0f;
    return m;
}

LinkMessage makeABModeMessage (int mode, int messageNumber) noexcept
{
    // A/B mode is addressed to every channel, with the mode carried in the code field.
    return toEveryone (LinkMessageType::abMode, mode, messageNumber);
}
} // namespace lirn
