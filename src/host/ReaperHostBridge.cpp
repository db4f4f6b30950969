/*
 * Connects the edit controller to REAPER. It reads the host application's name through the VST3
 * host interface and converts it from UTF-16 to UTF-8, decides from that name or from the
 * extension whether the host is REAPER, and fills the shared function table from REAPER's
 * extension. ReaperControllerExtension holds the extension reference from initialize or
 * adoptExtension until terminate. ReaperScanStep reads that state on each tick and acts only once
 * the table's look-up has found every function.
 */
#include "host/ReaperHostBridge.h"

#include <algorithm>
#include <cctype>

namespace
{
/** Appends the UTF-8 form of one code point. */
void appendUtf8 (std::string& out, std::uint32_t c)
{
    // One to four bytes, chosen by range. U+00E9 takes the two-byte branch: 0xC0 | 3 and 0x80 |
    // 0x29 give C3 A9.
    if (c < 0x80)
    {
        out += (char) c;
    }
    else if (c < 0x800)
    {
        out += (char) (0xC0 | (c >> 6));
        out += (char) (0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += (char) (0xE0 | (c >> 12));
        out += (char) (0x80 | ((c >> 6) & 0x3F));
        out += (char) (0x80 | (c & 0x3F));
    }
    else
    {
        out += (char) (0xF0 | (c >> 18));
        out += (char) (0x80 | ((c >> 12) & 0x3F));
        out += (char) (0x80 | ((c >> 6) & 0x3F));
        out += (char) (0x80 | (c & 0x3F));
    }
}

/** UTF-16 up to its zero, as UTF-8; a lone surrogate becomes U+FFFD. */
std::string utf16ToUtf8 (const Steinberg::Vst::TChar* text, std::size_t capacity)
{
    std::string out;

    // The capacity bound ends the walk even when the host's name fills String128 with no zero.
    for (std::size_t i = 0; i < capacity && text[i] != 0; ++i)
    {
        std::uint32_t c = (std::uint16_t) text[i];

        // A high surrogate joins with a following low one: U+D83D U+DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = U+1F600. A high surrogate in the last slot, or followed by anything else,
        // becomes U+FFFD, and the next unit is then read on its own.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < capacity)
        {
            const std::uint32_t low = (std::uint16_t) text[i + 1];
            if (low >= 0xDC00 && low < 0xE000)
            {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
            else
            {
                c = 0xFFFD;
            }
        }
        else if (c >= 0xD800 && c < 0xE000)
        {
            c = 0xFFFD;
        }

        appendUtf8 (out, c);
    }

    return out;
}
} // namespace

std::string queryHostApplicationName (Steinberg::FUnknown* context)
{
    if (context == nullptr)
        return {};

    void* object = nullptr;
    if (context->queryInterface (Steinberg::Vst::IHostApplication_iid, &object) != Steinberg::kResultOk || object == nullptr)
        return {};

    auto* application = static_cast<Steinberg::Vst::IHostApplication*> (object);

    Steinberg::Vst::String128 name {};
    std::string result;
    if (application->getName (name) == Steinberg::kResultOk)
        result = utf16ToUtf8 (name, std::size (name));

    // The reference that queryInterface added is given back whether or not getName succeeded.
    application->release();
    return result;
}

bool isReaperHostName (const std::string& name)
{
    std::string lower (name);
    std::transform (lower.begin(), lower.end(), lower.begin(), [] (unsigned char c)
                    { return (char) std::tolower (c); });

    // The word on its own: "REAPER", "REAPER v7", "Cockos REAPER", not "Reaperish".
    for (auto at = lower.find ("reaper"); at != std::string::npos; at = lower.find ("reaper", at + 1))
    {
        // A match counts only when neither neighbour is a letter or digit. The search resumes one
        // past each match, so "reaperish reaper" still finds the second word.
        const auto end = at + 6;
        const bool startsWord = at == 0 || ! std::isalnum ((unsigned char) lower[at - 1]);
        const bool endsWord = end == lower.size() || ! std::isalnum ((unsigned char) lower[end]);
        if (startsWord && endsWord)
            return true;
    }

    return false;
}

void ReaperControllerExtension::initialize (Steinberg::FUnknown* context, ReaperApiTable& table)
{
    void* object = nullptr;
    // A failed query leaves object null, so nothing stale is adopted. adoptExtension clears
    // hostName, so the name is queried afterwards and hostIsReaper is set again to take it into
    // account.
    if (context == nullptr || context->queryInterface (kReaperHostExtensionId, &object) != Steinberg::kResultOk)
        object = nullptr;

    adoptExtension (static_cast<ReaperHostExtension*> (object), table);

    hostName = queryHostApplicationName (context);
    hostIsReaper = reaperExtension != nullptr || isReaperHostName (hostName);
}

void ReaperControllerExtension::adoptExtension (ReaperHostExtension* extension, ReaperApiTable& table)
{
    // The reference held before is released first, so a repeated initialize holds only the new
    // one. Without an extension, the shared table keeps whatever it held.
    terminate();
    results = ReaperScanResults {};
    reaperExtension = extension;
    hostName.clear();
    hostIsReaper = reaperExtension != nullptr;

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
    // forceRescan is a one-shot request, cleared as soon as one scan has run with it.
    info.forceRescan = false;

    copyReaperScanResults (controller.results, info);
    carryOutPresetRequest (info, table);
}

bool ReaperScanStep::carryOutPresetRequest (ReaperHostInfo& info, const ReaperApiTable& table)
{
    if (info.presetRequests.empty() || ! table.apiComplete)
        return false;

    const auto request = info.presetRequests.front();
    // The request leaves the queue before the id check, so a repeat of the last id is dropped
    // rather than retried. Only one request is handled per tick.
    info.presetRequests.pop_front();

    if (lastPresetRequestId == request.requestId)
        return false;

    // The id is recorded before the host handles are fetched, so a request whose track, item or
    // take is missing still counts as carried out.
    lastPresetRequestId = request.requestId;

    // A null project means the current one. The chain stops at the first null handle, so no null
    // reaches the host.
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
