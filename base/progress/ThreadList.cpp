/*
 * Runs jobs on worker threads, each described by a CThread that a CThreadList owns once Start has
 * it. Start links the object and launches the thread; the worker runs its job under a guard,
 * settles the progress window, runs the registered teardowns and moves itself to m_finished, from
 * where Reap joins and deletes it. Stopping raises a flag and waits until the workers show up in
 * m_finished. The list's m_lock covers both the links and m_finished. The free functions at the
 * end forward to one process-wide list.
 */
#include "ThreadList.h"

#include <algorithm>
#include <chrono>

#include "MeterInfoDlg.h"
#include "WorkerGuard.h"
#include "plat/thread.h"
#include "plat/ui/app.h"
#include "plat/ui/dialog.h"
#include "plat/ui/msgbox.h"
#include "plat/ui/wnd.h"

namespace {

// CreateThread swaps it back to false, so one call fails exactly one start.
std::atomic<bool> g_failNextStart{false};

struct TeardownRegistry {
    std::mutex lock;
    std::vector<std::pair<ThreadTeardown, ThreadTeardown>> entries;
};

TeardownRegistry& Teardowns() {
    static auto* registry = new TeardownRegistry;  // outlives static destruction
    return *registry;
}

// The registered functions of one kind, copied so that none runs under the lock.
std::vector<ThreadTeardown> TeardownsOf(bool workerEnd) {
    auto& r = Teardowns();
    std::lock_guard<std::mutex> guard(r.lock);
    // The mutex is not recursive, so a teardown that registers another one would deadlock if it
    // were called from this loop.
    std::vector<ThreadTeardown> out;
    for (const auto& [worker, process] : r.entries)
        if (ThreadTeardown f = workerEnd ? worker : process) out.push_back(f);
    return out;
}

const char* const kThreadManager = "Thread manager";
const char* const kErrorHeader = "        Error !\n";

HWND OwnerOf(CDialog* dialog) {
    return dialog ? dialog->GetSafeHwnd() : nullptr;
}

// Code 1 and every code other than 2 and 3 give Normal; Start relies on this for codes out of
// range.
plat::ThreadPriority PriorityOf(int code) {
    switch (code) {
        case 2:
            return plat::ThreadPriority::AboveNormal;
        case 3:
            return plat::ThreadPriority::BelowNormal;
        default:
            return plat::ThreadPriority::Normal;
    }
}

// Waits until done() holds or timeoutMs has passed, handling window messages meanwhile
// on the UI thread (workers wait there for their progress updates).
template <typename Done>
bool WaitPumping(Done done, uint32_t timeoutMs) {
    // The steady clock keeps the timeout right when the system time is changed.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // timeout of 0.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        // Workers send messages to windows and run code on the UI thread. If that thread only
        // slept here, such a worker could not end and the wait would run to its timeout.
        if (plat::ui::IsUiThread())
            plat::ui::ProcessEvents(5);
        else
            plat::SleepMs(5);
    }
    return true;
}

}  // namespace

void darur::detail::FailNextThreadStart() {
    g_failNextStart = true;
}

// --- CThread ------------------------------------------------------------------------

CThread::CThread() = default;
CThread::~CThread() {
    // Does not wait for the worker: an ended thread is collected, any other is detached. Reap
    // joins before it deletes, so a worker freed there has already ended.
    if (m_thread && m_thread->Started()) {
        if (m_thread->Running()) m_thread->RequestStop();
        if (m_thread->Join(0) != plat::kOk) m_thread->Detach();
    }
}

template <class Job>
void CThread::Fill(const char* name, Job job, Job CThread::*field, void* data,
                   CList<CThread*, CThread*>* list, CMeterInfoBase* meter, ResultFunc result,
                   HWND owner) {
    m_strName = name ? name : "";
    // All four job pointers are cleared before the one named by field is set, so an object filled
    // again never keeps two kinds. RunMeterJob must therefore set m_pMeterJob after this call.
    m_pWindowJob = nullptr;
    m_pReportJob = nullptr;
    m_pPlainJob = nullptr;
    m_pMeterJob = nullptr;
    this->*field = job;
    m_pMeter = meter;
    m_pResult = result;
    m_pList = list;
    m_hOwner = owner;
    m_pData = data;
    m_iPriority = 1;
}

void CThread::SetData(const char* name, WindowJob job, void* data, CList<CThread*, CThread*>* list,
                      CMeterInfoBase* meter, ResultFunc result, HWND owner) {
    Fill(name, job, &CThread::m_pWindowJob, data, list, meter, result, owner);
}
void CThread::SetData(const char* name, ReportJob job, void* data, CList<CThread*, CThread*>* list,
                      CMeterInfoBase* meter, ResultFunc result, HWND owner) {
    Fill(name, job, &CThread::m_pReportJob, data, list, meter, result, owner);
}
void CThread::SetData(const char* name, PlainJob job, void* data, CList<CThread*, CThread*>* list,
                      CMeterInfoBase* meter, ResultFunc result, HWND owner) {
    Fill(name, job, &CThread::m_pPlainJob, data, list, meter, result, owner);
}

BOOL CThread::CreateThread() {
    // The exchange reads and resets the test flag in one step.
    if (g_failNextStart.exchange(false)) return FALSE;
    m_thread = std::make_unique<plat::Thread>();
    std::string name = m_strName.str();
    // The thread works on this object, so it must live until InitInstance has returned; the Join
    // in Reap sees to that.
    return m_thread->Start(name, [this] { InitInstance(); }) == plat::kOk;
}

void CThread::RequestStop() {
    // Set before the platform thread is told: when the job unwinds because of the request,
    // RunGuarded must already find the flag, or it would report the stop as an error.
    m_bStop = true;
    if (m_thread) m_thread->RequestStop();
}

bool CThread::IsRunning() const {
    return m_thread && m_thread->Running();
}
uint64_t CThread::GetThreadId() const {
    return m_thread ? m_thread->Id() : 0;
}

// The first job pointer set decides, the meter job before the others. Report and meter jobs run
// only with a progress object, a plain job only without one, a window job either way. After the
// job, m_pMeter becomes null as soon as the window has been dealt with, which tells RunGuarded and
// Finish to leave it alone.
void CThread::RunJob() {
    if (m_pMeter) {
        // Start has already done this, but a direct call of InitInstance has not.
        m_pMeter->ThreadParent(this);
        if (m_pMeterJob)
            m_pMeterJob(m_pData, m_pMeterInfo);
        else if (m_pReportJob)
            m_pReportJob(m_pData, m_pMeter);
        else if (m_pWindowJob)
            m_pWindowJob(m_pData, m_pMeter, m_hOwner);
        // A reporter without a live window skips both branches and keeps m_pMeter, so that Finish
        // can clear its link to this thread.
        if (::IsWindow(m_pMeter->GetHWND())) {
            if (m_pMeter->IsDeleteOnClose() || m_pMeter->CancelMode()) {
                m_pMeter->SendMessageA(WM_METER_CLOSE);  // the reporter is gone now
                m_pMeter = nullptr;
            } else {
                // In one step on the UI thread: once OK shows, the user may close the
                // window, and the reporter goes with it.
                CMeterInfoBase* meter = m_pMeter;
                // Cleared before the hand-over: the user may close the window at once, and Finish
                // must not touch a reporter that is gone.
                m_pMeter = nullptr;
                const bool offerResult = m_pResult != nullptr;
                // Handle and outcome are read while the reporter still exists. The lambda tests
                // the handle first and uses meter only if the window is still there.
                const HWND window = meter->GetHWND();
                const MeterOutcome outcome = MeterOutcomeOf(meter);
                plat::ui::RunOnUiThread([meter, offerResult, window, outcome] {
                    // A reporter that is part of a window (a viewer's status bar) goes with
                    // that window, which may have closed while this call waited its turn.
                    if (!::IsWindow(window)) return;
                    // A failed or cancelled job leaves the position where it stopped.
                    const bool completed = outcome == MeterOutcome::kCompleted;
                    // Moves a completed job to the end of its range: with Max() 250 and a last
                    // position of 247, the window ends at 250. SetPos may throw a cancellation,
                    // which is handled here by closing the window instead of offering OK.
                    try {
                        if (completed) meter->SetPos(meter->Max());
                    } catch (CRDPExcept* e) {  // cancelled at the last moment
                        e->Delete();
                        meter->SendMessageA(WM_METER_CLOSE);
                        return;
                    }
                    meter->ShowCancel(SW_HIDE);
                    meter->ShowOK(SW_SHOW);
                    meter->SetText(MeterOutcomeText(outcome));
                    if (offerResult && completed) meter->ShowResButton();
                });
            }
        }
    } else if (m_pWindowJob) {
        // The job gets a null progress object and has to cope with it.
        m_pWindowJob(m_pData, nullptr, m_hOwner);  // a host that shows no progress
    } else if (m_pPlainJob) {
        m_pPlainJob(m_pData);
    }
}

void CThread::RunGuarded() {
    WorkerFault fault;
    // A job that returned normally has settled its window in RunJob. Only an uncaught exception or
    // a platform fault goes on below.
    if (RunInWorkerGuard([this] { RunJob(); }, fault)) return;
    // A stop request that unwound the job is no error; the owner is told all the same.
    const bool stopped = IsStopRequested() && fault.cancellation;
    try {
        if (!stopped) {
            CString text = kErrorHeader;
            // The guard sets a name only for a platform fault, and an empty one for codes outside
            // its table; the box then shows just the header.
            text += fault.name;
            ::MessageBox(nullptr, text, kThreadManager, MB_OK | MB_SYSTEMMODAL);
        }
        // SendMessageA returns after the window has handled the close, so the pointer is dropped
        // right afterwards.
        if (m_pMeter && ::IsWindow(m_pMeter->GetHWND())) m_pMeter->SendMessageA(WM_METER_CLOSE);
        m_pMeter = nullptr;
        if (m_hOwner && ::IsWindow(m_hOwner)) ::SendMessage(m_hOwner, WM_THREAD_STOPPED, 0, 0);
        // Keeps Finish from sending WM_THREAD_STOPPED a second time when the worker was also asked
        // to stop.
        m_hOwner = nullptr;
    } catch (...) {
    }
}

// RunGuarded lets no exception out, so Finish runs after a failed job too and the object always
// reaches its list.
BOOL CThread::InitInstance() {
    RunGuarded();
    Finish();
    return 0;
}

void CThread::Finish() {
    // The reporter may outlive this object, which Reap deletes, so it must not keep the pointer.
    if (m_pMeter) m_pMeter->ThreadParent(nullptr);
    // A worker stopped on request tells its owner, as a failed one does.
    if (IsStopRequested() && m_hOwner && ::IsWindow(m_hOwner))
        ::SendMessage(m_hOwner, WM_THREAD_STOPPED, 0, 0);
    // Done before the worker counts as finished. StopAndWait therefore does not see it as ended,
    // and the process teardowns do not follow, until these have run, unless the wait times out.
    for (ThreadTeardown f : TeardownsOf(true)) f();
    // Must stay the last step: once retired, the object can be taken by Reap on another thread,
    // and only its Join delays the delete until this body returns. A plain CList has no finished
    // store, so there the entry is just unlinked and the object is not freed.
    if (auto* list = dynamic_cast<CThreadList*>(m_pList))
        list->Retire(this);
    else if (m_pList && m_pos)
        m_pList->RemoveAt(m_pos);
}

// --- CThreadList --------------------------------------------------------------------

CThreadList::CThreadList() : CList<CThread*, CThread*>(10) {}

CThreadList::~CThreadList() {
    TerminateAll();
    // StopAndWait returns early when no worker is linked, without reaping, so objects already in
    // m_finished are freed here.
    Reap();
}

// Called on the worker's own thread. Unlinking and storing happen under one lock, so nobody
// holding it finds the worker in both places or in neither.
void CThreadList::Retire(CThread* t) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (t->m_pos) RemoveAt(t->m_pos);
    t->m_pos = nullptr;
    m_finished.push_back(t);
}

void CThreadList::Reap() {
    std::vector<CThread*> done;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        // The swap gives each finished object to one caller only, and the joins below run without
        // the lock, so other workers can retire meanwhile.
        done.swap(m_finished);
    }
    for (CThread* t : done) {
        if (t->m_thread) t->m_thread->Join();  // its body has returned or is returning
        delete t;
    }
}

// Takes ownership of t, which must come from new: it is freed by Reap after a run, or here when
// the start fails. createdMeter is the window made for this start, or null when the caller
// supplied the reporter. Returns 1 if started, 0 if not.
int CThreadList::Start(CThread* t, int priority, CMeterInfoBase* createdMeter) {
    Reap();
    // The window cannot be closed without a question before the worker runs.
    if (t->m_pMeter) t->m_pMeter->ThreadParent(t);
    {
        // Held until the priority is set. A very short job would otherwise reach Retire before
        // m_pos is stored, or be reaped while m_thread is still in use here.
        std::lock_guard<std::recursive_mutex> g(m_lock);
        t->m_pList = this;
        t->m_pos = AddTail(t);
        t->m_iPriority = priority;
        if (t->CreateThread()) {
            // Records what the thread really runs at: priority 7 stays in m_iPriority, but runs as
            // Normal and is recorded as 1.
            t->m_iThreadPriority = priority == 2 || priority == 3 ? priority : 1;
            t->m_thread->SetPriority(PriorityOf(priority));
            return 1;
        }
        // Unlinked before the message box opens, so that counting or stopping workers meanwhile
        // does not meet a thread that never ran.
        RemoveAt(t->m_pos);
    }
    // Reported like a failed worker: the box, the window closed, the owner told.
    ::MessageBox(nullptr, kErrorHeader, kThreadManager, MB_OK | MB_SYSTEMMODAL);
    if (t->m_pMeter) {
        // Undoes the link made above, because t is deleted below. Only a window created for this
        // start is closed; the caller's own stays open.
        t->m_pMeter->ThreadParent(nullptr);
        if (createdMeter && ::IsWindow(createdMeter->GetHWND()))
            createdMeter->SendMessageA(WM_METER_CLOSE);
    }
    if (t->m_hOwner && ::IsWindow(t->m_hOwner)) ::SendMessage(t->m_hOwner, WM_THREAD_STOPPED, 0, 0);
    delete t;
    return 0;
}

namespace {

CMeterInfo* NewShownMeter(const CString& caption, ResultFunc result, void* resultData, int owns) {
    // The reporter receives the result function and its data; the worker merely checks whether
    // there is a function, to decide if the result button is offered.
    auto* meter = new CMeterInfo(caption, result, resultData, owns);
    meter->Create();
    meter->ShowWindow(SW_SHOW);
    return meter;
}

}  // namespace

int CThreadList::RunThread(const char* name, WindowJob job, void* data, CMeterInfoBase* meter,
                           HWND owner, int priority) {
    auto* t = new CThread;
    t->SetData(name, job, data, this, meter, nullptr, owner);
    // No window was made here, so a failed start leaves the caller's reporter open.
    return Start(t, priority, nullptr);
}

int CThreadList::RunThread(const char* name, WindowJob job, void* data, HWND owner,
                           ResultFunc result, void* resultData, int ownsResultData, int priority) {
    auto* t = new CThread;
    // A null name gives an empty caption.
    CMeterInfo* meter = NewShownMeter(name ? name : "", result, resultData, ownsResultData);
    t->SetData(name, job, data, this, meter, result, owner);
    return Start(t, priority, meter);
}

int CThreadList::RunThread(CString name, PlainJob job, void* data, CDialog* owner, int priority) {
    auto* t = new CThread;
    t->SetData(name, job, data, this, nullptr, nullptr, OwnerOf(owner));
    return Start(t, priority, nullptr);
}

int CThreadList::RunThread(CString name, ReportJob job, void* data, ResultFunc result,
                           void* resultData, CDialog* owner, int priority) {
    auto* t = new CThread;
    CMeterInfo* meter = NewShownMeter(name, result, resultData, 0);
    t->SetData(name, job, data, this, meter, result, OwnerOf(owner));
    return Start(t, priority, meter);
}

int CThreadList::RunThread(CString name, ReportJob job, void* data, CMeterInfo* meter,
                           int priority) {
    auto* t = new CThread;
    if (meter) meter->ShowWindow(SW_SHOW);
    t->SetData(name, job, data, this, meter, nullptr, nullptr);
    return Start(t, priority, nullptr);
}

int CThreadList::RunMeterJob(CString name, MeterJob job, void* data, CMeterInfo* meter,
                             ResultFunc result, void* resultData, CDialog* owner) {
    auto* t = new CThread;
    // Stays null when the caller brings a window, so that Start does not close that window on
    // failure.
    CMeterInfo* created = nullptr;
    if (meter)
        meter->ShowWindow(SW_SHOW);
    else
        meter = created = NewShownMeter(name, result, resultData, 0);
    // The cast selects the ReportJob overload with a null job. The real job follows below, since
    // filling the fields clears m_pMeterJob.
    t->SetData(name, static_cast<ReportJob>(nullptr), data, this, meter, result, OwnerOf(owner));
    t->m_pMeterJob = job;
    // The same object as m_pMeter, kept under its own type because a MeterJob takes a CMeterInfo.
    t->m_pMeterInfo = meter;
    return Start(t, 1, created);
}

int CThreadList::GetCount() {
    // Frees ended workers on the way. They are not in the count anyway, as Retire has unlinked
    // them.
    Reap();
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return static_cast<int>(CList::GetCount());
}

// The caller must hold m_lock, or a retiring worker could unlink the node between the two calls.
// Null when there is no such index.
CThread* CThreadList::At(int index) {
    POSITION p = FindIndex(index);
    return p ? CList::GetAt(p) : nullptr;
}

// For the names A, B, A, occurrence 2 of A gives index 2. The index holds only until a worker
// ahead of it ends, since the later ones then move up.
int CThreadList::GetIndex(CString name, int occurrence) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    int index = 0, seen = 0;
    for (POSITION p = GetHeadPosition(); p; ++index)
        if (GetNext(p)->m_strName == name && ++seen == occurrence) return index;
    return -1;
}

CString CThreadList::GetName(int index) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    CThread* t = At(index);
    return t ? t->m_strName : CString();
}

int CThreadList::GetPriority(int index) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    CThread* t = At(index);
    // The priority in effect, which can differ from the requested code in m_iPriority.
    return t ? t->m_iThreadPriority.load() : 0;
}

int CThreadList::SetPriority(int index, int code) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    CThread* t = At(index);
    if (!t) return 0;
    // The requested code is stored whatever it is, while the effective one changes only for codes
    // 1 to 3 that the system accepts. Code 9 thus still returns 1 but leaves the thread as it was;
    // 0 means a bad index.
    t->m_iPriority = code;
    if (code >= 1 && code <= 3 && t->m_thread &&
        t->m_thread->SetPriority(PriorityOf(code)) == plat::kOk)
        t->m_iThreadPriority = code;
    return 1;
}

void CThreadList::StopAndWait(const std::vector<CThread*>& workers) {
    if (workers.empty()) return;
    // All are asked before any waiting starts, so they wind down side by side within one shared
    // timeout.
    for (CThread* t : workers) t->RequestStop();
    WaitPumping(
        [&] {
            // Locked for each test rather than for the whole wait, because a worker needs the lock
            // in Retire to be counted as ended.
            std::lock_guard<std::recursive_mutex> g(m_lock);
            return std::none_of(workers.begin(), workers.end(), [this](CThread* t) {
                return std::find(m_finished.begin(), m_finished.end(), t) == m_finished.end();
            });
        },
        m_stopTimeoutMs);
    // Workers that outlast the timeout are not in m_finished, so they stay linked and are not
    // deleted.
    Reap();
}

void CThreadList::TerminateAll() {
    std::vector<CThread*> workers;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        // Copies the pointers so that the wait runs without the lock; workers unlink themselves
        // during it, which would also upset a walk over the live list.
        for (POSITION p = GetHeadPosition(); p;) workers.push_back(GetNext(p));
    }
    StopAndWait(workers);
}

void CThreadList::TerminateThread(int index) {
    CThread* t;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        t = At(index);
    }
    if (t) StopAndWait({t});
}

void CThreadList::TerminateThread(CString name) {
    // Stops just the first worker of that name; others with the same name go on.
    TerminateThread(GetIndex(name, 1));
}

// --- free functions -----------------------------------------------------------------

CThreadList* GetThreadList() {
    // Its destructor runs at process exit and may still wait for workers, whose teardowns then
    // need the registry that is never freed.
    static CThreadList list;
    return &list;
}

void TerminateAllThreads() {
    GetThreadList()->TerminateAll();
    // Runs on the calling thread, after the wait for the workers is over.
    for (ThreadTeardown f : TeardownsOf(false)) f();
}

void RegisterThreadTeardown(ThreadTeardown workerEnd, ThreadTeardown processEnd) {
    if (!workerEnd && !processEnd) return;
    auto& r = Teardowns();
    std::lock_guard<std::mutex> guard(r.lock);
    const std::pair<ThreadTeardown, ThreadTeardown> entry{workerEnd, processEnd};
    // Compares whole pairs: the same workerEnd registered with a different processEnd is a new
    // entry, and would run twice as each worker ends.
    if (std::find(r.entries.begin(), r.entries.end(), entry) == r.entries.end())
        r.entries.push_back(entry);
}

void TerminateThreads(int index) {
    GetThreadList()->TerminateThread(index);
}
void TerminateThreads(CString name) {
    GetThreadList()->TerminateThread(name);
}

// This and the overloads below use normal priority and drop the result of the start. The caller
// learns of a failed start only through the message box and, if it gave an owner,
// WM_THREAD_STOPPED.
void Run(const char* name, WindowJob job, void* data, CMeterInfoBase* meter, HWND owner) {
    GetThreadList()->RunThread(name, job, data, meter, owner, 1);
}
void Run(const char* name, WindowJob job, void* data, HWND owner, ResultFunc result,
         void* resultData, int ownsResultData) {
    GetThreadList()->RunThread(name, job, data, owner, result, resultData, ownsResultData, 1);
}
void Run(CString name, PlainJob job, void* data) {
    GetThreadList()->RunThread(name, job, data, nullptr, 1);
}
void Run(CString name, PlainJob job, void* data, CDialog* owner) {
    GetThreadList()->RunThread(name, job, data, owner, 1);
}
void Run(CString name, ReportJob job, void* data) {
    GetThreadList()->RunThread(name, job, data, nullptr, nullptr, nullptr, 1);
}
void Run(CString name, ReportJob job, void* data, ResultFunc result, void* resultData) {
    GetThreadList()->RunThread(name, job, data, result, resultData, nullptr, 1);
}
// The last pointer is ignored, so no window is told when the worker stops.
void Run(CString name, ReportJob job, void* data, ResultFunc result, void* resultData, void*) {
    GetThreadList()->RunThread(name, job, data, result, resultData, nullptr, 1);
}
void Run(CString name, ReportJob job, void* data, ResultFunc result, void* resultData,
         CDialog* owner) {
    GetThreadList()->RunThread(name, job, data, result, resultData, owner, 1);
}
void Run(CString name, ReportJob job, void* data, CDialog* owner) {
    GetThreadList()->RunThread(name, job, data, nullptr, nullptr, owner, 1);
}
// Uses the caller's window; with a null meter RunMeterJob creates one, as it does for the
// overloads below.
void Run(CString name, MeterJob job, void* data, CMeterInfo* meter) {
    GetThreadList()->RunMeterJob(name, job, data, meter, nullptr, nullptr, nullptr);
}
void Run(CString name, MeterJob job, void* data) {
    GetThreadList()->RunMeterJob(name, job, data, nullptr, nullptr, nullptr, nullptr);
}
void Run(CString name, MeterJob job, void* data, ResultFunc result, void* resultData) {
    GetThreadList()->RunMeterJob(name, job, data, nullptr, result, resultData, nullptr);
}
void Run(CString name, MeterJob job, void* data, ResultFunc result, void* resultData, void*) {
    GetThreadList()->RunMeterJob(name, job, data, nullptr, result, resultData, nullptr);
}
void Run(CString name, MeterJob job, void* data, ResultFunc result, void* resultData,
         CDialog* owner) {
    GetThreadList()->RunMeterJob(name, job, data, nullptr, result, resultData, owner);
}
void Run(CString name, MeterJob job, void* data, CDialog* owner) {
    GetThreadList()->RunMeterJob(name, job, data, nullptr, nullptr, nullptr, owner);
}
