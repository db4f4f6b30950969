#include "editor/drawer/AudioFileChooser.h"

#include "editor/drawer/AudioFileLoader.h"
#include "editor/drawer/DrawerComponent.h"
#include "engine/PluginProcessor.h"

AudioFileChooser::AudioFileChooser (PlayerDrawerHost& ownerToUse, Launcher launcherToUse)
    : owner (&ownerToUse)
    , launcher (std::move (launcherToUse))
{
}

// A pending chooser goes with this object; the framework's chooser forgets its completion
// when it is destroyed, and the completion checks this object through a weak reference.
AudioFileChooser::~AudioFileChooser() = default;

juce::String AudioFileChooser::getTitle() { return TRANS ("Select an audio file..."); }

bool AudioFileChooser::open()
{
    if (fileChooser != nullptr || launcher == nullptr)
        return false;

    const juce::WeakReference<AudioFileChooser> self (this);
    const auto closingsBefore = closings;

    auto chooser = launcher (getTitle(), AudioFileLoader::getFilePatterns(), [self] (const juce::FileChooser& closed)
                             {
                                 if (auto* flow = self.get())
                                     flow->fileChosen (closed.getURLResults()); });

    // A chooser that has already closed is not pending.
    if (closings == closingsBefore)
        fileChooser = std::move (chooser);

    return true;
}

void AudioFileChooser::fileChosen (const juce::Array<juce::URL>& results)
{
    ++closings;

    // Released on every way out, so that the next click opens a new chooser.
    const auto finished = std::move (fileChooser);

    auto* host = owner.get();

    if (host == nullptr || results.isEmpty() || results.getReference (0).isEmpty())
        return;

    auto& processor = host->getPlayerProcessor();
    const auto hostRate = processor.getPreparedSampleRate();
    auto file = AudioFileLoader::load (results.getReference (0), hostRate);

    // Nothing could read it: nothing changes and nothing is said.
    if (file.outcome == LoadedAudioFile::Outcome::unreadable)
        return;

    auto* drawer = host->getPlayerDrawer();

    if (drawer != nullptr)
        drawer->showFile (file.fileName, file.info);

    if (file.outcome == LoadedAudioFile::Outcome::failed)
    {
        if (drawer != nullptr)
            drawer->showProblem (file.problem);

        return;
    }

    const bool loaded = processor.loadAudioFile (std::move (file.source), file.samples, hostRate);

    if (drawer == nullptr)
        return;

    // A file that plays only in part says so.
    if (! loaded)
        drawer->showProblem (AudioFileLoader::getNoMemoryText());
    else if (file.problem.isNotEmpty())
        drawer->showProblem (file.problem);
}

std::unique_ptr<juce::FileChooser> AudioFileChooser::launchNativeChooser (const juce::String& title, const juce::String& patterns, Completion completion)
{
    auto chooser = std::make_unique<juce::FileChooser> (title, juce::File(), patterns, true);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, std::move (completion));
    return chooser;
}
