#pragma once

#include "engine/link/LinkHost.h"
#include "engine/link/LinkSocketConnection.h"

#include <juce_events/juce_events.h>

#include <memory>

/** An accepted incoming connection: hands every well-formed message to the host. Callbacks run
    on the message thread.
*/
class MasterConnection : public LinkSocketConnection
{
public:
    explicit MasterConnection (LinkHost& owner);
    ~MasterConnection() override;

    void connectionMade() override;
    void connectionLost() override;
    void messageReceived (const juce::MemoryBlock& body) override;

    juce::String status { "initial string" }; // nothing reads it; kept for debugging sessions

    /** The number that tells this connection's messages from any other's. */
    const LinkSenderId sender;

private:
    LinkHost& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasterConnection)
};

/** One of the master's outgoing connections. It only sends; whatever comes back is read and
    thrown away, which is also how a peer that goes away is noticed.
*/
class SlaveConnection : public LinkSocketConnection
{
public:
    SlaveConnection();
    ~SlaveConnection() override;

    void connectionMade() override {}
    void connectionLost() override {}
    void messageReceived (const juce::MemoryBlock&) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlaveConnection)
};

/** Listens on one loopback port and keeps every connection it accepts, each read by a thread of
    its own.
*/
class MasterConnectionServer : private juce::Thread
{
public:
    explicit MasterConnectionServer (LinkHost& owner);
    ~MasterConnectionServer() override;

    /** Listens on the given port of the given local address (only "127.0.0.1" for the link).
        A server that was listening stops first.
    */
    bool beginWaitingForSocket (int port, const juce::String& bindAddress);

    /** Listens on 127.0.0.1 at the first free port of firstPort .. firstPort + count - 1.
        Returns the port, or -1 when none was free.
    */
    int listenOnFirstFreePort (int firstPort, int count);

    /** Stops listening; the connections already accepted stay. */
    void stop();

    /** The port listened on, or -1. */
    int getBoundPort() const;

    /** Connections that may be open at once. A real link has at most a handful (the master's
        one per instance); more come only from a misbehaving local program, and each would hold a
        thread and a descriptor of the host, so they are closed as soon as they are accepted.
    */
    static constexpr int maxOpenConnections = 64;

    // Appended to by the server thread, so the array carries its own lock. Lost connections stay
    // until the server goes.
    juce::OwnedArray<MasterConnection, juce::CriticalSection> connections;

protected:
    MasterConnection* createConnectionObject();

private:
    void run() override;
    int countOpenConnections() const;

    LinkHost& owner;
    std::unique_ptr<juce::StreamingSocket> listener; // replaced only while the thread is stopped

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasterConnectionServer)
};
