#include "tabs/TabExercise.h"

#include "common/Rounding.h"
#include "engine/PluginProcessor.h"

namespace lirn
{
int getCurrentExercise (const LirnAudioProcessor& processor)
{
    if (processor.schema == nullptr)
        return ExerciseSchema::none;

    const auto* parameter = static_cast<const juce::AudioProcessorParameter*> (processor.schema);
    return roundedHalfAway (9.0 * static_cast<double> (parameter->getValue()));
}
} // namespace lirn
