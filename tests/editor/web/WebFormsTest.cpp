#include "editor/web/WebForms.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace WebForms;

TEST (WebForms, OwnVersionIsTwoOneSix)
{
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
    EXPECT_EQ (judgeVersion (131336, 131337), VersionVerdict::beta);
}

TEST (WebForms, ResultsVerdictByReply)
{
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

TEST (WebForms, OnlyTheSuccessRepliesEndAnExam)
{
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
        return "a@" + label + "." + label + "." + label + "." + std::string (length - 198, 'd') + ".org";
    };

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

    EXPECT_FALSE (isEmailAddress (longLocal + "@school.edu"));
    EXPECT_TRUE (isEmailAddress (longLocal.substr (1) + "@school.edu"));
    EXPECT_FALSE (isEmailAddress ("a@" + longLabel + ".edu"));
    EXPECT_TRUE (isEmailAddress ("a@" + longLabel.substr (1) + ".edu"));
    EXPECT_EQ (addressOfLength (254).size(), 254u);
    EXPECT_TRUE (isEmailAddress (addressOfLength (254)));
    EXPECT_FALSE (isEmailAddress (addressOfLength (255)));
}
