/*
 * Builds and checks the 8-byte frame header (magic word, then body length, each written
 * little-endian) and supplies the bounded copy step that LinkFrameDecoder::feed uses to fill its
 * header and body buffers.
 */
#include "engine/link/LinkFraming.h"

#include <algorithm>
#include <cstring>

namespace
{
void writeLittleEndian (unsigned char* dest, std::uint32_t value) noexcept
{
    for (int i = 0; i < 4; ++i)
        dest[i] = static_cast<unsigned char> ((value >> (8 * i)) & 0xffu);
}

std::uint32_t readLittleEndian (const unsigned char* source) noexcept
{
    std::uint32_t value = 0;
    // Reads from the last byte down so that byte 0 ends lowest: bytes 01 02 03 04 give 0x04030201.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | source[i];
    return value;
}
} // namespace

std::array<unsigned char, kLinkFrameHeaderSize> makeLinkFrameHeader (std::uint32_t bodySize) noexcept
{
    std::array<unsigned char, kLinkFrameHeaderSize> header {};
    writeLittleEndian (header.data(), kLinkFrameMagic);
    writeLittleEndian (header.data() + 4, bodySize);
    return header;
}

LinkFrameHeaderCheck checkLinkFrameHeader (const unsigned char* header, std::size_t& bodySize) noexcept
{
    if (readLittleEndian (header) != kLinkFrameMagic)
        return LinkFrameHeaderCheck::wrongMagic;

    const auto announced = readLittleEndian (header + 4);
    // Refusing before bodySize is written leaves the caller's value unchanged on failure.
    if (announced > kLinkTextMaxLength)
        return LinkFrameHeaderCheck::tooLong;

    bodySize = announced;
    return LinkFrameHeaderCheck::ok;
}

std::size_t LinkFrameDecoder::take (unsigned char* dest, std::size_t wanted, const unsigned char*& source, std::size_t& available) noexcept
{
    // Copies only what has arrived, so a header or body split across reads fills over several
    // calls.
    const auto n = std::min (wanted, available);
    std::memcpy (dest, source, n);
    source += n;
    available -= n;
    return n;
}
