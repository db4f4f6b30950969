#include "engine/link/LinkReplay.h"

#include "engine/link/LinkMessageBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace lirntest;

LinkMessage to (int channel, int type, float number)
{
    auto m = blankLinkMessage (type, number);
    m[channel] = 1.0f;
    return m;
}

std::vector<float> numbers (const LinkReplay& replay)
{
    std::vector<float> result;
    for (const auto& m : replay.messages())
        result.push_back (m[LinkField::number]);
    return result;
}
} // namespace

// The newest message of each lasting kind is kept, and they come back in the order they were
// sent: a later question after an earlier bypass, whatever their numbers say.
TEST (LinkReplay, KeepsTheNewestOfEachLastingKindInSentOrder)
{
    LinkReplay replay;
    EXPECT_TRUE (replay.messages().empty());

    replay.remember (to (2, LinkMessageType::question, 1.0f));
    replay.remember (to (1, LinkMessageType::channelBypass, 2.0f));
    replay.remember (to (3, LinkMessageType::channelBypass, 3.0f));
    replay.remember (linkMessageToAll (LinkMessageType::abMode, ABModeCode::oneSecond, 4.0f));
    replay.remember (to (4, LinkMessageType::question, 5.0f));      // replaces question 1
    replay.remember (to (1, LinkMessageType::channelBypass, 6.0f)); // replaces bypass 2
    replay.remember (linkMessageToAll (LinkMessageType::debugLevel, DebugLevelCode::off, 7.0f));

    // Auditions end with Solo and a question ends them: they are not kept.
    replay.remember (to (2, LinkMessageType::soloAudition, 8.0f));

    // A new editor counts from 1 again; the order of sending still holds.
    replay.remember (to (9, LinkMessageType::question, 1.0f));

    EXPECT_EQ (numbers (replay), (std::vector<float> { 3.0f, 4.0f, 6.0f, 7.0f, 1.0f }));
    const auto kept = replay.messages();
    EXPECT_EQ (kept.back()[9], 1.0f);
    EXPECT_EQ (kept.back()[LinkField::type], (float) LinkMessageType::question);

    replay.clear();
    EXPECT_TRUE (replay.messages().empty());
}

TEST (LinkReplay, KeepsNothingAnInstanceWouldRefuse)
{
    LinkReplay replay;

    auto broken = to (2, LinkMessageType::question, 1.0f);
    broken[LinkField::effectType] = std::nanf ("");
    replay.remember (broken);

    replay.remember (blankLinkMessage (LinkMessageType::channelBypass, 2.0f)); // no channel named
    replay.remember (blankLinkMessage (77, 3.0f));

    EXPECT_TRUE (replay.messages().empty());
}
