#include "editor/PluginEditor.h"

#include "editor/dialog/DialogFaces.h"
#include "editor/dialog/MyComponent.h"
#include "editor/dialog/OptionsMenu.h"
#include "editor/quiz/QuestionDraw.h"
#include "editor/quiz/ResultTexts.h"
#include "editor/web/WebServices.h"
#include "engine/PluginProcessor.h"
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

void LirnAudioProcessorEditor::postResults()
{
    auto& p = *audioProcessor;

    lirn::ResultsRecord record;
    record.diffTime = lirn::getDiffTime (startTime, std::time (nullptr));
    record.studentName = studentName.toStdString();
    record.mainMsg = mainMsg.toStdString(); // as shown, before the restore below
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
    else if (exercise == ExerciseSchema::whichEffect && effectsTab != nullptr)
    {
        effectsTab->setScheme (p.fxScheme, false, true);
        effectsTab->option2 = p.fxOption2;
    }
    else if (auto* tab = getSettingTab (exercise))
    {
        struct Block
        {
            int scheme, option2, option3, option4;
            bool refresh2, hasOptions34;
        };

        Block block {};
        switch (exercise)
        {
            case ExerciseSchema::gain:
                block = { p.gainScheme, p.gainOption2, 0, 0, true, false };
                break;
            case ExerciseSchema::delayTime:
                block = { p.delayScheme, p.delayOption2, 0, 0, true, false };
                break;
            case ExerciseSchema::distortion:
                block = { p.distortionScheme, p.distortionOption2, 0, 0, true, false };
                break;
            case ExerciseSchema::bitDepth:
                block = { p.bitScheme, p.bitOption2, 0, 0, true, false };
                break;
            case ExerciseSchema::equaliserFrequency:
                block = { p.eqScheme, p.eqOption2, p.eqOption3, p.eqOption4, true, true };
                break;
            case ExerciseSchema::coreProperties:
                block = { p.coreScheme, p.coreOption2, 0, 0, false, false };
                break;
            case ExerciseSchema::compressionRatio:
                block = { p.dynamicsScheme, p.dynamicsOption2, p.dynamicsOption3, p.dynamicsOption4, true, true };
                break;
            default:
                break;
        }

        tab->setScheme (block.scheme, false, true);

        const auto restore = [tab] (int& field, int value, bool refresh)
        {
            if (field == value)
                return;
            field = value;
            if (refresh)
                tab->setMainMsg_Wrapper (tab->getMainMsg());
        };

        restore (tab->option2, block.option2, block.refresh2);
        if (block.hasOptions34)
        {
            restore (tab->option3, block.option3, true);
            restore (tab->option4, block.option4, true);
        }
    }

    const auto tabs = getTabChoices();
    const int slots = lirn::getResultsAnswerSlotCount (exercise, tabs, visibleChannels);
    std::array<int, 16> enabled {};
    std::copy (std::begin (p.QuestionEnabled), std::end (p.QuestionEnabled), enabled.begin());
    record.answerNames = lirn::makeEnabledAnswerNames (exercise, tabs, slots, enabled);

    webServices->postResults (juce::String::fromUTF8 (lirn::assembleResultsRecord (record).c_str()), graderEmail, studentEmail);
}

//==============================================================================
void LirnAudioProcessorEditor::appendExamFields()
{
    if (audioProcessor->wrapperType != juce::AudioProcessor::wrapperType_VST3 || ! juce::PluginHostType().isReaper())
        return;

    answerLog += juce::String::fromUTF8 (examFields().c_str());
}
