#pragma once

#include <juce_core/juce_core.h>

/** Where the maker's web service lives: one base address (scheme, host, optional port) that
    every exchange uses. It is a setting of the preferences file, so that a school's own copy of
    the service, or a test's, can stand in for the maker's.
*/
namespace WebServiceAddress
{
constexpr const char* defaultAddress = "https://www.mirovane.com";

/** The preferences-file key that holds the address. */
constexpr const char* settingKey = "WebServiceAddress";

constexpr const char* versionPath = "/cgi-bin/version.pl";
constexpr const char* resultsPath = "/cgi-bin/post_results.php";
constexpr const char* archivePath = "/downloads/LIRN.zip";
constexpr const char* contentPagePath = "/cgi-bin/content.pl";

/** The address in the form every exchange builds on: blanks and trailing slashes removed, any
    path, query or fragment dropped, "https://" added when no scheme is given. Anything that is
    not an http or https address with a host falls back to the default.
*/
juce::String normalise (const juce::String& address);

/** The address stored under settingKey, normalised; the default when there is none. */
juce::String fromSettings (const juce::PropertySet* settings);

/** "host" or "host:port" of a normalised address. */
juce::String getAuthority (const juce::String& address);

/** The host name alone, without port ("www.mirovane.com", "127.0.0.1"). */
juce::String getHostName (const juce::String& address);

/** The address of one of the service's paths. */
juce::URL getEndpoint (const juce::String& address, const char* path);

/** The service's home page (its root). */
juce::URL getSiteUrl (const juce::String& address);

/** The three request header lines of both POST requests, each ending in CR LF. The Referer
    names the version endpoint over plain HTTP whatever scheme the address has.
*/
juce::String getPostHeaders (const juce::String& address);
} // namespace WebServiceAddress
