#include "editor/drawer/DrawerComponent.h"

#include "editor/drawer/ButtonImages.h"
#include "engine/PluginProcessor.h"

drawerComponent::drawerComponent (PlayerDrawerHost& owner)
    : editor (&owner)
{
    openFileButton.setButtonText (TRANS ("Open an Audio File..."));
    openFileButton.addListener (this);

    // The buttons draw their images in a square as high as the button less its edge indents.
    const std::pair<juce::DrawableButton*, const char*> faces[] { { &playButton, "play.png" }, { &stopButton, "stop.png" }, { &hideButton, "hide.png" } };
    for (const auto& [button, fileName] : faces)
        setButtonImages (*button, buttonImages->get (fileName, imageEdge));

    for (auto* button : { &playButton, &stopButton, &hideButton })
        button->addListener (this);

    fileNameLabel.setText (TRANS ("No File Selected"), juce::dontSendNotification);
    fileNameLabel.setFont (juce::Font (20.0f));
    fileInfoLabel.setText (TRANS ("No Info to Display"), juce::dontSendNotification);
    fileInfoLabel.setFont (juce::Font (14.0f));

    for (auto* child : std::initializer_list<juce::Component*> { &openFileButton, &playButton, &stopButton, &hideButton, &fileNameLabel, &fileInfoLabel })
        addAndMakeVisible (child);
}

drawerComponent::~drawerComponent()
{
    for (auto* button : std::initializer_list<juce::Button*> { &openFileButton, &playButton, &stopButton, &hideButton })
        button->removeListener (this);
}

void drawerComponent::layoutChildren()
{
    const int w = getWidth();
    const int h = getHeight();
    const int t = w / 3;

    fileNameLabel.setBounds (15, 20, w - 30, 20);
    fileInfoLabel.setBounds (30, 40, w - 60, 20);
    openFileButton.setBounds (20, h - 80, w - 40, 28);
    playButton.setBounds (20, h - 50, t - 20, 48);
    stopButton.setBounds (t + 10, h - 50, t - 20, 48);
    hideButton.setBounds (2 * t, h - 50, t - 20, 48);
}

void drawerComponent::resized()
{
    // Placed here rather than while painting, so the children have their bounds before the
    // drawer is first shown.
    layoutChildren();
}

void drawerComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::darkgrey);
    g.setColour (juce::Colours::white);
    g.drawRect (getLocalBounds(), 1);
}

void drawerComponent::buttonClicked (juce::Button* button)
{
    if (button == &hideButton)
    {
        fadeOut();
    }
    else if (button == &openFileButton)
    {
        if (auto* owner = editor.get())
            owner->chooseAudioFile();
    }
    else if (button == &playButton || button == &stopButton)
    {
        if (auto* owner = editor.get())
            owner->getPlayerProcessor().resourcePlaying = (button == &playButton);
    }
}

void drawerComponent::showFile (const juce::String& fileName, const juce::String& info)
{
    fileNameLabel.setText (fileName, juce::dontSendNotification);
    fileInfoLabel.setText (info, juce::dontSendNotification);
}

void drawerComponent::showProblem (const juce::String& text)
{
    fileInfoLabel.setText (text, juce::dontSendNotification);
}

void drawerComponent::fadeIn()
{
    // The animator's fade-in is exactly this: from transparent to opaque at the current
    // bounds, without a proxy, skipped when already visible and opaque.
    animator.fadeIn (this, fadeMilliseconds);
}

void drawerComponent::fadeOut()
{
    // A proxy image of the drawer fades while the drawer itself is hidden at once; a drawer
    // that is not showing is simply hidden.
    animator.fadeOut (this, fadeMilliseconds);
}
