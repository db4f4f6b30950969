/*
 * Tests that stop the editor's timer and run its ticks by hand, then check what each tick shows.
 * They cover the A/B phase on its button, a red alternate message that lasts a fixed number of
 * ticks before the main message comes back, and the debug line of a slave. redPixelsOf checks the
 * colour actually drawn, not just the colour that was set.
 */
#include "editor/EditorTestSupport.h"

#include "engine/dsp/MirovaneFilter.h"

using namespace lirntest;

namespace
{
/** Pixels of the message box that are clearly red (text drawn in red over its background). */
int redPixelsOf (juce::Component& box)
{
    // Snapshots only what the box paints. The thresholds count strong red only, so white text and
    // the dark background both give 0.
    const auto image = box.createComponentSnapshot (box.getLocalBounds());
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
        {
            const auto c = data.getPixelColour (x, y);
            if (c.getRed() > 120 && c.getGreen() < 60 && c.getBlue() < 60)
                ++count;
        }
    return count;
}
} // namespace

TEST (EditorTick, TheABPhaseShowsOnItsButton)
{
    EditorFixture f (9, 0, 2);
    EditorAccess::stopTicks (*f);
    f.tick();

    // Each state is set twice, so the button is shown to follow the processor both ways and not
    // just once.
    for (const bool phase : { true, false, true, false })
    {
        f.processor->abPhase = phase;
        f.tick();
        EXPECT_EQ (access (*f).abPhaseButton.getState(), phase ? juce::Button::buttonDown : juce::Button::buttonNormal) << phase;
    }
}

TEST (EditorTick, ARedMessageStaysNinetySixTicksFromWhenItWasSet)
{
    EditorFixture f (9, 0, 4);
    EditorAccess::stopTicks (*f);
    f.tick (50); // the tick count is far from 0 when the message comes
    const auto mainMessage = access (*f).mainMsg;
    ASSERT_TRUE (mainMessage.isNotEmpty());
    ASSERT_EQ (access (*f).messageBox.getText(), mainMessage);
    ASSERT_EQ (redPixelsOf (access (*f).messageBox), 0);

    const juce::String red ("Error: slaves must be > zero.");
    f->setAltMsg (red);
    EXPECT_EQ (access (*f).messageBox.getText(), red);
    EXPECT_EQ (access (*f).messageBox.findColour (juce::TextEditor::textColourId), juce::Colour (0xFFFF0000));
    EXPECT_GT (redPixelsOf (access (*f).messageBox), 0);

    // The count runs from setAltMsg, not from tick zero. After 95 ticks the red text still shows,
    // and the 96th tick puts the main message back in white.
    f.tick (95);
    EXPECT_TRUE (access (*f).altMessageShown);
    EXPECT_EQ (access (*f).messageBox.getText(), red);
    EXPECT_EQ (access (*f).altMsg, red);

    f.tick();
    EXPECT_FALSE (access (*f).altMessageShown);
    EXPECT_TRUE (access (*f).altMsg.isEmpty());
    EXPECT_EQ (access (*f).messageBox.getText(), mainMessage);
    EXPECT_EQ (access (*f).messageBox.findColour (juce::TextEditor::textColourId), juce::Colours::white);
    EXPECT_EQ (redPixelsOf (access (*f).messageBox), 0);
}

TEST (EditorTick, TheDebugLineOfASlaveWithoutAnEffect)
{
    EditorFixture f (3, 0, 2);
    EditorAccess::stopTicks (*f);
    setHostParameter (*f.processor, LirnParameter::difficulty, 2.0f / 9.0f);
    f.processor->leftFilter->setOption1 (250.0f, 3);
    f.processor->leftFilter->setOption2 (-10.0f, 5);
    f.processor->leftFilter->setOption4 (2.0f, 6);
    // The expected line starts with "OFF", which goes with this filter type 0.
    ASSERT_EQ (f.processor->leftFilter->getSetup().filterType, 0);

    // Both debug levels must give the same line.
    for (const int level : { 9001, 9003 })
    {
        f.processor->debugLevel = level;
        f.tick();
        EXPECT_EQ (access (*f).versionLabel.getText(), juce::String ("OFF: 3 2 | 3 250.00, 5 -10.00, 0 0.00, 6 2.00")) << level;
    }
}
