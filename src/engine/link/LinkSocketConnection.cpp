#include "engine/link/LinkSocketConnection.h"

#include "engine/link/LinkFraming.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <limits>

#include <poll.h>
#include <sys/socket.h>

namespace
{
// How long the reader waits for data before looking at its exit flag. Closing wakes it at once;
// this is only the fallback.
constexpr int readerPollMs = 250;

// Messages waiting for the message thread before the reader stops reading.
constexpr int maxQueuedMessages = 64;

// How long a write may wait for a peer's full socket buffer before the peer is given up.
constexpr juce::uint32 writeStallMs = 200;

#ifdef MSG_NOSIGNAL
constexpr int sendFlags = MSG_NOSIGNAL | MSG_DONTWAIT;
#else
constexpr int sendFlags = MSG_DONTWAIT;
#endif

bool writeWhole (int handle, const char* data, std::size_t size)
{
    if (handle < 0)
        return false;

    const auto deadline = juce::Time::getMillisecondCounter() + writeStallMs;

    while (size > 0)
    {
        const auto n = ::send (handle, data, size, sendFlags);

        if (n > 0)
        {
            data += n;
            size -= (std::size_t) n;
            continue;
        }

        if (n < 0 && errno == EINTR)
            continue;

        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            const auto now = juce::Time::getMillisecondCounter();
            if (now >= deadline)
                return false;

            pollfd pfd { handle, POLLOUT, 0 };
            ::poll (&pfd, 1, (int) (deadline - now));
            continue;
        }

        return false;
    }

    return true;
}

/** Wakes a thread that waits on the socket; the descriptor itself stays valid. */
void shutDown (juce::StreamingSocket* s)
{
    if (s != nullptr && s->getRawSocketHandle() >= 0)
        ::shutdown (s->getRawSocketHandle(), SHUT_RDWR);
}
} // namespace

//==============================================================================
class LinkSocketConnection::Reader : public juce::Thread
{
public:
    explicit Reader (LinkSocketConnection& o)
        : juce::Thread ("LirnLinkReader") // at most 15 characters, or the system ignores the name
        , owner (o)
    {
    }

    void run() override { owner.readLoop (*this); }

private:
    LinkSocketConnection& owner;
};

//==============================================================================
/** Carries what the reader thread saw to the message thread. It lives as long as a posted
    delivery needs it; closing it detaches the connection, so a delivery that arrives late does
    nothing.
*/
class LinkSocketConnection::Mailbox : public std::enable_shared_from_this<Mailbox>
{
public:
    enum class Kind
    {
        made,
        lost,
        message
    };

    explicit Mailbox (LinkSocketConnection& c)
        : target (&c)
    {
    }

    void post (Kind kind) { push ({ kind, {} }, false, nullptr); }

    /** Queues a body; waits while the queue is full. False when the reader is asked to stop. */
    bool postMessage (const char* data, std::size_t size, juce::Thread& reader)
    {
        return push ({ Kind::message, juce::MemoryBlock (data, size) }, true, &reader);
    }

    /** Lets a reader that waits for room look at its exit flag. */
    void wakeReader() { room.signal(); }

    /** No callback runs after this returns. */
    void close()
    {
        {
            const juce::ScopedLock sl (queueLock);
            open = false;
            queue.clear();
        }

        room.signal();
        const juce::ScopedLock dl (deliveryLock);
        target = nullptr;
    }

private:
    struct Event
    {
        Kind kind;
        juce::MemoryBlock body;
    };

    bool push (Event event, bool bounded, juce::Thread* reader)
    {
        bool needsDelivery = false;

        for (;;)
        {
            {
                const juce::ScopedLock sl (queueLock);
                if (! open)
                    return false;

                if (! bounded || queuedMessages < maxQueuedMessages)
                {
                    queuedMessages += bounded ? 1 : 0;
                    queue.push_back (std::move (event));
                    needsDelivery = ! deliveryPosted;
                    deliveryPosted = true;
                    break;
                }
            }

            if (reader != nullptr && reader->threadShouldExit())
                return false;

            room.wait (50);
        }

        if (needsDelivery)
        {
            auto self = shared_from_this();
            if (! juce::MessageManager::callAsync ([self]
                                                   { self->deliver(); }))
            {
                const juce::ScopedLock sl (queueLock);
                deliveryPosted = false;
            }
        }

        return true;
    }

    void deliver()
    {
        std::deque<Event> batch;
        {
            const juce::ScopedLock sl (queueLock);
            batch.swap (queue);
            queuedMessages = 0;
            deliveryPosted = false;
        }

        room.signal();

        const juce::ScopedLock dl (deliveryLock);
        for (auto& event : batch)
        {
            if (target == nullptr)
                return;

            switch (event.kind)
            {
                case Kind::made:
                    target->connectionMade();
                    break;
                case Kind::lost:
                    target->connectionLost();
                    break;
                case Kind::message:
                    target->messageReceived (event.body);
                    break;
            }
        }
    }

    juce::CriticalSection queueLock;
    std::deque<Event> queue;
    int queuedMessages = 0;
    bool deliveryPosted = false;
    bool open = true;
    juce::WaitableEvent room;

    juce::CriticalSection deliveryLock; // held while a callback runs
    LinkSocketConnection* target;
};

//==============================================================================
LinkSocketConnection::LinkSocketConnection (Incoming i)
    : incoming (i)
    , mailbox (std::make_shared<Mailbox> (*this))
    , reader (std::make_unique<Reader> (*this))
{
}

LinkSocketConnection::~LinkSocketConnection()
{
    closeForGood();
}

void LinkSocketConnection::closeForGood()
{
    mailbox->close();

    const juce::ScopedLock cl (controlLock);
    endSession();
}

bool LinkSocketConnection::connectToSocket (const juce::String& hostName, int port, int timeoutMs)
{
    const juce::ScopedLock cl (controlLock);
    endSession();

    auto s = std::make_unique<juce::StreamingSocket>();
    if (! s->connect (hostName, port, timeoutMs))
        return false;

    return startSession (std::move (s));
}

bool LinkSocketConnection::startWithSocket (std::unique_ptr<juce::StreamingSocket> s)
{
    const juce::ScopedLock cl (controlLock);
    endSession();

    if (s == nullptr || ! s->isConnected())
        return false;

    return startSession (std::move (s));
}

void LinkSocketConnection::disconnect()
{
    const juce::ScopedLock cl (controlLock);
    endSession();
}

bool LinkSocketConnection::sendMessage (const juce::MemoryBlock& body)
{
    if (body.getSize() > std::numeric_limits<std::uint32_t>::max())
        return false;

    const auto header = makeLinkFrameHeader ((std::uint32_t) body.getSize());
    juce::MemoryBlock frame (header.size() + body.getSize());
    frame.copyFrom (header.data(), 0, header.size());
    frame.copyFrom (body.getData(), (int) header.size(), body.getSize());

    bool written = false;
    {
        const juce::ScopedLock sl (socketLock);
        if (! connected.load() || socket == nullptr)
            return false;

        written = writeWhole (socket->getRawSocketHandle(), static_cast<const char*> (frame.getData()), frame.getSize());

        // Half a frame may have gone out: the stream is unusable. The reader closes the socket.
        if (! written)
            shutDown (socket.get());
    }

    if (! written)
        markLost();

    return written;
}

//==============================================================================
bool LinkSocketConnection::startSession (std::unique_ptr<juce::StreamingSocket> newSocket)
{
    {
        const juce::ScopedLock sl (socketLock);
        socket = std::move (newSocket);
    }

    connected = true;
    mailbox->post (Mailbox::Kind::made);

    if (reader->startThread())
        return true;

    {
        const juce::ScopedLock sl (socketLock);
        socket->close();
    }

    markLost();
    return false;
}

void LinkSocketConnection::endSession()
{
    stopReader();

    {
        const juce::ScopedLock sl (socketLock);
        socket.reset();
    }

    markLost();
}

void LinkSocketConnection::stopReader()
{
    reader->signalThreadShouldExit();

    {
        const juce::ScopedLock sl (socketLock);
        shutDown (socket.get());
    }

    mailbox->wakeReader();
    reader->stopThread (-1);
}

void LinkSocketConnection::markLost()
{
    if (connected.exchange (false))
        mailbox->post (Mailbox::Kind::lost);
}

void LinkSocketConnection::readLoop (juce::Thread& thread)
{
    // The socket object stays put while this thread runs: only a stopped reader's session
    // is replaced.
    juce::StreamingSocket* s = nullptr;
    {
        const juce::ScopedLock sl (socketLock);
        s = socket.get();
    }

    LinkFrameDecoder decoder;
    std::array<char, 4096> chunk;
    bool reading = s != nullptr;

    while (reading && ! thread.threadShouldExit())
    {
        const int ready = s->waitUntilReady (true, readerPollMs);
        if (ready == 0)
            continue;

        // Readable and nothing there means the peer has closed.
        const int n = ready > 0 ? s->read (chunk.data(), (int) chunk.size(), false) : -1;
        if (n <= 0)
            break;

        if (incoming == Incoming::messages)
            reading = decoder.feed (chunk.data(), (std::size_t) n, [this, &thread] (const char* body, std::size_t size)
                                    { return mailbox->postMessage (body, size, thread); });
    }

    // While this thread runs it is the only one that closes the socket.
    {
        const juce::ScopedLock sl (socketLock);
        if (s != nullptr)
            s->close();
    }

    markLost();
}
