#pragma once
// Shared by the layer tests: a temporary folder, a progress object that cancels on request,
// and the code of a thrown CRDPExcept.
#include <filesystem>
#include <random>
#include <string>

#include "MeterInfo.h"
#include "RecordingMeter.h"
#include "TempDir.h"

namespace layertest {

using TempFolder = ::TempDir;

// The shared recording progress object, its text "before" to start with.
struct FakeMeter : RecordingMeter {
    FakeMeter() { text = "before"; }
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
