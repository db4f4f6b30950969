#pragma once

#include "editor/LirnLookAndFeel.h"
#include "editor/ProcessorTabModel.h"
#include "editor/dialog/DialogHost.h"
#include "editor/dialog/OptionsMenu.h"
#include "editor/drawer/PlayerDrawerHost.h"
#include "engine/EditorFlags.h"
#include "exam/ExamMirror.h"
#include "quiz/NoRepeatPicker.h"
#include "tabs/QuizSession.h"
#include "tabs/TabHost.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class LirnAudioProcessor;
class MyComponent;
class drawerComponent;
class ButtonImageSet;
class AudioFileChooser;
class WebServices;
class EffectsTab;
class ChannelTab;
class GainTab;
class DelayTab;
class CoreTab;
class EQTab;
class BitDepthTab;
class DynamicsTab;
class DistortionTab;
class QuizTab;
class SettingTab;

namespace lirn
{
struct ExerciseTabChoices;
}

namespace lirntest
{
struct EditorAccess;
}

/** The plug-in's format as the version label shows it: " VST3", " Exe", ... (with its blank),
    for the framework's current wrapper type, or for a given one.
*/
juce::String GetPluginTypeAsString();
juce::String GetPluginTypeAsString (juce::AudioProcessor::WrapperType wrapper);

/** The quiz window. A master instance (channel 9) gets the whole quiz, a slave only its header.

    The implementation is spread over files by concern: construction and localisation
    (PluginEditor.cpp), layout and painting (EditorLayout.cpp), the 41 ms timer
    (EditorTimer.cpp), the exercise switch and the exercise's tab (EditorExercise.cpp), a
    restored state and a preset taken up (EditorRestore.cpp), the question draw and score
    (EditorQuiz.cpp), the header menus (EditorMenus.cpp), the options menu, dialogs and web
    requests (EditorOptions.cpp). Everything runs on the message thread.
*/
class LirnAudioProcessorEditor : public juce::AudioProcessorEditor
    , private juce::Button::Listener
    , private juce::Timer
    , private juce::Value::Listener
    , public QuizSession
    , public ExamMirror
    , private TabHost
    , private PlayerDrawerHost
    , private DialogHost
    , private OptionsMenuHost
    , public OpenTabSource
{
    // Outlives every child that draws with it.
    LirnLookAndFeel lookAndFeel;

    // The button images, decoded once for all open windows; freed with the last window.
    juce::SharedResourcePointer<ButtonImageSet> buttonImages;

public:
    LirnAudioProcessorEditor (LirnAudioProcessor& processor, int editorNumber);
    ~LirnAudioProcessorEditor() override;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** While the Quiz tab shows, the quiz keys work wherever the focus is in the window (a header
        button, the tab bar, a tab): they reach the answer pad as if pressed there.
    */
    bool keyPressed (const juce::KeyPress& key) override;

    //==============================================================================
    // Layout (EditorLayout.cpp)
    void handleChannelMenu (int channel);
    void setAuv3ElementsVisibile (bool visible);

    // Question draw, solo, score (EditorQuiz.cpp)
    void handleNext() override;

    /** The current scheme and options of every tab that names answers. */
    lirn::ExerciseTabChoices getTabChoices() const;
    juce::String getButtonName (int index) override;
    void updateQuizButtonNames (int answerSet, int count) override;
    void prepAndSendSoloMessage (int index, bool on) override;
    void handleReset (int mode) override;
    void setAltMsg (const juce::String& msg) override;

    // Header menus (EditorMenus.cpp)
    static void channelMenuCallback (int result, LirnAudioProcessorEditor* editor);
    static void slavesMenuCallback (int result, LirnAudioProcessorEditor* editor);
    static void difficultyMenuCallback (int result, LirnAudioProcessorEditor* editor);
    static void schemeMenuCallback (int result, LirnAudioProcessorEditor* editor);

    juce::PopupMenu makeChannelMenu() const;
    juce::PopupMenu makeSlavesMenu() const;
    juce::PopupMenu makeDifficultyMenu() const;
    juce::PopupMenu makeSchemeMenu();

    // The results post (EditorOptions.cpp)
    void postResults() override;

    static juce::String getEffectName (int effect);

    /** The version text of this editor's build, with its plug-in type ("2.1.6 VST3"). */
    juce::String getVersionText() const;

    void setMainMessage (const juce::String& text) override;
    void setGraderEmail (const juce::String& text) override { graderEmail = text; }
    void setStudentEmail (const juce::String& text) override { studentEmail = text; }
    void setStudentName (const juce::String& text) override { studentName = text; }
    void setGradeAsYouGo (int value) override { gradeAsYouGo = value; }
    bool isPostingResults() const override;
    WebServices& getWebServices() override { return *webServices; }

    // OpenTabSource
    int getOpenTabIndex() const override { return tabbedComponent.getCurrentTabIndex(); }

private:
    friend struct lirntest::EditorAccess;

    //==============================================================================
    // The editor's own state. The quiz members (quizMode, gradeAsYouGo, the counters,
    // startTime, the three e-mail texts, answerLog and the automatic advance) come from
    // QuizSession; the question in force is the processor's.
    std::unique_ptr<MyComponent> dialogPanel;
    std::unique_ptr<drawerComponent> playerDrawer;
    juce::DrawableButton showDrawerButton { "Show", juce::DrawableButton::ImageFitted };

    LirnAudioProcessor* audioProcessor;

    juce::Label versionLabel, startTimeLabel, attemptsLabel, correctLabel, scoreLabel;
    juce::TextEditor messageBox { "Initializing..." };
    juce::TextButton optionsButton { "+" };
    juce::DrawableButton abPhaseButton { "Button 1", juce::DrawableButton::ImageFitted };
    juce::DrawableButton resetButton { "Reset", juce::DrawableButton::ImageFitted };
    juce::DrawableButton pankButton { "Pank", juce::DrawableButton::ImageFitted };
    juce::ImageButton hostAppButton;
    juce::Label hostAppLabel;

    int debugLevel = 9000;
    int lastSeenSchema = 0;
    const int editorNumber;
    bool channelsChanged = false;
    bool altMessageShown = false;
    juce::String mainMsg, altMsg;

    juce::Label channelLabel;
    juce::TextButton channelButton, slavesButton, difficultyButton, schemeButton;

    juce::TabbedComponent tabbedComponent { juce::TabbedButtonBar::TabsAtTop };

    std::unique_ptr<EffectsTab> effectsTab;
    std::unique_ptr<ChannelTab> channelTab;
    std::unique_ptr<GainTab> gainTab;
    std::unique_ptr<DelayTab> delayTab;
    std::unique_ptr<CoreTab> coreTab;
    std::unique_ptr<EQTab> eqTab;
    std::unique_ptr<BitDepthTab> bitDepthTab;
    std::unique_ptr<DynamicsTab> dynamicsTab;
    std::unique_ptr<DistortionTab> distortionTab;
    std::unique_ptr<QuizTab> quizTab;

    void valueChanged (juce::Value&) override;
    void timerCallback() override;
    void buttonClicked (juce::Button* button) override;

    // TabHost
    TabModel& getModel() override { return tabModel; }
    QuizTab* getQuizTab() override { return quizTab.get(); }
    QuizSession& getSession() override { return *this; }
    QuestionInForce& getQuestion() override;
    int nextMessageNumber() override;
    void showScoreLine (ScoreLine line, const juce::String& text) override;
    void showWrongAnswerFace (const juce::String& answerLine, const juce::String& responseLine, const juce::String& caption) override;

    // The exam fields (EditorOptions.cpp); the check and the mirror of the host's information
    // (sourceFilePath, tagFound, tagValid, the counts, sourceFileName, tagBuffer) are
    // ExamMirror's.
    void appendExamFields() override;

    // PlayerDrawerHost
    void chooseAudioFile() override;
    LirnAudioProcessor& getPlayerProcessor() override { return *audioProcessor; }
    drawerComponent* getPlayerDrawer() override { return playerDrawer.get(); }

    // DialogHost
    void startContentDownload() override;

    // OptionsMenuHost
    int getAbMode() const override { return abMode; }
    void setAbMode (int mode) override { abMode = mode; }
    int getQuizMode() const override { return quizMode; }
    void setQuizMode (int mode) override { quizMode = mode; }
    int getGradeAsYouGo() const override { return gradeAsYouGo; }
    void endQuestion() override;
    juce::String getGraderEmail() const override { return graderEmail; }
    juce::String getStudentEmail() const override { return studentEmail; }
    juce::String getStudentName() const override { return studentName; }
    juce::AudioProcessorParameter& getAbIntervalParameter() override;
    void sendMesssages (const LinkMessage& message) override;
    MyComponent& getDialogPanel() override { return *dialogPanel; }

    // Header menus (EditorMenus.cpp)
    void fixOptionsMenu (bool relayoutChannels);

    // The exercise switch (EditorExercise.cpp): the exercise's tab in the tab bar, its answers
    // on the quiz pad, its main message.
    void handleSchemeMenu (int unused = 0);

    // The options menu, the reset prompt and the noise button (EditorOptions.cpp)
    void buttonClickedThrough (juce::Button* button);

    static juce::String getDifficultyName (int difficulty);
    static juce::String getSchemeName (int exercise);

    // Construction steps that need a name of their own.
    void installTranslations();
    void setUpHeaderButton (juce::TextButton& button, juce::Label& label, const juce::String& caption);
    void setUpImageButtons();
    void setUpScoreLine();

    /** Takes the score from the processor's Attempts and CorrectResponses and shows it. */
    void showStoredScore();

    // The lesson (the exercise the score belongs to, the exam's mode, details, record and start
    // time) lives on in the processor while no window is open.
    void takeUpKeptLesson();
    void handBackLesson();

    // Timer steps.
    void followParameters();
    void resyncChannelBypasses();
    void showDebugLine();

    // A restored state or a preset taken up (EditorRestore.cpp).
    void reapplyRestoredState();
    void reapplyPreset();

    // The exercise switch (EditorExercise.cpp).
    void switchExercise (int exercise);
    void restoreExerciseTab (int exercise, bool flag);

    /** The tab with that AnswerSet code (the effect tab or a setting tab), or nullptr. */
    SettingTab* getTabForAnswerSet (int answerSet) const;

    /** The tab shown for an exercise (the effect tab for the channel and effect exercises), or
        nullptr; getSettingTab only for an exercise with one of the seven setting tabs.
    */
    SettingTab* getExerciseTab (int exercise) const;
    SettingTab* getSettingTab (int exercise) const;

    void showMenu (juce::PopupMenu menu, juce::Button& target, void (*callback) (int, LirnAudioProcessorEditor*));

    /** The answer buttons of the quiz tab (0 to 15). */
    juce::Button* answerButton (int index) const;

    /** Sets the processor's QuestionEnabled from the toggles of the exercise's tab (in the
        channel exercise, the effect tab's), so the draw asks only what the quiz tab enables.
    */
    void keepQuestionsInStep();

    /** Shows the first count answer buttons (and marks them in use), hides the rest. */
    void setUpAnswerPad (int count);

    int getChannelParameter() const;

    std::unique_ptr<AudioFileChooser> fileChooser; // owns the pending chooser
    juce::TextButton chooseFileButton { "Choose Audio File..." };
    juce::Label slavesLabel, difficultyLabel, schemeLabel;

    ProcessorTabModel tabModel;
    int abMode = 4001;
    int currentSchema = -1;         // the exercise the score belongs to; a switch to another resets it
    bool firstExerciseSetUp = true; // the window's first set-up goes on with the question in force
    int presetQuestions = 0, presetSchema = 0, presetSubScheme = 0;
    int tickCount = 0;
    std::unique_ptr<lirn::NoRepeatPicker> channelPicker, answerPicker;

    std::unique_ptr<WebServices> webServices;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LirnAudioProcessorEditor)
};
