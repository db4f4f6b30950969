// The benchmark program's entry: the framework is initialised for the run and shut down before
// the program's statics are destroyed, so the run ends with exit code 0.

#include "engine/state/Preferences.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
/** The message manager the processor expects, and a throw-away preferences folder. */
struct Environment
{
    Environment()
    {
        folder.createDirectory();
        LirnPreferences::setFolderOverride (folder);
    }

    ~Environment()
    {
        LirnPreferences::setFolderOverride ({});
        folder.deleteRecursively();
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File folder { juce::File::createTempFile ("lirn-bench-prefs") };
};
} // namespace

int main (int argc, char** argv)
{
    // Scoped to main: a static environment would outlive the framework's own statics and crash
    // the program as it exits.
    Environment environment;

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
