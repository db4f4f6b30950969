/*
 * Forwards each TabModel call to the processor it was built with, reading and writing its fields
 * directly. Question and channel toggles are stored as 1 or 0, and a question reads back as
 * enabled when its entry is above zero. The score counters are set outright.
 */
#include "editor/ProcessorTabModel.h"

#include "engine/PluginProcessor.h"

int ProcessorTabModel::getExercise() const
{
    return processor.getExercise();
}

int ProcessorTabModel::getSlaveCount() const
{
    return processor.getSlaveCount();
}

bool ProcessorTabModel::isQuestionEnabled (int index) const
{
    // The caller keeps index within QuestionEnabled's range; it is used unchecked.
    return processor.QuestionEnabled[index] > 0;
}

void ProcessorTabModel::setQuestionEnabled (int index, bool on)
{
    processor.QuestionEnabled[index] = on ? 1 : 0;
}

void ProcessorTabModel::setChannelEnabled (int index, bool on)
{
    processor.ChannelEnabled[index] = on ? 1 : 0;
}

void ProcessorTabModel::sendMesssages (const LinkMessage& message)
{
    processor.sendMesssages (message);
}

void ProcessorTabModel::setAttempts (int count)
{
    processor.Attempts = count;
}

void ProcessorTabModel::setCorrectResponses (int count)
{
    processor.CorrectResponses = count;
}

lirn::ExerciseChoiceArray& ProcessorTabModel::getExerciseChoices()
{
    return processor.exerciseChoices;
}
