// The floor a Lirn window and a Lirn instance are measured against: a JUCE plug-in that does
// nothing, built as Lirn is (standalone program and VST3, the same module settings). Its two
// parameters stand for a plug-in's usual few; its editor is an empty component of the quiz
// window's size.

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
class FloorEditor final : public juce::AudioProcessorEditor
{
public:
    explicit FloorEditor (juce::AudioProcessor& processor)
        : AudioProcessorEditor (processor)
    {
        setSize (452, 590);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

class FloorProcessor final : public juce::AudioProcessor
{
public:
    FloorProcessor()
        : AudioProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
        addParameter (new juce::AudioParameterFloat ({ "level", 1 }, "Level", 0.0f, 1.0f, 1.0f));
        addParameter (new juce::AudioParameterBool ({ "bypass", 1 }, "Bypass", false));
    }

    const juce::String getName() const override { return JucePlugin_Name; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return new FloorEditor (*this); }
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new FloorProcessor(); }
