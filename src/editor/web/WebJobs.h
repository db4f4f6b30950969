#pragma once

#include <functional>

/** The threads that run the web requests of every window in the process, one thread a job.

    A job belongs to no window: it holds only what it works on. A window that closes tells its
    jobs to stop and goes at once; each job then finishes on its own (a stopped extraction first
    puts back everything it moved, however long that takes).

    No thread is ever killed. A finished one is joined when the next job starts. Those still
    running when the framework shuts down are told to stop and waited for there, before the
    message manager and the library's own objects go; should the framework never shut down, they
    are waited for when the library is unloaded or the process ends. Every job hears a stop at
    each step, so that wait lasts as long as putting back what a stopped extraction moved.
*/
namespace WebJobs
{
/** Runs job on a thread of its own; stop is called, on another thread, when the process winds
    down before the job has finished. False, with neither called, when no thread can be made.
    Message thread.
*/
bool start (std::function<void()> job, std::function<void()> stop);

/** Waits until every job started so far has finished. Not from a job. */
void waitForAll();

/** Jobs started that have not finished yet. */
int getNumRunning();
} // namespace WebJobs
