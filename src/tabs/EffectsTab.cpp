/*
 * Creates the effect-choice tab as a setting tab for AnswerSet::effects.
 */
#include "tabs/EffectsTab.h"

EffectsTab::EffectsTab (TabHost& host)
    : SettingTab (host, AnswerSet::effects)
{
}
