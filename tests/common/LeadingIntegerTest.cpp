/*
 * Checks readLeadingInteger against a table of texts. It skips leading ASCII whitespace and
 * accepts one sign. It reads digits up to the first non-digit and gives 0 when no digit comes
 * first. Values beyond int clamp to INT_MAX or INT_MIN instead of wrapping.
 */
#include "common/LeadingInteger.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

TEST (LeadingInteger, ReadsLikeAtoiButSaturates)
{
    struct Case
    {
        std::string text;
        int value;
    };
    // The entry built with length 3 holds a NUL inside the text, so reading has to stop at that
    // byte and give 4 instead of reading on to 42.
    const Case cases[] = {
        { "131334", 131334 },
        { "131337\n", 131337 },
        { "  42abc", 42 },
        { "\t\r\n7", 7 },
        { "+5", 5 },
        { "-1", -1 },
        { "0", 0 },
        { "", 0 },
        { "garbage", 0 },
        { "- 3", 0 },
        { "abc123", 0 },
        { "1.9", 1 },
        { "99999999999999999999", INT_MAX },
        { "-99999999999999999999", INT_MIN },
        { "2147483647", INT_MAX },
        { "-2147483648", INT_MIN },
        { "2147483648", INT_MAX },
        { " \v\f12", 12 },
        { "\u00A05", 0 }, // a non-ASCII blank is not skipped
        { "+-1", 0 },
        { "--1", 0 },
        { "-0", 0 },
        { "007x", 7 },
        { "12 34", 12 },
        { std::string ("4\0"
                       "2",
                       3),
          4 },
        { "4294967296", INT_MAX },
        { "-4294967296", INT_MIN },
        { "-2147483649", INT_MIN },
        { "00000000000000000000000000042", 42 },
        { "184467440737095516160000", INT_MAX },
    };

    for (const auto& c : cases)
        EXPECT_EQ (readLeadingInteger (c.text), c.value) << "'" << c.text << "'";
}
