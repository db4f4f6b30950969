#pragma once

#include "exam/Md5.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

/** The exam tag: the last 128 bytes of an exam audio file, laid out like an ID3v1 tag.

    | offset | length | field      | content                                                  |
    |--------|--------|------------|----------------------------------------------------------|
    | 0      | 3      | identifier | "TAG"                                                    |
    | 3      | 30     | title      | any text; the basis of the title digest                  |
    | 33     | 30     | artist     | first digits of the title digest, lower-case hexadecimal |
    | 63     | 30     | album      | the file size in bytes, in decimal                       |
    | 93     | 4      | year       | not used                                                 |
    | 97     | 30     | comment    | first digits of the head digest, lower-case hexadecimal  |
    | 127    | 1      | genre      | not used                                                 |

    Text fields are read from their offset up to the first zero byte and never past the end of
    the block, one byte per character (ISO 8859-1); a field without a zero byte runs on into the
    next one.
*/
namespace ExamTagLayout
{
constexpr std::size_t blockSize = 128;
constexpr std::size_t identifierOffset = 0;
constexpr std::size_t titleOffset = 3;
constexpr std::size_t artistOffset = 33;
constexpr std::size_t albumOffset = 63;
constexpr std::size_t yearOffset = 93;
constexpr std::size_t commentOffset = 97;
constexpr std::size_t genreOffset = 127;
constexpr std::size_t textFieldLength = 30;

/** How many of the file's first bytes the head digest covers. */
constexpr std::size_t headBytes = 1024;

/** Largest piece the head is read in. */
constexpr std::size_t headPieceBytes = 512;

/** Fewest digest digits a comment or artist field must hold to count. An empty field would match
    any digest, so a student could pass the check by blanking the fields; eight digits leave one
    chance in four billion of matching by accident.
*/
constexpr std::size_t minDigestDigits = 8;
} // namespace ExamTagLayout

using ExamTagBlock = std::array<std::uint8_t, ExamTagLayout::blockSize>;

/** The text of the field at offset: its bytes up to the first zero byte or the block's end. */
std::string readExamTagField (const ExamTagBlock& block, std::size_t offset);

/** True when the block starts with "TAG". */
bool examTagIdentifierFound (const ExamTagBlock& block) noexcept;

/** Each byte read as an ISO 8859-1 character, written as UTF-8. */
std::string latin1ToUtf8 (std::string_view latin1);

/** The 32 hexadecimal digits of the title digest of a title as read from a tag (ISO 8859-1):
    MD5 of its UTF-8 bytes followed by the suffix pieces.
*/
std::string examTitleDigestHex (std::string_view titleLatin1);

/** The three comparisons of the check, each on its own. */
struct ExamTagComparison
{
    bool commentMatches = false; ///< the comment is the start of the head digest
    bool artistMatches = false;  ///< the artist is the start of the title digest
    bool albumMatches = false;   ///< the album starts with the file size, and no digit follows it in decimal

    bool valid() const noexcept { return commentMatches && artistMatches && albumMatches; }
};

/** Compares a tag block with the file it came from, given as its size and the hexadecimal digest
    of its first 1024 bytes (all of it when shorter). A digest field matches when it holds at
    least minDigestDigits characters and the digest starts with them.
*/
ExamTagComparison compareExamTag (const ExamTagBlock& block, std::uint64_t fileSize, std::string_view headDigestHex);

/** What one check of a file found. */
struct ExamTagCheck
{
    /** False when the check stopped early (no path, nothing there, not a regular file, not
        openable): then the other members mean nothing and the caller keeps what it had.
    */
    bool checked = false;
    bool tagFound = false;
    bool tagValid = false;
    ExamTagBlock tagBuffer {}; ///< the last 128 bytes; all zero when the file is shorter
};

/** Reads the file at path (bytes as the host gives them, UTF-8 on every platform here) and checks
    its exam tag. Reads at most the last 128 and the first 1024 bytes. A file shorter than 128
    bytes, or whose size cannot be read, has no tag (found and valid both false).
*/
ExamTagCheck checkExamTagFile (std::string_view path);

/** The MD5 digest of the stream's first `limit` bytes from its current position (fewer when it
    ends first), read in pieces of at most 512 bytes.
*/
Md5::Digest digestHead (std::istream& stream, std::size_t limit = ExamTagLayout::headBytes);
