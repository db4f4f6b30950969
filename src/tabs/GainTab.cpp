/*
 * Creates the gain exercise's tab as a setting tab for AnswerSet::gain.
 */
#include "tabs/GainTab.h"

GainTab::GainTab (TabHost& host)
    : SettingTab (host, AnswerSet::gain)
{
}
