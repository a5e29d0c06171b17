#pragma once
// Shared by the layer tests: a temporary folder, a progress object that cancels on request,
// and the code of a thrown CRDPExcept.
#include <filesystem>
#include <random>
#include <string>

#include "NullMeter.h"
#include "MeterInfo.h"

namespace layertest {

class TempFolder {
public:
    TempFolder() {
        std::random_device rd;
        m_path = std::filesystem::temp_directory_path() /
                 ("darur-layer-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string File(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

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
