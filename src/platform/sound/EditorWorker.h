// The one worker thread of a sound editor: runs queued jobs one at a time, in submission order.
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
    ~EditorWorker();  // finishes the running job, drops the rest
    EditorWorker(const EditorWorker&) = delete;
    EditorWorker& operator=(const EditorWorker&) = delete;

    void submit(Job job);
    void discardPending();  // jobs not yet started never run

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace sound
