#include "engine/link/LinkFraming.h"
#include "engine/link/LinkMessageBuilders.h"
#include "engine/link/LinkTestInstance.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <malloc.h>

namespace
{
using namespace lirntest;

LinkMessage debugLevelToAll (float number, int level = DebugLevelCode::firstOn)
{
    return linkMessageToAll (LinkMessageType::debugLevel, level, number);
}

juce::MemoryBlock bodyOf (const std::string& text) { return juce::MemoryBlock (text.data(), text.size()); }

/** The framework's own connection with its default magic number, as an instance built on it,
    or any other tool, would connect.
*/
class FrameworkConnection : public juce::InterprocessConnection
{
public:
    FrameworkConnection()
        : juce::InterprocessConnection (true)
    {
    }

    ~FrameworkConnection() override { disconnect(); }

    void connectionMade() override {}
    void connectionLost() override {}
    void messageReceived (const juce::MemoryBlock& body) override { received.push_back (body.toString().toStdString()); }

    std::vector<std::string> received; // message thread
};

class FrameworkServer : public juce::InterprocessConnectionServer
{
public:
    ~FrameworkServer() override
    {
        stop();
        connections.clear();
    }

    juce::InterprocessConnection* createConnectionObject() override { return connections.add (new FrameworkConnection()); }

    /** What the first accepted connection received; message thread. */
    std::vector<std::string> firstReceived()
    {
        const juce::ScopedLock sl (connections.getLock());
        return connections.isEmpty() ? std::vector<std::string>() : connections.getFirst()->received;
    }

    juce::OwnedArray<FrameworkConnection, juce::CriticalSection> connections;
};

std::vector<char> rawHeader (std::uint32_t magic, std::uint32_t length)
{
    std::vector<char> bytes;
    for (auto word : { magic, length })
        for (int i = 0; i < 4; ++i)
            bytes.push_back ((char) ((word >> (8 * i)) & 0xffu));
    return bytes;
}

/** Bytes the allocator holds in separately mapped blocks: where any allocation of megabytes goes. */
std::size_t mappedBytes()
{
    return mallinfo2().hblkhd;
}

int countEntries (const char* folder)
{
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator (folder))
    {
        juce::ignoreUnused (entry);
        ++n;
    }
    return n;
}

/** The ids of this process's threads whose name starts "LirnLink". A stopped thread's entry
    can outlast the stop for a moment, so tests compare ids, not counts: threads of an earlier
    test that are still winding down are neither new nor left behind. Other threads, such as a
    sanitizer's own, come and go as they like.
*/
std::set<std::string> linkThreadIds()
{
    std::set<std::string> ids;
    for (const auto& entry : std::filesystem::directory_iterator ("/proc/self/task"))
    {
        std::ifstream comm (entry.path() / "comm");
        std::string name;
        std::getline (comm, name);
        if (name.rfind ("LirnLink", 0) == 0)
            ids.insert (entry.path().filename().string());
    }
    return ids;
}

/** How many of the ids are not among the earlier ones. */
int countNew (const std::set<std::string>& ids, const std::set<std::string>& earlier)
{
    int n = 0;
    for (const auto& id : ids)
        n += earlier.count (id) == 0 ? 1 : 0;
    return n;
}

struct Quiet : LinkHost
{
    void receiveLinkMessage (const LinkMessage&, LinkSenderId) override {}
};

/** One instance listening at the start of a port block; the ports after it are free for peers. */
class LinkWire : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings = freePortBlock (4);
        receiver = std::make_unique<LinkTestInstance> (1, settings);
        ASSERT_EQ (receiver->port, settings.basePort);
    }

    /** A well-formed message on a new connection of our own arrives: the server still serves. */
    void expectServed (float number)
    {
        SlaveConnection sender;
        ASSERT_TRUE (sender.connectToSocket ("127.0.0.1", receiver->port, 1000));
        const int before = receiver->delivered;
        ASSERT_TRUE (sender.sendMessage (bodyOf (toLinkText (debugLevelToAll (number)))));
        EXPECT_TRUE (pumpUntil ([&]
                                { return receiver->delivered > before; }));
    }

    LinkSettings settings;
    std::unique_ptr<LinkTestInstance> receiver;
};
} // namespace

//==============================================================================
TEST_F (LinkWire, FrameworkConnectionReachesOurServer)
{
    FrameworkConnection peer;
    ASSERT_TRUE (peer.connectToSocket ("127.0.0.1", receiver->port, 1000));

    const auto text = toLinkText (debugLevelToAll (1.0f, DebugLevelCode::lastOn));
    ASSERT_TRUE (peer.sendMessage (bodyOf (text)));
    ASSERT_TRUE (pumpUntil ([this]
                            { return receiver->delivered == 1; }));
    EXPECT_EQ (receiver->debugLevel, DebugLevelCode::lastOn);
}

TEST_F (LinkWire, OurOutgoingConnectionReachesAFrameworkServer)
{
    FrameworkServer peer;
    auto pointed = settings;
    pointed.basePort = settings.basePort + 1;
    ASSERT_TRUE (peer.beginWaitingForSocket (pointed.basePort, "127.0.0.1"));

    Quiet host;
    InterInstanceLink master (host, pointed);
    master.connectTick (0);
    ASSERT_TRUE (master.isConnected (0));

    const auto m = debugLevelToAll (4.0f);
    EXPECT_EQ (master.send (m), 1);
    ASSERT_TRUE (pumpUntil ([&]
                            { return peer.firstReceived().size() == 1; }));
    EXPECT_EQ (peer.firstReceived().front(), toLinkText (m));
}

TEST_F (LinkWire, AcceptedConnectionStatusFollowsItsLife)
{
    auto& list = receiver->link.linkServer.connections;
    auto statusOf = [&list] (int index)
    {
        const juce::ScopedLock sl (list.getLock());
        return index < list.size() ? list[index]->status : juce::String ("(none)");
    };

    SlaveConnection sender;
    ASSERT_TRUE (sender.connectToSocket ("127.0.0.1", receiver->port, 1000));
    ASSERT_TRUE (pumpUntil ([&]
                            { return statusOf (1) == "connectionMade"; }));
    EXPECT_EQ (statusOf (0), "initial string"); // the idle entry every server starts with

    ASSERT_TRUE (sender.sendMessage (bodyOf (toLinkText (debugLevelToAll (1.0f)))));
    ASSERT_TRUE (pumpUntil ([this]
                            { return receiver->delivered == 1; }));
    EXPECT_EQ (statusOf (1), "");

    sender.disconnect();
    ASSERT_TRUE (pumpUntil ([&]
                            { return statusOf (1) == "connectionLost"; }));

    // A lost connection stays in the list; a new one is added behind it.
    expectServed (2.0f);
    const juce::ScopedLock sl (list.getLock());
    EXPECT_EQ (list.size(), 3);
}

TEST_F (LinkWire, OverlongAnnouncementsAndWrongMagicDropTheConnection)
{
    struct Case
    {
        const char* what;
        std::uint32_t magic, length;
    };

    const std::vector<Case> cases {
        { "just under 2 GB", kLinkFrameMagic, 0x7fffffffu },
        { "2 GB", kLinkFrameMagic, 0x80000000u },
        { "4 GB less one", kLinkFrameMagic, 0xffffffffu },
        { "one byte over the longest message", kLinkFrameMagic, (std::uint32_t) kLinkTextMaxLength + 1 },
        { "magic written big-endian", 0x2c9eb4f2u, 10 },
        { "no magic", 0, 10 },
    };

    float number = 1.0f;
    for (const auto& c : cases)
    {
        const auto mappedBefore = mappedBytes();

        // Only the header: a reader that trusted it would now sit on the announced buffer.
        juce::StreamingSocket raw;
        ASSERT_TRUE (raw.connect ("127.0.0.1", receiver->port, 1000)) << c.what;
        const auto header = rawHeader (c.magic, c.length);
        ASSERT_EQ (raw.write (header.data(), (int) header.size()), (int) header.size()) << c.what;

        EXPECT_TRUE (closedByPeer (raw)) << c.what;
        EXPECT_LT (mappedBytes(), mappedBefore + 64 * 1024 * 1024) << c.what;

        expectServed (number++);
    }

    // The same through the framework's own sender of an over-long body.
    FrameworkConnection peer;
    ASSERT_TRUE (peer.connectToSocket ("127.0.0.1", receiver->port, 1000));
    ASSERT_TRUE (peer.sendMessage (bodyOf (std::string (100000, '9'))));
    EXPECT_TRUE (pumpUntil ([&]
                            { return ! peer.isConnected(); }));
    expectServed (number++);
    EXPECT_EQ (receiver->delivered, (int) cases.size() + 1);
}

TEST_F (LinkWire, FramesCutIntoPiecesStillArrive)
{
    juce::StreamingSocket raw;
    ASSERT_TRUE (raw.connect ("127.0.0.1", receiver->port, 1000));

    std::vector<char> stream;
    for (float number : { 1.0f, 2.0f })
    {
        const auto text = toLinkText (debugLevelToAll (number));
        const auto header = rawHeader (kLinkFrameMagic, (std::uint32_t) text.size());
        stream.insert (stream.end(), header.begin(), header.end());
        stream.insert (stream.end(), text.begin(), text.end());
    }

    // Cuts inside the first header, inside the first body, and across the two frames.
    const std::size_t cuts[] = { 3, 6, 40, stream.size() / 2 + 3, stream.size() };
    std::size_t at = 0;
    for (auto cut : cuts)
    {
        ASSERT_EQ (raw.write (stream.data() + at, (int) (cut - at)), (int) (cut - at));
        at = cut;
        pumpFor (20);
    }

    ASSERT_TRUE (pumpUntil ([this]
                            { return receiver->delivered == 2; }));
    EXPECT_EQ (receiver->accepted(), 2);
}

TEST_F (LinkWire, OpenConnectionsBeyondTheLimitAreClosedAtOnce)
{
    constexpr int extra = 6;
    std::vector<std::unique_ptr<juce::StreamingSocket>> crowd;
    for (int i = 0; i < MasterConnectionServer::maxOpenConnections + extra; ++i)
    {
        crowd.push_back (std::make_unique<juce::StreamingSocket>());
        ASSERT_TRUE (crowd.back()->connect ("127.0.0.1", receiver->port, 1000)) << i;
    }

    std::vector<bool> closed (crowd.size(), false);
    auto countClosed = [&]
    {
        char scratch[16];
        int n = 0;
        for (size_t i = 0; i < crowd.size(); ++i)
        {
            if (! closed[i] && crowd[i]->waitUntilReady (true, 0) != 0)
                closed[i] = crowd[i]->read (scratch, (int) sizeof (scratch), false) <= 0;
            n += closed[i] ? 1 : 0;
        }
        return n;
    };

    ASSERT_TRUE (pumpUntil ([&]
                            { return countClosed() >= extra; }));
    pumpFor (100);
    EXPECT_EQ (countClosed(), extra);

    // Once some go away, new connections are served again.
    for (size_t i = 0; i < crowd.size(); ++i)
        if (! closed[i])
        {
            crowd[i]->close();
            break;
        }
    EXPECT_TRUE (pumpUntil ([&]
                            {
                                const juce::ScopedLock sl (receiver->link.linkServer.connections.getLock());
                                int open = 0;
                                for (auto* c : receiver->link.linkServer.connections)
                                    open += c->isConnected() ? 1 : 0;
                                return open < MasterConnectionServer::maxOpenConnections; }));
    expectServed (1.0f);
}

TEST_F (LinkWire, SendingToAPeerThatLeftFailsQuietly)
{
    juce::StreamingSocket listener;
    const int port = settings.basePort + 1;
    ASSERT_TRUE (listener.createListener (port, "127.0.0.1"));

    SlaveConnection out;
    ASSERT_TRUE (out.connectToSocket ("127.0.0.1", port, 1000));
    std::unique_ptr<juce::StreamingSocket> peer (listener.waitForNextConnection());
    ASSERT_NE (peer, nullptr);
    peer->close();

    // Straight after the close: the first write may still go out, the next ones meet a socket
    // the peer has reset, where a plain write raises SIGPIPE and ends the process.
    const auto body = bodyOf (toLinkText (debugLevelToAll (1.0f)));
    int failedAt = -1;
    for (int i = 0; i < 1000 && failedAt < 0; ++i)
        if (! out.sendMessage (body))
            failedAt = i;

    EXPECT_GE (failedAt, 0);
    EXPECT_FALSE (out.isConnected());
}

TEST_F (LinkWire, APeerThatStopsReadingCannotBlockTheSender)
{
    juce::StreamingSocket listener;
    const int port = settings.basePort + 1;
    ASSERT_TRUE (listener.createListener (port, "127.0.0.1"));

    SlaveConnection out;
    ASSERT_TRUE (out.connectToSocket ("127.0.0.1", port, 1000));
    std::unique_ptr<juce::StreamingSocket> peer (listener.waitForNextConnection()); // never reads
    ASSERT_NE (peer, nullptr);

    const auto body = bodyOf (std::string (kLinkTextMaxLength, '7'));
    auto sending = std::async (std::launch::async, [&]
                               {
                                   for (int i = 0; i < 100000; ++i)
                                       if (! out.sendMessage (body))
                                           return i;
                                   return -1; });

    const bool finished = sending.wait_for (std::chrono::seconds (120)) == std::future_status::ready;
    if (! finished)
        peer->close(); // frees a sender stuck in a blocking write

    EXPECT_TRUE (finished);
    EXPECT_GE (sending.get(), 0); // the stalled peer was given up
    EXPECT_FALSE (out.isConnected());
}

TEST (LinkTeardown, DeletingEverythingLeavesNoThreadOrSocket)
{
    const auto settings = freePortBlock (4);
    const auto threadsBefore = linkThreadIds();
    const int filesBefore = countEntries ("/proc/self/fd");

    {
        auto master = std::make_unique<LinkTestInstance> (9, settings);
        std::vector<std::unique_ptr<LinkTestInstance>> slaves;
        for (int channel = 1; channel <= 2; ++channel)
            slaves.push_back (std::make_unique<LinkTestInstance> (channel, settings));

        ASSERT_TRUE (pumpUntil ([&]
                                {
                                    master->link.connectTick (2);
                                    return master->link.isConnected (0) && master->link.isConnected (1) && master->link.isConnected (2); }));

        // A message on its way, a half-sent frame and an idle stranger when everything goes.
        juce::StreamingSocket stranger, halfFrame;
        ASSERT_TRUE (stranger.connect ("127.0.0.1", slaves[0]->port, 1000));
        ASSERT_TRUE (halfFrame.connect ("127.0.0.1", slaves[1]->port, 1000));
        const auto header = rawHeader (kLinkFrameMagic, 100);
        halfFrame.write (header.data(), (int) header.size());
        EXPECT_EQ (master->link.send (debugLevelToAll (1.0f)), 3);

        // A thread takes its name when it first runs, which a loaded machine may delay past the
        // connection the kernel completes for it.
        EXPECT_TRUE (pumpUntil ([&]
                                { return countNew (linkThreadIds(), threadsBefore) > 0; }));
        slaves.clear();
        master.reset();
    }

    // Messages that were still queued for the deleted instances are dropped on arrival.
    pumpFor (50);
    EXPECT_TRUE (pumpUntil ([&]
                            { return countNew (linkThreadIds(), threadsBefore) == 0 && countEntries ("/proc/self/fd") <= filesBefore; }))
        << countNew (linkThreadIds(), threadsBefore) << " link threads left, "
        << countEntries ("/proc/self/fd") << " descriptors (" << filesBefore << " before)";
}
