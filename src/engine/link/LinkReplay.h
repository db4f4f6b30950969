#pragma once

#include "engine/link/LinkMessage.h"

#include <array>
#include <cstdint>
#include <vector>

/** What the master has told every instance that lasts: the question in force, the A/B mode,
    the debug level and each channel's bypass. An instance that the master reaches only after
    these were sent (one that started later, or came back) gets them when its connection is
    made, so it plays the question the student is answering.

    Auditions are not kept: they last only while Solo is on, and a question ends them.
*/
class LinkReplay
{
public:
    /** Keeps a message that the master sends, when it sets lasting state; the newest of each
        kind replaces the one before.
    */
    void remember (const LinkMessage& message);

    /** The kept messages, in the order they were sent. */
    std::vector<LinkMessage> messages() const;

    void clear();

private:
    struct Kept
    {
        LinkMessage message;
        std::uint64_t order = 0; // 0: nothing kept
    };

    // The question, the A/B mode, the debug level, then the bypass of channels 1 to 9.
    static constexpr int questionSlot = 0, abModeSlot = 1, debugLevelSlot = 2, firstBypassSlot = 3;
    std::array<Kept, firstBypassSlot + LinkField::masterChannel> kept {};
    std::uint64_t sent = 0;
};
