#pragma once

#include "editor/dialog/DialogFace.h"
#include "editor/dialog/DialogHost.h"
#include "editor/web/WebServiceReports.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's overlay dialog panel: prompts, forms, the About box and outcome reports.

    It stays hidden until an opener shows a face (showFace). A click on either button hides it;
    the action button then acts on its caption, or stores the typed texts according to
    dialogMode, which outlives the face that set it. Return clicks the action button and Escape
    the cancel button, only while they are showing. The e-mail faces refuse an address that
    cannot be one: the face stays open and says why. No field takes a "|". Message thread only.
*/
class MyComponent : public juce::Component
    , public juce::Button::Listener
    , public WebServiceReports
    , private juce::TextEditor::Listener
{
public:
    explicit MyComponent (DialogHost& host, const juce::String& serviceAddress = {});
    ~MyComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void parentHierarchyChanged() override;

    /** Composes a face into the panel and shows it. */
    void showFace (const DialogFace& face);

    /** Points the site link at the service's home page, named by its host. */
    void setServiceAddress (const juce::String& serviceAddress) override;

    /** The web exchanges' outcomes, each shown as its face (WebFaces). */
    void versionAnswered (const juce::String& reply) override;
    void contentDownloaded (const ContentArchive::Outcome& outcome) override;
    void resultsAnswered (const juce::String& reply) override;

    //==============================================================================
    DialogHost* host;

    juce::TextButton actionButton;
    juce::TextButton cancelButton;
    juce::HyperlinkButton siteLink;
    juce::Label titleLabel;
    juce::Label subTitleLabel;
    juce::Label info1Label;
    juce::Label info2Label;
    juce::TextEditor textField1;
    juce::TextEditor textField2;
    juce::Label noteLabel;

    int dialogMode = DialogMode::none;

private:
    // Keys that reach the editor's window while the focus is outside the panel.
    struct KeyForwarder : public juce::KeyListener
    {
        explicit KeyForwarder (MyComponent& o)
            : owner (o)
        {
        }
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override { return owner.handleShortcut (key); }
        MyComponent& owner;
    };

    // Keeps "|", the results record's field separator, out of what is typed or pasted.
    struct NoSeparatorFilter : public juce::TextEditor::InputFilter
    {
        juce::String filterNewText (juce::TextEditor&, const juce::String& newInput) override { return newInput.removeCharacters ("|"); }
    };

    bool handleShortcut (const juce::KeyPress& key);
    bool storeTypedDetails();
    void layOutTitleAndAction();
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;

    NoSeparatorFilter separatorFilter;
    KeyForwarder keyForwarder { *this };
    juce::WeakReference<juce::Component> keySource;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyComponent)
};
