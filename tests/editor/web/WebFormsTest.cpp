/*
 * Checks the pure functions that build and judge the web service's forms: the packed own version
 * and the version request body, percent-encoding of form values, the verdicts drawn from numeric
 * replies, the rules for archive entry names, and the e-mail address check. Each test runs a table
 * of inputs through one function and compares the result with the expected value, streaming the
 * input into the failure message so a mismatch names its case. No network, files or message loop
 * are involved, so these rules can be read and changed here apart from the client that applies
 * them.
 */
#include "editor/web/WebForms.h"

#include "common/Utf8.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace WebForms;

TEST (WebForms, OwnVersionIsTwoOneSix)
{
    // The same packed value is written in decimal and in hex, so the two expectations pin it to
    // one number.
    EXPECT_EQ (kOwnPackedVersion, 131334);
    EXPECT_EQ (kOwnPackedVersion, 0x020106);
}

TEST (WebForms, VersionBodyNamesTheProductAndPlatform)
{
    EXPECT_EQ (versionRequestBody(), "product=lirn&platform=win");
}

TEST (WebForms, PercentEncodingKeepsOnlyUnreservedCharacters)
{
    struct Case
    {
        std::string in, out;
    };
    // Only letters, digits and -._~ pass through; every other byte, a NUL and each byte of a
    // multi-byte UTF-8 character included, becomes % and two upper-case hex digits, and the empty
    // string stays empty.
    const Case cases[] = {
        { "", "" },
        { "AZaz09-._~", "AZaz09-._~" },
        { "a+b/c=", "a%2Bb%2Fc%3D" },                     // Base64's own characters
        { "me&cc=evil@x.org", "me%26cc%3Devil%40x.org" }, // no injected field
        { "a b", "a%20b" },
        { "%", "%25" },
        { "\r\n", "%0D%0A" },
        { "\xC3\xA9", "%C3%A9" }, // UTF-8 bytes, upper-case hex
        { std::string ("a\0b", 3), "a%00b" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (percentEncodeFormValue (c.in), c.out) << c.in;
}

TEST (WebForms, ResultsBodyEncodesEveryValue)
{
    // Each of the three values is percent-encoded on its own, so an & or = inside the cc value
    // cannot start another field; empty values still give all three names with nothing after the
    // =.
    EXPECT_EQ (resultsRequestBody ("QUJD+/==", "grader@school.edu", "me&you@x.org"),
               "data=QUJD%2B%2F%3D%3D&email=grader%40school.edu&cc=me%26you%40x.org");
    EXPECT_EQ (resultsRequestBody ("", "", ""), "data=&email=&cc=");
}

TEST (WebForms, VersionVerdictAgainstTheOwnVersion)
{
    struct Case
    {
        int reply;
        VersionVerdict verdict;
    };
    // In the one-argument form the own version is 131334: an equal reply is current, any larger
    // one newer, any smaller positive one beta, and zero or below a failure, INT_MIN and INT_MAX
    // included.
    const Case cases[] = {
        { 131334, VersionVerdict::current },
        { 131335, VersionVerdict::newer },
        { 131337, VersionVerdict::newer },
        { 131338, VersionVerdict::newer },
        { INT_MAX, VersionVerdict::newer },
        { 131333, VersionVerdict::beta },
        { 131336, VersionVerdict::newer },
        { 1, VersionVerdict::beta },
        { 0, VersionVerdict::failure },
        { -1, VersionVerdict::failure },
        { INT_MIN, VersionVerdict::failure },
    };

    for (const auto& c : cases)
        EXPECT_EQ (judgeVersion (c.reply), c.verdict) << c.reply;

    // Against another build's own number the same rules hold.
    EXPECT_EQ (judgeVersion (131337, 131337), VersionVerdict::current);
    // The second argument takes the place of the own version, so with 131337 as its own, 131336
    // falls below it and reads as beta.
    EXPECT_EQ (judgeVersion (131336, 131337), VersionVerdict::beta);
}

TEST (WebForms, ResultsVerdictByReply)
{
    // Zero or below fails, exactly 1 counts as delivered, and any larger reply, however large, is
    // uncertain.
    EXPECT_EQ (judgeResultsReply (INT_MIN), ResultsVerdict::failure);
    EXPECT_EQ (judgeResultsReply (-1), ResultsVerdict::failure);
    EXPECT_EQ (judgeResultsReply (0), ResultsVerdict::failure);
    EXPECT_EQ (judgeResultsReply (1), ResultsVerdict::delivered);
    EXPECT_EQ (judgeResultsReply (2), ResultsVerdict::uncertain);
    EXPECT_EQ (judgeResultsReply (INT_MAX), ResultsVerdict::uncertain);
}

TEST (WebForms, ArchiveEntryNames)
{
    struct Case
    {
        std::string name;
        bool safe;
    };
    const Case cases[] = {
        { "LIRN/", true },
        { "LIRN/README.txt", true },
        { "LIRN/sub/deeper/file.bin", true },
        { "a..b.txt", true }, // dots inside a name climb nowhere
        { "...", true },
        { "./LIRN/x", true },
        { "LIRN\\x.txt", true },
        { "", false },
        { "../x", false },
        { "..", false },
        { "LIRN/../../x", false },
        { "LIRN/..", false },
        { "..\\x", false },
        { "LIRN\\..\\..\\x", false },
        { "/etc/passwd", false },
        { "\\\\server\\share\\x", false },
        { "\\x", false },
        { "C:\\x", false },
        { "c:x", false },
        { "LIRN/\nx", false },
        { std::string ("LIRN/a\0b", 8), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isSafeArchiveEntryName (c.name), c.safe) << "'" << c.name << "'";
}

// An entry name must be text, and one that a path can hold: no part over 255 bytes, no more
// than 64 parts, no more than 4095 bytes in all.
TEST (WebForms, ArchiveEntryNamesAreTextThatAPathCanHold)
{
    const std::string part255 (255, 'n');
    std::string depth64, longest;
    // Sixty-three copies of d/ and a final f give exactly 64 parts; prefixing one more d/ makes 65
    // and must be refused.
    for (int i = 0; i < 63; ++i)
        depth64 += "d/";
    depth64 += "f";
    for (int i = 0; i < 15; ++i)
        longest += part255 + "/";
    // Fifteen 255-byte parts, each with its /, take 15 × 256 = 3840 bytes; 4095 - 3840 = 255 'e'
    // characters then make a sixteenth full-length part and exactly 4095 bytes in all.
    longest += std::string (4095 - longest.size(), 'e');

    struct Case
    {
        std::string name;
        bool safe;
    };
    // Each limit is met exactly and then passed by one byte or one level; the UTF-8 cases cover
    // every malformed form, from Latin-1 and cut-short sequences to overlong encodings, surrogates
    // and code points above the Unicode range.
    const Case cases[] = {
        { "LIRN/" + part255, true },
        { "LIRN/" + part255 + "x", false },
        { part255 + "/x", true },
        { part255 + "x/x", false },
        { depth64, true },
        { "d/" + depth64, false },
        { depth64 + "/", true }, // a folder entry: its closing "/" adds no level
        { longest, true },
        { longest + "e", false },
        { "LIRN/caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5.txt", true }, // two-, three- and four-byte forms
        { "LIRN/caf\xe9.txt", false },                                  // Latin-1
        { "LIRN/\x80x", false },                                        // a lone continuation byte
        { "LIRN/\xc3", false },                                         // cut short at the end
        { "LIRN/\xe2\x82x", false },                                    // cut short inside
        { "LIRN/\xc0\xaf..\xc0\xafx", false },                          // overlong "/"
        { "LIRN/\xe0\x80\xaf", false },                                 // overlong, three bytes
        { "LIRN/\xf0\x80\x80\xaf", false },                             // overlong, four bytes
        { "LIRN/\xed\xa0\x80", false },                                 // a surrogate
        { "LIRN/\xf4\x90\x80\x80", false },                             // above U+10FFFF
        { "LIRN/\xf8\x88\x80\x80\x80", false },                         // a five-byte form
        { "LIRN/\xff", false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (isSafeArchiveEntryName (c.name), c.safe) << "'" << c.name.substr (0, 60) << "' of " << c.name.size() << " bytes";
        // No length limit applies to the short names under LIRN/, so for them the safety verdict
        // must equal plain UTF-8 validity, tying the two checks to the same rules.
        if (c.name.rfind ("LIRN/", 0) == 0 && c.name.size() < 100)
        {
            EXPECT_EQ (lirn::isValidUtf8 (c.name), c.safe) << c.name;
        }
    }
}

TEST (WebForms, OnlyTheSuccessRepliesEndAnExam)
{
    // Any reply of 1 or above ends an exam, so the uncertain 2 counts as accepted here while 0 and
    // below do not.
    for (const int reply : { INT_MIN, -1, 0 })
        EXPECT_FALSE (resultsReplyAccepted (reply)) << reply;
    for (const int reply : { 1, 2, INT_MAX })
        EXPECT_TRUE (resultsReplyAccepted (reply)) << reply;
}

TEST (WebForms, EmailAddresses)
{
    const std::string longLocal (65, 'a');
    const std::string longLabel (64, 'b');
    const auto addressOfLength = [] (std::size_t length)
    {
        // "a@" and three 63-character labels, then one label that makes up the length, then ".org".
        const std::string label (63, 'c');
        // Builds an address of exactly length bytes: "a@" (2) and three 63-byte labels each with
        // its dot (192) make 194, then length - 198 'd' characters and ".org" (4); for 254 that is
        // 56 'd' characters.
        return "a@" + label + "." + label + "." + label + "." + std::string (length - 198, 'd') + ".org";
    };

    // The UTF-8 address is split into two literals because "\xa9cole" would read the c as one more
    // hex digit of the escape.
    const char* accepted[] = {
        "teacher@school.edu",
        "ana+lirn@school.example",
        "a&b@school.edu",
        "first.last@mail.example.co.uk",
        "o'brien@x-y.org",
        "zo\xc3\xab@\xc3\xa9"
        "cole.fr",
        "a@b.c0",
    };
    // Refused forms include no @ or two of them, a domain without a dot, spaces, tabs and
    // newlines, | and parentheses, dots at either end or doubled, a hyphen at a label's edge, a
    // bare IPv4 address and an underscore in the domain.
    const char* refused[] = {
        "258",
        "",
        "teacher",
        "@school.edu",
        "teacher@",
        "teacher@school",
        "teacher@@school.edu",
        "a@b@school.edu",
        "ann smith@school.edu",
        " teacher@school.edu",
        "teacher@school.edu ",
        "a|b@school.edu",
        "teacher@school|edu.org",
        ".a@school.edu",
        "a.@school.edu",
        "a..b@school.edu",
        "a@school..edu",
        "a@.school.edu",
        "a@school.edu.",
        "a@-school.edu",
        "a@school-.edu",
        "a@1.2.3.4",
        "a@school_x.edu",
        "a(b)@school.edu",
        "a\tb@school.edu",
        "a\nb@school.edu",
    };

    for (const auto* text : accepted)
        EXPECT_TRUE (isEmailAddress (text)) << text;
    for (const auto* text : refused)
        EXPECT_FALSE (isEmailAddress (text)) << text;

    // The local part may hold 64 bytes but not 65, a domain label 63 but not 64, and the whole
    // address 254 bytes but not 255.
    EXPECT_FALSE (isEmailAddress (longLocal + "@school.edu"));
    EXPECT_TRUE (isEmailAddress (longLocal.substr (1) + "@school.edu"));
    EXPECT_FALSE (isEmailAddress ("a@" + longLabel + ".edu"));
    EXPECT_TRUE (isEmailAddress ("a@" + longLabel.substr (1) + ".edu"));
    EXPECT_EQ (addressOfLength (254).size(), 254u);
    EXPECT_TRUE (isEmailAddress (addressOfLength (254)));
    EXPECT_FALSE (isEmailAddress (addressOfLength (255)));
}
