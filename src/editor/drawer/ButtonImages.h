#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <utility>

/** Decodes an embedded button image by its file name ("play.png").
    An image that the program does not carry gives an empty image, so the button stays usable.
*/
juce::Image loadButtonImage (const juce::String& fileName);

/** Gives the button the image as its normal, over and down faces (no on or disabled faces). */
void setButtonImages (juce::DrawableButton& button, const juce::Image& image);

/** The button images, each decoded once and reduced to the size it is drawn at.

    Reach it through SharedButtonImages: every open window holds one, so all windows in the
    process share the same pixels, and the last window to close frees them. Nothing outlives the
    windows, so a host can unload the plug-in cleanly (unlike the framework's image cache, whose
    timer would be deleted after the framework's own statics). Message thread only.
*/
class ButtonImageSet
{
public:
    /** How many pixels an image keeps per pixel drawn, so it stays sharp on displays scaled up
        to 200 %.
    */
    static constexpr int pixelsPerPoint = 2;

    /** The named image, no larger than pixelsPerPoint times `drawnEdge` in either direction
        (an image already smaller keeps its size), or an empty image if the program does not
        carry it. `drawnEdge` is the side of the square the button draws its image in.
    */
    juce::Image get (const juce::String& fileName, int drawnEdge);

private:
    std::map<std::pair<juce::String, int>, juce::Image> images;
};

using SharedButtonImages = juce::SharedResourcePointer<ButtonImageSet>;

/** Shrinks the image to fit within a square of the given side, halving in steps so that every
    source pixel counts; an image that already fits is given back as it is.
*/
juce::Image reduceToFit (const juce::Image& image, int maxEdge);
