#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <string_view>

/** The preferences file as a processor holds it: its values, taken from bytes that were read
    once and checked (LirnPreferences::open), and written back as the framework's XML properties
    file: a "PROPERTIES" element with one "VALUE" element per key, the key in "name" and the text
    in "val", or a text that is XML as the element's child.

    The framework's juce::PropertiesFile reads its file itself whenever one is built, a second
    read that no check before it can vouch for: the file may have been replaced in between. This
    one reads nothing; it saves as that one does, to the same file.
*/
class PreferencesFile final : public juce::PropertySet
    , private juce::Timer
{
public:
    /** Values go to 'file' when saved, never anywhere for juce::File(). A change is saved
        options.millisecondsBeforeSaving after the last one (0: at once, below 0: only when asked
        or when this goes), unless options.doNotSave is set.
    */
    PreferencesFile (const juce::File& file, const juce::PropertiesFile::Options& options);

    /** Saves what has changed since the last save. */
    ~PreferencesFile() override;

    /** Takes the values of a properties file's text (UTF-8, a byte-order mark allowed), as
        they are: nothing is marked to be saved. False, and nothing taken, when it is not one.
    */
    bool loadFrom (std::string_view bytes);

    const juce::File& getFile() const noexcept { return file; }

    bool needsToBeSaved() const;

    /** Writes every value now; false when there is no file or it cannot be written. */
    bool save();

    /** Saves when a value has changed since the last save; true when nothing had to be. */
    bool saveIfNeeded();

private:
    void propertyChanged() override;
    void timerCallback() override;

    const juce::File file;
    const juce::PropertiesFile::Options options;
    bool needsWriting = false;

    JUCE_DECLARE_NON_COPYABLE (PreferencesFile)
};
