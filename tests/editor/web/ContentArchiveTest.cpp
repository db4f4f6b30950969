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
    desktop.folder.getChildFile ("LIRN/README.txt").replaceWithText ("an older text that is longer");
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
        "C:\\Windows\\x",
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

TEST_F (WebArchive, NamesInMessagesArePrintable)
{
    EXPECT_EQ (ContentArchive::printableName ("a\nb\x7f"
                                              "c"),
               "a?b?c");
    const auto longName = ContentArchive::printableName (juce::String::repeatedString ("x", 100));
    EXPECT_EQ (longName, juce::String::repeatedString ("x", 80) + "...");
}
} // namespace
