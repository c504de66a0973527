/*
 * Feeds a single thread from a queue guarded by m_mutex: submit() appends and wakes it, run()
 * takes jobs from the front. Jobs run with the mutex released, so they may call submit() or
 * discardPending() themselves.
 */
#include "platform/sound/EditorWorker.h"

namespace sound {

EditorWorker::EditorWorker() : m_thread([this] { run(); }) {}

EditorWorker::~EditorWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    m_thread.join();
}

void EditorWorker::submit(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void EditorWorker::discardPending()
{
    std::lock_guard lock(m_mutex);
    m_jobs.clear();
}

void EditorWorker::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        // Stopping comes before any queued job.
        if (m_stop)
            return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        job();
        // Destroys whatever the job captured while the mutex is still free, so those destructors
        // cannot block or deadlock on the queue.
        job = nullptr;
        lock.lock();
    }
}

}  // namespace sound
