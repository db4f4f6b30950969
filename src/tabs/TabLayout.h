#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lirn
{
/** The row grid that every exercise tab lays its buttons out on, from the tab's height. */
struct TabGrid
{
    bool compact = false; // below 255 pixels: eight rows, no room for the selection rows
    int step = 0;         // row pitch
    int top = 0;          // first row's y
    int buttonHeight = 0; // every button's height, and the "+" button's side

    static TabGrid forHeight (int height) noexcept;
};

/** Lays out a list of value toggles followed by the four selection buttons (All, Odd, None,
    Even): eight toggles down the left column, the rest down the right one, and, when the grid is
    not compact, the selection buttons on the two rows below. Compact grids leave the selection
    buttons where they are; lists of fewer than three entries are left alone.
*/
void layoutToggleColumns (juce::OwnedArray<juce::Component>& list, int width, const TabGrid& grid);
} // namespace lirn
