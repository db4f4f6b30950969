#include "editor/EditorTestSupport.h"

#include <set>

using namespace lirntest;

namespace
{
/** The window as it is drawn, children included. */
juce::Image render (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

int distinctColours (const juce::Image& image, juce::Rectangle<int> area)
{
    std::set<juce::uint32> colours;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            colours.insert (image.getPixelAt (x, y).getARGB());
    return (int) colours.size();
}

/** Pixels clearly lighter than the dark background: text, outlines, ticks. */
int lightPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.6f)
                ++n;
    return n;
}

bool near (juce::Colour a, juce::Colour b, int tolerance = 12)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace

// The master's window as a student first sees it, saved as a picture beside the test program in
// the build folder, wherever the tests run from, and checked to be the quiz window rather than a
// blank or generic panel.
TEST (EditorPicture, TheMastersWindowShowsTheQuiz)
{
    EditorFixture f (9, 0, 2);
    f.tick(); // the first tick applies the exercise: its tab, its message and a question
    f->setVisible (true);

    const auto image = render (*f);
    ASSERT_EQ (image.getWidth(), 452);
    ASSERT_EQ (image.getHeight(), 590);

    const auto saved = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("lirn-window.png");
    saved.deleteFile();
    {
        juce::FileOutputStream out (saved);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }

    // The dark gradient behind everything: black at the top left, dark grey at the bottom right.
    EXPECT_TRUE (near (image.getPixelAt (2, 2), juce::Colour (0xFF000000))) << image.getPixelAt (2, 2).toString();
    EXPECT_TRUE (near (image.getPixelAt (449, 587), juce::Colour (0xFF555555))) << image.getPixelAt (449, 587).toString();

    // The light grey frame round the score line.
    EXPECT_TRUE (near (image.getPixelAt (200, 507), juce::Colour (0xFFD3D3D3), 40)) << image.getPixelAt (200, 507).toString();
    EXPECT_TRUE (near (image.getPixelAt (42, 530), juce::Colour (0xFFD3D3D3), 40)) << image.getPixelAt (42, 530).toString();

    // Captions on the header buttons, the tab bar and the score line; toggles in the tab.
    EXPECT_GT (lightPixels (image, { 23, 26, 113, 20 }), 20);    // "Master"
    EXPECT_GT (lightPixels (image, { 316, 26, 113, 20 }), 20);   // "Easy"
    EXPECT_GT (lightPixels (image, { 23, 78, 226, 20 }), 60);    // the exercise
    EXPECT_GT (lightPixels (image, { 76, 520, 300, 20 }), 60);   // the score line
    EXPECT_GT (lightPixels (image, { 40, 160, 180, 250 }), 200); // the effect toggles
    EXPECT_GT (distinctColours (image, { 24, 120, 404, 340 }), 50);

    // The "Quiz" tab in its colour, over the gradient.
    const int tabBarY = 120 + 10;
    bool quizColourSeen = false;
    for (int x = 24; x < 428 && ! quizColourSeen; ++x)
        quizColourSeen = near (image.getPixelAt (x, tabBarY), juce::Colour (0xFF30A5E7).interpolatedWith (juce::Colours::black, 0.4f), 60)
                         && image.getPixelAt (x, tabBarY).getBlue() > image.getPixelAt (x, tabBarY).getRed() + 40;
    EXPECT_TRUE (quizColourSeen);
}

TEST (EditorPicture, ASlavesWindowShowsItsHeaderOnly)
{
    EditorFixture f (4, 0, 2);
    f->setVisible (true);
    const auto image = render (*f);

    // Channel and difficulty captions in the header ("4" is a single digit)...
    EXPECT_GT (lightPixels (image, { 23, 26, 113, 20 }), 8);
    EXPECT_GT (lightPixels (image, { 316, 26, 113, 20 }), 20);

    // ... and nothing but the gradient below it.
    EXPECT_LT (distinctColours (image, { 24, 120, 404, 440 }), 600);
    EXPECT_EQ (lightPixels (image, { 0, 110, 452, 480 }), 0);
}
