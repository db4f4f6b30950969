#include "engine/dsp/MirovaneFilter.h"
#include "engine/dsp/OptionBounds.h"

#include <algorithm>
#include <cmath>

//==============================================================================
MirovaneFilter::MirovaneFilter (int id, double /*sampleRate*/)
    : engineId (id)
    , working (initialSetup())
    , inForce (OptionBounds::boundDifficultyTable (table))
    , setups (working)
{
}

MirovaneFilter::Setup MirovaneFilter::initialSetup()
{
    Setup s;
    designRing (s);
    return s;
}

void MirovaneFilter::publish()
{
    setups.publish (working);
}

MirovaneFilter::Setup MirovaneFilter::getSetup() const
{
    std::lock_guard<std::mutex> guard (setupLock);
    return working;
}

//==============================================================================
void MirovaneFilter::setSampleRate (double rate)
{
    // A host that has no rate yet may pass 0: every design would divide by it.
    if (! (rate > 0.0 && std::isfinite (rate)))
        return;

    std::lock_guard<std::mutex> guard (setupLock);
    working.sampleRate = rate;

    // Only the option-driven low pass follows the rate at once; every other design keeps the
    // values of its last set-up until the next one.
    if (working.filterType == FilterType::lowPass && working.optionCode[0] != OptionCode::useDifficultyTable)
        designLowPass (option (0), 0.0);

    ++working.ringBpReset;
    runRingSetup();
    publish();
}

void MirovaneFilter::setFilterTypeAndDifficulty (int type, int difficulty)
{
    std::lock_guard<std::mutex> guard (setupLock);

    // The question replaces whatever was being auditioned, its option 1 included (a question
    // that leaves option 1 alone keeps the value of the one before).
    if (option1Auditioned)
        working.optionValue[0] = savedOption1Value;
    if (typeAuditioned)
        working.optionCode[0] = questionOption1Code;
    typeAuditioned = false;
    option1Auditioned = false;
    updateAuditioning();

    const int previous = working.filterType;
    working.filterType = type;
    working.difficulty = difficulty;
    working.stereoLinked = 0;
    runTypeSetup (previous);
    publish();
}

void MirovaneFilter::setOption (int slot, float value, int code)
{
    std::lock_guard<std::mutex> guard (setupLock);
    working.optionValue[slot] = value;
    working.optionCode[slot] = code;
    if (slot == 0)
    {
        savedOption1Value = value;

        // While an effect is auditioned from the table, the code waits for the restore.
        if (typeAuditioned)
        {
            questionOption1Code = code;
            working.optionCode[0] = OptionCode::useDifficultyTable;
        }
    }
    publish();
}

void MirovaneFilter::setOption1 (float value, int code) { setOption (0, value, code); }
void MirovaneFilter::setOption2 (float value, int code) { setOption (1, value, code); }
void MirovaneFilter::setOption3 (float value, int code) { setOption (2, value, code); }
void MirovaneFilter::setOption4 (float value, int code) { setOption (3, value, code); }

void MirovaneFilter::setBypass (bool on)
{
    std::lock_guard<std::mutex> guard (setupLock);
    working.bypass = on;
    publish();
}

void MirovaneFilter::setHumTable (std::uint64_t length, const float* humTable)
{
    std::lock_guard<std::mutex> guard (setupLock);
    working.humLength = length;
    working.humTable = humTable;
    ++working.humReset;
    publish();
}

//==============================================================================
// Audio thread: the hand-off from the set-up side and the memories it resets.

void MirovaneFilter::pickUpNewSetup() noexcept
{
    if (! setups.pickUp())
        return;

    const Setup& s = live();
    auto& m = memory;

    if (m.biquadReset != s.biquadReset)
    {
        m.biquadReset = s.biquadReset;
        m.x1 = m.x2 = m.y1 = m.y2 = 0.0;
    }
    if (m.dcReset != s.dcReset)
    {
        m.dcReset = s.dcReset;
        m.dcLastIn = m.dcLastOut = 0.0;
    }
    if (m.delayReset != s.delayReset)
    {
        m.delayReset = s.delayReset;
        std::fill (delayLine, delayLine + s.delayLength, 0.0f);
        m.delayCleared = std::max (m.delayCleared, s.delayLength);
        m.delayIndex = 0;
    }
    if (m.compReset != s.compReset)
    {
        m.compReset = s.compReset;
        m.compEnvelope = 0.0;
    }
    if (m.limitReset != s.limitReset)
    {
        m.limitReset = s.limitReset;
        m.limitGain = 1.0;
    }
    if (m.ringBpReset != s.ringBpReset)
    {
        m.ringBpReset = s.ringBpReset;
        m.ringBpIn1 = m.ringBpIn2 = m.ringBpOut1 = m.ringBpOut2 = 0.0f;
    }
    if (m.humReset != s.humReset)
    {
        m.humReset = s.humReset;
        m.hum.restart();
    }
}

// Each line is only ever read and written below the length of the kernel using it, so the slots
// from the furthest length so far on still hold whatever the memory held before construction:
// they are zeroed the first time a kernel reaches them, as a line zeroed at construction would
// read.
void MirovaneFilter::clearDelayLineUpTo (int length) noexcept
{
    auto& cleared = memory.delayCleared;
    const int end = std::clamp (length, 0, delayLineSize);
    if (end > cleared)
    {
        std::fill (delayLine + cleared, delayLine + end, 0.0f);
        cleared = end;
    }
}

void MirovaneFilter::clearRingBufferUpTo (int length) noexcept
{
    auto& cleared = memory.ringCleared;
    const int end = std::clamp (length, 0, ringBufferSize);
    if (end > cleared)
    {
        std::fill (ringBuffer + cleared, ringBuffer + end, 0.0f);
        cleared = end;
    }
}
