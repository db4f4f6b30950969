#pragma once

#include "common/DormantFeatures.h"
#include "host/ReaperHost.h"

#include <cstdint>
#include <optional>
#include <string>

/** The edit controller's part of the host integration: it holds the host's extension and its
    own scan results from initialise to terminate. The VST3 glue calls initialize() with the host
    context it receives and terminate() when the controller is terminated.
*/
class ReaperControllerExtension
{
public:
    ReaperControllerExtension() = default;
    ~ReaperControllerExtension() { terminate(); }

    ReaperControllerExtension (const ReaperControllerExtension&) = delete;
    ReaperControllerExtension& operator= (const ReaperControllerExtension&) = delete;

    /** Releases any extension held before and clears the results, then asks context (may be
        null) for REAPER's extension and, when it has one, looks the API up into table. Also asks
        the context for the host application's name, from which, or from the extension,
        hostIsReaper is set.
    */
    void initialize (Steinberg::FUnknown* context, ReaperApiTable& table);

    /** The same for glue that queried the host context itself (with kReaperHostExtensionId):
        takes over the one reference that the query added; null means the host has none.
    */
    void adoptExtension (ReaperHostExtension* extension, ReaperApiTable& table);

    /** Releases the extension. */
    void terminate() noexcept;

    ReaperHostExtension* reaperExtension = nullptr;
    ReaperScanResults results;

    /** The name the host application gave through the VST3 host interface (UTF-8), or empty. */
    std::string hostName;

    /** The host is REAPER: it handed out REAPER's extension or calls itself REAPER. */
    bool hostIsReaper = false;
};

/** The host application's name as the context's VST3 host interface gives it (UTF-8); empty when
    the context is null or has no such interface or no name.
*/
std::string queryHostApplicationName (Steinberg::FUnknown* context);

/** True for a host application name that names REAPER (the word, in any letter case). */
bool isReaperHostName (const std::string& name);

/** The timer step that the editor's view runs (every 500 ms once attached): scan, copy into the
    processor's record, one preset request. Does nothing unless reaperScanEnabled is set, which
    nothing in the plug-in does (common/DormantFeatures.h).
*/
class ReaperScanStep
{
public:
    /** Scans the project, copies the results into info and carries out one preset request;
        nothing unless the scan is enabled and the host's extension and functions are there.
    */
    void timerStep (ReaperControllerExtension& controller, const ReaperApiTable& table, ReaperHostInfo& info);

    /** Takes the first queued request off the queue and carries it out unless it has the id of
        the request carried out last; the host must have the track's first item and its active
        take. Returns true when it asked the host to change a preset.
    */
    bool carryOutPresetRequest (ReaperHostInfo& info, const ReaperApiTable& table);

    bool reaperScanEnabled = LirnDormant::reaperProjectScan;

    /** The id of the last request carried out; none at first, so the first request acts
        whatever its id.
    */
    std::optional<std::int32_t> lastPresetRequestId;
};
