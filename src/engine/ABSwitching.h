#pragma once

#include "common/Codes.h"

#include <cstdint>

namespace ABSwitching
{
/** Samples in one half period of a mode at a whole-number rate; 0 = no switching. */
int intervalForMode (int mode, int rate) noexcept;

/** The dynamic mode's next half period after one of 'interval' samples. */
int nextDynamicInterval (int interval, int rate) noexcept;

/** The switching counter, run once per sample on the audio thread. */
struct State
{
    int counter = 0;
    int interval = 0;   // samples per half period; 0 or less = no switching
    bool phase = false; // true during the dry half

    /** Counts one sample; afterwards 'phase' tells whether this sample is dry. */
    void advance (int mode, int rate) noexcept
    {
        if (interval > 0)
        {
            if (counter >= interval)
            {
                phase = ! phase;
                counter = 0;

                if (mode == ABModeCode::dynamic)
                    interval = nextDynamicInterval (interval, rate);
            }
            else
            {
                ++counter;
            }
        }
        else
        {
            // With switching off the counter would only run towards overflow, so it rests.
            phase = false;
        }
    }
};
} // namespace ABSwitching
