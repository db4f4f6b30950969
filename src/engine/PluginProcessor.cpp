#include "engine/PluginProcessor.h"

#include "engine/state/Preferences.h"

#include <ctime>

namespace
{
/** A host parameter that reports its value as stored. JUCE 7 snaps on every read, which would
    turn the default A/B code 0.4001 into 0.40 and 4/9 into 0.44; values set later are snapped to
    the 0.01 step when they are set, as before.
*/
class StoredValueParameter final : public juce::AudioParameterFloat
{
public:
    StoredValueParameter (const char* id, const char* name, float defaultValue)
        : AudioParameterFloat (juce::ParameterID { id, 1 }, name, juce::NormalisableRange<float> (0.0f, 1.0f, 0.01f), defaultValue)
        , exactDefault (defaultValue)
    {
    }

private:
    float getValue() const override { return getNormalisableRange().convertTo0to1 (get()); }
    float getDefaultValue() const override { return getNormalisableRange().convertTo0to1 (exactDefault); }

    const float exactDefault;
};

} // namespace

LirnAudioProcessor::LirnAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    addParameters();

    activeEffect = 0;
    abMode = ABModeCode::off;
    abIntervalSamples = 0;
    debugLevel = 9000;
    abPhase = false;
    noiseOn = false;

    leftFilter = std::make_unique<MirovaneFilter> (1, 44100.0);
    rightFilter = std::make_unique<MirovaneFilter> (2, 44100.0);

    // Each generator owns its random state, so one seed for both would make the two noise
    // channels identical and stereo noise would collapse to the centre.
    leftPink = std::make_unique<Pink>();
    rightPink = std::make_unique<Pink> (static_cast<unsigned int> (std::time (nullptr)) + 1u);

    preferencesFile = LirnPreferences::open (preferenceDefaults);
    syncDSPToPrefs();

    hostIntegration = createHostIntegration (*this);

    link = std::make_unique<InterInstanceLink> (static_cast<LinkHost&> (*this));
    link->startListening();
    startTimer (link->settings.connectPeriodMs);
}

LirnAudioProcessor::~LirnAudioProcessor()
{
    stopTimer();

    // The link goes first, so no connection calls back into a processor being taken apart.
    link.reset();

    // The engines keep a plain pointer into the hum table, so they go first.
    leftFilter.reset();
    rightFilter.reset();
    humSample.reset();
    leftPink.reset();
    rightPink.reset();
    preferencesFile.reset();
}

void LirnAudioProcessor::addParameters()
{
    // The standalone program is the master, and starts at Easy.
    const auto standalone = wrapperType == wrapperType_Standalone;

    auto add = [this] (const char* id, const char* name, float defaultValue)
    {
        auto* p = new StoredValueParameter (id, name, defaultValue);
        addParameter (p);
        return p;
    };

    for (int i = 0; i < LirnParameter::count; ++i)
    {
        const auto& row = LirnParameter::row (static_cast<LirnParameter::Index> (i));
        parameterList[(size_t) i] = add (row.id, row.name, standalone ? row.standaloneDefault : row.defaultValue);
    }

    using P = LirnParameter::Index;
    difficulty = parameterAt (P::difficulty);
    schema = parameterAt (P::schema);
    channelid = parameterAt (P::channelid);
    numslaves = parameterAt (P::numslaves);
    abInterval = parameterAt (P::abInterval);
    filter = parameterAt (P::filter);
    option1 = parameterAt (P::option1);
    option2 = parameterAt (P::option2);
    option3 = parameterAt (P::option3);
    option4 = parameterAt (P::option4);
    option1Value = parameterAt (P::option1Value);
    option2Value = parameterAt (P::option2Value);
    option3Value = parameterAt (P::option3Value);
    option4Value = parameterAt (P::option4Value);
}

float LirnAudioProcessor::getParameterValue (LirnParameter::Index index) const noexcept
{
    // The float parameter keeps its own getValue private.
    return static_cast<const juce::AudioProcessorParameter*> (parameterAt (index))->getValue();
}

void LirnAudioProcessor::setParameterNotifying (LirnParameter::Index index, float value)
{
    auto* base = static_cast<juce::AudioProcessorParameter*> (parameterAt (index));
    base->setValue (value);
    base->sendValueChangedMessageToListeners (base->getValue());
}

int LirnAudioProcessor::getABModeCode() const noexcept
{
    const int mode = abMode.load();
    if (LirnParameter::agreesWith (LirnParameter::abInterval, mode, getParameterValue (LirnParameter::abInterval)))
        return mode;
    return getParameterCode (LirnParameter::abInterval);
}

void LirnAudioProcessor::syncDSPToPrefs()
{
    if (preferencesFile == nullptr)
        return;

    LirnPreferences::applyToEngine (*preferencesFile, *leftFilter);
    LirnPreferences::applyToEngine (*preferencesFile, *rightFilter);
}

//==============================================================================
const juce::String LirnAudioProcessor::getName() const { return "LIRN"; }

bool LirnAudioProcessor::hasActiveEditor()
{
    // getActiveEditor holds the framework's editor lock only while it reads the pointer.
    return getActiveEditor() != nullptr;
}

//==============================================================================
bool LirnAudioProcessor::supportsDoublePrecisionProcessing() const { return false; }
double LirnAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool LirnAudioProcessor::acceptsMidi() const { return false; }
bool LirnAudioProcessor::producesMidi() const { return false; }
void LirnAudioProcessor::reset() {}

juce::AudioProcessorEditor* LirnAudioProcessor::createEditor()
{
    ++editorCount;
    return createLirnEditor (*this, editorCount);
}

void LirnAudioProcessor::setIHostApplication (Steinberg::FUnknown* host)
{
    if (hostIntegration != nullptr)
        hostIntegration->setHostContext (host);
}

bool LirnAudioProcessor::hasEditor() const { return true; }

void LirnAudioProcessor::updateTrackProperties (const TrackProperties& properties)
{
    hostTrackName = properties.name;
    hostTrackColour = static_cast<int> (properties.colour.getARGB());
}

bool LirnAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    return in == out && (out.size() == 1 || out.size() == 2);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new LirnAudioProcessor();
}
