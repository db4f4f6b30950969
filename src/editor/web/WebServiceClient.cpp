/*
 * Runs the client's web exchanges on WebJobs threads and brings their results back to the message
 * thread. Each request builds its URL and headers on the message thread. start() then wraps the
 * work in a job whose result is posted with MessageManager::callAsync to a Delivery, which hands
 * it to the callback only if the client is still waiting. A shared RequestCancellation lets the
 * client's destructor abort the streams that are open and refuse those not yet attached. The
 * download writes into a temporary file under a byte limit and then extracts it with
 * ContentArchive, which asks the same cancellation at each step.
 */
#include "editor/web/WebServiceClient.h"

#include "editor/web/WebForms.h"
#include "editor/web/WebJobs.h"
#include "quiz/Base64.h"

#include <algorithm>
#include <optional>

void RequestCancellation::cancelAll()
{
    const juce::ScopedLock sl (lock);
    // The flag is set under the same lock that attach takes. A stream that arrives later is
    // therefore refused rather than missed, and every stream is either cancelled here or never
    // attached.
    cancelled = true;

    for (auto* stream : streams)
        stream->cancel();
}

bool RequestCancellation::attach (juce::WebInputStream& stream)
{
    const juce::ScopedLock sl (lock);
    if (cancelled)
        return false;

    // Attaching under the lock orders this against cancelAll.
    streams.add (&stream);
    return true;
}

void RequestCancellation::detach (juce::WebInputStream& stream)
{
    const juce::ScopedLock sl (lock);
    // Detaching under the lock means cancelAll never calls cancel() on a stream that has already
    // been destroyed.
    streams.removeFirstMatchingValue (&stream);
}

namespace
{
// Keeps a stream registered for cancellation for as long as it is in use.
class Registration
{
public:
    Registration (RequestCancellation* c, juce::WebInputStream& s)
        : cancellation (c)
        , stream (s)
        , active (c == nullptr || c->attach (s))
    {
    }

    ~Registration()
    {
        // Only a stream that was actually attached is detached.
        if (cancellation != nullptr && active)
            cancellation->detach (stream);
    }

    bool isActive() const noexcept { return active; }

private:
    RequestCancellation* cancellation;
    juce::WebInputStream& stream;
    const bool active;

    JUCE_DECLARE_NON_COPYABLE (Registration)
};

juce::String readBody (juce::InputStream& stream, int maxBytes)
{
    juce::MemoryOutputStream body;
    char buffer[8192];

    // Each read asks for at most what is left of maxBytes, so the body never exceeds it. With
    // maxBytes 10000, the reads ask for 8192 and then 1808. A read of zero or fewer bytes ends the
    // body early.
    while (! stream.isExhausted() && (int) body.getDataSize() < maxBytes)
    {
        const int wanted = juce::jmin ((int) sizeof (buffer), maxBytes - (int) body.getDataSize());
        const int got = stream.read (buffer, wanted);
        if (got <= 0)
            break;
        body.write (buffer, (size_t) got);
    }

    return body.toUTF8();
}

bool isCancelled (const RequestCancellation* cancellation)
{
    // A null cancellation means the request can never be cancelled.
    return cancellation != nullptr && cancellation->isCancelled();
}

// Fetches the archive into a file: a failure, or nothing when the whole body is there. The
// connection ends with it, so that a stop during the extraction only raises a flag.
std::optional<ContentArchive::Outcome> fetch (const juce::URL& url, const juce::File& file, juce::int64 maxBytes, RequestCancellation* cancellation, int& status)
{
    using ContentArchive::Outcome;

    // Passing false makes this a GET request without a body. getResultText passes true, so its
    // POST data is sent as the body.
    juce::WebInputStream stream (url, false);
    stream.withConnectionTimeout (WebServiceClient::downloadConnectTimeoutMs);

    // Registered before connect(), so a cancelAll during a slow connect can abort it.
    Registration registration (cancellation, stream);
    if (! registration.isActive())
        return Outcome::failure ("The download was cancelled.");

    if (! stream.connect (nullptr) || stream.isError())
        return Outcome::failure ("The web service could not be reached.");

    status = stream.getStatusCode();
    // An unknown length comes back as -1. It then passes the size check, and the cut-short check
    // below skips it.
    const auto expected = stream.getTotalLength();
    const auto tooLarge = Outcome::failure ("The download is larger than any release archive could be.");

    // Refused before a byte is stored when the length is announced; counted while it arrives
    // in any case, as the announcement may be missing or false.
    if (expected > maxBytes)
        return tooLarge;

    juce::int64 received = 0;
    {
        // The output stream lives only in this block, so the file is closed before extraction
        // opens it. A partial file left by an early return goes with the caller's TemporaryFile.
        juce::FileOutputStream out (file);
        if (out.failedToOpen())
            return Outcome::failure ("No temporary file could be written.");

        juce::HeapBlock<char> buffer (65536);
        while (! stream.isExhausted())
        {
            if (isCancelled (cancellation))
                return Outcome::failure ("The download was cancelled.");

            // Asking for one byte more than the limit allows is enough to notice an overlong body.
            // With maxBytes 100000 and 65536 received, the read asks for 34465; receiving all of
            // it gives 100001, which is refused.
            const int got = stream.read (buffer.get(), (int) juce::jmin ((juce::int64) 65536, maxBytes - received + 1));
            if (got <= 0)
                break;

            if (received + got > maxBytes)
                return tooLarge;

            if (! out.write (buffer.get(), (size_t) got))
                return Outcome::failure ("No temporary file could be written (is the disk full?).");
            received += got;
        }

        out.flush();
        // The flush is checked because buffered bytes may only fail to reach the disk at this
        // point.
        if (out.getStatus().failed())
            return Outcome::failure ("No temporary file could be written (is the disk full?).");
    }

    // Checked again because a stop may come after the last read.
    if (isCancelled (cancellation))
        return Outcome::failure ("The download was cancelled.");

    // A received count that differs from the announced length means the body was cut short.
    // Without an announced length, only a stream error counts.
    if (stream.isError() || (expected > 0 && received != expected))
        return Outcome::failure ("The download was cut short.");

    return std::nullopt;
}

// Fetches the archive into a temporary file, then extracts it.
ContentArchive::Outcome fetchAndExtract (const juce::URL& url, const juce::File& targetFolder, juce::int64 maxBytes, RequestCancellation* cancellation)
{
    // The temporary file is deleted when this goes out of scope, after both the fetch and the
    // extraction have used it.
    juce::TemporaryFile temporary (".zip");
    int status = 0;
    if (auto failure = fetch (url, temporary.getFile(), maxBytes, cancellation, status))
        return *failure;

    // The raw pointer stays valid because the job running this holds its own copy of the
    // cancellation.
    auto outcome = ContentArchive::extract (temporary.getFile(), targetFolder, [cancellation]
                                            { return isCancelled (cancellation); });

    // fetch stores the body whatever the status is. An error page saved as the archive therefore
    // fails as unreadable, and the status is added, for example " (HTTP status 404)".
    if (! outcome.succeeded && outcome.archiveUnreadable && status != 200)
        outcome.reason << " (HTTP status " << status << ")";

    return outcome;
}
} // namespace

//==============================================================================
// A request's way back to its client. Only the message thread reads or changes it; the job and
// the message that carries its outcome merely hold it, so it may go on any thread once the
// client has dropped its callback.
struct WebServiceClient::Delivery
{
    virtual ~Delivery() = default;

    /** The client no longer waits: the callback, and whatever it holds, goes now. */
    virtual void drop() = 0;

    // Null once the delivery is dropped or done; a delivery that arrives after that does nothing.
    WebServiceClient* client = nullptr;
};

template <typename Result>
struct WebServiceClient::DeliveryOf : public Delivery
{
    void drop() override
    {
        // Clearing onDone frees what the callback captured here on the message thread, while the
        // Delivery object itself may still be held by the job or by a queued message.
        client = nullptr;
        onDone = nullptr;
    }

    void deliver (const Result& result)
    {
        // Runs on the message thread from the message that start posted. That message holds a
        // shared pointer to this delivery, so erasing it from the client's list below does not
        // destroy it mid-call.
        auto* owner = client;
        if (owner == nullptr)
            return;

        auto& waiting = owner->deliveries;
        waiting.erase (std::remove_if (waiting.begin(), waiting.end(), [this] (const auto& d)
                                       { return d.get() == this; }),
                       waiting.end());
        // The client's list and count are settled before the callback runs, so a callback that
        // starts a new request sees consistent state.
        --owner->pending;
        client = nullptr;

        // The callback may close the window, and the client with it.
        auto callback = std::move (onDone);
        if (callback != nullptr)
            callback (result);
    }

    std::function<void (const Result&)> onDone;
};

WebServiceClient::WebServiceClient (const juce::String& newAddress)
    : address (WebServiceAddress::normalise (newAddress))
{
}

WebServiceClient::~WebServiceClient()
{
    // The jobs hear the stop at their next step (a blocked transfer is aborted by its stream's
    // cancel()) and finish on their own; nothing here waits for them.
    cancellation->cancelAll();

    // Each delivery still queued or running then finds no client and discards its result.
    for (auto& delivery : deliveries)
        delivery->drop();
}

void WebServiceClient::setAddress (const juce::String& newAddress)
{
    address = WebServiceAddress::normalise (newAddress);
}

template <typename Result>
void WebServiceClient::start (std::function<Result()> work, std::function<void (const Result&)> onDone, Result ifNotRun)
{
    // A result is always posted through callAsync, even when no thread can be made, so onDone
    // never runs inside start itself.
    JUCE_ASSERT_MESSAGE_THREAD

    auto delivery = std::make_shared<DeliveryOf<Result>>();
    delivery->client = this;
    delivery->onDone = std::move (onDone);
    // The client keeps each delivery in its list and counts it in pending until deliver removes
    // it.
    deliveries.push_back (delivery);
    ++pending;

    auto post = [delivery] (Result result)
    {
        // The result is moved into the message, and the message holds the delivery until it runs
        // on the message thread.
        juce::MessageManager::callAsync ([delivery, result = std::move (result)]
                                         { delivery->deliver (result); });
    };

    auto job = [work = std::move (work), post, ifNotRun]
    {
        // The immediately invoked lambda turns a std::exception from the work into ifNotRun, so
        // such a failure still reaches the callback.
        post ([&]
              {
                  try
                  {
                      return work();
                  }
                  catch (const std::exception&)
                  {
                      return ifNotRun;
                  } }());
    };

    // The stop hook captures the cancellation, not this, so it can still cancel after the client
    // has gone.
    if (! WebJobs::start (std::move (job), [c = cancellation]
                          { c->cancelAll(); }))
        post (ifNotRun);
}

void WebServiceClient::requestNewestVersion (ReplyCallback onReply)
{
    const auto url = WebServiceAddress::getEndpoint (address, WebServiceAddress::versionPath)
                         .withPOSTData (juce::String (WebForms::versionRequestBody()));
    const auto headers = WebServiceAddress::getPostHeaders (address);

    start<juce::String> ([url, headers, c = cancellation]
                         { return getResultText (url, headers, c.get()); },
                         std::move (onReply),
                         "-1");
}

juce::String WebServiceClient::makeResultsBody (const juce::String& recordText, const juce::String& graderEmail, const juce::String& studentEmail)
{
    // The record's UTF-8 bytes are Base64-encoded and then percent-encoded, so Base64's "+", "/"
    // and "=" reach the service unchanged. The resulting body is plain ASCII.
    const auto base64 = lirn::toBase64 (recordText.toStdString());
    return juce::String::fromUTF8 (WebForms::resultsRequestBody (base64,
                                                                 graderEmail.toStdString(),
                                                                 studentEmail.toStdString())
                                       .c_str());
}

void WebServiceClient::postResults (const juce::String& recordText, const juce::String& graderEmail, const juce::String& studentEmail, ReplyCallback onReply)
{
    const auto url = WebServiceAddress::getEndpoint (address, WebServiceAddress::resultsPath)
                         .withPOSTData (makeResultsBody (recordText, graderEmail, studentEmail));
    const auto headers = WebServiceAddress::getPostHeaders (address);

    start<juce::String> ([url, headers, c = cancellation]
                         { return getResultText (url, headers, c.get()); },
                         std::move (onReply),
                         "-1");
}

void WebServiceClient::downloadArchive (const juce::File& targetFolder, DownloadCallback onDone)
{
    const auto url = WebServiceAddress::getEndpoint (address, WebServiceAddress::archivePath);

    // The size limit is copied when the download starts, so later changes to the member do not
    // affect a running job.
    start<ContentArchive::Outcome> ([url, targetFolder, maxBytes = maxArchiveBytes, c = cancellation]
                                    { return fetchAndExtract (url, targetFolder, maxBytes, c.get()); },
                                    std::move (onDone),
                                    ContentArchive::Outcome::failure ("The download could not be carried out."));
}

juce::String WebServiceClient::getResultText (const juce::URL& url, const juce::String& headers, RequestCancellation* cancellation)
{
    // True sends the URL's POST data as the request body.
    juce::WebInputStream stream (url, true);
    stream.withExtraHeaders (headers);

    Registration registration (cancellation, stream);
    if (! registration.isActive())
        return "-1";

    if (! stream.connect (nullptr) || stream.isError())
        return "-1";

    return readBody (stream, maxReplyBytes);
}
