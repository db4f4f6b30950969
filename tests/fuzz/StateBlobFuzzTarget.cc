// Feeds any bytes to the state-blob reader: it must reject or accept without undefined
// behaviour, and what it accepts must write back to a blob that reads back the same.
#include "engine/state/StateBlob.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
/** The framework's assertions only log in this build; a damaged blob must not reach one. */
struct AbortOnAssertion : juce::Logger
{
    void logMessage (const juce::String& message) override
    {
        std::fputs ((message + "\n").toRawUTF8(), stderr);
        if (message.startsWith ("JUCE Assertion"))
            std::abort();
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Never destroyed: the framework may still log while the process exits.
    static auto* logger = new AbortOnAssertion();
    juce::Logger::setCurrentLogger (logger);

    if (size > (1u << 20))
        return 0;

    PluginStateData state;
    if (! readPluginState (data, (int) size, state))
        return 0;

    juce::MemoryBlock again;
    writePluginState (state, again);

    PluginStateData reread;
    if (! readPluginState (again.getData(), (int) again.getSize(), reread))
        std::abort();

    const auto format = juce::XmlElement::TextFormat().singleLine();
    if (createStateXml (state)->toString (format) != createStateXml (reread)->toString (format))
        std::abort();

    (void) engineLoadFor (reread);
    return 0;
}
