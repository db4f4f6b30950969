/*
 * Checks toBase64 on the standard test vectors and on bytes chosen to reach every part of the
 * alphabet, in both its string form and its pointer-and-length form.
 */
#include "quiz/Base64.h"

#include <gtest/gtest.h>

#include <string>

using lirn::toBase64;

TEST (Base64, Rfc4648TestVectors)
{
    const struct
    {
        const char* input;
        const char* expected;
    } cases[] = {
        { "", "" },
        { "f", "Zg==" },
        { "fo", "Zm8=" },
        { "foo", "Zm9v" },
        { "foob", "Zm9vYg==" },
        { "fooba", "Zm9vYmE=" },
        { "foobar", "Zm9vYmFy" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (toBase64 (std::string (c.input)), c.expected) << '"' << c.input << '"';
}

TEST (Base64, EveryByteValueAndTheTwoLastLetters)
{
    // The bytes 0xfb 0xff 0xbf split into the six-bit groups 62, 63, 62, 63, which are the two
    // last letters of the alphabet.
    const unsigned char high[] = { 0xfb, 0xff, 0xbf };
    EXPECT_EQ (toBase64 (high, sizeof (high)), "+/+/");

    const unsigned char zeros[] = { 0, 0, 0, 0 };
    EXPECT_EQ (toBase64 (zeros, sizeof (zeros)), "AAAAAA==");

    // UTF-8 text (the record's micro sign) and line breaks pass through as bytes.
    EXPECT_EQ (toBase64 (std::string ("50 \xC2\xB5s\n")), "NTAgwrVzCg==");

    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char> (i);
    const auto encoded = toBase64 (all);
    // 256 bytes make 85 full groups of three plus one byte left over, so the output is 86 blocks
    // of four letters and the last block is padded with "==".
    EXPECT_EQ (encoded.size(), 344u);
    EXPECT_EQ (encoded.substr (0, 8), "AAECAwQF");
    EXPECT_EQ (encoded.substr (encoded.size() - 8), "/P3+/w==");
    EXPECT_EQ (encoded.find ('\n'), std::string::npos);
}
