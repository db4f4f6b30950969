/*
 * Creates the compression-ratio tab as a setting tab for AnswerSet::dynamics.
 */
#include "tabs/DynamicsTab.h"

DynamicsTab::DynamicsTab (TabHost& host)
    : SettingTab (host, AnswerSet::dynamics)
{
}
