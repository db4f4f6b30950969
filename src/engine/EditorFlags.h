#pragma once

#include <atomic>

/** What the processor tells an open editor, which picks it up on its next timer tick. The
    processor owns it, so a flag set from the host's thread never reaches a deleted editor; the
    processor raises the flags only while an editor is open, and a new editor clears them.
*/
struct EditorFlags
{
    std::atomic<bool> reloadPending { false }; // a state restore: re-read everything

    /** A preset change: the values are written first and published by the flag. */
    void flagPreset (int questions, int schema, int subScheme) noexcept
    {
        presetQuestions.store (questions, std::memory_order_relaxed);
        presetSchema.store (schema, std::memory_order_relaxed);
        presetSubScheme.store (subScheme, std::memory_order_relaxed);
        presetPending.store (true, std::memory_order_release);
    }

    /** Editor side: true once per flagged preset, with its values. */
    bool takePreset (int& questions, int& schema, int& subScheme) noexcept
    {
        if (! presetPending.exchange (false, std::memory_order_acquire))
            return false;

        questions = presetQuestions.load (std::memory_order_relaxed);
        schema = presetSchema.load (std::memory_order_relaxed);
        subScheme = presetSubScheme.load (std::memory_order_relaxed);
        return true;
    }

    void clear() noexcept
    {
        reloadPending.store (false);
        presetPending.store (false);
    }

    std::atomic<bool> presetPending { false };
    std::atomic<int> presetQuestions { 0 }, presetSchema { 0 }, presetSubScheme { 0 };
};

/** What a saved state asks of the open editor: the index of its open tab. */
class OpenTabSource
{
public:
    virtual ~OpenTabSource() = default;
    virtual int getOpenTabIndex() const = 0;
};
