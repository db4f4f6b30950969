#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Unpacking the downloaded content archive into a folder (the user's desktop).

    The archive comes from the network, so it is checked as a whole before anything is written.
    Its directory must agree with itself and with the entries' own headers, and no two entries
    may share bytes (ZipDirectory); ZIP64 is refused. One entry whose name is absolute, climbs out
    with "..", is no valid UTF-8, is longer or deeper than a path may be, is a symbolic link or
    would resolve outside the folder refuses the whole archive, and so does an archive that would
    unpack to more than maxUnpackedBytes: the sizes its entries declare and the folders they
    imply, each folder counted once.

    Entries are then inflated chunk by chunk into files beside their targets; each must come out at
    exactly the size and CRC-32 the archive's directory gives, and one that inflates past its
    declared size is stopped there. Only when every entry has been checked do the files take their
    places, and the user's files they replace are kept aside until all are in. A failed or
    cancelled extraction leaves nothing of its own behind and the user's files as they were.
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

/** The most one extraction may write: 1 GiB, four times the largest download taken. A release
    archive is some tens of MiB of audio examples and texts, which deflate to half their size at
    best, so it unpacks to a small part of this; an archive that claims more is no release.
*/
constexpr juce::int64 defaultMaxUnpackedBytes = (juce::int64) 1024 * 1024 * 1024;

/** Checks every entry, then extracts them all (with their folders, overwriting files of the same
    name). shouldStop is asked in every step that may take long: for every entry, folder level,
    chunk written and file put in its place, and once more before the user's replaced files are
    deleted, which is where the extraction has succeeded. A stop is reported as a failure and,
    like any failure, undoes the extraction; putting back what was moved is never cut short.
*/
Outcome extract (const juce::File& zipFile, const juce::File& targetFolder, const std::function<bool()>& shouldStop = {}, juce::int64 maxUnpackedBytes = defaultMaxUnpackedBytes);

/** An entry name made fit for a one-line message: control characters replaced, at most 80
    characters.
*/
juce::String printableName (const juce::String& name);
} // namespace ContentArchive
