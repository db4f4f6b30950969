// What one more plug-in instance costs in memory: N VST3 instances of Lirn next to N of the
// do-nothing floor plug-in, loaded by one host process as a host loads them, each prepared for
// 48 kHz stereo in 512-sample blocks, no editor open. Prints what the first instance of each
// costs (the module loaded, its shared set-up) and then the growth of the resident set and of
// the heap in use per further instance, with the ratios.
// Usage: lirn_instance_cost [N]

#include <juce_audio_processors/juce_audio_processors.h>

#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

#if ! defined(LIRN_VST3_BINARY_DIR) || ! defined(LIRN_FLOOR_VST3_BINARY_DIR)
    #error "The build passes both VST3 bundles' binary folders"
#endif

namespace
{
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

Usage operator- (const Usage& a, const Usage& b) { return { a.residentBytes - b.residentBytes, a.heapBytes - b.heapBytes }; }

using Instances = std::vector<std::unique_ptr<juce::AudioPluginInstance>>;

/** Loads the bundle whose module lies in binaryFolder (<bundle>/Contents/<arch>-linux). */
struct Kind
{
    explicit Kind (const char* binaryFolder)
    {
        const auto bundle = juce::File (binaryFolder).getParentDirectory().getParentDirectory();
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, bundle.getFullPathName());
        if (! types.isEmpty())
            description = *types[0];
        else
            std::fprintf (stderr, "lirn_instance_cost: no plug-in in %s\n", bundle.getFullPathName().toRawUTF8());
    }

    bool add (Instances& keep)
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (description, 48000.0, 512, error);
        if (instance == nullptr)
        {
            std::fprintf (stderr, "lirn_instance_cost: %s did not load: %s\n", description.name.toRawUTF8(), error.toRawUTF8());
            return false;
        }

        instance->setPlayConfigDetails (2, 2, 48000.0, 512);
        instance->prepareToPlay (48000.0, 512);
        keep.push_back (std::move (instance));
        return true;
    }

    juce::VST3PluginFormat format;
    juce::PluginDescription description;
};

struct Costs
{
    Usage first, perInstance;
};

/** The first instance's cost, then the growth per instance as count more are loaded. */
bool measureKind (const char* binaryFolder, int count, Instances& keep, Costs& costs)
{
    const auto start = measure();
    Kind kind (binaryFolder);
    if (! kind.add (keep))
        return false;

    const auto before = measure();
    for (int i = 0; i < count; ++i)
        if (! kind.add (keep))
            return false;

    const auto after = measure();
    costs.first = before - start;
    costs.perInstance = after - before;
    costs.perInstance.residentBytes /= count;
    costs.perInstance.heapBytes /= count;
    return true;
}

double ratio (double a, double b) { return b > 0 ? a / b : 0.0; }

void print (const char* what, double lirn, double floor)
{
    std::printf ("%s KiB: lirn %.1f floor %.1f ratio %.2f\n", what, lirn / 1024.0, floor / 1024.0, ratio (lirn, floor));
}
} // namespace

int main (int argc, char** argv)
{
    const int count = argc > 1 ? juce::jlimit (1, 1000, juce::String (argv[1]).getIntValue()) : 16;

    juce::ScopedJuceInitialiser_GUI framework;
    Instances floorInstances, lirnInstances;
    Costs floor, lirn;

    if (! measureKind (LIRN_FLOOR_VST3_BINARY_DIR, count, floorInstances, floor)
        || ! measureKind (LIRN_VST3_BINARY_DIR, count, lirnInstances, lirn))
        return 1;

    std::printf ("VST3 instances per kind: 1 + %d, in one host process\n", count);
    print ("first instance resident", lirn.first.residentBytes, floor.first.residentBytes);
    print ("first instance heap", lirn.first.heapBytes, floor.first.heapBytes);
    print ("instance resident", lirn.perInstance.residentBytes, floor.perInstance.residentBytes);
    print ("instance heap", lirn.perInstance.heapBytes, floor.perInstance.heapBytes);

    for (auto* instances : { &lirnInstances, &floorInstances })
    {
        for (auto& instance : *instances)
            instance->releaseResources();
        instances->clear();
    }

    return 0;
}
