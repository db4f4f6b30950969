/*
 * Checks Md5 against the published test suite, against messages whose lengths straddle the padding
 * limit, against piecewise updates, and for how finish and reset start over. Whole-message digests
 * come from the static Md5::of and are compared as hex or as raw digests.
 */
#include "exam/Md5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A message and its expected digest as lowercase hex.
struct Vector
{
    const char* message;
    const char* digest;
};

// RFC 1321, appendix A.5.
const Vector rfcVectors[] = {
    { "", "d41d8cd98f00b204e9800998ecf8427e" },
    { "a", "0cc175b9c0f1b6a831c399e269772661" },
    { "abc", "900150983cd24fb0d6963f7d28e17f72" },
    { "message digest", "f96b697d7cb7938d525a2f31aaf161d0" },
    { "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b" },
    { "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f" },
    { "12345678901234567890123456789012345678901234567890123456789012345678901234567890", "57edf4a22be3c955ac49da2e2107b67a" },
};

// A repeatable linear congruential sequence: each byte is bits 16 to 23 of the state, so every run
// hashes the same bytes.
std::vector<std::uint8_t> pattern (std::size_t size)
{
    std::vector<std::uint8_t> bytes (size);
    std::uint32_t x = 12345;
    for (auto& b : bytes)
    {
        x = x * 1103515245u + 12345u;
        b = (std::uint8_t) (x >> 16);
    }
    return bytes;
}
} // namespace

TEST (Md5, MatchesTheRfcTestSuite)
{
    for (const auto& v : rfcVectors)
        EXPECT_EQ (Md5::toHex (Md5::of (std::string (v.message))), v.digest) << '"' << v.message << '"';
}

// MD5 padding adds one marker byte and an eight-byte length, so 55 bytes still fit one 64-byte
// block while 56 need a second; both sides of each edge are covered.
TEST (Md5, PaddingBoundaries)
{
    // Lengths around the 56-byte padding limit and the 64-byte block; digests from coreutils md5sum.
    const Vector boundaries[] = {
        { "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "ef1772b6dff9a122358552954ad0df65" },          // 55
        { "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "3b0c8ac703f828b04c6c197006d17218" },         // 56
        { "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "b06521f39153d618550606be297466d5" },  // 63
        { "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "014842d480b571495a4a0363793f7367" }, // 64
    };

    for (const auto& v : boundaries)
        EXPECT_EQ (Md5::toHex (Md5::of (std::string (v.message))), v.digest) << std::string (v.message).size() << " bytes";
}

TEST (Md5, AnyDivisionIntoPiecesGivesTheWholeMessagesDigest)
{
    const auto message = pattern (3000);
    const auto whole = Md5::of (message.data(), message.size());

    // Sizes below, at and past the 64-byte block. With 512 the pieces are five of 512 and one of
    // 440, and 2999 leaves a last piece of one byte.
    for (const std::size_t piece : { 1u, 3u, 63u, 64u, 65u, 127u, 512u, 2999u })
    {
        Md5 md5;
        for (std::size_t at = 0; at < message.size(); at += piece)
            md5.update (message.data() + at, std::min (piece, message.size() - at));

        EXPECT_EQ (md5.finish(), whole) << "pieces of " << piece;
    }
}

TEST (Md5, FinishStartsANewMessage)
{
    Md5 md5;
    md5.update ("abc");
    EXPECT_EQ (Md5::toHex (md5.finish()), "900150983cd24fb0d6963f7d28e17f72");

    md5.update ("a");
    EXPECT_EQ (Md5::toHex (md5.finish()), "0cc175b9c0f1b6a831c399e269772661");

    // The pending x is discarded by reset, so the digest is that of the empty message.
    md5.update ("x");
    md5.reset();
    EXPECT_EQ (Md5::toHex (md5.finish()), "d41d8cd98f00b204e9800998ecf8427e");
}
