#include "editor/drawer/ButtonImages.h"

#include <LirnBinaryData.h>

juce::Image loadButtonImage (const juce::String& fileName)
{
    // Looked up by the file name the resource was made from, so the call does not depend on how
    // the resource compiler turns file names into identifiers.
    for (int i = 0; i < LirnBinary::namedResourceListSize; ++i)
    {
        if (fileName != LirnBinary::originalFilenames[i])
            continue;

        int size = 0;

        // Decoded directly rather than through the framework's image cache: the cache keeps a
        // timer running, which the framework then deletes from the wrong state when a host
        // unloads the plug-in. A window decodes its few small images once.
        if (const auto* data = LirnBinary::getNamedResource (LirnBinary::namedResourceList[i], size))
            return juce::ImageFileFormat::loadFrom (data, (size_t) size);
    }

    return {};
}

void setButtonImages (juce::DrawableButton& button, const juce::Image& image)
{
    juce::DrawableImage face;
    face.setImage (image);

    // The button copies the faces it is given.
    button.setImages (&face, &face, &face);
}
