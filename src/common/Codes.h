#pragma once

// Numbers shared by the link, the editor, the tabs and the effect engine. They travel inside
// float host parameters and link messages, so they stay plain ints rather than enum classes.

namespace FilterType
{
enum : int
{
    none = 0,
    delay = 1,
    gain = 2,
    lowPass = 3,
    highPass = 4,
    distortion = 5,
    phase = 6,
    limiting = 7,
    compression = 8,
    equaliser = 9,
    coreOperation = 10,
    bitDepth = 11,
    // Effect names only: the engine plays these as core operations.
    hiss = 12,
    hum = 13
};
}

namespace CoreProcessId
{
enum : int
{
    none = 0,
    midSum = 1,
    sides = 2,
    leftHeavy = 3,
    rightHeavy = 4,
    swapChannels = 5,
    highPass = 6,
    lowPass = 7,
    equaliser = 8,
    gain = 9,
    dynamics = 10,
    combFilter = 11,
    hiss = 12,
    hum = 13,
    distortion = 14
};
}

namespace OptionCode
{
// In option 1: take the values from the difficulty table (for a core operation the option-1
// value is then the CoreProcessId).
constexpr int useDifficultyTable = 34;
// In option 2 of a delay: the option-2 value is the echo level in dB.
constexpr int levelInDecibels = 1;
} // namespace OptionCode

namespace DifficultyCode
{
enum : int
{
    none = 0,
    easy = 1,
    medium = 2,
    hard = 3,
    followMaster = 4
};
}

namespace ABModeCode
{
enum : int
{
    off = 4001,
    oneSecond = 4002,
    twoSeconds = 4003,
    threeSeconds = 4004,
    dynamic = 4005 // 8 s, then 3.5, 6, 3, 4, 2.5 s, then 2 s from then on
};

constexpr bool isMode (int code) noexcept { return code >= off && code <= dynamic; }
} // namespace ABModeCode

namespace DebugLevelCode
{
enum : int
{
    off = 9000,
    firstOn = 9001,
    lastOn = 9003
};
}

/** The exercise, held by the schema parameter. */
namespace ExerciseSchema
{
enum : int
{
    none = 0,
    whichChannel = 1,
    whichEffect = 2,
    gain = 3,
    delayTime = 4,
    equaliserFrequency = 5,
    coreProperties = 6,
    compressionRatio = 7,
    distortion = 8,
    bitDepth = 9
};
}

/** Exercise-tab settings by thousands: the scheme (A = 1001, B = 1002, ...) and the choices of
    the second to fourth setting. The last id of every option group is the random choice.
*/
namespace TabSettingId
{
enum : int
{
    schemeA = 1001,
    schemeB = 1002,
    schemeC = 1003,
    schemeD = 1004,
    schemeE = 1005,
    firstOption2 = 2001,
    firstOption3 = 3001,
    firstOption4 = 4001
};
}

/** Component IDs of the tabs' buttons, read back with atoi. "1" to "16" are value toggles or
    answer buttons.
*/
namespace ButtonId
{
enum : int
{
    firstValue = 1,
    lastValue = 16,
    selectAll = 801,
    selectOdd = 601,
    selectNone = 901, // the quiz tab's Solo
    selectEven = 701, // the quiz tab's Next
    solo = 901,
    next = 701
};
}

/** Which labels name the quiz tab's answer buttons. */
namespace AnswerSet
{
enum : int
{
    channels = -2,
    effects = -1,
    delay = 1,
    gain = 2,
    distortion = 5,
    dynamics = 8,
    bitDepth = 11,
    equaliser = 33,
    core = 34
};
}

/** Item ids of the editor's options menu. */
namespace OptionsMenuId
{
enum : int
{
    checkForUpdates = 1,
    about = 2,
    downloadContent = 3,
    abOff = 4001,
    abDynamic = 4005,
    instructorInfo = 5001,
    studentInfo = 5002,
    beginExam = 5003,
    submitForGrading = 5004,
    gradeAsYouGo = 5005
};
}

/** The quiz mode: practice, or an exam that has begun. */
namespace QuizModeCode
{
enum : int
{
    practice = 0,
    exam = 5003
};
}
