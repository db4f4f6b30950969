#include "common/FinishesInChild.h"
#include "editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

#include <unistd.h>

using namespace lirntest;

// A fonts folder holding links back up to itself (a/up -> .., a/up2 -> ..) made the searches
// for fonts (the framework's, at the first text, and the one for a Japanese face) recurse
// without end: the window never opened. Each window is opened and drawn in a child process with
// a time limit, so that a hang fails this test instead of holding it up; the Japanese window
// still finds the system's face beside the cycles.
TEST (FontFolders, LinksBackUpDoNotKeepTheWindowFromOpening)
{
    // The test program's own home folder, which the child processes share.
    const auto fonts = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".fonts");
    const auto a = fonts.getChildFile ("a");
    ASSERT_TRUE (a.createDirectory().wasOk());
    for (const char* name : { "up", "up2" })
    {
        // A child process makes them again: there they exist already.
        const auto link = a.getChildFile (name).getFullPathName();
        ASSERT_TRUE (symlink ("..", link.toRawUTF8()) == 0 || errno == EEXIST) << link;
    }

    const bool notoInstalled = juce::File ("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc").existsAsFile();

    for (const char* language : { "en", "ja" })
    {
        SCOPED_TRACE (language);
        expectFinishesInChild (120, [language, notoInstalled]
                               {
                                   ScopedLanguage scoped (language);
                                   EditorFixture f (9, 0, 2);
                                   f->createComponentSnapshot (f->getLocalBounds()); // every text drawn
                                   const bool english = access (*f).tabbedComponent.getTabNames()[0] == "Channels";
                                   const bool expected = juce::String (language) == "en" || ! notoInstalled;
                                   f.close();
                                   f.prefs.folder.deleteRecursively(); // the child's own
                                   if (english != expected)
                                       std::_Exit (3); });
    }

    fonts.deleteRecursively();
}
