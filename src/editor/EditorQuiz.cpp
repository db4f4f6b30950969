#include "editor/PluginEditor.h"

#include "common/Exercises.h"
#include "engine/PluginProcessor.h"
#include "quiz/LabelTables.h"
#include "quiz/OutgoingMessages.h"
#include "quiz/QuestionDraw.h"
#include "quiz/ResultTexts.h"
#include "tabs/ChannelTab.h"
#include "tabs/QuizTab.h"
#include "tabs/SettingTab.h"

#include <ctime>

namespace
{
void send (LirnAudioProcessor& processor, const LinkMessage& message)
{
    processor.sendMesssages (message);
}
} // namespace

lirn::ExerciseTabChoices LirnAudioProcessorEditor::getTabChoices() const
{
    lirn::ExerciseTabChoices tabs;
    for (const auto& row : lirn::getExercises())
        if (const auto* tab = row.ownsTab ? getExerciseTab (row.exercise) : nullptr)
            tabs.forExercise (row.exercise) = { tab->scheme, tab->option2, tab->option3, tab->option4 };
    return tabs;
}

void LirnAudioProcessorEditor::handleNext()
{
    auto& p = *audioProcessor;
    auto& question = p.questionInForce;

    lirn::QuestionInputs inputs;
    inputs.slaveCount = p.getSlaveCount();
    inputs.exercise = p.getExercise();
    inputs.tabs = getTabChoices();
    std::copy (std::begin (p.ChannelEnabled), std::end (p.ChannelEnabled), inputs.channelEnabled.begin());
    std::copy (std::begin (p.QuestionEnabled), std::end (p.QuestionEnabled), inputs.questionEnabled.begin());

    // With nothing the teacher lets it ask, the draw asks nothing: the window says why, no
    // question is in force, and Next draws again once something is ticked.
    if (const char* why = lirn::findNothingToAsk (inputs))
    {
        setAltMsg (why);
        endQuestion();
        return;
    }

    const auto drawn = lirn::drawQuestion (inputs, *channelPicker, *answerPicker);
    send (p, lirn::makeQuestionMessage (drawn, p.getDifficultyCode(), nextMessageNumber()));

    // The colours of the last answer go.
    if (quizTab != nullptr)
    {
        const auto background = quizTab->getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
        for (int i = 0; i < 16; ++i)
            if (auto* button = answerButton (i))
                button->setColour (juce::TextButton::buttonColourId, background);
    }

    // An exercise without answers only stops every effect: there is nothing to answer.
    if (lirn::getAnswerCountForExercise (inputs.exercise, inputs.tabs, inputs.slaveCount) > 0)
        question.ask ({ inputs.exercise, drawn.targetChannel, drawn.currentEffect, drawn.currentAnswer });
    else
        question.end();

    if (quizTab != nullptr)
        quizTab->followQuestionInForce();
}

bool LirnAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // A key the pad has not seen comes up from elsewhere in the window; the pad's own keys
    // never get here, since the pad uses or refuses them itself.
    if (quizTab == nullptr || ! quizTab->isShowing() || quizTab->hasKeyboardFocus (true))
        return false;

    return quizTab->keyPressed (key);
}

juce::String LirnAudioProcessorEditor::getButtonName (int index)
{
    return juce::String::fromUTF8 (lirn::getButtonName (audioProcessor->getExercise(), getTabChoices(), index).c_str());
}

void LirnAudioProcessorEditor::updateQuizButtonNames (int answerSet, int count)
{
    const auto tabs = getTabChoices();

    // Which tab's toggles enable the answers.
    const juce::OwnedArray<juce::Component>* source = nullptr;
    int scheme = 0;
    if (answerSet == AnswerSet::channels)
    {
        source = channelTab != nullptr ? &channelTab->componentList : nullptr;
    }
    else
    {
        if (auto* tab = getTabForAnswerSet (answerSet))
            source = &tab->componentList;
        scheme = tabs.forAnswerSet (answerSet).scheme;
    }

    count = juce::jlimit (0, 16, count);

    if (quizTab != nullptr && source != nullptr)
    {
        for (int i = 0; i < count; ++i)
        {
            auto* button = answerButton (i);
            if (button == nullptr)
                continue;

            const auto label = juce::String::fromUTF8 (lirn::getAnswerLabel (answerSet, scheme, i).c_str());
            if (button->getButtonText() != label)
            {
                button->setButtonText (label);
                button->repaint();
            }

            if (! quizTab->answerInUse[i])
            {
                quizTab->answerInUse[i] = true;
                button->setVisible (true);
            }

            auto* toggle = dynamic_cast<juce::Button*> ((*source)[i]);
            quizTab->setAnswerEnabled (i, toggle != nullptr && toggle->getToggleState());
        }
    }

    if (quizTab != nullptr)
    {
        for (int i = count; i < 16; ++i)
        {
            quizTab->answerInUse[i] = false;
            if (auto* button = answerButton (i))
                button->setVisible (false);
        }

        quizTab->followAnswerPad();
    }

    audioProcessor->Questions = count;
}

void LirnAudioProcessorEditor::prepAndSendSoloMessage (int index, bool on)
{
    auto& p = *audioProcessor;

    if (quizMode == QuizModeCode::exam)
    {
        if (quizTab != nullptr)
        {
            quizTab->soloOn = false;
            if (quizTab->nextButton != nullptr)
                quizTab->nextButton->setVisible (true);
        }

        // Nothing is auditioned in an exam, and an audition still playing from before it ends
        // with Solo: every instance goes back to its question.
        index = 999;
        on = false;
    }

    if (index == 999)
    {
        const auto colour = on ? juce::Colours::yellow.withAlpha ((juce::uint8) 0xBF) : juce::Colour (0x9F30A5E7);
        if (tabbedComponent.getTabBackgroundColour (2) != colour)
        {
            tabbedComponent.setTabBackgroundColour (2, colour);
            if (tabbedComponent.getCurrentTabIndex() == 2)
                if (auto* content = tabbedComponent.getTabContentComponent (2))
                    content->repaint();
        }

        if (on)
            return;
    }

    const int slaves = p.getSlaveCount();
    const auto& question = p.questionInForce.get();

    // The audition goes to the question's channel, or to one that is on when the teacher
    // switched that one off; the question itself keeps its channel.
    int channel = 9; // the standalone program is always the master, never with slaves
    if (p.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
    {
        std::array<int, 8> enabled {};
        std::copy (std::begin (p.ChannelEnabled), std::end (p.ChannelEnabled), enabled.begin());
        channel = lirn::resolveSoloTarget (question.targetChannel, slaves, enabled);
    }

    const int exercise = p.getExercise();
    const float value = lirn::getSoloValue (exercise, getTabChoices(), question.currentAnswer, index, on);
    send (p, lirn::makeSoloMessage (index, on, value, channel, slaves, exercise, nextMessageNumber()));
}

void LirnAudioProcessorEditor::handleReset (int mode)
{
    attemptsLabel.setText (lirn::getAttemptsText (0), juce::dontSendNotification);
    correctLabel.setText (lirn::getCorrectText (0), juce::dontSendNotification);
    scoreLabel.setText (lirn::getScoreText (0, 0), juce::dontSendNotification);

    correctCount = 0;
    attemptCount = 0;
    audioProcessor->Attempts = 0;
    audioProcessor->CorrectResponses = 0;

    const auto now = std::time (nullptr);
    if (const auto* local = std::localtime (&now))
    {
        startTime = *local;
        startTimeLabel.setText (lirn::getStartTimeText (startTime), juce::dontSendNotification);
    }
    else
    {
        startTimeLabel.setText ({}, juce::dontSendNotification);
    }

    endQuestion();
    answerLog.clear();
    quizMode = mode;
}

void LirnAudioProcessorEditor::setAltMsg (const juce::String& msg)
{
    altMsg = msg;
    messageBox.setColour (juce::TextEditor::textColourId, juce::Colour (0xFFFF0000));
    messageBox.setFont (juce::Font (12.0f, juce::Font::plain));
    messageBox.setText (altMsg, true);
    altMessageShown = true;
    tickCount = 0;
}

void LirnAudioProcessorEditor::keepQuestionsInStep()
{
    // QuestionEnabled is shared by every tab; the draw must read the shown tab's toggles. In the
    // channel exercise it holds the effects the target channel may play.
    auto& p = *audioProcessor;
    const int e = p.getExercise();
    auto* tab = getExerciseTab (e);
    if (tab == nullptr)
        return;

    // The exercise's own tab counts the toggles its scheme uses; the channel exercise reads
    // every effect toggle.
    const int count = lirn::getExercise (e).ownsTab ? tab->getCountInUse() : tab->getNumValueToggles();
    for (int i = 0; i < juce::jmin (count, 16); ++i)
        if (auto* toggle = tab->getValueToggle (i))
            p.QuestionEnabled[i] = toggle->getToggleState() ? 1 : 0;
}

void LirnAudioProcessorEditor::setUpAnswerPad (int count)
{
    if (quizTab == nullptr)
        return;

    for (int i = 0; i < 16; ++i)
    {
        const bool used = i < count;
        quizTab->answerInUse[i] = used;
        if (auto* button = answerButton (i))
            button->setVisible (used);
    }

    quizTab->followAnswerPad();
}
