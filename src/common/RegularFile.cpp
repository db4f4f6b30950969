/*
 * Reads the start of a file only after confirming it is a regular file, first by path and then by
 * the opened descriptor. Otherwise it reports why it did not read.
 */
#include "common/RegularFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lirn
{
FileBytes readRegularFile (const std::string& path, std::size_t maxBytes)
{
    FileBytes result;
    struct stat info = {};

    if (stat (path.c_str(), &info) != 0)
    {
        // ENOTDIR means a part of the path is not a folder, so nothing can be there. Other
        // failures, such as a denied permission, count as unreadable.
        result.kind = (errno == ENOENT || errno == ENOTDIR) ? FileBytes::Kind::missing : FileBytes::Kind::unreadable;
        return result;
    }

    if (! S_ISREG (info.st_mode))
    {
        result.kind = FileBytes::Kind::notRegular;
        return result;
    }

    // Without waiting: the path may have become a named pipe since it was looked at.
    const int fd = open (path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (fd < 0)
    {
        result.kind = errno == ENOENT ? FileBytes::Kind::missing : FileBytes::Kind::unreadable;
        return result;
    }

    // Checking the descriptor covers the gap between stat and open, so only what was actually
    // opened is judged and read.
    const bool looked = fstat (fd, &info) == 0;

    if (! looked || ! S_ISREG (info.st_mode))
    {
        result.kind = looked ? FileBytes::Kind::notRegular : FileBytes::Kind::unreadable;
        close (fd);
        return result;
    }

    result.kind = FileBytes::Kind::regular;
    result.bytes.resize (maxBytes);
    std::size_t got = 0;

    while (got < maxBytes)
    {
        const auto n = read (fd, result.bytes.data() + got, maxBytes - got);

        if (n < 0 && errno == EINTR)
            continue;

        if (n < 0)
        {
            result.kind = FileBytes::Kind::unreadable;
            break;
        }

        if (n == 0)
            break;

        got += (std::size_t) n;
    }

    close (fd);
    // The buffer was sized to maxBytes before reading. A 10-byte file read with maxBytes 4096 ends
    // at 10 bytes, and a read error leaves no bytes at all.
    result.bytes.resize (result.kind == FileBytes::Kind::regular ? got : 0);
    return result;
}
} // namespace lirn
