/*
 * Publishes stereo loops to the audio thread and frees replaced ones once no block can still read
 * them. load copies and cleans a buffer into a new Loop under loadLock, swaps it into the atomic
 * pointer and passes the old one to retire. retire either deletes the old loop or queues it with
 * the block count it saw, and releaseRetired later frees the queued entries whose count has moved
 * on. On the audio thread, BlockScope brackets each block with beginBlock and endBlock, and render
 * plays only the pointer that beginBlock captured.
 */
#include "engine/LoopPlayer.h"

#include "engine/LoopSource.h"

#include <algorithm>
#include <new>

LoopPlayer::~LoopPlayer()
{
    // The audio thread has stopped by now.
    delete published.exchange (nullptr);

    for (auto& r : retired)
        delete r.loop;
}

bool LoopPlayer::load (const juce::AudioBuffer<float>* buffer, std::uint64_t numSamples, Release release)
{
    const std::lock_guard<std::mutex> lock (loadLock);

    // Queued entries are freed here first, so repeated loads from the message thread do not let
    // the queue grow; a later-release caller leaves them for releaseRetired.
    if (release == Release::whenUnused)
        releaseRetiredLocked();

    // A null or channel-less buffer gives no loop, so the swap below publishes null and playback
    // stops.
    if (buffer == nullptr || buffer->getNumChannels() < 1)
        numSamples = 0;
    else
        numSamples = std::min (numSamples, static_cast<std::uint64_t> (buffer->getNumSamples()));

    std::unique_ptr<Loop> loop;

    if (numSamples > 0)
    {
        loop.reset (new (std::nothrow) Loop());

        if (loop != nullptr)
        {
            // The arrays are zero-filled; if either allocation fails the whole loop is dropped,
            // which also clears playback.
            loop->left.reset (new (std::nothrow) float[numSamples]());
            loop->right.reset (new (std::nothrow) float[numSamples]());

            if (loop->left == nullptr || loop->right == nullptr)
            {
                loop.reset();
            }
            else
            {
                const auto n = static_cast<int> (numSamples);
                const auto rightChannel = buffer->getNumChannels() > 1 ? 1 : 0;
                std::copy_n (buffer->getReadPointer (0), n, loop->left.get());
                std::copy_n (buffer->getReadPointer (rightChannel), n, loop->right.get());
                LoopConversion::removeNonFinite (loop->left.get(), n);
                LoopConversion::removeNonFinite (loop->right.get(), n);
                loop->length = numSamples;
                // The serial lets render tell a new loop from the old one even at a reused
                // address, and start it from position 0.
                loop->serial = nextSerial++;
            }
        }
    }

    const auto length = loop != nullptr ? loop->length : 0;
    // The exchange hands back the previous loop, which retire then owns.
    retire (published.exchange (loop.release()), release);
    publishedLength.store (length, std::memory_order_relaxed);
    return length > 0;
}

int LoopPlayer::getNumRetired() const
{
    const std::lock_guard<std::mutex> lock (loadLock);
    return static_cast<int> (retired.size());
}

void LoopPlayer::retire (Loop* old, Release release)
{
    if (old == nullptr)
        return;

    const auto epoch = blockEpoch.load();

    // An even count means no block is running; the next one can only see the new pointer.
    if ((epoch & 1) == 0 && release == Release::whenUnused)
        delete old;
    else
        retired.push_back ({ old, epoch });
}

void LoopPlayer::releaseRetired()
{
    const std::lock_guard<std::mutex> lock (loadLock);
    releaseRetiredLocked();
}

void LoopPlayer::releaseRetiredLocked()
{
    if (retired.empty())
        return;

    const auto epoch = blockEpoch.load();

    // Retired while no block ran, or once the count differs from the one seen at retirement,
    // no block can still hold the old loop.
    retired.erase (std::remove_if (retired.begin(), retired.end(), [epoch] (const Retired& r)
                                   {
                                       // Example: a loop retired at count 5, inside a block, is
                                       // kept while the count is 5 and freed once endBlock has
                                       // made it 6; entries retired at an even count are freed at
                                       // once.
                                       if ((r.epoch & 1) != 0 && r.epoch == epoch)
                                           return false;

                                       delete r.loop;
                                       return true; }),
                   retired.end());
}

void LoopPlayer::beginBlock() noexcept
{
    // Sequentially consistent: the count must be odd before the pointer is read, so that a
    // message thread that swaps the pointer afterwards sees this block running.
    blockEpoch.fetch_add (1);
    playing = published.load();
}

void LoopPlayer::endBlock() noexcept
{
    playing = nullptr;
    // Release ordering makes this block's reads of the loop happen before any free by a thread
    // that sees the new count.
    blockEpoch.fetch_add (1, std::memory_order_release);
}

void LoopPlayer::render (float* left, float* right, int numSamples) noexcept
{
    if (playing == nullptr || playing->length == 0)
        return;

    if (playing->serial != playingSerial)
    {
        playingSerial = playing->serial;
        position = 0;
    }

    const auto* l = playing->left.get();
    const auto* r = playing->right.get();
    const auto length = playing->length;

    for (int i = 0; i < numSamples; ++i)
    {
        // Pre-increment wraps at length: for a new three-sample loop the reads go 1, 2, 0, 1.
        if (++position >= length)
            position = 0;

        if (right != nullptr)
        {
            left[i] = l[position];
            right[i] = r[position];
        }
        else
        {
            // Mono output gets the mean of both sides.
            left[i] = (l[position] + r[position]) * 0.5f;
        }
    }
}
