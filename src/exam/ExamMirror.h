#pragma once

#include "exam/ExamTag.h"

#include <cstdint>
#include <string>

struct ReaperHostInfo;

/** The editor's exam state: its copies of the host integration's record and the verdict of the
    last tag check. The editor holds one and drives it from its timer (under the VST3 wrapper)
    and from the quiz tab's answer handling (in REAPER under the VST3 wrapper); elsewhere it keeps
    its initial values.
*/
struct ExamMirror
{
    /** One editor-timer tick: copies the file name and counts from info, forgets the tag when
        the file changed, and checks the file while no tag has been found for it. Returns true
        when it ran the check.
    */
    bool timerTick (const ReaperHostInfo& info);

    /** Copies the file name, the derived sourceFileName, the counts and the length; clears
        tagFound when the file (its path or its derived name) differs from the one held.
    */
    void mirrorHostInfo (const ReaperHostInfo& info);

    /** Re-reads the file at sourceFilePath and sets tagBuffer, tagFound and tagValid. A check
        that stops early (no path, nothing there, a folder, not openable) changes nothing.
    */
    void checkAudioFileTag();

    /** The exam fields for one answer-record entry; runs the check on the way, so the verdict is
        that of the file as it is now.
    */
    std::string examFields();

    std::string sourceFilePath; ///< the host's file name, as bytes
    bool tagFound = false;
    bool tagValid = false;
    std::int32_t mediaItemCount = 0;
    std::int32_t otherPluginCount = 0;
    std::int32_t trackCount = 0;
    double sourceLength = 0.0;
    std::string sourceFileName; ///< UTF-8
    ExamTagBlock tagBuffer {};
};
