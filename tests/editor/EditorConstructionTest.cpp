#include "common/ScopedProcessLocale.h"
#include "editor/EditorTestSupport.h"

#include "editor/dialog/MyComponent.h"
#include "editor/drawer/DrawerComponent.h"
#include "engine/state/StateBlob.h"
#include "tabs/QuizTab.h"

#include <array>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <locale.h>
#include <optional>
#include <string>
#include <vector>

using namespace lirntest;

namespace
{
juce::Rectangle<int> rect (int x, int y, int w, int h) { return { x, y, w, h }; }

/** Sets (or, given nullptr, removes) an environment variable for as long as it lives. */
struct ScopedEnvironment
{
    ScopedEnvironment (const char* variable, const char* value)
        : name (variable)
    {
        if (const char* old = std::getenv (variable))
            previous = old;
        if (value != nullptr)
            setenv (variable, value, 1);
        else
            unsetenv (variable);
    }

    ~ScopedEnvironment()
    {
        if (previous)
            setenv (name.c_str(), previous->c_str(), 1);
        else
            unsetenv (name.c_str());
    }

    std::string name;
    std::optional<std::string> previous;
};

/** The first of the locales that the system has, or nullptr; the process's is left alone. */
const char* firstInstalledLocale (std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (const auto locale = newlocale (LC_ALL_MASK, name, static_cast<locale_t> (nullptr)))
        {
            freelocale (locale);
            return name;
        }
    return nullptr;
}

} // namespace

TEST (EditorConstruction, MasterWindowHasEveryControlAndTheStandardLayout)
{
    EditorFixture f (9, 0, 2);
    auto& e = *f;

    EXPECT_EQ (e.getWidth(), 452);
    EXPECT_EQ (e.getHeight(), 590);
    EXPECT_EQ (f.processor->uiHeight, 590);
    EXPECT_TRUE (access (e).channelsChanged);
    EXPECT_EQ (e.gradeAsYouGo, 5005);
    EXPECT_EQ (access (e).editorNumber, 1);

    const std::pair<juce::Component*, juce::Rectangle<int>> bounds[] = {
        { &access (e).channelButton, rect (23, 26, 113, 20) },
        { &access (e).slavesButton, rect (316, 78, 113, 20) },
        { &access (e).difficultyButton, rect (316, 26, 113, 20) },
        { &access (e).versionLabel, rect (180, 26, 109, 20) },
        { &access (e).abPhaseButton, rect (186, 26, 20, 20) },
        { &access (e).schemeButton, rect (23, 78, 226, 20) },
        { &access (e).tabbedComponent, rect (24, 120, 404, 340) },
        { &access (e).startTimeLabel, rect (265, 125, 150, 24) },
        { &access (e).pankButton, rect (396, 467, 32, 32) },
        { &access (e).showDrawerButton, rect (356, 467, 32, 32) },
        { &access (e).messageBox, rect (25, 467, 402, 32) },
        { &access (e).optionsButton, rect (422, 563, 20, 20) },
        { &access (e).attemptsLabel, rect (166, 520, 120, 20) },
        { &access (e).correctLabel, rect (76, 520, 120, 20) },
        { &access (e).scoreLabel, rect (256, 520, 120, 20) },
        { &access (e).resetButton, rect (372, 512, 36, 36) },
        { access (e).dialogPanel.get(), rect (6, 6, 440, 578) },
        { access (e).playerDrawer.get(), rect (165, 354, 280, 144) },
    };

    for (const auto& [component, expected] : bounds)
    {
        ASSERT_NE (component, nullptr);
        EXPECT_EQ (component->getBounds(), expected) << component->getName() << " " << component->getComponentID();
    }

    // Everything of the quiz shows on a master; the dialog panel and the drawer wait hidden.
    for (auto* c : std::initializer_list<juce::Component*> { &access (e).tabbedComponent, &access (e).messageBox, &access (e).slavesButton, &access (e).schemeButton, &access (e).optionsButton, &access (e).attemptsLabel, &access (e).correctLabel, &access (e).scoreLabel, &access (e).resetButton, &access (e).startTimeLabel, &access (e).pankButton })
        EXPECT_TRUE (c->isVisible()) << c->getName();

    EXPECT_FALSE (access (e).dialogPanel->isVisible());
    EXPECT_FALSE (access (e).playerDrawer->isVisible());
    EXPECT_FALSE (access (e).showDrawerButton.isVisible()); // the plug-in's drawer opens from the standalone program only
    EXPECT_FALSE (access (e).hostAppButton.isVisible());
    EXPECT_FALSE (access (e).hostAppLabel.isVisible());
    EXPECT_TRUE (access (e).messageBox.isReadOnly());

    ASSERT_EQ (access (e).tabbedComponent.getNumTabs(), 3);
    EXPECT_EQ (access (e).tabbedComponent.getTabNames(), juce::StringArray ("Channels", "Effects", "Quiz"));
    EXPECT_EQ (access (e).tabbedComponent.getTabBackgroundColour (0), juce::Colour (0xBF7F7FAF));
    EXPECT_EQ (access (e).tabbedComponent.getTabBackgroundColour (2), juce::Colour (0x9F30A5E7));
}

TEST (EditorConstruction, SlaveShowsItsHeaderOnly)
{
    EditorFixture f (3, 0, 2);
    auto& e = *f;

    EXPECT_EQ (e.getHeight(), 590);
    EXPECT_EQ (f.processor->uiHeight, 62);
    EXPECT_FALSE (access (e).channelsChanged);
    EXPECT_EQ (access (e).channelButton.getButtonText(), juce::String ("3"));
    EXPECT_EQ (access (e).difficultyButton.getButtonText(), juce::String ("Follow Master")); // a slave may follow

    for (auto* c : std::initializer_list<juce::Component*> { &access (e).tabbedComponent, &access (e).messageBox, &access (e).slavesButton, &access (e).schemeButton, &access (e).optionsButton, &access (e).attemptsLabel, &access (e).correctLabel, &access (e).scoreLabel, &access (e).resetButton, &access (e).pankButton, &access (e).startTimeLabel })
        EXPECT_FALSE (c->isVisible()) << c->getName();

    for (auto* c : std::initializer_list<juce::Component*> { &access (e).channelButton, &access (e).difficultyButton, &access (e).versionLabel, &access (e).abPhaseButton })
        EXPECT_TRUE (c->isVisible()) << c->getName();

    // The channel parameter decides at every repaint, whatever was shown before.
    e.setAuv3ElementsVisibile (true);
    juce::Image image (juce::Image::ARGB, e.getWidth(), e.getHeight(), true);
    juce::Graphics g (image);
    e.paint (g);
    EXPECT_FALSE (access (e).tabbedComponent.isVisible());
}

TEST (EditorConstruction, CaptionsComeFromTheParameters)
{
    {
        // A master cannot follow itself: 4/9 becomes Easy, and the host hears of it.
        EditorFixture f (9, 8, 2);
        EXPECT_EQ (access (*f).channelButton.getButtonText(), juce::String ("Master"));
        EXPECT_EQ (access (*f).difficultyButton.getButtonText(), juce::String ("Easy"));
        EXPECT_EQ (f.processor->getDifficultyCode(), DifficultyCode::easy);
        EXPECT_EQ (access (*f).slavesButton.getButtonText(), juce::String ("8"));
        EXPECT_EQ (access (*f).schemeButton.getButtonText(), juce::String ("Which effect is being used"));
        // The master layout shows the noise button with the rest of the quiz, slaves or not.
        EXPECT_TRUE (access (*f).pankButton.isVisible());
    }
    {
        EditorFixture f (9, 0, 5);
        EXPECT_EQ (access (*f).slavesButton.getButtonText(), juce::String ("0")); // numslaves 1.0
        EXPECT_EQ (access (*f).schemeButton.getButtonText(), juce::String ("EQ (Hz)"));
    }

    // A difficulty beyond the table shows the error text.
    ScopedPreferencesFolder prefs;
    LirnAudioProcessor p;
    setHostParameter (p, LirnParameter::difficulty, 6.0f / 9.0f);
    setHostParameter (p, LirnParameter::schema, 1.0f);
    std::unique_ptr<LirnAudioProcessorEditor> editor (dynamic_cast<LirnAudioProcessorEditor*> (p.createEditorIfNeeded()));
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (access (*editor).difficultyButton.getButtonText(), juce::String ("... Error."));
    EXPECT_EQ (access (*editor).schemeButton.getButtonText(), juce::String ("Bit Depth"));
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

        EXPECT_EQ (access (*f).attemptsLabel.getText(), "Attempts: " + juce::String (c.attempts));
        EXPECT_EQ (access (*f).correctLabel.getText(), "Correct: " + juce::String (c.correct));
        EXPECT_EQ (access (*f).scoreLabel.getText(), juce::String (c.score));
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
        EXPECT_EQ (access (*f).versionLabel.getText(), juce::String (text));
    }
}

TEST (EditorConstruction, StandaloneKeepsItsChannelAndSlavesButtonsShut)
{
    EditorFixture f (9, 0, 2, juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_TRUE (access (*f).channelButton.isVisible());
    EXPECT_FALSE (access (*f).channelButton.isEnabled());
    EXPECT_TRUE (access (*f).slavesButton.isVisible());
    EXPECT_FALSE (access (*f).slavesButton.isEnabled());
    EXPECT_TRUE (access (*f).showDrawerButton.isVisible());

    // Its master layout keeps the slaves button shut too.
    f->handleChannelMenu (9);
    EXPECT_FALSE (access (*f).slavesButton.isEnabled());
}

TEST (EditorLayout, WidthAndSizeRules)
{
    EditorFixture f (9, 0, 2);

    f->setSize (451, 590);
    EXPECT_EQ (access (*f).scoreLabel.getX(), 243); // w / 2 + 18 below 452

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
    access (*f).tabbedComponent.setCurrentTabIndex (2);
    f.close();
    EXPECT_EQ (f.processor->TabSelected, 2);
    EXPECT_EQ (f.processor->Cookie, 7);

    // The next editor reopens that tab once.
    f.open();
    f.tick();
    EXPECT_EQ (access (*f).tabbedComponent.getCurrentTabIndex(), 2);
    EXPECT_EQ (f.processor->Cookie, 0);
}

TEST (EditorTranslations, TheUsersLanguageIsInstalledByEachEditor)
{
    ScopedLanguage german ("de");

    EditorFixture first (9, 0, 2);
    // The header labels are looked up before the first editor installs its language.
    EXPECT_EQ (access (*first).channelLabel.getText(), juce::String ("This Channel:"));
    EXPECT_EQ (access (*first).tabbedComponent.getTabNames(), juce::StringArray (juce::CharPointer_UTF8 ("Kan\xc3\xa4le"), "Effekte", "Quiz"));
    EXPECT_EQ (juce::translate ("Channels"), juce::String (juce::CharPointer_UTF8 ("Kan\xc3\xa4le")));
    EXPECT_EQ (juce::translate ("channels"), juce::String ("channels")); // keys keep their case

    // A second editor while the first is open finds the German texts installed.
    EditorFixture second (9, 0, 2);
    EXPECT_EQ (access (*second).channelLabel.getText(), juce::String ("Dieser Kanal:"));

    // Closing either one returns every later look-up to English.
    second.close();
    EXPECT_EQ (juce::translate ("Channels"), juce::String ("Channels"));
    first.close();
    EXPECT_EQ (juce::translate ("Effects"), juce::String ("Effects"));
}

TEST (EditorTranslations, LanguagesWithoutATextStayEnglish)
{
    for (const char* code : { "en", "pt", "xx" })
    {
        ScopedLanguage language (code);
        EditorFixture f (9, 0, 2);
        EXPECT_EQ (access (*f).tabbedComponent.getTabNames(), juce::StringArray ("Channels", "Effects", "Quiz")) << code;
    }

    // No language at all installs nothing.
    EXPECT_FALSE (Localisation::install (""));
    EXPECT_EQ (juce::translate ("Channels"), juce::String ("Channels"));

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
        SCOPED_TRACE (c.code);
        ScopedLanguage language (c.code);
        const auto face = Localisation::findTypefaceFor (c.code);

        // The typeface that texts in the default font draw with.
        const auto drawingTypeface = []
        { return juce::LookAndFeel::getDefaultLookAndFeel().getTypefaceForFont (juce::Font (12.0f))->getName(); };
        const auto defaultTypeface = drawingTypeface();

        // Where the system has a face with every character of the window, the window speaks the
        // language and every default-font text draws with that face; without one it stays
        // English, in the default typeface, rather than drawing boxes.
        EditorFixture f (9, 0, 2);
        EXPECT_EQ (access (*f).tabbedComponent.getTabNames()[0], face != nullptr ? juce::String (juce::CharPointer_UTF8 (c.channels)) : juce::String ("Channels"));
        EXPECT_EQ (Localisation::getTypefaceInUse(), face);
        EXPECT_EQ (drawingTypeface(), face != nullptr ? face->getName() : defaultTypeface);

        // Once the window is gone, English windows draw in the default typeface again.
        f.close();
        EXPECT_EQ (Localisation::getTypefaceInUse(), nullptr);
        EXPECT_EQ (drawingTypeface(), defaultTypeface);
    }
}

namespace
{
/** One text drawn in black on white with the framework's default font, as the window's labels
    draw: the pixels, row by row.
*/
std::vector<juce::uint32> pictureOf (const juce::String& text)
{
    juce::Image image (juce::Image::RGB, 48, 48, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        g.setColour (juce::Colours::black);
        g.setFont (juce::Font (32.0f));
        g.drawSingleLineText (text, 4, 38);
    }

    std::vector<juce::uint32> pixels;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            pixels.push_back (image.getPixelAt (x, y).getARGB());
    return pixels;
}
} // namespace

TEST (EditorTranslations, JapaneseAndKoreanGlyphsAreDrawnNotBoxes)
{
    struct Case
    {
        const char* code;
        const char* characters; // UTF-8
    };

    // Characters of the window's Japanese and Korean texts: "チャネル", "効果", "채널", "퀴즈",
    // and Latin letters and digits that the window shows beside them ("Lirn", "Options", scores).
    const Case cases[] = {
        { "ja", "\xe3\x83\x81\xe3\x83\xa3\xe3\x83\x8d\xe3\x83\xab\xe5\x8a\xb9\xe6\x9e\x9c"
                "LirnOpts0123456789" },
        { "ko", "\xec\xb1\x84\xeb\x84\x90\xed\x80\xb4\xec\xa6\x88"
                "LirnOpts0123456789" },
    };

    // The faces of Debian's fonts-noto-cjk, which the test machines have, must be found.
    const bool notoInstalled = juce::File ("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc").existsAsFile();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.code);
        const auto face = Localisation::findTypefaceFor (c.code);
        if (face == nullptr)
        {
            ASSERT_FALSE (notoInstalled) << "no face was chosen beside fonts-noto-cjk";
            GTEST_SKIP() << "the system has no typeface for " << c.code;
        }
        if (notoInstalled)
        {
            EXPECT_TRUE (face->getName().startsWith ("Noto Sans CJK")) << face->getName();
        }

        ScopedLanguage language (c.code);
        EditorFixture f (9, 0, 2);

        // A character that no typeface has draws the missing-glyph shape (a box, or nothing).
        const auto missing = pictureOf (juce::String::charToString ((juce::juce_wchar) 0x10FFFD));
        const auto text = juce::String (juce::CharPointer_UTF8 (c.characters));

        std::vector<std::vector<juce::uint32>> glyphs;
        for (int i = 0; i < text.length(); ++i)
        {
            glyphs.push_back (pictureOf (text.substring (i, i + 1)));
            EXPECT_NE (glyphs.back(), missing) << "character " << i << " is drawn as the missing glyph";
            for (size_t j = 0; j + 1 < glyphs.size(); ++j)
                EXPECT_NE (glyphs[j], glyphs.back()) << "characters " << j << " and " << i << " look the same";
        }
    }
}

TEST (EditorTranslations, AskingForTheLanguageLeavesTheProcessLocaleAlone)
{
    // The user's locale must be one the system has, or setting it could not change anything:
    // German where it is installed, else the UTF-8 one that every system has.
    const char* userLocale = firstInstalledLocale ({ "de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8" });
    ASSERT_NE (userLocale, nullptr);

    ScopedEnvironment lcAll ("LC_ALL", nullptr), language ("LANGUAGE", nullptr), messages ("LC_MESSAGES", nullptr),
        identification ("LC_IDENTIFICATION", nullptr), lang ("LANG", userLocale);
    ScopedLanguage systemsLanguage ("");

    // The host runs in a locale of its own choice, here the plain "C" one.
    ScopedProcessLocale hostLocale ({ "C" });
    ASSERT_TRUE (hostLocale.ok);

    {
        EditorFixture f (9, 0, 2);
        EXPECT_STREQ (std::setlocale (LC_ALL, nullptr), "C");
        f.close();
    }
    EXPECT_STREQ (std::setlocale (LC_ALL, nullptr), "C");

    // The language is read all the same.
    if (juce::String (userLocale).startsWith ("de"))
    {
        EXPECT_EQ (Localisation::getUserLanguage(), juce::String ("de"));
    }
    EXPECT_STREQ (std::setlocale (LC_ALL, nullptr), "C");
}

TEST (EditorConstruction, StartTimeIsWrittenAsAsctimeWhateverTheProcessLocale)
{
    // A host that runs in German: the start time keeps the C library's English form.
    const char* hostLocaleName = firstInstalledLocale ({ "de_DE.UTF-8", "fr_FR.UTF-8" });
    if (hostLocaleName == nullptr)
        GTEST_SKIP() << "no German or French locale is installed";

    ScopedProcessLocale hostLocale ({ hostLocaleName });
    ASSERT_TRUE (hostLocale.ok);

    EditorFixture f (9, 0, 2);
    auto startTime = f->startTime;
    EXPECT_EQ (access (*f).startTimeLabel.getText(), juce::String (std::asctime (&startTime)));

    f->handleReset (0);
    startTime = f->startTime;
    EXPECT_EQ (access (*f).startTimeLabel.getText(), juce::String (std::asctime (&startTime)));
}

TEST (EditorConstruction, SchemesAndOptionsFromAHostileStateStayInTheirBlocks)
{
    // Every scheme and option id at the ends of int: the tabs count positions from each block's
    // first id (labels, the question draw, the menus) and must never overflow.
    for (int exercise = ExerciseSchema::whichChannel; exercise <= ExerciseSchema::bitDepth; ++exercise)
    {
        SCOPED_TRACE (exercise);
        EditorFixture f (9, 0, exercise);
        f.close();

        for (const int extreme : { std::numeric_limits<int>::min(), std::numeric_limits<int>::max() })
        {
            PluginStateData state;
            state.parameters.channelid = 1.0f;
            state.parameters.numslaves = 1.0f;
            state.parameters.schema = (float) exercise / 9.0f;
            for (auto& choices : state.quiz.exerciseChoices)
                for (int k = 0; k < 4; ++k)
                    choices[k] = extreme;

            juce::MemoryBlock blob;
            writePluginState (state, blob);
            f.processor->setStateInformation (blob.getData(), (int) blob.getSize());

            const auto& p = *f.processor;
            for (const int scheme : { p.choicesOf (ExerciseSchema::bitDepth).scheme, p.choicesOf (ExerciseSchema::coreProperties).scheme, p.choicesOf (ExerciseSchema::delayTime).scheme, p.choicesOf (ExerciseSchema::distortion).scheme, p.choicesOf (ExerciseSchema::compressionRatio).scheme, p.choicesOf (ExerciseSchema::equaliserFrequency).scheme, p.choicesOf (ExerciseSchema::gain).scheme })
                EXPECT_TRUE (scheme >= 1000 && scheme <= 1999) << scheme;
            for (const int option : { p.choicesOf (ExerciseSchema::bitDepth).option2, p.choicesOf (ExerciseSchema::coreProperties).option2, p.choicesOf (ExerciseSchema::delayTime).option2, p.choicesOf (ExerciseSchema::distortion).option2, p.choicesOf (ExerciseSchema::compressionRatio).option2, p.choicesOf (ExerciseSchema::equaliserFrequency).option2, p.choicesOf (ExerciseSchema::whichEffect).option2, p.choicesOf (ExerciseSchema::gain).option2 })
                EXPECT_TRUE (option >= 2000 && option <= 2999) << option;
            EXPECT_TRUE (p.choicesOf (ExerciseSchema::compressionRatio).option3 >= 3000 && p.choicesOf (ExerciseSchema::compressionRatio).option3 <= 3999 && p.choicesOf (ExerciseSchema::equaliserFrequency).option3 >= 3000 && p.choicesOf (ExerciseSchema::equaliserFrequency).option3 <= 3999);
            EXPECT_TRUE (p.choicesOf (ExerciseSchema::compressionRatio).option4 >= 4000 && p.choicesOf (ExerciseSchema::compressionRatio).option4 <= 4999 && p.choicesOf (ExerciseSchema::equaliserFrequency).option4 >= 4000 && p.choicesOf (ExerciseSchema::equaliserFrequency).option4 <= 4999);

            // The window builds its tabs from them, draws questions and labels its answers.
            f.open();
            f.tick (2);
            for (int question = 0; question < 3; ++question)
                f->handleNext();

            // Without slaves the channel exercise has nothing to ask.
            EXPECT_EQ (question (*f).questionActive(), exercise != ExerciseSchema::whichChannel);
            f.close();
        }
    }
}

TEST (EditorTranslations, AFaceOfAFontCollectionBecomesAStandaloneFont)
{
    // A collection of two faces made here: face 0 has one table "AAAA", face 1 the tables
    // "BBBB" (5 bytes) and "name" (4 bytes), which face 0 shares.
    std::vector<std::uint8_t> ttc;
    const auto put32 = [&ttc] (std::uint32_t v)
    { for (int shift = 24; shift >= 0; shift -= 8) ttc.push_back ((std::uint8_t) (v >> shift)); };
    const auto put16 = [&ttc] (std::uint16_t v)
    { ttc.push_back ((std::uint8_t) (v >> 8)); ttc.push_back ((std::uint8_t) v); };
    const auto directory = [&] (const std::vector<std::array<std::uint32_t, 4>>& records)
    {
        put32 (0x00010000);
        put16 ((std::uint16_t) records.size());
        put16 (0), put16 (0), put16 (0);
        for (const auto& r : records)
            for (auto v : r)
                put32 (v);
    };

    put32 (0x74746366), put32 (0x00010000), put32 (2), put32 (20), put32 (20 + 28);
    directory ({ { 0x41414141, 11, 92, 4 } });                            // at 20, 28 bytes
    directory ({ { 0x42424242, 22, 96, 5 }, { 0x6E616D65, 33, 92, 4 } }); // at 48, 44 bytes
    for (std::uint8_t b : { 1, 2, 3, 4, 5, 6, 7, 8, 9 })                  // tables at 92
        ttc.push_back (b);

    const auto font = Localisation::extractCollectionFace (ttc.data(), ttc.size(), 1);
    const std::vector<std::uint8_t> expected {
        0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, // the face's own header
        'B',
        'B',
        'B',
        'B',
        0,
        0,
        0,
        22,
        0,
        0,
        0,
        44,
        0,
        0,
        0,
        5, // offsets now count from the font
        'n',
        'a',
        'm',
        'e',
        0,
        0,
        0,
        33,
        0,
        0,
        0,
        52,
        0,
        0,
        0,
        4,
        5,
        6,
        7,
        8,
        9,
        0,
        0,
        0, // "BBBB", padded to four bytes
        1,
        2,
        3,
        4, // "name"
    };
    EXPECT_EQ (std::vector<std::uint8_t> ((const std::uint8_t*) font.getData(), (const std::uint8_t*) font.getData() + font.getSize()), expected);

    // No such face, a table beyond the data, or no collection at all: nothing.
    EXPECT_TRUE (Localisation::extractCollectionFace (ttc.data(), ttc.size(), 2).isEmpty());
    EXPECT_TRUE (Localisation::extractCollectionFace (ttc.data(), ttc.size(), -1).isEmpty());
    EXPECT_TRUE (Localisation::extractCollectionFace (ttc.data(), ttc.size() - 1, 1).isEmpty());
    EXPECT_TRUE (Localisation::extractCollectionFace (ttc.data() + 4, ttc.size() - 4, 0).isEmpty());
    EXPECT_TRUE (Localisation::extractCollectionFace (nullptr, 0, 0).isEmpty());
}

// Two open windows draw their image buttons from the same decoded pixels, each no more than
// twice the size of its button (room for a display scaled to 200 %).
TEST (EditorConstruction, WindowsShareTheirButtonImagesAtTheSizeTheyAreDrawn)
{
    EditorFixture first (9, 0, 2), second (3, 0, 2);

    auto imageButtonsOf = [] (LirnAudioProcessorEditor& e)
    {
        auto m = access (e);
        return std::array<juce::DrawableButton*, 4> { &m.abPhaseButton, &m.resetButton, &m.pankButton, &m.showDrawerButton };
    };
    const auto firstButtons = imageButtonsOf (*first), secondButtons = imageButtonsOf (*second);

    for (size_t i = 0; i < firstButtons.size(); ++i)
    {
        auto& a = *firstButtons[i];
        auto& b = *secondButtons[i];
        SCOPED_TRACE (a.getName());
        auto* faceA = dynamic_cast<juce::DrawableImage*> (a.getNormalImage());
        auto* faceB = dynamic_cast<juce::DrawableImage*> (b.getNormalImage());
        ASSERT_NE (faceA, nullptr);
        ASSERT_NE (faceB, nullptr);
        ASSERT_TRUE (faceA->getImage().isValid());
        EXPECT_EQ (faceA->getImage().getPixelData(), faceB->getImage().getPixelData());
        EXPECT_LE (faceA->getImage().getWidth(), 2 * a.getWidth());
        EXPECT_LE (faceA->getImage().getHeight(), 2 * a.getHeight());
    }
}
