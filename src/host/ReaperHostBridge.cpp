#include "host/ReaperHostBridge.h"

void ReaperControllerExtension::initialize (ReaperUnknown* context, ReaperApiTable& table)
{
    void* object = nullptr;
    if (context != nullptr && context->queryInterface (kReaperHostExtensionId.data(), &object) != kReaperResultOk)
        object = nullptr;

    adoptExtension (static_cast<ReaperHostExtension*> (object), table);
}

void ReaperControllerExtension::adoptExtension (ReaperHostExtension* extension, ReaperApiTable& table)
{
    terminate();
    results = ReaperScanResults {};
    reaperExtension = extension;

    if (reaperExtension != nullptr)
        lookUpReaperApi (table, *reaperExtension);
}

void ReaperControllerExtension::terminate() noexcept
{
    if (reaperExtension != nullptr)
        reaperExtension->release();

    reaperExtension = nullptr;
}

void ReaperScanStep::timerStep (ReaperControllerExtension& controller, const ReaperApiTable& table, ReaperHostInfo& info)
{
    if (! reaperScanEnabled)
        return;

    if (controller.reaperExtension == nullptr || ! table.apiComplete)
        return;

    scanReaperProject (controller.results, table, info.scanTakes, info.forceRescan);
    info.forceRescan = false;

    copyReaperScanResults (controller.results, info);
    carryOutPresetRequest (info, table);
}

bool ReaperScanStep::carryOutPresetRequest (ReaperHostInfo& info, const ReaperApiTable& table)
{
    if (info.presetRequests.empty() || ! table.apiComplete)
        return false;

    const auto request = info.presetRequests.front();
    info.presetRequests.pop_front();

    if (lastPresetRequestId == request.requestId)
        return false;

    lastPresetRequestId = request.requestId;

    auto* track = table.GetTrack (nullptr, request.trackIndex);
    auto* item = track != nullptr ? table.GetTrackMediaItem (track, 0) : nullptr;
    auto* take = item != nullptr ? table.GetActiveTake (item) : nullptr;
    if (take == nullptr)
        return false;

    if (request.isTake != 0)
        table.TakeFX_SetPresetByIndex (take, request.fxIndex, request.presetIndex);
    else
        table.TrackFX_SetPresetByIndex (track, request.fxIndex, request.presetIndex);

    return true;
}
