/*
 * Runs the editor's overlay dialog panel. showFace first hides every optional child, then shows
 * and places only the parts a DialogFace fills, and it remembers the face's dialogMode. A click on
 * either button hides the panel. buttonClicked then dispatches on the action button's caption to
 * the DialogHost, or hands over to storeTypedDetails, which checks the fields and stores them
 * according to the remembered dialogMode. Return and Escape reach handleShortcut from the panel
 * and from its text editors. They also reach it from the rest of the window, through keyForwarder,
 * which parentHierarchyChanged attaches to the top-level component.
 */
#include "editor/dialog/MyComponent.h"

#include "editor/dialog/DialogFaces.h"
#include "editor/dialog/WebFaces.h"
#include "editor/web/WebForms.h"
#include "editor/web/WebServiceAddress.h"

MyComponent::MyComponent (DialogHost& dialogHost, const juce::String& serviceAddress)
    : host (&dialogHost)
{
    // The placeholder texts set in this constructor last only until the first showFace. The action
    // button can take focus, but a click does not move the focus away from a field.
    actionButton.setButtonText ("Button");
    actionButton.setWantsKeyboardFocus (true);
    actionButton.setMouseClickGrabsKeyboardFocus (false);
    actionButton.addListener (this);
    addAndMakeVisible (actionButton);

    // Shown only by the faces that offer it.
    cancelButton.addListener (this);
    addChildComponent (cancelButton);

    // An empty address falls back to the service's default, so the site link is never built from
    // an empty address.
    setServiceAddress (serviceAddress.isEmpty() ? juce::String (WebServiceAddress::defaultAddress) : serviceAddress);
    addAndMakeVisible (siteLink);

    titleLabel.setFont (juce::Font (20.0f, juce::Font::plain));
    titleLabel.setText ("Title", juce::dontSendNotification);
    addAndMakeVisible (titleLabel);

    subTitleLabel.setFont (juce::Font (14.0f));
    subTitleLabel.setText ("SubTitle", juce::dontSendNotification);
    addAndMakeVisible (subTitleLabel);

    info1Label.setFont (juce::Font (16.0f));
    info1Label.setText ("Info1", juce::dontSendNotification);
    addAndMakeVisible (info1Label);

    info2Label.setFont (juce::Font (16.0f));
    info2Label.setText ("Info2", juce::dontSendNotification);
    addAndMakeVisible (info2Label);

    textField1.setFont (juce::Font (14.0f));
    textField1.setText ("Editor1");
    textField1.addListener (this);
    addAndMakeVisible (textField1);

    textField2.setFont (juce::Font (14.0f));
    textField2.setText ("Editor2");
    textField2.addListener (this);
    addAndMakeVisible (textField2);

    // Both editors share one filter. Passing false leaves it owned by the panel, as a member,
    // rather than by the editors.
    textField1.setInputFilter (&separatorFilter, false);
    textField2.setInputFilter (&separatorFilter, false);

    noteLabel.setFont (juce::Font (14.0f));
    addChildComponent (noteLabel);
}

MyComponent::~MyComponent()
{
    // The weak reference is null if the window went first, so the listener is removed only from a
    // window that still exists.
    if (keySource != nullptr)
        keySource->removeKeyListener (&keyForwarder);
}

void MyComponent::setServiceAddress (const juce::String& serviceAddress)
{
    siteLink.setButtonText (WebServiceAddress::getHostName (serviceAddress));
    siteLink.setURL (WebServiceAddress::getSiteUrl (serviceAddress));
}

void MyComponent::versionAnswered (const juce::String& reply) { showFace (WebFaces::version (reply)); }
void MyComponent::contentDownloaded (const ContentArchive::Outcome& outcome) { showFace (WebFaces::download (outcome)); }
void MyComponent::resultsAnswered (const juce::String& reply) { showFace (WebFaces::results (reply)); }

// The title and the action button depend only on the panel's size. For a 600 by 400 panel, the
// action button lands at (400, 360) and is 180 by 28.
void MyComponent::layOutTitleAndAction()
{
    titleLabel.setBounds (15, 20, getWidth() - 30, 20);
    actionButton.setBounds (getWidth() - 200, getHeight() - 40, 180, 28);
}

void MyComponent::paint (juce::Graphics& g)
{
    layOutTitleAndAction();
    g.fillAll (juce::Colours::darkgrey);
}

void MyComponent::resized()
{
    // Also here, so the two are in place before the first paint.
    layOutTitleAndAction();
}

void MyComponent::showFace (const DialogFace& face)
{
    const int w = getWidth();
    const int h = getHeight();

    titleLabel.setText (face.title, juce::dontSendNotification);

    // Nothing of an earlier face may linger.
    cancelButton.setVisible (false);
    info1Label.setVisible (false);
    info2Label.setVisible (false);
    textField1.setVisible (false);
    textField2.setVisible (false);
    noteLabel.setVisible (false);

    subTitleLabel.setText (face.subtitle, juce::dontSendNotification);
    subTitleLabel.setBounds (30, 40, w - 60, 20);
    subTitleLabel.setVisible (true);

    const bool usesField1 = face.field1.has_value();
    const bool usesInfo2 = face.info2.has_value();

    if (face.info1)
    {
        info1Label.setText (*face.info1, juce::dontSendNotification);
        info1Label.setBounds (45, 60, w - 60, 20);
        info1Label.setVisible (true);
    }

    if (usesInfo2)
    {
        info2Label.setText (*face.info2, juce::dontSendNotification);
        // Info2 moves down a row when field1 sits between the two info lines. The student face
        // puts info1 at 60, field1 at 80 and info2 at 100. The About face has no field, so its
        // info2 sits at 80.
        info2Label.setBounds (45, usesField1 ? 100 : 80, w - 60, 20);
        info2Label.setVisible (true);
    }

    const auto outline = getLookAndFeel().findColour (juce::ComboBox::outlineColourId);

    if (usesField1)
    {
        textField1.setText (*face.field1, true);
        textField1.setColour (juce::TextEditor::outlineColourId, outline);
        textField1.setBounds (60, 80, w - 90, 20);
        textField1.setVisible (true);
    }

    if (face.field2)
    {
        textField2.setText (*face.field2, true);
        textField2.setColour (juce::TextEditor::outlineColourId, outline);
        // Field2 sits below whatever comes before it. With field1 and info2 both shown, it lands
        // at 80 + 20 + 20 = 120, under "Your Name:".
        textField2.setBounds (60, 80 + (usesField1 ? 20 : 0) + (usesInfo2 ? 20 : 0), w - 90, 20);
        textField2.setVisible (true);
    }

    if (face.note)
    {
        noteLabel.setText (*face.note, juce::dontSendNotification);
        noteLabel.setBounds (45, 140, w - 60, 20);
        noteLabel.setVisible (true);
    }

    actionButton.setButtonText (face.caption);

    if (face.offersCancel)
    {
        cancelButton.setButtonText ("Cancel");
        cancelButton.setMouseClickGrabsKeyboardFocus (false);
        // Cancel sits on the action button's row, to its left. In a 600-wide panel it spans x 300
        // to 380, and the action button starts at 400.
        cancelButton.setBounds (w - 300, h - 40, 80, 28);
        cancelButton.setVisible (true);
    }

    if (face.showsSiteLink)
        siteLink.setBounds (22, h - 80, 200, 28);
    siteLink.setVisible (face.showsSiteLink);

    setVisible (true);
    toFront (false); // over the drawer, which the editor adds later

    // A face without a dialogMode leaves the previous mode in force, so the web and About faces
    // keep whatever the last e-mail face set.
    if (face.dialogMode)
        dialogMode = *face.dialogMode;
}

void MyComponent::buttonClicked (juce::Button* button)
{
    // The panel hides before anything is dispatched, so the host's action runs with the panel
    // closed. Cancel does nothing more than hide it.
    setVisible (false);

    if (button != &actionButton)
        return;

    const auto caption = actionButton.getButtonText();

    // Every caption other than these two goes to storeTypedDetails, which does nothing when
    // dialogMode is none. Only the two e-mail captions reopen the panel after a refusal.
    if (caption == "Download")
        host->startContentDownload();
    else if (caption == "Reset")
        host->handleReset (0);
    else if (! storeTypedDetails() && (caption == "Set Grader Email" || caption == "Set My Info"))
        setVisible (true); // the e-mail face stays open with the reason and what was typed
}

bool MyComponent::storeTypedDetails()
{
    if (dialogMode != DialogMode::graderEmail && dialogMode != DialogMode::studentInfo)
        return true;

    // An empty field clears the setting; anything else must be an address.
    const auto address = textField1.getText().trim();
    // In both modes the address is field1. Surrounding spaces are trimmed before the check and
    // before storing.
    if (address.isNotEmpty() && ! WebForms::isEmailAddress (address.toStdString()))
    {
        // Only the subtitle changes. The fields keep what was typed and dialogMode stays, so the
        // next click checks again.
        subTitleLabel.setText (DialogFaces::addressRefusal (address), juce::dontSendNotification);
        return false;
    }

    if (dialogMode == DialogMode::graderEmail)
    {
        host->setGraderEmail (address);
    }
    else
    {
        host->setStudentEmail (address);
        // The name is not checked, only stripped of any "|". An empty name is stored as empty.
        host->setStudentName (textField2.getText().removeCharacters ("|"));
    }

    return true;
}

//==============================================================================
// Return and Escape are handled here rather than as button shortcuts: a shortcut fires on the
// key's release from the live keyboard state, so with the action button focused one Return
// would click it twice (once through the focused button, once through the shortcut).
bool MyComponent::handleShortcut (const juce::KeyPress& key)
{
    // A hidden panel returns false, leaving the key to the window's other handlers.
    if (! isShowing())
        return false;

    if (key == juce::KeyPress::returnKey && actionButton.isShowing())
    {
        actionButton.triggerClick();
        return true;
    }

    if (key == juce::KeyPress::escapeKey && cancelButton.isShowing())
    {
        cancelButton.triggerClick();
        return true;
    }

    return false;
}

bool MyComponent::keyPressed (const juce::KeyPress& key)
{
    return handleShortcut (key);
}

void MyComponent::textEditorReturnKeyPressed (juce::TextEditor&)
{
    handleShortcut (juce::KeyPress (juce::KeyPress::returnKey));
}

void MyComponent::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    handleShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
}

void MyComponent::parentHierarchyChanged()
{
    // The panel's top-level component can change as the panel is added or moved. The forwarder
    // leaves the old one and joins the new one.
    auto* newSource = getTopLevelComponent();
    if (newSource == keySource.get())
        return;

    if (keySource != nullptr)
        keySource->removeKeyListener (&keyForwarder);

    keySource = newSource;

    if (keySource != nullptr)
        keySource->addKeyListener (&keyForwarder);
}
