/*
 * Turns the web service's replies into dialog faces for MyComponent. WebForms judges the leading
 * integer of each reply, and the verdict picks the face. Any verdict that does not return inside a
 * switch falls through to a Failure face.
 */
#include "editor/dialog/WebFaces.h"

#include "common/LeadingInteger.h"

namespace WebFaces
{
namespace
{
// Only the title, subtitle and caption are set, so the face has no info lines, fields, cancel
// button or site link.
DialogFace make (const char* title, const char* subtitle, const char* caption)
{
    DialogFace face;
    face.title = title;
    face.subtitle = subtitle;
    face.caption = caption;
    return face;
}
} // namespace

DialogFace version (const juce::String& reply, int ownPackedVersion)
{
    // ownPackedVersion defaults to WebForms::kOwnPackedVersion, which is what
    // MyComponent::versionAnswered relies on.
    const int newest = readLeadingInteger (reply.toStdString());

    switch (WebForms::judgeVersion (newest, ownPackedVersion))
    {
        case WebForms::VersionVerdict::current:
            return make ("Success !", "You are using the current version.", "Scooby dooby doo!");

        case WebForms::VersionVerdict::newer:
        {
            // MyComponent::buttonClicked matches this caption and starts the content download;
            // Cancel lets the user decline.
            auto face = make ("Zoinks !", "You should get the newest version.", "Download");
            face.info1 = "... this could take over 10 minutes ...";
            face.info2 = "Please be patient if you click the 'Download' button.";
            face.offersCancel = true;
            return face;
        }

        case WebForms::VersionVerdict::beta:
            return make ("Beta Tester ?", "You are using a newer version than the current release version.", "GANGWAY!");

        case WebForms::VersionVerdict::failure:
            break;
    }

    return make ("Failure !", "The current version could not be determined.", "Like...HEEELLLP!");
}

DialogFace results (const juce::String& reply)
{
    switch (WebForms::judgeResultsReply (readLeadingInteger (reply.toStdString())))
    {
        case WebForms::ResultsVerdict::delivered:
            return make ("Success !", "The email was delivered.", "Scooby dooby doo!");

        case WebForms::ResultsVerdict::uncertain:
        {
            auto face = make ("Success ?", "Please check your email for confirmation.", "Ruh Roh!");
            // Both this face and the failure face show the raw reply text, so the user can read
            // what the service said.
            face.info1 = "Result: " + reply;
            return face;
        }

        case WebForms::ResultsVerdict::failure:
            break;
    }

    auto face = make ("Failure !", "The email was not delivered.", "Like...HEEELLLP!");
    face.info1 = "Result: " + reply;
    return face;
}

DialogFace download (const ContentArchive::Outcome& outcome)
{
    if (outcome.succeeded)
        return make ("Success !", "The content was saved to your desktop.", "Scooby dooby doo!");

    auto face = make ("Failure !", "The download could not be completed.", "Like...HEEELLLP!");
    // The outcome's own reason becomes the first info line.
    face.info1 = outcome.reason;
    return face;
}
} // namespace WebFaces
