#pragma once

#include "engine/ABSwitching.h"
#include "engine/EditorFlags.h"
#include "engine/HostIntegration.h"
#include "engine/LoopPlayer.h"
#include "engine/LoopSource.h"
#include "engine/ParameterTable.h"
#include "engine/ReaperHostInfo.h"
#include "engine/dsp/MirovaneFilter.h"
#include "engine/dsp/Pink.h"
#include "engine/link/InterInstanceLink.h"
#include "engine/link/LinkMessage.h"
#include "engine/state/KeptLesson.h"
#include "engine/state/PreferencesFile.h"
#include "engine/state/QuestionInForce.h"
#include "engine/state/QuizState.h"
#include "engine/state/StateBlob.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

/** The plug-in's audio processor: one per plug-in instance.

    The editor, the tabs and the link read and write the public fields directly, on the message
    thread. Fields that the audio thread also touches are atomics (relaxed: each is a single word
    and no order between them is needed).
*/
class LirnAudioProcessor : public juce::AudioProcessor
    , public QuizState
    , private juce::Timer
    , private juce::AsyncUpdater
    , public LinkHost
    , public juce::VST3ClientExtensions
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
    void setIHostApplication (Steinberg::FUnknown* host) override;

    //==============================================================================
    /** Loads the difficulty tables of both engines from the preferences file. */
    void syncDSPToPrefs();

    /** Takes the first numSamples samples of channels 0 and 1 as the loop and starts it.
        Message thread; the buffer stays the caller's. Such a loop has no source to convert
        again, so it stays as it is when the host changes its rate.
    */
    void loadAudioResource (juce::AudioBuffer<float>* buffer, std::uint64_t numSamples);

    /** Takes an audio file as the loop and starts it: converted holds it at convertedRate, and
        source, the file's own samples, is kept to convert it again whenever the host prepares
        another rate. Message thread. Returns false when nothing could be loaded.
    */
    bool loadAudioFile (LoopSource source, const juce::AudioBuffer<float>& converted, double convertedRate);

    /** Restarts A/B switching for the current abMode, beginning with the processed half. */
    void resetABSwitching();

    /** Frees replaced loops that the audio thread has moved on from. */
    void releaseRetiredLoops();

    std::uint64_t getLoopLength() const noexcept { return loopPlayer.getLength(); }

    /** Replaced loops still waiting to be freed on the message thread. */
    int getNumRetiredLoops() const { return loopPlayer.getNumRetired(); }

    /** The rate the host last prepared the processor for (0 before), safe to read on any thread:
        the framework's own sample rate is a plain field that the host's thread writes.
    */
    double getPreparedSampleRate() const noexcept { return preparedSampleRate.load(); }

    /** Sends a link message to every instance the master reaches (its own server included).
        Does nothing unless this instance is the master. Message thread. The three s in the
        name are deliberate: every sender uses this spelling.
    */
    void sendMesssages (const LinkMessage& message);

    /** The number the next link message this instance sends carries (field 25). The count
        belongs to the instance, not to a window, so a reopened window goes on numbering where
        the last one stopped; it starts again at 1 after the largest number a float holds
        exactly.
    */
    int nextMessageNumber() noexcept;

    //==============================================================================
    // Host parameters through the table: every reader rounds halves away from zero.

    juce::AudioParameterFloat* parameterAt (LirnParameter::Index index) const noexcept { return parameterList[(size_t) index]; }

    /** The stored value, 0 to 1, as the host sees it. */
    float getParameterValue (LirnParameter::Index index) const noexcept;

    /** The integer the parameter holds: value x scale, rounded. */
    int getParameterCode (LirnParameter::Index index) const noexcept { return LirnParameter::codeOf (index, getParameterValue (index)); }

    /** Writes a stored value (clamped and snapped by the framework) and tells the host. */
    void setParameterNotifying (LirnParameter::Index index, float value);

    /** Writes code / scale and tells the host. */
    void setParameterCode (LirnParameter::Index index, double code) { setParameterNotifying (index, LirnParameter::valueFor (index, code)); }

    /** This instance's channel, 1 to 8, or 9 for the master. */
    int getChannel() const noexcept { return getParameterCode (LirnParameter::channelid); }

    /** The slave count: 0 above 0.99, else 9 x the value, rounded (0 to 8). */
    int getSlaveCount() const noexcept { return LirnParameter::slaveCountOf (getParameterValue (LirnParameter::numslaves)); }

    int getDifficultyCode() const noexcept { return getParameterCode (LirnParameter::difficulty); }
    int getExercise() const noexcept { return getParameterCode (LirnParameter::schema); }
    int getFilterCode() const noexcept { return getParameterCode (LirnParameter::filter); }
    int getOptionCode (int k) const noexcept { return getParameterCode (LirnParameter::optionCode (k)); }
    float getOptionValue (int k) const noexcept { return getParameterValue (LirnParameter::optionValue (k)) * 100000.0f; }

    /** The A/B mode the window shows: the mode in force while it agrees with the abInterval
        parameter at the parameter's resolution (the parameter cannot hold the last digit), else
        what the parameter holds.
    */
    int getABModeCode() const noexcept;

    /** The port the link server listens on, or -1 when every port of its range was taken. */
    int getLinkPort() const { return link != nullptr ? link->getListeningPort() : -1; }

    bool isLinkConnected (int connectionIndex) const { return link != nullptr && link->isConnected (connectionIndex); }

    //==============================================================================
    std::atomic<bool> abPhase { false }; // true during the dry half of A/B switching
    std::atomic<bool> noiseOn { false };

    juce::PropertySet preferenceDefaults { false }; // outlives preferencesFile, its fallback
    std::unique_ptr<PreferencesFile> preferencesFile;

    // Host parameters, owned by the framework once added; also in index order in parameterList.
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

    // The number of the last link message sent (0 before the first).
    int messageCounter = 0;

    // Written by a state restore on the host's thread, read by the link timer.
    std::atomic<bool> isMaster { false };

    // What the processor tells an open editor (a restore or a preset change); see EditorFlags.
    EditorFlags editorFlags;

    // The lesson an editor handed back when it closed, for the next editor to go on with.
    KeptLesson keptLesson;

    // The question every instance plays and the master's window asks; it outlives the window.
    QuestionInForce questionInForce;

    // What a host offering REAPER's extension tells about its project (see HostIntegration);
    // empty unless its scan runs.
    ReaperHostInfo reaperHostInfo;
    std::unique_ptr<HostIntegration> hostIntegration;

    /** A message from the link (a connection hands it over on the message thread). */
    void receiveLinkMessage (const LinkMessage& message, LinkSenderId sender) override;

private:
    void timerCallback() override;
    void handleAsyncUpdate() override;
    void addParameters();
    void applyLinkReceipt (const LinkReceipt& receipt);
    bool hasActiveEditor();

    /** The quiz-state part of a restore and what follows it; message thread. */
    void applyRestoredState (const PluginStateData& state);

    /** Everything a saved state holds, read on the message thread. */
    PluginStateData captureState();

    /** The parameters' stored values, as a state holds them; any thread. */
    StateParameters currentParameters() const;

    /** The A/B restart for a given sample rate. */
    void restartABSwitching (double rate);

    /** Converts the kept file again when the loop was made for another rate; not the audio
        thread. A loop that cannot be converted is taken away rather than played at the wrong
        pitch. Call with loopSourceLock held.
    */
    void matchLoopToRate (double rate, LoopPlayer::Release release);

    std::array<juce::AudioParameterFloat*, LirnParameter::count> parameterList {};

    // The codes and values of the question in force (or of the first restore), which the
    // parameters' 0.01 step cannot hold. Saved beside the parameters; a solo audition does not
    // change them.
    std::mutex questionValuesLock;
    ExactEngineValues questionValues;

    // The quiz state belongs to the message thread, where the editor writes it. A restore on
    // another thread is handed over through 'pendingRestore'; a save on another thread reads
    // the newest copy the message thread made ('stateSnapshot').
    std::mutex stateLock;
    std::optional<PluginStateData> pendingRestore;
    std::optional<PluginStateData> stateSnapshot;
    JUCE_DECLARE_WEAK_REFERENCEABLE (LirnAudioProcessor)
    juce::WeakReference<LirnAudioProcessor> selfReference { this };

    std::atomic<double> abIntervalRate { 0.0 }; // the rate the A/B interval was computed for
    std::atomic<double> preparedSampleRate { 0.0 };

    LinkReceiver linkReceiver;
    std::unique_ptr<InterInstanceLink> link;

    LoopPlayer loopPlayer;

    // The loaded file's own samples and the rate its loop was converted for. Never touched by
    // the audio thread: the message thread loads, a host's prepare converts again.
    std::mutex loopSourceLock;
    LoopSource loopSource;
    double loopRate = 0.0;

    std::shared_ptr<const float[]> humSample; // shared by the process's instances
    std::uint64_t humLength = 0;

    // A restart asked for by the message thread; the audio thread takes it at its next block, so
    // it never overwrites a restart with the counter of the block it was running.
    std::atomic<std::uint32_t> abRestartRequest { 0 };
    std::atomic<int> abRestartInterval { 0 };
    std::uint32_t abRestartSeen = 0; // audio thread

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LirnAudioProcessor)
};
