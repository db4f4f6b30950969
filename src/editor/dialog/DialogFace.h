#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** One face of the dialog panel: everything an opener sets before showing it.

    Parts left empty (no value) are hidden. The action caption decides what the action button
    does ("Download", "Reset"); any other caption stores according to the panel's dialogMode.
*/
struct DialogFace
{
    juce::String title;
    juce::String subtitle;

    std::optional<juce::String> info1;  // first information line
    std::optional<juce::String> info2;  // second information line
    std::optional<juce::String> field1; // first input field's text
    std::optional<juce::String> field2; // second input field's text
    std::optional<juce::String> note;   // a line under the fields

    juce::String caption;
    bool offersCancel = false;
    bool showsSiteLink = false;

    /** Set only by the faces whose action button stores what was typed. */
    std::optional<int> dialogMode;
};

/** What dialogMode tells the action button to store. */
namespace DialogMode
{
enum : int
{
    none = 0,
    graderEmail = 1,
    studentInfo = 2
};
}
