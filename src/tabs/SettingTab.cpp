#include "tabs/SettingTab.h"

#include "engine/state/QuizState.h"
#include "quiz/LabelTables.h"
#include "tabs/QuizTab.h"
#include "tabs/TabLayout.h"
#include "tabs/TabTranslation.h"

namespace
{
/** Where a tab's choices live in the processor. Tabs without a third or fourth setting have no
    field for it.
*/
struct BlockFields
{
    int* scheme = nullptr;
    int* option2 = nullptr;
    int* option3 = nullptr;
    int* option4 = nullptr;
};

BlockFields blockOf (ExerciseBlocks& b, int answerSet)
{
    switch (answerSet)
    {
        case AnswerSet::gain:
            return { &b.gainScheme, &b.gainOption2 };
        case AnswerSet::delay:
            return { &b.delayScheme, &b.delayOption2 };
        case AnswerSet::equaliser:
            return { &b.eqScheme, &b.eqOption2, &b.eqOption3, &b.eqOption4 };
        case AnswerSet::core:
            return { &b.coreScheme, &b.coreOption2 };
        case AnswerSet::dynamics:
            return { &b.dynamicsScheme, &b.dynamicsOption2, &b.dynamicsOption3, &b.dynamicsOption4 };
        case AnswerSet::distortion:
            return { &b.distortionScheme, &b.distortionOption2 };
        case AnswerSet::bitDepth:
            return { &b.bitScheme, &b.bitOption2 };
        case AnswerSet::effects:
            return { &b.fxScheme, &b.fxOption2 };
        default:
            jassertfalse; // every tab is one of the above
            return {};
    }
}

int valueOr (const int* field, int fallback)
{
    return field != nullptr ? *field : fallback;
}

bool exerciseUsesValueAnswers (const TabModel& model)
{
    // The channel exercise and "none" leave the quiz answers and QuestionEnabled alone.
    const int exercise = model.getExercise();
    return exercise != ExerciseSchema::none && exercise != ExerciseSchema::whichChannel;
}

juce::Component* quizAnswer (TabHost& editor, int index)
{
    auto* quiz = editor.getQuizTab();
    return quiz != nullptr && index >= 0 && index < 16 ? quiz->componentList[index] : nullptr;
}
} // namespace

SettingTab::SettingTab (TabHost& host, int set)
    : editor (&host)
    , answerSet (set)
    , numToggles (juce::jlimit (0, 16, lirn::getToggleCount (set)))
{
    auto& model = host.getModel();
    const auto block = blockOf (model.getExerciseBlocks(), answerSet);
    scheme = valueOr (block.scheme, TabSettingId::schemeA);
    option2 = valueOr (block.option2, TabSettingId::firstOption2);
    option3 = valueOr (block.option3, TabSettingId::firstOption3);
    option4 = valueOr (block.option4, TabSettingId::firstOption4);

    const int inUse = getCountInUse();
    for (int i = 0; i < numToggles; ++i)
    {
        auto* toggle = addToList (new juce::ToggleButton (lirn::toJuceString (lirn::getAnswerLabel (answerSet, scheme, i))));
        toggle->setToggleState (model.isQuestionEnabled (i), juce::dontSendNotification);
        toggle->setComponentID (juce::String (i + 1));
        toggle->setVisible (i < inUse);
        toggle->addListener (this);
    }

    TabFamily::addSelectButtons (*this, componentList, *this);

    menuButton = TabFamily::makeMenuButton (*this, *this);
}

SettingTab::~SettingTab()
{
    TabFamily::stopListening (componentList, *menuButton, *this);
}

//==============================================================================
juce::ToggleButton* SettingTab::getValueToggle (int index) const
{
    return index >= 0 && index < numToggles ? dynamic_cast<juce::ToggleButton*> (componentList[index]) : nullptr;
}

int SettingTab::getCountInUse() const
{
    return juce::jlimit (0, numToggles, lirn::getAnswerCount (answerSet, scheme));
}

void SettingTab::resized()
{
    const auto grid = lirn::TabGrid::forHeight (getHeight());
    lirn::layoutToggleColumns (componentList, getWidth(), grid);

    const int side = grid.buttonHeight;
    menuButton->setBounds (getWidth() - side - 14, grid.top + grid.step * (grid.compact ? 7 : 9), side, side);
}

//==============================================================================
void SettingTab::setScheme (int newScheme, bool notify, bool restoreOnly)
{
    if (newScheme == scheme)
        return;

    scheme = newScheme;

    if (notify)
    {
        storeBlock();
        editor->handleNext();
    }

    auto& model = editor->getModel();
    const bool updateQuiz = ! restoreOnly && exerciseUsesValueAnswers (model);
    const int count = getCountInUse();

    for (int i = 0; i < numToggles; ++i)
    {
        auto* toggle = getValueToggle (i);
        if (toggle == nullptr)
            continue;

        const bool inUse = i < count;
        if (inUse)
        {
            toggle->setVisible (true);
            if (! restoreOnly)
                toggle->setEnabled (true);

            const auto text = lirn::toJuceString (lirn::getAnswerLabel (answerSet, scheme, i));
            if (toggle->getButtonText() != text)
                toggle->setButtonText (text);
        }
        else
        {
            toggle->setVisible (false);
        }

        // Every answer in use takes part after a scheme change. Its toggle is switched on to
        // match: the editor enables each named answer by its toggle, and a toggle left off
        // would leave an answer that can be asked but not pressed.
        if (updateQuiz)
        {
            if (inUse)
                toggle->setToggleState (true, juce::dontSendNotification);
            if (auto* answer = quizAnswer (*editor, i))
                answer->setEnabled (inUse);
            model.setQuestionEnabled (i, inUse);
        }
    }

    editor->updateQuizButtonNames (answerSet, count);
    setMainMsg_Wrapper (getMainMsg());
}

juce::String SettingTab::getMainMsg()
{
    return lirn::toJuceString (lirn::getMainMsg (answerSet, { scheme, option2, option3, option4 }));
}

void SettingTab::setMainMsg_Wrapper (juce::String text)
{
    editor->setMainMessage (text);
}

juce::String SettingTab::getMenuName (int id)
{
    return lirn::toJuceString (lirn::getMenuName (answerSet, id, lirn::getInstalledTranslation()));
}

juce::PopupMenu SettingTab::getMenu()
{
    return lirn::makePopupMenu (lirn::getTabMenu (answerSet, { scheme, option2, option3, option4 }, lirn::getInstalledTranslation()));
}

void SettingTab::storeBlock()
{
    const auto block = blockOf (editor->getModel().getExerciseBlocks(), answerSet);
    for (const auto& [field, value] : { std::pair { block.scheme, scheme },
                                        std::pair { block.option2, option2 },
                                        std::pair { block.option3, option3 },
                                        std::pair { block.option4, option4 } })
        if (field != nullptr)
            *field = value;
}

//==============================================================================
void SettingTab::menuInvocationCallback (int result, SettingTab* tab)
{
    if (tab == nullptr)
        return;

    int* field = nullptr;
    switch (lirn::classifyMenuResult (tab->answerSet, result))
    {
        case lirn::MenuField::scheme:
            tab->setScheme (result, true, false);
            return;
        case lirn::MenuField::option2:
            field = &tab->option2;
            break;
        case lirn::MenuField::option3:
            field = &tab->option3;
            break;
        case lirn::MenuField::option4:
            field = &tab->option4;
            break;
        case lirn::MenuField::none:
            return;
    }

    if (field == nullptr || *field == result)
        return;

    *field = result;
    tab->storeBlock();
    tab->editor->handleNext();
    tab->setMainMsg_Wrapper (tab->getMainMsg());
}

void SettingTab::buttonClicked (juce::Button* button)
{
    if (button == menuButton.get())
    {
        getMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (menuButton.get()),
                                 juce::ModalCallbackFunction::forComponent (menuInvocationCallback, this));
        return;
    }

    const int id = button->getComponentID().getIntValue();
    if (id >= ButtonId::firstValue && id <= numToggles)
    {
        valueToggleChanged (id - 1, button->getToggleState());
        return;
    }

    switch (id)
    {
        case ButtonId::selectOdd:
            selectOddChannels();
            break;
        case ButtonId::selectEven:
            selectEvenChannels();
            break;
        case ButtonId::selectAll:
            setSelections (true);
            break;
        case ButtonId::selectNone:
            setSelections (false);
            break;
        default:
            break;
    }
}

void SettingTab::valueToggleChanged (int index, bool on)
{
    auto& model = editor->getModel();

    // In the channel exercise the effect toggles choose what the target channel may play; the
    // quiz answers are the channels.
    if (answerSet == AnswerSet::effects && model.getExercise() == ExerciseSchema::whichChannel)
    {
        model.setQuestionEnabled (index, on);
        return;
    }

    if (! exerciseUsesValueAnswers (model))
        return;

    if (auto* answer = quizAnswer (*editor, index))
        answer->setEnabled (on);
    model.setQuestionEnabled (index, on);
}

//==============================================================================
void SettingTab::selectWhere (const std::function<bool (int)>& on)
{
    // The toggles in use; on the ten-toggle tabs and the effect tab that is all of them.
    const int count = getCountInUse();
    for (int i = 0; i < count; ++i)
        if (auto* toggle = getValueToggle (i))
            toggle->setToggleState (on (i), juce::sendNotification);
}

void SettingTab::setSelections (bool on)
{
    selectWhere ([on] (int)
                 { return on; });
}

void SettingTab::selectOddChannels()
{
    selectWhere ([] (int i)
                 { return i % 2 == 0; });
}

void SettingTab::selectEvenChannels()
{
    selectWhere ([] (int i)
                 { return i % 2 == 1; });
}

void SettingTab::selectChannelRange (int first, int last)
{
    selectWhere ([first, last] (int i)
                 { return first <= i && i <= last; });
}
