#include "common/FileSearch.h"
#include "common/FinishesInChild.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** A folder tree of its own under the temporary folder, removed with everything in it. */
class ScopedTree
{
public:
    ScopedTree()
    {
        std::string pattern = (std::getenv ("TMPDIR") != nullptr ? std::string (std::getenv ("TMPDIR")) : std::string ("/tmp")) + "/lirn-search-XXXXXX";
        root = mkdtemp (pattern.data()) != nullptr ? pattern : std::string();
    }

    ~ScopedTree() { remove(); }

    void remove() const
    {
        if (! root.empty())
            std::system (("rm -rf '" + root + "'").c_str());
    }

    std::string path (const std::string& relative) const { return root + "/" + relative; }

    bool folder (const std::string& relative) const { return mkdir (path (relative).c_str(), 0700) == 0; }
    bool file (const std::string& relative) const { return std::ofstream (path (relative)).good(); }
    bool link (const std::string& relative, const std::string& target) const { return symlink (target.c_str(), path (relative).c_str()) == 0; }

    std::string root;
};

std::string realPath (const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath (path.c_str(), resolved) != nullptr ? std::string (resolved) : path;
}
} // namespace

// Links back up (a/up -> ..) made the font search recurse without end. Every folder is looked
// into once, every file listed once, however many links lead to it, from within a root or
// from another root.
TEST (FileSearch, FollowsLinksAndListsEachFileOnce)
{
    ScopedTree tree;
    ASSERT_FALSE (tree.root.empty());
    ASSERT_TRUE (tree.folder ("fonts") && tree.folder ("fonts/a") && tree.folder ("fonts/sub") && tree.folder ("outside"));
    ASSERT_TRUE (tree.link ("fonts/a/up", "..") && tree.link ("fonts/a/up2", ".."));
    ASSERT_TRUE (tree.file ("fonts/a.ttf") && tree.file ("fonts/sub/b.otf") && tree.file ("fonts/sub/c.txt") && tree.file ("fonts/sub/D.TTF"));
    ASSERT_TRUE (tree.file ("outside/x.ttc"));
    ASSERT_TRUE (tree.link ("fonts/also-b.ttf", "sub/b.otf"));    // a file by another name
    ASSERT_TRUE (tree.link ("fonts/also-sub", "sub"));            // a folder by another name
    ASSERT_TRUE (tree.link ("fonts/out", "../outside"));          // a folder outside the root
    ASSERT_TRUE (tree.link ("fonts/self.ttf", "self.ttf"));       // a loop of links
    ASSERT_TRUE (tree.link ("fonts/nothing.ttf", "missing.ttf")); // a link to nothing
    ASSERT_TRUE (tree.link ("again", "fonts"));                   // the root again, as a second root

    const std::vector<std::string> roots { tree.path ("fonts"), tree.path ("missing"), tree.path ("again") };
    const std::vector<std::string> suffixes { ".ttf", ".otf", ".ttc" };

    // In a child process first, where a search that never ends fails the test.
    lirntest::expectFinishesInChild (120, [&]
                                     {
                                         lirn::findFiles (roots, suffixes);
                                         // The child's own tree.
                                         tree.remove(); });
    ASSERT_FALSE (HasFailure());

    const auto found = lirn::findFiles (roots, suffixes);
    std::multiset<std::string> files;
    for (const auto& path : found)
        files.insert (realPath (path));

    EXPECT_EQ (files, (std::multiset<std::string> { realPath (tree.path ("fonts/a.ttf")), realPath (tree.path ("fonts/sub/b.otf")), realPath (tree.path ("outside/x.ttc")) }));
    EXPECT_TRUE (std::is_sorted (found.begin(), found.end()));
}

TEST (FileSearch, StaysWithinItsLimits)
{
    ScopedTree tree;
    ASSERT_FALSE (tree.root.empty());

    // A file five folders down, and twenty folders beside each other.
    std::string deep = "deep";
    ASSERT_TRUE (tree.folder (deep));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE (tree.folder (deep += "/d"));
    ASSERT_TRUE (tree.file (deep + "/x.ttf"));

    ASSERT_TRUE (tree.folder ("wide"));
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE (tree.folder ("wide/" + std::to_string (100 + i)) && tree.file ("wide/" + std::to_string (100 + i) + "/x.ttf"));

    struct Case
    {
        const char* root;
        int maxDepth, maxFolders;
        size_t found;
    };

    const Case cases[] {
        { "deep", 5, 100, 1 },
        { "deep", 4, 100, 0 },
        { "wide", 5, 21, 20 },
        { "wide", 5, 11, 10 }, // the root and the first ten below it
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.root) + ", depth " + std::to_string (c.maxDepth) + ", folders " + std::to_string (c.maxFolders));
        lirn::FileSearchLimits limits;
        limits.maxDepth = c.maxDepth;
        limits.maxFolders = c.maxFolders;
        EXPECT_EQ (lirn::findFiles ({ tree.path (c.root) }, { ".ttf" }, limits).size(), c.found);
    }
}

// The framework's own font search enters every link to a folder and keeps no record: from a
// folder with a link back up it never ends. Such a folder is left out, with the folders above it
// on the way; the folders beside and below it whose search ends stay.
TEST (FileSearch, FindsTheFoldersWhereAPlainSearchEnds)
{
    ScopedTree tree;
    ASSERT_FALSE (tree.root.empty());
    ASSERT_TRUE (tree.folder ("fonts") && tree.folder ("fonts/good") && tree.folder ("fonts/loop") && tree.folder ("fonts/loop/inner"));
    ASSERT_TRUE (tree.link ("fonts/loop/up", "..") && tree.link ("fonts/loop/inner/up2", "../.."));
    ASSERT_TRUE (tree.link ("fonts/good/shared", "../../plain")); // leads elsewhere, and ends
    ASSERT_TRUE (tree.folder ("plain") && tree.folder ("plain/sub"));
    ASSERT_TRUE (tree.folder ("chain") && tree.folder ("chain/1") && tree.folder ("chain/1/2") && tree.folder ("chain/1/2/3"));

    struct Case
    {
        const char* what;
        std::vector<std::string> roots;
        std::vector<std::string> folders;
        bool allRootsFinite;
        int maxDepth = 32;
    };

    const Case cases[] {
        { "roots whose search ends", { "plain", "missing", "fonts/good" }, { "plain", "fonts/good" }, true },
        { "a root with links back up", { "fonts", "plain" }, { "fonts/good", "plain" }, false },
        { "a root too deep for the limit", { "chain" }, { "chain/1" }, false, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<std::string> roots, expected;
        for (const auto& r : c.roots)
            roots.push_back (tree.path (r));
        for (const auto& f : c.folders)
            expected.push_back (tree.path (f));

        lirn::FileSearchLimits limits;
        limits.maxDepth = c.maxDepth;

        lirntest::expectFinishesInChild (120, [&]
                                         {
                                             lirn::findFiniteFolders (roots, limits);
                                             // The child's own tree.
                                             tree.remove(); });
        ASSERT_FALSE (HasFailure());

        const auto finite = lirn::findFiniteFolders (roots, limits);
        EXPECT_EQ (finite.folders, expected);
        EXPECT_EQ (finite.allRootsFinite, c.allRootsFinite);
    }
}
