#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The window's languages. One translation is in force for the whole process: each editor
    installs the one of the user's language when it is built and clears it when it goes.
*/
namespace Localisation
{
/** The user's language as a two-letter ISO 639 code ("de"), or "" when it cannot be told.

    The user's locale is read on its own, never made the process's (the process is the host's):
    its language's name ("German") is mapped to the code, and the usual environment variables
    (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) answer when the locale is not installed.
*/
juce::String getUserLanguage();

/** Makes getUserLanguage answer this code (tests); an empty text returns to the system's. */
void setLanguageOverride (const juce::String& code);

/** The code that setLanguageOverride set, or "" while the system's language counts. */
juce::String getLanguageOverride();

/** The language's embedded translation text ("de", "es", "fr", "ja", "ko"), or nullptr. */
const char* getTranslationText (const juce::String& language, int& size);

/** Installs the language's translation as the process-wide one and returns true; for a
    language without one, leaves whatever another editor installed and returns false. Japanese
    and Korean are installed only with the typeface of findTypefaceFor, which the default
    look-and-feel then draws with; without one they are treated as languages without a text.
*/
bool install (const juce::String& language);

/** The typeface that the Japanese or Korean translation in force chose for the default
    look-and-feel (nullptr before any); windows with a look of their own draw with it too.
*/
juce::Typeface::Ptr getTypefaceInUse();

/** Clears the process-wide translation: every text is English afterwards, in the default
    typeface again.
*/
void clear();

/** Makes sure that the framework's own list of the system's fonts, which it builds the first
    time a text is drawn or measured, can be built: the framework searches the font folders
    following every link, and one link back up (a/up -> ..) in them would keep it, and the
    window, searching for ever. When a folder holds such links, the list is built at once from
    the folders where the search ends. Runs once per process, on the message thread; call it
    before the first text is drawn.
*/
void makeTheFontListFinite();

/** The typeface that draws a CJK language's window ("ja", "ko"): of the faces of the installed
    font files, single ones (.ttf, .otf) and those of collections (.ttc, .otc: Debian's Noto CJK
    fonts come only so), the one that lirn::chooseTypeface takes for the characters of the
    language's translations and the Latin ones beside them. Checked and loaded once per process;
    nullptr for other languages and when no face has every character.
*/
juce::Typeface::Ptr findTypefaceFor (const juce::String& language);

/** One face of a font collection (the bytes of a .ttc file) as a standalone OpenType font: its
    table directory followed by the tables it names. Empty when index names no face or the data
    is not a well-formed collection.
*/
juce::MemoryBlock extractCollectionFace (const void* collection, size_t size, int index);
} // namespace Localisation
