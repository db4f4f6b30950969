#pragma once

#include <string>
#include <string_view>

/** "1 [pass]" for a host count of 1 or less, else "1+ [fail]". */
std::string examCountVerdict (int count);

/** "found, " or "not found, ", then "valid [pass]" or "invalid [fail]". */
std::string examTagVerdict (bool tagFound, bool tagValid);

/** The exam fields that follow an answer-record entry in REAPER, in their order: the three host
    counts, the host's file name and the tag verdict. The caller runs the tag check before it
    asks for the text, since the verdict must be that of the file as it is now.
*/
std::string examFieldsText (int trackCount,
                            int otherPluginCount,
                            int mediaItemCount,
                            std::string_view sourceFileName,
                            bool tagFound,
                            bool tagValid);

/** The file name shown for the host's source file: the text after the last path separator. Both
    "/" and "\" separate, so a path written with either gives its file name. As in a URL, a "?"
    and what follows it are dropped; a "#" is kept, since file names carry it ("Exam #2.wav").
*/
std::string sourceFileNameFromPath (std::string_view path);
