#include "engine/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

// A damaged file that cannot be moved aside must not be written over: the user's only copy
// would be lost. Moving fails for any user, root included, when the name beside it is longer
// than a path may be, while the file itself is still within reach.
TEST (PreferencesAside, ADamagedFileThatCannotBeMovedIsLeftAsItIs)
{
    const auto base = juce::File::createTempFile ("lirn-prefs-deep");
    const int wanted = PATH_MAX - 18; // room for "/LIRN.settings", none for ".damaged" after it

    auto folder = base;
    while (folder.getFullPathName().length() < wanted)
    {
        const int missing = wanted - folder.getFullPathName().length() - 1;
        folder = folder.getChildFile (juce::String::repeatedString ("d", juce::jmin (200, juce::jmax (1, missing))));
    }

    ASSERT_EQ (folder.getFullPathName().length(), wanted);
    ASSERT_TRUE (folder.createDirectory().wasOk());

    const auto file = folder.getChildFile ("LIRN.settings");
    const juce::String damaged ("<PROPERTIES><VALUE name=\"PrefsExist\" val=\"1\"");
    {
        // Written in place: a temporary file beside it would have too long a name too.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        out.writeText (damaged, false, false, nullptr);
    }

    LirnPreferences::setFolderOverride (folder);
    {
        LirnAudioProcessor p;
        const auto table = p.leftFilter->getDifficultyTable();
        EXPECT_EQ (table.gainDB[1], -8.0f); // the defaults, read through the fallback
        EXPECT_EQ (table.compressionDB[3][0], -12.0f);

        // Nothing is set to be written over it later either.
        EXPECT_EQ (p.preferencesFile->getValue (LirnPreferences::existsKey), juce::String ("0"));
        EXPECT_FALSE (p.preferencesFile->needsToBeSaved());
    }
    LirnPreferences::setFolderOverride ({});

    EXPECT_EQ (file.loadFileAsString(), damaged);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    base.deleteRecursively();
}
