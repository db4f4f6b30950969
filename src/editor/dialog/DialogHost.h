#pragma once

#include <juce_core/juce_core.h>

/** What the dialog panel asks of the editor that owns it. Message thread only. */
class DialogHost
{
public:
    virtual ~DialogHost() = default;

    /** The "Reset" action: the editor's handleReset (0). */
    virtual void handleReset (int mode) = 0;

    /** The "Download" action: fetch and unpack the content archive. */
    virtual void startContentDownload() = 0;

    /** What the instructor and student faces store (dialogMode 1 and 2). */
    virtual void setGraderEmail (const juce::String& text) = 0;
    virtual void setStudentEmail (const juce::String& text) = 0;
    virtual void setStudentName (const juce::String& text) = 0;
};
