/*
 * Produces the window-free texts of the exercise tabs: the items, titles and ticks of each tab's
 * "+" menu, the text of each menu id, and the settings summary for the message box. An id carries
 * its group in the thousands (1xxx schemes, 2xxx to 4xxx options 2 to 4) and a 1-based position
 * below that. groupOf, groupSize and isMenuId check an id against the group sizes in the exercise
 * table. getTabMenu builds each submenu through makeSubMenu, which asks getMenuName for every
 * item. getMenuName uses the label tables for delay, EQ, core and dynamics, and fixedMenuText for
 * the rest.
 */
#include "quiz/TabTexts.h"

#include "quiz/LabelTables.h"

#include <iterator>

namespace lirn
{
namespace
{
constexpr const char* kOptionError = "Error";
constexpr const char* kUnknownError = "Unknown Error.";
constexpr const char* kRandom = "Random";
constexpr const char* kMainSeparator = ",      "; // a comma and six blanks

std::string translated (const Translate& translate, const std::string& text)
{
    // An empty std::function tests false, so texts pass through unchanged when no translation is
    // given.
    return translate ? translate (text) : text;
}

/** The text at a 1-based position of a group (firstId -> texts[0]); "Error" outside. */
template <std::size_t N>
std::string optionText (int id, int firstId, const char* const (&texts)[N])
{
    // E.g. id firstId + 2 picks texts[2]; an id below firstId or past the table's end gives
    // "Error".
    const int position = id - firstId;
    if (position < 0 || position >= static_cast<int> (N))
        return kOptionError;
    return texts[position];
}

std::string delayGainText (int id)
{
    static constexpr const char* texts[] = { "-3 dB", "-6 dB", kRandom };
    return optionText (id, TabSettingId::firstOption2, texts);
}

std::string eqGainText (int id)
{
    static constexpr const char* texts[] = { "+10 dB", "-10 dB", "+12 dB", kRandom };
    return optionText (id, TabSettingId::firstOption2, texts);
}

std::string eqQText (int id)
{
    static constexpr const char* texts[] = { "3.16", "0.67", "1.414", "2.0", "5.0", kRandom };
    return optionText (id, TabSettingId::firstOption3, texts);
}

std::string eqTypeText (int id)
{
    static constexpr const char* texts[] = { "Peak", "Bandpass", "Feedback", kRandom };
    return optionText (id, TabSettingId::firstOption4, texts);
}

std::string thresholdText (int id)
{
    static constexpr const char* texts[] = { "-12 dB", "-18 dB", "-24 dB", kRandom };
    return optionText (id, TabSettingId::firstOption2, texts);
}

std::string attackText (int id)
{
    static constexpr const char* texts[] = { "50 \xC2\xB5s", "500 \xC2\xB5s", "1000 \xC2\xB5s", kRandom };
    return optionText (id, TabSettingId::firstOption3, texts);
}

std::string releaseText (int id)
{
    static constexpr const char* texts[] = { "50 ms", "200 ms", "500 ms", kRandom };
    return optionText (id, TabSettingId::firstOption4, texts);
}

std::string orderText (int id)
{
    static constexpr const char* texts[] = { "Even", "Odd", kRandom };
    return optionText (id, TabSettingId::firstOption2, texts);
}

std::string ditherText (int id)
{
    static constexpr const char* texts[] = { "Off", "On", kRandom };
    return optionText (id, TabSettingId::firstOption2, texts);
}

/** "<Name> Scheme: A " for one of the tab's schemes. */
std::string schemeHeading (const char* name, int scheme)
{
    // The trailing blank stays before the newline that callers append.
    return std::string (name) + " Scheme: " + getSchemeLetter (scheme) + " ";
}

/** The group (1 to 4) that an id falls in by its thousands, or 0. */
int groupOf (int id) noexcept
{
    // Ids below 1000, including 0 for a dismissed menu, and ids from 5000 up belong to no group.
    if (id < 1000 || id >= 5000)
        return 0;
    // E.g. 2003 / 1000 gives group 2.
    return id / 1000;
}

int groupSize (const TabSettingGroups& groups, int group) noexcept
{
    switch (group)
    {
        case 1:
            return groups.schemes;
        case 2:
            return groups.option2;
        case 3:
            return groups.option3;
        case 4:
            return groups.option4;
        default:
            return 0;
    }
}

bool isMenuId (int answerSet, int id) noexcept
{
    const int group = groupOf (id);
    // E.g. 3002 is group 3, position 1; it counts only if the tab's group 3 has at least two
    // items, so a group of size 0 accepts no id.
    const int position = id - group * 1000 - 1;
    return group != 0 && position >= 0 && position < groupSize (getTabSettingGroups (answerSet), group);
}

/** The fixed texts of the menus that do not join table labels. */
std::string fixedMenuText (int answerSet, int id, const Translate& translate)
{
    if (! isMenuId (answerSet, id))
        return kOptionError;

    // isMenuId has already bounded this position by the tab's group size before the tables below
    // are indexed.
    const int position = id % 1000 - 1;
    const bool isScheme = groupOf (id) == 1;

    switch (answerSet)
    {
        case AnswerSet::gain:
        {
            static constexpr const char* texts[] = { "1  0  -1  -3  -6 -10 -20 -30 -40 -50",
                                                     "0 -3  -6  -9 -12 -15 -18 -21 -24 -27",
                                                     "0 -5 -10 -15 -20 -25 -30 -35 -40 -45" };
            // Gain has only schemes, so every accepted id here is a scheme position.
            return texts[position];
        }
        case AnswerSet::distortion:
        {
            static constexpr const char* orders[] = { "Even", "Odd", "Even, Odd" };
            // Every distortion scheme shows the same numbers; only the order texts are translated,
            // each looked up whole.
            return isScheme ? std::string ("1 2 3 4 5 6 7 8 9 10") : translated (translate, orders[position]);
        }
        case AnswerSet::bitDepth:
        {
            static constexpr const char* schemes[] = { "6 7 8 9 10 11 12 13 14 15",
                                                       "4 6 8 10 12 14 16 18 20 22",
                                                       "3 4 5 6 7 8 9 10 11 12" };
            static constexpr const char* dithers[] = { "Off", "On", "Off, On" };
            return isScheme ? std::string (schemes[position]) : translated (translate, dithers[position]);
        }
        case AnswerSet::effects:
            // Effects has a single scheme item, so any accepted id gives this one list.
            return "None, Delay, Gain, Low Pass, High Pass, Distortion, Phase, Limiting, Compression";
        default:
            return kOptionError;
    }
}

/** How many label positions a foreign scheme shows in getMenuName. */
int schemeErrorPositions (int answerSet) noexcept
{
    // Dynamics tables have sixteen label positions, the other table-backed tabs ten.
    return answerSet == AnswerSet::dynamics ? 16 : 10;
}

TabSubMenu makeSubMenu (int answerSet, const std::string& title, int firstId, int count, int current, const Translate& translate)
{
    TabSubMenu sub;
    sub.title = title;
    for (int i = 0; i < count; ++i)
    {
        const int id = firstId + i;
        // Ticks the item whose id equals the field's current value; ids are distinct, so at most
        // one item per submenu is ticked.
        sub.items.push_back ({ id, getMenuName (answerSet, id, translate), id == current });
    }
    return sub;
}
} // namespace

TabSettingGroups getTabSettingGroups (int answerSet) noexcept
{
    // Read straight from the exercise table's entry for the answer set; channels and unknown codes
    // get empty groups.
    return getExerciseForAnswerSet (answerSet).menuGroups;
}

MenuField classifyMenuResult (int answerSet, int result) noexcept
{
    // Checking membership first turns both a dismissed menu (0) and another tab's ids into none.
    if (! isMenuId (answerSet, result))
        return MenuField::none;

    switch (groupOf (result))
    {
        case 1:
            return MenuField::scheme;
        case 2:
            return MenuField::option2;
        case 3:
            return MenuField::option3;
        case 4:
            return MenuField::option4;
        default:
            return MenuField::none;
    }
}

std::string getMenuName (int answerSet, int id, const Translate& translate)
{
    // Only these four tabs build item texts from the label tables; the rest use fixed texts.
    switch (answerSet)
    {
        case AnswerSet::delay:
        case AnswerSet::equaliser:
        case AnswerSet::core:
        case AnswerSet::dynamics:
            break;
        default:
            return fixedMenuText (answerSet, id, translate);
    }

    if (groupOf (id) == 1)
    {
        // A scheme id that selects no table falls through to a row of error labels.
        const auto table = getAnswerTable (answerSet, id);
        if (! table.isEmpty())
            return table.joined();

        std::string text;
        for (int i = 0; i < schemeErrorPositions (answerSet); ++i)
            text += (i > 0 ? ", " : "") + std::string (kLabelSchemeError);
        return text;
    }

    const auto table = getOptionTable (answerSet, id);
    if (table.isEmpty())
        return kOptionError;

    // EQ's type labels are translated one by one; every other option table is joined untranslated.
    if (answerSet == AnswerSet::equaliser && groupOf (id) == 4)
    {
        std::string text;
        for (int i = 0; i < table.count; ++i)
            text += (i > 0 ? ", " : "") + translated (translate, table.labels[i]);
        return text;
    }

    return table.joined();
}

TabMenu getTabMenu (int answerSet, const TabChoices& current, const Translate& translate)
{
    const auto groups = getTabSettingGroups (answerSet);
    auto sub = [&] (const char* title, bool translateTitle, int group)
    {
        // Group g's ids start at g * 1000 + 1, e.g. 2001 for option 2.
        const int firstId = group * 1000 + 1;
        // Picks the tab field that matches the group, so each submenu's tick follows its own
        // choice.
        const int currentValue = group == 1 ? current.scheme : group == 2 ? current.option2
                                                           : group == 3   ? current.option3
                                                                          : current.option4;
        // Each submenu has as many items as the group size from the exercise table.
        return makeSubMenu (answerSet, translateTitle ? translated (translate, title) : std::string (title), firstId, groupSize (groups, group), currentValue, translate);
    };

    TabMenu menu;
    switch (answerSet)
    {
        case AnswerSet::gain:
            menu.subMenus = { sub ("Gain (dB)", true, 1) };
            break;
        case AnswerSet::delay:
            menu.subMenus = { sub ("Delay Time", true, 1), sub ("Gain (dB)", true, 2) };
            // Delay and EQ separate the scheme submenu from the options, while dynamics instead
            // ends its menu with a separator.
            menu.subMenus[1].separatorBefore = true;
            break;
        case AnswerSet::equaliser:
            menu.subMenus = { sub ("Frequency", true, 1), sub ("Gain (dB)", true, 2), sub ("Q", false, 3), sub ("Type", true, 4) };
            menu.subMenus[1].separatorBefore = true;
            break;
        case AnswerSet::core:
            // "Topics" and "Q" are the only titles left untranslated.
            menu.subMenus = { sub ("Topics", false, 1) };
            break;
        case AnswerSet::dynamics:
            menu.subMenus = { sub ("Ratio", true, 1), sub ("Threshold", true, 2), sub ("Attack", true, 3), sub ("Release", true, 4) };
            menu.separatorAtEnd = true;
            break;
        case AnswerSet::distortion:
            menu.subMenus = { sub ("Distortion", true, 1), sub ("Order", true, 2) };
            break;
        case AnswerSet::bitDepth:
            menu.subMenus = { sub ("Bit Depth", true, 1), sub ("Dither", true, 2) };
            break;
        case AnswerSet::effects:
            menu.subMenus = { sub ("Effects", true, 1) };
            break;
        default:
            break;
    }
    return menu;
}

std::string getMainMsg (int answerSet, const TabChoices& choices)
{
    // Whether the scheme belongs to this tab decides between the full description and a fallback
    // text.
    const bool ownScheme = isTabScheme (answerSet, choices.scheme);

    switch (answerSet)
    {
        case AnswerSet::gain:
            // Gain, core and effects have no options, so an unknown scheme yields only an error
            // text.
            return ownScheme ? schemeHeading ("Gain", choices.scheme) + "\n " : kOptionError;

        case AnswerSet::core:
            return ownScheme ? schemeHeading ("Core", choices.scheme) + "\n " : kUnknownError;

        case AnswerSet::effects:
            return ownScheme ? std::string ("Effects Scheme: A\n ") : kUnknownError;

        case AnswerSet::delay:
        {
            const auto gain = delayGainText (choices.option2);
            // With a foreign scheme only the option 2 text is shown, e.g. "Random".
            return ownScheme ? schemeHeading ("Delay", choices.scheme) + "\nGain: " + gain : gain;
        }

        case AnswerSet::equaliser:
        {
            const auto gain = eqGainText (choices.option2);
            if (! ownScheme)
                return gain;
            // Options 3 and 4 appear only with a valid scheme, and each reads "Error" when its id
            // is outside its group.
            return schemeHeading ("EQ", choices.scheme) + "\nGain: " + gain
                   + kMainSeparator + "Q: " + eqQText (choices.option3)
                   + kMainSeparator + "Type: " + eqTypeText (choices.option4);
        }

        case AnswerSet::dynamics:
        {
            const auto threshold = thresholdText (choices.option2);
            if (! ownScheme)
                return threshold;
            return schemeHeading ("Ratio", choices.scheme) + "\n" + "Threshold: " + threshold
                   + kMainSeparator + "Attack: " + attackText (choices.option3)
                   + kMainSeparator + "Release: " + releaseText (choices.option4);
        }

        case AnswerSet::distortion:
        {
            const auto order = orderText (choices.option2);
            return ownScheme ? schemeHeading ("Distortion", choices.scheme) + "\nOrder: " + order : order;
        }

        case AnswerSet::bitDepth:
        {
            const auto dither = ditherText (choices.option2);
            return ownScheme ? schemeHeading ("Bit Depth", choices.scheme) + "\nDither: " + dither : dither;
        }

        default:
            // The channel set and unknown codes have no description.
            return {};
    }
}
} // namespace lirn
