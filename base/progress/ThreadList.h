#pragma once
// Worker threads that run the tools' long jobs with a progress window, and the list of
// all workers of the process.
//
// Workers are never killed: stopping one asks it to stop (its progress calls then throw
// the cancellation at their next call) and waits for it to end.
//
// A job that returns leaves its progress window open on the text of its outcome
// (MeterReportOutcome): completed at 100 % (with View when there is a result), or failed or
// cancelled where the position stopped, with OK.
//
// Code above this library level (the raster caches, mappings and file managers) registers its
// teardown with RegisterThreadTeardown; the list calls it and knows nothing of what it frees.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "MeterInfo.h"
#include "plat/mfc/collections.h"
#include "plat/mfc/cstring.h"
#include "plat/wintypes.h"

class CDialog;

namespace plat {
class Thread;
}

// Messages: close a progress window; tell a tool's window that its worker failed or was
// stopped (wParam 0, lParam 0).
constexpr UINT WM_METER_CLOSE = 1528;
constexpr UINT WM_THREAD_STOPPED = 1599;
// Exit code of a stopped worker.
constexpr DWORD kStoppedThreadExitCode = 555;

using WindowJob = void (*)(void* data, CMeterInfoBase* meter, HWND owner);
using ReportJob = void (*)(void* data, CMeterInfoBase* meter);
using MeterJob = void (*)(void* data, CMeterInfo* meter);
using PlainJob = void (*)(void* data);
using ResultFunc = void (*)(void* data);

class CThreadList;

class CThread {
public:
    CThread();
    virtual ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Fills the fields for one job kind (the other two job pointers are cleared; priority 1).
    void SetData(const char* name, WindowJob job, void* data, CList<CThread*, CThread*>* list,
                 CMeterInfoBase* meter, ResultFunc result, HWND owner);
    void SetData(const char* name, ReportJob job, void* data, CList<CThread*, CThread*>* list,
                 CMeterInfoBase* meter, ResultFunc result, HWND owner);
    void SetData(const char* name, PlainJob job, void* data, CList<CThread*, CThread*>* list,
                 CMeterInfoBase* meter, ResultFunc result, HWND owner);

    // Runs the whole job on the calling thread and leaves the list; returns 0.
    virtual BOOL InitInstance();

    // Starts the thread; FALSE when the system refused.
    BOOL CreateThread();
    // Asks the worker to stop at its next progress call.
    void RequestStop();
    bool IsStopRequested() const { return m_bStop.load(); }
    bool IsRunning() const;
    uint64_t GetThreadId() const;

    CString m_strName = "?";
    WindowJob m_pWindowJob = nullptr;
    ReportJob m_pReportJob = nullptr;
    PlainJob m_pPlainJob = nullptr;
    ResultFunc m_pResult = nullptr;
    CMeterInfoBase* m_pMeter = nullptr;
    int m_iPriority = 1;
    void* m_pData = nullptr;
    HWND m_hOwner = nullptr;
    CList<CThread*, CThread*>* m_pList = nullptr;
    POSITION m_pos = nullptr;

private:
    friend class CThreadList;
    template <class Job>
    void Fill(const char* name, Job job, Job CThread::*field, void* data,
              CList<CThread*, CThread*>* list, CMeterInfoBase* meter, ResultFunc result,
              HWND owner);
    void RunJob();
    void RunGuarded();
    void Finish();

    // Jobs typed with the window reporter itself.
    MeterJob m_pMeterJob = nullptr;
    CMeterInfo* m_pMeterInfo = nullptr;
    std::unique_ptr<plat::Thread> m_thread;
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_iThreadPriority{1};  // code of the priority the thread runs at
};

class CThreadList : public CList<CThread*, CThread*> {
public:
    CThreadList();
    // Stops every worker.
    ~CThreadList() override;

    int RunThread(const char* name, WindowJob job, void* data, CMeterInfoBase* meter, HWND owner,
                  int priority);
    int RunThread(const char* name, WindowJob job, void* data, HWND owner, ResultFunc result,
                  void* resultData, int ownsResultData, int priority);
    int RunThread(CString name, PlainJob job, void* data, CDialog* owner, int priority);
    int RunThread(CString name, ReportJob job, void* data, ResultFunc result, void* resultData,
                  CDialog* owner, int priority);
    int RunThread(CString name, ReportJob job, void* data, CMeterInfo* meter, int priority);

    int GetCount();
    // Index of the occurrence-th (1 = first) worker of that name; -1 when none.
    int GetIndex(CString name, int occurrence);
    CString GetName(int index);
    // 1 normal, 2 above normal, 3 below normal; 0 for a bad index.
    int GetPriority(int index);
    int SetPriority(int index, int code);

    // Stop every worker, or one; they end through their own progress calls. The call
    // waits (handling window messages) until they have ended or the stop time has passed.
    void TerminateAll();
    void TerminateThread(int index);
    void TerminateThread(CString name);

    // Time that the stop functions wait for workers (10 s by default).
    void SetStopTimeout(uint32_t ms) { m_stopTimeoutMs = ms; }

    // Jobs typed with the window reporter (the caller's, shown here, or a new one).
    int RunMeterJob(CString name, MeterJob job, void* data, CMeterInfo* meter, ResultFunc result,
                    void* resultData, CDialog* owner);

    // Frees the objects of workers that have ended.
    void Reap();

private:
    friend class CThread;
    int Start(CThread* t, int priority, CMeterInfoBase* createdMeter);
    void Retire(CThread* t);
    CThread* At(int index);
    void StopAndWait(const std::vector<CThread*>& workers);

    std::recursive_mutex m_lock;
    std::vector<CThread*> m_finished;
    uint32_t m_stopTimeoutMs = 10000;
};

CThreadList* GetThreadList();
// Stops every worker, then calls each registered process teardown in the order registered.
void TerminateAllThreads();

// Teardown registered by the code that owns per-thread or process-wide resources.
// workerEnd runs on each worker thread as it ends (after its job, before it leaves the list);
// processEnd runs in TerminateAllThreads after all workers stopped. Either may be null.
// Registering the same pair again is harmless; registrations are never removed.
using ThreadTeardown = void (*)();
void RegisterThreadTeardown(ThreadTeardown workerEnd, ThreadTeardown processEnd);
void TerminateThreads(int index);
void TerminateThreads(CString name);

void Run(const char* name, WindowJob job, void* data, CMeterInfoBase* meter, HWND owner);
void Run(const char* name, WindowJob job, void* data, HWND owner, ResultFunc result,
         void* resultData, int ownsResultData);
void Run(CString name, PlainJob job, void* data);
void Run(CString name, PlainJob job, void* data, CDialog* owner);
void Run(CString name, MeterJob job, void* data, CMeterInfo* meter);
void Run(CString name, ReportJob job, void* data);
void Run(CString name, MeterJob job, void* data);
void Run(CString name, ReportJob job, void* data, ResultFunc result, void* resultData);
void Run(CString name, MeterJob job, void* data, ResultFunc result, void* resultData);
void Run(CString name, ReportJob job, void* data, ResultFunc result, void* resultData,
         void* unused);
void Run(CString name, MeterJob job, void* data, ResultFunc result, void* resultData, void* unused);
void Run(CString name, ReportJob job, void* data, ResultFunc result, void* resultData,
         CDialog* owner);
void Run(CString name, MeterJob job, void* data, ResultFunc result, void* resultData,
         CDialog* owner);
void Run(CString name, ReportJob job, void* data, CDialog* owner);
void Run(CString name, MeterJob job, void* data, CDialog* owner);

namespace darur::detail {
// Test hook: the next thread start fails as if the system refused it.
void FailNextThreadStart();
}  // namespace darur::detail
