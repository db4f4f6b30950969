#pragma once

#include <cmath>
#include <cstdint>

/** Where the hum is in its table: after 'counter' output samples at 'rate', the table sample
    floor (44100 x counter / rate), modulo the table's length. The table is a 44.1 kHz recording,
    so this plays it at its own pitch at any rate.

    The index is exact and stays inside the table however long the hum runs. A double holds the
    rate exactly as a fraction m / 2^k with m whole, so one output sample moves the position by
    the fraction n / m, n = 44100 x 2^k; the whole part (modulo the length) and the remainder are
    carried in integers and never overflow. Every rate of 64 Hz and more is exact this way; a rate
    that is not (tiny or beyond 2^62) is rounded to a whole number.
*/
class HumIndex
{
public:
    /** For a table of 'length' samples (at least 1) at 'rate' Hz. A new rate keeps the counter:
        the position jumps to where that many samples at the new rate lead.
    */
    void configure (double rate, std::uint64_t length) noexcept
    {
        if (rate == currentRate && length == tableLength)
            return;

        currentRate = rate;
        tableLength = length > 0 ? length : 1;
        setStep (rate);
        seek (counter);
    }

    /** Back to counter 0 (a table was given). */
    void restart() noexcept { counter = whole = remainder = 0; }

    /** Puts the counter at 'newCounter', as if that many samples had been played. */
    void seek (std::uint64_t newCounter) noexcept
    {
        counter = newCounter;
        whole = remainder = 0;

        // (step x counter) by doubling and adding over the counter's bits, kept as (whole part
        // modulo the length, remainder), so that no intermediate value needs more than 64 bits.
        for (int bit = 63; bit >= 0; --bit)
        {
            whole = addModulo (whole, whole);
            remainder += remainder;
            if (remainder >= denominator)
            {
                remainder -= denominator;
                whole = addModulo (whole, 1);
            }

            if (((counter >> bit) & 1u) != 0)
                advanceBy (stepWhole, stepRemainder);
        }
    }

    /** Counts one output sample and returns the table index to play for it. */
    std::uint64_t next() noexcept
    {
        ++counter;
        advanceBy (stepWhole, stepRemainder);
        return whole;
    }

    std::uint64_t getCounter() const noexcept { return counter; }
    std::uint64_t getIndex() const noexcept { return whole; }

private:
    void setStep (double rate) noexcept
    {
        // rate = m / 2^k: doubling is exact, so m comes out whole after at most 52 steps for any
        // rate above 2^-52; k is kept low enough for 44100 x 2^k to fit in 63 bits.
        double m = rate > 0.0 ? rate : 1.0;
        int k = 0;
        while (m != std::floor (m) && k < 47)
        {
            m *= 2.0;
            ++k;
        }

        constexpr double largest = 4611686018427387904.0; // 2^62
        if (m != std::floor (m) || ! (m < largest))
        {
            m = std::floor (std::fmin (std::fmax (rate, 1.0), largest - 1.0));
            k = 0;
        }

        const std::uint64_t numerator = std::uint64_t (44100) << k;
        denominator = static_cast<std::uint64_t> (m);
        stepWhole = (numerator / denominator) % tableLength;
        stepRemainder = numerator % denominator;
    }

    std::uint64_t addModulo (std::uint64_t a, std::uint64_t b) const noexcept
    {
        // a, b < tableLength: the sum wraps once at most, and never past 2^64.
        return a >= tableLength - b ? a - (tableLength - b) : a + b;
    }

    void advanceBy (std::uint64_t w, std::uint64_t r) noexcept
    {
        remainder += r;
        whole = addModulo (whole, w);
        if (remainder >= denominator)
        {
            remainder -= denominator;
            whole = addModulo (whole, 1);
        }
    }

    std::uint64_t counter = 0, whole = 0, remainder = 0;
    std::uint64_t denominator = 1, stepWhole = 0, stepRemainder = 0;
    std::uint64_t tableLength = 1;
    double currentRate = 0.0; // none yet: the first configure() sets the step
};
