#pragma once

#include "engine/link/LinkMessage.h"

#include <array>
#include <cstddef>
#include <cstdint>

/** How a link message travels on a socket: an 8-byte header, the magic number and then the body's
    length, both 32-bit little-endian words, followed by the body. It is the framing of the
    framework's inter-process connection with its default magic number, so instances and tools
    built on that class still talk to us.
*/
constexpr std::uint32_t kLinkFrameMagic = 0xf2b49e2cu;
constexpr std::size_t kLinkFrameHeaderSize = 8;

/** The header that goes in front of a body of the given size. */
std::array<unsigned char, kLinkFrameHeaderSize> makeLinkFrameHeader (std::uint32_t bodySize) noexcept;

/** Why a header was refused. */
enum class LinkFrameHeaderCheck
{
    ok,
    wrongMagic,
    tooLong
};

/** Checks a complete header; on ok, bodySize holds the announced length. */
LinkFrameHeaderCheck checkLinkFrameHeader (const unsigned char* header, std::size_t& bodySize) noexcept;

/** Cuts a received byte stream into bodies.

    Anyone on the machine can connect, so the announced length is not trusted: the decoder keeps
    one buffer of the longest body a link message can have (kLinkTextMaxLength) and refuses any
    header announcing more, or carrying another magic number. After a refusal the stream is
    broken for good and the connection is to be dropped.
*/
class LinkFrameDecoder
{
public:
    /** Feeds received bytes. Calls onBody (const char* data, std::size_t size) for every
        complete body with at least one byte (an empty frame carries nothing); onBody returns
        false to stop reading. Returns false when the stream is broken or onBody asked to stop.
    */
    template <typename OnBody>
    bool feed (const void* data, std::size_t size, OnBody&& onBody)
    {
        if (failed)
            return false;

        auto* bytes = static_cast<const unsigned char*> (data);

        while (size > 0)
        {
            if (! inBody)
            {
                const auto n = take (header.data() + have, kLinkFrameHeaderSize - have, bytes, size);
                have += n;

                if (have < kLinkFrameHeaderSize)
                    continue;

                have = 0;
                if (checkLinkFrameHeader (header.data(), bodySize) != LinkFrameHeaderCheck::ok)
                {
                    failed = true;
                    return false;
                }

                inBody = bodySize > 0;
                continue;
            }

            const auto n = take (reinterpret_cast<unsigned char*> (body.data()) + have, bodySize - have, bytes, size);
            have += n;

            if (have < bodySize)
                continue;

            have = 0;
            inBody = false;

            if (! onBody (static_cast<const char*> (body.data()), bodySize))
                return false;
        }

        return true;
    }

    bool hasFailed() const noexcept { return failed; }

private:
    static std::size_t take (unsigned char* dest, std::size_t wanted, const unsigned char*& source, std::size_t& available) noexcept;

    std::array<unsigned char, kLinkFrameHeaderSize> header {};
    std::array<char, kLinkTextMaxLength> body {};
    std::size_t have = 0; // bytes of the current header or body received so far
    std::size_t bodySize = 0;
    bool inBody = false;
    bool failed = false;
};
