/*
 * Builds the form bodies of the version check and the results post, turns the service's numeric
 * replies into verdicts, and checks typed e-mail addresses and archive entry names byte by byte.
 * The functions keep no state between calls, so their results depend only on their arguments. The
 * results body runs each value through percentEncodeFormValue. The two checks share only the habit
 * of passing bytes of 0x80 and above.
 */
#include "editor/web/WebForms.h"

#include "common/Utf8.h"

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
    // Reserving three bytes per input byte covers the worst case, where every byte grows to "%XX".
    out.reserve (utf8.size() * 3);

    for (const char c : utf8)
    {
        // The cast keeps bytes of 0x80 and above positive, so the shift and the mask always index
        // hex within 0 to 15. For example, '+' (0x2B) becomes "%2B".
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

VersionVerdict judgeVersion (int newestPacked, int ownPacked) noexcept
{
    // Checked first, so a missing or zero reply never counts as current, even against an own
    // version of 0.
    if (newestPacked <= 0)
        return VersionVerdict::failure;
    if (newestPacked == ownPacked)
        return VersionVerdict::current;
    // For example, a newest of 0x010203 (1.2.3) against an own 0x010200 (1.2.0) gives newer.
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

bool resultsReplyAccepted (int reply) noexcept
{
    return judgeResultsReply (reply) != ResultsVerdict::failure;
}

namespace
{
bool isLocalPartCharacter (unsigned char c) noexcept
{
    // Bytes of multi-byte UTF-8 characters pass unchecked here; the local part is not checked for
    // valid UTF-8.
    if (c >= 0x80)
        return true; // internationalised addresses

    if (c <= 0x20 || c == 0x7F)
        return false;

    // The dot is not in this list: the caller refuses leading, trailing and doubled dots itself.
    constexpr std::string_view specials = "|\"(),:;<>[]\\@";
    return specials.find ((char) c) == std::string_view::npos;
}

bool isDomainLabel (std::string_view label) noexcept
{
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
        return false;

    for (const char ch : label)
    {
        const auto c = (unsigned char) ch;
        const bool ok = c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (! ok)
            return false;
    }

    return true;
}
} // namespace

bool isEmailAddress (std::string_view text) noexcept
{
    const auto at = text.find ('@');
    // Finding a second "@" after the first refuses the address.
    if (text.size() > 254 || at == std::string_view::npos || text.find ('@', at + 1) != std::string_view::npos)
        return false;

    const auto local = text.substr (0, at);
    const auto domain = text.substr (at + 1);

    if (local.empty() || local.size() > 64 || local.front() == '.' || local.back() == '.' || local.find ("..") != std::string_view::npos)
        return false;

    for (const char c : local)
        if (! isLocalPartCharacter ((unsigned char) c))
            return false;

    int labels = 0;
    std::string_view last;

    for (std::string_view rest = domain;;)
    {
        const auto dot = rest.find ('.');
        last = rest.substr (0, dot);
        if (! isDomainLabel (last))
            return false;

        ++labels;
        if (dot == std::string_view::npos)
            break;
        rest.remove_prefix (dot + 1);
    }

    const bool allDigits = last.find_first_not_of ("0123456789") == std::string_view::npos;
    return labels >= 2 && ! allDigits;
}

bool isSafeArchiveEntryName (std::string_view name) noexcept
{
    if (name.empty() || name.size() > kMaxArchiveNameBytes || name.front() == '/' || name.front() == '\\')
        return false;

    // A colon as the second character names a drive ("C:", "C:\..."), never a relative entry.
    if (name.size() >= 2 && name[1] == ':')
        return false;

    // Bytes below 0x20 and DEL are refused before the UTF-8 check.
    for (const char c : name)
        if (static_cast<unsigned char> (c) < 0x20 || c == 0x7F)
            return false;

    if (! lirn::isValidUtf8 (name))
        return false;

    // The loop runs while start <= size, so the part after the last separator is examined too,
    // even when it is empty. Empty parts, as in "a//b" or a trailing "/", pass but add no depth.
    // "docs/../x" fails at "..".
    std::size_t start = 0, depth = 0;
    while (start <= name.size())
    {
        auto end = name.find_first_of ("/\\", start);
        if (end == std::string_view::npos)
            end = name.size();

        const auto part = name.substr (start, end - start);
        if (part == ".." || part.size() > kMaxArchiveNamePartBytes)
            return false;

        if (! part.empty() && ++depth > kMaxArchiveNameDepth)
            return false;

        start = end + 1;
    }

    return true;
}
} // namespace WebForms
