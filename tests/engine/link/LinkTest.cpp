#include "engine/link/LinkMessageBuilders.h"
#include "engine/link/LinkTestInstance.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using namespace lirntest;

using Instance = LinkTestInstance;

LinkMessage message (int type, float number) { return blankLinkMessage (type, number); }
LinkMessage toAll (int type, int code, float number) { return linkMessageToAll (type, code, number); }

/** A master (channel 9) and three slaves on channels 1 to 3, all listening in one port block. */
class LinkOverLoopback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings = freePortBlock (6);
        master = std::make_unique<Instance> (9, settings);
        for (int channel = 1; channel <= 3; ++channel)
            slaves.push_back (std::make_unique<Instance> (channel, settings));
    }

    void TearDown() override
    {
        slaves.clear();
        master.reset();
    }

    /** The master's connect loop, run until connections 0 .. count are up. */
    void connect (int slaveCount)
    {
        ASSERT_TRUE (pumpUntil ([&]
                                {
                                    master->link.connectTick (slaveCount);
                                    for (int i = 0; i <= slaveCount; ++i)
                                        if (! master->link.isConnected (i))
                                            return false;
                                    return true; }));
    }

    std::vector<Instance*> everyone()
    {
        std::vector<Instance*> all { master.get() };
        for (auto& s : slaves)
            all.push_back (s.get());
        return all;
    }

    /** Sends and waits until every instance has had it delivered. */
    void sendToAll (const LinkMessage& m)
    {
        std::vector<int> before;
        for (auto* i : everyone())
            before.push_back (i->delivered);

        EXPECT_EQ (master->link.send (m), 4);
        const auto all = everyone();
        EXPECT_TRUE (pumpUntil ([&]
                                {
                                    for (size_t k = 0; k < all.size(); ++k)
                                        if (all[k]->delivered == before[k])
                                            return false;
                                    return true; }));
    }

    LinkSettings settings;
    std::unique_ptr<Instance> master;
    std::vector<std::unique_ptr<Instance>> slaves;
};
} // namespace

//==============================================================================
TEST (LinkServer, TakesTheFirstFreePortOfItsRange)
{
    auto settings = freePortBlock (3);
    Instance a (1, settings), b (2, settings), c (3, settings);
    EXPECT_EQ (a.port, settings.basePort);
    EXPECT_EQ (b.port, settings.basePort + 1);
    EXPECT_EQ (c.port, settings.basePort + 2);

    Instance d (4, settings); // all three taken: runs without a server
    EXPECT_EQ (d.port, -1);
    EXPECT_EQ (d.link.getListeningPort(), -1);

    juce::StreamingSocket outsider; // only the loopback interface is served
    EXPECT_FALSE (outsider.createListener (a.port, "127.0.0.1"));
}

namespace
{
/** The local address that the kernel lists for the TCP listener on the given port, as
    /proc/net/tcp writes it ("0100007F" is 127.0.0.1, "00000000" every address), or empty.
*/
std::string listeningAddressOf (int port)
{
    std::ifstream table ("/proc/net/tcp");
    std::string line;
    std::getline (table, line); // column names

    while (std::getline (table, line))
    {
        std::istringstream fields (line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;

        const auto colon = local.find (':');
        if (state == "0A" && colon != std::string::npos && std::stoi (local.substr (colon + 1), nullptr, 16) == port)
            return local.substr (0, colon);
    }

    return {};
}
} // namespace

TEST (LinkServer, ListensOnTheLoopbackAddressOnly)
{
    auto settings = freePortBlock (2);
    Instance a (1, settings);
    ASSERT_EQ (a.port, settings.basePort);

    // A listener on every address beside it, so that each check below is seen to tell the two apart.
    juce::StreamingSocket everywhere;
    const int everywherePort = settings.basePort + 1;
    ASSERT_TRUE (everywhere.createListener (everywherePort, ""));

    // Bound to 127.0.0.1 itself, so no other address of the machine, whatever it has, leads to it.
    EXPECT_EQ (listeningAddressOf (a.port), "0100007F");
    EXPECT_EQ (listeningAddressOf (everywherePort), "00000000");

    // Any other destination address reaches a listener on every address, but not ours. Only
    // addresses of the loopback range are dialled here: no test traffic leaves the loopback.
    juce::StreamingSocket viaOtherAddress;
    if (! viaOtherAddress.connect ("127.0.0.2", everywherePort, 1000))
        GTEST_SKIP() << "127.0.0.2 does not lead to this machine";

    juce::StreamingSocket outsider;
    EXPECT_FALSE (outsider.connect ("127.0.0.2", a.port, 1000));
}

TEST (LinkTestPorts, ABlockIsNeverHandedOutTwice)
{
    // Nothing listens in either block yet: being free is not enough, a block handed out once
    // stays taken (in every process) until its process ends.
    const auto first = freePortBlock (4);
    const auto second = freePortBlock (4);
    EXPECT_NE (first.basePort, second.basePort);
    EXPECT_FALSE (claimPortBlock (first.basePort));
    EXPECT_FALSE (claimPortBlock (second.basePort));

    // Never the real link's ports, where a plug-in loaded by a test, or a real instance, listens.
    const LinkSettings real;
    const auto bases = portBlockBases();
    EXPECT_GT (bases.size(), 100u);
    for (int base : bases)
        EXPECT_TRUE (base + kPortBlockWidth <= real.basePort || base >= real.basePort + real.portCount) << base;
}

TEST (LinkServer, DefaultSettingsComeFromTheOneProcessWideValue)
{
    const auto saved = LinkSettings::get();
    const LinkSettings defaults;
    EXPECT_EQ (defaults.basePort, 28701);
    EXPECT_EQ (defaults.portCount, 10);
    EXPECT_EQ (defaults.connectPeriodMs, 500);

    auto settings = freePortBlock (2);
    LinkSettings::set (settings);
    {
        Instance a (1, LinkSettings::get());
        struct Bare : LinkHost
        {
            void receiveLinkMessage (const LinkMessage&, LinkSenderId) override {}
        } host;
        InterInstanceLink defaulted (host);
        EXPECT_EQ (defaulted.settings.basePort, settings.basePort);
        EXPECT_EQ (defaulted.startListening(), settings.basePort + 1);
    }
    LinkSettings::set (saved);
}

TEST (LinkServer, OnlyAMasterMakesTheOutgoingConnections)
{
    struct Bare : LinkHost
    {
        void receiveLinkMessage (const LinkMessage&, LinkSenderId) override {}
    } host;
    InterInstanceLink link (host, freePortBlock (2));
    ASSERT_EQ (link.startListening(), link.settings.basePort);

    // A slave or a lone instance never ticks: it sends nothing and keeps no connection objects.
    EXPECT_EQ (link.slaveConnections.size(), 0);
    EXPECT_FALSE (link.isConnected (0));
    EXPECT_EQ (link.send (linkMessageToAll (LinkMessageType::debugLevel, DebugLevelCode::firstOn, 1.0f)), 0);

    // The first tick of a master makes all of them; the first reaches this link's own server.
    link.connectTick (0);
    EXPECT_EQ (link.slaveConnections.size(), LinkSettings::maxConnections);
    EXPECT_TRUE (link.isConnected (0));
    EXPECT_FALSE (link.isConnected (1));
}

TEST_F (LinkOverLoopback, QuestionSetsTheTargetAndClearsTheOthers)
{
    connect (3);

    // Every instance had an earlier effect, to see the others return to none.
    for (auto* i : everyone())
    {
        i->left.setFilterTypeAndDifficulty (FilterType::gain, 1);
        i->right.setFilterTypeAndDifficulty (FilterType::gain, 1);
    }

    auto q = message (LinkMessageType::question, 1.0f);
    q[3] = 1.0f;
    q[LinkField::effectType] = (float) FilterType::lowPass;
    q[LinkField::code] = 2.0f;
    q[LinkField::firstOption] = 1000.0f;
    q[LinkField::firstOption + 1] = 3.0f;
    sendToAll (q);

    for (auto* i : everyone())
    {
        const int expected = i->me.channel == 3 ? FilterType::lowPass : FilterType::none;
        EXPECT_EQ (i->activeEffect, expected) << "channel " << i->me.channel;
        EXPECT_EQ (i->left.getSetup().filterType, expected) << "channel " << i->me.channel;
        EXPECT_EQ (i->right.getSetup().filterType, expected) << "channel " << i->me.channel;
        EXPECT_EQ (i->left.getSetup().optionValue[0], i->me.channel == 3 ? 1000.0f : 0.0f);
    }
}

// What the master told every instance before the link had reached them arrives once it has:
// the question in force and each channel's bypass, in the order they were sent.
TEST_F (LinkOverLoopback, WhatWasSentBeforeAConnectionArrivesWhenItIsMade)
{
    auto first = message (LinkMessageType::question, 1.0f);
    first[1] = 1.0f;
    first[LinkField::effectType] = (float) FilterType::gain;
    first[LinkField::code] = 1.0f;

    auto bypass = message (LinkMessageType::channelBypass, 2.0f);
    bypass[2] = 1.0f;
    bypass[LinkField::bypass] = 1.0f;

    auto question = message (LinkMessageType::question, 3.0f);
    question[3] = 1.0f;
    question[LinkField::effectType] = (float) FilterType::lowPass;
    question[LinkField::code] = 2.0f;

    for (const auto& m : { first, bypass, question })
        EXPECT_EQ (master->link.send (m), 0); // nobody is connected yet

    connect (3);
    ASSERT_TRUE (pumpUntil ([this]
                            {
                                for (auto* i : everyone())
                                    if (i->receiver.getLastMessageNumber() != 3.0f)
                                        return false;
                                return true; }));

    for (auto* i : everyone())
    {
        const int channel = i->me.channel;
        EXPECT_EQ (i->activeEffect, channel == 3 ? FilterType::lowPass : FilterType::none) << "channel " << channel;
        EXPECT_EQ (i->left.getSetup().bypass, channel == 2) << "channel " << channel;
        EXPECT_EQ (i->accepted(), 2) << "channel " << channel; // the replaced question is not sent
    }
}

TEST_F (LinkOverLoopback, SoloOfAnOptionValueOnOneChannelOnly)
{
    connect (3);

    auto s = message (LinkMessageType::soloAudition, 1.0f);
    s[5] = 1.0f;
    s[LinkField::soloOn] = 1.0f;
    s[LinkField::soloValue] = -20.0f;
    s[LinkField::soloChannel] = 2.0f;
    s[LinkField::soloType] = (float) kLinkSoloOption1;
    sendToAll (s);

    for (auto* i : everyone())
    {
        EXPECT_EQ (i->left.isSoloActive(), i->me.channel == 2) << "channel " << i->me.channel;
        EXPECT_EQ (i->right.getSetup().optionValue[0], i->me.channel == 2 ? -20.0f : 0.0f);
    }
}

TEST_F (LinkOverLoopback, BypassPerChannel)
{
    connect (3);

    for (int channel : { 1, 9 })
    {
        auto b = message (LinkMessageType::channelBypass, (float) channel);
        b[channel] = 1.0f;
        b[LinkField::bypass] = 1.0f;
        sendToAll (b);
    }

    for (auto* i : everyone())
    {
        const bool expected = i->me.channel == 1 || i->me.channel == 9;
        EXPECT_EQ (i->left.getSetup().bypass, expected) << "channel " << i->me.channel;
        EXPECT_EQ (i->right.getSetup().bypass, expected) << "channel " << i->me.channel;
    }
}

TEST_F (LinkOverLoopback, ABModeRestartsOnceAndDebugReachesAll)
{
    connect (3);

    sendToAll (toAll (LinkMessageType::abMode, 4003, 1.0f));
    sendToAll (toAll (LinkMessageType::abMode, 4003, 2.0f)); // the same mode again
    sendToAll (toAll (LinkMessageType::debugLevel, 9002, 3.0f));

    for (auto* i : everyone())
    {
        ASSERT_EQ (i->receipts.size(), 3u);
        EXPECT_EQ (i->receipts[0].abMode, 4003) << "channel " << i->me.channel;
        EXPECT_FALSE (i->receipts[1].abMode.has_value()) << "channel " << i->me.channel;
        EXPECT_TRUE (i->receipts[1].accepted);
        EXPECT_EQ (i->debugLevel, 9002);
    }
}

TEST_F (LinkOverLoopback, RepeatedNumbersAreDropped)
{
    connect (3);

    for (float n : { 5.0f, 6.0f, 6.0f, 5.0f, 5.0f })
        sendToAll (toAll (LinkMessageType::debugLevel, 9001, n));

    for (auto* i : everyone())
    {
        ASSERT_EQ (i->receipts.size(), 5u);
        const bool expected[] = { true, true, false, true, false };
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ (i->receipts[(size_t) k].accepted, expected[k]) << "channel " << i->me.channel << ", message " << k;
    }
}

TEST_F (LinkOverLoopback, LoweringTheSlaveCountKeepsConnectionsOpen)
{
    connect (3);
    master->link.connectTick (1);
    pumpFor (100);

    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (master->link.isConnected (i)) << i;

    sendToAll (toAll (LinkMessageType::debugLevel, 9003, 1.0f));
    EXPECT_EQ (slaves[2]->debugLevel, 9003); // channel 3, on connection 3
}

TEST_F (LinkOverLoopback, SlaveCountZeroReachesOnlyTheFirstPort)
{
    connect (0);
    pumpFor (100);
    for (int i = 1; i < LinkSettings::maxConnections; ++i)
        EXPECT_FALSE (master->link.isConnected (i)) << i;

    // The master started first, so port 0 is its own server: it hears its own question.
    auto q = message (LinkMessageType::question, 1.0f);
    q[9] = 1.0f;
    q[LinkField::effectType] = (float) FilterType::gain;
    EXPECT_EQ (master->link.send (q), 1);
    ASSERT_TRUE (pumpUntil ([&]
                            { return master->delivered == 1; }));
    EXPECT_EQ (master->activeEffect, FilterType::gain);
    pumpFor (100);
    for (auto& s : slaves)
        EXPECT_EQ (s->delivered, 0);
}

TEST_F (LinkOverLoopback, ADroppedConnectionIsRemadeOnTheNextTick)
{
    connect (3);

    const int port = slaves[1]->port;
    slaves[1].reset(); // channel 2 goes away
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! master->link.isConnected (2); }));

    slaves[1] = std::make_unique<Instance> (2, settings); // and comes back on the free port
    ASSERT_EQ (slaves[1]->port, port);

    master->link.connectTick (3);
    EXPECT_TRUE (master->link.isConnected (2));

    sendToAll (toAll (LinkMessageType::debugLevel, 9001, 1.0f));
    EXPECT_EQ (slaves[1]->debugLevel, 9001);
}

TEST_F (LinkOverLoopback, DisconnectAllClosesTheOutgoingConnections)
{
    connect (3);
    master->link.disconnectAll();
    for (int i = 0; i < LinkSettings::maxConnections; ++i)
        EXPECT_FALSE (master->link.isConnected (i)) << i;
    EXPECT_EQ (master->link.send (toAll (LinkMessageType::debugLevel, 9001, 1.0f)), 0);
}

TEST_F (LinkOverLoopback, MalformedBodiesOverTheWireAreIgnored)
{
    // Anyone on the machine can connect to a server and send framed bytes.
    SlaveConnection intruder;
    ASSERT_TRUE (intruder.connectToSocket ("127.0.0.1", slaves[0]->port, 1000));

    const auto good = toLinkText (toAll (LinkMessageType::debugLevel, 9003, 1.0f));
    const std::vector<std::string> bodies = {
        "",
        "hello",
        good.substr (0, good.size() / 2),
        good + ",1.000000,null",
        std::string (kLinkTextMaxLength, '9'), // as long as a body may be (longer ones: LinkWire)
        std::string (good.size(), '\0'),
    };

    for (const auto& body : bodies)
        EXPECT_TRUE (intruder.sendMessage (juce::MemoryBlock (body.data(), body.size())));

    // A well-formed one behind them still arrives, on the same connection.
    EXPECT_TRUE (intruder.sendMessage (juce::MemoryBlock (good.data(), good.size())));
    ASSERT_TRUE (pumpUntil ([&]
                            { return slaves[0]->delivered > 0; }));
    pumpFor (100);
    EXPECT_EQ (slaves[0]->delivered, 1);
    EXPECT_EQ (slaves[0]->debugLevel, 9003);

    // Bytes that are not the framework's framing at all: the connection drops, nothing arrives.
    juce::StreamingSocket raw;
    ASSERT_TRUE (raw.connect ("127.0.0.1", slaves[0]->port, 1000));
    const char junk[] = "GET / HTTP/1.0\r\n\r\n";
    raw.write (junk, (int) sizeof (junk));
    EXPECT_TRUE (closedByPeer (raw));
    pumpFor (100);
    EXPECT_EQ (slaves[0]->delivered, 1);
}
