#include "editor/PluginEditor.h"

#include "common/Version.h"
#include "editor/Localisation.h"
#include "editor/dialog/MyComponent.h"
#include "editor/drawer/AudioFileChooser.h"
#include "editor/drawer/ButtonImages.h"
#include "editor/drawer/DrawerComponent.h"
#include "editor/web/WebServiceAddress.h"
#include "editor/web/WebServices.h"
#include "engine/PluginProcessor.h"
#include "quiz/LabelTables.h"
#include "quiz/QuizRandom.h"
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

#include <ctime>

namespace
{
/** A face of an image button: the image, with its opaque shape filled in a colour on top. */
juce::DrawableImage makeFace (const juce::Image& image, juce::Colour overlay = juce::Colours::transparentBlack)
{
    juce::DrawableImage face;
    face.setImage (image);
    face.setOverlayColour (overlay);
    return face;
}

void setFaces (juce::DrawableButton& button, const juce::Image& image, juce::Colour normal, juce::Colour over, juce::Colour down)
{
    const auto normalFace = makeFace (image, normal);
    const auto overFace = makeFace (image, over);
    const auto downFace = makeFace (image, down);
    button.setImages (&normalFace, &overFace, &downFace);
}
} // namespace

juce::AudioProcessorEditor* createLirnEditor (LirnAudioProcessor& processor, int editorNumber)
{
    Localisation::makeTheFontListFinite();
    return new LirnAudioProcessorEditor (processor, editorNumber);
}

juce::String GetPluginTypeAsString()
{
    return GetPluginTypeAsString (juce::PluginHostType::getPluginLoadedAs());
}

juce::String GetPluginTypeAsString (juce::AudioProcessor::WrapperType wrapper)
{
    switch (wrapper)
    {
        case juce::AudioProcessor::wrapperType_VST:
            return " VST";
        case juce::AudioProcessor::wrapperType_VST3:
            return " VST3";
        case juce::AudioProcessor::wrapperType_AudioUnit:
            return " AU";
        case juce::AudioProcessor::wrapperType_AudioUnitv3:
            return " AUv3";
        case juce::AudioProcessor::wrapperType_AAX:
            return " AAX";
        case juce::AudioProcessor::wrapperType_Standalone:
            return " Exe";
        default:
            return " ???";
    }
}

juce::String LirnAudioProcessorEditor::getVersionText() const
{
    // The release the version check asks about (WebForms::kOwnPackedVersion), followed by the
    // wrapper the plug-in runs in.
    return juce::String (LirnVersion::text) + GetPluginTypeAsString (audioProcessor->wrapperType);
}

juce::String LirnAudioProcessorEditor::getDifficultyName (int difficulty) { return lirn::getDifficultyName (difficulty); }
juce::String LirnAudioProcessorEditor::getSchemeName (int exercise) { return lirn::getSchemeName (exercise); }
juce::String LirnAudioProcessorEditor::getEffectName (int effect) { return lirn::getEffectName (effect); }

//==============================================================================
LirnAudioProcessorEditor::LirnAudioProcessorEditor (LirnAudioProcessor& p, int number)
    : AudioProcessorEditor (p)
    , audioProcessor (&p)
    , editorNumber (number)
    , tabModel (p)
{
    const bool standalone = p.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    setComponentID ("LirnEditor");

    // Texts looked up before this editor installs its language: the first editor of a
    // process shows them in English.
    channelLabel.setText (TRANS ("This Channel:"), juce::dontSendNotification);
    slavesLabel.setText (TRANS ("Slaves:"), juce::dontSendNotification);
    difficultyLabel.setText (TRANS ("Difficulty:"), juce::dontSendNotification);
    schemeLabel.setText (TRANS ("Challenge Me To Hear:"), juce::dontSendNotification);
    attemptsLabel.setText (TRANS ("Attempts: 0"), juce::dontSendNotification);
    correctLabel.setText (TRANS ("Correct: 0"), juce::dontSendNotification);
    scoreLabel.setText (TRANS ("Score: 0%"), juce::dontSendNotification);
    messageBox.setPasswordCharacter (0);
    tabbedComponent.setComponentID ("tabbedComponent");
    audioProcessor->editorFlags.clear();

    // This editor's language; the window's look draws with the typeface it chose.
    installTranslations();
    lookAndFeel.setDefaultSansSerifTypeface (Localisation::getTypefaceInUse());
    setLookAndFeel (&lookAndFeel);

    // The header buttons: channel, difficulty, slaves and exercise; the standalone program's
    // channel and slave count are fixed.
    const int n = p.getChannel();
    setUpHeaderButton (channelButton, channelLabel, n == 9 ? juce::String ("Master") : juce::String (n));
    channelsChanged = n == 9;
    if (standalone)
        channelButton.setEnabled (false);

    // A master cannot follow itself: "follow the master" becomes Easy.
    if (n == 9 && p.getParameterValue (LirnParameter::difficulty) == 4.0f / 9.0f)
        p.setParameterCode (LirnParameter::difficulty, DifficultyCode::easy);
    setUpHeaderButton (difficultyButton, difficultyLabel, getDifficultyName (p.getDifficultyCode()));

    const int s = p.getSlaveCount();
    setUpHeaderButton (slavesButton, slavesLabel, juce::String (s));
    if (standalone)
        slavesButton.setEnabled (false);

    setUpHeaderButton (schemeButton, schemeLabel, getSchemeName (p.getExercise()));

    // The options menu opens on mouse-down.
    optionsButton.setTriggeredOnMouseDown (true);
    optionsButton.setWantsKeyboardFocus (false);
    optionsButton.addListener (this);
    addAndMakeVisible (optionsButton);

    // Score line. The lesson a closed editor of this instance left goes on; without one,
    // the score (perhaps restored with the state) belongs to the exercise in force.
    currentSchema = p.getExercise();
    takeUpKeptLesson();
    setUpScoreLine();

    // A new lesson starts now; a kept one keeps its start time.
    if (! audioProcessor->keptLesson.kept)
    {
        const auto now = std::time (nullptr);
        if (const auto* local = std::localtime (&now))
            startTime = *local;
    }
    startTimeLabel.setText (lirn::getStartTimeText (startTime), juce::dontSendNotification);
    startTimeLabel.setJustificationType (juce::Justification::centredRight);
    startTimeLabel.setFont (juce::Font (11.0f));
    addAndMakeVisible (startTimeLabel);

    // Message box; resized makes it read-only.
    messageBox.setMultiLine (true, true);
    messageBox.setFont (juce::Font (11.0f));
    messageBox.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    addAndMakeVisible (messageBox);

    versionLabel.setText (getVersionText(), juce::dontSendNotification);
    versionLabel.setFont (juce::Font (9.0f));
    versionLabel.setJustificationType (juce::Justification::centredTop);
    addAndMakeVisible (versionLabel);

    // The ten tabs, in this order; the quiz tab last, sized by the slave count.
    TabHost& tabHost = *this;
    effectsTab = std::make_unique<EffectsTab> (tabHost);
    channelTab = std::make_unique<ChannelTab> (tabHost);
    gainTab = std::make_unique<GainTab> (tabHost);
    delayTab = std::make_unique<DelayTab> (tabHost);
    coreTab = std::make_unique<CoreTab> (tabHost);
    eqTab = std::make_unique<EQTab> (tabHost);
    bitDepthTab = std::make_unique<BitDepthTab> (tabHost);
    dynamicsTab = std::make_unique<DynamicsTab> (tabHost);
    distortionTab = std::make_unique<DistortionTab> (tabHost);
    quizTab = std::make_unique<QuizTab> (tabHost);

    // The tab bar: Channels, the exercise's setting tab, Quiz. The editor owns the tabs.
    tabbedComponent.addTab (TRANS ("Channels"), juce::Colour (0xBF7F7FAF), channelTab.get(), false);
    tabbedComponent.addTab (TRANS ("Effects"), juce::Colours::ivory.withAlpha ((juce::uint8) 0x80), effectsTab.get(), false);
    tabbedComponent.addTab (TRANS ("Quiz"), juce::Colour (0x9F30A5E7), quizTab.get(), false);
    addAndMakeVisible (tabbedComponent);

    // Image buttons; the host-program switch is never shown.
    setUpImageButtons();
    if (standalone)
        showDrawerButton.setVisible (true);

    hostAppLabel.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 18.0f, juce::Font::plain));
    hostAppLabel.setJustificationType (juce::Justification::centredRight);
    hostAppLabel.setText ("Switch to\nhost app:", juce::dontSendNotification);
    addChildComponent (hostAppLabel);
    hostAppButton.addListener (this);
    addChildComponent (hostAppButton);

    // The noise switch only for a master without slaves; a master with slaves lays out its
    // channel toggles.
    pankButton.setVisible (n == 9 && s == 0);
    if (n == 9 && s > 0)
        fixOptionsMenu (true);

    // Size: 452 x 590 at least, whatever the role.
    setSize (juce::jmax (getWidth(), 452), 590);

    // The A/B mode the processor holds, no debug line. The question in play, if any, is the
    // kept lesson's.
    abMode = p.getABModeCode();
    debugLevel = DebugLevelCode::off;

    // The dialog panel, hidden, and the web services that show their outcome in it.
    webServices.reset(); // made after the panel it shows its faces in
    dialogPanel = std::make_unique<MyComponent> (static_cast<DialogHost&> (*this));
    addAndMakeVisible (*dialogPanel);
    dialogPanel->setBounds (6, 6, getWidth() - 12, getHeight() - 12);
    dialogPanel->setVisible (false);
    webServices = std::make_unique<WebServices> (*dialogPanel, WebServiceAddress::fromSettings (p.preferencesFile.get()));

    // Master or slave layout.
    handleChannelMenu (n);

    // The player drawer, hidden.
    playerDrawer = std::make_unique<drawerComponent> (static_cast<PlayerDrawerHost&> (*this));
    addAndMakeVisible (*playerDrawer);
    playerDrawer->setBounds (getWidth() - 287, 354, 280, 144);
    playerDrawer->setVisible (false);
    fileChooser = std::make_unique<AudioFileChooser> (static_cast<PlayerDrawerHost&> (*this));

    // The timer drives the quiz, the header and the host's information (about 24 ticks a second).
    startTimer (41);
    if (p.hostIntegration != nullptr)
        p.hostIntegration->editorOpened();

    // The pickers, each followed by a reseed of the C generator.
    auto pickers = lirn::createQuizPickers (lirn::defaultQuizRandom());
    channelPicker = std::make_unique<lirn::NoRepeatPicker> (pickers.channelPicker);
    answerPicker = std::make_unique<lirn::NoRepeatPicker> (pickers.answerPicker);
}

LirnAudioProcessorEditor::~LirnAudioProcessorEditor()
{
    stopTimer();
    if (audioProcessor->hostIntegration != nullptr)
        audioProcessor->hostIntegration->editorClosed();

    // An audition ends with the window that plays it: every instance goes back to the question.
    if (quizTab != nullptr)
        quizTab->endSolo();
    Localisation::clear();

    for (auto* button : std::initializer_list<juce::Button*> { &channelButton, &slavesButton, &difficultyButton, &schemeButton, &optionsButton, &resetButton, &pankButton })
        button->removeListener (this);

    // The next editor reopens this tab and goes on with the lesson.
    audioProcessor->TabSelected = tabbedComponent.getCurrentTabIndex();
    audioProcessor->Cookie = 7;
    handBackLesson();

    channelPicker.reset();
    answerPicker.reset();

    // Requests still running must not reach a panel that is going.
    webServices.reset();
    fileChooser.reset();
    setLookAndFeel (nullptr);
}

//==============================================================================
void LirnAudioProcessorEditor::installTranslations()
{
    Localisation::install (Localisation::getUserLanguage());
}

void LirnAudioProcessorEditor::setUpHeaderButton (juce::TextButton& button, juce::Label& label, const juce::String& caption)
{
    button.setButtonText (caption);
    button.setTriggeredOnMouseDown (true);
    button.setWantsKeyboardFocus (false); // the keys stay with the answer pad
    button.addListener (this);
    addAndMakeVisible (button);
    label.attachToComponent (&button, false);
    label.setFont (juce::Font (11.0f, juce::Font::plain));
}

void LirnAudioProcessorEditor::setUpScoreLine()
{
    showStoredScore();

    for (auto* label : { &attemptsLabel, &correctLabel, &scoreLabel })
    {
        label->setJustificationType (juce::Justification::centred);
        addAndMakeVisible (*label);
    }
}

void LirnAudioProcessorEditor::showStoredScore()
{
    attemptCount = audioProcessor->Attempts;
    correctCount = audioProcessor->CorrectResponses;

    attemptsLabel.setText (lirn::getAttemptsText (attemptCount), juce::dontSendNotification);
    // Without Grade-As-You-Go the correct count and the score stay hidden, as while guessing.
    const bool grading = gradeAsYouGo > 0;
    correctLabel.setText (lirn::getCorrectText (grading ? correctCount : 0), juce::dontSendNotification);
    scoreLabel.setText (lirn::getScoreText (grading ? correctCount : 0, grading ? attemptCount : 0), juce::dontSendNotification);
}

void LirnAudioProcessorEditor::setUpImageButtons()
{
    using C = juce::Colour;
    const C none = juce::Colours::transparentBlack;

    // Each image is kept at the side its button draws it in: the button less its edge indents.
    const auto image = [this] (const char* fileName, int drawnEdge)
    { return buttonImages->get (fileName, drawnEdge); };

    setFaces (abPhaseButton, image ("abphase.png", 14), C (0xCC008000), C (0xCC008000), C (0x1A000000));
    abPhaseButton.setBounds (176, 26, 20, 20);
    addAndMakeVisible (abPhaseButton);

    setFaces (resetButton, image ("reset.png", 30), C (0x70FFFF00), C (0x70FFFF00), C (0xBFFFFFFF));
    resetButton.setBounds (378, 523, 36, 36);
    resetButton.addListener (this);
    addAndMakeVisible (resetButton);

    setFaces (pankButton, image ("pank.png", 20), none, C (0x33FFC0CB), C (0xB2FFC0CB));
    pankButton.setBounds (388, 467, 32, 32);
    pankButton.setEdgeIndent (6);
    pankButton.addListener (this);
    addChildComponent (pankButton);

    setFaces (showDrawerButton, image ("show.png", 26), none, C (0x33FFC0CB), C (0xB2FFC0CB));

    // A click on these leaves the keyboard where it was: with the answer pad.
    for (auto* button : { &resetButton, &pankButton, &showDrawerButton })
        button->setWantsKeyboardFocus (false);
    showDrawerButton.addListener (this);
    addChildComponent (showDrawerButton);
}

void LirnAudioProcessorEditor::takeUpKeptLesson()
{
    const auto& lesson = audioProcessor->keptLesson;
    if (! lesson.kept)
        return;

    currentSchema = lesson.exercise;
    quizMode = lesson.quizMode;
    gradeAsYouGo = lesson.gradeAsYouGo;
    startTime = lesson.startTime;
    graderEmail = lesson.graderEmail;
    studentEmail = lesson.studentEmail;
    studentName = lesson.studentName;
    answerLog = lesson.answerLog;
}

void LirnAudioProcessorEditor::handBackLesson()
{
    auto& lesson = audioProcessor->keptLesson;
    lesson.kept = true;
    lesson.exercise = currentSchema;
    lesson.quizMode = quizMode;
    lesson.gradeAsYouGo = gradeAsYouGo;
    lesson.startTime = startTime;
    lesson.graderEmail = graderEmail;
    lesson.studentEmail = studentEmail;
    lesson.studentName = studentName;
    lesson.answerLog = answerLog;
}

void LirnAudioProcessorEditor::valueChanged (juce::Value&) {}

juce::AudioProcessorParameter& LirnAudioProcessorEditor::getAbIntervalParameter()
{
    return *audioProcessor->parameterAt (LirnParameter::abInterval);
}

void LirnAudioProcessorEditor::sendMesssages (const LinkMessage& message)
{
    audioProcessor->sendMesssages (message);
}

int LirnAudioProcessorEditor::nextMessageNumber()
{
    return audioProcessor->nextMessageNumber();
}

QuestionInForce& LirnAudioProcessorEditor::getQuestion()
{
    return audioProcessor->questionInForce;
}

void LirnAudioProcessorEditor::endQuestion()
{
    audioProcessor->questionInForce.end();
    if (quizTab != nullptr)
        quizTab->followQuestionInForce();
}

void LirnAudioProcessorEditor::setMainMessage (const juce::String& text)
{
    mainMsg = text;
    if (! altMessageShown)
        messageBox.setText (mainMsg, true);
}

void LirnAudioProcessorEditor::showScoreLine (ScoreLine line, const juce::String& text)
{
    auto& label = line == ScoreLine::attempts ? attemptsLabel : (line == ScoreLine::correct ? correctLabel : scoreLabel);
    label.setText (text, juce::dontSendNotification);
}

int LirnAudioProcessorEditor::getChannelParameter() const
{
    return audioProcessor->getChannel();
}

juce::Button* LirnAudioProcessorEditor::answerButton (int index) const
{
    if (quizTab == nullptr || index < 0 || index >= 16)
        return nullptr;
    return dynamic_cast<juce::Button*> (quizTab->componentList[index]);
}
