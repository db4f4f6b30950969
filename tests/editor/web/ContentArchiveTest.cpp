#include "editor/web/ContentArchive.h"
#include "editor/web/WebTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using lirntest::TemporaryFolder;
using lirntest::writeZip;

class WebArchive : public ::testing::Test
{
protected:
    juce::File zipFile() const { return files.folder.getChildFile ("LIRN.zip"); }

    int countWritten() const { return desktop.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories); }

    TemporaryFolder files, desktop;
};

TEST_F (WebArchive, ExtractsEveryEntryWithItsFolders)
{
    ASSERT_TRUE (writeZip (zipFile(), { { "LIRN/", "" }, { "LIRN/README.txt", "hello" }, { "LIRN/a/b/c.txt", "deep" }, { "top.txt", "top" }, { "./LIRN/dot.txt", "dot" }, { "./", "" } }));

    const auto outcome = ContentArchive::extract (zipFile(), desktop.folder);
    ASSERT_TRUE (outcome.succeeded) << outcome.reason;
    EXPECT_EQ (outcome.filesWritten, 4);
    EXPECT_EQ (desktop.folder.getChildFile ("LIRN/README.txt").loadFileAsString(), "hello");
    EXPECT_EQ (desktop.folder.getChildFile ("LIRN/a/b/c.txt").loadFileAsString(), "deep");
    EXPECT_EQ (desktop.folder.getChildFile ("top.txt").loadFileAsString(), "top");
    EXPECT_EQ (desktop.folder.getChildFile ("LIRN/dot.txt").loadFileAsString(), "dot");
}

TEST_F (WebArchive, OverwritesFilesOfTheSameName)
{
    desktop.folder.getChildFile ("LIRN").createDirectory();
    desktop.folder.getChildFile ("LIRN/README.txt").replaceWithText ("an earlier text that is longer");
    desktop.folder.getChildFile ("LIRN/mine.txt").replaceWithText ("the user's own");

    ASSERT_TRUE (writeZip (zipFile(), { { "LIRN/README.txt", "new" } }));
    ASSERT_TRUE (ContentArchive::extract (zipFile(), desktop.folder).succeeded);

    EXPECT_EQ (desktop.folder.getChildFile ("LIRN/README.txt").loadFileAsString(), "new");
    EXPECT_EQ (desktop.folder.getChildFile ("LIRN/mine.txt").loadFileAsString(), "the user's own");
}

// One bad entry, wherever it stands, refuses the whole archive before anything is written.
TEST_F (WebArchive, UnsafeEntriesRefuseTheWholeArchive)
{
    const juce::String badNames[] = {
        "../x",
        "LIRN/../../x",
        "LIRN\\..\\..\\x",
        "/tmp/lirn-absolute-entry",
        "\\absolute",
        "C:\\Temp\\x",
        "LIRN/..",
        "LIRN/\x01name",
    };

    for (const auto& bad : badNames)
    {
        SCOPED_TRACE (bad);
        for (const bool badFirst : { true, false })
        {
            std::vector<std::pair<juce::String, std::string>> entries { { "LIRN/good.txt", "good" } };
            entries.insert (badFirst ? entries.begin() : entries.end(), { bad, "bad" });
            ASSERT_TRUE (writeZip (zipFile(), entries));

            const auto outcome = ContentArchive::extract (zipFile(), desktop.folder);
            EXPECT_FALSE (outcome.succeeded);
            EXPECT_FALSE (outcome.archiveUnreadable);
            EXPECT_TRUE (outcome.reason.startsWith ("The archive holds an unsafe entry: ")) << outcome.reason;
            EXPECT_EQ (outcome.filesWritten, 0);
            EXPECT_EQ (countWritten(), 0);
        }
    }

    EXPECT_FALSE (desktop.folder.getSiblingFile ("x").exists());
    EXPECT_FALSE (juce::File ("/tmp/lirn-absolute-entry").exists());
}

TEST_F (WebArchive, SymbolicLinkEntriesAreRefused)
{
    const auto link = files.folder.getChildFile ("link");
    ASSERT_TRUE (juce::File ("/tmp").createSymbolicLink (link, true));

    juce::ZipFile::Builder builder;
    builder.addFile (link, 0, "LIRN/link");
    builder.addEntry (new juce::MemoryInputStream ("through the link", 16, true), 0, "LIRN/link/x", juce::Time::getCurrentTime());
    {
        juce::FileOutputStream out (zipFile());
        ASSERT_TRUE (builder.writeToStream (out, nullptr));
    }

    const auto outcome = ContentArchive::extract (zipFile(), desktop.folder);
    EXPECT_FALSE (outcome.succeeded);
    EXPECT_TRUE (outcome.reason.contains ("LIRN/link")) << outcome.reason;
    EXPECT_EQ (countWritten(), 0);
}

TEST_F (WebArchive, DataThatIsNoArchive)
{
    for (const auto& content : { std::string(), std::string ("Not found\n"), std::string ("PK\x03\x04 truncated") })
    {
        zipFile().replaceWithData (content.data(), content.size());
        const auto outcome = ContentArchive::extract (zipFile(), desktop.folder);
        EXPECT_FALSE (outcome.succeeded);
        EXPECT_TRUE (outcome.archiveUnreadable);
        EXPECT_EQ (outcome.reason, "The downloaded file is not a readable archive.");
    }
    EXPECT_EQ (countWritten(), 0);
}

TEST_F (WebArchive, AStopRequestEndsTheExtraction)
{
    ASSERT_TRUE (writeZip (zipFile(), { { "a.txt", "a" }, { "b.txt", "b" } }));

    const auto outcome = ContentArchive::extract (zipFile(), desktop.folder, []
                                                  { return true; });
    EXPECT_FALSE (outcome.succeeded);
    EXPECT_EQ (outcome.reason, "The download was cancelled.");
    EXPECT_EQ (countWritten(), 0);
}

// A stop is heard while one large entry is being written, not only between entries, and what
// was written of it is removed.
TEST_F (WebArchive, AStopRequestEndsAnEntryMidWay)
{
    constexpr juce::int64 size = 8 * 1024 * 1024;
    ASSERT_TRUE (lirntest::makeZipEndingWith ({}, "LIRN/big.bin", size, 6).writeTo (zipFile()));

    int asked = 0;
    const auto outcome = ContentArchive::extract (zipFile(), desktop.folder, [&asked]
                                                  { return ++asked > 3; });
    EXPECT_FALSE (outcome.succeeded);
    EXPECT_EQ (outcome.reason, "The download was cancelled.");
    EXPECT_GT (outcome.bytesWritten, 0);
    EXPECT_LT (outcome.bytesWritten, size);
    EXPECT_EQ (countWritten(), 0);
}

// An entry must come out exactly as the archive's directory describes it; anything else fails
// the whole extraction and leaves nothing on disk, not even the sound entry written before it.
TEST_F (WebArchive, DamagedEntriesFailTheWholeExtraction)
{
    // The user's own file, of the same name as the sound entry, stays as it was.
    desktop.folder.getChildFile ("mine.txt").replaceWithText ("the user's own");

    for (const auto& damage : lirntest::damagedArchives())
    {
        for (const bool behindASoundEntry : { false, true })
        {
            SCOPED_TRACE (damage.what + (behindASoundEntry ? " behind a sound entry" : ""));
            const auto sound = behindASoundEntry ? std::vector<std::pair<juce::String, std::string>> { { "mine.txt", "replaced" } }
                                                 : std::vector<std::pair<juce::String, std::string>> {};
            ASSERT_TRUE (damage.make (sound).writeTo (zipFile()));

            const auto outcome = ContentArchive::extract (zipFile(), desktop.folder);
            EXPECT_FALSE (outcome.succeeded);
            EXPECT_FALSE (outcome.archiveUnreadable);
            EXPECT_TRUE (outcome.reason.startsWith ("The archive is damaged: LIRN/")) << outcome.reason;
            EXPECT_LE (outcome.bytesWritten, damage.declaredSize + (behindASoundEntry ? 8 : 0));
            EXPECT_EQ (desktop.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
            EXPECT_EQ (desktop.folder.getChildFile ("mine.txt").loadFileAsString(), "the user's own");
        }
    }
}

TEST_F (WebArchive, NamesInMessagesArePrintable)
{
    EXPECT_EQ (ContentArchive::printableName ("a\nb\x7f"
                                              "c"),
               "a?b?c");
    const auto longName = ContentArchive::printableName (juce::String::repeatedString ("x", 100));
    EXPECT_EQ (longName, juce::String::repeatedString ("x", 80) + "...");
}
} // namespace
