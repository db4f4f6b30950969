#include "common/Rounding.h"
#include "engine/dsp/MirovaneFilter.h"
#include "engine/dsp/OptionBounds.h"

#include <cstddef>
#include <iterator>

//==============================================================================
// The difficulty table: the setter only stores; the values count from the next set-up.

MirovaneFilter::DifficultyTable MirovaneFilter::getDifficultyTable() const
{
    std::lock_guard<std::mutex> guard (setupLock);
    return table;
}

void MirovaneFilter::setTableEntry (TableEntry entry, int difficulty, std::array<double, 3> values)
{
    if (! inTable (difficulty))
        return;

    const auto value = [&values] (std::size_t i)
    { return static_cast<float> (values[i]); };

    const auto store = [&value] (auto& column)
    {
        for (std::size_t i = 0; i < std::size (column); ++i)
            column[i] = value (i);
    };

    std::lock_guard<std::mutex> guard (setupLock);
    auto& t = table;
    const int d = difficulty;

    switch (entry)
    {
        case TableEntry::gainDB:
            t.gainDB[d] = value (0);
            break;
        case TableEntry::distortionDrive:
            store (t.distortionDrive[d]);
            break;
        case TableEntry::hissDB:
            t.hissDB[d] = value (0);
            break;
        case TableEntry::humDB:
            t.humDB[d] = value (0);
            break;
        case TableEntry::phaseDB:
            t.phaseDB[d] = value (0);
            break;
        case TableEntry::delayMS:
            store (t.delayMS[d]);
            break;
        case TableEntry::bitDepth:
            t.bitDepthBits[d] = value (0);
            t.bitDepthDither[d] = truncated (values[1]);
            break;
        case TableEntry::lpf:
            store (t.lpf[d]);
            break;
        case TableEntry::hpf:
            store (t.hpf[d]);
            break;
        case TableEntry::eq:
            store (t.eq[d]);
            break;
        case TableEntry::limiter:
            store (t.limiter[d]);
            break;
        case TableEntry::compressionDB:
            store (t.compressionDB[d]);
            break;
    }

    inForce = OptionBounds::boundDifficultyTable (table);
}
