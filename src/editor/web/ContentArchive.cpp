#include "editor/web/ContentArchive.h"

#include "editor/web/WebForms.h"

namespace ContentArchive
{
juce::String printableName (const juce::String& name)
{
    juce::String out;
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        out += (c < 0x20 || c == 0x7F) ? (juce::juce_wchar) '?' : c;
    }

    return out.length() > 80 ? out.substring (0, 80) + "..." : out;
}

namespace
{
// "./" and the like name the folder itself: harmless for a folder entry, and nothing to do.
bool namesTheFolderItself (const juce::String& entryName, const juce::File& folder)
{
    const auto name = entryName.replaceCharacter ('\\', '/');
    return name.endsWithChar ('/') && folder.getChildFile (name) == folder;
}
} // namespace

juce::String findUnsafeEntry (const juce::ZipFile& zip, const juce::File& targetFolder)
{
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry (i);
        if (entry == nullptr)
            return "The archive's table of contents is damaged.";

        const auto& name = entry->filename;
        const auto why = "The archive holds an unsafe entry: " + printableName (name);

        if (! WebForms::isSafeArchiveEntryName (name.toStdString()))
            return why;

        // A link could point anywhere; a later entry would then be written through it.
        if (entry->isSymbolicLink)
            return why;

        if (namesTheFolderItself (name, targetFolder))
            continue;

        if (! targetFolder.getChildFile (name.replaceCharacter ('\\', '/')).isAChildOf (targetFolder))
            return why;
    }

    return {};
}

Outcome extract (const juce::File& zipFile, const juce::File& targetFolder, const std::function<bool()>& shouldStop)
{
    juce::ZipFile zip (zipFile);

    if (zip.getNumEntries() == 0)
    {
        auto outcome = Outcome::failure ("The downloaded file is not a readable archive.");
        outcome.archiveUnreadable = true;
        return outcome;
    }

    const auto folder = targetFolder.getLinkedTarget();
    if (! folder.isDirectory() && ! folder.createDirectory())
        return Outcome::failure ("The folder " + folder.getFullPathName() + " could not be created.");

    if (const auto unsafe = findUnsafeEntry (zip, folder); unsafe.isNotEmpty())
        return Outcome::failure (unsafe);

    juce::int64 needed = 0;
    for (int i = 0; i < zip.getNumEntries(); ++i)
        needed += juce::jmax ((juce::int64) 0, zip.getEntry (i)->uncompressedSize);

    const auto available = folder.getBytesFreeOnVolume();
    if (available > 0 && needed > available)
        return Outcome::failure ("There is not enough free disk space for the content.");

    Outcome outcome;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        if (shouldStop != nullptr && shouldStop())
            return Outcome::failure ("The download was cancelled.");

        if (namesTheFolderItself (zip.getEntry (i)->filename, folder))
            continue;

        const auto result = zip.uncompressEntry (i, folder, juce::ZipFile::OverwriteFiles::yes, juce::ZipFile::FollowSymlinks::no);

        if (result.failed())
        {
            auto failed = Outcome::failure ("An entry could not be written: " + printableName (zip.getEntry (i)->filename));
            failed.filesWritten = outcome.filesWritten;
            return failed;
        }

        if (! zip.getEntry (i)->filename.endsWithChar ('/'))
            ++outcome.filesWritten;
    }

    outcome.succeeded = true;
    return outcome;
}
} // namespace ContentArchive
