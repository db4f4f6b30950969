#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The quiz window's look: a dark slate scheme that sits on the window's black-to-grey
    gradient, buttons with a soft gradient and a light outline, and check boxes that fill with
    the quiz tab's blue when on. Layout and sizes stay the window's own; only drawing changes.
*/
class LirnLookAndFeel : public juce::LookAndFeel_V4
{
public:
    LirnLookAndFeel();

    /** The accent of checked boxes and focused outlines: the quiz tab's blue. */
    static juce::Colour accent() { return juce::Colour (0xFF30A5E7); }

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour, bool isMouseOverButton, bool isButtonDown) override;

    void drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h, bool ticked, bool isEnabled, bool isMouseOverButton, bool isButtonDown) override;

    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
};
