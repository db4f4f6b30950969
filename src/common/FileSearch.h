#pragma once

#include <string>
#include <vector>

namespace lirn
{
struct FileSearchLimits
{
    int maxDepth = 32;      // folders inside a root's folders; a font folder has a few levels
    int maxFolders = 20000; // folders looked into in one search; a system's fonts fill hundreds
};

/** The regular files below the root folders whose names end in one of the suffixes (as given:
    the case counts), links followed.

    Links may lead back up (a/up -> ..) or from one root into another: every folder is looked
    into once and every file is listed once, known by its device and inode, so a cycle ends the
    way there and a file found again under another name is not repeated. Each root's files come
    sorted by path, the roots in their order; a root that is missing or no folder adds nothing,
    nor does anything that cannot be read.
*/
std::vector<std::string> findFiles (const std::vector<std::string>& roots,
                                    const std::vector<std::string>& suffixes,
                                    const FileSearchLimits& limits = {});

/** Where a plain recursive search may start and still end. */
struct FiniteFolders
{
    std::vector<std::string> folders; // the roots whose search ends, else the largest folders below them whose search does
    bool allRootsFinite = true;       // every root that is a folder is among them
};

/** A plain recursive search (one that enters every link to a folder and keeps no record of where
    it has been) runs for ever from a folder holding a link back up (a/up -> ..), and for very
    long below diamonds of links. This finds, for each root, whether such a search of it would
    end within the limits (entering at most maxFolders folders, none deeper than maxDepth); for a
    root where it would not, the largest folders below it where it would. Each folder is looked
    into once here, and listed once.
*/
FiniteFolders findFiniteFolders (const std::vector<std::string>& roots, const FileSearchLimits& limits = {});
} // namespace lirn
