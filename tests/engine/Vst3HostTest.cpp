#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <cmath>
#include <functional>

#ifndef LIRN_VST3_BINARY_DIR
    #error "The build passes the VST3 bundle's binary folder as LIRN_VST3_BINARY_DIR"
#endif

namespace
{
juce::File bundle()
{
    // <bundle>/Contents/<arch>-linux holds the module.
    return juce::File (LIRN_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();
}

std::unique_ptr<juce::AudioPluginInstance> instantiate (double rate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle().getFullPathName());

    if (types.isEmpty())
    {
        ADD_FAILURE() << "no plug-in found in " << bundle().getFullPathName();
        return {};
    }

    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], rate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

float testSignal (int channel, long index, double rate)
{
    const auto frequency = channel == 0 ? 440.0 : 1250.0;
    return (float) (0.4 * std::sin (juce::MathConstants<double>::twoPi * frequency * (double) index / rate));
}

/** Runs a few blocks of a known signal through the plug-in and checks it comes back dry. */
void expectDryPassThrough (juce::AudioPluginInstance& plugin, double rate, int blockSize)
{
    plugin.setPlayConfigDetails (2, 2, rate, blockSize);
    plugin.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    long index = 0;

    for (int block = 0; block < 8; ++block, index += blockSize)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, testSignal (ch, index + i, rate));

        plugin.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_NEAR (buffer.getSample (ch, i), testSignal (ch, index + i, rate), 1e-6f)
                    << rate << " Hz, block " << blockSize << ", channel " << ch << ", sample " << index + i;
    }

    plugin.releaseResources();
}
} // namespace

TEST (Vst3Host, LoadsWithItsParametersAndPassesAudioAtEveryRateAndBlockSize)
{
    const char* names[] { "Difficulty", "Schema", "ChannelID", "NumChannels", "ABInterval", "Filter", "Option1", "Option2", "Option3", "Option4", "Option1Value", "Option2Value", "Option3Value", "Option4Value" };

    for (double rate : { 44100.0, 48000.0 })
    {
        for (int blockSize : { 32, 512, 1024 })
        {
            auto plugin = instantiate (rate, blockSize);
            ASSERT_NE (plugin, nullptr);

            EXPECT_EQ (plugin->getMainBusNumInputChannels(), 2);
            EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 2);

            const auto& params = plugin->getParameters();
            ASSERT_GE (params.size(), 14);
            for (int i = 0; i < 14; ++i)
                EXPECT_EQ (params[i]->getName (64), juce::String (names[i])) << i;

            EXPECT_NEAR (params[0]->getValue(), 4.0f / 9.0f, 1e-6f);
            EXPECT_NEAR (params[4]->getValue(), 0.4001f, 1e-6f);

            expectDryPassThrough (*plugin, rate, blockSize);
        }
    }
}

TEST (Vst3Host, StateSavedByOneInstanceRestoresIntoAnother)
{
    auto first = instantiate (48000.0, 256);
    ASSERT_NE (first, nullptr);
    expectDryPassThrough (*first, 48000.0, 256);

    // Settings a quiz set-up would have: exercise 5, channel 3, two slaves, hard.
    const float chosen[][2] = { { 1, 5.0f / 9.0f }, { 2, 3.0f / 9.0f }, { 3, 2.0f / 9.0f }, { 0, 3.0f / 9.0f } };
    for (const auto& [index, value] : chosen)
        first->getParameters()[(int) index]->setValueNotifyingHost (value);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    EXPECT_GT (state.getSize(), 0u);

    auto second = instantiate (44100.0, 128);
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());

    for (const auto& [index, value] : chosen)
        EXPECT_NEAR (second->getParameters()[(int) index]->getValue(), value, 0.006f) << "parameter " << index;

    expectDryPassThrough (*second, 44100.0, 128);
}

namespace
{
/** The plug-in's VST3 component, as a host holds it. */
struct ComponentOf final : public juce::ExtensionsVisitor
{
    void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
    Steinberg::FUnknown* component = nullptr;
};

juce::String fromString128 (const Steinberg::Vst::String128 text)
{
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
}
} // namespace

// The forty presets are offered only through the VST2 program interface. Under VST3 the
// processor has one program, and a host reading the plug-in's unit information sees one program
// list holding that one program, named after the first preset.
TEST (Vst3Host, AHostSeesOneProgramNamedAfterTheFirstPreset)
{
    auto plugin = instantiate (48000.0, 256);
    ASSERT_NE (plugin, nullptr);

    ComponentOf visitor;
    plugin->getExtensions (visitor);
    ASSERT_NE (visitor.component, nullptr);

    Steinberg::Vst::IUnitInfo* units = nullptr;
    ASSERT_EQ (visitor.component->queryInterface (Steinberg::Vst::IUnitInfo::iid, reinterpret_cast<void**> (&units)), Steinberg::kResultOk);
    ASSERT_NE (units, nullptr);

    ASSERT_EQ (units->getProgramListCount(), 1);
    Steinberg::Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), Steinberg::kResultOk);
    EXPECT_EQ (list.programCount, 1);

    Steinberg::Vst::String128 name {};
    ASSERT_EQ (units->getProgramName (list.id, 0, name), Steinberg::kResultOk);
    EXPECT_EQ (fromString128 (name), juce::String ("Core 1"));

    units->release();
}

// The quiz window opens in a host as it does in the standalone program.
TEST (Vst3Host, TheEditorOpensAtItsSize)
{
    auto plugin = instantiate (48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 452);
    EXPECT_EQ (editor->getHeight(), 590);

    plugin->editorBeingDeleted (editor.get());
    editor.reset();
}

namespace
{
/** The plug-in's own state inside what the framework's VST3 hosting saves (its component's
    state, in Base64).
*/
std::unique_ptr<juce::XmlElement> pluginStateOf (const juce::MemoryBlock& hosted)
{
    const auto outer = juce::AudioProcessor::getXmlFromBinary (hosted.getData(), (int) hosted.getSize());
    if (outer == nullptr || outer->getChildByName ("IComponent") == nullptr)
        return {};

    juce::MemoryBlock component;
    if (! component.fromBase64Encoding (outer->getChildByName ("IComponent")->getAllSubText()))
        return {};

    return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
}

/** A plug-in state as a host keeps it for the framework's VST3 hosting. */
juce::MemoryBlock hostedState (const juce::XmlElement& pluginState)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (pluginState, block);

    juce::XmlElement hosted ("VST3PluginState");
    hosted.createNewChildElement ("IComponent")->addTextElement (block.toBase64Encoding());
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (hosted, blob);
    return blob;
}
} // namespace

// A value the host sets after the last question is the one in force after a save and a
// restore; the exact values saved beside the parameters count only while they agree.
TEST (Vst3Host, AHostsLatestParameterValueWinsOverTheSavedExactValue)
{
    // A state as a question left it: option 1 holds code 2 with the value 64 (the parameters
    // keep 2/16 and 64/100000 on their 0.01 grid), and the exact values beside them.
    juce::XmlElement question ("LIRNPLUGINSETTINGS");
    question.setAttribute ("ChannelID", 3.0 / 9.0);
    question.setAttribute ("Option1", 0.13);
    question.setAttribute ("Option1Val", 0.0);
    question.setAttribute ("ExactOption1Code", 2);
    question.setAttribute ("ExactOption1Value", 64.0);
    const auto blob = hostedState (question);

    const auto savedExactCode = [] (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        const auto xml = pluginStateOf (state);
        return xml == nullptr ? -2 : xml->getIntAttribute ("ExactOption1Code", -1);
    };

    // A restore has reached the message thread once a save carries the A/B code it loaded: a
    // save while the restore is still on its way writes the state as it was given.
    const auto restoreTaken = [] (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        const auto xml = pluginStateOf (state);
        return xml != nullptr && xml->hasAttribute ("ExactABMode");
    };

    // The plug-in's message thread takes the restore when it runs: late on a loaded machine.
    const auto waitFor = [] (const std::function<bool()>& condition)
    {
        const auto end = juce::Time::getMillisecondCounter() + 60000;
        while (! condition() && juce::Time::getMillisecondCounter() < end)
            juce::Thread::sleep (5);
        return condition();
    };

    auto first = instantiate (48000.0, 256);
    ASSERT_NE (first, nullptr);
    first->setStateInformation (blob.getData(), (int) blob.getSize());
    ASSERT_TRUE (waitFor ([&]
                          { return restoreTaken (*first) && savedExactCode (*first) == 2; }))
        << savedExactCode (*first);

    // The host moves Option1 to code 5.
    first->getParameters()[6]->setValueNotifyingHost (5.0f / 16.0f);
    juce::MemoryBlock saved;
    first->getStateInformation (saved);

    auto second = instantiate (44100.0, 128);
    ASSERT_NE (second, nullptr);
    second->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_NEAR (second->getParameters()[6]->getValue(), 0.31f, 0.006f);

    // Its engines run the host's code 5: the question's exact code 2 no longer agrees with the
    // parameter. Once its message thread (the plug-in's own, before a window opens) has taken
    // the restore, it saves the state it was given, nothing added or changed: the host's code
    // in Option1 and the exact code beside it, as a host that compares states expects.
    EXPECT_TRUE (waitFor ([&]
                          { return restoreTaken (*second) && savedExactCode (*second) == 2; }))
        << savedExactCode (*second);

    juce::MemoryBlock again;
    second->getStateInformation (again);
    const auto xml = pluginStateOf (again);
    ASSERT_NE (xml, nullptr);
    EXPECT_NEAR (xml->getDoubleAttribute ("Option1"), 0.31, 1e-6);
    const auto savedXml = pluginStateOf (saved);
    ASSERT_NE (savedXml, nullptr);
    EXPECT_TRUE (xml->isEquivalentTo (savedXml.get(), false)) << xml->toString() << "\n"
                                                              << savedXml->toString();

    // Unchanged since the question, the exact values survive.
    auto third = instantiate (48000.0, 256);
    ASSERT_NE (third, nullptr);
    third->setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_TRUE (waitFor ([&]
                          { return savedExactCode (*third) == 2; }))
        << savedExactCode (*third);
}

// A quiz between two hosted instances, each in its own plug-in copy as a DAW would load them:
// the master's window draws a question whenever its state is restored, and the instance on
// channel 1 takes it over the real link (its option 1 then holds the difficulty-table code 34).
TEST (Vst3Host, TwoHostedInstancesRunAQuestionOverTheLink)
{
    auto slave = instantiate (48000.0, 256);
    ASSERT_NE (slave, nullptr);

    // Read before the master exists: once it does, its question may arrive at any moment.
    auto* option1 = slave->getParameters()[6];
    ASSERT_EQ (option1->getValue(), 0.0f);

    auto master = instantiate (48000.0, 256);
    ASSERT_NE (master, nullptr);

    juce::XmlElement masterState ("LIRNPLUGINSETTINGS");
    masterState.setAttribute ("ChannelID", 1.0);
    masterState.setAttribute ("Slaves", 1.0 / 9.0);
    masterState.setAttribute ("Difficulty", 1.0 / 9.0);
    masterState.setAttribute ("ExerciseSchema", 2.0 / 9.0);
    const auto blob = hostedState (masterState);
    master->setStateInformation (blob.getData(), (int) blob.getSize());

    std::unique_ptr<juce::AudioProcessorEditor> window (master->createEditorIfNeeded());
    ASSERT_NE (window, nullptr);

    // The master reaches the slave within a connect tick or two (later on a loaded machine);
    // every restore draws again.
    bool reached = false;
    const auto end = juce::Time::getMillisecondCounter() + 60000;
    while (! reached && juce::Time::getMillisecondCounter() < end)
    {
        master->setStateInformation (blob.getData(), (int) blob.getSize());
        for (int i = 0; i < 50 && ! reached; ++i)
        {
            juce::Thread::sleep (10);
            reached = option1->getValue() == 1.0f;
        }
    }

    EXPECT_TRUE (reached);
    EXPECT_NEAR (slave->getParameters()[2]->getValue(), 1.0f / 9.0f, 1e-6f); // still channel 1

    master->editorBeingDeleted (window.get());
    window.reset();
}
