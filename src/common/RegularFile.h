#pragma once

#include <cstddef>
#include <string>

namespace lirn
{
/** What was found at a path, and the bytes read from it. */
struct FileBytes
{
    enum class Kind
    {
        missing,    // nothing there (a link to nothing counts as nothing)
        regular,    // a regular file, after links: 'bytes' holds its start
        notRegular, // a folder, named pipe, socket or device, after links: never opened
        unreadable  // there, but it could not be looked at or opened
    };

    Kind kind = Kind::missing;
    std::string bytes;
};

/** Reads at most 'maxBytes' bytes of the file at 'path', when it is a regular file after links.

    Anything else is not opened for reading: opening a named pipe waits for a writer, and a
    device may never end. The type is looked up first, and the opened file is checked again, so
    that a path replaced in between is not read either; the open itself does not wait.
*/
FileBytes readRegularFile (const std::string& path, std::size_t maxBytes);
} // namespace lirn
