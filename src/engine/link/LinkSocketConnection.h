#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

/** One TCP connection of the link, framed as LinkFraming.h describes.

    A thread of its own reads the socket, so a peer that goes away is noticed at once; the
    callbacks run on the message thread, in the order things happened. A connection that reads
    messages never holds more than one body of the longest link message, and drops a peer that
    announces a longer one or sends another magic number. Messages wait for the message thread in
    a short queue; while it is full the reader stops reading, so a flooding peer is slowed down
    by the socket instead of filling the memory.

    Threads: connectToSocket, startWithSocket, disconnect and sendMessage may come from any
    thread (a state restore disconnects on the host's thread). Every subclass calls
    closeForGood() first thing in its destructor: once it returns, no callback runs or will run,
    whichever thread the message for it was posted from.
*/
class LinkSocketConnection
{
public:
    virtual ~LinkSocketConnection();

    /** Connects to a listening port. A connection that was open is closed first. Returns false
        when nothing accepted within the time-out.
    */
    bool connectToSocket (const juce::String& hostName, int port, int timeoutMs);

    /** Takes over a socket that a server accepted and starts reading it. */
    bool startWithSocket (std::unique_ptr<juce::StreamingSocket> socket);

    bool isConnected() const noexcept { return connected.load(); }

    /** Writes one frame, whole or not at all; never raises SIGPIPE. A write that fails or
        stalls drops the connection (a peer that stopped reading must not block the caller).
    */
    bool sendMessage (const juce::MemoryBlock& body);

    /** Closes the connection; connectionLost follows on the message thread if it was open. */
    void disconnect();

    virtual void connectionMade() = 0;
    virtual void connectionLost() = 0;
    virtual void messageReceived (const juce::MemoryBlock& body) = 0;

protected:
    enum class Incoming
    {
        messages, // framed bodies go to messageReceived
        ignored   // whatever arrives is read and thrown away
    };

    explicit LinkSocketConnection (Incoming incoming);

    /** Stops every callback for good, then disconnects without telling anyone. */
    void closeForGood();

private:
    class Reader;
    class Mailbox;

    bool startSession (std::unique_ptr<juce::StreamingSocket> newSocket);
    void endSession();
    void stopReader();
    void readLoop (juce::Thread& thread);
    void markLost();

    const Incoming incoming;
    const std::shared_ptr<Mailbox> mailbox; // shared with messages still on their way
    std::unique_ptr<Reader> reader;

    juce::CriticalSection controlLock; // one connect, start or disconnect at a time
    juce::CriticalSection socketLock;  // the socket object and its handle while used or closed
    std::unique_ptr<juce::StreamingSocket> socket;
    std::atomic<bool> connected { false };

    JUCE_DECLARE_NON_COPYABLE (LinkSocketConnection)
};
