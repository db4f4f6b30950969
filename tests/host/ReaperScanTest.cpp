/*
 * Tests for scanReaperProject, copyReaperScanResults and the timer step that drives them, all
 * against FakeReaperHost. A scan walks the tracks, their effects and each effect's presets into
 * ReaperScanResults, and separately refreshes the exam file's name and length, the media item
 * count, the track count and the count of other plug-ins; a missing handle ends only the step it
 * belongs to. ReaperScanStep's timerStep scans only when it is enabled and the controller holds
 * the extension with a complete API, copies the results into the processor's ReaperHostInfo, and
 * carries out at most one queued preset request per tick.
 */
#include "host/FakeReaperHost.h"
#include "host/ReaperHost.h"
#include "host/ReaperHostBridge.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using lirntest::FakeReaperHost;

namespace
{
// Every test here looks the API up first, and on teardown checks what must hold for any scan: no
// null handle passed to the host, only the current project named, and no user preset file name
// asked for.
class ReaperScan : public ::testing::Test
{
protected:
    void SetUp() override { lookUpReaperApi (table, host); }

    void TearDown() override
    {
        EXPECT_EQ (host.nullHandles, 0) << "a null handle was passed to the host";
        EXPECT_EQ (host.nonNullProjects, 0) << "a project other than the current one was named";
        EXPECT_EQ (host.callCount ("TakeFX_GetUserPresetFilename"), 0);
    }

    // By default the scan reads track effects, not take effects, and rescans tracks only when
    // their count has changed.
    void scan (bool scanTakes = false, bool forceRescan = false) { scanReaperProject (results, table, scanTakes, forceRescan); }

    // Reads the buffer up to its first NUL.
    std::string fileName() const { return results.fileNameBuffer.data(); }

    FakeReaperHost host;
    ReaperApiTable table;
    ReaperScanResults results;
};

// The selections the scan is expected to make on one effect: each preset index in turn, then 0;
// sweep (3) gives {0, 1, 2, 0}, and sweep (0) gives {0}.
std::vector<int> sweep (int presets)
{
    std::vector<int> selections;
    for (int k = 0; k < presets; ++k)
        selections.push_back (k);
    selections.push_back (0);
    return selections;
}
} // namespace

// Names come from selecting each preset and reading it back, so the scan changes the project.
TEST_F (ReaperScan, WalksTracksEffectsAndPresetsAndLeavesEveryEffectOnItsFirstPreset)
{
    host.addTrack ("Drums").withFx ("ReaEQ", { "Flat", "Bright", "Dark" }).withFx ("ReaComp").addItem ("/exam/drums.wav", 12.5);
    host.addTrack ("Bass").withFx ("LIRN (Mirovane)", { "Default", "Exam" });
    // The scan ends on preset 0, not on the "Dark" the user had chosen, as the checks below show.
    host.tracks[0]->fx[0].current = 2; // the user had "Dark" selected

    scan();

    ASSERT_EQ (results.scannedTrackCount, 2);
    ASSERT_EQ (results.tracks.size(), 2u);

    const auto& drums = results.tracks[0];
    EXPECT_EQ (drums.trackName, "Drums");
    ASSERT_EQ (drums.fxCount, 2);
    ASSERT_EQ (drums.fxList.size(), 2u);
    EXPECT_EQ (drums.fxList[0].fxName, "ReaEQ");
    EXPECT_EQ (drums.fxList[0].presetCount, 3);
    EXPECT_EQ (drums.fxList[0].presetNames, (std::vector<std::string> { "Flat", "Bright", "Dark" }));
    EXPECT_EQ (drums.fxList[1].fxName, "ReaComp");
    EXPECT_EQ (drums.fxList[1].presetCount, 0);
    EXPECT_TRUE (drums.fxList[1].presetNames.empty());

    const auto& bass = results.tracks[1];
    EXPECT_EQ (bass.trackName, "Bass");
    ASSERT_EQ (bass.fxList.size(), 1u);
    EXPECT_EQ (bass.fxList[0].presetNames, (std::vector<std::string> { "Default", "Exam" }));

    // Every preset is selected in turn to read its name, then the first one again.
    EXPECT_EQ (host.tracks[0]->fx[0].selections, sweep (3));
    EXPECT_EQ (host.tracks[0]->fx[0].current, 0);
    // An effect without presets still gets preset 0 selected.
    EXPECT_EQ (host.tracks[0]->fx[1].selections, sweep (0));
    EXPECT_EQ (host.tracks[1]->fx[0].selections, sweep (2));
    EXPECT_EQ (host.tracks[1]->fx[0].current, 0);
}

// A failing track or effect name query leaves that name empty, and the presets are still read; a
// failing preset count gives a count of 0.
TEST_F (ReaperScan, FailingNameQueriesLeaveEmptyNames)
{
    auto& track = host.addTrack ("Hidden");
    track.nameFails = true;
    track.withFx ("Nameless", { "P1" }).withFx ("Unknown presets", { "P1", "P2" });
    track.fx[0].nameFails = true;
    track.fx[1].presetCountFails = true;

    scan();

    ASSERT_EQ (results.tracks.size(), 1u);
    EXPECT_EQ (results.tracks[0].trackName, "");
    EXPECT_EQ (results.tracks[0].fxList[0].fxName, "");
    EXPECT_EQ (results.tracks[0].fxList[0].presetNames, std::vector<std::string> { "P1" });
    EXPECT_EQ (results.tracks[0].fxList[1].fxName, "Unknown presets");
    EXPECT_EQ (results.tracks[0].fxList[1].presetCount, 0);
}

// With take scanning on, the active take's effects replace the track's own in the track's entry,
// and the track's effects are not swept at all.
TEST_F (ReaperScan, WithScanTakesReadsTheActiveTakesEffectsUnderTheTracksName)
{
    auto& withTake = host.addTrack ("Vocals").withFx ("Track effect", { "T" });
    withTake.addItem().activeTake->fx.push_back ({ "Take effect", { "A", "B" } });
    host.addTrack ("Empty").withFx ("Track effect");

    // Entries from before, to show which of them the scan overwrites and which it keeps.
    ReaperScanResults& r = results;
    r.tracks.resize (2);
    r.tracks[1].trackName = "from before";
    r.scannedTrackCount = 5;

    scan (true);

    ASSERT_EQ (r.tracks.size(), 2u);
    EXPECT_EQ (r.tracks[0].trackName, "Vocals");
    ASSERT_EQ (r.tracks[0].fxList.size(), 1u);
    EXPECT_EQ (r.tracks[0].fxList[0].fxName, "Take effect");
    EXPECT_EQ (r.tracks[0].fxList[0].presetNames, (std::vector<std::string> { "A", "B" }));
    EXPECT_EQ (host.tracks[0]->items[0]->activeTake->fx[0].selections, sweep (2));
    EXPECT_TRUE (host.tracks[0]->fx[0].selections.empty());

    // A track without an item is skipped and keeps its entry from before.
    EXPECT_EQ (r.tracks[1].trackName, "from before");
}

// The results follow the host's track count up and down, while an index the host gives no track
// for keeps its old entry: "Two" stays although the host renamed it.
TEST_F (ReaperScan, ResizesToTheTrackCountAndKeepsEntriesOfTracksTheHostDoesNotGive)
{
    for (const auto* name : { "One", "Two", "Three" })
        host.addTrack (name);
    scan();
    ASSERT_EQ (results.tracks.size(), 3u);

    host.tracks[1]->name = "Renamed";
    host.missingTrackIndices = { 1 };
    host.addTrack ("Four");
    scan();

    ASSERT_EQ (results.tracks.size(), 4u);
    EXPECT_EQ (results.tracks[1].trackName, "Two");
    EXPECT_EQ (results.tracks[3].trackName, "Four");

    host.tracks.resize (1);
    host.missingTrackIndices.clear();
    scan();
    ASSERT_EQ (results.tracks.size(), 1u);
    EXPECT_EQ (results.scannedTrackCount, 1);
}

// With the same track count, the tracks are not walked again (no new preset reads, old name and
// effect count), but the file name, the media item count and the other plug-in count are;
// forceRescan walks them anew.
TEST_F (ReaperScan, AnUnchangedTrackCountKeepsTheTracksButRefreshesFileAndCounts)
{
    host.makeExamProject ("/exam/first.wav");
    host.tracks[0]->withFx ("ReaEQ", { "Flat" });
    scan();
    ASSERT_EQ (results.tracks[0].fxCount, 1);

    host.tracks[0]->name = "Renamed";
    host.tracks[0]->withFx ("ReaDelay");
    host.tracks[0]->items[0]->activeTake->source->fileName = "/exam/second.wav";
    host.tracks[0]->addItem();
    host.master->withFx ("ReaLimit");
    const auto presetReadsBefore = host.callCount ("TrackFX_GetPreset");

    scan();

    EXPECT_EQ (results.tracks[0].trackName, "Exam");
    EXPECT_EQ (results.tracks[0].fxCount, 1);
    EXPECT_EQ (host.callCount ("TrackFX_GetPreset"), presetReadsBefore);
    EXPECT_EQ (fileName(), "/exam/second.wav");
    EXPECT_EQ (results.mediaItemCount, 1);
    // ReaLimit on master plus ReaEQ and ReaDelay on the first track make 3.
    EXPECT_EQ (results.otherPluginCount, 3);

    scan (false, true);
    EXPECT_EQ (results.tracks[0].trackName, "Renamed");
    EXPECT_EQ (results.tracks[0].fxCount, 2);
}

// Only the first eight effect slots of the master and of the first track count, and any name
// containing "LIRN" in capitals is skipped; names in other letter cases count.
TEST_F (ReaperScan, CountsOtherPluginsInTheFirstEightSlotsOfMasterAndFirstTrackExceptLirn)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> master, track0, track1;
        int expected;
    };

    const Case cases[] = {
        { "none", {}, {}, {}, 0 },
        { "one on master", { "ReaLimit" }, {}, {}, 1 },
        { "LIRN itself", { "VST3: LIRN (Mirovane)" }, { "LIRN" }, {}, 0 },
        { "lower and mixed case count", { "lirn" }, { "Lirn", "xLIRx" }, {}, 3 },
        { "both tracks", { "A", "B" }, { "LIRN", "C" }, {}, 3 },
        { "second track not looked at", {}, {}, { "A", "B" }, 0 },
        { "slots 8 and beyond not looked at", { "1", "2", "3", "4", "5", "6", "7", "8", "9", "10" }, { "1", "2", "3", "4", "5", "6", "7", "8", "9" }, {}, 16 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        FakeReaperHost h;
        ReaperApiTable api;
        lookUpReaperApi (api, h);

        h.makeExamProject();
        for (const auto& name : c.master)
            h.master->withFx (name);
        for (const auto& name : c.track0)
            h.tracks[0]->withFx (name);
        auto& second = h.addTrack ("Second");
        for (const auto& name : c.track1)
            second.withFx (name);

        ReaperScanResults r;
        // A value from before, to show the scan overwrites it.
        r.otherPluginCount = 99;
        scanReaperProject (r, api, false, false);
        EXPECT_EQ (r.otherPluginCount, c.expected);
        EXPECT_EQ (h.nullHandles, 0);
    }
}

TEST_F (ReaperScan, MediaItemCountFileNameTrackCountAndLength)
{
    host.makeExamProject ("/home/student/exam.wav");
    host.tracks[0]->items[0]->activeTake->source->length = 93.25;
    host.addTrack ("Second");
    // trackCount comes from CountTracks (7) while the walk uses GetNumTracks (2 here), so the two
    // may differ.
    host.countTracksAnswer = 7; // "CountTracks", not "GetNumTracks", gives the count

    scan();
    EXPECT_EQ (fileName(), "/home/student/exam.wav");
    // With the single item that makeExamProject gives, the media item count reads 0.
    EXPECT_EQ (results.mediaItemCount, 0);
    EXPECT_EQ (results.trackCount, 7);
    EXPECT_EQ (results.scannedTrackCount, 2);
    EXPECT_DOUBLE_EQ (results.sourceLength, 93.25);

    for (const auto expected : { 1, 1 }) // a second item gives 1, a third still 1
    {
        host.tracks[0]->addItem();
        scan();
        EXPECT_EQ (results.mediaItemCount, expected);
    }
}

// When the source reports its length in quarter notes, the earlier 4.0 becomes 0 while the file
// name is still read.
TEST_F (ReaperScan, ALengthInQuarterNotesLeavesTheSourceLengthZero)
{
    host.addTrack ("Exam").addItem ("/exam/take.wav", 16.0, true);
    results.sourceLength = 4.0;

    scan();

    EXPECT_EQ (results.sourceLength, 0.0);
    EXPECT_EQ (fileName(), "/exam/take.wav");
}

// The buffer holds 1023 characters plus the terminator, and copying into ReaperHostInfo keeps the
// same cut.
TEST_F (ReaperScan, AFileNameAsLongAsTheBufferIsCutAndTerminated)
{
    const std::string longName (3000, 'n');
    host.makeExamProject (longName);

    scan();

    EXPECT_EQ (fileName(), longName.substr (0, 1023));

    ReaperHostInfo info;
    copyReaperScanResults (results, info);
    EXPECT_EQ (info.fileName(), longName.substr (0, 1023));
}

// Each case removes one handle on the way to the exam file or the master track; results set before
// the scan show which values that step leaves untouched.
TEST_F (ReaperScan, AMissingHandleEndsTheStepAndKeepsTheRestOfTheResults)
{
    struct Case
    {
        const char* what;
        void (*breakProject) (FakeReaperHost&);
        bool fileRefreshed;
    };

    const Case cases[] = {
        { "no tracks", [] (FakeReaperHost& h)
          { h.tracks.clear(); },
          false },
        { "no first track", [] (FakeReaperHost& h)
          { h.missingTrackIndices = { 0 }; },
          false },
        { "no item", [] (FakeReaperHost& h)
          { h.tracks[0]->items.clear(); },
          false },
        { "no active take", [] (FakeReaperHost& h)
          { h.tracks[0]->items[0]->activeTake.reset(); },
          false },
        { "no source", [] (FakeReaperHost& h)
          { h.tracks[0]->items[0]->activeTake->source.reset(); },
          false },
        { "no master track", [] (FakeReaperHost& h)
          { h.master.reset(); },
          true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        FakeReaperHost h;
        ReaperApiTable api;
        lookUpReaperApi (api, h);
        h.makeExamProject ("/exam/new.wav");
        h.tracks[0]->addItem();
        c.breakProject (h);

        ReaperScanResults r;
        std::snprintf (r.fileNameBuffer.data(), r.fileNameBuffer.size(), "/exam/old.wav");
        r.otherPluginCount = 3;
        r.trackCount = 4;
        r.sourceLength = 5.0;

        scanReaperProject (r, api, false, false);

        EXPECT_EQ (std::string (r.fileNameBuffer.data()), c.fileRefreshed ? "/exam/new.wav" : "/exam/old.wav");
        // The media item count is 1 only when the file step ran to its end, here only when the
        // master track alone is missing.
        EXPECT_EQ (r.mediaItemCount, c.fileRefreshed ? 1 : 0);
        EXPECT_EQ (r.otherPluginCount, 3);
        EXPECT_EQ (r.trackCount, 4);
        EXPECT_EQ (r.sourceLength, 5.0);
        EXPECT_EQ (h.nullHandles, 0);
    }
}

// A negative track count is treated as none, and a huge one is cut to ReaperScanLimits::maxTracks
// even when the host gives no handle for a track.
TEST_F (ReaperScan, AbsurdCountsFromTheHostAreBounded)
{
    host.makeExamProject();
    host.numTracksAnswer = -5;
    scan();
    EXPECT_EQ (results.scannedTrackCount, 0);
    EXPECT_TRUE (results.tracks.empty());

    host.numTracksAnswer = 0x7fffffff;
    host.missingTrackIndices = { 0 };
    scan();
    EXPECT_EQ (results.scannedTrackCount, ReaperScanLimits::maxTracks);
    EXPECT_EQ (results.tracks.size(), (std::size_t) ReaperScanLimits::maxTracks);
}

// ------------------------------------------------------------------ the view's timer step

namespace
{
// A controller holding the fake's extension, a project of two tracks with presets on each, and
// scanning switched on, so that each tick runs the whole step.
class ReaperTimerStep : public ReaperScan
{
protected:
    void SetUp() override
    {
        controller.initialize (&host, table);
        host.makeExamProject ("/exam/take.wav");
        host.tracks[0]->withFx ("ReaEQ", { "Flat", "Bright", "Dark" });
        host.addTrack ("Second").withFx ("ReaComp", { "Soft", "Hard" }).addItem();
        step.reaperScanEnabled = true;
    }

    void tick() { step.timerStep (controller, table, info); }

    // isTake travels as a byte, 1 for the take's effects and 0 for the track's.
    ReaperPresetRequest request (int id, int trackIndex, int fx, int preset, bool isTake = false)
    {
        return ReaperPresetRequest { id, trackIndex, fx, preset, (std::uint8_t) (isTake ? 1 : 0) };
    }

    ReaperControllerExtension controller;
    ReaperScanStep step;
    ReaperHostInfo info;
};
} // namespace

// While disabled, the tick neither calls the host nor touches forceRescan or the request queue.
TEST_F (ReaperTimerStep, DoesNothingUntilEnabled)
{
    step.reaperScanEnabled = false;
    info.forceRescan = true;
    info.presetRequests.push_back (request (1, 0, 0, 2));

    tick();

    EXPECT_TRUE (host.calls.empty());
    EXPECT_TRUE (info.forceRescan);
    EXPECT_EQ (info.presetRequests.size(), 1u);
    EXPECT_EQ (info.fileName(), "");
}

// A controller without the extension, then an incomplete table: neither may reach the host.
TEST_F (ReaperTimerStep, DoesNothingWithoutTheExtensionOrACompleteApi)
{
    ReaperControllerExtension without;
    step.timerStep (without, table, info);
    EXPECT_TRUE (host.calls.empty());

    table.apiComplete = false;
    tick();
    EXPECT_TRUE (host.calls.empty());
}

// trackCount 2 comes from CountTracks; the other plug-in count of 1 is ReaEQ on the first track,
// since ReaComp sits on the second track, which is not counted.
TEST_F (ReaperTimerStep, ScansCopiesIntoTheProcessorsRecordAndClearsForceRescan)
{
    info.forceRescan = true;
    host.countTracksAnswer = 2;

    tick();

    EXPECT_FALSE (info.forceRescan);
    EXPECT_EQ (info.fileName(), "/exam/take.wav");
    EXPECT_EQ (info.trackCount, 2);
    EXPECT_EQ (info.scannedTrackCount, 2);
    EXPECT_EQ (info.otherPluginCount, 1);
    ASSERT_EQ (info.tracks.size(), 2u);
    EXPECT_EQ (info.tracks[1].fxList[0].presetNames, (std::vector<std::string> { "Soft", "Hard" }));
    EXPECT_DOUBLE_EQ (info.sourceLength, 10.0);
}

// Each tick takes the front request; one whose id equals that of the request just carried out is
// dropped without acting.
TEST_F (ReaperTimerStep, CarriesOutOneRequestPerStepAndTheSameIdOnce)
{
    tick(); // the first scan sweeps every preset; what follows counts from here
    host.tracks[0]->fx[0].selections.clear();
    host.tracks[1]->fx[0].selections.clear();

    // Queue 7, 7, 8, 7: the first tick selects preset 2, the second drops the repeated 7, the
    // third acts on 8, and the fourth acts on 7 since 8 came between.
    info.presetRequests = { request (7, 0, 0, 2), request (7, 0, 0, 1), request (8, 1, 0, 1), request (7, 0, 0, 1) };

    tick();
    EXPECT_EQ (info.presetRequests.size(), 3u);
    EXPECT_EQ (host.tracks[0]->fx[0].selections, std::vector<int> { 2 });

    tick(); // same id as the last one carried out: dropped without acting
    EXPECT_EQ (info.presetRequests.size(), 2u);
    EXPECT_EQ (host.tracks[0]->fx[0].selections, std::vector<int> { 2 });

    tick();
    EXPECT_EQ (host.tracks[1]->fx[0].selections, std::vector<int> { 1 });

    tick(); // id 7 again, but not right after itself: it acts
    EXPECT_TRUE (info.presetRequests.empty());
    EXPECT_EQ (host.tracks[0]->fx[0].selections, (std::vector<int> { 2, 1 }));

    tick(); // an empty queue
    EXPECT_EQ (host.tracks[0]->fx[0].selections, (std::vector<int> { 2, 1 }));
}

// A fresh step has carried out nothing yet, so even ids such as 0 or the int extremes are not
// taken for a repeat.
TEST_F (ReaperTimerStep, TheFirstRequestActsWhateverItsId)
{
    for (const auto id : { 0, -1, 0x7fffffff, -0x7fffffff - 1 })
    {
        ReaperScanStep fresh;
        ReaperHostInfo queue;
        queue.presetRequests.push_back (request (id, 0, 0, 1));
        EXPECT_TRUE (fresh.carryOutPresetRequest (queue, table)) << id;
    }
}

// carryOutPresetRequest returns whether it acted; a track request needs an item with an active
// take too, out-of-range tracks fail, and every call removes its request even when it fails.
TEST_F (ReaperTimerStep, TakeRequestsGoToTheTakeAndEveryRequestNeedsAnItemAndTake)
{
    host.tracks[0]->items[0]->activeTake->fx.push_back ({ "Take EQ", { "X", "Y" } });
    host.addTrack ("No items").withFx ("ReaEQ", { "A", "B" });

    info.presetRequests = { request (1, 0, 0, 1, true), request (2, 2, 0, 1), request (3, 9, 0, 1), request (4, -1, 0, 1) };

    EXPECT_TRUE (step.carryOutPresetRequest (info, table));
    EXPECT_EQ (host.tracks[0]->items[0]->activeTake->fx[0].selections, std::vector<int> { 1 });

    EXPECT_FALSE (step.carryOutPresetRequest (info, table)); // a track without items
    EXPECT_TRUE (host.tracks[2]->fx[0].selections.empty());

    EXPECT_FALSE (step.carryOutPresetRequest (info, table)); // no such track
    EXPECT_FALSE (step.carryOutPresetRequest (info, table));
    EXPECT_TRUE (info.presetRequests.empty());
}
