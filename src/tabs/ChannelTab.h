#pragma once

#include "tabs/TabFamily.h"
#include "tabs/TabHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The channels that take part in the quiz: eight "Channel #" toggles that the user changes only
    through the four selection buttons (the editor shows those of the channels that exist). Every
    change writes ChannelEnabled and sends that channel a bypass message over the link.
*/
class ChannelTab : public juce::Component
    , private juce::Button::Listener
{
public:
    explicit ChannelTab (TabHost& editor);
    ~ChannelTab() override;

    TabHost* editor;
    juce::OwnedArray<juce::Component> componentList; // channels 1 to 8, then All, Odd, None, Even
    std::unique_ptr<juce::TextButton> menuButton;    // "+": never laid out, does nothing

    template <typename T>
    T* addToList (T* component)
    {
        return TabFamily::addToList (*this, componentList, component);
    }

    void resized() override;

    /** The answer label of channel index + 1 in the channel exercise: "Channel %d\n". */
    static juce::String getButtonName (int index);

    /** Channel toggle k - 1 (k = 1 to 8), or nullptr. */
    juce::ToggleButton* getChannelToggle (int index) const;

private:
    void buttonClicked (juce::Button* button) override;
    void channelToggleChanged (int channel, bool on);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChannelTab)
};
