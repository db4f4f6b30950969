#include "engine/link/LinkConnections.h"

#include <atomic>

#include <sys/socket.h>

namespace
{
LinkSenderId nextSenderId()
{
    static std::atomic<LinkSenderId> last { 0 };
    return ++last;
}
} // namespace

MasterConnection::MasterConnection (LinkHost& o)
    : LinkSocketConnection (Incoming::messages)
    , sender (nextSenderId())
    , owner (o)
{
}

MasterConnection::~MasterConnection()
{
    // Before anything of this object goes, so no queued callback can reach it.
    closeForGood();
}

void MasterConnection::connectionMade() { status = "connectionMade"; }

void MasterConnection::connectionLost() { status = "connectionLost"; }

void MasterConnection::messageReceived (const juce::MemoryBlock& body)
{
    status = {};

    // Anyone on this machine can connect, so the bytes are not trusted: only the exact text form
    // gets through.
    if (const auto message = parseLinkText (body.getData(), body.getSize()))
        owner.receiveLinkMessage (*message, sender);
}

//==============================================================================
SlaveConnection::SlaveConnection()
    : LinkSocketConnection (Incoming::ignored)
{
}

SlaveConnection::~SlaveConnection()
{
    closeForGood();
}

//==============================================================================
namespace
{
// How long the server thread waits for a connection before looking at its exit flag; stopping
// wakes it at once, this is only the fallback.
constexpr int acceptPollMs = 250;
} // namespace

MasterConnectionServer::MasterConnectionServer (LinkHost& o)
    : juce::Thread ("LirnLinkServer")
    , owner (o)
{
}

MasterConnectionServer::~MasterConnectionServer()
{
    // Stop accepting first: otherwise the server thread could add a connection while the
    // list is being emptied (last first).
    stop();
    connections.clear (true);
}

bool MasterConnectionServer::beginWaitingForSocket (int port, const juce::String& bindAddress)
{
    stop();

    if (port <= 0 || port >= 65536)
        return false;

    auto socket = std::make_unique<juce::StreamingSocket>();
    if (! socket->createListener (port, bindAddress))
        return false;

    listener = std::move (socket);
    if (startThread())
        return true;

    listener.reset();
    return false;
}

int MasterConnectionServer::listenOnFirstFreePort (int firstPort, int count)
{
    for (int port = firstPort; port < firstPort + count; ++port)
        if (beginWaitingForSocket (port, "127.0.0.1"))
            return port;

    return -1;
}

void MasterConnectionServer::stop()
{
    signalThreadShouldExit();

    // Wakes the thread out of its wait; the descriptor stays valid until the thread is gone.
    if (listener != nullptr && listener->getRawSocketHandle() >= 0)
        ::shutdown (listener->getRawSocketHandle(), SHUT_RDWR);

    stopThread (-1);
    listener.reset();
}

int MasterConnectionServer::getBoundPort() const
{
    return listener != nullptr ? listener->getBoundPort() : -1;
}

MasterConnection* MasterConnectionServer::createConnectionObject()
{
    return connections.add (new MasterConnection (owner));
}

int MasterConnectionServer::countOpenConnections() const
{
    const juce::ScopedLock sl (connections.getLock());
    int open = 0;
    for (auto* c : connections)
        open += c->isConnected() ? 1 : 0;
    return open;
}

void MasterConnectionServer::run()
{
    auto* socket = listener.get();

    while (socket != nullptr && ! threadShouldExit())
    {
        const int ready = socket->waitUntilReady (true, acceptPollMs);
        if (threadShouldExit())
            break;

        if (ready < 0)
            wait (acceptPollMs);

        if (ready <= 0)
            continue;

        std::unique_ptr<juce::StreamingSocket> client (socket->waitForNextConnection());

        // Accepting can fail for a while (no descriptor left): try again later, without spinning.
        if (client == nullptr)
        {
            wait (20);
            continue;
        }

        // Over the limit the socket is closed as it goes.
        if (countOpenConnections() >= maxOpenConnections)
            continue;

        createConnectionObject()->startWithSocket (std::move (client));
    }
}
