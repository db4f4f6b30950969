#include "engine/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>

using lirntest::ScopedPreferencesFolder;
using Table = MirovaneFilter::DifficultyTable;

namespace
{
// The file's contract, written out independently of the code.
const std::pair<const char*, const char*> defaultTexts[] {
    { "defaultEasyGainDB", "-8.0" },
    { "defaultMediumGainDB", "-4.0" },
    { "defaultHardGainDB", "-2.0" },
    { "defaultEasyDistortionDrive", "0.4,128,1" },
    { "defaultMediumDistortionDrive", "0.2,96,1" },
    { "defaultHardDistortionDrive", "0.1,64,0" },
    { "defaultEasyHissDB", "-30.0" },
    { "defaultMediumHissDB", "-36.0" },
    { "defaultHardHissDB", "-42.0" },
    { "defaultEasyHumDB", "-18.0" },
    { "defaultMediumHumDB", "-24.0" },
    { "defaultHardHumDB", "-30.0" },
    { "defaultEasyPhaseDB", "0.0" },
    { "defaultMediumPhaseDB", "-3.0" },
    { "defaultHardPhaseDB", "-6.0" },
    { "defaultEasyDelayMS", "2.0,0.8" },
    { "defaultMediumDelayMS", "1.0,0.6" },
    { "defaultHardDelayMS", "0.5,0.5" },
    { "defaultEasyBitDepth", "4.0,1" },
    { "defaultMediumBitDepth", "8.0,0" },
    { "defaultHardBitDepth", "12.0,0" },
    { "defaultEasyLPF", "250.0,0.0" },
    { "defaultMediumLPF", "1000.0,1.5" },
    { "defaultHardLPF", "4000.0,3.0" },
    { "defaultEasyHPF", "4000.0,0.0" },
    { "defaultMediumHPF", "1000.0,1.5" },
    { "defaultHardHPF", "250.0,3.0" },
    { "defaultEasyEQ", "4000.0,6.0,0.667" },
    { "defaultMediumEQ", "1000.0,4.0,1.83" },
    { "defaultHardEQ", "250.0,3.0,5.0" },
    { "defaultEasyLimiter", "0.12,0.0" },
    { "defaultMediumLimiter", "0.25,0.0" },
    { "defaultHardLimiter", "0.45,1.0" },
    { "defaultEasyCompressionDB", "-24.0,4.0" },
    { "defaultMediumCompressionDB", "-18.0,3.0" },
    { "defaultHardCompressionDB", "-12.0,2.0" },
};

void writeProperties (const juce::File& file, std::initializer_list<std::pair<const char*, const char*>> values)
{
    juce::XmlElement root ("PROPERTIES");
    for (const auto& [name, text] : values)
    {
        auto* e = root.createNewChildElement ("VALUE");
        e->setAttribute ("name", name);
        e->setAttribute ("val", text);
    }
    ASSERT_TRUE (root.writeTo (file));
}

/** The parsed defaults, as both engines of a processor should hold them. */
void expectDefaultTable (const Table& t, const char* context)
{
    SCOPED_TRACE (context);
    EXPECT_EQ (t.gainDB[1], -8.0f);
    EXPECT_EQ (t.gainDB[3], -2.0f);
    EXPECT_EQ (t.distortionDrive[1][1], 128.0f);
    EXPECT_EQ (t.distortionDrive[2][1], 96.0f);
    EXPECT_EQ (t.distortionDrive[3][2], 0.0f);
    EXPECT_EQ (t.phaseDB[1], 0.0f);
    EXPECT_EQ (t.phaseDB[2], -3.0f);
    EXPECT_EQ (t.phaseDB[3], -6.0f);
    EXPECT_EQ (t.delayMS[1][0], 2.0f);
    EXPECT_EQ (t.delayMS[1][1], 0.8f);
    EXPECT_EQ (t.bitDepthBits[1], 4.0f);
    EXPECT_EQ (t.bitDepthDither[1], 1);
    EXPECT_EQ (t.lpf[1][0], 250.0f);
    EXPECT_EQ (t.hpf[1][0], 4000.0f);
    EXPECT_EQ (t.hpf[2][1], 1.5f);
    EXPECT_EQ (t.eq[2][2], 1.83f);
    EXPECT_EQ (t.limiter[3][1], 1.0f);
    EXPECT_EQ (t.compressionDB[2][0], -18.0f);
    EXPECT_EQ (t.compressionDB[2][1], 3.0f);
}
} // namespace

TEST (Preferences, FirstRunWritesTheDefaultsInOrder)
{
    ScopedPreferencesFolder prefs;
    ASSERT_FALSE (prefs.file().exists());

    LirnAudioProcessor p;

    const auto xml = juce::parseXML (prefs.file());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), juce::String ("PROPERTIES"));

    std::vector<std::pair<juce::String, juce::String>> written;
    for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
        written.emplace_back (e->getStringAttribute ("name"), e->getStringAttribute ("val"));

    std::vector<std::pair<juce::String, juce::String>> expected { { "PrefsExist", "1" } };
    for (const auto& [name, text] : defaultTexts)
        expected.emplace_back (name, text);

    EXPECT_EQ (written, expected);

    expectDefaultTable (p.leftFilter->getDifficultyTable(), "left engine");
    expectDefaultTable (p.rightFilter->getDifficultyTable(), "right engine");
}

TEST (Preferences, EditedTextsAreParsedByTheirKeyRules)
{
    struct Case
    {
        const char* key;
        const char* text;
        std::function<void (const Table&)> check;
    };

    const Case cases[] {
        { "defaultEasyGainDB", "-12", [] (const Table& t)
          { EXPECT_EQ (t.gainDB[1], -12.0f); } },
        { "defaultMediumHumDB", "  -20.5 dB", [] (const Table& t)
          { EXPECT_EQ (t.humDB[2], -20.5f); } },
        { "defaultHardHissDB", "", [] (const Table& t)
          { EXPECT_EQ (t.hissDB[3], 0.0f); } },
        { "defaultEasyPhaseDB", "loud", [] (const Table& t)
          { EXPECT_EQ (t.phaseDB[1], 0.0f); } },
        { "defaultEasyGainDB", "1e999", [] (const Table& t)
          { EXPECT_EQ (t.gainDB[1], 0.0f); } },
        // The second value comes from the last three characters.
        { "defaultEasyDelayMS", "2.0,10.5", [] (const Table& t)
          { EXPECT_EQ (t.delayMS[1][0], 2.0f); EXPECT_EQ (t.delayMS[1][1], 0.5f); } },
        { "defaultHardLPF", "3000", [] (const Table& t)
          { EXPECT_EQ (t.lpf[3][0], 3000.0f); EXPECT_EQ (t.lpf[3][1], 0.0f); } },
        { "defaultMediumHPF", "500.0,1.25", [] (const Table& t)
          { EXPECT_EQ (t.hpf[2][0], 500.0f); EXPECT_EQ (t.hpf[2][1], 0.25f); } },
        // The dither switch is the last character.
        { "defaultEasyBitDepth", "4.0,1", [] (const Table& t)
          { EXPECT_EQ (t.bitDepthBits[1], 4.0f); EXPECT_EQ (t.bitDepthDither[1], 1); } },
        { "defaultEasyBitDepth", "4.0,0", [] (const Table& t)
          { EXPECT_EQ (t.bitDepthDither[1], 0); } },
        { "defaultEasyBitDepth", "4.0,10", [] (const Table& t)
          { EXPECT_EQ (t.bitDepthDither[1], 0); } },
        { "defaultMediumBitDepth", "6.0,1", [] (const Table& t)
          { EXPECT_EQ (t.bitDepthBits[2], 6.0f); EXPECT_EQ (t.bitDepthDither[2], 1); } },
        // Missing parts repeat the last part or read 0.
        { "defaultHardDistortionDrive", "0.1,64", [] (const Table& t)
          {
              EXPECT_EQ (t.distortionDrive[3][0], 0.1f); EXPECT_EQ (t.distortionDrive[3][1], 64.0f); EXPECT_EQ (t.distortionDrive[3][2], 64.0f); } },
        { "defaultHardDistortionDrive", "0.3", [] (const Table& t)
          {
              EXPECT_EQ (t.distortionDrive[3][0], 0.3f); EXPECT_EQ (t.distortionDrive[3][1], 0.0f); EXPECT_EQ (t.distortionDrive[3][2], 0.0f); } },
        { "defaultMediumDistortionDrive", "0.2,80,2,1", [] (const Table& t)
          {
              EXPECT_EQ (t.distortionDrive[2][1], 80.0f); EXPECT_EQ (t.distortionDrive[2][2], 1.0f); } },
        // A number beyond the int range saturates.
        { "defaultMediumDistortionDrive", "0.2,80,4294967297", [] (const Table& t)
          { EXPECT_EQ (t.distortionDrive[2][2], static_cast<float> (INT_MAX)); } },
        { "defaultEasyDistortionDrive", "0.4,128,-99999999999999999999", [] (const Table& t)
          { EXPECT_EQ (t.distortionDrive[1][2], static_cast<float> (INT_MIN)); } },
        { "defaultMediumEQ", "1000.0,4.5", [] (const Table& t)
          {
              EXPECT_EQ (t.eq[2][0], 1000.0f); EXPECT_EQ (t.eq[2][1], 4.5f); EXPECT_EQ (t.eq[2][2], 4.5f); } },
        { "defaultEasyEQ", "2000,5,0.5,9", [] (const Table& t)
          { EXPECT_EQ (t.eq[1][2], 9.0f); } },
        { "defaultEasyCompressionDB", "-30", [] (const Table& t)
          {
              EXPECT_EQ (t.compressionDB[1][0], -30.0f); EXPECT_EQ (t.compressionDB[1][1], -30.0f); } },
        { "defaultHardLimiter", "0.5,2,0.75", [] (const Table& t)
          {
              EXPECT_EQ (t.limiter[3][0], 0.5f); EXPECT_EQ (t.limiter[3][1], 0.75f); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.key) + " = \"" + c.text + "\"");
        ScopedPreferencesFolder prefs;
        writeProperties (prefs.file(), { { "PrefsExist", "1" }, { c.key, c.text } });
        const auto before = prefs.file().loadFileAsString();

        LirnAudioProcessor p;
        c.check (p.leftFilter->getDifficultyTable());
        c.check (p.rightFilter->getDifficultyTable());

        // Keys left out read their defaults; nothing is written.
        EXPECT_EQ (p.leftFilter->getDifficultyTable().compressionDB[3][0], -12.0f);
        EXPECT_EQ (prefs.file().loadFileAsString(), before);
    }
}

TEST (Preferences, FileWithOnlyTheMarkerReadsDefaultsAndStaysAsItIs)
{
    ScopedPreferencesFolder prefs;
    writeProperties (prefs.file(), { { "PrefsExist", "1" } });
    const auto before = prefs.file().loadFileAsString();

    {
        LirnAudioProcessor p;
        expectDefaultTable (p.leftFilter->getDifficultyTable(), "left engine");
    }

    EXPECT_EQ (prefs.file().loadFileAsString(), before);
}

TEST (Preferences, MarkerBeyondTheIntRangeStillMarksAWrittenFile)
{
    for (const char* marker : { "4294967296", "-4294967296", "18446744073709551616" })
    {
        SCOPED_TRACE (marker);
        ScopedPreferencesFolder prefs;
        writeProperties (prefs.file(), { { "PrefsExist", marker }, { "defaultEasyGainDB", "-12" } });
        const auto before = prefs.file().loadFileAsString();

        LirnAudioProcessor p;
        EXPECT_EQ (p.leftFilter->getDifficultyTable().gainDB[1], -12.0f);
        EXPECT_EQ (p.leftFilter->getDifficultyTable().gainDB[3], -2.0f);
        EXPECT_EQ (prefs.file().loadFileAsString(), before);
    }
}

TEST (Preferences, MissingMarkerRewritesEveryKey)
{
    for (const char* marker : { "", "0", "no" })
    {
        SCOPED_TRACE (marker);
        ScopedPreferencesFolder prefs;
        writeProperties (prefs.file(), { { "PrefsExist", marker }, { "defaultEasyGainDB", "-12" }, { "defaultHardEQ", "1,2,3" } });

        LirnAudioProcessor p;
        EXPECT_EQ (p.leftFilter->getDifficultyTable().gainDB[1], -8.0f);

        juce::PropertiesFile file (prefs.file(), LirnPreferences::makeOptions());
        EXPECT_EQ (file.getValue ("PrefsExist"), juce::String ("1"));
        for (const auto& [name, text] : defaultTexts)
            EXPECT_EQ (file.getValue (name), juce::String (text)) << name;
    }
}

TEST (Preferences, RunningProcessorsKeepTheirValuesWhenTheFileChanges)
{
    ScopedPreferencesFolder prefs;
    LirnAudioProcessor first;

    writeProperties (prefs.file(), { { "PrefsExist", "1" }, { "defaultEasyGainDB", "-12" } });
    LirnAudioProcessor second;

    EXPECT_EQ (first.leftFilter->getDifficultyTable().gainDB[1], -8.0f);
    EXPECT_EQ (second.leftFilter->getDifficultyTable().gainDB[1], -12.0f);
}

TEST (Preferences, DamagedFileReadsAsDefaultsAndIsKeptAside)
{
    const juce::String damaged[] {
        "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"PrefsExist\" val=\"1\"",
        "<SETTINGS><VALUE name=\"PrefsExist\" val=\"1\"/></SETTINGS>",
        juce::String::repeatedString ("\x01\x7f garbage ", 50),
    };

    for (const auto& content : damaged)
    {
        ScopedPreferencesFolder prefs;
        ASSERT_TRUE (prefs.file().replaceWithText (content));

        LirnAudioProcessor p;
        expectDefaultTable (p.leftFilter->getDifficultyTable(), "left engine");

        juce::PropertiesFile file (prefs.file(), LirnPreferences::makeOptions());
        EXPECT_TRUE (file.isValidFile());
        EXPECT_EQ (file.getValue ("PrefsExist"), juce::String ("1"));
        EXPECT_EQ (prefs.file().getSiblingFile ("LIRN.settings.damaged").loadFileAsString(), content);
    }
}

TEST (Preferences, ASecondDamagedFileKeepsTheFirstCopyToo)
{
    ScopedPreferencesFolder prefs;

    for (const char* content : { "first <damage", "second <damage" })
    {
        ASSERT_TRUE (prefs.file().replaceWithText (content));
        LirnAudioProcessor p;
    }

    juce::StringArray kept;
    for (const auto& f : prefs.folder.findChildFiles (juce::File::findFiles, false, "*.damaged"))
        kept.add (f.loadFileAsString());
    kept.sort (false);

    EXPECT_EQ (kept, juce::StringArray ("first <damage", "second <damage"));
}

TEST (Preferences, UnreadableFileReadsAsDefaults)
{
    // A folder where the file should be: it can be neither read nor replaced in place.
    ScopedPreferencesFolder prefs;
    ASSERT_TRUE (prefs.file().createDirectory());
    ASSERT_TRUE (prefs.file().getChildFile ("keep.txt").replaceWithText ("mine"));

    LirnAudioProcessor p;
    expectDefaultTable (p.leftFilter->getDifficultyTable(), "left engine");
    EXPECT_EQ (prefs.file().getSiblingFile ("LIRN.settings.damaged").getChildFile ("keep.txt").loadFileAsString(),
               juce::String ("mine"));
}

TEST (Preferences, NormalLocationFollowsTheFrameworkForTheseOptions)
{
    const auto options = LirnPreferences::makeOptions();
    EXPECT_EQ (options.getDefaultFile().getFileName(), juce::String ("LIRN.settings"));
    EXPECT_EQ (options.getDefaultFile().getParentDirectory().getFileName(), juce::String ("Mirovane"));
    EXPECT_EQ (options.millisecondsBeforeSaving, 3000);
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_FALSE (options.commonToAllUsers);
    EXPECT_FALSE (options.ignoreCaseOfKeyNames);
    EXPECT_EQ (LirnPreferences::getFile(), options.getDefaultFile());
}

namespace
{
std::string repeated (const char* s, int times)
{
    return juce::String::repeatedString (s, times).toStdString();
}

void replaceWithBytes (const juce::File& file, const std::string& content)
{
    ASSERT_TRUE (file.replaceWithData (content.data(), content.size()));
}

std::string fileText (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return { static_cast<const char*> (bytes.getData()), bytes.getSize() };
}

const std::string markedStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                                "  <VALUE name=\"PrefsExist\" val=\"1\"/>\n"
                                "  <VALUE name=\"defaultEasyGainDB\" val=\"-12\"/>\n";
const std::string propertiesEnd = "</PROPERTIES>\n";

/** The defaults were written over a file set aside unchanged, and the processor holds them. */
void expectSetAside (const ScopedPreferencesFolder& prefs, const std::string& content, const LirnAudioProcessor& p)
{
    expectDefaultTable (p.leftFilter->getDifficultyTable(), "left engine");
    expectDefaultTable (p.rightFilter->getDifficultyTable(), "right engine");
    const auto kept = fileText (prefs.file().getSiblingFile ("LIRN.settings.damaged"));
    EXPECT_TRUE (kept == content) << "set aside: " << kept.size() << " bytes of " << content.size();

    juce::PropertiesFile file (prefs.file(), LirnPreferences::makeOptions());
    EXPECT_EQ (file.getValue ("PrefsExist"), juce::String ("1"));
    for (const auto& [name, text] : defaultTexts)
        EXPECT_EQ (file.getValue (name), juce::String (text)) << name;
}

/** Restores a gtest flag that a test changes. */
struct ScopedDeathTestStyle
{
    explicit ScopedDeathTestStyle (const char* style) { GTEST_FLAG_SET (death_test_style, style); }
    ~ScopedDeathTestStyle() { GTEST_FLAG_SET (death_test_style, saved); }
    const std::string saved = GTEST_FLAG_GET (death_test_style);
};
} // namespace

// The framework's reader goes one level down its stack per nested element: 50 000 of them
// overflowed it while the processor was built, at every start. The first processor is built in a
// child process, so that a crash fails this test instead of ending the test program.
TEST (Preferences, AFileTooDeepForTheReaderIsSetAsideInsteadOfCrashing)
{
    ScopedPreferencesFolder prefs;
    const auto deep = markedStart + repeated ("<a>", 50000) + repeated ("</a>", 50000) + propertiesEnd;
    replaceWithBytes (prefs.file(), deep);

    {
        // A new process running this test again, not a fork of this process and its threads.
        ScopedDeathTestStyle style ("threadsafe");
        ASSERT_EXIT (
            {
                {
                    LirnAudioProcessor p;
                }
                std::_Exit (0);
            },
            testing::ExitedWithCode (0),
            "");
    }

    LirnAudioProcessor p;
    expectSetAside (prefs, deep, p);
}

TEST (Preferences, FilesBeyondTheReadersLimitsAreSetAsideAndOthersKeepTheirValues)
{
    // The file as this program writes it, with one value edited by hand.
    std::string written;
    {
        ScopedPreferencesFolder first;
        LirnAudioProcessor p;
        written = fileText (first.file());
    }
    const std::string writtenGain = "\"defaultEasyGainDB\" val=\"-8.0\"";
    ASSERT_NE (written.find (writtenGain), std::string::npos);
    auto edited = written;
    edited.replace (edited.find (writtenGain), writtenGain.size(), "\"defaultEasyGainDB\" val=\"-12\"");

    const auto keys = [] (int count)
    {
        std::string result;
        for (int i = 0; i < count; ++i)
            result += "  <VALUE name=\"key" + std::to_string (i) + "\" val=\"" + std::to_string (i) + "\"/>\n";
        return result;
    };

    auto larger = edited;
    larger.insert (larger.rfind ("</PROPERTIES>"),
                   "  <!-- added by hand -->\n"
                   "  <VALUE name=\"WebServiceAddress\" val=\"http://127.0.0.1:8080\"/>\n"
                   "  <VALUE name=\"layout\"><LAYOUT><ROW><CELL width=\"1\"/></ROW></LAYOUT></VALUE>\n"
                       + keys (100));

    struct Case
    {
        const char* name;
        std::string content;
        bool setAside;
    };

    const Case cases[] {
        { "as written, one value edited", edited, false },
        { "some values, a comment and a nested value added", larger, false },
        { "40 000 keys", markedStart + keys (40000) + propertiesEnd, true },
        { "one value of 100 000 characters", markedStart + "  <VALUE name=\"x\" val=\"" + std::string (100000, 'x') + "\"/>\n" + propertiesEnd, true },
        { "1000 nested elements", markedStart + repeated ("<a>", 1000) + repeated ("</a>", 1000) + propertiesEnd, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScopedPreferencesFolder prefs;
        replaceWithBytes (prefs.file(), c.content);

        LirnAudioProcessor p;

        if (c.setAside)
        {
            expectSetAside (prefs, c.content, p);
        }
        else
        {
            EXPECT_EQ (p.leftFilter->getDifficultyTable().gainDB[1], -12.0f);
            EXPECT_EQ (p.rightFilter->getDifficultyTable().gainDB[1], -12.0f);
            EXPECT_EQ (p.leftFilter->getDifficultyTable().gainDB[2], -4.0f);
            EXPECT_TRUE (fileText (prefs.file()) == c.content) << "the file was changed";
            EXPECT_FALSE (prefs.file().getSiblingFile ("LIRN.settings.damaged").exists());
        }
    }
}
