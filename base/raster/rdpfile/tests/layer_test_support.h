#pragma once
// Shared by the layer tests: a temporary folder, a progress object that cancels on request,
// and the code of a thrown CRDPExcept.
#include <filesystem>
#include <random>
#include <string>

#include "NullMeter.h"
#include "MeterInfo.h"
#include "TempDir.h"

namespace layertest {

using TempFolder = ::TempDir;

// Counts steps; throws the cancellation after cancelAfter calls of StepIt or SetPos.
class FakeMeter : public NullMeter {
public:
    int cancelAfter = -1;
    int steps = 0;
    int lower = 0, upper = 0, pos = 0, step = 1;
    CString text = "before";

    void SetText(const char* t) override { text = t; }
    void SetPos(int p) override { pos = p; Tick(); }
    void SetRange(uint64_t l, uint64_t u) override { SetRange(int(l), int(u)); }
    void SetRange(int l, int u) override { lower = l; upper = u; pos = 0; }
    void GetRange(int* l, int* u) override { *l = lower; *u = upper; }
    void GetPos(int* p) override { *p = pos; }
    int SetStep(int s) override { const int old = step; step = s; return old; }
    void StepIt() override { pos += step; Tick(); }
    CString GetText() override { return text; }
    int Max() override { return upper; }

private:
    void Tick() {
        ++steps;
        if (cancelAfter >= 0 && steps > cancelAfter) AfxThrowRDPExcept(kRdpCancel);
    }
};

template <class F>
int ThrownCode(F&& f) {
    try {
        f();
    } catch (CRDPExcept* e) {
        const int code = e->Code();
        e->Delete();
        return code;
    }
    return 0;
}

}  // namespace layertest
