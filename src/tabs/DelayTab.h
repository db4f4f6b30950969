#pragma once

#include "tabs/SettingTab.h"

/** The delay-time exercise's tab: ten delay toggles in schemes A to D (ms) and the echo gain
    as option 2 (-3 dB, -6 dB or random).
*/
class DelayTab : public SettingTab
{
public:
    explicit DelayTab (TabHost& editor);
};
