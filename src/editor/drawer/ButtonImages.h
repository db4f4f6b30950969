#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Decodes an embedded button image by its file name ("play.png").
    An image that the program does not carry gives an empty image, so the button stays usable.
*/
juce::Image loadButtonImage (const juce::String& fileName);

/** Gives the button the image as its normal, over and down faces (no on or disabled faces). */
void setButtonImages (juce::DrawableButton& button, const juce::Image& image);
