#pragma once

#include "common/Exercises.h"

struct LinkMessage;

/** What the exercise tabs read and write of the processor, and nothing more. The editor forwards
    it to its processor; a test can hand the tabs a small fake instead.
*/
class TabModel
{
public:
    virtual ~TabModel() = default;

    /** The exercise in play (ExerciseSchema). */
    virtual int getExercise() const = 0;

    /** How many slave instances the master quizzes (0 to 8). */
    virtual int getSlaveCount() const = 0;

    /** Whether the question draw may ask answer index (0 to 15). */
    virtual bool isQuestionEnabled (int index) const = 0;
    virtual void setQuestionEnabled (int index, bool on) = 0;

    /** Whether a channel (index 0 to 7) takes part. */
    virtual void setChannelEnabled (int index, bool on) = 0;

    /** Sends a link message (LinkMessage's fields) to every instance. */
    virtual void sendMesssages (const LinkMessage& message) = 0;

    /** The score kept for the next editor. */
    virtual void setAttempts (int count) = 0;
    virtual void setCorrectResponses (int count) = 0;

    /** The stored scheme and option choices of every exercise, indexed by ExerciseSchema. */
    virtual lirn::ExerciseChoiceArray& getExerciseChoices() = 0;
};
