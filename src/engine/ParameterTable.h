#pragma once

#include "common/Rounding.h"

/** The fourteen host parameters: their ids, names, scale factors and defaults, in the host's
    index order. A parameter holds an integer code n as n / scale (0 to 1); readers multiply back
    and round to the nearest integer, halves away from zero. Option values keep their fraction.
*/
namespace LirnParameter
{
enum Index : int
{
    difficulty = 0,
    schema,
    channelid,
    numslaves,
    abInterval,
    filter,
    option1,
    option2,
    option3,
    option4,
    option1Value,
    option2Value,
    option3Value,
    option4Value,
    count
};

struct Row
{
    const char* id;
    const char* name;
    double scale;       // code = value x scale
    float defaultValue; // as plug-in
    float standaloneDefault;
};

/** The row of a parameter; index must lie in 0 .. count - 1. */
const Row& row (Index index) noexcept;

/** The option code parameter of slot k (0 to 3), and its value parameter. */
constexpr Index optionCode (int k) noexcept { return static_cast<Index> (option1 + k); }
constexpr Index optionValue (int k) noexcept { return static_cast<Index> (option1Value + k); }

/** The framework keeps every value set after construction on this grid. */
constexpr double valueStep = 0.01;

/** The integer a stored value stands for: value x scale, rounded halves away from zero. */
int codeOf (Index index, float value) noexcept;

/** The value that stands for a code (option values: the value itself) before the framework's
    clamping and snapping.
*/
float valueFor (Index index, double code) noexcept;

/** The slave count a numslaves value stands for: 0 above 0.99 (the slaves menu sends its "0"
    item as 9/9) or when it reads -999, else the nearest integer to 9 x value, kept in 0 to 8.
*/
int slaveCountOf (float value) noexcept;

/** Which 0.01 step of the parameter a value falls in once clamped to 0 to 1, as the framework
    would store it.
*/
int stepOf (double value) noexcept;

/** Whether a code (or option value) kept beside a parameter still agrees with what the
    parameter holds: written into the parameter it would land in the same 0.01 step. A value
    that the host changed since no longer agrees.
*/
bool agreesWith (Index index, double code, float storedValue) noexcept;
} // namespace LirnParameter
