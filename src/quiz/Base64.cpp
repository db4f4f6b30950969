/*
 * Encodes bytes as Base64. Each full group of three bytes becomes four alphabet characters, taken
 * six bits at a time, and a tail of one or two bytes is zero-filled and padded with '='.
 */
#include "quiz/Base64.h"

#include <cstdint>

namespace lirn
{
std::string toBase64 (const std::string& bytes)
{
    return toBase64 (bytes.data(), bytes.size());
}

std::string toBase64 (const void* data, std::size_t size)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

    const auto* in = static_cast<const unsigned char*> (data);
    std::string out;
    // This is the exact output size: 4 bytes reserve (6 / 3) * 4 = 8.
    out.reserve ((size + 2) / 3 * 4);

    std::size_t i = 0;
    for (; i + 3 <= size; i += 3)
    {
        const std::uint32_t group = (std::uint32_t) in[i] << 16 | (std::uint32_t) in[i + 1] << 8 | in[i + 2];
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += alphabet[(group >> 6) & 63];
        out += alphabet[group & 63];
    }

    const std::size_t rest = size - i;
    // One byte "M" (0x4D) gives the group 0x4D0000 and the indices 19 and 16, so the output is
    // "TQ==".
    if (rest > 0)
    {
        std::uint32_t group = (std::uint32_t) in[i] << 16;
        if (rest == 2)
            group |= (std::uint32_t) in[i + 1] << 8;

        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += rest == 2 ? alphabet[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}
} // namespace lirn
