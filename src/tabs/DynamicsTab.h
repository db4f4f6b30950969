#pragma once

#include "tabs/SettingTab.h"

/** The compression-ratio exercise's tab: four to six ratio toggles in schemes A to D, with
    threshold (option 2), attack (option 3) and release (option 4).
*/
class DynamicsTab : public SettingTab
{
public:
    explicit DynamicsTab (TabHost& editor);
};
