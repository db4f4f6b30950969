/*
 * Computes MD5 in pieces. update() gathers bytes in a 64-byte buffer, hands each full block to
 * transform() to mix it into the four state words, and counts every byte in totalBytes. finish()
 * feeds the padding and the bit length through update() itself, reads the digest out of state,
 * then calls reset() so that the object can take a new message.
 */
#include "exam/Md5.h"

#include <algorithm>
#include <cstring>

namespace
{
// Per-round shift amounts and the sine-derived constants of RFC 1321, section 3.4.
constexpr std::uint32_t shifts[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 5, 9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21
};

constexpr std::uint32_t sines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1, 0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391
};

// n must lie between 1 and 31, since a shift by 32 is undefined; shifts supplies only such values.
constexpr std::uint32_t rotateLeft (std::uint32_t x, std::uint32_t n) noexcept { return (x << n) | (x >> (32u - n)); }

std::uint32_t readLittleEndian (const std::uint8_t* p) noexcept
{
    // MD5 reads its 32-bit words little-endian whatever the platform's byte order, so they are
    // assembled byte by byte.
    return (std::uint32_t) p[0] | ((std::uint32_t) p[1] << 8) | ((std::uint32_t) p[2] << 16) | ((std::uint32_t) p[3] << 24);
}
} // namespace

void Md5::reset() noexcept
{
    state = { 0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u };
    totalBytes = 0;
    buffered = 0;
}

void Md5::transform (const std::uint8_t* block) noexcept
{
    std::uint32_t words[16];
    for (int i = 0; i < 16; ++i)
        words[i] = readLittleEndian (block + 4 * i);

    auto a = state[0], b = state[1], c = state[2], d = state[3];

    for (int i = 0; i < 64; ++i)
    {
        std::uint32_t f;
        int g;

        // The four 16-step rounds differ in their mixing function and in which message word g each
        // step takes; at i = 17, g is (5*17+1)%16 = 6.
        if (i < 16)
        {
            f = (b & c) | (~b & d);
            g = i;
        }
        else if (i < 32)
        {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        }
        else if (i < 48)
        {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        }
        else
        {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }

        const auto rotated = rotateLeft (a + f + sines[i] + words[g], shifts[i]);
        // The four words rotate one place each step, and only b takes the new value.
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }

    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void Md5::update (const void* data, std::size_t size) noexcept
{
    if (size == 0)
        return;

    auto* bytes = static_cast<const std::uint8_t*> (data);
    totalBytes += size;

    // A partly filled buffer is topped up first; when the input cannot fill it, nothing is
    // transformed yet.
    if (buffered > 0)
    {
        const auto take = std::min (size, buffer.size() - buffered);
        std::memcpy (buffer.data() + buffered, bytes, take);
        buffered += take;
        bytes += take;
        size -= take;

        if (buffered < buffer.size())
            return;

        transform (buffer.data());
        buffered = 0;
    }

    // Whole blocks are then transformed straight from the input, and a tail of under 64 bytes is
    // kept. With 60 bytes buffered, an update of 10 bytes completes a block with 4 and leaves 6
    // buffered.
    for (; size >= buffer.size(); bytes += buffer.size(), size -= buffer.size())
        transform (bytes);

    std::memcpy (buffer.data(), bytes, size);
    buffered = size;
}

Md5::Digest Md5::finish() noexcept
{
    // Taken before padding, because the padding and length also pass through update() and raise
    // totalBytes.
    const auto bitLength = totalBytes * 8u;

    // A one bit, zeros up to 56 bytes modulo 64, then the length in bits, little-endian.
    static const std::uint8_t padding[64] = { 0x80 };
    // With 10 bytes buffered, 46 padding bytes reach 56 and the 8 length bytes fill the block.
    // With 60 bytes buffered, 60 bytes reach 120, which makes two blocks. The largest amount, 64,
    // is the padding array's size.
    const auto padBytes = buffered < 56 ? 56 - buffered : 120 - buffered;
    update (padding, padBytes);

    std::uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = (std::uint8_t) (bitLength >> (8 * i));
    update (length, sizeof (length));

    Digest digest;
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t k = 0; k < 4; ++k)
            digest[4 * i + k] = (std::uint8_t) (state[i] >> (8 * k));

    reset();
    return digest;
}

Md5::Digest Md5::of (const void* data, std::size_t size) noexcept
{
    Md5 md5;
    md5.update (data, size);
    return md5.finish();
}

std::string Md5::toHex (const Digest& digest)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve (2 * digest.size());

    for (auto byte : digest)
    {
        // High nibble first: 0x3f gives "3f".
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0f];
    }

    return hex;
}
