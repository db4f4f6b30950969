/*
 * Builds the dialog faces that the editor and the options menu hand to MyComponent::showFace. Each
 * function fills only the parts its face shows, and the panel hides the parts left empty.
 * MyComponent::buttonClicked matches the captions "Reset", "Set Grader Email" and "Set My Info"
 * literally, so changing one here changes what its button does.
 */
#include "editor/dialog/DialogFaces.h"

namespace DialogFaces
{
DialogFace reset (const juce::String& elapsed)
{
    DialogFace face;
    face.title = "Reset the attempts, correct responses, and score ?";
    face.subtitle = "This action can not be undone.";
    face.info1 = "Forgetting Last: " + elapsed;
    // buttonClicked matches this caption and calls the host's handleReset (0).
    face.caption = "Reset";
    face.offersCancel = true;
    return face;
}

DialogFace instructor (const juce::String& graderEmail)
{
    DialogFace face;
    face.title = "- Manage Email Course Submissions -";
    face.subtitle = "Submit coursework to your instructor via email...";
    face.info1 = "Grader's Email:";
    face.field1 = graderEmail;
    face.caption = "Set Grader Email";
    face.offersCancel = true;
    // The panel keeps this mode after the face closes, and its action button stores field1 as the
    // grader's address.
    face.dialogMode = DialogMode::graderEmail;
    return face;
}

DialogFace student (const juce::String& studentEmail, const juce::String& studentName)
{
    DialogFace face;
    face.title = "- Manage Email Course Submissions -";
    face.subtitle = "Receive copies of coursework submissions...";
    face.info1 = "Your Email:";
    face.field1 = studentEmail;
    face.info2 = "Your Name:";
    face.field2 = studentName;
    // With both fields and both info lines, this face fills the panel down to the note at y 140.
    face.note = studentFieldsNote;
    face.caption = "Set My Info";
    face.offersCancel = true;
    face.dialogMode = DialogMode::studentInfo;
    return face;
}

juce::String addressRefusal (const juce::String& typed)
{
    return "\"" + typed + "\" is not an email address. Please check it...";
}

DialogFace about()
{
    DialogFace face;
    face.title = aboutTitle;
    face.subtitle = aboutSubtitle;
    face.info1 = aboutCredit1;
    face.info2 = aboutCredit2;
    face.caption = "Like...Groovy!";
    face.showsSiteLink = true;
    return face;
}

DialogFace wrongAnswer (const juce::String& answerLine, const juce::String& responseLine, const juce::String& caption)
{
    DialogFace face;
    face.title = "Sorry, that is not correct.";
    face.subtitle = "Details:";
    face.info1 = answerLine;
    face.info2 = responseLine;
    face.caption = caption;
    return face;
}
} // namespace DialogFaces
