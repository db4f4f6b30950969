#include "editor/web/ContentArchive.h"

#include "common/Utf8.h"

#include "editor/web/WebForms.h"
#include "editor/web/ZipDirectory.h"

#include <climits>
#include <cstdio>
#include <set>
#include <string_view>
#include <unordered_set>
#include <vector>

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
constexpr int chunkSize = 65536;

// What a folder made by the extraction takes on disk, counted against the cap on what one
// extraction may write: a block of a common file system.
constexpr juce::int64 folderCost = 4096;

juce::String toText (const std::string& utf8) { return juce::String::fromUTF8 (utf8.data(), (int) utf8.size()); }

// An entry name for a message, whatever its bytes: those that are no text become "?".
juce::String nameForMessage (std::string bytes)
{
    for (auto& c : bytes)
        if (c == 0)
            c = '?';

    if (! lirn::isValidUtf8 (bytes))
        for (auto& c : bytes)
            if ((unsigned char) c >= 0x80)
                c = '?';

    return printableName (toText (bytes));
}

// "./" and the like name the folder itself: harmless for a folder entry, and nothing to do.
bool namesTheFolderItself (const juce::String& entryName, const juce::File& folder)
{
    const auto name = entryName.replaceCharacter ('\\', '/');
    return name.endsWithChar ('/') && folder.getChildFile (name) == folder;
}

bool stopRequested (const std::function<bool()>& shouldStop) { return shouldStop != nullptr && shouldStop(); }

// An entry that is to be written: its place below the target folder.
struct Planned
{
    const ZipDirectory::Entry* entry = nullptr;
    juce::String name; // for messages
    juce::File target;
    bool isFolder = false;
};

enum class Step
{
    ok,
    cancelled,
    damaged,
    failed,
    overCap
};

// The entry's bytes as stored, inflated when they are deflated.
std::unique_ptr<juce::InputStream> openEntry (juce::InputStream& archive, const ZipDirectory::Entry& entry)
{
    std::unique_ptr<juce::InputStream> in = std::make_unique<juce::SubregionStream> (&archive, (juce::int64) entry.dataOffset, (juce::int64) entry.compressedSize, false);
    if (entry.method == 8)
        in = std::make_unique<juce::GZIPDecompressorInputStream> (in.release(), true, juce::GZIPDecompressorInputStream::deflateFormat, (juce::int64) entry.size);
    return in;
}

// Inflates one entry chunk by chunk into a file, never past its declared size.
Step writeEntry (juce::InputStream& in, const juce::File& file, const ZipDirectory::Entry& entry, const std::function<bool()>& shouldStop, juce::int64& bytesWritten)
{
    juce::FileOutputStream out (file);
    if (out.failedToOpen())
        return Step::failed;

    juce::HeapBlock<char> buffer (chunkSize);
    juce::int64 written = 0;
    std::uint32_t crc = 0;
    const auto size = (juce::int64) entry.size;

    for (;;)
    {
        if (stopRequested (shouldStop))
            return Step::cancelled;

        // One byte more than is left shows an entry that holds more than it declares.
        const auto room = size - written;
        const int got = in.read (buffer.get(), (int) juce::jmin ((juce::int64) chunkSize, room + 1));
        if (got <= 0)
            break;
        if (got > room)
            return Step::damaged;

        if (! out.write (buffer.get(), (size_t) got))
            return Step::failed;

        written += got;
        bytesWritten += got;
        crc = ZipDirectory::updateCrc32 (crc, buffer.get(), (size_t) got);
    }

    out.flush();
    if (out.getStatus().failed())
        return Step::failed;

    return written == size && crc == entry.crc ? Step::ok : Step::damaged;
}

// The entry's modification time, stored in the MS-DOS form (local time, two-second steps).
juce::Time modificationTime (const ZipDirectory::Entry& entry)
{
    const int date = entry.dosDate, time = entry.dosTime;
    return { 1980 + (date >> 9), ((date >> 5) & 15) - 1, date & 31, time >> 11, (time >> 5) & 63, (time & 31) * 2 };
}

bool renameFile (const juce::File& from, const juce::File& to)
{
    return std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
}

juce::File hiddenSibling (const juce::File& target, const char* suffix)
{
    return target.getSiblingFile (".lirn-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + suffix);
}

// Keeps track of what an extraction writes and replaces. Unless it is committed, everything is
// undone: its files and folders removed, the user's files it replaced put back.
class Extraction
{
public:
    explicit Extraction (const juce::File& targetFolder)
        : folder (targetFolder)
    {
    }

    ~Extraction()
    {
        rollBack();

        for (auto& file : files)
            file.part.deleteFile();

        // Newest first, so that a folder is empty when its turn comes; one holding files of the
        // user's is left as it is.
        for (auto it = createdFolders.rbegin(); it != createdFolders.rend(); ++it)
            it->deleteFile();
    }

    /** Makes dir and every missing folder above it, from the target folder down. A level that is
        a link or a file fails; each level is looked at once per extraction.
    */
    Step makeFolders (const juce::File& dir, const std::function<bool()>& shouldStop)
    {
        std::vector<juce::File> levels;
        for (auto level = dir; level != folder; level = level.getParentDirectory())
        {
            if (stopRequested (shouldStop))
                return Step::cancelled;

            if (checkedFolders.count (level.getFullPathName()) != 0)
                break;

            // Names were checked to lie below the folder; a walk that reaches the root did not.
            if (level == level.getParentDirectory())
                return Step::failed;

            levels.push_back (level);
        }

        for (auto it = levels.rbegin(); it != levels.rend(); ++it)
        {
            if (stopRequested (shouldStop))
                return Step::cancelled;

            // A link could point anywhere; what is written through it would land there.
            if (it->isSymbolicLink())
                return Step::failed;

            if (! it->isDirectory())
            {
                if (it->exists())
                    return Step::failed;

                if (! it->createDirectory())
                    return Step::failed;
                createdFolders.push_back (*it);
            }

            checkedFolders.insert (it->getFullPathName());
        }

        return Step::ok;
    }

    /** A new, empty file beside target that is to take its place. */
    juce::File addPart (const juce::File& target, juce::Time fileTime)
    {
        files.push_back ({ hiddenSibling (target, ".part"), target, {}, fileTime, false });
        return files.back().part;
    }

    /** Moves every part to its target, keeping each file it replaces until all are in place. On a
        failure or a stop everything is put back as it was.
    */
    Step commit (const std::function<bool()>& shouldStop)
    {
        for (auto& file : files)
        {
            if (stopRequested (shouldStop))
            {
                rollBack();
                return Step::cancelled;
            }

            if (! putInPlace (file))
            {
                rollBack();
                return Step::failed;
            }
        }

        // The last point at which a stop can undo everything: once the first of the user's
        // replaced files is deleted there is no way back, and the rest go too.
        if (stopRequested (shouldStop))
        {
            rollBack();
            return Step::cancelled;
        }

        for (auto& file : files)
            if (file.kept != juce::File())
                file.kept.deleteFile();

        files.clear();
        createdFolders.clear();
        return Step::ok;
    }

private:
    struct Part
    {
        juce::File part, target;
        juce::File kept; // the file that was at target, moved aside
        juce::Time time;
        bool placed;
    };

    static bool putInPlace (Part& file)
    {
        // A folder of the user's is never replaced, even an empty one.
        if (file.target.isDirectory())
            return false;

        if (file.target.exists() || file.target.isSymbolicLink())
        {
            const auto kept = hiddenSibling (file.target, ".kept");
            if (! renameFile (file.target, kept))
                return false;
            file.kept = kept;
        }

        if (file.target.exists() || ! renameFile (file.part, file.target))
            return false;

        file.placed = true;
        file.target.setLastModificationTime (file.time);
        return true;
    }

    // Newest first: an archive that names a file twice replaced its own first copy.
    void rollBack()
    {
        for (auto it = files.rbegin(); it != files.rend(); ++it)
        {
            if (it->placed && it->target.deleteFile())
                it->placed = false;

            // Should the way back be blocked, the user's file stays beside its place, not lost.
            if (it->kept != juce::File() && ! it->placed && renameFile (it->kept, it->target))
                it->kept = juce::File();
        }
    }

    const juce::File folder;
    std::vector<Part> files;
    std::vector<juce::File> createdFolders;
    std::set<juce::String> checkedFolders;
};

// Adds every folder the entries imply to what the extraction needs, their own and those above
// their files, each once and whether or not it exists yet; overCap as soon as that passes the
// cap. They are all the folders makeFolders may create, so the cap holds before anything is
// written: thousands of deep names would otherwise make folders for minutes before it refused.
Step countFolders (const std::vector<Planned>& plan, const juce::File& folder, const std::function<bool()>& shouldStop, juce::int64 cap, juce::int64& needed)
{
    // A folder is known by its path, a leading part of a planned target's full path: the views
    // point into the targets, which outlive the count.
    const auto folderBytes = folder.getFullPathName().getNumBytesAsUTF8();
    const auto separator = (char) juce::File::getSeparatorChar();
    std::unordered_set<std::string_view> counted;

    for (const auto& planned : plan)
    {
        if (stopRequested (shouldStop))
            return Step::cancelled;

        const auto& path = planned.target.getFullPathName();
        const std::string_view bytes (path.toRawUTF8(), path.getNumBytesAsUTF8());

        // The levels below the folder, deepest first, as getParentDirectory() walks them; a
        // target lies below the folder, so the walk ends at the folder's own path.
        auto end = planned.isFolder ? bytes.size() : bytes.rfind (separator);
        while (end != std::string_view::npos && end > folderBytes)
        {
            if (! counted.insert (bytes.substr (0, end)).second)
                break; // and so were the levels above it

            if (needed + folderCost > cap)
                return Step::overCap;

            needed += folderCost;
            end = bytes.rfind (separator, end - 1);
        }
    }

    return Step::ok;
}

Outcome unreadable()
{
    auto outcome = Outcome::failure ("The downloaded file is not a readable archive.");
    outcome.archiveUnreadable = true;
    return outcome;
}

Outcome cancelled() { return Outcome::failure ("The download was cancelled."); }

// Why the directory cannot be used, or an empty text.
juce::String describeProblem (const ZipDirectory::Contents& contents)
{
    const auto badName = [&contents]
    { return nameForMessage (contents.entries[contents.badEntry].name); };

    switch (contents.problem)
    {
        case ZipDirectory::Problem::none:
        case ZipDirectory::Problem::notAnArchive:
        case ZipDirectory::Problem::empty:
        case ZipDirectory::Problem::stopped:
            break;
        case ZipDirectory::Problem::zip64:
            return "The archive is in the ZIP64 format, which is refused.";
        case ZipDirectory::Problem::spansDisks:
            return "The archive spans several disks, which is refused.";
        case ZipDirectory::Problem::damagedDirectory:
            return "The archive's table of contents is damaged.";
        case ZipDirectory::Problem::damagedEntry:
            return "The archive is damaged: " + badName();
        case ZipDirectory::Problem::overlappingEntries:
            return "The archive's entries overlap: " + badName();
    }

    return {};
}
} // namespace

Outcome extract (const juce::File& zipFile, const juce::File& targetFolder, const std::function<bool()>& shouldStop, juce::int64 maxUnpackedBytes)
{
    juce::FileInputStream archive (zipFile);
    if (! archive.openedOk())
        return unreadable();

    const auto readAt = [&archive] (std::uint64_t offset, void* destination, std::size_t size)
    {
        return size <= INT_MAX && archive.setPosition ((juce::int64) offset) && archive.read (destination, (int) size) == (int) size;
    };

    const auto contents = ZipDirectory::read ((std::uint64_t) archive.getTotalLength(), readAt, shouldStop);
    if (contents.problem == ZipDirectory::Problem::notAnArchive || contents.problem == ZipDirectory::Problem::empty)
        return unreadable();
    if (contents.problem == ZipDirectory::Problem::stopped)
        return cancelled();
    if (contents.problem != ZipDirectory::Problem::none)
        return Outcome::failure (describeProblem (contents));

    const auto folder = targetFolder.getLinkedTarget();
    if (! folder.isDirectory() && ! folder.createDirectory())
        return Outcome::failure ("The folder " + folder.getFullPathName() + " could not be created.");

    // Every name is judged before anything is written.
    std::vector<Planned> plan;
    plan.reserve (contents.entries.size());

    for (const auto& entry : contents.entries)
    {
        if (stopRequested (shouldStop))
            return cancelled();

        const auto unsafe = Outcome::failure ("The archive holds an unsafe entry: " + nameForMessage (entry.name));

        // A link could point anywhere; a later entry would then be written through it.
        if (! WebForms::isSafeArchiveEntryName (entry.name) || entry.isSymbolicLink())
            return unsafe;

        const auto name = toText (entry.name);
        if (namesTheFolderItself (name, folder))
            continue;

        const auto path = name.replaceCharacter ('\\', '/');
        const auto target = folder.getChildFile (path);
        if (! target.isAChildOf (folder) || target.getFullPathName().getNumBytesAsUTF8() > WebForms::kMaxArchiveNameBytes)
            return unsafe;

        plan.push_back ({ &entry, printableName (name), target, path.endsWithChar ('/') });
    }

    juce::int64 needed = 0;
    for (const auto& planned : plan)
    {
        if (stopRequested (shouldStop))
            return cancelled();

        const auto& entry = *planned.entry;
        if (entry.isEncrypted() || (entry.method != 0 && entry.method != 8))
            return Outcome::failure ("An entry is packed in a way that cannot be unpacked: " + planned.name);

        if (entry.method == 0 && entry.compressedSize != entry.size)
            return Outcome::failure ("The archive is damaged: " + planned.name);

        needed += (juce::int64) entry.size;
    }

    const auto tooLarge = Outcome::failure ("The archive would unpack to more than any release archive holds.");
    if (needed > maxUnpackedBytes)
        return tooLarge;

    const auto folders = countFolders (plan, folder, shouldStop, maxUnpackedBytes, needed);
    if (folders == Step::cancelled)
        return cancelled();
    if (folders == Step::overCap)
        return tooLarge;

    const auto available = folder.getBytesFreeOnVolume();
    if (available > 0 && needed > available)
        return Outcome::failure ("There is not enough free disk space for the content.");

    Outcome outcome;
    Extraction extraction (folder);

    auto fail = [&outcome] (Outcome failed)
    {
        failed.bytesWritten = outcome.bytesWritten;
        return failed;
    };

    for (const auto& planned : plan)
    {
        if (stopRequested (shouldStop))
            return fail (cancelled());

        const auto& entry = *planned.entry;
        const auto notWritten = Outcome::failure ("An entry could not be written: " + planned.name);

        switch (extraction.makeFolders (planned.isFolder ? planned.target : planned.target.getParentDirectory(), shouldStop))
        {
            case Step::ok:
                break;
            case Step::cancelled:
                return fail (cancelled());
            case Step::overCap:
                return fail (tooLarge);
            case Step::damaged:
            case Step::failed:
                return fail (notWritten);
        }

        if (planned.isFolder)
            continue;

        auto in = openEntry (archive, entry);

        switch (writeEntry (*in, extraction.addPart (planned.target, modificationTime (entry)), entry, shouldStop, outcome.bytesWritten))
        {
            case Step::ok:
                break;
            case Step::cancelled:
                return fail (cancelled());
            case Step::damaged:
                return fail (Outcome::failure ("The archive is damaged: " + planned.name));
            case Step::overCap:
            case Step::failed:
                return fail (notWritten);
        }

        ++outcome.filesWritten;
    }

    switch (extraction.commit (shouldStop))
    {
        case Step::ok:
            break;
        case Step::cancelled:
            return fail (cancelled());
        case Step::damaged:
        case Step::failed:
        case Step::overCap:
            return fail (Outcome::failure ("The content could not be put in place."));
    }

    outcome.succeeded = true;
    return outcome;
}
} // namespace ContentArchive
