#pragma once

#include "tabs/SettingTab.h"

/** The distortion exercise's tab: ten order toggles (the same in schemes A to C) and the order
    parity as option 2 (even, odd or random).
*/
class DistortionTab : public SettingTab
{
public:
    explicit DistortionTab (TabHost& editor);
};
