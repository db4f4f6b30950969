#include "editor/web/ContentArchive.h"
#include "editor/web/RawZip.h"
#include "editor/web/WebTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using lirntest::archiveWithAnEntryInsideAnother;
using lirntest::RawZip;
using lirntest::TemporaryFolder;
using lirntest::writeZip;

bool writeBytes (const juce::File& file, const std::string& bytes)
{
    file.deleteFile();
    return file.replaceWithData (bytes.data(), bytes.size());
}

/** Everything below a folder, hidden files too: relative path to content, "<folder>" for a
    folder.
*/
std::map<juce::String, juce::String> snapshot (const juce::File& folder)
{
    std::map<juce::String, juce::String> all;
    for (const auto& item : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
    {
        const auto& file = item.getFile();
        all[file.getRelativePathFrom (folder)] = file.isDirectory() ? juce::String ("<folder>") : file.loadFileAsString();
    }
    return all;
}

std::string deflated (const std::string& content)
{
    juce::MemoryOutputStream bytes;
    {
        juce::GZIPCompressorOutputStream out (bytes, 9, juce::GZIPCompressorOutputStream::windowBitsRaw);
        out.write (content.data(), content.size());
    }
    return std::string ((const char*) bytes.getData(), bytes.getDataSize());
}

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

    // The stop comes once the entry's hidden file holds data.
    const auto entryBegun = [this]
    {
        for (const auto& part : desktop.folder.findChildFiles (juce::File::findFiles, true, ".lirn-*.part"))
            if (part.getSize() > 0)
                return true;
        return false;
    };

    const auto outcome = ContentArchive::extract (zipFile(), desktop.folder, entryBegun);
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
// An entry that cannot take its place (a file where the user has a folder) fails the whole
// extraction at its last step: the user's file replaced before it is put back, the folder made
// for another entry removed, and the user's folder kept, even an empty one.
TEST_F (WebArchive, AnEntryThatCannotTakeItsPlaceLeavesTheDesktopAsItWas)
{
    for (const bool folderHoldsAFile : { true, false })
    {
        SCOPED_TRACE (folderHoldsAFile ? "the user's folder holds a file" : "the user's folder is empty");
        desktop.folder.deleteRecursively();
        desktop.folder.createDirectory();
        desktop.folder.getChildFile ("user.txt").replaceWithText ("the user's own");
        desktop.folder.getChildFile ("x").createDirectory();
        if (folderHoldsAFile)
            desktop.folder.getChildFile ("x/keep.txt").replaceWithText ("kept");
        const auto before = snapshot (desktop.folder);

        ASSERT_TRUE (writeZip (zipFile(), { { "user.txt", "replaced" }, { "new/made.txt", "new" }, { "x", "a file where the user has a folder" } }));
        const auto outcome = ContentArchive::extract (zipFile(), desktop.folder);

        EXPECT_FALSE (outcome.succeeded);
        EXPECT_EQ (outcome.reason, "The content could not be put in place.");
        EXPECT_EQ (snapshot (desktop.folder), before);
    }
}

// Whenever a stop request comes, while the archive is read, checked, written or put in place,
// the extraction ends cancelled and the desktop is as it was.
TEST_F (WebArchive, AStopAtAnyStepLeavesTheDesktopAsItWas)
{
    desktop.folder.getChildFile ("user.txt").replaceWithText ("the user's own");
    desktop.folder.getChildFile ("LIRN/mine.txt").create();
    desktop.folder.getChildFile ("LIRN/mine.txt").replaceWithText ("mine");
    const auto before = snapshot (desktop.folder);

    ASSERT_TRUE (writeZip (zipFile(), { { "LIRN/", "" }, { "user.txt", "replaced" }, { "LIRN/new/deep/a.txt", "a" }, { "LIRN/mine.txt", "replaced too" }, { "big.bin", std::string (200000, 'b') } }));

    int steps = 0;
    {
        TemporaryFolder elsewhere;
        ASSERT_TRUE (ContentArchive::extract (zipFile(), elsewhere.folder, [&steps]
                                              { ++steps;
                                                return false; })
                         .succeeded);
    }
    ASSERT_GT (steps, 20);

    for (int stopAt = 1; stopAt <= steps; ++stopAt)
    {
        SCOPED_TRACE ("stop at step " + std::to_string (stopAt) + " of " + std::to_string (steps));
        int asked = 0;
        const auto outcome = ContentArchive::extract (zipFile(), desktop.folder, [&asked, stopAt]
                                                      { return ++asked >= stopAt; });
        EXPECT_FALSE (outcome.succeeded);
        EXPECT_EQ (outcome.reason, "The download was cancelled.");
        EXPECT_EQ (asked, stopAt);
        EXPECT_EQ (snapshot (desktop.folder), before);
    }

    // A stop that comes once files have taken their places is still heard.
    const std::pair<const char*, std::function<bool()>> lateStops[] = {
        { "once the first file is in place: before the rest are", [this]
          { return desktop.folder.getChildFile ("user.txt").loadFileAsString() == "replaced"; } },
        { "once the last file is in place: before the user's replaced files are deleted", [this]
          { return desktop.folder.getChildFile ("big.bin").exists(); } },
    };

    for (const auto& [when, stop] : lateStops)
    {
        SCOPED_TRACE (when);
        const auto outcome = ContentArchive::extract (zipFile(), desktop.folder, stop);
        EXPECT_EQ (outcome.reason, "The download was cancelled.");
        EXPECT_EQ (snapshot (desktop.folder), before);
    }
}

// Names that no path can hold, or that are no text, refuse the whole archive before anything is
// written. The longest took minutes of folder checks when it was let through.
TEST_F (WebArchive, NamesThatNoPathHoldsOrThatAreNoTextAreRefused)
{
    std::string foldersOf200, foldersOf255, deep;
    for (int i = 0; i < 300; ++i)
        foldersOf200 += std::string (200, 'd') + "/";
    for (int i = 0; i < 16; ++i)
        foldersOf255 += std::string (255, 'e') + "/";
    for (int i = 0; i < 65; ++i)
        deep += "d/";

    const std::string badNames[] = {
        foldersOf200 + "f.txt",           // 60 KB
        foldersOf255,                     // 4096 bytes
        "LIRN/" + std::string (256, 'n'), // one part too long
        deep + "f.txt",                   // 66 levels
        "LIRN/caf\xe9.txt",               // Latin-1
        "LIRN/\x80x",                     // a lone continuation byte
        "LIRN/\xc0\xaf..\xc0\xafx",       // overlong "/"
        "LIRN/\xed\xa0\x80.txt",          // a surrogate
        "LIRN/\xe2\x82",                  // cut short
        "LIRN/\xff",
    };

    for (const auto& bad : badNames)
    {
        SCOPED_TRACE (bad.substr (0, 40) + " (" + std::to_string (bad.size()) + " bytes)");
        for (const bool badFirst : { true, false })
        {
            RawZip zip;
            if (! badFirst)
                zip.addStored ("LIRN/good.txt", "good");
            zip.addStored (bad, "bad");
            if (badFirst)
                zip.addStored ("LIRN/good.txt", "good");
            ASSERT_TRUE (writeBytes (zipFile(), zip.finish()));

            const auto outcome = ContentArchive::extract (zipFile(), desktop.folder);
            EXPECT_FALSE (outcome.succeeded);
            EXPECT_TRUE (outcome.reason.startsWith ("The archive holds an unsafe entry: ")) << outcome.reason;
            EXPECT_EQ (outcome.bytesWritten, 0);
            EXPECT_EQ (countWritten(), 0);
        }
    }
}

// The limits let through what a path holds: a part of 255 bytes, 64 levels, any character.
TEST_F (WebArchive, NamesAtTheLimitsAreExtracted)
{
    std::string deep;
    for (int i = 0; i < 63; ++i)
        deep += "d/";

    const std::string names[] = { "LIRN/" + std::string (255, 'n'), deep + "f.txt", "LIRN/\xf0\x9f\x8e\xb5 \xe2\x82\xac.txt" };

    RawZip zip;
    for (const auto& name : names)
        zip.addStored (name, "entry of " + std::to_string (name.size()) + " bytes");
    ASSERT_TRUE (writeBytes (zipFile(), zip.finish()));

    const auto outcome = ContentArchive::extract (zipFile(), desktop.folder);
    ASSERT_TRUE (outcome.succeeded) << outcome.reason;
    for (const auto& name : names)
        EXPECT_EQ (desktop.folder.getChildFile (juce::String::fromUTF8 (name.data(), (int) name.size())).loadFileAsString(),
                   juce::String ("entry of " + std::to_string (name.size()) + " bytes"));
}

// Entries that share bytes of the archive, each with honest sizes and CRC, would let a few KB
// write without end. They are refused before anything is written.
TEST_F (WebArchive, EntriesThatShareDataAreRefused)
{
    // One deflated MiB of zeros, about 1 KB, named 45 times.
    RawZip shared;
    const std::string zeros (1 << 20, '\0');
    shared.add ("LIRN/big.bin", zeros, deflated (zeros), 8);
    for (int i = 1; i < 45; ++i)
        shared.records.push_back (shared.records[0]);

    // One entry's header and data stored as the data of another.
    const std::pair<const char*, std::string> cases[] = {
        { "LIRN/big.bin", shared.finish() },
        { "LIRN/inner.bin", archiveWithAnEntryInsideAnother() },
    };

    for (const auto& [name, archive] : cases)
    {
        SCOPED_TRACE (name);
        ASSERT_TRUE (writeBytes (zipFile(), archive));
        const auto outcome = ContentArchive::extract (zipFile(), desktop.folder);
        EXPECT_FALSE (outcome.succeeded);
        EXPECT_EQ (outcome.reason, juce::String ("The archive's entries overlap: ") + name);
        EXPECT_EQ (outcome.bytesWritten, 0);
        EXPECT_EQ (countWritten(), 0);
    }
}

// What one extraction may write is capped: the sizes its entries declare, and the folders it
// makes. An archive at the cap is extracted; one byte or folder more, and nothing is left.
TEST_F (WebArchive, AnExtractionWritesNoMoreThanItsCap)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<juce::String, std::string>> entries;
        juce::int64 cap;
    };
    const Case cases[] = {
        { "two entries of 600 bytes", { { "a.txt", std::string (600, 'a') }, { "b.txt", std::string (600, 'b') } }, 1200 },
        { "three folders and a byte", { { "d1/d2/d3/f.txt", "x" } }, 3 * 4096 + 1 },
        { "four folders shared by three files", { { "a/b/c/1.txt", "1" }, { "a/b/c/2.txt", "2" }, { "a/b/d/3.txt", "3" }, { "a/b/", "" } }, 4 * 4096 + 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (writeZip (zipFile(), c.entries));

        // Refused before anything is written: nothing is there whenever a stop is asked for.
        bool wroteFirst = false;
        const auto over = ContentArchive::extract (
            zipFile(), desktop.folder, [&]
            { return wroteFirst = wroteFirst || countWritten() > 0; },
            c.cap - 1);
        EXPECT_FALSE (over.succeeded);
        EXPECT_EQ (over.reason, "The archive would unpack to more than any release archive holds.");
        EXPECT_FALSE (wroteFirst);
        EXPECT_EQ (countWritten(), 0);

        EXPECT_TRUE (ContentArchive::extract (zipFile(), desktop.folder, {}, c.cap).succeeded);
        desktop.folder.deleteRecursively();
        desktop.folder.createDirectory();
    }

    // Under the default cap: one entry that declares 1.5 GiB is refused before a byte is written.
    auto bomb = lirntest::makeZipEndingWith ({}, "LIRN/bomb.bin", 64 * 1024, 6);
    bomb.setDeclaredSize (0x60000000);
    ASSERT_TRUE (bomb.writeTo (zipFile()));

    const auto outcome = ContentArchive::extract (zipFile(), desktop.folder);
    EXPECT_EQ (outcome.reason, "The archive would unpack to more than any release archive holds.");
    EXPECT_EQ (outcome.bytesWritten, 0);
    EXPECT_EQ (countWritten(), 0);
}

// 5 000 folder entries, each 60 levels deep, imply 300 000 folders, more than the default cap
// at 4 KiB a folder. The count comes before the first folder is made: made as they came, the
// folders took minutes before the cap refused them.
TEST_F (WebArchive, AnArchiveOfDeepFoldersIsRefusedBeforeAFolderIsMade)
{
    RawZip zip;
    for (int i = 0; i < 5000; ++i)
    {
        std::string name = "LIRN" + std::to_string (i) + "/";
        for (int level = 1; level < 60; ++level)
            name += "d/";
        zip.addStored (name, "");
    }
    ASSERT_TRUE (writeBytes (zipFile(), zip.finish()));

    // Asked now and then whether to stop: yes, once anything has been written.
    int asked = 0;
    bool wroteFirst = false;
    const auto outcome = ContentArchive::extract (zipFile(), desktop.folder, [&]
                                                  { return wroteFirst = wroteFirst || (++asked % 1000 == 0 && countWritten() > 0); });
    EXPECT_FALSE (wroteFirst);
    EXPECT_EQ (outcome.reason, "The archive would unpack to more than any release archive holds.");
    EXPECT_EQ (countWritten(), 0);
}

// 100 000 entries do not fit the directory's 16-bit count. In ZIP64 form the archive is refused
// as such; with its count wrapped, as a directory that holds more than it says. Nothing is written.
TEST_F (WebArchive, MoreEntriesThanTheCountHoldsAreRefused)
{
    RawZip zip;
    for (int i = 0; i < 100000; ++i)
        zip.addStored ("LIRN/" + std::to_string (i), "x");

    const std::pair<RawZip::End, juce::String> cases[] = {
        { RawZip::End().withCount (0xFFFF).withZip64(), "The archive is in the ZIP64 format, which is refused." },
        { RawZip::End(), "The archive's table of contents is damaged." },
    };

    for (const auto& [end, reason] : cases)
    {
        SCOPED_TRACE (reason);
        ASSERT_TRUE (writeBytes (zipFile(), zip.finish (end)));

        const auto outcome = ContentArchive::extract (zipFile(), desktop.folder);
        EXPECT_FALSE (outcome.succeeded);
        EXPECT_EQ (outcome.reason, reason);
        EXPECT_EQ (outcome.bytesWritten, 0);
        EXPECT_EQ (countWritten(), 0);
    }
}
} // namespace
