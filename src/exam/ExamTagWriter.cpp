/*
 * Builds and writes exam tags that checkExamTagFile accepts. tagFile measures the file and reads
 * its last 128 bytes to learn whether isToolTag recognises them, then digests the first 1024
 * bytes. makeTag fills a block whose album holds the size the file will have with its tag, and the
 * block is written at contentSize. status is set ahead of each step that can fail, so an early
 * return reports the stage that stopped it.
 */
#include "exam/ExamTagWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace ExamTagWriter
{
namespace
{
void putText (ExamTagBlock& block, std::size_t offset, std::string_view text)
{
    // At most 29 bytes go in, so the 30th byte of each field stays zero; the 32-digit digests are
    // written as their first 29.
    const auto length = std::min (text.size(), maxTextBytes);
    std::copy (text.begin(), text.begin() + (std::ptrdiff_t) length, block.begin() + (std::ptrdiff_t) offset);
    // The rest of the field, at least one byte, is already zero.
}

std::string cutTitle (std::string_view title)
{
    // Cut at a zero byte first, because the reader stops there and the digest must be taken of the
    // same bytes it will see.
    title = title.substr (0, title.find ('\0'));
    return std::string (title.substr (0, maxTextBytes));
}

std::filesystem::path toPath (std::string_view path) { return std::filesystem::u8path (path.begin(), path.end()); }
} // namespace

ExamTagBlock makeTag (std::string_view title, std::string_view headDigestHex, std::uint64_t finalFileSize)
{
    ExamTagBlock block {};
    block[0] = 'T';
    block[1] = 'A';
    block[2] = 'G';

    const auto cut = cutTitle (title);
    putText (block, ExamTagLayout::titleOffset, cut);
    putText (block, ExamTagLayout::artistOffset, examTitleDigestHex (cut));
    putText (block, ExamTagLayout::albumOffset, std::to_string (finalFileSize));
    putText (block, ExamTagLayout::commentOffset, headDigestHex);
    block[ExamTagLayout::genreOffset] = 0xff; // ID3v1's "no genre"
    return block;
}

std::string defaultTitle (std::string_view path) { return cutTitle (toPath (path).stem().u8string()); }

bool isToolTag (const ExamTagBlock& block)
{
    if (! examTagIdentifierFound (block))
        return false;

    const auto artist = readExamTagField (block, ExamTagLayout::artistOffset);
    const auto expected = examTitleDigestHex (readExamTagField (block, ExamTagLayout::titleOffset));
    // The same prefix rule as the checker's artist test, applied to the title stored in the block.
    return artist.size() >= ExamTagLayout::minDigestDigits && expected.compare (0, artist.size(), artist) == 0;
}

Result tagFile (std::string_view path, const std::optional<std::string>& title)
{
    Result result;
    const auto file = toPath (path);

    std::error_code error;
    if (path.empty() || ! std::filesystem::is_regular_file (file, error))
        return result;

    const auto size = std::filesystem::file_size (file, error);
    // From here until the write, every failure reports unreadable unless tooShort is set.
    result.status = Status::unreadable;
    if (error)
        return result;

    std::ifstream in (file, std::ios::binary);
    if (! in.is_open())
        return result;

    bool replacing = false;
    if (size >= ExamTagLayout::blockSize)
    {
        ExamTagBlock last {};
        in.seekg ((std::streamoff) (size - ExamTagLayout::blockSize));
        if (! in.read (reinterpret_cast<char*> (last.data()), (std::streamsize) last.size()))
            return result;
        replacing = isToolTag (last);
    }

    // A 50000-byte file that ends in a tool tag has contentSize 49872 and keeps its size. Without
    // one, contentSize is 50000 and the file becomes 50128 bytes.
    result.contentSize = replacing ? size - ExamTagLayout::blockSize : size;
    if (result.contentSize < minContentBytes)
    {
        result.status = Status::tooShort;
        return result;
    }

    in.clear();
    in.seekg (0);
    const auto headHex = Md5::toHex (digestHead (in, ExamTagLayout::headBytes));
    // contentSize is at least 1024, so the head read never reaches the end of the file; a failed
    // stream here means a read error.
    if (! in)
        return result;
    in.close();

    result.title = cutTitle (title.has_value() ? *title : defaultTitle (path));
    // The album records this final size, which is the size the checker will measure once the tag
    // is in place.
    result.fileSize = result.contentSize + ExamTagLayout::blockSize;
    const auto block = makeTag (result.title, headHex, result.fileSize);

    // Written in place: either over the old tag or just past the end. Nothing before the tag is
    // touched, so a failure cannot damage the audio.
    std::fstream out (file, std::ios::in | std::ios::out | std::ios::binary);
    result.status = Status::writeFailed;
    if (! out.is_open())
        return result;

    out.seekp ((std::streamoff) result.contentSize);
    out.write (reinterpret_cast<const char*> (block.data()), (std::streamsize) block.size());
    out.flush();
    if (! out)
        return result;

    out.close();
    // close() flushes again and can fail on its own, so the stream is tested once more after it.
    if (out.fail())
        return result;

    result.status = replacing ? Status::replaced : Status::written;
    return result;
}
} // namespace ExamTagWriter
