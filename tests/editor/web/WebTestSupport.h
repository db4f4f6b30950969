#pragma once

#include "engine/link/LinkTestSupport.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace lirntest
{
/** The stand-in of the maker's web service (tools/webservice), run as a child process on a free
    loopback port with its own results database.
*/
class StandInService
{
public:
    explicit StandInService (const juce::StringArray& extraArguments = {})
    {
        folder.createDirectory();

        juce::StringArray command { "python3",
                                    juce::String (LIRN_SOURCE_DIR) + "/tools/webservice/lirn_webservice.py",
                                    "--port",
                                    "0",
                                    "--bind",
                                    "127.0.0.1",
                                    "--log-level",
                                    "error",
                                    "--database",
                                    getDatabase().getFullPathName() };
        command.addArray (extraArguments);

        if (! process.start (command, juce::ChildProcess::wantStdOut))
            return;

        // Its first line: "listening on http://127.0.0.1:PORT". The read blocks until the line is
        // there, or ends when the service exits.
        juce::String line;
        char c = 0;
        while (process.readProcessOutput (&c, 1) == 1 && c != '\n')
            line += c;

        if (line.startsWith ("listening on "))
            address = line.fromFirstOccurrenceOf ("listening on ", false, false).trim();
    }

    ~StandInService()
    {
        if (process.isRunning())
            process.kill();
        process.waitForProcessToFinish (5000);
        folder.deleteRecursively();
    }

    bool isUp() const { return address.startsWith ("http://127.0.0.1:"); }

    /** "http://127.0.0.1:PORT" */
    const juce::String& getAddress() const { return address; }

    juce::File getDatabase() const { return folder.getChildFile ("results.sqlite3"); }
    juce::File getFolder() const { return folder; }

    struct StoredRecord
    {
        std::string record, grader, cc;
    };

    /** The records the service has stored, oldest first, read byte for byte. */
    std::vector<StoredRecord> readRecords() const
    {
        // Each column as hex of its UTF-8 bytes, so nothing is lost on the way.
        const juce::String script =
            "import sqlite3, sys\n"
            "db = sqlite3.connect(sys.argv[1])\n"
            "for row in db.execute('SELECT record, grader, cc FROM results ORDER BY id'):\n"
            "    print(' '.join(v.encode('utf-8').hex() or '-' for v in row))\n";

        juce::ChildProcess reader;
        std::vector<StoredRecord> records;
        if (! reader.start (juce::StringArray { "python3", "-c", script, getDatabase().getFullPathName() }))
            return records;

        const auto output = juce::StringArray::fromLines (reader.readAllProcessOutput().trim());
        for (const auto& line : output)
        {
            const auto fields = juce::StringArray::fromTokens (line, " ", "");
            if (fields.size() != 3)
                continue;

            auto decode = [] (const juce::String& hex) -> std::string
            {
                if (hex == "-")
                    return {};
                juce::MemoryBlock bytes;
                bytes.loadFromHexString (hex);
                return std::string ((const char*) bytes.getData(), bytes.getSize());
            };
            records.push_back ({ decode (fields[0]), decode (fields[1]), decode (fields[2]) });
        }

        return records;
    }

private:
    juce::File folder = juce::File::createTempFile ("lirn-standin");
    juce::ChildProcess process;
    juce::String address;
};

/** A minimal HTTP server on a free loopback port that records every request and gives each the
    same reply; or, when silent, takes the request and never answers.
*/
class TinyHttpServer : private juce::Thread
{
public:
    explicit TinyHttpServer (std::string replyBody, int status = 200, bool silent = false)
        : juce::Thread ("TinyHttpServer")
        , body (std::move (replyBody))
        , statusCode (status)
        , isSilent (silent)
    {
        if (listener.createListener (0, "127.0.0.1"))
            startThread();
    }

    ~TinyHttpServer() override
    {
        signalThreadShouldExit();
        listener.close();
        stopThread (10000);
    }

    juce::String getAddress() const { return "http://127.0.0.1:" + juce::String (listener.getBoundPort()); }

    int getNumRequests() const
    {
        const juce::ScopedLock sl (lock);
        return (int) requests.size();
    }

    /** A request as received: request line, header lines and body. */
    std::string getRequest (int index) const
    {
        const juce::ScopedLock sl (lock);
        return index < (int) requests.size() ? requests[(size_t) index] : std::string();
    }

    static std::string headersOf (const std::string& request) { return request.substr (0, request.find ("\r\n\r\n") + 4); }

    static std::string bodyOf (const std::string& request)
    {
        const auto end = request.find ("\r\n\r\n");
        return end == std::string::npos ? std::string() : request.substr (end + 4);
    }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            std::unique_ptr<juce::StreamingSocket> connection (listener.waitForNextConnection());
            if (connection == nullptr || threadShouldExit())
                return;

            if (serve (*connection))
                held.push_back (std::move (connection)); // left unanswered, open
        }
    }

    // Reads until the condition holds; false when the peer closed or the server stops.
    bool readUntil (juce::StreamingSocket& socket, std::string& data, const std::function<bool()>& complete)
    {
        char buffer[4096];
        while (! complete())
        {
            if (threadShouldExit())
                return false;

            const int ready = socket.waitUntilReady (true, 50);
            if (ready < 0)
                return false;
            if (ready == 0)
                continue;

            const int got = socket.read (buffer, (int) sizeof (buffer), false);
            if (got <= 0)
                return false;
            data.append (buffer, (size_t) got);
        }
        return true;
    }

    // Reads one request and answers it; true when the connection is to be held unanswered.
    bool serve (juce::StreamingSocket& socket)
    {
        std::string request;
        if (! readUntil (socket, request, [&]
                         { return request.find ("\r\n\r\n") != std::string::npos; }))
            return false;

        const auto headers = juce::String (headersOf (request)).toLowerCase();
        const auto lengthText = headers.fromFirstOccurrenceOf ("content-length:", false, false).upToFirstOccurrenceOf ("\r\n", false, false).trim();
        const auto length = (size_t) lengthText.getLargeIntValue();

        if (headers.contains ("expect: 100-continue"))
        {
            const std::string goOn = "HTTP/1.1 100 Continue\r\n\r\n";
            socket.write (goOn.data(), (int) goOn.size());
        }

        const auto headerLength = headersOf (request).size();
        if (! readUntil (socket, request, [&]
                         { return request.size() >= headerLength + length; }))
            return false;

        {
            const juce::ScopedLock sl (lock);
            requests.push_back (request);
        }

        if (isSilent)
            return true;

        const auto reply = "HTTP/1.1 " + std::to_string (statusCode) + " Whatever\r\n"
                           + "Content-Length: " + std::to_string (body.size()) + "\r\n"
                           + "Connection: close\r\n\r\n" + body;
        socket.write (reply.data(), (int) reply.size());
        return false;
    }

    juce::StreamingSocket listener;
    const std::string body;
    const int statusCode;
    const bool isSilent;

    juce::CriticalSection lock;
    std::vector<std::string> requests;
    std::vector<std::unique_ptr<juce::StreamingSocket>> held; // server thread
};

/** A loopback port that nothing listens on. */
inline int closedPort()
{
    juce::StreamingSocket probe;
    probe.createListener (0, "127.0.0.1");
    const int port = probe.getBoundPort();
    probe.close();
    return port;
}

/** A temporary folder that is removed with the object. */
struct TemporaryFolder
{
    TemporaryFolder() { folder.createDirectory(); }
    ~TemporaryFolder() { folder.deleteRecursively(); }

    juce::File folder = juce::File::createTempFile ("lirn-folder");
};

/** Writes a ZIP archive of (stored name, content) entries; a name ending in "/" is a folder. */
inline bool writeZip (const juce::File& file, const std::vector<std::pair<juce::String, std::string>>& entries)
{
    juce::ZipFile::Builder builder;
    for (const auto& [name, content] : entries)
        builder.addEntry (new juce::MemoryInputStream (content.data(), content.size(), true), 6, name, juce::Time::getCurrentTime());

    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && builder.writeToStream (out, nullptr);
}
} // namespace lirntest
