#include "tabs/CoreTab.h"

CoreTab::CoreTab (TabHost& host)
    : SettingTab (host, AnswerSet::core)
{
    // Provisional places until the first resized(): two columns of eight.
    for (int i = 0; i < getNumValueToggles(); ++i)
        if (auto* toggle = getValueToggle (i))
            toggle->setBounds (i < 8 ? 14 : 216, 14 + 27 * (i % 8), 172, 22);
}
