/*
 * Holds the fourteen parameter rows and the arithmetic between stored 0-to-1 values and integer
 * codes. codeOf multiplies by the row's scale and rounds, and valueFor divides. stepOf and
 * agreesWith compare values by the 0.01 step the framework snaps to.
 */
#include "engine/ParameterTable.h"

#include <algorithm>
#include <cmath>

namespace LirnParameter
{
namespace
{
// The standalone program is the master from the start, at Easy.
constexpr Row rows[count] {
    { "difficulty", "Difficulty", 9.0, 4.0f / 9.0f, 1.0f / 9.0f },
    { "schema", "Schema", 9.0, 2.0f / 9.0f, 2.0f / 9.0f },
    { "channelid", "ChannelID", 9.0, 1.0f / 9.0f, 9.0f / 9.0f },
    { "numslaves", "NumChannels", 9.0, 0.0f, 0.0f },
    { "abInterval", "ABInterval", 10000.0, 0.4001f, 0.4001f },
    { "filter", "Filter", 16.0, 0.0f, 0.0f },
    { "option1", "Option1", 16.0, 0.0f, 0.0f },
    { "option2", "Option2", 16.0, 0.0f, 0.0f },
    { "option3", "Option3", 16.0, 0.0f, 0.0f },
    { "option4", "Option4", 16.0, 0.0f, 0.0f },
    { "option1Value", "Option1Value", 100000.0, 0.0f, 0.0f },
    { "option2Value", "Option2Value", 100000.0, 0.0f, 0.0f },
    { "option3Value", "Option3Value", 100000.0, 0.0f, 0.0f },
    { "option4Value", "Option4Value", 100000.0, 0.0f, 0.0f },
};
} // namespace

const Row& row (Index index) noexcept { return rows[index]; }

int codeOf (Index index, float value) noexcept
{
    // Example: difficulty 4/9 times scale 9 gives 4.
    return roundedHalfAway (static_cast<double> (value) * rows[index].scale);
}

float valueFor (Index index, double code) noexcept
{
    return static_cast<float> (code / rows[index].scale);
}

int slaveCountOf (float value) noexcept
{
    // Example: 9/9 gives 0 slaves, while 8/9 gives 8.
    if (value > 0.99f)
        return 0;

    const int n = roundedHalfAway (static_cast<double> (value) * 9.0);
    return n == -999 ? 0 : std::clamp (n, 0, 8);
}

int stepOf (double value) noexcept
{
    if (! std::isfinite (value))
        return 0;
    // NaN and infinities count as step 0; example: 0.4001 / 0.01 = 40.01, step 40.
    return roundedHalfAway (std::clamp (value, 0.0, 1.0) / valueStep);
}

bool agreesWith (Index index, double code, float storedValue) noexcept
{
    // Example: abInterval code 4001 over 10000 is 0.4001, step 40, which agrees with a stored
    // 0.40.
    return std::isfinite (code) && stepOf (code / rows[index].scale) == stepOf (storedValue);
}
} // namespace LirnParameter
