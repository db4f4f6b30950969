#pragma once

#include "editor/drawer/PlayerDrawerHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The editor's audio-file chooser: one dialog at a time, and the file it returns read,
    converted to the host's rate and handed to the processor as the loop.
*/
class AudioFileChooser
{
public:
    using Completion = std::function<void (const juce::FileChooser&)>;

    /** Creates a chooser with the title and patterns, launches it for opening one file, and
        returns it; completion is to be called once when it closes. Tests put in one that
        shows nothing.
    */
    using Launcher = std::function<std::unique_ptr<juce::FileChooser> (const juce::String& title, const juce::String& patterns, Completion completion)>;

    explicit AudioFileChooser (PlayerDrawerHost& owner, Launcher launcher = launchNativeChooser);
    ~AudioFileChooser();

    /** Opens a chooser unless one is pending; returns false (and does nothing) if one is. */
    bool open();

    bool isPending() const noexcept { return fileChooser != nullptr; }

    /** What happens when the chooser closes, with its results (none when cancelled): the first
        address is read, shown in the drawer, converted and loaded; the pending chooser is
        released in every case.
    */
    void fileChosen (const juce::Array<juce::URL>& results);

    /** The framework's chooser with the platform's own dialog where there is one. */
    static std::unique_ptr<juce::FileChooser> launchNativeChooser (const juce::String& title, const juce::String& patterns, Completion completion);

    static juce::String getTitle();

private:
    juce::WeakReference<PlayerDrawerHost> owner;
    Launcher launcher;

    // The pending chooser; empty when none is open.
    std::unique_ptr<juce::FileChooser> fileChooser;

    // Counts closings, to notice a chooser that closes before its launch has returned.
    int closings = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AudioFileChooser)
    JUCE_DECLARE_NON_COPYABLE (AudioFileChooser)
};
