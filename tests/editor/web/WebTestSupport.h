#pragma once

#include "engine/link/LinkTestSupport.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstring>
#include <functional>
#include <string>
#include <sys/socket.h>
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

/** A server thread on a free loopback port that hands each connection to serve(). A derived
    server calls startServing() at the end of its constructor and stopServing() at the start of
    its destructor, so the thread never sees a half-made or half-gone server.
*/
class LoopbackServer : private juce::Thread
{
public:
    juce::String getAddress() const { return "http://127.0.0.1:" + juce::String (listener.getBoundPort()); }

protected:
    explicit LoopbackServer (const juce::String& threadName)
        : juce::Thread (threadName)
    {
    }

    void startServing()
    {
        if (listener.createListener (0, "127.0.0.1"))
            startThread();
    }

    // Every wait of the server thread is short and asks whether to exit, and closing the
    // listener wakes its accept: it ends by itself, and is waited for, never killed.
    void stopServing()
    {
        signalThreadShouldExit();
        listener.close();
        waitForThreadToExit (-1);
    }

    /** Handles one connection on the server thread; true holds it open, unanswered, until the
        server stops.
    */
    virtual bool serve (juce::StreamingSocket& socket) = 0;

    using juce::Thread::threadShouldExit;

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

    // Reads up to the end of a request's headers.
    bool readHeaders (juce::StreamingSocket& socket, std::string& request)
    {
        return readUntil (socket, request, [&]
                          { return request.find ("\r\n\r\n") != std::string::npos; });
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

    juce::StreamingSocket listener;
    std::vector<std::unique_ptr<juce::StreamingSocket>> held; // server thread
};

/** A minimal HTTP server on a free loopback port that records every request and gives each the
    same reply; or, when silent, takes the request and never answers.
*/
class TinyHttpServer : public LoopbackServer
{
public:
    explicit TinyHttpServer (std::string replyBody, int status = 200, bool silent = false)
        : LoopbackServer ("TinyHttpServer")
        , body (std::move (replyBody))
        , statusCode (status)
        , isSilent (silent)
    {
        startServing();
    }

    ~TinyHttpServer() override { stopServing(); }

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
    // Reads one request and answers it; true when the connection is to be held unanswered.
    bool serve (juce::StreamingSocket& socket) override
    {
        std::string request;
        if (! readHeaders (socket, request))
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

    const std::string body;
    const int statusCode;
    const bool isSilent;

    juce::CriticalSection lock;
    std::vector<std::string> requests;
};

/** A loopback HTTP server that answers every GET with the given header lines and then streams a
    body of bodyBytes zero bytes, chunkBytes at a time with pauseMs between chunks. With
    holdOpen the connection stays open afterwards, as a stalled server's would. Writes never
    raise SIGPIPE when the client has gone.
*/
class StreamingHttpServer : public LoopbackServer
{
public:
    StreamingHttpServer (std::string headerLines, juce::int64 bodyBytes, int chunkBytes, int pauseMs, bool holdOpen)
        : LoopbackServer ("StreamingHttpServer")
        , headers (std::move (headerLines))
        , total (bodyBytes)
        , chunk (chunkBytes)
        , pause (pauseMs)
        , hold (holdOpen)
    {
        startServing();
    }

    ~StreamingHttpServer() override { stopServing(); }

    /** Body bytes handed to the client so far. */
    juce::int64 getBytesSent() const { return sent.load(); }

private:
    bool writeAll (juce::StreamingSocket& socket, const char* data, size_t size)
    {
        while (size > 0 && ! threadShouldExit())
        {
            const int ready = socket.waitUntilReady (false, 50);
            if (ready < 0)
                return false;
            if (ready == 0)
                continue;

            const auto done = ::send (socket.getRawSocketHandle(), data, size, MSG_NOSIGNAL);
            if (done <= 0)
                return false;
            data += done;
            size -= (size_t) done;
        }
        return size == 0;
    }

    bool serve (juce::StreamingSocket& socket) override
    {
        std::string request;
        if (! readHeaders (socket, request))
            return false;

        const auto head = "HTTP/1.1 200 OK\r\n" + headers + "\r\n";
        if (! writeAll (socket, head.data(), head.size()))
            return false;

        const std::vector<char> zeros ((size_t) chunk, 0);
        for (juce::int64 left = total; left > 0 && ! threadShouldExit();)
        {
            const auto size = (size_t) juce::jmin ((juce::int64) chunk, left);
            if (! writeAll (socket, zeros.data(), size))
                return false;
            left -= (juce::int64) size;
            sent += (juce::int64) size;
            if (pause > 0)
                juce::Thread::sleep (pause);
        }

        while (hold && ! threadShouldExit() && socket.waitUntilReady (true, 50) == 0)
        {
        }
        return false;
    }

    const std::string headers;
    const juce::int64 total;
    const int chunk, pause;
    const bool hold;
    std::atomic<juce::int64> sent { 0 };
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

/** A temporary folder that is removed with the object. It lies in a folder of its own, so
    whatever a test finds beside it came from that test, not from another program.
*/
struct TemporaryFolder
{
    TemporaryFolder() { folder.createDirectory(); }
    ~TemporaryFolder() { parent.deleteRecursively(); }

    const juce::File parent = juce::File::createTempFile ("lirn-folder");
    juce::File folder = parent.getChildFile ("folder");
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

/** An input stream of zero bytes, so that a large entry costs no memory to make. */
class ZeroStream : public juce::InputStream
{
public:
    explicit ZeroStream (juce::int64 size)
        : total (size)
    {
    }

    juce::int64 getTotalLength() override { return total; }
    bool isExhausted() override { return position >= total; }
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 p) override
    {
        position = juce::jlimit ((juce::int64) 0, total, p);
        return true;
    }

    int read (void* dest, int bytes) override
    {
        const auto n = (int) juce::jmin ((juce::int64) bytes, total - position);
        std::memset (dest, 0, (size_t) n);
        position += n;
        return n;
    }

private:
    const juce::int64 total;
    juce::int64 position = 0;
};

/** A ZIP archive as bytes, with where its last entry lies, so that a test can damage that entry
    the way a broken or hostile server would.
*/
struct ZipBytes
{
    juce::MemoryBlock bytes;
    size_t lastHeader = 0, lastRecord = 0, dataStart = 0, directoryStart = 0;

    char* at (size_t offset) { return static_cast<char*> (bytes.getData()) + offset; }

    void setUint32 (size_t offset, juce::uint32 value)
    {
        for (int i = 0; i < 4; ++i)
            at (offset)[i] = (char) ((value >> (8 * i)) & 0xFF);
    }

    juce::uint32 getUint32 (size_t offset) { return juce::ByteOrder::littleEndianInt (at (offset)); }

    /** The last entry's uncompressed size, in its local header and in the directory. */
    void setDeclaredSize (juce::uint32 size)
    {
        setUint32 (lastHeader + 22, size);
        setUint32 (lastRecord + 24, size);
    }

    /** Drops the last entry's data after its first `keep` bytes; its headers still promise all. */
    void cutData (size_t keep)
    {
        const auto removed = directoryStart - (dataStart + keep);
        bytes.removeSection (dataStart + keep, removed);
        directoryStart -= removed;
        lastRecord -= removed;
        setUint32 (bytes.getSize() - 22 + 16, (juce::uint32) directoryStart);
    }

    bool writeTo (const juce::File& file) const
    {
        file.deleteFile();
        return file.replaceWithData (bytes.getData(), bytes.getSize());
    }
};

/** An archive of the given small entries followed by one entry of `zeroBytes` zero bytes,
    deflated (level > 0) or stored (level 0).
*/
inline ZipBytes makeZipEndingWith (const std::vector<std::pair<juce::String, std::string>>& entries, const juce::String& name, juce::int64 zeroBytes, int level)
{
    juce::ZipFile::Builder builder;
    for (const auto& [entryName, content] : entries)
        builder.addEntry (new juce::MemoryInputStream (content.data(), content.size(), true), 6, entryName, juce::Time::getCurrentTime());
    builder.addEntry (new ZeroStream (zeroBytes), level, name, juce::Time::getCurrentTime());

    ZipBytes zip;
    {
        juce::MemoryOutputStream out (zip.bytes, false);
        builder.writeToStream (out, nullptr);
    }

    const auto end = zip.bytes.getSize() - 22;
    zip.directoryStart = zip.getUint32 (end + 16);
    zip.lastRecord = zip.directoryStart;
    for (size_t i = 0; i < entries.size(); ++i)
        zip.lastRecord += 46 + juce::ByteOrder::littleEndianShort (zip.at (zip.lastRecord + 28));

    zip.lastHeader = zip.getUint32 (zip.lastRecord + 42);
    zip.dataStart = zip.lastHeader + 30 + juce::ByteOrder::littleEndianShort (zip.at (zip.lastHeader + 26))
                    + juce::ByteOrder::littleEndianShort (zip.at (zip.lastHeader + 28));
    return zip;
}

/** Archives whose last entry does not come out as declared. */
struct DamagedArchive
{
    juce::String what;
    std::function<ZipBytes (const std::vector<std::pair<juce::String, std::string>>& before)> make;
    juce::int64 declaredSize;
};

inline std::vector<DamagedArchive> damagedArchives()
{
    return {
        { "declares 1000 bytes, inflates to 64 MiB", [] (const auto& before)
          {
              auto zip = makeZipEndingWith (before, "LIRN/bomb.bin", 64 * 1024 * 1024, 6);
              zip.setDeclaredSize (1000);
              return zip;
          },
          1000 },
        { "corrupt deflate data", [] (const auto& before)
          {
              auto zip = makeZipEndingWith (before, "LIRN/data.bin", 50000, 6);
              *zip.at (zip.dataStart) = (char) 0xFF; // a final block of the reserved type
              return zip;
          },
          50000 },
        { "stored entry cut short", [] (const auto& before)
          {
              auto zip = makeZipEndingWith (before, "LIRN/data.bin", 50000, 0);
              zip.cutData (10078);
              return zip;
          },
          50000 },
        { "data changed under its checksum", [] (const auto& before)
          {
              auto zip = makeZipEndingWith (before, "LIRN/data.bin", 50000, 0);
              *zip.at (zip.dataStart + 100) ^= 1;
              return zip;
          },
          50000 },
    };
}
} // namespace lirntest
