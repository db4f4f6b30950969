#include "editor/web/WebForms.h"

#include <climits>

namespace WebForms
{
std::string versionRequestBody()
{
    return std::string ("product=lirn&platform=") + kPlatform;
}

std::string percentEncodeFormValue (std::string_view utf8)
{
    static constexpr char hex[] = "0123456789ABCDEF";

    std::string out;
    out.reserve (utf8.size() * 3);

    for (const char c : utf8)
    {
        const auto byte = static_cast<unsigned char> (c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')
                                || (byte >= '0' && byte <= '9') || byte == '-' || byte == '.'
                                || byte == '_' || byte == '~';
        if (unreserved)
        {
            out += c;
        }
        else
        {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }

    return out;
}

std::string resultsRequestBody (std::string_view base64Record, std::string_view graderEmail, std::string_view studentEmail)
{
    return "data=" + percentEncodeFormValue (base64Record)
           + "&email=" + percentEncodeFormValue (graderEmail)
           + "&cc=" + percentEncodeFormValue (studentEmail);
}

int readLeadingInteger (std::string_view text) noexcept
{
    std::size_t i = 0;

    // atoi skips what isspace accepts in the C locale.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;

    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';

    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        value = value * 10 + (text[i] - '0');
        if (value > (long long) INT_MAX + 1)
            value = (long long) INT_MAX + 1; // keeps growing digits from overflowing
    }

    if (negative)
        return value > (long long) INT_MAX ? INT_MIN : -(int) value;

    return value > INT_MAX ? INT_MAX : (int) value;
}

VersionVerdict judgeVersion (int newestPacked, int ownPacked) noexcept
{
    if (newestPacked <= 0)
        return VersionVerdict::failure;
    if (newestPacked == ownPacked)
        return VersionVerdict::current;
    if (newestPacked > ownPacked)
        return VersionVerdict::newer;
    return VersionVerdict::beta;
}

ResultsVerdict judgeResultsReply (int reply) noexcept
{
    if (reply <= 0)
        return ResultsVerdict::failure;
    if (reply == 1)
        return ResultsVerdict::delivered;
    return ResultsVerdict::uncertain;
}

bool isSafeArchiveEntryName (std::string_view name) noexcept
{
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return false;

    // "C:" and "C:\..." name a drive on Windows; a colon there never means anything else.
    if (name.size() >= 2 && name[1] == ':')
        return false;

    for (const char c : name)
        if (static_cast<unsigned char> (c) < 0x20 || c == 0x7F)
            return false;

    std::size_t start = 0;
    while (start <= name.size())
    {
        auto end = name.find_first_of ("/\\", start);
        if (end == std::string_view::npos)
            end = name.size();

        if (name.substr (start, end - start) == "..")
            return false;

        start = end + 1;
    }

    return true;
}
} // namespace WebForms
