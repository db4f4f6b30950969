#include "common/FileSearch.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include <dirent.h>
#include <sys/stat.h>

namespace lirn
{
namespace
{
using Identity = std::pair<dev_t, ino_t>;

bool endsWithOneOf (const std::string& name, const std::vector<std::string>& suffixes)
{
    return std::any_of (suffixes.begin(), suffixes.end(), [&name] (const std::string& suffix)
                        { return name.size() >= suffix.size() && name.compare (name.size() - suffix.size(), suffix.size(), suffix) == 0; });
}

Identity identityOf (const struct stat& info)
{
    return { info.st_dev, info.st_ino };
}

/** The names in a folder but "." and "..", sorted, so that the same folders give the same result;
    nothing when it cannot be read.
*/
std::vector<std::string> namesIn (const std::string& folder)
{
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*) (DIR*)> listing (opendir (folder.c_str()), closedir);

    if (listing == nullptr)
        return names;

    while (const auto* entry = readdir (listing.get()))
    {
        const std::string name (entry->d_name);
        if (name != "." && name != "..")
            names.push_back (name);
    }

    std::sort (names.begin(), names.end());
    return names;
}

/** The folders in a folder, links followed, with what stat tells of them. */
std::vector<std::pair<std::string, struct stat>> foldersIn (const std::string& folder)
{
    std::vector<std::pair<std::string, struct stat>> folders;

    for (const auto& name : namesIn (folder))
    {
        const auto path = folder + "/" + name;
        struct stat info = {};

        if (stat (path.c_str(), &info) == 0 && S_ISDIR (info.st_mode))
            folders.emplace_back (path, info);
    }

    return folders;
}

class Search
{
public:
    Search (const std::vector<std::string>& suffixesToFind, const FileSearchLimits& limitsToKeep)
        : suffixes (suffixesToFind)
        , limits (limitsToKeep)
    {
    }

    std::vector<std::string> inRoot (const std::string& root)
    {
        std::vector<std::string> found;
        struct stat info = {};

        if (stat (root.c_str(), &info) == 0 && S_ISDIR (info.st_mode) && enter (info))
            lookInto (root, 0, found);

        std::sort (found.begin(), found.end());
        return found;
    }

private:
    /** Whether a folder is to be looked into: the first time it is met, within the limit. */
    bool enter (const struct stat& folder)
    {
        if (foldersEntered >= limits.maxFolders || ! folders.insert (identityOf (folder)).second)
            return false;

        ++foldersEntered;
        return true;
    }

    void lookInto (const std::string& folder, int depth, std::vector<std::string>& found)
    {
        for (const auto& name : namesIn (folder))
        {
            const auto path = folder + "/" + name;
            struct stat info = {};

            if (stat (path.c_str(), &info) != 0)
                continue; // a link to nothing, a loop of links, or gone since

            if (S_ISDIR (info.st_mode))
            {
                if (depth < limits.maxDepth && enter (info))
                    lookInto (path, depth + 1, found);
            }
            else if (S_ISREG (info.st_mode) && endsWithOneOf (name, suffixes) && files.insert (identityOf (info)).second)
            {
                found.push_back (path);
            }
        }
    }

    const std::vector<std::string>& suffixes;
    const FileSearchLimits& limits;
    std::set<Identity> folders, files;
    int foldersEntered = 0;
};
/** How many folders a plain recursive search enters from a folder, up to a cap that also
    stands for "never ends". A folder's count is the same by whatever way it is reached, unless
    that way leads back into it, and then it never ends by any way: so each count is worked out
    once, except where a limit of this search, not the folders, cut it short.
*/
class PlainSearchSize
{
public:
    explicit PlainSearchSize (const FileSearchLimits& limitsToKeep)
        : limits (limitsToKeep)
    {
    }

    bool isFinite (const std::string& folder, const struct stat& info)
    {
        foldersLookedInto = 0;
        return sizeOf (folder, info, 0).folders < cap();
    }

private:
    struct Size
    {
        long folders;
        bool cutShort; // by a limit: the count holds only for this way in
    };

    long cap() const { return (long) limits.maxFolders + 1; }

    Size sizeOf (const std::string& folder, const struct stat& info, int depth)
    {
        const auto id = identityOf (info);

        if (onTheWay.count (id) != 0)
            return { cap(), false }; // a link back up: the search goes round for ever

        if (const auto known = sizes.find (id); known != sizes.end())
            return { known->second, false };

        if (depth > limits.maxDepth || ++foldersLookedInto > limits.maxFolders)
            return { cap(), true };

        onTheWay.insert (id);
        Size size { 1, false };

        for (const auto& [path, child] : foldersIn (folder))
        {
            const auto below = sizeOf (path, child, depth + 1);
            size.folders = std::min (cap(), size.folders + below.folders);
            size.cutShort = size.cutShort || below.cutShort;

            if (size.folders >= cap())
                break;
        }

        onTheWay.erase (id);

        if (! size.cutShort)
            sizes[id] = size.folders;

        return size;
    }

    const FileSearchLimits& limits;
    std::map<Identity, long> sizes;
    std::set<Identity> onTheWay;
    int foldersLookedInto = 0;
};
} // namespace

std::vector<std::string> findFiles (const std::vector<std::string>& roots,
                                    const std::vector<std::string>& suffixes,
                                    const FileSearchLimits& limits)
{
    Search search (suffixes, limits);
    std::vector<std::string> found;

    for (const auto& root : roots)
    {
        const auto inRoot = search.inRoot (root);
        found.insert (found.end(), inRoot.begin(), inRoot.end());
    }

    return found;
}

FiniteFolders findFiniteFolders (const std::vector<std::string>& roots, const FileSearchLimits& limits)
{
    FiniteFolders result;
    PlainSearchSize size (limits);
    std::set<Identity> listed;

    // Depth first: a folder whose search ends is listed whole, others are looked into.
    struct Step
    {
        std::string path;
        struct stat info;
        int depth;
    };

    for (const auto& root : roots)
    {
        struct stat info = {};

        if (stat (root.c_str(), &info) != 0 || ! S_ISDIR (info.st_mode))
            continue;

        std::vector<Step> toDo { { root, info, 0 } };

        while (! toDo.empty())
        {
            const auto step = toDo.back();
            toDo.pop_back();

            if (! listed.insert (identityOf (step.info)).second)
                continue;

            if (size.isFinite (step.path, step.info))
            {
                result.folders.push_back (step.path);
                continue;
            }

            if (step.depth == 0)
                result.allRootsFinite = false;

            if (step.depth >= limits.maxDepth || (int) listed.size() > limits.maxFolders)
                continue;

            const auto children = foldersIn (step.path);
            for (auto child = children.rbegin(); child != children.rend(); ++child)
                toDo.push_back ({ child->first, child->second, step.depth + 1 });
        }
    }

    return result;
}
} // namespace lirn
