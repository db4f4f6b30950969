/*
 * Builds the exam status text from the host counts, the source file name and the tag check, each
 * field led by "| ", with the verdicts taken from the two helpers.
 */
#include "exam/ExamFields.h"

// Zero passes too: 0 and 1 give "1 [pass]", while 2 gives "1+ [fail]".
std::string examCountVerdict (int count) { return count <= 1 ? "1 [pass]" : "1+ [fail]"; }

std::string examTagVerdict (bool tagFound, bool tagValid)
{
    return std::string (tagFound ? "found, " : "not found, ") + (tagValid ? "valid [pass]" : "invalid [fail]");
}

std::string examFieldsText (int trackCount,
                            int otherPluginCount,
                            int mediaItemCount,
                            std::string_view sourceFileName,
                            bool tagFound,
                            bool tagValid)
{
    std::string text;
    text += "| Track Count: " + examCountVerdict (trackCount);
    text += "| Plug-In Count: " + examCountVerdict (otherPluginCount);
    text += "| Media Item Count: " + examCountVerdict (mediaItemCount);
    text += "| File Name [Reaper]: ";
    text += sourceFileName;
    text += "| Tag: " + examTagVerdict (tagFound, tagValid);
    return text;
}

std::string sourceFileNameFromPath (std::string_view path)
{
    // Cutting at the first "?" before looking for separators means "C:\a\b.wav?x=1" gives "b.wav",
    // and a "/" after the "?" goes with it.
    path = path.substr (0, path.find ('?'));

    const auto separator = path.find_last_of ("/\\");
    if (separator != std::string_view::npos)
        path.remove_prefix (separator + 1);

    return std::string (path);
}
