/*
 * Implements the fake REAPER: C-style host functions that act on the most recently constructed
 * FakeReaperHost while it lives, builders for its tracks and items, and two VST3 query paths.
 * Handles given to the plug-in are the addresses of Fake objects owned by the host, cast to REAPER
 * handle types and cast back on each call. Each host function bumps a per-name counter; a null
 * handle bumps nullHandles and gets a failure or empty answer. getApiFunction hands these
 * functions out through a name table, so a host must exist before the plug-in calls any of them.
 */
#include "host/FakeReaperHost.h"

#include <algorithm>
#include <cstring>

namespace lirntest
{
namespace
{
// Set by the constructor and cleared by the destructor of the host it points to; the functions
// below read it without checking for null.
FakeReaperHost* current = nullptr;

FakeReaperHost& host() { return *current; }

void called (const char* function) { ++host().calls[function]; }

// Counts null handles so a test can require zero of them; callers then return their failure value.
template <typename Handle>
bool isNull (Handle* handle)
{
    if (handle != nullptr)
        return false;

    ++host().nullHandles;
    return true;
}

// Only records that a project was passed; the fake has a single project whatever the argument is.
void checkProject (ReaperProject* project)
{
    if (project != nullptr)
        ++host().nonNullProjects;
}

// Valid only for handles this file produced from the matching Fake type.
FakeTrack* track (ReaperTrack* t) { return reinterpret_cast<FakeTrack*> (t); }
FakeItem* item (ReaperItem* i) { return reinterpret_cast<FakeItem*> (i); }
FakeTake* take (ReaperTake* t) { return reinterpret_cast<FakeTake*> (t); }
FakeSource* source (ReaperSource* s) { return reinterpret_cast<FakeSource*> (s); }

// Copies at most capacity minus one bytes and terminates the result. With capacity 4, Exam becomes
// Exa. A capacity of zero or less writes nothing.
void copyOut (const std::string& text, char* buffer, int capacity)
{
    if (capacity <= 0)
        return;

    const auto length = std::min (text.size(), (std::size_t) capacity - 1);
    std::memcpy (buffer, text.data(), length);
    buffer[length] = 0;
}

// Null for an index outside the chain, including negative ones.
FakeFx* effect (std::vector<FakeFx>& chain, int fx)
{
    return fx >= 0 && fx < (int) chain.size() ? &chain[(std::size_t) fx] : nullptr;
}

bool fxName (std::vector<FakeFx>& chain, int fx, char* buffer, int capacity)
{
    auto* e = effect (chain, fx);
    if (e == nullptr || e->nameFails)
        return false;

    copyOut (e->name, buffer, capacity);
    return true;
}

// On failure count is left untouched; otherwise the answer is current, which stays -1 until a
// preset is selected.
int presetIndex (std::vector<FakeFx>& chain, int fx, int* count)
{
    auto* e = effect (chain, fx);
    if (e == nullptr || e->presetCountFails)
        return -1;

    *count = (int) e->presets.size();
    return e->current;
}

bool setPreset (std::vector<FakeFx>& chain, int fx, int preset)
{
    auto* e = effect (chain, fx);
    if (e == nullptr)
        return false;

    // Recorded before the range check, so selections also lists rejected indices.
    e->selections.push_back (preset);
    if (preset < 0 || preset >= (int) e->presets.size())
        return false;

    e->current = preset;
    return true;
}

bool presetName (std::vector<FakeFx>& chain, int fx, char* buffer, int capacity)
{
    auto* e = effect (chain, fx);
    if (e == nullptr || e->current < 0 || e->current >= (int) e->presets.size())
        return false;

    copyOut (e->presets[(std::size_t) e->current], buffer, capacity);
    return true;
}

// The host functions, in the forms the plug-in calls them.

int GetNumTracks()
{
    called ("GetNumTracks");
    // A test can set numTracksAnswer to make the reported count disagree with the real tracks.
    return host().numTracksAnswer.value_or ((int) host().tracks.size());
}

ReaperTrack* GetTrack (ReaperProject* project, int index)
{
    called ("GetTrack");
    checkProject (project);
    auto& h = host();
    // Indices in missingTrackIndices answer null even though the track exists.
    if (index < 0 || index >= (int) h.tracks.size() || h.missingTrackIndices.count (index) != 0)
        return nullptr;

    return reinterpret_cast<ReaperTrack*> (h.tracks[(std::size_t) index].get());
}

int TrackFX_GetCount (ReaperTrack* t)
{
    called ("TrackFX_GetCount");
    return isNull (t) ? 0 : (int) track (t)->fx.size();
}

bool TrackFX_GetFXName (ReaperTrack* t, int fx, char* buffer, int capacity)
{
    called ("TrackFX_GetFXName");
    return ! isNull (t) && fxName (track (t)->fx, fx, buffer, capacity);
}

int TakeFX_GetPresetIndex (ReaperTake* t, int fx, int* count)
{
    called ("TakeFX_GetPresetIndex");
    return isNull (t) ? -1 : presetIndex (take (t)->fx, fx, count);
}

bool TrackFX_GetPreset (ReaperTrack* t, int fx, char* buffer, int capacity)
{
    called ("TrackFX_GetPreset");
    return ! isNull (t) && presetName (track (t)->fx, fx, buffer, capacity);
}

int CountTracks (ReaperProject* project)
{
    called ("CountTracks");
    checkProject (project);
    return host().countTracksAnswer.value_or ((int) host().tracks.size());
}

double GetMediaSourceLength (ReaperSource* s, bool* quarterNotes)
{
    called ("GetMediaSourceLength");
    // quarterNotes is written only for a non-null source.
    if (isNull (s))
        return 0.0;

    *quarterNotes = source (s)->quarterNotes;
    return source (s)->length;
}

bool GetSetMediaTrackInfo_String (ReaperTrack* t, const char* parameter, char* buffer, bool set)
{
    called ("GetSetMediaTrackInfo_String");
    // Only reading P_NAME is supported; any set or other parameter fails.
    if (isNull (t) || set || std::strcmp (parameter, "P_NAME") != 0 || track (t)->nameFails)
        return false;

    // The host does not know the buffer's size; names in these tests stay below 256.
    copyOut (track (t)->name, buffer, 256);
    return true;
}

ReaperItem* GetTrackMediaItem (ReaperTrack* t, int index)
{
    called ("GetTrackMediaItem");
    if (isNull (t) || index < 0 || index >= (int) track (t)->items.size())
        return nullptr;

    return reinterpret_cast<ReaperItem*> (track (t)->items[(std::size_t) index].get());
}

ReaperTake* GetActiveTake (ReaperItem* i)
{
    called ("GetActiveTake");
    return isNull (i) ? nullptr : reinterpret_cast<ReaperTake*> (item (i)->activeTake.get());
}

ReaperSource* GetMediaItemTake_Source (ReaperTake* t)
{
    called ("GetMediaItemTake_Source");
    return isNull (t) ? nullptr : reinterpret_cast<ReaperSource*> (take (t)->source.get());
}

void GetMediaSourceFileName (ReaperSource* s, char* buffer, int capacity)
{
    called ("GetMediaSourceFileName");
    if (! isNull (s))
        copyOut (source (s)->fileName, buffer, capacity);
}

ReaperTrack* GetMasterTrack (ReaperProject* project)
{
    called ("GetMasterTrack");
    checkProject (project);
    return reinterpret_cast<ReaperTrack*> (host().master.get());
}

// Only counted; the buffer is left as the caller passed it.
void TakeFX_GetUserPresetFilename (ReaperTake*, int, char*, int) { called ("TakeFX_GetUserPresetFilename"); }

int TakeFX_GetCount (ReaperTake* t)
{
    called ("TakeFX_GetCount");
    return isNull (t) ? 0 : (int) take (t)->fx.size();
}

bool TakeFX_SetPresetByIndex (ReaperTake* t, int fx, int preset)
{
    called ("TakeFX_SetPresetByIndex");
    return ! isNull (t) && setPreset (take (t)->fx, fx, preset);
}

bool TrackFX_SetPresetByIndex (ReaperTrack* t, int fx, int preset)
{
    called ("TrackFX_SetPresetByIndex");
    return ! isNull (t) && setPreset (track (t)->fx, fx, preset);
}

bool TakeFX_GetFXName (ReaperTake* t, int fx, char* buffer, int capacity)
{
    called ("TakeFX_GetFXName");
    return ! isNull (t) && fxName (take (t)->fx, fx, buffer, capacity);
}

int TrackFX_GetPresetIndex (ReaperTrack* t, int fx, int* count)
{
    called ("TrackFX_GetPresetIndex");
    return isNull (t) ? -1 : presetIndex (track (t)->fx, fx, count);
}

bool TakeFX_GetPreset (ReaperTake* t, int fx, char* buffer, int capacity)
{
    called ("TakeFX_GetPreset");
    return ! isNull (t) && presetName (take (t)->fx, fx, buffer, capacity);
}

// Turns a function pointer into the void pointer that getApiFunction returns; the caller casts it
// back to the right signature.
template <typename Function>
void* address (Function* function)
{
    return reinterpret_cast<void*> (function);
}

const std::map<std::string, void*>& functions()
{
    // Built once on first use; the keys are the names the plug-in asks getApiFunction for.
    static const std::map<std::string, void*> table {
        { "GetNumTracks", address (&GetNumTracks) },
        { "GetTrack", address (&GetTrack) },
        { "TrackFX_GetCount", address (&TrackFX_GetCount) },
        { "TrackFX_GetFXName", address (&TrackFX_GetFXName) },
        { "TakeFX_GetPresetIndex", address (&TakeFX_GetPresetIndex) },
        { "TrackFX_GetPreset", address (&TrackFX_GetPreset) },
        { "CountTracks", address (&CountTracks) },
        { "GetMediaSourceLength", address (&GetMediaSourceLength) },
        { "GetSetMediaTrackInfo_String", address (&GetSetMediaTrackInfo_String) },
        { "GetTrackMediaItem", address (&GetTrackMediaItem) },
        { "GetActiveTake", address (&GetActiveTake) },
        { "GetMediaItemTake_Source", address (&GetMediaItemTake_Source) },
        { "GetMediaSourceFileName", address (&GetMediaSourceFileName) },
        { "GetMasterTrack", address (&GetMasterTrack) },
        { "TakeFX_GetUserPresetFilename", address (&TakeFX_GetUserPresetFilename) },
        { "TakeFX_GetCount", address (&TakeFX_GetCount) },
        { "TakeFX_SetPresetByIndex", address (&TakeFX_SetPresetByIndex) },
        { "TrackFX_SetPresetByIndex", address (&TrackFX_SetPresetByIndex) },
        { "TakeFX_GetFXName", address (&TakeFX_GetFXName) },
        { "TrackFX_GetPresetIndex", address (&TrackFX_GetPresetIndex) },
        { "TakeFX_GetPreset", address (&TakeFX_GetPreset) },
    };
    return table;
}
} // namespace

// Returns the track so calls can be chained.
FakeTrack& FakeTrack::withFx (std::string fxName, std::vector<std::string> presets)
{
    fx.push_back (FakeFx { std::move (fxName), std::move (presets) });
    return *this;
}

// Each item gets an active take whose source carries the file name, length and quarter-note flag.
// The returned reference stays valid while the host owns the item.
FakeItem& FakeTrack::addItem (std::string fileName, double length, bool quarterNotes)
{
    auto newItem = std::make_unique<FakeItem>();
    newItem->activeTake = std::make_unique<FakeTake>();
    newItem->activeTake->source = std::make_unique<FakeSource> (FakeSource { std::move (fileName), length, quarterNotes });
    items.push_back (std::move (newItem));
    return *items.back();
}

// The newest host becomes the one the functions act on.
FakeReaperHost::FakeReaperHost() { current = this; }

FakeReaperHost::~FakeReaperHost()
{
    // Checked so that destroying an older host does not detach a newer one.
    if (current == this)
        current = nullptr;
}

FakeTrack& FakeReaperHost::addTrack (std::string name)
{
    tracks.push_back (std::make_unique<FakeTrack>());
    tracks.back()->name = std::move (name);
    return *tracks.back();
}

void FakeReaperHost::makeExamProject (const std::string& file) { addTrack ("Exam").addItem (file); }

int FakeReaperHost::callCount (const std::string& function) const
{
    const auto found = calls.find (function);
    return found != calls.end() ? found->second : 0;
}

// object is nulled first so every refusal leaves it null. On success a reference is added, which
// the caller is expected to release.
Steinberg::tresult FakeReaperHost::queryInterface (const Steinberg::TUID interfaceId, void** object)
{
    *object = nullptr;

    // Refused when offersExtension is false, which lets a test model a host without the extension.
    if (! offersExtension || std::memcmp (interfaceId, kReaperHostExtensionId, sizeof (Steinberg::TUID)) != 0)
        return Steinberg::kNoInterface;

    addRef();
    *object = static_cast<ReaperHostExtension*> (this);
    return Steinberg::kResultOk;
}

Steinberg::tresult FakeHostContext::queryInterface (const Steinberg::TUID interfaceId, void** object)
{
    *object = nullptr;

    const auto is = [interfaceId] (const Steinberg::TUID id)
    { return std::memcmp (interfaceId, id, sizeof (Steinberg::TUID)) == 0; };

    // REAPER's id is forwarded to the extension, whose own query still applies offersExtension;
    // without an extension the answer is no interface.
    if (is (kReaperHostExtensionId))
    {
        ++extensionQueries;
        return extension != nullptr ? extension->queryInterface (interfaceId, object) : Steinberg::kNoInterface;
    }

    if (is (Steinberg::FUnknown_iid) || is (Steinberg::Vst::IHostApplication_iid))
    {
        ++applicationQueries;
        addRef();
        *object = static_cast<Steinberg::Vst::IHostApplication*> (this);
        return Steinberg::kResultOk;
    }

    return Steinberg::kNoInterface;
}

Steinberg::tresult FakeHostContext::getName (Steinberg::Vst::String128 out)
{
    if (nameFails)
        return Steinberg::kResultFalse;

    // String128 holds 128 TChars, so at most 127 characters are copied before the terminator; each
    // UTF-16 unit is copied as is.
    const auto length = std::min (name.size(), (std::size_t) 127);
    for (std::size_t i = 0; i < length; ++i)
        out[i] = (Steinberg::Vst::TChar) name[i];
    out[length] = 0;
    return Steinberg::kResultOk;
}

Steinberg::tresult FakeHostContext::createInstance (Steinberg::TUID, Steinberg::TUID, void** object)
{
    *object = nullptr;
    // The fake creates no objects; object is still nulled for the caller.
    return Steinberg::kNotImplemented;
}

void* FakeReaperHost::getApiFunction (const char* name)
{
    // Every requested name is logged, including ones that end up missing.
    lookedUp.emplace_back (name);

    // missingFunctions lets a test withhold a function the table would otherwise supply.
    if (missingFunctions.count (name) != 0)
        return nullptr;

    const auto found = functions().find (name);
    return found != functions().end() ? found->second : nullptr;
}
} // namespace lirntest
