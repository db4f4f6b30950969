#include "editor/web/WebJobs.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace WebJobs
{
namespace
{
struct Worker
{
    std::thread thread;
    std::function<void()> stop;
    std::atomic<bool> finished { false };
};

class Workers
{
public:
    // Reached only when the framework never shut down: the library is being unloaded, or the
    // process ends, and the jobs still running must not outlive the code they run. The framework's
    // own objects may be going by now: a job putting files back needs none of them, while one
    // still downloading does, which is why the wait belongs at the framework's shutdown.
    ~Workers()
    {
        windDown();
        gone = true;
    }

    bool start (std::function<void()> job, std::function<void()> stop)
    {
        std::vector<std::unique_ptr<Worker>> finished;
        bool started = false;
        {
            const std::lock_guard<std::mutex> sl (lock);
            takeFinished (finished);

            // The framework's shutdown waits for the jobs before the message manager goes, which
            // they post their outcomes to.
            if (! waitsAtShutdown)
            {
                new ShutdownWait();
                waitsAtShutdown = true;
            }

            auto worker = std::make_unique<Worker>();
            worker->stop = std::move (stop);
            workers.reserve (workers.size() + 1);
            ++running;

            try
            {
                worker->thread = std::thread (run, this, worker.get(), std::move (job));
                workers.push_back (std::move (worker));
                started = true;
            }
            catch (const std::system_error&)
            {
                --running;
            }
        }

        for (auto& worker : finished)
            worker->thread.join();

        return started;
    }

    void waitForAll()
    {
        const std::lock_guard<std::mutex> oneAtATime (joining);
        std::vector<std::unique_ptr<Worker>> all;
        {
            const std::lock_guard<std::mutex> sl (lock);
            all.swap (workers);
        }

        for (auto& worker : all)
            worker->thread.join();
    }

    /** Tells every job still running to stop, then waits for them all. */
    void windDown()
    {
        {
            const std::lock_guard<std::mutex> sl (lock);
            waitsAtShutdown = false;

            for (auto& worker : workers)
                if (! worker->finished && worker->stop != nullptr)
                    worker->stop();
        }

        waitForAll();
    }

    int getNumRunning() const noexcept { return running; }

private:
    class ShutdownWait : public juce::DeletedAtShutdown
    {
    public:
        ~ShutdownWait() override
        {
            if (! gone)
                instance().windDown();
        }
    };

    static void run (Workers* owner, Worker* worker, std::function<void()> job)
    {
        juce::Thread::setCurrentThreadName ("LirnWebRequest"); // at most 15 characters, or the system ignores it

        try
        {
            job();
        }
        catch (...)
        {
            jassertfalse; // a job delivers its failures as outcomes; none may end the host
        }

        // What the job holds goes before it counts as finished.
        job = nullptr;
        --owner->running;
        worker->finished = true;
    }

    void takeFinished (std::vector<std::unique_ptr<Worker>>& finished)
    {
        for (auto it = workers.begin(); it != workers.end();)
        {
            if ((*it)->finished)
            {
                finished.push_back (std::move (*it));
                it = workers.erase (it);
            }
            else
            {
                ++it;
            }
        }
    }

public:
    static Workers& instance()
    {
        static Workers workers;
        return workers;
    }

private:
    std::mutex lock, joining;
    std::vector<std::unique_ptr<Worker>> workers; // guarded by lock
    bool waitsAtShutdown = false;                 // guarded by lock
    std::atomic<int> running { 0 };

    // Constant-initialised, so it can still be read after the registry itself has gone.
    static inline std::atomic<bool> gone { false };
};
} // namespace

bool start (std::function<void()> job, std::function<void()> stop)
{
    return Workers::instance().start (std::move (job), std::move (stop));
}

void waitForAll() { Workers::instance().waitForAll(); }

int getNumRunning() { return Workers::instance().getNumRunning(); }
} // namespace WebJobs
