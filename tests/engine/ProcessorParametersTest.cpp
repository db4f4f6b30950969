/*
 * Checks the processor's parameters and its fixed state through the processor alone, with no host
 * involved. Each test builds a LirnAudioProcessor inside a ScopedPreferencesFolder, so saved
 * preferences never leak between tests. The parameter table below is the single source of expected
 * ids, names and defaults. readBack turns a normalised value into the integer a reader gets back,
 * and most parameter checks go through it.
 */
#include "engine/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using lirntest::ScopedPreferencesFolder;

namespace
{
// One expected parameter. value is the exact normalised default, compared with float equality
// rather than a tolerance.
struct ParameterDefault
{
    const char* id;
    const char* name;
    float value;
};

// Index order is the host's parameter order.
const ParameterDefault parameterDefaults[] {
    { "difficulty", "Difficulty", 4.0f / 9.0f },
    { "schema", "Schema", 2.0f / 9.0f },
    { "channelid", "ChannelID", 1.0f / 9.0f },
    { "numslaves", "NumChannels", 0.0f },
    { "abInterval", "ABInterval", 0.4001f },
    { "filter", "Filter", 0.0f },
    { "option1", "Option1", 0.0f },
    { "option2", "Option2", 0.0f },
    { "option3", "Option3", 0.0f },
    { "option4", "Option4", 0.0f },
    { "option1Value", "Option1Value", 0.0f },
    { "option2Value", "Option2Value", 0.0f },
    { "option3Value", "Option3Value", 0.0f },
    { "option4Value", "Option4Value", 0.0f },
};

// Returns null if the parameter at index is not an AudioParameterFloat. Callers assert non-null
// before they use the result.
juce::AudioParameterFloat* parameterAt (juce::AudioProcessor& p, int index)
{
    return dynamic_cast<juce::AudioParameterFloat*> (p.getParameters()[index]);
}

// The parameter's normalised value, as hosts and the link read it.
float valueOf (juce::AudioProcessorParameter* p)
{
    return p->getValue();
}

// Rounds to the nearest integer. For example, 4/9 at scale 9 gives 4.0, which reads back as 4, and
// 0.4001 at scale 10000 reads back as 4001.
int readBack (float value, double scale)
{
    return static_cast<int> (std::lround (value * scale));
}
} // namespace

TEST (ProcessorParameters, DeclaredInIndexOrderWithExactDefaults)
{
    ScopedPreferencesFolder prefs;
    LirnAudioProcessor processor;

    // The sizes must match first, because the loop indexes the table and the processor's
    // parameters with the same i.
    ASSERT_EQ (processor.getParameters().size(), (int) std::size (parameterDefaults));

    for (int i = 0; i < (int) std::size (parameterDefaults); ++i)
    {
        const auto& expected = parameterDefaults[i];
        auto* p = parameterAt (processor, i);
        ASSERT_NE (p, nullptr) << i;
        EXPECT_EQ (p->getParameterID(), juce::String (expected.id)) << i;
        EXPECT_EQ (p->getName (100), juce::String (expected.name)) << i;
        // Exact equality here shows that the defaults are stored as given. 0.4001 survives at
        // construction, although setting 0.4003 later snaps to 0.40.
        EXPECT_EQ (valueOf (p), expected.value) << expected.id;
        // The call goes through the AudioProcessorParameter base, where getDefaultValue is public.
        EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (p)->getDefaultValue(), expected.value) << expected.id;
    }

    EXPECT_EQ (readBack (valueOf (processor.difficulty), 9), 4);
    EXPECT_EQ (readBack (valueOf (processor.abInterval), 10000), 4001);
}

TEST (ProcessorParameters, NamedPointersMatchTheirIds)
{
    ScopedPreferencesFolder prefs;
    LirnAudioProcessor p;

    // Mirrors the table order. If two named members were assigned the wrong parameter objects, the
    // id check below would catch it.
    const std::pair<juce::AudioParameterFloat*, const char*> pointers[] {
        { p.difficulty, "difficulty" },
        { p.schema, "schema" },
        { p.channelid, "channelid" },
        { p.numslaves, "numslaves" },
        { p.abInterval, "abInterval" },
        { p.filter, "filter" },
        { p.option1, "option1" },
        { p.option2, "option2" },
        { p.option3, "option3" },
        { p.option4, "option4" },
        { p.option1Value, "option1Value" },
        { p.option2Value, "option2Value" },
        { p.option3Value, "option3Value" },
        { p.option4Value, "option4Value" },
    };

    for (const auto& [param, id] : pointers)
    {
        ASSERT_NE (param, nullptr) << id;
        EXPECT_EQ (param->getParameterID(), juce::String (id));
    }
}

// Every case reuses option2Value. Each set replaces the previous value, so no case depends on the
// one before it.
TEST (ProcessorParameters, SetValuesSnapToHundredthsAndClamp)
{
    struct Case
    {
        const char* what;
        float set;
        double scale;
        int expected;
    };

    // Values are snapped to the 0.01 grid before scaling. 0.4003 and 0.4005 both become 0.40,
    // giving 4000. 0.0025 becomes 0.00, giving 0. 0.016 becomes 0.02, giving 2000. Out-of-range
    // values clamp first: 1.5 becomes 1, times 9 gives 9.
    const Case cases[] {
        { "A/B code 4003 loses its last digit", 0.4003f, 10000, 4000 },
        { "A/B code 4005 loses its last digit", 0.4005f, 10000, 4000 },
        { "option value 250 is lost", 250.0f / 100000.0f, 100000, 0 },
        { "option value 1000 survives", 1000.0f / 100000.0f, 100000, 1000 },
        { "option value 1600 rounds to 2000", 1600.0f / 100000.0f, 100000, 2000 },
        { "above range clamps to 1", 1.5f, 9, 9 },
        { "below range clamps to 0", -0.2f, 9, 0 },
    };

    ScopedPreferencesFolder prefs;
    LirnAudioProcessor processor;

    for (const auto& c : cases)
    {
        processor.option2Value->setValueNotifyingHost (c.set);
        EXPECT_EQ (readBack (valueOf (processor.option2Value), c.scale), c.expected) << c.what;
    }
}

// Snapping moves a value by at most 0.005. Times 9 that is 0.045, and times 16 it is 0.08, both
// below 0.5. lround therefore always recovers n. For example, 1/9 snaps to 0.11, and 0.99 rounds
// to 1.
TEST (ProcessorParameters, NinthsAndSixteenthsSurviveSnapping)
{
    ScopedPreferencesFolder prefs;
    LirnAudioProcessor processor;

    for (int n = 0; n <= 9; ++n)
    {
        processor.channelid->setValueNotifyingHost ((float) n / 9.0f);
        EXPECT_EQ (readBack (valueOf (processor.channelid), 9), n);
    }

    for (int n = 0; n <= 16; ++n)
    {
        processor.filter->setValueNotifyingHost ((float) n / 16.0f);
        EXPECT_EQ (readBack (valueOf (processor.filter), 16), n);
    }
}

TEST (ProcessorParameters, StandaloneStartsAsEasyMaster)
{
    ScopedPreferencesFolder prefs;

    // The wrapper type is static state read by the next constructed processor. It is reset
    // straight after, so the plugin below and later tests construct with the undefined type.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    LirnAudioProcessor standalone;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    EXPECT_EQ (valueOf (standalone.difficulty), 1.0f / 9.0f);
    // 1.0 is the top of the ChannelID range and reads back as 9 ninths. The plug-in's default is
    // 1/9.
    EXPECT_EQ (valueOf (standalone.channelid), 1.0f);
    EXPECT_EQ (valueOf (standalone.schema), 2.0f / 9.0f);
    EXPECT_EQ (valueOf (standalone.abInterval), 0.4001f);

    LirnAudioProcessor plugin;
    EXPECT_EQ (valueOf (plugin.difficulty), 4.0f / 9.0f);
    EXPECT_EQ (valueOf (plugin.channelid), 1.0f / 9.0f);
}

// The processor here is constructed but never prepared. These are the values it holds before
// prepareToPlay or any loop load.
TEST (ProcessorParameters, FreshInstanceStartsDryWithSwitchingOff)
{
    ScopedPreferencesFolder prefs;
    LirnAudioProcessor p;

    EXPECT_EQ (p.activeEffect.load(), 0);
    EXPECT_EQ (p.abMode.load(), 4001);
    EXPECT_EQ (p.abIntervalSamples.load(), 0);
    EXPECT_EQ (p.debugLevel.load(), 9000);
    EXPECT_FALSE (p.abPhase.load());
    EXPECT_FALSE (p.noiseOn.load());
    EXPECT_FALSE (p.resourcePlaying.load());
    EXPECT_FALSE (p.isMaster);
    EXPECT_TRUE (p.applyStateOnLoad);
    EXPECT_EQ (p.MasterDiff, 1);
    EXPECT_EQ (p.uiWidth, 452);
    EXPECT_EQ (p.uiHeight, 62);
    // The left and right engines carry distinct ids, 1 and 2.
    EXPECT_EQ (p.leftFilter->engineId, 1);
    EXPECT_EQ (p.rightFilter->engineId, 2);
    EXPECT_EQ (p.getLoopLength(), 0u);

    // Every entry starts enabled, with the value 1, in both arrays.
    for (auto enabled : p.ChannelEnabled)
        EXPECT_EQ (enabled, 1);

    for (auto enabled : p.QuestionEnabled)
        EXPECT_EQ (enabled, 1);
}

TEST (ProcessorFixedAnswers, AnswersTheHostAsAnEffectWithoutMidi)
{
    ScopedPreferencesFolder prefs;
    LirnAudioProcessor p;

    EXPECT_EQ (p.getName(), juce::String ("LIRN"));
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.supportsDoublePrecisionProcessing());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (p.hasEditor());
    // Two channels each way with no layout set, which is the default bus configuration.
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
}

// Each layout has one input bus and one output bus. Only equal mono or equal stereo pairs are
// accepted, and a disabled bus with zero channels is rejected.
TEST (ProcessorBuses, AcceptsOnlyMatchingMonoOrStereo)
{
    using Set = juce::AudioChannelSet;

    struct Case
    {
        const char* what;
        Set in, out;
        bool accepted;
    };

    const Case cases[] {
        { "mono to mono", Set::mono(), Set::mono(), true },
        { "stereo to stereo", Set::stereo(), Set::stereo(), true },
        { "mono to stereo", Set::mono(), Set::stereo(), false },
        { "stereo to mono", Set::stereo(), Set::mono(), false },
        { "three channels", Set::createLCR(), Set::createLCR(), false },
        { "no channels", Set::disabled(), Set::disabled(), false },
    };

    ScopedPreferencesFolder prefs;
    LirnAudioProcessor p;

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.accepted) << c.what;
    }
}

// The count rises with each createEditor call and does not fall when an editor is destroyed.
TEST (ProcessorEditor, EditorsAreNumberedInOrderOfCreation)
{
    ScopedPreferencesFolder prefs;
    LirnAudioProcessor p;

    std::unique_ptr<juce::AudioProcessorEditor> first (p.createEditor());
    EXPECT_EQ (p.editorCount, 1);
    // The first editor is gone before the second is made, yet the count still reaches 2. So it
    // numbers creations, not live editors.
    first.reset();

    std::unique_ptr<juce::AudioProcessorEditor> second (p.createEditor());
    EXPECT_NE (second, nullptr);
    EXPECT_EQ (p.editorCount, 2);
}

TEST (ProcessorTrack, KeepsTheReportedTrackNameAndColour)
{
    ScopedPreferencesFolder prefs;
    LirnAudioProcessor p;

    juce::AudioProcessor::TrackProperties props;
    props.name = "Drums";
    props.colour = juce::Colour (0xff112233);
    // The stored colour is compared as its packed ARGB value, 0xff112233.
    p.updateTrackProperties (props);

    EXPECT_EQ (p.hostTrackName, juce::String ("Drums"));
    EXPECT_EQ ((juce::uint32) p.hostTrackColour, 0xff112233u);
}
