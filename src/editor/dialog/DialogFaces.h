#pragma once

#include "editor/dialog/DialogFace.h"

/** The faces the editor and the options menu open on the dialog panel. */
namespace DialogFaces
{
/** The reset prompt; elapsed is the time since the run began, in getDiffTime form. */
DialogFace reset (const juce::String& elapsed);

/** "Instructor Info...": the grader's address in the first field (dialogMode 1). */
DialogFace instructor (const juce::String& graderEmail);

/** "Student Info...": the student's address and name (dialogMode 2). */
DialogFace student (const juce::String& studentEmail, const juce::String& studentName);

/** The subtitle that replaces an e-mail face's own when the typed address cannot be one; the
    face stays open with what was typed.
*/
juce::String addressRefusal (const juce::String& typed);

/** The student face's note: the results record separates its fields with "|". */
constexpr const char* studentFieldsNote = "Your name and email can not hold the character \"|\".";

/** "About LIRN...": two tab-indented credit lines and the site link. */
DialogFace about();

/** The quiz tab's feedback on a wrong answer. */
DialogFace wrongAnswer (const juce::String& answerLine, const juce::String& responseLine, const juce::String& caption);

// Texts of the About face.
constexpr const char* aboutTitle = "Ear training for audio engineers";
constexpr const char* aboutSubtitle = "(Lirn)";
constexpr const char* aboutCredit1 = "\tBy Mirovane. Made with JUCE.";
// libsamplerate's licence asks for this credit in every binary that uses it.
constexpr const char* aboutCredit2 = "\tUses: libsamplerate (Secret Rabbit Code)";
} // namespace DialogFaces
