#include "engine/link/InterInstanceLink.h"

InterInstanceLink::InterInstanceLink (LinkHost& host, const LinkSettings& s)
    : settings (s)
    , linkServer (host)
{
    // The server's list starts with one idle, never-connected entry; accepted connections
    // follow it from index 1 on.
    linkServer.connections.add (new MasterConnection (host));
}

InterInstanceLink::~InterInstanceLink()
{
    linkServer.stop();
    linkServer.connections.clear (true);

    const juce::ScopedLock sl (slaveLock);
    slaveConnections.clear (true);
}

int InterInstanceLink::startListening()
{
    listeningPort = linkServer.listenOnFirstFreePort (settings.basePort, settings.portCount);
    return listeningPort;
}

int InterInstanceLink::getListeningPort() const { return listeningPort; }

void InterInstanceLink::connectTick (int slaveCount)
{
    const juce::ScopedLock sl (slaveLock);

    // Only a master connects out, so only a master's link makes the connections.
    if (slaveConnections.isEmpty())
        for (int i = 0; i < LinkSettings::maxConnections; ++i)
            slaveConnections.add (new SlaveConnection());

    for (int i = 0; i < slaveConnections.size(); ++i)
    {
        if (i > slaveCount)
            break;

        auto* connection = slaveConnections.getUnchecked (i);
        if (connection->isConnected())
            continue;

        // What was sent before this instance was reached: a question drawn while the link
        // was still connecting would otherwise never reach it.
        if (connection->connectToSocket ("127.0.0.1", settings.basePort + i, settings.connectTimeoutMs))
            for (const auto& message : replay.messages())
                connection->sendMessage (toBody (message));
    }
}

juce::MemoryBlock InterInstanceLink::toBody (const LinkMessage& message)
{
    const auto text = toLinkText (message);
    return { text.data(), text.size() };
}

int InterInstanceLink::send (const LinkMessage& message)
{
    const auto body = toBody (message);
    int sent = 0;

    const juce::ScopedLock sl (slaveLock);
    replay.remember (message);

    for (auto* connection : slaveConnections)
        if (connection->isConnected() && connection->sendMessage (body))
            ++sent;

    return sent;
}

void InterInstanceLink::disconnectAll()
{
    const juce::ScopedLock sl (slaveLock);
    replay.clear();
    for (auto* connection : slaveConnections)
        if (connection->isConnected())
            connection->disconnect();
}

bool InterInstanceLink::isConnected (int connectionIndex) const
{
    const juce::ScopedLock sl (slaveLock);
    if (auto* connection = slaveConnections[connectionIndex])
        return connection->isConnected();
    return false;
}
