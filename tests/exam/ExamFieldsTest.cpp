/*
 * Tests the text line that reports an exam's track, plug-in and media item counts, its file name
 * and its tag verdict, along with the helpers that build each piece of it. It also tests the
 * mirror, which copies a ReaperHostInfo record on each timer tick and checks the audio file's tag.
 * The mirror tests fill that record by hand and tag real files with ExamTagWriter, then drive
 * timerTick and examFields in order and read the mirror's public fields. A valid tag is not
 * rechecked by later ticks on the same path, but examFields checks again.
 */
#include "exam/ExamFields.h"
#include "exam/ExamMirror.h"
#include "exam/ExamTagWriter.h"
#include "exam/ExamTestFiles.h"
#include "host/ReaperHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST (ExamFields, TheFullEntryOfACorrectGuessOnAGoodExamFile)
{
    // The fields text begins with its own '|' separator, so it can follow another entry directly.
    // The arguments are the track, plug-in and media item counts, the file name, and the tag's
    // found and valid flags.
    EXPECT_EQ ("|Like, Groovy Man." + examFieldsText (1, 1, 1, "Exam 1.wav", true, true),
               "|Like, Groovy Man.| Track Count: 1 [pass]| Plug-In Count: 1 [pass]| Media Item Count: 1 [pass]"
               "| File Name [Reaper]: Exam 1.wav| Tag: found, valid [pass]");
}

TEST (ExamFields, WhileTheHostIntegrationIsDormant)
{
    // Zero counts still read "1 [pass]" because any count up to one passes. An empty name leaves
    // the File Name field blank.
    EXPECT_EQ (examFieldsText (0, 0, 0, "", false, false),
               "| Track Count: 1 [pass]| Plug-In Count: 1 [pass]| Media Item Count: 1 [pass]| File Name [Reaper]: | Tag: not found, invalid [fail]");
}

TEST (ExamFields, EachCountPassesAtOneOrLess)
{
    // Negative counts pass as well, and every count from two up prints as "1+ [fail]".
    const struct
    {
        int count;
        const char* verdict;
    } cases[] = { { -1, "1 [pass]" }, { 0, "1 [pass]" }, { 1, "1 [pass]" }, { 2, "1+ [fail]" }, { 40, "1+ [fail]" } };

    for (const auto& c : cases)
        EXPECT_EQ (examCountVerdict (c.count), c.verdict) << c.count;

    // The first 24 characters are exactly the track field. The next two checks find each failing
    // count beside the field that follows it, which proves the count lands in its own slot.
    EXPECT_EQ (examFieldsText (2, 0, 0, "f", false, false).substr (0, 24), "| Track Count: 1+ [fail]");
    EXPECT_NE (examFieldsText (0, 3, 0, "f", false, false).find ("| Plug-In Count: 1+ [fail]| Media Item Count: 1 [pass]"), std::string::npos);
    EXPECT_NE (examFieldsText (0, 0, 2, "f", false, false).find ("| Media Item Count: 1+ [fail]| File Name"), std::string::npos);
}

TEST (ExamFields, TagVerdicts)
{
    // Only validity decides pass or fail. Whether the tag was found changes just the wording, so a
    // valid tag that was not found still passes.
    EXPECT_EQ (examTagVerdict (true, true), "found, valid [pass]");
    EXPECT_EQ (examTagVerdict (true, false), "found, invalid [fail]");
    EXPECT_EQ (examTagVerdict (false, true), "not found, valid [pass]");
    EXPECT_EQ (examTagVerdict (false, false), "not found, invalid [fail]");
}

TEST (ExamFields, SourceFileNameIsTheTextAfterTheLastSeparator)
{
    // A two-byte UTF-8 sequence shows that multi-byte names come back unchanged.
    const std::string uUmlaut = "\xc3\x9c"; // UTF-8

    const struct
    {
        std::string path;
        std::string name;
    } cases[] = {
        { "/home/student/Exams/Exam 1.wav", "Exam 1.wav" },
        { "Exam 1.wav", "Exam 1.wav" },
        { "", "" },
        { "/home/student/", "" },
        { "C:\\Users\\student\\Exam 1.wav", "Exam 1.wav" },
        { "C:/Users\\student/Exam 1.wav", "Exam 1.wav" },
        { "\\\\server\\share\\Exam.wav", "Exam.wav" },
        { "/a/b.wav?x=1/c", "b.wav" },
        { "/a/b?c/d.wav", "b" },
        { "/a/Exam #2.wav", "Exam #2.wav" },
        { "/a/ex%20am.wav", "ex%20am.wav" },
        { "file:///a/b.wav", "b.wav" },
        { "/a/" + uUmlaut + "bung.wav", uUmlaut + "bung.wav" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (sourceFileNameFromPath (c.path), c.name) << c.path;
}

namespace
{
// Each test gets a zeroed-out host record and a new mirror, on top of the shared exam file fixture
// whose helpers write and read files under dir.
class ExamMirrorTest : public lirntest::ExamFileTest
{
protected:
    void point (const std::string& path)
    {
        // Zeroing first clears anything left from an earlier path. snprintf cuts a path longer
        // than the buffer and still ends it with a zero.
        info.fileNameBuffer.fill (0);
        std::snprintf (info.fileNameBuffer.data(), info.fileNameBuffer.size(), "%s", path.c_str());
    }

    std::string taggedFile (const std::string& name)
    {
        // 3000 bytes of audio leave well over the 1024 bytes the writer needs before its tag.
        const auto path = write (name, lirntest::audioBytes (3000));
        EXPECT_TRUE (ExamTagWriter::tagFile (path).ok());
        return path;
    }

    ReaperHostInfo info;
    ExamMirror mirror;
};
} // namespace

TEST_F (ExamMirrorTest, WithAnEmptyRecordNothingIsCheckedAndTheFieldsFail)
{
    EXPECT_TRUE (mirror.timerTick (info)); // no tag yet, so it tries
    EXPECT_FALSE (mirror.tagFound);
    EXPECT_FALSE (mirror.tagValid);
    // With no counts and no name, the mirror's text equals the helper's output for those same
    // values.
    EXPECT_EQ (mirror.examFields(), examFieldsText (0, 0, 0, "", false, false));
}

TEST_F (ExamMirrorTest, CopiesTheCountsAndDerivesTheName)
{
    // The "?junk" tail shows that the stored path is kept whole while the derived name drops
    // everything from the '?'.
    point ("/exams/Exam 4.wav?junk");
    info.trackCount = 2;
    info.otherPluginCount = 3;
    info.mediaItemCount = 1;
    info.sourceLength = 12.5;

    mirror.timerTick (info);

    EXPECT_EQ (mirror.sourceFilePath, "/exams/Exam 4.wav?junk");
    EXPECT_EQ (mirror.sourceFileName, "Exam 4.wav");
    EXPECT_EQ (mirror.trackCount, 2);
    EXPECT_EQ (mirror.otherPluginCount, 3);
    EXPECT_EQ (mirror.mediaItemCount, 1);
    EXPECT_EQ (mirror.sourceLength, 12.5);
}

TEST_F (ExamMirrorTest, ChecksOncePerFileWhileTheTagIsFoundAndOnEveryAnswer)
{
    const auto path = taggedFile ("Exam.wav");
    point (path);

    // The first tick on a tagged file checks it and returns true. The block it read is kept in
    // tagBuffer and equals the file's last block.
    EXPECT_TRUE (mirror.timerTick (info));
    EXPECT_TRUE (mirror.tagFound);
    EXPECT_TRUE (mirror.tagValid);
    EXPECT_EQ (mirror.tagBuffer, lastBlock (read (path)));

    // Tampered afterwards: the timer does not look again, but the next answer does.
    auto bytes = read (path);
    // Byte 100 lies inside the first 1024 bytes, which the tag's head digest covers.
    bytes[100] ^= 1;
    overwrite (path, bytes);

    // Returns false because a valid tag was already found for this path, so the stale true verdict
    // stays.
    EXPECT_FALSE (mirror.timerTick (info));
    EXPECT_TRUE (mirror.tagValid);

    // examFields checks the file again before building its text, so the tampered file now reads
    // found but invalid.
    EXPECT_EQ (mirror.examFields(), examFieldsText (0, 0, 0, "Exam.wav", true, false));
    EXPECT_FALSE (mirror.tagValid);
}

TEST_F (ExamMirrorTest, ANewFileIsCheckedAgain)
{
    const auto good = taggedFile ("Exam.wav");
    point (good);
    mirror.timerTick (info);
    ASSERT_TRUE (mirror.tagValid);

    // Same name in another folder: another file all the same.
    std::filesystem::create_directories (dir / "other");
    const auto untagged = write ("other/Exam.wav", lirntest::audioBytes (3000));
    point (untagged);

    // A different path triggers a fresh check even though the name is the same, and the untagged
    // file reports not found and invalid.
    EXPECT_TRUE (mirror.timerTick (info));
    EXPECT_FALSE (mirror.tagFound);
    EXPECT_FALSE (mirror.tagValid);

    // Without a tag it is checked on every tick.
    EXPECT_TRUE (mirror.timerTick (info));
}

TEST_F (ExamMirrorTest, ACheckThatStopsEarlyKeepsTheLastVerdict)
{
    const auto good = taggedFile ("Exam.wav");
    point (good);
    mirror.timerTick (info);
    ASSERT_TRUE (mirror.tagFound && mirror.tagValid);

    // With the file gone, the check stops before reading anything and leaves both flags as they
    // were.
    std::filesystem::remove (good);
    mirror.checkAudioFileTag();

    EXPECT_TRUE (mirror.tagFound);
    EXPECT_TRUE (mirror.tagValid);
}
