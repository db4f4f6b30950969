#pragma once

#include "engine/state/PreferencesFile.h"

#include <juce_data_structures/juce_data_structures.h>

class MirovaneFilter;

/** The per-user preferences file that overrides the engines' difficulty tables.

    Every instance, plug-in or standalone, shares one file, and users edit it by hand, so the
    options and key names below are fixed: a file written once keeps working.
*/
namespace LirnPreferences
{
/** The process a key feeds; it also fixes how the key's text is split into numbers. */
enum class Process
{
    gain,
    distortion,
    hiss,
    hum,
    phase,
    delay,
    bitDepth,
    lowPass,
    highPass,
    equaliser,
    limiter,
    compression
};

struct Key
{
    juce::String name;
    juce::String defaultText;
    Process process;
    int difficulty; // 1 easy, 2 medium, 3 hard
};

/** The thirty-six difficulty keys, in the order the first run writes them. */
const juce::Array<Key>& getKeys();

constexpr const char* existsKey = "PrefsExist";

juce::PropertiesFile::Options makeOptions();

/** Where the file lives: JUCE's location for makeOptions(), unless a folder override is set. */
juce::File getFile();

/** Points every preferences file opened afterwards at another folder; an empty File restores
    the normal location. For tests, which must never touch the user's own file.
*/
void setFolderOverride (const juce::File& folder);

/** Fills the fallback set: PrefsExist "0" and every key's default text. */
void fillDefaults (juce::PropertySet& defaults);

/** Opens the file with 'defaults' as its fallback and writes the defaults when the file has
    never been written (PrefsExist missing or 0). The file is read once, and what is parsed is
    what was checked. What is there but is not a regular file after links (a folder, a named
    pipe, a device), a file that cannot be read as a properties file, and one larger or deeper
    than the reader can take safely (PreferencesScan) are moved aside first, to
    "LIRN.settings.damaged" and then numbered names beside it (the first and the three newest are
    kept), so that nothing the user had is lost; when it cannot be moved, nothing is written over
    it, and what is not a regular file is never opened.
    'defaults' must outlive the returned file.
*/
std::unique_ptr<PreferencesFile> open (juce::PropertySet& defaults);

/** Parses every key of 'settings' and stores the values in the engine's difficulty table. */
void applyToEngine (const juce::PropertySet& settings, MirovaneFilter& engine);

//==============================================================================
// Text rules, exposed for tests.

/** The leading decimal number of a text; 0 when there is none or it is not finite. */
float readNumber (const juce::String& text);

/** The text's leading integer, read as readLeadingInteger() does (atoi's rules, saturating). */
int readInteger (const juce::String& text);
} // namespace LirnPreferences
