#pragma once

#include "exam/ExamTag.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/** The maker's side of the exam tag: writing a tag that the check accepts.

    Each text field is written with at most 29 characters and a zero byte after them, so that no
    field runs on into the next when it is read back: the title is cut to 29 bytes, the artist and
    comment hold the first 29 digits of their digests.

    The head digest covers the final file's first 1024 bytes, so the file must have at least 1024
    bytes before its tag: with fewer, the tag itself would fall inside the digested bytes and
    would have to hold a digest of itself. Exam audio files are always far longer, so shorter
    files are refused.
*/
namespace ExamTagWriter
{
constexpr std::size_t maxTextBytes = ExamTagLayout::textFieldLength - 1;

/** Bytes a file needs before its tag. */
constexpr std::uint64_t minContentBytes = ExamTagLayout::headBytes;

/** The tag block for a title (cut at a zero byte and to 29 bytes), the hexadecimal head digest
    and the size of the file once the tag is on it.
*/
ExamTagBlock makeTag (std::string_view title, std::string_view headDigestHex, std::uint64_t finalFileSize);

/** The default title: the file name without its extension, cut to 29 bytes. */
std::string defaultTitle (std::string_view path);

/** True when the block is a tag this tool wrote: "TAG", and an artist that is the start of the
    title's digest with the suffix (at least minDigestDigits of it). Only such a tag is
    replaced; any other trailing block is kept and the new tag goes after it.
*/
bool isToolTag (const ExamTagBlock& block);

enum class Status
{
    written,    ///< a tag was appended
    replaced,   ///< the tool's earlier tag was overwritten in place
    notAFile,   ///< missing, a folder or not a regular file
    unreadable, ///< could not be opened or read
    tooShort,   ///< fewer than 1024 bytes before the tag
    writeFailed ///< opening for writing or writing failed
};

struct Result
{
    Status status = Status::notAFile;
    std::string title;          ///< the title written
    std::uint64_t fileSize = 0; ///< the file's size with its tag
    std::uint64_t contentSize = 0;

    bool ok() const noexcept { return status == Status::written || status == Status::replaced; }
};

/** Puts a valid exam tag on the file at path, with the given title or the default one. A file
    that already ends in a tag written by this tool gets it replaced, so the size stays; any
    other file grows by 128 bytes. Nothing is written when the file is refused.
*/
Result tagFile (std::string_view path, const std::optional<std::string>& title = std::nullopt);
} // namespace ExamTagWriter
