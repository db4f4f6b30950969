/*
 * Parses a ZIP archive's end record, central directory and local headers through a caller-supplied
 * random-access reader, checking each against the others and against the file size. read works in
 * passes: it finds the end record in the file's last bytes, reads the whole directory at once and
 * walks its records, reads each entry's local header to place its data, then sorts entries by
 * position to reject overlaps. Each pass asks shouldStop once per entry. updateCrc32 is a separate
 * table-driven CRC that callers feed in pieces.
 */
#include "editor/web/ZipDirectory.h"

#include <algorithm>
#include <array>

namespace ZipDirectory
{
namespace
{
constexpr std::uint32_t endSignature = 0x06054b50;
constexpr std::uint32_t zip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t directorySignature = 0x02014b50;
constexpr std::uint32_t localSignature = 0x04034b50;

constexpr std::size_t endSize = 22, zip64LocatorSize = 20, directoryRecordSize = 46, localHeaderSize = 30;
constexpr std::size_t maxCommentSize = 0xFFFF;

// Little-endian reads, as ZIP stores every field; p must have 2 or 4 readable bytes.
std::uint16_t get16 (const unsigned char* p) noexcept { return (std::uint16_t) (p[0] | (p[1] << 8)); }

std::uint32_t get32 (const unsigned char* p) noexcept
{
    return (std::uint32_t) p[0] | ((std::uint32_t) p[1] << 8) | ((std::uint32_t) p[2] << 16) | ((std::uint32_t) p[3] << 24);
}

// An empty function means the caller never wants to stop.
bool stopRequested (const std::function<bool()>& shouldStop) { return shouldStop != nullptr && shouldStop(); }

// Discards any entries read so far; only the problem and badEntry are returned.
Contents withProblem (Problem problem, std::size_t badEntry = 0)
{
    Contents contents;
    contents.problem = problem;
    contents.badEntry = badEntry;
    return contents;
}
} // namespace

Contents read (std::uint64_t archiveSize, const ReadAt& readAt, const std::function<bool()>& shouldStop)
{
    // Too small to hold even an end record without a comment.
    if (archiveSize < endSize)
        return withProblem (Problem::notAnArchive);

    // The end record is the last thing in the file but for its comment of at most 64 KiB.
    const auto tailSize = (std::size_t) std::min<std::uint64_t> (archiveSize, endSize + maxCommentSize);
    // For a 1000-byte file, tailSize = min(1000, 22 + 65535) = 1000 and tailStart = 0, so the
    // whole file is read.
    const auto tailStart = archiveSize - tailSize;
    std::vector<unsigned char> tail (tailSize);
    if (! readAt (tailStart, tail.data(), tailSize))
        return withProblem (Problem::notAnArchive);

    // The last signature whose record and comment fit in the file.
    std::size_t end = tailSize - endSize + 1;
    bool found = false;
    // end starts one past the last possible record start, so the first decrement lands on tailSize
    // - 22; with tailSize 1000 the first candidate is 978, accepted only if its comment length is
    // 0.
    while (! found && end > 0)
    {
        --end;
        found = get32 (&tail[end]) == endSignature && end + endSize + get16 (&tail[end + 20]) <= tailSize;
    }

    if (! found)
        return withProblem (Problem::notAnArchive);

    const auto* record = &tail[end];
    // The end record's position in the whole file; the directory must end exactly here.
    const auto endOffset = tailStart + end;
    const std::uint16_t disk = get16 (record + 4), directoryDisk = get16 (record + 6);
    const std::uint16_t countOnDisk = get16 (record + 8), count = get16 (record + 10);
    const std::uint32_t directorySize = get32 (record + 12), directoryOffset = get32 (record + 16);

    // A ZIP64 archive keeps its true values elsewhere and marks these fields as all ones; its
    // locator stands just before the end record.
    bool hasZip64Locator = false;
    // A locator needs 20 bytes before the end record; a failed read just means no locator.
    if (endOffset >= zip64LocatorSize)
    {
        unsigned char locator[4];
        hasZip64Locator = readAt (endOffset - zip64LocatorSize, locator, sizeof (locator)) && get32 (locator) == zip64LocatorSignature;
    }

    // A field at its maximum counts as a ZIP64 marker, so at most 65 534 entries are accepted.
    if (hasZip64Locator || disk == 0xFFFF || directoryDisk == 0xFFFF || countOnDisk == 0xFFFF || count == 0xFFFF
        || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF)
        return withProblem (Problem::zip64);

    // Only single-disk archives pass: both disk numbers 0 and the per-disk count equal to the
    // total.
    if (disk != 0 || directoryDisk != 0 || countOnDisk != count)
        return withProblem (Problem::spansDisks);

    // Other mismatches fall through: count 0 with a nonzero size fails the final position check,
    // and a nonzero count with size 0 fails the first record's size check.
    if (count == 0 && directorySize == 0)
        return withProblem (Problem::empty);

    // The directory fills the bytes between the entries' data and the end record, exactly.
    if ((std::uint64_t) directoryOffset + directorySize != endOffset)
        return withProblem (Problem::damagedDirectory);

    // directorySize is at most endOffset, checked above, so this allocation is bounded by the file
    // size.
    std::vector<unsigned char> directory (directorySize);
    if (directorySize > 0 && ! readAt (directoryOffset, directory.data(), directorySize))
        return withProblem (Problem::damagedDirectory);

    Contents contents;
    contents.entries.reserve (count);

    std::size_t position = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (stopRequested (shouldStop))
            return withProblem (Problem::stopped);

        // The subtraction cannot wrap: position only ever advances by lengths already checked to
        // fit in directorySize.
        if (directorySize - position < directoryRecordSize || get32 (&directory[position]) != directorySignature)
            return withProblem (Problem::damagedDirectory);

        const auto* r = &directory[position];
        const std::size_t nameSize = get16 (r + 28), extraSize = get16 (r + 30), commentSize = get16 (r + 32);
        // Each of the three lengths is at most 65 535, so their sum cannot overflow.
        if (directorySize - position - directoryRecordSize < nameSize + extraSize + commentSize)
            return withProblem (Problem::damagedDirectory);

        Entry entry;
        entry.flags = get16 (r + 8);
        entry.method = get16 (r + 10);
        entry.dosTime = get16 (r + 12);
        entry.dosDate = get16 (r + 14);
        entry.crc = get32 (r + 16);
        entry.compressedSize = get32 (r + 20);
        entry.size = get32 (r + 24);
        entry.externalAttributes = get32 (r + 38);
        entry.headerOffset = get32 (r + 42);
        entry.name.assign (reinterpret_cast<const char*> (r + directoryRecordSize), nameSize);

        // The field at offset 34 is judged like the end record's disk numbers: all ones means
        // ZIP64, any other nonzero value another disk.
        if (entry.compressedSize == 0xFFFFFFFF || entry.size == 0xFFFFFFFF || entry.headerOffset == 0xFFFFFFFF || get16 (r + 34) == 0xFFFF)
            return withProblem (Problem::zip64);

        if (get16 (r + 34) != 0)
            return withProblem (Problem::spansDisks);

        contents.entries.push_back (std::move (entry));
        // The next record follows the fixed 46 bytes and the three variable fields.
        position += directoryRecordSize + nameSize + extraSize + commentSize;
    }

    // Records beyond the count (a count that wrapped past 65 535, say) or bytes that are no
    // record: either way the directory is not what its end record says.
    if (position != directorySize)
        return withProblem (Problem::damagedDirectory);

    // Each entry's data follows its own local header, all of it before the directory.
    std::vector<std::pair<std::uint64_t, std::size_t>> starts;
    starts.reserve (contents.entries.size());
    // Reused for every entry rather than allocated per name.
    std::string localName;

    for (std::size_t i = 0; i < contents.entries.size(); ++i)
    {
        if (stopRequested (shouldStop))
            return withProblem (Problem::stopped);

        auto& entry = contents.entries[i];
        std::array<unsigned char, localHeaderSize> header;
        // headerOffset comes straight from the directory and is below 0xFFFFFFFF, so the sum
        // cannot overflow and the bound is checked before reading.
        if (entry.headerOffset + localHeaderSize > directoryOffset || ! readAt (entry.headerOffset, header.data(), header.size())
            || get32 (header.data()) != localSignature)
        {
            contents.problem = Problem::damagedEntry;
            contents.badEntry = i;
            return contents;
        }

        const std::size_t nameSize = get16 (&header[26]), extraSize = get16 (&header[28]);
        // The local header's own name and extra lengths place the data; its extra length may
        // differ from the directory's.
        entry.dataOffset = entry.headerOffset + localHeaderSize + nameSize + extraSize;

        localName.resize (nameSize);
        // Only the local header's signature, name and two lengths are used; its sizes and CRC are
        // not compared with the directory's.
        const bool nameMatches = nameSize == entry.name.size() && entry.dataOffset <= directoryOffset
                                 && (nameSize == 0 || readAt (entry.headerOffset + localHeaderSize, localName.data(), nameSize))
                                 && localName == entry.name;

        // directoryOffset - dataOffset cannot wrap, since nameMatches already required dataOffset
        // <= directoryOffset and the test short-circuits.
        if (! nameMatches || entry.compressedSize > directoryOffset - entry.dataOffset)
        {
            contents.problem = Problem::damagedEntry;
            contents.badEntry = i;
            return contents;
        }

        // Keyed by header offset so the sort orders entries by position in the file; equal offsets
        // fall back to index order.
        starts.emplace_back (entry.headerOffset, i);
    }

    // Sorted by where they start, each entry must end before the next begins. Entries that
    // share data would let a small archive write its bytes over and over.
    std::sort (starts.begin(), starts.end());
    // With spans 0 to 100 and then one starting at 80, 80 < 100 gives overlappingEntries naming
    // the second.
    std::uint64_t previousEnd = 0;
    for (const auto& [start, index] : starts)
    {
        if (stopRequested (shouldStop))
            return withProblem (Problem::stopped);

        if (start < previousEnd)
        {
            contents.problem = Problem::overlappingEntries;
            contents.badEntry = index;
            return contents;
        }

        const auto& entry = contents.entries[index];
        // The span runs from the local header through the compressed data, so two records pointing
        // at one header always overlap.
        previousEnd = entry.dataOffset + entry.compressedSize;
    }

    // problem is still none here, with every entry's dataOffset filled in.
    return contents;
}

std::uint32_t updateCrc32 (std::uint32_t crc, const void* data, std::size_t size) noexcept
{
    // Built once on the first call; C++ initialises a static local only once, even across threads.
    static const auto table = []
    {
        std::array<std::uint32_t, 256> t {};
        for (std::uint32_t n = 0; n < 256; ++n)
        {
            auto c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();

    // Inverting on entry and exit lets a finished value be passed back in to continue; starting
    // from 0 makes the register begin with all bits set.
    crc = ~crc;
    // size is tested before it is decremented, so a size of 0 reads nothing.
    for (auto* p = static_cast<const unsigned char*> (data); size-- > 0; ++p)
        crc = table[(crc ^ *p) & 0xFF] ^ (crc >> 8);
    return ~crc;
}
} // namespace ZipDirectory
