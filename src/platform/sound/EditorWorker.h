// The worker threads of a sound editor. The main lane runs queued jobs one at a time, in
// submission order. A main-lane job may hand work to the side lane (whole-take writes), which
// runs its jobs in order beside the main lane; a main-lane job that must come after them waits
// for the side lane to be idle.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace sound {

class EditorWorker {
public:
    using Job = std::function<void()>;

    EditorWorker();
    ~EditorWorker();  // shutdown()

    // Drops the jobs not yet started, lets the running ones end and joins both lanes. The owner
    // calls it while everything its jobs use is still whole; afterwards no job runs.
    void shutdown();
    EditorWorker(const EditorWorker&) = delete;
    EditorWorker& operator=(const EditorWorker&) = delete;

    void submit(Job job);
    void discardPending();  // jobs not yet started never run, on either lane

    // From a main-lane job: queues job on the side lane.
    void submitBeside(Job job);
    // From a main-lane job: returns once every side-lane job handed over so far has run.
    void waitBeside();

private:
    struct Lane {
        std::deque<Job> jobs;
        bool busy = false;
        std::thread thread;
    };
    void run(Lane& lane);

    std::mutex m_mutex;
    bool m_joined = false;  // the owner's thread only
    std::condition_variable m_wake;
    std::condition_variable m_sideIdle;
    bool m_stop = false;
    Lane m_main;
    Lane m_side;
};

}  // namespace sound
