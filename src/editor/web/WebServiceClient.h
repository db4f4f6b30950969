#pragma once

#include "editor/web/ContentArchive.h"
#include "editor/web/WebServiceAddress.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <vector>

/** Lets the owner of running requests stop them: every open stream is registered here, and
    cancelAll() aborts them from any thread. Shared by the client and its worker jobs.
*/
class RequestCancellation
{
public:
    bool isCancelled() const noexcept { return cancelled.load(); }

    /** Marks everything as cancelled and aborts every registered stream. */
    void cancelAll();

    /** Registers a stream while it is in use; false (and nothing registered) once cancelled. */
    bool attach (juce::WebInputStream& stream);
    void detach (juce::WebInputStream& stream);

private:
    juce::CriticalSection lock;
    juce::Array<juce::WebInputStream*> streams;
    std::atomic<bool> cancelled { false };
};

/** The HTTP client of the maker's web service.

    Each request runs as a job of its own (WebJobs), so the window and the host stay responsive
    while the service answers (or a download runs for minutes); its outcome is delivered on the
    message thread. Destroying the client tells its jobs to stop and returns at once: a job holds
    nothing of the client or of its callbacks, which the client drops as it goes, so a job that
    finishes later reaches nothing.

    Start requests and destroy the client on the message thread.
*/
class WebServiceClient
{
public:
    explicit WebServiceClient (const juce::String& address = WebServiceAddress::defaultAddress);
    ~WebServiceClient();

    /** The base address for requests started afterwards (normalised, see WebServiceAddress). */
    void setAddress (const juce::String& address);
    const juce::String& getAddress() const noexcept { return address; }

    using ReplyCallback = std::function<void (const juce::String& reply)>;
    using DownloadCallback = std::function<void (const ContentArchive::Outcome& outcome)>;

    /** POSTs the version check; the reply text arrives through onReply ("-1" without connection). */
    void requestNewestVersion (ReplyCallback onReply);

    /** POSTs a results record: Base64 of its UTF-8, percent-encoded with the two addresses. */
    void postResults (const juce::String& recordText, const juce::String& graderEmail, const juce::String& studentEmail, ReplyCallback onReply);

    /** GETs the content archive and extracts it into targetFolder after checking every entry. */
    void downloadArchive (const juce::File& targetFolder, DownloadCallback onDone);

    /** Requests started whose outcome has not been delivered yet (message thread). */
    int getNumPendingRequests() const noexcept { return pending; }

    //==============================================================================
    /** Blocking POST of the URL's data with the given header lines; returns the whole reply
        body (at most maxReplyBytes) whatever the HTTP status, or "-1" when no connection or
        stream could be opened. Any thread.
    */
    static juce::String getResultText (const juce::URL& url, const juce::String& headers, RequestCancellation* cancellation = nullptr);

    /** The results body, as postResults sends it. */
    static juce::String makeResultsBody (const juce::String& recordText, const juce::String& graderEmail, const juce::String& studentEmail);

    static constexpr int maxReplyBytes = 1 << 20;

    /** Connection time-out of the archive download. */
    static constexpr int downloadConnectTimeoutMs = 60000;

    /** The largest archive body the download accepts. A release archive holds the content's
        audio examples and texts, some tens of MiB; 256 MiB leaves it ample room while keeping a
        wrong or hostile server from filling the temporary folder.
    */
    static constexpr juce::int64 defaultMaxArchiveBytes = (juce::int64) 256 * 1024 * 1024;

    /** Applies to downloads started afterwards. */
    void setMaxArchiveBytes (juce::int64 maxBytes) noexcept { maxArchiveBytes = maxBytes; }

private:
    struct Delivery;
    template <typename Result>
    struct DeliveryOf;

    template <typename Result>
    void start (std::function<Result()> work, std::function<void (const Result&)> onDone, Result ifNotRun);

    juce::String address;
    juce::int64 maxArchiveBytes = defaultMaxArchiveBytes;
    std::shared_ptr<RequestCancellation> cancellation = std::make_shared<RequestCancellation>();
    std::vector<std::shared_ptr<Delivery>> deliveries; // of the requests not delivered yet
    int pending = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WebServiceClient)
};
