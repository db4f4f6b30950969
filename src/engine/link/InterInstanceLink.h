#pragma once

#include "engine/link/LinkConnections.h"
#include "engine/link/LinkReplay.h"
#include "engine/link/LinkSettings.h"

/** One instance's part of the link: the server that receives and the master's nine outgoing
    connections. The processor owns one, implements LinkHost, and decides (isMaster) whether
    to call connectTick and send.

    Threads: the constructor, destructor, startListening, connectTick and send run on the
    message thread; disconnectAll may also come from the host's thread (a state restore), so the
    outgoing connections are guarded by a lock.
*/
class InterInstanceLink
{
public:
    explicit InterInstanceLink (LinkHost& host, const LinkSettings& settings = LinkSettings::get());
    ~InterInstanceLink();

    /** Starts the server on the first free port of the settings' range. Returns the port, or
        -1 when every port was taken (the instance then receives nothing).
    */
    int startListening();

    /** The port the server listens on, or -1. */
    int getListeningPort() const;

    /** One step of the master's connect loop: connection i (0 to 8) connects to basePort + i
        when i <= slaveCount and it is not connected. A connection just made gets the lasting
        state sent before it (see LinkReplay). Connections are never closed here.
    */
    void connectTick (int slaveCount);

    /** Sends the message's text form on every connected outgoing connection and keeps it for
        connections made later when it sets lasting state; returns how many it was sent on.
    */
    int send (const LinkMessage& message);

    /** Closes every outgoing connection and forgets what was sent (an instance that stops being
        the master).
    */
    void disconnectAll();

    bool isConnected (int connectionIndex) const;

    const LinkSettings settings;
    MasterConnectionServer linkServer;
    // None until the first connectTick (only a master connects out), then exactly
    // LinkSettings::maxConnections.
    juce::OwnedArray<SlaveConnection> slaveConnections;

private:
    static juce::MemoryBlock toBody (const LinkMessage& message);

    juce::CriticalSection slaveLock;
    LinkReplay replay; // guarded by slaveLock
    int listeningPort = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InterInstanceLink)
};
