#pragma once

#include "engine/link/LinkSettings.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace juce
{
// The framework's own single step of the message loop (modal loops are off in this build).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace lirntest
{
/** Runs the message loop until the condition holds or the time is up. The messages already
    posted when the time is up are delivered before the last look: on a loaded machine this thread
    may not run at all for the whole time, and what was sent in time must still arrive.
*/
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 30000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
        {
            // Bounded: a message may post another.
            for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
            {
            }
            return condition();
        }
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
    return true;
}

inline void pumpFor (int ms)
{
    pumpUntil ([]
               { return false; },
               ms);
}

/** Whether the other end closes the socket within the time: it turns readable and yields no
    byte. Bytes that do arrive are read and thrown away.
*/
inline bool closedByPeer (juce::StreamingSocket& socket, int timeoutMs = 30000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    char scratch[512];
    while (juce::Time::getMillisecondCounter() < end)
    {
        const int ready = socket.waitUntilReady (true, 50);
        if (ready < 0)
            return true;
        if (ready > 0 && socket.read (scratch, (int) sizeof (scratch), false) <= 0)
            return true;
    }
    return false;
}

inline bool portIsFree (int port)
{
    juce::StreamingSocket probe;
    return probe.createListener (port, "127.0.0.1");
}

/** Claims a block of ports for this process until it ends: an exclusive lock on a file named
    after the block. Ports that are merely free at one moment are no claim: a test process
    running beside this one (ctest -j) could find them free too and listen there, and then one
    process's master reaches the other's instances. The lock is per open file, so a second
    claim from this same process fails as well.
*/
inline bool claimPortBlock (int base)
{
    const std::string folder = "/tmp/lirn-test-port-blocks";
    ::mkdir (folder.c_str(), 0777);

    const auto path = folder + "/" + std::to_string (base);
    const int fd = ::open (path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
    {
        ADD_FAILURE() << "cannot open " << path;
        return false;
    }

    if (::flock (fd, LOCK_EX | LOCK_NB) != 0)
    {
        ::close (fd);
        return false;
    }

    return true; // the descriptor stays open: the claim lasts as long as the process
}

constexpr int kPortBlockWidth = 20;

/** The first ports of the blocks a test process tries, in order: the blocks of 20000 to 29999,
    but not the one holding the real link's ports (a plug-in loaded by a test, or a real
    instance, listens there), starting at one chosen by the process id so that test processes
    running side by side usually try different blocks first.
*/
inline std::vector<int> portBlockBases()
{
    constexpr int blocks = 500, first = 20000;
    const LinkSettings real;

    std::vector<int> bases;
    for (int attempt = 0; attempt < blocks; ++attempt)
    {
        const int base = first + ((int) ((getpid() + attempt) % blocks)) * kPortBlockWidth;
        if (base >= real.basePort + real.portCount || real.basePort >= base + kPortBlockWidth)
            bases.push_back (base);
    }
    return bases;
}

/** A block of free ports, claimed for this process (see claimPortBlock). */
inline LinkSettings freePortBlock (int count)
{
    if (count > kPortBlockWidth)
    {
        ADD_FAILURE() << "a port block has at most " << kPortBlockWidth << " ports";
        return {};
    }

    for (int base : portBlockBases())
    {
        if (! claimPortBlock (base))
            continue;

        bool allFree = true;
        for (int p = base; p < base + count && allFree; ++p)
            allFree = portIsFree (p);

        if (allFree)
        {
            LinkSettings s;
            s.basePort = base;
            s.portCount = count;
            s.connectPeriodMs = 50;
            s.connectTimeoutMs = 200;
            return s;
        }
    }
    ADD_FAILURE() << "no free block of " << count << " loopback ports";
    return {};
}
} // namespace lirntest
