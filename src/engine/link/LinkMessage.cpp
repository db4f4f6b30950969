/*
 * Converts a 27-float link message to its comma-separated text form and back, checks that each
 * field lies in the range its message type allows, and applies accepted messages to a left and a
 * right effect engine. parseLinkText accepts only text shaped exactly as toLinkText writes it.
 * LinkReceiver::receive then drops a wrong sentinel, an insane message or a repeat from the same
 * sender before it touches either engine. The receiver keeps the last accepted number, sender and
 * message between calls. Parameter writes and A/B or debug changes go back to the caller in the
 * LinkReceipt.
 */
#include "engine/link/LinkMessage.h"

#include "common/Codes.h"
#include "engine/dsp/MirovaneFilter.h"
#include "engine/dsp/OptionBounds.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace
{
constexpr const char nullWord[] = "null";
constexpr std::size_t nullLength = sizeof (nullWord) - 1;
// kLinkFieldLimit, 16777216, has eight whole digits, so eight is enough; the within check later
// refuses anything larger that still fits.
constexpr int maxWholeDigits = 8;
// Matches the six decimals of "%f", so every value written here has exactly this many.
constexpr int decimals = 6;

// Only called on values already within kLinkFieldLimit, so the cast is always defined.
int code (float v) noexcept { return static_cast<int> (v); }

bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

// NaN and infinities fail isfinite, so no value that passes reaches an int cast undefined for it.
bool within (float v, float limit) noexcept { return std::isfinite (v) && std::fabs (v) <= limit; }

// Truncation towards zero: 2.9 reads as code 2 and -0.5 as 0.
bool inRange (float v, int lowest, int highest) noexcept
{
    const int c = code (v);
    return c >= lowest && c <= highest;
}

// Slots 0 to 3 are options 1 to 4, and any other slot lands on option 4; callers here only pass 0
// to 3.
void setOption (MirovaneFilter& engine, int slot, float value, int optionCode)
{
    switch (slot)
    {
        case 0:
            engine.setOption1 (value, optionCode);
            break;
        case 1:
            engine.setOption2 (value, optionCode);
            break;
        case 2:
            engine.setOption3 (value, optionCode);
            break;
        default:
            engine.setOption4 (value, optionCode);
            break;
    }
}
} // namespace

// Reads exactly size (27) floats, so source must hold at least that many.
LinkMessage LinkMessage::fromArray (const float* source) noexcept
{
    LinkMessage m;
    for (int i = 0; i < size; ++i)
        m[i] = source[i];
    return m;
}

std::string toLinkText (const LinkMessage& message)
{
    std::string text;
    // 27 * 17 + 4 = 463 bytes covers a message whose fields are all within kLinkFieldLimit.
    text.reserve (kLinkTextMaxLength);

    // to_chars is the C locale's "%f" whatever locale the host has set, so a decimal comma
    // can never creep into the separators.
    char buffer[400];
    for (float v : message.values)
    {
        // -7919.0f comes out as "-7919.000000". A value too large to parse is still written in
        // full here; parseLinkText is what refuses it.
        const auto result = std::to_chars (buffer, buffer + sizeof (buffer), static_cast<double> (v), std::chars_format::fixed, decimals);
        text.append (buffer, result.ptr);
        text.push_back (',');
    }

    // The last field already ended with a comma, so the text closes with "...,null".
    text.append (nullWord);
    return text;
}

std::optional<LinkMessage> parseLinkText (const void* data, std::size_t numBytes)
{
    // Empty or null input and anything longer than 463 bytes are refused before any scanning.
    if (data == nullptr || numBytes == 0 || numBytes > kLinkTextMaxLength)
        return std::nullopt;

    const char* p = static_cast<const char*> (data);
    const char* const end = p + numBytes;
    LinkMessage message;

    // True when nothing remains or exactly "null" remains. It serves both the optional last field
    // and the closing check.
    const auto restIsNullOrNothing = [&p, end]
    {
        const auto rest = static_cast<std::size_t> (end - p);
        return rest == 0 || (rest == nullLength && std::memcmp (p, nullWord, nullLength) == 0);
    };

    for (int field = 0; field < LinkMessage::size; ++field)
    {
        // Field 26 is optional: a body that stops after field 25 reads it as 0.
        if (field == LinkMessage::size - 1 && restIsNullOrNothing())
            return message;

        // Keeps the sign inside the span that from_chars reads.
        const char* const start = p;

        if (p < end && *p == '-')
            ++p;

        const char* const wholeStart = p;
        while (p < end && isDigit (*p))
            ++p;

        const auto wholeDigits = p - wholeStart;
        // "-.5" fails with no whole digits, "123456789.000000" with nine, and "12," because no
        // point follows.
        if (wholeDigits < 1 || wholeDigits > maxWholeDigits || p == end || *p != '.')
            return std::nullopt;

        ++p;
        // Exactly six decimals. A seventh digit is then refused by the comma check below.
        for (int i = 0; i < decimals; ++i, ++p)
            if (p == end || ! isDigit (*p))
                return std::nullopt;

        if (p == end || *p != ',')
            return std::nullopt;

        double value = 0.0;
        // Parsed as a double over the same span; ptr must land on the comma, or the token was not
        // wholly a number.
        const auto result = std::from_chars (start, p, value);
        if (result.ec != std::errc() || result.ptr != p)
            return std::nullopt;

        // The sentinel is checked before narrowing: its text is exactly what the writer makes.
        if (field == LinkField::sentinel && value != static_cast<double> (kLinkMessageSentinel))
            return std::nullopt;

        const auto narrowed = static_cast<float> (value);
        // A token such as 99999999.000000 has a legal shape; this bound is what refuses it.
        if (! within (narrowed, kLinkFieldLimit))
            return std::nullopt;

        message[field] = narrowed;
        ++p; // the comma
    }

    // The closing "null" carries nothing; a body without it is still whole.
    if (! restIsNullOrNothing())
        return std::nullopt;

    return message;
}

//==============================================================================
bool isSaneLinkMessage (const LinkMessage& m) noexcept
{
    // Checked first so that every code() cast below sees a finite value within the limit.
    for (float v : m.values)
        if (! within (v, kLinkFieldLimit))
            return false;

    switch (code (m[LinkField::type]))
    {
        case LinkMessageType::question:
            // Any effect type is well formed: one the engines do not know leaves the audio dry.
            if (! inRange (m[LinkField::code], DifficultyCode::none, DifficultyCode::followMaster))
                return false;

            // Option values sit in fields 14, 16, 18 and 20; their codes are not range-checked
            // here.
            for (int p = 0; p < 4; ++p)
                if (! within (m[LinkField::firstOption + 2 * p], kLinkOptionValueLimit))
                    return false;

            return true;

        case LinkMessageType::soloAudition:
            // An auditioned type the engines do not know plays dry, like a question's.
            return within (m[LinkField::soloValue], kLinkOptionValueLimit);

        case LinkMessageType::abMode:
            return inRange (m[LinkField::code], ABModeCode::off, ABModeCode::dynamic);

        case LinkMessageType::debugLevel:
            return inRange (m[LinkField::code], DebugLevelCode::off, DebugLevelCode::lastOn);

        default:
            // Types that nothing here knows pass, and receive then does nothing for them.
            return true;
    }
}

LinkReceipt LinkReceiver::receive (const LinkMessage& m, LinkSenderId sender, const LinkInstance& instance, MirovaneFilter& left, MirovaneFilter& right)
{
    LinkReceipt receipt;

    // Such a message is neither accepted nor stored, and no engine changes.
    if (m[LinkField::sentinel] != kLinkMessageSentinel || ! isSaneLinkMessage (m))
        return receipt;

    // The same number from a different sender is still taken.
    if (sender == lastSender && m[LinkField::number] == lastMessageNumber)
        return receipt;

    receipt.accepted = true;
    // Stored before the channel check, so an instance with an invalid channel still records what
    // it was sent.
    lastMessageNumber = m[LinkField::number];
    lastSender = sender;
    lastMessage = m;

    const int c = instance.channel;
    // Channels outside 1 to 9 get an accepted receipt but leave the engines alone.
    if (c < LinkField::firstChannel || c > LinkField::masterChannel)
        return receipt;

    // Addressed when this instance's channel field, one of fields 1 to 9, is positive.
    const bool addressed = m[c] > 0.0f;

    switch (code (m[LinkField::type]))
    {
        case LinkMessageType::channelBypass:
            if (addressed)
            {
                const bool off = m[LinkField::bypass] > 0.0f;
                left.setBypass (off);
                right.setBypass (off);
            }
            break;

        // Solo messages act on every instance, addressed or not.
        case LinkMessageType::soloAudition:
        {
            const bool on = m[LinkField::soloOn] > 0.0f;
            const int soloType = code (m[LinkField::soloType]);

            if (! on)
            {
                // Solo off: the question plays again, whatever kind of audition was in force.
                left.restoreFilterTypeAfterSolo();
                right.restoreFilterTypeAfterSolo();
                left.restoreFilterOption1AfterSolo();
                right.restoreFilterOption1AfterSolo();
            }
            else if (soloType == kLinkSoloOption1)
            {
                // Only the instance on the solo channel auditions; every other one goes back to
                // its own option 1.
                if (code (m[LinkField::soloChannel]) == c)
                {
                    // The audition replaces option 1 of the question in force.
                    const auto s = left.getSetup();
                    // Bounded against the left engine's current type and option-1 code, and the
                    // same value goes to both engines.
                    const float value = OptionBounds::boundOptionValue (s.filterType, 0, s.optionCode[0], m[LinkField::soloValue]);
                    left.setFilterOption1ForSolo (value);
                    right.setFilterOption1ForSolo (value);
                }
                else
                {
                    left.restoreFilterOption1AfterSolo();
                    right.restoreFilterOption1AfterSolo();
                }
            }
            else
            {
                // Any other solo type is auditioned as a filter type.
                left.setFilterTypeForSolo (soloType);
                right.setFilterTypeForSolo (soloType);
            }
            break;
        }

        case LinkMessageType::question:
        {
            // An instance that is not addressed is set to FilterType::none and writes no options.
            const int effect = addressed ? code (m[LinkField::effectType]) : FilterType::none;
            // With followMaster the difficulty comes from field 11; otherwise the instance's own
            // setting is used.
            const int d = instance.difficulty == DifficultyCode::followMaster ? code (m[LinkField::code])
                                                                              : instance.difficulty;

            if (addressed)
            {
                for (int p = 0; p < 4; ++p)
                {
                    // Codes sit in fields 15, 17, 19 and 21, each just after its value.
                    const int optionCode = code (m[LinkField::firstOption + 2 * p + 1]);

                    // Code 0 means "not part of this question": the slot keeps what it had.
                    if (optionCode == 0)
                        continue;

                    const float value = OptionBounds::boundOptionValue (effect, p, optionCode, m[LinkField::firstOption + 2 * p]);

                    setOption (left, p, value, optionCode);
                    setOption (right, p, value, optionCode);
                    receipt.options[(std::size_t) p] = LinkOptionWrite { optionCode, value };
                }
            }

            // Set after the options, and on addressed and unaddressed instances alike.
            left.setFilterTypeAndDifficulty (effect, d);
            right.setFilterTypeAndDifficulty (effect, d);

            receipt.activeEffect = effect;
            receipt.filterCode = effect;
            receipt.masterDiff = d;
            break;
        }

        case LinkMessageType::abMode:
        {
            const int mode = code (m[LinkField::code]);
            // Reported only when it changes the mode in force, so the caller restarts A/B
            // switching only on a real change.
            if (mode != instance.abMode)
                receipt.abMode = mode;
            break;
        }

        case LinkMessageType::debugLevel:
            receipt.debugLevel = code (m[LinkField::code]);
            break;

        default:
            break;
    }

    return receipt;
}
