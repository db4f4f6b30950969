#pragma once

#include "tabs/SettingTab.h"

/** The bit-depth exercise's tab: ten bit-depth toggles in schemes A to C and dither as
    option 2 (off, on or random).
*/
class BitDepthTab : public SettingTab
{
public:
    explicit BitDepthTab (TabHost& editor);
};
