#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The window's languages. One translation is in force for the whole process: each editor
    installs the one of the user's language when it is built and clears it when it goes.
*/
namespace Localisation
{
/** The user's language as a two-letter ISO 639 code ("de"), or "" when it cannot be told.

    JUCE's query gives the code on Windows and macOS, but on Linux it gives the language's name
    ("German") or nothing when the locale is not installed; both are mapped, and the usual
    environment variables (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) answer when the query cannot.
*/
juce::String getUserLanguage();

/** Makes getUserLanguage answer this code (tests); an empty text returns to the system's. */
void setLanguageOverride (const juce::String& code);

/** The language's embedded translation text ("de", "es", "fr", "ja", "ko"), or nullptr. */
const char* getTranslationText (const juce::String& language, int& size);

/** Installs the language's translation as the process-wide one and returns true; for a
    language without one, leaves whatever another editor installed and returns false. After
    Japanese or Korean the default look-and-feel draws with a typeface that has their glyphs,
    when one is installed.
*/
bool install (const juce::String& language);

/** The typeface that the last Japanese or Korean translation chose for the default
    look-and-feel ("" before any); windows with a look of their own draw with it too.
*/
juce::String getTypefaceInUse();

/** Clears the process-wide translation: every text is English afterwards. */
void clear();

/** The typeface with the glyphs of a CJK language that the system has, or "" (then the texts
    stay in the default typeface, whose missing glyphs show as boxes).
*/
juce::String findTypefaceFor (const juce::String& language);
} // namespace Localisation
