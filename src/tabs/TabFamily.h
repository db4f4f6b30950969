#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** What every exercise tab builds the same way: its list of buttons, the four selection
    buttons, the "+" button, and letting go of them all.
*/
namespace TabFamily
{
/** Appends a component to a tab's list and, when it is not null, shows it as the tab's child. */
template <typename T>
T* addToList (juce::Component& tab, juce::OwnedArray<juce::Component>& list, T* component)
{
    list.add (component);
    if (component != nullptr)
    {
        component->setVisible (true);
        tab.addAndMakeVisible (component);
    }
    return component;
}

/** "Select All", "Select Odd", "Select None" and "Select Even" (translated), in this order. */
void addSelectButtons (juce::Component& tab, juce::OwnedArray<juce::Component>& list, juce::Button::Listener& listener);

/** The "+" button: triggered on mouse-down, shown, not in the list. */
std::unique_ptr<juce::TextButton> makeMenuButton (juce::Component& tab, juce::Button::Listener& listener);

/** Stops listening to the "+" and to every button of the list. */
void stopListening (juce::OwnedArray<juce::Component>& list, juce::Button& menuButton, juce::Button::Listener& listener);
} // namespace TabFamily
