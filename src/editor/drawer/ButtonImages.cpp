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
        // unloads the plug-in. ButtonImageSet keeps the decoded images instead.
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

juce::Image reduceToFit (const juce::Image& image, int maxEdge)
{
    if (! image.isValid() || maxEdge <= 0)
        return image;

    auto result = image;

    // Halving averages neighbouring pixels; one large step would skip most of them.
    while (result.getWidth() >= 2 * maxEdge && result.getHeight() >= 2 * maxEdge)
        result = result.rescaled (result.getWidth() / 2, result.getHeight() / 2, juce::Graphics::highResamplingQuality);

    const int longest = juce::jmax (result.getWidth(), result.getHeight());
    if (longest <= maxEdge)
        return result;

    const auto w = juce::jmax (1, juce::roundToInt (result.getWidth() * (double) maxEdge / longest));
    const auto h = juce::jmax (1, juce::roundToInt (result.getHeight() * (double) maxEdge / longest));
    return result.rescaled (w, h, juce::Graphics::highResamplingQuality);
}

juce::Image ButtonImageSet::get (const juce::String& fileName, int drawnEdge)
{
    const auto key = std::make_pair (fileName, drawnEdge);

    if (const auto found = images.find (key); found != images.end())
        return found->second;

    auto image = reduceToFit (loadButtonImage (fileName), pixelsPerPoint * drawnEdge);
    images.emplace (key, image);
    return image;
}
