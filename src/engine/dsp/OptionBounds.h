#pragma once

#include "engine/dsp/MirovaneFilter.h"

/** What an option value or a difficulty-table value may be before it reaches an effect.

    Option values and the preferences file come from outside (another instance over the link, a
    saved state, a hand-edited file) and may hold anything a float can. Each value is bounded to
    what its effect can mean; every value the quiz itself sends lies inside these ranges and
    passes unchanged, and so does every value that the engine's set-up gives a meaning to (the
    equaliser's Q and frequency keep any finite value). Not a number reads as 0 before the
    bound, as an unreadable number does everywhere else in the product.
*/
namespace OptionBounds
{
/** Lowest and highest level of any gain, hiss, hum, phase, echo or equaliser setting. */
constexpr float lowestGainDB = -120.0f;
constexpr float highestGainDB = 24.0f;

/** Pass filter and peaking equaliser frequencies (the ringing equaliser takes any finite one).
    The pass designs also keep them below 0.49 x the rate.
*/
constexpr float lowestFrequency = 10.0f;
constexpr float highestFrequency = 20000.0f;

/** The longest delay the line holds at 8 kHz, the lowest rate a host is expected to run. */
constexpr float longestDelayMilliseconds = (MirovaneFilter::delayLineSize - 1) * 1000.0f / 8000.0f;

/** Magnitude bound of a value that no effect reads: what the option-value parameters hold. */
constexpr float optionValueLimit = 100000.0f;

/** The option value of slot (0 to 3), carrying 'code', bounded for effect type 'filterType'.
    Values that the type does not read (and option 1 under the table code, except for the core
    operation) keep any finite value within optionValueLimit.
*/
float boundOptionValue (int filterType, int slot, int code, float value) noexcept;

/** The difficulty table with every value bounded to what its process can mean. */
MirovaneFilter::DifficultyTable boundDifficultyTable (const MirovaneFilter::DifficultyTable& table) noexcept;
} // namespace OptionBounds
