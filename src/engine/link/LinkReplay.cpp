/*
 * Holds the newest message of each lasting kind (question, A/B mode, debug level, and one bypass
 * per channel), each stamped with a rising send counter. It hands them back oldest first, so they
 * can be replayed in order to a newly connected instance.
 */
#include "engine/link/LinkReplay.h"

#include <algorithm>

void LinkReplay::remember (const LinkMessage& message)
{
    // Nothing an instance would refuse is kept (and the fields can be read as whole numbers).
    if (! isSaneLinkMessage (message))
        return;

    // Stays -1 for solo auditions, unknown types and bypasses that address no channel, and then
    // nothing is kept.
    int slot = -1;

    switch (static_cast<int> (message[LinkField::type]))
    {
        case LinkMessageType::question:
            slot = questionSlot;
            break;
        case LinkMessageType::abMode:
            slot = abModeSlot;
            break;
        case LinkMessageType::debugLevel:
            slot = debugLevelSlot;
            break;
        case LinkMessageType::channelBypass:
            // One message switches one channel.
            for (int channel = LinkField::firstChannel; channel <= LinkField::masterChannel; ++channel)
                if (message[channel] > 0.0f)
                {
                    // Channel 1 maps to slot 3 and channel 9 (the master) to slot 11.
                    slot = firstBypassSlot + channel - 1;
                    break;
                }
            break;
        default:
            break;
    }

    if (slot < 0)
        return;

    // Pre-increment starts orders at 1, which keeps 0 free to mean an empty slot.
    kept[(std::size_t) slot] = { message, ++sent };
}

std::vector<LinkMessage> LinkReplay::messages() const
{
    std::vector<const Kept*> held;
    for (const auto& k : kept)
        if (k.order > 0)
            held.push_back (&k);

    std::sort (held.begin(), held.end(), [] (const Kept* a, const Kept* b)
               { return a->order < b->order; });

    std::vector<LinkMessage> result;
    result.reserve (held.size());
    for (const auto* k : held)
        result.push_back (k->message);
    return result;
}

void LinkReplay::clear()
{
    // Empties every slot and restarts the counter.
    kept = {};
    sent = 0;
}
