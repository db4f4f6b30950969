/*
 * Builds the parts that exercise tabs share. addSelectButtons adds four selection buttons to the
 * end of a tab's owned list. Each one gets its ButtonId as its component ID and the one listener.
 * makeMenuButton makes the "+" button, which the caller owns instead of the list. stopListening
 * removes that listener from the "+" and from every button in the list, so it has to run while
 * both still exist.
 */
#include "tabs/TabFamily.h"

#include "common/Codes.h"

namespace TabFamily
{
void addSelectButtons (juce::Component& tab, juce::OwnedArray<juce::Component>& list, juce::Button::Listener& listener)
{
    const std::pair<const char*, int> selections[] = { { "Select All", ButtonId::selectAll },
                                                       { "Select Odd", ButtonId::selectOdd },
                                                       { "Select None", ButtonId::selectNone },
                                                       { "Select Even", ButtonId::selectEven } };
    for (const auto& [text, id] : selections)
    {
        auto* button = addToList (tab, list, new juce::TextButton (juce::translate (text)));
        // The ButtonId number, stored as text, is all that marks which selection a button makes,
        // because all four buttons report to the same listener.
        button->setComponentID (juce::String (id));
        button->addListener (&listener);
    }
}

std::unique_ptr<juce::TextButton> makeMenuButton (juce::Component& tab, juce::Button::Listener& listener)
{
    auto button = std::make_unique<juce::TextButton> ("+");
    button->setTriggeredOnMouseDown (true);
    button->addListener (&listener);
    tab.addAndMakeVisible (button.get());
    return button;
}

void stopListening (juce::OwnedArray<juce::Component>& list, juce::Button& menuButton, juce::Button::Listener& listener)
{
    menuButton.removeListener (&listener);
    for (auto* component : list)
        if (auto* button = dynamic_cast<juce::Button*> (component))
            button->removeListener (&listener);
}
} // namespace TabFamily
