/*
 * Holds the per-difficulty table behind the effects' table mode. Each setter writes its row's
 * columns through storeTableRow. Under setupLock that stores the values as given in table and
 * rebuilds inForce by passing the whole table through OptionBounds::boundDifficultyTable.
 * getDifficultyTable hands back the values as written, while the designs read inForce.
 */
#include "engine/dsp/MirovaneFilter.h"
#include "engine/dsp/OptionBounds.h"

//==============================================================================
// The difficulty table: the setters only store; the values count from the next set-up.

MirovaneFilter::DifficultyTable MirovaneFilter::getDifficultyTable() const
{
    // The copy is made while the lock is held, so a concurrent setter is never seen half-written.
    std::lock_guard<std::mutex> guard (setupLock);
    return table;
}

template <typename Store>
void MirovaneFilter::storeTableRow (int difficulty, Store&& store)
{
    // A difficulty with no table row is dropped before the lock is taken, and nothing is stored.
    if (! inTable (difficulty))
        return;

    std::lock_guard<std::mutex> guard (setupLock);
    store (table, difficulty);
    // The whole table is re-bounded on each store. For example, an odd flag of 5 reads as 1 and a
    // NaN echo level as 0 in inForce, but both stay as written in table.
    inForce = OptionBounds::boundDifficultyTable (table);
}

void MirovaneFilter::setGainDB (float dB, int difficulty)
{
    storeTableRow (difficulty, [=] (DifficultyTable& t, int d)
                   { t.gainDB[d] = dB; });
}

void MirovaneFilter::setDistortionDrive (float amount, float curve, int oddFlag, int difficulty)
{
    storeTableRow (difficulty, [=] (DifficultyTable& t, int d)
                   {
                       t.distortionDrive[d][0] = amount;
                       t.distortionDrive[d][1] = curve;
                       // The odd flag is kept as a float. The bounds clamp it to 0..1, and the
                       // design truncates it.
                       t.distortionDrive[d][2] = static_cast<float> (oddFlag); });
}

void MirovaneFilter::setHissDB (float dB, int difficulty)
{
    storeTableRow (difficulty, [=] (DifficultyTable& t, int d)
                   { t.hissDB[d] = dB; });
}

void MirovaneFilter::setHumDB (float dB, int difficulty)
{
    storeTableRow (difficulty, [=] (DifficultyTable& t, int d)
                   { t.humDB[d] = dB; });
}

void MirovaneFilter::setPhaseDB (float dB, int difficulty)
{
    storeTableRow (difficulty, [=] (DifficultyTable& t, int d)
                   { t.phaseDB[d] = dB; });
}

void MirovaneFilter::setDelayMS (float milliseconds, float level, int difficulty)
{
    storeTableRow (difficulty, [=] (DifficultyTable& t, int d)
                   {
                       t.delayMS[d][0] = milliseconds;
                       t.delayMS[d][1] = level; });
}

void MirovaneFilter::setBitDepth (float bits, int dither, int difficulty)
{
    storeTableRow (difficulty, [=] (DifficultyTable& t, int d)
                   {
                       t.bitDepthBits[d] = bits;
                       // In inForce dither is clamped to 0 or 1 and bits to 1..24.
                       t.bitDepthDither[d] = dither; });
}

void MirovaneFilter::setLPF (float frequency, float resonanceDB, int difficulty)
{
    storeTableRow (difficulty, [=] (DifficultyTable& t, int d)
                   {
                       t.lpf[d][0] = frequency;
                       t.lpf[d][1] = resonanceDB; });
}

void MirovaneFilter::setHPF (float frequency, float resonanceDB, int difficulty)
{
    storeTableRow (difficulty, [=] (DifficultyTable& t, int d)
                   {
                       t.hpf[d][0] = frequency;
                       t.hpf[d][1] = resonanceDB; });
}

void MirovaneFilter::setEQ (float frequency, float gainDB, float q, int difficulty)
{
    storeTableRow (difficulty, [=] (DifficultyTable& t, int d)
                   {
                       t.eq[d][0] = frequency;
                       t.eq[d][1] = gainDB;
                       t.eq[d][2] = q; });
}

void MirovaneFilter::setLimiter (float threshold, float mode, int difficulty)
{
    storeTableRow (difficulty, [=] (DifficultyTable& t, int d)
                   {
                       t.limiter[d][0] = threshold;
                       // designLimiter reads rows 2 and 3 for those difficulties; row 1 also
                       // serves every other difficulty.
                       t.limiter[d][1] = mode; });
}

void MirovaneFilter::setCompressionDB (float thresholdDB, float ratio, int difficulty)
{
    storeTableRow (difficulty, [=] (DifficultyTable& t, int d)
                   {
                       t.compressionDB[d][0] = thresholdDB;
                       // Before a design reads them, the threshold is bounded to 0 dB at most and
                       // the ratio to 1..1000.
                       t.compressionDB[d][1] = ratio; });
}
