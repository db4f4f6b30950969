/*
 * Works out a row grid from a tab's height and places value toggles and the four selection buttons
 * on it. forHeight sets the row pitch, the first row's y and the button height.
 * layoutToggleColumns then puts the toggles into two columns. On a grid that is not compact, it
 * puts the selection buttons on two rows below the toggles.
 */
#include "tabs/TabLayout.h"

namespace lirn
{
TabGrid TabGrid::forHeight (int height) noexcept
{
    TabGrid grid;
    grid.buttonHeight = height / 15;
    grid.compact = height < 255;

    if (grid.compact)
    {
        // The compact grid fits eight rows, so a height of 200 gives a step of (200 - 14) / 8 = 23
        // and a button height of 200 / 15 = 13.
        grid.step = (height - 14) / 8;
        grid.top = 5;
        return grid;
    }

    // For example, a height of 300 gives a step of 286 / 10 = 28, plus 1 inside the 286 to 308
    // band, so 29, and top is 11.
    grid.step = (height - 14) / 10;
    if (height >= 286 && height <= 308)
        grid.step += 1;

    if (height <= 285)
        grid.top = 8;
    else if (height <= 300)
        grid.top = 11;
    else if (height <= 308)
        grid.top = 15;
    else
        grid.top = 11;

    return grid;
}

void layoutToggleColumns (juce::OwnedArray<juce::Component>& list, int width, const TabGrid& grid)
{
    const int n = list.size();
    const int half = width / 2;
    const int columnWidth = half - 28;
    const int h = grid.buttonHeight;

    auto place = [&list] (int index, int x, int y, int w, int height)
    {
        if (auto* c = list[index])
            c->setBounds (x, y, w, height);
    };

    // The toggles sit at indices 0 to n - 5. Running up to n - 3 reaches i == n - 4, which places
    // All and None, and i == n - 3, which places Odd and Even.
    for (int i = 0; i <= n - 3; ++i)
    {
        if (i <= 7)
        {
            place (i, 14, grid.top + i * grid.step, columnWidth, h);
        }
        else if (i < n - 4)
        {
            place (i, half + 14, grid.top + (i - 8) * grid.step, columnWidth, h);
        }
        else
        {
            // Compact tabs have no rows to spare: the selection buttons keep their bounds.
            if (grid.compact)
                break;

            const int selectWidth = width < 300 ? half - 52 : half - 76;
            const int y1 = grid.top + 8 * grid.step + 5;
            const int y2 = grid.top + 9 * grid.step + 2;

            if (i == n - 4)
            {
                place (n - 4, 38, y1, selectWidth, h); // Select All
                place (n - 2, 38, y2, selectWidth, h); // Select None
            }
            else
            {
                place (n - 3, half, y1, selectWidth, h); // Select Odd
                place (n - 1, half, y2, selectWidth, h); // Select Even
            }
        }
    }
}
} // namespace lirn
