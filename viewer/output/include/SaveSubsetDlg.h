#pragma once
// CSaveSubsetDlg: the modeless "Save subset" window of one image window. It cuts a rectangle,
// with a sampling step and a chosen set of channels, out of every file that feeds the active
// view: one output file per source file (at most 20 per Apply; the rest are told to the
// user), each after a file prompt, and writes them through the view's SaveBox in a queue on
// one worker thread while the user may add more. A path longer than the task's field is
// refused with a message and the prompt asked again; Cancel in any prompt drops the Apply.
//
// X, Y, Width and Height are file pixels of the displayed file; with "Subset" they follow the
// selection frame (message 1524, lParam 4) and move it as they are typed. While the queue
// works, Close reads "Stop" and asks before stopping the running and the remaining tasks;
// otherwise it hides the window and tells the parent (1525, wParam 8). The active view is
// locked from the first task of a run to its end. Each showing reads the active view again
// unless the queue works; so does an Apply with an idle queue when the view read before is
// no longer the active one, and it then queues nothing. The worker reports to this window with
// posted messages, so the list and the buttons change only on the window's own thread.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CustomMeterInfo.h"
#include "SubsetApply.h"
#include "SubsetPlan.h"
#include "SubsetDlgBase.h"
#include "SubsetQueue.h"
#include "plat/ui/controls.h"

class CSaveSubsetDlg : public CSubsetDlgBase {
public:
    enum {
        IDD = 1820,
        IDC_X = 2006,
        IDC_Y = 2008,
        IDC_WIDTH = 2011,
        IDC_HEIGHT = 2013,
        IDC_SAMPLING = 2015,
        IDC_CHANNELS = 2018,
        IDC_ALL = 2021,
        IDC_TASKS = 2023,
        IDC_SIZE = 2027,
        IDC_PROGRESS = 2029,
        IDC_PROGRESS_TEXT = 2031,
        IDC_SUBSET = 2120,
        IDC_FULL_WIDTH = 2121,
        IDC_FULL_HEIGHT = 2122,
        IDC_LEFT = 2123,
        IDC_RIGHT = 2124,
        IDC_UP = 2126,
        IDC_DOWN = 2127,
        IDC_SPIN_FIRST = 2195,  // five spins, X .. Sampling
    };
    static constexpr UINT kClosedMessage = 1525;
    static constexpr WPARAM kClosedCode = 8;

    CSaveSubsetDlg(CViewRect* window, CWnd* parent);
    ~CSaveSubsetDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    bool Working() const { return m_queue.Running(); }
    uint32_t Selection() const { return m_selection; }
    const SubsetSources& Sources() const { return m_sources; }

private:
    void ReadView(CViewVirtual* view) override;
    void ShowFields(const SubsetFields& f, bool sampling);
    void ShowFrameRegion(const RECT* frame, bool sampling) override;
    void FrameGrid(int& step, int& x0, int& y0) const override;
    void EnableRegion(bool on) override;
    void Shift(int id);
    void Full(bool width);
    void ShowEstimate() override;
    void RedrawChannels(int select);
    SubsetCallbacks Callbacks();
    void Write(const SubsetTask& task);
    void Tell(const std::string& text);
    // Worker reports, handled on the window's thread.
    void TaskDone();
    void RunEnded();
    void RunFailed();

    SubsetDisplay m_display;
    SubsetSources m_sources;
    uint32_t m_selection = 0;
    bool m_locked = false;  // the worker holds the view's lock
    CListBox m_channels, m_tasks;
    CProgressCtrl m_bar;
    CCustomMeterInfo m_meter;
    std::mutex m_failureLock;
    std::string m_failure;
    SubsetQueue m_queue;  // last: its worker stops before the rest goes
};

const DlgTemplate* SaveSubsetTemplate(int language = 0);
