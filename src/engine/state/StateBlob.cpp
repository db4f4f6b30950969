#include "engine/state/StateBlob.h"

#include "common/LeadingInteger.h"
#include "common/Utf8.h"
#include "engine/ABSwitching.h"
#include "engine/ParameterTable.h"
#include "engine/dsp/MirovaneFilter.h"
#include "engine/dsp/OptionBounds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace
{
const char* const elementName = "LIRNPLUGINSETTINGS";
constexpr juce::uint32 blobMagic = 0x21324356; // "VC2!"

const char* const exactABModeName = "ExactABMode";
const char* const exactCodeNames[4] = { "ExactOption1Code", "ExactOption2Code", "ExactOption3Code", "ExactOption4Code" };
const char* const exactValueNames[4] = { "ExactOption1Value", "ExactOption2Value", "ExactOption3Value", "ExactOption4Value" };

/** One integer attribute: its name and where it lives. */
struct IntAttribute
{
    juce::String name;
    int QuizState::*field;
    int fallback;
};

/** The array attributes: ChannelEnabled1 .. 8 and the like. */
struct ArrayAttribute
{
    const char* prefix;
    int count;
    int* (*field) (QuizState&);
};

// In writing order; the arrays sit between Questions and the exercise blocks.
const IntAttribute headAttributes[] = {
    { "uiWidth", &QuizState::uiWidth, 452 },
    { "uiHeight", &QuizState::uiHeight, 62 },
    { "Cookie", &QuizState::Cookie, 0 },
    { "Attempts", &QuizState::Attempts, 0 },
    { "CorrectResponses", &QuizState::CorrectResponses, 0 },
    { "TabSelected", &QuizState::TabSelected, 0 },
    { "MasterDiff", &QuizState::MasterDiff, 1 },
    { "Questions", &QuizState::Questions, 10 },
};

const ArrayAttribute arrayAttributes[] = {
    { "ChannelEnabled", 8, [] (QuizState& q)
      { return q.ChannelEnabled; } },
    { "QuestionEnabled", 16, [] (QuizState& q)
      { return q.QuestionEnabled; } },
    { "QuestionInUse", 16, [] (QuizState& q)
      { return q.QuestionInUse; } },
};

/** One stored choice of an exercise: its saved key ("gainScheme", "eqOption3", ...), which of
    the choices it holds and the id it defaults to.
*/
struct ChoiceAttribute
{
    juce::String name;
    int exercise;
    int choice; // 0 the scheme, 1 to 3 options 2 to 4
    int fallback;
    lirn::ChoicesRestore restore;
};

/** The exercises' stored choices in writing order, as the exercise table names them. */
std::vector<ChoiceAttribute> makeChoiceAttributes()
{
    static const char* const suffixes[] = { "Scheme", "Option2", "Option3", "Option4" };
    const lirn::ExerciseChoices defaults;

    std::vector<ChoiceAttribute> attributes;
    for (const int exercise : lirn::getStoredChoicesOrder())
    {
        const auto& row = lirn::getExercise (exercise);
        for (int k = 0; k < row.storedChoices && k < 4; ++k)
            attributes.push_back ({ juce::String (row.storedName) + suffixes[k], exercise, k, defaults[k], row.restore });
    }
    return attributes;
}

const std::vector<ChoiceAttribute>& choiceAttributes()
{
    static const auto attributes = makeChoiceAttributes();
    return attributes;
}

/** One parameter attribute. */
struct ParameterAttribute
{
    juce::String name;
    float* (*field) (StateParameters&);
    float fallback;
};

const ParameterAttribute parameterAttributes[] = {
    { "ChannelID", [] (StateParameters& p)
      { return &p.channelid; },
      1.0f / 9.0f },
    { "Slaves", [] (StateParameters& p)
      { return &p.numslaves; },
      0.0f },
    { "Difficulty", [] (StateParameters& p)
      { return &p.difficulty; },
      1.0f / 9.0f },
    { "ExerciseSchema", [] (StateParameters& p)
      { return &p.schema; },
      2.0f / 9.0f },
    { "ABInterval", [] (StateParameters& p)
      { return &p.abInterval; },
      0.4001f },
    { "FilterType", [] (StateParameters& p)
      { return &p.filter; },
      0.0f },
    { "Option1", [] (StateParameters& p)
      { return &p.option[0]; },
      0.0f },
    { "Option2", [] (StateParameters& p)
      { return &p.option[1]; },
      0.0f },
    { "Option3", [] (StateParameters& p)
      { return &p.option[2]; },
      0.0f },
    { "Option4", [] (StateParameters& p)
      { return &p.option[3]; },
      0.0f },
    { "Option1Val", [] (StateParameters& p)
      { return &p.optionValue[0]; },
      0.0f },
    { "Option2Val", [] (StateParameters& p)
      { return &p.optionValue[1]; },
      0.0f },
    { "Option3Val", [] (StateParameters& p)
      { return &p.optionValue[2]; },
      0.0f },
    { "Option4Val", [] (StateParameters& p)
      { return &p.optionValue[3]; },
      0.0f },
};

std::optional<int> intAttribute (const juce::XmlElement& xml, const juce::String& name)
{
    if (! xml.hasAttribute (name))
        return std::nullopt;
    return readLeadingInteger (xml.getStringAttribute (name).toStdString());
}

/** A number attribute; absent, or not a finite number, counts as missing. */
std::optional<double> doubleAttribute (const juce::XmlElement& xml, const juce::String& name)
{
    if (! xml.hasAttribute (name))
        return std::nullopt;

    const double v = xml.getStringAttribute (name).getDoubleValue();
    if (! std::isfinite (v))
        return std::nullopt;
    return v;
}

/** A strict reader of the one shape a state text has: an optional XML declaration, then one
    element with quoted attributes, empty or closed at once, and nothing after it.

    Checked before the framework parses the text, because the framework's parser is more
    lenient than its own element class: it reads names that the element then stops at an
    assertion on, follows nesting as deep as the text goes (running out of stack), and asserts
    on foreign encodings. No blob that the writer makes is refused.
*/
class StateTextShape
{
public:
    StateTextShape (const char* text, int numBytes)
        : p (text)
        , end (text + numBytes)
    {
    }

    bool isPlain()
    {
        skipSpace();
        if (startsWith ("<?") && ! declaration())
            return false;

        skipSpace();
        if (! take ('<'))
            return false;

        const char* const nameStart = p;
        if (! name())
            return false;
        const std::string elementName (nameStart, p);

        for (;;)
        {
            const bool spaced = skipSpace();
            if (startsWith ("/>"))
            {
                p += 2;
                break;
            }

            if (take ('>'))
            {
                skipSpace();
                if (! take ('<') || ! take ('/') || ! startsWith (elementName.c_str()))
                    return false;
                p += elementName.size();
                skipSpace();
                if (! take ('>'))
                    return false;
                break;
            }

            if (! spaced || ! name())
                return false;

            skipSpace();
            if (! take ('='))
                return false;
            skipSpace();
            if (! quoted())
                return false;
        }

        skipSpace();
        return p == end;
    }

private:
    const char* p;
    const char* const end;

    static bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool isNameStart (char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'; }
    static bool isNameBody (char c) { return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

    bool skipSpace()
    {
        const char* const start = p;
        while (p < end && isSpace (*p))
            ++p;
        return p != start;
    }

    bool startsWith (const char* s) const
    {
        const auto n = std::strlen (s);
        return (size_t) (end - p) >= n && std::memcmp (p, s, n) == 0;
    }

    bool take (char c)
    {
        if (p < end && *p == c)
        {
            ++p;
            return true;
        }
        return false;
    }

    bool name()
    {
        if (p == end || ! isNameStart (*p))
            return false;
        while (p < end && isNameBody (*p))
            ++p;
        return true;
    }

    bool quoted()
    {
        if (p == end || (*p != '"' && *p != '\''))
            return false;

        const char quote = *p++;
        for (; p < end; ++p)
        {
            if (*p == quote)
            {
                ++p;
                return true;
            }

            // Numbers need no markup: neither '<' nor entity references belong in a value.
            if (*p == '<' || *p == '&')
                return false;
        }
        return false;
    }

    /** "<?xml ... ?>", naming a UTF encoding if any (the text is UTF-8 by construction). */
    bool declaration()
    {
        if (! startsWith ("<?xml"))
            return false;

        const char* const start = p;
        for (; p + 1 < end; ++p)
        {
            if (p[0] == '?' && p[1] == '>')
            {
                const std::string_view text (start, (size_t) (p - start));
                p += 2;
                const auto encoding = encodingNamedIn (text);
                return encoding.empty() || startsWithIgnoringCase (encoding, "utf-");
            }
        }
        return false;
    }

    /** The value of a declaration's encoding, read as leniently as the framework reads it: the
        text between the first quote after the first "=" after "encoding" (in any case) and the
        next quote, or the end; blanks trimmed; empty when any of them is missing. Byte by byte,
        as every character that matters here is ASCII.
    */
    static std::string_view encodingNamedIn (std::string_view text)
    {
        const auto after = [] (std::string_view t, size_t at, size_t length)
        { return at == std::string_view::npos ? std::string_view() : t.substr (at + length); };

        auto rest = after (text, findIgnoringCase (text, "encoding"), 8);
        rest = after (rest, rest.find ('='), 1);
        rest = after (rest, rest.find ('"'), 1);
        rest = rest.substr (0, rest.find ('"'));

        const auto isBlank = [] (char c)
        { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
        while (! rest.empty() && isBlank (rest.front()))
            rest.remove_prefix (1);
        while (! rest.empty() && isBlank (rest.back()))
            rest.remove_suffix (1);
        return rest;
    }

    static char lowerAscii (char c) { return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c; }

    static bool startsWithIgnoringCase (std::string_view text, std::string_view start)
    {
        if (text.size() < start.size())
            return false;
        for (size_t i = 0; i < start.size(); ++i)
            if (lowerAscii (text[i]) != lowerAscii (start[i]))
                return false;
        return true;
    }

    static size_t findIgnoringCase (std::string_view text, std::string_view word)
    {
        for (size_t at = 0; at + word.size() <= text.size(); ++at)
            if (startsWithIgnoringCase (text.substr (at), word))
                return at;
        return std::string_view::npos;
    }
};
} // namespace

//==============================================================================
std::unique_ptr<juce::XmlElement> createStateXml (const PluginStateData& state)
{
    auto xml = std::make_unique<juce::XmlElement> (elementName);
    auto quiz = state.quiz;
    auto parameters = state.parameters;

    for (const auto& a : headAttributes)
        xml->setAttribute (a.name, quiz.*(a.field));

    for (const auto& a : arrayAttributes)
        for (int i = 0; i < a.count; ++i)
            xml->setAttribute (a.prefix + juce::String (i + 1), a.field (quiz)[i]);

    for (const auto& a : choiceAttributes())
        xml->setAttribute (a.name, quiz.choicesOf (a.exercise)[a.choice]);

    for (const auto& a : parameterAttributes)
        xml->setAttribute (a.name, (double) *a.field (parameters));

    if (state.exact.abMode)
        xml->setAttribute (exactABModeName, *state.exact.abMode);

    for (int k = 0; k < 4; ++k)
    {
        if (state.exact.optionCode[k])
            xml->setAttribute (exactCodeNames[k], *state.exact.optionCode[k]);
        if (state.exact.optionValue[k])
            xml->setAttribute (exactValueNames[k], (double) *state.exact.optionValue[k]);
    }

    return xml;
}

void writePluginState (const PluginStateData& state, juce::MemoryBlock& dest)
{
    dest.reset();
    juce::AudioProcessor::copyXmlToBinary (*createStateXml (state), dest);
}

bool readPluginState (const void* data, int sizeInBytes, PluginStateData& state)
{
    if (data == nullptr || sizeInBytes <= 8)
        return false;

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != blobMagic)
        return false;

    const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (length <= 0)
        return false;

    // The framework's own reader takes whatever part of the text is there; a blob cut short
    // would then restore the attributes before the cut and reset the rest to defaults.
    if (length > sizeInBytes - 8)
        return false;

    const char* text = bytes + 8;
    int textBytes = length;

    // The text ends at the writer's zero byte, wherever the length field says.
    for (int i = 0; i < textBytes; ++i)
        if (text[i] == 0)
        {
            textBytes = i;
            break;
        }

    // Strictly UTF-8: the framework's strings take some malformed forms and then miscount them.
    if (textBytes == 0 || ! lirn::isValidUtf8 (std::string_view (text, (size_t) textBytes))
        || ! StateTextShape (text, textBytes).isPlain())
        return false;

    const auto xml = juce::parseXML (juce::String::fromUTF8 (text, textBytes));
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (elementName))
        return false;

    // Read into a copy: state changes all at once or not at all.
    auto result = state;
    auto& quiz = result.quiz;

    for (const auto& a : headAttributes)
        quiz.*(a.field) = intAttribute (*xml, a.name).value_or (a.fallback);

    for (const auto& a : arrayAttributes)
        for (int i = 0; i < a.count; ++i)
            a.field (quiz)[i] = intAttribute (*xml, a.prefix + juce::String (i + 1)).value_or (1);

    for (const auto& a : choiceAttributes())
    {
        auto& choice = quiz.choicesOf (a.exercise)[a.choice];

        if (a.restore == lirn::ChoicesRestore::never)
            continue; // saved, never restored

        if (a.restore == lirn::ChoicesRestore::optionsOnly && a.choice == 0)
        {
            choice = a.fallback;
            continue;
        }

        // Scheme and option ids come in blocks of a thousand (schemes 1001 on, second options
        // 2001 on, ...), and the tabs count positions from each block's first id. An id beyond
        // its own block reads as its block's edge: a choice no table has, shown as such, and
        // one whose distance to any first id fits an int.
        const int blockStart = a.fallback - a.fallback % 1000;
        choice = juce::jlimit (blockStart, blockStart + 999, intAttribute (*xml, a.name).value_or (a.fallback));
    }

    // Clamped as the parameters will clamp them, so the engine load sees what they hold.
    for (const auto& a : parameterAttributes)
        *a.field (result.parameters) = (float) juce::jlimit (0.0, 1.0, doubleAttribute (*xml, a.name).value_or (a.fallback));

    result.exact = {};
    if (const auto mode = intAttribute (*xml, exactABModeName); mode && ABModeCode::isMode (*mode))
        result.exact.abMode = mode;

    for (int k = 0; k < 4; ++k)
    {
        result.exact.optionCode[k] = intAttribute (*xml, exactCodeNames[k]);
        // Kept as a float, like the value it stands for: one beyond the float range would turn
        // into infinity, which no save writes back as a number.
        if (const auto v = doubleAttribute (*xml, exactValueNames[k]); v && std::abs (*v) <= std::numeric_limits<float>::max())
            result.exact.optionValue[k] = (float) *v;
    }

    state = result;
    return true;
}

//==============================================================================
StateEngineLoad engineLoadFor (const PluginStateData& state)
{
    const auto& p = state.parameters;
    StateEngineLoad load;

    // An exact value counts only while it agrees with its parameter at the parameter's
    // resolution: once the host has moved the parameter since, the parameter wins.
    const auto pick = [] (LirnParameter::Index index, auto exact, float stored) -> double
    {
        if (exact && LirnParameter::agreesWith (index, *exact, stored))
            return *exact;
        return LirnParameter::codeOf (index, stored);
    };

    load.filterType = LirnParameter::codeOf (LirnParameter::filter, p.filter);

    for (int k = 0; k < 4; ++k)
    {
        using namespace LirnParameter;
        load.optionCode[k] = (int) pick (optionCode (k), state.exact.optionCode[k], p.option[k]);

        const auto& exactValue = state.exact.optionValue[k];
        const auto value = exactValue && agreesWith (optionValue (k), *exactValue, p.optionValue[k])
                               ? *exactValue
                               : (float) (p.optionValue[k] * row (optionValue (k)).scale);

        // A blob may hold any number: each value is bounded to what the effect can mean.
        load.optionValue[k] = OptionBounds::boundOptionValue (load.filterType, k, load.optionCode[k], value);
    }

    load.difficulty = LirnParameter::codeOf (LirnParameter::difficulty, p.difficulty);

    const int mode = (int) pick (LirnParameter::abInterval, state.exact.abMode, p.abInterval);
    load.abMode = ABModeCode::isMode (mode) ? mode : ABModeCode::off;
    return load;
}

void loadEngine (MirovaneFilter& engine, const StateEngineLoad& load)
{
    // setOption1 also keeps the value that a solo audition restores.
    engine.setOption1 (load.optionValue[0], load.optionCode[0]);
    engine.setOption2 (load.optionValue[1], load.optionCode[1]);
    engine.setOption3 (load.optionValue[2], load.optionCode[2]);
    engine.setOption4 (load.optionValue[3], load.optionCode[3]);
    engine.setFilterTypeAndDifficulty (load.filterType, load.difficulty);
}
