#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

struct LinkMessage;
class MyComponent;
class WebServices;

/** What the options menu reads and changes in the editor and its processor. Message thread. */
class OptionsMenuHost
{
public:
    virtual ~OptionsMenuHost() = default;

    // The editor's fields.
    virtual int getAbMode() const = 0;
    virtual void setAbMode (int mode) = 0;
    virtual int getQuizMode() const = 0;
    virtual void setQuizMode (int mode) = 0;
    virtual int getGradeAsYouGo() const = 0;
    virtual void setGradeAsYouGo (int value) = 0;
    /** Ends the question in force uncounted. */
    virtual void endQuestion() = 0;
    virtual juce::String getGraderEmail() const = 0;
    virtual juce::String getStudentEmail() const = 0;
    virtual juce::String getStudentName() const = 0;

    /** A results post has been sent and its answer has not arrived yet. */
    virtual bool isPostingResults() const = 0;

    /** The number the next link message carries. */
    virtual int nextMessageNumber() = 0;

    // The processor.
    virtual juce::AudioProcessorParameter& getAbIntervalParameter() = 0;
    virtual void sendMesssages (const LinkMessage& message) = 0;

    // The editor's operations and pieces.
    virtual void handleReset (int mode) = 0;
    virtual void prepAndSendSoloMessage (int index, bool on) = 0;
    /** Sends the results; resultsPostAnswered follows when the service answers. */
    virtual void postResults() = 0;
    virtual MyComponent& getDialogPanel() = 0;
    virtual WebServices& getWebServices() = 0;
};

/** The options menu for the host's current state: the "A -> B " and "Grading " submenus, the
    content, update and About items, with their ticks and enabling.
*/
juce::PopupMenu buildOptionsMenu (const OptionsMenuHost& host);

/** Opens the menu under the options button; the choice reaches menuInvocationCallback unless
    owner (the editor) has gone by then.
*/
void showOptionsMenu (OptionsMenuHost& host, juce::Component& owner, juce::Component& optionsButton);

/** Carries out a menu choice (0 = dismissed; an id the menu does not offer does nothing). */
void menuInvocationCallback (int result, OptionsMenuHost* host);

/** The service answered a results post: a "Success" reply (accepted) ends the exam; after a
    failure the exam stays, to be sent again.
*/
void resultsPostAnswered (OptionsMenuHost& host, bool accepted);

/** The noise button: flips noiseOn; the button looks pressed (edge indent 0) while it is on and
    has its normal edge indent of 6 while it is off.
*/
void toggleNoise (std::atomic<bool>& noiseOn, juce::DrawableButton& pankButton);
