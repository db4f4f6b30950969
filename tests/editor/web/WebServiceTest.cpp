/*
 * Exercises the web services from address handling to the panel: normalising and splitting service
 * addresses, the faces (title, subtitle, info lines, caption) that each reply or download outcome
 * maps to, and a WebServices object driving a real MyComponent panel against local servers.
 * WebFixture builds the panel with a host whose callbacks do nothing, and connectTo makes a fresh
 * WebServices for each server with downloads aimed at a temporary desktop. A test starts a
 * request, pumps the message loop until a face is shown and nothing is pending, then reads the
 * panel's labels and buttons and, in the wire tests, the raw request the server recorded. The last
 * group closes or drops the services mid-request and checks that nothing blocks or calls back into
 * what has gone.
 */
#include "editor/web/WebTestSupport.h"

#include "editor/dialog/MyComponent.h"
#include "editor/dialog/WebFaces.h"
#include "editor/web/WebServices.h"
#include "quiz/Base64.h"
#include "quiz/ResultTexts.h"

#include <gtest/gtest.h>

namespace
{
using lirntest::pumpUntil;
using lirntest::StandInService;
using lirntest::TemporaryFolder;
using lirntest::TinyHttpServer;

// Lets the panel be built without an editor behind it: every callback the panel may make on its
// host is accepted and ignored.
struct NullDialogHost : public DialogHost
{
    void handleReset (int) override {}
    void startContentDownload() override {}
    void setGraderEmail (const juce::String&) override {}
    void setStudentEmail (const juce::String&) override {}
    void setStudentName (const juce::String&) override {}
};

// A panel and the web services that report on it, pointed at a test address.
class WebFixture : public ::testing::Test
{
protected:
    WebFixture() { panel.setBounds (6, 6, 440, 578); }

    void connectTo (const juce::String& address)
    {
        // The new WebServices replaces any earlier one, so a loop over cases talks to each case's
        // own server; downloads always land in the temporary desktop, never a real one.
        web = std::make_unique<WebServices> (panel, address);
        web->setDownloadFolder (desktop.folder);
    }

    // Waits for the outcome of the request that is under way.
    bool waitForFace() const
    {
        // Both conditions are needed: the panel shown and no request pending. Tests hide the panel
        // before each request, so a face left from an earlier case cannot end the wait; the wait
        // gives up after 20 seconds.
        return pumpUntil ([this]
                          { return panel.isVisible() && web->getClient().getNumPendingRequests() == 0; },
                          20000);
    }

    void expectFace (const juce::String& title, const juce::String& caption) const
    {
        // The title label and the action button's caption together tell the faces apart.
        EXPECT_EQ (panel.titleLabel.getText(), title);
        EXPECT_EQ (panel.actionButton.getButtonText(), caption);
    }

    NullDialogHost host;
    MyComponent panel { host };
    TemporaryFolder desktop;
    std::unique_ptr<WebServices> web;
};

// Returns "<hidden>" for an invisible label, so leftover text from an earlier face is never
// mistaken for a shown line.
juce::String hiddenText (const juce::Label& label) { return label.isVisible() ? label.getText() : juce::String ("<hidden>"); }

//==============================================================================
TEST (WebServiceAddress, Normalisation)
{
    struct Case
    {
        const char* given;
        const char* normalised;
        const char* host;
        const char* authority;
    };
    // Surrounding spaces, a trailing slash, a path and a query are dropped and the scheme is
    // lower-cased; a bare host gets https; the host omits the port while the authority keeps it,
    // brackets of an IPv6 literal included; an empty host, credentials, or a scheme other than
    // http and https all fall back to the default address.
    const Case cases[] = {
        { "https://www.mirovane.com", "https://www.mirovane.com", "www.mirovane.com", "www.mirovane.com" },
        { "  http://127.0.0.1:8080/  ", "http://127.0.0.1:8080", "127.0.0.1", "127.0.0.1:8080" },
        { "HTTP://example.org/some/path?q=1", "http://example.org", "example.org", "example.org" },
        { "school.example.edu", "https://school.example.edu", "school.example.edu", "school.example.edu" },
        { "http://[::1]:9000", "http://[::1]:9000", "[::1]", "[::1]:9000" },
        { "", "https://www.mirovane.com", "www.mirovane.com", "www.mirovane.com" },
        { "ftp://files.example.org", "https://www.mirovane.com", "www.mirovane.com", "www.mirovane.com" },
        { "file:///etc/passwd", "https://www.mirovane.com", "www.mirovane.com", "www.mirovane.com" },
        { "http://user:pw@evil.example", "https://www.mirovane.com", "www.mirovane.com", "www.mirovane.com" },
        { "http://", "https://www.mirovane.com", "www.mirovane.com", "www.mirovane.com" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (WebServiceAddress::normalise (c.given), c.normalised) << c.given;
        EXPECT_EQ (WebServiceAddress::getHostName (c.given), c.host) << c.given;
        EXPECT_EQ (WebServiceAddress::getAuthority (c.given), c.authority) << c.given;
    }
}

TEST (WebServiceAddress, EndpointsAndSetting)
{
    // The endpoint is the archive path joined onto the normalised address, with no doubled slash.
    EXPECT_EQ (WebServiceAddress::getEndpoint ("https://www.mirovane.com", WebServiceAddress::archivePath).toString (false),
               "https://www.mirovane.com/downloads/LIRN.zip");
    EXPECT_EQ (WebServiceAddress::getSiteUrl ("http://127.0.0.1:5/").toString (false), "http://127.0.0.1:5/");

    juce::PropertySet settings;
    // An empty settings object and a null one both give the default address; only a stored value
    // under settingKey replaces it.
    EXPECT_EQ (WebServiceAddress::fromSettings (&settings), "https://www.mirovane.com");
    EXPECT_EQ (WebServiceAddress::fromSettings (nullptr), "https://www.mirovane.com");
    settings.setValue (WebServiceAddress::settingKey, "http://127.0.0.1:4321");
    EXPECT_EQ (WebServiceAddress::fromSettings (&settings), "http://127.0.0.1:4321");
}

TEST (WebServiceAddress, PostHeaderLines)
{
    // The Referer is always built with http and the version path, even for an https address; the
    // three lines end in CRLF each, ready to append to a request.
    EXPECT_EQ (WebServiceAddress::getPostHeaders ("https://www.mirovane.com"),
               "Referer: http://www.mirovane.com/cgi-bin/version.pl\r\n"
               "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n"
               "Content-Type: application/x-www-form-urlencoded\r\n");
}

//==============================================================================
TEST (WebFaces, VersionRepliesUnderTheOwnVersion)
{
    struct Case
    {
        const char* reply;
        const char* title;
        const char* caption;
    };
    // The reply is read as a number against the own version 131334; anything that does not start
    // with digits, such as an HTML page, is a failure.
    const Case cases[] = {
        { "131334", "Success !", "Scooby dooby doo!" },
        { "131335", "Zoinks !", "Download" },
        { "131336", "Zoinks !", "Download" },
        { "131337", "Zoinks !", "Download" },
        { "131338", "Zoinks !", "Download" },
        { "131333", "Beta Tester ?", "GANGWAY!" },
        { "1", "Beta Tester ?", "GANGWAY!" },
        { "0", "Failure !", "Like...HEEELLLP!" },
        { "-1", "Failure !", "Like...HEEELLLP!" },
        { "", "Failure !", "Like...HEEELLLP!" },
        { "garbage", "Failure !", "Like...HEEELLLP!" },
        { "<html>131334</html>", "Failure !", "Like...HEEELLLP!" },
    };

    for (const auto& c : cases)
    {
        const auto face = WebFaces::version (c.reply);
        EXPECT_EQ (face.title, c.title) << c.reply;
        EXPECT_EQ (face.caption, c.caption) << c.reply;
        EXPECT_FALSE (face.dialogMode.has_value()) << c.reply;
        // The cancel button is offered only alongside the Download caption, and no reply ever sets
        // a dialog mode.
        EXPECT_EQ (face.offersCancel, juce::String (c.caption) == "Download") << c.reply;
    }

    EXPECT_EQ (WebFaces::version ("0").subtitle, "The current version could not be determined.");
    EXPECT_EQ (WebFaces::version ("131334").subtitle, "You are using the current version.");
    EXPECT_EQ (WebFaces::version ("1").subtitle, "You are using a newer version than the current release version.");

    const auto newer = WebFaces::version ("131338");
    EXPECT_EQ (newer.subtitle, "You should get the newest version.");
    EXPECT_EQ (newer.info1, juce::String ("... this could take over 10 minutes ..."));
    EXPECT_EQ (newer.info2, juce::String ("Please be patient if you click the 'Download' button."));

    // The verdicts follow the build's own number: with 131337 as its own, 131337 is current.
    EXPECT_EQ (WebFaces::version ("131337", 131337).title, "Success !");
    // With 131337 passed as the own version, an equal reply is current and 131336 falls below it
    // to beta.
    EXPECT_EQ (WebFaces::version ("131336", 131337).title, "Beta Tester ?");
}

TEST (WebFaces, ResultsReplies)
{
    struct Case
    {
        const char* reply;
        const char* title;
        const char* subtitle;
        const char* info1; // nullptr: no line
        const char* caption;
    };
    // Replies are read by their leading number: "17 things" counts as 17 and is uncertain, while a
    // non-numeric or empty reply fails; the info line repeats the raw reply, and only the
    // delivered reply has none.
    const Case cases[] = {
        { "1", "Success !", "The email was delivered.", nullptr, "Scooby dooby doo!" },
        { "2", "Success ?", "Please check your email for confirmation.", "Result: 2", "Ruh Roh!" },
        { "17 things", "Success ?", "Please check your email for confirmation.", "Result: 17 things", "Ruh Roh!" },
        { "0", "Failure !", "The email was not delivered.", "Result: 0", "Like...HEEELLLP!" },
        { "-1", "Failure !", "The email was not delivered.", "Result: -1", "Like...HEEELLLP!" },
        { "oops", "Failure !", "The email was not delivered.", "Result: oops", "Like...HEEELLLP!" },
        { "", "Failure !", "The email was not delivered.", "Result: ", "Like...HEEELLLP!" },
    };

    for (const auto& c : cases)
    {
        const auto face = WebFaces::results (c.reply);
        EXPECT_EQ (face.title, c.title) << c.reply;
        EXPECT_EQ (face.subtitle, c.subtitle) << c.reply;
        EXPECT_EQ (face.caption, c.caption) << c.reply;
        EXPECT_EQ (face.info1.has_value(), c.info1 != nullptr) << c.reply;
        if (c.info1 != nullptr && face.info1)
        {
            EXPECT_EQ (*face.info1, c.info1);
        }
        EXPECT_FALSE (face.offersCancel);
        EXPECT_FALSE (face.dialogMode.has_value());
    }
}

TEST (WebFaces, DownloadOutcomes)
{
    ContentArchive::Outcome ok;
    ok.succeeded = true;
    const auto success = WebFaces::download (ok);
    EXPECT_EQ (success.title, "Success !");
    EXPECT_EQ (success.subtitle, "The content was saved to your desktop.");
    EXPECT_EQ (success.caption, "Scooby dooby doo!");
    EXPECT_FALSE (success.info1.has_value());

    // The failure's own message becomes the first info line below a fixed subtitle, so the user
    // sees why the download stopped.
    const auto failure = WebFaces::download (ContentArchive::Outcome::failure ("The web service could not be reached."));
    EXPECT_EQ (failure.title, "Failure !");
    EXPECT_EQ (failure.subtitle, "The download could not be completed.");
    EXPECT_EQ (failure.info1, juce::String ("The web service could not be reached."));
    EXPECT_EQ (failure.caption, "Like...HEEELLLP!");
    EXPECT_FALSE (failure.offersCancel);
}

//==============================================================================
// The version check against the stand-in, its newest version set per case.
TEST_F (WebFixture, VersionCheckAgainstTheStandIn)
{
    struct Case
    {
        const char* newest;
        const char* title;
        const char* caption;
        bool cancel;
    };
    // The cancel button shows only for a newer release, where the face offers a download.
    const Case cases[] = {
        { "131334", "Success !", "Scooby dooby doo!", false },
        { "131335", "Zoinks !", "Download", true },
        { "131336", "Zoinks !", "Download", true },
        { "131337", "Zoinks !", "Download", true },
        { "131338", "Zoinks !", "Download", true },
        { "1", "Beta Tester ?", "GANGWAY!", false },
        { "0", "Failure !", "Like...HEEELLLP!", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.newest);
        StandInService service ({ "--newest-version", c.newest });
        ASSERT_TRUE (service.isUp());

        connectTo (service.getAddress());
        // Hidden before each check, so waitForFace waits for this case's reply rather than the
        // face the previous case left showing.
        panel.setVisible (false);
        web->checkForUpdates();
        ASSERT_TRUE (waitForFace());

        expectFace (c.title, c.caption);
        EXPECT_EQ (panel.cancelButton.isVisible(), c.cancel);
    }
}

TEST_F (WebFixture, VersionCheckAsksForItsOwnReleaseLine)
{
    // Every line but "win" has a newer release, so only the line this build names is current.
    StandInService service ({ "--newest-version", "131338", "--platform-version", "win=131334" });
    ASSERT_TRUE (service.isUp());

    connectTo (service.getAddress());
    web->checkForUpdates();
    ASSERT_TRUE (waitForFace());
    expectFace ("Success !", "Scooby dooby doo!");
}

// Replies the stand-in never gives, from a server that says exactly what it is told to.
TEST_F (WebFixture, VersionCheckOddReplies)
{
    struct Case
    {
        std::string reply;
        int status;
        const char* title;
    };
    // The reply's leading number decides: a trailing CRLF is ignored, text after the number is
    // ignored, and a 500 status with a good number still reads as current.
    const Case cases[] = {
        { "-1", 200, "Failure !" },
        { "", 200, "Failure !" },
        { "garbage", 200, "Failure !" },
        { "131334\r\n", 200, "Success !" },
        { "131334", 500, "Success !" }, // the status is not examined
        { "131337 is out", 200, "Zoinks !" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("'" + c.reply + "'");
        TinyHttpServer server (c.reply, c.status);
        connectTo (server.getAddress());
        panel.setVisible (false);

        web->checkForUpdates();
        ASSERT_TRUE (waitForFace());
        EXPECT_EQ (panel.titleLabel.getText(), c.title);
    }
}

TEST_F (WebFixture, VersionRequestOnTheWire)
{
    TinyHttpServer server ("131334");
    connectTo (server.getAddress());

    web->checkForUpdates();
    ASSERT_TRUE (waitForFace());
    ASSERT_EQ (server.getNumRequests(), 1);

    const auto request = server.getRequest (0);
    const auto headers = TinyHttpServer::headersOf (request);
    // The authority keeps the test server's port, which the Referer must carry.
    const auto authority = WebServiceAddress::getAuthority (server.getAddress()).toStdString();

    // rfind with a start of 0 only matches at the beginning, so this checks that the request line
    // comes first.
    EXPECT_EQ (headers.rfind ("POST /cgi-bin/version.pl HTTP/1.1\r\n", 0), 0u) << headers;
    EXPECT_NE (headers.find ("\r\nReferer: http://" + authority + "/cgi-bin/version.pl\r\n"), std::string::npos) << headers;
    EXPECT_NE (headers.find ("\r\nUser-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n"), std::string::npos) << headers;
    EXPECT_NE (headers.find ("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos) << headers;

    // Exactly one of each: the client adds no second Content-Type or User-Agent of its own.
    auto count = [&headers] (const std::string& name)
    {
        int n = 0;
        // Matching on a preceding CRLF counts only header names at the start of a line, never text
        // inside another header's value.
        for (auto at = headers.find ("\r\n" + name); at != std::string::npos; at = headers.find ("\r\n" + name, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ (count ("Content-Type:"), 1);
    EXPECT_EQ (count ("User-Agent:"), 1);

    EXPECT_EQ (TinyHttpServer::bodyOf (request), "product=lirn&platform=win");
}

TEST_F (WebFixture, NoServiceReadsAsMinusOne)
{
    // Nothing listens on this port, so the request cannot connect; the client reports that as the
    // text "-1", which both the version face and the results face then read as a failure.
    const auto address = "http://127.0.0.1:" + juce::String (lirntest::closedPort());
    EXPECT_EQ (WebServiceClient::getResultText (WebServiceAddress::getEndpoint (address, WebServiceAddress::versionPath).withPOSTData ("product=lirn&platform=win"),
                                                WebServiceAddress::getPostHeaders (address)),
               "-1");

    connectTo (address);
    web->checkForUpdates();
    ASSERT_TRUE (waitForFace());
    expectFace ("Failure !", "Like...HEEELLLP!");

    web->postResults ("a|b|c|d|e|f|g|h|i", "g@x.org", "s@x.org");
    panel.setVisible (false);
    ASSERT_TRUE (waitForFace());
    expectFace ("Failure !", "Like...HEEELLLP!");
    // The failed post shows its raw reply in the first info line.
    EXPECT_EQ (hiddenText (panel.info1Label), "Result: -1");
}

//==============================================================================
// Records as the editor assembles them, posted to the stand-in and read back from its store.
TEST_F (WebFixture, ResultsPostArrivesByteExact)
{
    lirn::ResultsRecord exam;
    // 3725 seconds is 62 minutes and 5 seconds, assembled as "62:05"; the 59 seconds below give
    // "0:59".
    exam.diffTime = lirn::getDiffTime (3725);
    exam.studentName = "Zoë O'Brien & co";
    exam.mainMsg = "Which channel ????? is being targeted >>>>>";
    exam.attemptsText = lirn::getAttemptsText (3);
    // Two correct answers of three attempts appear as "66.6667 %", and a non-zero gradeAsYouGo as
    // "Enabled"; zero gives "0 %" and "Disabled".
    exam.correctCount = 2;
    exam.attemptCount = 3;
    exam.answerNames = "1 2 3 4 ";
    exam.gradeAsYouGo = 5005;
    exam.answerLog = "|Like, Groovy Man.|Your Answer:  2 , The Correct Response: 3  [Gain]";

    lirn::ResultsRecord hiddenFirstChannel;
    hiddenFirstChannel.diffTime = lirn::getDiffTime (59);
    hiddenFirstChannel.studentName = "Sam";
    hiddenFirstChannel.mainMsg = "Which channel";
    hiddenFirstChannel.attemptsText = lirn::getAttemptsText (0);
    // An empty answerNames still leaves its empty field between the | separators, so the record
    // keeps its field count.
    hiddenFirstChannel.answerNames = ""; // the first channel button hidden
    hiddenFirstChannel.gradeAsYouGo = 0;

    struct Case
    {
        std::string record;
        std::string expected;
        const char* grader;
        const char* student;
    };
    const Case cases[] = {
        { lirn::assembleResultsRecord (exam),
          "62:05|Zoë O'Brien & co|Which channel ????? is being targeted >>>>>|Attempts: 3|2|66.6667 %|1 2 3 4 |Enabled|"
          "|Like, Groovy Man.|Your Answer:  2 , The Correct Response: 3  [Gain]",
          "grader@school.edu",
          "stu+dent@example.org" },
        { lirn::assembleResultsRecord (hiddenFirstChannel),
          "0:59|Sam|Which channel|Attempts: 0|0|0 %||Disabled|",
          "a&b@school.edu",
          "s@example.org" },
    };

    StandInService service;
    ASSERT_TRUE (service.isUp());
    connectTo (service.getAddress());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        // The assembled record is checked before it is posted, so a failure here points at
        // assembly rather than transport.
        ASSERT_EQ (c.record, c.expected);

        panel.setVisible (false);
        // The record is decoded from UTF-8 so the ë in the student's name reaches the service as
        // the same bytes.
        web->postResults (juce::String::fromUTF8 (c.record.c_str()), c.grader, c.student);
        ASSERT_TRUE (waitForFace());

        // No mail server: the stand-in keeps the record and answers "2".
        expectFace ("Success ?", "Ruh Roh!");
        EXPECT_EQ (hiddenText (panel.info1Label), "Result: 2");
    }

    // Base64 of this record holds "+" and "/" (runs of ">" and "?" give them at any
    // alignment), which only survive percent-encoded.
    const auto base64 = lirn::toBase64 (cases[0].record);
    EXPECT_NE (base64.find ('+'), std::string::npos);
    EXPECT_NE (base64.find ('/'), std::string::npos);

    const auto stored = service.readRecords();
    ASSERT_EQ (stored.size(), std::size (cases));
    for (size_t i = 0; i < stored.size(); ++i)
    {
        EXPECT_EQ (stored[i].record, cases[i].expected);
        EXPECT_EQ (stored[i].grader, cases[i].grader);
        EXPECT_EQ (stored[i].cc, cases[i].student);
    }
}

TEST_F (WebFixture, ResultsPostRefusedByTheStandIn)
{
    StandInService service;
    ASSERT_TRUE (service.isUp());
    connectTo (service.getAddress());

    // Too few fields: the service refuses it and stores nothing.
    web->postResults ("only|three|fields", "grader@school.edu", "s@example.org");
    ASSERT_TRUE (waitForFace());
    expectFace ("Failure !", "Like...HEEELLLP!");
    // The refusal shows as the reply 0 in the info line.
    EXPECT_EQ (hiddenText (panel.info1Label), "Result: 0");
    EXPECT_TRUE (service.readRecords().empty());
}

TEST_F (WebFixture, ResultsRequestOnTheWire)
{
    TinyHttpServer server ("1");
    connectTo (server.getAddress());

    const juce::String record = juce::String::fromUTF8 ("1:00|Ann|Gain ???|Attempts: 1|1|100 %|0 1 |Enabled||Like, Groovy Man.");
    // The cc address holds & and =, which must reach the server encoded inside the cc value
    // instead of forming a field of their own.
    web->postResults (record, "grader@school.edu", "me&cc=evil@x.org");
    ASSERT_TRUE (waitForFace());
    expectFace ("Success !", "Scooby dooby doo!");
    // A delivered reply of 1 shows no info line at all.
    EXPECT_FALSE (panel.info1Label.isVisible());

    ASSERT_EQ (server.getNumRequests(), 1);
    const auto request = server.getRequest (0);
    const auto headers = TinyHttpServer::headersOf (request);
    EXPECT_EQ (headers.rfind ("POST /cgi-bin/post_results.php HTTP/1.1\r\n", 0), 0u) << headers;
    EXPECT_NE (headers.find ("\r\nReferer: http://" + WebServiceAddress::getAuthority (server.getAddress()).toStdString() + "/cgi-bin/version.pl\r\n"),
               std::string::npos);

    // Builds the expected data value by hand: the Base64 alphabet's +, / and = are the only
    // characters that need percent-encoding.
    std::string expectedData;
    for (const char ch : lirn::toBase64 (record.toStdString()))
        expectedData += ch == '+' ? std::string ("%2B") : ch == '/' ? std::string ("%2F")
                                                      : ch == '='   ? std::string ("%3D")
                                                                    : std::string (1, ch);

    EXPECT_EQ (TinyHttpServer::bodyOf (request), "data=" + expectedData + "&email=grader%40school.edu&cc=me%26cc%3Devil%40x.org");
}

//==============================================================================
TEST_F (WebFixture, ContentArchiveDownloadedAndUnpacked)
{
    TemporaryFolder files;
    const auto zip = files.folder.getChildFile ("LIRN.zip");
    const std::string readme = "Lirn release\n", data (70000, 'x');
    // The 70000-byte entry lands inside a subfolder the desktop does not yet have, so unpacking
    // must create it.
    ASSERT_TRUE (lirntest::writeZip (zip, { { "LIRN/", "" }, { "LIRN/README.txt", readme }, { "LIRN/sub/data.bin", data } }));

    StandInService service ({ "--archive", zip.getFullPathName() });
    ASSERT_TRUE (service.isUp());
    connectTo (service.getAddress());

    // A file of the same name is overwritten.
    desktop.folder.getChildFile ("LIRN/README.txt").create();
    // A user file at an entry's path is replaced by the archive's version.
    desktop.folder.getChildFile ("LIRN/README.txt").replaceWithText ("old");

    web->downloadContent();
    // The download counts as running from the moment it is asked for until its face is shown.
    EXPECT_TRUE (web->isDownloading());
    ASSERT_TRUE (waitForFace());
    EXPECT_FALSE (web->isDownloading());

    expectFace ("Success !", "Scooby dooby doo!");
    EXPECT_EQ (panel.subTitleLabel.getText(), "The content was saved to your desktop.");
    EXPECT_EQ (desktop.folder.getChildFile ("LIRN/README.txt").loadFileAsString().toStdString(), readme);

    juce::MemoryBlock written;
    ASSERT_TRUE (desktop.folder.getChildFile ("LIRN/sub/data.bin").loadFileAsData (written));
    EXPECT_EQ (std::string ((const char*) written.getData(), written.getSize()), data);
}

TEST_F (WebFixture, MaliciousArchiveIsRefusedWhole)
{
    TemporaryFolder files;
    const auto zip = files.folder.getChildFile ("LIRN.zip");
    // One escaping entry next to a good one: the whole archive is refused before anything is
    // written.
    ASSERT_TRUE (lirntest::writeZip (zip, { { "LIRN/ok.txt", "fine" }, { "../x", "escaped" } }));

    StandInService service ({ "--archive", zip.getFullPathName() });
    ASSERT_TRUE (service.isUp());
    connectTo (service.getAddress());

    web->downloadContent();
    ASSERT_TRUE (waitForFace());

    expectFace ("Failure !", "Like...HEEELLLP!");
    EXPECT_EQ (panel.subTitleLabel.getText(), "The download could not be completed.");
    EXPECT_TRUE (hiddenText (panel.info1Label).contains ("../x"));

    // Nothing at all was written, neither the good entry nor the escaping one.
    EXPECT_EQ (desktop.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    // The escaping entry is also absent beside the desktop folder, where "../x" would have
    // pointed.
    EXPECT_FALSE (desktop.folder.getSiblingFile ("x").exists());
}

TEST_F (WebFixture, FailedDownloadsAreReported)
{
    {
        // No archive on the service: its "Not found" page is no archive.
        StandInService service;
        ASSERT_TRUE (service.isUp());
        connectTo (service.getAddress());

        web->downloadContent();
        ASSERT_TRUE (waitForFace());
        expectFace ("Failure !", "Like...HEEELLLP!");
        // The service's 404 page is read as an archive and fails, and the message carries the HTTP
        // status.
        EXPECT_EQ (hiddenText (panel.info1Label), "The downloaded file is not a readable archive. (HTTP status 404)");
    }
    {
        // The second block reuses the fixture; the first block's face is still showing, so the
        // panel is hidden before the next request.
        connectTo ("http://127.0.0.1:" + juce::String (lirntest::closedPort()));
        panel.setVisible (false);

        web->downloadContent();
        ASSERT_TRUE (waitForFace());
        expectFace ("Failure !", "Like...HEEELLLP!");
        EXPECT_EQ (hiddenText (panel.info1Label), "The web service could not be reached.");
    }
    // Neither failure left anything on the desktop.
    EXPECT_EQ (desktop.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

// Whatever the server sends, a damaged archive ends with the failure face and leaves nothing.
TEST_F (WebFixture, DamagedArchivesShowTheFailureFace)
{
    for (const auto& damage : lirntest::damagedArchives())
    {
        SCOPED_TRACE (damage.what);
        TemporaryFolder files;
        const auto zip = files.folder.getChildFile ("LIRN.zip");
        // Each kind of damage is applied to the same one-entry archive, so the message always
        // names the LIRN/ entry.
        ASSERT_TRUE (damage.make ({ { "LIRN/README.txt", "Lirn release\n" } }).writeTo (zip));

        StandInService service ({ "--archive", zip.getFullPathName() });
        ASSERT_TRUE (service.isUp());
        connectTo (service.getAddress());
        panel.setVisible (false);

        web->downloadContent();
        ASSERT_TRUE (waitForFace());
        expectFace ("Failure !", "Like...HEEELLLP!");
        EXPECT_TRUE (hiddenText (panel.info1Label).startsWith ("The archive is damaged: LIRN/")) << hiddenText (panel.info1Label);
        EXPECT_EQ (desktop.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    }
}

// A body larger than a release archive could be is refused: at once when its length is
// announced, and as soon as it passes the limit when it is not.
TEST_F (WebFixture, OversizedDownloadsAreRefused)
{
    struct Case
    {
        const char* what;
        std::string headers;
        juce::int64 bodyBytes;
        bool holdOpen;
        juce::int64 limit;
    };

    // The first case announces 10 GiB but sends only 65536 bytes and keeps the connection open, so
    // the refusal must come from the Content-Length header alone; the second sends 4 MiB with no
    // length against a limit lowered to 1 MiB, so it is refused while reading.
    const Case cases[] = {
        { "announces 10 GB", "Content-Length: 10737418240\r\n", 65536, true, WebServiceClient::defaultMaxArchiveBytes },
        { "announces nothing", "Connection: close\r\n", 4 << 20, false, 1 << 20 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        lirntest::StreamingHttpServer server (c.headers, c.bodyBytes, 65536, 0, c.holdOpen);
        connectTo (server.getAddress());
        // The limit is set on the client after connectTo, since each new WebServices brings its
        // own client.
        web->getClient().setMaxArchiveBytes (c.limit);
        panel.setVisible (false);

        web->downloadContent();
        ASSERT_TRUE (waitForFace());
        expectFace ("Failure !", "Like...HEEELLLP!");
        EXPECT_EQ (hiddenText (panel.info1Label), "The download is larger than any release archive could be.");
        EXPECT_EQ (desktop.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    }
}

// Closing the window while the download waits for its server or trickles in returns promptly,
// without a worker that has to be killed.
TEST_F (WebFixture, ClosingDuringADownloadReturnsPromptly)
{
    for (const bool answering : { false, true })
    {
        SCOPED_TRACE (answering ? "the body trickles in" : "the server never answers");
        TinyHttpServer silent ("", 200, true);
        lirntest::StreamingHttpServer trickle ("Content-Length: 104857600\r\n", 100 << 20, 4096, 20, true);
        connectTo (answering ? trickle.getAddress() : silent.getAddress());

        web->downloadContent();
        // Waits until the download is really under way: the silent server holds the request, or
        // the trickling server has already sent more than 64 KiB.
        ASSERT_TRUE (pumpUntil ([&]
                                { return answering ? trickle.getBytesSent() > 65536 : silent.getNumRequests() == 1; },
                                20000));

        const auto started = juce::Time::getMillisecondCounterHiRes();
        // Destroying the web services is the close; it must return within 5 seconds instead of
        // waiting for the download to end.
        web.reset();
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 5000.0);

        lirntest::pumpFor (100);
        // No face appears after the close, and the partly received download left nothing on the
        // desktop.
        EXPECT_FALSE (panel.isVisible());
        EXPECT_EQ (desktop.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    }
}

TEST_F (WebFixture, ContentPageOpensInTheBrowser)
{
    connectTo ("https://www.mirovane.com");
    juce::StringArray opened;
    // Records the URL instead of opening a browser; returning true reports the page as opened.
    web->launchBrowser = [&opened] (const juce::URL& url)
    {
        opened.add (url.toString (true));
        return true;
    };

    web->openContentPage();
    // Changing the address moves both the content page and the panel's site link; the link shows
    // only the host, while its URL keeps the port and a trailing slash.
    web->setAddress ("http://127.0.0.1:8080");
    web->openContentPage();

    EXPECT_EQ (opened, juce::StringArray ({ "https://www.mirovane.com/cgi-bin/content.pl", "http://127.0.0.1:8080/cgi-bin/content.pl" }));
    EXPECT_EQ (panel.siteLink.getButtonText(), "127.0.0.1");
    EXPECT_EQ (panel.siteLink.getURL().toString (true), "http://127.0.0.1:8080/");
}

//==============================================================================
// The window stays responsive while the service keeps it waiting, and going away mid-request
// neither hangs nor calls back into what is gone.
TEST_F (WebFixture, PendingRequestsNeitherBlockNorOutliveTheirOwner)
{
    TinyHttpServer silent ("", 200, true);
    connectTo (silent.getAddress());

    web->checkForUpdates();
    web->postResults ("a|b|c|d|e|f|g|h|i", "g@x.org", "s@x.org");
    // Both requests are pending at once: neither waits for the other to finish.
    EXPECT_EQ (web->getClient().getNumPendingRequests(), 2);

    bool messageLoopRan = false;
    // Runs only if the message loop keeps turning while the server holds both requests, which
    // shows the window stays responsive.
    juce::MessageManager::callAsync ([&messageLoopRan]
                                     { messageLoopRan = true; });
    ASSERT_TRUE (pumpUntil ([&]
                            { return messageLoopRan && silent.getNumRequests() == 2; },
                            20000));
    EXPECT_EQ (web->getClient().getNumPendingRequests(), 2);

    // Dropping the services with both requests still held must not hang, and no face may appear
    // afterwards.
    web.reset();
    lirntest::pumpFor (300);
    EXPECT_FALSE (panel.isVisible());
}

TEST_F (WebFixture, ASecondDownloadWhileOneRunsIsIgnored)
{
    TinyHttpServer silent ("", 200, true);
    connectTo (silent.getAddress());

    web->downloadContent();
    // The second call finds a download running and adds no request, so the server only ever sees
    // one.
    web->downloadContent();
    EXPECT_EQ (web->getClient().getNumPendingRequests(), 1);
    ASSERT_TRUE (pumpUntil ([&]
                            { return silent.getNumRequests() == 1; },
                            20000));
}

TEST_F (WebFixture, RepliesAfterThePanelHasGoneAreDropped)
{
    TinyHttpServer server ("131334");
    auto ownPanel = std::make_unique<MyComponent> (host);
    WebServices services (*ownPanel, server.getAddress());

    services.checkForUpdates();
    // The panel goes before the reply arrives; the test passes when the request finishes without
    // touching the destroyed panel.
    ownPanel.reset();
    ASSERT_TRUE (pumpUntil ([&]
                            { return services.getClient().getNumPendingRequests() == 0; },
                            20000));
}
} // namespace
