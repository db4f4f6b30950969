#pragma once

#include <juce_core/juce_core.h>

class LirnAudioProcessor;
class drawerComponent;

/** What the player drawer and the audio-file chooser need from the window that owns them.

    The editor implements it. Both hold it through a weak reference, so that a click or a
    chooser that closes after the editor has gone does nothing.
*/
class PlayerDrawerHost
{
public:
    virtual ~PlayerDrawerHost() = default;

    /** Runs the audio-file chooser, as a click on the editor's chooseFileButton does. */
    virtual void chooseAudioFile() = 0;

    /** The processor whose loop the drawer plays and the chooser loads. */
    virtual LirnAudioProcessor& getPlayerProcessor() = 0;

    /** The drawer that shows the chosen file, or null while there is none. */
    virtual drawerComponent* getPlayerDrawer() = 0;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (PlayerDrawerHost)
};
