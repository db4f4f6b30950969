#pragma once

#include "common/Version.h"

#include <cstddef>
#include <string>
#include <string_view>

/** The window-free rules of the web-service exchanges: request bodies, reading the replies and
    judging the entry names of a downloaded archive.
*/
namespace WebForms
{
/** This build's own release, packed as major << 16 | minor << 8 | patch. */
constexpr int kOwnPackedVersion = LirnVersion::packed;

// Names the release line whose numbers this build carries, so the reply compares like with like.
constexpr const char* kPlatform = "win";

/** The version check's request body. */
std::string versionRequestBody();

/** Percent-encodes a form value (UTF-8 bytes): everything but A-Z, a-z, 0-9 and "-._~" becomes
    %XX, so that "+", "/", "=" and "&" reach the service as typed.
*/
std::string percentEncodeFormValue (std::string_view utf8);

/** The results post's request body from the record's Base64 text and the two addresses. */
std::string resultsRequestBody (std::string_view base64Record, std::string_view graderEmail, std::string_view studentEmail);

/** What the version check tells the user. */
enum class VersionVerdict
{
    failure, // no answer, or not a number above 0
    current, // the same release as this build
    newer,   // a newer release exists: offer the download
    beta     // this build is newer than the newest release
};

VersionVerdict judgeVersion (int newestPacked, int ownPacked = kOwnPackedVersion) noexcept;

/** What the results post tells the user. */
enum class ResultsVerdict
{
    failure,   // 0 or less
    delivered, // 1
    uncertain  // 2 or more: accepted, but the mail's delivery is not confirmed
};

ResultsVerdict judgeResultsReply (int reply) noexcept;

/** Whether a results reply means the service took the record: the "Success" replies (1 and
    above). Only then is an exam over; after any other reply it can be sent again.
*/
bool resultsReplyAccepted (int reply) noexcept;

/** Whether typed text can be an e-mail address (UTF-8, taken as it stands): one "@" between a
    local part of 1 to 64 characters and a domain of at least two dot-separated labels, at most
    254 characters in all. No blank, control character, "|" or other character that an address
    cannot hold outside quotes; no leading, trailing or doubled dot in the local part; domain
    labels of letters, digits and inner hyphens (or non-ASCII), the last not all digits.
*/
bool isEmailAddress (std::string_view text) noexcept;

/** The longest entry name taken, in bytes: a path of the system holds at most 4095 bytes. */
constexpr std::size_t kMaxArchiveNameBytes = 4095;

/** The longest file or folder name within an entry name, in bytes, that file systems take. */
constexpr std::size_t kMaxArchiveNamePartBytes = 255;

/** The most path components an entry name may have. No release nests more than a few folders
    deep; the limit keeps the folder checks of one entry short.
*/
constexpr std::size_t kMaxArchiveNameDepth = 64;

/** Whether a ZIP entry name (its stored bytes) may be extracted below a target folder: it must
    be valid UTF-8 and relative (no leading "/" or "\", no drive letter), hold no ".." path
    component and no control character, and stay within the length, part length and depth
    limits above. "/" and "\" both count as separators.
*/
bool isSafeArchiveEntryName (std::string_view name) noexcept;
} // namespace WebForms
