#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/** The MD5 message digest (RFC 1321). Exam tags carry MD5 digests in hexadecimal, so the check
    and the tagging tool need exactly this function and nothing stronger.

    Incremental: feed the message in pieces of any size with update(), then call finish() once.
*/
class Md5
{
public:
    using Digest = std::array<std::uint8_t, 16>;

    Md5() noexcept { reset(); }

    /** Starts a new message. */
    void reset() noexcept;

    void update (const void* data, std::size_t size) noexcept;
    void update (std::string_view text) noexcept { update (text.data(), text.size()); }

    /** Pads the message, returns its digest and starts a new message. */
    Digest finish() noexcept;

    /** The digest of one whole block of bytes. */
    static Digest of (const void* data, std::size_t size) noexcept;
    static Digest of (std::string_view text) noexcept { return of (text.data(), text.size()); }

    /** 32 lower-case hexadecimal digits, no separators. */
    static std::string toHex (const Digest& digest);

private:
    void transform (const std::uint8_t* block) noexcept;

    std::array<std::uint32_t, 4> state {};
    std::uint64_t totalBytes = 0;
    std::array<std::uint8_t, 64> buffer {};
    std::size_t buffered = 0;
};
