// The subset save queue and its worker.
#include "SubsetQueue.h"

#include <exception>

#include "MeterInfo.h"

SubsetQueue::SubsetQueue(Writer writer) : m_writer(std::move(writer)) {}

// WaitIdle returns as soon as m_running is cleared, when the thread may still be leaving Work, so
// the join is needed before members are destroyed.
SubsetQueue::~SubsetQueue() {
    RequestStop();
    WaitIdle();
    if (m_thread.joinable()) m_thread.join();
}

// Returns the index of the first new task within the current pass; indexes start again from 0 once
// Work clears the list.
std::size_t SubsetQueue::Append(const std::vector<SubsetTask>& tasks) {
    std::unique_lock<std::mutex> lock(m_mutex);
    const std::size_t first = m_tasks.size();
    m_tasks.insert(m_tasks.end(), tasks.begin(), tasks.end());
    if (!m_running && m_next < m_tasks.size()) {
        if (m_thread.joinable()) {
            // The previous run has ended (it cleared m_running under the lock).
            lock.unlock();
            // Joined without the lock so that other callers are not held up. It must happen before
            // a new thread is assigned, because assigning to a joinable std::thread terminates the
            // program.
            m_thread.join();
            lock.lock();
        }
        // Tested again since another caller may have started a worker while the lock was released.
        if (!m_running) {
            m_running = true;
            m_thread = std::thread(&SubsetQueue::Work, this);
        }
    }
    return first;
}

bool SubsetQueue::Running() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running;
}

// Includes the task being written, as m_next moves on after the writer returns.
std::size_t SubsetQueue::Pending() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tasks.size() - m_next;
}

void SubsetQueue::RequestStop() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Ignored when idle: the flag is cleared at the end of a pass, so one set beforehand would
    // stop the next pass.
    if (m_running) m_stop = true;
}

void SubsetQueue::WaitIdle() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_running; });
}

// The lock is released around the writer and the callbacks, so they may append tasks. They must
// not call WaitIdle, because m_running stays true until this function ends.
void SubsetQueue::Work() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Tasks appended while a run was ending start another pass of the same worker.
    while (m_next < m_tasks.size()) {
        std::string failure;
        while (m_next < m_tasks.size()) {
            // Copied because an Append during the write can reallocate the vector.
            const SubsetTask task = m_tasks[m_next];
            lock.unlock();
            bool failed = false;
            try {
                if (!task.path.empty()) m_writer(task, m_stop);
            } catch (CRDPExcept* e) {
                // A cancel is not recorded as a failure, so it raises no onError and does not end
                // the pass.
                if (!e->IsCancel()) {
                    failure = e->Text().GetString();
                    if (failure.empty()) failure = "error";
                    failed = true;
                }
                e->Delete();
            } catch (const std::exception& e) {
                failure = e.what();
                failed = true;
            } catch (...) {
                failure = "unknown error";
                failed = true;
            }
            if (!failed && onDone) onDone(task);
            lock.lock();
            ++m_next;
            // A failure ends the pass, and the clear below discards the tasks still waiting.
            if (failed) break;
        }
        m_tasks.clear();
        m_next = 0;
        m_stop = false;
        lock.unlock();
        if (!failure.empty() && onError) onError(failure);
        if (onIdle) onIdle();
        lock.lock();
    }
    // Cleared under the same lock as the last test for tasks, so an Append is either picked up by
    // the loop or finds no worker running and starts one.
    m_running = false;
    m_idle.notify_all();
}
