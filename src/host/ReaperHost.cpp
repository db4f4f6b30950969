/*
 * Binds REAPER's API functions and reads the project into ReaperScanResults.
 * ReaperApiDetail::assign stores looked-up addresses by position into a ReaperApiTable, and
 * sharedReaperApiTable holds one such table for the process. scanReaperProject needs apiComplete
 * set. It walks the tracks and their effects only when the track count changes or a rescan is
 * forced, and it refreshes the first item's file name and the counts on every call.
 * copyReaperScanResults copies the results into a ReaperHostInfo.
 */
#include "host/ReaperHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Order matters: assign stores a[i] into the member named by entry i here, so the two lists must
// stay aligned.
const std::array<const char*, 21> kReaperApiFunctionNames = {
    "GetNumTracks",
    "GetTrack",
    "TrackFX_GetCount",
    "TrackFX_GetFXName",
    "TakeFX_GetPresetIndex",
    "TrackFX_GetPreset",
    "CountTracks",
    "GetMediaSourceLength",
    "GetSetMediaTrackInfo_String",
    "GetTrackMediaItem",
    "GetActiveTake",
    "GetMediaItemTake_Source",
    "GetMediaSourceFileName",
    "GetMasterTrack",
    "TakeFX_GetUserPresetFilename",
    "TakeFX_GetCount",
    "TakeFX_SetPresetByIndex",
    "TrackFX_SetPresetByIndex",
    "TakeFX_GetFXName",
    "TrackFX_GetPresetIndex",
    "TakeFX_GetPreset",
};

namespace
{
template <typename Function>
void store (Function& slot, void* address) noexcept
{
    slot = reinterpret_cast<Function> (address);
}

/** A text buffer handed to the host: cleared first, so a call that writes nothing leaves an
    empty text, and cut at its end, so a host that fills it to the brim cannot run us off it.
*/
template <std::size_t size>
struct HostText
{
    std::array<char, size> chars {};

    char* clear() noexcept
    {
        chars.fill (0);
        return chars.data();
    }

    std::string text() noexcept
    {
        // Forcing the last byte to zero bounds the copy, and the string ends at the first zero, so
        // a 256-byte buffer gives at most 255 characters.
        chars.back() = 0;
        return chars.data();
    }
};

// A negative count, such as the -1 that presetCount keeps when nothing is written, becomes 0, and
// a count above limit is cut to limit.
int clampCount (int count, int limit) noexcept { return std::clamp (count, 0, limit); }

/** The effects of one track or take, through the matching host functions. */
struct EffectChain
{
    const ReaperApiTable& api;
    ReaperTrack* track = nullptr;
    ReaperTake* take = nullptr;

    // When a take is set, it is used instead of the track for every call.
    int count() const { return take != nullptr ? api.TakeFX_GetCount (take) : api.TrackFX_GetCount (track); }

    bool name (int fx, char* buffer) const
    {
        // Passes 255 for the callers' 256-byte buffers, which keeps the last byte free for the
        // terminator.
        return take != nullptr ? api.TakeFX_GetFXName (take, fx, buffer, 255) : api.TrackFX_GetFXName (track, fx, buffer, 255);
    }

    int presetCount (int fx) const
    {
        // Stays -1 when the host writes no count, and clampCount then turns it into zero presets.
        int presets = -1;
        if (take != nullptr)
            api.TakeFX_GetPresetIndex (take, fx, &presets);
        else
            api.TrackFX_GetPresetIndex (track, fx, &presets);
        return presets;
    }

    void selectPreset (int fx, int preset) const
    {
        if (take != nullptr)
            api.TakeFX_SetPresetByIndex (take, fx, preset);
        else
            api.TrackFX_SetPresetByIndex (track, fx, preset);
    }

    bool presetName (int fx, char* buffer) const
    {
        return take != nullptr ? api.TakeFX_GetPreset (take, fx, buffer, 255) : api.TrackFX_GetPreset (track, fx, buffer, 255);
    }
};

pluginMap readTrack (const ReaperApiTable& api, ReaperTrack* track, const EffectChain& chain)
{
    pluginMap entry (clampCount (chain.count(), ReaperScanLimits::maxEffects));

    // The host writes the name without knowing the buffer's size; track names are short, but a
    // generous buffer costs nothing.
    HostText<4096> name;
    // false asks the host to read the name, not to set it.
    if (api.GetSetMediaTrackInfo_String (track, "P_NAME", name.clear(), false))
        entry.trackName = name.text();

    for (int fx = 0; fx < entry.fxCount; ++fx)
    {
        auto& info = entry.fxList[(std::size_t) fx];

        HostText<256> buffer;
        if (chain.name (fx, buffer.clear()))
            info.fxName = buffer.text();

        info.presetCount = clampCount (chain.presetCount (fx), ReaperScanLimits::maxPresets);
        info.presetNames.resize ((std::size_t) info.presetCount);

        // The host names a preset only once it is selected, so reading the names switches the
        // effect through all of them; it is left on the first.
        for (int preset = 0; preset < info.presetCount; ++preset)
        {
            chain.selectPreset (fx, preset);
            if (chain.presetName (fx, buffer.clear()))
                info.presetNames[(std::size_t) preset] = buffer.text();
        }

        chain.selectPreset (fx, 0);
    }

    return entry;
}

void walkTracks (ReaperScanResults& results, const ReaperApiTable& api, bool scanTakes)
{
    // resize keeps the entries below the old count, so a track skipped below keeps its earlier
    // entry, and new slots stay default.
    results.tracks.resize ((std::size_t) results.scannedTrackCount);

    for (int i = 0; i < results.scannedTrackCount; ++i)
    {
        auto* track = api.GetTrack (nullptr, i);
        if (track == nullptr)
            continue;

        EffectChain chain { api, track, nullptr };

        if (scanTakes)
        {
            auto* item = api.GetTrackMediaItem (track, 0);
            chain.take = item != nullptr ? api.GetActiveTake (item) : nullptr;
            // With scanTakes, a track whose first item has no active take is skipped, and its
            // entry is left as it was.
            if (chain.take == nullptr)
                continue;
        }

        results.tracks[(std::size_t) i] = readTrack (api, track, chain);
    }
}

bool containsLirn (const std::string& name) { return name.find ("LIRN") != std::string::npos; }
} // namespace

namespace ReaperApiDetail
{
void assign (ReaperApiTable& t, const std::array<void*, 21>& a) noexcept
{
    store (t.GetNumTracks, a[0]);
    store (t.GetTrack, a[1]);
    store (t.TrackFX_GetCount, a[2]);
    store (t.TrackFX_GetFXName, a[3]);
    store (t.TakeFX_GetPresetIndex, a[4]);
    store (t.TrackFX_GetPreset, a[5]);
    store (t.CountTracks, a[6]);
    store (t.GetMediaSourceLength, a[7]);
    store (t.GetSetMediaTrackInfo_String, a[8]);
    store (t.GetTrackMediaItem, a[9]);
    store (t.GetActiveTake, a[10]);
    store (t.GetMediaItemTake_Source, a[11]);
    store (t.GetMediaSourceFileName, a[12]);
    store (t.GetMasterTrack, a[13]);
    store (t.TakeFX_GetUserPresetFilename, a[14]);
    store (t.TakeFX_GetCount, a[15]);
    store (t.TakeFX_SetPresetByIndex, a[16]);
    store (t.TrackFX_SetPresetByIndex, a[17]);
    store (t.TakeFX_GetFXName, a[18]);
    store (t.TrackFX_GetPresetIndex, a[19]);
    store (t.TakeFX_GetPreset, a[20]);
}
} // namespace ReaperApiDetail

void lookUpReaperApi (ReaperApiTable& table, ReaperHostExtension& extension)
{
    lookUpReaperApi (table, [&extension] (const char* name)
                     { return extension.getApiFunction (name); });
}

ReaperApiTable& sharedReaperApiTable() noexcept
{
    static ReaperApiTable table;
    return table;
}

void scanReaperProject (ReaperScanResults& results, const ReaperApiTable& api, bool scanTakes, bool forceRescan)
{
    if (! api.apiComplete)
        return;

    const auto previousCount = results.scannedTrackCount;
    // A count above maxTracks is cut, and a negative one becomes 0.
    results.scannedTrackCount = clampCount (api.GetNumTracks(), ReaperScanLimits::maxTracks);

    // Walking switches every effect through its presets, so it runs only when the track count
    // changed or forceRescan is set.
    if (results.scannedTrackCount != previousCount || forceRescan)
        walkTracks (results, api, scanTakes);

    // The first media item and the counts, on every call.
    auto* track0 = api.GetTrack (nullptr, 0);
    auto* item = track0 != nullptr ? api.GetTrackMediaItem (track0, 0) : nullptr;
    auto* take = item != nullptr ? api.GetActiveTake (item) : nullptr;
    auto* source = take != nullptr ? api.GetMediaItemTake_Source (take) : nullptr;
    // Without a source on the first item of track 0, the call ends here and leaves the file name
    // and counts from the previous scan.
    if (source == nullptr)
        return;

    // Cleared first and terminated afterwards, so a short answer or no answer still leaves a
    // terminated name.
    results.fileNameBuffer.fill (0);
    api.GetMediaSourceFileName (source, results.fileNameBuffer.data(), (int) results.fileNameBuffer.size());
    results.fileNameBuffer.back() = 0;

    // 1 when track 0 has a second item, else 0.
    results.mediaItemCount = api.GetTrackMediaItem (track0, 1) != nullptr ? 1 : 0;

    auto* master = api.GetMasterTrack (nullptr);
    if (master == nullptr)
        return;

    // Reset only once the master track is found, so a missing master keeps the previous counts
    // even though the file name above is new.
    results.sourceLength = 0.0;
    results.otherPluginCount = 0;
    results.trackCount = 0;

    for (auto* track : { master, track0 })
    {
        // Only the first eight effect slots of the master and of track 0 are counted. A slot
        // counts when the host names it and the name lacks "LIRN", matched case-sensitively.
        for (int slot = 0; slot < 8; ++slot)
        {
            HostText<256> name;
            if (api.TrackFX_GetFXName (track, slot, name.clear(), 255) && ! containsLirn (name.text()))
                ++results.otherPluginCount;
        }
    }

    results.trackCount = api.CountTracks (nullptr);

    bool inQuarterNotes = false;
    const auto length = api.GetMediaSourceLength (source, &inQuarterNotes);
    // A length in quarter notes, or one that is not finite, leaves sourceLength at 0.
    if (! inQuarterNotes && std::isfinite (length))
        results.sourceLength = length;
}

void copyReaperScanResults (const ReaperScanResults& results, ReaperHostInfo& info)
{
    info.fileNameBuffer = results.fileNameBuffer;
    // Terminated again, so the copy always holds a terminated name.
    info.fileNameBuffer.back() = 0;
    info.mediaItemCount = results.mediaItemCount;
    info.otherPluginCount = results.otherPluginCount;
    info.trackCount = results.trackCount;
    info.sourceLength = results.sourceLength;
    info.scannedTrackCount = results.scannedTrackCount;
    info.tracks = results.tracks;
}
