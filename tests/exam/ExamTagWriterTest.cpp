/*
 * Tests ExamTagWriter, which appends a 128-byte tag holding a title, the title's digest, the final
 * file size and the digest of the first 1024 bytes. It reports a status along with the title, file
 * size and content size it used. If the last block is the writer's own tag, that tag is replaced.
 * Any other trailing block, even a foreign ID3v1 tag, is kept, and the new tag goes after it.
 * Files with fewer than 1024 bytes before the tag are refused and left as they were, and so are
 * empty, missing and directory paths. Each written file is then run through checkExamTagFile.
 */
#include "exam/ExamTagWriter.h"
#include "exam/ExamTag.h"
#include "exam/ExamTestFiles.h"

#include <gtest/gtest.h>

#include <string>

using lirntest::Bytes;
using lirntest::setField;
using Status = ExamTagWriter::Status;

namespace
{
class ExamTagTool : public lirntest::ExamFileTest
{
protected:
    // Passing means the check ran, found the identifier and judged the tag valid.
    bool passes (const std::string& path)
    {
        const auto check = checkExamTagFile (path);
        return check.checked && check.tagFound && check.tagValid;
    }
};
} // namespace

TEST_F (ExamTagTool, AppendsATagThatHoldsTheTitleDigestsAndFinalSize)
{
    const auto body = lirntest::audioBytes (5000);
    const auto path = write ("Exam Take 3.wav", body);

    // With no title given, the writer uses the file name without its extension.
    const auto result = ExamTagWriter::tagFile (path);

    ASSERT_EQ (result.status, Status::written);
    EXPECT_EQ (result.title, "Exam Take 3");
    // fileSize is the size after writing: 5000 bytes of audio plus the 128-byte tag.
    EXPECT_EQ (result.fileSize, 5128u);

    const auto bytes = read (path);
    ASSERT_EQ (bytes.size(), 5128u);
    EXPECT_TRUE (std::equal (body.begin(), body.end(), bytes.begin())) << "the audio must stay as it was";

    const auto tag = lastBlock (bytes);
    EXPECT_TRUE (examTagIdentifierFound (tag));
    EXPECT_EQ (readExamTagField (tag, ExamTagLayout::titleOffset), "Exam Take 3");
    // Artist and comment hold the first 29 hex digits of the title digest and of the digest of the
    // first 1024 audio bytes.
    EXPECT_EQ (readExamTagField (tag, ExamTagLayout::artistOffset), examTitleDigestHex ("Exam Take 3").substr (0, 29));
    EXPECT_EQ (readExamTagField (tag, ExamTagLayout::albumOffset), "5128");
    EXPECT_EQ (readExamTagField (tag, ExamTagLayout::commentOffset), Md5::toHex (Md5::of (body.data(), 1024)).substr (0, 29));
    EXPECT_TRUE (passes (path));
}

TEST_F (ExamTagTool, ReplacesItsOwnTagAndKeepsOtherTrailingBlocks)
{
    const auto path = write ("exam.wav", lirntest::audioBytes (3000));
    ASSERT_EQ (ExamTagWriter::tagFile (path).status, Status::written);

    // Because the last block is the tool's own tag, it is overwritten in place with the given
    // title and the size stays at 3128.
    const auto again = ExamTagWriter::tagFile (path, std::string ("New Title"));
    EXPECT_EQ (again.status, Status::replaced);
    EXPECT_EQ (read (path).size(), 3128u);
    EXPECT_EQ (readExamTagField (lastBlock (read (path)), ExamTagLayout::titleOffset), "New Title");
    EXPECT_TRUE (passes (path));

    // Someone else's ID3v1 tag is not ours to remove.
    ExamTagBlock foreign {};
    foreign[0] = 'T', foreign[1] = 'A', foreign[2] = 'G';
    setField (foreign, ExamTagLayout::titleOffset, "Some Song");
    setField (foreign, ExamTagLayout::artistOffset, "Some Band");
    auto bytes = lirntest::audioBytes (3000);
    bytes.insert (bytes.end(), foreign.begin(), foreign.end());
    const auto other = write ("foreign.mp3", bytes);

    EXPECT_EQ (ExamTagWriter::tagFile (other).status, Status::written);
    const auto tagged = read (other);
    // 3256 bytes are 3000 of audio, the untouched foreign block, and the new tag after it.
    ASSERT_EQ (tagged.size(), 3256u);
    EXPECT_TRUE (std::equal (bytes.begin(), bytes.end(), tagged.begin()));
    EXPECT_TRUE (passes (other));
}

TEST_F (ExamTagTool, RefusesFilesWithFewerThan1024BytesBeforeTheTag)
{
    // Bodies from empty up to one byte short of 1024 are refused, even 128, which looks like a
    // whole block. contentSize reports the bytes found, and the file is not touched.
    for (const std::size_t size : { 0u, 1u, 127u, 128u, 1023u })
    {
        SCOPED_TRACE (size);
        const auto body = lirntest::audioBytes (size);
        const auto path = write ("short.wav", body);

        const auto result = ExamTagWriter::tagFile (path);
        EXPECT_EQ (result.status, Status::tooShort);
        EXPECT_EQ (result.contentSize, size);
        EXPECT_EQ (read (path), body);
    }

    // A tool tag on too little audio (written by hand here) is not replaced either.
    auto body = lirntest::audioBytes (1000);
    // makeTag takes a title, the head digest as hex and the final size. Here 1128 fits the file,
    // but only 1000 bytes come before the tag, so replacing it would still leave too little audio.
    const auto tag = ExamTagWriter::makeTag ("t", std::string (32, '0'), 1128);
    body.insert (body.end(), tag.begin(), tag.end());
    const auto path = write ("short-tagged.wav", body);
    EXPECT_EQ (ExamTagWriter::tagFile (path).status, Status::tooShort);
    EXPECT_EQ (read (path), body);

    // Exactly 1024 bytes is the smallest body the writer accepts.
    const auto edge = write ("edge.wav", lirntest::audioBytes (1024));
    EXPECT_EQ (ExamTagWriter::tagFile (edge).status, Status::written);
    EXPECT_TRUE (passes (edge));
}

TEST_F (ExamTagTool, RefusesWhatIsNotAFile)
{
    EXPECT_EQ (ExamTagWriter::tagFile ("").status, Status::notAFile);
    EXPECT_EQ (ExamTagWriter::tagFile ((dir / "missing.wav").string()).status, Status::notAFile);
    EXPECT_EQ (ExamTagWriter::tagFile (dir.string()).status, Status::notAFile);
}

TEST_F (ExamTagTool, TitlesAreCutTo29BytesSoTheyEndInAZeroByte)
{
    const std::string uUmlaut = "\xc3\x9c"; // UTF-8

    // Titles are cut at 29 bytes or at an embedded zero byte, whichever comes first, so the
    // 30-byte field keeps a terminating zero. Only the last extension is dropped from a default
    // name. Non-ASCII bytes are kept, and an empty title is written empty and still passes.
    const struct
    {
        const char* what;
        std::string file;
        std::optional<std::string> title;
        std::string expected;
    } cases[] = {
        { "default: name without extension", "Exam.Part 2.wav", std::nullopt, "Exam.Part 2" },
        { "default: long name", std::string (40, 'n') + ".wav", std::nullopt, std::string (29, 'n') },
        { "default: non-ASCII name", uUmlaut + "bung.wav", std::nullopt, uUmlaut + "bung" },
        { "given title", "a.wav", std::string ("Listening Exam"), "Listening Exam" },
        { "given long title", "b.wav", std::string (30, 't'), std::string (29, 't') },
        { "given title with a zero byte", "c.wav", std::string ("ab\0cd", 5), "ab" },
        { "empty title", "d.wav", std::string(), "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto path = write (c.file, lirntest::audioBytes (2000));
        const auto result = ExamTagWriter::tagFile (path, c.title);

        EXPECT_EQ (result.title, c.expected);
        const auto tag = lastBlock (read (path));
        EXPECT_EQ (readExamTagField (tag, ExamTagLayout::titleOffset), c.expected);
        EXPECT_TRUE (passes (path));
    }
}

TEST (ExamTagWriter, RecognisesOnlyItsOwnTags)
{
    // isToolTag needs the identifier and an artist that matches the title's digest. A changed
    // first title byte or a blank artist both fail it.
    const auto tag = ExamTagWriter::makeTag ("Title", std::string (32, 'a'), 4000);
    EXPECT_TRUE (ExamTagWriter::isToolTag (tag));

    auto noIdentifier = tag;
    noIdentifier[2] = 'X';
    EXPECT_FALSE (ExamTagWriter::isToolTag (noIdentifier));

    auto otherTitle = tag;
    otherTitle[ExamTagLayout::titleOffset] = 't';
    EXPECT_FALSE (ExamTagWriter::isToolTag (otherTitle));

    auto blankArtist = tag;
    setField (blankArtist, ExamTagLayout::artistOffset, "");
    EXPECT_FALSE (ExamTagWriter::isToolTag (blankArtist));
}
