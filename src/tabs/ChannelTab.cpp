/*
 * Shows eight channel toggles, which only code changes, and four selection buttons that set them
 * in bulk. A selection click sets the visible leading run of toggles with notification, so each
 * changed toggle comes back through buttonClicked as a channel click and reaches
 * channelToggleChanged. That method updates the quiz tab's answer buttons in the channel exercise,
 * records the channel in the model and sends a bypass message numbered by the editor. The menu
 * button is built but its clicks are ignored.
 */
#include "tabs/ChannelTab.h"

#include "common/Codes.h"
#include "quiz/OutgoingMessages.h"
#include "tabs/QuizTab.h"
#include "tabs/TabLayout.h"

#include <functional>

namespace
{
constexpr int kNumChannels = 8;
}

ChannelTab::ChannelTab (TabHost& host)
    : editor (&host)
{
    for (int channel = 1; channel <= kNumChannels; ++channel)
    {
        auto* toggle = addToList (new juce::ToggleButton ("Channel #" + juce::String (channel)));
        toggle->setToggleState (true, juce::dontSendNotification);
        // The component id carries the channel number, which buttonClicked reads back to tell
        // channels from selection buttons.
        toggle->setComponentID (juce::String (channel));
        // Only the selection buttons and the editor change the channels.
        toggle->setEnabled (false);
        toggle->addListener (this);
    }

    TabFamily::addSelectButtons (*this, componentList, *this);

    menuButton = TabFamily::makeMenuButton (*this, *this);
}

ChannelTab::~ChannelTab()
{
    TabFamily::stopListening (componentList, *menuButton, *this);
}

juce::String ChannelTab::getButtonName (int index)
{
    // Index 0 gives "Channel 1\n".
    return juce::String::formatted ("Channel %d\n", index + 1);
}

juce::ToggleButton* ChannelTab::getChannelToggle (int index) const
{
    // Relies on the channels being the first eight entries of componentList.
    return index >= 0 && index < kNumChannels ? dynamic_cast<juce::ToggleButton*> (componentList[index]) : nullptr;
}

void ChannelTab::resized()
{
    // The "+" button keeps an empty size: this tab has no menu.
    lirn::layoutToggleColumns (componentList, getWidth(), lirn::TabGrid::forHeight (getHeight()));
}

void ChannelTab::buttonClicked (juce::Button* button)
{
    if (button == menuButton.get())
        return;

    const int id = button->getComponentID().getIntValue();
    if (id >= 1 && id <= kNumChannels)
    {
        channelToggleChanged (id, button->getToggleState());
        return;
    }

    // The selections act on the leading run of channels that exist (the visible toggles).
    int existing = 0;
    // Stops at the first missing or hidden toggle, so channels after a hidden one stay as they
    // are.
    while (existing < kNumChannels && getChannelToggle (existing) != nullptr && getChannelToggle (existing)->isVisible())
        ++existing;

    std::function<bool (int)> on;
    switch (id)
    {
        case ButtonId::selectOdd:
            // Indices are 0-based: odd channels 1, 3 and 5 are indices 0, 2 and 4.
            on = [] (int i)
            { return i % 2 == 0; };
            break;
        case ButtonId::selectEven:
            on = [] (int i)
            { return i % 2 == 1; };
            break;
        case ButtonId::selectAll:
            on = [] (int)
            { return true; };
            break;
        case ButtonId::selectNone:
            on = [] (int)
            { return false; };
            break;
        default:
            return;
    }

    for (int i = 0; i < existing; ++i)
        getChannelToggle (i)->setToggleState (on (i), juce::sendNotification);
}

void ChannelTab::channelToggleChanged (int channel, bool on)
{
    auto* quiz = editor->getQuizTab();
    if (quiz == nullptr)
        return; // the editor is still building its tabs

    auto& model = editor->getModel();
    if (model.getExercise() == ExerciseSchema::whichChannel)
        quiz->setAnswerEnabled (channel - 1, on);

    model.setChannelEnabled (channel - 1, on);

    // The message asks for bypass when the channel is off.
    const auto message = lirn::makeChannelBypassMessage (channel, ! on, editor->nextMessageNumber());
    model.sendMesssages (message);
}
