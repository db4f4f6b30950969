/*
 * Gives the window its dark look. The constructor hands LookAndFeel_V4 a nine-colour scheme, then
 * overrides single component colours, some of them derived from accent(). drawButtonBackground
 * paints each button face as a rounded rectangle with a vertical gradient and a lighter outline.
 * drawTickBox fills ticked boxes with the accent and strokes a tick. getTextButtonFont scales
 * button text with the button's height.
 */
#include "editor/LirnLookAndFeel.h"

namespace
{
juce::LookAndFeel_V4::ColourScheme lirnScheme()
{
    // windowBackground, widgetBackground, menuBackground, outline, defaultText, defaultFill,
    // highlightedText, highlightedFill, menuText
    return { 0xFF22282D, 0xFF2E373E, 0xFF263037, 0xFF56656F, 0xFFE4EAEE, 0xFF3A4650, 0xFFFFFFFF, 0xFF30A5E7, 0xFFE4EAEE };
}
} // namespace

LirnLookAndFeel::LirnLookAndFeel()
    : LookAndFeel_V4 (lirnScheme())
{
    // These overrides come after the base constructor has set the scheme's defaults, so they
    // replace the scheme-derived colours for these components.
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xFF34404A));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xFFE4EAEE));
    setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    setColour (juce::ToggleButton::textColourId, juce::Colour (0xFFF2F5F7));
    setColour (juce::ToggleButton::tickColourId, juce::Colours::white);
    setColour (juce::ToggleButton::tickDisabledColourId, juce::Colour (0xFF7D8A93));
    setColour (juce::Label::textColourId, juce::Colour (0xFFD6DEE3));
    setColour (juce::TextEditor::textColourId, juce::Colours::white);
    setColour (juce::TextEditor::highlightColourId, accent().withAlpha (0.4f));
    setColour (juce::HyperlinkButton::textColourId, accent().brighter (0.3f));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, accent().withAlpha (0.85f));
}

void LirnLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour, bool isMouseOverButton, bool isButtonDown)
{
    // The half-pixel inset keeps the 1-pixel outline, which is stroked centred on the edge, inside
    // the button.
    const auto bounds = button.getLocalBounds().toFloat().reduced (0.5f);
    // Example: a 24-pixel button is 23 high after the inset, and 23 × 0.3 = 6.9, so the cap gives
    // 4; a 10-pixel button gets 9 × 0.3 = 2.7.
    const float corner = juce::jmin (4.0f, bounds.getHeight() * 0.3f);

    // Focus and disabled state are applied before press and hover, so a pressed disabled button
    // still stays half transparent.
    auto base = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.2f : 1.0f)
                    .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);

    // Pressing takes precedence over hovering.
    if (isButtonDown)
        base = base.darker (0.25f);
    else if (isMouseOverButton)
        base = base.brighter (0.12f);

    // A soft light-from-above gradient keeps flat colours (the green and red of an answer) clear.
    g.setGradientFill (juce::ColourGradient (base.brighter (0.08f), 0.0f, bounds.getY(), base.darker (0.1f), 0.0f, bounds.getBottom(), false));
    g.fillRoundedRectangle (bounds, corner);

    g.setColour (base.brighter (0.45f).withMultipliedAlpha (0.7f));
    g.drawRoundedRectangle (bounds, corner, 1.0f);
}

void LirnLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h, bool ticked, bool isEnabled, bool isMouseOverButton, bool)
{
    const juce::Rectangle<float> box (x, y, w, h);
    const auto alpha = isEnabled ? 1.0f : 0.5f;

    if (ticked)
    {
        g.setColour (accent().withMultipliedAlpha (alpha));
        g.fillRoundedRectangle (box, 3.0f);

        juce::Path tick;
        // For a 20 × 20 box, the tick runs from (x+4.4, centre) to (x+8.4, bottom−4.8) to
        // (right−4, y+5.2).
        tick.startNewSubPath (box.getX() + w * 0.22f, box.getCentreY());
        tick.lineTo (box.getX() + w * 0.42f, box.getBottom() - h * 0.24f);
        tick.lineTo (box.getRight() - w * 0.2f, box.getY() + h * 0.26f);
        g.setColour (component.findColour (juce::ToggleButton::tickColourId).withMultipliedAlpha (alpha));
        // The stroke is never thinner than 1.5; a 20-wide box gets 2.6.
        g.strokePath (tick, juce::PathStrokeType (juce::jmax (1.5f, w * 0.13f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    else
    {
        g.setColour (juce::Colour (0xFF1C2226).withMultipliedAlpha (0.6f * alpha));
        g.fillRoundedRectangle (box, 3.0f);
    }

    g.setColour ((isMouseOverButton ? accent().brighter (0.3f) : juce::Colour (0xFFB8C4CC)).withMultipliedAlpha (alpha));
    g.drawRoundedRectangle (box.reduced (0.5f), 3.0f, 1.0f);
}

juce::Font LirnLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // The font height is 62% of the button's height, capped at 14: 20 pixels give 12.4, 30 pixels
    // give 14.
    return juce::Font (juce::jmin (14.0f, (float) buttonHeight * 0.62f));
}
