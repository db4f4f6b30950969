#include "common/FinishesInChild.h"
#include "engine/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include <sys/stat.h>

// A damaged file, or anything that is not a file, that cannot be moved aside must not be written
// over: the user's only copy would be lost. Nor is a named pipe opened: that would wait for a
// writer. Moving fails for any user, root included, when the name beside it is longer than a path
// may be, while the file itself is still within reach.
TEST (PreferencesAside, WhatCannotBeMovedIsLeftAsItIs)
{
    const juce::String damaged ("<PROPERTIES><VALUE name=\"PrefsExist\" val=\"1\"");

    struct Case
    {
        const char* what;
        std::function<bool (const juce::File&)> make;
        std::function<bool (const juce::File&)> unchanged;
    };

    const Case cases[] {
        { "a damaged file", [&damaged] (const juce::File& file)
          {
              // Written in place: a temporary file beside it would have too long a name too.
              juce::FileOutputStream out (file);
              return out.openedOk() && out.writeText (damaged, false, false, nullptr); },
          [&damaged] (const juce::File& file)
          { return file.loadFileAsString() == damaged; } },
        { "a named pipe", [] (const juce::File& file)
          { return mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0; },
          [] (const juce::File& file)
          {
              struct stat info = {};
              return lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode);
          } },
    };

    std::vector<juce::File> bases, folders;
    for (const auto& c : cases)
    {
        bases.push_back (juce::File::createTempFile ("lirn-prefs-deep"));
        const int wanted = PATH_MAX - 18; // room for "/LIRN.settings", none for ".damaged" after it

        auto folder = bases.back();
        while (folder.getFullPathName().length() < wanted)
        {
            const int missing = wanted - folder.getFullPathName().length() - 1;
            folder = folder.getChildFile (juce::String::repeatedString ("d", juce::jmin (200, juce::jmax (1, missing))));
        }

        ASSERT_EQ (folder.getFullPathName().length(), wanted);
        ASSERT_TRUE (folder.createDirectory().wasOk());
        ASSERT_TRUE (c.make (folder.getChildFile ("LIRN.settings"))) << c.what;
        folders.push_back (folder);
    }

    // Every first start runs before any in this process: in the child that runs this test again,
    // the starts of the cases before its own would have no time limit.
    for (size_t i = 0; i < folders.size(); ++i)
    {
        SCOPED_TRACE (cases[i].what);
        LirnPreferences::setFolderOverride (folders[i]);
        lirntest::expectFinishesInChild (120, [&bases]
                                         {
                                             {
                                                 LirnAudioProcessor p;
                                             }
                                             for (const auto& base : bases) // the child's own
                                                 base.deleteRecursively(); });
    }
    LirnPreferences::setFolderOverride ({});
    ASSERT_FALSE (HasFailure()) << "a start did not finish: it is not tried in this process";

    for (size_t i = 0; i < folders.size(); ++i)
    {
        SCOPED_TRACE (cases[i].what);
        LirnPreferences::setFolderOverride (folders[i]);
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

        EXPECT_TRUE (cases[i].unchanged (folders[i].getChildFile ("LIRN.settings")));
        EXPECT_EQ (folders[i].getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    }

    for (const auto& base : bases)
        base.deleteRecursively();
}
