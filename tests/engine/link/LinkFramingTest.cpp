/*
 * Tests the link's frame decoder. Each frame is a four-byte magic, a four-byte body length, both
 * least significant byte first, and then the body. The helpers build frames and feed a stream to
 * one LinkFrameDecoder in pieces of a chosen size. Bodies must come out the same however the bytes
 * are cut. A bad header must leave the decoder failed for good, dropping every later frame. A
 * reader callback that returns false stops decoding without marking the stream failed.
 */
#include "engine/link/LinkFraming.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;

/** A frame as the framework's own connection writes one: magic, length, body. */
Bytes frame (const std::string& body, std::uint32_t magic = 0xf2b49e2cu)
{
    // Each word is written lowest byte first, the order the header test below expects from
    // makeLinkFrameHeader.
    Bytes b;
    for (int i = 0; i < 4; ++i)
        b.push_back ((unsigned char) ((magic >> (8 * i)) & 0xffu));
    // The length field is the body size as a 32-bit word; the bodies used here are far below that
    // range.
    const auto length = (std::uint32_t) body.size();
    for (int i = 0; i < 4; ++i)
        b.push_back ((unsigned char) ((length >> (8 * i)) & 0xffu));
    b.insert (b.end(), body.begin(), body.end());
    return b;
}

// A bare header whose length need not match any bytes that follow, for announcing sizes that no
// body backs.
Bytes header (std::uint32_t magic, std::uint32_t length)
{
    Bytes b;
    for (auto word : { magic, length })
        for (int i = 0; i < 4; ++i)
            b.push_back ((unsigned char) ((word >> (8 * i)) & 0xffu));
    return b;
}

// The left operand is taken by value, so a + b copies a and appends b; chains join frames left to
// right.
Bytes operator+ (Bytes a, const Bytes& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// ok becomes false once feed reports false, and no more bytes are fed after that.
struct Collected
{
    std::vector<std::string> bodies;
    bool ok = true;
};

/** Feeds the bytes in pieces of the given size. */
Collected decode (const Bytes& bytes, std::size_t piece)
{
    // One decoder serves the whole stream, so a header or body split across pieces must be carried
    // over between feed calls.
    LinkFrameDecoder decoder;
    Collected c;
    // The loop ends after the first failed feed, so bytes after a broken header are never offered.
    for (std::size_t at = 0; at < bytes.size() && c.ok; at += piece)
    {
        // The last piece may be shorter: for example, a 21-byte stream cut into pieces of 8 is fed
        // as 8, 8 and 5.
        const auto n = std::min (piece, bytes.size() - at);
        // The callback keeps every body and returns true so that decoding goes on.
        c.ok = decoder.feed (bytes.data() + at, n, [&c] (const char* data, std::size_t size)
                             {
                                 c.bodies.emplace_back (data, size);
                                 return true; });
    }
    return c;
}
} // namespace

// The length 0x01020304 must come out as 04 03 02 01, and the magic likewise lowest byte first.
TEST (LinkFraming, HeaderIsTheFrameworksDefaultMagicAndLengthLittleEndian)
{
    const auto h = makeLinkFrameHeader (0x01020304u);
    const Bytes expected { 0x2c, 0x9e, 0xb4, 0xf2, 0x04, 0x03, 0x02, 0x01 };
    EXPECT_EQ (Bytes (h.begin(), h.end()), expected);
    EXPECT_EQ (kLinkFrameMagic, 0xf2b49e2cu);
}

TEST (LinkFraming, BodiesComeOutWhateverTheStreamIsCutInto)
{
    // A body exactly kLinkTextMaxLength long is the longest allowed and must still be delivered.
    const std::string longest (kLinkTextMaxLength, 'x');
    const auto stream = frame ("first") + frame ("") + frame (longest) + frame ("a") + frame ("1.000000,null");

    // Pieces of 1 split every header byte. Pieces of 7 and 9 cut frames at shifting places. The
    // whole stream size feeds everything in one call.
    for (std::size_t piece : { (std::size_t) 1, (std::size_t) 3, (std::size_t) 7, (std::size_t) 8, (std::size_t) 9, (std::size_t) 100, stream.size() })
    {
        const auto c = decode (stream, piece);
        EXPECT_TRUE (c.ok) << "pieces of " << piece;
        // The empty frame carries nothing and breaks nothing.
        const std::vector<std::string> expected { "first", longest, "a", "1.000000,null" };
        EXPECT_EQ (c.bodies, expected) << "pieces of " << piece;
    }
}

TEST (LinkFraming, BadHeadersBreakTheStreamForGood)
{
    struct Case
    {
        const char* what;
        Bytes bad;
    };

    // The length cases cover sizes just over the limit and sizes that would be negative as signed
    // 32-bit words. The others have the magic's bytes reversed, a zero magic, and plain text whose
    // first eight bytes read as a header with the wrong magic.
    const std::vector<Case> cases {
        { "just under 2 GB announced", header (kLinkFrameMagic, 0x7fffffffu) },
        { "2 GB announced", header (kLinkFrameMagic, 0x80000000u) },
        { "4 GB less one announced", header (kLinkFrameMagic, 0xffffffffu) },
        { "one byte over the longest message", header (kLinkFrameMagic, (std::uint32_t) kLinkTextMaxLength + 1) },
        { "magic written big-endian", header (0x2c9eb4f2u, 5) + Bytes (5, '1') },
        { "no magic", header (0, 5) + Bytes (5, '1') },
        { "text instead of a header", Bytes { 'G', 'E', 'T', ' ', '/', ' ', 'H', 'T', 'T', 'P' } },
    };

    for (const auto& c : cases)
    {
        // Each bad header is tried both split into single bytes and inside larger pieces.
        for (std::size_t piece : { (std::size_t) 1, (std::size_t) 64 })
        {
            // A good frame before is delivered; nothing after the bad header is.
            const auto result = decode (frame ("before") + c.bad + frame ("after"), piece);
            EXPECT_FALSE (result.ok) << c.what;
            EXPECT_EQ (result.bodies, std::vector<std::string> { "before" }) << c.what;
        }

        // A fresh decoder fed only the bad bytes must report failure. It must also keep refusing
        // when a good frame follows.
        LinkFrameDecoder decoder;
        const auto bytes = c.bad;
        EXPECT_FALSE (decoder.feed (bytes.data(), bytes.size(), [] (const char*, std::size_t)
                                    { return true; }))
            << c.what;
        EXPECT_TRUE (decoder.hasFailed()) << c.what;
        const auto good = frame ("after");
        EXPECT_FALSE (decoder.feed (good.data(), good.size(), [] (const char*, std::size_t)
                                    { return true; }))
            << c.what;
    }
}

TEST (LinkFraming, HeaderCheckNamesTheFault)
{
    // size starts at 99 so that the check is seen writing the announced length on an ok header.
    std::size_t size = 99;
    const auto longest = header (kLinkFrameMagic, (std::uint32_t) kLinkTextMaxLength);
    EXPECT_EQ (checkLinkFrameHeader (longest.data(), size), LinkFrameHeaderCheck::ok);
    EXPECT_EQ (size, kLinkTextMaxLength);

    const auto tooLong = header (kLinkFrameMagic, (std::uint32_t) kLinkTextMaxLength + 1);
    EXPECT_EQ (checkLinkFrameHeader (tooLong.data(), size), LinkFrameHeaderCheck::tooLong);

    // A magic that differs only in its lowest bit is still refused.
    const auto wrong = header (0xf2b49e2du, 1);
    EXPECT_EQ (checkLinkFrameHeader (wrong.data(), size), LinkFrameHeaderCheck::wrongMagic);
}

// A reader returning false ends the feed after the first body, and the second body is never
// delivered. The decoder is not marked failed, so a reader's stop is told apart from a broken
// stream.
TEST (LinkFraming, ReaderCanStopAfterABody)
{
    const auto stream = frame ("one") + frame ("two");
    LinkFrameDecoder decoder;
    std::vector<std::string> seen;
    EXPECT_FALSE (decoder.feed (stream.data(), stream.size(), [&seen] (const char* data, std::size_t size)
                                {
                                    seen.emplace_back (data, size);
                                    return false; }));
    EXPECT_EQ (seen, std::vector<std::string> { "one" });
    EXPECT_FALSE (decoder.hasFailed());
}
