#pragma once

#include "engine/ABSwitching.h"
#include "engine/EditorFlags.h"
#include "engine/LoopPlayer.h"
#include "engine/state/QuizState.h"
#include "engine/link/LinkMessage.h"
#include "engine/dsp/MirovaneFilter.h"
#include "engine/dsp/Pink.h"
#include "engine/link/InterInstanceLink.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>

/** The plug-in's audio processor: one per plug-in instance.

    The editor, the tabs and the link read and write the public fields directly, on the message
    thread. Fields that the audio thread also touches are atomics (relaxed: each is a single word
    and no order between them is needed).
*/
class LirnAudioProcessor : public juce::AudioProcessor
    , public QuizState
    , private juce::Timer
    , private LinkHost
{
public:
    LirnAudioProcessor();
    ~LirnAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    bool supportsDoublePrecisionProcessing() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    void reset() override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void updateTrackProperties (const TrackProperties& properties) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** Loads the difficulty tables of both engines from the preferences file. */
    void syncDSPToPrefs();

    /** Takes the first numSamples samples of channels 0 and 1 as the loop and starts it.
        Message thread; the buffer stays the caller's.
    */
    void loadAudioResource (juce::AudioBuffer<float>* buffer, std::uint64_t numSamples);

    /** Restarts A/B switching for the current abMode, beginning with the processed half. */
    void resetABSwitching();

    /** Frees replaced loops that the audio thread has moved on from. */
    void releaseRetiredLoops();

    std::uint64_t getLoopLength() const noexcept { return loopPlayer.getLength(); }

    /** Sends 27 link values to every instance the master reaches (its own server included).
        Does nothing unless this instance is the master. Message thread.
    */
    void sendMesssages (const float* values);

    /** The slave count from the numslaves parameter: 0 above 0.99, else 9 x the value, rounded. */
    int getSlaveCount() const;

    /** This instance's channel: 9 x the channelid parameter, rounded (9 = the master). */
    int getChannel() const;

    /** The port the link server listens on, or -1 when every port of its range was taken. */
    int getLinkPort() const { return link != nullptr ? link->getListeningPort() : -1; }

    bool isLinkConnected (int connectionIndex) const { return link != nullptr && link->isConnected (connectionIndex); }

    //==============================================================================
    std::atomic<bool> abPhase { false }; // true during the dry half of A/B switching
    std::atomic<bool> noiseOn { false };

    juce::PropertySet preferenceDefaults { false }; // outlives preferencesFile, its fallback
    std::unique_ptr<juce::PropertiesFile> preferencesFile;

    // Host parameters, owned by the framework once added.
    juce::AudioParameterFloat* difficulty = nullptr;
    juce::AudioParameterFloat* schema = nullptr;
    juce::AudioParameterFloat* channelid = nullptr;
    juce::AudioParameterFloat* numslaves = nullptr;
    juce::AudioParameterFloat* abInterval = nullptr;
    juce::AudioParameterFloat* filter = nullptr;
    juce::AudioParameterFloat* option1 = nullptr;
    juce::AudioParameterFloat* option2 = nullptr;
    juce::AudioParameterFloat* option3 = nullptr;
    juce::AudioParameterFloat* option4 = nullptr;
    juce::AudioParameterFloat* option1Value = nullptr;
    juce::AudioParameterFloat* option2Value = nullptr;
    juce::AudioParameterFloat* option3Value = nullptr;
    juce::AudioParameterFloat* option4Value = nullptr;

    std::unique_ptr<MirovaneFilter> leftFilter, rightFilter;
    std::unique_ptr<Pink> leftPink, rightPink;

    juce::String hostTrackName;
    int hostTrackColour = 0;

    std::atomic<bool> resourcePlaying { false };
    std::atomic<int> activeEffect { 0 };
    std::atomic<int> abMode { ABModeCode::off };
    std::atomic<int> abIntervalSamples { 0 };
    std::atomic<int> debugLevel { 9000 };
    bool applyStateOnLoad = true;
    std::atomic<int> abCounter { 0 };
    int editorCount = 0;
    int currentProgram = 0;

    float lastMessageNumber = 0.0f;
    float lastMessage[LinkMessage::size] {};

    // Written by a state restore on the host's thread, read by the link timer.
    std::atomic<bool> isMaster { false };

    // What the processor tells an open editor (a restore or a preset change); see EditorFlags.
    EditorFlags editorFlags;

private:
    void timerCallback() override;
    void receiveLinkMessage (const LinkMessage& message) override;
    void addParameters();
    void applyLinkReceipt (const LinkReceipt& receipt);
    bool hasActiveEditor();

    LinkReceiver linkReceiver;
    std::unique_ptr<InterInstanceLink> link;

    LoopPlayer loopPlayer;

    std::unique_ptr<float[]> humSample;
    std::uint64_t humLength = 0;

    // A restart asked for by the message thread; the audio thread takes it at its next block, so
    // it never overwrites a restart with the counter of the block it was running.
    std::atomic<std::uint32_t> abRestartRequest { 0 };
    std::atomic<int> abRestartInterval { 0 };
    std::uint32_t abRestartSeen = 0; // audio thread

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LirnAudioProcessor)
};
