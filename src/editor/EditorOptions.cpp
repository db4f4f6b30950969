#include "editor/PluginEditor.h"

#include "editor/dialog/DialogFaces.h"
#include "editor/dialog/MyComponent.h"
#include "editor/dialog/OptionsMenu.h"
#include "editor/web/WebServices.h"
#include "engine/PluginProcessor.h"
#include "quiz/QuestionDraw.h"
#include "quiz/ResultTexts.h"
#include "tabs/BitDepthTab.h"
#include "tabs/ChannelTab.h"
#include "tabs/CoreTab.h"
#include "tabs/DelayTab.h"
#include "tabs/DistortionTab.h"
#include "tabs/DynamicsTab.h"
#include "tabs/EQTab.h"
#include "tabs/EffectsTab.h"
#include "tabs/GainTab.h"
#include "tabs/QuizTab.h"

void LirnAudioProcessorEditor::buttonClickedThrough (juce::Button* button)
{
    if (button == &optionsButton)
    {
        showOptionsMenu (*this, *this, optionsButton);
    }
    else if (button == &resetButton)
    {
        const auto elapsed = lirn::getDiffTime (startTime, std::time (nullptr));
        dialogPanel->showFace (DialogFaces::reset (juce::String::fromUTF8 (elapsed.c_str())));
    }
    else if (button == &pankButton)
    {
        toggleNoise (audioProcessor->noiseOn, pankButton);
    }
}

void LirnAudioProcessorEditor::showWrongAnswerFace (const juce::String& answerLine, const juce::String& responseLine, const juce::String& caption)
{
    dialogPanel->showFace (DialogFaces::wrongAnswer (answerLine, responseLine, caption));
}

void LirnAudioProcessorEditor::startContentDownload()
{
    webServices->downloadContent();
}

bool LirnAudioProcessorEditor::isPostingResults() const
{
    return webServices != nullptr && webServices->isPostingResults();
}

void LirnAudioProcessorEditor::postResults()
{
    auto& p = *audioProcessor;

    lirn::ResultsRecord record;
    record.diffTime = lirn::getDiffTime (startTime, std::time (nullptr));
    record.studentName = studentName.removeCharacters ("|").toStdString(); // "|" separates the fields
    record.mainMsg = mainMsg.toStdString();                                // as shown, before the restore below
    record.attemptsText = attemptsLabel.getText().toStdString();
    record.correctCount = correctCount;
    record.attemptCount = attemptCount;
    record.gradeAsYouGo = gradeAsYouGo;
    record.answerLog = answerLog.toStdString();

    // The exercise's tab is restored from the processor before its answers are listed.
    const int exercise = p.getExercise();
    int visibleChannels = 0;

    if (exercise == ExerciseSchema::whichChannel && channelTab != nullptr)
    {
        while (visibleChannels < 8)
        {
            auto* toggle = channelTab->componentList[visibleChannels];
            if (toggle == nullptr || ! toggle->isVisible())
                break;
            ++visibleChannels;
        }
    }
    else
    {
        // As the timer restores a tab when the exercise changes; the main message is re-posted
        // for the tabs that post it, but the record keeps the one shown before.
        restoreExerciseTab (exercise, true);
    }

    const auto tabs = getTabChoices();
    const int slots = lirn::getResultsAnswerSlotCount (exercise, tabs, visibleChannels);
    std::array<int, 16> enabled {};
    std::copy (std::begin (p.QuestionEnabled), std::end (p.QuestionEnabled), enabled.begin());
    record.answerNames = lirn::makeEnabledAnswerNames (exercise, tabs, slots, enabled);

    webServices->postResults (juce::String::fromUTF8 (lirn::assembleResultsRecord (record).c_str()),
                              graderEmail,
                              studentEmail,
                              [this] (bool accepted)
                              { resultsPostAnswered (*this, accepted); });
}

//==============================================================================
void LirnAudioProcessorEditor::appendExamFields()
{
    auto& p = *audioProcessor;

    // The framework's host detection knows REAPER only on some platforms; what the host itself
    // told the plug-in (its application name, its extension) counts everywhere.
    const bool reaper = juce::PluginHostType().isReaper() || (p.hostIntegration != nullptr && p.hostIntegration->isHostReaper());

    if (p.wrapperType != juce::AudioProcessor::wrapperType_VST3 || ! reaper)
        return;

    answerLog += juce::String::fromUTF8 (examFields().c_str());
}
