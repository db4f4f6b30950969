#pragma once

#include "engine/link/LinkSettings.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <unistd.h>

namespace juce
{
// The framework's own single step of the message loop (modal loops are off in this build).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace lirntest
{
/** Runs the message loop until the condition holds or the time is up. */
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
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

inline bool portIsFree (int port)
{
    juce::StreamingSocket probe;
    return probe.createListener (port, "127.0.0.1");
}

/** A block of free ports, away from the real link's and from the kernel's ephemeral range,
    spread by process id so that test processes running side by side pick different blocks.
*/
inline LinkSettings freePortBlock (int count)
{
    constexpr int blocks = 500, width = 20, first = 20000;
    for (int attempt = 0; attempt < blocks; ++attempt)
    {
        const int base = first + ((int) ((getpid() + attempt) % blocks)) * width;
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
