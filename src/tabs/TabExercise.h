#pragma once

class LirnAudioProcessor;

namespace lirn
{
/** The exercise in play (ExerciseSchema): 9 x the schema parameter, rounded halves away from
    zero. The tabs read it only through here.
*/
int getCurrentExercise (const LirnAudioProcessor& processor);
} // namespace lirn
