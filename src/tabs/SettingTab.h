#pragma once

#include "common/Codes.h"
#include "tabs/TabFamily.h"
#include "tabs/TabHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** What the seven setting tabs and the effect tab share: one value toggle per possible answer,
    the four selection buttons and a "+" menu of schemes and options. A tab is told apart only by
    its AnswerSet code, which selects its labels, counts, texts and processor block.

    The scheme and option fields mirror the tab's block in the processor; a menu choice copies
    them back.
*/
class SettingTab : public juce::Component
    , private juce::Button::Listener
{
public:
    ~SettingTab() override;

    TabHost* editor;
    juce::OwnedArray<juce::Component> componentList; // the value toggles, then All, Odd, None, Even
    std::unique_ptr<juce::TextButton> menuButton;    // "+", not in componentList
    int scheme, option2, option3, option4;           // TabSettingId values

    /** Appends a component to componentList and, when it is not null, shows it as a child. */
    template <typename T>
    T* addToList (T* component)
    {
        return TabFamily::addToList (*this, componentList, component);
    }

    void resized() override;

    /** Switches to a scheme: relabels, shows and hides the toggles, names the quiz answers and
        rewrites the main message. notify also stores the tab's block and draws a question.
        Unless restoreOnly (or the exercise is none or the channel one), every answer in use
        takes part afterwards: its toggle is enabled and switched on (silently), its quiz answer
        enabled and its QuestionEnabled entry set; the others are cleared. restoreOnly leaves
        enablement, toggle states, the quiz answers and QuestionEnabled alone. The current scheme
        does nothing at all.
    */
    void setScheme (int newScheme, bool notify, bool restoreOnly);

    /** The description of the tab's settings for the editor's message box. */
    juce::String getMainMsg();

    /** Stores the text as the editor's main message and shows it unless a red one is up. */
    void setMainMsg_Wrapper (juce::String text);

    /** The text of a menu item of this tab. */
    juce::String getMenuName (int id);

    /** The selections over the toggles in use (all of them on the ten-toggle tabs), each
        change notifying as if clicked.
    */
    void setSelections (bool on);
    void selectOddChannels();
    void selectEvenChannels();
    void selectChannelRange (int first, int last); // zero-based toggle indices, inclusive

    /** Applies a "+" menu result: a scheme, an option, or (0, foreign ids) nothing. */
    static void menuInvocationCallback (int result, SettingTab* tab);

    /** The "+" menu for the current choices, as the "+" button shows it. */
    juce::PopupMenu getMenu();

    /** The tab's AnswerSet code. */
    int getAnswerSet() const noexcept { return answerSet; }

    /** The number of value toggles (the entries of componentList before the selection buttons). */
    int getNumValueToggles() const noexcept { return numToggles; }

    /** Value toggle i (0-based), or nullptr. */
    juce::ToggleButton* getValueToggle (int index) const;

    /** How many toggles the current scheme uses. */
    int getCountInUse() const;

protected:
    SettingTab (TabHost& editor, int answerSet);

private:
    void buttonClicked (juce::Button* button) override;
    void valueToggleChanged (int index, bool on);
    void storeBlock();
    void selectWhere (const std::function<bool (int)>& on);

    const int answerSet;
    const int numToggles;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingTab)
};
