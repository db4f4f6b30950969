/*
 * Tests the dialog panel MyComponent against a RecordingDialogHost: its starting parts, the layout
 * it makes when painted, the parts each face shows, what its buttons ask of the host, and how it
 * answers keys. A fixture owns the host and a panel placed as the editor places it; tests that
 * need focus or key routing first call putInWindow to put the panel in a desktop TestWindow. A
 * table of faces drives one test that shows every face in turn, forwards and then backwards,
 * checking texts, bounds and dialogMode. After a click or key press, the tests pump the message
 * loop until the panel hides or the host records a call before checking the host. The dialogMode
 * set by the two form faces stays after they close and decides what a later face's button stores.
 */
#include "editor/dialog/DialogTestSupport.h"

#include "editor/dialog/DialogFaces.h"
#include "editor/dialog/MyComponent.h"
#include "editor/dialog/WebFaces.h"
#include "quiz/ResultTexts.h"

#include <gtest/gtest.h>

namespace
{
using lirntest::pumpUntil;
using lirntest::RecordingDialogHost;
using lirntest::TestWindow;

// Both margins are 6 on each side: 452 - 12 = 440 and 590 - 12 = 578, matching the (6, 6) origin
// used below.
constexpr int panelWidth = 440, panelHeight = 578; // the editor's 452 x 590 less the margins

class DialogPanel : public ::testing::Test
{
protected:
    // Placing the panel here gives every test the editor's layout, even tests that never make a
    // window.
    DialogPanel() { panel.setBounds (6, 6, panelWidth, panelHeight); }

    // Shows the panel inside a window on the desktop, as the editor does.
    void putInWindow()
    {
        window = std::make_unique<TestWindow>();
        window->addAndMakeVisible (panel);
        panel.setBounds (6, 6, panelWidth, panelHeight);
        // addAndMakeVisible shows the panel, so it is hidden again; the key tests rely on showFace
        // being the only thing that makes it visible, since a hidden panel must take no keys.
        panel.setVisible (false);
    }

    // The new window takes the focus once the window manager has mapped it.
    static bool focus (juce::Component& c)
    {
        // The grab is retried on each pump because it can fail until the window is mapped; the
        // result of pumpUntil is returned so callers can ASSERT that focus was ever taken.
        return pumpUntil ([&c]
                          {
                              c.grabKeyboardFocus();
                              return c.hasKeyboardFocus (false); });
    }

    void click (juce::Button& button)
    {
        button.triggerClick();
        // Every button these tests click hides the panel, so waiting for that marks the click as
        // handled.
        ASSERT_TRUE (pumpUntil ([this]
                                { return ! panel.isVisible(); }));
        // A short extra pump lets any host call that follows the hide run before the test inspects
        // the host.
        lirntest::pumpFor (20);
    }

    // The host is declared before the panel because the panel's initialiser takes it by reference,
    // and members are built in declaration order.
    RecordingDialogHost host;
    MyComponent panel { host };
    // Declared last, the window is destroyed first, before the panel it holds and the host.
    std::unique_ptr<TestWindow> window;
};

//==============================================================================
TEST_F (DialogPanel, StartsWithItsPlaceholderParts)
{
    EXPECT_FALSE (panel.isVisible());
    EXPECT_EQ (panel.host, &host);
    // 0 is the mode in which an unnamed action stores no texts, as DialogModeOutlivesItsFace
    // shows.
    EXPECT_EQ (panel.dialogMode, 0);

    EXPECT_EQ (panel.actionButton.getButtonText(), "Button");
    EXPECT_TRUE (panel.actionButton.isVisible());
    EXPECT_TRUE (panel.actionButton.getWantsKeyboardFocus());
    // The button can take focus from the keyboard, but a mouse click on it leaves focus where it
    // was, for example inside a text field.
    EXPECT_FALSE (panel.actionButton.getMouseClickGrabsKeyboardFocus());
    EXPECT_FALSE (panel.cancelButton.isVisible());

    EXPECT_EQ (panel.titleLabel.getText(), "Title");
    EXPECT_EQ (panel.subTitleLabel.getText(), "SubTitle");
    EXPECT_EQ (panel.info1Label.getText(), "Info1");
    EXPECT_EQ (panel.info2Label.getText(), "Info2");
    EXPECT_EQ (panel.textField1.getText(), "Editor1");
    EXPECT_EQ (panel.textField2.getText(), "Editor2");
    EXPECT_FLOAT_EQ (panel.titleLabel.getFont().getHeight(), 20.0f);
    EXPECT_FLOAT_EQ (panel.subTitleLabel.getFont().getHeight(), 14.0f);
    EXPECT_FLOAT_EQ (panel.info1Label.getFont().getHeight(), 16.0f);
    EXPECT_FLOAT_EQ (panel.info2Label.getFont().getHeight(), 16.0f);
    EXPECT_FLOAT_EQ (panel.textField1.getFont().getHeight(), 14.0f);

    EXPECT_EQ (panel.siteLink.getButtonText(), "www.mirovane.com");
    EXPECT_EQ (panel.siteLink.getURL().toString (true), "https://www.mirovane.com/");
}

TEST_F (DialogPanel, PaintPlacesTitleAndActionAndFillsDarkGrey)
{
    // Bounds are checked only after a snapshot because the panel lays out its children while
    // painting, as the second snapshot after setSize shows.
    const auto snapshot = panel.createComponentSnapshot (panel.getLocalBounds());

    // The title is inset 15 on each side: width 440 - 30 = 410.
    EXPECT_EQ (panel.titleLabel.getBounds(), juce::Rectangle<int> (15, 20, panelWidth - 30, 20));
    // The action button keeps to the bottom-right corner: x = 440 - 200 = 240, y = 578 - 40 = 538,
    // size fixed at 180 x 28.
    EXPECT_EQ (panel.actionButton.getBounds(), juce::Rectangle<int> (panelWidth - 200, panelHeight - 40, 180, 28));
    // A pixel near the bottom-left corner, clear of every child, shows the opaque dark grey fill.
    EXPECT_EQ (snapshot.getPixelAt (2, panelHeight - 3).getARGB(), 0xFF555555u);

    // A new size moves them along.
    panel.setSize (300, 200);
    panel.createComponentSnapshot (panel.getLocalBounds());
    // With the new size the same rule gives x = 300 - 200 = 100 and y = 200 - 40 = 160.
    EXPECT_EQ (panel.actionButton.getBounds(), juce::Rectangle<int> (100, 160, 180, 28));
}

//==============================================================================
struct Part
{
    // When text is nullptr, y is not read.
    const char* text; // nullptr: hidden
    int y;
};

struct FaceRow
{
    const char* name;
    DialogFace face;
    const char* title;
    const char* subtitle;
    Part info1, info2, field1, field2;
    const char* caption;
    bool cancel;
    bool siteLink;
    // Only the two form faces set a mode: 1 for the grader form, 2 for the student form.
    int dialogModeSet; // -1: left as it was
};

std::vector<FaceRow> faceTable()
{
    // A part built from none is expected to be hidden.
    const Part none { nullptr, 0 };
    const char* failureCaption = "Like...HEEELLLP!";

    // A default Outcome with succeeded set stands for a finished download.
    ContentArchive::Outcome downloaded;
    downloaded.succeeded = true;

    // The reset rows show the elapsed time in minutes and seconds without wrapping into hours:
    // 3725 s = 62 * 60 + 5 gives "62:05", 4503 s = 75 * 60 + 3 gives "75:03". Form fields sit 20
    // below their labels (60 to 80, 100 to 120).
    return {
        { "reset 62:05", DialogFaces::reset (lirn::getDiffTime (3725)), "Reset the attempts, correct responses, and score ?", "This action can not be undone.", { "Forgetting Last: 62:05", 60 }, none, none, none, "Reset", true, false, -1 },
        { "reset 0:59", DialogFaces::reset (lirn::getDiffTime (59)), "Reset the attempts, correct responses, and score ?", "This action can not be undone.", { "Forgetting Last: 0:59", 60 }, none, none, none, "Reset", true, false, -1 },
        { "reset 75:03", DialogFaces::reset (lirn::getDiffTime (4503)), "Reset the attempts, correct responses, and score ?", "This action can not be undone.", { "Forgetting Last: 75:03", 60 }, none, none, none, "Reset", true, false, -1 },
        { "instructor", DialogFaces::instructor ("grader@school.edu"), "- Manage Email Course Submissions -", "Submit coursework to your instructor via email...", { "Grader's Email:", 60 }, none, { "grader@school.edu", 80 }, none, "Set Grader Email", true, false, 1 },
        { "student", DialogFaces::student ("me@school.edu", "Sam"), "- Manage Email Course Submissions -", "Receive copies of coursework submissions...", { "Your Email:", 60 }, { "Your Name:", 100 }, { "me@school.edu", 80 }, { "Sam", 120 }, "Set My Info", true, false, 2 },
        { "about", DialogFaces::about(), "Ear training for audio engineers", "(Lirn)", { "\tBy Mirovane. Made with JUCE.", 60 }, { "\tUses: libsamplerate (Secret Rabbit Code)", 80 }, none, none, "Like...Groovy!", false, true, -1 },
        { "wrong answer", DialogFaces::wrongAnswer ("Your Answer:  2 ", "The Correct Response: 3  [Gain]", "Jinkies !"), "Sorry, that is not correct.", "Details:", { "Your Answer:  2 ", 60 }, { "The Correct Response: 3  [Gain]", 80 }, none, none, "Jinkies !", false, false, -1 },
        { "version current", WebFaces::version ("131334"), "Success !", "You are using the current version.", none, none, none, none, "Scooby dooby doo!", false, false, -1 },
        { "version newer", WebFaces::version ("131337"), "Zoinks !", "You should get the newest version.", { "... this could take over 10 minutes ...", 60 }, { "Please be patient if you click the 'Download' button.", 80 }, none, none, "Download", true, false, -1 },
        { "version beta", WebFaces::version ("1"), "Beta Tester ?", "You are using a newer version than the current release version.", none, none, none, none, "GANGWAY!", false, false, -1 },
        { "version failure", WebFaces::version ("-1"), "Failure !", "The current version could not be determined.", none, none, none, none, failureCaption, false, false, -1 },
        { "results delivered", WebFaces::results ("1"), "Success !", "The email was delivered.", none, none, none, none, "Scooby dooby doo!", false, false, -1 },
        { "results uncertain", WebFaces::results ("2"), "Success ?", "Please check your email for confirmation.", { "Result: 2", 60 }, none, none, none, "Ruh Roh!", false, false, -1 },
        { "results failure", WebFaces::results ("0"), "Failure !", "The email was not delivered.", { "Result: 0", 60 }, none, none, none, failureCaption, false, false, -1 },
        { "download done", WebFaces::download (downloaded), "Success !", "The content was saved to your desktop.", none, none, none, none, "Scooby dooby doo!", false, false, -1 },
        { "download failed", WebFaces::download (ContentArchive::Outcome::failure ("The archive holds an unsafe entry: ../x")), "Failure !", "The download could not be completed.", { "The archive holds an unsafe entry: ../x", 60 }, none, none, none, failureCaption, false, false, -1 },
    };
}

// The shown text is passed in separately because Label and TextEditor each have their own getText,
// not one shared through Component.
void expectPart (const juce::Component& c, const juce::String& text, const Part& part, int x, int width, const char* what)
{
    SCOPED_TRACE (what);
    // For a hidden part only visibility is checked, so any text left over from an earlier face
    // does not fail the test.
    if (part.text == nullptr)
    {
        EXPECT_FALSE (c.isVisible());
        return;
    }

    EXPECT_TRUE (c.isVisible());
    EXPECT_EQ (text, juce::String (part.text));
    // Every part is 20 high; labels and fields differ only in x and width.
    EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (x, part.y, width, 20));
}

// Every face, opened after every other one: each shows exactly its own parts, where they
// belong, and leaves dialogMode alone unless it is one of the two forms.
TEST_F (DialogPanel, EveryFaceShowsItsOwnPartsOnly)
{
    const auto rows = faceTable();

    // The expected mode starts from the panel's own value and changes only when a form row says
    // so.
    int expectedMode = panel.dialogMode;
    auto check = [&] (const FaceRow& row)
    {
        SCOPED_TRACE (row.name);
        panel.showFace (row.face);
        if (row.dialogModeSet >= 0)
            expectedMode = row.dialogModeSet;

        EXPECT_TRUE (panel.isVisible());
        EXPECT_EQ (panel.titleLabel.getText(), row.title);
        EXPECT_EQ (panel.subTitleLabel.getText(), row.subtitle);
        EXPECT_TRUE (panel.subTitleLabel.isVisible());
        // The subtitle is inset 30 on each side: width 440 - 60 = 380.
        EXPECT_EQ (panel.subTitleLabel.getBounds(), juce::Rectangle<int> (30, 40, panelWidth - 60, 20));

        // Labels start at x 45 with width 380; fields start at x 60 with width 440 - 90 = 350.
        expectPart (panel.info1Label, panel.info1Label.getText(), row.info1, 45, panelWidth - 60, "info1");
        expectPart (panel.info2Label, panel.info2Label.getText(), row.info2, 45, panelWidth - 60, "info2");
        expectPart (panel.textField1, panel.textField1.getText(), row.field1, 60, panelWidth - 90, "field1");
        expectPart (panel.textField2, panel.textField2.getText(), row.field2, 60, panelWidth - 90, "field2");

        EXPECT_EQ (panel.actionButton.getButtonText(), row.caption);
        EXPECT_EQ (panel.cancelButton.isVisible(), row.cancel);
        if (row.cancel)
        {
            EXPECT_EQ (panel.cancelButton.getButtonText(), "Cancel");
            // Cancel sits left of the action button: x = 440 - 300 = 140, ending at 220, leaving a
            // gap of 20 before the action button at 240.
            EXPECT_EQ (panel.cancelButton.getBounds(), juce::Rectangle<int> (panelWidth - 300, panelHeight - 40, 80, 28));
            EXPECT_FALSE (panel.cancelButton.getMouseClickGrabsKeyboardFocus());
        }

        EXPECT_EQ (panel.siteLink.isVisible(), row.siteLink);
        if (row.siteLink)
        {
            // The site link keeps to the bottom-left: y = 578 - 80 = 498.
            EXPECT_EQ (panel.siteLink.getBounds(), juce::Rectangle<int> (22, panelHeight - 80, 200, 28));
        }

        EXPECT_EQ (panel.dialogMode, expectedMode);
    };

    for (const auto& row : rows)
        check (row);
    // The reverse pass shows each face again after the row that followed it, so parts left shown
    // by a neighbour in either order are caught.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        check (*it);
}

TEST_F (DialogPanel, FieldsTakeTheComboBoxOutlineColour)
{
    // The student face is used because it shows both fields.
    panel.showFace (DialogFaces::student ("a", "b"));
    const auto outline = panel.getLookAndFeel().findColour (juce::ComboBox::outlineColourId);
    EXPECT_EQ (panel.textField1.findColour (juce::TextEditor::outlineColourId), outline);
    EXPECT_EQ (panel.textField2.findColour (juce::TextEditor::outlineColourId), outline);
}

TEST_F (DialogPanel, ShowingPutsThePanelInFront)
{
    putInWindow();
    juce::Component laterSibling; // the drawer is added after the panel
    window->addAndMakeVisible (laterSibling);

    panel.showFace (DialogFaces::about());
    // A parent paints its last child on top, so the panel must end up last although the sibling
    // was added after it.
    EXPECT_EQ (window->getIndexOfChildComponent (&panel), window->getNumChildComponents() - 1);
}

//==============================================================================
TEST_F (DialogPanel, ActionCaptionsAct)
{
    panel.showFace (DialogFaces::reset ("1:00"));
    click (panel.actionButton);
    // The reset caption calls handleReset once, here with 0; nothing is downloaded.
    EXPECT_EQ (host.resets, std::vector<int> { 0 });
    EXPECT_EQ (host.downloads, 0);

    // This version face offers "Download" with a Cancel button, and its action starts the
    // download.
    panel.showFace (WebFaces::version ("131338"));
    click (panel.actionButton);
    EXPECT_EQ (host.downloads, 1);
    EXPECT_EQ (host.resets.size(), 1u);

    // "Cancel" only hides.
    panel.showFace (DialogFaces::reset ("1:00"));
    click (panel.cancelButton);
    panel.showFace (WebFaces::version ("131338"));
    click (panel.cancelButton);
    // Cancel on either face reaches neither the reset nor the download.
    EXPECT_EQ (host.resets.size(), 1u);
    EXPECT_EQ (host.downloads, 1);
}

TEST_F (DialogPanel, FormsStoreWhatWasTyped)
{
    panel.showFace (DialogFaces::instructor ("old@school.edu"));
    panel.textField1.setText ("grader@school.edu");
    // Mode 1 stores only the first field, as the grader email.
    click (panel.actionButton);
    EXPECT_EQ (host.graderEmail, "grader@school.edu");
    EXPECT_EQ (host.studentEmail, "<unset>");

    // Empty starting texts still show both fields; clicking stores whatever was typed into them.
    panel.showFace (DialogFaces::student ("", ""));
    panel.textField1.setText ("me@school.edu");
    panel.textField2.setText ("Sam Student");
    click (panel.actionButton);
    EXPECT_EQ (host.studentEmail, "me@school.edu");
    EXPECT_EQ (host.studentName, "Sam Student");
    EXPECT_EQ (host.graderEmail, "grader@school.edu");
}

// dialogMode outlives its face: a form dismissed with "Cancel" stores nothing, but a later face
// whose caption names no action stores the form's texts when its button is clicked.
TEST_F (DialogPanel, DialogModeOutlivesItsFace)
{
    {
        // A new panel's mode stores nothing.
        panel.showFace (WebFaces::results ("1"));
        // "Scooby dooby doo!" names no action, and with mode 0 nothing is stored.
        click (panel.actionButton);
        EXPECT_EQ (host.graderEmail, "<unset>");
        EXPECT_EQ (host.studentEmail, "<unset>");
    }

    panel.showFace (DialogFaces::instructor ("kept@school.edu"));
    panel.textField1.setText ("typed@school.edu");
    click (panel.cancelButton);
    EXPECT_EQ (host.graderEmail, "<unset>");
    // Cancel keeps both the mode and the typed text.
    EXPECT_EQ (panel.dialogMode, 1);
    EXPECT_EQ (panel.textField1.getText(), "typed@school.edu");

    panel.showFace (WebFaces::results ("1")); // "Scooby dooby doo!"
    click (panel.actionButton);
    // The unnamed caption now stores the first field because mode 1 remains.
    EXPECT_EQ (host.graderEmail, "typed@school.edu");
    EXPECT_EQ (host.studentEmail, "<unset>");

    panel.showFace (DialogFaces::student ("s@school.edu", "Sam"));
    panel.textField1.setText ("t@school.edu");
    panel.textField2.setText ("Tom");
    click (panel.cancelButton);
    EXPECT_EQ (host.studentEmail, "<unset>");
    EXPECT_EQ (panel.dialogMode, 2);

    panel.showFace (WebFaces::version ("1")); // "GANGWAY!"
    click (panel.actionButton);
    // Mode 2 stores both fields, the email and the name.
    EXPECT_EQ (host.studentEmail, "t@school.edu");
    EXPECT_EQ (host.studentName, "Tom");

    // The About face keeps the mode too; the fields it hides are still read.
    host.studentEmail = host.studentName = "<unset>";
    panel.showFace (DialogFaces::about());
    click (panel.actionButton);
    EXPECT_EQ (host.studentEmail, "t@school.edu");
    EXPECT_EQ (host.studentName, "Tom");

    // A named action comes first: "Reset" resets and stores nothing.
    host.studentEmail = "<unset>";
    panel.showFace (DialogFaces::reset ("0:01"));
    click (panel.actionButton);
    EXPECT_EQ (host.resets, std::vector<int> { 0 });
    EXPECT_EQ (host.studentEmail, "<unset>");
    // The grader email stored earlier is not touched by the later faces.
    EXPECT_EQ (host.graderEmail, "typed@school.edu");
}

//==============================================================================
TEST_F (DialogPanel, ReturnClicksTheActionButton)
{
    putInWindow();
    panel.showFace (DialogFaces::reset ("1:00"));

    // The press goes through the peer to the focused component and up; true means the panel took
    // the Return.
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::returnKey)));
    // The click reaches the host only after pumping.
    ASSERT_TRUE (pumpUntil ([this]
                            { return ! host.resets.empty(); }));
    EXPECT_EQ (host.resets, std::vector<int> { 0 });
    EXPECT_FALSE (panel.isVisible());

    // Hidden, the panel takes no keys.
    EXPECT_FALSE (window->press (juce::KeyPress (juce::KeyPress::returnKey)));
    // Called directly, keyPressed also refuses while the panel is hidden.
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // Pumping afterwards shows that no late click arrives either.
    lirntest::pumpFor (50);
    EXPECT_EQ (host.resets.size(), 1u);
}

TEST_F (DialogPanel, EscapeClicksCancelOnlyWhenOffered)
{
    putInWindow();
    panel.showFace (DialogFaces::instructor ("g@school.edu"));

    // keyPressed answers true only because this face offers Cancel.
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_TRUE (pumpUntil ([this]
                            { return ! panel.isVisible(); }));
    // Escape cancels even with mode 1 set, so nothing is stored.
    EXPECT_EQ (host.graderEmail, "<unset>");

    // No cancel on the About face: Escape does nothing, and a modified Return is no Return.
    panel.showFace (DialogFaces::about());
    EXPECT_FALSE (window->press (juce::KeyPress (juce::KeyPress::escapeKey)));
    // Return with Shift held is not taken for the action.
    EXPECT_FALSE (window->press (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)));
    lirntest::pumpFor (50);
    // After pumping, the panel is still shown, so neither key acted later.
    EXPECT_TRUE (panel.isVisible());
}

TEST_F (DialogPanel, KeysWorkFromInsideAField)
{
    putInWindow();
    panel.showFace (DialogFaces::instructor (""));
    // With the field focused, Return first reaches the text editor; the test shows it still
    // reaches the panel and stores the typed text.
    ASSERT_TRUE (focus (panel.textField1));

    panel.textField1.setText ("typed@school.edu");
    window->press (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([this]
                            { return host.graderEmail == "typed@school.edu"; }));
    EXPECT_FALSE (panel.isVisible());

    panel.showFace (DialogFaces::student ("x@school.edu", "X"));
    ASSERT_TRUE (focus (panel.textField2));
    // Escape from the second field cancels the student form, so no email is stored.
    window->press (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (pumpUntil ([this]
                            { return ! panel.isVisible(); }));
    lirntest::pumpFor (50);
    EXPECT_EQ (host.studentEmail, "<unset>");
}

// One Return gives one click, also with the action button holding the focus.
TEST_F (DialogPanel, OneReturnOneClick)
{
    putInWindow();
    panel.showFace (DialogFaces::reset ("1:00"));
    // With the button focused, Return reaches the button first and the panel after it; both would
    // be able to answer it.
    ASSERT_TRUE (focus (panel.actionButton));

    window->press (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([this]
                            { return ! host.resets.empty(); }));
    // The longer pump gives a second click time to arrive before the count is checked.
    lirntest::pumpFor (100);
    EXPECT_EQ (host.resets.size(), 1u);
}
} // namespace
