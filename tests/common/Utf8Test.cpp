#include "common/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace
{
std::string hex (std::string_view bytes)
{
    std::string text;
    for (const auto c : bytes)
    {
        static constexpr char digits[] = "0123456789ABCDEF";
        text += "\\x";
        text += digits[((unsigned char) c) >> 4];
        text += digits[((unsigned char) c) & 0xF];
    }
    return text;
}
} // namespace

TEST (Utf8, TellsWellFormedFromMalformed)
{
    struct Case
    {
        std::string_view bytes;
        bool valid;
    };

    using namespace std::string_view_literals;

    const Case cases[] {
        { ""sv, true },
        { "plain ASCII, and a NUL: \0"sv, true },
        // The smallest and largest code point of each length.
        { "\xC2\x80"sv, true },
        { "\xDF\xBF"sv, true },
        { "\xE0\xA0\x80"sv, true },
        { "\xEF\xBF\xBF"sv, true },
        { "\xF0\x90\x80\x80"sv, true },
        { "\xF4\x8F\xBF\xBF"sv, true },
        { "a\xC3\xA9"
          "b\xE2\x82\xAC"
          "c\xF0\x9F\x8E\xB5"sv,
          true },
        // Continuation bytes on their own or one too many.
        { "\x80"sv, false },
        { "\x80\x80"sv, false },
        { "a\xBF\xBF"sv, false },
        { "\xC3\xA9\xA9"sv, false },
        { "\xE2\x82\xAC\x80"sv, false },
        // A lead byte followed by a lead byte.
        { "\xC3\xC3"sv, false },
        { "\xC3\xC3\xA9"sv, false },
        { "\xE2\xE2\x82\xAC"sv, false },
        { "\xF0\xC3\xA9\x80"sv, false },
        { "\xE2\x82\xC3\xA9"sv, false },
        // Overlong forms: a code point in more bytes than it needs.
        { "\xC0\x80"sv, false },
        { "\xC1\xBF"sv, false },
        { "\xE0\x80\x80"sv, false },
        { "\xE0\x9F\xBF"sv, false },
        { "\xF0\x80\x80\x80"sv, false },
        { "\xF0\x8F\xBF\xBF"sv, false },
        // Surrogates, beyond U+10FFFF, bytes that never start anything.
        { "\xED\xA0\x80"sv, false },
        { "\xED\xBF\xBF"sv, false },
        { "\xED\x9F\xBF"sv, true },
        { "\xF4\x90\x80\x80"sv, false },
        { "\xF5\x80\x80\x80"sv, false },
        { "\xF8\x88\x80\x80\x80"sv, false },
        { "\xFE"sv, false },
        { "\xFF"sv, false },
        // Cut short at the end.
        { "\xC3"sv, false },
        { "a\xE2\x82"sv, false },
        { "\xF0\x9F\x8E"sv, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (lirn::isValidUtf8 (c.bytes), c.valid) << hex (c.bytes);
}

// A view ends where it ends: a sequence cut short by the view's end is malformed, even when the
// bytes after it in memory would complete it.
TEST (Utf8, ReadsNothingBeyondTheView)
{
    const std::string buffers[] { "\xC3\xA9", "x\xE2\x82\xAC", "\xF0\x9F\x8E\xB5" };

    for (const auto& buffer : buffers)
    {
        ASSERT_TRUE (lirn::isValidUtf8 (buffer)) << hex (buffer);
        EXPECT_FALSE (lirn::isValidUtf8 (std::string_view (buffer.data(), buffer.size() - 1))) << hex (buffer);
    }
}
