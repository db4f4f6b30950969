/*
 * Creates the bit-depth tab as a SettingTab for the bitDepth answer set.
 */
#include "tabs/BitDepthTab.h"

BitDepthTab::BitDepthTab (TabHost& host)
    : SettingTab (host, AnswerSet::bitDepth)
{
}
