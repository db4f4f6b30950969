/*
 * Creates the equaliser-frequency tab as a setting tab for AnswerSet::equaliser.
 */
#include "tabs/EQTab.h"

EQTab::EQTab (TabHost& host)
    : SettingTab (host, AnswerSet::equaliser)
{
}
