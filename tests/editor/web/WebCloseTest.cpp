#include "editor/EditorTestSupport.h"
#include "editor/web/RawZip.h"
#include "editor/web/WebTestSupport.h"

#include "editor/web/WebJobs.h"
#include "editor/web/WebServices.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>

using namespace lirntest;

namespace
{
/** Everything below a folder, hidden files too: relative path to its bytes, "<folder>" for a
    folder.
*/
std::map<juce::String, std::string> snapshot (const juce::File& folder)
{
    std::map<juce::String, std::string> all;
    for (const auto& item : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
    {
        const auto& file = item.getFile();
        juce::MemoryBlock bytes;
        if (! file.isDirectory())
            file.loadFileAsData (bytes);
        all[file.getRelativePathFrom (folder)] = file.isDirectory() ? std::string ("<folder>") : bytes.toString().toStdString();
    }
    return all;
}

/** A desktop holding the user's own versions of the files a large release archive replaces. */
struct ReplacingDownload
{
    static juce::String name (int i) { return "LIRN/part" + juce::String (i / 1000) + "/file" + juce::String (i) + ".txt"; }
    static std::string release (int i) { return "release " + std::to_string (i) + "\n"; }

    explicit ReplacingDownload (int entries)
        : count (entries)
    {
        RawZip zip;
        zip.addStored ("LIRN/", "");
        for (int i = 0; i < count; ++i)
        {
            auto user = desktop.folder.getChildFile (name (i));
            user.getParentDirectory().createDirectory();
            user.replaceWithText ("the user's own " + juce::String (i));
            zip.addStored (name (i).toStdString(), release (i));
        }
        zip.addStored ("LIRN/new/made.txt", "a folder of its own");

        const auto bytes = zip.finish();
        archive.replaceWithData (bytes.data(), bytes.size());
        before = snapshot (desktop.folder);
    }

    /** Whether entry i has taken its place. */
    bool placed (int i) const { return desktop.folder.getChildFile (name (i)).loadFileAsString().toStdString() == release (i); }

    /** Whether the desktop is as it was, byte for byte. */
    bool asBefore() const { return snapshot (desktop.folder) == before; }

    const int count;
    TemporaryFolder files, desktop;
    juce::File archive = files.folder.getChildFile ("LIRN.zip");
    std::map<juce::String, std::string> before;
};
} // namespace

// Closing the window while a large download replaces the user's files returns at once: the job
// hears the stop and puts back every file it had moved on its own. No thread is killed (a kill
// would log a framework assertion, which fails the test run).
TEST (WebClose, ClosingTheWindowMidExtractionReturnsAtOnceAndTheJobPutsEverythingBack)
{
    ReplacingDownload download (20000);
    StandInService service ({ "--archive", download.archive.getFullPathName() });
    ASSERT_TRUE (service.isUp());

    EditorFixture f;
    auto& web = f->getWebServices();
    web.setAddress (service.getAddress());
    web.setDownloadFolder (download.desktop.folder);
    web.downloadContent();

    // Most of the files have taken their places: the way back is long.
    const int closeAt = download.count * 9 / 10;
    ASSERT_TRUE (pumpUntil ([&]
                            { return download.placed (closeAt); },
                            240000));

    const auto closing = juce::Time::getMillisecondCounterHiRes();
    f.close();
    const auto closed = juce::Time::getMillisecondCounterHiRes();

    // The longest the message thread then spends on one message, up to the job's end.
    double longestMessage = 0.0, last = closed;
    ASSERT_TRUE (pumpUntil ([&]
                            {
                                const auto now = juce::Time::getMillisecondCounterHiRes();
                                longestMessage = juce::jmax (longestMessage, now - last);
                                last = now;
                                return WebJobs::getNumRunning() == 0; },
                            240000));
    const auto finished = juce::Time::getMillisecondCounterHiRes();

    std::printf ("closing the window took %.1f ms; the job finished %.1f ms after; longest message after: %.1f ms\n",
                 closed - closing,
                 finished - closed,
                 longestMessage);
    ::testing::Test::RecordProperty ("closeMs", juce::String (closed - closing, 1).toStdString());

    // A moment, and a small part of the time the job still needed: the close waited for none of it.
    EXPECT_LT (closed - closing, 1000.0);
    EXPECT_LT (closed - closing, (finished - closed) / 10);
    EXPECT_EQ (snapshot (download.desktop.folder), download.before);
}

// What a request's callback holds goes with its client, on the message thread, while the job
// may still run; the job's outcome then reaches nothing.
TEST (WebClose, ARequestsCallbackGoesWithItsClient)
{
    TinyHttpServer silent ("", 200, true);
    TemporaryFolder desktop;
    auto held = std::make_shared<int> (0);
    bool called = false;
    {
        WebServiceClient client (silent.getAddress());
        client.requestNewestVersion ([held, &called] (const juce::String&)
                                     { called = true; });
        client.downloadArchive (desktop.folder, [held, &called] (const ContentArchive::Outcome&)
                                { called = true; });
        ASSERT_TRUE (pumpUntil ([&]
                                { return silent.getNumRequests() == 2; },
                                20000));
        EXPECT_EQ (held.use_count(), 3);
    }
    EXPECT_EQ (held.use_count(), 1);

    ASSERT_TRUE (pumpUntil ([]
                            { return WebJobs::getNumRunning() == 0; },
                            20000));
    lirntest::pumpFor (100);
    EXPECT_FALSE (called);
}

namespace
{
/** Restores a gtest flag that a test changes. */
struct ScopedDeathTestStyle
{
    explicit ScopedDeathTestStyle (const char* style) { GTEST_FLAG_SET (death_test_style, style); }
    ~ScopedDeathTestStyle() { GTEST_FLAG_SET (death_test_style, saved); }
    const std::string saved = GTEST_FLAG_GET (death_test_style);
};

/** Text in which a given fragment does not occur. */
class Without : public ::testing::MatcherInterface<const std::string&>
{
public:
    explicit Without (std::string fragment)
        : text (std::move (fragment))
    {
    }

    bool MatchAndExplain (const std::string& s, ::testing::MatchResultListener*) const override { return s.find (text) == std::string::npos; }
    void DescribeTo (std::ostream* os) const override { *os << "holds no \"" << text << "\""; }

private:
    const std::string text;
};

// The download of a process that ends while its job runs, checked as the process's last act:
// after its static objects, the jobs' own among them, have gone.
ReplacingDownload* lastDownload = nullptr;

// A process that ends without the framework's shutdown leaves what the framework would have
// freed there; the leak check of such a process has nothing to say about the test.
bool endsWithoutShutdown = false;

void checkTheDesktopLast()
{
    const bool asBefore = lastDownload->asBefore();
    delete lastDownload;
    if (! asBefore)
        std::_Exit (3);
}
} // namespace

// Asked by the address sanitizer's leak check as the process ends.
extern "C" int __lsan_is_turned_off() { return endsWithoutShutdown ? 1 : 0; }

// A process that ends while a stopped extraction puts files back, as a host does when its last
// window and the library go, waits for the job instead of crashing or cutting it short: at the
// framework's shutdown or, without one, as the process ends.
TEST (WebClose, AProcessEndingMidExtractionWaitsForTheWayBack)
{
    for (const bool frameworkShutsDown : { true, false })
    {
        SCOPED_TRACE (frameworkShutsDown ? "the framework shuts down" : "the process ends without it");

        // A new process running this test again, not a fork of this process and its threads.
        ScopedDeathTestStyle style ("threadsafe");
        EXPECT_EXIT (
            {
                // Checked after the jobs' registry has gone, which is made by the first job.
                lastDownload = new ReplacingDownload (5000);
                std::atexit (checkTheDesktopLast);
                {
                    StandInService service ({ "--archive", lastDownload->archive.getFullPathName() });
                    WebServiceClient client (service.getAddress());
                    client.downloadArchive (lastDownload->desktop.folder, {});
                    if (! pumpUntil ([]
                                     { return lastDownload->placed (lastDownload->count * 9 / 10); },
                                     240000))
                        std::_Exit (4);
                }

                if (frameworkShutsDown)
                {
                    juce::shutdownJuce_GUI();
                    if (! lastDownload->asBefore())
                        std::_Exit (5);
                }
                endsWithoutShutdown = ! frameworkShutsDown;
                std::exit (0);
            },
            ::testing::ExitedWithCode (0),
            // Without its shutdown the framework itself notes the singletons it still holds.
            ::testing::MakeMatcher (new Without (frameworkShutsDown ? "JUCE Assertion failure" : "killing thread by force")));
    }
}
