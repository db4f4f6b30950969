#pragma once

/** Where instances meet on the loopback interface, and how often the master looks for them.

    One process-wide value, read by each processor when it is built: tests give every test
    process its own block of free ports, so they never meet a real instance or each other.
*/
struct LinkSettings
{
    int basePort = 28701;       // servers try basePort onwards; the master connects to basePort + i
    int portCount = 10;         // ports a server tries
    int connectPeriodMs = 500;  // the master's connect timer
    int connectTimeoutMs = 500; // one connect attempt

    static constexpr int maxConnections = 9; // the master's outgoing connections

    static LinkSettings get();
    static void set (const LinkSettings& newSettings);
};
