#pragma once

#include "tabs/SettingTab.h"

/** The effect choice of the "which effect" exercise: nine effect toggles (No Effect to
    Compression), one scheme (1001), and option2 only carried in the processor's stored choices.
    Its selections act on all nine toggles.
*/
class EffectsTab : public SettingTab
{
public:
    explicit EffectsTab (TabHost& editor);

    /** Applies a "+" menu result: 1001 switches to scheme A; nothing else is offered. */
    static void menuInvocationCallback (int result, EffectsTab* tab) { SettingTab::menuInvocationCallback (result, tab); }
};
