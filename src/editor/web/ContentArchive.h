#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Unpacking the downloaded content archive into a folder (the user's desktop).

    The archive comes from the network, so it is checked as a whole before anything is written:
    one entry that is absolute, climbs out with "..", is a symbolic link or would resolve outside
    the folder refuses the whole archive.
*/
namespace ContentArchive
{
struct Outcome
{
    bool succeeded = false;
    bool archiveUnreadable = false; // the data was no ZIP archive at all
    juce::String reason;            // why it failed, for the user
    int filesWritten = 0;

    static Outcome failure (const juce::String& why)
    {
        Outcome o;
        o.reason = why;
        return o;
    }
};

/** Why the archive may not be extracted into targetFolder, or an empty text when it may. */
juce::String findUnsafeEntry (const juce::ZipFile& zip, const juce::File& targetFolder);

/** Checks every entry, then extracts them all (with their folders, overwriting files of the same
    name). shouldStop is asked between entries; a stop is reported as a failure.
*/
Outcome extract (const juce::File& zipFile, const juce::File& targetFolder, const std::function<bool()>& shouldStop = {});

/** An entry name made fit for a one-line message: control characters replaced, at most 80
    characters.
*/
juce::String printableName (const juce::String& name);
} // namespace ContentArchive
