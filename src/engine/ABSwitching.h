#pragma once

#include <cstdint>

/** The A/B modes: the effect switched on and off against the dry signal. */
namespace ABModeCode
{
enum : int
{
    off = 4001,
    oneSecond = 4002,
    twoSeconds = 4003,
    threeSeconds = 4004,
    dynamic = 4005 // 8 s, then 3.5, 6, 3, 4, 2.5 s, then 2 s from then on
};
}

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
