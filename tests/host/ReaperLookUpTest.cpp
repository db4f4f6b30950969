/*
 * Tests for finding REAPER's API and recognising REAPER from the VST3 host context, all driven
 * through FakeReaperHost, which records each name it is asked for and counts its references.
 * lookUpReaperApi fills a ReaperApiTable from any callable that maps a function name to a pointer,
 * and sets apiComplete only when every name in kReaperApiFunctionNames resolves.
 * ReaperControllerExtension takes that extension from the host context (or adopts one already
 * queried), keeps one reference to it until a new context, terminate or destruction, and records
 * the host's name and whether it is REAPER.
 */
#include "host/FakeReaperHost.h"
#include "host/ReaperHost.h"
#include "host/ReaperHostBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using lirntest::FakeHostContext;
using lirntest::FakeReaperHost;

namespace
{
// Gathers the table's 21 entries as plain pointers so they can be compared with what the host
// handed out; the order must stay that of kReaperApiFunctionNames, because the test below pairs
// them by index.
std::vector<void*> entries (const ReaperApiTable& t)
{
    return {
        (void*) t.GetNumTracks,
        (void*) t.GetTrack,
        (void*) t.TrackFX_GetCount,
        (void*) t.TrackFX_GetFXName,
        (void*) t.TakeFX_GetPresetIndex,
        (void*) t.TrackFX_GetPreset,
        (void*) t.CountTracks,
        (void*) t.GetMediaSourceLength,
        (void*) t.GetSetMediaTrackInfo_String,
        (void*) t.GetTrackMediaItem,
        (void*) t.GetActiveTake,
        (void*) t.GetMediaItemTake_Source,
        (void*) t.GetMediaSourceFileName,
        (void*) t.GetMasterTrack,
        (void*) t.TakeFX_GetUserPresetFilename,
        (void*) t.TakeFX_GetCount,
        (void*) t.TakeFX_SetPresetByIndex,
        (void*) t.TrackFX_SetPresetByIndex,
        (void*) t.TakeFX_GetFXName,
        (void*) t.TrackFX_GetPresetIndex,
        (void*) t.TakeFX_GetPreset,
    };
}
} // namespace

TEST (ReaperInterfaceId, IsThePublishedIdInThePlatformsByteOrder)
{
    // The interface id as published, byte for byte.
    const unsigned char published[16] = { 0x79, 0x65, 0x5E, 0x36, 0x77, 0xEE, 0x42, 0x67, 0xA5, 0x73, 0xFE, 0xF7, 0x49, 0x12, 0xC2, 0x7C };
#if defined(_WIN32)
    // On Windows the expected bytes reverse the first group of four and each of the next two
    // groups of two, while the last eight stay as published.
    const unsigned char expected[16] = { 0x36, 0x5E, 0x65, 0x79, 0xEE, 0x77, 0x67, 0x42, 0xA5, 0x73, 0xFE, 0xF7, 0x49, 0x12, 0xC2, 0x7C };
#else
    const auto& expected = published;
#endif
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ ((unsigned char) kReaperHostExtensionId[i], expected[i]) << "byte " << i;

    (void) published;
}

TEST (ReaperApiLookUp, AsksEveryNameOnceInTableOrderAndFillsEveryEntry)
{
    FakeReaperHost host;
    ReaperApiTable table;

    // A fresh table against a host that knows every name.
    lookUpReaperApi (table, host);

    EXPECT_TRUE (table.apiComplete);
    EXPECT_EQ (host.lookedUp, std::vector<std::string> (kReaperApiFunctionNames.begin(), kReaperApiFunctionNames.end()));

    const auto filled = entries (table);
    // Entry i must hold exactly the pointer the host gives for name i, so a swapped assignment in
    // the look-up fails here with the name in the message.
    for (std::size_t i = 0; i < filled.size(); ++i)
        EXPECT_EQ (filled[i], host.getApiFunction (kReaperApiFunctionNames[i])) << kReaperApiFunctionNames[i];
}

TEST (ReaperApiLookUp, AnyOneMissingNameLeavesTheApiIncomplete)
{
    // One run per name, each with only that name missing, so no single entry can go unchecked.
    for (const auto* missing : kReaperApiFunctionNames)
    {
        SCOPED_TRACE (missing);
        FakeReaperHost host;
        host.missingFunctions = { missing };

        ReaperApiTable table;
        table.apiComplete = true; // left over from an earlier, complete look-up
        lookUpReaperApi (table, host);

        EXPECT_FALSE (table.apiComplete);
        EXPECT_EQ (host.lookedUp.size(), kReaperApiFunctionNames.size()); // the look-up still asks for all
    }
}

// The look-up takes anything callable with a name, not only the fake host.
TEST (ReaperApiLookUp, AnyCallableServesAsTheHost)
{
    ReaperApiTable table;
    int asked = 0;
    // Static, so the lambda can return its address without capturing it; any non-null pointer
    // counts as found.
    static int anything;

    const auto countingHost = [&asked] (const char*) -> void*
    {
        ++asked;
        return &anything;
    };
    const auto emptyHost = [] (const char*) -> void*
    { return nullptr; };

    lookUpReaperApi (table, countingHost);
    // 21 calls, one per entry of the table.
    EXPECT_EQ (asked, 21);
    EXPECT_TRUE (table.apiComplete);

    // A second look-up on the same table overwrites the earlier pointers rather than keeping them,
    // as the null GetNumTracks shows.
    lookUpReaperApi (table, emptyHost);
    EXPECT_FALSE (table.apiComplete);
    EXPECT_EQ (table.GetNumTracks, nullptr);
}

// The scan must check apiComplete before calling into the host: with one function missing it makes
// no call at all and leaves the results empty.
TEST (ReaperApiLookUp, AnIncompleteApiIsNeverCalled)
{
    FakeReaperHost host;
    host.makeExamProject();
    host.missingFunctions = { "TakeFX_GetPreset" };

    ReaperApiTable table;
    lookUpReaperApi (table, host);

    ReaperScanResults results;
    scanReaperProject (results, table, false, true);

    EXPECT_TRUE (host.calls.empty());
    EXPECT_EQ (results.scannedTrackCount, 0);
    EXPECT_TRUE (results.tracks.empty());
    EXPECT_EQ (results.fileNameBuffer[0], 0);
}

// The fake starts with one reference of its own, so 2 means the controller holds exactly one.
TEST (ReaperControllerExtension, TakesTheExtensionFromTheHostContextAndReleasesIt)
{
    FakeReaperHost host;
    ReaperApiTable table;

    {
        ReaperControllerExtension controller;
        controller.results.trackCount = 5;
        controller.initialize (&host, table);

        EXPECT_EQ (controller.reaperExtension, &host);
        EXPECT_EQ (host.references, 2);
        EXPECT_TRUE (table.apiComplete);
        // Initialising also clears the results left from before, here a track count of 5.
        EXPECT_EQ (controller.results.trackCount, 0);

        // A second initialise (a new context) must not keep the first reference.
        controller.initialize (&host, table);
        EXPECT_EQ (host.references, 2);

        // Terminating releases the reference and forgets the extension.
        controller.terminate();
        EXPECT_EQ (controller.reaperExtension, nullptr);
        EXPECT_EQ (host.references, 1);

        // A reference taken just before the controller goes out of scope, so the check below shows
        // that the destructor releases it.
        controller.initialize (&host, table);
    }

    EXPECT_EQ (host.references, 1); // released on destruction too
}

// Neither a null context nor a host without the extension leads to any look-up; the table stays
// incomplete and no reference is taken.
TEST (ReaperControllerExtension, WithoutTheExtensionNothingIsLookedUp)
{
    ReaperApiTable table;
    ReaperControllerExtension controller;

    controller.initialize (nullptr, table);
    EXPECT_EQ (controller.reaperExtension, nullptr);

    FakeReaperHost host;
    host.offersExtension = false;
    controller.initialize (&host, table);

    EXPECT_EQ (controller.reaperExtension, nullptr);
    EXPECT_TRUE (host.lookedUp.empty());
    EXPECT_FALSE (table.apiComplete);
    EXPECT_EQ (host.references, 1);
}

TEST (ReaperControllerExtension, AdoptsAnExtensionQueriedByTheGlue)
{
    FakeReaperHost host;
    ReaperApiTable table;
    ReaperControllerExtension controller;

    void* object = nullptr;
    // The query itself adds a reference, which adoptExtension takes over instead of adding its
    // own, so the count stays at 2.
    ASSERT_EQ (host.queryInterface (kReaperHostExtensionId, &object), Steinberg::kResultOk);
    controller.adoptExtension (static_cast<ReaperHostExtension*> (object), table);

    EXPECT_EQ (controller.reaperExtension, &host);
    EXPECT_TRUE (table.apiComplete);
    EXPECT_EQ (host.references, 2);

    // Adopting null drops the extension and releases the reference it held.
    controller.adoptExtension (nullptr, table);
    EXPECT_EQ (controller.reaperExtension, nullptr);
    EXPECT_EQ (host.references, 1);
}

// The host context arrives as the VST3 SDK's FUnknown and is queried through it: for REAPER's
// extension and for the host application's name, either of which tells that the host is REAPER.
TEST (ReaperControllerExtension, RecognisesReaperFromWhatTheHostContextTells)
{
    // nameFails makes the host's name query fail; hostName is the UTF-8 form the controller is
    // expected to keep.
    struct Case
    {
        std::u16string name;
        bool nameFails;
        bool offersExtension;
        bool reaper;
        const char* hostName;
    };
    // A name containing REAPER in any letter case counts, "Reaperish Host" does not, a failed name
    // query gives an empty name and no verdict, and the last case checks the UTF-16 to UTF-8
    // conversion of characters outside ASCII.
    const Case cases[] = {
        { u"REAPER", false, false, true, "REAPER" },
        { u"Cockos REAPER v7.0", false, false, true, "Cockos REAPER v7.0" },
        { u"reaper", false, false, true, "reaper" },
        { u"Bitwig Studio", false, false, false, "Bitwig Studio" },
        { u"Reaperish Host", false, false, false, "Reaperish Host" },
        { u"JUCE Plugin Host", false, true, true, "JUCE Plugin Host" }, // the extension tells
        { u"", true, false, false, "" },
        { u"Zo\u00eb \U0001F3B5 Host", false, false, false, "Zo\xc3\xab \xf0\x9f\x8e\xb5 Host" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hostName);
        FakeReaperHost reaper;
        FakeHostContext context (c.name, c.offersExtension ? &reaper : nullptr);
        context.nameFails = c.nameFails;
        ReaperApiTable table;

        {
            ReaperControllerExtension controller;
            controller.initialize (&context, table);

            EXPECT_EQ (controller.hostIsReaper, c.reaper);
            EXPECT_EQ (controller.hostName, c.hostName);
            // Each initialise asks the context exactly once for the application's name and once
            // for the extension.
            EXPECT_EQ (context.applicationQueries, 1);
            EXPECT_EQ (context.extensionQueries, 1);
            EXPECT_EQ (controller.reaperExtension, c.offersExtension ? &reaper : nullptr);
            EXPECT_EQ (table.apiComplete, c.offersExtension);
            EXPECT_EQ (context.references, 1); // the name's query is released at once
        }

        // Once the controller is gone, the extension is back to its own reference.
        EXPECT_EQ (reaper.references, 1);
    }
}

// Each initialise replaces both the verdict and the name, and a null context clears them.
TEST (ReaperControllerExtension, ANewContextOrNoneReplacesTheVerdict)
{
    FakeHostContext reaper (u"REAPER");
    FakeHostContext other (u"Ardour");
    ReaperApiTable table;
    ReaperControllerExtension controller;

    controller.initialize (&reaper, table);
    EXPECT_TRUE (controller.hostIsReaper);
    controller.initialize (&other, table);
    EXPECT_FALSE (controller.hostIsReaper);
    EXPECT_EQ (controller.hostName, "Ardour");
    controller.initialize (&reaper, table);
    controller.initialize (nullptr, table);
    EXPECT_FALSE (controller.hostIsReaper);
    EXPECT_EQ (controller.hostName, "");
}
