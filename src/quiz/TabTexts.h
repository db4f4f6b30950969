#pragma once

#include "common/Codes.h"
#include "common/Exercises.h"

#include <functional>
#include <string>
#include <vector>

/*  The texts of the exercise tabs that need no window: the "+" menus (structure, item texts,
    ticks), getMenuName and getMainMsg. Tabs are named by their AnswerSet code (AnswerSet::delay
    for DelayTab, AnswerSet::effects for EffectsTab, ...), as in LabelTables.h.
*/

namespace lirn
{
/** A tab's scheme and option choices (TabSettingId values), as the tab holds them in its
    `scheme`, `option2`, `option3` and `option4` fields. Tabs without an option ignore it.
*/
using TabChoices = ExerciseChoices;

/** The interface's translation, keyed by the English text. An empty function leaves texts as
    they are.
*/
using Translate = std::function<std::string (const std::string&)>;

/** The "+" menu groups of a tab, as the exercise table gives them: gain 3; delay 4, 3; EQ 5, 4, 6, 4; core 4; dynamics 4, 4, 4, 4; distortion 3, 3; bit depth
    3, 3; effects 1 (its option 2 is only carried). Channels and unknown codes: none.
*/
TabSettingGroups getTabSettingGroups (int answerSet) noexcept;

/** Which field of a tab a menu result sets. */
enum class MenuField
{
    none, // 0 (dismissed) or an id that is not in the tab's menu
    scheme,
    option2,
    option3,
    option4
};

/** Sorts a "+" menu result: exactly the ids of the tab's menu are accepted (GainTab, CoreTab and
    EffectsTab offer schemes only).
*/
MenuField classifyMenuResult (int answerSet, int result) noexcept;

/** The text of a menu item.

    DelayTab, EQTab, CoreTab, DynamicsTab (getMenuName proper): the labels of the table that id
    selects, joined with ", " (the EQ type labels each translated first). An id in the scheme
    range 1000-1999 that is not one of the tab's gives "Error: 2" once for each label position
    (ten for delay, EQ and core, sixteen for dynamics); any other id that selects nothing gives
    "Error".

    The other tabs' menus have fixed item texts, given here too: GainTab and BitDepthTab schemes
    (numbers separated by blanks, "1  0  -1  -3  -6 -10 -20 -30 -40 -50", ...), DistortionTab
    schemes "1 2 3 4 5 6 7 8 9 10", the translated "Even", "Odd", "Even, Odd", "Off", "On",
    "Off, On" (each looked up whole), and the EffectsTab scheme item. Ids outside their menus
    give "Error".
*/
std::string getMenuName (int answerSet, int id, const Translate& translate = {});

/** One item of a tab's "+" menu. */
struct TabMenuItem
{
    int id = 0;
    std::string text;
    bool ticked = false; // the id equals the tab's current value of the item's field
};

/** One submenu of a tab's "+" menu; every item is enabled. */
struct TabSubMenu
{
    std::string title; // translated, except "Topics" and "Q"
    std::vector<TabMenuItem> items;
    bool separatorBefore = false;
};

/** A tab's whole "+" menu, in order. */
struct TabMenu
{
    std::vector<TabSubMenu> subMenus;
    bool separatorAtEnd = false; // DynamicsTab's menu ends in a separator
};

/** The "+" menu of a setting tab or of EffectsTab, with its ticks for the current choices; empty
    for the channel set and unknown codes.
*/
TabMenu getTabMenu (int answerSet, const TabChoices& current, const Translate& translate = {});

/** The description of a tab's settings for the editor's message box (never translated), for
    instance "Delay Scheme: D \nGain: Random" or
    "EQ Scheme: C \nGain: +10 dB,      Q: Random,      Type: Bandpass".

    An option outside its group shows "Error". A scheme outside the tab's: GainTab "Error",
    CoreTab and EffectsTab "Unknown Error.", the tabs with options their first option's text
    alone. EffectsTab: "Effects Scheme: A\n ". Unknown codes: the empty text.
*/
std::string getMainMsg (int answerSet, const TabChoices& choices);
} // namespace lirn
