#include "editor/Localisation.h"
#include "engine/link/LinkTestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // Every processor opens the per-user preferences file under the home folder, also the ones
    // inside a loaded plug-in bundle: a throw-away home keeps the user's own file untouched.
    const auto home = juce::File::createTempFile ("lirn-test-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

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

    home.deleteRecursively();
    return result;
}
