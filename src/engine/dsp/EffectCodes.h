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
}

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
