#include "common/FinishesInChild.h"
#include "engine/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>

#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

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

/** The processor holds the defaults, and they were written into the file. */
void expectDefaultsWritten (const ScopedPreferencesFolder& prefs, const LirnAudioProcessor& p)
{
    expectDefaultTable (p.leftFilter->getDifficultyTable(), "left engine");
    expectDefaultTable (p.rightFilter->getDifficultyTable(), "right engine");

    juce::PropertiesFile file (prefs.file(), LirnPreferences::makeOptions());
    EXPECT_EQ (file.getValue ("PrefsExist"), juce::String ("1"));
    for (const auto& [name, text] : defaultTexts)
        EXPECT_EQ (file.getValue (name), juce::String (text)) << name;
}

/** The defaults were written over a file set aside unchanged, and the processor holds them. */
void expectSetAside (const ScopedPreferencesFolder& prefs, const std::string& content, const LirnAudioProcessor& p)
{
    expectDefaultsWritten (prefs, p);
    const auto kept = fileText (prefs.file().getSiblingFile ("LIRN.settings.damaged"));
    EXPECT_TRUE (kept == content) << "set aside: " << kept.size() << " bytes of " << content.size();
}
} // namespace

// The framework's reader goes one level down its stack per nested element: 50 000 of them
// overflowed it while the processor was built, at every start. The first processor is built in a
// child process, so that a crash fails this test instead of ending the test program.
TEST (Preferences, AFileTooDeepForTheReaderIsSetAsideInsteadOfCrashing)
{
    ScopedPreferencesFolder prefs;
    const auto deep = markedStart + repeated ("<a>", 50000) + repeated ("</a>", 50000) + propertiesEnd;
    replaceWithBytes (prefs.file(), deep);

    lirntest::expectFinishesInChild (120, [&prefs]
                                     {
                                         {
                                             LirnAudioProcessor p;
                                         }
                                         // The child's own folder.
                                         prefs.folder.deleteRecursively(); });
    ASSERT_FALSE (HasFailure());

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

namespace
{
/** Counts, while it lives, the opens of a file or folder by any process: of the node itself, or
    of the names inside a watched folder. Closes are watched too: the system merges an event with
    the one before it when both are the same, so only open, close, open shows two opens.
*/
class OpenWatch
{
public:
    explicit OpenWatch (const juce::File& watched)
        : fd (inotify_init1 (IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE (inotify_add_watch (fd, watched.getFullPathName().toRawUTF8(), IN_OPEN | IN_CLOSE), 0) << watched.getFullPathName();
    }

    ~OpenWatch() { close (fd); }

    /** Opens seen so far: of the given name in the folder, or of the watched node for "". */
    int opens (const std::string& name = {})
    {
        alignas (inotify_event) char buffer[4096];
        for (ssize_t got; (got = read (fd, buffer, sizeof (buffer))) > 0;)
        {
            for (ssize_t at = 0; at < got;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (buffer + at);
                if ((event->mask & IN_OPEN) != 0)
                    seen.push_back (event->len > 0 ? std::string (event->name) : std::string());
                at += (ssize_t) (sizeof (inotify_event) + event->len);
            }
        }
        return (int) std::count (seen.begin(), seen.end(), name);
    }

private:
    const int fd;
    std::vector<std::string> seen;
};

mode_t kindOf (const juce::File& f)
{
    struct stat info = {};
    return lstat (f.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

bool makeSocket (const juce::File& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto name = path.getFullPathName().toStdString();
    if (name.size() >= sizeof (address.sun_path))
        return false;
    std::copy (name.begin(), name.end(), address.sun_path);

    const int s = socket (AF_UNIX, SOCK_STREAM, 0);
    const bool made = s >= 0 && bind (s, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0;
    if (s >= 0)
        close (s); // the socket's name stays
    return made;
}
} // namespace

// A named pipe where the file should be blocked the first open for reading until a writer came,
// and so the host, for ever. Whatever is there and is not a regular file (after links) is set
// aside as it is, a link as the link, without being opened; the first start runs in a child
// process, so that a hang fails this test instead of holding it up.
TEST (Preferences, WhatIsNotARegularFileIsSetAsideWithoutBeingOpened)
{
    struct Case
    {
        const char* what;
        std::function<bool (const juce::File& path)> make;
        const char* pipe; // the named pipe's name in the folder, or nullptr
        mode_t setAside;
    };

    const Case cases[] {
        { "a named pipe", [] (const juce::File& path)
          { return mkfifo (path.getFullPathName().toRawUTF8(), 0600) == 0; },
          "LIRN.settings",
          S_IFIFO },
        { "a link to a named pipe", [] (const juce::File& path)
          { return mkfifo (path.getSiblingFile ("pipe").getFullPathName().toRawUTF8(), 0600) == 0 && symlink ("pipe", path.getFullPathName().toRawUTF8()) == 0; },
          "pipe",
          S_IFLNK },
        { "a socket", makeSocket, nullptr, S_IFSOCK },
        { "a link to a device", [] (const juce::File& path)
          { return symlink ("/dev/zero", path.getFullPathName().toRawUTF8()) == 0; },
          nullptr,
          S_IFLNK },
    };

    // Every first start runs before any in this process: in the child that runs this test again,
    // the starts of the cases before its own would have no time limit.
    std::vector<std::unique_ptr<ScopedPreferencesFolder>> folders;
    for (const auto& c : cases)
    {
        folders.push_back (std::make_unique<ScopedPreferencesFolder>());
        ASSERT_TRUE (c.make (folders.back()->file())) << c.what;
    }

    for (size_t i = 0; i < folders.size(); ++i)
    {
        SCOPED_TRACE (cases[i].what);
        LirnPreferences::setFolderOverride (folders[i]->folder);
        lirntest::expectFinishesInChild (120, [&folders]
                                         {
                                             {
                                                 LirnAudioProcessor p;
                                             }
                                             for (const auto& f : folders) // the child's own
                                                 f->folder.deleteRecursively(); });
    }
    ASSERT_FALSE (HasFailure()) << "a start did not finish: it is not tried in this process";

    for (size_t i = 0; i < folders.size(); ++i)
    {
        const auto& c = cases[i];
        const auto& prefs = *folders[i];
        SCOPED_TRACE (c.what);
        LirnPreferences::setFolderOverride (prefs.folder);

        // The pipe itself, whatever name it has by the time it would be opened.
        std::unique_ptr<OpenWatch> watch;
        if (c.pipe != nullptr)
            watch = std::make_unique<OpenWatch> (prefs.folder.getChildFile (c.pipe));

        LirnAudioProcessor p;
        expectDefaultsWritten (prefs, p);
        EXPECT_EQ (kindOf (prefs.file()), (mode_t) S_IFREG);
        EXPECT_EQ (kindOf (prefs.file().getSiblingFile ("LIRN.settings.damaged")), c.setAside);
        if (watch != nullptr)
        {
            EXPECT_EQ (watch->opens(), 0);
        }
    }
}

// The framework's reader read the file again after the scan had passed it, so a file replaced
// in between reached that reader unscanned (and a deep one crashed it). The bytes are read once,
// scanned, and parsed from memory.
TEST (Preferences, AStartOpensTheFileOnce)
{
    ScopedPreferencesFolder prefs;
    writeProperties (prefs.file(), { { "PrefsExist", "1" }, { "defaultEasyGainDB", "-12" } });

    OpenWatch watch (prefs.folder);
    LirnAudioProcessor p;
    EXPECT_EQ (p.leftFilter->getDifficultyTable().gainDB[1], -12.0f);
    EXPECT_EQ (watch.opens ("LIRN.settings"), 1);
}

// Every damaged start set one more copy aside. The first copy (what the user had when the damage
// began) and the three newest stay; older numbered copies go, unless they are folders, which are
// never deleted.
TEST (Preferences, DamagedCopiesAreBounded)
{
    ScopedPreferencesFolder prefs;

    for (int start = 1; start <= 8; ++start)
    {
        if (start == 2)
        {
            ASSERT_TRUE (prefs.file().deleteFile());
            ASSERT_TRUE (prefs.file().createDirectory());
            ASSERT_TRUE (prefs.file().getChildFile ("keep.txt").replaceWithText ("mine"));
        }
        else
        {
            ASSERT_TRUE (prefs.file().replaceWithText ("damage " + juce::String (start) + " <"));
        }

        LirnAudioProcessor p;
    }

    juce::StringArray kept;
    for (const auto& f : prefs.folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*.damaged"))
        kept.add (f.getFileName() + ": " + (f.isDirectory() ? f.getChildFile ("keep.txt").loadFileAsString() : f.loadFileAsString()));
    kept.sort (false);

    EXPECT_EQ (kept.joinIntoString ("\n"), juce::StringArray ({ "LIRN.settings(2).damaged: mine", "LIRN.settings(6).damaged: damage 6 <", "LIRN.settings(7).damaged: damage 7 <", "LIRN.settings(8).damaged: damage 8 <", "LIRN.settings.damaged: damage 1 <" }).joinIntoString ("\n"));
}

// The first run writes the defaults back with the values the file held. A value that is XML is
// kept as an element, as the framework's writer keeps it; one nested too deep for the next
// start's check is kept as text instead, or the file would be set aside at every start after.
TEST (Preferences, ValuesWrittenBackKeepTheFileReadable)
{
    ScopedPreferencesFolder prefs;
    const auto deep = repeated ("<a>", 20) + repeated ("</a>", 20);
    const std::string layout = "<LAYOUT><ROW><CELL width=\"1\"/></ROW></LAYOUT>";
    writeProperties (prefs.file(), { { "deep", deep.c_str() }, { "layout", layout.c_str() } }); // never marked as written

    for (int start = 1; start <= 2; ++start)
    {
        SCOPED_TRACE (start);
        LirnAudioProcessor p;
        expectDefaultTable (p.leftFilter->getDifficultyTable(), "left engine");
        EXPECT_FALSE (prefs.file().getSiblingFile ("LIRN.settings.damaged").exists());
    }

    const auto xml = juce::parseXML (prefs.file());
    ASSERT_NE (xml, nullptr);
    const auto* kept = xml->getChildByAttribute ("name", "layout");
    ASSERT_NE (kept, nullptr);
    ASSERT_NE (kept->getFirstChildElement(), nullptr);
    EXPECT_EQ (kept->getFirstChildElement()->getTagName(), juce::String ("LAYOUT"));

    juce::PropertiesFile file (prefs.file(), LirnPreferences::makeOptions());
    EXPECT_EQ (file.getValue ("PrefsExist"), juce::String ("1"));
    EXPECT_EQ (file.getValue ("deep"), juce::String (deep));
    EXPECT_EQ (file.getValue ("layout"), juce::String (layout));
}
