#pragma once

#include "engine/link/LinkHost.h"

#include <juce_events/juce_events.h>

/** An accepted incoming connection: hands every well-formed message to the host. Callbacks run
    on the message thread; the framework's default magic header frames the messages.
*/
class MasterConnection : public juce::InterprocessConnection
{
public:
    explicit MasterConnection (LinkHost& owner);
    ~MasterConnection() override;

    void connectionMade() override;
    void connectionLost() override;
    void messageReceived (const juce::MemoryBlock& body) override;

    juce::String status { "initial string" }; // nothing reads it; kept for debugging sessions

private:
    LinkHost& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasterConnection)
};

/** One of the master's outgoing connections. It only sends; whatever comes back is ignored. */
class SlaveConnection : public juce::InterprocessConnection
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

/** Listens on one loopback port and keeps every connection it accepts. */
class MasterConnectionServer : public juce::InterprocessConnectionServer
{
public:
    explicit MasterConnectionServer (LinkHost& owner);
    ~MasterConnectionServer() override;

    /** Listens on 127.0.0.1 at the first free port of firstPort .. firstPort + count - 1.
        Returns the port, or -1 when none was free.
    */
    int listenOnFirstFreePort (int firstPort, int count);

    // Appended to by the server thread, so the array carries its own lock. Lost connections stay
    // until the server goes.
    juce::OwnedArray<MasterConnection, juce::CriticalSection> connections;

protected:
    juce::InterprocessConnection* createConnectionObject() override;

private:
    LinkHost& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasterConnectionServer)
};
