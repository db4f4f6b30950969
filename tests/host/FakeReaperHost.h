#pragma once

#include "host/ReaperHost.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace lirntest
{
/** An effect with its presets; `selections` records every preset the plug-in selected. */
struct FakeFx
{
    FakeFx (std::string fxName = {}, std::vector<std::string> presetNames = {})
        : name (std::move (fxName))
        , presets (std::move (presetNames))
    {
    }

    std::string name;
    std::vector<std::string> presets;
    int current = -1;
    std::vector<int> selections;
    bool nameFails = false;
    bool presetCountFails = false; ///< the preset-index query answers -1 and leaves the count alone
};

struct FakeSource
{
    std::string fileName;
    double length = 0.0;
    bool quarterNotes = false;
};

struct FakeTake
{
    std::vector<FakeFx> fx;
    std::unique_ptr<FakeSource> source; ///< null: the take has no source
};

struct FakeItem
{
    std::unique_ptr<FakeTake> activeTake; ///< null: no active take
};

struct FakeTrack
{
    std::string name;
    bool nameFails = false;
    std::vector<FakeFx> fx;
    std::vector<std::unique_ptr<FakeItem>> items;

    FakeTrack& withFx (std::string fxName, std::vector<std::string> presets = {});
    FakeItem& addItem (std::string fileName = "/exam/take.wav", double length = 10.0, bool quarterNotes = false);
};

/** An in-memory REAPER: answers the extension's interface id and hands out C functions that work
    on its project. While one exists, the functions act on it (one at a time per process).

    It counts every call by name and every null handle passed to it, so a test can require that
    the plug-in never hands the host a null track, item, take or source.
*/
class FakeReaperHost final : public ReaperHostExtension
{
public:
    FakeReaperHost();
    ~FakeReaperHost();

    FakeReaperHost (const FakeReaperHost&) = delete;
    FakeReaperHost& operator= (const FakeReaperHost&) = delete;

    FakeTrack& addTrack (std::string name);

    /** One track named "Exam" with one item on file, and a master track without effects. */
    void makeExamProject (const std::string& file = "/exam/take.wav");

    int callCount (const std::string& function) const;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID interfaceId, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return (Steinberg::uint32) ++references; }
    Steinberg::uint32 PLUGIN_API release() override { return (Steinberg::uint32) --references; }
    void* PLUGIN_API getApiFunction (const char* name) override;

    // The project.
    std::vector<std::unique_ptr<FakeTrack>> tracks;
    std::unique_ptr<FakeTrack> master = std::make_unique<FakeTrack>();
    std::optional<int> numTracksAnswer;   ///< what "GetNumTracks" says instead of the real count
    std::optional<int> countTracksAnswer; ///< what "CountTracks" says instead of the real count
    std::set<int> missingTrackIndices;    ///< "GetTrack" answers null for these

    // The host.
    bool offersExtension = true;
    std::set<std::string> missingFunctions;
    int references = 1;

    // What the plug-in did.
    std::vector<std::string> lookedUp;
    std::map<std::string, int> calls;
    int nullHandles = 0;
    int nonNullProjects = 0;
};

/** A VST3 host context as a host hands it to a plug-in: the SDK's host application interface,
    answering FUnknown's and IHostApplication's ids and, when `extension` is set, REAPER's (with
    that object, as REAPER's own context does). It counts its references and the queries made.
*/
class FakeHostContext final : public Steinberg::Vst::IHostApplication
{
public:
    explicit FakeHostContext (std::u16string applicationName = u"REAPER", FakeReaperHost* reaperExtension = nullptr)
        : name (std::move (applicationName))
        , extension (reaperExtension)
    {
    }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID interfaceId, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return (Steinberg::uint32) ++references; }
    Steinberg::uint32 PLUGIN_API release() override { return (Steinberg::uint32) --references; }
    Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 out) override;
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID, Steinberg::TUID, void** object) override;

    std::u16string name;
    bool nameFails = false;
    FakeReaperHost* extension = nullptr;
    int references = 1;
    int applicationQueries = 0;
    int extensionQueries = 0;
};
} // namespace lirntest
