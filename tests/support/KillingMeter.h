#pragma once
// A progress object that kills its process by SIGKILL at the given step (StepIt or SetPos
// after the first): tests run a writer in a forked copy and look at what the kill left.
#include "NullMeter.h"
#include "plat/process.h"

class KillingMeter : public NullMeter {
public:
    explicit KillingMeter(int killAt) : killAt_(killAt) {}
    void StepIt() override { Step(); }
    void SetPos(int) override {
        if (positioned_++) Step();
    }

private:
    void Step() {
        if (++steps_ >= killAt_) plat::KillThisProcess();
    }
    int killAt_;
    int steps_ = 0;
    int positioned_ = 0;
};
