#pragma once

#include "tabs/SettingTab.h"

/** The gain exercise's tab: ten gain toggles in schemes A to C (dB); no option of its own
    (option2 is only carried). Its menu offers schemes only.
*/
class GainTab : public SettingTab
{
public:
    explicit GainTab (TabHost& editor);
};
