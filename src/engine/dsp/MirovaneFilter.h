#pragma once

#include "common/Codes.h"
#include "common/Random.h"
#include "engine/dsp/HumIndex.h"
#include "engine/dsp/TripleBuffer.h"

#include <atomic>
#include <cstdint>
#include <mutex>

/** The effect engine: holds one hidden process at a time (an effect type, a difficulty and four
    option slots) and applies it to the audio one sample pair at a time.

    Threads: every set-up call (type, audition, options, bypass, tables, rate, hum table) runs
    off the audio thread and is serialised by a mutex that the audio thread never touches. Each
    set-up computes a complete Setup and publishes it through a triple buffer; process() picks
    up the newest one between two samples, so the audio thread sees either the old or the new
    coefficients, never a mix. The filter, delay, envelope and ring memories belong to the audio
    thread: a set-up that clears one of them moves a reset counter in the published Setup and the
    audio thread clears its memory when it sees the counter change.
*/
class MirovaneFilter
{
public:
    static constexpr int delayLineSize = 24576;
    static constexpr int ringBufferSize = 512;

    /** Per-difficulty values of every process, one column per difficulty (index 1 easy, 2 medium,
        3 hard; index 0 is unused). Single precision, as the preferences file supplies them.
    */
    struct DifficultyTable
    {
        float gainDB[4] { 0, -8.0f, -4.0f, -2.0f };
        float distortionDrive[4][3] { {}, { 0.4f, 64.0f, 1.0f }, { 0.2f, 64.0f, 1.0f }, { 0.1f, 64.0f, 0.0f } }; // amount, curve, odd flag
        float hissDB[4] { 0, -30.0f, -36.0f, -42.0f };
        float humDB[4] { 0, -18.0f, -24.0f, -30.0f };
        float phaseDB[4] { 0, -18.0f, -24.0f, -30.0f };
        float delayMS[4][2] { {}, { 2.0f, 0.8f }, { 1.0f, 0.6f }, { 0.5f, 0.5f } }; // ms, level
        float bitDepthBits[4] { 0, 4.0f, 8.0f, 12.0f };
        int bitDepthDither[4] { 0, 1, 0, 0 };
        float lpf[4][2] { {}, { 250.0f, 0.0f }, { 1000.0f, 1.5f }, { 4000.0f, 3.0f } }; // Hz, resonance dB
        float hpf[4][2] { {}, { 4000.0f, 0.0f }, { 1000.0f, 1.5f }, { 250.0f, 3.0f } };
        float eq[4][3] { {}, { 4000.0f, 6.0f, 0.667f }, { 1000.0f, 4.0f, 1.83f }, { 250.0f, 3.0f, 5.0f } }; // Hz, dB, Q
        float limiter[4][2] { {}, { 0.12f, 0.0f }, { 0.25f, 0.0f }, { 0.45f, 1.0f } };                      // threshold, mode
        float compressionDB[4][2] { {}, { -24.0f, 4.0f }, { -18.0f, 3.0f }, { -12.0f, 2.0f } };             // threshold dB, ratio
    };

    /** Everything the set-up computes and process() reads. A process that has never been set up
        passes the signal: the coefficients start neutral.
    */
    struct Setup
    {
        double sampleRate = 44100.0;
        int filterType = FilterType::none;
        int difficulty = 0;
        int stereoLinked = 0;

        double a0 = 1.0, a1 = 0.0, a2 = 0.0, b1 = 0.0, b2 = 0.0;
        double wetGain = 1.0, dryGain = 1.0;

        double driveAmount = 0.0, driveCurve = 0.0, driveMakeup = 1.0;
        double driveOddScale = 0.0; // 0.5 driveAmount / ln (1 + driveCurve), the odd curve's weight
        int driveOdd = 0;

        double delayLevel = 0.0;
        int delayLength = 11999;

        double gain = 1.0;
        int bits = 0, ditherOn = 0;
        double phaseGain = 1.0;

        double compThreshold = 1.0, compSlope = 0.0, compMakeup = 1.0, compAttackCoef = 0.0, compReleaseCoef = 0.0;
        double limitKnee = 1.0, limitDrive = 1.0, limitAttack = 0.0, limitRelease = 0.0, limitMode = 0.0;

        int ringLength = 22;
        float ringFeedback = 1.0f, ringFrequency = 2000.0f;
        float ringBpA = 0, ringBpB = 0, ringBpG = 0;
        float ringPkDen0 = 1, ringPkDen1 = 0, ringPkDen2 = 0, ringPkNum0 = 1, ringPkNum1 = 0, ringPkNum2 = 0;
        float ringPkScaled[5] {}; // num0, num1, num2, den1, den2, each divided by den0 once at set-up

        int optionCode[4] {};
        float optionValue[4] {};

        bool bypass = false;
        double coreGain = 1.0;

        const float* humTable = nullptr;
        std::uint64_t humLength = 0;

        // Moved by a set-up that clears the matching audio-thread memory.
        std::uint32_t biquadReset = 0, dcReset = 0, delayReset = 0, compReset = 0, limitReset = 0,
                      ringBpReset = 0, humReset = 0;
    };

    /** The rate argument is not used: every engine starts at 44100 Hz until setSampleRate. */
    MirovaneFilter (int engineId, double sampleRate);

    MirovaneFilter (const MirovaneFilter&) = delete;
    MirovaneFilter& operator= (const MirovaneFilter&) = delete;

    //==============================================================================
    // Set-up: never on the audio thread.
    void setSampleRate (double rate);

    /** A question: it replaces any audition in force, so the question is what plays. */
    void setFilterTypeAndDifficulty (int type, int difficulty);

    /** Auditions. An effect-type audition plays the effect from the difficulty table (option 1
        reads as OptionCode::useDifficultyTable) and keeps the question's type and option-1 code
        to restore, however many auditions follow it; an option-1 audition restores the
        question's option-1 value. The two are independent: each restore undoes its own kind
        only, and does nothing without one.
    */
    void setFilterTypeForSolo (int type);
    void setFilterOption1ForSolo (float value);
    void restoreFilterTypeAfterSolo();
    void restoreFilterOption1AfterSolo();

    void setOption1 (float value, int code);
    void setOption2 (float value, int code);
    void setOption3 (float value, int code);
    void setOption4 (float value, int code);
    void setBypass (bool on);
    void setHumTable (std::uint64_t length, const float* table);

    /** Difficulty table setters, one per row: each stores one difficulty's column of its row.
        A difficulty without a column (other than 1 to 3) changes nothing. The values count
        from the next set-up.
    */
    void setGainDB (float dB, int difficulty);
    void setDistortionDrive (float amount, float curve, int oddFlag, int difficulty);
    void setHissDB (float dB, int difficulty);
    void setHumDB (float dB, int difficulty);
    void setPhaseDB (float dB, int difficulty);
    void setDelayMS (float milliseconds, float level, int difficulty);
    void setBitDepth (float bits, int dither, int difficulty);
    void setLPF (float frequency, float resonanceDB, int difficulty);
    void setHPF (float frequency, float resonanceDB, int difficulty);
    void setEQ (float frequency, float gainDB, float q, int difficulty);
    void setLimiter (float threshold, float mode, int difficulty);
    void setCompressionDB (float thresholdDB, float ratio, int difficulty);

    /** Copies of the set-up side, for the editor's debug line and for tests. */
    Setup getSetup() const;
    DifficultyTable getDifficultyTable() const;
    bool isSoloActive() const;

    /** Whether an audition is in force; any thread (the audio path plays an audition even while
        the instance's question has no effect).
    */
    bool isAuditioning() const noexcept { return auditioning.load (std::memory_order_relaxed); }

    /** Restarts the hiss and dither generator from a seed, so that two engines can draw the same
        noise (tests). Touches audio-thread state: only while no audio runs.
    */
    void seedAudioRandom (std::uint32_t seed) noexcept { audioRandom = AudioRandom (seed); }

    /** Ring loop length for a ring frequency: a whole number of samples, 17 to 512. */
    static int FindRootFromFc (double sampleRate, float frequency);

    /** The ringing equaliser's clipper: transparent below 0.822, bending towards 0.9917 above
        and folding back beyond about 1.46.
    */
    static float ringClip (float u) noexcept;

    //==============================================================================
    // Audio thread.

    /** Applies the current process to one sample pair in place: processBlock over one pair.
        Both pointers may be the same sample (mono), in which case a stereo process's second
        write wins.
    */
    void process (float* first, float* second) noexcept { processBlock (first, second, 1); }

    /** Applies the current process to numSamples sample pairs in place; the newest set-up is
        picked up once, at the start of the block, so splitting a block changes nothing but
        where a new question can take over. first == second is allowed (mono): each sample is
        then processed in place as process (&m[i], &m[i]) would.
    */
    void processBlock (float* first, float* second, int numSamples) noexcept;

    /** The audio path's stereo pair over a block: the same result as running, for each i,
        left.process (&l[i], &r[i]); if (! left.isStereoLinked()) right.process (&r[i], &l[i]);
        with each engine's set-up picked up once, at the start of the block.
    */
    static void processStereoBlock (MirovaneFilter& left, MirovaneFilter& right, float* l, float* r, int numSamples) noexcept;

    /** Whether the process that process() is running writes both samples: the audio path then
        leaves the right engine out. Audio thread only, after process().
    */
    bool isStereoLinked() const noexcept { return live().stereoLinked == 1; }

    const int engineId;

private:
    static constexpr bool inTable (int difficulty) noexcept { return difficulty >= 1 && difficulty <= 3; }

    // Set-up helpers; the caller holds setupLock and publishes afterwards.
    float option (int slot) const; // an option value within what the current type can mean
    void runTypeSetup (int previousType);
    void calculateDelayParams (int difficulty);
    void calculatePeakParams (int difficulty);
    void calculateCoreParams (int difficulty);
    void designLowPass (double frequency, double resonanceDB);
    void designHighPass (double frequency, double resonanceDB);
    void designPass (bool highPass, double frequency, double resonanceDB);
    void designCompressorFromTable (int difficulty);
    void designCompressor (double thresholdDB, double ratio, double attackMicros, double releaseMillis, double makeupDB);
    void designLimiter (int difficulty);
    void setDistortionFromTable (int difficulty);
    void runRingSetup() { designRing (working); }
    static void designRing (Setup& s);
    static Setup initialSetup();
    void setOption (int slot, float value, int code);
    void publish();

    // What every table setter shares: the difficulty check, the lock and the bounded copy.
    template <typename Store>
    void storeTableRow (int difficulty, Store&& store);

    mutable std::mutex setupLock;
    Setup working;
    DifficultyTable table;   // as the setters gave it (getDifficultyTable)
    DifficultyTable inForce; // the same, bounded to what each process can mean: what designs read
    void updateAuditioning();

    float savedOption1Value = 0.0f;
    int savedFilterType = FilterType::none;
    int questionOption1Code = 0;    // while an effect is auditioned
    bool typeAuditioned = false;    // savedFilterType is the question's type
    bool option1Auditioned = false; // savedOption1Value is the question's option 1
    std::atomic<bool> auditioning { false };

    // Written by the set-up side (under setupLock), read by the audio thread.
    TripleBuffer<Setup> setups;

    const Setup& live() const noexcept { return setups.current(); }
    void pickUpNewSetup() noexcept;
    bool isActive() const noexcept;
    void runBlock (float* first, float* second, int numSamples) noexcept;
    struct Block; // the per-process kernels, in MirovaneFilterBlock.cpp

    // Audio-thread memory.
    struct Memory
    {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        double dcLastIn = 0, dcLastOut = 0;
        int delayIndex = 0;
        double compEnvelope = 0;
        double limitGain = 1.0;
        int ringIndex = 0;
        float ringBpIn1 = 0, ringBpIn2 = 0, ringBpOut1 = 0, ringBpOut2 = 0;
        float ringPkIn1 = 0, ringPkIn2 = 0, ringPkOut1 = 0, ringPkOut2 = 0;
        HumIndex hum; // humCounter and the table position it leads to
        // How many leading slots of each line hold zeros or written samples.
        int delayCleared = 0, ringCleared = 0;
        std::uint32_t biquadReset = 0, dcReset = 0, delayReset = 0, compReset = 0, limitReset = 0,
                      ringBpReset = 0, humReset = 0;
    };

    Memory memory;

    // Not zeroed at construction: the kernel that reads a line first zeroes its slots up to the
    // length it reads, where no earlier clear or write reached, so the pages of an engine that
    // never plays a delay or the ring are never made resident.
    float delayLine[delayLineSize];
    float ringBuffer[ringBufferSize];
    void clearDelayLineUpTo (int length) noexcept;
    void clearRingBufferUpTo (int length) noexcept;
    AudioRandom audioRandom;
};
