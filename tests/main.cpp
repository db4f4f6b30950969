#include "editor/Localisation.h"
#include "engine/link/LinkTestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// A host installs its own X error handler; the framework installs one only in a standalone
// program. Without one, Xlib ends the process on any error, and with many test processes on one
// display a window that another process has just destroyed can be asked about (the input focus
// is looked up, then its window tree): the test program stands in for the host here.
int reportXError (Display* display, XErrorEvent* event)
{
    char text[128] {};
    XGetErrorText (display, event->error_code, text, (int) sizeof (text));
    std::fprintf (stderr, "X error passed over: %s (request %d)\n", text, (int) event->request_code);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    XSetErrorHandler (reportXError);

    // Every processor opens the per-user preferences file under the home folder, also the ones
    // inside a loaded plug-in bundle: a throw-away home keeps the user's own file untouched. The
    // child process of a death test stays in its parent's, which the parent removes.
    const bool isDeathTestChild = std::any_of (argv, argv + argc, [] (const char* arg)
                                               { return std::strncmp (arg, "--gtest_internal_run_death_test", 31) == 0; });
    juce::File home;

    if (! isDeathTestChild)
    {
        home = juce::File::createTempFile ("lirn-test-home");
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    int result = 0;
    {
        // Processors, editors and timers expect the message manager to exist.
        juce::ScopedJuceInitialiser_GUI juceInit;

        ::testing::InitGoogleTest (&argc, argv);

        // The machine may speak any language: the windows of the tests speak English unless a
        // test chooses another.
        Localisation::setLanguageOverride ("en");

        // Every processor built in this process listens and connects within a block of free
        // ports of its own, never on the real link's ports nor on another test process's.
        LinkSettings::set (lirntest::freePortBlock (LinkSettings {}.portCount));
        result = RUN_ALL_TESTS();
    }

    if (home != juce::File())
        home.deleteRecursively();

    return result;
}
