#pragma once

#include <atomic>

/** Hands a value from one writer thread to one reader thread without locks or allocation.

    The writer fills its own slot and swaps it with the shared one; the reader swaps its slot
    with the shared one when that holds a newer value. Each side only ever touches its own slot,
    so the reader sees whole values, the newest one published at the time it picks up.

    One writer at a time (the caller serialises writers) and one reader at a time.
*/
template <typename Value>
class TripleBuffer
{
public:
    explicit TripleBuffer (const Value& initial)
        : slots { initial, initial, initial }
    {
    }

    TripleBuffer (const TripleBuffer&) = delete;
    TripleBuffer& operator= (const TripleBuffer&) = delete;

    /** Writer: makes value the newest one. */
    void publish (const Value& value) noexcept
    {
        slots[writeSlot] = value;
        writeSlot = shared.exchange (writeSlot | newDataFlag, std::memory_order_acq_rel) & slotMask;
    }

    /** Reader: takes the newest value if one was published since the last pick-up; returns
        whether it did.
    */
    bool pickUp() noexcept
    {
        if ((shared.load (std::memory_order_relaxed) & newDataFlag) == 0)
            return false;

        readSlot = shared.exchange (readSlot, std::memory_order_acq_rel) & slotMask;
        return true;
    }

    /** Reader: the value picked up last. */
    const Value& current() const noexcept { return slots[readSlot]; }

private:
    // 'shared' holds the index of the third slot plus a flag for a value the reader has not taken.
    static constexpr int newDataFlag = 4;
    static constexpr int slotMask = 3;

    Value slots[3];
    int writeSlot = 0;
    int readSlot = 2;
    std::atomic<int> shared { 1 };
};
