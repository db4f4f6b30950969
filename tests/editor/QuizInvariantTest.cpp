#include "editor/EditorTestSupport.h"

#include "quiz/QuestionDraw.h"
#include "tabs/ChannelTab.h"
#include "tabs/EffectsTab.h"
#include "tabs/QuizTab.h"
#include "tabs/SettingTab.h"

#include <sstream>

using namespace lirntest;

namespace
{
/** What is wrong with the quiz tab against what the next draw can ask, or an empty text.
    The draw picks among the enabled entries below its range (the channels in the channel
    exercise, whose target plays one of the ticked effects); when none is enabled it asks
    nothing and says why.
*/
std::string findUnanswerableQuestion (LirnAudioProcessorEditor& e)
{
    auto& p = *access (e).audioProcessor;
    const int exercise = p.getExercise();
    const int slaves = p.getSlaveCount();
    if (exercise < 1 || exercise > 9 || (exercise == 1 && slaves == 0))
        return {};

    std::ostringstream problems;
    std::vector<int> drawable;
    if (exercise == 1)
    {
        for (int k = 0; k < slaves; ++k)
            if (p.ChannelEnabled[k] != 0)
                drawable.push_back (k);

        // The effects the target channel may play are those ticked on the shown effect tab.
        for (int i = 1; i < 9; ++i)
            if ((p.QuestionEnabled[i] != 0) != access (e).effectsTab->getValueToggle (i)->getToggleState())
                problems << "exercise 1: effect " << i << " is " << (p.QuestionEnabled[i] != 0 ? "played but not ticked" : "ticked but never played") << "; ";
    }
    else
    {
        const int range = lirn::getAnswerCountForExercise (exercise, e.getTabChoices(), slaves);
        for (int i = 0; i < juce::jmin (range, 16); ++i)
            if (p.QuestionEnabled[i] != 0)
                drawable.push_back (i);
    }

    for (const int i : drawable)
    {
        auto* button = access (e).quizTab->getAnswerButton (i);
        if (! button->isVisible() || ! button->isEnabled())
            problems << "exercise " << exercise << ": answer " << i + 1 << " can be asked but is "
                     << (button->isVisible() ? "disabled" : "hidden") << "; ";
    }
    return problems.str();
}

/** The tab the user sees for the exercise's settings. */
SettingTab* shownSettingTab (LirnAudioProcessorEditor& e)
{
    return dynamic_cast<SettingTab*> (access (e).tabbedComponent.getTabContentComponent (1));
}
} // namespace

TEST (QuizInvariant, EveryAnswerTheDrawCanAskIsEnabledOnTheQuizTab)
{
    // Exercise switches (menu and host), "+" menus, toggle clicks, selection buttons, slave
    // counts and restores in a seeded random order; after each, the next question must be one
    // the student can answer.
    constexpr int kSteps = 600;

    EditorFixture f (9, 3, 4);
    f.tick();
    auto& e = *f;
    juce::Random random (20260115);
    std::vector<juce::MemoryBlock> snapshots;
    std::vector<std::string> steps;

    for (int step = 0; step < kSteps; ++step)
    {
        std::string what;
        switch (random.nextInt (8))
        {
            case 0:
            {
                const int exercise = 1 + random.nextInt (9);
                what = "exercise menu " + std::to_string (exercise);
                LirnAudioProcessorEditor::schemeMenuCallback (exercise, &e);
                break;
            }
            case 1:
            {
                const int exercise = 1 + random.nextInt (9);
                what = "host sets exercise " + std::to_string (exercise);
                setHostParameter (*f.processor, LirnParameter::schema, (float) exercise / 9.0f);
                break;
            }
            case 2:
            {
                auto* tab = shownSettingTab (e);
                if (tab == nullptr)
                    break;
                std::vector<int> ids;
                collectItemIds (tab->getMenu(), ids);
                if (ids.empty())
                    break;
                const int id = ids[(size_t) random.nextInt ((int) ids.size())];
                what = "'+' menu item " + std::to_string (id);
                SettingTab::menuInvocationCallback (id, tab);
                break;
            }
            case 3:
            case 4:
            {
                auto* tab = shownSettingTab (e);
                if (tab == nullptr)
                    break;
                auto* toggle = tab->getValueToggle (random.nextInt (tab->getNumValueToggles()));
                if (toggle == nullptr || ! toggle->isVisible() || ! toggle->isEnabled())
                    break;
                what = "toggle " + toggle->getComponentID().toStdString() + " clicked";
                toggle->setToggleState (! toggle->getToggleState(), juce::sendNotification);
                break;
            }
            case 5:
            {
                // The four selection buttons of the shown setting tab or of the channel tab.
                const bool channels = random.nextBool();
                juce::OwnedArray<juce::Component>* list = nullptr;
                if (channels)
                    list = &access (e).channelTab->componentList;
                else if (auto* tab = shownSettingTab (e))
                    list = &tab->componentList;
                if (list == nullptr)
                    break;
                auto* button = dynamic_cast<juce::Button*> ((*list)[list->size() - 1 - random.nextInt (4)]);
                what = std::string (channels ? "channel" : "setting") + " tab " + button->getButtonText().toStdString();
                button->triggerClick();
                runPendingMessages();
                break;
            }
            case 6:
            {
                const int slaves = 1 + random.nextInt (8);
                what = "slaves " + std::to_string (slaves);
                LirnAudioProcessorEditor::slavesMenuCallback (slaves, &e);
                break;
            }
            case 7:
            {
                if (snapshots.empty() || random.nextBool())
                {
                    what = "state saved";
                    snapshots.emplace_back();
                    f.processor->getStateInformation (snapshots.back());
                }
                else
                {
                    const auto index = (size_t) random.nextInt ((int) snapshots.size());
                    what = "state " + std::to_string (index) + " restored";
                    f.processor->setStateInformation (snapshots[index].getData(), (int) snapshots[index].getSize());
                }
                break;
            }
            default:
                break;
        }

        // The ticks that follow a change: the timer takes up exercise changes and restores.
        f.tick (2);

        if (! what.empty())
            steps.push_back (what);

        const auto problem = findUnanswerableQuestion (e);
        if (! problem.empty())
        {
            std::string history;
            for (size_t i = steps.size() > 12 ? steps.size() - 12 : 0; i < steps.size(); ++i)
                history += "\n  " + steps[i];
            FAIL() << "after step " << step << ": " << problem << "\nlast steps:" << history;
        }
    }
}
