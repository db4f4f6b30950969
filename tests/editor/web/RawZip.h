#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lirntest
{
/** The ZIP CRC-32 of some bytes, computed bit by bit (apart from the code under test). */
inline std::uint32_t zipCrc32 (std::string_view bytes)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char c : bytes)
    {
        crc ^= (unsigned char) c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

/** Builds a ZIP archive byte by byte, so that a test can make what no archiver would: records
    that share data, counts that wrapped, names that are no text. Entries are written first,
    then the directory from `records`, which a test may change or extend before finish().
*/
struct RawZip
{
    struct Record
    {
        std::string name;
        std::uint16_t flags = 0x0800, method = 0;
        std::uint32_t crc = 0, compressedSize = 0, size = 0, externalAttributes = 0, headerOffset = 0;
    };

    /** What the end record says; by default the truth. */
    struct End
    {
        long long count = -1, directorySize = -1, directoryOffset = -1;
        bool zip64 = false; // a ZIP64 end record and locator before it, with the true values
        std::string comment;
        std::string gap; // bytes between the directory and the end records

        End& withCount (long long n)
        {
            count = n;
            return *this;
        }
        End& withDirectorySize (long long n)
        {
            directorySize = n;
            return *this;
        }
        End& withDirectoryOffset (long long n)
        {
            directoryOffset = n;
            return *this;
        }
        End& withZip64()
        {
            zip64 = true;
            return *this;
        }
        End& withComment (std::string text)
        {
            comment = std::move (text);
            return *this;
        }
        End& withGap (std::string bytes)
        {
            gap = std::move (bytes);
            return *this;
        }
    };

    std::string bytes; // local headers and data
    std::vector<Record> records;

    static void put16 (std::string& out, std::uint32_t v)
    {
        out += (char) (v & 0xFF);
        out += (char) ((v >> 8) & 0xFF);
    }

    static void put32 (std::string& out, std::uint32_t v)
    {
        put16 (out, v & 0xFFFF);
        put16 (out, v >> 16);
    }

    static void put64 (std::string& out, std::uint64_t v)
    {
        put32 (out, (std::uint32_t) v);
        put32 (out, (std::uint32_t) (v >> 32));
    }

    /** A local header for the record as it stands, at the end of `bytes`. */
    static std::string localHeader (const Record& r)
    {
        std::string h;
        put32 (h, 0x04034b50);
        put16 (h, 20);
        put16 (h, r.flags);
        put16 (h, r.method);
        put16 (h, 0);      // time
        put16 (h, 0x5A21); // 2025-01-01
        put32 (h, r.crc);
        put32 (h, r.compressedSize);
        put32 (h, r.size);
        put16 (h, (std::uint32_t) r.name.size());
        put16 (h, 0);
        return h + r.name;
    }

    /** Adds an entry whose data is `stored` as it stands: its own bytes (method 0) or, with
        method 8, the deflated form of `content`.
    */
    Record& add (const std::string& name, std::string_view content, std::string_view stored, std::uint16_t method)
    {
        Record r;
        r.name = name;
        r.method = method;
        r.crc = zipCrc32 (content);
        r.size = (std::uint32_t) content.size();
        r.compressedSize = (std::uint32_t) stored.size();
        r.headerOffset = (std::uint32_t) bytes.size();
        bytes += localHeader (r);
        bytes.append (stored.data(), stored.size());
        records.push_back (r);
        return records.back();
    }

    Record& addStored (const std::string& name, std::string_view content) { return add (name, content, content, 0); }

    /** The whole archive: the entries, the directory and the end record. */
    std::string finish() const { return finish (End()); }

    std::string finish (const End& end) const
    {
        std::string out = bytes;
        const auto directoryOffset = out.size();
        for (const auto& r : records)
        {
            put32 (out, 0x02014b50);
            put16 (out, 0x0314); // made by: Unix
            put16 (out, 20);
            put16 (out, r.flags);
            put16 (out, r.method);
            put16 (out, 0);
            put16 (out, 0x5A21);
            put32 (out, r.crc);
            put32 (out, r.compressedSize);
            put32 (out, r.size);
            put16 (out, (std::uint32_t) r.name.size());
            put16 (out, 0); // extra
            put16 (out, 0); // comment
            put16 (out, 0); // disk
            put16 (out, 0); // internal attributes
            put32 (out, r.externalAttributes);
            put32 (out, r.headerOffset);
            out += r.name;
        }

        const auto directorySize = out.size() - directoryOffset;
        out += end.gap;
        const auto count = end.count >= 0 ? (std::uint64_t) end.count : records.size();

        if (end.zip64)
        {
            const auto recordOffset = out.size();
            put32 (out, 0x06064b50);
            put64 (out, 44);
            put16 (out, 45);
            put16 (out, 45);
            put32 (out, 0);
            put32 (out, 0);
            put64 (out, records.size());
            put64 (out, records.size());
            put64 (out, directorySize);
            put64 (out, directoryOffset);

            put32 (out, 0x07064b50);
            put32 (out, 0);
            put64 (out, recordOffset);
            put32 (out, 1);
        }

        put32 (out, 0x06054b50);
        put16 (out, 0);
        put16 (out, 0);
        put16 (out, (std::uint32_t) count & 0xFFFF);
        put16 (out, (std::uint32_t) count & 0xFFFF);
        put32 (out, (std::uint32_t) (end.directorySize >= 0 ? (std::uint64_t) end.directorySize : directorySize));
        put32 (out, (std::uint32_t) (end.directoryOffset >= 0 ? (std::uint64_t) end.directoryOffset : directoryOffset));
        put16 (out, (std::uint32_t) end.comment.size());
        return out + end.comment;
    }
};

/** An archive whose second entry, "LIRN/inner.bin", lies inside the data of its first,
    "LIRN/outer.bin": each with honest sizes and CRC, so only the overlap gives it away.
*/
inline std::string archiveWithAnEntryInsideAnother()
{
    RawZip inner;
    inner.addStored ("LIRN/inner.bin", std::string (1000, 'i'));

    RawZip zip;
    zip.addStored ("LIRN/outer.bin", inner.bytes);
    zip.records.push_back (inner.records[0]);
    zip.records.back().headerOffset = (std::uint32_t) (30 + zip.records[0].name.size());
    return zip.finish();
}
} // namespace lirntest
