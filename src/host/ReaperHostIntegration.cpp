#include "engine/HostIntegration.h"
#include "engine/PluginProcessor.h"
#include "host/ReaperHostBridge.h"

namespace
{
/** REAPER's extension for the VST3 build: the look-up when the controller is set up, and the
    view's timer step while the window is open. The timer starts at 40 ms and, as once the view
    is attached, runs every 500 ms; its scan stays dormant unless reaperScanEnabled is set.
*/
class ReaperHostIntegration final : public HostIntegration
    , private juce::Timer
{
public:
    explicit ReaperHostIntegration (LirnAudioProcessor& p)
        : processor (p)
    {
    }

    ~ReaperHostIntegration() override { stopTimer(); }

    void setHostContext (Steinberg::FUnknown* hostContext) override
    {
        controller.initialize (hostContext, sharedReaperApiTable());
    }

    bool isHostReaper() const override { return controller.hostIsReaper; }

    void editorOpened() override
    {
        if (processor.wrapperType == juce::AudioProcessor::wrapperType_VST3)
            startTimer (40);
    }

    void editorClosed() override { stopTimer(); }

    int getStepInterval() const override { return getTimerInterval(); }

private:
    void timerCallback() override
    {
        if (getTimerInterval() != 500)
            startTimer (500);

        scanStep.timerStep (controller, sharedReaperApiTable(), processor.reaperHostInfo);
    }

    LirnAudioProcessor& processor;
    ReaperControllerExtension controller;
    ReaperScanStep scanStep;
};
} // namespace

std::unique_ptr<HostIntegration> createHostIntegration (LirnAudioProcessor& processor)
{
    return std::make_unique<ReaperHostIntegration> (processor);
}
