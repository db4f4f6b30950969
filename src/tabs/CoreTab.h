#pragma once

#include "tabs/SettingTab.h"

/** The core-properties exercise's tab: six or fifteen core-operation toggles in schemes A to D.
    Its menu offers schemes only.
*/
class CoreTab : public SettingTab
{
public:
    explicit CoreTab (TabHost& editor);
};
