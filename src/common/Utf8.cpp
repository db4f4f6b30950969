/*
 * Checks UTF-8 one sequence at a time: the lead byte fixes the length, each continuation byte is
 * checked and decoded, and the decoded value is tested against its range.
 */
#include "common/Utf8.h"

namespace lirn
{
bool isValidUtf8 (std::string_view bytes) noexcept
{
    for (std::size_t i = 0; i < bytes.size();)
    {
        const auto lead = (unsigned char) bytes[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The lead byte gives the length, and the length the smallest code point it may carry.
        if (lead < 0xC0 || lead >= 0xF8)
            return false;

        const std::size_t length = lead >= 0xF0 ? 4 : (lead >= 0xE0 ? 3 : 2);
        static constexpr char32_t least[] = { 0, 0, 0x80, 0x800, 0x10000 };
        // Keeps the lead byte's payload bits. For the 3-byte lead 0xE2, 0x7F >> 3 is 0x0F, which
        // leaves 0x2.
        char32_t c = lead & (0x7Fu >> length);

        if (bytes.size() - i < length)
            return false;

        for (std::size_t k = 1; k < length; ++k)
        {
            const auto next = (unsigned char) bytes[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3Fu);
        }

        // For example, C0 80 decodes to 0, which is below least[2] of 0x80, so this overlong NUL
        // is rejected.
        if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;

        i += length;
    }

    return true;
}
} // namespace lirn
