#include "editor/web/WebServiceAddress.h"

namespace WebServiceAddress
{
namespace
{
// Both posts name this fixed browser User-Agent: the web service expects exactly this header line.
constexpr const char* userAgent = "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)";

struct Parts
{
    juce::String scheme, authority;
};

// Splits "scheme://authority/anything" and checks the pieces; an empty authority means the
// address is unusable.
Parts split (const juce::String& address)
{
    auto text = address.trim();

    Parts parts;
    const int schemeEnd = text.indexOf ("://");
    if (schemeEnd < 0)
    {
        parts.scheme = "https";
    }
    else
    {
        parts.scheme = text.substring (0, schemeEnd).toLowerCase();
        text = text.substring (schemeEnd + 3);
    }

    if (parts.scheme != "http" && parts.scheme != "https")
        return {};

    const int authorityEnd = text.indexOfAnyOf ("/?#");
    auto authority = authorityEnd < 0 ? text : text.substring (0, authorityEnd);

    // User information before "@" never belongs in a request to the service.
    if (authority.containsChar ('@') || authority.isEmpty()
        || authority.containsAnyOf (" \t\r\n\\") || authority.startsWithChar (':'))
        return {};

    parts.authority = authority;
    return parts;
}
} // namespace

juce::String normalise (const juce::String& address)
{
    auto parts = split (address);
    if (parts.authority.isEmpty())
        parts = split (defaultAddress);

    return parts.scheme + "://" + parts.authority;
}

juce::String fromSettings (const juce::PropertySet* settings)
{
    if (settings == nullptr)
        return normalise (defaultAddress);

    return normalise (settings->getValue (settingKey, defaultAddress));
}

juce::String getAuthority (const juce::String& address)
{
    return split (normalise (address)).authority;
}

juce::String getHostName (const juce::String& address)
{
    const auto authority = getAuthority (address);

    if (authority.startsWithChar ('[')) // an IPv6 literal keeps its brackets
        return authority.upToFirstOccurrenceOf ("]", true, false);

    return authority.upToFirstOccurrenceOf (":", false, false);
}

juce::URL getEndpoint (const juce::String& address, const char* path)
{
    return juce::URL (normalise (address) + path);
}

juce::URL getSiteUrl (const juce::String& address)
{
    return juce::URL (normalise (address) + "/");
}

juce::String getPostHeaders (const juce::String& address)
{
    return "Referer: http://" + getAuthority (address) + versionPath + "\r\n"
           + "User-Agent: " + userAgent + "\r\n"
           + "Content-Type: application/x-www-form-urlencoded\r\n";
}
} // namespace WebServiceAddress
