// What one more processor instance costs in memory: N Lirn processors next to N do-nothing
// processors, in the same process, each prepared for 48 kHz stereo in 512-sample blocks. Prints
// the growth of the resident set and of the heap in use per instance, and their ratios.
// Usage: lirn_instance_cost [N]

#include "engine/PluginProcessor.h"
#include "engine/state/Preferences.h"

#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace
{
/** The floor: a stereo processor that does nothing. */
class DoNothingProcessor final : public juce::AudioProcessor
{
public:
    DoNothingProcessor()
        : AudioProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
    }

    const juce::String getName() const override { return "Do nothing"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

struct Usage
{
    double residentBytes = 0, heapBytes = 0;
};

Usage measure()
{
    long pages = 0, resident = 0;
    std::ifstream ("/proc/self/statm") >> pages >> resident;
    const auto heap = mallinfo2();
    return { (double) resident * (double) sysconf (_SC_PAGESIZE), (double) (heap.uordblks + heap.hblkhd) };
}

/** The growth per instance as N more instances are made and prepared, after one instance of
    the kind has been made (and kept) so that what every instance shares is not counted.
*/
template <typename Processor>
Usage perInstance (int count, std::vector<std::unique_ptr<juce::AudioProcessor>>& keep)
{
    auto prepared = []
    {
        auto p = std::make_unique<Processor>();
        p->setPlayConfigDetails (2, 2, 48000.0, 512);
        p->prepareToPlay (48000.0, 512);
        return p;
    };

    keep.push_back (prepared());
    const auto before = measure();

    for (int i = 0; i < count; ++i)
        keep.push_back (prepared());

    const auto after = measure();
    return { (after.residentBytes - before.residentBytes) / count, (after.heapBytes - before.heapBytes) / count };
}
} // namespace

int main (int argc, char** argv)
{
    const int count = argc > 1 ? juce::jlimit (1, 1000, juce::String (argv[1]).getIntValue()) : 16;

    int status = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        const auto folder = juce::File::createTempFile ("lirn-instance-cost");
        folder.createDirectory();
        LirnPreferences::setFolderOverride (folder);

        std::vector<std::unique_ptr<juce::AudioProcessor>> floorInstances, lirnInstances;
        const auto floor = perInstance<DoNothingProcessor> (count, floorInstances);
        const auto lirn = perInstance<LirnAudioProcessor> (count, lirnInstances);

        std::printf ("instances per kind: %d\n", count);
        std::printf ("instance resident KiB: lirn %.1f floor %.1f ratio %.2f\n", lirn.residentBytes / 1024.0, floor.residentBytes / 1024.0, floor.residentBytes > 0 ? lirn.residentBytes / floor.residentBytes : 0.0);
        std::printf ("instance heap KiB: lirn %.1f floor %.1f ratio %.2f\n", lirn.heapBytes / 1024.0, floor.heapBytes / 1024.0, floor.heapBytes > 0 ? lirn.heapBytes / floor.heapBytes : 0.0);

        lirnInstances.clear();
        floorInstances.clear();
        LirnPreferences::setFolderOverride ({});
        if (! folder.deleteRecursively())
            status = 1;
    }

    return status;
}
