#pragma once

#include "common/Codes.h"
#include "engine/dsp/MirovaneFilter.h"
#include "engine/link/InterInstanceLink.h"
#include "engine/link/LinkTestSupport.h"

#include <vector>

namespace lirntest
{
/** One instance as the processor will be: a channel, two engines, a receiver, and its link. */
struct LinkTestInstance : LinkHost
{
    LinkTestInstance (int channelNumber, const LinkSettings& settings, int difficulty = DifficultyCode::easy)
        : me { channelNumber, difficulty, 4001 }
        , link (*this, settings)
    {
        port = link.startListening();
    }

    void receiveLinkMessage (const LinkMessage& m, LinkSenderId sender) override
    {
        ++delivered;
        const auto r = receiver.receive (m, sender, me, left, right);
        receipts.push_back (r);
        if (r.abMode)
            me.abMode = *r.abMode;
        if (r.activeEffect)
            activeEffect = *r.activeEffect;
        if (r.debugLevel)
            debugLevel = *r.debugLevel;
    }

    int accepted() const
    {
        int n = 0;
        for (const auto& r : receipts)
            n += r.accepted ? 1 : 0;
        return n;
    }

    LinkInstance me;
    LinkReceiver receiver;
    MirovaneFilter left { 1, 44100.0 }, right { 2, 44100.0 };
    std::vector<LinkReceipt> receipts;
    int delivered = 0;
    int activeEffect = -1;
    int debugLevel = 9000;
    int port = -1;
    InterInstanceLink link; // last, so it goes first: no callback reaches a half-gone instance
};
} // namespace lirntest
