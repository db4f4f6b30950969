#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/** Reads the table of contents of a ZIP archive that came from the network, trusting none of it.

    The end record, the central directory and every entry's local header must agree with one
    another and with the file: the directory must hold exactly the records its end record counts
    and fill exactly the bytes it claims, and every entry's header and data must lie in the data
    part of the file without overlapping another entry's. ZIP64 archives and archives that span
    several disks are refused.

    All work is bounded by the archive's size: at most 65 534 entries, each read once.
*/
namespace ZipDirectory
{
struct Entry
{
    std::string name; // the stored bytes, not yet known to be text
    std::uint16_t flags = 0, method = 0, dosTime = 0, dosDate = 0;
    std::uint32_t crc = 0, externalAttributes = 0;
    std::uint64_t compressedSize = 0, size = 0;
    std::uint64_t headerOffset = 0; // of its local header
    std::uint64_t dataOffset = 0;   // of its (compressed) data, just after the local header

    bool isSymbolicLink() const noexcept { return ((externalAttributes >> 16) & 0xF000) == 0xA000; }
    bool isEncrypted() const noexcept { return (flags & 1) != 0; }
};

enum class Problem
{
    none,
    notAnArchive,       // no end record: not a ZIP archive at all
    empty,              // an archive without entries
    zip64,              // the end record or an entry needs the ZIP64 extension
    spansDisks,         // part of the archive is on another disk
    damagedDirectory,   // the directory disagrees with its end record or with itself
    damagedEntry,       // an entry's local header or data is missing or misplaced
    overlappingEntries, // two entries share bytes of the file
    stopped             // the caller asked to stop
};

struct Contents
{
    Problem problem = Problem::none;
    std::vector<Entry> entries;
    std::size_t badEntry = 0; // the entry a damagedEntry or overlappingEntries problem names
};

/** Reads `size` bytes at `offset` into `destination`; false when not all of them could be read. */
using ReadAt = std::function<bool (std::uint64_t offset, void* destination, std::size_t size)>;

/** Reads and checks the directory of an archive of archiveSize bytes. shouldStop is asked for
    every entry.
*/
Contents read (std::uint64_t archiveSize, const ReadAt& readAt, const std::function<bool()>& shouldStop = {});

/** Continues a CRC-32 (the ZIP one) over more bytes; start with 0. */
std::uint32_t updateCrc32 (std::uint32_t crc, const void* data, std::size_t size) noexcept;
} // namespace ZipDirectory
