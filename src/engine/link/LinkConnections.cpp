#include "engine/link/LinkConnections.h"

MasterConnection::MasterConnection (LinkHost& o)
    : juce::InterprocessConnection (true)
    , owner (o)
{
}

MasterConnection::~MasterConnection()
{
    // Before the base goes, so no queued callback can reach a half-destroyed object.
    disconnect();
}

void MasterConnection::connectionMade() { status = "connectionMade"; }

void MasterConnection::connectionLost() { status = "connectionLost"; }

void MasterConnection::messageReceived (const juce::MemoryBlock& body)
{
    status = {};

    // Anyone on this machine can connect, so the bytes are not trusted: only the exact text form
    // gets through.
    if (const auto message = parseLinkText (body.getData(), body.getSize()))
        owner.receiveLinkMessage (*message);
}

//==============================================================================
SlaveConnection::SlaveConnection()
    : juce::InterprocessConnection (true)
{
}

SlaveConnection::~SlaveConnection()
{
    disconnect();
}

//==============================================================================
MasterConnectionServer::MasterConnectionServer (LinkHost& o)
    : owner (o)
{
}

MasterConnectionServer::~MasterConnectionServer()
{
    // Stop accepting first: otherwise the server thread could add a connection while the
    // list is being emptied.
    stop();
    connections.clear (true);
}

int MasterConnectionServer::listenOnFirstFreePort (int firstPort, int count)
{
    for (int port = firstPort; port < firstPort + count; ++port)
        if (port > 0 && port < 65536 && beginWaitingForSocket (port, "127.0.0.1"))
            return port;

    return -1;
}

juce::InterprocessConnection* MasterConnectionServer::createConnectionObject()
{
    return connections.add (new MasterConnection (owner));
}
