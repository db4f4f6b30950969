/*
 * Checks where the delay, effects, channel and quiz tabs place their components as the tab height
 * crosses each band of the shared grid, and that the delay tab's picture draws only on that grid.
 * The band table gives, for each tested height, whether the layout is compact and which row step
 * and top offset the grid must yield. The layout tests derive every expected rectangle from those
 * values and from a 404-wide tab, whose half is 202 and whose column width is 174. Each tab is
 * built over a fake host, so no editor or processor is needed.
 */
#include "tabs/TabLayout.h"
#include "tabs/ChannelTab.h"
#include "tabs/DelayTab.h"
#include "tabs/EffectsTab.h"
#include "tabs/TabTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace lirntest;
using Rect = juce::Rectangle<int>;

/** The grid each height gives: compact below 255, then the step and top of every band. */
struct Band
{
    int height;
    bool compact;
    int step;
    int top;
};

// Heights sit on both sides of each band edge, so moving any threshold by one pixel changes at
// least one row; 300 and 301 share step 29, but their tops are 11 and 15.
const Band kBands[] = {
    { 254, true, 30, 5 },
    { 255, false, 24, 8 },
    { 285, false, 27, 8 },
    { 286, false, 28, 11 },
    { 300, false, 29, 11 },
    { 301, false, 29, 15 },
    { 308, false, 30, 15 },
    { 309, false, 29, 11 },
};

TEST (TabLayoutGrid, StepsAndTopsOfEveryBand)
{
    for (const auto& band : kBands)
    {
        const auto grid = lirn::TabGrid::forHeight (band.height);
        EXPECT_EQ (grid.compact, band.compact) << band.height;
        EXPECT_EQ (grid.step, band.step) << band.height;
        EXPECT_EQ (grid.top, band.top) << band.height;
        // Button height is the tab height divided by 15 with truncation, so 254 gives 16 and 309
        // gives 20.
        EXPECT_EQ (grid.buttonHeight, band.height / 15) << band.height;
    }
}

TEST (SettingTabLayout, ColumnsSelectionRowsAndPlus)
{
    FakeTabHost host;
    DelayTab tab (host);
    const int w = 404, half = 202, colW = 174;

    for (const auto& band : kBands)
    {
        SCOPED_TRACE (band.height);
        // Untouched selection buttons show where a compact layout leaves them.
        for (int i = 10; i < 14; ++i)
            tab.componentList[i]->setBounds (1, 2, 3, 4);

        // Each band has a new height, so setSize changes the size and the layout runs again; an
        // unchanged size would leave the earlier bounds in place.
        tab.setSize (w, band.height);
        const int h = band.height / 15;

        EXPECT_EQ (tab.componentList[0]->getBounds(), Rect (14, band.top, colW, h));
        // Row r of the left column sits at top + r * step inside a 14-pixel margin; at height 300,
        // row 7 is at 11 + 7 * 29 = 214.
        EXPECT_EQ (tab.componentList[7]->getBounds(), Rect (14, band.top + 7 * band.step, colW, h));
        EXPECT_EQ (tab.componentList[8]->getBounds(), Rect (half + 14, band.top, colW, h));
        EXPECT_EQ (tab.componentList[9]->getBounds(), Rect (half + 14, band.top + band.step, colW, h));

        if (band.compact)
        {
            for (int i = 10; i < 14; ++i)
                EXPECT_EQ (tab.componentList[i]->getBounds(), Rect (1, 2, 3, 4));
            // When compact, the menu button shares row 7 with the last toggle, flush with the
            // right margin: at 254, h is 16 and x is 404 - 16 - 14 = 374.
            EXPECT_EQ (tab.menuButton->getBounds(), Rect (w - h - 14, band.top + 7 * band.step, h, h));
        }
        else
        {
            // The two selection rows sit below the eight toggle rows, nudged down by 5 and 2
            // pixels; at 255 they start at 8 + 192 + 5 = 205 and 8 + 216 + 2 = 226.
            const int y1 = band.top + 8 * band.step + 5, y2 = band.top + 9 * band.step + 2;
            EXPECT_EQ (tab.componentList[10]->getBounds(), Rect (38, y1, half - 76, h));   // All
            EXPECT_EQ (tab.componentList[11]->getBounds(), Rect (half, y1, half - 76, h)); // Odd
            EXPECT_EQ (tab.componentList[12]->getBounds(), Rect (38, y2, half - 76, h));   // None
            EXPECT_EQ (tab.componentList[13]->getBounds(), Rect (half, y2, half - 76, h)); // Even
            EXPECT_EQ (tab.menuButton->getBounds(), Rect (w - h - 14, band.top + 9 * band.step, h, h));
        }
    }
}

TEST (SettingTabLayout, NarrowTabsWidenTheSelectionButtons)
{
    FakeTabHost host;
    DelayTab tab (host);
    // A 280-wide tab makes the selection buttons half - 52 = 88 wide and a 300-wide one half - 76
    // = 74, so the narrower tab gets the wider buttons.
    tab.setSize (280, 300);
    EXPECT_EQ (tab.componentList[10]->getWidth(), 140 - 52);
    tab.setSize (300, 300);
    EXPECT_EQ (tab.componentList[10]->getWidth(), 150 - 76);
}

TEST (SettingTabLayout, EffectsTabPutsItsNinthToggleAtTheTopOfTheRightColumn)
{
    FakeTabHost host;
    EffectsTab tab (host);
    tab.setSize (404, 340); // step 32, top 11
    // The ninth toggle takes the right column's top row, so the selection buttons start at index 9
    // instead of 10 but keep the delay tab's rows.
    EXPECT_EQ (tab.componentList[8]->getBounds(), Rect (216, 11, 174, 22));
    EXPECT_EQ (tab.componentList[9]->getBounds(), Rect (38, 11 + 8 * 32 + 5, 126, 22));   // All
    EXPECT_EQ (tab.componentList[12]->getBounds(), Rect (202, 11 + 9 * 32 + 2, 126, 22)); // Even
    // The menu button lines up with the second selection row without its 2-pixel nudge: y is 11 +
    // 288 = 299 and x is 368.
    EXPECT_EQ (tab.menuButton->getBounds(), Rect (404 - 22 - 14, 11 + 9 * 32, 22, 22));
}

TEST (ChannelTabLayout, EightTogglesOnTheLeftAndNoPlus)
{
    FakeTabHost host;
    ChannelTab tab (host);
    tab.setSize (404, 340);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (tab.componentList[i]->getBounds(), Rect (14, 11 + i * 32, 174, 22)) << i;
    EXPECT_EQ (tab.componentList[8]->getBounds(), Rect (38, 11 + 8 * 32 + 5, 126, 22));   // All
    EXPECT_EQ (tab.componentList[9]->getBounds(), Rect (202, 11 + 8 * 32 + 5, 126, 22));  // Odd
    EXPECT_EQ (tab.componentList[10]->getBounds(), Rect (38, 11 + 9 * 32 + 2, 126, 22));  // None
    EXPECT_EQ (tab.componentList[11]->getBounds(), Rect (202, 11 + 9 * 32 + 2, 126, 22)); // Even
    // The channel tab gives its menu button no place, so its bounds end up empty.
    EXPECT_TRUE (tab.menuButton->getBounds().isEmpty());
}

TEST (QuizTabLayout, AnswersSoloNextAndPlus)
{
    FakeTabHost host;
    // Built through the host, which owns the quiz tab and frees it before its other members.
    auto& quiz = host.buildQuizTab();

    for (const auto& band : kBands)
    {
        SCOPED_TRACE (band.height);
        const int w = 404, half = 202, colW = 174, h = band.height / 15;
        quiz.setSize (w, band.height);

        EXPECT_EQ (quiz.componentList[0]->getBounds(), Rect (14, band.top, colW, h));
        EXPECT_EQ (quiz.componentList[7]->getBounds(), Rect (14, band.top + 7 * band.step, colW, h));
        EXPECT_EQ (quiz.componentList[8]->getBounds(), Rect (half + 14, band.top, colW, h));
        EXPECT_EQ (quiz.componentList[15]->getBounds(), Rect (half + 14, band.top + 7 * band.step, colW, h));

        if (band.compact)
        {
            // When compact, solo, next and the menu button share row 7 of the right column, 5
            // pixels lower; next starts one pixel past solo's end, 202 + 102 = 304 against 305.
            const int y = band.top + 7 * band.step + 5;
            EXPECT_EQ (quiz.soloButton->getBounds(), Rect (half, y, half - 100, h));
            EXPECT_EQ (quiz.nextButton->getBounds(), Rect (2 * half - 99, y, half - 100, h));
            EXPECT_EQ (quiz.menuButton->getBounds(), Rect (w - h - 14, y, h, h));
        }
        else
        {
            // Otherwise they move to a row below the answers at top + 9 * step + 5, and the menu
            // button sits 5 pixels higher.
            const int y = band.top + 9 * band.step + 5;
            EXPECT_EQ (quiz.soloButton->getBounds(), Rect (38, y, colW - 48, h));
            EXPECT_EQ (quiz.nextButton->getBounds(), Rect (half, y, colW - 48, h));
            EXPECT_EQ (quiz.menuButton->getBounds(), Rect (w - h - 14, band.top + 9 * band.step, h, h));
        }
    }

    quiz.setSize (280, 300);
    // At 280 wide, half is 140, so solo is 140 - 28 - 24 = 88 wide.
    EXPECT_EQ (quiz.soloButton->getWidth(), 140 - 28 - 24);
}

//==============================================================================
/** Whether any pixel inside the area is drawn (not fully transparent). */
bool anythingDrawnIn (const juce::Image& image, Rect area)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (pixels.getPixelColour (x, y).getAlpha() != 0)
                return true;
    // The scan stops at the first pixel with non-zero alpha, so an empty rectangle returns false
    // at once.
    return false;
}

TEST (SettingTabPicture, TogglesAreDrawnWhereTheyAreLaidOut)
{
    FakeTabHost host;
    DelayTab tab (host);
    tab.setSize (404, 340); // as in the window: step 32, top 11, buttons 22 high

    // The checks read alpha from this snapshot, so they rely on unpainted pixels staying fully
    // transparent.
    const auto image = tab.createComponentSnapshot (tab.getLocalBounds(), true, 1.0f);
    ASSERT_EQ (image.getWidth(), 404);
    ASSERT_EQ (image.getHeight(), 340);

    // For a look by eye: next to the test program, in the build folder.
    const auto picture = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("DelayTab-404x340.png");
    // FileOutputStream appends to an existing file, so the old picture is deleted first.
    picture.deleteFile();
    juce::FileOutputStream out (picture);
    juce::Image onWindow (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
    {
        juce::Graphics g (onWindow);
        // The window background goes under the copy so it looks as it does on screen; the checks
        // still use the transparent snapshot.
        g.fillAll (tab.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
        g.drawImageAt (image, 0, 0);
    }
    EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (onWindow, out));

    EXPECT_TRUE (anythingDrawnIn (image, image.getBounds()));
    for (int i = 0; i < 14; ++i)
        EXPECT_TRUE (anythingDrawnIn (image, tab.componentList[i]->getBounds())) << "entry " << i;
    EXPECT_TRUE (anythingDrawnIn (image, tab.menuButton->getBounds()));

    // The gaps between the rows and the margins stay empty: nothing is drawn off the grid.
    for (int row = 0; row < 8; ++row)
        EXPECT_FALSE (anythingDrawnIn (image, Rect (0, 11 + row * 32 + 22, 404, 10))) << "gap below row " << row;
    // The 11-pixel top margin above row 0, then the 14-pixel left margin down the full height.
    EXPECT_FALSE (anythingDrawnIn (image, Rect (0, 0, 404, 11)));
    EXPECT_FALSE (anythingDrawnIn (image, Rect (0, 0, 14, 340)));
    // The 28-pixel gutter between the columns, from 188 = 14 + 174 to 216, down to the end of row
    // 7's step.
    EXPECT_FALSE (anythingDrawnIn (image, Rect (188, 0, 28, 11 + 8 * 32)));
}
} // namespace
