#pragma once

#include "editor/dialog/DialogHost.h"
#include "engine/link/LinkTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace lirntest
{
/** Records what the dialog panel asks of its editor. */
struct RecordingDialogHost : public DialogHost
{
    void handleReset (int mode) override { resets.push_back (mode); }
    void startContentDownload() override { ++downloads; }
    void setGraderEmail (const juce::String& text) override { graderEmail = text; }
    void setStudentEmail (const juce::String& text) override { studentEmail = text; }
    void setStudentName (const juce::String& text) override { studentName = text; }

    std::vector<int> resets;
    int downloads = 0;
    juce::String graderEmail { "<unset>" }, studentEmail { "<unset>" }, studentName { "<unset>" };
};

/** A window of the editor's size on the desktop, so that children can show and take keys. */
struct TestWindow : public juce::Component
{
    TestWindow()
    {
        setSize (452, 590);
        addToDesktop (0);
        setVisible (true);
    }

    ~TestWindow() override { removeFromDesktop(); }

    /** Delivers a key the way the window system does: to the focused component, then up. */
    bool press (const juce::KeyPress& key)
    {
        auto* peer = getPeer();
        return peer != nullptr && peer->handleKeyPress (key);
    }
};
} // namespace lirntest
