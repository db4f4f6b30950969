#include "editor/EditorTestSupport.h"

#include "editor/dialog/MyComponent.h"
#include "editor/drawer/DrawerComponent.h"
#include "tabs/QuizTab.h"

using namespace lirntest;

namespace
{
juce::Rectangle<int> rect (int x, int y, int w, int h) { return { x, y, w, h }; }
} // namespace

TEST (EditorConstruction, MasterWindowHasEveryControlAndTheStandardLayout)
{
    EditorFixture f (9, 0, 2);
    auto& e = *f;

    EXPECT_EQ (e.getWidth(), 452);
    EXPECT_EQ (e.getHeight(), 590);
    EXPECT_EQ (f.processor->uiHeight, 590);
    EXPECT_TRUE (e.channelsChanged);
    EXPECT_EQ (e.gradeAsYouGo, 5005);
    EXPECT_EQ (e.editorNumber, 1);

    const std::pair<juce::Component*, juce::Rectangle<int>> bounds[] = {
        { &e.channelButton, rect (23, 26, 113, 20) },
        { &e.slavesButton, rect (316, 78, 113, 20) },
        { &e.difficultyButton, rect (316, 26, 113, 20) },
        { &e.versionLabel, rect (180, 26, 109, 20) },
        { &e.abPhaseButton, rect (186, 26, 20, 20) },
        { &e.schemeButton, rect (23, 78, 226, 20) },
        { &e.tabbedComponent, rect (24, 120, 404, 340) },
        { &e.startTimeLabel, rect (265, 125, 150, 24) },
        { &e.pankButton, rect (396, 467, 32, 32) },
        { &e.showDrawerButton, rect (356, 467, 32, 32) },
        { &e.messageBox, rect (25, 467, 402, 32) },
        { &e.optionsButton, rect (422, 563, 20, 20) },
        { &e.attemptsLabel, rect (166, 520, 120, 20) },
        { &e.correctLabel, rect (76, 520, 120, 20) },
        { &e.scoreLabel, rect (256, 520, 120, 20) },
        { &e.resetButton, rect (372, 512, 36, 36) },
        { e.dialogPanel.get(), rect (6, 6, 440, 578) },
        { e.playerDrawer.get(), rect (165, 354, 280, 144) },
    };

    for (const auto& [component, expected] : bounds)
    {
        ASSERT_NE (component, nullptr);
        EXPECT_EQ (component->getBounds(), expected) << component->getName() << " " << component->getComponentID();
    }

    // Everything of the quiz shows on a master; the dialog panel and the drawer wait hidden.
    for (auto* c : std::initializer_list<juce::Component*> { &e.tabbedComponent, &e.messageBox, &e.slavesButton, &e.schemeButton, &e.optionsButton, &e.attemptsLabel, &e.correctLabel, &e.scoreLabel, &e.resetButton, &e.startTimeLabel, &e.pankButton })
        EXPECT_TRUE (c->isVisible()) << c->getName();

    EXPECT_FALSE (e.dialogPanel->isVisible());
    EXPECT_FALSE (e.playerDrawer->isVisible());
    EXPECT_FALSE (e.showDrawerButton.isVisible()); // the plug-in's drawer opens from the standalone program only
    EXPECT_FALSE (e.hostAppButton.isVisible());
    EXPECT_FALSE (e.hostAppLabel.isVisible());
    EXPECT_TRUE (e.messageBox.isReadOnly());

    ASSERT_EQ (e.tabbedComponent.getNumTabs(), 3);
    EXPECT_EQ (e.tabbedComponent.getTabNames(), juce::StringArray ("Channels", "Effects", "Quiz"));
    EXPECT_EQ (e.tabbedComponent.getTabBackgroundColour (0), juce::Colour (0xBF7F7FAF));
    EXPECT_EQ (e.tabbedComponent.getTabBackgroundColour (2), juce::Colour (0x9F30A5E7));
}

TEST (EditorConstruction, SlaveShowsItsHeaderOnly)
{
    EditorFixture f (3, 0, 2);
    auto& e = *f;

    EXPECT_EQ (e.getHeight(), 590);
    EXPECT_EQ (f.processor->uiHeight, 62);
    EXPECT_FALSE (e.channelsChanged);
    EXPECT_EQ (e.channelButton.getButtonText(), juce::String ("3"));
    EXPECT_EQ (e.difficultyButton.getButtonText(), juce::String ("Follow Master")); // a slave may follow

    for (auto* c : std::initializer_list<juce::Component*> { &e.tabbedComponent, &e.messageBox, &e.slavesButton, &e.schemeButton, &e.optionsButton, &e.attemptsLabel, &e.correctLabel, &e.scoreLabel, &e.resetButton, &e.pankButton, &e.startTimeLabel })
        EXPECT_FALSE (c->isVisible()) << c->getName();

    for (auto* c : std::initializer_list<juce::Component*> { &e.channelButton, &e.difficultyButton, &e.versionLabel, &e.abPhaseButton })
        EXPECT_TRUE (c->isVisible()) << c->getName();

    // The channel parameter decides at every repaint, whatever was shown before.
    e.setAuv3ElementsVisibile (true);
    juce::Image image (juce::Image::ARGB, e.getWidth(), e.getHeight(), true);
    juce::Graphics g (image);
    e.paint (g);
    EXPECT_FALSE (e.tabbedComponent.isVisible());
}

TEST (EditorConstruction, CaptionsComeFromTheParameters)
{
    {
        // A master cannot follow itself: 4/9 becomes Easy, and the host hears of it.
        EditorFixture f (9, 8, 2);
        EXPECT_EQ (f->channelButton.getButtonText(), juce::String ("Master"));
        EXPECT_EQ (f->difficultyButton.getButtonText(), juce::String ("Easy"));
        EXPECT_EQ (f.processor->getDifficultyCode(), DifficultyCode::easy);
        EXPECT_EQ (f->slavesButton.getButtonText(), juce::String ("8"));
        EXPECT_EQ (f->schemeButton.getButtonText(), juce::String ("Which effect is being used"));
        // The master layout shows the noise button with the rest of the quiz, slaves or not.
        EXPECT_TRUE (f->pankButton.isVisible());
    }
    {
        EditorFixture f (9, 0, 5);
        EXPECT_EQ (f->slavesButton.getButtonText(), juce::String ("0")); // numslaves 1.0
        EXPECT_EQ (f->schemeButton.getButtonText(), juce::String ("EQ (Hz)"));
    }

    // A difficulty beyond the table shows the error text.
    ScopedPreferencesFolder prefs;
    LirnAudioProcessor p;
    setHostParameter (p, LirnParameter::difficulty, 6.0f / 9.0f);
    setHostParameter (p, LirnParameter::schema, 1.0f);
    std::unique_ptr<LirnAudioProcessorEditor> editor (dynamic_cast<LirnAudioProcessorEditor*> (p.createEditorIfNeeded()));
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->difficultyButton.getButtonText(), juce::String ("... Error."));
    EXPECT_EQ (editor->schemeButton.getButtonText(), juce::String ("Bit Depth"));
    p.editorBeingDeleted (editor.get());
}

TEST (EditorConstruction, ScoreLineAndVersionLabel)
{
    struct Case
    {
        int attempts, correct;
        const char* score;
    };

    for (const auto& c : { Case { 0, 0, "0.00 %" }, Case { 3, 2, "66.67 %" }, Case { 4, 4, "100.00 %" } })
    {
        EditorFixture f (9, 0, 2);
        f.close();
        f.processor->Attempts = c.attempts;
        f.processor->CorrectResponses = c.correct;
        f.open();

        EXPECT_EQ (f->attemptsLabel.getText(), "Attempts: " + juce::String (c.attempts));
        EXPECT_EQ (f->correctLabel.getText(), "Correct: " + juce::String (c.correct));
        EXPECT_EQ (f->scoreLabel.getText(), juce::String (c.score));
        EXPECT_EQ (f->attemptCount, c.attempts);
        EXPECT_EQ (f->correctCount, c.correct);
    }

    const std::pair<juce::AudioProcessor::WrapperType, const char*> versions[] = {
        { juce::AudioProcessor::wrapperType_VST3, "2.1.6 VST3" },
        { juce::AudioProcessor::wrapperType_Standalone, "2.1.6 Exe" },
        { juce::AudioProcessor::wrapperType_Undefined, "2.1.6 ???" },
    };

    for (const auto& [wrapper, text] : versions)
    {
        EditorFixture f (9, 0, 2, wrapper);
        EXPECT_EQ (f->versionLabel.getText(), juce::String (text));
    }
}

TEST (EditorConstruction, StandaloneKeepsItsChannelAndSlavesButtonsShut)
{
    EditorFixture f (9, 0, 2, juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_TRUE (f->channelButton.isVisible());
    EXPECT_FALSE (f->channelButton.isEnabled());
    EXPECT_TRUE (f->slavesButton.isVisible());
    EXPECT_FALSE (f->slavesButton.isEnabled());
    EXPECT_TRUE (f->showDrawerButton.isVisible());

    // Its master layout keeps the slaves button shut too.
    f->handleChannelMenu (9);
    EXPECT_FALSE (f->slavesButton.isEnabled());
}

TEST (EditorLayout, WidthAndSizeRules)
{
    EditorFixture f (9, 0, 2);

    f->setSize (451, 590);
    EXPECT_EQ (f->scoreLabel.getX(), 243); // w / 2 + 18 below 452

    // A large window gets the gradient in its top 335 rows only; a narrower one everywhere.
    for (const auto& [w, h, filledBelow] : { std::tuple { 1024, 701, false }, std::tuple { 1023, 900, true } })
    {
        f->setSize (w, h);
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        f->paint (g);
        EXPECT_EQ (image.getPixelAt (w / 2, 400).getAlpha() == 255, filledBelow) << w << " x " << h;
        EXPECT_EQ (image.getPixelAt (w / 2, 100).getAlpha(), 255) << w << " x " << h;
    }

    // Nothing happens on an editor without width.
    f->setSize (0, 590);
    f.processor->uiHeight = 123;
    f->handleChannelMenu (3);
    EXPECT_EQ (f.processor->uiHeight, 123);
}

TEST (EditorConstruction, ClosingStoresTheOpenTab)
{
    EditorFixture f (9, 0, 2);
    f->tabbedComponent.setCurrentTabIndex (2);
    f.close();
    EXPECT_EQ (f.processor->TabSelected, 2);
    EXPECT_EQ (f.processor->Cookie, 7);

    // The next editor reopens that tab once.
    f.open();
    f.tick();
    EXPECT_EQ (f->tabbedComponent.getCurrentTabIndex(), 2);
    EXPECT_EQ (f.processor->Cookie, 0);
}

TEST (EditorTranslations, TheUsersLanguageIsInstalledByEachEditor)
{
    ScopedLanguage german ("de");

    EditorFixture first (9, 0, 2);
    // The header labels are looked up before the first editor installs its language.
    EXPECT_EQ (first->channelLabel.getText(), juce::String ("This Channel:"));
    EXPECT_EQ (first->tabbedComponent.getTabNames(), juce::StringArray (juce::CharPointer_UTF8 ("Kan\xc3\xa4le"), "Effekte", "Quiz"));
    EXPECT_EQ (juce::translate ("Channels"), juce::String (juce::CharPointer_UTF8 ("Kan\xc3\xa4le")));
    EXPECT_EQ (juce::translate ("channels"), juce::String ("channels")); // keys keep their case

    // A second editor while the first is open finds the German texts installed.
    EditorFixture second (9, 0, 2);
    EXPECT_EQ (second->channelLabel.getText(), juce::String ("Dieser Kanal:"));

    // Closing either one returns every later look-up to English.
    second.close();
    EXPECT_EQ (juce::translate ("Channels"), juce::String ("Channels"));
    first.close();
    EXPECT_EQ (juce::translate ("Effects"), juce::String ("Effects"));
}

TEST (EditorTranslations, LanguagesWithoutATextStayEnglish)
{
    for (const char* code : { "en", "pt", "" })
    {
        ScopedLanguage language (code);
        EditorFixture f (9, 0, 2);
        EXPECT_EQ (f->tabbedComponent.getTabNames(), juce::StringArray ("Channels", "Effects", "Quiz")) << code;
    }

    // The Linux query names the language; the code is what counts.
    EXPECT_EQ (Localisation::getTranslationText ("German", *std::make_unique<int>()), nullptr);
    for (const char* code : { "de", "es", "fr", "ja", "ko" })
    {
        int size = 0;
        EXPECT_NE (Localisation::getTranslationText (code, size), nullptr) << code;
        EXPECT_GT (size, 0) << code;
    }
}

TEST (EditorTranslations, JapaneseAndKoreanDrawWithATypefaceThatHasTheirGlyphs)
{
    struct Case
    {
        const char* code;
        const char* channels; // UTF-8
    };

    for (const auto& c : { Case { "ja", "\xe3\x83\x81\xe3\x83\xa3\xe3\x83\xb3\xe3\x83\x8d\xe3\x83\xab" }, Case { "ko", "\xec\xb1\x84\xeb\x84\x90" } })
    {
        ScopedLanguage language (c.code);
        EditorFixture f (9, 0, 2);
        EXPECT_EQ (f->tabbedComponent.getTabNames()[0], juce::String (juce::CharPointer_UTF8 (c.channels))) << c.code;

        // Where the system has such a typeface the window uses it; without one the texts still
        // show, in the default typeface.
        EXPECT_EQ (Localisation::getTypefaceInUse().isNotEmpty(), Localisation::findTypefaceFor (c.code).isNotEmpty()) << c.code;
        if (Localisation::findTypefaceFor (c.code).isNotEmpty())
        {
            EXPECT_EQ (Localisation::getTypefaceInUse(), Localisation::findTypefaceFor (c.code)) << c.code;
        }
    }
}
