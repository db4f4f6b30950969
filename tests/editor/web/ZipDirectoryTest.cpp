/*
 * Checks ZipDirectory::read on archives that RawZip assembles byte by byte, so each header field
 * can hold exactly the wrong value a case needs. readBytes gives the reader three things: the
 * archive's total size, a callback that copies any requested range out of a string, and an
 * optional stop predicate. One test reads a sound archive and checks each entry's name, sizes,
 * CRC, data offset and link flag. The others build broken archives and expect a named Problem,
 * plus the index of the offending entry where one is reported, printed through problemName instead
 * of as enum numbers.
 */
#include "editor/web/ZipDirectory.h"
#include "editor/web/RawZip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace
{
using lirntest::archiveWithAnEntryInsideAnother;
using lirntest::RawZip;
using ZipDirectory::Problem;

// The reader asks for ranges by absolute offset, and the callback returns false for any range that
// does not lie wholly inside the string. A field pointing past the end therefore reaches the
// reader as a failed read rather than as a copy out of bounds.
ZipDirectory::Contents readBytes (const std::string& archive, const std::function<bool()>& shouldStop = {})
{
    return ZipDirectory::read (
        archive.size(), [&archive] (std::uint64_t offset, void* destination, std::size_t size)
        {
                                   // Testing offset first keeps archive.size() - offset from
                                   // wrapping, and comparing against the remaining length avoids
                                   // overflowing offset + size: a 100-byte archive refuses offset
                                   // 98, size 4, because 4 > 2.
                                   if (offset > archive.size() || size > archive.size() - offset)
                                       return false;
                                   std::memcpy (destination, archive.data() + offset, size);
                                   return true; },
        shouldStop);
}

const char* problemName (Problem p)
{
    switch (p)
    {
        case Problem::none:
            return "none";
        case Problem::notAnArchive:
            return "notAnArchive";
        case Problem::empty:
            return "empty";
        case Problem::zip64:
            return "zip64";
        case Problem::spansDisks:
            return "spansDisks";
        case Problem::damagedDirectory:
            return "damagedDirectory";
        case Problem::damagedEntry:
            return "damagedEntry";
        case Problem::overlappingEntries:
            return "overlappingEntries";
        case Problem::stopped:
            return "stopped";
    }
    return "?";
}

// Three stored entries, indices 0 to 2: a folder with no data, then files of 5 and 6 bytes; each
// damaged case below changes one field of this archive.
RawZip threeEntries()
{
    RawZip zip;
    zip.addStored ("LIRN/", "");
    zip.addStored ("LIRN/a.txt", "alpha");
    zip.addStored ("LIRN/b.txt", "bravo!");
    return zip;
}

TEST (ZipDirectory, ReadsEveryEntryWithWhereItsDataLies)
{
    auto zip = threeEntries();
    // The upper 16 bits of the external attributes carry a Unix mode, and 0xA1FF has the
    // symbolic-link file type 0xA000. So entry 2 must report isSymbolicLink while entry 1 does
    // not.
    zip.records[2].externalAttributes = 0xA1FF0000; // a link
    // The comment holds a copy of the end record's signature, so the reader must find the real end
    // record and not stop at the bytes inside the comment.
    const auto archive = zip.finish (RawZip::End().withComment ("a comment that holds PK\x05\x06 too"));

    const auto contents = readBytes (archive);
    ASSERT_EQ (contents.problem, Problem::none) << problemName (contents.problem);
    ASSERT_EQ (contents.entries.size(), 3u);

    const auto& b = contents.entries[2];
    EXPECT_EQ (b.name, "LIRN/b.txt");
    EXPECT_EQ (b.size, 6u);
    EXPECT_EQ (b.compressedSize, 6u);
    EXPECT_EQ (b.crc, lirntest::zipCrc32 ("bravo!"));
    // For a stored entry the data starts at dataOffset, past the local header and its name, and
    // spans exactly size bytes.
    EXPECT_EQ (archive.substr ((size_t) b.dataOffset, 6), "bravo!");
    EXPECT_TRUE (b.isSymbolicLink());
    EXPECT_FALSE (contents.entries[1].isSymbolicLink());
    EXPECT_EQ (archive.substr ((size_t) contents.entries[1].dataOffset, 5), "alpha");
}

// Every way the directory can disagree with itself, with the entries or with the file is
// refused, and said as what it is.
TEST (ZipDirectory, ADirectoryThatDoesNotMatchWhatIsReadIsRefused)
{
    const auto good = threeEntries();
    const auto goodArchive = good.finish();
    const auto directoryOffset = (long long) good.bytes.size();
    // The directory lies between the entries' bytes and the 22-byte end record that follows it
    // when no comment is given; the cases below nudge these two values by a few bytes.
    const auto directorySize = (long long) (goodArchive.size() - 22 - good.bytes.size());

    // Each change works on a fresh copy of the good archive, so every case differs from it only in
    // the field it names.
    auto with = [&good] (const std::function<void (RawZip&)>& change, const RawZip::End& end = RawZip::End())
    {
        auto zip = good;
        change (zip);
        return zip.finish (end);
    };
    const auto unchanged = [] (RawZip&) {};

    struct Case
    {
        const char* what;
        std::string archive;
        Problem expected;
        std::size_t badEntry = 0;
    };

    // 0xFFFF and 0xFFFFFFFF are the values the ZIP format stores when the real count, size or
    // offset sits in a ZIP64 record, so each must be refused as zip64 rather than read as a
    // number.
    const Case cases[] = {
        { "no bytes", "", Problem::notAnArchive },
        { "a text", "Not found\n", Problem::notAnArchive },
        { "a local header only", goodArchive.substr (0, 40), Problem::notAnArchive },
        { "the end record cut short", goodArchive.substr (0, goodArchive.size() - 1), Problem::notAnArchive },
        { "no entries", RawZip().finish(), Problem::empty },
        { "a ZIP64 locator", with (unchanged, RawZip::End().withZip64()), Problem::zip64 },
        { "a count of 0xFFFF", with (unchanged, RawZip::End().withCount (0xFFFF)), Problem::zip64 },
        { "a directory size of 0xFFFFFFFF", with (unchanged, RawZip::End().withDirectorySize (0xFFFFFFFF)), Problem::zip64 },
        { "a directory offset of 0xFFFFFFFF", with (unchanged, RawZip::End().withDirectoryOffset (0xFFFFFFFF)), Problem::zip64 },
        { "an entry size of 0xFFFFFFFF", with ([] (RawZip& z)
                                               { z.records[1].size = 0xFFFFFFFF; }),
          Problem::zip64 },
        { "an entry offset of 0xFFFFFFFF", with ([] (RawZip& z)
                                                 { z.records[1].headerOffset = 0xFFFFFFFF; }),
          Problem::zip64 },
        { "a count one short", with (unchanged, RawZip::End().withCount (2)), Problem::damagedDirectory },
        { "a count one over", with (unchanged, RawZip::End().withCount (4)), Problem::damagedDirectory },
        { "a directory size one short", with (unchanged, RawZip::End().withDirectorySize (directorySize - 1)), Problem::damagedDirectory },
        { "a directory offset four late", with (unchanged, RawZip::End().withDirectoryOffset (directoryOffset + 4)), Problem::damagedDirectory },
        { "bytes between the directory and its end", with (unchanged, RawZip::End().withGap ("PK")), Problem::damagedDirectory },
        { "an entry header past the directory", with ([] (RawZip& z)
                                                      { z.records[1].headerOffset = 100000; }),
          Problem::damagedEntry,
          1 },
        { "an entry offset that misses its header", with ([] (RawZip& z)
                                                          { z.records[1].headerOffset += 1; }),
          Problem::damagedEntry,
          1 },
        { "data running into the directory", with ([] (RawZip& z)
                                                   { z.records[2].compressedSize += 1; }),
          Problem::damagedEntry,
          2 },
        { "another name in the local header", with ([] (RawZip& z)
                                                    { z.records[1].name = "LIRN/x.txt"; }),
          Problem::damagedEntry,
          1 },
        { "two records of one entry", with ([] (RawZip& z)
                                            { z.records.push_back (z.records[1]);
                                              // The copy of entry 1, appended as entry 3, points
                                              // at the same header and data, so the later record
                                              // of the pair, index 3, is the one blamed.
                                              z.records.back().name = "LIRN/a.txt"; }),
          Problem::overlappingEntries,
          3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto contents = readBytes (c.archive);
        EXPECT_EQ (problemName (contents.problem), std::string (problemName (c.expected)));
        if (c.expected == Problem::damagedEntry || c.expected == Problem::overlappingEntries)
        {
            EXPECT_EQ (contents.badEntry, c.badEntry);
        }
    }
}

// One entry's header and data stored inside another's data: each has honest sizes and CRCs,
// and the archive would write the same bytes twice.
TEST (ZipDirectory, AnEntryInsideAnothersDataIsRefused)
{
    const auto contents = readBytes (archiveWithAnEntryInsideAnother());
    EXPECT_EQ (problemName (contents.problem), std::string ("overlappingEntries"));
    EXPECT_EQ (contents.badEntry, 1u);
}

// Entries that share a single byte, the first one's last byte of data being the next one's first
// byte of header, are refused; the same two entries side by side are not.
TEST (ZipDirectory, EntriesThatShareOneByteAreRefused)
{
    for (const bool shareOne : { false, true })
    {
        SCOPED_TRACE (shareOne ? "one byte shared" : "side by side");
        RawZip zip, next;
        zip.addStored ("LIRN/a.txt", "alphaP"); // "P" as the next header begins
        next.addStored ("LIRN/b.txt", "bravo");
        // Dropping the trailing "P" lets the next local header, whose signature begins with "P",
        // supply that byte. Entry 0 still claims 6 bytes and its CRC still holds, but its last
        // byte is now the first byte of entry 1's header.
        if (shareOne)
            zip.bytes.pop_back();

        zip.records.push_back (next.records[0]);
        // Entry 1's record comes from next, where its header sat at offset 0, so its offset moves
        // to where next's bytes are appended.
        zip.records.back().headerOffset = (std::uint32_t) zip.bytes.size();
        zip.bytes += next.bytes;

        const auto contents = readBytes (zip.finish());
        EXPECT_EQ (problemName (contents.problem), std::string (shareOne ? "overlappingEntries" : "none"));
        // With no problem, badEntry stays at 0; with the overlap, entry 1, whose header holds the
        // shared byte, is blamed.
        EXPECT_EQ (contents.badEntry, shareOne ? 1u : 0u);
    }
}

// The reading of a large directory hears a stop request.
TEST (ZipDirectory, AStopRequestEndsTheReading)
{
    RawZip zip;
    for (int i = 0; i < 1000; ++i)
        zip.addStored ("f" + std::to_string (i), "x");
    const auto archive = zip.finish();

    int asked = 0;
    // The predicate answers yes on its 501st call. asked ending at 501 shows the reader stopped at
    // that answer and never asked again, well before 1000 entries could be read.
    const auto contents = readBytes (archive, [&asked]
                                     { return ++asked > 500; });
    EXPECT_EQ (problemName (contents.problem), std::string ("stopped"));
    EXPECT_EQ (asked, 501);
}
} // namespace
