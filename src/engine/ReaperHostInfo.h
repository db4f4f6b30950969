#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

// What a host that offers REAPER's extension tells about its project, as every processor
// carries it from construction to destruction. Only the VST3 build's host integration writes it
// (src/host); the editor's timer reads it for the exam check (src/exam).

/** One effect of a track (or take) and its presets. */
struct ReaperFxInfo
{
    std::string fxName;
    std::int32_t presetCount = 0;
    std::vector<std::string> presetNames;
};

/** One track: its name and effects. */
struct pluginMap
{
    pluginMap() = default;

    /** fxCount empty effects. */
    explicit pluginMap (std::int32_t effectCount)
        : fxCount (std::max (effectCount, 0))
        , fxList ((std::size_t) fxCount)
    {
    }

    std::int32_t fxCount = 0;
    std::string trackName;
    std::vector<ReaperFxInfo> fxList;
};

/** A queued change of an effect's preset. */
struct ReaperPresetRequest
{
    std::int32_t requestId = 0;
    std::int32_t trackIndex = 0;
    std::int32_t fxIndex = 0;
    std::int32_t presetIndex = 0;
    std::uint8_t isTake = 0; ///< the active take of the track's first item instead of the track
};

/** What the host integration found, as the processor carries it for the editor. Written only by
    the host integration's timer step, read by the editor's timer; both on the message thread.
*/
struct ReaperHostInfo
{
    /** The file of the active take's source of the first media item on the first track. */
    std::array<char, 1024> fileNameBuffer {};
    double sourceLength = 0.0;          ///< seconds; 0 when the host gives quarter notes
    std::int32_t mediaItemCount = 0;    ///< 1 when the first track has a second media item
    std::int32_t otherPluginCount = 0;  ///< effects without "LIRN" in slots 0-7 of master and track 1
    std::int32_t trackCount = 0;        ///< "CountTracks"
    std::int32_t scannedTrackCount = 0; ///< "GetNumTracks" at the last scan; entries of tracks
    std::vector<pluginMap> tracks;
    std::deque<ReaperPresetRequest> presetRequests; ///< first entry first
    bool scanTakes = false;
    bool forceRescan = false;

    /** fileNameBuffer's text up to its zero byte. */
    std::string fileName() const { return std::string (fileNameBuffer.data(), ::strnlen (fileNameBuffer.data(), fileNameBuffer.size())); }
};
