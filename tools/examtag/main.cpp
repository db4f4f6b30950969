// lirn-examtag: puts a valid exam tag on an exam audio file, or checks one, with the same code
// and the same title-digest suffix as the plug-in's check.
#include "exam/ExamFields.h"
#include "exam/ExamTag.h"
#include "exam/ExamTagWriter.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace
{
// These are the codes the usage text promises; after parsing, every failure is either a file error
// or a failed check.
enum ExitCode
{
    exitOk = 0,
    exitCheckFailed = 1,
    exitUsage = 2,
    exitFileError = 3
};

const char* const usage =
    "Usage: lirn-examtag [--title TEXT] FILE   put an exam tag on FILE\n"
    "       lirn-examtag --check FILE          check FILE's exam tag\n"
    "       lirn-examtag --help                show this text\n"
    "\n"
    "The tag is 128 bytes at the end of FILE: the title (default: the file name without its\n"
    "extension), digests of the title and of the file's first 1024 bytes, and the file size.\n"
    "A tag this tool wrote before is replaced; any other file grows by 128 bytes. FILE needs at\n"
    "least 1024 bytes before its tag.\n"
    "\n"
    "Exit codes: 0 tag written, or check passed (tag found and valid); 1 check failed;\n"
    "2 wrong arguments; 3 FILE missing, unreadable, too short or not writable.\n";

// Prints to stderr and hands the code back, so callers can report and return in one statement.
int fail (int code, const std::string& message)
{
    std::fprintf (stderr, "lirn-examtag: %s\n", message.c_str());
    return code;
}

int check (const std::string& path)
{
    // checked is false only when the file could not be read; a missing or invalid tag is a failed
    // check, not a file error.
    const auto result = checkExamTagFile (path);
    if (! result.checked)
        return fail (exitFileError, "cannot read '" + path + "'");

    std::printf ("%s: %s\n", path.c_str(), examTagVerdict (result.tagFound, result.tagValid).c_str());
    return result.tagFound && result.tagValid ? exitOk : exitCheckFailed;
}

int tag (const std::string& path, const std::optional<std::string>& title)
{
    using ExamTagWriter::Status;
    const auto result = ExamTagWriter::tagFile (path, title);

    // Both success states go on to the read-back check; every other state ends the run with exit
    // code 3.
    switch (result.status)
    {
        case Status::written:
        case Status::replaced:
            break;
        case Status::notAFile:
            return fail (exitFileError, "'" + path + "' is not a file");
        case Status::unreadable:
            return fail (exitFileError, "cannot read '" + path + "'");
        case Status::tooShort:
            return fail (exitFileError, "'" + path + "' has " + std::to_string (result.contentSize) + " bytes before its tag; an exam file needs at least " + std::to_string (ExamTagWriter::minContentBytes));
        case Status::writeFailed:
            return fail (exitFileError, "cannot write '" + path + "'");
    }

    // Read back through the plug-in's own check, so a tag that would fail is never reported as
    // written.
    const auto verdict = checkExamTagFile (path);
    if (! (verdict.checked && verdict.tagFound && verdict.tagValid))
        return fail (exitFileError, "the tag written to '" + path + "' does not pass the check");

    // The size is cast to unsigned long long to match %llu, whatever the field's own type.
    std::printf ("%s: tag %s, title \"%s\", %llu bytes\n",
                 path.c_str(),
                 result.status == Status::replaced ? "replaced" : "written",
                 result.title.c_str(),
                 (unsigned long long) result.fileSize);
    return exitOk;
}
} // namespace

int main (int argc, char** argv)
{
    std::vector<std::string> args (argv + 1, argv + argc);
    std::optional<std::string> title;
    std::vector<std::string> files;
    bool checkOnly = false;
    bool optionsDone = false;

    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        // Options and files may come in any order; an empty argument, one not starting with '-',
        // or anything after "--" is a file. A bare "-" falls to the unknown-option error, --title
        // with nothing after it is incomplete, a repeated --title keeps the last, and --help exits
        // at once even if later arguments are wrong.
        if (optionsDone || arg.empty() || arg[0] != '-')
            files.push_back (arg);
        else if (arg == "--")
            optionsDone = true;
        else if (arg == "--help" || arg == "-h")
        {
            std::fputs (usage, stdout);
            return exitOk;
        }
        else if (arg == "--check")
            checkOnly = true;
        else if (arg == "--title" && i + 1 < args.size())
            title = args[++i];
        else
            return fail (exitUsage, "unknown or incomplete option '" + arg + "'\n" + usage);
    }

    // The --title note is added only when --check and --title were both given, even if the file
    // count is also wrong.
    if (files.size() != 1 || (checkOnly && title.has_value()))
        return fail (exitUsage, std::string ("give exactly one FILE") + (checkOnly && title ? ", and no --title with --check" : "") + "\n" + usage);

    return checkOnly ? check (files[0]) : tag (files[0], title);
}
