#pragma once

#include "engine/state/QuizState.h"

#include <juce_core/juce_core.h>

#include <optional>

class MirovaneFilter;

/** The stored values (0 to 1) of the parameters that the blob carries. The defaults are the
    reader's, for attributes that a blob lacks.
*/
struct StateParameters
{
    float channelid = 1.0f / 9.0f;
    float numslaves = 0.0f;
    float difficulty = 1.0f / 9.0f;
    float schema = 2.0f / 9.0f;
    float abInterval = 0.4001f;
    float filter = 0.0f;
    float option[4] {};      // option1 .. option4
    float optionValue[4] {}; // option1Value .. option4Value
};

/** Values that the parameters cannot hold (their 0.01 step turns every A/B code into 4000,
    keeps option values only in steps of 1000 and cannot hold option code 34). Saved as extra
    attributes that a reader may skip; absent ones fall back to the parameters.
*/
struct ExactEngineValues
{
    std::optional<int> abMode;
    std::optional<int> optionCode[4];
    std::optional<float> optionValue[4];
};

/** Everything one state blob holds. */
struct PluginStateData
{
    QuizState quiz;
    StateParameters parameters;
    ExactEngineValues exact;
};

/** The element as written, attributes in their fixed order (exact values last). */
std::unique_ptr<juce::XmlElement> createStateXml (const PluginStateData& state);

/** Replaces dest's content with the blob: "VC2!", the text length, the XML text, a zero byte. */
void writePluginState (const PluginStateData& state, juce::MemoryBlock& dest);

/** Reads a blob into state. Returns false, leaving state untouched, for anything that is not a
    well-formed blob of a "LIRNPLUGINSETTINGS" element (name matched ignoring case).

    On success every field is set from its attribute or to the attribute's default, except the
    stored choices that the exercise table does not restore: the effect exercise's scheme
    becomes 1001 and the channel exercise's pair keeps what state had. A scheme or option
    id beyond its block of a thousand ids (schemes 1000 to 1999, second options 2000 to 2999,
    ...) reads as the nearer end of that block. Parameter values
    are clamped to 0 to 1; one that is not a finite number takes its default. Exact values are
    set when their attribute is present and valid and cleared otherwise.
*/
bool readPluginState (const void* data, int sizeInBytes, PluginStateData& state);

/** What the first restore after construction loads into both engines and the A/B switching. */
struct StateEngineLoad
{
    int optionCode[4] {};
    float optionValue[4] {};
    int filterType = 0;
    int difficulty = 0;
    int abMode = 4001;
};

/** The engine load of a restored state: the exact values where the blob had them, else the
    parameters' values scaled back (codes x 16, values x 100000, A/B x 10000, rounded); an A/B
    code that is no mode becomes 4001 (off).
*/
StateEngineLoad engineLoadFor (const PluginStateData& state);

/** Options 1 to 4 (option 1 also as the value a solo restores), then type and difficulty. */
void loadEngine (MirovaneFilter& engine, const StateEngineLoad& load);
