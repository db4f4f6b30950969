#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Unpacking the downloaded content archive into a folder (the user's desktop).

    The archive comes from the network, so it is checked as a whole before anything is written:
    one entry that is absolute, climbs out with "..", is a symbolic link or would resolve outside
    the folder refuses the whole archive.

    Entries are then inflated chunk by chunk into files beside their targets; each must come out at
    exactly the size and CRC-32 the archive's directory gives, and one that inflates past its
    declared size is stopped there. Only when every entry has been checked do the files take their
    places; a failed or cancelled extraction leaves nothing of its own behind.
*/
namespace ContentArchive
{
struct Outcome
{
    bool succeeded = false;
    bool archiveUnreadable = false; // the data was no ZIP archive at all
    juce::String reason;            // why it failed, for the user
    int filesWritten = 0;
    juce::int64 bytesWritten = 0; // everything written to disk, kept or removed again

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
    name). shouldStop is asked before every chunk that is written; a stop is reported as a failure
    and, like any failure, removes what the extraction wrote.
*/
Outcome extract (const juce::File& zipFile, const juce::File& targetFolder, const std::function<bool()>& shouldStop = {});

/** An entry name made fit for a one-line message: control characters replaced, at most 80
    characters.
*/
juce::String printableName (const juce::String& name);
} // namespace ContentArchive
