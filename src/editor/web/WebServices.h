#pragma once

#include "editor/web/WebServiceClient.h"
#include "editor/web/WebServiceReports.h"

#include <functional>

/** The editor's four exchanges with the maker's web service, reported to the dialog panel
    (WebServiceReports): the version check, the content download, the results post and the
    content page.

    Requests run in the background (WebServiceClient); their faces appear when the service has
    answered. Message thread only; the panel may go before this object does.
*/
class WebServices
{
public:
    explicit WebServices (WebServiceReports& panel, const juce::String& address = WebServiceAddress::defaultAddress);

    /** The service's base address (the WebServiceAddress setting); also renames the site link. */
    void setAddress (const juce::String& address);
    const juce::String& getAddress() const noexcept { return client.getAddress(); }

    /** Where the content archive is unpacked; the user's desktop unless set. */
    void setDownloadFolder (const juce::File& folder) { downloadFolder = folder; }
    const juce::File& getDownloadFolder() const noexcept { return downloadFolder; }

    /** "Check for Updates...": asks for the newest release and reports the reply. */
    void checkForUpdates();

    /** The panel's "Download" action. A second click while a download runs is ignored; the
        running one reports.
    */
    void downloadContent();

    /** Posts a finished results record to the grader, copying the student; reports the reply,
        then tells onAnswered whether the service took the record (a "Success" reply).
        One post at a time: a second one while one runs is ignored.
    */
    void postResults (const juce::String& recordText,
                      const juce::String& graderEmail,
                      const juce::String& studentEmail,
                      std::function<void (bool accepted)> onAnswered = {});

    /** "Download Essential Content...": the content page in the default browser. */
    void openContentPage();

    juce::URL getContentPageUrl() const;

    bool isDownloading() const noexcept { return downloading; }
    bool isPostingResults() const noexcept { return postingResults; }
    WebServiceClient& getClient() noexcept { return client; }

    /** Opens a page in the browser; tests replace it. */
    std::function<bool (const juce::URL&)> launchBrowser = [] (const juce::URL& url)
    { return url.launchInDefaultBrowser(); };

private:
    juce::WeakReference<WebServiceReports> panel;
    juce::File downloadFolder = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
    bool downloading = false;
    bool postingResults = false;

    // Last, so that it is destroyed first: the outcomes still to come are dropped before anything
    // they would report to goes.
    WebServiceClient client;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WebServices)
};
