#pragma once
// The subset dialog's queue of save tasks and its one worker thread. Apply appends tasks
// (starting the worker when none runs); tasks appended while the worker runs are written
// in the same run. Stop sets a request that stays until the queue is empty, so the running
// task and every one after it stop at their first progress step. The writer is the view's
// SaveBox behind a function; it runs with the queue's lock released.
//
// A cancellation thrown by the writer (CRDPExcept with the cancel code) ends that task
// only; any other exception ends the run, drops the tasks not yet done and is reported
// through onError with its text. onIdle runs on the worker when the run ends, after the
// queue was emptied. Append, RequestStop and the destructor belong to one thread (the
// dialog's); the callbacks run on the worker.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SubsetPlan.h"

struct SubsetTask {
    std::string path;  // empty: nothing is saved
    SubsetBox box;
    int step = 1;
    int channel = 0;
    uint32_t mask = 0;
};

class SubsetQueue {
public:
    using Writer = std::function<void(const SubsetTask&, const std::atomic<bool>& stop)>;
    explicit SubsetQueue(Writer writer);
    ~SubsetQueue();  // requests a stop and waits for the worker
    SubsetQueue(const SubsetQueue&) = delete;
    SubsetQueue& operator=(const SubsetQueue&) = delete;

    // Appends the tasks; returns the index in the queue of the first one appended.
    std::size_t Append(const std::vector<SubsetTask>& tasks);
    // True while a worker runs.
    bool Running() const;
    // Tasks queued and not yet finished.
    std::size_t Pending() const;
    void RequestStop();
    bool StopRequested() const { return m_stop.load(); }
    // Waits until no worker runs.
    void WaitIdle();

    std::function<void(const SubsetTask&)> onDone;     // after each task, on the worker
    std::function<void(const std::string&)> onError;   // a failed run, on the worker
    std::function<void()> onIdle;                      // end of a run, on the worker

private:
    void Work();

    Writer m_writer;
    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    std::vector<SubsetTask> m_tasks;
    std::size_t m_next = 0;
    bool m_running = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
