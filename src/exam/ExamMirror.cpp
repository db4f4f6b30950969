/*
 * Mirrors the host's REAPER information into fields and caches the source file's tag check.
 * timerTick copies the information on each tick and rechecks the tag until one is found, a changed
 * file clears that, and examFields always rechecks.
 */
#include "exam/ExamMirror.h"
#include "exam/ExamFields.h"
#include "host/ReaperHost.h"

bool ExamMirror::timerTick (const ReaperHostInfo& info)
{
    mirrorHostInfo (info);

    // Once a tag is found it is not read again until the file changes; the result tells whether a
    // check ran.
    if (tagFound)
        return false;

    checkAudioFileTag();
    return true;
}

void ExamMirror::mirrorHostInfo (const ReaperHostInfo& info)
{
    auto path = info.fileName();
    auto name = sourceFileNameFromPath (path);

    // The path is compared too: another folder's file of the same name is another file.
    if (name != sourceFileName || path != sourceFilePath)
        tagFound = false;

    sourceFilePath = std::move (path);
    sourceFileName = std::move (name);
    mediaItemCount = info.mediaItemCount;
    otherPluginCount = info.otherPluginCount;
    trackCount = info.trackCount;
    sourceLength = info.sourceLength;
}

void ExamMirror::checkAudioFileTag()
{
    const auto check = checkExamTagFile (sourceFilePath);
    // A check that could not run leaves the previous verdict and buffer as they were.
    if (! check.checked)
        return;

    tagBuffer = check.tagBuffer;
    tagFound = check.tagFound;
    tagValid = check.tagValid;
}

std::string ExamMirror::examFields()
{
    checkAudioFileTag();
    return examFieldsText (trackCount, otherPluginCount, mediaItemCount, sourceFileName, tagFound, tagValid);
}
