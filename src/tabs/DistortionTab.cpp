/*
 * Creates the distortion tab as a setting tab for AnswerSet::distortion.
 */
#include "tabs/DistortionTab.h"

DistortionTab::DistortionTab (TabHost& host)
    : SettingTab (host, AnswerSet::distortion)
{
}
