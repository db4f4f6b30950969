#include "editor/web/ContentArchive.h"

#include "editor/web/WebForms.h"

#include <array>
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

namespace
{
constexpr int chunkSize = 65536;

juce::uint32 updateCrc32 (juce::uint32 crc, const void* data, size_t size) noexcept
{
    static const auto table = []
    {
        std::array<juce::uint32, 256> t {};
        for (juce::uint32 n = 0; n < 256; ++n)
        {
            auto c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();

    crc = ~crc;
    for (auto* p = static_cast<const juce::uint8*> (data); size-- > 0; ++p)
        crc = table[(crc ^ *p) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

juce::uint32 littleEndian32 (const char* p) noexcept { return juce::ByteOrder::littleEndianInt (p); }
int littleEndian16 (const char* p) noexcept { return (int) juce::ByteOrder::littleEndianShort (p); }

// What the archive's central directory says about an entry, beyond what juce::ZipFile keeps.
struct DirectoryEntry
{
    juce::String name;
    int method = 0;
    juce::uint32 crc = 0;
    juce::int64 compressedSize = 0, size = 0;
};

// Reads the central directory the way juce::ZipFile finds it; an empty list when it cannot.
std::vector<DirectoryEntry> readDirectory (const juce::File& zipFile)
{
    std::vector<DirectoryEntry> entries;
    juce::FileInputStream in (zipFile);
    if (! in.openedOk())
        return entries;

    const auto total = in.getTotalLength();
    const auto tailSize = (int) juce::jmin (total, (juce::int64) (22 + 65535));
    juce::MemoryBlock tail;
    in.setPosition (total - tailSize);
    if (in.readIntoMemoryBlock (tail, tailSize) != (size_t) tailSize)
        return entries;

    const auto* bytes = static_cast<const char*> (tail.getData());
    int end = tailSize - 22;
    while (end >= 0 && littleEndian32 (bytes + end) != 0x06054b50)
        --end;
    if (end < 0)
        return entries;

    const int count = littleEndian16 (bytes + end + 10);
    const auto offset = (juce::int64) littleEndian32 (bytes + end + 16);

    in.setPosition (offset);
    if (in.readInt() != 0x02014b50 && offset >= 4)
        in.setPosition (offset - 4);
    else
        in.setPosition (offset);

    char header[46];
    for (int i = 0; i < count; ++i)
    {
        if (in.read (header, 46) != 46 || littleEndian32 (header) != 0x02014b50)
            return {};

        const int nameLength = littleEndian16 (header + 28);
        juce::MemoryBlock name;
        if (in.readIntoMemoryBlock (name, nameLength) != (size_t) nameLength)
            return {};

        DirectoryEntry entry;
        entry.name = juce::String::fromUTF8 (static_cast<const char*> (name.getData()), nameLength);
        entry.method = littleEndian16 (header + 10);
        entry.crc = littleEndian32 (header + 16);
        entry.compressedSize = (juce::int64) littleEndian32 (header + 20);
        entry.size = (juce::int64) littleEndian32 (header + 24);
        entries.push_back (entry);

        in.skipNextBytes (littleEndian16 (header + 30) + littleEndian16 (header + 32));
    }

    return entries;
}

enum class Written
{
    ok,
    cancelled,
    damaged,
    failed
};

// Inflates one entry chunk by chunk into a file, never past its declared size.
Written writeEntry (juce::InputStream& in, const juce::File& file, const DirectoryEntry& entry, const std::function<bool()>& shouldStop, juce::int64& bytesWritten)
{
    juce::FileOutputStream out (file);
    if (out.failedToOpen())
        return Written::failed;

    juce::HeapBlock<char> buffer (chunkSize);
    juce::int64 written = 0;
    juce::uint32 crc = 0;

    for (;;)
    {
        if (shouldStop != nullptr && shouldStop())
            return Written::cancelled;

        // One byte more than is left shows an entry that holds more than it declares.
        const auto room = entry.size - written;
        const int got = in.read (buffer.get(), (int) juce::jmin ((juce::int64) chunkSize, room + 1));
        if (got <= 0)
            break;
        if (got > room)
            return Written::damaged;

        if (! out.write (buffer.get(), (size_t) got))
            return Written::failed;

        written += got;
        bytesWritten += got;
        crc = updateCrc32 (crc, buffer.get(), (size_t) got);
    }

    out.flush();
    if (out.getStatus().failed())
        return Written::failed;

    return written == entry.size && crc == entry.crc ? Written::ok : Written::damaged;
}

bool leadsThroughLink (const juce::File& folder, juce::File path)
{
    for (; path != folder && path.isAChildOf (folder); path = path.getParentDirectory())
        if (path.isSymbolicLink())
            return true;
    return false;
}

// Keeps track of what an extraction writes, and removes it unless the extraction is committed.
class Extraction
{
public:
    explicit Extraction (const juce::File& targetFolder)
        : folder (targetFolder)
    {
    }

    ~Extraction()
    {
        for (auto& file : files)
            file.part.deleteFile();

        // Newest first, so that a folder is empty when its turn comes; one holding files of the
        // user's is left as it is.
        for (auto it = createdFolders.rbegin(); it != createdFolders.rend(); ++it)
            it->deleteFile();
    }

    bool makeFolder (const juce::File& dir)
    {
        if (dir.isDirectory())
            return true;

        if (dir == folder || ! dir.isAChildOf (folder) || dir.exists() || ! makeFolder (dir.getParentDirectory()))
            return false;

        if (! dir.createDirectory())
            return false;

        createdFolders.push_back (dir);
        return true;
    }

    /** A new, empty file beside target that is to take its place. */
    juce::File addPart (const juce::File& target, juce::Time fileTime)
    {
        const auto part = target.getSiblingFile (".lirn-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + ".part");
        files.push_back ({ part, target, fileTime });
        return part;
    }

    /** Moves every part to its target; false when one could not be moved. */
    bool commit()
    {
        bool allMoved = true;
        for (auto& file : files)
        {
            if (allMoved && file.part.moveFileTo (file.target))
                file.target.setLastModificationTime (file.time);
            else
                allMoved = false;
        }

        if (allMoved)
            createdFolders.clear();
        return allMoved;
    }

private:
    struct Part
    {
        juce::File part, target;
        juce::Time time;
    };

    const juce::File folder;
    std::vector<Part> files;
    std::vector<juce::File> createdFolders;
};
} // namespace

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

    const auto directory = readDirectory (zipFile);
    if ((int) directory.size() != zip.getNumEntries())
        return Outcome::failure ("The archive's table of contents is damaged.");

    juce::int64 needed = 0;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto& entry = directory[(size_t) i];
        const auto name = printableName (entry.name);

        if (entry.name != zip.getEntry (i)->filename)
            return Outcome::failure ("The archive's table of contents is damaged.");

        if (entry.method != 0 && entry.method != 8)
            return Outcome::failure ("An entry is packed in a way that cannot be unpacked: " + name);

        if (entry.method == 0 && entry.compressedSize != entry.size)
            return Outcome::failure ("The archive is damaged: " + name);

        needed += entry.size;
    }

    const auto available = folder.getBytesFreeOnVolume();
    if (available > 0 && needed > available)
        return Outcome::failure ("There is not enough free disk space for the content.");

    Outcome outcome;
    Extraction extraction (folder);

    auto fail = [&outcome] (const juce::String& why)
    {
        auto failed = Outcome::failure (why);
        failed.bytesWritten = outcome.bytesWritten;
        return failed;
    };

    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        if (shouldStop != nullptr && shouldStop())
            return fail ("The download was cancelled.");

        const auto& entry = directory[(size_t) i];
        const auto name = printableName (entry.name);

        if (namesTheFolderItself (entry.name, folder))
            continue;

        const auto path = entry.name.replaceCharacter ('\\', '/');
        const auto target = folder.getChildFile (path);
        const bool isFolder = path.endsWithChar ('/');
        const auto parent = isFolder ? target : target.getParentDirectory();

        if (! target.isAChildOf (folder) || leadsThroughLink (folder, parent) || ! extraction.makeFolder (parent))
            return fail ("An entry could not be written: " + name);

        if (isFolder)
            continue;

        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (i));
        if (in == nullptr)
            return fail ("The archive is damaged: " + name);

        switch (writeEntry (*in, extraction.addPart (target, zip.getEntry (i)->fileTime), entry, shouldStop, outcome.bytesWritten))
        {
            case Written::ok:
                break;
            case Written::cancelled:
                return fail ("The download was cancelled.");
            case Written::damaged:
                return fail ("The archive is damaged: " + name);
            case Written::failed:
                return fail ("An entry could not be written: " + name);
        }

        ++outcome.filesWritten;
    }

    if (! extraction.commit())
        return fail ("The content could not be put in place.");

    outcome.succeeded = true;
    return outcome;
}
} // namespace ContentArchive
