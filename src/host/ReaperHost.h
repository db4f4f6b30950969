#pragma once

#include "engine/ReaperHostInfo.h"
#include "host/ReaperApi.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <type_traits>
#include <vector>

/** Host handles: opaque, only ever passed back to the host's functions. */
struct ReaperProject;
struct ReaperTrack;
struct ReaperItem;
struct ReaperTake;
struct ReaperSource;

/** The host functions the plug-in uses, in the order they are looked up, with the forms used
    here (a null project means the current one). Shared by every instance of the module.
*/
struct ReaperApiTable
{
    int (*GetNumTracks)() = nullptr;
    ReaperTrack* (*GetTrack) (ReaperProject* project, int index) = nullptr;
    int (*TrackFX_GetCount) (ReaperTrack* track) = nullptr;
    bool (*TrackFX_GetFXName) (ReaperTrack* track, int fx, char* buffer, int capacity) = nullptr;
    int (*TakeFX_GetPresetIndex) (ReaperTake* take, int fx, int* presetCount) = nullptr;
    bool (*TrackFX_GetPreset) (ReaperTrack* track, int fx, char* buffer, int capacity) = nullptr;
    int (*CountTracks) (ReaperProject* project) = nullptr;
    double (*GetMediaSourceLength) (ReaperSource* source, bool* lengthIsQuarterNotes) = nullptr;
    bool (*GetSetMediaTrackInfo_String) (ReaperTrack* track, const char* parameter, char* buffer, bool set) = nullptr;
    ReaperItem* (*GetTrackMediaItem) (ReaperTrack* track, int index) = nullptr;
    ReaperTake* (*GetActiveTake) (ReaperItem* item) = nullptr;
    ReaperSource* (*GetMediaItemTake_Source) (ReaperTake* take) = nullptr;
    void (*GetMediaSourceFileName) (ReaperSource* source, char* buffer, int capacity) = nullptr;
    ReaperTrack* (*GetMasterTrack) (ReaperProject* project) = nullptr;
    void (*TakeFX_GetUserPresetFilename) (ReaperTake* take, int fx, char* buffer, int capacity) = nullptr; // looked up only
    int (*TakeFX_GetCount) (ReaperTake* take) = nullptr;
    bool (*TakeFX_SetPresetByIndex) (ReaperTake* take, int fx, int preset) = nullptr;
    bool (*TrackFX_SetPresetByIndex) (ReaperTrack* track, int fx, int preset) = nullptr;
    bool (*TakeFX_GetFXName) (ReaperTake* take, int fx, char* buffer, int capacity) = nullptr;
    int (*TrackFX_GetPresetIndex) (ReaperTrack* track, int fx, int* presetCount) = nullptr;
    bool (*TakeFX_GetPreset) (ReaperTake* take, int fx, char* buffer, int capacity) = nullptr;

    /** True when the last look-up found all 21 functions. */
    bool apiComplete = false;
};

/** The 21 names, in the table's order. */
extern const std::array<const char*, 21> kReaperApiFunctionNames;

/** Clears apiComplete, asks getApiFunction (any callable from a name to an address) once for each
    name in order, stores every answer and sets apiComplete only when none was null.
*/
template <typename GetApiFunction, typename = std::enable_if_t<std::is_invocable_r_v<void*, GetApiFunction, const char*>>>
void lookUpReaperApi (ReaperApiTable& table, GetApiFunction&& getApiFunction);

/** The same through the host's extension. */
void lookUpReaperApi (ReaperApiTable& table, ReaperHostExtension& extension);

/** The module's one table. */
ReaperApiTable& sharedReaperApiTable() noexcept;

/** The edit controller's own scan results, copied into ReaperHostInfo after every scan. */
struct ReaperScanResults
{
    std::array<char, 1024> fileNameBuffer {};
    std::int32_t mediaItemCount = 0;
    std::int32_t otherPluginCount = 0;
    std::int32_t trackCount = 0;
    double sourceLength = 0.0;
    std::int32_t scannedTrackCount = 0;
    std::vector<pluginMap> tracks;
};

/** Limits on what a scan takes from the host, so that a host reporting absurd counts cannot make
    the plug-in allocate without bound. Far above any real project.
*/
namespace ReaperScanLimits
{
constexpr int maxTracks = 1 << 16;
constexpr int maxEffects = 1 << 12;
constexpr int maxPresets = 1 << 16;
} // namespace ReaperScanLimits

/** Reads the project through the host's functions. Walks the tracks (names, effects, every
    preset of every effect, leaving each effect on its first preset) only when the track count
    changed or forceRescan is set, then refreshes the first media item's file name and length and
    the counts. Does nothing unless table.apiComplete. Never passes a null handle to the host.
*/
void scanReaperProject (ReaperScanResults& results, const ReaperApiTable& table, bool scanTakes, bool forceRescan);

/** Copies the scan results into the processor's record (the file name always zero-terminated). */
void copyReaperScanResults (const ReaperScanResults& results, ReaperHostInfo& info);

namespace ReaperApiDetail
{
/** Stores the 21 addresses, in kReaperApiFunctionNames' order. */
void assign (ReaperApiTable& table, const std::array<void*, 21>& addresses) noexcept;
} // namespace ReaperApiDetail

template <typename GetApiFunction, typename>
void lookUpReaperApi (ReaperApiTable& table, GetApiFunction&& getApiFunction)
{
    table.apiComplete = false;

    std::array<void*, 21> addresses {};
    bool complete = true;

    for (std::size_t i = 0; i < addresses.size(); ++i)
    {
        addresses[i] = getApiFunction (kReaperApiFunctionNames[i]);
        complete = complete && addresses[i] != nullptr;
    }

    ReaperApiDetail::assign (table, addresses);
    table.apiComplete = complete;
}
