// Feeds any bytes to the exam tag comparison as a 128-byte tag block, a file size and the file's
// head: the field reader must stay inside the block, a match must mean what it says, and a tag
// written for the same size and head must always pass.
#include "exam/ExamTag.h"
#include "exam/ExamTagWriter.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Layout of an input: 8 bytes of file size (little-endian), up to 128 bytes of tag block
    // (zero-padded), then the head bytes.
    std::uint64_t fileSize = 0;
    for (std::size_t i = 0; i < 8 && i < size; ++i)
        fileSize |= (std::uint64_t) data[i] << (8 * i);

    const auto* rest = size > 8 ? data + 8 : nullptr;
    const auto restSize = size > 8 ? size - 8 : 0;

    ExamTagBlock block {};
    const auto blockBytes = restSize < block.size() ? restSize : block.size();
    if (blockBytes > 0)
        std::memcpy (block.data(), rest, blockBytes);

    const auto* head = restSize > block.size() ? rest + block.size() : nullptr;
    const auto headSize = restSize > block.size() ? restSize - block.size() : 0;
    const auto headHex = Md5::toHex (Md5::of (head, headSize < ExamTagLayout::headBytes ? headSize : ExamTagLayout::headBytes));

    for (std::size_t offset = 0; offset < block.size(); ++offset)
        if (readExamTagField (block, offset).size() > block.size() - offset)
            std::abort();

    const auto comparison = compareExamTag (block, fileSize, headHex);
    const auto comment = readExamTagField (block, ExamTagLayout::commentOffset);
    const auto album = readExamTagField (block, ExamTagLayout::albumOffset);

    if (comparison.commentMatches && (comment.size() < ExamTagLayout::minDigestDigits || headHex.compare (0, comment.size(), comment) != 0))
        std::abort();

    const auto sizeText = std::to_string (fileSize);
    if (comparison.albumMatches
        && (album.compare (0, sizeText.size(), sizeText) != 0 || (album.size() > sizeText.size() && std::isdigit ((unsigned char) album[sizeText.size()]))))
        std::abort();

    // The tool's tag for this title, size and head passes and is recognised as the tool's.
    const auto title = readExamTagField (block, ExamTagLayout::titleOffset);
    const auto written = ExamTagWriter::makeTag (title, headHex, fileSize);
    if (! compareExamTag (written, fileSize, headHex).valid() || ! ExamTagWriter::isToolTag (written))
        std::abort();

    return 0;
}
