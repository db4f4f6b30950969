#include "common/RegularFile.h"
#include "common/FinishesInChild.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
using Kind = lirn::FileBytes::Kind;

struct Case
{
    const char* name; // in the test's folder
    Kind kind;
    std::string bytes;
};
} // namespace

// Opening a named pipe for reading waits for a writer, for ever if none comes; a device may
// never end. Only a regular file, after links, is opened, and no more than asked is read.
TEST (RegularFile, OnlyARegularFileIsRead)
{
    std::string folder = "/tmp/lirn-regular-XXXXXX";
    ASSERT_NE (mkdtemp (folder.data()), nullptr);
    const auto at = [&folder] (const char* name)
    { return folder + "/" + name; };

    ASSERT_TRUE ((std::ofstream (at ("short")) << "abc").good());
    ASSERT_TRUE ((std::ofstream (at ("long")) << std::string (100, 'x')).good());
    ASSERT_TRUE (std::ofstream (at ("empty")).good());
    ASSERT_EQ (mkdir (at ("folder").c_str(), 0700), 0);
    ASSERT_EQ (mkfifo (at ("pipe").c_str(), 0600), 0);
    ASSERT_EQ (symlink ("short", at ("link").c_str()), 0);
    ASSERT_EQ (symlink ("pipe", at ("link-to-pipe").c_str()), 0);
    ASSERT_EQ (symlink ("/dev/zero", at ("link-to-device").c_str()), 0);
    ASSERT_EQ (symlink ("missing", at ("dangling").c_str()), 0);
    ASSERT_EQ (symlink ("loop", at ("loop").c_str()), 0);

    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    ASSERT_LT (at ("socket").size(), sizeof (address.sun_path));
    at ("socket").copy (address.sun_path, sizeof (address.sun_path) - 1);
    const int s = socket (AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ (bind (s, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
    close (s);

    const Case cases[] {
        { "short", Kind::regular, "abc" },
        { "long", Kind::regular, std::string (10, 'x') },
        { "empty", Kind::regular, "" },
        { "link", Kind::regular, "abc" },
        { "missing", Kind::missing, "" },
        { "dangling", Kind::missing, "" },
        { "loop", Kind::unreadable, "" },
        { "folder", Kind::notRegular, "" },
        { "pipe", Kind::notRegular, "" },
        { "link-to-pipe", Kind::notRegular, "" },
        { "link-to-device", Kind::notRegular, "" },
        { "socket", Kind::notRegular, "" },
    };

    // In a child process first, where a read that waits for ever fails the test.
    lirntest::expectFinishesInChild (120, [&]
                                     {
                                         for (const auto& c : cases)
                                             lirn::readRegularFile (at (c.name), 10);
                                         // The child's own folder.
                                         std::system (("rm -rf '" + folder + "'").c_str()); });

    if (! HasFailure())
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto found = lirn::readRegularFile (at (c.name), 10);
            EXPECT_EQ ((int) found.kind, (int) c.kind);
            EXPECT_EQ (found.bytes, c.bytes);
        }
    }

    std::system (("rm -rf '" + folder + "'").c_str());
}
