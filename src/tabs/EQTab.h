#pragma once

#include "tabs/SettingTab.h"

/** The equaliser-frequency exercise's tab: ten or sixteen frequency toggles in schemes A to E,
    with boost/cut (option 2), Q (option 3) and filter type (option 4).
*/
class EQTab : public SettingTab
{
public:
    explicit EQTab (TabHost& editor);
};
