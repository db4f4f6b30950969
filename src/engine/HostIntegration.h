#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class LirnAudioProcessor;

/** What a host can add to the processor: in a VST3 host that offers REAPER's extension, the
    look-up of its functions when the controller is set up and a timer step, while the window is
    open, that can scan the project into the processor's ReaperHostInfo. Made by
    createHostIntegration (src/host), so the processor needs none of it to build.
*/
class HostIntegration
{
public:
    virtual ~HostIntegration() = default;

    /** The host's context, as the framework's VST3 wrapper hands it to the processor when the
        edit controller is set up (null when the host gives none).
    */
    virtual void setHostContext (Steinberg::FUnknown* hostContext) = 0;

    /** The last host context came from REAPER: it named itself so or offered REAPER's extension. */
    virtual bool isHostReaper() const = 0;

    /** The window opened or closed: the timer step runs while it is open. */
    virtual void editorOpened() = 0;
    virtual void editorClosed() = 0;

    /** The timer step's period in milliseconds; 0 while it is stopped. */
    virtual int getStepInterval() const = 0;
};

std::unique_ptr<HostIntegration> createHostIntegration (LirnAudioProcessor& processor);

/** The quiz window; made by the editor's own code (src/editor). */
juce::AudioProcessorEditor* createLirnEditor (LirnAudioProcessor& processor, int editorNumber);
