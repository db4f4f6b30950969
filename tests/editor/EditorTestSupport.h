#pragma once

#include "editor/Localisation.h"
#include "editor/PluginEditor.h"
#include "engine/ProcessorTestSupport.h"
#include "engine/link/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lirntest
{
/** Sets a parameter as the host would. */
inline void setHostParameter (LirnAudioProcessor& p, LirnParameter::Index index, float value)
{
    p.parameterAt (index)->setValueNotifyingHost (value);
}

/** Every item id of a menu and its submenus. */
inline void collectItemIds (const juce::PopupMenu& menu, std::vector<int>& ids)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
            collectItemIds (*item.subMenu, ids);
        else if (! item.isSeparator && item.itemID != 0)
            ids.push_back (item.itemID);
    }
}

/** Runs every message posted so far (clicks, callbacks), as the message loop would. */
inline void runPendingMessages()
{
    auto done = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([done]
                                     { *done = true; });
    EXPECT_TRUE (pumpUntil ([done]
                            { return *done; }));
}

/** The quiz key of an answer (0 to 15): 1 to 9, 0, then F1 to F6. */
inline juce::KeyPress answerKey (int index)
{
    static const int functionKeys[] = { juce::KeyPress::F1Key, juce::KeyPress::F2Key, juce::KeyPress::F3Key, juce::KeyPress::F4Key, juce::KeyPress::F5Key, juce::KeyPress::F6Key };
    if (index < 9)
        return juce::KeyPress ('1' + index);
    return index == 9 ? juce::KeyPress ('0') : juce::KeyPress (functionKeys[index - 10]);
}

/** The one way tests reach what the editor keeps to itself. */
struct EditorAccess
{
    /** Runs one tick of the editor's timer. */
    static void tick (LirnAudioProcessorEditor& editor) { editor.timerCallback(); }

    /** Stops the editor's timer, for a test that runs the ticks itself. */
    static void stopTicks (LirnAudioProcessorEditor& editor) { editor.stopTimer(); }

    /** The editor as the options menu's choices reach it. */
    static OptionsMenuHost* optionsMenuHost (LirnAudioProcessorEditor& editor) { return &editor; }

    /** The editor's widgets, tabs and fields, by the names the editor gives them. */
    struct Members
    {
        std::unique_ptr<MyComponent>& dialogPanel;
        std::unique_ptr<drawerComponent>& playerDrawer;
        juce::DrawableButton& showDrawerButton;

        LirnAudioProcessor*& audioProcessor;

        juce::Label& versionLabel;
        juce::Label& startTimeLabel;
        juce::Label& attemptsLabel;
        juce::Label& correctLabel;
        juce::Label& scoreLabel;
        juce::TextEditor& messageBox;
        juce::TextButton& optionsButton;
        juce::DrawableButton& abPhaseButton;
        juce::DrawableButton& resetButton;
        juce::DrawableButton& pankButton;
        juce::ImageButton& hostAppButton;
        juce::Label& hostAppLabel;

        int& debugLevel;
        int& lastSeenSchema;
        const int& editorNumber;
        int& messageCounter; // the instance's: the number of the last link message sent
        bool& channelsChanged;
        bool& altMessageShown;
        juce::String& mainMsg;
        juce::String& altMsg;

        juce::Label& channelLabel;
        juce::TextButton& channelButton;
        juce::TextButton& slavesButton;
        juce::TextButton& difficultyButton;
        juce::TextButton& schemeButton;

        juce::TabbedComponent& tabbedComponent;

        std::unique_ptr<EffectsTab>& effectsTab;
        std::unique_ptr<ChannelTab>& channelTab;
        std::unique_ptr<GainTab>& gainTab;
        std::unique_ptr<DelayTab>& delayTab;
        std::unique_ptr<CoreTab>& coreTab;
        std::unique_ptr<EQTab>& eqTab;
        std::unique_ptr<BitDepthTab>& bitDepthTab;
        std::unique_ptr<DynamicsTab>& dynamicsTab;
        std::unique_ptr<DistortionTab>& distortionTab;
        std::unique_ptr<QuizTab>& quizTab;
    };

    static Members of (LirnAudioProcessorEditor& e)
    {
        return { e.dialogPanel, e.playerDrawer, e.showDrawerButton, e.audioProcessor, e.versionLabel, e.startTimeLabel, e.attemptsLabel, e.correctLabel, e.scoreLabel, e.messageBox, e.optionsButton, e.abPhaseButton, e.resetButton, e.pankButton, e.hostAppButton, e.hostAppLabel, e.debugLevel, e.lastSeenSchema, e.editorNumber, e.audioProcessor->messageCounter, e.channelsChanged, e.altMessageShown, e.mainMsg, e.altMsg, e.channelLabel, e.channelButton, e.slavesButton, e.difficultyButton, e.schemeButton, e.tabbedComponent, e.effectsTab, e.channelTab, e.gainTab, e.delayTab, e.coreTab, e.eqTab, e.bitDepthTab, e.dynamicsTab, e.distortionTab, e.quizTab };
    }
};

/** The editor's widgets, tabs and fields for a test: access (editor).quizTab, access (*f).messageBox. */
inline EditorAccess::Members access (LirnAudioProcessorEditor& editor) { return EditorAccess::of (editor); }

/** The question in force of the editor's instance. */
inline QuestionInForce& question (LirnAudioProcessorEditor& editor) { return access (editor).audioProcessor->questionInForce; }

/** A processor in a given role with its editor open, as the framework opens it. */
struct EditorFixture
{
    explicit EditorFixture (int channel = 9, int slaves = 0, int exercise = 2, juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_Undefined)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        processor = std::make_unique<LirnAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        processor->setPlayConfigDetails (2, 2, 48000.0, 256);
        processor->prepareToPlay (48000.0, 256);

        setHostParameter (*processor, LirnParameter::channelid, (float) channel / 9.0f);
        setHostParameter (*processor, LirnParameter::numslaves, slaves == 0 ? 1.0f : (float) slaves / 9.0f);
        setHostParameter (*processor, LirnParameter::schema, (float) exercise / 9.0f);
        open();
    }

    ~EditorFixture() { close(); }

    void open()
    {
        editor.reset (dynamic_cast<LirnAudioProcessorEditor*> (processor->createEditorIfNeeded()));
        EXPECT_NE (editor, nullptr);
    }

    void close()
    {
        if (editor != nullptr)
        {
            processor->editorBeingDeleted (editor.get());
            editor.reset();
        }
    }

    /** Runs the editor timer's ticks as the message loop would. */
    void tick (int count = 1)
    {
        for (int i = 0; i < count; ++i)
            EditorAccess::tick (*editor);
    }

    LirnAudioProcessorEditor& operator*() { return *editor; }
    LirnAudioProcessorEditor* operator->() { return editor.get(); }

    ScopedPreferencesFolder prefs;
    std::unique_ptr<LirnAudioProcessor> processor;
    std::unique_ptr<LirnAudioProcessorEditor> editor;
};

/** Forces the user's language for as long as it lives ("" asks the system), then puts back the
    one before: English, which the test program sets for every test whatever the machine's.
*/
struct ScopedLanguage
{
    explicit ScopedLanguage (const juce::String& code)
        : previous (Localisation::getLanguageOverride())
    {
        Localisation::setLanguageOverride (code);
    }

    ~ScopedLanguage() { Localisation::setLanguageOverride (previous); }

    const juce::String previous;
};
} // namespace lirntest
