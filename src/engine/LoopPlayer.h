#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

/** The loaded loop that plays in place of the input.

    The message thread replaces the loop while the audio thread may be playing the old one. Each
    loop is an immutable object published through one atomic pointer, so the arrays and their
    length always arrive together. A replaced loop is freed on the message thread only once no
    block can still be reading it: the audio thread moves a counter to odd at the start of a
    block and back to even at its end, and an old loop retired during an odd count is kept until
    the count has moved on.
*/
class LoopPlayer
{
public:
    LoopPlayer() = default;
    ~LoopPlayer();

    LoopPlayer (const LoopPlayer&) = delete;
    LoopPlayer& operator= (const LoopPlayer&) = delete;

    //==============================================================================
    // Any thread but the audio thread; replaced loops are freed on the message thread.

    /** Where a replaced loop is freed. */
    enum class Release
    {
        whenUnused, // at once if no block is running: the caller is the message thread
        later       // by the next releaseRetired(): the caller is another thread
    };

    /** Copies the first numSamples samples of channels 0 and 1 as the new loop; a one-channel
        buffer gives both sides channel 0, and numSamples is cut to the buffer's length. NaN and
        infinities in the copies become silence: the host never gets them. Returns false
        when there is nothing to play afterwards (empty input or no memory).
    */
    bool load (const juce::AudioBuffer<float>* buffer, std::uint64_t numSamples, Release release = Release::whenUnused);

    /** Frees replaced loops that no block can be reading any more (message thread). */
    void releaseRetired();

    /** Length of the newest loop; 0 = none. */
    std::uint64_t getLength() const noexcept { return publishedLength.load (std::memory_order_relaxed); }

    int getNumRetired() const;

    //==============================================================================
    // Audio thread.

    /** Marks a block as running for as long as it lives; render() is only valid inside one. */
    class BlockScope
    {
    public:
        explicit BlockScope (LoopPlayer& p) noexcept
            : player (p)
        {
            player.beginBlock();
        }
        ~BlockScope() { player.endBlock(); }

    private:
        LoopPlayer& player;
        JUCE_DECLARE_NON_COPYABLE (BlockScope)
    };

    /** Writes the next numSamples loop samples: to left and right, or their mean to left alone
        when right is null. The position advances before each read, so a new loop starts with its
        second sample. Does nothing without a loop.
    */
    void render (float* left, float* right, int numSamples) noexcept;

    /** Index of the loop sample played last (audio thread). */
    std::uint64_t getPosition() const noexcept { return position; }

private:
    struct Loop
    {
        std::unique_ptr<float[]> left, right;
        std::uint64_t length = 0;
        std::uint64_t serial = 0;
    };

    struct Retired
    {
        Loop* loop;
        std::uint64_t epoch;
    };

    void beginBlock() noexcept;
    void endBlock() noexcept;
    void retire (Loop* old, Release release);
    void releaseRetiredLocked();

    std::atomic<Loop*> published { nullptr };
    std::atomic<std::uint64_t> blockEpoch { 0 };
    std::atomic<std::uint64_t> publishedLength { 0 };

    // Not the audio thread: loads may come from the message thread and from a host's prepare.
    mutable std::mutex loadLock;
    std::vector<Retired> retired;
    std::uint64_t nextSerial = 1;

    // Audio thread only.
    const Loop* playing = nullptr;
    std::uint64_t playingSerial = 0;
    std::uint64_t position = 0;
};
