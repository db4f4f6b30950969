/*
 * Creates the delay-time tab as a setting tab for AnswerSet::delay.
 */
#include "tabs/DelayTab.h"

DelayTab::DelayTab (TabHost& host)
    : SettingTab (host, AnswerSet::delay)
{
}
