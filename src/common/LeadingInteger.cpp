/*
 * Parses a leading decimal integer as atoi does, skipping blanks and one sign, but clamps the
 * result into the int range instead of overflowing.
 */
#include "common/LeadingInteger.h"

#include <algorithm>
#include <limits>

int readLeadingInteger (std::string_view text) noexcept
{
    constexpr long long intMax = std::numeric_limits<int>::max();
    constexpr long long intMin = std::numeric_limits<int>::min();

    std::size_t i = 0;

    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;

    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';

    // Held one past INT_MAX at most, so that further digits cannot overflow the sum.
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min (value * 10 + (text[i] - '0'), intMax + 1);

    // Because value stops at INT_MAX + 1, "-2147483648" gives exactly INT_MIN, and "-9999999999"
    // clamps to it as well.
    if (negative)
        return static_cast<int> (std::max (-value, intMin));

    return static_cast<int> (std::min (value, intMax));
}
