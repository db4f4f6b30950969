/*
 * Forwards the editor's web actions to WebServiceClient and turns each delivered reply into a
 * report on the panel. The panel is held by weak reference, so every callback checks it before
 * reporting, and a panel that has gone simply hears nothing. The downloading and postingResults
 * flags are raised before a request starts and lowered first thing in its callback on the message
 * thread, so a second request of the same kind can start only once the first outcome is delivered.
 */
#include "editor/web/WebServices.h"

#include "common/LeadingInteger.h"
#include "editor/web/WebForms.h"

WebServices::WebServices (WebServiceReports& dialogPanel, const juce::String& address)
    : panel (&dialogPanel)
    , client (address)
{
    // The panel is shown the address as the client holds it, which can differ from the argument
    // (see setAddress).
    dialogPanel.setServiceAddress (client.getAddress());
}

void WebServices::setAddress (const juce::String& address)
{
    client.setAddress (address);

    if (panel != nullptr)
        panel->setServiceAddress (client.getAddress());
}

void WebServices::checkForUpdates()
{
    client.requestNewestVersion ([this] (const juce::String& reply)
                                 {
                                     if (panel != nullptr)
                                         panel->versionAnswered (reply); });
}

void WebServices::downloadContent()
{
    // The running download reports its own outcome; a second would extract into the same folder
    // alongside it.
    if (downloading)
        return;

    downloading = true;
    client.downloadArchive (downloadFolder, [this] (const ContentArchive::Outcome& outcome)
                            {
                                // Cleared before reporting, so a panel that answers the outcome by
                                // starting another download is not turned away.
                                downloading = false;

                                if (panel != nullptr)
                                    panel->contentDownloaded (outcome); });
}

void WebServices::postResults (const juce::String& recordText,
                               const juce::String& graderEmail,
                               const juce::String& studentEmail,
                               std::function<void (bool accepted)> onAnswered)
{
    if (postingResults)
        return;

    postingResults = true;
    client.postResults (recordText, graderEmail, studentEmail, [this, onAnswered] (const juce::String& reply)
                        {
                            // Cleared before reporting for the same reason as in downloadContent.
                            postingResults = false;

                            if (panel != nullptr)
                                panel->resultsAnswered (reply);

                            if (onAnswered != nullptr)
                                onAnswered (WebForms::resultsReplyAccepted (readLeadingInteger (reply.toStdString()))); });
}

juce::URL WebServices::getContentPageUrl() const
{
    // Built from the current address each time, so it follows every setAddress.
    return WebServiceAddress::getEndpoint (client.getAddress(), WebServiceAddress::contentPagePath);
}

void WebServices::openContentPage()
{
    // launchBrowser is public and may be emptied; its result is not used here.
    if (launchBrowser != nullptr)
        launchBrowser (getContentPageUrl());
}
