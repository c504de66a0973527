#include "platform/sound/EditorWorker.h"

namespace sound {

EditorWorker::EditorWorker()
{
    m_main.thread = std::thread([this] { run(m_main); });
    m_side.thread = std::thread([this] { run(m_side); });
}

EditorWorker::~EditorWorker()
{
    shutdown();
}

void EditorWorker::shutdown()
{
    if (m_joined)
        return;
    m_joined = true;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_main.jobs.clear();
        m_side.jobs.clear();
    }
    m_wake.notify_all();
    m_sideIdle.notify_all();
    m_main.thread.join();
    m_side.thread.join();
}

void EditorWorker::submit(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        m_main.jobs.push_back(std::move(job));
    }
    m_wake.notify_all();
}

void EditorWorker::submitBeside(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        m_side.jobs.push_back(std::move(job));
    }
    m_wake.notify_all();
}

void EditorWorker::waitBeside()
{
    std::unique_lock lock(m_mutex);
    m_sideIdle.wait(lock, [this] { return m_stop || (m_side.jobs.empty() && !m_side.busy); });
}

void EditorWorker::discardPending()
{
    {
        std::lock_guard lock(m_mutex);
        m_main.jobs.clear();
        m_side.jobs.clear();
    }
    m_sideIdle.notify_all();
}

void EditorWorker::run(Lane& lane)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stop || !lane.jobs.empty(); });
        if (m_stop)
            return;
        Job job = std::move(lane.jobs.front());
        lane.jobs.pop_front();
        lane.busy = true;
        lock.unlock();
        job();
        job = nullptr;
        lock.lock();
        lane.busy = false;
        if (&lane == &m_side && m_side.jobs.empty())
            m_sideIdle.notify_all();
    }
}

}  // namespace sound
