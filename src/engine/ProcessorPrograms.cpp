#include "engine/PluginProcessor.h"
#include "engine/state/Presets.h"

//==============================================================================
// The exercise presets are offered only to hosts of the VST (version 2) program interface, a
// wrapper this build does not make (common/DormantFeatures.h).
int LirnAudioProcessor::getNumPrograms()
{
    return wrapperType == wrapperType_VST ? kNumExercisePresets : 1;
}

int LirnAudioProcessor::getCurrentProgram() { return currentProgram; }

void LirnAudioProcessor::setCurrentProgram (int index)
{
    currentProgram = index;
    const auto change = applyExercisePreset (index, *this);

    if (change.inRange)
    {
        setParameterCode (LirnParameter::schema, change.exercise);
        setParameterCode (LirnParameter::difficulty, DifficultyCode::easy);
    }

    // The engines are not touched: the editor draws the next question with the new settings.
    if (hasActiveEditor())
        editorFlags.flagPreset (Questions, change.exercise, change.subScheme);
}

const juce::String LirnAudioProcessor::getProgramName (int index) { return getExercisePresetName (index); }
void LirnAudioProcessor::changeProgramName (int, const juce::String&) {}
