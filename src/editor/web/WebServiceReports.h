#pragma once

#include "editor/web/ContentArchive.h"

#include <juce_core/juce_core.h>

/** What WebServices reports while it talks to the service; the dialog panel shows each outcome
    as one of its faces. Message thread only. The reports go through a weak reference, so the
    receiver may go before the WebServices that reports to it.
*/
class WebServiceReports
{
public:
    virtual ~WebServiceReports() = default;

    /** The service's base address has been set (at the start, and at each change). */
    virtual void setServiceAddress (const juce::String& serviceAddress) = 0;

    /** The version check's reply ("-1" when the service was not reached). */
    virtual void versionAnswered (const juce::String& reply) = 0;

    /** The content download's outcome. */
    virtual void contentDownloaded (const ContentArchive::Outcome& outcome) = 0;

    /** The results post's reply. */
    virtual void resultsAnswered (const juce::String& reply) = 0;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (WebServiceReports)
};
