#include <omp.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "InstructionSets.h"
#include "MeterInfo.h"
#include "SentinelReader.h"
#include "plat/thread.h"

namespace sentinel {

namespace {

// The meter of one unit converted beside others: it keeps the unit's position and text for
// the caller's meter, and throws the cancellation once stop is set.
class UnitMeter final : public CMeterInfoBase {
public:
    explicit UnitMeter(const std::atomic<bool>& stop) : m_stop(stop) {}
    void SetHeader(const char*) override {}
    void SetCaption(const char*) override {}
    void SetText(const char* text) override {
        const std::lock_guard<std::mutex> lock(m_textMutex);
        m_text = text ? text : "";
    }
    void SetPos(int position) override {
        Check();
        m_pos = position;
    }
    void SetRange(uint64_t lower, uint64_t upper) override {
        SetRange(int(std::min<uint64_t>(lower, INT32_MAX)), int(std::min<uint64_t>(upper, INT32_MAX)));
    }
    void SetRange(int lower, int upper) override {
        m_lower = lower;
        m_upper = upper;
    }
    void GetRange(int* lower, int* upper) override {
        if (lower) *lower = m_lower;
        if (upper) *upper = m_upper;
    }
    void GetPos(int* position) override {
        if (position) *position = m_pos;
    }
    int SetStep(int step) override { return m_step.exchange(step); }
    void StepIt() override {
        Check();
        m_pos += m_step;
    }
    CString GetCaption() override { return CString(); }
    CString GetText() override {
        const std::lock_guard<std::mutex> lock(m_textMutex);
        return CString(m_text.c_str());
    }
    void ShowElapsed() override {}
    HWND GetHWND() override { return nullptr; }
    CWnd* GetCWND() override { return nullptr; }
    void DeleteOnClose() override {}
    int IsDeleteOnClose() override { return 0; }
    int CancelMode() override { return 0; }
    void ThreadParent(CThread*) override {}
    int Max() override { return m_upper; }
    void ShowCancel(int) override {}
    void ShowOK(int) override {}
    void ShowWindow(int) override {}
    void SendMessageA(unsigned) override {}
    void ResShow() override {}
    void ShowResButton() override {}

    // Share of the range passed, 0 .. 1.
    double Done() const {
        const int lower = m_lower, upper = m_upper;
        if (upper <= lower) return 0;
        return std::clamp(double(m_pos - lower) / double(upper - lower), 0.0, 1.0);
    }
    std::string Text() {
        const std::lock_guard<std::mutex> lock(m_textMutex);
        return m_text;
    }
    std::atomic<bool> finished{false};

private:
    void Check() const {
        if (m_stop) AfxThrowRDPExcept(kRdpCancel);
    }
    const std::atomic<bool>& m_stop;
    std::atomic<int> m_lower{0}, m_upper{100}, m_pos{0}, m_step{1};
    std::mutex m_textMutex;
    std::string m_text;
};

bool ConvertOneByOne(const std::vector<IOutputUnit*>& units, const GeoTiffSubset& subset,
                     CMeterInfoBase* progress) {
    for (IOutputUnit* unit : units)
        if (!unit->Convert(subset, progress)) return false;
    return true;
}

}  // namespace

int UnitWorkers(int units, int threads) {
    // Most of a unit's work is its statistics, taken by the unit's own helpers; a worker is
    // worth starting for every two threads, each unit keeping at least two.
    if (units < 2 || threads < 4) return 1;
    return std::min(units, threads / 2);
}

bool ConvertUnits(const std::vector<IOutputUnit*>& units, const GeoTiffSubset& subset,
                  CMeterInfoBase* progress) {
    const int threads = iGetMaxThreads();
    const int workers = UnitWorkers(int(units.size()), threads);
    if (workers <= 1 || !progress) return ConvertOneByOne(units, subset, progress);

    std::atomic<bool> stop{false}, failed{false};
    std::atomic<size_t> next{0};
    std::vector<std::unique_ptr<UnitMeter>> meters;
    for (size_t i = 0; i < units.size(); ++i) meters.push_back(std::make_unique<UnitMeter>(stop));
    std::vector<plat::Thread> team(static_cast<size_t>(workers));
    std::atomic<int> running{workers};
    for (int w = 0; w < workers; ++w) {
        // The threads shared out, the first workers taking what is left over.
        const int own = threads / workers + (w < threads % workers ? 1 : 0);
        const int started = team[size_t(w)].Start("sentinel unit", [&, own] {
            struct Leave {
                std::atomic<int>& running;
                ~Leave() { --running; }
            } leave{running};
            omp_set_num_threads(own);
            for (size_t i = next++; i < units.size() && !stop; i = next++) {
                // A failure stops the units still running, as it stops the ones after it
                // when they are converted one by one.
                if (!units[i]->Convert(subset, meters[i].get())) {
                    failed = true;
                    stop = true;
                }
                meters[i]->finished = true;
            }
        });
        if (started != plat::kOk) {
            --running;
            stop = true;
            failed = true;
        }
    }
    // The caller's meter follows the units, and its cancellation stops them.
    progress->SetRange(0, 1000);
    std::string shown;
    while (running > 0) {
        plat::SleepMs(40);
        double done = 0;
        std::string text;
        for (const auto& m : meters) {
            done += m->finished ? 1.0 : m->Done();
            if (text.empty() && !m->finished) text = m->Text();
        }
        try {
            if (!text.empty() && text != shown) {
                progress->SetText(text.c_str());
                shown = text;
            }
            progress->SetPos(int(1000 * done / double(meters.size())));
        } catch (CException* ex) {
            ex->Delete();
            stop = true;
            failed = true;
        }
    }
    for (plat::Thread& t : team)
        if (t.Started()) t.Join();
    return !failed;
}

}  // namespace sentinel
