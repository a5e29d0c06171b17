#pragma once
// A progress object that ignores everything.
#include "MeterInfo.h"

class BenchMeter : public CMeterInfoBase {
public:
    void SetHeader(const char*) override {}
    void SetCaption(const char*) override {}
    void SetText(const char*) override {}
    void SetPos(int) override {}
    void SetRange(uint64_t, uint64_t) override {}
    void SetRange(int, int) override {}
    void GetRange(int* l, int* u) override { *l = *u = 0; }
    void GetPos(int* p) override { *p = 0; }
    int SetStep(int) override { return 0; }
    void StepIt() override {}
    CString GetCaption() override { return CString(); }
    CString GetText() override { return CString(); }
    void ShowElapsed() override {}
    HWND GetHWND() override { return nullptr; }
    CWnd* GetCWND() override { return nullptr; }
    void DeleteOnClose() override {}
    int IsDeleteOnClose() override { return 0; }
    int CancelMode() override { return 0; }
    void ThreadParent(CThread*) override {}
    int Max() override { return 0; }
    void ShowCancel(int) override {}
    void ShowOK(int) override {}
    void ShowWindow(int) override {}
    void SendMessageA(unsigned) override {}
    void ResShow() override {}
    void ShowResButton() override {}
};
