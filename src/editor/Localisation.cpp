#include "editor/Localisation.h"

#include <LirnBinaryData.h>

#include <cstdlib>

namespace Localisation
{
namespace
{
juce::String& languageOverride()
{
    static juce::String code;
    return code;
}

juce::String& typefaceInUse()
{
    static juce::String name;
    return name;
}

/** "de_DE.UTF-8", "de-AT", "de" or "German" -> "de"; anything else -> "". */
juce::String toLanguageCode (juce::String text)
{
    text = text.trim();

    static const char* const names[][2] = {
        { "German", "de" },
        { "Spanish", "es" },
        { "French", "fr" },
        { "Japanese", "ja" },
        { "Korean", "ko" },
        { "English", "en" },
    };

    for (const auto& n : names)
        if (text.equalsIgnoreCase (n[0]))
            return n[1];

    const auto code = text.upToFirstOccurrenceOf ("_", false, false)
                          .upToFirstOccurrenceOf ("-", false, false)
                          .upToFirstOccurrenceOf (".", false, false)
                          .upToFirstOccurrenceOf ("@", false, false)
                          .toLowerCase();

    if (code.length() < 2 || code.length() > 3 || ! code.containsOnly ("abcdefghijklmnopqrstuvwxyz"))
        return {};

    return code;
}

juce::String fromEnvironment()
{
    // The order in which the C library itself looks for the language of messages.
    for (const char* name : { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" })
    {
        if (const char* value = std::getenv (name))
        {
            // LANGUAGE may list several, separated by colons: the first one counts.
            const auto code = toLanguageCode (juce::String::fromUTF8 (value).upToFirstOccurrenceOf (":", false, false));
            if (code.isNotEmpty() && code != "c")
                return code;
        }
    }

    return {};
}
} // namespace

juce::String getUserLanguage()
{
    if (languageOverride().isNotEmpty())
        return languageOverride();

    const auto code = toLanguageCode (juce::SystemStats::getUserLanguage());
    return code.isNotEmpty() ? code : fromEnvironment();
}

void setLanguageOverride (const juce::String& code)
{
    languageOverride() = code;
}

const char* getTranslationText (const juce::String& language, int& size)
{
    size = 0;

    for (const char* code : { "de", "es", "fr", "ja", "ko" })
        if (language == code)
            return LirnBinary::getNamedResource ((juce::String (code) + "_txt").toRawUTF8(), size);

    return nullptr;
}

bool install (const juce::String& language)
{
    int size = 0;
    const auto* text = getTranslationText (language, size);

    if (text == nullptr || size <= 0)
        return false;

    // The German text ends its lines with CR LF and the Japanese and Korean ones are UTF-16 with
    // a byte-order mark; the framework's decoding and line splitting handle both.
    juce::LocalisedStrings::setCurrentMappings (
        new juce::LocalisedStrings (juce::String::createStringFromData (text, size), false));

    if (language == "ja" || language == "ko")
        if (const auto typeface = findTypefaceFor (language); typeface.isNotEmpty())
        {
            juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypefaceName (typeface);
            typefaceInUse() = typeface;
        }

    return true;
}

juce::String getTypefaceInUse()
{
    return typefaceInUse();
}

void clear()
{
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

juce::String findTypefaceFor (const juce::String& language)
{
    const auto available = juce::Font::findAllTypefaceNames();
    const juce::StringArray wanted = language == "ja"
                                         ? juce::StringArray ("Noto Sans CJK JP", "Noto Sans JP", "IPAGothic", "TakaoGothic", "Droid Sans Fallback")
                                         : juce::StringArray ("Noto Sans CJK KR", "Noto Sans KR", "NanumGothic", "UnDotum", "Droid Sans Fallback");

    for (const auto& name : wanted)
        if (available.contains (name))
            return name;

    return {};
}
} // namespace Localisation
