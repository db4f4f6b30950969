#pragma once

#include "quiz/TabTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lirn
{
/** The installed translation, in the form the window-free menu texts take it. */
inline Translate getInstalledTranslation()
{
    return [] (const std::string& text)
    { return juce::translate (juce::String::fromUTF8 (text.c_str())).toStdString(); };
}

inline juce::String toJuceString (const std::string& text)
{
    return juce::String::fromUTF8 (text.c_str());
}

/** A "+" menu of the window-free description, with its ticks. */
inline juce::PopupMenu makePopupMenu (const TabMenu& description)
{
    juce::PopupMenu menu;
    for (const auto& subMenu : description.subMenus)
    {
        if (subMenu.separatorBefore)
            menu.addSeparator();

        juce::PopupMenu items;
        for (const auto& item : subMenu.items)
            items.addItem (item.id, toJuceString (item.text), true, item.ticked);

        menu.addSubMenu (toJuceString (subMenu.title), items);
    }

    if (description.separatorAtEnd)
        menu.addSeparator();

    return menu;
}
} // namespace lirn
