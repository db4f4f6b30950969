#pragma once

#include "editor/drawer/ButtonImages.h"
#include "editor/drawer/PlayerDrawerHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The player drawer: the chosen file's name and length, an open button, and Play, Stop and
    Hide for the processor's loop. It is hidden until the editor fades it in.
*/
class drawerComponent : public juce::Component
    , public juce::Button::Listener
{
public:
    explicit drawerComponent (PlayerDrawerHost& owner);
    ~drawerComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    /** Shows a file that has been read: its name and its "Length: ...; Ch: ..." line. */
    void showFile (const juce::String& fileName, const juce::String& info);

    /** Replaces the info line, to say why a file that was read is not playing. */
    void showProblem (const juce::String& text);

    /** Fades in over 500 ms, unless already visible and fully opaque; ends visible. */
    void fadeIn();

    /** Fades out over 500 ms through a proxy image if showing; ends hidden at once. */
    void fadeOut();

    bool isFading() const { return animator.isAnimating(); }

    static constexpr int fadeMilliseconds = 500;

    /** Side of the square the play, stop and hide buttons draw their images in. */
    static constexpr int imageEdge = 42;

    juce::TextButton openFileButton;
    juce::DrawableButton playButton { "Play", juce::DrawableButton::ImageFitted };
    juce::DrawableButton stopButton { "Stop", juce::DrawableButton::ImageFitted };
    juce::DrawableButton hideButton { "Hide", juce::DrawableButton::ImageFitted };
    juce::Label fileNameLabel;
    juce::Label fileInfoLabel;

private:
    void layoutChildren();

    // Shared with every other open window.
    SharedButtonImages buttonImages;

    // Empty once the editor has gone.
    juce::WeakReference<PlayerDrawerHost> editor;

    // One per drawer: it lives as long as the drawer, longer than any fade of it.
    juce::ComponentAnimator animator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (drawerComponent)
};
