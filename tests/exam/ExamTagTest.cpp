/*
 * Tests the exam tag check. checkExamTagFile reads a file's last 128-byte block and reports
 * whether the check ran, whether the block starts with the tag identifier, and whether the tag is
 * valid. Validity comes from compareExamTag and needs three matches: the comment must be at least
 * eight leading hex digits of the digest of the first 1024 bytes, the artist the same for the
 * title digest, and the album must start with the whole file size including the tag. Files are
 * tagged by ExamTagWriter and then patched one field at a time, so each case starts from a valid
 * tag and changes one thing.
 */
#include "exam/ExamTag.h"
#include "exam/ExamTagSuffix.h"
#include "exam/ExamTagWriter.h"
#include "exam/ExamTestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

using lirntest::Bytes;
using lirntest::setField;

namespace
{
// The fixture's helpers tag a fresh file, then read or rewrite single fields of its last block.
class ExamFileCheck : public lirntest::ExamFileTest
{
protected:
    /** A file of `size` bytes before its tag, tagged by the tool. */
    std::string taggedFile (std::size_t size, const std::string& name = "exam.wav")
    {
        // The tag is appended after these bytes, so the file ends up size plus 128 bytes long.
        const auto path = write (name, lirntest::audioBytes (size));
        const auto result = ExamTagWriter::tagFile (path);
        EXPECT_TRUE (result.ok());
        return path;
    }

    /** Rewrites one field of the file's tag. */
    void patchField (const std::string& path, std::size_t offset, const std::string& text)
    {
        // The whole file is read, a copy of its last block is edited, and the copy is handed to
        // putLastBlock.
        auto block = lastBlock (read (path));
        setField (block, offset, text);
        putLastBlock (path, block);
    }

    static std::string field (const std::string& path, std::size_t offset) { return readExamTagField (lastBlock (read (path)), offset); }
};

// Every verdict also requires checked, so a check that stopped early never passes as a failing
// verdict.
void expectVerdict (const ::ExamTagCheck& check, bool found, bool valid)
{
    EXPECT_TRUE (check.checked);
    EXPECT_EQ (check.tagFound, found);
    EXPECT_EQ (check.tagValid, valid);
}
} // namespace

TEST_F (ExamFileCheck, FilesTaggedByTheToolPass)
{
    // The sizes sit at the 1024-byte head, one byte past it, 127 bytes past it, and far beyond.
    for (const std::size_t size : { 1024u, 1025u, 1151u, 5000u, 250000u })
    {
        SCOPED_TRACE (size);
        const auto path = taggedFile (size, "take-" + std::to_string (size) + ".wav");
        const auto bytes = read (path);
        ASSERT_EQ (bytes.size(), size + 128);

        const auto check = checkExamTagFile (path);
        expectVerdict (check, true, true);
        EXPECT_EQ (check.tagBuffer, lastBlock (bytes));
        // The album holds the size including the 128-byte tag. Each digest field holds 29 hex
        // digits, the most a 30-byte ID3v1 field fits with its terminating zero.
        EXPECT_EQ (field (path, ExamTagLayout::albumOffset), std::to_string (size + 128));
        EXPECT_EQ (field (path, ExamTagLayout::commentOffset).size(), 29u);
        EXPECT_EQ (field (path, ExamTagLayout::artistOffset).size(), 29u);
    }
}

TEST_F (ExamFileCheck, OneByteChangedInTheFirst1024Fails)
{
    const auto path = taggedFile (4000);
    const auto untouched = read (path);

    // The offsets cover the first byte, both sides of the middle and the last byte of the digested
    // head. Each flip leaves the tag found but invalid.
    for (const std::size_t at : { 0u, 1u, 511u, 512u, 1023u })
    {
        SCOPED_TRACE (at);
        auto changed = untouched;
        changed[at] ^= 0x01;
        overwrite (path, changed);
        expectVerdict (checkExamTagFile (path), true, false);
    }
}

TEST_F (ExamFileCheck, AByteChangedAfterTheFirst1024OutsideTheTagPasses)
{
    const auto path = taggedFile (4000);
    const auto untouched = read (path);

    // These bytes lie outside the head digest and do not change the size, so the tag still passes.
    for (const std::size_t at : { 1024u, 2000u, 3999u })
    {
        SCOPED_TRACE (at);
        auto changed = untouched;
        changed[at] ^= 0xff;
        overwrite (path, changed);
        expectVerdict (checkExamTagFile (path), true, true);
    }
}

TEST_F (ExamFileCheck, AddingOrRemovingBytesFails)
{
    const auto path = taggedFile (4000);
    const auto untouched = read (path);
    const auto tagAt = untouched.end() - 128;

    // Appending a byte moves the tag off the end, so the last block no longer starts with the
    // identifier.
    auto appended = untouched;
    appended.push_back (0);
    overwrite (path, appended);
    expectVerdict (checkExamTagFile (path), false, false);

    // Before the tag, so the tag stays last: only the size gives it away.
    auto inserted = untouched;
    inserted.insert (inserted.begin() + (tagAt - untouched.begin()), 0x55);
    overwrite (path, inserted);
    expectVerdict (checkExamTagFile (path), true, false);

    auto removed = untouched;
    // Byte 2000 lies past the head, and the tag stays last, so once more only the album's size
    // gives the change away.
    removed.erase (removed.begin() + 2000);
    overwrite (path, removed);
    expectVerdict (checkExamTagFile (path), true, false);
}

TEST_F (ExamFileCheck, FilesShorterThanATagHaveNone)
{
    // A file under 128 bytes has no whole block, so even one that starts with the identifier is
    // not found, and the returned buffer stays value-initialised.
    for (const std::size_t size : { 0u, 1u, 3u, 127u })
    {
        SCOPED_TRACE (size);
        auto bytes = lirntest::audioBytes (size);
        if (size >= 3)
            bytes[0] = 'T', bytes[1] = 'A', bytes[2] = 'G';

        const auto check = checkExamTagFile (write ("short.wav", bytes));
        expectVerdict (check, false, false);
        EXPECT_EQ (check.tagBuffer, ExamTagBlock {});
    }
}

TEST_F (ExamFileCheck, AFileThatIsOnlyATagIsFoundButCannotBeValid)
{
    // The tag is inside its own head digest; the tool refuses such files.
    ExamTagBlock block {};
    // The album of 128 matches this file's size, but both digest fields are empty, and that alone
    // rules out a pass.
    block[0] = 'T', block[1] = 'A', block[2] = 'G';
    setField (block, ExamTagLayout::albumOffset, "128");
    const auto path = write ("tag-only.wav", Bytes (block.begin(), block.end()));

    expectVerdict (checkExamTagFile (path), true, false);
}

TEST_F (ExamFileCheck, StopsEarlyWithoutAReadableRegularFile)
{
    const auto fifo = (dir / "fifo").string();
    ASSERT_EQ (mkfifo (fifo.c_str(), 0600), 0);

    // The four paths are an empty path, a missing file, a directory and a FIFO made with POSIX
    // mkfifo. Each one returns with checked false instead of a verdict.
    for (const auto& path : { std::string(), (dir / "missing.wav").string(), dir.string(), fifo })
    {
        SCOPED_TRACE (path);
        EXPECT_FALSE (checkExamTagFile (path).checked);
    }
}

TEST_F (ExamFileCheck, EmptyOrTooShortDigestFieldsFail)
{
    struct Case
    {
        const char* what;
        std::size_t offset;
        std::size_t keptDigits; // of the field the tool wrote
        bool valid;
    };

    // Each case keeps the first keptDigits of the tool's digest. Seven digits fail and eight pass,
    // since any prefix of eight or more still matches.
    const Case cases[] = {
        { "empty comment", ExamTagLayout::commentOffset, 0, false },
        { "empty artist", ExamTagLayout::artistOffset, 0, false },
        { "comment of 7 digits", ExamTagLayout::commentOffset, 7, false },
        { "artist of 7 digits", ExamTagLayout::artistOffset, 7, false },
        { "comment of 8 digits", ExamTagLayout::commentOffset, 8, true },
        { "artist of 8 digits", ExamTagLayout::artistOffset, 8, true },
        { "comment of 20 digits", ExamTagLayout::commentOffset, 20, true },
    };

    const auto path = taggedFile (3000);
    const auto untouched = read (path);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Restoring the file first means only one field differs from the tool's tag in each case.
        overwrite (path, untouched);
        patchField (path, c.offset, field (path, c.offset).substr (0, c.keptDigits));
        expectVerdict (checkExamTagFile (path), true, c.valid);
    }

    // Both blanked: the album alone must not carry the tag.
    overwrite (path, untouched);
    patchField (path, ExamTagLayout::commentOffset, "");
    patchField (path, ExamTagLayout::artistOffset, "");
    expectVerdict (checkExamTagFile (path), true, false);
}

TEST_F (ExamFileCheck, DigestFieldsMustMatchExactly)
{
    const auto path = taggedFile (3000);
    const auto untouched = read (path);
    const auto comment = field (path, ExamTagLayout::commentOffset);
    const auto title = field (path, ExamTagLayout::titleOffset);

    // The comparison is case-sensitive, so the upper-cased comment no longer matches the digest
    // text.
    auto upper = comment;
    for (auto& c : upper)
        c = (char) std::toupper ((unsigned char) c);

    auto wrongDigit = comment;
    // Only the eleventh digit changes, so the field keeps well over eight digits but stops being a
    // prefix of the digest.
    wrongDigit[10] = wrongDigit[10] == '0' ? '1' : '0';

    // The artist must digest examTitleDigestInput of the title. A plain digest of the title fails,
    // and so does a title changed after its artist digest was written.
    const struct
    {
        const char* what;
        std::size_t offset;
        std::string text;
    } cases[] = {
        { "upper-case comment", ExamTagLayout::commentOffset, upper },
        { "one comment digit wrong", ExamTagLayout::commentOffset, wrongDigit },
        { "another title", ExamTagLayout::titleOffset, title + "x" },
        { "artist without the suffix", ExamTagLayout::artistOffset, Md5::toHex (Md5::of (title)).substr (0, 29) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        overwrite (path, untouched);
        patchField (path, c.offset, c.text);
        expectVerdict (checkExamTagFile (path), true, false);
    }
}

TEST_F (ExamFileCheck, TheAlbumMustStartWithTheWholeSize)
{
    const auto path = taggedFile (3000); // 3128 bytes with the tag
    const auto untouched = read (path);

    // The album passes when it starts with the decimal size and its next character, if any, is not
    // a digit. A leading zero or space, a shorter prefix or a neighbouring size fails.
    const struct
    {
        const char* album;
        bool valid;
    } cases[] = {
        { "3128", true },
        { "3128 bytes", true },
        { "3128-v2", true },
        { "31280", false }, // the size of a longer file: a file cut to a tenth would pass
        { "312", false },
        { "3", false },
        { "", false },
        { "03128", false },
        { " 3128", false },
        { "3127", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.album);
        overwrite (path, untouched);
        patchField (path, ExamTagLayout::albumOffset, c.album);
        expectVerdict (checkExamTagFile (path), true, c.valid);
    }
}

TEST_F (ExamFileCheck, ValidityDoesNotDependOnTheTagIdentifier)
{
    const auto path = taggedFile (2000);
    auto block = lastBlock (read (path));
    // Breaking the identifier makes the tag not found, but its fields still match, so it is
    // reported valid.
    block[0] = 'X';
    putLastBlock (path, block);

    expectVerdict (checkExamTagFile (path), false, true);
}

TEST_F (ExamFileCheck, TheTitleIsReadAsLatin1AndDigestedAsUtf8)
{
    const auto body = lirntest::audioBytes (2000);
    const auto size = body.size() + 128;
    // The comment must digest exactly the first 1024 bytes of the body.
    const auto head = Md5::toHex (Md5::of (body.data(), 1024));
    // The title is a single-byte Latin-1 text. The tag passes only when its artist digest was
    // built from the UTF-8 form of that text, so the check converts the title before digesting it.
    const std::string title = "Caf\xe9";

    const struct
    {
        const char* what;
        std::string digestOf;
        bool valid;
    } cases[] = {
        { "UTF-8 of the Latin-1 text", examTitleDigestInput ("Caf\xc3\xa9"), true },
        { "the raw bytes", examTitleDigestInput (title), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ExamTagBlock block {};
        block[0] = 'T', block[1] = 'A', block[2] = 'G';
        setField (block, ExamTagLayout::titleOffset, title);
        setField (block, ExamTagLayout::artistOffset, Md5::toHex (Md5::of (c.digestOf)).substr (0, 29));
        setField (block, ExamTagLayout::albumOffset, std::to_string (size));
        setField (block, ExamTagLayout::commentOffset, head.substr (0, 29));

        auto bytes = body;
        bytes.insert (bytes.end(), block.begin(), block.end());
        expectVerdict (checkExamTagFile (write ("latin1.wav", bytes)), true, c.valid);
    }
}

TEST (ExamTagFields, AreReadUpToTheirFirstZeroByteAndNeverPastTheBlock)
{
    // A field is read from its offset up to the first zero byte or the block's end, whichever
    // comes first, so a field with no zero runs on into the next one.
    ExamTagBlock block {};
    block.fill ('x');
    EXPECT_EQ (readExamTagField (block, ExamTagLayout::commentOffset), std::string (31, 'x')); // into the genre byte
    EXPECT_EQ (readExamTagField (block, ExamTagLayout::genreOffset), "x");
    // The title starts at offset 3, which leaves 125 bytes to the end of the block.
    EXPECT_EQ (readExamTagField (block, ExamTagLayout::titleOffset).size(), 125u);

    setField (block, ExamTagLayout::artistOffset, "artist");
    EXPECT_EQ (readExamTagField (block, ExamTagLayout::titleOffset), std::string (30, 'x') + "artist"); // a title without its zero
    EXPECT_EQ (readExamTagField (block, ExamTagLayout::artistOffset), "artist");

    block[ExamTagLayout::commentOffset] = 0;
    // A zero at the field's first byte gives an empty string.
    EXPECT_EQ (readExamTagField (block, ExamTagLayout::commentOffset), "");
}

TEST (ExamTagFields, CompareSeparately)
{
    // compareExamTag takes the head digest as hex text, so this test needs no file.
    const std::string head = "0123456789abcdef0123456789abcdef";
    ExamTagBlock block {};
    setField (block, ExamTagLayout::titleOffset, "T");
    // A 12-digit artist prefix is enough because it is above the eight-digit minimum.
    setField (block, ExamTagLayout::artistOffset, examTitleDigestHex ("T").substr (0, 12));
    setField (block, ExamTagLayout::albumOffset, "5000");
    setField (block, ExamTagLayout::commentOffset, head.substr (0, 29));

    const auto good = compareExamTag (block, 5000, head);
    EXPECT_TRUE (good.commentMatches && good.artistMatches && good.albumMatches);
    EXPECT_TRUE (good.valid());

    // Sizes larger than 5000, one tenth of it and ten times it fail only the album match, since
    // each field is judged on its own.
    for (const std::uint64_t size : { 6000u, 500u, 50000u })
    {
        const auto wrongSize = compareExamTag (block, size, head);
        EXPECT_TRUE (wrongSize.commentMatches && wrongSize.artistMatches) << size;
        EXPECT_FALSE (wrongSize.albumMatches) << size;
        EXPECT_FALSE (wrongSize.valid()) << size;
    }

    // Changing the first head digit fails only the comment match.
    const auto wrongHead = compareExamTag (block, 5000, "f" + head.substr (1));
    EXPECT_FALSE (wrongHead.commentMatches);
    EXPECT_TRUE (wrongHead.artistMatches && wrongHead.albumMatches);
}
