/*
 * Forwards the question of the exercise in play to the processor's getExercise.
 */
#include "tabs/TabExercise.h"

#include "engine/PluginProcessor.h"

namespace lirn
{
int getCurrentExercise (const LirnAudioProcessor& processor)
{
    return processor.getExercise();
}
} // namespace lirn
