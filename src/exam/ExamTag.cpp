/*
 * Judges the exam tag on an audio file. checkExamTagFile opens only a regular file, takes its last
 * 128 bytes as the tag block and digests its first 1024 bytes. compareExamTag then makes three
 * tests: the comment against that head digest, the artist against the digest of the block's own
 * title, and the album against the file's size.
 */
#include "exam/ExamTag.h"
#include "exam/ExamTagSuffix.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <istream>
#include <system_error>

namespace
{
// Prefix test: a field of 8 to 32 characters passes only when the digest starts with it.
// "0a1b2c3d" matches a digest that starts with those eight digits; seven digits, or more than 32,
// fail.
bool digestFieldMatches (std::string_view field, std::string_view digestHex) noexcept
{
    return field.size() >= ExamTagLayout::minDigestDigits
           && field.size() <= digestHex.size()
           && digestHex.substr (0, field.size()) == field;
}
} // namespace

std::string readExamTagField (const ExamTagBlock& block, std::size_t offset)
{
    std::string text;

    // Stops at a zero byte or at the block's end, so an unterminated field runs on into the next
    // one; from offset 97 at most 31 bytes are read.
    for (auto i = offset; i < block.size() && block[i] != 0; ++i)
        text += static_cast<char> (block[i]);

    return text;
}

bool examTagIdentifierFound (const ExamTagBlock& block) noexcept
{
    return block[0] == 'T' && block[1] == 'A' && block[2] == 'G';
}

std::string latin1ToUtf8 (std::string_view latin1)
{
    std::string utf8;
    utf8.reserve (latin1.size() * 2);

    for (auto c : latin1)
    {
        const auto byte = static_cast<unsigned char> (c);

        if (byte < 0x80)
        {
            utf8 += static_cast<char> (byte);
        }
        else
        {
            // Two-byte form for 0x80 to 0xff: 0xe9 becomes 0xc3 0xa9, since 0xc0|(0xe9>>6) is 0xc3
            // and 0x80|(0xe9&0x3f) is 0xa9.
            utf8 += static_cast<char> (0xc0 | (byte >> 6));
            utf8 += static_cast<char> (0x80 | (byte & 0x3f));
        }
    }

    return utf8;
}

std::string examTitleDigestHex (std::string_view titleLatin1)
{
    return Md5::toHex (Md5::of (examTitleDigestInput (latin1ToUtf8 (titleLatin1))));
}

ExamTagComparison compareExamTag (const ExamTagBlock& block, std::uint64_t fileSize, std::string_view headDigestHex)
{
    ExamTagComparison result;

    result.commentMatches = digestFieldMatches (readExamTagField (block, ExamTagLayout::commentOffset), headDigestHex);

    const auto title = readExamTagField (block, ExamTagLayout::titleOffset);
    result.artistMatches = digestFieldMatches (readExamTagField (block, ExamTagLayout::artistOffset), examTitleDigestHex (title));

    // The album may go on after the size, but not with another digit: else a file cut to a
    // tenth of its size, tag put back, would pass on the first digits of the size it was tagged with.
    const auto size = std::to_string (fileSize);
    const auto album = readExamTagField (block, ExamTagLayout::albumOffset);
    // With a size of 123456, an album of "123456" or "123456 bytes" passes, and "1234560" fails on
    // its seventh character.
    result.albumMatches = album.compare (0, size.size(), size) == 0
                          && (album.size() == size.size() || ! std::isdigit ((unsigned char) album[size.size()]));

    return result;
}

Md5::Digest digestHead (std::istream& stream, std::size_t limit)
{
    Md5 md5;
    char piece[ExamTagLayout::headPieceBytes];

    // A short read ends the loop: a partial read leaves the stream failed and a read of zero bytes
    // breaks out, so a 600-byte file is digested as 512 bytes then 88.
    while (limit > 0 && stream)
    {
        stream.read (piece, (std::streamsize) std::min (limit, sizeof (piece)));
        const auto got = static_cast<std::size_t> (stream.gcount());
        if (got == 0)
            break;

        md5.update (piece, got);
        limit -= got;
    }

    return md5.finish();
}

ExamTagCheck checkExamTagFile (std::string_view path)
{
    ExamTagCheck result;

    if (path.empty())
        return result;

    // Bytes as the host gives them; a fifo or device would block or never end, so only a
    // regular file (after links) is read.
    const auto file = std::filesystem::u8path (path.begin(), path.end());
    std::error_code error;
    if (! std::filesystem::is_regular_file (file, error))
        return result;

    std::ifstream stream (file, std::ios::binary);
    if (! stream.is_open())
        return result;

    // From here checked is true, so a file too short for a tag reports found and valid as false
    // rather than counting as an early stop.
    result.checked = true;

    auto size = std::filesystem::file_size (file, error);
    if (error)
        size = 0;

    if (size < ExamTagLayout::blockSize)
        return result;

    stream.seekg ((std::streamoff) (size - ExamTagLayout::blockSize));
    stream.read (reinterpret_cast<char*> (result.tagBuffer.data()), (std::streamsize) result.tagBuffer.size());

    if (stream.gcount() != (std::streamsize) result.tagBuffer.size())
    {
        // The file shrank under us: no tag to judge.
        result.tagBuffer.fill (0);
        return result;
    }

    result.tagFound = examTagIdentifierFound (result.tagBuffer);

    // clear() drops any flag left by the tail read, so the seek back to the start is not refused.
    stream.clear();
    stream.seekg (0);
    const auto headHex = Md5::toHex (digestHead (stream));

    result.tagValid = compareExamTag (result.tagBuffer, size, headHex).valid();
    return result;
}
