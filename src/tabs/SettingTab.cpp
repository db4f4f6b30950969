/*
 * Implements the shared setting tab. The constructor copies the exercise's stored choices from the
 * processor into scheme and the three options, then builds one value toggle per answer, the
 * selection buttons and the "+" button. Value toggles carry component IDs 1 to numToggles, which
 * buttonClicked uses to tell them apart from the selection buttons. Toggle changes, scheme changes
 * and selections reach the quiz tab's answers and the model's QuestionEnabled entries, except in
 * the exercises that exerciseUsesValueAnswers excludes. Menu choices write the fields back through
 * storeBlock and draw a new question through the editor.
 */
#include "tabs/SettingTab.h"

#include "quiz/LabelTables.h"
#include "tabs/QuizTab.h"
#include "tabs/TabLayout.h"
#include "tabs/TabTranslation.h"

namespace
{
/** The exercise whose stored choices a tab shows. */
const lirn::ExerciseRow& exerciseOf (int answerSet)
{
    const auto& row = lirn::getExerciseForAnswerSet (answerSet);
    jassert (row.ownsTab); // every tab is one exercise's own
    return row;
}

bool exerciseUsesValueAnswers (const TabModel& model)
{
    // The channel exercise and "none" leave the quiz answers and QuestionEnabled alone.
    const int exercise = model.getExercise();
    return exercise != ExerciseSchema::none && exercise != ExerciseSchema::whichChannel;
}
} // namespace

SettingTab::SettingTab (TabHost& host, int set)
    : editor (&host)
    , answerSet (set)
    , numToggles (juce::jlimit (0, 16, lirn::getToggleCount (set)))
{
    // Only the first storedChoices entries come from the processor; later fields keep the values
    // choices was built with.
    const auto& row = exerciseOf (answerSet);
    const auto& stored = host.getModel().getExerciseChoices()[(std::size_t) row.exercise];
    lirn::ExerciseChoices choices;
    for (int k = 0; k < row.storedChoices; ++k)
        choices[k] = stored[k];
    scheme = choices.scheme;
    option2 = choices.option2;
    option3 = choices.option3;
    option4 = choices.option4;

    // Toggles past the scheme's count are built but hidden, so a scheme change can show them
    // without rebuilding.
    const int inUse = getCountInUse();
    for (int i = 0; i < numToggles; ++i)
    {
        auto* toggle = addToList (new juce::ToggleButton (lirn::toJuceString (lirn::getAnswerLabel (answerSet, scheme, i))));
        // The initial state is the model's QuestionEnabled entry for the same index, set without
        // notifying.
        toggle->setToggleState (host.getModel().isQuestionEnabled (i), juce::dontSendNotification);
        toggle->setComponentID (juce::String (i + 1));
        toggle->setVisible (i < inUse);
        toggle->addListener (this);
    }

    // The selection buttons follow the toggles in componentList, so toggle i stays at index i.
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
    // The bound keeps an index past the toggles from landing on a selection button.
    return index >= 0 && index < numToggles ? dynamic_cast<juce::ToggleButton*> (componentList[index]) : nullptr;
}

int SettingTab::getCountInUse() const
{
    // The scheme's answer count is clamped to the toggles that exist; a count of 20 on a 16-toggle
    // tab yields 16.
    return juce::jlimit (0, numToggles, lirn::getAnswerCount (answerSet, scheme));
}

void SettingTab::resized()
{
    const auto grid = lirn::TabGrid::forHeight (getHeight());
    lirn::layoutToggleColumns (componentList, getWidth(), grid);

    const int side = grid.buttonHeight;
    // The "+" sits on row 7 of a compact grid and on row 9 otherwise, flush right with a 14-pixel
    // margin.
    menuButton->setBounds (getWidth() - side - 14, grid.top + grid.step * (grid.compact ? 7 : 9), side, side);
}

//==============================================================================
void SettingTab::setScheme (int newScheme, bool notify, bool restoreOnly)
{
    if (newScheme == scheme)
        return;

    scheme = newScheme;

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
            // restoreOnly leaves enablement alone even for toggles coming into use.
            if (! restoreOnly)
                toggle->setEnabled (true);

            const auto text = lirn::toJuceString (lirn::getAnswerLabel (answerSet, scheme, i));
            // A toggle is relabelled only when its text differs.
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
            if (auto* quiz = editor->getQuizTab())
                quiz->setAnswerEnabled (i, inUse);
            model.setQuestionEnabled (i, inUse);
        }
    }

    // Runs in every case, restoreOnly included, so the pad's answer names follow the scheme.
    editor->updateQuizButtonNames (answerSet, count);
    setMainMsg_Wrapper (getMainMsg());

    // The next question is drawn from the new scheme's answers, once they take part.
    if (notify)
    {
        // storeBlock writes the new scheme into the processor's block before handleNext runs.
        storeBlock();
        editor->handleNext();
    }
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
    const auto& row = exerciseOf (answerSet);
    // Writes back as many entries as the constructor read, so the processor's entries past
    // storedChoices stay untouched.
    auto& stored = editor->getModel().getExerciseChoices()[(std::size_t) row.exercise];
    const lirn::ExerciseChoices choices { scheme, option2, option3, option4 };
    for (int k = 0; k < row.storedChoices; ++k)
        stored[k] = choices[k];
}

//==============================================================================
void SettingTab::menuInvocationCallback (int result, SettingTab* tab)
{
    if (tab == nullptr)
        return;

    int* field = nullptr;
    // classifyMenuResult decides from the tab's AnswerSet which field a result id belongs to; the
    // id itself becomes that field's value.
    switch (lirn::classifyMenuResult (tab->answerSet, result))
    {
        case lirn::MenuField::scheme:
            // setScheme with notify stores the block and draws a question itself.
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

    // Choosing the current option again does nothing, so no question is drawn.
    if (field == nullptr || *field == result)
        return;

    *field = result;
    // The block is stored before handleNext, and the main message is rewritten after it.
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
    // Value toggles have IDs firstValue to numToggles; by the time of the click, the toggle
    // already holds its new state.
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

    // Pad answer and model entry are updated together for the same index.
    if (auto* quiz = editor->getQuizTab())
        quiz->setAnswerEnabled (index, on);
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
    // Zero-based even indices are the odd channels: index 0 is channel 1 and index 2 is channel 3.
    selectWhere ([] (int i)
                 { return i % 2 == 0; });
}

void SettingTab::selectEvenChannels()
{
    // Index 1 is channel 2, index 3 channel 4.
    selectWhere ([] (int i)
                 { return i % 2 == 1; });
}

void SettingTab::selectChannelRange (int first, int last)
{
    // Inclusive zero-based range; toggles in use outside it are switched off.
    selectWhere ([first, last] (int i)
                 { return first <= i && i <= last; });
}
