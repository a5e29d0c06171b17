#pragma once
// A progress object that records the calls it gets, in order, and keeps text, caption,
// range, position and step as a real one would; once `cancelled` is set, SetPos (and StepIt,
// which goes through it) throws the cancellation, and so does the call after the first
// `cancelAfter` of them when that is 0 or more. `steps` counts those calls, the throwing one
// included.
#include <string>
#include <vector>

#include "NullMeter.h"

class RecordingMeter : public NullMeter {
public:
    std::vector<std::string> calls;
    CString text, caption;
    int lower = 0, upper = 0, pos = 0, step = 1;
    bool cancelled = false;
    int cancelAfter = -1;
    int steps = 0;

    void SetHeader(const char* t) override { SetCaption(t); }
    void SetCaption(const char* t) override {
        calls.push_back("caption");
        caption = t;
    }
    void SetText(const char* t) override {
        calls.push_back("text");
        text = t;
    }
    void SetPos(int p) override {
        ++steps;
        if (cancelled || (cancelAfter >= 0 && steps > cancelAfter)) AfxThrowRDPExcept(kRdpCancel);
        calls.push_back("pos");
        pos = p;
    }
    void SetRange(uint64_t l, uint64_t u) override {
        SetRange(static_cast<int>(l), static_cast<int>(u));
    }
    void SetRange(int l, int u) override {
        calls.push_back("range");
        lower = l;
        upper = u;
        pos = 0;
    }
    void GetRange(int* l, int* u) override {
        *l = lower;
        *u = upper;
    }
    void GetPos(int* p) override { *p = pos; }
    int SetStep(int s) override {
        calls.push_back("step");
        const int old = step;
        step = s;
        return old;
    }
    void StepIt() override { SetPos(pos + step); }
    CString GetCaption() override { return caption; }
    CString GetText() override { return text; }
    int CancelMode() override { return cancelled; }
    int Max() override { return upper; }
};
